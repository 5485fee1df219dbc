// The detector's settable items: the table, and what its walkers need of a value.
#include "instrument/SettingItems.h"

#include "instrument/NoValue.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace SettingItems {

namespace {

using I = clsInstrument;
using S = SettingItem;
using F = Format;
using C = Coding;
using R = ReadAs;
using Copying::Never;
using Copying::Whole;
// Gas indexes run from 0 to kGases - 1 in the loops below, although the header's comments count
// the gases from 1.
constexpr int kGases = I::kGasCount;

// clang-format off
#define NIVORA_INT(X) .Name = #X, .Of = Member<qint16>{&I::X, &I::set##X}
// The name is made from the same token as the getter and setter, so the key that ValueNamed looks
// up cannot drift from the member it stands for. These macros expand to designated initialisers,
// which C++ accepts only in the order of Value's fields: Name, Of, Flag, and then the rest.
#define NIVORA_TEXT(X) .Name = #X, .Of = Member<QString>{&I::X, &I::set##X}
// T picks the alternative of Access, and the accessors test for that alternative exactly. Number
// and SetNumber, for instance, serve float members and pass over a gas value declared as qint16.
#define NIVORA_GAS(T, X) .Name = #X, .Of = GasMember<T>{&I::X, &I::set##X}
// SingleFlag or GasFlag decides whether the gas index reaches the flag's getter and setter, so the
// choice has to match the signatures in clsInstrument.
#define NIVORA_FLAG(X) .Flag = SingleFlag{&I::X, &I::set##X, #X}
#define NIVORA_GAS_FLAG(X) .Flag = GasFlag{&I::X, &I::set##X, #X}

// In the order of Compare Master, which is the configuration program's order of writing. Record columns are
// numbered as in the configuration program's record (the logger's is its first part); per-gas columns count
// within each gas's part.
constexpr Entry kTable[] = {
    {.Item = S::UserID, .Command = "XZ", .MasterLine = 1, .Values = {
        {NIVORA_TEXT(UserID), NIVORA_FLAG(Change_UserID), .Wire = F::Text16,
         .Csv = {6, 5610, C::AsHeld}, .Compare = {5610, true}, .Read = R::Text, .Initial = true}}},
    {.Item = S::StationID, .Command = "XS", .MasterLine = 2, .Values = {
        {NIVORA_TEXT(StationID), NIVORA_FLAG(Change_StationID), .Wire = F::Text16,
         .Csv = {5, 5609, C::AsHeld}, .Compare = {5609, true}, .Read = R::Text, .Initial = true}}},
    {.Item = S::SerialNo, .Command = "IN", .Values = {
        {NIVORA_TEXT(SerialNo), NIVORA_FLAG(Change_SerialNo), .Wire = F::Text20,
         .Csv = {3, 5608, C::AsHeld}, .Compare = {5608}, .Read = R::Text, .Initial = true}}},
    {.Item = S::DummySerial, .Command = "HN", .Values = {
        {NIVORA_TEXT(DummySerial), NIVORA_FLAG(Change_DummySerial), .Wire = F::Text20,
         .Csv = {4, 8003, C::AsHeld}, .Compare = {8003}, .Read = R::Text, .Initial = true}}},
    // Enabling asks for the definitions; the number of decimals has a flag of its own that asks for nothing.
    {.Item = S::GasInfo, .Command = "GJ", .Echo = false, .Definitions = true, .MasterLine = 3, .Values = {
        {NIVORA_GAS(bool, GasEnabled), NIVORA_GAS_FLAG(Change_GasEnable), .Compare = {5648}, .Initial = true},
        {NIVORA_GAS(QString, GasName), .Copy = Whole, .Csv = {1, 5648, C::AsHeld}, .Compare = {5648}},
        {NIVORA_GAS(float, GasFullScale), .Copy = Whole, .Compare = {5648}},
        {NIVORA_GAS(float, GasDesit), .Copy = Whole, .Compare = {5648}},
        {NIVORA_GAS(qint16, GasPoint), NIVORA_GAS_FLAG(Change_GasPoint), .Asks = false, .Compare = {5648}},
        {NIVORA_GAS(QString, GasUnit), .Copy = Whole, .Compare = {5648}}}},
    {.Item = S::AlarmMode, .Command = "AP", .MasterLine = 4, .Values = {
        {NIVORA_INT(AlarmMode), NIVORA_FLAG(Change_AlarmMode), .Wire = F::Decimal,
         .Csv = {7, 8004, C::AlarmPattern}, .Compare = {8004}, .Accepts = {0, 1}, .Read = R::Decimal, .Initial = true}}},
    // The logger holds a ticked box as -1.
    {.Item = S::DispCalLimit, .Command = "SD", .MasterLine = 5, .Values = {
        {NIVORA_INT(DispCalLimit), NIVORA_FLAG(Change_DispCalLimit), .Wire = F::Switch,
         .Csv = {9, 8010, C::OnOff, C::NonZeroOnOff}, .Compare = {8010}, .Accepts = {0, 1}, .Read = R::CalLimitSwitch, .Initial = true}}},
    {.Item = S::CalLimit, .Command = "SC", .MasterLine = 15, .Values = {
        {NIVORA_INT(CalLimit), NIVORA_FLAG(Change_CalLimit), .Wire = F::Hex4,
         .Csv = {8, 5655, C::Number}, .Compare = {5655}, .Accepts = {1, 365}, .Read = R::Hex, .Initial = true}}},
    {.Item = S::CalCheck, .Command = "SM", .MasterLine = 6, .Values = {
        {NIVORA_INT(CalCheck), NIVORA_FLAG(Change_CalCheck), .Wire = F::Decimal,
         .Csv = {10, 8011, C::LimitCheck}, .Compare = {8011}, .Accepts = {0, 2}, .Read = R::Decimal, .Initial = true}}},
    {.Item = S::BumpFunction, .Command = "BV", .Bump = true, .MasterLine = 21, .Values = {
        {NIVORA_INT(BumpFunction), NIVORA_FLAG(Change_BumpFunction), .Wire = F::Decimal, .File = F::Switch,
         .Logger = false, .Csv = {20, 8083, C::OnOff}, .Compare = {8083}, .Accepts = {0, 1}, .Read = R::Decimal}}},
    {.Item = S::DispBumpLimit, .Command = "BJ", .Bump = true, .MasterLine = 22, .Values = {
        {NIVORA_INT(DispBumpLimit), NIVORA_FLAG(Change_DispBumpLimit), .Wire = F::Decimal, .File = F::Switch,
         .Logger = false, .Csv = {22, 8081, C::OnOff}, .Compare = {8081}, .Accepts = {0, 1}, .Read = R::Switch}}},
    {.Item = S::BumpLimit, .Command = "BK", .Bump = true, .MasterLine = 23, .Values = {
        {NIVORA_INT(BumpLimit), NIVORA_FLAG(Change_BumpLimit), .Wire = F::Hex4,
         .Logger = false, .Csv = {21, 8080, C::Number}, .Compare = {8080}, .Accepts = {0, 30}, .Read = R::Hex}}},
    {.Item = S::BumpCheck, .Command = "BL", .Bump = true, .MasterLine = 24, .Values = {
        {NIVORA_INT(BumpCheck), NIVORA_FLAG(Change_BumpCheck), .Wire = F::Decimal,
         .Logger = false, .Csv = {23, 8082, C::LimitCheck}, .Compare = {8082}, .Accepts = {0, 2}, .Read = R::Decimal}}},
    {.Item = S::LogOverWrite, .Command = "XW", .MasterLine = 7, .Values = {
        {NIVORA_INT(LogOverWrite), NIVORA_FLAG(Change_LogOverWrite), .Wire = F::Decimal,
         .Csv = {12, 8009, C::OnOff}, .Compare = {8009}, .Accepts = {0, 1}, .Read = R::Decimal, .Initial = true}}},
    {.Item = S::LcdBackLight, .Command = "XT", .MasterLine = 8, .Values = {
        {NIVORA_INT(LcdBackLight), NIVORA_FLAG(Change_LcdBackLight), .Wire = F::Hex4,
         .Csv = {15, 8023, C::Number}, .Compare = {8023}, .Accepts = {0, 60}, .Read = R::Hex, .Initial = true}}},
    {.Item = S::AlarmO2, .Command = "AT", .MasterLine = 9, .Values = {
        {NIVORA_INT(AlarmO2), NIVORA_FLAG(Change_AlarmO2), .Wire = F::Decimal,
         .Csv = {14, 8022, C::OxygenAlarm}, .Compare = {8022}, .Accepts = {0, 1}, .Read = R::Decimal, .Initial = true}}},
    {.Item = S::Warning, .Command = "A1", .MasterLine = 10, .Values = {
        {NIVORA_GAS(float, Warning), NIVORA_GAS_FLAG(Change_Warn), .Wire = F::Point,
         .Csv = {2, 5650, C::Reading}, .Compare = {5650}, .Read = R::GasValues, .Initial = true}}},
    {.Item = S::Alarm, .Command = "A2", .MasterLine = 11, .Values = {
        {NIVORA_GAS(float, Alarm), NIVORA_GAS_FLAG(Change_Alarm), .Wire = F::Point,
         .Csv = {3, 5651, C::Reading}, .Compare = {5651}, .Read = R::GasValues, .Initial = true}}},
    {.Item = S::AutoCalib, .Command = "SA", .MasterLine = 14, .Values = {
        {NIVORA_GAS(float, AutoCalib), NIVORA_GAS_FLAG(Change_AutoCal), .Wire = F::Point, .Copy = Whole,
         .Csv = {6, 5654, C::Reading}, .Compare = {5654}, .Read = R::GasValues, .Initial = true}}},
    {.Item = S::Stel, .Command = "AS", .MasterLine = 12, .Values = {
        {NIVORA_GAS(float, Stel), NIVORA_GAS_FLAG(Change_Stel), .Wire = F::Point,
         .Csv = {4, 5652, C::Reading}, .Compare = {5652}, .Read = R::GasValues, .Initial = true}}},
    {.Item = S::Twa, .Command = "AW", .MasterLine = 13, .Values = {
        {NIVORA_GAS(float, Twa), NIVORA_GAS_FLAG(Change_Twa), .Wire = F::Point,
         .Csv = {5, 5653, C::Reading}, .Compare = {5653}, .Read = R::GasValues, .Initial = true}}},
    {.Item = S::Intervals, .Command = "XP", .MasterLine = 16, .Values = {
        {NIVORA_INT(Intervals), NIVORA_FLAG(Change_Interval), .Wire = F::Hex4, .Copy = Never,
         .Csv = {11, 5223, C::Number}, .Compare = {5223}, .Read = R::Hex, .Initial = true}}},
    {.Item = S::SpecType, .Command = "UJ", .MasterLine = 17, .Values = {
        {NIVORA_TEXT(SpecType), NIVORA_FLAG(Change_SpecType), .Wire = F::AsIs,
         .Csv = {13, 8015, C::Destination}, .Compare = {8015}}}},
    {.Item = S::AutoZero, .Command = "SJ", .MasterLine = 18, .Values = {
        {NIVORA_INT(AutoZero), NIVORA_FLAG(Change_AutoZero), .Wire = F::Decimal,
         .Csv = {16, 8019, C::OnOff}, .Compare = {8019}, .Accepts = {0, 1}, .Read = R::Switch}}},
    {.Item = S::DemandZero, .Command = "SG", .MasterLine = 19, .Values = {
        {NIVORA_INT(DemandZero), NIVORA_FLAG(Change_DemandZero), .Wire = F::Decimal,
         .Csv = {17, 8020, C::OnOff}, .Compare = {8020}, .Accepts = {0, 1}, .Read = R::Switch}}},
    {.Item = S::UserPasswordText, .Command = "MP", .MasterLine = 20, .Values = {
        {NIVORA_INT(UserPassword), NIVORA_FLAG(Change_UserPassword), .Wire = F::Decimal,
         .Csv = {18, 8021, C::OnOff}, .Compare = {8021}, .Accepts = {0, 1}, .Read = R::Switch},
        {NIVORA_TEXT(UserPassword2), NIVORA_FLAG(Change_UserPassword2), .Wire = F::AsIs,
         .Logger = false, .Csv = {19, 8024, C::Masked}, .Compare = {8024}}}},
    // Answered without an echo. The frame takes the calibration time after a failed test before the switch.
    {.Item = S::BumpSettings, .Command = "BU", .Bump = true, .Echo = false, .MasterLine = 25, .Values = {
        {NIVORA_INT(BumpTime), NIVORA_FLAG(Change_BumpTime), .Wire = F::Decimal,
         .Logger = false, .Csv = {24, 8029, C::BumpTime}, .Compare = {8029}, .Accepts = {0, 3}},
        {NIVORA_INT(BumpThreshold), NIVORA_FLAG(Change_BumpThreshold), .Wire = F::Decimal,
         .Logger = false, .Csv = {25, 8030, C::BumpThreshold}, .Compare = {8030}, .Accepts = {0, 4}},
        {NIVORA_INT(BumpFailAfter), NIVORA_FLAG(Change_BumpFailAfter), .Wire = F::Decimal, .Place = 4,
         .Logger = false, .Csv = {27, 8031, C::OnOff}, .Compare = {8031}, .Accepts = {0, 1}},
        {NIVORA_INT(BumpFailCalTime), NIVORA_FLAG(Change_BumpFailCalTime), .Wire = F::Decimal, .Place = 3,
         .Logger = false, .Csv = {26, 8032, C::BumpFailCalTime}, .Compare = {8032}, .Accepts = {0, 1}}}},
    {.Item = S::Zero, .Values = {{NIVORA_GAS(qint16, Zero), NIVORA_GAS_FLAG(Change_Zero), .Initial = true}}},
    {.Item = S::OverScale, .Values = {{NIVORA_GAS(qint16, OverScale), NIVORA_GAS_FLAG(Change_OverScale), .Initial = true}}},
    {.Item = S::Ratio, .Values = {{NIVORA_GAS(float, Ratio), NIVORA_GAS_FLAG(Change_Ratio), .Copy = Never}}},
};
// clang-format on

#undef NIVORA_INT
#undef NIVORA_TEXT
#undef NIVORA_GAS
#undef NIVORA_FLAG
#undef NIVORA_GAS_FLAG

// Joins several lambdas into one callable, so that std::visit picks the lambda whose parameter
// fits the alternative held. With no fitting lambda the visit does not compile, so a new
// alternative of ChangeFlag must be handled in Flagged and SetFlag.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Clang 14 does not deduce an aggregate's arguments from its initialisers.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// A coded value: its text, or its number when it is outside the list.
QString Coded(qint16 value, std::initializer_list<QString> texts)
{
    // The negative test guards the pointer arithmetic below. With the four texts of BumpTime, 2
    // gives "60", while 4 and -1 fall through and show as "4" and "-1".
    if (value >= 0 && value < static_cast<qint16>(texts.size()))
        return *(texts.begin() + value);
    return QString::number(value);
}

QString OnOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// The text of a text value, single or of a gas.
QString TextAt(const Access& of, const I& in, int gas)
{
    // A single text ignores the gas. A value that is not text ends in the empty string below, not
    // in an error.
    if (const auto* m = std::get_if<Member<QString>>(&of))
        return (in.*m->Get)();
    if (const auto* m = std::get_if<GasMember<QString>>(&of))
        return (in.*m->Get)(gas);
    return {};
}

} // namespace

