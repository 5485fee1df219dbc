// The sample detector's logs written into a memory image, and the simulator's settings that go with them.
#include "modSampleImage.h"

#include "modDumpWriter.h"

#include "instrument/modBinaryDump.h"

#include <cmath>
#include <utility>

namespace modSampleImage {

namespace {

using namespace modSampleDetector;
namespace W = modDumpWriter;

// Turns the sample detector's records into a flash image and into command lines for the simulator.
// Image starts from a blank image and writes interval trends through one ring writer, then alarm
// trends, event pages, tests and power events into their own areas. The helpers stop at the first
// write that is refused and return false, which Image turns into an empty array. ControlLines
// works from the same Logs, so the settings it produces agree with the histories in the image.
constexpr int kMaxRun = 255; // samples one run record can count

// The gas table marks a missing alarm point with -1, which an unsigned header field cannot hold,
// so negative values become the writer's own unset mark.
quint16 RawPoint(int raw)
{
    return raw < 0 ? W::kRawPointUnset : static_cast<quint16>(raw);
}

// The gas blocks are appended in slot order, with the slot equal to the index in Gases(). The
// ratio is written in the gas's raw units: 10 for a gas with one decimal, 1 for a gas with none.
W::Header HeaderOf(int logNo, int interval, const QDateTime& start)
{
    const Identity id = DetectorIdentity();
    W::Header h;
    h.LogNo = static_cast<quint16>(logNo);
    h.UserId = id.UserId;
    h.StationId = id.StationId;
    h.SerialNo = id.SerialNo;
    h.Interval = static_cast<quint16>(interval);
    h.Start = start;
    for (int g = 0; g < kGasCount; ++g) {
        const Gas& gas = Gases()[static_cast<size_t>(g)];
        W::GasBlock b;
        b.Slot = g;
        b.Name = gas.Name;
        b.Full = static_cast<quint16>(gas.Full);
        b.Step = static_cast<quint16>(gas.Step);
        b.Decimals = gas.Decimals;
        b.UnitCode = gas.UnitCode;
        b.Warning = RawPoint(gas.Warning);
        b.Alarm = RawPoint(gas.Alarm);
        b.Stel = RawPoint(gas.Stel);
        b.Twa = RawPoint(gas.Twa);
        // A ratio of 1.
        b.Ratio = static_cast<quint16>(std::lround(std::pow(10.0, gas.Decimals)));
        h.Gases.append(b);
    }
    return h;
}

QByteArray HeaderBytes(int logNo, int interval, const QDateTime& start)
{
    return W::HeaderBytes(HeaderOf(logNo, interval, start));
}

W::Summary SummaryOf(int g, const IntervalTrend& trend)
{
    const QList<quint16>& samples = trend.Samples[static_cast<size_t>(g)];
    W::Summary s;
    s.Slot = g;
    if (samples.isEmpty()) {
        // Without samples the dates fall back to the start of the log and the values keep their
        // defaults; this return also keeps the average below from dividing by zero.
        s.MaxDate = s.MinDate = trend.Start;
        return s;
    }
    qint64 sum = 0;
    qsizetype maxAt = 0;
    qsizetype minAt = 0;
    for (qsizetype n = 0; n < samples.size(); ++n) {
        sum += samples[n];
        // The strict comparisons keep the first of equal extremes: for 5, 7, 7 the maximum is
        // dated at the second sample.
        if (samples[n] > samples[maxAt])
            maxAt = n;
        if (samples[n] < samples[minAt])
            minAt = n;
    }
    s.Avr = static_cast<quint16>(std::lround(static_cast<double>(sum) / static_cast<double>(samples.size())));
    s.Max = samples[maxAt];
    // The index counts from 0 but samples count from 1, so index 0 at an interval of 60 lies 60
    // seconds after the start.
    s.MaxDate = trend.Start.addSecs((maxAt + 1) * trend.Interval);
    s.Min = samples[minAt];
    s.MinDate = trend.Start.addSecs((minAt + 1) * trend.Interval);
    return s;
}

// The records of a log as the detector writes them while it logs: the samples of each gas gathered into runs of
// one value, an event after the samples its gas had when it happened (so a gas's run ends there).
bool WriteIntervalTrend(W::RingWriter& ring, int logNo, const IntervalTrend& trend)
{
    if (!ring.BeginLog(HeaderBytes(logNo, trend.Interval, trend.Start)))
        return false;
    // The open run of each gas: its value and how many samples it has gathered so far. A count of
    // 0 means no run is open.
    std::array<quint16, kGasCount> value{};
    std::array<int, kGasCount> count{};
    auto flush = [&](int g) {
        // The count is reset as it is read, so flushing a gas twice writes one record; a gas with
        // nothing open counts as success.
        const int n = std::exchange(count[static_cast<size_t>(g)], 0);
        return n == 0 || ring.Record(W::RunRecord(g, value[static_cast<size_t>(g)], n));
    };
    // Kept across the calls of the lambda below, so each event is written once. This relies on the
    // events being in time order.
    qsizetype next = 0;
    // The events before the limit (seconds from the start; -1: all left), with taken samples of every gas.
    auto events = [&](qint64 taken, qint64 limit) {
        for (; next < trend.Events.size(); ++next) {
            const TrendEvent& e = trend.Events[next];
            const qint64 at = trend.Start.secsTo(e.When);
            // An event at the very second of a sample waits until that sample is taken. At an
            // interval of 60, an event at 120 s is left by the call with limit 120 and written by
            // the next one with offset 0.
            if (limit >= 0 && at >= limit)
                break;
            for (int g = 0; g < kGasCount; ++g)
                if ((e.Slot == g || e.Slot == kBody) && !flush(g))
                    return false;
            // Seconds after the gas's latest sample.
            const qint64 offset = at - taken * trend.Interval;
            // With two samples taken at an interval of 60, an event at 150 s gets offset 30. An
            // event before the start, or a full interval or more after the last sample, has no
            // valid offset and fails the whole log.
            if (offset < 0 || offset >= trend.Interval || !ring.Record(W::EventRecord(e.Slot, static_cast<quint16>(offset), e.Status)))
                return false;
        }
        return true;
    };
    // The first gas sets the number of samples for all four, so the other lists must be at least
    // as long.
    const qsizetype samples = trend.Samples[0].size();
    for (qsizetype n = 1; n <= samples; ++n) {
        if (!events(n - 1, n * trend.Interval))
            return false;
        for (int g = 0; g < kGasCount; ++g) {
            const quint16 v = trend.Samples[static_cast<size_t>(g)][n - 1];
            const int c = count[static_cast<size_t>(g)];
            // A run ends when the value changes or the record's count is full: 600 equal samples
            // give runs of 255, 255 and 90. After an event the count is 0, so a new run starts
            // without a flush.
            if (c > 0 && (value[static_cast<size_t>(g)] != v || c == kMaxRun) && !flush(g))
                return false;
            value[static_cast<size_t>(g)] = v;
            ++count[static_cast<size_t>(g)];
        }
    }
    if (!events(samples, -1))
        return false;
    QList<W::Summary> summaries;
    // The runs still open must reach the ring before the trailer closes the log.
    for (int g = 0; g < kGasCount; ++g) {
        if (!flush(g))
            return false;
        summaries.append(SummaryOf(g, trend));
    }
    return ring.EndLog(W::TrailerBytes(summaries, trend.End));
}

bool WritePages(QByteArray& image, W::PageArea area, const QList<EventLog>& logs)
{
    // Pages are filled from 0 in list order, while the log numbers in their headers start at 1.
    for (qsizetype n = 0; n < logs.size(); ++n) {
        QByteArray records;
        for (const TrendEvent& e : logs[n].Records)
            records += W::EventPageRecord(e.Slot, e.Status);
        if (!W::PutPage(image, area, static_cast<int>(n), HeaderBytes(static_cast<int>(n) + 1, kTrendInterval, logs[n].When), records))
            return false;
    }
    return true;
}

// A raw value as the detector shows it: with its gas's decimals, in five characters.
QString Shown(int raw, int decimals)
{
    // 209 with one decimal becomes " 20.9". Longer text is not cut, so a value that needs more
    // than five characters widens its field.
    return QString::number(raw / std::pow(10.0, decimals), 'f', decimals).rightJustified(5, QLatin1Char(' '));
}

// One setting of the four gases: a field per gas, joined by commas.
template <class Field> QString PerGas(Field field)
{
    QStringList parts;
    for (const Gas& gas : Gases())
        parts << field(gas);
    return parts.join(QLatin1Char(','));
}

QString LatestTest(const Test& test, bool bump)
{
    QStringList parts;
    for (int g = 0; g < kGasCount; ++g) {
        const Gas& gas = Gases()[static_cast<size_t>(g)];
        const GasTest& r = test.Gases[static_cast<size_t>(g)];
        // " FAIL" is five characters like a reading, so each gas keeps 22 characters: twelve of
        // time and two values of five. A calibration shows its first value whatever its verdict.
        const QString first = bump && !r.Pass ? QStringLiteral(" FAIL") : Shown(r.First, gas.Decimals);
        parts << test.When.toString(QStringLiteral("yyMMddHHmmss")) + first + Shown(r.Second, gas.Decimals);
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

QByteArray Image(const Logs& logs)
{
    QByteArray image = W::BlankImage();

    W::RingWriter ring(image);
    for (qsizetype i = 0; i < logs.IntervalTrends.size(); ++i)
        if (!WriteIntervalTrend(ring, static_cast<int>(i) + 1, logs.IntervalTrends[i]))
            return {};

    // One slot stays blank: the readers find the oldest alarm trend behind it.
    if (logs.AlarmTrends.size() >= modBinaryDump::kAlarmSlotCount)
        return {};
    // Slots fill from 0 in time order, so the log numbers here start at 0, unlike those of the
    // interval trends and pages.
    for (qsizetype k = 0; k < logs.AlarmTrends.size(); ++k) {
        const AlarmTrend& a = logs.AlarmTrends[k];
        // The log number names the slot that holds the samples: its own.
        const int slot = static_cast<int>(k);
        if (!W::PutAlarmTrend(image, slot, HeaderBytes(slot, a.Interval, a.Moment), a.Samples))
            return {};
    }

    if (!WritePages(image, W::PageArea::AlarmEvents, logs.AlarmEvents) ||
        !WritePages(image, W::PageArea::TroubleEvents, logs.TroubleEvents))
        return {};

    // Calibrations and bump tests share one area and one page sequence; the record form tells them
    // apart, and the verdict is stored for bump tests alone.
    for (qsizetype n = 0; n < logs.Tests.size(); ++n) {
        const Test& t = logs.Tests[n];
        QByteArray records;
        for (int g = 0; g < kGasCount; ++g) {
            const GasTest& r = t.Gases[static_cast<size_t>(g)];
            records += t.Bump ? W::BumpRecord(g, r.First, r.Second, r.Pass) : W::CalibrationRecord(g, r.First, r.Second);
        }
        if (!W::PutPage(image, W::PageArea::Histories, static_cast<int>(n), HeaderBytes(static_cast<int>(n) + 1, kTrendInterval, t.When), records))
            return {};
    }

    for (qsizetype n = 0; n < logs.PowerEvents.size(); ++n) {
        const PowerEvent& p = logs.PowerEvents[n];
        if (!W::PutPowerEvent(image, static_cast<int>(n), p.Counter, p.When, p.On))
            return {};
    }
    return image;
}

// Both searches run backwards and stop at the first match, which is the latest because the tests
// are in time order. If the logs hold no test of a kind, its line is left out.
QStringList ControlLines(const Logs& logs, const QDateTime& clock)
{
    const Identity id = DetectorIdentity();
    QStringList lines{
        QStringLiteral("set IN ") + QString::fromLatin1(id.SerialNo),
        QStringLiteral("set XS ") + QString::fromLatin1(id.StationId),
        QStringLiteral("set XZ ") + QString::fromLatin1(id.UserId),
        QStringLiteral("set HC ") + clock.toString(QStringLiteral("yyMMddHHmmss")),
    };
    // The latest calibration and bump test are those of the history.
    for (auto it = logs.Tests.crbegin(); it != logs.Tests.crend(); ++it)
        if (!it->Bump) {
            lines << QStringLiteral("set SO ") + LatestTest(*it, false);
            break;
        }
    for (auto it = logs.Tests.crbegin(); it != logs.Tests.crend(); ++it)
        if (it->Bump) {
            lines << QStringLiteral("set BO ") + LatestTest(*it, true);
            break;
        }
    // The single blank after the head is a separator; blanks that follow it belong to the first
    // reading, and the simulator keeps them.
    lines << QStringLiteral("reply DN,R ") + PerGas([](const Gas& g) { return Shown(g.CleanAir, g.Decimals); });
    return lines;
}

} // namespace modSampleImage
