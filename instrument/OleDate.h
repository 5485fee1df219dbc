// The 8-byte date of the detector's files and of the model: days since 1899-12-30 00:00 as a double.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Whole days count from 1899-12-30; the fraction is the time of day. For days before the epoch the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00), as OLE dates do.
// Conversions are exact to the second both ways. Date-times are naive: the detector's clock has no zone,
// so QDateTime values here carry Qt::UTC only as a neutral holder.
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

    // Whole days and seconds of the day, the fraction rounded to the nearest second.
    qint64 dayNumber() const;
    int secondOfDay() const;

    friend constexpr bool operator==(OleDate a, OleDate b) { return a.m_days == b.m_days; }
    friend constexpr bool operator<(OleDate a, OleDate b) { return a.m_days < b.m_days; }

private:
    double m_days = 0.0;
};
