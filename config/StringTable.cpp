// Registration of the configuration program's string tables.
#include "config/StringTable.h"

#include "logger/core/StringTable.h"

#include <set>
#include <vector>

namespace config {

namespace {

// This program's texts first; the shared table fills in the numbers it does not have.
std::vector<platform::StringTableEntry> Merged(std::span<const platform::StringTableEntry> own,
                                               std::span<const platform::StringTableEntry> shared)
{
    std::vector<platform::StringTableEntry> table(own.begin(), own.end());
    std::set<int> numbers;
    for (const platform::StringTableEntry& e : own)
        numbers.insert(e.number);
    for (const platform::StringTableEntry& e : shared) {
        if (!numbers.contains(e.number))
            table.push_back(e);
    }
    return table;
}

} // namespace

void UseStringTables()
{
    static const std::vector<platform::StringTableEntry> en =
        Merged(ConfigStringTableEn(), modMain::LoggerStringTableEn());
    static const std::vector<platform::StringTableEntry> ja =
        Merged(ConfigStringTableJa(), modMain::LoggerStringTableJa());
    platform::RegisterStringTables(en, ja);
}

} // namespace config
