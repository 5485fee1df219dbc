// The checks a detector's settings pass before either program writes them, whether typed on a page or read
// from a file: alarm points within the gas's scale and in order, auto-calibration values that suit the
// gas, identity texts, the function settings' ranges, the password's form and the gas kinds a channel
// may carry. Both settings pages and the master file call these; none of them keeps a copy.
#pragma once

#include "instrument/NoValue.h"
#include "instrument/SettingItems.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class clsInstrument;
class GasTable;

namespace SettingRules {

// True when the gas's warning and alarm points are in order or one of them is unset. Oxygen (gas 1) with
// the "L-LL" alarm type (AlarmO2 not 0) alarms below its warning point, every other gas above it.
bool AlarmOrderOk(const clsInstrument& instrument, int gas);

// Whether an auto-calibration concentration suits the gas: an unset (negative) one always does;
// otherwise it must be at most ("OXY") or at least (any other gas) the gas's warning point, or a default
// point by channel while the warning point is unset. A gas outside 0 to 3 takes any.
bool AutoCalInRange(const clsInstrument& instrument, int gas, float concentration);

// What a typed cell of a gas's alarm points or auto-calibration value becomes.
struct PointEdit
{
    bool Accepted = false; // false: the editor stays open with the user's text
    float Value = kNoValue; // the value to store
    QString Shown;         // the cell's text once stored
    QString Why;           // refused: the rule the text breaks, in the interface language
};
// A blank text, or one holding "--", unsets the value; a number (read as the user's locale reads it,
// modGasCommon::ReadTypedDecimal: with its decimal separator, as the page shows it, or with ".") from 0 to
// the gas's full scale, on the gas's step at the gas's decimals as its text reads (a text the page would show
// or the link write as another number is off its step), that passes the item's checks at the gas with the
// page as it would stand (CheckAt: warning and alarm in order, an auto-calibration value that suits the gas)
// is taken as typed and shown with the gas's decimals. Anything else, a number the locale reads with its
// group separator too, is refused with the rule it breaks, naming the text as typed: nothing is rounded or
// put back; a number the rule cannot judge (an exponent past a hundred thousand beside fifty thousand digits
// or more) is refused as no number. item: Warning, Alarm, Stel, Twa or AutoCalib.
PointEdit EditPoint(const clsInstrument& instrument, int gas, SettingItem item, const QString& text);

// What a typed cell of a whole number becomes.
struct WholeEdit
{
    bool Accepted = false; // false: the editor stays open with the user's text
    int Value = 0;
    QString Why; // refused: the rule the text breaks, in the interface language
};
// A number typed into a cell that takes whole numbers from low to high, read as the user's locale reads it
// (modGasCommon::ReadTypedDecimal): taken where every decimal it has is 0 ("180,0" and "180.0" are 180, "2e1"
// 20, "0e" with an exponent of any length 0). Anything else is refused, naming the cell by its caption and the
// text exactly as typed, blanks and all, with the rule it breaks: a number the locale reads with its group
// separator ("1.000" in German, whatever its value), one with decimals ("180,5"), one outside low to high
// ("-5", "1e3", one beyond a double), and a text that is no number, or none the rule can judge (an exponent
// past a hundred thousand beside fifty thousand digits or more). Nothing is rounded, and no key is dropped.
WholeEdit EditWhole(const QString& caption, const QString& text, int low, int high);

// The identity boxes: serial number (box 0, 20 characters), station ID and user ID (boxes 1 and 2, 16).
int IdentityLimit(int box);
// Whether text may stand in an identity box: at most its limit, and only blanks, "*", "-", digits and
// letters. With upperCase the letters come back in upper case.
bool IdentityText(int box, QString& text, bool upperCase = true);

// The configuration program's user password: exactly four digits.
bool PasswordForm(const QString& password);

// The logging intervals the page offers, in seconds.
bool IntervalOffered(qint16 seconds);

// Why a setting fails its check.
enum class Failure
{
    None,
    OutOfRange,  // a whole number outside what the page takes (Low to High)
    Interval,    // an interval the page does not offer
    Identity,    // a user or station ID with characters or a length the detector does not take
    Password,    // a password that is not four digits, or none while the password is switched on
    AboveScale,  // a gas value above the gas's full scale (Limit)
    Step,        // a gas value finer than the gas's step or decimals (High: the step)
    AlarmOrder,  // warning and alarm points of a gas out of order (Low: the warning, Value: the alarm)
    AutoCal,     // an auto-calibration value that does not suit its gas (Limit: the reference point)
};

struct Fault
{
    Failure Why = Failure::None;
    SettingItem Item{};      // the item whose line or frame carries the failing value
    const char* Name = "";   // the value's member name
    int Gas = -1;            // 0 to 3 for a gas's value
    double Value = 0;
    double Low = 0;
    double High = 0;         // or the limit a gas value passed
    QString GasCaption;      // a gas's value: the gas as the page names it ("CO(50.0ppm)")
    int Decimals = 0;        // and the gas's decimals
    QString Shown;           // a gas value as typed or as a file writes it, named so; empty (a held value): Value
    QString LowShown;        // Low as typed (the warning of an order or auto-calibration fault); empty: Low
};

// The scale-and-step fault of a gas value as its text reads, typed or read from a file ("1999.00001"), at the
// gas whether it is on or off: the rule Check and EditPoint judge by, for a text whose number a single may
// not hold exactly.
std::optional<Fault> CheckGasText(const clsInstrument& instrument, SettingItem item, int gas, const QString& text);

// Every check of the values of the given items, in the order of the table; the first that fails. The
// bump-test items are checked as any other. Gas values are checked against the scale and the step only
// for enabled gases; the order of warning and alarm and the auto-calibration values for all four, as
// Update does.
std::optional<Fault> Check(const clsInstrument& instrument, std::span<const SettingItem> items);

// The checks of the values of one item at one gas (gas -1, or any gas for an item held once): the cell a
// page carries from one detector to another passes the same checks a master file's values pass. The order
// of warning and alarm and the auto-calibration value are judged at that gas only.
std::optional<Fault> CheckAt(const clsInstrument& instrument, SettingItem item, int gas);

// The fault in the interface language, the gas named as the page names it and its values with the gas's
// decimals ("Alarm of CO(50.0ppm) is 100.0, above its full scale 50.0"); a value typed or read from a file
// as its text stands ("is +499, above"), so the user finds what they typed.
QString FaultText(const Fault& fault);

// Why Update refuses to write a page, checked in this order: a gas's warning and alarm out of order, an
// auto-calibration value that does not suit its gas, no gas enabled.
enum class UpdateRefusal
{
    None,
    AlarmOrder,
    AutoCal,
    NoSensor,
};
UpdateRefusal CheckUpdate(const clsInstrument& instrument);

// The gas kinds channel may carry: the enabled alternatives of the channel in the gas table, and the
// gas that the connected detector (when one was read in this connection) carries there now.
struct GasKind
{
    QString Name; // trimmed
    QString Unit; // trimmed
};
std::vector<GasKind> OfferedKinds(const GasTable& table, const clsInstrument* connected, int channel);
// The first enabled gas of instrument whose kind (name and unit) its channel does not offer; -1 when all
// are offered. A disabled gas changes no kind.
int FirstGasNotOffered(const clsInstrument& instrument, const GasTable& table, const clsInstrument* connected);

// Why the gas on channel of instrument may not stand there: the gas by its caption and the kinds the channel offers.
QString NotOfferedText(const clsInstrument& instrument, const GasTable& table, const clsInstrument* connected,
                       int channel);

// The gas table as the gas choice offers it for channel: the table, and the gas the connected detector
// carries there as an alternative of its own where the table's enabled alternatives (0 to 7) lack its kind,
// in the first one that is not enabled (else in place of the last), with the detector's own definition and
// points.
GasTable OfferedTable(const GasTable& table, const clsInstrument* connected, int channel);

// The kind of the gas on channel, as the page names it ("CO ppm"); empty for a channel switched off.
QString KindText(const clsInstrument& instrument, int channel);

// A locked gas (the settings' GasLocked, by channel) is always on: every locked gas that is off is switched on,
// and the user may switch the gas on a channel off only when it is not locked.
void SwitchLockedGasesOn(clsInstrument& instrument, std::span<const bool> locked);
bool MaySwitchOff(std::span<const bool> locked, int channel);

} // namespace SettingRules
