// Values typed into a gas's warning cell, or written into a master file, against gases of every step,
// full scale and number of decimals: each is refused, or written to the detector as the very number typed.
// Shared by the tests of the check both programs' pages and the master file run. Rows of a locale hold
// where a user of that locale types them, in a run of the test program under it (commarun::RerunIn): a
// number that locale reads with its group separator is refused, never taken as a decimal. The texts typed
// into a whole-number cell (a calibration time limit of 1 to 365 days) follow: both programs' dialogs
// walk them.
#pragma once

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "link/modSettingsWrite.h"
#include "tests/CommaLocaleRun.h"

#include <QStringList>
#include <QTest>

#include <limits>
#include <vector>

struct TypedValueCase
{
    const char* Row;
    const char* Name; // the gas on channel 1
    const char* Unit;
    float FullScale;
    float Step;
    qint16 Decimals;
    const char* Typed;
    const char* Written; // as the write frame carries it; empty: refused
    char Rule;           // refused: 'S' off its step or decimals, 'A' above the full scale, 'G' read as a
                         // number with a group separator, 'O' above the gas's alarm
    bool Held = true;    // a single holds the typed number (not so "1999.00001": it holds 1999)
    const char* Locale = nullptr; // typed under this locale ("de_DE"); none: as the test runs
    float Alarm = -101;           // the gas's alarm point
};

inline const std::vector<TypedValueCase>& TypedValueCases()
{
    static const std::vector<TypedValueCase> cases = {
        {"CO 499", "CO", "ppm", 500, 1, 0, "499", "499", 0},
        {"CO 499.0", "CO", "ppm", 500, 1, 0, "499.0", "499", 0},
        {"CO 4.99e2", "CO", "ppm", 500, 1, 0, "4.99e2", "499", 0},
        {"CO full scale", "CO", "ppm", 500, 1, 0, "500", "500", 0},
        {"CO 499.0004", "CO", "ppm", 500, 1, 0, "499.0004", "", 'S'},
        {"CO 499.00000001", "CO", "ppm", 500, 1, 0, "499.00000001", "", 'S', false},
        {"CO 4.995e2", "CO", "ppm", 500, 1, 0, "4.995e2", "", 'S'},
        {"CO 500.0001", "CO", "ppm", 500, 1, 0, "500.0001", "", 'A'},
        {"H2S 99.9", "H2S", "ppm", 100, 0.1f, 1, "99.9", "99.9", 0},
        {"H2S 0.1", "H2S", "ppm", 100, 0.1f, 1, ".1", "0.1", 0},
        {"H2S 99.90009", "H2S", "ppm", 100, 0.1f, 1, "99.90009", "", 'S'},
        {"H2S 99.95", "H2S", "ppm", 100, 0.1f, 1, "99.95", "", 'S'},
        {"2000 1999", "CO", "ppm", 2000, 1, 0, "1999", "1999", 0},
        {"2000 full scale", "CO", "ppm", 2000, 1, 0, "2000", "2000", 0},
        {"2000 1999.002", "CO", "ppm", 2000, 1, 0, "1999.002", "", 'S'},
        {"2000 1999.00001", "CO", "ppm", 2000, 1, 0, "1999.00001", "", 'S', false},
        {"2000 2000.00001", "CO", "ppm", 2000, 1, 0, "2000.00001", "", 'S', false},
        {"CH4 steps of 5, 55", "CH4", "%LEL", 100, 5, 0, "55", "55", 0},
        {"CH4 steps of 5, 57", "CH4", "%LEL", 100, 5, 0, "57", "", 'S'},
        {"CH4 steps of 5, 55.000001", "CH4", "%LEL", 100, 5, 0, "55.000001", "", 'S', false},
        {"OXY 20.9", "OXY", "VOL%", 25, 0.1f, 1, "20.9", "20.9", 0},
        {"OXY 20.95", "OXY", "VOL%", 25, 0.1f, 1, "20.95", "", 'S'},
        {"half steps 10.5", "NH3", "ppm", 50, 0.5f, 1, "10.50", "10.5", 0},
        {"half steps 10.3", "NH3", "ppm", 50, 0.5f, 1, "10.3", "", 'S'},
        {"half steps 10.25", "NH3", "ppm", 50, 0.5f, 1, "10.25", "", 'S'},
        {"hundredths 4.99", "O3", "ppm", 5, 0.01f, 2, "4.99", "4.99", 0},
        {"hundredths 4.999", "O3", "ppm", 5, 0.01f, 2, "4.999", "", 'S'},
        {"steps of 0.005, 0.995", "PH3", "ppm", 1, 0.005f, 3, "0.995", "0.995", 0},
        {"steps of 0.005, 0.996", "PH3", "ppm", 1, 0.005f, 3, "0.996", "", 'S'},
        {"steps of 0.005, 0.9951", "PH3", "ppm", 1, 0.005f, 3, "0.9951", "", 'S'},
        // A German reads the point as its group separator where it can: a thousand, twelve thousand five
        // hundred, a thousand and a half. Only where it cannot is the point a decimal point.
        {"German 1.000", "CO", "ppm", 2000, 1, 0, "1.000", "", 'G', true, "de_DE"},
        {"German 12.500", "H2S", "ppm", 100, 0.1f, 1, "12.500", "", 'G', true, "de_DE"},
        {"German 1.000,5", "CO", "ppm", 2000, 0.5f, 1, "1.000,5", "", 'G', true, "de_DE"},
        {"German 19.0", "OXY", "VOL%", 25, 0.1f, 1, "19.0", "19.0", 0, true, "de_DE"},
        // A value refused by the gas's other points is named as typed, not as the page would show it.
        {"German 60.0 above the alarm", "H2S", "ppm", 100, 0.1f, 1, "60.0", "", 'O', true, "de_DE", 50},
    };
    return cases;
}

