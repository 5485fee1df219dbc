// The detector's settable items, one write frame each, and what every feature that walks them needs of
// each: copying one item between two settings objects and telling whether two objects hold the same.
#pragma once

#include <QtGlobal>

#include <span>

class clsInstrument;

// The writable groups of settings, in the order of their write frames' first use.
enum class SettingItem : quint8 {
    UserID, StationID, SerialNo, DummySerial, GasInfo, AlarmMode, DispCalLimit, CalLimit, CalCheck,
    BumpFunction, DispBumpLimit, BumpLimit, BumpCheck, LogOverWrite, LcdBackLight, AlarmO2,
    Warning, Alarm, Stel, Twa, AutoCalib, Intervals, SpecType, AutoZero, DemandZero,
    UserPassword,     // the switch alone, on Change_UserPassword
    UserPasswordText, // switch, comma, password, on either of their flags; lowers both
    BumpSettings,
};

namespace SettingItems {

// Every item once, the password as switch and text together (UserPassword alone is a part of it).
std::span<const SettingItem> All();

// Copies the item's values from source to target through target's setters, so its flags rise.
void Copy(SettingItem item, clsInstrument& target, const clsInstrument& source);

// Whether the two objects hold the same values for the item (per-gas items: for all four gases; numbers
// exactly).
bool Same(SettingItem item, const clsInstrument& a, const clsInstrument& b);

} // namespace SettingItems
