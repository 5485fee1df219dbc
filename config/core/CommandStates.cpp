// Command enabling of the main window.
#include "config/core/CommandStates.h"

namespace config {

// Derives each switch afresh from three flags; a blank page on a connected detector allows
// Calibration but not Update, which needs all three.
CommandStates EnableCommands(bool connected, bool settingsPresent, bool settingsToWrite)
{
    CommandStates s;
    s.SettingsInput = settingsPresent;
    s.ReadCommands = connected;
    s.DateTime = connected;
    s.Update = connected && settingsPresent && settingsToWrite;
    s.Calibration = connected && settingsPresent;
    s.Suffix = connected;
    s.FileCommands = true;
    s.PageCommands = settingsToWrite;
    return s;
}

} // namespace config
