// Process-wide values of the configuration program: the shared settings and paths, in one object so that a
// test can give each case its own folder. What the program edits (the detector's settings and the master's)
// is its controller's; what it is doing while it runs is its ConfigSession.
#pragma once

#include "common/AppContext.h"

namespace config {

struct ConfigContext : AppContext
{
    ConfigContext();
};

} // namespace config
