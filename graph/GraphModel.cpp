// The graph's tables: guarded writes, time points in whole seconds, and the conversions to the plot.
#include "graph/GraphModel.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

// A date value one second after the zero date, as the date type holds it.
const double kSecondsPerDay = 1.0 / (1.0 / 86400.0);

// Seconds from the axis' entry 0, rounded with halves to even and held inside 32 bits.
qint32 SecondsBetween(OleDate from, OleDate to)
{
    // The date values count in days, so two dates half a day apart give 43200.
    const double s = RoundHalfEven((to.value() - from.value()) * kSecondsPerDay);
    // Only NaN is unequal to itself. It would pass through the clamp, and casting it to an integer
    // is undefined, so it counts as 0 seconds.
    if (!(s == s))
        return 0;
    // The clamp works on doubles before the cast, because casting a double outside the 32-bit
    // range is undefined.
    return static_cast<qint32>(std::clamp(s, double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

// Only logs the refused index. The caller still has to return its own neutral value or false.
void Refuse(const char* member, int index)
{
    qWarning("uclMvkGraph.%s: index %d is out of range; nothing stored", member, index);
}

// Both ends are inclusive: kMaxSamples and kMaxEvents are themselves valid indexes here, though
// setDataX, setEventX and setEventFlag stop one entry earlier.
bool IsSample(int n) { return n >= 0 && n <= kMaxSamples; }
bool IsEvent(int n) { return n >= 0 && n <= kMaxEvents; }

} // namespace

GraphModel::GraphModel()
    : m_timeAxis(kSampleEntries)
    , m_sharedFlags(kEventEntries)
{
    resetTables();
}

// Leaves two slots, one for the first trace and the spare one behind it. The three tables are
// indexed by the same slot number, so they must always have the same length.
void GraphModel::resetTables()
{
    m_traces.assign(2, GraphTrace());
    m_events.assign(2, GraphTraceEvents());
    m_eventCount.assign(2, 0);
    m_traceCount = 0;
}

qint32 GraphModel::AddSample(const QString& Names, qint32 Colors, const QString& Formats, float FullScale)
{
    // The first trace takes slot 0, every later one the spare slot, whatever the names: the callers
    // address trace g as gas g + 1, so a gas without a name must still keep its place.
    int slot = 0;
    // The spare slot's index is taken before the tables grow. The second trace gets slot 1, and
    // the slot appended as number 2 becomes the new spare.
    if (m_traceCount > 0) {
        slot = SlotCount() - 1;
        m_traces.emplace_back();
        m_events.emplace_back();
        m_eventCount.push_back(0);
    }
    ++m_traceCount;
    GraphTrace& t = m_traces[static_cast<size_t>(slot)];
    t.ValueName = Names;
    t.ValueColor = Colors;
    t.SampleVisible = true;
    t.FullScale = FullScale;
    // With an empty pattern the slot keeps the one it has, which may have been put into the spare
    // slot earlier through setFormatY.
    if (!Formats.isEmpty())
        t.FormatY = Formats;
    m_events[static_cast<size_t>(slot)].EventVisible = false;
    return slot;
}

// Drops traces, events, counts and shared flags. The dates on the time axis, the X window and the
// visibility of the shared flags stay as they were.
void GraphModel::Clear()
{
    resetTables();
    m_sampleCount = 0;
    m_cursorSample = 0;
    m_labelOffset = 0;
    // Entry 2048 cannot be written, so it never needs clearing.
    std::fill(m_sharedFlags.begin(), m_sharedFlags.begin() + kMaxEvents, QString());
}

// The spare slot is not counted. Three traces give 3, but an empty graph gives 1, the same as a
// graph with one trace.
qint32 GraphModel::SampleDataCount() const
{
    return SlotCount() - 1;
}

QString GraphModel::ValueName(int Index) const
{
    return isTrace(Index) ? Trace(Index).ValueName : QString();
}

bool GraphModel::setValueName(int Index, const QString& NewValue)
{
    if (!isTrace(Index))
        return false;
    m_traces[static_cast<size_t>(Index)].ValueName = NewValue;
    return true;
}

qint32 GraphModel::ValueColor(int Index) const
{
    return isTrace(Index) ? Trace(Index).ValueColor : 0;
}

bool GraphModel::setValueColor(int Index, qint32 NewValue)
{
    if (!isTrace(Index))
        return false;
    m_traces[static_cast<size_t>(Index)].ValueColor = NewValue;
    return true;
}

// Reading accepts the spare slot as well, while setSampleVisible takes traces only and turns other
// indexes down without a log entry.
bool GraphModel::SampleVisible(int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("SampleVisible", SampleNum);
        return false;
    }
    return Trace(SampleNum).SampleVisible;
}

bool GraphModel::setSampleVisible(int SampleNum, bool NewValue)
{
    if (!isTrace(SampleNum))
        return false;
    m_traces[static_cast<size_t>(SampleNum)].SampleVisible = NewValue;
    return true;
}

QString GraphModel::FormatY(int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("FormatY", SampleNum);
        return QString();
    }
    return Trace(SampleNum).FormatY;
}

