// The bounded wait ends on its condition or at its bound, never later.
#include "platform/BoundedWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTest>

class tst_BoundedWait : public QObject
{
    Q_OBJECT
private slots:
    void endsWhenConditionTurnsTrue()
    {
        bool flag = false;
        QTimer::singleShot(30, [&] { flag = true; });
        QElapsedTimer t;
        t.start();
        QVERIFY(platform::WaitFor([&] { return flag; }, 5000));
        QVERIFY(t.elapsed() < 4000);
    }
    void endsAtItsBound()
    {
        QElapsedTimer t;
        t.start();
        QVERIFY(!platform::WaitFor([] { return false; }, 100));
        QVERIFY(t.elapsed() >= 100);
    }
};

QTEST_MAIN(tst_BoundedWait)
#include "tst_BoundedWait.moc"
