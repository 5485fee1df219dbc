// Conversions of the OLE-style day count.
#include "instrument/OleDate.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

// Splits the day count into a whole day and a second of the day, rounding to the second.
void split(double v, qint64& day, int& sec)
{
    double whole = std::trunc(v);
    double frac = std::fabs(v - whole);
    auto s = static_cast<qint64>(std::llround(frac * kSecondsPerDay));
    day = static_cast<qint64>(whole);
    if (s >= kSecondsPerDay) {
        // Rounding reached midnight: the time moves on to the next day, on either side of the epoch.
        s -= kSecondsPerDay;
        day += 1;
    }
    sec = static_cast<int>(s);
}
} // namespace

OleDate OleDate::fromDateTime(const QDateTime& dt)
{
    const qint64 day = kEpoch.daysTo(dt.date());
    const int sec = dt.time().msecsSinceStartOfDay() / 1000;
    const double frac = static_cast<double>(sec) / kSecondsPerDay;
    // Before the epoch the time of day still counts forward, but the fraction takes the day's sign.
    return OleDate(day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac);
}

OleDate OleDate::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    return fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

OleDate OleDate::now()
{
    const QDateTime local = QDateTime::currentDateTime();
    return fromDateTime(QDateTime(local.date(), local.time(), Qt::UTC));
}

OleDate OleDate::fromIsoText(const QString& text, bool* ok)
{
    const QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (ok)
        *ok = dt.isValid();
    if (!dt.isValid())
        return OleDate();
    return fromDateTime(QDateTime(dt.date(), dt.time(), Qt::UTC));
}

qint64 OleDate::dayNumber() const
{
    qint64 day;
    int sec;
    split(m_days, day, sec);
    return day;
}

int OleDate::secondOfDay() const
{
    qint64 day;
    int sec;
    split(m_days, day, sec);
    return sec;
}

QDateTime OleDate::toDateTime() const
{
    qint64 day;
    int sec;
    split(m_days, day, sec);
    return QDateTime(kEpoch.addDays(day), QTime(0, 0).addSecs(sec), Qt::UTC);
}

QString OleDate::toIsoText() const
{
    return toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
