// The exchange engine against an in-process transport, its tick stepped by hand: connect sequence,
// time-outs and retries, broken, split and merged replies, line events, cancel and the busy guard.
#include "LinkPeer.h"
#include "FakeLinkRig.h"
#include "MessageLead.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

using namespace modLinkFrame;
using LE = clsTransport::LineEvent;

namespace {

QByteArray Reply(const QByteArray& text, char terminator = EOT)
{
    return BuildFrame(text, terminator);
}

QByteArray Corrupted(QByteArray frame)
{
    const qsizetype at = frame.size() - 2;
    frame[at] = frame.at(at) == '0' ? '1' : '0';
    return frame;
}

// A link on two fake transports with the serial port (or IrDA, when available) open.
struct Rig : FakeLinkRig
{
    explicit Rig(bool irdaAvailable = false) : FakeLinkRig(irdaAvailable)
    {
        link->setRetry(3);
        link->setTimeout(3);
        link->setSerialComm(!irdaAvailable);
        link->setPortOpen(true);
    }

    // Brings the link into command mode as a detector would.
    void Connect()
    {
        serial->SetLines(clsTransport::ModemDsr);
        Tick();
        serial->Inject(Reply("RC,R,Nivora"));
        QCOMPARE(link->LinkMode(), int(uclNvif::ModeCommand));
        serial->Written.clear();
    }

    // Sends a command as a command method does, without waiting.
    void Send(const QByteArray& text, int sendStatus)
    {
        link->setStatus(sendStatus);
        uclNvifTestPeer::DataSend(*link, BuildFrame(text, EOT), true);
    }

    // Ticks until the status leaves the given value; the tick count, or -1 after the limit.
    int TicksWhileStatus(int value, int limit = 1000)
    {
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            if (link->status() != value)
                return tick;
        }
        return -1;
    }
};

// Whether the link opens its port again within ten ticks of its 100 ms timer.
bool OpensWithinASecond(FakeLinkRig& rig)
{
    for (int tick = 0; tick < 10; ++tick) {
        rig.Tick();
        if (rig.serial->IsOpen())
            return true;
    }
    return false;
}

// One door to the port: nothing outside the link reaches a transport it could write a frame on, nor the
// engine's own send.
template <typename Link>
concept PortReachable = requires(Link& link, const QByteArray& frame) {
    link.SerialTransport();
} || requires(Link& link) { link.IrDATransport(); } || requires(Link& link) { link.ActiveTransport(); } ||
                        requires(Link& link, const QByteArray& frame) { link.DataSend(frame, true); } ||
                        requires(Link& link, const QByteArray& frame) { link.Transmit(frame, true, false); };
static_assert(!PortReachable<uclNvif>);
struct OpenDoor
{
    clsTransport* SerialTransport();
};
static_assert(PortReachable<OpenDoor>); // the concept does see a door

} // namespace

