// The one route of the commands that change a detector, without a window: what it makes of a command's own
// preparations, over the real link and the detector simulator, with a host that records what the user would see.
#include "tests/common/RecordingHost.h"
#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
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

// The rig started, and the detector on its line as a page read from it stands for it.
std::optional<DetectorIdentity> Started(SimRig& rig, qint16 retry)
{
    clsInstrument fields;
    if (!rig.Start({}, retry) || !rig.link.GetRomNo(&fields))
        return std::nullopt;
    return DetectorIdentity::Whole(fields);
}

// A command of these texts, with no question.
DetectorCommand::Texts Named(int name, int title)
{
    DetectorCommand::Texts texts;
    texts.Name = Text(name);
    texts.Title = Text(title);
    return texts;
}

// Where the preparations' stop is told.
enum Where
{
    Declined, // the user said No: nowhere
    Everywhere,
    RedLineAndBox,
    Box,
    RedLine,
};

DetectorCommand::Stop StopAt(int where, const QString& why, const QString& title)
{
    using Stop = DetectorCommand::Stop;
    switch (where) {
    case Everywhere:
        return Stop::Everywhere(why);
    case RedLineAndBox:
        return Stop::InRedLineAndBox(why, title);
    case Box:
        return Stop::InBox(why, title);
    case RedLine:
        return Stop::InRedLine(why);
    default:
        return Stop::Declined();
    }
}

} // namespace

class tst_DetectorCommand : public QObject
{
    Q_OBJECT

private slots:
    // What the command's preparations found: it goes on, bound to the connection they name (none: the link's);
    // the user said No to a question of theirs (nothing is told); or it stopped for a reason the route tells where
    // the stop says, each place once, nothing asked or sent: everywhere as every command stopped before any frame
    // (the serial log with the command's end line, the red line, the box), or only some of them, the box under a
    // title of its own.
    void prepared_data()
    {
        QTest::addColumn<bool>("go");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("title"); // the stop's box title
        QTest::addColumn<bool>("named");    // the preparations name the connection
        const QString why = QStringLiteral("Not the detector read.");
        QTest::newRow("goes on") << true << QString() << 0 << QString() << false;
        QTest::newRow("goes on, bound to the connection the preparations name")
            << true << QString() << 0 << QString() << true;
        QTest::newRow("the user said No in the preparations")
            << false << QString() << int(Declined) << QString() << false;
        QTest::newRow("stopped for a reason the route tells everywhere")
            << false << why << int(Everywhere) << QString() << false;
        QTest::newRow("in the red line and a box of its own title")
            << false << why << int(RedLineAndBox) << Text(5310) << false;
        QTest::newRow("in a box alone") << false << why << int(Box) << Text(5362) << false;
        QTest::newRow("in the red line alone") << false << why << int(RedLine) << QString() << false;
    }
    void prepared()
    {
        QFETCH(bool, go);
        QFETCH(QString, stop);
        QFETCH(int, where);
        QFETCH(QString, title);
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
            DetectorCommand::Prepared prepared;
            if (!go)
                prepared.Stopped = StopAt(where, stop, title);
            if (named)
                prepared.Connection = earlier;
            return prepared;
        };
        std::optional<quint64> boundTo;
        steps.Body = [&](uclNvif::Bound connection) {
            boundTo = connection.Connection;
            DetectorCommand::Frames frames;
            frames.Done = true;
            return frames;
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
        QStringList said;
        if (where == Everywhere || where == RedLineAndBox || where == RedLine)
            said << "red|" + stop;
        if (where == Everywhere || where == RedLineAndBox || where == Box)
            said << "refuse|" + (title.isEmpty() ? Text(5312) : title) + "|" + stop;
        QCOMPARE(host.said, said);
        const bool logged = where == Everywhere;
        QCOMPARE(log.count(stop) * !stop.isEmpty(), int(logged));
        QCOMPARE(log.count(Lead(kEndLine)), int(logged));
        if (logged)
            QVERIFY(log.indexOf(stop) < log.indexOf(Lead(kEndLine)));
    }

    // The program's commands are held from Yes on: Begin runs before the route asks the detector who it is, and
    // not at all after No.
    void beginsAtYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void beginsAtYes()
    {
        QFETCH(bool, yes);
        SimRig rig;
        const std::optional<DetectorIdentity> a = Started(rig, 0);
        QVERIFY2(a, qPrintable(rig.Failure()));
        DetectorCommand::Texts texts = Named(5310, 5312);
        texts.Question = 5309;
        texts.QuestionTitle = 5310;
        RecordingHost host;
        host.yes = yes;
        std::optional<qsizetype> atBegin;
        DetectorCommand::Steps steps;
        steps.Begin = [&] {
            rig.sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
            atBegin = rig.sim.Received().size();
            host.said << QStringLiteral("begin");
        };
        steps.Body = [&](uclNvif::Bound) {
            host.said << QStringLiteral("body");
            DetectorCommand::Frames frames;
            frames.Done = true;
            return frames;
        };
        const DetectorCommand::Outcome outcome = DetectorCommand(rig.link, host, texts).Run([&] { return a; }, steps);
        if (!yes) {
            QCOMPARE(outcome.Ended, DetectorCommand::Result::Declined);
            QCOMPARE(host.said, QStringList{"ask|" + Text(5310) + "|" + Text(5309)});
            return;
        }
        QCOMPARE(outcome.Ended, DetectorCommand::Result::Done);
        QCOMPARE(host.said, (QStringList{"ask|" + Text(5310) + "|" + Text(5309), "begin", "body"}));
        QVERIFY(atBegin);
        QCOMPARE(rig.sim.Received().mid(*atBegin).value(0), QStringLiteral("IN,R,"));
    }

