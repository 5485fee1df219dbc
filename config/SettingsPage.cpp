// Window-free rules of the settings page.
#include "config/SettingsPage.h"

#include "config/ConfigContext.h"
#include "common/SettingRules.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::SettingsPage {

namespace {

// Decides when the settings page shows values and turns text typed into a grid cell into a stored
// setting. ApplyValueEdit lets SettingRules judge the text, then Store and Stored map the column
// to the matching setter and getter of the context's detector object. KeepAutoCalValues copies
// from that same object into the context. Nothing is remembered here between calls.
constexpr float kUnset = -101.0f;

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
    default: return kUnset;
    }
}

bool IsValueColumn(int col)
{
    // Relies on the Column values from ColWarning to ColAutoCal, 2 to 6, staying consecutive.
    return col >= ColWarning && col <= ColAutoCal;
}

} // namespace

bool ShowsSettings(qint32 linkStatus, const clsInstrument& detector)
{
    return linkStatus != 0 && (detector.CommFlags() != 0 || detector.ImportFlag());
}

bool CheckAlarmOrder(const clsInstrument& detector, int gas)
{
    return SettingRules::AlarmOrderOk(detector, gas);
}

void KeepAutoCalValues(ConfigContext& app)
{
    const clsInstrument& d = app.DetectorInstrument();
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const float value = d.AutoCalib(g);
        // Unset is matched exactly, so a stored 0 is kept and only -101 falls back to the default.
        app.AutoCalValues[static_cast<size_t>(g)] = value == kUnset ? app.DefaultSettings.AutoCalib(g) : value;
    }
}

std::optional<QString> ApplyValueEdit(ConfigContext& app, int gas, int col, const QString& text)
{
    // Checked before the detector is touched, so no gas index outside its range reaches Store or
    // Stored.
    if (col <= ColGas || gas < 0 || gas >= clsInstrument::kGasCount)
        return text;
    clsInstrument& d = app.DetectorInstrument();
    if (!IsValueColumn(col)) {
        // Another column keeps a number or a text with "--" as typed, and takes a blank one as "-----".
        if (text.trimmed().isEmpty())
            return QString::fromLatin1(SettingRules::kUnsetText);
        double number = 0;
        if (modGasCommon::ParseDecimal(text, number) || text.contains(QLatin1String("--")))
            return text;
        return std::nullopt;
    }
    const SettingRules::PointEdit edit = SettingRules::EditPoint(d, gas, col == ColAutoCal, text);
    if (!edit.Accepted)
        return std::nullopt;
    Store(d, gas, col, edit.Value);
    // Formats the value read back from the detector object, so the cell shows what is held rather
    // than what was typed.
    return modGasCommon::FormatGasValue(Stored(d, gas, col), d.GasPoint(gas));
}

} // namespace config::SettingsPage
