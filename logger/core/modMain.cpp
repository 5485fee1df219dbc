// Message texts and common helpers.
#include "logger/core/modMain.h"

#include "logger/core/StringTable.h"
#include "platform/DateText.h"
#include "platform/StringTable.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaType>

namespace modMain {

namespace {

constexpr QChar kBlank = u' ';

// Removes leading and trailing blanks only; other white space belongs to the text.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == kBlank)
        ++begin;
    while (end > begin && text.at(end - 1) == kBlank)
        --end;
    return text.mid(begin, end - begin);
}

// The standard conversion of an argument; Booleans read "True" and "False" as the callers expect.
QString argumentText(const QVariant& arg)
{
    if (arg.typeId() == QMetaType::Bool)
        return arg.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return arg.toString();
}

QString formatExtremeDate(float value, OleDate date)
{
    // -118 is the value code of a reading that has no extreme.
    if (value == -118.0f)
        return QStringLiteral("-----");
    if (date.dayNumber() == OleDate::noDate().dayNumber() && date.secondOfDay() == 0)
        return QStringLiteral("*****");
    return platform::MonthDayTimeText(date.toDateTime());
}

} // namespace

void UseLoggerStringTable()
{
    platform::RegisterStringTables(LoggerStringTableEn(), LoggerStringTableJa());
}

QString GetMessage(int number, const QVariantList& args)
{
    if (!platform::HasStringTables())
        UseLoggerStringTable();
    return ExpandMarkers(platform::StringTableText(number), args);
}

QString ExpandMarkers(const QString& text, const QVariantList& args)
{
    // One pass over the table's text: argument texts are copied as they are, so a "~" inside an
    // argument (a short folder name such as "PROGRA~1") stays and the substitution always ends.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'~') {
            out.append(c);
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "~" at the end is dropped like any other marker
        const QChar next = text.at(++i);
        if (next.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // the character after "~" is one code point
        const char16_t m = next.toLower().unicode();
        if (m == u'c') {
            out.append(QStringLiteral("\r\n"));
        } else if (m == u't') {
            out.append(u'\t');
        } else if (m >= u'0' && m <= u'9') {
            const int d = m - u'0';
            if (d >= 1 && d <= args.size())
                out.append(argumentText(args.at(d - 1)));
        }
    }
    return out;
}

QString BlankToDashes(const QString& text, qint32 kind)
{
    const QString trimmed = trimBlanks(text);
    if (!trimmed.isEmpty())
        return trimmed;
    switch (kind) {
    case kUserId:
    case kStationId:
        return QString(16, u'-');
    case kSerialNo:
    case kSensorSerialNo:
        return QString(20, u'-');
    default:
        return QStringLiteral("*");
    }
}

QString FormatMaxDate(float value, OleDate date)
{
    return formatExtremeDate(value, date);
}

QString FormatMinDate(float value, OleDate date)
{
    return formatExtremeDate(value, date);
}

bool IsInputKey(int keyCode)
{
    return keyCode == 8 || keyCode == ' ' || keyCode == '*' || keyCode == '-' || (keyCode >= '0' && keyCode <= '9') ||
           (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z');
}

qint32 LeadingNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return 0;
    const qsizetype blank = text.indexOf(kBlank);
    const QString word = trimBlanks(blank < 0 ? text : text.left(blank));
    bool converted = false;
    const qint32 n = word.toInt(&converted);
    if (ok)
        *ok = converted;
    return converted ? n : 0;
}

QString DropLastTwo(const QString& text)
{
    if (text.size() < 3)
        return QString();
    return text.left(text.size() - 2);
}

QString LastWord(const QString& text)
{
    QString rest = text;
    for (qsizetype blank = rest.indexOf(kBlank); blank >= 0; blank = rest.indexOf(kBlank))
        rest = trimBlanks(rest.mid(blank + 1));
    return rest;
}

qint32 MakeLanguageId(quint8 primaryLanguage, quint8 subLanguage)
{
    return static_cast<qint32>(subLanguage) * 1024 + primaryLanguage;
}

qint32 MakeLocaleId(qint32 languageId)
{
    constexpr qint32 kSortDefault = 0;
    return kSortDefault * 65536 + languageId;
}

} // namespace modMain
