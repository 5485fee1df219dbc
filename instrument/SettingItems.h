// The detector's settable items in one table: for each item its values with their change flags, the write
// frame that carries it, its line in a master file, its columns in the settings records and its rows in
// Compare Master. The copies of the factory-settings dialogs, Compare Master, both settings records, the
// master file, the write rows, the change flags, the values the reply parser reads and the initial settings
// all walk it; a program keeps only its own order of the write frames.
#pragma once

#include "instrument/clsInstrument.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <span>
#include <type_traits>
#include <variant>
#include <vector>

// The items, one write frame each, and the per-gas settings that have a flag but no frame.
enum class SettingItem : quint8 {
    UserID, StationID, SerialNo, DummySerial, GasInfo, AlarmMode, DispCalLimit, CalLimit, CalCheck,
    BumpFunction, DispBumpLimit, BumpLimit, BumpCheck, LogOverWrite, LcdBackLight, AlarmO2,
    Warning, Alarm, Stel, Twa, AutoCalib, Intervals, SpecType, AutoZero, DemandZero,
    UserPassword,     // the logger's frame: the switch alone, on Change_UserPassword
    UserPasswordText, // switch, comma, password, on either of their flags; lowers both
    BumpSettings,
    Zero, OverScale, Ratio, // no frame carries them
};

namespace SettingItems {

// How a frame, or a master-file line, carries a value; the fields of a frame are joined by ",".
enum class Format : quint8 {
    None,    // not carried (or, for a master file, as in the frame)
    Text16,  // left-justified in 16 characters
    Text20,  // left-justified in 20 characters
    AsIs,    // the text unchanged; may be empty
    Decimal,
    Switch,  // "1" for any value but 0, else "0"
    Hex4,    // four upper-case hexadecimal digits
    Point,   // per gas: gases 1 to 4, each with its gas's decimals right-justified in five characters
};

// How a reply to a read gives the value; None: no reply gives it alone. The whole-number ways first.
enum class ReadAs : quint8 {
    None,
    Decimal,
    Hex,            // hexadecimal digits
    CalLimitSwitch, // a number; on (-1) only for exactly "1"
    Switch,         // a number; its first character "1" is on (1), anything else off
    Text,           // the text without the blanks around it
    GasValues,      // four readings, one a gas; "*****" is no value
};

// How a settings record shows a value; texts by number come from the record's program. A coded value
// outside its list shows its number.
enum class Coding : quint8 {
    None,            // not in the record
    AsHeld,          // the text as the object holds it
    Number,          // decimal
    OnOff,           // "ON" for 1, else "OFF"
    NonZeroOnOff,    // "ON" for any value but 0, else "OFF"
    AlarmPattern,    // 1 Latch (text 8006), else Reset (8005)
    LimitCheck,      // 0 to 2: texts 8012, 8013, 8014
    Destination,     // the text "0" Domestic (8016), else Foreign (8017)
    OxygenAlarm,     // 0 "H-L", else "L-LL"
    BumpTime,        // 0 to 3: "30", "45", "60", "90"
    BumpThreshold,   // 0 to 4: "10" to "50"
    BumpFailCalTime, // 0 to 1: "90", "120"
    Masked,          // one "*" per character
    Reading,         // per gas: the record's form of a gas value with the gas's decimals
};

// Which copy of the factory-settings dialogs takes a value.
enum class Copying : quint8 {
    Always, // the whole copy, and the copy of changed items when the source's flag of it (of that gas) is up
    Whole,  // the whole copy only
    Never,
};

// A member of clsInstrument and its setter; texts are set by reference, numbers by value.
template <typename T> using Arg = std::conditional_t<std::is_same_v<T, QString>, const QString&, T>;
template <typename T> struct Member
{
    T (clsInstrument::*Get)() const;
    void (clsInstrument::*Set)(Arg<T>);
};
template <typename T> struct GasMember
{
    T (clsInstrument::*Get)(int) const;
    void (clsInstrument::*Set)(int, Arg<T>);
};
using Access = std::variant<Member<qint16>, Member<QString>, GasMember<float>, GasMember<qint16>, GasMember<QString>,
                            GasMember<bool>>;

// A change flag of clsInstrument, with its name.
struct SingleFlag
{
    bool (clsInstrument::*Get)() const;
    void (clsInstrument::*Set)(bool);
    const char* Name;
};
struct GasFlag
{
    bool (clsInstrument::*Get)(int) const;
    void (clsInstrument::*Set)(int, bool);
    const char* Name;
};
using ChangeFlag = std::variant<std::monostate, SingleFlag, GasFlag>;

// A column of the settings records: its number (in the detector's part, or in each gas's part for a per-gas
// value) and caption (a text number), and how the configuration program and the logger show the value.
struct Column
{
    int Number = 0;
    int Caption = 0;
    Coding How = Coding::None;
    Coding LoggerHow = Coding::None; // None: as the configuration program
};

// A row of Compare Master: the caption (a text number) of a difference, and whether the caption stands
// alone, without " <> MASTER".
struct Check
{
    int Caption = 0;
    bool Alone = false;
};

struct RecordStyle;

// The whole numbers the configuration program's page takes for a value; none when High < Low.
struct Range
{
    qint16 Low = 0;
    qint16 High = -1;
    bool Given() const { return Low <= High; }
    bool Holds(qint16 v) const { return !Given() || (v >= Low && v <= High); }
};

// One value of an item.
struct Value
{
    const char* Name = nullptr; // the member's name, which a refused write names
    Access Of{};
    ChangeFlag Flag{};   // its own flag, if it has one
    bool Asks = true;    // its flag asks for the item's frame
    Format Wire = Format::None;
    Format File = Format::None; // in a master file, when not as in the frame
    int Place = 0;              // its field in the frame (1 the first), when not in the order of the values
    Copying Copy = Copying::Always;
    bool Logger = true; // the logger's copy and settings record take it
    Column Csv{};
    Check Compare{};
    Range Accepts{};
    ReadAs Read = ReadAs::None;
    bool Initial = false; // its flag (of every gas) is raised for the initial settings

