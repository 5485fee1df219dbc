// Storage, blank values and flag bookkeeping of the instrument model.
#include "instrument/clsInstrument.h"

#include "instrument/SettingItems.h"
#include "instrument/modGasCommon.h"
#include "messages/Messages.h"

#include <stdexcept>
#include <string>

namespace {

#ifndef NIVORA_DEFAULT_USER_PASSWORD
#error "NIVORA_DEFAULT_USER_PASSWORD comes from the build"
#endif
// Holds the settings and readings of one detector, with flags that tell which settable items have
// been written. Per-gas members go through readGas and writeGas, which quietly ignore a bad index,
// while alarm points and readings go through checkedAt, which throws. Both ways share the
// five-slot array m_Gas, whose last slot is reached through the alarm points alone. The
// constructor runs ClearDatas, which fills in blank values and lowers the flags at its end.
// LoadStoredLog assigns the fields directly, so that loading a log does not look like an edit.
QString defaultUserPassword()
{
    // QStringLiteral takes a string literal, so the build has to define the macro with its quotes
    // included.
    return QStringLiteral(NIVORA_DEFAULT_USER_PASSWORD);
}

using Slots = std::array<GasSetting, clsInstrument::kSlotCount>;

// The bound is kGasCount, not the size of the array: index 4 exists in m_Gas but is refused here.
bool isGas(int gas)
{
    return gas >= 0 && gas < clsInstrument::kGasCount;
}

// Per-gas read: the zero value of the type outside gases 0 to 3.
template <typename T>
T readGas(const Slots& gasSlots, int gas, T GasSetting::*field)
{
    // The index is tested before the cast, so a negative one never turns into a huge subscript.
    // The member pointer picks the field, which lets one template serve texts, numbers, dates and
    // flags alike.
    return isGas(gas) ? gasSlots[static_cast<size_t>(gas)].*field : T{};
}

// Per-gas write: ignored outside gases 0 to 3; raises the item's flag when it has one.
template <typename T>
void writeGas(Slots& gasSlots, int gas, T GasSetting::*field, const T& value, bool GasSetting::*flag = nullptr)
{
    if (!isGas(gas))
        return;
    GasSetting& s = gasSlots[static_cast<size_t>(gas)];
    s.*field = value;
    // The pointer is null for items without a change flag, and also when the field being written
    // is itself a flag. That is why the setChange_ methods can lower a flag without raising one.
    if (flag)
        s.*flag = true;
}

// Never returns, which checkedAt relies on, since its subscript follows the call directly. The
// count is turned into the last valid index for the text: LimitValue with index 5 gives
// "clsInstrument::LimitValue: index 5 outside 0 to 4".
[[noreturn]] void throwOutOfRange(const char* member, int index, int count)
{
    throw std::out_of_range(std::string("clsInstrument::") + member + ": index " + std::to_string(index)
                            + " outside 0 to " + std::to_string(count - 1));
}

// Constness follows the argument: a const method passes a const array and gets a read-only
// element, a setter gets one it can assign to. The limit comes from the array's own size, so it
// follows the k...Count constants without a change here.
template <typename Array>
auto& checkedAt(Array& values, int index, const char* member)
{
    if (index < 0 || index >= static_cast<int>(values.size()))
        throwOutOfRange(member, index, static_cast<int>(values.size()));
    return values[static_cast<size_t>(index)];
}

} // namespace

// The variant has to be in place before ClearDatas runs, because that method branches on it. The
// initial values in the class are not the blank state: CalLimit, for example, starts at 0 there
// and becomes 1 here.
clsInstrument::clsInstrument(Variant variant) : m_variant(variant)
{
    ClearDatas();
}

QString clsInstrument::DefaultUserPassword()
{
    return defaultUserPassword();
}

