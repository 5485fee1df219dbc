// Window-free rules of the Log Browse page's trend views.
#include "logger/pagelogic/BrowseRows.h"

#include "graph/GraphModel.h"
#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "logger/logs/clsInterval.h"

#include <algorithm>

namespace BrowseRows {

namespace {

// Small whole numbers are exact in a float, so comparing a reading with this code by == is
// reliable.
constexpr float kOver = -107.0f;

qint64 SecondsOf(OleDate d)
{
    return d.dayNumber() * 86400 + d.secondOfDay();
}

// The number a table shows for the value, or the graph's gap when it shows none.
float Shown(double value, int decimals)
{
    if (!modGasCommon::ShowsNumber(value))
        return graph::GraphNoValue;
    return static_cast<float>(modGasCommon::RoundAsShown(value, decimals));
}

} // namespace

qint64 SecondsBetween(OleDate a, OleDate b)
{
    return SecondsOf(b) - SecondsOf(a);
}

qint32 GetCodeColor(qint32 code)
{
    switch (code) {
    case modGasCommon::Normal: return Rgb(64, 192, 128);
    case modGasCommon::Warning: return Rgb(255, 128, 0);
    case modGasCommon::Alarm: return Rgb(255, 0, 0);
    case modGasCommon::Stel: return Rgb(255, 192, 192);
    case modGasCommon::Twa: return Rgb(192, 128, 192);
    case modGasCommon::Over: return Rgb(255, 64, 64);
    default: break;
    }
    // Sensor failures -130 to -136 and unit failures -150 to -157 share one grey.
    if ((code <= -130 && code >= -136) || (code <= -150 && code >= -157))
        return Rgb(128, 128, 128);
    // Codes -137 to -149 lie between the two grey ranges and end here unless the switch named
    // them.
    return 0;
}

// A sensor failure is judged by what came before it: with 0 sample rows it is listed like any
// other event, with 1 or more it ends the table.
bool IsListedEvent(qint32 code, qint32 sampleRows)
{
    if (code == modGasCommon::FailSensor)
        return sampleRows == 0;
    switch (code) {
    case modGasCommon::FailBatt:
    case modGasCommon::FailBatt2:
    case modGasCommon::FailUnitRam:
    case modGasCommon::FailUnitRom:
    case modGasCommon::FailFram:
    case modGasCommon::FailFlash:
    case modGasCommon::FailClock:
        return false;
    default:
        return true;
    }
}

// Counts each enabled gas separately and returns the largest count, not the sum: 10 and 7 readings
// give 10. Negative codes other than kOver are not counted.
qint32 CountValidSamples(const clsInterval& log)
{
    qint32 best = 0;
    for (int g = 0; g < 4; ++g) {
        if (!log.Gas(g).Enable)
            continue;
        qint32 count = 0;
        for (qint32 r = 0; r < log.DataCount(); ++r) {
            const float v = log.ValueRow(r)->GasValue[size_t(g)];
            if (v >= 0.0f || v == kOver)
                ++count;
        }
        best = std::max(best, count);
    }
    return best;
}

// The log is not const because the walk keeps its position inside it: setGetOrder(0) rewinds, each
// getOrder() gives the next row, and 0 ends the walk.
IntervalTableRows ListIntervalRows(clsInterval& log, bool eventOnly)
{
    IntervalTableRows out;
    out.Order.reserve(size_t(log.DataCount()) + size_t(log.EventCount()));
    qint32 samples = 0;
    // A far-off date stands for "no cut yet", so the comparisons below need no special case.
    OleDate cutOff = OleDate::fromParts(2099, 1, 1);
    log.setGetOrder(0);
    for (qint32 n = log.getOrder(); n != 0; n = log.getOrder()) {
        if (n > 0) {
            // Skipped samples are not counted either, so with eventOnly a sensor failure never
            // moves the cut-off.
            if (eventOnly)
                continue;
            if (SecondsBetween(log.ValueRow(n - 1)->DateTimes, cutOff) < 0) {
                out.Cut = true;
                break;
            }
            out.Order.push_back(n);
            ++samples;
        } else {
            // Row numbers map as n = 1 to value row 0 and n = -1 to event row 0, since ~(-1) is 0.
            const IntervalEventRow& event = *log.EventRow(~n);
            if (SecondsBetween(event.DateTimes, cutOff) < 0) {
                out.Cut = true;
                break;
            }
            // The event is added before its codes are judged, so a cutting event is itself listed,
            // as are later rows of the same second.
            out.Order.push_back(n);
            for (int g = 0; g < 4; ++g) {
                if (!IsListedEvent(qRound(event.GasEvent[size_t(g)]), samples))
                    cutOff = event.DateTimes;
            }
        }
    }
    out.CutOff = cutOff;
    return out;
}

std::vector<qint32> GraphSampleRows(const clsInterval& log, qint32 maxSamples)
{
    std::vector<qint32> rows;
    const qint32 count = log.DataCount();
    rows.reserve(size_t(std::min(count, maxSamples + 1)));
    // Null is never read: row 0 is taken without comparing and sets it.
    const float* last = nullptr;
    for (qint32 r = 0; r < count; ++r) {
        const float* values = log.ValueRow(r)->GasValue.data();
        // Taking the last row without comparing also keeps the look at row r + 1 inside the log.
        bool add = r == 0 || r == count - 1;
        // For one gas reading 0, 0, 5, 5, 5, 0 the rows kept are 0, 1, 2, 4 and 5: both ends of
        // each level stay, so steps keep their shape, and row 3 adds nothing.
        for (int g = 0; g < 4 && !add; ++g) {
            if (values[g] != last[g])
                add = true;
            else if (log.ValueRow(r + 1)->GasValue[size_t(g)] != last[g])
                add = true;
        }
        if (add) {
            rows.push_back(r);
            last = values;
        }
        // Tested after adding, hence one row more than maxSamples; the log's last row is lost when
        // the limit is reached first.
        if (qint32(rows.size()) > maxSamples)
            break;
    }
    return rows;
}

float IntervalGraphValue(float reading, bool enabled, float fullScale, int decimals)
{
    if (!enabled)
        return graph::GraphNoValue;
    // Without the kNoValue test, a gas lacking a full scale would have every reading above that
    // code replaced by it. With a full scale of 100, a reading of 120 gives 100.
    if (reading > fullScale && fullScale != kNoValue)
        return Shown(fullScale, decimals);
    if (reading > kNoValue)
        return Shown(reading, decimals);
    return graph::GraphNoValue;
}

float AlarmGraphValue(float reading, float fullScale, int decimals)
{
    if (reading > fullScale && fullScale != kNoValue)
        return Shown(fullScale, decimals);
    // Codes at or below kNoValue, the over-range code -107 among them, become gaps.
    if (reading > kNoValue)
        return Shown(reading, decimals);
    return graph::GraphNoValue;
}

} // namespace BrowseRows
