// The interval-trend record: defaults, row tables, event placement, merge order and searches, header.
#include "logger/logs/clsInterval.h"
#include "instrument/NoValue.h"
#include "logger/logs/LogDecode.h"

#include "logger/logs/LogHeadRow.h"
#include "logger/logs/TrendFileStage.h"

#include <algorithm>

namespace {

// Holds an interval-trend log in two row tables, values and events, that grow on demand while a
// count marks how many leading rows are in use. AddValue and AddEvents put readings and status
// codes into the row of their moment or append one; the indexed getters and setters reach rows
// through ValueRow and EventRow, which check against the count. getOrder and SerchValue share one
// signed code: row + 1 for a value row, -(row + 1) for an event row, 0 for none. Adding matches
// dates exactly, while merging and searching compare whole seconds.
bool validCell(int gas) { return gas >= 0 && gas < clsInterval::kCells; }

} // namespace

clsInterval::clsInterval(const AppContext& ctx)
    : TrendRecord(ctx, {LogHeadRow::LogType::IntervalTrend, "SetDataAD", "SetDataA0", "start line"})
{
    // A virtual call inside a constructor runs this class's version, even while a derived object
    // is being built.
    ClearDatas();
}

clsInterval::~clsInterval() = default;

void clsInterval::ClearDatas()
{
    ClearFamily();
    m_Duplicate = false;
    m_head.Clear();
    for (int s = 0; s < 4; ++s) {
        m_gases[static_cast<size_t>(s)].Clear();
        // SetData numbers samples on from this count, so a gas's first run starts at sample 1.
        // With an interval of 60 seconds, sample 3 falls at Dates + 180 seconds; a count left from
        // an earlier log would shift every later time of that gas.
        m_SampleIndex[static_cast<size_t>(s)] = 0;
    }
    m_DataCount = 0;
    m_EventCount = 0;
    m_stage->Discard();
    // Cleared so that the next log can report its own overflow once.
    m_eventsOverflowLogged = false;
    m_orphanSamplesLogged = false;
}

QVariant clsInterval::GasListInfo(int gas, int kind) const
{
    if (gas < 0 || gas > 3)
        return TaggedValue::Empty();
    return m_gases[static_cast<size_t>(gas)].Info(kind);
}

bool clsInterval::setGasListInfo(int gas, int kind, const QVariant& value)
{
    if (gas < 0 || gas > 3)
        return false;
    return m_gases[static_cast<size_t>(gas)].setInfo(kind, value);
}

// Growing may move the table, so a reference or a ValueRow pointer taken earlier must not be used
// afterwards. There is no upper limit here: callers check the row against the capacity first.
IntervalValueRow& clsInterval::valueRow(qint32 row)
{
    if (static_cast<size_t>(row) >= m_values.size())
        m_values.resize(static_cast<size_t>(row) + 1);
    return m_values[static_cast<size_t>(row)];
}

IntervalEventRow& clsInterval::eventRow(qint32 row)
{
    if (static_cast<size_t>(row) >= m_events.size())
        m_events.resize(static_cast<size_t>(row) + 1);
    return m_events[static_cast<size_t>(row)];
}

qint32 clsInterval::AddEvents(int gas, OleDate time, qint32 code, OleDate baseDate)
{
    if (!validCell(gas))
        return -1;
    const size_t g = static_cast<size_t>(gas);
    qint32 row = -1;
    // Scanning from the end picks the latest fitting row. Two events of gas 0 at one moment take
    // rows 0 and 1; an event of gas 1 at that moment then joins row 1, not row 0.
    for (qint32 i = m_EventCount - 1; i >= 0; --i) {
        const IntervalEventRow& r = m_events[static_cast<size_t>(i)];
        if (r.DateTimes == time && r.GasEvent[g] == kNoValue) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (m_EventCount >= kEventRows)
            return -1;
        row = m_EventCount;
        IntervalEventRow& r = eventRow(row);
        // A row taken up again after ClearDatas still holds its old codes, which would otherwise
        // show as events of this log.
        for (int c = 0; c < 4; ++c)
            r.GasEvent[static_cast<size_t>(c)] = kNoValue;
        ++m_EventCount;
    }
    IntervalEventRow& r = m_events[static_cast<size_t>(row)];
    r.DateTimes = time;
    r.GasEvent[g] = static_cast<float>(code);
    // A shared row takes the base date of the latest call.
    r.BaseDate = baseDate;
    return row;
}

