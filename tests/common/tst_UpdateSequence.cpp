// Update without a window: the sequence both programs run, over the real link and the detector simulator, with
// a host that records what the user would see and reads the detector as the programs do.
#include "tests/common/RecordingHost.h"
#include "tests/common/UpdateCases.h"

#include "common/PageSource.h"
#include "common/UpdateSequence.h"
#include "instrument/clsInstrument.h"

#include <QTest>

using updatecases::Collapsed;
using updatecases::Says;
using updatecases::Writes;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// What the user changes on the page read from the detector.
enum class Edit
{
    Nothing,
    H2sWarning,        // H2S's warning from 10.0 to 12.5
    WarningAboveAlarm, // H2S's warning above its alarm
    CalibrationBelow,  // H2S's calibration gas below its warning
    NoSensor,          // every channel switched off
    LastGasOff,        // CO switched off
};

void Apply(Edit edit, clsInstrument& page)
{
    switch (edit) {
    case Edit::Nothing: break;
    case Edit::H2sWarning: page.setWarning(2, 12.5f); break;
    case Edit::WarningAboveAlarm: page.setWarning(2, 20.0f); break;
    case Edit::CalibrationBelow: page.setAutoCalib(2, 5.0f); break;
    case Edit::NoSensor:
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            page.setGasEnabled(g, false);
        break;
    case Edit::LastGasOff: page.setGasEnabled(3, false); break;
    }
}

// What the page rests on when Update starts.
enum class Read
{
    ThisConnection, // a read in the present connection
    Earlier,        // a read in a connection since ended: Update reads afresh
    None,           // no read
    Lost,           // a read in the present connection, then the detector lost
};

// When the link meets another connection.
enum class Reconnect
{
    Never,
    AtQuestion,  // while "Update Ready?" is open
    DuringWrite, // once the first write frame is out
};

// A text says each message of a "+"-joined list of numbers; a message without arguments, exactly. A number
// without a text says nothing.
bool SaysAll(const QString& text, const QString& numbers)
{
    const QStringList list = numbers.split(u'+');
    if (std::any_of(list.begin(), list.end(), [](const QString& n) { return Text(n.toInt()).isEmpty(); }))
        return false;
    if (list.size() == 1 && Text(list[0].toInt()) == Text(list[0].toInt(), {QStringLiteral("\x01")}))
        return text == Text(list[0].toInt());
    return std::all_of(list.begin(), list.end(), [&](const QString& n) { return Says(text, n.toInt()); });
}

// A recorded step against an expected one: a box as "kind|title|text", a log line as "tone|text", each text
// by its message numbers; any other step as it is.
bool Matches(const QString& step, const QString& expected)
{
    const QStringList parts = expected.split(u'|');
    if (parts.size() == 1)
        return step == expected;
    if (step.section(u'|', 0, 0) != parts[0])
        return false;
    if (parts.size() == 3 && (Text(parts[1].toInt()).isEmpty() || step.section(u'|', 1, 1) != Text(parts[1].toInt())))
        return false;
    return SaysAll(step.section(u'|', int(parts.size()) - 1), parts.last());
}

} // namespace

