// Due rules: whole days left (halves to even, clamped to 16 bits), the due state, colour and text, and
// the date text.
#include "logger/core/DueRules.h"
#include "platform/StringTable.h"

#include <QTest>

// Checks the due rules and the date text against a fixed moment, kNow, so that no due result
// depends on the clock. Qt Test runs each test once for every row its _data method adds, and the
// test fetches the columns by name. dueState covers rounding and clamping, while stateColourText
// puts the same date through state, colour and text, which do not follow from each other. The
// declaration on this line lets OleDate be a column type and must come before the columns that use
// it.
Q_DECLARE_METATYPE(OleDate)

class tst_DueRules : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts, such as "Remaining 0 Day" and "Now", are the English ones, so the
    // language is set before the first test.
    void initTestCase() { platform::SetLanguage(platform::Language::English); }
    void dueState_data();
    void dueState();
    void formatLogDate_data();
    void formatLogDate();
    void stateColourText_data();
    void stateColourText();
};

namespace {

// A fixed "now" of the tests.
const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

} // namespace

void tst_DueRules::dueState_data()
{
    // Days left are limit less daysAgo, so 100 days ago with limit 90 gives -10. State 2 is
    // overdue, 1 due soon, 0 neither.
    QTest::addColumn<double>("daysAgo"); // the date is now less this many days
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("soonDays");
    QTest::addColumn<int>("daysLeft");
    QTest::addColumn<int>("state");

    // Interval 90 days, due-soon margin 15.
    QTest::newRow("overdue") << 100.0 << 90 << 15 << -10 << 2;
    QTest::newRow("due soon") << 80.0 << 90 << 15 << 10 << 1;
    QTest::newRow("not due") << 10.0 << 90 << 15 << 80 << 0;
    // 90 - 80.54 leaves 9.46 days, rounded to 9.
    QTest::newRow("80 days 13 hours: rounded to 9") << 80.0 + 13.0 / 24 << 90 << 15 << 9 << 1;
    // Overdue begins after the due moment, so exactly 0 days left is still due soon.
    QTest::newRow("due moment is now") << 90.0 << 90 << 15 << 0 << 1;
    // 0.1 days left round to 0, and 0 is not below a margin of 0.
    QTest::newRow("no margin: never due soon") << 89.9 << 90 << 0 << 0 << 0;
    // 2.5 goes down to 2 and, in the next row, 3.5 goes up to 4. Both rows are needed: rounding
    // halves up would give 3 and 4.
    QTest::newRow("half a day: to even 2") << 87.5 << 90 << 0 << 2 << 0;
    QTest::newRow("half a day: to even 4") << 86.5 << 90 << 0 << 4 << 0;
    // The margin is compared with the rounded days and must be strictly greater: 29.5 becomes 30,
    // not below 30, while 29.4 becomes 29 and is soon.
    QTest::newRow("29.5 left with margin 30: 30, not soon") << 0.5 << 30 << 30 << 30 << 0;
    QTest::newRow("29.4 left with margin 30: soon") << 0.6 << 30 << 30 << 29 << 1;
    QTest::newRow("date in the future") << -5.0 << 90 << 15 << 95 << 0;
    // The days left round to 0, yet the state is overdue: that is judged on the exact moment, not
    // on the rounded days.
    QTest::newRow("limit 0: any past date overdue") << 0.001 << 0 << 15 << 0 << 2;
    // Out of 16 bits: clamped, never wrapped.
    QTest::newRow("far future clamped") << -3.0e6 << 90 << 15 << 32767 << 0;
    // 90 - 3,000,000 is -2,999,910; wrapped to 16 bits it would read as 14746, far from due.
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
    // One minute before 2000 gives no text, and the next row, the first moment of 2000, does.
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
    // The date part follows the system's short format, so it is computed here, not written into
    // the rows.
    if (shown)
        QVERIFY(text.startsWith(QLocale::system().toString(date.date(), QLocale::ShortFormat)));
    QCOMPARE(text.contains(QStringLiteral("13:45:10")), withTime);
}

