// Everything the programs know about one detector, with one change flag per item that can be written to it.
#pragma once

#include "instrument/GasSetting.h"
#include "instrument/OleDate.h"

#include <QString>

#include <array>

struct StoredLogHead;

// Conventions: -101 in a number means "no value"; CalibDate and BumpDates hold day -101 when missing and
// SysDate day 0 when the clock was not read.
//
// Index rules:
// - Per-gas members take a gas index 0 to 3. Outside it a read gives the type's zero value (0, False, ""
//   or day 0) and a write stores nothing and raises no flag, so slot 4 is out of their reach.
// - Warning, Alarm, Stel and Twa reach slots 0 to 4, AnalogValue channels 0 to 8 and LimitValue 0 to 4;
//   outside those they throw std::out_of_range and leave the object unchanged.
//
// Every write accessor that has a change flag raises it on every write, even of an equal value, except
// setIntervals, which stores and raises Change_Interval only when the value differs. Only
// SetChangeFlags (ClearChangeFlags, ClearDatas) sets all flags at once; callers may write flags directly.
//
// The identity texts (UserID, StationID, SerialNo, DummySerial) are held trimmed, a blank one as its
// dashed form (16 or 20 "-").
class clsInstrument
{
public:
    static constexpr int kGasCount = 4;   // gases 1 to 4, index 0 to 3
    static constexpr int kSlotCount = 5;  // slots 0 to 4; slot 4 only through the alarm points
    static constexpr int kAnalogCount = 9;
    static constexpr int kLimitCount = 5;

    // Which program's blank state ClearDatas restores; fixed when the object is made, kept by copies.
    enum class Variant : quint8 {
        Logger,
        Config, // the configuration program: every option has a default, UserPassword2 the default password
    };

    // A new object is blank, as after ClearDatas.
    explicit clsInstrument(Variant variant = Variant::Logger);
    Variant ModelVariant() const { return m_variant; }

    // The user password a blank configuration object holds: the build's default. Never logged.
    static QString DefaultUserPassword();

    // Returns the object to its blank state without raising flags, and lowers every flag. Keeps FailLine,
    // SUM, AnalogValue, LimitValue, FlowValue, ImportFlag, the log summary (LogMax to LogMinDate) of every
    // gas and all of slot 4. The logger's object also keeps AlarmMode, DispCalLimit, CalCheck, the
    // bump-test options but BumpFunction, LogOverWrite, LcdBackLight, AutoZero, DemandZero, UserPassword
    // and UserPassword2; the configuration object sets them to its defaults.
    void ClearDatas();
    // Sets the 25 single flags and the ten per-gas flags of gases 0 to 3 to value.
    void SetChangeFlags(bool value);
    // SetChangeFlags(false).
    void ClearChangeFlags() { SetChangeFlags(false); }

    // Takes a stored log's identity, interval and per-gas definition and summary straight into the fields,
    // without raising flags.
    void LoadStoredLog(const StoredLogHead& head);

    // --- Holder's items (no flags) ---
    QString Key() const { return m_Key; }
    void setKey(const QString& v) { m_Key = v; }
    QString MessageString() const { return m_MessageString; }
    void setMessageString(const QString& v) { m_MessageString = v; }
    QString FailLine() const { return m_FailLine; }
    void setFailLine(const QString& v) { m_FailLine = v; }
    qint16 CommFlags() const { return m_CommFlags; }
    void setCommFlags(qint16 v) { m_CommFlags = v; }

    // --- Identity ---
    qint32 RomNumber() const { return m_RomNumber; }
    void setRomNumber(qint32 v) { m_RomNumber = v; }
    QString SUM() const { return m_SUM; }
    void setSUM(const QString& v) { m_SUM = v; }
    QString UserID() const;
    void setUserID(const QString& v);
    QString StationID() const;
    void setStationID(const QString& v);
    QString SerialNo() const;
    void setSerialNo(const QString& v);
    QString DummySerial() const;
    void setDummySerial(const QString& v);
    QString SpecType() const { return m_SpecType; }
    void setSpecType(const QString& v) { m_SpecType = v; m_Change_SpecType = true; }

