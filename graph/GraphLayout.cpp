// Layout pass of the graph: where the plot lies, which X window it shows and how each trace is scaled.
#include "graph/GraphLayout.h"

#include "instrument/modGasCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr double kMargin = 120;          // above the plot, and part of the space below it
constexpr double kRightScaleGap = 240;   // per scale, added to the width of its pattern
constexpr double kLeftScaleGap = 180;
// Labels stand right-aligned in columns 530 wide; a narrow pattern ("#0") must still leave its column and
// the 4-pixel ticks clear of the frame and inside the area, so a pattern counts at least this wide.
constexpr double kMinPatternWidth = kScaleColumn - kLeftScaleGap + 120;
constexpr int kMaxScaleLabels = 100;     // a scale normally has 11 labels

// A wide result held inside single precision, so that extreme samples give a wide range, not an overflow.
float ToSingle(double v)
{
    constexpr double top = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -top, top));
}

int Channel(qint32 rgb, int shift)
{
    return (rgb >> shift) & 0xFF;
}

} // namespace

int LeftScaleCount(int sampleDataCount)
{
    return static_cast<int>(RoundHalfEven(sampleDataCount / 2.0));
}

qint32 BlendColor(qint32 First, qint32 Second, float Ratio)
{
    qint32 result = 0;
    for (int shift : {0, 8, 16}) {
        const float a = static_cast<float>(Channel(First, shift));
        const float b = static_cast<float>(Channel(Second, shift));
        const double c = RoundHalfEven(b + (a - b) * Ratio);
        result |= static_cast<qint32>(std::clamp(c, 0.0, 255.0)) << shift;
    }
    return result;
}

std::vector<SlotScale> CalcYScales(const GraphModel& model, float plotHeight)
{
    const int slotCount = model.SampleDataCount();
    const int samples = model.ScanCount();
    std::vector<SlotScale> out(static_cast<size_t>(slotCount));
    for (int i = 0; i < slotCount; ++i) {
        const GraphTrace& t = model.Trace(i);
        SlotScale& s = out[static_cast<size_t>(i)];
        s.MinY = t.MinY;
        s.MaxY = t.MaxY;
        const double unit = t.FullScale >= 10.0f ? 10.0 : 1.0;
        if (s.MaxY == 0.0f) {
            float m = 1e11f;
            for (int n = 0; n < samples; ++n)
                m = std::min(m, t.Values[static_cast<size_t>(n)]);
            // Samples without a value never pull the scale below 0.
            s.MinY = m >= GraphNoValue ? 0.0f : ToSingle(-RoundHalfEven(-static_cast<double>(m))) + 0.0f;
        }
        if (s.MaxY <= 0.0f || !(s.MinY < s.MaxY)) {
            float m = -1e11f;
            for (int n = 0; n < samples; ++n)
                m = std::max(m, t.Values[static_cast<size_t>(n)]);
            if (m > GraphNoValue) {
                // The smallest multiple of the unit above the largest sample plus a fifth.
                const double n = RoundHalfEven(1.2 * static_cast<double>(m));
                s.MaxY = ToSingle(unit * (std::trunc(n / unit) + 1.0));
            } else {
                s.MaxY = 0.0f;
            }
        }
        const double range = static_cast<double>(s.MaxY) - static_cast<double>(s.MinY);
        s.PosYStp = ToSingle(range / 10.0);
        s.YFactor = s.MaxY != s.MinY ? ToSingle(plotHeight / range) : 0.0f;
    }
    return out;
}

std::vector<ScaleLabel> ScaleLabels(float minY, float maxY, float posYStp, const QString& formatY)
{
    int count = 0;
    if (posYStp != 0.0f) {
        const double a = RoundHalfEven((static_cast<double>(maxY) - minY) / posYStp);
        count = std::isfinite(a) ? static_cast<int>(std::clamp(a, 0.0, double(kMaxScaleLabels))) : 0;
    }
    std::vector<ScaleLabel> out;
    out.reserve(static_cast<size_t>(count) + 1);
    for (int k = 0; k <= count; ++k) {
        const float v = static_cast<float>(k) * posYStp + minY;
        out.push_back({v, modGasCommon::FormatNumber(v, formatY)});
    }
    return out;
}