    // A write's why names the settings that went before the frame that stopped: where the command says so, the
    // route tells it before the text of another detector found at the write's end; else that text alone.
    void whyBesideTheChange_data()
    {
        QTest::addColumn<bool>("namesWritten");
        QTest::newRow("the why names what went before") << true;
        QTest::newRow("the change alone") << false;
    }
    void whyBesideTheChange()
    {
        QFETCH(bool, namesWritten);
        SimRig rig;
        const std::optional<DetectorIdentity> a = Started(rig, 1);
        QVERIFY2(a, qPrintable(rig.Failure()));
        DetectorCommand::Texts texts = Named(5310, 5312);
        texts.WhyNamesWritten = namesWritten;
        DetectorCommand::Steps steps;
        // A takes the interval and refuses the closing frame; B answers the write's end check.
        steps.Body = [&](uclNvif::Bound connection) {
            DetectorCommand::Frames frames;
            if (!rig.sim.Control(QStringLiteral("refuse DW,W")) ||
                !rig.sim.Control(QStringLiteral("detector B at IN,R")))
                return frames;
            clsInstrument page;
            page.ClearChangeFlags();
            page.setIntervals(120);
            frames.Done = rig.link.SetInstrumentOutcome(&page, connection) != uclNvif::WriteOutcome::Failed;
            frames.Why = CommandStops::WriteText(rig.link.LastWrite());
            return frames;
        };
        RecordingHost host;
        const DetectorCommand::Outcome outcome = DetectorCommand(rig.link, host, texts).Run([&] { return a; }, steps);

        QCOMPARE(outcome.Ended, DetectorCommand::Result::Failed);
        QVERIFY(outcome.Swapped);
        QCOMPARE(outcome.Last, uclNvif::Ending::Refused);
        const QString list = CommandStops::WrittenList(rig.link.LastWrite());
        QVERIFY2(list.endsWith(QStringLiteral(" (XP,W)")), qPrintable(list));
        const QString written = Text(30763, {list});
        QCOMPARE(CommandStops::WriteText(rig.link.LastWrite()), written);
        const QString swapped = DetectorCheck::StoppedText(rig.link, texts.Name);
        QVERIFY2(updatecases::Says(swapped, 31129), qPrintable(swapped));
        const QString why = namesWritten ? written + QLatin1Char('\n') + swapped : swapped;
        QCOMPARE(outcome.Why, why);
        QCOMPARE(host.said, (QStringList{"red|" + why, "refuse|" + Text(5312) + "|" + why}));
    }

    // The failure line of a command that tells only of a detector that may have acted on its frame (Power Off: it
    // may still be on) is told for a frame left unanswered, not for one the detector refused, which the why tells
    // alone; a command whose failure line tells of any failure tells it for a refusal too.
    void failedLine_data()
    {
        QTest::addColumn<bool>("onlyIfUnknown");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("told");
        QTest::newRow("unanswered: the detector may be off") << true << QStringLiteral("mute RO,W") << true;
        QTest::newRow("refused: the detector is still on") << true << QStringLiteral("refuse RO,W") << false;
        QTest::newRow("refused, a line of any failure") << false << QStringLiteral("refuse RO,W") << true;
    }
    void failedLine()
    {
        QFETCH(bool, onlyIfUnknown);
        QFETCH(QString, control);
        QFETCH(bool, told);
        SimRig rig;
        const std::optional<DetectorIdentity> a = Started(rig, 1);
        QVERIFY2(a, qPrintable(rig.Failure()));
        rig.link.setPowerOffTicks(1);
        QVERIFY(rig.sim.Control(control));
        DetectorCommand::Texts texts = Named(30822, 5348);
        texts.FailedInfo = 5405;
        texts.FailedInfoOnlyIfUnknown = onlyIfUnknown;
        DetectorCommand::Steps steps;
        steps.Body = [&](uclNvif::Bound connection) {
            DetectorCommand::Frames frames;
            frames.Done = rig.link.BodyPowerOff(connection);
            frames.Why = CommandStops::CommandText(CommandStops::Command::PowerOff, rig.link.LastExchange());
            return frames;
        };
        RecordingHost host;
        const DetectorCommand::Outcome outcome = DetectorCommand(rig.link, host, texts).Run([&] { return a; }, steps);

        QCOMPARE(outcome.Ended, DetectorCommand::Result::Failed);
        const QString why = CommandStops::CommandText(CommandStops::Command::PowerOff, rig.link.LastExchange());
        QVERIFY(!why.isEmpty());
        QStringList said;
        if (told)
            said << "red|" + Text(5405);
        said << "red|" + why << "refuse|" + Text(5348) + "|" + why;
        QCOMPARE(host.said, said);
    }
};

QTEST_MAIN(tst_DetectorCommand)
#include "tst_DetectorCommand.moc"