    // --- Clock ---
    OleDate SysDate() const { return m_SysDate; }
    void setSysDate(OleDate v) { m_SysDate = v; }
    // PC clock minus detector clock, in days.
    OleDate SysDateOffset() const { return m_SysDateOffset; }
    void setSysDateOffset(OleDate v) { m_SysDateOffset = v; }

    // --- Options ---
    qint16 AlarmMode() const { return m_AlarmMode; }
    void setAlarmMode(qint16 v) { m_AlarmMode = v; m_Change_AlarmMode = true; }
    qint16 Intervals() const { return m_Intervals; }
    void setIntervals(qint16 v);
    qint16 DispCalLimit() const { return m_DispCalLimit; }
    void setDispCalLimit(qint16 v) { m_DispCalLimit = v; m_Change_DispCalLimit = true; }
    qint16 CalLimit() const { return m_CalLimit; }
    void setCalLimit(qint16 v) { m_CalLimit = v; m_Change_CalLimit = true; }
    qint16 CalCheck() const { return m_CalCheck; }
    void setCalCheck(qint16 v) { m_CalCheck = v; m_Change_CalCheck = true; }
    qint16 BumpFunction() const { return m_BumpFunction; }
    void setBumpFunction(qint16 v) { m_BumpFunction = v; m_Change_BumpFunction = true; }
    qint16 DispBumpLimit() const { return m_DispBumpLimit; }
    void setDispBumpLimit(qint16 v) { m_DispBumpLimit = v; m_Change_DispBumpLimit = true; }
    qint16 BumpLimit() const { return m_BumpLimit; }
    void setBumpLimit(qint16 v) { m_BumpLimit = v; m_Change_BumpLimit = true; }
    qint16 BumpCheck() const { return m_BumpCheck; }
    void setBumpCheck(qint16 v) { m_BumpCheck = v; m_Change_BumpCheck = true; }
    qint16 BumpTime() const { return m_BumpTime; }
    void setBumpTime(qint16 v) { m_BumpTime = v; m_Change_BumpTime = true; }
    qint16 BumpThreshold() const { return m_BumpThreshold; }
    void setBumpThreshold(qint16 v) { m_BumpThreshold = v; m_Change_BumpThreshold = true; }
    qint16 BumpFailAfter() const { return m_BumpFailAfter; }
    void setBumpFailAfter(qint16 v) { m_BumpFailAfter = v; m_Change_BumpFailAfter = true; }
    qint16 BumpFailCalTime() const { return m_BumpFailCalTime; }
    void setBumpFailCalTime(qint16 v) { m_BumpFailCalTime = v; m_Change_BumpFailCalTime = true; }
    qint16 LogOverWrite() const { return m_LogOverWrite; }
    void setLogOverWrite(qint16 v) { m_LogOverWrite = v; m_Change_LogOverWrite = true; }
    qint16 LcdBackLight() const { return m_LcdBackLight; }
    void setLcdBackLight(qint16 v) { m_LcdBackLight = v; m_Change_LcdBackLight = true; }
    qint16 AlarmO2() const { return m_AlarmO2; }
    void setAlarmO2(qint16 v) { m_AlarmO2 = v; m_Change_AlarmO2 = true; }
    qint16 AutoZero() const { return m_AutoZero; }
    void setAutoZero(qint16 v) { m_AutoZero = v; m_Change_AutoZero = true; }
    qint16 DemandZero() const { return m_DemandZero; }
    void setDemandZero(qint16 v) { m_DemandZero = v; m_Change_DemandZero = true; }
    // The user password's on/off switch (0 off).
    qint16 UserPassword() const { return m_UserPassword; }
    void setUserPassword(qint16 v) { m_UserPassword = v; m_Change_UserPassword = true; }
    // The user password itself, exactly as the detector holds it.
    QString UserPassword2() const { return m_UserPassword2; }
    void setUserPassword2(const QString& v) { m_UserPassword2 = v; m_Change_UserPassword2 = true; }
    // Set by the configuration program while the object holds imported settings (no flag).
    bool ImportFlag() const { return m_ImportFlag; }
    void setImportFlag(bool v) { m_ImportFlag = v; }
    // False in a new object; the reply parser sets it when this detector answers a bump-test read with a
    // usable value. ClearDatas keeps it (the detector is the same). Gates the bump-test writes and the
    // storing of the latest bump test. Whole copies take it; item copies leave it.
    bool BumpSupported() const { return m_BumpSupported; }
    void setBumpSupported(bool v) { m_BumpSupported = v; }
    // Carried only by the default instrument of the settings file.
    qint16 FlowValue() const { return m_FlowValue; }
    void setFlowValue(qint16 v) { m_FlowValue = v; }

