// The gate's verdict over every case a frame can meet: a scope that names a detector or none, the link mode,
// the write's binding, a silence, a quiet time by the clock, and the frame's kind as the command table gives it.
#include "tests/link/HandClock.h"

#include "link/LinkCommandTable.h"
#include "link/clsLinkGate.h"

#include <QTest>

namespace {

using V = clsLinkGate::Verdict;
constexpr quint64 kConnection = 7;

DetectorIdentity A()
{
    DetectorIdentity id;
    id.SerialNo = QStringLiteral("NV2403150001");
    return id;
}

} // namespace

Q_DECLARE_METATYPE(clsLinkGate::Verdict)

class tst_clsLinkGate : public QObject
{
    Q_OBJECT

private slots:
    // Which frames change a detector: one answer, from the command table, for every sender.
    void frameKinds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("changes");
        QTest::newRow("settings write") << QByteArray("A1,W,1,2,3,4") << true;
        QTest::newRow("closing write") << QByteArray("DW,W,") << true;
        QTest::newRow("data clear") << QByteArray("XC,W,") << true;
        QTest::newRow("data clear completion") << QByteArray("XC,C,") << true;
        QTest::newRow("zero completion") << QByteArray("SZ,C,") << true;
        QTest::newRow("span completion") << QByteArray("S2,C,") << true;
        QTest::newRow("power off") << QByteArray("RO,W,") << true;
        QTest::newRow("head without content, write mode") << QByteArray("UG,W,") << true;
        QTest::newRow("identity read") << QByteArray("IN,R,") << false;
        QTest::newRow("block request") << QByteArray("EP,R,0001") << false;
        QTest::newRow("span result read") << QByteArray("S1,R,") << false;
        QTest::newRow("unknown read") << QByteArray("QQ,R,") << false;
        QTest::newRow("unknown write") << QByteArray("QQ,W,") << true;
        QTest::newRow("unknown mode") << QByteArray("QQ,X,") << true;
    }
    void frameKinds()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, changes);
        QCOMPARE(LinkCommandTable::ChangesDetector(text), changes);
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("scope");     // 0 none, 1 write scope naming none, 2 write scope naming A, 3 read scope
        QTest::addColumn<bool>("command");  // the link is in command mode
        QTest::addColumn<int>("binding");   // 0 unbound, 1 bound to this connection, 2 to an ended one
        QTest::addColumn<bool>("confirm");  // the detector was made sure of in this connection
        QTest::addColumn<int>("after");     // 0 nothing, 1 a silence, 2 a quiet time, 3 a quiet time just at the bound
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<clsLinkGate::Verdict>("verdict");

        const QByteArray write("HC,W,240615120000");
        const QByteArray completion("XC,C,");
        const QByteArray read("HC,R,");
        // A changing frame needs a scope that names its detector, whatever else holds.
        for (const QByteArray& text : {write, completion}) {
            const QByteArray k = text.left(4);
            QTest::addRow("%s, no scope", k.data()) << 0 << true << 0 << true << 0 << text << V::NoTarget;
            QTest::addRow("%s, no scope, not connected", k.data()) << 0 << false << 2 << false << 0 << text << V::NoTarget;
            QTest::addRow("%s, scope names none", k.data()) << 1 << true << 1 << true << 0 << text << V::NoTarget;
            QTest::addRow("%s, scope names none, bound elsewhere", k.data()) << 1 << true << 2 << false << 0 << text << V::NoTarget;
            QTest::addRow("%s, read scope only", k.data()) << 3 << true << 0 << true << 0 << text << V::NoTarget;
            // Named: sent only while fresh.
            QTest::addRow("%s, confirmed", k.data()) << 2 << true << 1 << true << 0 << text << V::Send;
            QTest::addRow("%s, confirmed, unbound", k.data()) << 2 << true << 0 << true << 0 << text << V::Send;
            QTest::addRow("%s, never confirmed", k.data()) << 2 << true << 1 << false << 0 << text << V::Check;
            QTest::addRow("%s, a silence since", k.data()) << 2 << true << 1 << true << 1 << text << V::Check;
            QTest::addRow("%s, a quiet time since", k.data()) << 2 << true << 0 << true << 2 << text << V::Check;
            QTest::addRow("%s, quiet just at the bound", k.data()) << 2 << true << 0 << true << 3 << text << V::Send;
            // The binding and the link mode refuse on their own, confirmed or not.
            QTest::addRow("%s, bound to an ended connection", k.data()) << 2 << true << 2 << true << 0 << text << V::Crossed;
            QTest::addRow("%s, not in command mode", k.data()) << 2 << false << 0 << true << 0 << text << V::NotConnected;
            QTest::addRow("%s, not in command mode, bound here", k.data()) << 2 << false << 1 << true << 0 << text << V::NotConnected;
        }
        // Reads change nothing: only a read scope asks for its detector again after a silence or a quiet time.
        QTest::newRow("read, no scope") << 0 << true << 0 << false << 1 << read << V::Send;
        QTest::newRow("read, write scope, a silence") << 2 << true << 1 << true << 1 << read << V::Send;
        QTest::newRow("read, read scope, fresh") << 3 << true << 0 << true << 0 << read << V::Send;
        QTest::newRow("read, read scope, a silence") << 3 << true << 0 << true << 1 << read << V::Check;
        QTest::newRow("read, read scope, a quiet time") << 3 << true << 0 << true << 2 << read << V::Check;
        QTest::newRow("read, read scope, not connected") << 3 << false << 0 << true << 1 << read << V::Send;
    }
    void verdicts()
    {
        QFETCH(int, scope);
        QFETCH(bool, command);
        QFETCH(int, binding);
        QFETCH(bool, confirm);
        QFETCH(int, after);
        QFETCH(QByteArray, text);
        QFETCH(clsLinkGate::Verdict, verdict);
        HandClock clock;
        clsLinkGate gate;
        gate.setClock(&clock);
        if (scope == 1)
            gate.OpenWrite(std::nullopt);
        if (scope == 2)
            gate.OpenWrite(A());
        if (scope == 3)
            gate.OpenRead(A(), kConnection, false);
        if (confirm)
            gate.Confirm(kConnection, gate.Silences());
        if (after == 1)
            gate.Silence();
        // No tick runs: the clock alone tells the quiet time.
        if (after >= 2)
            clock.now += clsLinkGate::kQuietMs + (after == 2 ? 1 : 0);
        const std::optional<quint64> bound =
            binding == 0 ? std::nullopt : std::optional<quint64>(binding == 1 ? kConnection : kConnection - 1);
        QCOMPARE(gate.Admit(LinkCommandTable::ChangesDetector(text), kConnection, command, bound, clock.now), verdict);
    }

    // The line heard (a frame out, bytes in) or an exchange outstanding starts the quiet time again; the time is
    // the clock's, however few observations fall in it.
    void quietTimeRunsOnTheClock()
    {
        HandClock clock;
        clsLinkGate gate;
        gate.setClock(&clock);
        gate.OpenWrite(A());
        gate.Confirm(kConnection, gate.Silences());
        for (int round = 0; round < 10; ++round) {
            clock.now += clsLinkGate::kQuietMs - 1;
            gate.Observe(false, clock.now);
            (round % 2 == 0) ? gate.Heard(clock.now) : gate.Observe(true, clock.now);
        }
        QVERIFY(gate.Fresh(kConnection));
        QVERIFY(!gate.QuietForBound(clock.now));
        // A stall: two seconds pass with nothing observed in between.
        clock.now += 2000;
        QVERIFY(gate.QuietForBound(clock.now));
        gate.Observe(false, clock.now);
        QVERIFY(!gate.Fresh(kConnection));
        // One quiet time is one silence, however long it lasts.
        const quint64 silences = gate.Silences();
        for (int tick = 0; tick < 50; ++tick) {
            clock.now += 100;
            gate.Observe(false, clock.now);
        }
        QCOMPARE(gate.Silences(), silences);
        // An exchange outstanding is no quiet time: its own time-out judges it.
        gate.Confirm(kConnection, gate.Silences());
        for (int tick = 0; tick < 30; ++tick) {
            clock.now += 100;
            gate.Observe(true, clock.now);
        }
        QVERIFY(gate.Fresh(kConnection));
    }

    // The link's own absence: a time longer than the bound between two events that reach the link is one
    // silence and one stall, whatever was outstanding, whichever event finds it (a receive, a tick, an
    // admission); a time within the bound is neither.
    void ranFindsTheStall_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<bool>("stall");
        for (const char* event : {"receive", "tick idle", "tick outstanding", "admission"}) {
            QTest::addRow("%s, within the bound", event) << QString::fromLatin1(event) << clsLinkGate::kQuietMs << false;
            QTest::addRow("%s, past the bound", event) << QString::fromLatin1(event) << clsLinkGate::kQuietMs + 1 << true;
            QTest::addRow("%s, 2.2 s", event) << QString::fromLatin1(event) << qint64(2200) << true;
        }
    }
    void ranFindsTheStall()
    {
        QFETCH(QString, event);
        QFETCH(qint64, gapMs);
        QFETCH(bool, stall);
        HandClock clock;
        clsLinkGate gate;
        gate.setClock(&clock);
        gate.OpenWrite(A());
        // An exchange outstanding the whole time: its time-out would not judge a stall, the gate does.
        gate.Observe(true, clock.now);
        gate.Confirm(kConnection, gate.Silences());
        const quint64 silences = gate.Silences();
        const quint64 stalls = gate.Stalls();
        clock.now += gapMs;
        if (event == QLatin1String("receive"))
            gate.Heard(gate.Ran());
        else if (event == QLatin1String("tick idle"))
            gate.Ran();
        else if (event == QLatin1String("tick outstanding"))
            gate.Observe(true, gate.Ran());
        else
            QCOMPARE(gate.Admit(true, kConnection, true, std::nullopt, gate.Ran()), stall ? V::Check : V::Send);
        QCOMPARE(gate.Stalls() - stalls, quint64(stall ? 1 : 0));
        QCOMPARE(gate.Silences() - silences, quint64(stall ? 1 : 0));
        QCOMPARE(gate.Fresh(kConnection), !stall);
        // The same stall is not found twice.
        gate.Ran();
        QCOMPARE(gate.Stalls() - stalls, quint64(stall ? 1 : 0));
    }

    // One reading of the clock for each event, which judges the program's absence and the line's quiet alike: a
    // hold-up right after any reading, whichever event took it (an admission, a send, a frame leaving, a tick with
    // an exchange outstanding, an answer, an idle tick), is found by the next reading as the program's absence. Every
    // silence it makes is a stall, one for each hold-up.
    void holdUpIsNeverAQuietLine_data()
    {
        QTest::addColumn<int>("every"); // the program held up after every such reading
        for (int every = 1; every <= 7; ++every)
            QTest::addRow("held up after every %d. reading", every) << every;
    }
    void holdUpIsNeverAQuietLine()
    {
        QFETCH(int, every);
        HandClock clock;
        clsLinkGate gate;
        gate.setClock(&clock);
        gate.OpenWrite(A());
        clock.HoldUp(every, clsLinkGate::kQuietMs + 100, -1);
        for (int exchange = 0; exchange < 20; ++exchange) {
            gate.Admit(true, kConnection, true, std::nullopt, gate.Ran());
            gate.Observe(false, gate.Ran());
            gate.Heard(gate.Ran());
            gate.Observe(true, gate.Ran());
            gate.Heard(gate.Ran());
            gate.Observe(false, gate.Ran());
        }
        clock.holds = 0;
        gate.Ran();
        QVERIFY(clock.heldUp > 0);
        QCOMPARE(gate.Stalls(), quint64(clock.heldUp));
        QCOMPARE(gate.Silences(), gate.Stalls());
    }

    // A check whose run saw a silence confirms nothing; a confirmation holds only in its connection; an
    // identity write ends it.
    void confirmationEnds()
    {
        clsLinkGate gate;
        gate.OpenWrite(A());
        const quint64 runStart = gate.Silences();
        gate.Silence(); // inside the check's run
        gate.Confirm(kConnection, runStart);
        QVERIFY(!gate.Fresh(kConnection));
        gate.Confirm(kConnection, gate.Silences());
        QVERIFY(gate.Fresh(kConnection));
        QVERIFY(!gate.Fresh(kConnection + 1));
        DetectorIdentity renamed = A();
        renamed.StationID = QStringLiteral("ST-2");
        gate.Retarget(renamed);
        QVERIFY(!gate.Fresh(kConnection));
        QCOMPARE(*gate.Target(), renamed);
        gate.CloseWrite();
        QVERIFY(!gate.Target());
        QCOMPARE(gate.Admit(true, kConnection, true, std::nullopt, gate.NowMs()), V::NoTarget);
    }

    // A detector found after the scope's last changing frame came in a time in which none answered only when
    // a silence or a quiet time followed that frame; an identity write is no such time, and a new scope starts
    // with no frame sent.
    void breakSinceChange()
    {
        HandClock clock;
        clsLinkGate gate;
        gate.setClock(&clock);
        gate.OpenWrite(A());
        gate.Silence();
        QVERIFY(!gate.BrokenSinceChange()); // nothing sent yet
        gate.Confirm(kConnection, gate.Silences());
        gate.Changed();
        QVERIFY(!gate.BrokenSinceChange());
        gate.Retarget(A());
        QVERIFY(!gate.BrokenSinceChange());
        clock.now += clsLinkGate::kQuietMs + 1;
        gate.Observe(false, clock.now);
        QVERIFY(gate.BrokenSinceChange());
        gate.Changed(); // the frame sent again after a check
        QVERIFY(!gate.BrokenSinceChange());
        gate.Silence();
        QVERIFY(gate.BrokenSinceChange());
        gate.OpenWrite(A());
        QVERIFY(!gate.BrokenSinceChange());
    }
};

QTEST_MAIN(tst_clsLinkGate)
#include "tst_clsLinkGate.moc"
