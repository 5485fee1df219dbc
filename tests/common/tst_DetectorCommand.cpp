// The one route of the commands that change a detector, without a window: what it makes of a command's own
// preparations, over the real link and the detector simulator, with a host that records what the user would see.
#include "tests/common/RecordingHost.h"
#include "tests/link/SimFixture.h"

#include "common/DetectorCommand.h"
#include "common/PageSource.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// A serial-log line of the text up to its first argument.
QString Lead(int number)
{
    return Text(number, {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
}

constexpr int kEndLine = 5538;

} // namespace

class tst_DetectorCommand : public QObject
{
    Q_OBJECT

private slots:
    // What the command's preparations found: it goes on, bound to the connection they name (none: the link's);
    // it stopped and the step told the user itself (the route adds nothing); or it stopped for a reason the route
    // tells as it tells every command stopped before any frame: the serial log with the command's end line, the
    // red line and the box, each once, nothing asked or sent.
    void prepared_data()
    {
        QTest::addColumn<bool>("go");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("named"); // the preparations name the connection
        QTest::newRow("goes on") << true << QString() << false;
        QTest::newRow("goes on, bound to the connection the preparations name") << true << QString() << true;
        QTest::newRow("stopped, told by the step") << false << QString() << false;
        QTest::newRow("stopped for a reason the route tells") << false << QStringLiteral("Not the detector read.")
                                                              << false;
    }
    void prepared()
    {
        QFETCH(bool, go);
        QFETCH(QString, stop);
        QFETCH(bool, named);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        PageSource source;
        clsInstrument detector;
        QVERIFY(rig.link.GetInstrument(&detector));
        source.Read(detector, rig.link.ConnectionId());
        const qsizetype before = rig.sim.Received().size();

        DetectorCommand::Texts texts;
        texts.Name = Text(5310);
        texts.Title = Text(5312);
        texts.Question = 5309;
        texts.QuestionTitle = 5310;
        texts.FailedLine = kEndLine;
        // The connection of an earlier read: the body is bound to it, whatever the link's is now.
        const quint64 earlier = rig.link.ConnectionId() - 2;
        DetectorCommand::Steps steps;
        steps.Prepare = [&] {
            return DetectorCommand::Prepared{go, stop, named ? std::optional<quint64>(earlier) : std::nullopt};
        };
        std::optional<quint64> boundTo;
        steps.Body = [&](quint64 connection) {
            boundTo = connection;
            return true;
        };
        RecordingHost host;
        const DetectorCommand::Outcome outcome =
            DetectorCommand(rig.link, host, texts).Run([&] { return source.ReadIdentity(); }, steps);

        const QString log = rig.Log();
        if (go) {
            QCOMPARE(outcome.Ended, DetectorCommand::Result::Done);
            QCOMPARE(boundTo, std::optional<quint64>(named ? earlier : rig.link.ConnectionId()));
            QCOMPARE(host.said, QStringList{"ask|" + Text(5310) + "|" + Text(5309)});
            QVERIFY(!log.contains(Lead(kEndLine)));
            return;
        }
        QCOMPARE(outcome.Ended, DetectorCommand::Result::NotSent);
        QCOMPARE(outcome.Why, stop);
        QVERIFY(!boundTo);
        rig.sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        QCOMPARE(rig.sim.Received().mid(before).filter(QRegularExpression(QStringLiteral("^..,W,"))), QStringList{});
        if (stop.isEmpty()) {
            QCOMPARE(host.said, QStringList{});
            QVERIFY(!log.contains(Lead(kEndLine)));
            return;
        }
        QCOMPARE(host.said, (QStringList{"red|" + stop, "refuse|" + Text(5312) + "|" + stop}));
        QCOMPARE(log.count(stop), 1);
        QCOMPARE(log.count(Lead(kEndLine)), 1);
        QVERIFY(log.indexOf(stop) < log.indexOf(Lead(kEndLine)));
    }
};

QTEST_MAIN(tst_DetectorCommand)
#include "tst_DetectorCommand.moc"