// Works in layers: values common to both variants, the configuration defaults over them, the
// gases, the empty gas definition, and the flags last. A step that raises a flag must stay ahead
// of the final ClearChangeFlags, or a blank object would look as if it had been edited.
void clsInstrument::ClearDatas()
{
    m_Key.clear();
    m_MessageString.clear();
    m_CommFlags = 0;

    // Blank identities, without raising their flags.
    const QString blank(QLatin1Char(' '));
    // The identities pass through the same conversion as in their setters, so a cleared identity
    // and one set to a blank text are held alike.
    m_UserID = modMain::BlankToDashes(blank, modMain::kUserId);
    m_StationID = modMain::BlankToDashes(blank, modMain::kStationId);
    m_SerialNo = modMain::BlankToDashes(blank, modMain::kSerialNo);
    m_DummySerial = modMain::BlankToDashes(blank, modMain::kSensorSerialNo);

    m_RomNumber = 0;
    m_SysDate = OleDate(0.0);
    m_SysDateOffset = OleDate(0.0);
    m_Intervals = 0;
    // This value lasts for the logger only; the configuration branch below sets it to 0.
    m_AlarmO2 = 1;
    m_CalLimit = 1;
    m_SpecType = QStringLiteral("0");
    m_BumpFunction = 0;
    if (m_variant == Variant::Config) {
        // The configuration program writes what it holds, so every option starts from a known value.
        m_AlarmMode = 0;
        m_DispCalLimit = 0;
        m_CalCheck = 0;
        m_LogOverWrite = 0;
        m_LcdBackLight = 0;
        m_AlarmO2 = 0;
        m_AutoZero = 0;
        m_DemandZero = 0;
        m_UserPassword = 0;
        m_UserPassword2 = defaultUserPassword();
        m_DispBumpLimit = 0;
        m_BumpLimit = 30;
        m_BumpCheck = 0;
        m_BumpTime = 0;
        m_BumpThreshold = 4;
        m_BumpFailAfter = 1;
        m_BumpFailCalTime = 0;
    }

    // Extending this loop to kSlotCount would wipe the alarm points of slot 4, which a clear has
    // to keep.
    for (int g = 0; g < kGasCount; ++g) {
        GasSetting& s = m_Gas[static_cast<size_t>(g)];
        s.GasName.clear();
        // kNoValue keeps a missing figure apart from a real 0. GasDesit, GasPoint, Zero and
        // OverScale have no such mark and start at plain 0.
        s.AutoCalib = kNoValue;
        s.GasDesit = 0.0f;
        s.GasEnabled = false;
        s.GasPoint = 0;
        s.Alarm = kNoValue;
        s.Stel = kNoValue;
        s.Twa = kNoValue;
        s.Warning = kNoValue;
        s.CalibAfter = kNoValue;
        s.CalibBefore = kNoValue;
        // A missing date differs from the day 0 that a read with a bad gas index gives, so the two
        // cases can be told apart.
        s.CalibDate = OleDate::missingDay();
        s.Ratio = kNoValue;
        s.Zero = 0;
        s.OverScale = 0;
        s.BumpDates = OleDate::missingDay();
        s.BumpResult = kNoValue;
        s.BumpConcentration = kNoValue;
    }

    // The empty gas definition, as a reply would give it; the flags it raises are lowered below.
    for (int g = 0; g < kGasCount; ++g)
        modGasCommon::SetGasInfo(QStringLiteral("******************"), *this, g);

    ClearChangeFlags();
}

// The flags are not listed here but found through the table, so a new flag that is not entered
// there would be neither raised nor lowered, and would survive ClearDatas.
void clsInstrument::SetChangeFlags(bool value)
{
    // Every flag is a value's in the table of settable items; slot 4's are out of its reach and left alone.
    SettingItems::SetAllFlags(*this, value);
}

// --- Identity texts: held trimmed, blank as the dashed form ---

QString clsInstrument::UserID() const
{
    // The setter has already converted the text, but LoadStoredLog stores the log's text as it
    // comes. Converting again on reading makes a blank ID from a log appear as dashes too.
    return modMain::BlankToDashes(m_UserID, modMain::kUserId);
}
void clsInstrument::setUserID(const QString& v)
{
    m_UserID = modMain::BlankToDashes(v, modMain::kUserId);
    m_Change_UserID = true;
}

QString clsInstrument::StationID() const
{
    return modMain::BlankToDashes(m_StationID, modMain::kStationId);
}
void clsInstrument::setStationID(const QString& v)
{
    // The getter, the setter and ClearDatas must all use the same constant for an identity, or its
    // text could come back in another one's form.
    m_StationID = modMain::BlankToDashes(v, modMain::kStationId);
    m_Change_StationID = true;
}