// --- Value ---

bool Value::PerGas() const
{
    // Anything but the two single alternatives counts as per gas. A new single type added to
    // Access must be added here too, or the walkers would run it once for each gas.
    return !std::holds_alternative<Member<qint16>>(Of) && !std::holds_alternative<Member<QString>>(Of);
}

qint16 Value::Int(const I& in) const
{
    // get_if gives null when the value is of another type, and the result is then 0. Recorded
    // relies on this, since it calls Int before it knows which kind of value it has.
    const auto* m = std::get_if<Member<qint16>>(&Of);
    return m ? (in.*m->Get)() : qint16(0);
}

QString Value::Text(const I& in) const
{
    // Index 0 matters only for a per-gas text, for which this gives the first gas's text; a single
    // text does not look at it.
    return TextAt(Of, in, 0);
}

float Value::Number(const I& in, int gas) const
{
    // Only float gas values are read here. Zero and OverScale, which are qint16 per gas, would
    // give 0.0 whatever they hold.
    const auto* m = std::get_if<GasMember<float>>(&Of);
    return m ? (in.*m->Get)(gas) : 0.0f;
}

void Value::SetInt(I& in, qint16 v) const
{
    // A value of another type is left alone without any sign to the caller, so the caller has to
    // choose the setter that suits the value.
    if (const auto* m = std::get_if<Member<qint16>>(&Of))
        (in.*m->Set)(v);
}

