// The texts of the shared link code (serial-log lines, the no-response line, the converter lookup box),
// English and Japanese, under the numbers both programs use for them.
#pragma once

#include "platform/StringTable.h"

#include <span>

namespace messages {

std::span<const platform::StringTableEntry> SharedStringTableEn();
std::span<const platform::StringTableEntry> SharedStringTableJa();

} // namespace messages
