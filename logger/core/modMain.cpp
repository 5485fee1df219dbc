// Message texts and common helpers.
#include "logger/core/modMain.h"

namespace modMain {

QString GetMessage(int number, const QVariantList& args)
{
    Q_UNUSED(args);
    return QString::number(number);
}

} // namespace modMain