void Value::SetText(I& in, const QString& v) const
{
    if (const auto* m = std::get_if<Member<QString>>(&Of))
        (in.*m->Set)(v);
}

void Value::SetNumber(I& in, int gas, float v) const
{
    if (const auto* m = std::get_if<GasMember<float>>(&Of))
        (in.*m->Set)(gas, v);
}

bool Value::Flagged(const I& in, int gas) const
{
    // The gas is passed on only for a GasFlag. That lets the walkers call this with index 0 for a
    // single value, and with any index for a value that has no flag.
    return std::visit(Overloaded{[](std::monostate) { return false; },
                                 [&](const SingleFlag& f) { return (in.*f.Get)(); },
                                 [&](const GasFlag& f) { return (in.*f.Get)(gas); }},
                      Flag);
}

void Value::SetFlag(I& in, bool up, int gas) const
{
    // This changes the flag alone and not the value. For a value without a flag, such as GasName,
    // it does nothing, so the walkers need no test of their own.
    std::visit(Overloaded{[](std::monostate) {}, [&](const SingleFlag& f) { (in.*f.Set)(up); },
                          [&](const GasFlag& f) { (in.*f.Set)(gas, up); }},
               Flag);
}

void Value::CopyAt(I& target, const I& source, int gas) const
{
    // The getter's signature decides the branch: if it can be called without an argument the value
    // is single, otherwise the gas is passed to both getter and setter. The test has to be if
    // constexpr, because the branch not taken would not compile for that member type.
    std::visit(Overloaded{[&](const auto& m) {
                   if constexpr (requires { (source.*m.Get)(); })
                       (target.*m.Set)((source.*m.Get)());
                   else
                       (target.*m.Set)(gas, (source.*m.Get)(gas));
               }},
               Of);
}

