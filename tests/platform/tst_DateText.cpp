// The date texts of titles, the time axis and the times of maxima in the languages and locales the programs
// meet.
#include "platform/DateText.h"

#include <QTest>

class tst_DateText : public QObject
{
    Q_OBJECT
private slots:
    void mediumDate_data();
    void mediumDate();
    void mediumDateTime();
    void dayTime_data();
    void dayTime();
};

void tst_DateText::mediumDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("English") << en << QDate(2024, 6, 15) << QStringLiteral("15-Jun-24");
    QTest::newRow("English, first day") << en << QDate(2001, 1, 1) << QStringLiteral("01-Jan-01");
    QTest::newRow("German") << de << QDate(2024, 5, 6) << QStringLiteral("06-Mai-24");
    // The locale's short name "Feb." loses its point between the dashes.
    QTest::newRow("German, abbreviated with a point") << de << QDate(2024, 2, 6) << QStringLiteral("06-Feb-24");
    QTest::newRow("Japanese") << ja << QDate(2024, 6, 15) << QStringLiteral("24/06/15");
}

void tst_DateText::mediumDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(platform::MediumDateText(date, locale), text);
}

// The time follows the date after one blank, on the 24-hour clock with seconds, whatever the locale.
void tst_DateText::mediumDateTime()
{
    const QDateTime at(QDate(2024, 5, 6), QTime(21, 5, 9));
    QCOMPARE(platform::MediumDateTimeText(at, QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("06-May-24 21:05:09"));
    QCOMPARE(platform::MediumDateTimeText(at, QLocale(QLocale::Japanese, QLocale::Japan)),
             QStringLiteral("24/05/06 21:05:09"));
}

void tst_DateText::dayTime_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("American English") << QLocale(QLocale::English, QLocale::UnitedStates) << "05/06 10:00:10";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "06.05 10:00:10";
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << "05/06 10:00:10";
    QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "06/05 10:00:10";
    // The C locale writes "d MMM yyyy": no user's choice, so the month stays first.
    QTest::newRow("C") << QLocale::c() << "05/06 10:00:10";
}

// 6 May, 10:00:10: day and month in the order of the locale's short date, with its separators.
void tst_DateText::dayTime()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(platform::DayTimeText(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 10)), locale), text);
}

QTEST_GUILESS_MAIN(tst_DateText)
#include "tst_DateText.moc"