    // --- Single change flags ---
    bool Change_UserID() const { return m_Change_UserID; }
    void setChange_UserID(bool v) { m_Change_UserID = v; }
    bool Change_StationID() const { return m_Change_StationID; }
    void setChange_StationID(bool v) { m_Change_StationID = v; }
    bool Change_SerialNo() const { return m_Change_SerialNo; }
    void setChange_SerialNo(bool v) { m_Change_SerialNo = v; }
    bool Change_DummySerial() const { return m_Change_DummySerial; }
    void setChange_DummySerial(bool v) { m_Change_DummySerial = v; }
    bool Change_AlarmMode() const { return m_Change_AlarmMode; }
    void setChange_AlarmMode(bool v) { m_Change_AlarmMode = v; }
    bool Change_Interval() const { return m_Change_Interval; }
    void setChange_Interval(bool v) { m_Change_Interval = v; }
    bool Change_DispCalLimit() const { return m_Change_DispCalLimit; }
    void setChange_DispCalLimit(bool v) { m_Change_DispCalLimit = v; }
    bool Change_CalLimit() const { return m_Change_CalLimit; }
    void setChange_CalLimit(bool v) { m_Change_CalLimit = v; }
    bool Change_CalCheck() const { return m_Change_CalCheck; }
    void setChange_CalCheck(bool v) { m_Change_CalCheck = v; }
    bool Change_BumpFunction() const { return m_Change_BumpFunction; }
    void setChange_BumpFunction(bool v) { m_Change_BumpFunction = v; }
    bool Change_DispBumpLimit() const { return m_Change_DispBumpLimit; }
    void setChange_DispBumpLimit(bool v) { m_Change_DispBumpLimit = v; }
    bool Change_BumpLimit() const { return m_Change_BumpLimit; }
    void setChange_BumpLimit(bool v) { m_Change_BumpLimit = v; }
    bool Change_BumpCheck() const { return m_Change_BumpCheck; }
    void setChange_BumpCheck(bool v) { m_Change_BumpCheck = v; }
    bool Change_BumpTime() const { return m_Change_BumpTime; }
    void setChange_BumpTime(bool v) { m_Change_BumpTime = v; }
    bool Change_BumpThreshold() const { return m_Change_BumpThreshold; }
    void setChange_BumpThreshold(bool v) { m_Change_BumpThreshold = v; }
    bool Change_BumpFailAfter() const { return m_Change_BumpFailAfter; }
    void setChange_BumpFailAfter(bool v) { m_Change_BumpFailAfter = v; }
    bool Change_BumpFailCalTime() const { return m_Change_BumpFailCalTime; }
    void setChange_BumpFailCalTime(bool v) { m_Change_BumpFailCalTime = v; }
    bool Change_LogOverWrite() const { return m_Change_LogOverWrite; }
    void setChange_LogOverWrite(bool v) { m_Change_LogOverWrite = v; }
    bool Change_LcdBackLight() const { return m_Change_LcdBackLight; }
    void setChange_LcdBackLight(bool v) { m_Change_LcdBackLight = v; }
    bool Change_AlarmO2() const { return m_Change_AlarmO2; }
    void setChange_AlarmO2(bool v) { m_Change_AlarmO2 = v; }
    bool Change_AutoZero() const { return m_Change_AutoZero; }
    void setChange_AutoZero(bool v) { m_Change_AutoZero = v; }
    bool Change_DemandZero() const { return m_Change_DemandZero; }
    void setChange_DemandZero(bool v) { m_Change_DemandZero = v; }
    bool Change_UserPassword() const { return m_Change_UserPassword; }
    void setChange_UserPassword(bool v) { m_Change_UserPassword = v; }
    bool Change_UserPassword2() const { return m_Change_UserPassword2; }
    void setChange_UserPassword2(bool v) { m_Change_UserPassword2 = v; }
    bool Change_SpecType() const { return m_Change_SpecType; }
    void setChange_SpecType(bool v) { m_Change_SpecType = v; }

