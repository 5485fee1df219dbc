// Linked into every test of the logger's parts: the logger's texts are registered before the first test
// runs, as the program registers them at the start of main().
#include "logger/core/modMain.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    modMain::UseLoggerStringTable();
    return true;
}();

} // namespace
