// The logger's string tables, English and Japanese: number -> UTF-8 text. The shared link code's texts
// (messages/SharedStringTable.h) complete them; the two never hold the same number.
#pragma once

#include "platform/StringTable.h"

#include <span>

namespace modMain {

std::span<const platform::StringTableEntry> LoggerStringTableEn();
std::span<const platform::StringTableEntry> LoggerStringTableJa();

} // namespace modMain