QString clsInstrument::SerialNo() const
{
    // Needed on reading for the same reason as in UserID: LoadStoredLog fills this field
    // unconverted.
    return modMain::BlankToDashes(m_SerialNo, modMain::kSerialNo);
}
void clsInstrument::setSerialNo(const QString& v)
{
    m_SerialNo = modMain::BlankToDashes(v, modMain::kSerialNo);
    m_Change_SerialNo = true;
}

QString clsInstrument::DummySerial() const
{
    // LoadStoredLog does not fill this field, so the held text has already been converted by
    // ClearDatas or the setter.
    return modMain::BlankToDashes(m_DummySerial, modMain::kSensorSerialNo);
}
void clsInstrument::setDummySerial(const QString& v)
{
    m_DummySerial = modMain::BlankToDashes(v, modMain::kSensorSerialNo);
    m_Change_DummySerial = true;
}

void clsInstrument::setIntervals(qint16 v)
{
    // Unlike every other item, only a different value counts as a change.
    if (v == m_Intervals)
        return;
    // The comparison is with the value held now, not with the one first read. With 60 held,
    // writing 60 leaves the flag as it was; writing 30 and then 60 again raises it, although the
    // value ends where it began.
    m_Intervals = v;
    m_Change_Interval = true;
}

// Copies chosen fields rather than whole GasSetting objects. Alarm points, calibration and
// bump-test figures, options and flags stay as they were, so an object that held another
// detector's data should be cleared first if those must not remain.
void clsInstrument::LoadStoredLog(const StoredLogHead& head)
{
    m_UserID = head.UserID;
    m_StationID = head.StationID;
    m_SerialNo = head.SerialNo;
    // setIntervals would raise Change_Interval whenever the log's interval differs from the one
    // held.
    m_Intervals = head.Interval;
    for (int g = 0; g < kGasCount; ++g) {
        const GasSetting& from = head.Gases[static_cast<size_t>(g)];
        GasSetting& s = m_Gas[static_cast<size_t>(g)];
        s.GasName = from.GasName;
        s.GasDesit = from.GasDesit;
        // GasPoint here and GasEnabled below have flags that their setters would raise; assigning
        // the fields directly leaves those flags alone.
        s.GasPoint = from.GasPoint;
        s.GasUnit = from.GasUnit;
        s.GasFullScale = from.GasFullScale;
        s.GasEnabled = from.GasEnabled;
        s.LogMax = from.LogMax;
        s.LogMin = from.LogMin;
        s.LogAvr = from.LogAvr;
        s.LogMaxDate = from.LogMaxDate;
        s.LogMinDate = from.LogMinDate;
    }
}

// --- Per-gas items ---

