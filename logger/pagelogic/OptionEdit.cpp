// Option page rules: alarm-point and auto-calibration checks, the refusals of "Update", cell edits.
#include "logger/pagelogic/OptionEdit.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

namespace OptionEdit {

namespace {

constexpr float kNoValue = -101.0f;
const QString kDashes = QStringLiteral("-----");

// Default auto-calibration limits by channel, for a gas without a warning point.
float DefaultAutoCalLimit(int channel)
{
    switch (channel) {
    case 0: return 10.0f;
    case 1: return 19.5f;
    case 2: return 10.0f;
    case 3: return 25.0f;
    default: return 0.0f;
    }
}

bool IsValueCell(int column, int gas)
{
    return column >= ColWarning && column <= ColAutoCal && gas >= 0 && gas < clsInstrument::kGasCount;
}

EditResult Cleared()
{
    return {true, kNoValue, kDashes};
}

} // namespace

bool AlarmOrderOk(const clsInstrument& instrument, int channel)
{
    const float warning = instrument.Warning(channel);
    const float alarm = instrument.Alarm(channel);
    if (warning < 0 || alarm < 0)
        return true;
    // Oxygen alarming on a falling concentration has its alarm point below the warning point.
    if (channel == 1 && instrument.AlarmO2() != 0)
        return warning >= alarm;
    return warning <= alarm;
}

bool AutoCalInRange(const clsInstrument& instrument, int channel, float value)
{
    if (value < 0)
        return true;
    const float warning = instrument.Warning(channel);
    const float limit = warning >= 0 ? warning : DefaultAutoCalLimit(channel);
    // Oxygen is told by its name, the default limit by the channel.
    if (instrument.GasName(channel) == QLatin1String("OXY"))
        return value <= limit;
    return value >= limit;
}

UpdateRefusal CheckUpdate(const clsInstrument& instrument)
{
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        if (!AlarmOrderOk(instrument, g))
            return UpdateRefusal::AlarmOrder;
    }
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        if (!AutoCalInRange(instrument, g, instrument.AutoCalib(g)))
            return UpdateRefusal::AutoCal;
    }
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        if (instrument.GasEnabled(g))
            return UpdateRefusal::None;
    }
    return UpdateRefusal::NoSensor;
}

bool CellEditable(int row, int column, bool locked)
{
    return !locked && IsValueCell(column, row - kFirstGasRow);
}

EditResult ApplyOptionEdit(const clsInstrument& instrument, const QString& text, int column, int gas)
{
    if (!IsValueCell(column, gas))
        return {};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Cleared();
    double number = 0.0;
    if (modGasCommon::ParseDecimal(t, number)) {
        const auto v = static_cast<float>(number);
        if (number < 0 || number > instrument.GasFullScale(gas))
            return {};
        if (column == ColAutoCal && !AutoCalInRange(instrument, gas, v))
            return {};
        const float stored = modGasCommon::RoundToStep(v, instrument.GasDesit(gas));
        return {true, stored, modGasCommon::FormatGasValue(stored, instrument.GasPoint(gas))};
    }
    if (t.contains(QLatin1String("--")))
        return Cleared();
    return {};
}

float OptionValue(const clsInstrument& instrument, int column, int gas)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return kNoValue;
    switch (column) {
    case ColWarning: return instrument.Warning(gas);
    case ColAlarm: return instrument.Alarm(gas);
    case ColStel: return instrument.Stel(gas);
    case ColTwa: return instrument.Twa(gas);
    case ColAutoCal: return instrument.AutoCalib(gas);
    default: return kNoValue;
    }
}

void StoreOptionValue(clsInstrument& instrument, int column, int gas, float value)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return;
    switch (column) {
    case ColWarning: instrument.setWarning(gas, value); break;
    case ColAlarm: instrument.setAlarm(gas, value); break;
    case ColStel: instrument.setStel(gas, value); break;
    case ColTwa: instrument.setTwa(gas, value); break;
    case ColAutoCal: instrument.setAutoCalib(gas, value); break;
    default: break;
    }
}

bool IdentityText(int box, QString& text)
{
    if (box < 0 || box > 2 || text.size() > kIdentityLimits[box])
        return false;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Backspace is a key, never a character of the text.
        if (u == 8 || !modMain::IsInputKey(u))
            return false;
        if (u >= 'a' && u <= 'z')
            c = QChar(u - 'a' + 'A');
    }
    return true;
}

} // namespace OptionEdit
