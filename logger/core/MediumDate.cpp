#include "logger/core/MediumDate.h"

#include <QLocale>

namespace modMain {

QString MediumDateText(const QDate& date)
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::Japanese)
        return locale.toString(date, QStringLiteral("yy/MM/dd"));
    return locale.toString(date, QStringLiteral("dd-MMM-yy"));
}

} // namespace modMain