    bool PerGas() const;
    // One value (gas is not looked at) or that of a gas.
    qint16 Int(const clsInstrument& in) const;
    QString Text(const clsInstrument& in) const;
    float Number(const clsInstrument& in, int gas) const;
    // Through the setter, so the flag rises.
    void SetInt(clsInstrument& in, qint16 v) const;
    void SetText(clsInstrument& in, const QString& v) const;
    void SetNumber(clsInstrument& in, int gas, float v) const;
    // The value's own flag (of the gas); false without one.
    bool HasFlag() const { return !std::holds_alternative<std::monostate>(Flag); }
    bool Flagged(const clsInstrument& in, int gas = 0) const;
    void SetFlag(clsInstrument& in, bool up, int gas = 0) const;
    // Copy through the target's setter and exact comparison, of one gas or of the single value.
    void CopyAt(clsInstrument& target, const clsInstrument& source, int gas = 0) const;
    bool SameAt(const clsInstrument& a, const clsInstrument& b, int gas = 0) const;
    // The text a settings record shows.
    QString Recorded(const clsInstrument& in, int gas, Coding how, const RecordStyle& style) const;
};

// What a settings record's program gives: its texts by number, and its form of a gas value with the gas's
// decimals.
struct RecordStyle
{
    QString (*Message)(int number);
    QString (*Reading)(float value, int decimals);
};

inline constexpr int kMaxValues = 6;

struct Entry
{
    SettingItem Item{};
    const char* Command = nullptr; // the frame "XZ,W,<fields>" has the command "XZ"; none: never written
    bool Bump = false;         // written, compared and recorded only while the detector has bump tests
    bool Echo = true;          // the detector echoes the frame: an acknowledged write lowers the asking flags
    bool Definitions = false;  // the frame carries the four gas definitions that the values make up
    int MasterLine = 0;        // its line in a master file (1 the first); 0: not kept there
    Value Values[kMaxValues]{};

    // The values given.
    std::span<const Value> Parts() const;
    // The values with a field of their own in the frame, in the frame's order.
    std::vector<const Value*> Fields() const;
    bool PerGas() const { return Parts().front().PerGas(); }
};

// Every entry once, in the order of Compare Master.
std::span<const Entry> Table();
// The entry of an item; UserPassword gives the logger's frame: the password entry's switch alone.
const Entry& Of(SettingItem item);

// The value of that member name ("CalLimit"); throws std::out_of_range for a name the table lacks.
const Value& ValueNamed(const char* name);

// Every item with a frame once, the password as switch and text together.
std::span<const SettingItem> All();

// Whether a flag that asks for the item's frame is up (of any of gases 1 to 4).
bool Asked(const Entry& entry, const clsInstrument& in);
// Lowers the flags that ask for the item's frame (of all four gases).
void Lower(const Entry& entry, clsInstrument& in);

// Sets every change flag (of gases 1 to 4) to up.
void SetAllFlags(clsInstrument& in, bool up);
// Lowers every change flag, then raises those of the values written as the initial settings.
void FlagInitial(clsInstrument& in);

// Copies every value of the item from source to target through target's setters, so their flags rise.
void Copy(SettingItem item, clsInstrument& target, const clsInstrument& source);
// Whether the two objects hold the same values for the item (per-gas items: for all four gases; numbers
// exactly).
bool Same(SettingItem item, const clsInstrument& a, const clsInstrument& b);

// A column of a settings record that a setting fills, and how the record's program shows it.
struct RecordColumn
{
    const Value* Of;
    bool Bump; // "-----" while the detector has no bump tests
    Coding How;
};
// The columns the settings fill in the detector's part of a record (perGas false) or in each gas's, in the
// order of their numbers; the logger's record has only those of the values it takes.
std::vector<RecordColumn> RecordColumns(bool perGas, clsInstrument::Variant program);
// What a record holds beside the settings: before them the PC's clock and the detector's, after each gas's
// settings its latest calibration (date, before, after) and, with BumpHistory, its latest bump test (date,
// result, concentration).
struct RecordLayout
{
    clsInstrument::Variant Program;
    bool BumpHistory;
};
// The captions of a record, in the program's texts.
QStringList RecordHeader(const RecordLayout& layout, const RecordStyle& style);
// The fields of a record, caption for caption: the detector's clock is now less the detector's offset.
// Every column of a gas that is off shows "-----", and so does each column of the bump tests while the
// detector has none (bumpSupported false).
QStringList RecordFields(const RecordLayout& layout, const RecordStyle& style, const clsInstrument& in,
                         const QDateTime& now, bool bumpSupported);

// The copy of the factory-settings dialogs: the whole copy takes the ROM number, the clock and every value
// but the interval and the ratios; the copy of changed items takes the values whose flag is up in the
// source, per gas by that gas's flag, but never the auto-calibration values. Through the target's setters.
// The logger's dialog leaves out the bump-test settings and the password text.
void CopyInstrument(clsInstrument& target, const clsInstrument& source, bool changedOnly,
                    clsInstrument::Variant program);

} // namespace SettingItems
