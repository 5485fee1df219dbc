// The configuration program's Japanese string table; texts are kept exactly, blanks and spelling included.
#include "config/StringTable.h"

namespace config {

namespace {
// clang-format off
constexpr platform::StringTableEntry kTable[] = {
    {99, "既に起動しています。"},
    {101, "JP"},
    {5011, "Nivora 設定ﾌﾟﾛｸﾞﾗﾑ for User"},
    {5373, "ﾌﾟﾛｸﾞﾗﾑを終了してよろしいですか？"},
    {7005, "ﾊﾟｽﾜｰﾄﾞを入力してください。"},
    {7010, "OK"},
    {7011, "ｷｬﾝｾﾙ"},
    {7101, "ﾊﾟｽﾜｰﾄﾞが合いません。"},
    {7102, "ﾊﾟｽﾜｰﾄﾞ"},
};
// clang-format on
} // namespace

std::span<const platform::StringTableEntry> ConfigStringTableJa()
{
    return kTable;
}

} // namespace config