// Ranks the codes -102 to -107 against each other. Starting from a stored -107, a new -106 may
// replace it, then -105 may replace that, after which -106 is refused.
bool clsInterval::priorityEvent(qint32 newCode, float stored)
{
    // An empty or zero cell takes anything, and a new code outside -107 to -102 is not ranked at
    // all, so it replaces whatever is stored.
    if (stored == kNoValue || stored == 0.0f || newCode > -102 || newCode < -107)
        return true;
    if (stored == -103.0f)
        return newCode == -102;
    // Accepts -104 to -107, the same code included, but refuses -102 and -103.
    if (stored == -104.0f)
        return newCode <= -104;
    if (stored == -105.0f)
        return false;
    if (stored == -106.0f)
        return newCode == -105;
    if (stored == -107.0f)
        return newCode == -105 || newCode == -106;
    // A stored -102 ends up here, so any code replaces it; -102 and -103 can therefore replace
    // each other.
    return true;
}

qint32 clsInterval::AddValue(int gas, OleDate time, float value)
{
    if (!validCell(gas))
        return -1;
    qint32 row = -1;
    for (qint32 i = m_DataCount - 1; i >= 0; --i) {
        if (m_values[static_cast<size_t>(i)].DateTimes == time) {
            row = i;
            break;
        }
    }
    // The capacity matters only for a new moment: a full table still accepts values for times it
    // already holds.
    if (row < 0) {
        if (m_DataCount >= kValueRows)
            return -1;
        row = m_DataCount;
        IntervalValueRow& r = valueRow(row);
        for (int c = 0; c < 4; ++c)
            r.GasValue[static_cast<size_t>(c)] = kNoValue;
        ++m_DataCount;
    }
    IntervalValueRow& r = m_values[static_cast<size_t>(row)];
    r.DateTimes = time;
    r.GasValue[static_cast<size_t>(gas)] = value;
    return row;
}

bool clsInterval::setEventCount(qint32 v)
{
    if (v < 0 || v > kEventRows)
        return false;
    // Makes the last counted row exist, since EventRow indexes by the count without looking at the
    // table's size. Rows brought into use this way keep old contents or zeros, not -101.
    if (v > 0)
        eventRow(v - 1);
    m_EventCount = v;
    return true;
}

bool clsInterval::setDataCount(qint32 v)
{
    if (v < 0 || v >= kCondenseAbove)
        return false;
    if (v > 0)
        valueRow(v - 1);
    m_DataCount = v;
    return true;
}

// The pointer holds only until the table next grows.
const IntervalValueRow* clsInterval::ValueRow(qint32 row) const
{
    return row >= 0 && row < m_DataCount ? &m_values[static_cast<size_t>(row)] : nullptr;
}

const IntervalEventRow* clsInterval::EventRow(qint32 row) const
{
    return row >= 0 && row < m_EventCount ? &m_events[static_cast<size_t>(row)] : nullptr;
}

QVariant clsInterval::GasEvent(int gas, qint32 row) const
{
    const IntervalEventRow* r = EventRow(row);
    if (!r || !validCell(gas))
        return TaggedValue::Empty();
    return r->GasEvent[static_cast<size_t>(gas)];
}

bool clsInterval::setGasEvent(int gas, qint32 row, const QVariant& value)
{
    double d = 0;
    // The value is converted before anything is written, so a failed call leaves the cell as it
    // was. Writing -101 frees the cell for AddEvents.
    if (!EventRow(row) || !validCell(gas) || !TaggedValue::ToNumber(value, d))
        return false;
    m_events[static_cast<size_t>(row)].GasEvent[static_cast<size_t>(gas)] = static_cast<float>(d);
    return true;
}

QVariant clsInterval::GasValue(int gas, qint32 row) const
{
    const IntervalValueRow* r = ValueRow(row);
    if (!r || !validCell(gas))
        return TaggedValue::Empty();
    return r->GasValue[static_cast<size_t>(gas)];
}

bool clsInterval::setGasValue(int gas, qint32 row, const QVariant& value)
{
    double d = 0;
    if (!ValueRow(row) || !validCell(gas) || !TaggedValue::ToNumber(value, d))
        return false;
    m_values[static_cast<size_t>(row)].GasValue[static_cast<size_t>(gas)] = static_cast<float>(d);
    return true;
}

OleDate clsInterval::StartTime(qint32 row) const
{
    const IntervalValueRow* r = ValueRow(row);
    return r ? r->StartTime : OleDate();
}

void clsInterval::setStartTime(qint32 row, OleDate v)
{
    if (ValueRow(row))
        m_values[static_cast<size_t>(row)].StartTime = v;
}

OleDate clsInterval::DateTimes(qint32 row) const
{
    const IntervalValueRow* r = ValueRow(row);
    return r ? r->DateTimes : OleDate();
}

