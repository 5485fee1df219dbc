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
    bool FileCommands = true;  // Load local file
    bool PageCommands = false; // Detail Settings, Store local file
};

// connected: the link is in command mode. settingsPresent: the detector's settings were read, or a master
// was imported, or the blank page was opened for editing. settingsToWrite: those settings came from a read
// of the detector now connected or from an imported master file; only then may Update write, so that the
// blank page never overwrites a detector. The page's own commands (Detail Settings, Store local file) need a
// page a read or a master file filled, connected or not: the blank page's values are no detector's.
CommandStates EnableCommands(bool connected, bool settingsPresent, bool settingsToWrite);

} // namespace config
