// The configuration program's English string table; texts are kept exactly, blanks and spelling included.
#include "config/StringTable.h"

namespace config {

namespace {
// clang-format off
constexpr platform::StringTableEntry kTable[] = {
    {99, "It has already started."},
    {101, "EN"},
    {5011, "Nivora - Setup Program for User"},
    {5373, "End ?"},
    {7005, "Please input password."},
    {7010, "OK"},
    {7011, "Cancel"},
    {7101, "Incorrect Password Entered"},
    {7102, "Password"},
};
// clang-format on
} // namespace

std::span<const platform::StringTableEntry> ConfigStringTableEn()
{
    return kTable;
}

} // namespace config
