// Short date-time texts written with the user's date and time separators.
#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// "mm/dd hh:nn:ss": month, day, hours (24-hour clock), minutes and seconds with two digits each; "/" and
// ":" are the user's date and time separators.
QString MonthDayTimeText(const QDateTime& at);

// The medium date form of titles: the user's long date without its weekday and with short month names
// ("Mar 5, 2009", "2009年3月5日").
QString MediumDateText(const QDate& date);

} // namespace platform