GraphLayout CalcLayout(const GraphModel& model, const TargetMetrics& metrics)
{
    GraphLayout l;

    // Drawing area: the whole picture (sized to the control, less the scroll bar while zoomed), or the
    // host's rectangle on a form or the printer.
    if (metrics.Kind == TargetKind::Picture) {
        l.PictureWidth = metrics.ControlScaleWidth;
        l.PictureHeight = metrics.ControlScaleHeight;
        if (model.Zoom() > 1)
            l.PictureHeight -= metrics.ScrollBarHeight + 60;
        l.AreaWidth = l.PictureWidth;
        l.AreaHeight = l.PictureHeight;
    } else {
        l.AreaLeft = model.SetDrawLeft();
        l.AreaTop = model.SetDrawTop();
        l.AreaWidth = model.SetDrawWidth() == 0.0f ? metrics.ControlScaleWidth : model.SetDrawWidth();
        l.AreaHeight = model.SetDrawHeight() == 0.0f ? metrics.ControlScaleHeight : model.SetDrawHeight();
    }

    const int titles = (model.TitleTop().isEmpty() ? 0 : 1) + (model.TitleBottom().isEmpty() ? 0 : 1);

    // The width of a pattern's text stands for the width of its scale's labels.
    const int slotCount = model.SampleDataCount();
    const int left = LeftScaleCount(slotCount);
    double rightSum = 0;
    double leftSum = 0;
    for (int i = 0; i < slotCount; ++i) {
        const double w = std::max(metrics.TextWidth(model.Trace(i).FormatY), kMinPatternWidth);
        rightSum += w + kRightScaleGap;
        if (i < left)
            leftSum += w + kLeftScaleGap;
    }

    const double line = metrics.TextHeight(model.TitleBottom());
    l.PlotTop = static_cast<float>(titles > 0 ? l.AreaTop + line + kMargin : l.AreaTop + kMargin);
    l.PlotHeight = static_cast<float>(l.AreaHeight - metrics.TextHeight(QStringLiteral("8")) - (titles + 1) * line - kMargin);
    if (l.PlotHeight <= 0)
        l.PlotHeight = 1;
    l.Slots = CalcYScales(model, l.PlotHeight);

    // A scale whose widest text (a label or its name) would come closer to the start of its column than a
    // tick is long gets a column that wide: no text touches the column before it, nor, right of the plot,
    // where the columns begin at the end of the frame's ticks, the ticks (any right-hand column may stand
    // first once a hidden trace gives up its own). The margins grow by as much, so the plot makes room; the
    // right margin's 240 per scale beyond its pattern already holds the ticks' length.
    for (int i = 0; i < slotCount; ++i) {
        SlotScale& s = l.Slots[static_cast<size_t>(i)];
        const GraphTrace& t = model.Trace(i);
        double widest = metrics.TextWidth(t.ValueName);
        for (const ScaleLabel& label : ScaleLabels(s.MinY, s.MaxY, s.PosYStp, t.FormatY))
            widest = std::max(widest, metrics.TextWidth(label.Text));
        const double clear = kGridTickPixels * metrics.TwipsPerPixelX;
        s.ScaleColumn = std::max(kScaleColumn, widest + clear);
        rightSum += s.ScaleColumn - kScaleColumn;
        if (i < left)
            leftSum += s.ScaleColumn - kScaleColumn;
    }
    l.PlotLeft = static_cast<float>(l.AreaLeft + leftSum);
    l.PlotWidth = static_cast<float>(l.AreaWidth - rightSum);
    if (l.PlotWidth <= 0)
        l.PlotWidth = 1;

    // X window: MaxX 0 asks for the whole log; a window that is empty or turned round is widened to the
    // last sample's time.
    l.MinX = model.MinX();
    l.MaxX = model.MaxX();
    if (l.MaxX == 0.0f)
        l.MinX = 0.0f;
    if (l.MaxX <= 0.0f || !(l.MinX < l.MaxX)) {
        float m = -1e11f;
        for (int n = 0; n < model.ScanCount(); ++n)
            m = std::max(m, static_cast<float>(model.TimePoint(n).Seconds));
        l.MaxX = m;
    }
    l.PosXStp = (l.MaxX - l.MinX) / 10.0f;
    l.XFactor = l.MaxX != l.MinX ? l.PlotWidth / (l.MaxX - l.MinX) : 0.0f;
    return l;
}

} // namespace graph
