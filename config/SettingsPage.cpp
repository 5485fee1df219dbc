// Window-free rules of the settings page.
#include "config/SettingsPage.h"

#include "config/ConfigContext.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::SettingsPage {

namespace {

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
    return col >= ColWarning && col <= ColAutoCal;
}

} // namespace

bool ShowsSettings(qint32 linkStatus, const clsInstrument& detector)
{
    return linkStatus != 0 && (detector.CommFlags() != 0 || detector.ImportFlag());
}

bool CheckAlarmOrder(const clsInstrument& detector, int gas)
{
    const float w = detector.Warning(gas);
    const float a = detector.Alarm(gas);
    if (w < 0.0f || a < 0.0f)
        return true;
    if (gas == 1 && detector.AlarmO2() != 0)
        return w >= a;
    return w <= a;
}

void KeepAutoCalValues(ConfigContext& app)
{
    const clsInstrument& d = app.DetectorInstrument();
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const float value = d.AutoCalib(g);
        app.AutoCalValues[static_cast<size_t>(g)] = value == kUnset ? app.DefaultSettings.AutoCalib(g) : value;
    }
}

std::optional<QString> ApplyValueEdit(ConfigContext& app, int gas, int col, const QString& text)
{
    if (col <= ColGas || gas < 0 || gas >= clsInstrument::kGasCount)
        return text;
    clsInstrument& d = app.DetectorInstrument();
    if (text.trimmed().isEmpty()) {
        if (IsValueColumn(col))
            Store(d, gas, col, kUnset);
        return QStringLiteral("-----");
    }
    double number = 0;
    if (modGasCommon::ParseDecimal(text, number)) {
        if (!IsValueColumn(col))
            return text;
        const float v = static_cast<float>(number);
        if (v < 0.0f || v > d.GasFullScale(gas))
            return std::nullopt;
        if (col == ColAutoCal && !modMain::CheckAutoCalRange(app, gas, v))
            return std::nullopt;
        Store(d, gas, col, modGasCommon::RoundToStep(v, d.GasDesit(gas)));
        return modGasCommon::FormatGasValue(Stored(d, gas, col), d.GasPoint(gas));
    }
    if (!text.contains(QLatin1String("--")))
        return std::nullopt;
    if (!IsValueColumn(col))
        return text;
    Store(d, gas, col, kUnset);
    return QStringLiteral("-----");
}

} // namespace config::SettingsPage