void tst_DueRules::stateColourText_data()
{
    QTest::addColumn<OleDate>("date");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("soonDays");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("text");

    const int none = modMain::kDueNoColour;
    const int red = modMain::kDueRed;
    const int orange = modMain::kDueOrange;
    // Dates whose due moment (limit 90) lies the given days after now.
    const auto ahead = [](double days) { return OleDate(kNow.value() - 90 + days); };
    // ahead(0.4) is a date 89.6 days before now, so limit 90 leaves 0.4 days.
    QTest::newRow("0.4 left") << ahead(0.4) << 90 << true << 0 << 0 << none << "Remaining 0 Day";
    QTest::newRow("0.6 left") << ahead(0.6) << 90 << true << 0 << 0 << none << "Remaining 1 Day";
    QTest::newRow("2.5 left: even 2") << ahead(2.5) << 90 << true << 0 << 0 << none << "Remaining 2 Day";
    QTest::newRow("3.5 left: even 4") << ahead(3.5) << 90 << true << 0 << 0 << none << "Remaining 4 Day";
    QTest::newRow("0.4 left, margin 30") << ahead(0.4) << 90 << true << 30 << 1 << orange << "Remaining 0 Day";
    QTest::newRow("29.4 left, margin 30: soon") << ahead(29.4) << 90 << true << 30 << 1 << orange << "Remaining 29 Day";
    QTest::newRow("29.5 left, margin 30: 30") << ahead(29.5) << 90 << true << 30 << 0 << none << "Remaining 30 Day";
    QTest::newRow("due moment is now") << ahead(0) << 90 << true << 0 << 0 << none << "Remaining 0 Day";
    QTest::newRow("due moment is now, margin 30") << ahead(0) << 90 << true << 30 << 1 << orange << "Remaining 0 Day";
    // Rounded, this is 0 days left as in the rows above, but one second past the moment is enough
    // for red and "Now".
    QTest::newRow("overdue by a second") << ahead(-1.0 / 86400) << 90 << true << 30 << 2 << red << "Now";
    // A date later than now is shown red with "Now", although its 91 days left give state 0; with
    // limit 10 in the next row, 11 days left give state 1 and the same display.
    QTest::newRow("date in the future") << OleDate(kNow.value() + 1) << 90 << true << 30 << 0 << red << "Now";
    QTest::newRow("future and due soon") << OleDate(kNow.value() + 1) << 10 << true << 30 << 1 << red << "Now";
    // Dates before 2000 count as overdue in the state but get neither colour nor text; 2000-01-01
    // is the first one shown.
    QTest::newRow("1900-01-01") << OleDate::noDate() << 90 << true << 30 << 2 << none << "";
    QTest::newRow("1999-12-31 23:59") << OleDate::fromParts(1999, 12, 31, 23, 59) << 90 << true << 0 << 2 << none << "";
    QTest::newRow("2000-01-01") << OleDate::fromParts(2000, 1, 1) << 90 << true << 0 << 2 << red << "Now";
    // The enabled flag goes to GetDueColor alone, so a disabled gas keeps its state and text.
    QTest::newRow("disabled: no colour, text all the same") << ahead(-5) << 90 << false << 0 << 2 << none << "Now";
    QTest::newRow("disabled, not due") << ahead(10) << 90 << false << 30 << 1 << none << "Remaining 10 Day";
    QTest::newRow("limit 0: a past date is overdue") << OleDate(kNow.value() - 0.01) << 0 << true << 0 << 2 << red << "Now";
    // Far beyond 16 bits of days left: never wrapped round into "due soon".
    QTest::newRow("far future due moment") << OleDate::fromParts(2024, 6, 1) << 32767 << true << 30 << 0 << none << "Remaining 32752 Day";
    // About 64,200 days are left, which would turn negative if wrapped to 16 bits.
    QTest::newRow("far future date") << OleDate::fromParts(2200, 1, 1) << 90 << true << 30 << 0 << red << "Now";
}

void tst_DueRules::stateColourText()
{
    QFETCH(OleDate, date);
    QFETCH(int, limit);
    QFETCH(bool, enabled);
    QFETCH(int, soonDays);
    QFETCH(int, state);
    QFETCH(int, colour);
    QFETCH(QString, text);
    QCOMPARE(modMain::GetDueState(date, limit, soonDays, kNow), state);
    QCOMPARE(modMain::GetDueColor(date, limit, enabled, soonDays, kNow), colour);
    QCOMPARE(modMain::GetDueText(date, limit, kNow), text);
}

QTEST_GUILESS_MAIN(tst_DueRules)
#include "tst_DueRules.moc"
