// Process-wide values of the configuration program: the shared settings and paths with this program's
// own run state, in one object so that a test can give each case its own folder.
#pragma once

#include "common/AppContext.h"
#include "common/OperationState.h"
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

    OperationState Operation = OperationState::Idle;
    // Readings of gases 1 to 4 shown last by the detector (-101: none).
    std::array<float, 4> LiveGasValues{-101.0f, -101.0f, -101.0f, -101.0f};
    bool PasswordPassed = false;          // the start-up gate was passed
    std::array<bool, 4> CalibSelection{}; // gases chosen for span calibration
    bool CalibrationWindowOpen = false;
    bool GridUpdating = false; // code is filling a grid: its edit handlers stand still

private:
    std::optional<clsInstrument> m_detector;
    std::optional<clsInstrument> m_master;
};

} // namespace config
