// The link over a real serial port (a pseudo-terminal) against the detector simulator: the connect
// sequence, exchanges with injected faults, the live-reading poll and a line that goes away.
#include "LinkPeer.h"
#include "SimFixture.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/BoundedWait.h"
#include "tests/TimerTicks.h"

#include <QSignalSpy>
#include <QTest>

// Runs the link against the simulator and judges each exchange from both ends: the signals, status
// and log of the link, and the count of frames the simulator received. Each test builds its own
// SimRig. Those about connecting attach their spies and then call Open, while the others call
// Start first and work on a connected link. Faults are given as simulator control texts, and their
// place before or after connecting decides which exchange they hit.
class tst_uclNvifSim : public QObject
{
    Q_OBJECT
private slots:
    void connectsOnceAndLogsTheFrames()
    {
        SimRig rig;
        // Attached before the port opens, so that no early OnConnect is missed.
        QSignalSpy connected(&rig.link, &uclNvif::OnConnect);
        QVERIFY(rig.Open());
        QVERIFY(rig.WaitForConnect());
        QVERIFY(WaitTicks(rig.link.TickTimer(), 3)); // a second OnConnect would come by now
        QCOMPARE(connected.size(), 1);
        QVERIFY(rig.link.Connected());
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("RC,R,")), 1);
        const QString log = rig.Log();
        // The expected text is built with the link's own frame builder, so the log must show the
        // whole frame, control characters included.
        QVERIFY(log.contains(modMain::GetMessage(
            5552, {modLinkFrame::ShowControls(modLinkFrame::BuildFrame("RC,R,", modLinkFrame::EOT))})));
        QVERIFY(log.contains(modMain::GetMessage(
            5549, {modLinkFrame::ShowControls(modLinkFrame::BuildFrame("RC,R,Nivora", modLinkFrame::EOT))})));
    }

    // The tries are the connect requests the simulator received: three without a good answer raise
    // the alarm, a single spoilt or dropped answer costs one more, and a split answer costs none.
    void connectUnderFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<int>("tries");
        QTest::newRow("no answer") << QStringLiteral("silence on") << false << 3;
        QTest::newRow("every checksum wrong") << QStringLiteral("fault checksum") << false << 3;
        QTest::newRow("one checksum wrong") << QStringLiteral("fault checksum 1") << true << 2;
        QTest::newRow("one reply dropped") << QStringLiteral("fault drop 1") << true << 2;
        QTest::newRow("reply in 3-byte pieces") << QStringLiteral("split 3") << true << 1;
        QTest::newRow("9600 baud") << QStringLiteral("baud 9600") << true << 1;
    }
    void connectUnderFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, connects);
        QFETCH(int, tries);
        SimRig rig;
        QSignalSpy connected(&rig.link, &uclNvif::OnConnect);
        QSignalSpy alarm(&rig.link, &uclNvif::AlarmMessage);
        // The fault is in place before the port opens, so it meets the first connect attempt.
        QVERIFY(rig.Open({fault}));
        // Ends at either outcome. If neither comes in 8 seconds, both spies are empty and one of
        // the counts below fails.
        platform::WaitFor([&] { return !connected.isEmpty() || !alarm.isEmpty(); }, 8000);
        QCOMPARE(connected.size(), connects ? 1 : 0);
        QCOMPARE(alarm.size(), connects ? 0 : 1);
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("RC,R,")), tries);
    }

    // When no good answer comes, the sends are the retries plus the first frame: retry 3 gives 4,
    // retry 1 gives 2.
    void exchangeUnderFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sends");
        QTest::newRow("clean") << QStringLiteral("fault none") << 3 << 6 << 1;
        QTest::newRow("one checksum wrong: resent at once") << QStringLiteral("fault checksum 1") << 3 << 6 << 2;
        QTest::newRow("one reply dropped: resent at the time-out") << QStringLiteral("fault drop 1") << 3 << 6 << 2;
        QTest::newRow("reply in 2-byte pieces") << QStringLiteral("split 2") << 3 << 6 << 1;
        QTest::newRow("every checksum wrong") << QStringLiteral("fault checksum") << 3 << 7 << 4;
        QTest::newRow("silence") << QStringLiteral("silence on") << 1 << 7 << 2;
    }
    void exchangeUnderFaults()
    {
        QFETCH(QString, fault);
        QFETCH(int, retry);
        QFETCH(int, status);
        QFETCH(int, sends);
        SimRig rig;
        QVERIFY(rig.Start());
        // Given only after the connect, which would otherwise use up a one-time fault such as
        // "fault checksum 1".
        QVERIFY(rig.sim.Control(fault));
        rig.link.setRetry(static_cast<qint16>(retry));
        QSignalSpy readings(&rig.link, &uclNvif::Densty);
        // Held until the end of the test, so the exchange below runs under it.
        uclNvif::CommandLock lock(rig.link);
        QVERIFY(lock.Acquired());
        QCOMPARE(rig.link.Exchange(uclNvif::StatusRead, "DN,R,"), status);
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("DN,R,")), sends);
        QCOMPARE(readings.size(), status == uclNvif::StatusDone ? 1 : 0);
        // The failing rows have no reading, and first() must not be called on an empty list.
        if (!readings.isEmpty())
            QCOMPARE(readings.first(), (QList<QVariant>{12.5f, 20.9f, 0.0f, 0.0f}));
    }

    void livePollGoesOnAfterALostReading()
    {
        SimRig rig;
        QVERIFY(rig.Start());
        // A time-out longer than the poll's second, so the lost reading is the poll's to notice.
        rig.link.setTimeout(3);
        // Both controls come before the poll starts, so its first answer is the one lost and a
        // later poll brings the values. The field of asterisks is read as -101.
        QVERIFY(rig.sim.Control(QStringLiteral("fault drop 1")));
        QVERIFY(rig.sim.Control(QStringLiteral("reply DN,R 1.5,2.5,3.5,*****")));
        QSignalSpy readings(&rig.link, &uclNvif::Densty);
        rig.link.setRunDensty(true);
        QVERIFY(platform::WaitFor([&] { return !readings.isEmpty(); }, 6000));
        rig.link.setRunDensty(false);
        QVERIFY(!rig.link.RunDensty());
        QCOMPARE(readings.first(), (QList<QVariant>{1.5f, 2.5f, 3.5f, -101.0f}));
        // The test can't know the argument in the logged message, so it puts a marker there and
        // keeps just the fixed text before it.
        const QString lost = modMain::GetMessage(5560, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0);
        QVERIFY(rig.Log().contains(lost));
    }

    void simulatorGoneIsALineDrop()
    {
        SimRig rig;
        QVERIFY(rig.Start());
        QSignalSpy dropped(&rig.link, &uclNvif::OnDisconnect);
        rig.link.setStatus(uclNvif::StatusRead);
        // Sends without waiting for the answer, as Exchange would, so the simulator can be stopped
        // right after the request; the link must then report the drop and end as failed.
        uclNvifTestPeer::DataSend(rig.link, modLinkFrame::BuildFrame("VP,R,", modLinkFrame::EOT), true);
        rig.sim.Stop();
        QVERIFY(platform::WaitFor([&] { return !dropped.isEmpty(); }, 5000));
        QCOMPARE(rig.link.status(), int(uclNvif::StatusFailed));
        QVERIFY(!rig.link.Connected());
    }
};

QTEST_GUILESS_MAIN(tst_uclNvifSim)
#include "tst_uclNvifSim.moc"
