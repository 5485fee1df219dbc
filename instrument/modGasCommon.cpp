// Codes and texts of gas values, number formats, gas captions and the gas definition field.
#include "instrument/modGasCommon.h"

#include "instrument/GasListInfo.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace modGasCommon {

namespace {

// A decimal number with "." as its point, blanks around it trimmed first.
const QRegularExpression& DecimalPattern()
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number;
}

} // namespace

bool ParseDecimal(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (!DecimalPattern().match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool ReadDecimalForm(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (!DecimalPattern().match(t).hasMatch())
        return false;
    value = t.toDouble();
    return true;
}

namespace {

// The decimal separator every display text of a number takes.
QString SystemSeparator()
{
    return QLocale::system().decimalPoint();
}

} // namespace

TypedDecimal ReadTypedDecimal(const QString& text, const QLocale& locale)
{
    TypedDecimal read;
    const QString t = text.trimmed();
    QLocale grouping = locale;
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::RejectGroupSeparator);
    const QString group = locale.groupSeparator();
    // Read as the locale reads it, its group separator allowed: a German "1.000" is a thousand to its reader.
    // The form decides, not the value: its digits as 0 read the same way and never overflow ("000.101e308").
    bool grouped = false;
    if (!group.isEmpty() && t.contains(group)) {
        QString form = t;
        for (QChar& c : form) {
            if (c >= u'0' && c <= u'9')
                c = u'0';
        }
        grouping.toDouble(form, &grouped);
    }
    if (grouped) {
        read.Read = TypedDecimal::Reading::Grouped;
        return read;
    }
    read.Plain = t;
    const QString separator = locale.decimalPoint();
    if (separator != QLatin1String("."))
        read.Plain.replace(separator, QStringLiteral("."));
    // Beyond a double's reach the value is infinite or 0; Plain keeps every digit.
    if (ReadDecimalForm(read.Plain, read.Value))
        read.Read = TypedDecimal::Reading::Number;
    return read;
}

bool ParseTypedDecimal(const QString& text, double& value)
{
    const TypedDecimal read = ReadTypedDecimal(text);
    if (read.Read != TypedDecimal::Reading::Number || !std::isfinite(read.Value))
        return false;
    value = read.Value;
    return true;
}

namespace {

struct CodeInfo
{
    int code;
    const char* display;    // FormatGasValue
    const char* shortWord;  // StatusShortText
    int statusNumber;       // StatusNumberToCode; -1 when no status number maps here
};

constexpr CodeInfo kCodes[] = {
    {NoData, "-----", "", -1},
    {Normal, "NORMAL", "NORMAL", 0},
    {Warning, "WARNING", "WARNING", 1},
    {Alarm, "ALARM", "ALARM", 2},
    {Stel, "STEL", "STEL", 3},
    {Twa, "TWA", "TWA", 4},
    {Over, "OVER", "OVER", 5},
    {RawCalOn, "-----", "CALON", -1},
    {RawNoData, "*****", "NODATA", -1},
    {FailAir, "Fail(Air)", "Fail(Air)", 16},
    {FailSpan, "Fail(Span)", "Fail(Span)", 17},
    {FailSensor, "Fail(Sen.)", "Fail(Sens.)", 18},
    {FailCom, "Fail(Com.)", "Fail(Com.)", 19},
    {FailRam, "Fail(Ram)", "Fail(Ram)", 20},
    {FailRom, "Fail(Rom)", "Fail(Rom)", 21},
    {FailExt, "Fail(Ext.)", "Fail(Ext.)", 22},
    {FailBatt, "Fail(BATT.)", "Fail(BATT.)", 32},
    {FailBatt2, "Fail(BATT.)", "Fail(BATT.)", 33},
    {FailFlow, "Fail(FLOW)", "Fail(FLOW)", 34},
    {FailUnitRam, "Fail(RAM)", "Fail(RAM)", 35},
    {FailUnitRom, "Fail(ROM)", "Fail(ROM)", 36},
    {FailFram, "Fail(FRAM)", "Fail(FRAM)", 37},
    {FailFlash, "Fail(FLA.)", "Fail(FLA.)", 38},
    {FailClock, "Fail(CLO.)", "Fail(CLO.)", 39},
    {CalOn, "CAL ON", "CALON", 48},
    {CalOff, "CAL OFF", "CALOFF", 49},
    {Clear, "CLEAR", "CLG", 50},
    {UnitLel, "LEL", "LEL", 51},
    {UnitPpm, "ppm", "ppm", 52},
    {UnitVol, "vol", "vol", 53},
    {ElectroOn, "ELE ON", "EL. ON", 54},
    {ElectroOff, "ELE OFF", "EL.OFF", 55},
    {CatalyticOn, "CAT ON", "CATON", 56},
    {CatalyticOff, "CAT OFF", "CATOFF", 57},
    {AirCal, "AIR", "AIR", 58},
};

const CodeInfo* findCode(double value)
{
    for (const CodeInfo& c : kCodes) {
        if (value == c.code)
            return &c;
    }
    return nullptr;
}

const QString kEmptyGasField = QStringLiteral("******************");
const QString kNoCaption = QStringLiteral("----(---)");
constexpr int kGasFieldLength = 18;


// A number that also fits single precision, as the gas values are held.
bool parseSingle(const QString& text, float& value)
{
    double d = 0.0;
    if (!ParseDecimal(text, d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(d);
    return true;
}

// The shortest decimal text of the value in plain notation. A value that is exactly a single-precision
// number is written as that single, so a stored 2.675 rounds as 2.675 and not as 2.67499995...
std::string shortestPlain(double v)
{
    char buf[512];
    const float f = static_cast<float>(v);
    const auto r = (static_cast<double>(f) == v)
                       ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

QString withSystemSeparator(const std::string& text)
{
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return s.replace(QLatin1Char('.'), SystemSeparator());
}

// The value with a fixed count of decimals, a half rounded away from zero, without grouping, "." as the
// point. The value must be finite.
std::string fixedPlain(double v, int decimals)
{
    std::string s = shortestPlain(v);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    const auto d = static_cast<size_t>(decimals);

    bool roundUp = frac.size() > d && frac[d] >= '5';
    frac.resize(d, '0');
    if (roundUp) {
        std::string digits = whole + frac;
        size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                roundUp = false;
                break;
            }
        }
        if (roundUp)
            digits.insert(digits.begin(), '1');
        whole = digits.substr(0, digits.size() - d);
        frac = digits.substr(digits.size() - d);
    }

    std::string out = whole;
    if (d > 0)
        out += '.' + frac;
    // A value that rounds to zero shows no sign.
    if (negative && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

QString fixedText(double v, int decimals)
{
    if (!std::isfinite(v))
        return QString::number(v);
    return withSystemSeparator(fixedPlain(v, decimals));
}

// The decimals of a value shown as a gas reading: 1 to 3, any other count none.
int readingDecimals(int decimals)
{
    return (decimals >= 1 && decimals <= 3) ? decimals : 0;
}

QString caption(const QString& name, const QString& middle)
{
    return name + QLatin1Char('(') + middle + QLatin1Char(')');
}

} // namespace

QString FormatGasValue(double value, int decimals, const GasConversion* convert)
{
    if (const CodeInfo* c = findCode(value))
        return QString::fromLatin1(c->display);
    // Raw readings that reach the display unconverted.
    if (value == 56797.0)  // 0xDDDD
        return QStringLiteral("*****");
    if (value == 65287.0 || value == 65535.0)  // 0xFF07, 0xFFFF
        return kNoValueShownText;
    const double shown = convert ? value * convert->ConversionFactor : value;
    return fixedText(shown, readingDecimals(decimals));
}

QString FormatGasValuePlain(double value, int decimals)
{
    if (const CodeInfo* c = findCode(value))
        return QString::fromLatin1(c->display);
    if (value == 56797.0)
        return QStringLiteral("*****");
    if (value == 65287.0 || value == 65535.0)
        return kNoValueShownText;
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::fromStdString(fixedPlain(value, readingDecimals(decimals)));
}

bool ShowsNumber(double value)
{
    return !findCode(value) && value != 56797.0 && value != 65287.0 && value != 65535.0 && std::isfinite(value);
}

double RoundAsShown(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = fixedPlain(value, readingDecimals(decimals));
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

QString StatusShortText(qint32 code)
{
    const CodeInfo* c = findCode(code);
    return c ? QString::fromLatin1(c->shortWord) : QString();
}

float TextToValue(const QString& text)
{
    float value = 0.0f;
    if (parseSingle(text, value))
        return value;
    const QString head = text.trimmed().left(3).toUpper();
    struct Prefix
    {
        const char* text;
        float value;
    };
    // "FAI", "MAX" and "MIN" stand for no settled value; they read as 0.
    static constexpr Prefix kPrefixes[] = {
        {"OVE", Over}, {"FAI", 0.0f}, {"WAR", Warning}, {"ALR", Alarm}, {"STE", Stel},
        {"TWA", Twa},  {"MAX", 0.0f}, {"MIN", 0.0f},    {"NOR", Normal},
    };
    for (const Prefix& p : kPrefixes) {
        if (head == QLatin1String(p.text))
            return p.value;
    }
    return NoData;
}

qint16 StatusNumberToCode(const QString& text)
{
    double number = 0.0;
    if (!ParseDecimal(text, number))
        return 0;
    // A number beyond 16 bits is no status number either; the whole-number conversion rounds halves to even.
    const double whole = std::nearbyint(number);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return NoData;
    const int status = static_cast<int>(whole);
    for (const CodeInfo& c : kCodes) {
        if (c.statusNumber >= 0 && c.statusNumber == status)
            return static_cast<qint16>(c.code);
    }
    return NoData;
}

QString FormatOverValue(const QString& text, double fullScale)
{
    if (fullScale == kNoValue)
        return kNoValueShownText;
    double number = 0.0;
    if (!ParseDecimal(text, number))
        return text;
    // Compared in single precision, as the summary values and full scales are held.
    const float n = static_cast<float>(number);
    const float full = static_cast<float>(fullScale);
    if (n < 0.0f || n > full)
        return QStringLiteral("OVER");
    return text;
}

QString FormatOverValue(double value, int decimals, double fullScale, const GasConversion* convert)
{
    if (fullScale == kNoValue)
        return kNoValueShownText;
    const QString text = FormatGasValue(value, decimals, convert);
    if (!ShowsNumber(value))
        return text;
    const double shown = RoundAsShown(convert ? value * convert->ConversionFactor : value, decimals);
    const float n = static_cast<float>(shown);
    if (n < 0.0f || n > static_cast<float>(fullScale))
        return QStringLiteral("OVER");
    return text;
}

QString FormatPositive(double value, int decimals)
{
    if (value < 0.0)
        return QStringLiteral("*****");
    return (QStringLiteral("    ") + fixedText(value, readingDecimals(decimals))).right(5);
}

QString PointFormat(int decimals)
{
    if (decimals == 0)
        return QStringLiteral("#0");
    if (decimals >= 1 && decimals <= 9)
        return QStringLiteral("#0.") + QString(decimals, QLatin1Char('0'));
    return QString();
}

qint16 CountDecimals(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const qsizetype count = text.size() - dot - 1;
    return static_cast<qint16>(qMin<qsizetype>(count, std::numeric_limits<qint16>::max()));
}

QString FormatNumber(double value, const QString& format)
{
    static const QRegularExpression fixed(QStringLiteral("^#*0(\\.(0+))?$"));
    const QRegularExpressionMatch m = fixed.match(format);
    if (m.hasMatch())
        return fixedText(value, static_cast<int>(m.capturedLength(2)));
    // The general form: the shortest text that reads back as the value.
    if (!std::isfinite(value))
        return QString::number(value);
    return withSystemSeparator(shortestPlain(value));
}

QString GasCaption(const clsInstrument& instrument, int gas, bool withFullScale)
{
    const QString name = instrument.GasName(gas);
    if (name.trimmed().isEmpty())
        return kNoCaption;
    const QString unit = instrument.GasUnit(gas);
    if (gas == 4 || !withFullScale)
        return caption(name, unit);
    return caption(name, FormatNumber(instrument.GasFullScale(gas), PointFormat(instrument.GasPoint(gas))) + unit);
}

QString GasCaption(const GasListInfoSource& log, int gas, bool withFullScale, const GasConversion* convert)
{
    const QString name = log.GasListInfo(gas, GasListKind::Name).toString();
    if (name.trimmed().isEmpty())
        return kNoCaption;
    double fullScale = log.GasListInfo(gas, GasListKind::Full).toDouble();
    QString unit = log.GasListInfo(gas, GasListKind::Unit).toString();
    // Only gas 1 of a trend log follows the unit conversion.
    if (gas == 0 && log.UsesUnitConversion() && convert && convert->ConvertUnits) {
        fullScale *= convert->ConversionFactor;
        unit = convert->ConversionUnitNames[1];
    }
    if (!withFullScale || gas == 4)
        return caption(name, unit);
    const int decimals = log.GasListInfo(gas, GasListKind::Point).toInt();
    return caption(name, FormatNumber(fullScale, PointFormat(decimals)) + unit);
}

QString GasCaptionPlain(const GasListInfoSource& log, int gas, const GasConversion* convert)
{
    const QString name = log.GasListInfo(gas, GasListKind::Name).toString();
    if (name.trimmed().isEmpty())
        return kNoCaption;
    double fullScale = log.GasListInfo(gas, GasListKind::Full).toDouble();
    QString unit = log.GasListInfo(gas, GasListKind::Unit).toString();
    if (gas == 0 && log.UsesUnitConversion() && convert && convert->ConvertUnits) {
        fullScale *= convert->ConversionFactor;
        unit = convert->ConversionUnitNames[1];
    }
    if (gas == 4)
        return caption(name, unit);
    const int decimals = log.GasListInfo(gas, GasListKind::Point).toInt();
    // As PointFormat's formats write it: fixed for 0 to 9 decimals, else the shortest form.
    QString text;
    if (!std::isfinite(fullScale))
        text = QString::number(fullScale);
    else if (decimals >= 0 && decimals <= 9)
        text = QString::fromStdString(fixedPlain(fullScale, decimals));
    else
        text = QString::fromStdString(shortestPlain(fullScale));
    return caption(name, text + unit);
}

QString GasCaptionOf(const QString& name, const QString& unit, double fullScale, int decimals)
{
    if (name.trimmed().isEmpty())
        return kNoCaption;
    if (fullScale == -1.0)
        return caption(name, unit);
    return caption(name, FormatNumber(fullScale, PointFormat(decimals)) + unit);
}

bool SetGasInfo(const QString& field, clsInstrument& instrument, int gas)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return false;
    if (field == kEmptyGasField) {
        instrument.setGasName(gas, QString());
        instrument.setGasEnabled(gas, false);
        instrument.setGasFullScale(gas, kNoValue);
        instrument.setGasDesit(gas, 0.0f);
        instrument.setGasPoint(gas, NoData);
        instrument.setGasUnit(gas, QString());
        return true;
    }
    // Check the whole field before storing anything, so a bad one leaves the slot as it was.
    if (field.size() != kGasFieldLength)
        return false;
    const QString fullText = field.mid(4, 5);  // characters 5-9
    const QString stepText = field.mid(9, 5);  // characters 10-14
    float fullScale = 0.0f;
    float step = 0.0f;
    if (!parseSingle(fullText, fullScale) || !parseSingle(stepText, step))
        return false;

    instrument.setGasName(gas, field.left(3));
    instrument.setGasEnabled(gas, true);
    instrument.setGasFullScale(gas, fullScale);
    instrument.setGasDesit(gas, step);
    instrument.setGasPoint(gas, CountDecimals(stepText));
    instrument.setGasUnit(gas, field.mid(14, 4).trimmed());
    return true;
}

qint16 IntervalIndex(qint16 seconds)
{
    switch (seconds) {
    case 10: return 0;
    case 20: return 1;
    case 30: return 2;
    case 60: return 3;
    case 180: return 4;
    case 600: return 6;
    default: return 5;
    }
}

float RoundToStep(float value, float step)
{
    if (value < 0.0f || step == 0.0f)
        return 0.0f;
    // Divided in single precision, as the values are held, so 0.15 / 0.1 is the half 1.5 it looks like.
    // The quotient is not held to 16 bits: a fine step over a large full scale must not fail.
    const float quotient = value / step;
    if (!std::isfinite(quotient))
        return value;
    return static_cast<float>(std::nearbyint(quotient)) * step;
}

} // namespace modGasCommon
