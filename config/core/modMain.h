// The configuration program's common helpers that need no window: the start-up values, the gas choice,
// the digit test, the title and the auto-calibration check. The helpers it shares with the logger are
// named here too, so callers find them all in one place.
#pragma once

#include "common/GasTable.h"
#include "common/SettingsFileFormat.h"
#include "messages/Messages.h"

#include <QString>

class clsInstrument;

namespace config {

struct ConfigContext;

namespace modMain {

using ::modMain::BlankToDashes;
using ::modMain::GetMessage;
using ::modMain::IsInputKey;
using ::modMain::ScrambleSetting;
using ::modMain::UnscrambleSetting;

// The built-in alternatives of the gas table: every channel's alternatives 1 to 8 lose name and enabled
// flag, then the program's eight gases are written (enabled, not locked).
void FillGasTable(GasTable& table);

// The start-up defaults of the settings values (run at the main window's load and again after a
// power-off): graph colours, display font size, conversion factor, ranges, default gases, user password,
// print widths, calibration waits. Values that a settings file may have set are only filled while unset.
void InitDefaults(ConfigContext& app);

// What the main window's load sets before it reads the settings file: no factory auto-calibration
// values, the built-in gas table, InitDefaults, the trend search window and the link's retry and
// time-out.
void SetStartUpValues(ConfigContext& app);

// Copies alternative `variant` of `channel` from the gas table into that gas of the detector's settings,
// through the setters (each raises its change flag), and enables the gas. A channel outside 0 to 3 or
// a variant outside the table changes nothing.
void SetGasDefaults(clsInstrument& detector, const GasTable& table, int channel, int variant);
// The same from a row the gas choice offered (see SettingRules::OfferedTable).
void SetGasDefaults(clsInstrument& detector, int channel, const GasTableRow& row);

// True when every character is a decimal digit "0" to "9"; the empty text is True.
bool IsDigits(const QString& text);

// The program's title (text 5011).
QString AppTitle();

// Whether an auto-calibration concentration suits the gas of `channel` in the detector's settings: a
// negative (unset) one always does; otherwise it must be at most (oxygen, "OXY") or at least (any other
// gas) the gas's warning level, or a default level by channel while the warning level is unset.
bool CheckAutoCalRange(const clsInstrument& detector, int channel, float concentration);

} // namespace modMain

} // namespace config
