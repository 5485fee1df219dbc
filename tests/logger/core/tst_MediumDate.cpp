// The medium date form in the languages the program speaks.
#include "logger/core/MediumDate.h"

#include <QTest>

// Compares modMain::MediumDateText with fixed texts: Qt Test runs forms() once for each locale,
// date and text row that forms_data() adds.
class tst_MediumDate : public QObject
{
    Q_OBJECT
private slots:
    void forms_data();
    void forms();
};

void tst_MediumDate::forms_data()
{
    // QFETCH in forms() finds these columns by name at run time, so names and types must agree.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("English") << en << QDate(2024, 6, 15) << QStringLiteral("15-Jun-24");
    // Day and year keep their leading zeros: 1 January 2001 gives 01-Jan-01.
    QTest::newRow("English, first day") << en << QDate(2001, 1, 1) << QStringLiteral("01-Jan-01");
    QTest::newRow("Japanese") << ja << QDate(2024, 6, 15) << QStringLiteral("24/06/15");
}

void tst_MediumDate::forms()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(modMain::MediumDateText(date, locale), text);
}

QTEST_GUILESS_MAIN(tst_MediumDate)
#include "tst_MediumDate.moc"
