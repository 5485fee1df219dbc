// The sample detector's three weeks of work, worked out second by second from its clean-air readings, small
// drifts and a few gas exposures.
#include "modSampleDetector.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace modSampleDetector {

namespace {

constexpr int kDaysBack = 21;
constexpr int kAlarmTrendInterval = 1; // seconds

// A small generator of its own, so that one day always gives the same logs.
class Random
{
public:
    explicit Random(quint32 seed) : m_state(seed != 0 ? seed : 0x9E3779B9u) {}
    int Below(int n) { return static_cast<int>(Next() % static_cast<quint32>(n)); }
    // True with a chance of perMille in a thousand.
    bool Chance(int perMille) { return Below(1000) < perMille; }

private:
    quint32 Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    quint32 m_state;
};

// The clean-air reading drifts a little: each minute it may leave clean air (chance per mille) by one of the
// steps, and come back (chance per mille).
struct Drift
{
    int Leave;
    std::array<int, 4> Steps;
    int Return;
};
constexpr std::array<Drift, kGasCount> kDrifts{{
    {15, {1, 1, 2, 1}, 250},   // HC
    {25, {-1, 1, -1, 1}, 120}, // OXY
    {15, {1, 2, 1, 3}, 300},   // H2S
    {35, {1, 2, 3, 5}, 150},   // CO
}};

// A gas exposure during a shift: the reading rises (for oxygen: falls) to Peak and back. Times in seconds.
struct Exposure
{
    int Shift;
    int Slot;
    int StartPercent; // of the shift
    int Peak;
    int Rise;
    int Hold;
    int Fall;
    int Start = 0; // seconds after switch-on, worked out for the shift
};
constexpr Exposure kExposures[] = {
    {1, 2, 35, 138, 150, 200, 240}, // H2S at a drain: warning
    {4, 3, 55, 64, 120, 300, 360},  // CO near an engine: warning, then alarm
    {7, 1, 25, 191, 90, 420, 120},  // oxygen at a tank entry: warning
    {10, 0, 70, 17, 60, 180, 300},  // combustible gas at a valve: warning
    {13, 3, 45, 31, 120, 240, 240}, // CO again: warning
};

// Shifts with a trouble: an air calibration that failed at switch-on, a low battery near the end.
constexpr int kFailAirShift = 5;
constexpr int kFailAirGas = 1;
constexpr int kLowBatteryShift = 11;
// The shift whose morning bump test fails for CO; a calibration and a second bump test follow.
constexpr int kFailedBumpShift = 8;
constexpr int kFailedBumpGas = 3;

double Smooth(double x)
{
    return x * x * (3.0 - 2.0 * x);
}

struct Shift
{
    QDateTime On;
    QDateTime Off;
    int Seconds = 0;
    std::array<std::vector<int>, kGasCount> Drift; // reading by minute from On
    QList<Exposure> Exposures;
};

// How far an exposure has moved the reading, 0 to 1, t seconds after it began.
double Share(const Exposure& e, int t)
{
    if (t < 0)
        return 0.0;
    if (t < e.Rise)
        return Smooth(static_cast<double>(t) / e.Rise);
    t -= e.Rise;
    if (t < e.Hold)
        return 1.0;
    t -= e.Hold;
    if (t < e.Fall)
        return 1.0 - Smooth(static_cast<double>(t) / e.Fall);
    return 0.0;
}

// The reading of gas g t seconds after switch-on.
quint16 Reading(const Shift& s, int g, int t)
{
    const Gas& gas = Gases()[static_cast<size_t>(g)];
    const std::vector<int>& drift = s.Drift[static_cast<size_t>(g)];
    double v = drift[static_cast<size_t>(std::clamp(t / 60, 0, static_cast<int>(drift.size()) - 1))];
    for (const Exposure& e : s.Exposures) {
        // A gas cloud is never quite steady.
        if (e.Slot == g)
            v += (e.Peak - gas.CleanAir) * Share(e, t - e.Start) * (1.0 + 0.03 * std::sin(t / 17.0));
    }
    return static_cast<quint16>(std::clamp(static_cast<int>(std::lround(v)), 0, gas.Full));
}

bool Beyond(const Gas& gas, int reading, int point)
{
    return point >= 0 && (gas.Falling ? reading <= point : reading >= point);
}

std::vector<int> DriftOf(int g, int minutes, Random& random)
{
    const Gas& gas = Gases()[static_cast<size_t>(g)];
    const Drift& d = kDrifts[static_cast<size_t>(g)];
    std::vector<int> out(static_cast<size_t>(minutes), gas.CleanAir);
    int v = gas.CleanAir;
    for (int m = 0; m < minutes; ++m) {
        if (v == gas.CleanAir && random.Chance(d.Leave))
            v = gas.CleanAir + d.Steps[static_cast<size_t>(random.Below(4))];
        else if (v != gas.CleanAir && random.Chance(d.Return))
            v = gas.CleanAir;
        out[static_cast<size_t>(m)] = v;
    }
    return out;
}

// The interval trend of a shift: each sample is the reading of its interval furthest toward the alarm points.
IntervalTrend TrendOf(const Shift& s)
{
    IntervalTrend t;
    t.Start = s.On;
    t.Interval = kTrendInterval;
    t.End = s.Off;
    const int samples = s.Seconds / kTrendInterval;
    for (int g = 0; g < kGasCount; ++g) {
        const bool falling = Gases()[static_cast<size_t>(g)].Falling;
        QList<quint16>& out = t.Samples[static_cast<size_t>(g)];
        for (int n = 1; n <= samples; ++n) {
            quint16 v = Reading(s, g, (n - 1) * kTrendInterval + 1);
            for (int sec = (n - 1) * kTrendInterval + 2; sec <= n * kTrendInterval; ++sec) {
                const quint16 r = Reading(s, g, sec);
                v = falling ? std::min(v, r) : std::max(v, r);
            }
            out.append(v);
        }
    }
    return t;
}

AlarmTrend AlarmTrendAt(const Shift& s, int moment)
{
    AlarmTrend a;
    a.Moment = s.On.addSecs(moment);
    a.Interval = kAlarmTrendInterval;
    for (int i = 1; i <= AlarmTrend::kSamples; ++i)
        for (int g = 0; g < kGasCount; ++g)
            a.Samples[static_cast<size_t>(i - 1)][static_cast<size_t>(g)] =
                Reading(s, g, moment + (i - AlarmTrend::kMomentSample) * kAlarmTrendInterval);
    return a;
}

// Readings a little off the test gas; the failed gas of a failed bump test reads far too low.
Test BumpTest(const QDateTime& when, Random& random, int failedGas = -1)
{
    Test t;
    t.When = when;
    t.Bump = true;
    for (int g = 0; g < kGasCount; ++g) {
        const Gas& gas = Gases()[static_cast<size_t>(g)];
        const int spread = std::max(1, gas.BumpGas * 3 / 100);
        GasTest& r = t.Gases[static_cast<size_t>(g)];
        r.Second = static_cast<quint16>(gas.BumpGas);
        r.First = static_cast<quint16>(gas.BumpGas - spread + random.Below(2 * spread + 1));
        if (g == failedGas) {
            r.First = static_cast<quint16>(gas.BumpGas * 76 / 100);
            r.Pass = false;
        }
    }
    return t;
}

// Sensors that read a little low against the calibration gas before it, exactly after.
Test Calibration(const QDateTime& when, Random& random, int worn = -1)
{
    Test t;
    t.When = when;
    for (int g = 0; g < kGasCount; ++g) {
        const Gas& gas = Gases()[static_cast<size_t>(g)];
        const int low = std::max(1, gas.CalibrationGas * (g == worn ? 22 : 2 + random.Below(5)) / 100);
        t.Gases[static_cast<size_t>(g)] = {static_cast<quint16>(gas.CalibrationGas - low),
                                           static_cast<quint16>(gas.CalibrationGas), true};
    }
    return t;
}

QDate WorkingDayOnOrBefore(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

} // namespace

const std::array<Gas, kGasCount>& Gases()
{
    // The detector's four sensors with their alarm points (warning, alarm, STEL, TWA) and test gases: the
    // simulator's own.
    static const std::array<Gas, kGasCount> gases{{
        {"HC", 1, "%LEL", 0, 100, 1, 10, 50, -1, -1, 50, 50, 0, false},
        {"OXY", 0, "VOL%", 1, 250, 1, 195, 180, -1, -1, 209, 180, 209, true},
        {"H2S", 2, "ppm", 1, 1000, 1, 100, 150, 50, 10, 250, 250, 0, false},
        {"CO", 2, "ppm", 0, 500, 1, 25, 50, 200, 25, 50, 50, 0, false},
    }};
    return gases;
}

Identity DetectorIdentity()
{
    return {"NV2403150001", "TANK-FARM-2", "K-SATO"};
}

Logs MakeLogs(const QDate& today)
{
    Logs logs;
    Random random(static_cast<quint32>(today.toJulianDay()) * 2654435761u);
    QList<QDate> days;
    for (int d = kDaysBack; d >= 1; --d)
        if (const QDate day = today.addDays(-d); day.dayOfWeek() <= 5)
            days.append(day);
    if (days.isEmpty())
        return logs;

    quint16 counter = static_cast<quint16>(1180 + random.Below(200));
    // The calibration before these three weeks.
    logs.Tests.append(Calibration(QDateTime(WorkingDayOnOrBefore(days.first().addDays(-12)), QTime(10, 12, 40)), random));

    for (int i = 0; i < days.size(); ++i) {
        Shift s;
        s.On = QDateTime(days[i], QTime(7, 40 + random.Below(15), random.Below(60)));
        s.Off = QDateTime(days[i], QTime(16, 20 + random.Below(30), random.Below(60)));
        s.Seconds = static_cast<int>(s.On.secsTo(s.Off));
        for (int g = 0; g < kGasCount; ++g)
            s.Drift[static_cast<size_t>(g)] = DriftOf(g, s.Seconds / 60 + 2, random);
        for (Exposure e : kExposures) {
            if (e.Shift != i)
                continue;
            e.Start = s.Seconds * e.StartPercent / 100 + random.Below(60);
            s.Exposures.append(e);
        }
        logs.PowerEvents.append({counter++, s.On, true});

        // The morning bump test, and on one day the calibration that a failed one calls for.
        const QDateTime bump = s.On.addSecs(95 + random.Below(30));
        if (i == kFailedBumpShift) {
            logs.Tests.append(BumpTest(bump, random, kFailedBumpGas));
            logs.Tests.append(Calibration(bump.addSecs(240 + random.Below(40)), random, kFailedBumpGas));
            logs.Tests.append(BumpTest(logs.Tests.last().When.addSecs(180 + random.Below(40)), random));
        } else {
            logs.Tests.append(BumpTest(bump, random));
        }
        if (i == kFailAirShift) {
            const TrendEvent failed{s.On.addSecs(35), kFailAirGas, Status::FailAir};
            logs.TroubleEvents.append({failed.When, {failed}});
        }

        IntervalTrend trend = TrendOf(s);
        // Each exposure: the moments a gas passed its warning and alarm points, and the alarm trend around the first.
        for (const Exposure& e : std::as_const(s.Exposures)) {
            const Gas& gas = Gases()[static_cast<size_t>(e.Slot)];
            bool recorded = false;
            bool alarmed = false;
            for (int t = e.Start; t < e.Start + e.Rise + e.Hold + e.Fall; ++t) {
                const int r = Reading(s, e.Slot, t);
                const bool warning = !recorded && Beyond(gas, r, gas.Warning);
                const bool alarm = recorded && !alarmed && Beyond(gas, r, gas.Alarm);
                if (!warning && !alarm)
                    continue;
                const TrendEvent event{s.On.addSecs(t), e.Slot, warning ? Status::Warning : Status::Alarm};
                trend.Events.append(event);
                logs.AlarmEvents.append({event.When, {event}});
                if (warning)
                    logs.AlarmTrends.append(AlarmTrendAt(s, t));
                recorded = true;
                alarmed = alarmed || alarm;
            }
        }
        if (i == kLowBatteryShift) {
            const TrendEvent battery{s.Off.addSecs(-14 * 60), kBody, Status::FailBattery};
            trend.Events.append(battery);
            logs.TroubleEvents.append({battery.When, {battery}});
        }
        std::stable_sort(trend.Events.begin(), trend.Events.end(),
                         [](const TrendEvent& a, const TrendEvent& b) { return a.When < b.When; });
        logs.IntervalTrends.append(trend);
        logs.PowerEvents.append({counter++, s.Off, false});
    }
    return logs;
}

} // namespace modSampleDetector
