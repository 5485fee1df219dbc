// Short date-time texts written with the user's date and time separators.
#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// "mm/dd hh:nn:ss": month, day, hours (24-hour clock), minutes and seconds with two digits each; "/" and
// ":" are the user's date and time separators.
QString MonthDayTimeText(const QDateTime& at);

} // namespace platform