bool GraphModel::setFormatY(int SampleNum, const QString& NewValue)
{
    // Reaches the spare slot too.
    if (!isSlot(SampleNum)) {
        Refuse("FormatY", SampleNum);
        return false;
    }
    m_traces[static_cast<size_t>(SampleNum)].FormatY = NewValue;
    return true;
}

float GraphModel::MinY(int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("MinY", SampleNum);
        return 0.0f;
    }
    return Trace(SampleNum).MinY;
}

bool GraphModel::setMinY(int SampleNum, float NewValue)
{
    if (!isTrace(SampleNum))
        return false;
    m_traces[static_cast<size_t>(SampleNum)].MinY = NewValue;
    return true;
}

float GraphModel::MaxY(int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("MaxY", SampleNum);
        return 0.0f;
    }
    return Trace(SampleNum).MaxY;
}

// A MaxY of 0 asks CalcYScales to take both ends of the range from the samples in the next layout
// pass.
bool GraphModel::setMaxY(int SampleNum, float NewValue)
{
    if (!isTrace(SampleNum))
        return false;
    m_traces[static_cast<size_t>(SampleNum)].MaxY = NewValue;
    return true;
}

float GraphModel::PosYStp(int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("PosYStp", SampleNum);
        return 0.0f;
    }
    return Trace(SampleNum).PosYStp;
}

float GraphModel::YFactor(int SampleNum) const
{
    return isSlot(SampleNum) ? Trace(SampleNum).YFactor : 0.0f;
}

float GraphModel::valueY(int Index, int Number) const
{
    if (!isSlot(Index) || !IsSample(Number)) {
        // When both indexes are wrong, the slot is the one reported.
        Refuse("valueY", isSlot(Index) ? Number : Index);
        return 0.0f;
    }
    return Trace(Index).Values[static_cast<size_t>(Number)];
}

// Fills in a value without lengthening the log: m_sampleCount is raised by setDataX, not here. An
// index at or past the spare slot is turned down silently, a negative one is logged.
bool GraphModel::setValueY(int Index, int Number, float NewValue)
{
    if (Index >= SampleDataCount())
        return false;
    if (Index < 0 || !IsSample(Number)) {
        Refuse("valueY", Index < 0 ? Index : Number);
        return false;
    }
    GraphTrace& t = m_traces[static_cast<size_t>(Index)];
    t.Values[static_cast<size_t>(Number)] = NewValue;
    // Rewriting an earlier sample does not lower this mark: after samples 5 and 3 it is still 5.
    t.LastSample = std::max(t.LastSample, Number);
    return true;
}

OleDate GraphModel::valueX(int Index) const
{
    if (!IsSample(Index)) {
        Refuse("valueX", Index);
        return OleDate();
    }
    return TimePoint(Index).Date;
}

// Entry 0 must be written first, since the seconds of the others are counted from it and are not
// recalculated when it changes later. With entry 0 at 10:00:00, a date of 10:00:05 is stored as 5
// seconds.
bool GraphModel::setValueX(int Index, OleDate NewValue)
{
    if (!IsSample(Index)) {
        Refuse("valueX", Index);
        return false;
    }
    GraphTimePoint& p = m_timeAxis[static_cast<size_t>(Index)];
    p.Date = NewValue;
    p.Seconds = Index == 0 ? 0 : SecondsBetween(m_timeAxis[0].Date, NewValue);
    return true;
}