void clsInterval::setDateTimes(qint32 row, OleDate v)
{
    if (ValueRow(row))
        m_values[static_cast<size_t>(row)].DateTimes = v;
}

OleDate clsInterval::EventDateTimes(qint32 row) const
{
    const IntervalEventRow* r = EventRow(row);
    return r ? r->DateTimes : OleDate();
}

void clsInterval::setEventDateTimes(qint32 row, OleDate v)
{
    if (EventRow(row))
        m_events[static_cast<size_t>(row)].DateTimes = v;
}

// A negative start puts both cursors out of range, and getOrder then gives 0 at once.
void clsInterval::setGetOrder(qint32 start)
{
    m_ValueCursor = start;
    m_EventCursor = start;
}

// Steps through both tables by cursor without sorting, so each must already be in time order.
// Values at seconds 10 and 20 with an event at 10 give 1, -1, 2, then 0.
qint32 clsInterval::getOrder()
{
    const bool values = m_ValueCursor >= 0 && m_ValueCursor < m_DataCount;
    const bool events = m_EventCursor >= 0 && m_EventCursor < m_EventCount;
    if (values && events) {
        const qint64 v = logdecode::SecondsOf(m_values[static_cast<size_t>(m_ValueCursor)].DateTimes);
        const qint64 e = logdecode::SecondsOf(m_events[static_cast<size_t>(m_EventCursor)].DateTimes);
        if (e - v >= 0)
            return ++m_ValueCursor;
        return -(++m_EventCursor);
    }
    if (values)
        return ++m_ValueCursor;
    if (events)
        return -(++m_EventCursor);
    return 0;
}

namespace {

// The earliest of the rows later than date, the highest index among equals; -1 when none.
template <typename Rows>
qint32 earliestAfter(const Rows& rows, qint32 count, OleDate date, qint32 start)
{
    const qint64 after = logdecode::SecondsOf(date);
    qint32 best = -1;
    qint64 bestAt = 0;
    // Every row from start on is looked at, so the rows need not be sorted.
    for (qint32 i = qMax(start, 0); i < count; ++i) {
        const qint64 t = logdecode::SecondsOf(rows[static_cast<size_t>(i)].DateTimes);
        // The <= lets a later row win a tie: for rows at seconds 30, 20, 20 and a date at 10, the
        // result is index 2.
        if (t > after && (best < 0 || t <= bestAt)) {
            best = i;
            bestAt = t;
        }
    }
    return best;
}

} // namespace

qint32 clsInterval::SerchDatas(OleDate date, qint32 start) const
{
    return earliestAfter(m_values, m_DataCount, date, start);
}

qint32 clsInterval::SerchEvent(OleDate date, qint32 start) const
{
    return earliestAfter(m_events, m_EventCount, date, start);
}

// Ties go the opposite way from getOrder: with value row 4 and event row 2 at the same second, the
// result is -3.
qint32 clsInterval::SerchValue(OleDate date) const
{
    const qint64 lower = logdecode::SecondsOf(OleDate::fromParts(1998, 1, 1));
    const qint64 upper = logdecode::SecondsOf(OleDate::fromParts(2199, 1, 1));
    const qint64 at = logdecode::SecondsOf(date);
    if (at <= lower || at >= upper)
        return 0;
    const qint32 v = SerchDatas(date, 0);
    const qint32 e = SerchEvent(date, 0);
    const bool valueCounts = v >= 0 && logdecode::SecondsOf(m_values[static_cast<size_t>(v)].DateTimes) > lower;
    const bool eventCounts = e >= 0 && logdecode::SecondsOf(m_events[static_cast<size_t>(e)].DateTimes) > lower;
    if (!valueCounts && !eventCounts)
        return 0;
    if (!valueCounts)
        return -(e + 1);
    if (!eventCounts)
        return v + 1;
    // At the same second the event comes first.
    if (logdecode::SecondsOf(m_values[static_cast<size_t>(v)].DateTimes) >=
        logdecode::SecondsOf(m_events[static_cast<size_t>(e)].DateTimes))
        return -(e + 1);
    return v + 1;
}

// Must succeed before data records are read: SetData works out times from the header's Dates and
// Interval, scales readings by each gas's Point and passes over events of gases without a Name.
bool clsInterval::SetHeader(QByteArrayView page, int& pos)
{
    QString why;
    if (!DumpHeader::Read(page, pos, DumpHeader::HeaderClass::IntervalTrend, m_head, m_gases, m_ctx.DataFolder, &why))
        return Fail(why);
    return true;
}
