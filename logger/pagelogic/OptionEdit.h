// The rules of the Option page without a window: the checks of a detector's alarm points and
// auto-calibration values, what "Update" refuses, and how a typed alarm-grid cell becomes a value.
#pragma once

#include <QString>

class clsInstrument;

namespace OptionEdit {

// Grid layout: rows 0 and 1 are headings, row g + 2 is gas channel g; column 0 the gas, then the items.
inline constexpr int kFirstGasRow = 2;
enum Column : int
{
    ColGas = 0,
    ColWarning = 1,
    ColAlarm = 2,
    ColStel = 3,
    ColTwa = 4,
    ColAutoCal = 5,
};

// Longest text of the identity boxes: serial number, station ID, user ID.
inline constexpr int kIdentityLimits[3] = {20, 16, 16};

// True when the warning and alarm points of the channel are in order; a point not set (negative) passes.
// Oxygen on channel 1 alarming on a falling concentration (AlarmO2 set) wants warning >= alarm.
bool AlarmOrderOk(const clsInstrument& instrument, int channel);

// True when value is an acceptable auto-calibration concentration for the channel; a value not set
// (negative) passes. The limit is the gas's warning point, or a default by channel without one; "OXY"
// must stay at or below it, any other gas at or above it.
bool AutoCalInRange(const clsInstrument& instrument, int channel, float value);

// True for a cell of the value block (gas rows, columns Warning to Auto Cal.) that is not locked.
bool CellEditable(int row, int column, bool locked);

// What a typed cell text becomes.
struct EditResult
{
    bool accepted = false; // false: the editor stays open with the user's text
    float value = 0.0f;    // the value to store (-101 for no value)
    QString shownText;     // the cell's text once stored
    QString why;           // refused: the rule the text breaks, in the interface language
};

// The rule of a committed edit of the cell (column, gas), SettingRules::EditPoint: an empty text or one
// holding "--" clears the item (-101, shown "-----"); a number from 0 to the gas's full scale, on its step,
// in order with the gas's other point and (Auto Cal.) suiting the gas is taken as typed and shown with its
// decimals; anything else, and any cell outside the value block, is refused with the rule it breaks.
EditResult ApplyOptionEdit(const clsInstrument& instrument, const QString& text, int column, int gas);

// The item of a value column for a gas, read and written through the instrument's accessors (the
// setters raise the item's change flag).
float OptionValue(const clsInstrument& instrument, int column, int gas);
void StoreOptionValue(clsInstrument& instrument, int column, int gas, float value);

// The identity text typed into box 0 to 2 as it is kept: letters upper-cased; false when a character is
// not one of an identifier's (blank, "*", "-", digits, letters) or the text is longer than the box allows.
bool IdentityText(int box, QString& text);

} // namespace OptionEdit