bool GraphModel::setDataX(int Number, OleDate NewValue)
{
    if (Number >= kMaxSamples)
        return false;
    if (!setValueX(Number, NewValue))
        return false;
    // The count becomes the highest number written, not one more: after number 5 it is 5, and
    // loops that stay below ScanCount end at 4. Writing a lower number leaves it alone.
    m_sampleCount = std::max(m_sampleCount, Number);
    return true;
}

OleDate GraphModel::EventX(int GasNo, int Number) const
{
    if (!isSlot(GasNo) || !IsEvent(Number)) {
        Refuse("EventX", isSlot(GasNo) ? Number : GasNo);
        return OleDate();
    }
    return TraceEvents(GasNo).Events[static_cast<size_t>(Number)].Date;
}

bool GraphModel::setEventX(int GasNo, int Number, OleDate NewValue)
{
    if (Number >= kMaxEvents)
        return false;
    if (!isSlot(GasNo) || Number < 0) {
        Refuse("EventX", isSlot(GasNo) ? Number : GasNo);
        return false;
    }
    GraphTimePoint& p = m_events[static_cast<size_t>(GasNo)].Events[static_cast<size_t>(Number)];
    p.Date = NewValue;
    // Before the time axis has its entry 0 there is nothing to count from.
    if (RoundHalfEven(m_timeAxis[0].Date.value()) == 0.0) {
        // The date is kept, but the event count is not raised. An entry 0 within half a day of the
        // zero date rounds to 0 and counts as not yet set.
        p.Seconds = 0;
        return true;
    }
    p.Seconds = SecondsBetween(m_timeAxis[0].Date, NewValue);
    qint32& count = m_eventCount[static_cast<size_t>(GasNo)];
    count = std::max(count, Number);
    return true;
}

// A SampleNum at or above SampleDataCount reads the table of shared flags, with no upper limit:
// with three traces, 3 and 50 give the same flag.
QString GraphModel::EventFlag(int SampleNum, int Index) const
{
    if (SampleNum < 0 || !IsEvent(Index)) {
        Refuse("EventFlag", SampleNum < 0 ? SampleNum : Index);
        return QString();
    }
    if (SampleNum >= SampleDataCount())
        return SharedFlag(Index);
    return TraceEvents(SampleNum).EventFlag[static_cast<size_t>(Index)];
}

bool GraphModel::setEventFlag(int SampleNum, int Index, const QString& NewValue)
{
    if (Index >= kMaxEvents)
        return false;
    if (SampleNum < 0 || Index < 0) {
        Refuse("EventFlag", SampleNum < 0 ? SampleNum : Index);
        return false;
    }
    // The same split as in EventFlag, so a flag is read back from the table it was written to.
    if (SampleNum >= SampleDataCount())
        m_sharedFlags[static_cast<size_t>(Index)] = NewValue;
    else
        m_events[static_cast<size_t>(SampleNum)].EventFlag[static_cast<size_t>(Index)] = NewValue;
    return true;
}

bool GraphModel::EventVisible(int SampleNum) const
{
    if (SampleNum < 0) {
        Refuse("EventVisible", SampleNum);
        return false;
    }
    // All numbers from the spare slot up share one switch.
    return SampleNum >= SampleDataCount() ? m_sharedFlagsVisible : TraceEvents(SampleNum).EventVisible;
}

bool GraphModel::setEventVisible(int SampleNum, bool NewValue)
{
    if (SampleNum < 0) {
        Refuse("EventVisible", SampleNum);
        return false;
    }
    if (SampleNum >= SampleDataCount())
        m_sharedFlagsVisible = NewValue;
    else
        m_events[static_cast<size_t>(SampleNum)].EventVisible = NewValue;
    return true;
}

qint32 GraphModel::EventCount(int GasNo) const
{
    if (!isSlot(GasNo)) {
        Refuse("EventCount", GasNo);
        return 0;
    }
    return m_eventCount[static_cast<size_t>(GasNo)];
}

bool GraphModel::setEventCount(int GasNo, qint32 NewValue)
{
    if (!isSlot(GasNo)) {
        Refuse("EventCount", GasNo);
        return false;
    }
    // Stored as given, even if negative or larger than the table, so a reader must limit it before
    // indexing, as SearchEvent does.
    m_eventCount[static_cast<size_t>(GasNo)] = NewValue;
    return true;
}

