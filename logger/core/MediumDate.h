// The medium date form: the user's date with the month abbreviated.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace modMain {

// Day, abbreviated month and two-digit year in the locale's language ("15-Jun-24"); in Japanese, whose
// months have no short names, the year comes first ("24/06/15").
QString MediumDateText(const QDate& date, const QLocale& locale = QLocale::system());

} // namespace modMain
