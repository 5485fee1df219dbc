// The 8-byte date converts exactly to the second both ways, on either side of the epoch.
#include "instrument/OleDate.h"

#include <QtTest>

class tst_OleDate : public QObject
{
    Q_OBJECT
private slots:
    void knownValues_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("iso");
        QTest::newRow("epoch") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("no date") << 2.0 << "1900-01-01 00:00:00";
        QTest::newRow("missing day") << -101.0 << "1899-09-20 00:00:00";
        QTest::newRow("before epoch with time") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("noon 2000") << 36526.5 << "2000-01-01 12:00:00";
    }
    void knownValues()
    {
        QFETCH(double, days);
        QFETCH(QString, iso);
        QCOMPARE(OleDate(days).toIsoText(), iso);
        bool ok = false;
        QCOMPARE(OleDate::fromIsoText(iso, &ok).value(), days);
        QVERIFY(ok);
    }
    void everySecondOfADayRoundTrips()
    {
        for (int s = 0; s < 86400; ++s) {
            const QDateTime dt(QDate(2024, 2, 29), QTime(0, 0).addSecs(s), Qt::UTC);
            QCOMPARE(OleDate::fromDateTime(dt).toDateTime(), dt);
        }
    }
    void roundsToNearestSecondAcrossMidnight()
    {
        const double almostNextDay = 36526.0 + 86399.6 / 86400.0;
        QCOMPARE(OleDate(almostNextDay).toIsoText(), QString("2000-01-02 00:00:00"));
    }
    void badTextIsRefused()
    {
        bool ok = true;
        OleDate::fromIsoText("2000-13-01 00:00:00", &ok);
        QVERIFY(!ok);
    }
};

QTEST_MAIN(tst_OleDate)
#include "tst_OleDate.moc"
