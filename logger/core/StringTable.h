// The logger's string tables, English and Japanese: number -> UTF-8 text.
#pragma once

#include "platform/StringTable.h"

#include <span>

namespace modMain {

std::span<const platform::StringTableEntry> LoggerStringTableEn();
std::span<const platform::StringTableEntry> LoggerStringTableJa();

} // namespace modMain