bool Value::SameAt(const I& a, const I& b, int gas) const
{
    // Floats are compared with ==, with no tolerance, so two readings that print alike can still
    // differ. A NaN is unequal even to itself.
    return std::visit(Overloaded{[&](const auto& m) {
                          if constexpr (requires { (a.*m.Get)(); })
                              return (a.*m.Get)() == (b.*m.Get)();
                          else
                              return (a.*m.Get)(gas) == (b.*m.Get)(gas);
                      }},
                      Of);
}

QString Value::Recorded(const I& in, int gas, Coding how, const RecordStyle& style) const
{
    const auto text = style.Message;
    // This is 0 for texts and per-gas values; the codings meant for those read the value through
    // Text, TextAt or Number and do not use v.
    const qint16 v = Int(in);
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when Coding grows.
    switch (how) {
    case C::None: return {};
    // The gas is passed along because this coding serves both single texts such as UserID and the
    // per-gas GasName.
    case C::AsHeld: return TextAt(Of, in, gas);
    case C::Number: return QString::number(v);
    // Only 1 is on here, so a value held as -1 shows "OFF"; NonZeroOnOff below shows the same
    // value as "ON".
    case C::OnOff: return OnOff(v == 1);
    case C::NonZeroOnOff: return OnOff(v != 0);
    case C::AlarmPattern: return text(v == 1 ? 8006 : 8005);
    // The list is built before Coded chooses from it, so all three texts are fetched on each call,
    // even when v is outside 0 to 2 and the number is shown.
    case C::LimitCheck: return Coded(v, {text(8012), text(8013), text(8014)});
    // The match is exact: an empty text, or "00", counts as not "0" and takes text 8017.
    case C::Destination: return text(Text(in) == QLatin1String("0") ? 8016 : 8017);
    case C::OxygenAlarm: return v == 0 ? QStringLiteral("H-L") : QStringLiteral("L-LL");
    case C::BumpTime: return Coded(v, {QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90")});
    case C::BumpThreshold:
        return Coded(v, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
                         QStringLiteral("50")});
    case C::BumpFailCalTime: return Coded(v, {QStringLiteral("90"), QStringLiteral("120")});
    // One star stands for each UTF-16 unit of the text, and an empty text gives an empty field.
    case C::Masked: return QString(Text(in).size(), QLatin1Char('*'));
    // The decimals come from the same gas's GasPoint, so one reading can be shown differently from
    // gas to gas.
    case C::Reading: return style.Reading(Number(in, gas), in.GasPoint(gas));
    }
    return {};
}

// --- Entry ---

std::span<const Value> Entry::Parts() const
{
    // The first value without a name ends the list, so an entry's values must be filled from the
    // front without gaps. GasInfo uses all six places; find_if then returns the end of the array
    // and the whole of it is given.
    const auto end = std::find_if(std::begin(Values), std::end(Values), [](const Value& v) { return !v.Name; });
    return {std::begin(Values), end};
}

// The pointers lead into this entry's own Values, so the entry must outlive the result. The
// table's entries and the one kept in Of do; a local copy of an Entry would not.
std::vector<const Value*> Entry::Fields() const
{
    std::vector<std::pair<int, const Value*>> placed;
    int order = 0;
    for (const Value& v : Parts()) {
        // Counted before the test of Wire, so a value without a field still uses up its position.
        // The gap does no harm, since the positions serve only for sorting.
        ++order;
        if (v.Wire != F::None)
            placed.emplace_back(v.Place ? v.Place : order, &v);
    }
    // For BumpSettings the places are 1, 2, 4 and 3, so the frame carries BumpTime, BumpThreshold,
    // BumpFailCalTime, BumpFailAfter. The stable sort keeps table order when an explicit place
    // equals another value's position.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Value*> fields;
    for (const auto& p : placed)
        fields.push_back(p.second);
    return fields;
}

// --- The table ---

std::span<const Entry> Table()
{
    return kTable;
}

const Entry& Of(SettingItem item)
{
    // UserPassword has no row in the table; its entry is derived from UserPasswordText, so
    // command, flag and columns of the switch are stated once.
    if (item == S::UserPassword) {
        // Built on the first call and kept, so the returned reference stays valid. The inner call
        // asks for another item and therefore does not re-enter this initialisation.
        static const Entry alone = [] {
            Entry e = Of(S::UserPasswordText);
            e.Item = S::UserPassword;
            e.MasterLine = 0;
            // Clearing everything after the first value removes the names, and Parts then stops
            // after the switch. Asked and Lower on this entry therefore leave Change_UserPassword2
            // out of account.
            std::fill(std::begin(e.Values) + 1, std::end(e.Values), Value{});
            return e;
        }();
        return alone;
    }
    for (const Entry& e : kTable) {
        if (e.Item == item)
            return e;
    }
    // Each enumerator now has an entry or the special case above, so this is reached when one is
    // added to SettingItem without a row in the table.
    throw std::out_of_range("SettingItems::Of: an item without an entry");
}

const Value& ValueNamed(const char* name)
{
    for (const Entry& e : kTable) {
        for (const Value& v : e.Parts()) {
            // The contents are compared, case included, and the first match in table order is
            // returned. The names here are not null, because Parts stops before a null one, so a
            // null argument matches nothing and ends in the throw.
            if (qstrcmp(v.Name, name) == 0)
                return v;
        }
    }
    throw std::out_of_range("SettingItems::ValueNamed: a name without a value");
}

std::span<const SettingItem> All()
{
    // Built once and kept, because the returned span only refers to the vector's storage.
    static const std::vector<SettingItem> items = [] {
        std::vector<SettingItem> written;
        for (const Entry& e : kTable) {
            // Zero, OverScale and Ratio have no command and drop out here. The order is that of
            // the table, not that of the SettingItem enumerators.
            if (e.Command)
                written.push_back(e.Item);
        }
        return written;
    }();
    return items;
}

bool Asked(const Entry& entry, const I& in)
{
    for (const Value& v : entry.Parts()) {
        // This passes over the flag of GasPoint: a change of decimals alone does not make GasInfo
        // asked for.
        if (!v.Asks)
            continue;
        // A single value takes one pass with index 0, which its accessors ignore; a per-gas value
        // takes one pass for each gas.
        for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g) {
            if (v.Flagged(in, g))
                return true;
        }
    }
    return false;
}

