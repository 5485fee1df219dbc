// The medium date form: the user's date with the month abbreviated.
#pragma once

#include <QDate>
#include <QString>

namespace modMain {

// Day, abbreviated month and two-digit year in the system's language ("15-Jun-24"); a Japanese system,
// whose months have no short names, writes the year first ("24/06/15").
QString MediumDateText(const QDate& date);

} // namespace modMain