QString clsInstrument::GasName(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasName); }
// No flag is passed, so code that goes by the change flags does not see this write. In the gas
// definition the same holds for GasDesit, GasUnit and GasFullScale, while GasPoint and GasEnabled
// do raise one.
void clsInstrument::setGasName(int gas, const QString& v) { writeGas(m_Gas, gas, &GasSetting::GasName, v); }
float clsInstrument::GasDesit(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasDesit); }
void clsInstrument::setGasDesit(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::GasDesit, v); }
qint16 clsInstrument::GasPoint(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasPoint); }
void clsInstrument::setGasPoint(int gas, qint16 v)
{
    writeGas(m_Gas, gas, &GasSetting::GasPoint, v, &GasSetting::Change_GasPoint);
}
QString clsInstrument::GasUnit(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasUnit); }
void clsInstrument::setGasUnit(int gas, const QString& v) { writeGas(m_Gas, gas, &GasSetting::GasUnit, v); }
float clsInstrument::GasFullScale(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasFullScale); }
void clsInstrument::setGasFullScale(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::GasFullScale, v); }
bool clsInstrument::GasEnabled(int gas) const { return readGas(m_Gas, gas, &GasSetting::GasEnabled); }
void clsInstrument::setGasEnabled(int gas, bool v)
{
    // Disabling a gas raises the flag just as enabling does: it tells that the item was written,
    // not which way. Note that the flag is spelled Change_GasEnable, without the final d.
    writeGas(m_Gas, gas, &GasSetting::GasEnabled, v, &GasSetting::Change_GasEnable);
}
OleDate clsInstrument::CalibDate(int gas) const { return readGas(m_Gas, gas, &GasSetting::CalibDate); }
void clsInstrument::setCalibDate(int gas, OleDate v) { writeGas(m_Gas, gas, &GasSetting::CalibDate, v); }
// A bad index gives 0, not the kNoValue of a blank gas, so a caller that tests only for kNoValue
// would take the result for a real figure.
float clsInstrument::CalibBefore(int gas) const { return readGas(m_Gas, gas, &GasSetting::CalibBefore); }
void clsInstrument::setCalibBefore(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::CalibBefore, v); }
float clsInstrument::CalibAfter(int gas) const { return readGas(m_Gas, gas, &GasSetting::CalibAfter); }
void clsInstrument::setCalibAfter(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::CalibAfter, v); }
float clsInstrument::AutoCalib(int gas) const { return readGas(m_Gas, gas, &GasSetting::AutoCalib); }
void clsInstrument::setAutoCalib(int gas, float v)
{
    // The flag's name is shorter than the item's: AutoCalib goes with Change_AutoCal.
    writeGas(m_Gas, gas, &GasSetting::AutoCalib, v, &GasSetting::Change_AutoCal);
}
OleDate clsInstrument::BumpDates(int gas) const { return readGas(m_Gas, gas, &GasSetting::BumpDates); }
// The bump-test date, result and concentration are stored without a flag, like the calibration
// date and the before and after figures.
void clsInstrument::setBumpDates(int gas, OleDate v) { writeGas(m_Gas, gas, &GasSetting::BumpDates, v); }
float clsInstrument::BumpResult(int gas) const { return readGas(m_Gas, gas, &GasSetting::BumpResult); }
void clsInstrument::setBumpResult(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::BumpResult, v); }
float clsInstrument::BumpConcentration(int gas) const { return readGas(m_Gas, gas, &GasSetting::BumpConcentration); }
void clsInstrument::setBumpConcentration(int gas, float v)
{
    writeGas(m_Gas, gas, &GasSetting::BumpConcentration, v);
}
qint16 clsInstrument::Zero(int gas) const { return readGas(m_Gas, gas, &GasSetting::Zero); }
// A cleared gas already holds 0, so after a write of 0 the flag is the only sign that the item was
// set.
void clsInstrument::setZero(int gas, qint16 v) { writeGas(m_Gas, gas, &GasSetting::Zero, v, &GasSetting::Change_Zero); }
qint16 clsInstrument::OverScale(int gas) const { return readGas(m_Gas, gas, &GasSetting::OverScale); }
void clsInstrument::setOverScale(int gas, qint16 v)
{
    writeGas(m_Gas, gas, &GasSetting::OverScale, v, &GasSetting::Change_OverScale);
}
float clsInstrument::Ratio(int gas) const { return readGas(m_Gas, gas, &GasSetting::Ratio); }
void clsInstrument::setRatio(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::Ratio, v, &GasSetting::Change_Ratio); }
float clsInstrument::LogMax(int gas) const { return readGas(m_Gas, gas, &GasSetting::LogMax); }
// A clear does not touch the log summary, so an earlier log's figures remain until LoadStoredLog
// or these setters replace them; neither way raises a flag.
void clsInstrument::setLogMax(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::LogMax, v); }
float clsInstrument::LogMin(int gas) const { return readGas(m_Gas, gas, &GasSetting::LogMin); }
void clsInstrument::setLogMin(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::LogMin, v); }
float clsInstrument::LogAvr(int gas) const { return readGas(m_Gas, gas, &GasSetting::LogAvr); }
void clsInstrument::setLogAvr(int gas, float v) { writeGas(m_Gas, gas, &GasSetting::LogAvr, v); }
OleDate clsInstrument::LogMaxDate(int gas) const { return readGas(m_Gas, gas, &GasSetting::LogMaxDate); }
void clsInstrument::setLogMaxDate(int gas, OleDate v) { writeGas(m_Gas, gas, &GasSetting::LogMaxDate, v); }
OleDate clsInstrument::LogMinDate(int gas) const { return readGas(m_Gas, gas, &GasSetting::LogMinDate); }
void clsInstrument::setLogMinDate(int gas, OleDate v) { writeGas(m_Gas, gas, &GasSetting::LogMinDate, v); }

// --- Per-gas change flags ---

