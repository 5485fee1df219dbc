// Date/Time Set without a window: the sequence both programs run, over the real link and the detector simulator,
// with a host that records what the user would see.
#include "tests/common/RecordingHost.h"
#include "tests/link/SimFixture.h"

#include "common/ClockSequence.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);
constexpr int kFailed = 5430;

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// The sentence of a command that stopped, and what it means for the clock.
QString Stopped(int how, int then)
{
    return Text(30834, {Text(how, {Text(30821), QStringLiteral("HC,W")}), Text(then)});
}

} // namespace

class tst_ClockSequence : public QObject
{
    Q_OBJECT

private slots:
    void clock_data()
    {
        QTest::addColumn<QString>("control"); // on the detector
        QTest::addColumn<bool>("reconnect");  // another detector connects while the question is open
        QTest::addColumn<bool>("read");       // the page rests on a read of the detector
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("said");
        const QString ask = "ask|" + Text(5310) + "|" + Text(5309);
        const QStringList clock{QStringLiteral("HC,W,240615120000")};
        QTest::newRow("taken") << QString() << false << true << clock
                               << QStringList{ask, "started", "green|" + Text(5428), "green|" + Text(5429), "ended",
                                              "inform|" + Text(5312) + "|" + Text(5311)};
        const QString refused = Stopped(30817, 30825);
        QTest::newRow("refused") << QStringLiteral("refuse HC,W") << false << true << clock
                                 << QStringList{ask, "started", "green|" + Text(5428), "red|" + Text(kFailed),
                                                "red|" + refused, "ended", "refuse|" + Text(5312) + "|" + refused};
        const QString gone = Stopped(30820, 30833);
        QTest::newRow("another detector at the question")
            << QString() << true << true << QStringList{}
            << QStringList{ask, "started", "green|" + Text(5428), "red|" + Text(kFailed), "red|" + gone, "ended",
                           "refuse|" + Text(5312) + "|" + gone};
        // A page that stands for no detector: nothing is asked or sent, the user is told to read first.
        const QString readFirst = Text(31127, {Text(30821)});
        QTest::newRow("a page that rests on no read")
            << QString() << false << false << QStringList{}
            << QStringList{"red|" + readFirst, "refuse|" + Text(5312) + "|" + readFirst};
    }
    void clock()
    {
        QFETCH(QString, control);
        QFETCH(bool, reconnect);
        QFETCH(bool, read);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, said);
        SimRig rig;
        QVERIFY2(rig.Start(control.isEmpty() ? QStringList{} : QStringList{control}, 1), qPrintable(rig.Failure()));
        PageSource source;
        if (read) {
            clsInstrument detector;
            QVERIFY(rig.link.GetInstrument(&detector));
            source.Read(detector, rig.link.ConnectionId());
        }
        const qsizetype before = rig.sim.Received().size();
        RecordingHost host;
        if (reconnect) {
            host.onAsk = [&rig] {
                rig.link.setLinkMode(uclNvif::ModeConnecting);
                rig.link.setLinkMode(uclNvif::ModeCommand);
            };
        }
        clsInstrument page;
        page.setSysDateOffset(OleDate(0.25));
        const bool set = ClockSequence(rig.link, host, source, kFailed).Run(page, [] { return kNow; });

        QCOMPARE(set, sent.size() == 1 && control.isEmpty());
        QCOMPARE(host.said, said);
        rig.sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        QStringList writes = rig.sim.Received().mid(before).filter(QRegularExpression(QStringLiteral("^..,W,")));
        writes.removeDuplicates(); // the link's resends
        QCOMPARE(writes, sent);
        // Only a clock the detector took makes the page show no difference.
        QCOMPARE(page.SysDateOffset(), set ? OleDate(0.0) : OleDate(0.25));
        // The serial log ends the command either way.
        if (read)
            QVERIFY(rig.Log().contains(Text(set ? 5537 : 5538, {QStringLiteral("\x01")}).section(u'\x01', 0, 0)));
    }
};

QTEST_MAIN(tst_ClockSequence)
#include "tst_ClockSequence.moc"
