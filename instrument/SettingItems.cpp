// The detector's settable items: copy and compare, item by item.
#include "instrument/SettingItems.h"

#include "instrument/clsInstrument.h"

#include <optional>
#include <type_traits>

namespace SettingItems {

namespace {

using I = clsInstrument;
using S = SettingItem;
constexpr int kGases = I::kGasCount;

constexpr SettingItem kAll[] = {
    S::UserID,       S::StationID,     S::SerialNo,     S::DummySerial,  S::GasInfo,      S::AlarmMode,
    S::DispCalLimit, S::CalLimit,      S::CalCheck,     S::BumpFunction, S::DispBumpLimit, S::BumpLimit,
    S::BumpCheck,    S::LogOverWrite,  S::LcdBackLight, S::AlarmO2,      S::Warning,      S::Alarm,
    S::Stel,         S::Twa,           S::AutoCalib,    S::Intervals,    S::SpecType,     S::AutoZero,
    S::DemandZero,   S::UserPasswordText, S::BumpSettings,
};

// One value: getter and setter of the same type.
// Texts are set by reference, numbers by value.
template <typename T> using Arg = std::conditional_t<std::is_same_v<T, QString>, const QString&, T>;

template <typename T> struct Value
{
    T (I::*get)() const;
    void (I::*set)(Arg<T>);
};
template <typename T> struct GasValue
{
    T (I::*get)(int) const;
    void (I::*set)(int, Arg<T>);
};

template <typename T> void CopyValue(const Value<T>& v, I& t, const I& s) { (t.*v.set)((s.*v.get)()); }
template <typename T> bool SameValue(const Value<T>& v, const I& a, const I& b) { return (a.*v.get)() == (b.*v.get)(); }
template <typename T> void CopyGases(const GasValue<T>& v, I& t, const I& s)
{
    for (int g = 0; g < kGases; ++g)
        (t.*v.set)(g, (s.*v.get)(g));
}
template <typename T> bool SameGases(const GasValue<T>& v, const I& a, const I& b)
{
    for (int g = 0; g < kGases; ++g) {
        if ((a.*v.get)(g) != (b.*v.get)(g))
            return false;
    }
    return true;
}

// The items that are a single value of the object.
std::optional<Value<qint16>> Int16Of(SettingItem item)
{
    switch (item) {
    case S::AlarmMode: return Value<qint16>{&I::AlarmMode, &I::setAlarmMode};
    case S::DispCalLimit: return Value<qint16>{&I::DispCalLimit, &I::setDispCalLimit};
    case S::CalLimit: return Value<qint16>{&I::CalLimit, &I::setCalLimit};
    case S::CalCheck: return Value<qint16>{&I::CalCheck, &I::setCalCheck};
    case S::BumpFunction: return Value<qint16>{&I::BumpFunction, &I::setBumpFunction};
    case S::DispBumpLimit: return Value<qint16>{&I::DispBumpLimit, &I::setDispBumpLimit};
    case S::BumpLimit: return Value<qint16>{&I::BumpLimit, &I::setBumpLimit};
    case S::BumpCheck: return Value<qint16>{&I::BumpCheck, &I::setBumpCheck};
    case S::LogOverWrite: return Value<qint16>{&I::LogOverWrite, &I::setLogOverWrite};
    case S::LcdBackLight: return Value<qint16>{&I::LcdBackLight, &I::setLcdBackLight};
    case S::AlarmO2: return Value<qint16>{&I::AlarmO2, &I::setAlarmO2};
    case S::Intervals: return Value<qint16>{&I::Intervals, &I::setIntervals};
    case S::AutoZero: return Value<qint16>{&I::AutoZero, &I::setAutoZero};
    case S::DemandZero: return Value<qint16>{&I::DemandZero, &I::setDemandZero};
    case S::UserPassword: return Value<qint16>{&I::UserPassword, &I::setUserPassword};
    default: return std::nullopt;
    }
}

std::optional<Value<QString>> TextOf(SettingItem item)
{
    switch (item) {
    case S::UserID: return Value<QString>{&I::UserID, &I::setUserID};
    case S::StationID: return Value<QString>{&I::StationID, &I::setStationID};
    case S::SerialNo: return Value<QString>{&I::SerialNo, &I::setSerialNo};
    case S::DummySerial: return Value<QString>{&I::DummySerial, &I::setDummySerial};
    case S::SpecType: return Value<QString>{&I::SpecType, &I::setSpecType};
    default: return std::nullopt;
    }
}

std::optional<GasValue<float>> GasListOf(SettingItem item)
{
    switch (item) {
    case S::Warning: return GasValue<float>{&I::Warning, &I::setWarning};
    case S::Alarm: return GasValue<float>{&I::Alarm, &I::setAlarm};
    case S::Stel: return GasValue<float>{&I::Stel, &I::setStel};
    case S::Twa: return GasValue<float>{&I::Twa, &I::setTwa};
    case S::AutoCalib: return GasValue<float>{&I::AutoCalib, &I::setAutoCalib};
    default: return std::nullopt;
    }
}

const Value<qint16> kBumpValues[] = {
    {&I::BumpTime, &I::setBumpTime},
    {&I::BumpThreshold, &I::setBumpThreshold},
    {&I::BumpFailCalTime, &I::setBumpFailCalTime},
    {&I::BumpFailAfter, &I::setBumpFailAfter},
};

const GasValue<QString> kGasName{&I::GasName, &I::setGasName};
const GasValue<QString> kGasUnit{&I::GasUnit, &I::setGasUnit};
const GasValue<float> kGasFullScale{&I::GasFullScale, &I::setGasFullScale};
const GasValue<float> kGasDesit{&I::GasDesit, &I::setGasDesit};
const GasValue<qint16> kGasPoint{&I::GasPoint, &I::setGasPoint};
const GasValue<bool> kGasEnabled{&I::GasEnabled, &I::setGasEnabled};

} // namespace

std::span<const SettingItem> All()
{
    return kAll;
}

void Copy(SettingItem item, clsInstrument& t, const clsInstrument& s)
{
    if (const auto v = Int16Of(item))
        return CopyValue(*v, t, s);
    if (const auto v = TextOf(item))
        return CopyValue(*v, t, s);
    if (const auto v = GasListOf(item))
        return CopyGases(*v, t, s);
    switch (item) {
    case S::GasInfo:
        // The definition's parts first; enabling last, as the reader of a definition does.
        CopyGases(kGasName, t, s);
        CopyGases(kGasUnit, t, s);
        CopyGases(kGasFullScale, t, s);
        CopyGases(kGasDesit, t, s);
        CopyGases(kGasPoint, t, s);
        CopyGases(kGasEnabled, t, s);
        return;
    case S::UserPasswordText:
        t.setUserPassword(s.UserPassword());
        t.setUserPassword2(s.UserPassword2());
        return;
    case S::BumpSettings:
        for (const Value<qint16>& v : kBumpValues)
            CopyValue(v, t, s);
        return;
    default: return;
    }
}

bool Same(SettingItem item, const clsInstrument& a, const clsInstrument& b)
{
    if (const auto v = Int16Of(item))
        return SameValue(*v, a, b);
    if (const auto v = TextOf(item))
        return SameValue(*v, a, b);
    if (const auto v = GasListOf(item))
        return SameGases(*v, a, b);
    switch (item) {
    case S::GasInfo:
        return SameGases(kGasName, a, b) && SameGases(kGasUnit, a, b) && SameGases(kGasFullScale, a, b) &&
               SameGases(kGasDesit, a, b) && SameGases(kGasPoint, a, b) && SameGases(kGasEnabled, a, b);
    case S::UserPasswordText:
        return a.UserPassword() == b.UserPassword() && a.UserPassword2() == b.UserPassword2();
    case S::BumpSettings:
        for (const Value<qint16>& v : kBumpValues) {
            if (!SameValue(v, a, b))
                return false;
        }
        return true;
    default: return true;
    }
}

} // namespace SettingItems
