// Date-time texts with the separators of the user's locale.
#include "platform/DateText.h"

namespace platform {

namespace {

// The user's separator in a date or time format: its first mark that is no field letter, digit, blank or
// quote (the C locale's short date has none, so the fallback serves).
QString separatorOf(const QString& format, const QString& fallback)
{
    for (const QChar c : format) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'')
            return QString(c);
    }
    return fallback;
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString MonthDayTimeText(const QDateTime& at)
{
    const QLocale locale;
    const QString dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    return two(at.date().month()) + dateSeparator + two(at.date().day()) + u' ' + two(at.time().hour()) +
           timeSeparator + two(at.time().minute()) + timeSeparator + two(at.time().second());
}

QString MediumDateText(const QDate& date, const QLocale& locale)
{
    if (locale.language() == QLocale::Japanese)
        return locale.toString(date, QStringLiteral("yy/MM/dd"));
    // Short month names that end in a point ("Feb.", "févr.") lose it: the dashes already part the fields.
    QString month = locale.monthName(date.month(), QLocale::ShortFormat);
    if (month.endsWith(u'.'))
        month.chop(1);
    return locale.toString(date, QStringLiteral("dd")) + u'-' + month + u'-' +
           locale.toString(date, QStringLiteral("yy"));
}

QString MediumDateTimeText(const QDateTime& at, const QLocale& locale)
{
    return MediumDateText(at.date(), locale) + at.time().toString(QStringLiteral(" HH:mm:ss"));
}

} // namespace platform
