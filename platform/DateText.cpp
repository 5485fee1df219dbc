// Date-time texts with the separators of the user's locale.
#include "platform/DateText.h"

#include <QLocale>
#include <QRegularExpression>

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

QString MediumDateText(const QDate& date)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday with the separators that join it to the rest, before or after it.
    static const QRegularExpression weekday(QStringLiteral("^dddd[,.\\s]*|[,\\s]*dddd"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace platform
