// The configuration program's string tables, English and Japanese: number -> UTF-8 text.
#pragma once

#include "platform/StringTable.h"

#include <span>

namespace config {

std::span<const platform::StringTableEntry> ConfigStringTableEn();
std::span<const platform::StringTableEntry> ConfigStringTableJa();

// Makes this program's tables the ones GetMessage reads; run in main() before any window or the link.
// A number this program's tables lack comes from the shared code's own texts (the link's and the
// model's, messages/SharedStringTable.h).
void UseStringTables();

} // namespace config
