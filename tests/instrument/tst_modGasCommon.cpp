// Gas value codes and texts, number formats, captions and the gas definition field.
#include "instrument/GasListInfo.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "tests/CommaLocaleRun.h"

#include <QLocale>
#include <QTest>

using namespace modGasCommon;

namespace {

// A log record's gas list: gas 0 "CH4" 100 %LEL, gas 1 "CO " 150 ppm, gases 2 and 3 empty.
class FakeLog : public GasListInfoSource
{
public:
    // The flag only decides what UsesUnitConversion() answers, so one gas list can be read as a
    // log that takes a conversion and as one that does not.
    explicit FakeLog(bool trend) : m_trend(trend) {}
    QVariant GasListInfo(int gas, int kind) const override
    {
        // A gas number outside 0 to 3 gives an invalid variant, unlike an empty slot, which gives
        // an empty or blank name. The captions of gas 3 and gas 4 must come out alike all the
        // same.
        if (gas < 0 || gas > 3)
            return QVariant();
        // The blank after "CO" is kept on purpose of the caption checks: "CO (150ppm)" shows that
        // a name is not trimmed. Gas 3 has a name of blanks only, which has to count as no name.
        static const char* names[] = {"CH4", "CO ", "", "   "};
        static const float fulls[] = {100.0f, 150.0f, 0.0f, 0.0f};
        static const char* units[] = {"%LEL", "ppm", "", ""};
        switch (kind) {
        case GasListKind::Name: return QString::fromLatin1(names[gas]);
        case GasListKind::Full: return fulls[gas];
        case GasListKind::Point: return qint16(gas == 0 ? 1 : 0);
        case GasListKind::Unit: return QString::fromLatin1(units[gas]);
        // A kind this log does not know gives a null value that still has the type QString, where
        // a bad gas number gives a variant without a type.
        default: return QVariant(QMetaType(QMetaType::QString));
        }
    }
    bool UsesUnitConversion() const override { return m_trend; }

private:
    bool m_trend;
};

// One gas slot as the instrument's getters report it, so that a test can compare the whole slot at
// once and notice a field that was changed along the way.
struct GasDefinition
{
    QString name, unit;
    float full, desit;
    qint16 point;
    bool enabled;
    // The floats are compared exactly. An expected step must therefore be written as the same
    // single, 0.1f and not 0.1, or two equal definitions would differ.
    bool operator==(const GasDefinition&) const = default;
};

GasDefinition definitionOf(const clsInstrument& o, int gas)
{
    // The values are matched to the members by position. Name and unit share a type, as do full
    // scale and step, so a swap here or in the struct would still compile and compare the wrong
    // fields.
    return {o.GasName(gas), o.GasUnit(gas), o.GasFullScale(gas), o.GasDesit(gas), o.GasPoint(gas), o.GasEnabled(gas)};
}

// Expected numbers are written with "."; the formats use the system's separator.
QString sys(QString text)
{
    // Every point in the text is replaced, so this suits numbers and captions but not a status
    // text with a point of its own. With a comma as separator "12.5" becomes "12,5", while
    // "Fail(Sen.)" would become "Fail(Sen,)".
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

} // namespace

class tst_modGasCommon : public QObject
{
    Q_OBJECT
private slots:
    // The isNumber column tells the test whether the expected text follows the system's separator.
    // The "no data" row asks for a conversion as well: -101 must be recognised as a code before
    // the factor is applied, or it would be shown as a reading of about -5.05.
    void formatGasValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isNumber");
        // Codes show their text whatever the decimals and conversion.
        QTest::newRow("no data") << -101.0 << 2 << true << "-----" << false;
        QTest::newRow("normal") << -102.0 << 0 << false << "NORMAL" << false;
        QTest::newRow("over") << -107.0 << 0 << false << "OVER" << false;
        QTest::newRow("raw cal on") << -118.0 << 0 << false << "-----" << false;
        QTest::newRow("raw no data") << -121.0 << 0 << false << "*****" << false;
        QTest::newRow("sensor fail") << -132.0 << 0 << false << "Fail(Sen.)" << false;
        QTest::newRow("battery 2") << -151.0 << 0 << false << "Fail(BATT.)" << false;
        QTest::newRow("air") << -180.0 << 0 << false << "AIR" << false;
        // The raw codes are unsigned 16-bit patterns: 56797 is hexadecimal DDDD, 65287 is FF07 and
        // 65535 is FFFF. They are large positive numbers, so a check for negative codes alone
        // would show them as measurements.
        QTest::newRow("raw DDDD") << 56797.0 << 0 << false << "*****" << false;
        QTest::newRow("raw FF07") << 65287.0 << 0 << false << "-----" << false;
        QTest::newRow("raw FFFF") << 65535.0 << 1 << false << "-----" << false;
        // Measurements.
        QTest::newRow("-100 is no code") << -100.0 << 0 << false << "-100" << true;
        // A code has to match exactly. -101.5 lies between the codes -101 and -102 and must be
        // neither rounded nor cut to one of them.
        QTest::newRow("-101.5 is no code") << -101.5 << 1 << false << "-101.5" << true;
        // The rows take 0 to 3 decimals as given. 4 and -1 fall back to none, so 1.2345 is shown
        // as "1" rather than with its four places.
        QTest::newRow("4 decimals like 0") << 1.2345 << 4 << false << "1" << true;
        QTest::newRow("negative decimals like 0") << 7.0 << -1 << false << "7" << true;
        QTest::newRow("1 decimal") << 12.5 << 1 << false << "12.5" << true;
        QTest::newRow("3 decimals pad") << 0.5 << 3 << false << "0.500" << true;
        // Rounding to even would give "2" here. The next row shows the same rule below zero, where
        // -1.25 goes away from zero to "-1.3".
        QTest::newRow("half away from zero") << 2.5 << 0 << false << "3" << true;
        QTest::newRow("negative half") << -1.25 << 1 << false << "-1.3" << true;
        QTest::newRow("carry") << 9.999 << 2 << false << "10.00" << true;
        // As a double, 2.675f is slightly less than 2.675 and would round to "2.67". The value has
        // to be rounded as the decimal that the single was written as, which gives "2.68".
        QTest::newRow("single as written") << double(2.675f) << 2 << false << "2.68" << true;
        QTest::newRow("no grouping") << 1234567.0 << 0 << false << "1234567" << true;
        // -0.04 rounds to zero at one decimal, and the sign must go with it, or the page would
        // show "-0.0".
        QTest::newRow("no minus zero") << -0.04 << 1 << false << "0.0" << true;
        // 12.5 times the factor 0.05 is 0.625, shown with one decimal as "0.6". The rounding comes
        // after the conversion, with the decimals that were passed in.
        QTest::newRow("converted") << 12.5 << 1 << true << "0.6" << true;
    }
    void formatGasValue()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, convert);
        QFETCH(QString, expected);
        QFETCH(bool, isNumber);
        const GasConversion conversion{0.05, true, {QStringLiteral("%LEL"), QStringLiteral("VOL%")}};
        // Only a number goes through sys(). A status text is compared as it stands, because its
        // points must not change with the locale. A null conversion means that the value is shown
        // unconverted.
        QCOMPARE(FormatGasValue(value, decimals, convert ? &conversion : nullptr), isNumber ? sys(expected) : expected);
    }

    // The short texts are a table of their own. -118 is "CALON" here but "-----" in
    // FormatGasValue, and -132 is "Fail(Sens.)" here but "Fail(Sen.)" there, so neither table can
    // stand in for the other.
    void statusShortText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-118") << -118 << "CALON";
        QTest::newRow("-121") << -121 << "NODATA";
        // -101, -100 and a plain measurement have no short text. The empty result is how a caller
        // sees that there is no status to show.
        QTest::newRow("-101 empty") << -101 << "";
        QTest::newRow("-100 empty") << -100 << "";
        QTest::newRow("measurement empty") << 12 << "";
        QTest::newRow("-132") << -132 << "Fail(Sens.)";
        QTest::newRow("-172") << -172 << "CLG";
        QTest::newRow("-176") << -176 << "EL. ON";
    }
    void statusShortText()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(StatusShortText(code), expected);
    }

    // A number typed on a page takes the separator the page shows, and the point; frames never take the comma.
    void parseTypedDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "19.0" << true << 19.0;
        QTest::newRow("blanks") << " 0.5 " << true << 0.5;
        // The rows depend on the run, since ParseTypedDecimal goes by the system's locale. In the
        // comma run the comma is a decimal separator and the point may be a group separator; in
        // the other run a comma makes the text no number.
        if (commarun::Active()) {
            QTest::newRow("comma") << "19,05" << true << 19.05;
            QTest::newRow("comma, blanks") << " ,5 " << true << 0.5;
            QTest::newRow("comma and point") << "1,2.5" << false << 0.0;
            QTest::newRow("two commas") << "1,2,5" << false << 0.0;
            // The point where the session reads it as its group separator: a thousand, never 1,0.
            QTest::newRow("grouped") << "1.000" << false << 0.0;
            QTest::newRow("grouped, twelve thousand five hundred") << "12.500" << false << 0.0;
            QTest::newRow("grouped, with the comma") << "1.000,5" << false << 0.0;
        } else {
            QTest::newRow("comma") << "19,05" << false << 0.0;
        }
    }
    void parseTypedDecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, value);
        double number = 0.0;
        QCOMPARE(ParseTypedDecimal(text, number), taken);
        // For a refused text the 0.0 in the table is only a filler, so the number is compared only
        // when the text was taken.
        if (taken)
            QCOMPARE(number, value);
        // ParseDecimal, the reader for frames, must refuse a comma in both runs, even where
        // ParseTypedDecimal has just accepted the same text.
        if (text.contains(QLatin1Char(',')))
            QVERIFY(!ParseDecimal(text, number));
    }

    // A typed number as each locale reads it: a number its reader reads with the group separator is Grouped,
    // whichever decimal it would be without.
    void readTypedDecimal_data()
    {
        // The locale is passed to ReadTypedDecimal explicitly, so these rows give the same result
        // in each run and need no comma run.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reading");
        QTest::addColumn<double>("value");
        const int number = int(TypedDecimal::Reading::Number);
        const int grouped = int(TypedDecimal::Reading::Grouped);
        const int none = int(TypedDecimal::Reading::NotANumber);
        QTest::newRow("German thousand") << "de_DE" << "1.000" << grouped << 0.0;
        QTest::newRow("German 12.500") << "de_DE" << "12.500" << grouped << 0.0;
        QTest::newRow("German 1.000,5") << "de_DE" << "1.000,5" << grouped << 0.0;
        QTest::newRow("German million") << "de_DE" << "1.000.000" << grouped << 0.0;
        // A group has three digits. In "19.0" one digit follows the point and in "1.0000" four do,
        // so neither can be a grouped number and the point is read as the decimal one, although
        // German writes a comma.
        QTest::newRow("German point, no grouping") << "de_DE" << "19.0" << number << 19.0;
        QTest::newRow("German point, four places") << "de_DE" << "1.0000" << number << 1.0;
        QTest::newRow("German comma") << "de_DE" << " 19,5 " << number << 19.5;
        // Grouped by its form, whatever its value: the grouped reading beyond a double is grouped all the same.
        QTest::newRow("German grouped beyond a double") << "de_DE" << "000.101e308" << grouped << 0.0;
        QTest::newRow("German grouped, exponent of twenty digits")
            << "de_DE" << "1.000e10000000000000000000" << grouped << 0.0;
        // A number beyond a double's reach is a number all the same: infinite, or 0 below its least magnitude.
        QTest::newRow("exponent of twenty digits") << "en_US" << "0e10000000000000000000" << number << 0.0;
        QTest::newRow("beyond a double") << "en_US" << "1e400" << number << qInf();
        // The value underflows to zero and is still a Number. The comparison with 0.0 also accepts
        // a negative zero, so the sign is not checked here.
        QTest::newRow("below a double") << "en_US" << "-1e-400" << number << 0.0;
        QTest::newRow("English thousand") << "en_US" << "1,000" << grouped << 0.0;
        QTest::newRow("English 1.000") << "en_US" << "1.000" << number << 1.0;
        // The point is taken as a decimal sign in each locale tested, but the comma only where the
        // locale writes it so. "18,0" is neither a valid group nor an English decimal, hence no
        // number at all.
        QTest::newRow("English comma, no grouping") << "en_US" << "18,0" << none << 0.0;
        QTest::newRow("Japanese thousand") << "ja_JP" << "1,000" << grouped << 0.0;
        // The group separators are not always a point or a comma: the Swiss row uses U+2019, a
        // right single quotation mark, and the French one U+202F, a narrow no-break space.
        QTest::newRow("Swiss thousand") << "de_CH" << QStringLiteral("1\u2019000") << grouped << 0.0;
        QTest::newRow("French thousand") << "fr_FR" << QStringLiteral("1\u202F000") << grouped << 0.0;
        QTest::newRow("French comma") << "fr_FR" << "2,5" << number << 2.5;
    }
    void readTypedDecimal()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, reading);
        QFETCH(double, value);
        const TypedDecimal read = ReadTypedDecimal(text, QLocale(locale));
        QCOMPARE(int(read.Read), reading);
        // Value is compared for a Number only; the 0.0 in the other rows says nothing about what
        // Value holds then.
        if (read.Read == TypedDecimal::Reading::Number)
            QCOMPARE(read.Value, value);
    }

    // A text gives its number, the code of a known status word, or -101 when it is neither. Case
    // and leading blanks do not matter: "alr" gives -104 and " over range" gives -107.
    void textToValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("expected");
        QTest::newRow("number") << "12.5" << 12.5f;
        QTest::newRow("blanks and sign") << " -3 " << -3.0f;
        QTest::newRow("leading point") << ".5" << 0.5f;
        // This is not the reverse of the display. -104 is shown as "ALARM", but only "ALR" leads
        // back to -104; "ALARM" itself is unknown and gives -101.
        QTest::newRow("ALARM is unknown") << "ALARM" << -101.0f;
        QTest::newRow("ALR") << "alr" << -104.0f;
        QTest::newRow("blank over range") << " over range" << -107.0f;
        QTest::newRow("warning") << "Warning" << -103.0f;
        QTest::newRow("stel") << "STEL" << -105.0f;
        QTest::newRow("twa") << "twa" << -106.0f;
        QTest::newRow("normal") << "NORMAL" << -102.0f;
        // The fail, max and min words give 0 and not the unknown code -101, so a caller cannot
        // tell them from a measured zero.
        QTest::newRow("fail") << "Fail(Air)" << 0.0f;
        QTest::newRow("max") << "MAX" << 0.0f;
        QTest::newRow("min") << "min" << 0.0f;
        QTest::newRow("stars") << "*****" << -101.0f;
        QTest::newRow("empty") << "" << -101.0f;
        // Qt's own number conversion accepts "nan", so it has to be ruled out separately. "1e50"
        // in the next row is a valid double but beyond a single, and counts as unknown instead of
        // becoming infinite.
        QTest::newRow("nan is no number") << "nan" << -101.0f;
        QTest::newRow("beyond single") << "1e50" << -101.0f;
        QTest::newRow("two points") << "1.2.3" << -101.0f;
    }
    void textToValue()
    {
        QFETCH(QString, text);
        QFETCH(float, expected);
        QCOMPARE(TextToValue(text), expected);
    }

    // The rows sit at the edges of the runs of known numbers. 16 and 22 give -130 and -136, both
    // -114 minus the number, and 23 just past them gives -101. A text that is no number gives 0,
    // which sets it apart from an unknown number.
    void statusNumberToCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("0") << "0" << -102;
        QTest::newRow("5") << "5" << -107;
        QTest::newRow("6") << "6" << -101;
        QTest::newRow("16") << "16" << -130;
        QTest::newRow("22") << "22" << -136;
        QTest::newRow("23") << "23" << -101;
        QTest::newRow("32") << "32" << -150;
        QTest::newRow("39") << "39" << -157;
        QTest::newRow("48") << "48" << -170;
        QTest::newRow("58") << "58" << -180;
        QTest::newRow("59") << "59" << -101;
        QTest::newRow("negative") << "-1" << -101;
        // Cut to 16 bits, 40000 would wrap to -25536. The range has to be checked on the wider
        // number before it is narrowed.
        QTest::newRow("beyond 16 bits") << "40000" << -101;
    }
    void statusNumberToCode()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(StatusNumberToCode(text)), expected);
    }

    void formatOverValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fullScale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("above") << "25.5" << 25.0 << "OVER";
        QTest::newRow("negative") << "-0.1" << 25.0 << "OVER";
        // The full scale itself is still in range; only a value above it or below zero is "OVER".
        QTest::newRow("full scale") << "25" << 25.0 << "25";
        QTest::newRow("zero") << "0" << 25.0 << "0";
        QTest::newRow("dashes") << "-----" << 25.0 << "-----";
        // A full scale of -101 means that there is no gas, so the reading is replaced by dashes
        // whatever it says.
        QTest::newRow("no gas") << "12" << -101.0 << "-----";
        // 0.7f widened to a double is about 0.69999999, a little less than 0.7. Compared as
        // doubles, a reading equal to the full scale would count as over it.
        QTest::newRow("single full scale") << "0.7" << double(0.7f) << "0.7";
    }
    void formatOverValue()
    {
        QFETCH(QString, text);
        QFETCH(double, fullScale);
        QFETCH(QString, expected);
        QCOMPARE(FormatOverValue(text, fullScale), expected);
    }

    // Decided on the value as it is shown (rounded to its decimals), whatever separator the text takes.
    void formatOverValueOfValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("fullScale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("above") << 150.0 << 1 << 100.0 << "OVER";
        // 100.04 is above the full scale, but at one decimal it shows as 100.0 and so stays a
        // reading. 100.06 shows as 100.1 and becomes "OVER". Rounding has to come before the
        // comparison.
        QTest::newRow("shown at the full scale") << 100.04 << 1 << 100.0 << sys("100.0");
        QTest::newRow("shown above it") << 100.06 << 1 << 100.0 << "OVER";
        QTest::newRow("reading") << 12.34 << 1 << 100.0 << sys("12.3");
        QTest::newRow("negative") << -0.5 << 1 << 25.0 << "OVER";
        QTest::newRow("shown as zero") << -0.04 << 1 << 25.0 << sys("0.0");
        // Codes are recognised before the range check. -104 is negative and 56797 is far above
        // 100, so both would otherwise turn into "OVER".
        QTest::newRow("code") << -104.0 << 1 << 100.0 << "ALARM";
        QTest::newRow("no data") << -101.0 << 1 << 100.0 << "-----";
        QTest::newRow("raw reading") << 56797.0 << 0 << 100.0 << "*****";
        QTest::newRow("no gas") << 12.0 << 0 << -101.0 << "-----";
    }
    void formatOverValueOfValue()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, fullScale);
        QFETCH(QString, expected);
        QCOMPARE(FormatOverValue(value, decimals, fullScale), expected);
    }

    void commaLocale()
    {
        // Without this skip the comma run could start a further run of itself.
        if (commarun::Active())
            QSKIP("this is the comma run");
        // The slots are named by strings, which the compiler does not check: a slot that is
        // renamed has to be renamed here too. These are tests whose results depend on the system's
        // separator.
        QVERIFY(commarun::Rerun({QStringLiteral("formatGasValue"), QStringLiteral("formatOverValueOfValue"),
                                 QStringLiteral("parseTypedDecimal")}));
    }

    // sys() follows whatever separator the system has, so formatGasValue would also pass in a
    // comma run that still writes a point. This check makes such a run fail instead of proving
    // nothing.
    void commaLocaleTookEffect()
    {
        if (!commarun::Active())
            QSKIP("only in the comma run");
        QVERIFY(commarun::SystemWritesComma());
    }

    // The result is five characters wide: shorter numbers are padded on the left, and of longer
    // ones the last five characters are kept, so 123456 comes out as "23456". Unlike
    // FormatGasValue, -101 gives stars here and not dashes.
    void formatPositive_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right aligned") << 5.0 << 0 << "    5";
        QTest::newRow("one decimal") << 12.5 << 1 << " 12.5";
        QTest::newRow("three decimals") << 0.05 << 3 << "0.050";
        QTest::newRow("last five kept") << 123456.0 << 0 << "23456";
        QTest::newRow("7 decimals like 0") << 1.5 << 7 << "    2";
        QTest::newRow("no value") << -101.0 << 0 << "*****";
        QTest::newRow("zero") << 0.0 << 1 << "  0.0";
    }
    void formatPositive()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FormatPositive(value, decimals), sys(expected));
    }

    void pointFormatAndCountDecimals()
    {
        QCOMPARE(PointFormat(0), QString("#0"));
        QCOMPARE(PointFormat(1), QString("#0.0"));
        QCOMPARE(PointFormat(9), QString("#0.000000000"));
        // Formats exist for 0 to 9 decimals; outside that range the format is empty. FormatNumber
        // accepts an empty format and then writes the number with just the decimals it needs.
        QCOMPARE(PointFormat(10), QString());
        QCOMPARE(PointFormat(-1), QString());
        QCOMPARE(FormatNumber(150.0, QString()), QString("150"));
        QCOMPARE(FormatNumber(0.25, QString()), sys("0.25"));

        QCOMPARE(CountDecimals("0.01"), qint16(2));
        // The count is of characters after the first point, not of digits: "1  " makes three, and
        // so does "2.3" in "1.2.3". The gas definition field with blanks after its step relies on
        // the same count.
        QCOMPARE(CountDecimals("0.1  "), qint16(3));
        QCOMPARE(CountDecimals("100"), qint16(0));
        QCOMPARE(CountDecimals("1.2.3"), qint16(3));
    }

    void intervalIndex_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("expected");
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("30") << 30 << 2;
        QTest::newRow("60") << 60 << 3;
        QTest::newRow("180") << 180 << 4;
        QTest::newRow("600") << 600 << 6;
        QTest::newRow("300") << 300 << 5;
        // An interval that is not in the list gets index 5, the same as 300 seconds, so index 5
        // alone does not prove that the interval was 300.
        QTest::newRow("45") << 45 << 5;
    }
    void intervalIndex()
    {
        QFETCH(int, seconds);
        QFETCH(int, expected);
        QCOMPARE(int(IntervalIndex(qint16(seconds))), expected);
    }

    // The value is divided by the step, rounded to a whole number with halves going to the even
    // one, and multiplied back. 0.37 with step 0.05 is 7.4 steps, hence 7 steps or 0.35; 2.5 steps
    // of 1 give 2, and 3.5 give 4.
    void roundToStep_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("expected");
        QTest::newRow("half down to even") << 2.5f << 1.0f << 2.0f;
        QTest::newRow("half up to even") << 3.5f << 1.0f << 4.0f;
        QTest::newRow("fine step") << 0.37f << 0.05f << 0.35f;
        QTest::newRow("decimal half") << 0.15f << 0.1f << 0.2f;
        // Values below zero give 0, and so does a step of zero in the next row, where a division
        // would have no usable result.
        QTest::newRow("negative value") << -1.0f << 0.5f << 0.0f;
        QTest::newRow("zero step") << 5.0f << 0.0f << 0.0f;
        // 99999 steps: beyond 16 bits, still rounded rather than failing.
        QTest::newRow("large quotient") << 999.99f << 0.01f << 999.99f;
    }
    void roundToStep()
    {
        QFETCH(float, value);
        QFETCH(float, step);
        QFETCH(float, expected);
        QCOMPARE(RoundToStep(value, step), expected);
    }

    void gasCaptionOf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("fullScale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full scale") << "CO" << "ppm" << 150.0 << 0 << "CO(150ppm)";
        QTest::newRow("decimals") << "O2" << "VOL%" << 25.0 << 1 << sys("O2(25.0VOL%)");
        // Without a valid full scale the caption keeps the unit and leaves the number out, while a
        // blank name replaces the whole caption with "----(---)".
        QTest::newRow("no full scale") << "CO" << "ppm" << -1.0 << 0 << "CO(ppm)";
        QTest::newRow("blank name") << "   " << "ppm" << 150.0 << 0 << "----(---)";
        // 12 decimals are more than PointFormat has a format for, so the full scale appears in the
        // general form, "30.5", and not padded with zeros.
        QTest::newRow("general form") << "H2S" << "ppm" << 30.5 << 12 << sys("H2S(30.5ppm)");
    }
    void gasCaptionOf()
    {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(double, fullScale);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(GasCaptionOf(name, unit, fullScale, decimals), expected);
    }

    void gasCaptionOfInstrument()
    {
        clsInstrument o;
        QVERIFY(SetGasInfo("H2S  30.0  0.1 ppm", o, 1));
        // The one decimal in "30.0" comes from the step "0.1" in the definition field, which
        // SetGasInfo stores as the gas point.
        QCOMPARE(GasCaption(o, 1, true), sys("H2S(30.0ppm)"));
        QCOMPARE(GasCaption(o, 1, false), QString("H2S(ppm)"));
        QCOMPARE(GasCaption(o, 0, true), QString("----(---)"));  // empty slot
        o.setGasName(2, "   ");
        QCOMPARE(GasCaption(o, 2, true), QString("----(---)"));
        // Gas 4 is past the last slot. The caption falls back to the placeholder, so a caller may
        // ask without checking the number first.
        QCOMPARE(GasCaption(o, 4, true), QString("----(---)"));
    }

    void gasCaptionOfLogs()
    {
        const FakeLog trend(true);
        const FakeLog history(false);
        // The conversion starts with its switch off, so the first checks can show that passing one
        // is not enough to convert.
        GasConversion conversion{0.05, false, {QStringLiteral("%LEL"), QStringLiteral("VOL%")}};
        QCOMPARE(GasCaption(trend, 0, true, nullptr), sys("CH4(100.0%LEL)"));
        QCOMPARE(GasCaption(trend, 0, true, &conversion), sys("CH4(100.0%LEL)")); // given but switched off
        QCOMPARE(GasCaption(trend, 1, true, nullptr), QString("CO (150ppm)"));
        QCOMPARE(GasCaption(trend, 3, true, nullptr), QString("----(---)"));
        QCOMPARE(GasCaption(trend, 4, true, nullptr), QString("----(---)"));

        conversion.ConvertUnits = true;
        // The full scale 100 times 0.05 is 5.0, and the unit changes with it. Number and unit must
        // be converted together, or the caption would state a wrong range.
        QCOMPARE(GasCaption(trend, 0, true, &conversion), sys("CH4(5.0VOL%)"));
        QCOMPARE(GasCaption(trend, 0, false, &conversion), QString("CH4(VOL%)"));
        // Gas 1 is measured in ppm, which is not the unit this conversion starts from, so its
        // caption stays as it was although the switch is on.
        QCOMPARE(GasCaption(trend, 1, true, &conversion), QString("CO (150ppm)"));
        // The history log answers false to UsesUnitConversion(), and that overrules a conversion
        // that is given and switched on.
        QCOMPARE(GasCaption(history, 0, true, &conversion), sys("CH4(100.0%LEL)"));
    }

    // The field has fixed columns: 3 characters of name, 6 of full scale, 5 of step and 4 of unit,
    // 18 in all. The name keeps its trailing blank, as in "CO ", while the unit loses its leading
    // one, as in " ppm".
    void setGasInfoStoresDefinition_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("full");
        QTest::addColumn<float>("desit");
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ppm gas") << "CO    150    1 ppm" << "CO " << 150.0f << 1.0f << 0 << "ppm" << true;
        QTest::newRow("decimals") << "O2   25.0  0.1VOL%" << "O2 " << 25.0f << 0.1f << 1 << "VOL%" << true;
        // The columns touch here: "   100" is followed by the step "0.5  ", so "1000.5" is not one
        // number. The two blanks after the step count as decimals, which gives a point of 3.
        QTest::newRow("blanks after point") << "LEL   1000.5  %LEL" << "LEL" << 100.0f << 0.5f << 3 << "%LEL" << true;
        // 18 stars are a valid field that clears the slot: empty name and unit, -101 for full
        // scale and point, a step of 0, and the gas disabled.
        QTest::newRow("empty slot") << "******************" << "" << -101.0f << 0.0f << -101 << "" << false;
    }
    void setGasInfoStoresDefinition()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(float, full);
        QFETCH(float, desit);
        QFETCH(int, point);
        QFETCH(QString, unit);
        QFETCH(bool, enabled);
        clsInstrument o;
        // The slot gets a name first, so that the row with the stars proves that an old definition
        // is wiped and not merely left unset.
        o.setGasName(2, "XX");
        QVERIFY(SetGasInfo(field, o, 2));
        const GasDefinition expected{name, unit, full, desit, qint16(point), enabled};
        QCOMPARE(definitionOf(o, 2), expected);
        // Stored through the write accessors: the flagged items raise their flags.
        QVERIFY(o.Change_GasEnable(2));
        QVERIFY(o.Change_GasPoint(2));
        // The neighbouring slot must stay unflagged: storing gas 2 may not mark gas 1 as changed.
        QVERIFY(!o.Change_GasEnable(1));
    }

    void setGasInfoRefusesBadField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("gas");
        // The length must be exactly 18, since the columns are cut by position. One character
        // fewer or more is refused, even when the extra one is a blank.
        QTest::newRow("17 characters") << "CO    150    1 pp" << 1;
        QTest::newRow("19 characters") << "CO    150    1 ppm " << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("stars in full scale") << "CO  *****    1 ppm" << 1;
        QTest::newRow("letters in step") << "CO    150  abc ppm" << 1;
        QTest::newRow("blank step") << "CO    150      ppm" << 1;
        // Stars clear a slot only as a full field of 18. One star short, or stars in a single
        // column as above, is a bad field and not an empty slot.
        QTest::newRow("17 stars") << "*****************" << 1;
        QTest::newRow("gas 4") << "CO    150    1 ppm" << 4;
        // The field is valid in this row and the one before, so the gas number alone must cause
        // the refusal.
        QTest::newRow("gas -1") << "******************" << -1;
    }
    void setGasInfoRefusesBadField()
    {
        QFETCH(QString, field);
        QFETCH(int, gas);
        clsInstrument o;
        QVERIFY(SetGasInfo("H2S  30.0  0.1 ppm", o, 1));
        // Filling the slot raised its flags. They are cleared here so that a flag found afterwards
        // can only come from the refused call.
        o.ClearChangeFlags();
        const GasDefinition before = definitionOf(o, 1);
        QVERIFY(!SetGasInfo(field, o, gas));
        // Nothing half-stored: the slot and its flags are as they were.
        QCOMPARE(definitionOf(o, 1), before);
        QVERIFY(!o.Change_GasEnable(1));
        QVERIFY(!o.Change_GasPoint(1));
    }
};

QTEST_GUILESS_MAIN(tst_modGasCommon)
#include "tst_modGasCommon.moc"