bool clsInstrument::Change_GasPoint(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_GasPoint); }
// The value is stored as given, so false lowers the flag. The item itself is not touched.
void clsInstrument::setChange_GasPoint(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_GasPoint, v); }
bool clsInstrument::Change_GasEnable(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_GasEnable); }
void clsInstrument::setChange_GasEnable(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_GasEnable, v); }
// Uses the four-gas path, although setWarning reaches slot 4. After setWarning(4, v) that slot's
// flag is up, yet this returns false for index 4, and setChange_Warn cannot lower it. Alarm, Stel
// and Twa behave the same way.
bool clsInstrument::Change_Warn(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Warn); }
void clsInstrument::setChange_Warn(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Warn, v); }
bool clsInstrument::Change_Alarm(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Alarm); }
void clsInstrument::setChange_Alarm(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Alarm, v); }
bool clsInstrument::Change_Stel(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Stel); }
void clsInstrument::setChange_Stel(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Stel, v); }
bool clsInstrument::Change_Twa(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Twa); }
void clsInstrument::setChange_Twa(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Twa, v); }
bool clsInstrument::Change_AutoCal(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_AutoCal); }
void clsInstrument::setChange_AutoCal(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_AutoCal, v); }
bool clsInstrument::Change_Zero(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Zero); }
void clsInstrument::setChange_Zero(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Zero, v); }
bool clsInstrument::Change_OverScale(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_OverScale); }
void clsInstrument::setChange_OverScale(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_OverScale, v); }
bool clsInstrument::Change_Ratio(int gas) const { return readGas(m_Gas, gas, &GasSetting::Change_Ratio); }
void clsInstrument::setChange_Ratio(int gas, bool v) { writeGas(m_Gas, gas, &GasSetting::Change_Ratio, v); }

// --- Alarm points: slots 0 to 4, checked ---

GasSetting& clsInstrument::slotAt(int slot, const char* member)
{
    // The limit is the size of m_Gas, so slot 4 passes here where readGas would refuse it.
    return checkedAt(m_Gas, slot, member);
}

// The const twin lets the getters share the same check; m_Gas is const here, so the slot comes
// back read-only.
const GasSetting& clsInstrument::slotAt(int slot, const char* member) const
{
    return checkedAt(m_Gas, slot, member);
}

float clsInstrument::Warning(int slot) const { return slotAt(slot, "Warning").Warning; }
void clsInstrument::setWarning(int slot, float v)
{
    // The slot is looked up before anything is assigned, so a bad one throws with both value and
    // flag untouched. The alarm point setters below depend on the same order.
    GasSetting& s = slotAt(slot, "Warning");
    s.Warning = v;
    s.Change_Warn = true;
}
float clsInstrument::Alarm(int slot) const { return slotAt(slot, "Alarm").Alarm; }
void clsInstrument::setAlarm(int slot, float v)
{
    GasSetting& s = slotAt(slot, "Alarm");
    s.Alarm = v;
    s.Change_Alarm = true;
}
float clsInstrument::Stel(int slot) const { return slotAt(slot, "Stel").Stel; }
void clsInstrument::setStel(int slot, float v)
{
    GasSetting& s = slotAt(slot, "Stel");
    s.Stel = v;
    s.Change_Stel = true;
}
float clsInstrument::Twa(int slot) const { return slotAt(slot, "Twa").Twa; }
void clsInstrument::setTwa(int slot, float v)
{
    GasSetting& s = slotAt(slot, "Twa");
    s.Twa = v;
    s.Change_Twa = true;
}

// --- Readings ---

qint16 clsInstrument::AnalogValue(int channel) const { return checkedAt(m_AnalogValue, channel, "AnalogValue"); }
// checkedAt returns a reference, so the assignment lands in the array element itself. Readings
// have no change flag.
void clsInstrument::setAnalogValue(int channel, qint16 v) { checkedAt(m_AnalogValue, channel, "AnalogValue") = v; }
float clsInstrument::LimitValue(int index) const { return checkedAt(m_LimitValue, index, "LimitValue"); }
// The limit comes from kLimitCount, which equals kSlotCount but is a separate constant; changing
// one does not move the other.
void clsInstrument::setLimitValue(int index, float v) { checkedAt(m_LimitValue, index, "LimitValue") = v; }
