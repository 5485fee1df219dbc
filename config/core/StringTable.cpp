// Registration of the configuration program's string tables.
#include "config/core/StringTable.h"

#include "messages/Messages.h"

namespace config {

void UseStringTables()
{
    // The link's and the model's texts come with the code below, not from the logger's tables.
    platform::RegisterStringTables(ConfigStringTableEn(), ConfigStringTableJa());
    ::modMain::UseSharedStringTables();
}

} // namespace config
