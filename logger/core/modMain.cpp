// The logger's string tables and its common helpers.
#include "logger/core/modMain.h"

#include "instrument/NoValue.h"
#include "logger/core/StringTable.h"
#include "platform/DateText.h"
#include "platform/StringTable.h"

#include <QDateTime>
#include <QLocale>

namespace modMain {

namespace {

constexpr QChar kBlank = u' ';

QString formatExtremeDate(float value, OleDate date)
{
    // -118 is the value code of a reading that has no extreme.
    if (value == -118.0f)
        return kNoValueShownText;
    // The day of noDate counts as no date only at second 0; the same day with a later time is
    // still written out as a date.
    if (date.dayNumber() == OleDate::noDate().dayNumber() && date.secondOfDay() == 0)
        return QStringLiteral("*****");
    return platform::DayTimeText(date.toDateTime());
}

} // namespace

void UseLoggerStringTable()
{
    platform::RegisterStringTables(LoggerStringTableEn(), LoggerStringTableJa());
    UseSharedStringTables();
}

QString FormatMaxDate(float value, OleDate date)
{
    return formatExtremeDate(value, date);
}

QString FormatMinDate(float value, OleDate date)
{
    return formatExtremeDate(value, date);
}

// Empty text is a valid 0 and leaves ok true, while a first word that is no whole number, or is
// out of range, gives 0 with ok false. "12 abc" gives 12; " 12" fails, since nothing stands before
// its first blank.
qint32 LeadingNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return 0;
    const qsizetype blank = text.indexOf(kBlank);
    const QString word = TrimBlanks(blank < 0 ? text : text.left(blank));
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
    // Each pass cuts through the first blank, so "a b c" becomes "b c", then "c"; text without a
    // blank comes back untrimmed.
    for (qsizetype blank = rest.indexOf(kBlank); blank >= 0; blank = rest.indexOf(kBlank))
        rest = TrimBlanks(rest.mid(blank + 1));
    return rest;
}

qint32 MakeLanguageId(quint8 primaryLanguage, quint8 subLanguage)
{
    // The sublanguage sits above the low ten bits: primary 9 with sublanguage 1 gives 1024 + 9 =
    // 1033.
    return static_cast<qint32>(subLanguage) * 1024 + primaryLanguage;
}

qint32 MakeLocaleId(qint32 languageId)
{
    constexpr qint32 kSortDefault = 0;
    // With sort 0 the language id passes through unchanged.
    return kSortDefault * 65536 + languageId;
}

} // namespace modMain
