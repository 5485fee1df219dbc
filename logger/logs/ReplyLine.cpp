// Field readers of the trend logs' reply lines.
#include "logger/logs/ReplyLine.h"

#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <limits>

namespace ReplyLine {

QString CleanLine(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            out += c;
    return out;
}

std::optional<qint64> WholeNumber(const QString& text)
{
    double d = 0;
    if (!modGasCommon::ParseDecimal(text, d) || std::fabs(d) > 9e15)
        return std::nullopt;
    return static_cast<qint64>(std::nearbyint(d));
}

bool TwoDigits(const QString& text, int& value)
{
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return false;
    value = text.toInt();
    return true;
}

bool IsNumber(const QString& text)
{
    double d = 0;
    return modGasCommon::ParseDecimal(text, d);
}

namespace {

// Exactly two ASCII decimal digits.
std::optional<int> strictTwoDigits(const QString& t)
{
    if (t.size() != 2 || !t.at(0).isDigit() || !t.at(1).isDigit() || t.at(0).unicode() > '9' || t.at(1).unicode() > '9')
        return std::nullopt;
    return (t.at(0).unicode() - '0') * 10 + (t.at(1).unicode() - '0');
}

} // namespace

std::optional<OleDate> StrictDate(const QString& yy, const QString& mm, const QString& dd)
{
    const auto y = strictTwoDigits(yy), m = strictTwoDigits(mm), d = strictTwoDigits(dd);
    if (!y || !m || !d || !QDate::isValid(2000 + *y, *m, *d))
        return std::nullopt;
    return OleDate::fromParts(2000 + *y, *m, *d);
}

std::optional<int> StrictTime(const QString& hh, const QString& nn, const QString& ss)
{
    const auto h = strictTwoDigits(hh), n = strictTwoDigits(nn), s = strictTwoDigits(ss);
    if (!h || !n || !s || !QTime::isValid(*h, *n, *s))
        return std::nullopt;
    return *h * 3600 + *n * 60 + *s;
}

OleDate CarriedDate(qint64 yy, qint64 mm, qint64 dd)
{
    const QDate first(2000, 1, 1);
    const QDate d = first.addYears(static_cast<int>(yy)).addMonths(static_cast<int>(mm - 1)).addDays(dd - 1);
    return OleDate::fromParts(d.year(), d.month(), d.day());
}

OleDate AddSeconds(OleDate date, qint64 seconds)
{
    return OleDate::fromDateTime(date.toDateTime().addSecs(seconds));
}

std::optional<float> SampleReading(const QString& group, bool gasNamed, int decimals)
{
    if (group == QLatin1String("FEFE"))
        return -118.0f;
    if (group == QLatin1String("FFFF"))
        return kNoValue;
    bool ok = false;
    const uint raw = group.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (!gasNamed)
        return kNoValue;
    const auto value = static_cast<float>(static_cast<double>(raw) * std::pow(0.1, decimals));
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString ErrorCatchLine(const char* parser, int number, const QString& description)
{
    return QStringLiteral("<<< error catch in %1() >>> %2:%3").arg(QLatin1String(parser)).arg(number).arg(description);
}

bool ReadStartLine(const QString& text, bool checkOnly, LogHeader& header)
{
    const std::optional<OleDate> date = StrictDate(Chars(text, 5, 2), Chars(text, 7, 2), Chars(text, 9, 2));
    const std::optional<int> time = StrictTime(Chars(text, 11, 2), Chars(text, 13, 2), Chars(text, 15, 2));
    const std::optional<qint64> interval = WholeNumber(Chars(text, 17, 4));
    const bool intervalOk = interval && *interval >= 0 && *interval <= std::numeric_limits<qint32>::max();
    if (!checkOnly) {
        if (date)
            header.Dates = *date;
        if (date && time)
            header.Dates = AddSeconds(*date, *time);
        if (intervalOk)
            header.Interval = static_cast<qint32>(*interval);
    }
    return date && time && intervalOk;
}

namespace {

// One gas of the definitions line. False when it is defined but its numbers are no numbers.
bool readGas(bool disabled, const QString& name, const QString& fullText, const QString& stepText, bool checkOnly,
             GasListRecord& gas)
{
    if (disabled) {
        if (!checkOnly)
            gas.Enable = false;
        return true;
    }
    if (!WholeNumber(fullText) || !WholeNumber(stepText))
        return false;
    if (!checkOnly) {
        gas.Enable = true;
        gas.Name = name;
        gas.Full = modGasCommon::TextToValue(fullText);
        gas.Desit = modGasCommon::TextToValue(stepText);
        gas.Point = modGasCommon::CountDecimals(stepText);
    }
    return true;
}

} // namespace

bool ReadGasDefinitions(const QString& text, bool checkOnly, GasListRecord& gas4, GasListRecord& gas5)
{
    if (text.size() < 69)
        return false;
    // Gas 4 is told off by its first name piece and named by all four pieces, trimmed.
    const QString first4 = Chars(text, 5, 3);
    const QString name4 = (first4 + Chars(text, 18, 3) + Chars(text, 31, 3) + Chars(text, 44, 3)).trimmed();
    const bool gas4Ok = readGas(first4 == QLatin1String("***") || first4 == QLatin1String("   "), name4,
                                Chars(text, 47, 5), Chars(text, 52, 5), checkOnly, gas4);
    // Gas 5 keeps its name as it stands.
    const QString name5 = Chars(text, 57, 4);
    if (!readGas(name5 == QLatin1String("****") || name5 == QLatin1String("    "), name5, Chars(text, 61, 5),
                 Chars(text, 66, 5), checkOnly, gas5))
        return false;
    return gas4Ok;
}

} // namespace ReplyLine
