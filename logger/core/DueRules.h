// When a detector's next calibration or bump test falls due, and how stored dates are shown.
#pragma once

#include "instrument/OleDate.h"

#include <QDateTime>
#include <QString>

namespace modMain {

// Due states.
enum DueState : int
{
    DueNot = 0,
    DueSoon = 1,
    DueOverdue = 2,
};

// Whole days from now to the due moment (date + limit days, time of day kept), rounded to the nearest
// day with halves to the even day, and held in 16 bits: a count beyond them is clamped.
qint16 DueDaysLeft(OleDate date, int limitDays, OleDate now);

// 2 when the due moment lies before now; else 1 when fewer than soonDays whole days are left; else 0.
// The date's validity plays no part.
int GetDueState(OleDate date, int limitDays, int soonDays, OleDate now);

// The date as the system writes a general date (short date, then the time unless it is midnight);
// empty for a date that is not after day 0 or lies before the year 2000.
QString FormatLogDate(OleDate date);

// A date and time in the general form of FormatLogDate, whatever the year.
QString GeneralDateText(const QDateTime& when);

} // namespace modMain
