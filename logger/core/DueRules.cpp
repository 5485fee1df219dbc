// Due rules of calibrations and bump tests, and the display form of stored dates.
#include "logger/core/DueRules.h"

#include "logger/core/modMain.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace modMain {

// Works out how far a stored date is from its due moment and turns that into a state, a cell
// colour or a text. All three judge overdue on the exact fractional day count and only then go by
// the rounded count of DueDaysLeft. The colour and the text first drop dates before 2000, while
// the state takes a date as it comes.
bool IsValidLogDate(OleDate date)
{
    return date.value() >= kFirstValidDay;
}

qint16 DueDaysLeft(OleDate date, int limitDays, OleDate now)
{
    // Whole days added to the day count keep the time of day.
    const double left = date.value() + limitDays - now.value();
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(left);
    // The negated comparison also catches NaN, whose conversion to qint16 would be undefined, and
    // sends it to the lower limit.
    if (!(rounded >= std::numeric_limits<qint16>::min()))
        return std::numeric_limits<qint16>::min();
    if (rounded > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    return static_cast<qint16>(rounded);
}

int GetDueState(OleDate date, int limitDays, int soonDays, OleDate now)
{
    // Compared before rounding: a date 0.3 days past due rounds to 0 days left, which alone would
    // read as due soon at a margin of 1 or more.
    if (date.value() + limitDays < now.value())
        return DueOverdue;
    return DueDaysLeft(date, limitDays, now) < soonDays ? DueSoon : DueNot;
}

qint32 GetDueColor(OleDate date, int limitDays, bool enabled, int soonDays, OleDate now)
{
    if (!enabled || !IsValidLogDate(date))
        return kDueNoColour;
    if (date.value() + limitDays < now.value() || now.value() < date.value())
        return kDueRed;
    return DueDaysLeft(date, limitDays, now) < soonDays ? kDueOrange : kDueNoColour;
}

QString GetDueText(OleDate date, int limitDays, OleDate now)
{
    if (!IsValidLogDate(date))
        return {};
    if (date.value() + limitDays < now.value() || now.value() < date.value())
        return GetMessage(5637);
    return GetMessage(5638, {int(DueDaysLeft(date, limitDays, now))});
}

QString GeneralDateText(const QDateTime& when)
{
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString FormatLogDate(OleDate date)
{
    if (!IsValidLogDate(date))
        return {};
    const QDateTime when = date.toDateTime();
    if (!when.isValid())
        return {};
    return GeneralDateText(when);
}

} // namespace modMain
