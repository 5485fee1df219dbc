// Window-free rules of the settings page.
#include "config/core/SettingsPage.h"

#include "common/SettingRules.h"
#include "config/core/ConfigContext.h"
#include "config/core/modGasCommonConfig.h"
#include "config/core/modMain.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::SettingsPage {

namespace {

// A column outside ColWarning to ColAutoCal stores nothing; ApplyValueEdit has already turned such
// columns away.
void Store(clsInstrument& d, int gas, int col, float value)
{
    switch (col) {
    case ColWarning: d.setWarning(gas, value); break;
    case ColAlarm: d.setAlarm(gas, value); break;
    case ColStel: d.setStel(gas, value); break;
    case ColTwa: d.setTwa(gas, value); break;
    case ColAutoCal: d.setAutoCalib(gas, value); break;
    default: break;
    }
}

float Stored(const clsInstrument& d, int gas, int col)
{
    switch (col) {
    case ColWarning: return d.Warning(gas);
    case ColAlarm: return d.Alarm(gas);
    case ColStel: return d.Stel(gas);
    case ColTwa: return d.Twa(gas);
    case ColAutoCal: return d.AutoCalib(gas);
    default: return kNoValue;
    }
}

bool IsValueColumn(int col)
{
    return col >= ColWarning && col <= ColAutoCal;
}

// Call this only after IsValueColumn: the default branch stands for ColAutoCal, so any other
// column would be judged by the auto-calibration rules.
SettingItem ItemOf(int col)
{
    switch (col) {
    case ColWarning: return SettingItem::Warning;
    case ColAlarm: return SettingItem::Alarm;
    case ColStel: return SettingItem::Stel;
    case ColTwa: return SettingItem::Twa;
    default: return SettingItem::AutoCalib;
    }
}

} // namespace

bool ShowsSettings(qint32 linkStatus, const clsInstrument& detector)
{
    // A connection alone is not enough. ReadDetector sets CommFlags to -1 once the settings are
    // read, and a power-off sets it back to 0 and clears the import flag, which empties the page.
    return linkStatus != 0 && (detector.CommFlags() != 0 || detector.ImportFlag());
}

bool CheckAlarmOrder(const clsInstrument& detector, int gas)
{
    return SettingRules::AlarmOrderOk(detector, gas);
}

void KeepAutoCalValues(ConfigContext& app, const clsInstrument& d)
{
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const float value = d.AutoCalib(g);
        // With the built-in defaults, an unset H2S value (gas 2) is kept as 10.
        app.AutoCalValues[static_cast<size_t>(g)] = value == kNoValue ? app.DefaultSettings.AutoCalib(g) : value;
    }
}

std::optional<QString> ApplyValueEdit(clsInstrument& d, int gas, int col, const QString& text, QString* why)
{
    // The gas name column and a gas outside 0 to 3 count as accepted: the text comes back
    // unchanged and the detector is not touched.
    if (col <= ColGas || gas < 0 || gas >= clsInstrument::kGasCount)
        return text;
    if (!IsValueColumn(col)) {
        // Another column keeps a number or a text with "--" as typed, and takes a blank one as "-----".
        if (text.trimmed().isEmpty())
            return kNoValueShownText;
        double number = 0;
        if (modGasCommon::ParseTypedDecimal(text, number) || text.contains(QLatin1String("--")))
            return text;
        // A refusal here leaves why as it was; only the value columns give a reason.
        return std::nullopt;
    }
    // The edit is judged against the detector's present values before Store runs, so a refused one
    // leaves them as they were.
    const SettingRules::PointEdit edit = SettingRules::EditPoint(d, gas, ItemOf(col), text);
    if (!edit.Accepted) {
        if (why)
            *why = edit.Why;
        return std::nullopt;
    }
    Store(d, gas, col, edit.Value);
    // The text is built from the value read back, so the cell shows what the settings now hold,
    // not what was typed.
    return modGasCommon::FormatGasValue(Stored(d, gas, col), d.GasPoint(gas));
}

void SwitchGasOff(clsInstrument& d, int gas, const std::array<bool, 4>& ticked)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return;
    // All four enable flags follow the boxes, so ticked must already hold false for gas; nothing
    // else here switches it off.
    for (int g = 0; g < clsInstrument::kGasCount; ++g)
        d.setGasEnabled(g, ticked[size_t(g)]);
    d.setWarning(gas, kNoValue);
    d.setAlarm(gas, kNoValue);
    d.setStel(gas, kNoValue);
    d.setTwa(gas, kNoValue);
    d.setAutoCalib(gas, kNoValue);
}

void SwitchGasOn(ConfigContext& app, clsInstrument& d, int gas, const GasTableRow& row)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return;
    // This comes first because the steps below read the new name and auto-calibration value back
    // from d. It also enables the gas.
    modMain::SetGasDefaults(d, gas, row);
    // With AlarmO2 at 0, CheckAlarmOrder expects the alarm above the warning, as in the built-in
    // oxygen row (19.5 and 23.5).
    if (modGasCommon::Config::GasCaption(d, gas).startsWith(QLatin1String("OXY")))
        d.setAlarmO2(0);
    // The row's value replaces the one kept before: choosing the built-in H2S row turns a default
    // of 10 into 25.
    app.AutoCalValues[size_t(gas)] = d.AutoCalib(gas);
    d.setOverScale(gas, 1);
}

QString IdentityText(const clsInstrument& d, int index)
{
    switch (index) {
    case 0: return d.SerialNo();
    case 1: return d.StationID();
    case 2: return d.UserID();
    default: return QString();
    }
}

bool StoreIdentity(clsInstrument& d, int index, const QString& text)
{
    // The filter works on a copy, so what is stored below is the text exactly as typed.
    QString checked = text;
    if (!SettingRules::IdentityText(index, checked, false))
        return false;
    switch (index) {
    case 0: d.setSerialNo(text); break;
    case 1: d.setStationID(text); break;
    case 2: d.setUserID(text); break;
    default: break;
    }
    return true;
}

} // namespace config::SettingsPage
