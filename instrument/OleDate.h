// The 8-byte date of the detector's files and of the model: days since 1899-12-30 00:00 as a double.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cmath>

// Whole days count from 1899-12-30; the fraction is the time of day. For days before the epoch the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00), as OLE dates do.
// Conversions are exact to the second both ways. Date-times are naive: the detector's clock has no zone,
// so QDateTime values here carry Qt::UTC only as a neutral holder.
// A day count outside the years 100 to 9999 (OLE's own range), infinite or NaN, as a damaged file can
// hold, reads as the no-date 1900-01-01 00:00:00.
class OleDate
{
public:
    constexpr OleDate() = default;
    constexpr explicit OleDate(double days) : m_days(days) {}

    constexpr double value() const { return m_days; }

    static OleDate fromDateTime(const QDateTime& dt);
    static OleDate fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // The current local wall-clock time.
    static OleDate now();
    // "YYYY-MM-DD HH:MM:SS" (the database's form); an invalid text gives an invalid result (ok = false).
    static OleDate fromIsoText(const QString& text, bool* ok = nullptr);

    // 1900-01-01 00:00:00, the no-date value of log records and of the database.
    static constexpr OleDate noDate() { return OleDate(2.0); }
    // Day -101 (1899-09-20), the model's missing calibration or bump-test date.
    static constexpr OleDate missingDay() { return OleDate(-101.0); }

    // Rounded to the nearest second.
    QDateTime toDateTime() const;
    QDate date() const { return toDateTime().date(); }
    QTime time() const { return toDateTime().time(); }
    QString toIsoText() const;
    // "YYYY?MM?DD HH:MM:SS" with the given character between the date's parts: written straight from the
    // day and second, as exports and the database take thousands of them.
    QString toText(char16_t dateSeparator) const;

    // Whole days and seconds of the day, the fraction rounded to the nearest second.
    qint64 dayNumber() const;
    int secondOfDay() const;

    // False for a day count outside the years 100 to 9999, infinite or NaN; such a date converts as noDate().
    constexpr bool isInRange() const { return m_days > kBeforeFirstDay && m_days < kEndDay; }

    friend constexpr bool operator==(OleDate a, OleDate b) { return a.m_days == b.m_days; }
    friend constexpr bool operator<(OleDate a, OleDate b) { return a.m_days < b.m_days; }

private:
    // Open bounds: 0099-12-31 and 10000-01-01. Before the epoch the time of day makes a day's count more
    // negative, so the whole of 0100-01-01 lies above the first bound.
    static constexpr double kBeforeFirstDay = -657435.0;
    static constexpr double kEndDay = 2958466.0;
    double m_days = 0.0;
};

// Header-only so that every library, however low, can use the one date type.


namespace oledate_detail {
inline QDate epoch() { return QDate(1899, 12, 30); }
constexpr int kSecondsPerDay = 86400;

// Splits the day count into a whole day and a second of the day, rounding to the second. A count out of
// range (NaN included) is the no-date: no conversion below may see it.
inline void split(double v, qint64& day, int& sec)
{
    if (!OleDate(v).isInRange())
        v = OleDate::noDate().value();
    double whole = std::trunc(v);
    double frac = std::fabs(v - whole);
    auto s = static_cast<qint64>(std::llround(frac * oledate_detail::kSecondsPerDay));
    day = static_cast<qint64>(whole);
    if (s >= oledate_detail::kSecondsPerDay) {
        // Rounding reached midnight: the time moves on to the next day, on either side of the epoch.
        s -= oledate_detail::kSecondsPerDay;
        day += 1;
    }
    sec = static_cast<int>(s);
}
} // namespace oledate_detail

inline OleDate OleDate::fromDateTime(const QDateTime& dt)
{
    const qint64 day = oledate_detail::epoch().daysTo(dt.date());
    const int sec = dt.time().msecsSinceStartOfDay() / 1000;
    const double frac = static_cast<double>(sec) / oledate_detail::kSecondsPerDay;
    // Before the epoch the time of day still counts forward, but the fraction takes the day's sign.
    return OleDate(day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac);
}

inline OleDate OleDate::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    return fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

inline OleDate OleDate::now()
{
    const QDateTime local = QDateTime::currentDateTime();
    return fromDateTime(QDateTime(local.date(), local.time(), Qt::UTC));
}

inline OleDate OleDate::fromIsoText(const QString& text, bool* ok)
{
    // Read field by field: the text is a wall-clock time without a zone, so the local zone (its daylight
    // saving gaps, its rules) must play no part.
    const QString t = text.trimmed();
    const auto number = [&t](int at, int digits, int& value) {
        value = 0;
        for (int k = at; k < at + digits; ++k) {
            const QChar c = t.at(k);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool shaped = t.size() == 19 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-') &&
                        t.at(10) == QLatin1Char(' ') && t.at(13) == QLatin1Char(':') && t.at(16) == QLatin1Char(':') &&
                        number(0, 4, year) && number(5, 2, month) && number(8, 2, day) && number(11, 2, hour) &&
                        number(14, 2, minute) && number(17, 2, second);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    const bool valid = shaped && date.isValid() && time.isValid();
    if (ok)
        *ok = valid;
    if (!valid)
        return OleDate();
    return fromDateTime(QDateTime(date, time, Qt::UTC));
}

inline qint64 OleDate::dayNumber() const
{
    qint64 day;
    int sec;
    oledate_detail::split(m_days, day, sec);
    return day;
}

inline int OleDate::secondOfDay() const
{
    qint64 day;
    int sec;
    oledate_detail::split(m_days, day, sec);
    return sec;
}

inline QDateTime OleDate::toDateTime() const
{
    qint64 day;
    int sec;
    oledate_detail::split(m_days, day, sec);
    return QDateTime(oledate_detail::epoch().addDays(day), QTime(0, 0).addSecs(sec), Qt::UTC);
}

inline QString OleDate::toIsoText() const
{
    return toText(u'-');
}

inline QString OleDate::toText(char16_t dateSeparator) const
{
    qint64 day;
    int sec;
    oledate_detail::split(m_days, day, sec);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    oledate_detail::epoch().addDays(day).getDate(&year, &month, &dayOfMonth);
    // The years 100 to 9999 only (split sees to that): four digits.
    char16_t text[19];
    const auto two = [&text](int at, int value) {
        text[at] = char16_t(u'0' + value / 10);
        text[at + 1] = char16_t(u'0' + value % 10);
    };
    two(0, year / 100);
    two(2, year % 100);
    text[4] = dateSeparator;
    two(5, month);
    text[7] = dateSeparator;
    two(8, dayOfMonth);
    text[10] = u' ';
    two(11, sec / 3600);
    text[13] = u':';
    two(14, sec / 60 % 60);
    text[16] = u':';
    two(17, sec % 60);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}
