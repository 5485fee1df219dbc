// The medium date form of the trend graph's bottom title.
#include "logger/core/MediumDate.h"

namespace modMain {

QString MediumDateText(const QDate& date, const QLocale& locale)
{
    if (locale.language() == QLocale::Japanese)
        return locale.toString(date, QStringLiteral("yy/MM/dd"));
    return locale.toString(date, QStringLiteral("dd-MMM-yy"));
}

} // namespace modMain