// The locale of a run of the test program (commarun::RunLocale, "de_DE.UTF-8"), in the form a row names it;
// empty outside a locale run.
inline QString TypedRunLocale()
{
    return commarun::RunLocale().section(u'.', 0, 0);
}

// The locales of the cases' rows other than this run's, in the order they first come; empty in a locale run.
template <typename Case>
inline QStringList OtherLocales(const std::vector<Case>& cases)
{
    QStringList locales;
    if (!TypedRunLocale().isEmpty())
        return locales;
    for (const Case& c : cases) {
        if (c.Locale && !locales.contains(QLatin1String(c.Locale)))
            locales << QString::fromLatin1(c.Locale);
    }
    return locales;
}

// The rows of this run, the column "row" the case's index: the cases of no locale, and one row for each
// other locale of the cases, which runs the test function once more under that locale (RerunTyped); in a
// locale run the cases of its locale.
template <typename Case>
inline void TypedRows(const std::vector<Case>& cases)
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < cases.size(); ++i) {
        if (QString::fromLatin1(cases[i].Locale ? cases[i].Locale : "") == TypedRunLocale())
            QTest::newRow(cases[i].Row) << int(i);
    }
    const QStringList locales = OtherLocales(cases);
    for (qsizetype i = 0; i < locales.size(); ++i)
        QTest::addRow("typed under %s", qPrintable(locales[i])) << int(-1 - i);
}

inline void TypedValueRows()
{
    TypedRows(TypedValueCases());
}

// A row of another locale (row < 0): the test function run once more by this program under that locale,
// after localeRunTookEffect; true when that run passed.
template <typename Case>
inline bool RerunTyped(const std::vector<Case>& cases, int row)
{
    const QString locale = OtherLocales(cases).value(-1 - row);
    return !locale.isEmpty() &&
           commarun::RerunIn(locale + QStringLiteral(".UTF-8"),
                             {QStringLiteral("localeRunTookEffect"), QString::fromLatin1(QTest::currentTestFunction())});
}

// Inside a locale run, the system's locale is the run's.
inline void CheckLocaleRunTookEffect()
{
    if (commarun::RunLocale().isEmpty())
        QSKIP("only in a locale run");
    QVERIFY(commarun::RunLocaleTookEffect());
}

// The case's gas on channel 1 of in, switched on, with none of its points set.
inline void LayTypedValueGas(clsInstrument& in, const TypedValueCase& c)
{
    in.setGasName(0, QString::fromLatin1(c.Name));
    in.setGasUnit(0, QString::fromLatin1(c.Unit));
    in.setGasFullScale(0, c.FullScale);
    in.setGasDesit(0, c.Step);
    in.setGasPoint(0, c.Decimals);
    in.setGasEnabled(0, true);
    in.setWarning(0, -101);
    in.setAlarm(0, c.Alarm);
    in.setStel(0, -101);
    in.setTwa(0, -101);
    in.setAutoCalib(0, -101);
}

