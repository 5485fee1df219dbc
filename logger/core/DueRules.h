// When a detector's next calibration or bump test falls due, and how stored dates are shown.
#pragma once

#include "common/Settings.h"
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

// Due colours (red + 256 x green + 65536 x blue); 0 is none.
constexpr qint32 kDueNoColour = 0;
constexpr qint32 kDueRed = Settings::Rgb(255, 0, 0);
constexpr qint32 kDueOrange = Settings::Rgb(255, 128, 0);

// Day number of 2000-01-01: stored dates count as set from then on; 1900-01-01 stands for none.
constexpr double kFirstValidDay = 36526.0;
bool IsValidLogDate(OleDate date);

// Whole days from now to the due moment (date + limit days, time of day kept), rounded to the nearest
// day with halves to the even day, and held in 16 bits: a count beyond them is clamped.
qint16 DueDaysLeft(OleDate date, int limitDays, OleDate now);

// 2 when the due moment lies before now; else 1 when fewer than soonDays whole days are left; else 0.
// The date's validity plays no part.
int GetDueState(OleDate date, int limitDays, int soonDays, OleDate now);

// The colour of a date's cell: none for a disabled gas or a date before 2000; red when the due moment
// lies before now or the date after now; orange when fewer than soonDays whole days are left.
qint32 GetDueColor(OleDate date, int limitDays, bool enabled, int soonDays, OleDate now);

// "Now" (5637) when overdue or dated in the future, else "Remaining n Day" (5638) with the days left;
// empty for a date before 2000. Neither the enable flag nor the due-soon margin counts.
QString GetDueText(OleDate date, int limitDays, OleDate now);

// The date as the system writes a general date (short date, then the time unless it is midnight);
// empty for a date that is not after day 0 or lies before the year 2000.
QString FormatLogDate(OleDate date);

// A date and time in the general form of FormatLogDate, whatever the year: the short date of QLocale()
// (the default locale, the system's unless a program sets another), then the time unless it is midnight.
QString GeneralDateText(const QDateTime& when);

} // namespace modMain
