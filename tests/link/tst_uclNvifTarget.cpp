// Whom the link's write frames go to, over the real link and the detector simulator, whose "detector" control
// swaps A for B behind the open terminal: a write frame leaves only inside a scope that names its detector,
// once that detector has been made sure of on the wire since the last silence, reconnect or identity change.
#include "tests/link/FakeLinkRig.h"
#include "tests/link/MessageLead.h"
#include "tests/link/SimFixture.h"
#include "tests/link/TargetRig.h"
#include "tests/link/TwoDetectorLine.h"

#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

const QString kSerialA = QStringLiteral("NV2403150001");

// Frames the simulator received after the first skip of them, without the connect checks.
QStringList FramesAfter(SimRig& rig, qsizetype skip)
{
    rig.sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
    QStringList frames = rig.sim.Received().mid(skip);
    frames.removeAll(QStringLiteral("RC,R,"));
    frames.removeAll(QStringLiteral("VP,R,")); // the barrier's own
    return frames;
}

using Command = std::function<bool(uclNvif&)>;

const QStringList kWriteCheck = {QStringLiteral("IN,R,"), QStringLiteral("XZ,R,"), QStringLiteral("XS,R,"),
                                 QStringLiteral("HN,R,")};


} // namespace

class tst_uclNvifTarget : public QObject
{
    Q_OBJECT

private slots:
    // A write that names no detector is a programming error: the link sends none of its frames, whatever
    // the command, and says so.
    void writeNamingNoDetectorIsRefused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("settings") << Command([](uclNvif& link) {
            clsInstrument inst;
            inst.setChange_AlarmMode(true);
            return link.SetInstrumentOutcome(&inst, uclNvif::Bound(link.ConnectionId())) ==
                   uclNvif::WriteOutcome::Written;
        });
        QTest::newRow("clock") << Command([](uclNvif& link) {
            return link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(link.ConnectionId()));
        });
        QTest::newRow("data clear") << Command(
            [](uclNvif& link) { return link.BodyDataClear(uclNvif::Bound(link.ConnectionId())); });
        QTest::newRow("zero") << Command(
            [](uclNvif& link) { return link.ZeroCal(QStringLiteral("1111"), uclNvif::Bound(link.ConnectionId())); });
        QTest::newRow("span") << Command(
            [](uclNvif& link) { return link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(link.ConnectionId())); });
        QTest::newRow("power off") << Command(
            [](uclNvif& link) { return link.BodyPowerOff(uclNvif::Bound(link.ConnectionId())); });
    }
    void writeNamingNoDetectorIsRefused()
    {
        QFETCH(Command, command);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const qsizetype before = rig.sim.Received().size();
        QVERIFY(!command(rig.link));
        QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::NotSent);
        QCOMPARE(rig.link.TargetStop().Check, uclNvif::Confirmation::NoTarget);
        QCOMPARE(FramesAfter(rig, before), QStringList{});
        QVERIFY(rig.Log().contains(MessageLead(31124)));
        QVERIFY(rig.link.Connected());
    }

    // What was made sure of lasts until a silence: the next write frame after one is sent only once the
    // detector says again that it is the one named; another detector then gets nothing. A quiet time on the
    // line counts by the clock: two seconds in which the program's thread stalled, no tick run, are one. A swap
    // no frame sees is found by the command's own check at its end.
    void silenceEndsTheConfirmation_data()
    {
        QTest::addColumn<int>("silence");   // between the two writes: 0 nothing, 1 a read unanswered, 2 a stall
        QTest::addColumn<QString>("swap");  // the simulator control that brings B in meanwhile
        QTest::addColumn<bool>("sent");     // the second write's frame left
        QTest::addColumn<bool>("set");      // the second write went through
        QTest::addColumn<int>("checks");    // identity checks on the wire: before the first write and after each
        QTest::newRow("no silence") << 0 << QString() << true << true << 3;
        QTest::newRow("a silence, the same detector") << 1 << QString() << true << true << 4;
        QTest::newRow("a silence, another detector") << 1 << QStringLiteral("detector B") << false << false << 3;
        QTest::newRow("a stall of two seconds, the same detector") << 2 << QString() << true << true << 4;
        QTest::newRow("a stall of two seconds, another detector") << 2 << QStringLiteral("detector B") << false << false
                                                                  << 3;
        // Instant, no frame sees it: the link cannot tell before the frame, the clock's own end check does.
        QTest::newRow("no silence, another detector") << 0 << QStringLiteral("detector B") << true << false << 3;
    }
    void silenceEndsTheConfirmation()
    {
        QFETCH(int, silence);
        QFETCH(QString, swap);
        QFETCH(bool, sent);
        QFETCH(bool, set);
        QFETCH(int, checks);
        HandClock clock;
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        if (silence == 2)
            rig.link.setClock(&clock);
        const auto pacedClock = qScopeGuard([&rig] { rig.link.setClock(&rig.clock); });
        const qsizetype before = rig.sim.Received().size();
        DetectorIdentity a;
        a.SerialNo = kSerialA;
        a.StationID = rig.sim.Get(QStringLiteral("XS")).trimmed();
        a.UserID = rig.sim.Get(QStringLiteral("XZ")).trimmed();
        a.DummySerial = DetectorIdentity::OrBlank(rig.sim.Get(QStringLiteral("HN")).trimmed());
        const uclNvif::WriteTo to(rig.link, a);
        QVERIFY(
            rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link.ConnectionId())));
        if (silence == 1) {
            QVERIFY(rig.sim.Control(QStringLiteral("silence on")));
            clsInstrument read;
            QVERIFY(!rig.link.GetSerialNo(&read));
            QVERIFY(rig.sim.Control(QStringLiteral("silence off")));
        }
        if (silence == 2)
            clock.now += 2000;
        if (!swap.isEmpty())
            QVERIFY(rig.sim.Control(swap));
        QCOMPARE(
            rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 1), uclNvif::Bound(rig.link.ConnectionId())),
            set);
        if (!sent) {
            QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::NotSent);
            QCOMPARE(rig.link.TargetStop().Check, uclNvif::Confirmation::Other);
            QCOMPARE(rig.link.TargetStop().OnLine->SerialNo, QStringLiteral("NV2403150002"));
            QVERIFY(rig.Log().contains(MessageLead(31125)));
        } else if (!set) {
            QCOMPARE(rig.link.EndCheck()->Check, uclNvif::Confirmation::Other);
            QCOMPARE(rig.link.EndCheck()->OnLine->SerialNo, QStringLiteral("NV2403150002"));
        }
        const QStringList frames = FramesAfter(rig, before);
        int seen = 0;
        for (qsizetype i = 0; i + kWriteCheck.size() <= frames.size(); ++i)
            seen += frames.mid(i, kWriteCheck.size()) == kWriteCheck ? 1 : 0;
        QCOMPARE(seen, checks);
        // Each write frame went after a check, and B got none but the one no frame could see coming.
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))).size(),
                 sent && !swap.isEmpty() ? 1 : 0);
    }

    // Date/Time Set takes the time again for every frame it sends: after its reply was lost (a time-out, the
    // quiet line, the check) or damaged (sent again at once), the detector's clock is the PC's as the last frame
    // left, not as the first one did.
    void clockTakenAgainForEveryFrame_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("its reply lost") << QStringLiteral("fault drop 1");
        QTest::newRow("its reply damaged") << QStringLiteral("fault checksum 1");
    }
    void clockTakenAgainForEveryFrame()
    {
        QFETCH(QString, control);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const qsizetype before = rig.sim.Received().size();
        const uclNvif::WriteTo to(rig.link, rig.link.IdentityOnLine(std::nullopt, true));
        QCOMPARE(rig.link.ConfirmTarget(true).Check, uclNvif::Confirmation::Confirmed);
        QVERIFY(rig.sim.Control(control));
        // The PC's clock as the program reads it: ten seconds on at each reading.
        int taken = 0;
        OleDate last;
        const auto now = [&] { return last = OleDate::fromParts(2024, 6, 15, 12, 0, 10 * taken++); };
        QVERIFY(rig.link.SetDateTime(now, uclNvif::Bound(rig.link.ConnectionId())));
        QCOMPARE(FramesAfter(rig, before).filter(QStringLiteral("HC,W,")).size(), 2);
        QCOMPARE(rig.sim.Get(QStringLiteral("HC")), last.toDateTime().toString(QStringLiteral("yyMMddHHmmss")));
        QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::Done);
    }

    // A time-out is a silence inside the exchange too: the frame is sent again only once the detector says
    // it is the one named. Another detector then gets nothing; an answer that comes late during the check is
    // no answer to the check, and the frame goes out again once a whole run of the check holds.
    void resendOnlyToTheSameDetector_data()
    {
        QTest::addColumn<QString>("control"); // given right before the write
        QTest::addColumn<bool>("set");        // the clock write went through
        QTest::addColumn<int>("sent");        // clock frames a detector received (the first finds the cradle empty)
        QTest::newRow("the same detector after the silence") << QStringLiteral("detector A gap 1") << true << 1;
        QTest::newRow("another detector after the silence") << QStringLiteral("detector B at HC,W gap 1") << false << 0;
        QTest::newRow("the answer comes late, during the check") << QStringLiteral("late HC,W") << true << 2;
    }
    void resendOnlyToTheSameDetector()
    {
        QFETCH(QString, control);
        QFETCH(bool, set);
        QFETCH(int, sent);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const qsizetype before = rig.sim.Received().size();
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        const uclNvif::WriteTo to(rig.link, a);
        QCOMPARE(rig.link.ConfirmTarget(true).Check, uclNvif::Confirmation::Confirmed);
        QVERIFY(rig.sim.Control(control));
        QCOMPARE(
            rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link.ConnectionId())),
            set);
        const QStringList frames = FramesAfter(rig, before);
        QCOMPARE(frames.filter(QStringLiteral("HC,W,")).size(), sent);
        // Every clock frame a detector received follows a check.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (frames[i].startsWith(QLatin1String("HC,W,")))
                QCOMPARE(frames.mid(i - kWriteCheck.size(), kWriteCheck.size()), kWriteCheck);
        }
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
        QCOMPARE(rig.link.StoppedForTarget(), !set);
        QCOMPARE(rig.Log().contains(MessageLead(31125)), !set);
        if (!set) {
            QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::Unanswered);
            QCOMPARE(rig.link.TargetStop().Check, uclNvif::Confirmation::Other);
        } else {
            QCOMPARE(rig.sim.Get(QStringLiteral("HC")), QStringLiteral("240615120000"));
        }
    }

    // Before a write a detector is known by its serial number and the identity fields the write names: one
    // that shares the serial number but not the station, user or dummy serial is another detector.
    void sameSerialAnotherStation_data()
    {
        QTest::addColumn<QString>("set"); // on B, which also takes A's serial number
        QTest::addColumn<bool>("same");
        QTest::newRow("all fields alike") << QString() << true;
        QTest::newRow("another station") << QStringLiteral("set XS STATION-9") << false;
        QTest::newRow("another user") << QStringLiteral("set XZ USER-B") << false;
        QTest::newRow("another dummy serial") << QStringLiteral("set HN DUMMY-0002") << false;
    }
    void sameSerialAnotherStation()
    {
        QFETCH(QString, set);
        QFETCH(bool, same);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const QString station = rig.sim.Get(QStringLiteral("XS"));
        const QString user = rig.sim.Get(QStringLiteral("XZ"));
        const QString dummy = rig.sim.Get(QStringLiteral("HN"));
        DetectorIdentity a;
        a.SerialNo = kSerialA;
        a.StationID = station.trimmed();
        a.UserID = user.trimmed();
        a.DummySerial = DetectorIdentity::OrBlank(dummy.trimmed());
        // B in the cradle, made A's twin but for the row's field.
        for (const QString& c : {QStringLiteral("detector B"), QStringLiteral("set IN ") + kSerialA,
                                 QStringLiteral("set XS ") + station, QStringLiteral("set XZ ") + user,
                                 QStringLiteral("set HN ") + dummy})
            QVERIFY(rig.sim.Control(c));
        if (!set.isEmpty())
            QVERIFY(rig.sim.Control(set));
        const uclNvif::WriteTo to(rig.link, a);
        QCOMPARE(rig.link.ConfirmTarget(true).Check, same ? uclNvif::Confirmation::Confirmed : uclNvif::Confirmation::Other);
        QCOMPARE(
            rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link.ConnectionId())),
            same);
    }

    // A quiet wait (no frame out, nothing outstanding) longer than the gate's bound is a silence too: the
    // completion query after the link delay or the zero's poll goes only once the detector is made sure of
    // again. Another detector put in meanwhile gets nothing.
    void quietWaitEndsTheConfirmation_data()
    {
        QTest::addColumn<bool>("zero");    // else a data clear with a link delay of a second
        QTest::addColumn<bool>("swap");    // B comes into the cradle right after the first frame was answered
        QTest::newRow("data clear, the same detector") << false << false;
        QTest::newRow("data clear, B in the wait before XC,C") << false << true;
        QTest::newRow("zero, the same detector") << true << false;
        QTest::newRow("zero, B in the wait before SZ,C") << true << true;
    }
    void quietWaitEndsTheConfirmation()
    {
        QFETCH(bool, zero);
        QFETCH(bool, swap);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        rig.link.setLinkDelay(10);
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        const qsizetype before = rig.sim.Received().size();
        const uclNvif::WriteTo to(rig.link, a);
        QCOMPARE(rig.link.ConfirmTarget(true).Check, uclNvif::Confirmation::Confirmed);
        // Right after the first frame (no check before it: the one above is fresh).
        if (swap)
            QVERIFY(rig.sim.Control(QStringLiteral("detector B after 1")));
        const bool done = zero ? rig.link.ZeroCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId()))
                               : rig.link.BodyDataClear(uclNvif::Bound(rig.link.ConnectionId()));
        QCOMPARE(done, !swap);
        const QStringList frames = FramesAfter(rig, before);
        const QString first = zero ? QStringLiteral("SZ,W,1111") : QStringLiteral("XC,W,");
        const QString poll = zero ? QStringLiteral("SZ,C,") : QStringLiteral("XC,C,");
        QCOMPARE(frames.count(first), 1);
        // Every completion query follows a check of its own.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (frames[i] == poll)
                QCOMPARE(frames.mid(i - kWriteCheck.size(), kWriteCheck.size()), kWriteCheck);
        }
        QCOMPARE(frames.count(poll), swap ? 0 : 1);
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
        if (swap) {
            QVERIFY(rig.link.StoppedForTarget());
            QCOMPARE(rig.link.TargetStop().Check, uclNvif::Confirmation::Other);
            QCOMPARE(rig.link.TargetStop().OnLine->SerialNo, QStringLiteral("NV2403150002"));
            // B came in the wait: the first frame went to A, and nothing after it left.
            QVERIFY(rig.link.TargetStop().AfterBreak);
            QCOMPARE(rig.link.FramesOfScope().Taken, std::vector<QByteArray>{first.left(4).toLatin1()});
            QVERIFY(rig.link.FramesOfScope().Unanswered.isEmpty());
        }
    }

    // A zero's result stands for the detector only when the check after it still finds that detector: B taking
    // the completion query with no time between frames is found there.
    void zeroEndsWithACheck_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::newRow("the same detector") << QString();
        QTest::newRow("B takes SZ,C") << QStringLiteral("detector B at SZ,C");
    }
    void zeroEndsWithACheck()
    {
        QFETCH(QString, swap);
        TargetRig rig;
        QVERIFY2(rig.Start(), qPrintable(rig.Failure()));
        const qsizetype before = rig.sim.Received().size();
        if (!swap.isEmpty())
            QVERIFY(rig.sim.Control(swap));
        QCOMPARE(rig.link.ZeroCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())), swap.isEmpty());
        const QStringList frames = FramesAfter(rig, before);
        QVERIFY(frames.indexOf(QStringLiteral("SZ,C,")) >= 0);
        QCOMPARE(frames.mid(frames.lastIndexOf(QStringLiteral("SZ,C,")) + 1, kWriteCheck.size()), kWriteCheck);
        QVERIFY(rig.link.EndCheck());
        QCOMPARE(rig.link.EndCheck()->Check,
                 swap.isEmpty() ? uclNvif::Confirmation::Confirmed : uclNvif::Confirmation::Other);
    }

    // The identity check is one unbroken run of answers: a read lost inside it, or an answer to no frame of
    // the run, starts it again from its first read, so two detectors never make one identity; a refused
    // field is a refusal, not a blank one.
    void identityCheckIsOneRun_data()
    {
        QTest::addColumn<QStringList>("controls"); // after B was made A's twin but for its serial number
        QTest::addColumn<int>("check");            // uclNvif::Confirmation
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("serialLess");      // A and B have no serial number
        using C = uclNvif::Confirmation;
        QTest::newRow("B comes while one of the check's reads is lost")
            << QStringList{QStringLiteral("detector B at XS,R gap 1")} << int(C::Other) << false << false;
        QTest::newRow("a stale answer to the serial read, B behind it")
            << QStringList{QStringLiteral("late IN,R"), QStringLiteral("detector B after 1")} << int(C::Other) << false << false;
        QTest::newRow("the same detector, one of the check's reads lost")
            << QStringList{QStringLiteral("detector A at XS,R gap 1")} << int(C::Confirmed) << true << false;
        QTest::newRow("a stale answer to the serial read, the same detector")
            << QStringList{QStringLiteral("late IN,R")} << int(C::Confirmed) << true << false;
        QTest::newRow("a refused field read, one detector")
            << QStringList{QStringLiteral("refuse XZ,R 1")} << int(C::NotKnown) << true << false;
        // NAK says no as SUB does: the field is not known, never a value that makes one detector two.
        for (const char* head : {"IN,R", "XZ,R", "XS,R", "HN,R"})
            QTest::addRow("NAK to %s, one detector", head)
                << QStringList{QStringLiteral("refuse %1 1 nak").arg(QLatin1String(head))} << int(C::NotKnown) << true
                << false;
        // A and B without serial numbers, alike in every field: B refusing its serial read is not A.
        QTest::newRow("no serial numbers, B answers its serial read with NAK")
            << QStringList{QStringLiteral("detector B"), QStringLiteral("refuse IN,R 9 nak")} << int(C::NotKnown) << false
            << true;
    }
    void identityCheckIsOneRun()
    {
        QFETCH(QStringList, controls);
        QFETCH(int, check);
        QFETCH(bool, set);
        QFETCH(bool, serialLess);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const QString noSerial = QStringLiteral("set IN --------------------");
        if (serialLess)
            QVERIFY(rig.sim.Control(noSerial));
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        QCOMPARE(a->HasSerial(), !serialLess);
        // B: A's station, user and dummy serial (a fleet set up alike), its own serial number (or none, as A).
        for (const QString& c : {QStringLiteral("detector B"), QStringLiteral("set XS ") + rig.sim.Get(QStringLiteral("XS")),
                                 QStringLiteral("set XZ ") + rig.sim.Get(QStringLiteral("XZ")),
                                 QStringLiteral("set HN ") + rig.sim.Get(QStringLiteral("HN")),
                                 serialLess ? noSerial : QStringLiteral("get IN"), QStringLiteral("detector A")})
            QVERIFY(rig.sim.Control(c));
        for (const QString& c : controls)
            QVERIFY(rig.sim.Control(c));
        const uclNvif::WriteTo to(rig.link, a);
        const uclNvif::TargetReport report = rig.link.ConfirmTarget(true);
        QCOMPARE(int(report.Check), check);
        if (report.Check == uclNvif::Confirmation::NotKnown)
            QCOMPARE(report.Read.End, uclNvif::Ending::Refused);
        QCOMPARE(
            rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link.ConnectionId())),
            set);
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
    }

    // An answer to no frame of the run, come in the middle of it with no silence inside it (a read's answer that
    // came after its time-out, while the check before its resend ran), shows the line is not as the run read
    // it: the run starts again from its first read.
    void staleAnswerInsideTheRunRunsItAgain()
    {
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        const uclNvif::WriteTo to(rig.link, a);
        QCOMPARE(rig.link.ConfirmTarget(true).Check, uclNvif::Confirmation::Confirmed);
        const qsizetype before = rig.sim.Received().size();
        // The first answer to the gas read is held back and goes out right before the answer to the second read
        // of the check that follows its time-out.
        QVERIFY(rig.sim.Control(QStringLiteral("late GJ,R with 2")));
        clsInstrument reading;
        QVERIFY(rig.link.GetGasInfo(&reading));
        const QStringList gas{QStringLiteral("GJ,R,")};
        QCOMPARE(FramesAfter(rig, before), gas + kWriteCheck + kWriteCheck + gas);
    }

    // A block lost to its time-out is asked for again once the detector is made sure of; a slow detector's
    // second answer (to a block or to the check's read) fills no later block: the image equals a clean one, or
    // nothing is stored. Another detector found by a check ends the image at once, asked for no block, also
    // when it shares the serial number but not the rest of the identity the image stands for.
    void lostBlockResumes_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<int>("lost");      // the block asked for twice around the check (-1: not looked at)
        QTest::addColumn<int>("outcome");   // 0 the image as a clean one, 1 another detector: nothing, 2 either
        QTest::addColumn<bool>("fast");     // the fast download of the log areas, not the whole memory
        QTest::addColumn<bool>("whole");    // the image stands for the whole identity, not the serial number
        QTest::newRow("an early block lost") << QStringList{QStringLiteral("block 2 lost")} << 2 << 0 << false << false;
        QTest::newRow("a late block lost") << QStringList{QStringLiteral("block 1000 lost")} << 1000 << 0 << false << false;
        QTest::newRow("a block lost, B after it")
            << QStringList{QStringLiteral("block 8 lost"), QStringLiteral("detector B after 9")} << 8 << 1 << false
            << false;
        // A known by its fields alone: B, which has a serial number, is named by it.
        QTest::newRow("A without a serial number, a block lost, B after it")
            << QStringList{QStringLiteral("set IN --------------------"), QStringLiteral("block 8 lost"),
                           QStringLiteral("detector B after 9")}
            << 8 << 1 << false << false;
        // In an area whose runs go on after one failed: no run after it asks B for a block.
        QTest::newRow("fast download, a block lost, B after it")
            << QStringList{QStringLiteral("block 130 lost"), QStringLiteral("detector B after block 130")} << -1 << 1
            << true << false;
        QTest::newRow("B with A's serial number after a lost block")
            << QStringList{QStringLiteral("detector B"), QStringLiteral("set IN NV2403150001"), QStringLiteral("detector A"),
                           QStringLiteral("block 8 lost"), QStringLiteral("detector B after 9")}
            << 8 << 1 << false << true;
        QTest::newRow("a whole image, a block lost") << QStringList{QStringLiteral("block 8 lost")} << 8 << 0 << false
                                                     << true;
        // The detector answers block 137 after its time-out, while later blocks are asked, and its resend too.
        QTest::newRow("a block answered late and again")
            << QStringList{QStringLiteral("slow EP,R 1600 skip 137")} << -1 << 0 << false << false;
        // Block 141 is answered only after its resend, on its own, right before the answer to the k-th block
        // request that follows, whole or in pieces a few ms apart, or behind the last block: every block taken
        // since its request is asked again, and the image is the clean one.
        for (const auto& [name, control] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"a late copy before a later block's answer", "again EP,R skip 141 after 21"},
                 {"a late copy in pieces of 64 bytes", "again EP,R skip 141 after 21 pieces 64"},
                 {"a late copy in pieces of 512 bytes", "again EP,R skip 141 after 40 pieces 512"},
                 {"a late copy in pieces of 253 bytes", "again EP,R skip 141 after 21 pieces 253"},
                 {"a late copy in pieces of 100 bytes", "again EP,R skip 141 after 2 pieces 100"},
                 {"a late copy before the last block's answer", "again EP,R skip 141 after 883 pieces 64"},
                 {"a late copy behind the last block", "again EP,R skip 141 after 883 behind"},
                 {"a late copy behind the last block, in pieces", "again EP,R skip 141 after 883 behind pieces 64"}})
            QTest::newRow(name) << QStringList{QString::fromLatin1(control)} << -1 << 0 << false << false;
        QTest::newRow("fast download, a late copy in pieces")
            << QStringList{QStringLiteral("again EP,R skip 20 after 12 pieces 64")} << -1 << 0 << true << false;
        QTest::newRow("fast download, a late copy behind a run")
            << QStringList{QStringLiteral("again EP,R skip 3 after 3 behind")} << -1 << 0 << true << false;
        // Answered on time and again: nothing was owed, and an image that ends done is the clean one.
        QTest::newRow("a block answered twice") << QStringList{QStringLiteral("again EP,R skip 141 after 21 twice")}
                                                << -1 << 2 << false << false;
        QTest::newRow("a block answered twice, in pieces")
            << QStringList{QStringLiteral("again EP,R skip 141 after 21 twice pieces 64")} << -1 << 2 << false << false;
        // Its answer to block 137 comes after the time-out, right before its answer to block 138.
        QTest::newRow("a block answered late, before the next block's answer")
            << QStringList{QStringLiteral("late EP,R skip 137 with 3")} << -1 << 0 << false << false;
        // Its answer to block 0 comes with its answer to the check's serial read, in one write.
        QTest::newRow("a block answered with the check's read")
            << QStringList{QStringLiteral("block 1 lost"), QStringLiteral("late EP,R")} << -1 << 2 << false << false;
        // The check's serial read answered after its time-out, in one write with the answer to its resend.
        QTest::newRow("the check's read answered late and again")
            << QStringList{QStringLiteral("block 5 lost"), QStringLiteral("late IN,R")} << -1 << 0 << false << false;
    }
    void lostBlockResumes()
    {
        QFETCH(QStringList, controls);
        QFETCH(int, lost);
        QFETCH(int, outcome);
        QFETCH(bool, fast);
        QFETCH(bool, whole);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const QString clean = rig.dir.filePath(QStringLiteral("clean.DAT"));
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        const qsizetype cleanFrom = rig.sim.Received().size();
        QVERIFY(fast ? rig.link.GetFastBinDump(clean) : rig.link.GetBinDump(clean, 0, uclNvif::kDumpBlockCount - 1));
        // "after block n": B comes right after the request of block n, as many frames in as a clean download.
        const QStringList cleanFrames = FramesAfter(rig, cleanFrom);
        for (QString& c : controls) {
            const QString lead = QStringLiteral("detector B after block ");
            if (!c.startsWith(lead))
                continue;
            const QString block = QStringLiteral("EP,R,%1").arg(c.mid(lead.size()).toInt(), 4, 16, QLatin1Char('0')).toUpper();
            QVERIFY(cleanFrames.contains(block));
            c = QStringLiteral("detector B after %1").arg(cleanFrames.indexOf(block) + 1);
        }
        DetectorIdentity a;
        if (whole)
            a = rig.link.IdentityOnLine(std::nullopt, true).value_or(a);
        a.SerialNo = kSerialA;
        qsizetype given = 0;
        if (controls.first().startsWith(QLatin1String("set IN"))) {
            QVERIFY(rig.sim.Control(controls.first()));
            a = rig.link.IdentityOnLine(std::nullopt, true).value_or(a);
            QVERIFY(!a.HasSerial());
            given = 1;
        }
        for (const QString& c : controls.mid(given))
            QVERIFY(rig.sim.Control(c));
        const qsizetype before = rig.sim.Received().size();
        bool done = false;
        {
            const uclNvif::ReadOf watch(rig.link, a, whole);
            done = fast ? rig.link.GetFastBinDump(path) : rig.link.GetBinDump(path, 0, uclNvif::kDumpBlockCount - 1);
        }
        const QStringList frames = FramesAfter(rig, before);
        // A late copy that came while the image ran: the log says which blocks were asked again.
        if (controls.first().startsWith(QLatin1String("again")) && !controls.first().contains(QLatin1String("twice")))
            QVERIFY2(rig.Log().contains(MessageLead(31180)), qPrintable(rig.Log()));
        if (outcome == 2)
            outcome = done ? 0 : 1;
        QCOMPARE(done, outcome == 0);
        if (outcome == 0) {
            QFile a1(clean), a2(path);
            QVERIFY(a1.open(QIODevice::ReadOnly) && a2.open(QIODevice::ReadOnly));
            QVERIFY(a1.readAll() == a2.readAll());
        } else {
            QVERIFY(!QFile::exists(path));
        }
        if (lost >= 0 && outcome == 0) {
            // Asked for twice, the check between; every block once more.
            const QString block = QStringLiteral("EP,R,") + QStringLiteral("%1").arg(lost, 4, 16, QLatin1Char('0')).toUpper();
            const qsizetype first = frames.indexOf(block);
            QCOMPARE(frames.count(block), 2);
            QCOMPARE(frames.mid(first + 1, 2), (QStringList{QStringLiteral("IN,R,"), whole ? QStringLiteral("XZ,R,") : block}));
            QCOMPARE(frames.filter(QStringLiteral("EP,R,")).size(), uclNvif::kDumpBlockCount + 1);
        }
        if (controls.filter(QStringLiteral("detector B after")).isEmpty())
            return;
        QVERIFY(rig.link.StoppedForTarget());
        QCOMPARE(rig.link.TargetStop().Check, uclNvif::Confirmation::Other);
        if (!whole)
            QCOMPARE(rig.link.TargetStop().OnLine->SerialNo, QStringLiteral("NV2403150002"));
        // B is asked who it is, and for nothing else: no block, no write.
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QStringLiteral("EP,R,")), QStringList{});
        if (a.HasSerial() && !whole)
            QCOMPARE(rig.sim.ReceivedBy(u'B'), QStringList{QStringLiteral("IN,R,")});
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
    }

    // A time in which the program did not run is a silence, whatever was outstanding: an answer handled after it
    // may still answer its request, but confirms nothing, and the check runs again before the next changing
    // frame. A detector swapped in meanwhile gets nothing; with the same one the write completes after one more
    // check.
    void stallIsASilence_data()
    {
        QTest::addColumn<bool>("clock");    // Date/Time Set; else an Update of two settings
        QTest::addColumn<QByteArray>("at"); // the frame whose answer the program handles only after the stall
        QTest::addColumn<bool>("swap");     // B comes into the cradle during the stall
        QTest::addColumn<int>("written");   // settings the detector took
        QTest::newRow("after the check's last read, A throughout") << false << QByteArray("HN,R,") << false << 2;
        QTest::newRow("after the check's last read, B comes") << false << QByteArray("HN,R,") << true << 0;
        QTest::newRow("after the first write, A throughout") << false << QByteArray("XT,W,") << false << 2;
        QTest::newRow("after the first write, B comes") << false << QByteArray("XT,W,") << true << 1;
        QTest::newRow("clock, after the check's last read, A throughout") << true << QByteArray("HN,R,") << false << 0;
        QTest::newRow("clock, after the check's last read, B comes") << true << QByteArray("HN,R,") << true << 0;
    }
    void stallIsASilence()
    {
        QFETCH(bool, clock);
        QFETCH(QByteArray, at);
        QFETCH(bool, swap);
        QFETCH(int, written);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        // A quiet wait (the question box): the write makes sure of A first.
        rig.clock.now += 600;
        line.received.clear();
        line.at = at;
        line.stallMs = 2200;
        line.swap = swap;
        clsInstrument inst;
        inst.setIntervals(120);
        inst.setLcdBackLight(5);
        QCOMPARE(clock ? rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0),
                                               uclNvif::Bound(rig.link->ConnectionId()))
                       : (rig.link->SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link->ConnectionId())) ==
                          uclNvif::WriteOutcome::Written),
                 !swap);
        QCOMPARE(line.ChangesToB(), QStringList{});
        if (!clock)
            QCOMPARE(int(rig.link->LastWrite().Written.size()), written);
        if (swap) {
            QCOMPARE(rig.link->TargetStop().Check, uclNvif::Confirmation::Other);
            QVERIFY(rig.Log().contains(MessageLead(31125)));
        } else {
            // The check before the write, the one after the stall, the end check.
            QCOMPARE(line.Received().count(QStringLiteral("IN,R,")), 3);
            const QStringList writes = line.Received().filter(QRegularExpression(QStringLiteral("^..,W,")));
            if (clock) {
                // One clock frame, with the time as it left.
                QCOMPARE(writes.size(), 1);
                QVERIFY2(writes[0].startsWith(QLatin1String("HC,W,2406151200")), qPrintable(writes[0]));
            } else {
                QCOMPARE(writes, (QStringList{QStringLiteral("XT,W,0005"), QStringLiteral("XP,W,0078"),
                                              QStringLiteral("DW,W,")}));
            }
        }
    }

    // The program held up once the check's last answer was heard and handled, before the changing frame is
    // admitted (or a tick runs then): the silence sends the frame back to the check. With A throughout the command
    // completes after one more check; with B put in meanwhile nothing reaches B, and the link says nothing left.
    void stallBeforeTheAdmissionChecksAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("tick"); // a tick runs right after the stall
        QTest::addColumn<bool>("swap");
        for (const char* command : {"clock", "update", "clear"}) {
            for (const bool tick : {false, true}) {
                for (const bool swap : {false, true}) {
                    QTest::addRow("%s, %s, %s", command, tick ? "tick" : "admission", swap ? "B comes" : "A throughout")
                        << QString::fromLatin1(command) << tick << swap;
                }
            }
        }
    }
    void stallBeforeTheAdmissionChecksAgain()
    {
        QFETCH(QString, command);
        QFETCH(bool, tick);
        QFETCH(bool, swap);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        // A quiet wait (the question box): the command makes sure of A first.
        rig.clock.now += 600;
        line.received.clear();
        line.at = "HN,R,";
        line.stallMs = 2000;
        line.afterHeard = true;
        line.tickAfter = tick;
        line.swap = swap;
        clsInstrument inst;
        inst.setIntervals(120);
        bool done = false;
        if (command == QLatin1String("clock"))
            done = rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0),
                                         uclNvif::Bound(rig.link->ConnectionId()));
        else if (command == QLatin1String("update"))
            done = rig.link->SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link->ConnectionId())) ==
                   uclNvif::WriteOutcome::Written;
        else
            done = rig.link->BodyDataClear(uclNvif::Bound(rig.link->ConnectionId()));
        const QString log = rig.Log();
        QVERIFY2(done == !swap, qPrintable(log));
        QCOMPARE(line.ChangesToB(), QStringList{});
        if (swap) {
            QCOMPARE(rig.link->TargetStop().Check, uclNvif::Confirmation::Other);
            // Nothing left the link: no text may say a frame reached either detector.
            QCOMPARE(rig.link->FramesOfScope().Left, std::vector<QByteArray>{});
            QVERIFY(log.contains(MessageLead(31125)));
            return;
        }
        // Never kept back as another detector's, never told as not made sure of.
        QVERIFY2(!log.contains(MessageLead(31125)) && !log.contains(MessageLead(31138)), qPrintable(log));
        // The check before the frame, the one after the stall, the end check.
        QCOMPARE(line.Received().count(QStringLiteral("HN,R,")), 3);
        QVERIFY(!rig.link->FramesOfScope().Left.empty());
    }

    // The program held up between the frame's admission and its send: the send finds the silence and the frame goes
    // back to the check, as at any other event. A throughout: one clock frame after one more check; B put in during
    // the stall: nothing reaches it, and nothing left.
    void stallAtTheSendChecksAgain_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::newRow("A throughout") << false;
        QTest::newRow("B comes") << true;
    }
    void stallAtTheSendChecksAgain()
    {
        QFETCH(bool, swap);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        line.received.clear();
        StallClock clock;
        rig.link->setClock(&clock);
        const auto hand = qScopeGuard([&rig] { rig.link->setClock(&rig.clock); });
        // The clock frame admitted (A made sure of just before, the check's last read done): right after the
        // admission's reading of the clock, before the send's own.
        clock.StallWhen(
            [&] {
                if (rig.link->LastExchange().Head != "HN,R" || rig.link->status() != uclNvif::StatusDone ||
                    !line.Received().isEmpty())
                    return false;
                if (swap)
                    line.in = u'B';
                return true;
            },
            2000);
        QCOMPARE(
            rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link->ConnectionId())),
            !swap);
        QCOMPARE(clock.Stalls, 1);
        QCOMPARE(line.ChangesToB(), QStringList{});
        if (swap) {
            QCOMPARE(rig.link->TargetStop().Check, uclNvif::Confirmation::Other);
            QCOMPARE(rig.link->FramesOfScope().Left, std::vector<QByteArray>{});
            return;
        }
        // The check after the stall, the clock frame, the end check.
        QCOMPARE(line.Received().filter(QRegularExpression(QStringLiteral("^HC,W,"))).size(), 1);
        QCOMPARE(line.Received().first(), QStringLiteral("IN,R,"));
        QCOMPARE(line.Received().count(QStringLiteral("HN,R,")), 2);
    }

    // A busy PC: runs of the check broken again and again by the program's own absence (A answering every frame)
    // are run again, not counted as a silent detector, for as long as the held-up bound; past it the check says the
    // program was held up, and nothing changing left.
    void heldUpCheckGoesOn_data()
    {
        QTest::addColumn<int>("stalls");   // runs broken by a stall of the program
        QTest::addColumn<bool>("done");    // the command completes
        QTest::newRow("three runs broken") << 3 << true;
        QTest::newRow("six runs broken") << 6 << true;
        QTest::newRow("broken past the bound") << 1000 << false;
    }
    void heldUpCheckGoesOn()
    {
        QFETCH(int, stalls);
        QFETCH(bool, done);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        rig.clock.now += 600;
        line.received.clear();
        // The program stops 2.2 s before it handles each answer to the check's second read.
        line.at = "XZ,R,";
        line.stalls = stalls;
        line.stallMs = 2200;
        QCOMPARE(
            rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link->ConnectionId())),
            done);
        const QStringList writes = line.Received().filter(QRegularExpression(QStringLiteral("^..,W,")));
        if (done) {
            QCOMPARE(writes.size(), 1);
            return;
        }
        QCOMPARE(writes, QStringList{});
        QCOMPARE(rig.link->TargetStop().Check, uclNvif::Confirmation::NotKnown);
        QVERIFY(rig.link->TargetStop().HeldUp);
        QVERIFY(rig.Log().contains(MessageLead(31137)));
        // The bound is the link's, by its clock.
        QVERIFY(rig.clock.now - 1600 > uclNvif::kHeldUpMs);
    }

    // A busy PC held up 0.6 s right after every n-th reading of the link's clock, wherever the link takes it, with A
    // answering every frame: each hold-up is the program's absence, never A's silence. Fewer of them than the
    // held-up bound allows, the command completes; without end, it stops as held up, never as a detector that did
    // not answer.
    void heldUpAtTheClock_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("holds"); // -1: held up without end
        QTest::addColumn<int>("first"); // the reading held up first
        // Where the hold-ups fall among the link's readings (the first one held up) differs from row to row.
        struct Holds
        {
            int Every;
            int First;
            int Times;
        };
        const Holds rows[] = {{2, 2, 14},  {3, 3, 14},  {4, 4, 14},  {5, 5, 14},  {6, 6, 14},  {7, 3, 14},
                              {8, 2, 15},  {9, 3, 14},  {10, 10, 14}, {11, 4, 14}, {2, 2, -1},  {3, 3, -1},
                              {4, 4, -1},  {5, 2, -1},  {6, 6, -1},  {7, 7, -1},  {8, 8, -1},  {9, 9, -1},
                              {10, 10, -1}, {11, 4, -1}};
        for (const char* command : {"clock", "update", "clear"}) {
            for (const Holds& h : rows) {
                if (h.Times < 0)
                    QTest::addRow("%s, every %d. reading from the %d., past the bound", command, h.Every, h.First)
                        << QString::fromLatin1(command) << h.Every << h.Times << h.First;
                else
                    QTest::addRow("%s, every %d. reading from the %d., %d times", command, h.Every, h.First, h.Times)
                        << QString::fromLatin1(command) << h.Every << h.Times << h.First;
            }
        }
    }
    void heldUpAtTheClock()
    {
        QFETCH(QString, command);
        QFETCH(int, every);
        QFETCH(int, holds);
        QFETCH(int, first);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        // A quiet wait (the question box): the command makes sure of A first.
        rig.clock.now += 600;
        line.received.clear();
        const qint64 began = rig.clock.now;
        rig.clock.HoldUp(every, 600, holds, first);
        clsInstrument inst;
        inst.setIntervals(120);
        inst.setLcdBackLight(5);
        bool done = false;
        const uclNvif::Bound connection(rig.link->ConnectionId());
        if (command == QLatin1String("clock"))
            done = rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), connection);
        else if (command == QLatin1String("update"))
            done = rig.link->SetInstrumentOutcome(&inst, connection) == uclNvif::WriteOutcome::Written;
        else
            done = rig.link->BodyDataClear(connection);
        const QString log = rig.Log();
        // Never as a detector that did not answer, nor as another one.
        QVERIFY2(!log.contains(MessageLead(31138)) && !log.contains(MessageLead(31125)), qPrintable(log));
        QCOMPARE(line.ChangesToB(), QStringList{});
        const QStringList changes = line.Received().filter(QRegularExpression(QStringLiteral("^..,[WC],")));
        if (holds >= 0) {
            QVERIFY2(done, qPrintable(log));
            QCOMPARE(rig.clock.heldUp, holds);
            QVERIFY(rig.clock.now - began < uclNvif::kHeldUpMs);
            if (command == QLatin1String("clock"))
                QCOMPARE(changes.filter(QStringLiteral("HC,W,")).size(), 1);
            else if (command == QLatin1String("update"))
                QCOMPARE(changes, (QStringList{QStringLiteral("XT,W,0005"), QStringLiteral("XP,W,0078"),
                                               QStringLiteral("DW,W,")}));
            else
                QCOMPARE(changes, (QStringList{QStringLiteral("XC,W,"), QStringLiteral("XC,C,")}));
            return;
        }
        QVERIFY(!done);
        QVERIFY(rig.clock.now - began > uclNvif::kHeldUpMs);
        // Kept back as held up: nothing changing left.
        QCOMPARE(changes, QStringList{});
        QVERIFY(rig.link->StoppedForTarget());
        QCOMPARE(rig.link->TargetStop().Check, uclNvif::Confirmation::NotKnown);
        QVERIFY(rig.link->TargetStop().HeldUp);
        QVERIFY2(log.contains(MessageLead(31137)), qPrintable(log));
    }

    // An answer that came while the program was held up past its time-out waits at the port: it is taken before the
    // time-out counts (no resend of the write), the end check runs as always, and the command completes.
    void answerWaitingAtTheTimeOutIsTaken()
    {
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        line.received.clear();
        bool held = false;
        const auto answer = rig.serial->Answer;
        rig.serial->Answer = [&](const QByteArray& frame) {
            if (frame.contains("HC,W,") && !held) {
                held = true;
                // Runs before the answer is told: the program held up, then its ticks run out the time-out.
                QTimer::singleShot(0, rig.serial, [&rig] {
                    rig.clock.now += 2000;
                    for (int i = 0; i <= 12; ++i)
                        rig.Tick();
                });
            }
            return answer(frame);
        };
        QVERIFY(
            rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link->ConnectionId())));
        QVERIFY(held);
        QCOMPARE(line.Received().filter(QRegularExpression(QStringLiteral("^HC,W,"))).size(), 1);
        QVERIFY(rig.serial->TakeWaitingCalls > 0);
        // Read after the stall, the answer confirmed nothing: the end check ran after it.
        QCOMPARE(line.Received().last(), QStringLiteral("HN,R,"));
    }

    // Only the clock frame takes the moment it is sent again: a damaged answer to a read around it (the end
    // check's, or the check's before it) has that read sent again, never a clock frame.
    void readResendStaysARead_data()
    {
        QTest::addColumn<QByteArray>("spoilt"); // the frame whose answer comes damaged
        QTest::addColumn<bool>("checkFirst");   // a quiet wait before: the clock frame follows a check
        QTest::addColumn<bool>("swap");         // B comes in right after the clock frame's answer
        QTest::addColumn<QStringList>("sent");  // frames sent from the clock command's start
        const QString clock = QStringLiteral("HC,W,240615120000");
        const QStringList endCheck = {"IN,R,", "IN,R,", "XZ,R,", "XS,R,", "HN,R,"};
        QTest::newRow("the end check's serial read, A alone")
            << QByteArray("IN,R,") << false << false << (QStringList{clock} + endCheck);
        QTest::newRow("the end check's serial read, B in the cradle")
            << QByteArray("IN,R,") << false << true << (QStringList{clock} + endCheck);
        QTest::newRow("a read of the check before the clock frame")
            << QByteArray("XZ,R,") << true << false
            << (QStringList{"IN,R,", "XZ,R,", "XZ,R,", "XS,R,", "HN,R,", clock, "IN,R,", "XZ,R,", "XS,R,", "HN,R,"});
    }
    void readResendStaysARead()
    {
        QFETCH(QByteArray, spoilt);
        QFETCH(bool, checkFirst);
        QFETCH(bool, swap);
        QFETCH(QStringList, sent);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        if (checkFirst)
            rig.clock.now += 600;
        line.received.clear();
        if (swap) {
            line.at = "HC,W,";
            line.swap = true;
        }
        // The spoilt answer is the first one to that read after the clock frame, or in the check before it.
        bool clockSent = checkFirst;
        const auto answer = rig.serial->Answer;
        rig.serial->Answer = [&](const QByteArray& frame) {
            QByteArray reply = answer(frame);
            if (frame.contains("HC,W,"))
                clockSent = true;
            else if (!spoilt.isEmpty() && clockSent && frame.contains(spoilt)) {
                spoilt.clear();
                reply[reply.size() - 2] = reply.at(reply.size() - 2) == '0' ? '1' : '0';
            }
            return reply;
        };
        QCOMPARE(
            rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(rig.link->ConnectionId())),
            !swap);
        QCOMPARE(line.Received(), sent);
        QCOMPARE(line.ChangesToB(), QStringList{});
    }
};

QTEST_MAIN(tst_uclNvifTarget)
#include "tst_uclNvifTarget.moc"
