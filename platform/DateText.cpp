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

// Whether the locale's short date writes the day before the month ("dd.MM.yy", not "M/d/yy" or
// "yyyy/MM/dd"). The C locale, which stands for no user's choice, keeps the month first.
bool dayFirst(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return false;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    qsizetype day = -1;
    qsizetype month = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'd' && day < 0)
            day = i;
        else if (!quoted && c == u'M' && month < 0)
            month = i;
    }
    return day >= 0 && month >= 0 && day < month;
}

} // namespace

QString DayTimeText(const QDateTime& at, const QLocale& locale)
{
    const QString dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    const QString day = two(at.date().day());
    const QString month = two(at.date().month());
    return (dayFirst(locale) ? day + dateSeparator + month : month + dateSeparator + day) + u' ' +
           two(at.time().hour()) + timeSeparator + two(at.time().minute()) + timeSeparator + two(at.time().second());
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