// Gas 1's warning point as the write frame carries it.
inline QString WrittenWarning(const clsInstrument& in)
{
    QStringList problems;
    const std::optional<QByteArray> frame =
        modSettingsWrite::Frame(SettingItems::Of(SettingItem::Warning), in, false, problems);
    return frame ? QString::fromLatin1(*frame).split(QLatin1Char(',')).value(2).trimmed() : problems.join(u' ');
}

// The refusal names the rule the case breaks.
inline bool NamesRule(const QString& why, const TypedValueCase& c)
{
    switch (c.Rule) {
    case 'A': return why.contains(QLatin1String(", above its full scale "));
    case 'G': return why.contains(QLatin1String(", which reads as a number with thousands separators; "));
    case 'O': return why.contains(QLatin1String(" lies above its alarm "));
    default: return why.contains(QLatin1String(", finer than its step "));
    }
}

// The refusal names the text as typed.
template <typename Case>
inline bool NamesTyped(const QString& why, const Case& c)
{
    return why.contains(QLatin1String(c.Typed));
}

// Texts typed into a whole-number cell: taken as the number they read as where every decimal is 0 and the
// number lies in the cell's range, never with a key or a separator dropped ("-5" is not 5, "1e3" not 13);
// refused otherwise, naming the text as typed and the rule it breaks. Walked in the calibration time limit
// (1 to 365 days in either program's page rules) and in every whole-number cell of both programs' dialogs.
struct TypedWholeCase
{
    const char* Row;
    const char* Locale; // typed under this locale
    const char* Typed;
    int Taken;          // the number taken in the calibration time limit (1 to 365); -1: refused there
    char Rule = 0;      // refused whatever the range: 'F' decimals, 'G' read as a number with a group separator,
                        // 'N' no number; 'R' a whole number outside 1 to 365
    int Reads = 0;      // 'R': the whole number the text reads as, for cells of other ranges
};

inline const std::vector<TypedWholeCase>& TypedWholeCases()
{
    static const std::vector<TypedWholeCase> cases = {
        {"German 180", "de_DE", "180", 180},
        {"German 181.0", "de_DE", "181.0", 181},
        // Beyond a double the grouped reading overflows: it is grouped all the same, never read at the point.
        {"German 000.101e308", "de_DE", "000.101e308", -1, 'G'},
        {"English 180.0", "en_US", "180.0", 180},
        {"English 180.5", "en_US", "180.5", -1, 'F'},
        {"English 18,0", "en_US", "18,0", -1, 'N'},
        {"English 1e-400", "en_US", "1e-400", -1, 'F'},
        {"English 1e400", "en_US", "1e400", -1, 'R', std::numeric_limits<int>::max()},
        // In each locale: a sign, exponents (one of twenty digits), the comma, the point.
        {"German -5", "de_DE", "-5", -1, 'R', -5},
        {"German 1e3", "de_DE", "1e3", -1, 'R', 1000},
        {"German 1e2", "de_DE", "1e2", 100, 0, 100},
        {"German 2e1", "de_DE", "2e1", 20, 0, 20},
        {"German 0e and twenty digits", "de_DE", "0e10000000000000000000", -1, 'R', 0},
        {"German 180,0", "de_DE", "180,0", 180},
        {"German 180,5", "de_DE", "180,5", -1, 'F'},
        {"German 1.000", "de_DE", "1.000", -1, 'G'},
        {"English -5", "en_US", "-5", -1, 'R', -5},
        {"English 1e3", "en_US", "1e3", -1, 'R', 1000},
        {"English 1e2", "en_US", "1e2", 100, 0, 100},
        {"English 2e1", "en_US", "2e1", 20, 0, 20},
        {"English 0e and twenty digits", "en_US", "0e10000000000000000000", -1, 'R', 0},
        {"English 180,0", "en_US", "180,0", -1, 'N'},
        {"English 180,5", "en_US", "180,5", -1, 'N'},
        {"English 1.000", "en_US", "1.000", 1},
        {"Japanese -5", "ja_JP", "-5", -1, 'R', -5},
        {"Japanese 1e3", "ja_JP", "1e3", -1, 'R', 1000},
        {"Japanese 1e2", "ja_JP", "1e2", 100, 0, 100},
        {"Japanese 2e1", "ja_JP", "2e1", 20, 0, 20},
        {"Japanese 0e and twenty digits", "ja_JP", "0e10000000000000000000", -1, 'R', 0},
        {"Japanese 180,0", "ja_JP", "180,0", -1, 'N'},
        {"Japanese 180,5", "ja_JP", "180,5", -1, 'N'},
        {"Japanese 1.000", "ja_JP", "1.000", 1},
    };
    return cases;
}