void Lower(const Entry& entry, I& in)
{
    for (const Value& v : entry.Parts()) {
        // The same test as in Asked, so exactly the flags that can ask for the frame are lowered.
        // A raised Change_GasPoint stays up.
        if (!v.Asks)
            continue;
        for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g)
            v.SetFlag(in, false, g);
    }
}

void SetAllFlags(I& in, bool up)
{
    // Asks is not looked at here, unlike in Lower, so Change_GasPoint is set along with the rest.
    for (const Entry& e : kTable) {
        for (const Value& v : e.Parts()) {
            for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g)
                v.SetFlag(in, up, g);
        }
    }
}

void FlagInitial(I& in)
{
    // Clearing first matters: otherwise a flag already up on a value that is not initial, such as
    // SpecType or BumpLimit, would stay up beside the initial ones.
    SetAllFlags(in, false);
    for (const Entry& e : kTable) {
        for (const Value& v : e.Parts()) {
            // The mark belongs to the value and not to the item: of GasInfo only GasEnabled is
            // marked, so its Change_GasPoint stays down.
            if (!v.Initial)
                continue;
            for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g)
                v.SetFlag(in, true, g);
        }
    }
}

void Copy(SettingItem item, I& target, const I& source)
{
    // The Copying field is not consulted, so an explicit copy of Intervals or Ratio takes place
    // here although CopyInstrument leaves both out. For UserPassword only the switch is copied.
    for (const Value& v : Of(item).Parts()) {
        for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g)
            v.CopyAt(target, source, g);
    }
}

