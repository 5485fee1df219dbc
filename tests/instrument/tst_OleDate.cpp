// The 8-byte date converts exactly to the second both ways, on either side of the epoch.
#include "instrument/OleDate.h"

#include <QTest>

#include <cmath>
#include <ctime>

// Checks the conversions of OleDate between its double day count, Qt's date and time, and text.
// The data-driven slots take rows of days and expected text from their _data partners, while the
// sweeping slots compute their inputs and compare with QDateTime. Whole days count from
// 1899-12-30, the fraction is the time of day, and a value outside the years 100 to 9999 reads as
// the no-date, day 2. Each slot stands alone; localZonePlaysNoPart changes the process's time zone
// and puts it back at its end.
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
        // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 29
        // December, plus 0.25 of a day, 06:00. Plain arithmetic on the number would give 28
        // December 18:00.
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
            // The time is built in UTC, where each of the 86400 seconds exists once; a local zone
            // could skip or repeat an hour.
            const QDateTime dt(QDate(2024, 2, 29), QTime(0, 0).addSecs(s), Qt::UTC);
            QCOMPARE(OleDate::fromDateTime(dt).toDateTime(), dt);
        }
    }
    // The texts written straight from the parts read as Qt's own format gives them, across the whole range,
    // either side of the epoch, at any time of day.
    void textIsQtsFormat()
    {
        for (double days = -657434.9; days < 2958466.0; days += 997.3137) {
            for (const double fraction : {0.0, 0.25, 0.999994, 0.4999999}) {
                // On positive days 0.999994 is 86399.48 s and rounds down to 23:59:59, while
                // 0.4999999 is 43199.99 s and rounds up to noon. On negative days the sum reads
                // differently: -2 + 0.25 is -1.75, 29 December 18:00.
                const OleDate date(std::floor(days) + fraction);
                const QDateTime at = date.toDateTime();
                QCOMPARE(date.toText(u'/'), at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
                QCOMPARE(date.toIsoText(), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
        }
    }
    void roundsToNearestSecondAcrossMidnight()
    {
        const double almostNextDay = 36526.0 + 86399.6 / 86400.0;
        QCOMPARE(OleDate(almostNextDay).toIsoText(), QString("2000-01-02 00:00:00"));
    }
    // A damaged file's date converts as the no-date, never as undefined behaviour.
    void outOfRange_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<QString>("iso");
        const QString noDate = QStringLiteral("1900-01-01 00:00:00");
        QTest::newRow("NaN") << std::nan("") << false << noDate;
        QTest::newRow("infinite") << HUGE_VAL << false << noDate;
        QTest::newRow("minus infinite") << -HUGE_VAL << false << noDate;
        QTest::newRow("beyond 64-bit days") << 1e300 << false << noDate;
        // Just below the smallest signed 64-bit integer, about -9.22e18, so casting it before a
        // range check would be undefined.
        QTest::newRow("far before") << -9.3e18 << false << noDate;
        QTest::newRow("year 10000") << 2958466.0 << false << noDate;
        QTest::newRow("year 99") << -657435.0 << false << noDate;
        QTest::newRow("last second of 9999") << 2958465.0 + 86399.0 / 86400.0 << true << "9999-12-31 23:59:59";
        QTest::newRow("noon of the first day") << -657434.5 << true << "0100-01-01 12:00:00";
    }
    void outOfRange()
    {
        QFETCH(double, days);
        QFETCH(bool, inRange);
        QFETCH(QString, iso);
        const OleDate date(days);
        QCOMPARE(date.isInRange(), inRange);
        QCOMPARE(date.toIsoText(), iso);
        if (!inRange) {
            QCOMPARE(date.dayNumber(), OleDate::noDate().dayNumber());
            QCOMPARE(date.secondOfDay(), 0);
        }
    }
    void badTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13") << "2000-13-01 00:00:00";
        QTest::newRow("30 February") << "2024-02-30 12:00:00";
        QTest::newRow("hour 24") << "2024-01-01 24:00:00";
        QTest::newRow("one-digit month") << "2024-1-01 00:00:00";
        QTest::newRow("T separator") << "2024-01-01T00:00:00";
        QTest::newRow("letters") << "2024-0a-01 00:00:00";
        QTest::newRow("empty") << "";
        QTest::newRow("date alone") << "2024-01-01";
    }
    void badTextIsRefused()
    {
        QFETCH(QString, text);
        // Starts true, so a reader that refuses the text without setting the flag fails too.
        bool ok = true;
        OleDate::fromIsoText(text, &ok);
        QVERIFY(!ok);
    }
    // A stored time is a wall-clock time without a zone: one the local zone skips at the start of daylight
    // saving reads as written, as does any other, blanks around it left out.
    void localZonePlaysNoPart()
    {
        const QByteArray before = qgetenv("TZ");
        // Under this rule clocks jump from 02:00 to 03:00 on the last Sunday of March, so 02:30 on
        // 2024-03-31 does not exist, and 02:30 on 2024-10-27 comes twice.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        bool ok = false;
        const OleDate gap = OleDate::fromIsoText(QStringLiteral("2024-03-31 02:30:00"), &ok);
        QVERIFY(ok);
        QCOMPARE(gap.toIsoText(), QStringLiteral("2024-03-31 02:30:00"));
        const OleDate twice = OleDate::fromIsoText(QStringLiteral(" 2024-10-27 02:30:00 "), &ok);
        QVERIFY(ok);
        QCOMPARE(twice.toIsoText(), QStringLiteral("2024-10-27 02:30:00"));
        // A null array means the variable was not set, which differs from set but empty, so it is
        // removed again rather than written back as empty text.
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        tzset();
    }
};

QTEST_MAIN(tst_OleDate)
#include "tst_OleDate.moc"
