// The rules of the main window's settings page that need no window: when it shows settings, the order
// of warning and alarm, the auto-calibration values kept for the calibration window, what an edited
// value cell of the gas grid stores, a gas switched on or off, locked gases, and the identity fields.
#pragma once

#include <QString>

#include <array>
#include <optional>

class clsInstrument;
struct GasTableRow;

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
void KeepAutoCalValues(ConfigContext& app, const clsInstrument& detector);

// An edit of the value cell (gas, col) of the detector's settings, numbers written with the system's decimal
// separator or with ".": a value that passes the cell's checks (SettingRules::EditPoint: from 0 to the gas's
// full scale, on its step, warning and alarm in order, an auto-calibration value that suits the gas) is
// stored as typed, and the text shows it with the gas's decimals; a text holding "--", or a blank one, makes
// the value unset ("-----"). Anything else is refused: nullopt, nothing stored, and why (when given) the rule
// the text breaks. Columns other than 2 to 6 store nothing.
std::optional<QString> ApplyValueEdit(clsInstrument& detector, int gas, int col, const QString& text,
                                      QString* why = nullptr);

// The user confirmed switching gas off: every gas on or off as its enable box shows (ticked), and the
// gas's alarm points and auto-calibration value unset.
void SwitchGasOff(clsInstrument& detector, int gas, const std::array<bool, 4>& ticked);

// The user chose row of the gas choice for gas: the gas takes the row's definition and points and is on,
// a chosen oxygen alarms high ("H-HH"), its auto-calibration value is kept for the calibration window, and
// its over-scale flag is set.
void SwitchGasOn(ConfigContext& app, clsInstrument& detector, int gas, const GasTableRow& row);

// The text of identity field index (0 serial number, 1 station ID, 2 user ID) as the settings hold it.
QString IdentityText(const clsInstrument& detector, int index);
// A text the user typed into identity field index: stored when the identity filter takes it whole (false,
// nothing stored, when it does not).
bool StoreIdentity(clsInstrument& detector, int index, const QString& text);

} // namespace SettingsPage

} // namespace config