bool Same(SettingItem item, const I& a, const I& b)
{
    // The first difference ends the comparison. Flags play no part, so two objects with equal
    // values but different flags are the same.
    for (const Value& v : Of(item).Parts()) {
        for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g) {
            if (!v.SameAt(a, b, g))
                return false;
        }
    }
    return true;
}

std::vector<RecordColumn> RecordColumns(bool perGas, I::Variant program)
{
    const bool logger = program == I::Variant::Logger;
    std::vector<std::pair<int, RecordColumn>> numbered;
    for (const Entry& e : kTable) {
        for (const Value& v : e.Parts()) {
            // Single and per-gas columns are numbered separately, so one call collects one kind
            // only; mixing them would make numbers such as 3 and 4 clash.
            if (v.Csv.How == C::None || v.PerGas() != perGas || (logger && !v.Logger))
                continue;
            // DispCalLimit is the value with a LoggerHow: a held -1 appears as "ON" in the
            // logger's record and as "OFF" in the configuration program's.
            const Coding how = logger && v.Csv.LoggerHow != C::None ? v.Csv.LoggerHow : v.Csv.How;
            numbered.push_back({v.Csv.Number, RecordColumn{&v, e.Bump, how}});
        }
    }
    // The sort need not be stable, because the numbers differ within each kind. Single columns run
    // from 3 to 27, after the two clocks, and the logger's stop at 18; each gas has 1 to 6. A new
    // column must keep its number unique.
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecordColumn> columns;
    for (const auto& n : numbered)
        columns.push_back(n.second);
    return columns;
}