// Valid for the layout last stored by ApplyLayout. With MinX 0, a factor of 50 and the plot's left
// edge at 1000, 20 seconds lie at 2000.
float GraphModel::xPos(float vals) const
{
    return (vals - m_minX) * m_xFactor + m_plotLeft;
}

float GraphModel::yPos(float vals, int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("yPos", SampleNum);
        return m_plotHeight + m_plotTop;
    }
    const GraphTrace& t = Trace(SampleNum);
    // Drawing units grow downwards, so the value is taken off the bottom edge. With the top at
    // 120, a height of 1000, MinY 0 and a factor of 100, the value 2.5 lies at 870. Values outside
    // the range land outside the frame.
    return m_plotHeight + m_plotTop - (vals - t.MinY) * t.YFactor;
}

float GraphModel::xData(float vals) const
{
    // The factor is 0 when the X window has no width; every position then stands for its start,
    // and the division is avoided.
    if (m_xFactor == 0.0f)
        return m_minX;
    return (vals - m_plotLeft) / m_xFactor + m_minX;
}

float GraphModel::yData(float vals, int SampleNum) const
{
    if (!isSlot(SampleNum)) {
        Refuse("yData", SampleNum);
        return 0.0f;
    }
    const GraphTrace& t = Trace(SampleNum);
    if (t.YFactor == 0.0f)
        return t.MinY;
    // Inverse of yPos: 870 in its example gives 2.5 again.
    return (m_plotHeight + m_plotTop - vals) / t.YFactor + t.MinY;
}

bool GraphModel::setMarkY(int slot, float value)
{
    if (!isSlot(slot))
        return false;
    // SearchEvent measures a click's vertical distance from this height.
    m_events[static_cast<size_t>(slot)].MarkY = value;
    return true;
}

float GraphModel::MarkY(int slot) const
{
    return isSlot(slot) ? TraceEvents(slot).MarkY : 0.0f;
}

// Loops use this as their bound and index the sample tables without a further check, so it is held
// to the table size.
int GraphModel::ScanCount() const
{
    return std::clamp(m_sampleCount, 0, kSampleEntries);
}

void GraphModel::ApplyLayout(const GraphLayout& layout)
{
    m_formatX = QStringLiteral("mm/dd hh:nn:ss");
    m_plotLeft = layout.PlotLeft;
    m_plotTop = layout.PlotTop;
    m_plotWidth = layout.PlotWidth;
    m_plotHeight = layout.PlotHeight;
    m_minX = layout.MinX;
    m_maxX = layout.MaxX;
    m_posXStp = layout.PosXStp;
    m_xFactor = layout.XFactor;
    // The layout may have been calculated for a different number of slots; slots beyond the
    // shorter list keep their old scaling.
    const size_t n = std::min(layout.Slots.size(), m_traces.size());
    for (size_t i = 0; i < n; ++i) {
        GraphTrace& t = m_traces[i];
        // The range found by the layout replaces the one that was set. A range taken from the
        // samples therefore counts as given in the next pass, until MaxY is set to 0 again.
        t.MinY = layout.Slots[i].MinY;
        t.MaxY = layout.Slots[i].MaxY;
        t.PosYStp = layout.Slots[i].PosYStp;
        t.YFactor = layout.Slots[i].YFactor;
        t.ScaleColumn = layout.Slots[i].ScaleColumn;
    }
}

void GraphModel::MakeTestData()
{
    const QString format = QStringLiteral("#0.0");
    const int a = AddSample(QStringLiteral("Sample1"), Rgb(0, 0, 128), format, 10);
    const int b = AddSample(QStringLiteral("Sample2"), Rgb(0, 128, 0), format, 10);
    const int c = AddSample(QStringLiteral("Sample3"), Rgb(128, 0, 0), format, 10);
    // The cosine repeats every 64 samples and the sine every 12.8, so the stretch holds 4 waves of
    // height 5 and 20 of height 2. Their product stays within -10 to 10.
    for (size_t i = 0; i <= 256; ++i) {
        const float one = static_cast<float>(5 * std::cos(i / 64.0 * 6.2831853));
        const float two = static_cast<float>(2 * std::sin(i / 12.8 * 6.2831853));
        m_traces[static_cast<size_t>(a)].Values[i] = one;
        m_traces[static_cast<size_t>(b)].Values[i] = two;
        m_traces[static_cast<size_t>(c)].Values[i] = one * two;
    }
    m_sampleCount = 256;
}

} // namespace graph
