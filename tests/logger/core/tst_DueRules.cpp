// Due rules: whole days left (halves to even, clamped to 16 bits), the due state, and the date text.
#include "logger/core/DueRules.h"

#include <QtTest>

Q_DECLARE_METATYPE(OleDate)

class tst_DueRules : public QObject
{
    Q_OBJECT

private slots:
    void dueState_data();
    void dueState();
    void formatLogDate_data();
    void formatLogDate();
};

namespace {

// A fixed "now" of the tests.
const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

} // namespace

void tst_DueRules::dueState_data()
{
    QTest::addColumn<double>("daysAgo"); // the date is now less this many days
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("soonDays");
    QTest::addColumn<int>("daysLeft");
    QTest::addColumn<int>("state");

    // Interval 90 days, due-soon margin 15.
    QTest::newRow("overdue") << 100.0 << 90 << 15 << -10 << 2;
    QTest::newRow("due soon") << 80.0 << 90 << 15 << 10 << 1;
    QTest::newRow("not due") << 10.0 << 90 << 15 << 80 << 0;
    QTest::newRow("80 days 13 hours: rounded to 9") << 80.0 + 13.0 / 24 << 90 << 15 << 9 << 1;
    QTest::newRow("due moment is now") << 90.0 << 90 << 15 << 0 << 1;
    QTest::newRow("no margin: never due soon") << 89.9 << 90 << 0 << 0 << 0;
    QTest::newRow("half a day: to even 2") << 87.5 << 90 << 0 << 2 << 0;
    QTest::newRow("half a day: to even 4") << 86.5 << 90 << 0 << 4 << 0;
    QTest::newRow("29.5 left with margin 30: 30, not soon") << 0.5 << 30 << 30 << 30 << 0;
    QTest::newRow("29.4 left with margin 30: soon") << 0.6 << 30 << 30 << 29 << 1;
    QTest::newRow("date in the future") << -5.0 << 90 << 15 << 95 << 0;
    QTest::newRow("limit 0: any past date overdue") << 0.001 << 0 << 15 << 0 << 2;
    // Out of 16 bits: clamped, never wrapped.
    QTest::newRow("far future clamped") << -3.0e6 << 90 << 15 << 32767 << 0;
    QTest::newRow("far past clamped") << 3.0e6 << 90 << 15 << -32768 << 2;
}

void tst_DueRules::dueState()
{
    QFETCH(double, daysAgo);
    QFETCH(int, limit);
    QFETCH(int, soonDays);
    QFETCH(int, daysLeft);
    QFETCH(int, state);
    const OleDate date(kNow.value() - daysAgo);
    QCOMPARE(int(modMain::DueDaysLeft(date, limit, kNow)), daysLeft);
    QCOMPARE(modMain::GetDueState(date, limit, soonDays, kNow), state);
}

void tst_DueRules::formatLogDate_data()
{
    QTest::addColumn<OleDate>("date");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("withTime");

    QTest::newRow("no date (1900-01-01)") << OleDate::noDate() << false << false;
    QTest::newRow("missing day -101") << OleDate::missingDay() << false << false;
    QTest::newRow("1999-12-31 23:59") << OleDate::fromParts(1999, 12, 31, 23, 59) << false << false;
    QTest::newRow("2000-01-01 midnight") << OleDate::fromParts(2000, 1, 1) << true << false;
    QTest::newRow("with a time") << OleDate::fromParts(2024, 3, 7, 13, 45, 10) << true << true;
}

void tst_DueRules::formatLogDate()
{
    QFETCH(OleDate, date);
    QFETCH(bool, shown);
    QFETCH(bool, withTime);
    const QString text = modMain::FormatLogDate(date);
    QCOMPARE(!text.isEmpty(), shown);
    if (shown)
        QVERIFY(text.startsWith(QLocale::system().toString(date.date(), QLocale::ShortFormat)));
    QCOMPARE(text.contains(QStringLiteral("13:45:10")), withTime);
}

QTEST_GUILESS_MAIN(tst_DueRules)
#include "tst_DueRules.moc"
