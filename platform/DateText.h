// Short date-time texts written with the user's date and time separators.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

// "mm/dd hh:nn:ss": month, day, hours (24-hour clock), minutes and seconds with two digits each; "/" and
// ":" are the locale's date and time separators, and the day comes before the month where the locale's
// short date puts it first ("06.05 10:00:10" in German for 6 May, "05/06 10:00:10" in American English).
QString DayTimeText(const QDateTime& at, const QLocale& locale = QLocale());

// The named medium date form: day, abbreviated month and two-digit year in the locale's language
// ("06-May-24", "06-Mai-24"); in Japanese, whose months have no short names, the year comes first
// ("24/05/06").
QString MediumDateText(const QDate& date, const QLocale& locale = QLocale());

// A trend graph's title time, on screen and on paper alike: the medium date, a blank and the time with
// seconds on the 24-hour clock ("06-May-24 09:00:00").
QString MediumDateTimeText(const QDateTime& at, const QLocale& locale = QLocale());

} // namespace platform