    // --- Per-gas items (gas 0 to 3) ---
    QString GasName(int gas) const;
    void setGasName(int gas, const QString& v);
    float GasDesit(int gas) const;
    void setGasDesit(int gas, float v);
    qint16 GasPoint(int gas) const;
    void setGasPoint(int gas, qint16 v);            // raises Change_GasPoint
    QString GasUnit(int gas) const;
    void setGasUnit(int gas, const QString& v);
    float GasFullScale(int gas) const;
    void setGasFullScale(int gas, float v);
    bool GasEnabled(int gas) const;
    void setGasEnabled(int gas, bool v);            // raises Change_GasEnable
    OleDate CalibDate(int gas) const;
    void setCalibDate(int gas, OleDate v);
    float CalibBefore(int gas) const;
    void setCalibBefore(int gas, float v);
    float CalibAfter(int gas) const;
    void setCalibAfter(int gas, float v);
    float AutoCalib(int gas) const;
    void setAutoCalib(int gas, float v);            // raises Change_AutoCal
    OleDate BumpDates(int gas) const;
    void setBumpDates(int gas, OleDate v);
    float BumpResult(int gas) const;
    void setBumpResult(int gas, float v);
    float BumpConcentration(int gas) const;
    void setBumpConcentration(int gas, float v);
    qint16 Zero(int gas) const;
    void setZero(int gas, qint16 v);                // raises Change_Zero
    qint16 OverScale(int gas) const;
    void setOverScale(int gas, qint16 v);           // raises Change_OverScale
    float Ratio(int gas) const;
    void setRatio(int gas, float v);                // raises Change_Ratio
    float LogMax(int gas) const;
    void setLogMax(int gas, float v);
    float LogMin(int gas) const;
    void setLogMin(int gas, float v);
    float LogAvr(int gas) const;
    void setLogAvr(int gas, float v);
    OleDate LogMaxDate(int gas) const;
    void setLogMaxDate(int gas, OleDate v);
    OleDate LogMinDate(int gas) const;
    void setLogMinDate(int gas, OleDate v);

    // --- Per-gas change flags (gas 0 to 3) ---
    bool Change_GasPoint(int gas) const;
    void setChange_GasPoint(int gas, bool v);
    bool Change_GasEnable(int gas) const;
    void setChange_GasEnable(int gas, bool v);
    bool Change_Warn(int gas) const;
    void setChange_Warn(int gas, bool v);
    bool Change_Alarm(int gas) const;
    void setChange_Alarm(int gas, bool v);
    bool Change_Stel(int gas) const;
    void setChange_Stel(int gas, bool v);
    bool Change_Twa(int gas) const;
    void setChange_Twa(int gas, bool v);
    bool Change_AutoCal(int gas) const;
    void setChange_AutoCal(int gas, bool v);
    bool Change_Zero(int gas) const;
    void setChange_Zero(int gas, bool v);
    bool Change_OverScale(int gas) const;
    void setChange_OverScale(int gas, bool v);
    bool Change_Ratio(int gas) const;
    void setChange_Ratio(int gas, bool v);

