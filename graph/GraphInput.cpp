// Keys, clicks, event search, zoom window and cursor read-out of the graph.
#include "graph/GraphInput.h"

#include "graph/GraphPaint.h"
#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

constexpr double kFar = 99999999;          // start of the best distances of the event search
constexpr double kHitRows = 180;           // drawing units a mark row may lie from the mouse
constexpr double kHitWindowShare = 40;     // a mark may lie a fortieth of the window from the mouse
constexpr double kLabelGapPixels = 2;
const QString kDefaultFormat = QStringLiteral("##0.0");

float Seconds(const GraphModel& model, int n)
{
    return static_cast<float>(model.TimePoint(n).Seconds);
}

// A sample index held inside the time axis.
int AxisIndex(double n)
{
    return static_cast<int>(std::clamp(RoundHalfEven(n), 0.0, double(kMaxSamples)));
}

// The last sample a window may end on: the log's last one, never past the axis.
int LastIndex(const GraphModel& model)
{
    return std::clamp(model.SampleCount() - 1, 0, kMaxSamples);
}

} // namespace

KeyMove KeyStep(int KeyCode, int Shift, float cursorSample, float labelOffset, int sampleCount, float H)
{
    KeyMove m{false, cursorSample, labelOffset};
    const bool shifted = (Shift & ShiftMask) != 0;
    const float step = shifted ? 10.0f : 1.0f;
    switch (KeyCode) {
    case KeyLeft:
        // Shifted, the cursor never steps below 0: from 9 nothing happens.
        if (shifted ? cursorSample >= 10 : cursorSample > 0)
            m = {true, cursorSample - step, labelOffset};
        break;
    case KeyRight:
        // Shifted, it stops on the second-to-last sample at the latest.
        if (cursorSample < sampleCount - (shifted ? 11 : 1))
            m = {true, cursorSample + step, labelOffset};
        break;
    case KeyUp:
        if (labelOffset > -H)
            m = {true, cursorSample, labelOffset - step};
        break;
    case KeyDown:
        if (labelOffset < H)
            m = {true, cursorSample, labelOffset + step};
        break;
    default:
        break;
    }
    return m;
}

int FindSampleIndex(const GraphModel& model, float x)
{
    if (!(x > Seconds(model, 0)))
        return 0;
    const int samples = model.ScanCount();
    for (int i = 0; i < samples; ++i) {
        if (Seconds(model, i) > x)
            return i;
    }
    return LastIndex(model);
}

FoundEvent SearchEvent(const GraphModel& model, float valueX, qint32 valueY)
{
    FoundEvent found{OleDate(0.0), QString()};
    if (!(model.MinX() <= valueX && valueX <= model.MaxX()))
        return found;
    // The best distances are kept as whole numbers, so a later mark can win on a rounded tie.
    double bestX = kFar;
    double bestY = kFar;
    for (int i = 0; i < model.SampleDataCount(); ++i) {
        const GraphTraceEvents& e = model.TraceEvents(i);
        const int count = std::clamp(model.EventCount(i), 0, kEventEntries);
        for (int j = 0; j < count; ++j) {
            const QString& flag = e.EventFlag[static_cast<size_t>(j)];
            if (flag.isEmpty())
                continue;
            const GraphTimePoint& p = e.Events[static_cast<size_t>(j)];
            const float dx = std::fabs(static_cast<float>(p.Seconds) - valueX);
            const float dy = std::fabs(e.MarkY - static_cast<float>(valueY));
            if (dx < bestX) {
                found = {p.Date, flag};
                bestX = RoundHalfEven(dx);
                bestY = RoundHalfEven(dy);
            } else if (dx == bestX && dy < bestY) {
                found = {p.Date, flag};
                bestY = RoundHalfEven(dy);
            }
        }
    }
    if ((model.MaxX() - model.MinX()) / kHitWindowShare > bestX && bestY < kHitRows)
        return found;
    return FoundEvent{OleDate(0.0), QString()};
}

