// Message texts of the string tables and the small helpers every part of the logger uses.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace modMain {

// The text of a string-table number with its markers replaced by the arguments.
QString GetMessage(int number, const QVariantList& args = {});

} // namespace modMain