namespace {

// Captions of the columns that no setting fills: the two clocks, and each gas's latest calibration and
// latest bump test.
constexpr int kClockCaptions[] = {5212, 5213};
// The order must be the one in which RecordFields writes the history: calibration date, before and
// after, then bump date, result and concentration. The calibration captions come first so that a
// layout without bump history can take just the first three.
constexpr int kGasHistoryCaptions[] = {9001, 9002, 9003, 9004, 9005, 9006};

std::span<const int> GasHistoryCaptions(const RecordLayout& layout)
{
    return std::span<const int>(kGasHistoryCaptions).first(layout.BumpHistory ? 6 : 3);
}

QString DateText(const QDateTime& when)
{
    // An invalid date gives an empty text, so its column is left blank but is still present.
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

} // namespace

// With four gases and bump history, the configuration program's header has 2 + 25 + 4 * (6 + 6) =
// 75 captions; the logger's without it has 2 + 16 + 4 * (6 + 3) = 54. RecordFields must follow the
// same walk, or values would land under the wrong captions.
QStringList RecordHeader(const RecordLayout& layout, const RecordStyle& style)
{
    QStringList fields;
    for (const int n : kClockCaptions)
        fields << style.Message(n);
    for (const RecordColumn& c : RecordColumns(false, layout.Program))
        fields << style.Message(c.Of->Csv.Caption);
    const std::vector<RecordColumn> gasColumns = RecordColumns(true, layout.Program);
    for (int g = 0; g < kGases; ++g) {
        for (const RecordColumn& c : gasColumns)
            fields << style.Message(c.Of->Csv.Caption);
        for (const int n : GasHistoryCaptions(layout))
            fields << style.Message(n);
    }
    return fields;
}

QStringList RecordFields(const RecordLayout& layout, const RecordStyle& style, const I& in, const QDateTime& now,
                         bool bumpSupported)
{
    // The text is already worked out when this is called; the lambda only decides whether it is
    // shown.
    const auto bump = [bumpSupported](bool gated, const QString& text) { return gated && !bumpSupported ? kNoValueShownText : text; };
    // Both clocks from the one reading, so the two columns differ by the offset alone.
    const OleDate pc = OleDate::fromDateTime(now);
    // The offset is PC time minus detector time, so a positive one puts the detector's column
    // behind the PC's.
    const OleDate detector(pc.value() - in.SysDateOffset().value());

    QStringList f;
    f << DateText(now) << DateText(detector.toDateTime());
    for (const RecordColumn& c : RecordColumns(false, layout.Program))
        f << bump(c.Bump, c.Of->Recorded(in, 0, c.How, style));

    const std::vector<RecordColumn> gasColumns = RecordColumns(true, layout.Program);
    const size_t history = GasHistoryCaptions(layout).size();
    for (int g = 0; g < kGases; ++g) {
        if (!in.GasEnabled(g)) {
            // A gas that is off still fills its full width, 12 columns with bump history or 9
            // without, so that the gases after it stay under their captions.
            for (size_t k = 0; k < gasColumns.size() + history; ++k)
                f << kNoValueShownText;
            continue;
        }
        for (const RecordColumn& c : gasColumns)
            f << bump(c.Bump, c.Of->Recorded(in, g, c.How, style));
        const int d = in.GasPoint(g);
        // Calibration history does not depend on bump support, so it bypasses the gate.
        f << DateText(in.CalibDate(g).toDateTime()) << style.Reading(in.CalibBefore(g), d)
          << style.Reading(in.CalibAfter(g), d);
        if (layout.BumpHistory) {
            // These columns come from no table entry and so have no Bump mark to pass; the
            // constant true gates them on bump support all the same.
            f << bump(true, DateText(in.BumpDates(g).toDateTime())) << bump(true, style.Reading(in.BumpResult(g), d))
              << bump(true, style.Reading(in.BumpConcentration(g), d));
        }
    }
    return f;
}

void CopyInstrument(I& target, const I& source, bool changedOnly, I::Variant program)
{
    if (!changedOnly) {
        // Not settings, but the whole copy takes them too.
        target.setRomNumber(source.RomNumber());
        target.setSysDate(source.SysDate());
        target.setSysDateOffset(source.SysDateOffset());
    }
    for (const Entry& e : kTable) {
        for (const Value& v : e.Parts()) {
            // This applies to both kinds of copy: Intervals and Ratio are left out for either
            // program, and the logger also skips the values marked Logger = false.
            if (v.Copy == Never || (program == I::Variant::Logger && !v.Logger))
                continue;
            // The values marked Whole drop out here even when their flag is up, as with AutoCalib,
            // or when they have none, as with GasName.
            if (changedOnly && v.Copy != Copying::Always)
                continue;
            for (int g = 0; g < (v.PerGas() ? kGases : 1); ++g) {
                // The flag is read from the source, gas by gas: if only the second gas's
                // Change_Alarm is up, only that gas's Alarm is copied. The source is const, so its
                // flags stay as they were.
                if (!changedOnly || v.Flagged(source, g))
                    v.CopyAt(target, source, g);
            }
        }
    }
}

} // namespace SettingItems