class tst_UpdateSequence : public QObject
{
    Q_OBJECT

private slots:
    void update_data()
    {
        QTest::addColumn<QString>("control"); // on the detector once the page was read
        QTest::addColumn<Read>("read");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("yes"); // to every question
        QTest::addColumn<Reconnect>("reconnect");
        QTest::addColumn<UpdateSequence::Result>("result");
        QTest::addColumn<QStringList>("sent"); // write frames, each by its start
        QTest::addColumn<QStringList>("said");
        using R = UpdateSequence::Result;
        const QStringList warning{QStringLiteral("A1,W,   10, 19.5, 12.5,   25"), QStringLiteral("DW,W,")};
        const QStringList none;
        const QString ask = QStringLiteral("ask|5310|5309");
        const QStringList writing{ask, "started", "green|5428"};

        QTest::newRow("taken") << QString() << Read::ThisConnection << Edit::H2sWarning << true << Reconnect::Never
                               << R::Written << warning
                               << writing + QStringList{"written", "green|5429", "ended", "inform|5312|5311"};
        QTest::newRow("nothing changed") << QString() << Read::ThisConnection << Edit::Nothing << true
                                         << Reconnect::Never << R::NothingToSend << none
                                         << writing + QStringList{"green|5429", "ended"};
        QTest::newRow("no settings") << QString() << Read::None << Edit::H2sWarning << true << Reconnect::Never
                                     << R::Stopped << none << QStringList{"red|5417"};
        QTest::newRow("no detector") << QString() << Read::Lost << Edit::H2sWarning << true
                                     << Reconnect::Never << R::Stopped << none << QStringList{"red|5417"};
        QTest::newRow("warning above alarm") << QString() << Read::ThisConnection << Edit::WarningAboveAlarm << true
                                             << Reconnect::Never << R::Stopped << none
                                             << QStringList{"refuse|5362|5361"};
        QTest::newRow("calibration gas below the warning")
            << QString() << Read::ThisConnection << Edit::CalibrationBelow << true << Reconnect::Never << R::Stopped
            << none << QStringList{"refuse|5381|5380"};
        QTest::newRow("no sensor on") << QString() << Read::ThisConnection << Edit::NoSensor << true
                                      << Reconnect::Never << R::Stopped << none << QStringList{"refuse|5366|5365"};
        QTest::newRow("No at the question") << QString() << Read::ThisConnection << Edit::H2sWarning << false
                                            << Reconnect::Never << R::Stopped << none << QStringList{ask};
        QTest::newRow("No to a sensor change") << QString() << Read::Earlier << Edit::LastGasOff << false
                                               << Reconnect::Never << R::Stopped << none
                                               << QStringList{"read", "ask|30803|30802+30805"};
        QTest::newRow("the fresh read refused")
            << QStringLiteral("refuse A1,R") << Read::Earlier << Edit::H2sWarning << true << Reconnect::Never
            << R::Stopped << none << QStringList{"read", "red|30800+30835", "refuse|5310|30800+30835"};
        QTest::newRow("a refused frame") << QStringLiteral("refuse A1,W") << Read::ThisConnection
                                         << Edit::H2sWarning << true << Reconnect::Never << R::Failed
                                         << warning.mid(0, 1)
                                         << writing + QStringList{"red|5430", "red|30761", "ended",
                                                                  "refuse|5312|30761"};
        QTest::newRow("another connection at the question")
            << QString() << Read::ThisConnection << Edit::H2sWarning << true << Reconnect::AtQuestion << R::Failed
            << none << writing + QStringList{"red|5430", "red|30807", "ended", "refuse|5312|30807"};
        QTest::newRow("another connection during the write")
            << QString() << Read::ThisConnection << Edit::H2sWarning << true << Reconnect::DuringWrite << R::Failed
            << warning.mid(0, 1) << writing + QStringList{"red|5430", "red|30808", "ended", "refuse|5312|30808"};
    }
    void update()
    {
        QFETCH(QString, control);
        QFETCH(Read, read);
        QFETCH(Edit, edit);
        QFETCH(bool, yes);
        QFETCH(Reconnect, reconnect);
        QFETCH(UpdateSequence::Result, result);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, said);
        SimRig rig;
        QVERIFY2(rig.Start(updatecases::kEveryDetector, 1), qPrintable(rig.Failure()));
        uclNvif& link = rig.link;
        const auto newConnection = [&link] {
            link.setLinkMode(uclNvif::ModeConnecting);
            link.setLinkMode(uclNvif::ModeCommand);
        };

        clsInstrument page;
        PageSource source;
        if (read != Read::None) {
            QVERIFY(link.GetInstrument(&page));
            source.Read(page, link.ConnectionId());
        }
        if (read == Read::Earlier)
            newConnection();
        if (read == Read::Lost)
            link.setLinkMode(uclNvif::ModeConnecting);
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(control));
        const qsizetype before = rig.sim.Received().size();
        Apply(edit, page);
        const clsInstrument typed = page;
        const std::optional<quint64> restsOn = source.ReadConnection();

        RecordingHost host;
        host.yes = yes;
        // As the logger does, the read shows in the page object meanwhile.
        host.read = [&link, &page](clsInstrument& fresh) {
            const bool read = link.GetInstrument(&fresh);
            page = fresh;
            return read;
        };
        if (reconnect == Reconnect::AtQuestion)
            host.onAsk = newConnection;
        bool reconnected = false;
        if (reconnect == Reconnect::DuringWrite) {
            QObject::connect(&link, &uclNvif::StsTransmit, &link, [&] {
                if (!reconnected && !link.LinkGotReply() && link.LastFrame().contains(",W,")) {
                    reconnected = true;
                    newConnection();
                }
            });
        }
        UpdateOptions options;
        options.NoSettingsText = 5417; // the configuration program's own text is not in the logger's table
        options.FailedText = 5430;
        const UpdateSequence::Result got = UpdateSequence(link, source, host, options).Run(page);

        QCOMPARE(reconnected, reconnect == Reconnect::DuringWrite);
        QCOMPARE(got, result);
        // In order: the progress window of a write closes ("ended") before the box that ends Update opens.
        QVERIFY2(host.said.size() == said.size() &&
                     std::equal(host.said.begin(), host.said.end(), said.begin(), Matches),
                 qPrintable(host.said.join(u'\n')));
        rig.sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        const QStringList writes = Collapsed(Writes(rig.sim.Received().mid(before)));
        QCOMPARE(writes.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i)
            QVERIFY2(writes[i].startsWith(sent[i]), qPrintable(writes[i]));
        // Whatever stopped it, the page keeps what the user typed; stopped before a write, it rests on the
        // read it rested on.
        if (result != UpdateSequence::Result::Written) {
            for (const SettingCell& cell : PageSource::Cells())
                QVERIFY(PageSource::SameCell(cell, page, typed));
        }
        if (result == UpdateSequence::Result::Stopped)
            QCOMPARE(source.ReadConnection(), restsOn);
    }
};

QTEST_MAIN(tst_UpdateSequence)
#include "tst_UpdateSequence.moc"
