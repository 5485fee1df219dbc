// Process-wide values of the configuration program: the logger's context (paths and every settings value)
// with this program's own globals, in one object so that a test can give each case its own folder.
#pragma once

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"

#include <array>
#include <optional>

namespace config {

struct ConfigContext : AppContext
{
    ConfigContext();

    // The detector's settings as read, edited and written back, and those of a master file; each is made
    // when first asked for.
    clsInstrument& DetectorInstrument();
    clsInstrument& MasterInstrument();

    std::array<bool, 4> CalibSelection{}; // gases chosen for span calibration
    bool CalibrationWindowOpen = false;
    bool GridUpdating = false; // code is filling a grid: its edit handlers stand still

private:
    std::optional<clsInstrument> m_detector;
    std::optional<clsInstrument> m_master;
};

// The running program's context; tests make their own.
ConfigContext& App();

} // namespace config
