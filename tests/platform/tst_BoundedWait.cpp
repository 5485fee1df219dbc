// The bounded wait ends on its condition or at its bound, never later, its bound measured by a clock the
// test moves.
#include "platform/BoundedWait.h"

#include <QTimer>
#include <QTest>

namespace {

// Moves on by a fixed step each time the wait reads it; the first reading is 0.
class SteppingClock final : public platform::WaitClock
{
public:
    explicit SteppingClock(qint64 step) : m_step(step) {}
    qint64 NowMs() override
    {
        last = next;
        next += m_step;
        ++reads;
        return last;
    }

    qint64 last = -1;
    int reads = 0;

private:
    qint64 m_step;
    qint64 next = 0;
};

} // namespace

class tst_BoundedWait : public QObject
{
    Q_OBJECT
private slots:
    // Set by the event loop: the wait ends with it, long before its bound.
    void endsWhenConditionTurnsTrue()
    {
        bool flag = false;
        QTimer::singleShot(0, this, [&] { flag = true; });
        SteppingClock clock(10);
        QVERIFY(platform::WaitFor([&] { return flag; }, 1000, clock));
        QVERIFY2(clock.last < 1000, qPrintable(QString::number(clock.last)));
    }

    // Already true: no wait, the clock not even read.
    void trueAtOnceReadsNoClock()
    {
        SteppingClock clock(10);
        QVERIFY(platform::WaitFor([] { return true; }, 1000, clock));
        QCOMPARE(clock.reads, 0);
    }

    void endsAtItsBound_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("lastRead");
        QTest::newRow("step meets the bound") << 100 << 25 << qint64(100);
        QTest::newRow("step passes the bound") << 100 << 40 << qint64(120);
        QTest::newRow("no time at all") << 0 << 10 << qint64(10);
        QTest::newRow("a bound below zero is none") << -50 << 10 << qint64(10);
    }
    // Ends at the first reading at or past its bound, not one reading sooner or later.
    void endsAtItsBound()
    {
        QFETCH(int, bound);
        QFETCH(int, step);
        QFETCH(qint64, lastRead);
        SteppingClock clock(step);
        int asked = 0;
        QVERIFY(!platform::WaitFor([&] { return ++asked < 0; }, bound, clock));
        QCOMPARE(clock.last, lastRead);
        // The condition was asked at every reading and once more at the end.
        QCOMPARE(asked, clock.reads + 1);
    }

    // A condition that turns true just as the bound passes still counts.
    void lateSuccessCounts()
    {
        SteppingClock clock(25);
        QVERIFY(platform::WaitFor([&] { return clock.last >= 100; }, 100, clock));
        QCOMPARE(clock.last, qint64(100));
    }
};

QTEST_MAIN(tst_BoundedWait)
#include "tst_BoundedWait.moc"
