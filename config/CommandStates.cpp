// Command enabling of the main window.
#include "config/CommandStates.h"

namespace config {

// Update asks the most: connected with settings present but no detector read, Calibration is
// enabled while Update is not. FileCommands depends on no input.
CommandStates EnableCommands(bool connected, bool settingsPresent, bool detectorRead)
{
    CommandStates s;
    s.SettingsInput = settingsPresent;
    s.ReadCommands = connected;
    s.DateTime = connected;
    s.Update = connected && settingsPresent && detectorRead;
    s.Calibration = connected && settingsPresent;
    s.Suffix = connected;
    s.FileCommands = true;
    return s;
}

} // namespace config