ZoomWindow ZoomFor(const GraphModel& model, int n)
{
    ZoomWindow z;
    // A factor below 1 would divide by zero or turn the window round.
    if (n < 1 || model.SampleCount() < 2)
        return z;
    const double count = model.SampleCount();
    z.Applies = true;
    z.BarVisible = n > 1;
    z.Max = static_cast<int>(RoundHalfEven(count - count / n - 1));
    z.LargeChange = static_cast<int>(RoundHalfEven(count / n - 1));
    z.MinX = 0;
    z.MaxX = Seconds(model, std::min(AxisIndex(count / n - 1), LastIndex(model)));
    return z;
}

XWindow ScrollWindow(const GraphModel& model, int v)
{
    XWindow w;
    const int first = std::clamp(v, 0, kMaxSamples);
    w.MinX = Seconds(model, first);
    // Rounding can point one past the log at the bar's right end: the window then ends on the last sample.
    const double zoom = std::max(1, model.Zoom());
    const int last = std::min(AxisIndex(model.SampleCount() / zoom + v), LastIndex(model));
    w.MaxX = Seconds(model, last);
    return w;
}

CursorReadout Readout(const GraphModel& model, double twipsPerPixelY)
{
    CursorReadout r;
    // Keep the cursor in the X window: the last sample at or before the bound it crossed. Whatever it was
    // set to, it stays on a sample of the log.
    const float last = static_cast<float>(LastIndex(model));
    float cursor = std::clamp(model.CursorSample(), 0.0f, last);
    const auto index = [&cursor] { return AxisIndex(cursor); };
    const auto pull = [&](float bound) {
        cursor = static_cast<float>(FindSampleIndex(model, bound));
        if (bound > Seconds(model, index()))
            cursor = std::min(cursor + 1, last);
        if (bound < Seconds(model, index()))
            cursor = std::max(cursor - 1, 0.0f);
    };
    if (model.MinX() > Seconds(model, index()))
        pull(model.MinX());
    else if (model.MaxX() < Seconds(model, index()))
        pull(model.MaxX());
    r.CursorSample = cursor;
    const int n = index();
    r.Sample = n;

    const float t = Seconds(model, n);
    r.LineX = model.xPos(t);
    r.LineTop = model.PlotTop() + twipsPerPixelY;
    r.LineBottom = model.PlotTop() + model.PlotHeight() - twipsPerPixelY;

    r.Text = u'[' + AxisDateText(model.TimePoint(n).Date) + u']' + QStringLiteral("\r\n");
    double lowest = -1e8;
    for (int i = 0; i < model.SampleDataCount(); ++i) {
        const GraphTrace& trace = model.Trace(i);
        const float v = trace.Values[static_cast<size_t>(n)];
        lowest = std::max(lowest, double(model.yPos(v, i)));
        if (!trace.SampleVisible)
            continue;
        const QString format = trace.FormatY.isEmpty() ? kDefaultFormat : trace.FormatY;
        r.Text += trace.ValueName + QStringLiteral(" : ") +
                  (v == GraphNoValue ? kNoValueShownText : modGasCommon::FormatNumber(v, format)) +
                  QStringLiteral("\r\n");
    }
    r.LowestY = std::clamp(lowest, double(model.PlotTop()), double(model.PlotTop() + model.PlotHeight()));
    r.LabelRight = t <= model.MinX() + (model.MaxX() - model.MinX()) / 2;
    return r;
}

QPointF LabelPosition(const CursorReadout& readout, double width, double height, float labelOffset,
                      double twipsPerPixelX, double twipsPerPixelY)
{
    const double top = readout.LowestY - height + labelOffset * twipsPerPixelY;
    const double gap = kLabelGapPixels * twipsPerPixelX;
    const double left = readout.LabelRight ? readout.LineX + gap : readout.LineX - width - gap;
    return QPointF(left, top);
}

} // namespace graph
