// The sample detector: a four-gas detector after three weeks of day shifts, as records: its gases and identity,
// an interval trend of every shift with the alarm moments in it, alarm trends, alarm and trouble events,
// calibration and bump-test histories and power events.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>

#include <array>

namespace modSampleDetector {

constexpr int kGasCount = 4;
// Slot of an event of the detector itself (every gas).
constexpr int kBody = 15;
// Seconds between the samples of an interval trend: the detector's logging interval.
constexpr int kTrendInterval = 60;

// Values are raw: in units of the gas's last decimal (20.9 VOL% with one decimal is 209). -1: none.
struct Gas
{
    const char* Name;
    int UnitCode; // 0 VOL%, 1 %LEL, 2 ppm
    const char* Unit;
    int Decimals;
    int Full;
    int Step;
    int Warning;
    int Alarm;
    int Stel;
    int Twa;
    int CalibrationGas; // span gas of a calibration
    int BumpGas;        // gas of a bump test
    int CleanAir;       // reading in clean air
    bool Falling;       // oxygen: its alarm points lie below clean air
};
const std::array<Gas, kGasCount>& Gases();

struct Identity
{
    QByteArray SerialNo;
    QByteArray StationId;
    QByteArray UserId;
};
Identity DetectorIdentity();

// Status numbers the detector logs.
namespace Status {
constexpr quint8 Warning = 1;
constexpr quint8 Alarm = 2;
constexpr quint8 FailAir = 16;
constexpr quint8 FailBattery = 32;
} // namespace Status

struct TrendEvent
{
    QDateTime When;
    int Slot = 0; // 0 to 3, or kBody
    quint8 Status = 0;
};

// Sample n (from 1) of every gas lies at Start + n x Interval.
struct IntervalTrend
{
    QDateTime Start;
    int Interval = 0; // seconds
    std::array<QList<quint16>, kGasCount> Samples;
    QList<TrendEvent> Events; // in time order
    QDateTime End;
};

// 720 samples a second apart; sample 361 lies at the moment a gas reached its warning point.
struct AlarmTrend
{
    static constexpr int kSamples = 720;
    static constexpr int kMomentSample = 361;
    QDateTime Moment;
    int Interval = 0;
    std::array<std::array<quint16, kGasCount>, kSamples> Samples;
};

// One page of the alarm-event or trouble-event log: what happened to which gas at one moment.
struct EventLog
{
    QDateTime When;
    QList<TrendEvent> Records;
};

// A calibration (before and after, against the calibration gas) or a bump test (reading, bump gas and
// the verdict) of every gas.
struct GasTest
{
    quint16 First = 0;
    quint16 Second = 0;
    bool Pass = true;
};
struct Test
{
    QDateTime When;
    bool Bump = false;
    std::array<GasTest, kGasCount> Gases;
};

struct PowerEvent
{
    quint16 Counter = 0;
    QDateTime When;
    bool On = false;
};

// Everything in time order.
struct Logs
{
    QList<IntervalTrend> IntervalTrends;
    QList<AlarmTrend> AlarmTrends;
    QList<EventLog> AlarmEvents;
    QList<EventLog> TroubleEvents;
    QList<Test> Tests;
    QList<PowerEvent> PowerEvents;
};

// The logs of the working days in the three weeks before today; the same day always gives the same logs, so
// that downloading them twice on one day stores them once.
Logs MakeLogs(const QDate& today);

} // namespace modSampleDetector