inline void TypedWholeRows()
{
    TypedRows(TypedWholeCases());
}

// What a whole-number cell from low to high does with the case: the number taken, or the rule of its refusal.
struct WholeOutcome
{
    bool Taken = false;
    int Value = 0;
    char Rule = 0;
};
inline WholeOutcome OutcomeIn(const TypedWholeCase& c, int low, int high)
{
    if (c.Rule && c.Rule != 'R')
        return {false, 0, c.Rule};
    const int value = c.Rule == 'R' ? c.Reads : c.Taken;
    if (value < low || value > high)
        return {false, 0, 'R'};
    return {true, value, 0};
}

// The refusal names the rule the whole-number case breaks in a cell from low to high.
inline bool NamesRule(const QString& why, const TypedWholeCase& c, int low = 1, int high = 365)
{
    switch (OutcomeIn(c, low, high).Rule) {
    case 'F': return why.contains(QLatin1String(", not a whole number"));
    case 'G': return why.contains(QLatin1String(", which reads as a number with thousands separators; "));
    case 'R': return why.contains(QStringLiteral("; it must lie between %1 and %2").arg(low).arg(high));
    default: return why.contains(QLatin1String(", not a number"));
    }
}

// The refusal names the whole-number text as typed, in quotation marks as every refusal names a text.
inline bool NamesTyped(const QString& why, const TypedWholeCase& c)
{
    return why.contains(QLatin1Char('"') + QLatin1String(c.Typed) + QLatin1Char('"'));
}

// Texts longer than a box holds (a line edit takes 32767 characters), judged by the rule alone: an exponent
// past the bound the rule judges exponents by, beside digits that reach past it too. Each is refused as no
// number in a whole-number cell of 0 to 10 and in a gas's cell, and a file's value is refused too: never
// taken as what a double makes of it (0 for ten to the -30000, 0.00001), nor as the number of its digits.
struct UnjudgedCase
{
    const char* Row;
    QString Typed;
};

// "1", the zeros, then the exponent.
inline QString OneThenZeros(int zeros, const char* exponent)
{
    return QLatin1Char('1') + QString(zeros, u'0') + QLatin1String(exponent);
}

inline const std::vector<UnjudgedCase>& UnjudgedCases()
{
    static const std::vector<UnjudgedCase> cases = {
        {"1, 120000 zeros, e-150000", OneThenZeros(120000, "e-150000")},
        {"1, 100005 zeros, e-100010", OneThenZeros(100005, "e-100010")},
        {"1, 120000 zeros, e-120000", OneThenZeros(120000, "e-120000")},
    };
    return cases;
}

// Texts a German user types one after another into one whole-number cell, each refused: two of them read as
// the same number, one is another with blanks around it. Each refusal names its own text.
inline QStringList RefusedRunTexts()
{
    return {QStringLiteral("19,5"),  QStringLiteral("19.5"), QStringLiteral(" 19,5 "), QStringLiteral("180,5"),
            QStringLiteral("181.5"), QStringLiteral("1.000"), QStringLiteral("-5"),    QStringLiteral("1e3")};
}

// Outside a locale run: the current test function run once more by this program under locale, true when it
// passed; inside the run, false.
inline bool RerunUnder(const QString& locale, bool& passed)
{
    if (!TypedRunLocale().isEmpty())
        return false;
    passed = commarun::RerunIn(locale + QStringLiteral(".UTF-8"),
                               {QStringLiteral("localeRunTookEffect"), QString::fromLatin1(QTest::currentTestFunction())});
    return true;
}

// Texts a German user types one after another into a gas's warning cell (HC, 100 %LEL, step 1, warning 10,
// alarm 50), each refused: two read as the same number, one is another with blanks around it.
inline QStringList RefusedGasRunTexts()
{
    return {QStringLiteral("10,5"), QStringLiteral("10.5"), QStringLiteral(" 10,5 "), QStringLiteral("999"),
            QStringLiteral("1.000"), QStringLiteral("60"), QStringLiteral("-5")};
}
