// Process-wide values of the configuration program: the shared settings and paths, in one object so that a
// test can give each case its own folder. What the program is doing while it runs is its ConfigSession.
#pragma once

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"

#include <optional>

namespace config {

struct ConfigContext : AppContext
{
    ConfigContext();

    // The detector's settings as read, edited and written back, and those of a master file; each is made
    // when first asked for.
    clsInstrument& DetectorInstrument();
    clsInstrument& MasterInstrument();

private:
    std::optional<clsInstrument> m_detector;
    std::optional<clsInstrument> m_master;
};

} // namespace config
