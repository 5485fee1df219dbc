// Option page rules: alarm-point and auto-calibration checks, the refusals of "Update", cell edits.
#include "logger/pagelogic/OptionEdit.h"

#include "common/SettingRules.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"

namespace OptionEdit {

namespace {

// gas counts from 0 and is the grid row less kFirstGasRow, so the heading rows 0 and 1 arrive as
// -2 and -1 and fail the gas >= 0 test.
bool IsValueCell(int column, int gas)
{
    return column >= ColWarning && column <= ColAutoCal && gas >= 0 && gas < clsInstrument::kGasCount;
}

} // namespace

bool AlarmOrderOk(const clsInstrument& instrument, int channel)
{
    return SettingRules::AlarmOrderOk(instrument, channel);
}

bool AutoCalInRange(const clsInstrument& instrument, int channel, float value)
{
    return SettingRules::AutoCalInRange(instrument, channel, value);
}

bool CellEditable(int row, int column, bool locked)
{
    // Row 2, column 1 becomes gas 0 and can be edited unless locked; row 1 becomes gas -1 and
    // cannot.
    return !locked && IsValueCell(column, row - kFirstGasRow);
}

EditResult ApplyOptionEdit(const clsInstrument& instrument, const QString& text, int column, int gas)
{
    // The default result is a refusal, and returning here keeps the index into items between 0 and
    // 4.
    if (!IsValueCell(column, gas))
        return {};
    // The order must follow the Column values from ColWarning on, because the column picks the
    // entry: ColTwa is 4, less ColWarning gives items[3], Twa.
    const SettingItem items[] = {SettingItem::Warning, SettingItem::Alarm, SettingItem::Stel, SettingItem::Twa,
                                 SettingItem::AutoCalib};
    const SettingRules::PointEdit edit = SettingRules::EditPoint(instrument, gas, items[column - ColWarning], text);
    return {edit.Accepted, edit.Value, edit.Shown, edit.Why};
}

float OptionValue(const clsInstrument& instrument, int column, int gas)
{
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return kNoValue;
    // The gas name column and unknown columns read as no value.
    switch (column) {
    case ColWarning: return instrument.Warning(gas);
    case ColAlarm: return instrument.Alarm(gas);
    case ColStel: return instrument.Stel(gas);
    case ColTwa: return instrument.Twa(gas);
    case ColAutoCal: return instrument.AutoCalib(gas);
    default: return kNoValue;
    }
}

// Stores the value as given: range, step and order are judged in ApplyOptionEdit, so that must
// have accepted the value first. A gas or column outside the block changes nothing.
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
    return SettingRules::IdentityText(box, text);
}

} // namespace OptionEdit