    // --- Alarm points (slot 0 to 4; std::out_of_range outside) ---
    float Warning(int slot) const;
    void setWarning(int slot, float v);             // raises Change_Warn of the slot
    float Alarm(int slot) const;
    void setAlarm(int slot, float v);               // raises Change_Alarm of the slot
    float Stel(int slot) const;
    void setStel(int slot, float v);                // raises Change_Stel of the slot
    float Twa(int slot) const;
    void setTwa(int slot, float v);                 // raises Change_Twa of the slot

    // --- Readings (std::out_of_range outside their ranges) ---
    // A/D values, channel 0 to 8.
    qint16 AnalogValue(int channel) const;
    void setAnalogValue(int channel, qint16 v);
    // Latest live readings, 0 to 4.
    float LimitValue(int index) const;
    void setLimitValue(int index, float v);

private:
    GasSetting& slotAt(int slot, const char* member);
    const GasSetting& slotAt(int slot, const char* member) const;

    Variant m_variant = Variant::Logger;
    QString m_Key;
    QString m_MessageString;
    QString m_FailLine;
    qint16 m_CommFlags = 0;
    qint32 m_RomNumber = 0;
    QString m_SUM;
    QString m_UserID;
    QString m_StationID;
    QString m_SerialNo;
    OleDate m_SysDate;
    OleDate m_SysDateOffset;
    QString m_DummySerial;
    qint16 m_AlarmMode = 0;
    qint16 m_Intervals = 0;
    qint16 m_DispCalLimit = 0;
    qint16 m_CalLimit = 0;
    qint16 m_CalCheck = 0;
    qint16 m_BumpFunction = 0;
    qint16 m_DispBumpLimit = 0;
    qint16 m_BumpLimit = 0;
    qint16 m_BumpCheck = 0;
    qint16 m_BumpTime = 0;
    qint16 m_BumpThreshold = 0;
    qint16 m_BumpFailAfter = 0;
    qint16 m_BumpFailCalTime = 0;
    qint16 m_LogOverWrite = 0;
    qint16 m_LcdBackLight = 0;
    qint16 m_AlarmO2 = 0;
    qint16 m_AutoZero = 0;
    qint16 m_DemandZero = 0;
    qint16 m_UserPassword = 0;
    QString m_UserPassword2;
    bool m_ImportFlag = false;
    bool m_BumpSupported = false;
    QString m_SpecType;

    bool m_Change_UserID = false;
    bool m_Change_StationID = false;
    bool m_Change_SerialNo = false;
    bool m_Change_DummySerial = false;
    bool m_Change_AlarmMode = false;
    bool m_Change_Interval = false;
    bool m_Change_DispCalLimit = false;
    bool m_Change_CalLimit = false;
    bool m_Change_CalCheck = false;
    bool m_Change_BumpFunction = false;
    bool m_Change_DispBumpLimit = false;
    bool m_Change_BumpLimit = false;
    bool m_Change_BumpCheck = false;
    bool m_Change_BumpTime = false;
    bool m_Change_BumpThreshold = false;
    bool m_Change_BumpFailAfter = false;
    bool m_Change_BumpFailCalTime = false;
    bool m_Change_LogOverWrite = false;
    bool m_Change_LcdBackLight = false;
    bool m_Change_AlarmO2 = false;
    bool m_Change_AutoZero = false;
    bool m_Change_DemandZero = false;
    bool m_Change_UserPassword = false;
    bool m_Change_UserPassword2 = false;
    bool m_Change_SpecType = false;

    std::array<GasSetting, kSlotCount> m_Gas{};
    std::array<qint16, kAnalogCount> m_AnalogValue{};
    std::array<float, kLimitCount> m_LimitValue{};
    qint16 m_FlowValue = 0;
};

// What a stored log's header tells of its detector: the identity, the interval and, for gases 0 to 3, the
// definition (GasName to GasEnabled) and the log summary (LogMax to LogMinDate) of each; the gases' other
// fields are not read.
struct StoredLogHead
{
    QString UserID;
    QString StationID;
    QString SerialNo;
    qint16 Interval = 0;
    std::array<GasSetting, clsInstrument::kGasCount> Gases{};
};
