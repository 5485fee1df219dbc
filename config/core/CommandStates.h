// Which commands and inputs of the main window the user may use, from the link's state and from what the
// detector's settings hold.
#pragma once

namespace config {

struct CommandStates
{
    bool SettingsInput = false; // identity fields, interval list, settings grid
    bool ReadCommands = false;  // Instrument Information, Get & Save, Power Off
    bool DateTime = false;
    bool Update = false;
    bool Calibration = false;
    bool Suffix = false;
    bool FileCommands = true; // Detail Settings, Load and Store local file
};

// connected: the link is in command mode. settingsPresent: the detector's settings were read, or a master
// was imported, or the blank page was opened for editing. settingsToWrite: those settings came from a read
// of the detector now connected or from an imported master file; only then may Update write, so that the
// blank page never overwrites a detector.
CommandStates EnableCommands(bool connected, bool settingsPresent, bool settingsToWrite);

} // namespace config