class tst_uclNvif : public QObject
{
    Q_OBJECT
private slots:
    void connectWithoutAnswerGivesUpAfterThreeTries()
    {
        Rig rig;
        QSignalSpy alarm(rig.link.get(), &uclNvif::AlarmMessage);
        QSignalSpy retry(rig.link.get(), &uclNvif::ConnectRetry);
        rig.serial->SetLines(clsTransport::ModemDsr);
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));

        QList<int> sentAt;
        int alarmAt = -1;
        for (int tick = 1; tick <= 60 && alarmAt < 0; ++tick) {
            const qsizetype before = rig.serial->Written.size();
            rig.Tick();
            if (rig.serial->Written.size() > before)
                sentAt << tick;
            if (!alarm.isEmpty())
                alarmAt = tick;
        }
        QCOMPARE(sentAt, (QList<int>{1, 13, 25}));
        QCOMPARE(rig.serial->WrittenCount("RC,R,"), 3);
        QCOMPARE(alarmAt, 37);
        QCOMPARE(alarm.first().first().toString(), modMain::GetMessage(5405));
        QVERIFY(retry.isEmpty());
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeNone));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusIdle));
    }

    void connectReplyConnectsOnce()
    {
        Rig rig;
        QSignalSpy connected(rig.link.get(), &uclNvif::OnConnect);
        rig.serial->SetLines(clsTransport::ModemCts);
        rig.Tick();
        QCOMPARE(rig.serial->Written, QByteArrayList{BuildFrame("RC,R,", EOT)});
        rig.serial->Inject(Reply("RC,R,Nivora"));
        QCOMPARE(connected.size(), 1);
        QVERIFY(rig.link->Connected());
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
        // A second connect reply in command mode is good and raises nothing.
        rig.Send("RC,R,", uclNvif::StatusRead);
        rig.serial->Inject(Reply("RC,R,Nivora"));
        QCOMPARE(connected.size(), 1);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
        const QString log = rig.Log();
        QVERIFY(log.contains(modMain::GetMessage(5552, {ShowControls(BuildFrame("RC,R,", EOT))})));
        QVERIFY(log.contains(modMain::GetMessage(5549, {ShowControls(Reply("RC,R,Nivora"))})));
    }

    void timeouts_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("sendStatus");
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("badReply");
        QTest::addColumn<bool>("commandMode");
        QTest::addColumn<int>("failTick");
        QTest::addColumn<int>("sends");
        // 1 + Retry sends, each waiting Timeout x 10 + 1 ticks.
        QTest::newRow("read, no reply") << QByteArray("VP,R,") << 4 << 3 << 3 << false << true << 124 << 4;
        QTest::newRow("read outside command mode") << QByteArray("VP,R,") << 4 << 3 << 3 << false << false << 124 << 4;
        QTest::newRow("retry 0") << QByteArray("VP,R,") << 4 << 0 << 3 << false << true << 31 << 1;
        QTest::newRow("timeout 0") << QByteArray("VP,R,") << 4 << 0 << 0 << false << true << 1 << 1;
        // After a time-out the resend waits for the line to have been quiet for half a second.
        QTest::newRow("timeout 0, retry 1") << QByteArray("VP,R,") << 4 << 1 << 0 << false << true << 6 << 2;
        // Writes sent once: one tick per retry after the time-out.
        QTest::newRow("data clear, no reply") << QByteArray("XC,W,") << 5 << 3 << 3 << false << true << 34 << 1;
        QTest::newRow("data clear, bad reply") << QByteArray("XC,W,") << 5 << 3 << 3 << true << true << 33 << 1;
    }
    void timeouts()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, sendStatus);
        QFETCH(int, retry);
        QFETCH(int, timeout);
        QFETCH(bool, badReply);
        QFETCH(bool, commandMode);
        QFETCH(int, failTick);
        QFETCH(int, sends);
        Rig rig;
        if (commandMode)
            rig.Connect();
        // A data clear goes only to a detector named and made sure of.
        if (command.startsWith("XC,W"))
            QVERIFY(rig.NameDetector());
        rig.link->setRetry(static_cast<qint16>(retry));
        QVERIFY(rig.link->setTimeout(timeout));
        rig.Send(command, sendStatus);
        if (badReply)
            rig.serial->Inject(Corrupted(Reply("XC,W,\x06")));
        QCOMPARE(rig.TicksWhileStatus(sendStatus), failTick);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusFailed));
        QCOMPARE(rig.serial->WrittenCount(command), sends);
        QVERIFY(!rig.link->LinkGotReply());
    }

    void receivedPieces_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sends");
        const QByteArray reply = Reply("DN,R,1.0,2.0\r3.0,4.0");
        const qsizetype cr = reply.indexOf('\r');
        QTest::newRow("split, no CR") << QByteArrayList{reply.left(4), reply.mid(4, 6), reply.mid(10)} << 3 << 6 << 1;
        // A frame that has begun is kept over a CR between its lines.
        QTest::newRow("split after a CR inside the frame")
            << QByteArrayList{reply.left(cr + 1), reply.mid(cr + 1)} << 3 << 6 << 1;
        QTest::newRow("CR outside a frame resends") << QByteArrayList{"noise\r"} << 3 << 4 << 2;
        QTest::newRow("CR outside a frame, retry 0") << QByteArrayList{"noise\r"} << 0 << 7 << 1;
    }
    void receivedPieces()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, retry);
        QFETCH(int, status);
        QFETCH(int, sends);
        Rig rig;
        rig.Connect();
        rig.link->setRetry(static_cast<qint16>(retry));
        rig.Send("DN,R,", uclNvif::StatusRead);
        for (const QByteArray& piece : pieces)
            rig.serial->Inject(piece);
        QCOMPARE(rig.link->status(), status);
        QCOMPARE(rig.serial->WrittenCount("DN,R,"), sends);
    }

    void mergedFrames()
    {
        // A chained frame is acknowledged and what came with it is dropped.
        {
            Rig rig;
            rig.Connect();
            QSignalSpy readings(rig.link.get(), &uclNvif::Densty);
            rig.Send("RC,R,", uclNvif::StatusRead);
            rig.serial->Inject(Reply("RC,R,Nivora", ETB) + Reply("DN,R,1,2,3,4"));
            QCOMPARE(rig.serial->Written.last(), BuildFrame(QByteArray("RC,R,") + ACK, ETB));
            QCOMPARE(rig.link->status(), int(uclNvif::StatusRead));
            QVERIFY(readings.isEmpty());
        }
        // A final frame ends the exchange; the next one, examined in the same event, answers nothing asked and
        // is neither stored nor answered.
        {
            Rig rig;
            rig.Connect();
            QSignalSpy readings(rig.link.get(), &uclNvif::Densty);
            rig.Send("RC,R,", uclNvif::StatusRead);
            const qsizetype written = rig.serial->Written.size();
            rig.serial->Inject(Reply("RC,R,Nivora") + Reply("DN,R,1,2,3,4"));
            QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
            QVERIFY(readings.isEmpty());
            QCOMPARE(rig.serial->Written.size(), written);
            QVERIFY(rig.Log().contains(modMain::GetMessage(5549, {ShowControls(Reply("DN,R,1,2,3,4"))})));
        }
    }

    void wrongChecksumIsABadFrame()
    {
        Rig rig;
        rig.Connect();
        QSignalSpy readings(rig.link.get(), &uclNvif::Densty);
        rig.Send("DN,R,", uclNvif::StatusRead);
        rig.serial->Inject(Corrupted(Reply("DN,R,1,2,3,4")));
        QVERIFY(readings.isEmpty());
        QCOMPARE(rig.serial->WrittenCount("DN,R,"), 2); // resent at once
        QCOMPARE(rig.link->status(), int(uclNvif::StatusRead));
        QVERIFY(rig.Log().contains(QStringLiteral("<<< Checksum error >>>")));
        rig.serial->Inject(Reply("DN,R,1,2,3,4"));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
        QCOMPARE(readings.size(), 1);

        // After the exchange has ended a bad frame is logged and dropped: no NAK, no resend.
        const qsizetype sent = rig.serial->Written.size();
        rig.serial->Inject(Corrupted(Reply("DN,R,1,2,3,4")));
        QCOMPARE(rig.serial->Written.size(), sent);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
    }

    // After a time-out the resend waits until the line has been quiet for half a second: an answer still coming
    // in then is dropped, and the answer taken is the resend's own, not one that began before it.
    void resendWaitsForTheLineToFallQuiet()
    {
        Rig rig;
        rig.Connect();
        rig.link->setRetry(1);
        QVERIFY(rig.link->setTimeout(1)); // 11 ticks
        rig.Send("VP,R,", uclNvif::StatusRead);
        const QByteArray late = Reply("VP,R,111");
        for (int tick = 0; tick < 10; ++tick)
            rig.Tick();
        rig.serial->Inject(late.left(6));
        rig.Tick();
        rig.Tick(); // the time-out
        QCOMPARE(rig.serial->WrittenCount("VP,R,"), 1);
        rig.serial->Inject(late.mid(6));
        int ticks = 0;
        while (rig.serial->WrittenCount("VP,R,") == 1 && ticks < 20) {
            rig.Tick();
            ++ticks;
        }
        QCOMPARE(ticks, 5);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusRead));
        rig.serial->Inject(Reply("VP,R,222"));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
        QVERIFY(rig.link->LastReceivedFrame().contains("VP,R,222"));
    }

    // The detector answers late: its reply to the first send comes once the link has resent, and the
    // answer to the resend follows in the same receive event. The late reply ends the exchange; what
    // follows is logged and dropped whether retries are left or not: no NAK, no resend, the ending kept.
    // A write resends only after the identity reads have found its detector again.
    void endedExchangeDropsWhatFollows_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("sendStatus");
        QTest::addColumn<QByteArray>("follow");
        QTest::addColumn<int>("timeouts");
        const QByteArray clock("HC,W,240315093000");
        const struct
        {
            const char* name;
            QByteArray command;
            int sendStatus;
            QByteArray sub;
        } commands[] = {
            {"read", "VP,R,", uclNvif::StatusRead, Reply(QByteArray("VP,R,") + SUB)},
            {"write", clock, uclNvif::StatusWrite, Reply(QByteArray("HC,W,") + SUB)},
        };
        for (const auto& c : commands) {
            const QByteArray late = c.sendStatus == uclNvif::StatusRead ? Reply("VP,R,123") : Reply(c.command);
            const struct
            {
                const char* name;
                QByteArray bytes;
            } follows[] = {{"SUB", c.sub}, {"garbled", Corrupted(late)}, {"bare CR", "\r"}};
            for (const auto& f : follows)
                for (const int timeouts : {1, 3})
                    QTest::addRow("%s, late reply then %s, %s", c.name, f.name,
                                  timeouts < 3 ? "retries left" : "retries used up")
                        << c.command << c.sendStatus << late + f.bytes << timeouts;
        }
    }
    void endedExchangeDropsWhatFollows()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, sendStatus);
        QFETCH(QByteArray, follow);
        QFETCH(int, timeouts);
        Rig rig; // Retry 3, Timeout 3 s: a resend every 31 ticks
        rig.Connect();
        const QByteArrayList identityReads = {"IN,R,", "XZ,R,", "XS,R,", "HN,R,"};
        QByteArrayList sent = {BuildFrame(command, EOT)};
        if (sendStatus == uclNvif::StatusWrite) {
            // A write goes to a detector named and made sure of. It answers the identity reads, which make sure
            // of it again before each resend, and nothing more.
            rig.serial->Answer = [identityReads](const QByteArray& frame) {
                for (const QByteArray& head : identityReads) {
                    if (frame.contains(head))
                        return Reply(head + "A");
                }
                return QByteArray();
            };
            QVERIFY(rig.NameDetector());
            for (int resend = 0; resend < timeouts; ++resend) {
                for (const QByteArray& head : identityReads)
                    sent << BuildFrame(head, EOT);
                sent << BuildFrame(command, EOT);
            }
        } else {
            sent = QByteArrayList(timeouts + 1, BuildFrame(command, EOT));
        }
        rig.serial->Written.clear();
        // Ticks until the frame has gone out for the last time, then the late reply and what follows it.
        bool injected = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, rig.link.get(), [&] {
            if (injected)
                return;
            if (rig.serial->WrittenCount(command) > timeouts && rig.link->status() == sendStatus) {
                injected = true;
                rig.serial->Inject(follow);
                return;
            }
            rig.Tick();
        });
        driver.start(0);
        uclNvif::CommandLock lock(*rig.link);
        QCOMPARE(rig.link->Exchange(sendStatus, command), int(uclNvif::StatusDone));
        QCOMPARE(rig.link->LastExchange().End, uclNvif::Ending::Done);
        driver.stop();
        QCOMPARE(rig.serial->Written, sent);
        QCOMPARE(rig.Log().count(QStringLiteral("<<< Unexpected reply >>>")), 1);
        // Nor does the tick send anything for it later.
        for (int tick = 0; tick < 200; ++tick)
            rig.Tick();
        QCOMPARE(rig.serial->Written, sent);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
    }

    void lineDropFailsTheWaitingRead()
    {
        Rig rig;
        rig.Connect();
        QSignalSpy dropped(rig.link.get(), &uclNvif::OnDisconnect);
        rig.Send("VP,R,", uclNvif::StatusRead);
        rig.serial->SetLines(0, LE::CtsChanged);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusFailed));
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeNone));
        // A line coming back starts a new connect sequence.
        rig.serial->SetLines(clsTransport::ModemDsr);
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));
    }

    void lineErrorsFailTheExchange_data()
    {
        QTest::addColumn<LE>("event");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("status");
        QTest::newRow("break leaves the read waiting") << LE::Break << 5542 << 4;
        QTest::newRow("framing") << LE::FramingError << 5543 << 7;
        QTest::newRow("overrun") << LE::Overrun << 5544 << 7;
        QTest::newRow("receive overflow") << LE::ReceiveOverflow << 5545 << 7;
        QTest::newRow("parity") << LE::ParityError << 5546 << 7;
        QTest::newRow("transmit full") << LE::TransmitFull << 5547 << 7;
        QTest::newRow("device control") << LE::DeviceControlError << 5548 << 7;
    }
    void lineErrorsFailTheExchange()
    {
        QFETCH(LE, event);
        QFETCH(int, message);
        QFETCH(int, status);
        Rig rig;
        rig.Connect();
        rig.Send("VP,R,", uclNvif::StatusRead);
        rig.serial->RaiseLineError(event);
        QCOMPARE(rig.link->status(), status);
        QVERIFY(rig.Log().contains(MessageLead(message)));
    }

    void lostPortIsLookedForOnceASecond()
    {
        Rig rig;
        rig.Connect();
        QSignalSpy dropped(rig.link.get(), &uclNvif::OnDisconnect);
        QSignalSpy portState(rig.link.get(), &uclNvif::PortStateChanged);
        rig.Send("VP,R,", uclNvif::StatusRead);
        // The transport closes a port whose device went away, then reports it.
        rig.serial->Close();
        rig.serial->SetCanOpen(false);
        rig.serial->RaiseLineError(LE::PortLost);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(portState.size(), 1);
        QCOMPARE(portState[0][0].toBool(), false);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusFailed));
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeNone));
        QCOMPARE(rig.Log().count(MessageLead(30400)), 1);

        // While the device stays away nothing is written or logged.
        rig.serial->Written.clear();
        const QString log = rig.Log();
        for (int tick = 0; tick < 30; ++tick)
            rig.Tick();
        QCOMPARE(rig.Log(), log);
        QVERIFY(rig.serial->Written.isEmpty());

        // Back: open again within a second, one line, and a connect sequence.
        rig.serial->SetCanOpen(true);
        QVERIFY(OpensWithinASecond(rig));
        QCOMPARE(portState.size(), 2);
        QCOMPARE(portState[1][0].toBool(), true);
        QCOMPARE(rig.Log().count(MessageLead(30401)), 1);
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));
        rig.Tick();
        QCOMPARE(rig.serial->WrittenCount("RC,R,"), 1);

        // A port the host closed stays closed.
        rig.link->setPortOpen(false);
        for (int tick = 0; tick < 20; ++tick)
            rig.Tick();
        QVERIFY(!rig.serial->IsOpen());
    }

    void portMissingAtOpenIsLookedForOnceASecond()
    {
        FakeLinkRig rig;
        QSignalSpy portState(rig.link.get(), &uclNvif::PortStateChanged);
        rig.link->setRetry(3);
        rig.link->setSerialComm(true);
        rig.serial->SetCanOpen(false);
        rig.link->setPortOpen(true);
        QVERIFY(!rig.serial->IsOpen());
        QCOMPARE(rig.Log().count(MessageLead(30311)), 1);

        // While the device is not there nothing is written or logged.
        const QString log = rig.Log();
        for (int tick = 0; tick < 30; ++tick)
            rig.Tick();
        QCOMPARE(rig.Log(), log);
        QVERIFY(portState.isEmpty());

        // It appears: opened within a second, one line, and the connect sequence as ever.
        rig.serial->SetCanOpen(true);
        QVERIFY(OpensWithinASecond(rig));
        QCOMPARE(portState.size(), 1);
        QCOMPARE(portState[0][0].toBool(), true);
        QCOMPARE(rig.Log().count(MessageLead(30402)), 1);
        QCOMPARE(rig.Log().count(MessageLead(30401)), 0);
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));
        rig.Tick();
        QCOMPARE(rig.serial->Written, QByteArrayList{BuildFrame("RC,R,", EOT)});
        rig.serial->Inject(Reply("RC,R,Nivora"));
        QVERIFY(rig.link->Connected());
    }

    void unansweredConnectKeepsAskingQuietly()
    {
        Rig rig;
        QSignalSpy alarm(rig.link.get(), &uclNvif::AlarmMessage);
        QSignalSpy connected(rig.link.get(), &uclNvif::OnConnect);
        rig.serial->SetLines(clsTransport::ModemDsr);
        // The sequence as ever: three attempts, then the give-up text once and one line that the link
        // keeps asking.
        for (int tick = 1; tick <= 37; ++tick)
            rig.Tick();
        QCOMPARE(rig.serial->WrittenCount("RC,R,"), 3);
        QCOMPARE(alarm.size(), 1);
        QVERIFY(rig.link->AwaitingDetector());
        QCOMPARE(rig.Log().count(MessageLead(30403)), 1);

        // Then one connect frame every 32 ticks (20 apart, 12 waiting for its answer): no line in either
        // log, no give-up text, the status idle all along.
        const QString log = rig.Log();
        QList<int> sentAt;
        for (int tick = 1; tick <= 100; ++tick) {
            const qsizetype before = rig.serial->Written.size();
            rig.Tick();
            if (rig.serial->Written.size() > before)
                sentAt << tick;
            QCOMPARE(rig.link->status(), int(uclNvif::StatusIdle));
        }
        QCOMPARE(sentAt, (QList<int>{20, 52, 84}));
        QCOMPARE(rig.serial->Written.last(), BuildFrame("RC,R,", EOT));
        QCOMPARE(rig.Log(), log);
        QCOMPARE(alarm.size(), 1);

        // A bad answer is neither resent nor acknowledged, and leaves the status alone; the detector's
        // answer connects as in the sequence.
        QCOMPARE(rig.serial->WrittenCount("RC,R,"), 6);
        while (rig.serial->WrittenCount("RC,R,") < 7)
            rig.Tick();
        rig.serial->Inject(Reply("RC,R,Other"));
        rig.serial->Inject(QByteArray("\r"));
        QCOMPARE(rig.serial->Written.size(), 7);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusIdle));
        QCOMPARE(connected.size(), 0);
        while (rig.serial->WrittenCount("RC,R,") < 8)
            rig.Tick();
        rig.serial->Inject(Reply("RC,R,Nivora"));
        QCOMPARE(connected.size(), 1);
        QVERIFY(rig.link->Connected());
        rig.Tick();
        QVERIFY(!rig.link->AwaitingDetector());
        QVERIFY(rig.Log().contains(MessageLead(5514)));
    }

    void quietAskingEndsWithThePort_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("closed by the host") << false;
        QTest::newRow("lost") << true;
    }
    void quietAskingEndsWithThePort()
    {
        QFETCH(bool, lost);
        Rig rig;
        QSignalSpy alarm(rig.link.get(), &uclNvif::AlarmMessage);
        rig.serial->SetLines(clsTransport::ModemDsr);
        while (alarm.isEmpty())
            rig.Tick();
        QVERIFY(rig.link->AwaitingDetector());
        if (lost) {
            rig.serial->Close();
            rig.serial->SetCanOpen(false);
            rig.serial->RaiseLineError(LE::PortLost);
        } else {
            rig.link->setPortOpen(false);
        }
        QVERIFY(!rig.link->AwaitingDetector());
        rig.serial->Written.clear();
        for (int tick = 0; tick < 100; ++tick)
            rig.Tick();
        QVERIFY(rig.serial->Written.isEmpty());
        QCOMPARE(alarm.size(), 1);
    }

    void cancelDuringABlock_data()
    {
        QTest::addColumn<bool>("irda");
        QTest::addColumn<bool>("stored");
        // The serial port's bytes are dropped; the IrDA socket's block was collected already and is stored.
        QTest::newRow("serial") << false << false;
        QTest::newRow("irda") << true << true;
    }
    void cancelDuringABlock()
    {
        QFETCH(bool, irda);
        QFETCH(bool, stored);
        Rig rig(irda);
        const QString image = rig.dir.filePath(QStringLiteral("image.dat"));
        {
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(2 * uclNvif::kDumpBlockSize, '\xFF')), 2 * uclNvif::kDumpBlockSize);
        }
        rig.link->setBinDumpPath(image);
        rig.link->BeginBlock(uclNvif::kDumpBlockSize, uclNvif::kDumpBlockSize);
        rig.link->setStatus(uclNvif::StatusBlock);
        rig.link->setCancel(true);
        const QByteArray block(uclNvif::kDumpBlockSize, 'A');
        (irda ? rig.irda : rig.serial)->Inject(block);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusCancelled));
        QFile file(image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 2 * uclNvif::kDumpBlockSize);
        QCOMPARE(bytes.mid(uclNvif::kDumpBlockSize), stored ? block : QByteArray(uclNvif::kDumpBlockSize, '\xFF'));
    }

    void transmitFullIgnoredWhileConnecting()
    {
        Rig rig;
        rig.serial->SetLines(clsTransport::ModemDsr);
        rig.Tick();
        rig.serial->RaiseLineError(LE::TransmitFull);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusRead));
    }

    void unwrittenFrameFailsAtOnce()
    {
        Rig rig;
        rig.Connect();
        rig.serial->SetFailWrites(true);
        rig.Send("VP,R,", uclNvif::StatusRead);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusFailed));
    }

    void lateReplyOfAnotherCommandIsIgnored()
    {
        Rig rig;
        rig.Connect();
        QSignalSpy readings(rig.link.get(), &uclNvif::Densty);
        rig.Send("VP,R,", uclNvif::StatusRead);
        rig.serial->Inject(Reply("DN,R,1,2,3,4"));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusRead));
        QVERIFY(readings.isEmpty());
        QVERIFY(rig.Log().contains(QStringLiteral("<<< Unexpected reply >>>")));
        rig.serial->Inject(Reply("VP,R,123"));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
    }

    void cancelEndsTheExchange()
    {
        Rig rig;
        rig.Connect();
        rig.Send("VP,R,", uclNvif::StatusRead);
        rig.link->setCancel(true);
        rig.serial->Inject(Reply("VP,R,123"));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusCancelled));
        QCOMPARE(rig.serial->Written.size(), 1);
        // Once the retries are used up the tick makes it ready again; nothing more is sent.
        QCOMPARE(rig.TicksWhileStatus(uclNvif::StatusCancelled), 34);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusReady));
        QCOMPARE(rig.serial->Written.size(), 1);
    }

    void cancelAfterTheEndKeepsTheEnding()
    {
        // The reply is in; a cancel pressed in the same wait, and bytes after it, change nothing.
        Rig rig;
        rig.Connect();
        QTimer::singleShot(0, rig.link.get(), [&rig] {
            rig.serial->Inject(Reply("VP,R,123"));
            rig.link->setCancel(true);
            rig.serial->Inject(Reply("VP,R,123"));
        });
        uclNvif::CommandLock lock(*rig.link);
        QCOMPARE(rig.link->Exchange(uclNvif::StatusRead, "VP,R,"), int(uclNvif::StatusDone));
        QCOMPARE(rig.link->LastExchange().End, uclNvif::Ending::Done);
        QCOMPARE(rig.serial->Written.size(), 1);
    }

    void livePollAndCommandsNeverInterleave()
    {
        Rig rig;
        rig.Connect();
        // The poll sends while ready, and counts a reading still out at the next second as lost.
        rig.link->DenstyTick();
        QCOMPARE(rig.serial->WrittenCount("DN,R,"), 1);
        rig.link->DenstyTick();
        QCOMPARE(rig.link->status(), int(uclNvif::StatusReady));
        QVERIFY(rig.Log().contains(MessageLead(5560)));

        // No poll while a command holds the link.
        {
            uclNvif::CommandLock lock(*rig.link);
            QVERIFY(lock.Acquired());
            rig.link->DenstyTick();
            QCOMPARE(rig.serial->WrittenCount("DN,R,"), 1);
        }

        // A command lets an outstanding reading come in before it starts.
        rig.link->DenstyTick();
        QCOMPARE(rig.serial->WrittenCount("DN,R,"), 2);
        QSignalSpy readings(rig.link.get(), &uclNvif::Densty);
        QTimer::singleShot(0, rig.link.get(), [&rig] { rig.serial->Inject(Reply("DN,R,1,2,3,4")); });
        uclNvif::CommandLock lock(*rig.link);
        QVERIFY(lock.Acquired());
        QCOMPARE(readings.size(), 1);
        QCOMPARE(rig.link->status(), int(uclNvif::StatusDone));
    }

    void secondCommandFromAnEventIsRefused()
    {
        Rig rig;
        rig.Connect();
        uclNvif::CommandLock outer(*rig.link);
        QVERIFY(outer.Acquired());
        {
            // Called directly by the running command: shares its lock.
            uclNvif::CommandLock nested(*rig.link);
            QVERIFY(nested.Acquired());
        }
        bool refused = false;
        QTimer::singleShot(0, rig.link.get(), [&] {
            uclNvif::CommandLock intruder(*rig.link);
            refused = !intruder.Acquired();
            rig.serial->Inject(Reply("RC,R,Nivora"));
        });
        QCOMPARE(rig.link->Exchange(uclNvif::StatusRead, "RC,R,"), int(uclNvif::StatusDone));
        QVERIFY(refused);
    }

    void irdaEvents()
    {
        Rig rig(true);
        QCOMPARE(&uclNvifTestPeer::ActiveTransport(*rig.link), static_cast<const clsTransport*>(rig.irda));
        QSignalSpy idle(rig.link.get(), &uclNvif::StsIdle);
        QSignalSpy socketError(rig.link.get(), &uclNvif::IrDAError);
        emit rig.irda->DeviceConnected();
        QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));
        rig.Tick();
        QCOMPARE(rig.irda->WrittenCount("RC,R,"), 1);
        rig.irda->Inject(Reply("RC,R,Nivora"));
        QVERIFY(rig.link->Connected());
        QCOMPARE(idle.size(), 1);
        rig.Send("VP,R,", uclNvif::StatusRead);
        emit rig.irda->SocketError(10054);
        QCOMPARE(socketError.size(), 1);
        QCOMPARE(socketError.first().first().value<qint16>(), qint16(10054));
        QCOMPARE(rig.link->status(), int(uclNvif::StatusFailed));
    }

    void serialLogLines()
    {
        Rig rig;
        rig.link->AddLog(QStringLiteral("first"));
        rig.link->AddLog(QStringLiteral("second"));
        const QStringList lines = rig.Log().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d first$")).match(lines[0]).hasMatch());
        QVERIFY(lines[1].endsWith(QStringLiteral(" second")));
        QVERIFY(lines[2].isEmpty());
    }

    void timeoutProperty()
    {
        Rig rig;
        QVERIFY(rig.link->setTimeout(3276));
        QCOMPARE(rig.link->Timeout(), qint16(3276));
        QVERIFY(!rig.link->setTimeout(3277)); // 32770 ticks do not fit
        QCOMPARE(rig.link->Timeout(), qint16(3276));
    }
};

QTEST_GUILESS_MAIN(tst_uclNvif)
#include "tst_uclNvif.moc"
