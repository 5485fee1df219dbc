// The rules of the main window's settings page that need no window: when it shows settings, the order
// of warning and alarm, the auto-calibration values kept for the calibration window, and what an edited
// value cell of the gas grid stores.
#pragma once

#include <QString>

#include <optional>

class clsInstrument;

namespace config {

struct ConfigContext;

namespace SettingsPage {

// Columns of the gas grid's value cells.
enum Column : int
{
    ColGas = 0,
    ColEnable = 1,
    ColWarning = 2,
    ColAlarm = 3,
    ColStel = 4,
    ColTwa = 5,
    ColAutoCal = 6,
};
inline constexpr int kRows = 6; // two header rows, then gases 0 to 3
inline constexpr int kCols = 7;
inline constexpr int kFirstGasRow = 2;

// False (the empty page) while no detector is connected (link status 0) or the detector's settings hold
// neither read nor imported values.
bool ShowsSettings(qint32 linkStatus, const clsInstrument& detector);

// True when the gas's warning and alarm levels are in order or one of them is unset. Oxygen (gas 1) with
// the "L-LL" alarm type (AlarmO2 not 0) alarms below its warning level, every other gas above it.
bool CheckAlarmOrder(const clsInstrument& detector, int gas);

// AutoCalValues := the detector's auto-calibration values, the default settings' where one is unset.
void KeepAutoCalValues(ConfigContext& app);

// An edit of the value cell (gas, col) of the detector's settings, with numbers written with ".": a number
// from 0 to the gas's full scale is stored rounded to the gas's step (an auto-calibration value must also
// suit the gas), and the text shows it with the gas's decimals; a text holding "--", or a blank one, makes
// the value unset ("-----"). Anything else is refused: nullopt, nothing stored. Columns other than 2 to 6
// store nothing.
std::optional<QString> ApplyValueEdit(ConfigContext& app, int gas, int col, const QString& text);

} // namespace SettingsPage

} // namespace config
