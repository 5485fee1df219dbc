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
    // the user said No to a question of theirs (nothing is told); or it stopped for a reason the route tells where
    // the stop says, each place once, nothing asked or sent: everywhere as every command stopped before any frame
    // (the serial log with the command's end line, the red line, the box), or only some of them, the box under a
    // title of its own.
    void prepared_data()
    {
        using Stop = DetectorCommand::Stop;
        QTest::addColumn<bool>("go");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("told");
        QTest::addColumn<QString>("title"); // the stop's box title
        QTest::addColumn<bool>("named");    // the preparations name the connection
        const QString why = QStringLiteral("Not the detector read.");
        QTest::newRow("goes on") << true << QString() << 0 << QString() << false;
        QTest::newRow("goes on, bound to the connection the preparations name")
            << true << QString() << 0 << QString() << true;
        QTest::newRow("the user said No in the preparations")
            << false << QString() << int(Stop::Everywhere) << QString() << false;
        QTest::newRow("stopped for a reason the route tells everywhere")
            << false << why << int(Stop::Everywhere) << QString() << false;
        QTest::newRow("in the red line and a box of its own title")
            << false << why << (Stop::InRedLine | Stop::InBox) << Text(5310) << false;
        QTest::newRow("in a box alone") << false << why << int(Stop::InBox) << Text(5362) << false;
        QTest::newRow("in the red line alone") << false << why << int(Stop::InRedLine) << QString() << false;
    }
    void prepared()
    {
        QFETCH(bool, go);
        QFETCH(QString, stop);
        QFETCH(int, told);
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
                prepared.Stopped = DetectorCommand::Stop{stop, told, title};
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
        if (!stop.isEmpty() && (told & DetectorCommand::Stop::InRedLine))
            said << "red|" + stop;
        if (!stop.isEmpty() && (told & DetectorCommand::Stop::InBox))
            said << "refuse|" + (title.isEmpty() ? Text(5312) : title) + "|" + stop;
        QCOMPARE(host.said, said);
        const bool logged = !stop.isEmpty() && (told & DetectorCommand::Stop::InSerialLog);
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
        QVERIFY2(rig.Start({}, 0), qPrintable(rig.Failure()));
        clsInstrument fields;
        QVERIFY(rig.link.GetRomNo(&fields));
        const DetectorIdentity a = DetectorIdentity::Whole(fields);
        DetectorCommand::Texts texts;
        texts.Name = Text(5310);
        texts.Title = Text(5312);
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
};

QTEST_MAIN(tst_DetectorCommand)
#include "tst_DetectorCommand.moc"
