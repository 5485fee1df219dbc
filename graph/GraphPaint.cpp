// Painting of the graph's scales; every position comes from the model's last layout pass.
#include "graph/GraphPaint.h"

#include "instrument/modGasCommon.h"
#include "platform/DateText.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace graph {

namespace {

constexpr double kTickLength = 40;       // time ticks below the frame
constexpr double kLabelGap = 80;         // from the frame to the time labels
constexpr float kGridBlend = 0.8f;       // grid colour: four fifths of the way to the background
// Event marks: triangles 2 x 0.83 x 50 = 83 wide and 2.2 x 50 = 110 high, in rows 300 apart.
constexpr double kMarkSize = 50;
constexpr double kMarkHalfWidth = 0.83;
constexpr double kMarkHeight = 2.2;
constexpr double kMarkRow = 300;
constexpr double kTextAboveMark = 240;
constexpr double kTextBelowMark = 120;
constexpr double kSharedTextAbove = 180;  // from the frame's bottom edge
constexpr double kMarkFontShrink = 3.5;   // points
constexpr double kTwipsPerPoint = 20;
// Kanji and kana fill their square with many strokes: below about twelve device pixels to the em they run
// together on a screen, where Latin letters of the same size still read.
constexpr double kSquareScriptPixels = 12;
constexpr qint32 kSharedMarkColor = 1;    // red 1: practically black
// The letters whose tallest glyphs show where a Latin mark text begins below the top of its line.
const QString kLatinLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

} // namespace

QString AxisDateText(OleDate date)
{
    return platform::DayTimeText(date.toDateTime());
}

std::vector<TimeLabel> TimeLabels(const GraphModel& model, const std::function<double(const QString&)>& textWidth)
{
    std::vector<TimeLabel> out;
    const int samples = model.ScanCount();
    // About ten candidates fall inside the window: 10 x Zoom spread over the whole log.
    const double candidates = RoundHalfEven((model.MaxX() - model.MinX()) / (model.PosXStp() / model.Zoom()));
    double step = candidates > 0 ? RoundHalfEven(model.SampleCount() / candidates) : 1.0;
    if (!(step >= 1.0))
        step = 1.0;
    const int s = static_cast<int>(std::min<double>(step, kSampleEntries));
    double rightEnd = 0;  // right end of the last label drawn
    for (int n = 0; n < samples; n += s) {
        const GraphTimePoint& p = model.TimePoint(n);
        const float seconds = static_cast<float>(p.Seconds);
        if (seconds < model.MinX() || seconds > model.MaxX())
            continue;
        TimeLabel label;
        label.Sample = n;
        label.X = model.xPos(seconds);
        label.Text = AxisDateText(p.Date);
        label.Width = textWidth(label.Text);
        if (!(rightEnd < label.X - label.Width / 2))
            continue;
        // A gap of an eighth of a half label before the next one.
        rightEnd = label.X + 1.125 * label.Width / 2;
        label.Grid = seconds != model.MinX() && seconds != model.MaxX();
        out.push_back(label);
    }
    return out;
}

void DrawScales(const GraphModel& model, GraphCanvas& canvas, const PaintContext& context)
{
    const qint32 background = context.Kind == TargetKind::Printer ? Rgb(255, 255, 255) : context.BackColor;
    const double left = model.PlotLeft();
    const double top = model.PlotTop();
    const double right = left + model.PlotWidth();
    const double bottom = top + model.PlotHeight();

    canvas.setDrawWidth(model.ScaleLineWidth());
    canvas.setDrawStyle(DrawStyle::Solid);
    canvas.box(left, top, right, bottom, model.ScaleColor());
    canvas.setForeColor(model.ScaleColor());

    // Titles are centred on the whole target, not on the drawing area.
    const double titleLine = canvas.TextHeight(QStringLiteral("8888"));
    if (!model.TitleTop().isEmpty())
        canvas.print((canvas.ScaleWidth() - canvas.TextWidth(model.TitleTop())) / 2, top - 1.5 * titleLine,
                     model.TitleTop());
    if (!model.TitleBottom().isEmpty())
        canvas.print((canvas.ScaleWidth() - canvas.TextWidth(model.TitleBottom())) / 2, bottom + 1.5 * titleLine,
                     model.TitleBottom());

    const qint32 grid = BlendColor(background, canvas.ForeColor(), kGridBlend);
    const auto width = [&canvas](const QString& text) { return canvas.TextWidth(text); };
    for (const TimeLabel& label : TimeLabels(model, width)) {
        canvas.line(label.X, bottom, label.X, bottom + kTickLength, canvas.ForeColor());
        canvas.print(label.X - label.Width / 2, bottom + kLabelGap, label.Text);
        if (label.Grid) {
            canvas.setDrawStyle(DrawStyle::DashDotDot);
            canvas.line(label.X, top, label.X, bottom, grid);
            canvas.setDrawStyle(DrawStyle::Solid);
        }
    }

    // Nine inner grid lines with ticks four screen pixels long on both sides; the frame holds the outer two.
    const double tick = kGridTickPixels * context.TwipsPerPixelX;
    for (int g = 1; g <= 9; ++g) {
        const double y = model.PlotHeight() / 10.0f * g + model.PlotTop();
        canvas.line(left - tick, y, left, y, canvas.ForeColor());
        canvas.line(right + tick, y, right, y, canvas.ForeColor());
        canvas.setDrawStyle(DrawStyle::DashDotDot);
        canvas.line(left, y, right, y, grid);
        canvas.setDrawStyle(DrawStyle::Solid);
    }

    // Value scales: the first leftCount left of the plot from the target's left edge, the others right of it
    // from the end of the grid's ticks; a hidden trace takes no column.
    const int slotCount = model.SampleDataCount();
    const int leftCount = LeftScaleCount(slotCount);
    const double labelHalf = canvas.TextHeight(QStringLiteral("00000")) / 2;
    double xl = 0;
    double xr = right + tick;
    for (int i = 0; i < slotCount; ++i) {
        const GraphTrace& t = model.Trace(i);
        if (!t.SampleVisible)
            continue;
        double& column = i < leftCount ? xl : xr;
        canvas.setForeColor(t.ValueColor);
        const double edge = column + t.ScaleColumn;
        canvas.print(edge - canvas.TextWidth(t.ValueName), model.SetDrawTop() + 2 * context.TwipsPerPixelY,
                     t.ValueName);
        for (const ScaleLabel& label : ScaleLabels(t.MinY, t.MaxY, t.PosYStp, t.FormatY))
            canvas.print(edge - canvas.TextWidth(label.Text), model.yPos(label.Value, i) - labelHalf, label.Text);
        column += t.ScaleColumn;
    }
}

namespace {

// Calls add with each segment of trace i inside the window, in order. x gives a sample's place across.
template <typename X, typename Add>
void ForEachSegment(const GraphModel& model, int i, X&& x, Add&& add)
{
    const GraphTrace& t = model.Trace(i);
    const int last = std::min(t.LastSample, kMaxSamples);
    for (int j = 0; j < last; ++j) {
        const float seconds = static_cast<float>(model.TimePoint(j).Seconds);
        // Only the sample a segment starts on is tested: the last one may run past the frame.
        if (!(model.MinX() <= seconds && seconds < model.MaxX()))
            continue;
        const float v = t.Values[static_cast<size_t>(j)];
        const float next = t.Values[static_cast<size_t>(j + 1)];
        const double here = x(j);
        if (next == GraphNoValue) {
            // No line leads into a sample without a value: a dot.
            const double y = model.yPos(v, i);
            add(QLineF(here, y, here, y));
        } else {
            const double yNext = model.yPos(next, i);
            // After a sample without a value, a flat line at the next value's height.
            const double y = v == GraphNoValue ? yNext : model.yPos(v, i);
            add(QLineF(here, y, x(j + 1), yNext));
        }
    }
}

double SampleX(const GraphModel& model, int j)
{
    return model.xPos(static_cast<float>(model.TimePoint(j).Seconds));
}

bool SamePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// One joined run of points, thinned column by column into out.
void ThinRun(const std::vector<QPointF>& points, double unitX, std::vector<QLineF>& out)
{
    bool started = false;
    QPointF previous;
    const auto to = [&](const QPointF& p) {
        if (started)
            out.emplace_back(previous, p);
        previous = p;
        started = true;
    };
    for (size_t i = 0; i < points.size();) {
        const double column = std::floor(points[i].x() / unitX);
        size_t end = i + 1;
        size_t low = i;
        size_t high = i;
        for (; end < points.size() && std::floor(points[end].x() / unitX) == column; ++end) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
        }
        if (end - i <= 2) {
            for (size_t k = i; k < end; ++k)
                to(points[k]);
        } else if (low == high) {
            // A flat stretch: its two ends keep its length.
            to(points[i]);
            to(points[end - 1]);
        } else {
            to(points[std::min(low, high)]);
            to(points[std::max(low, high)]);
        }
        i = end;
    }
}

// Takes segments one by one and leaves them thinned in out: dots stand alone, joined segments form runs.
class Thinner
{
public:
    Thinner(double unitX, std::vector<QLineF>& out, std::vector<QPointF>& run) : m_unitX(unitX), m_out(out), m_run(run)
    {
        m_out.clear();
        m_run.clear();
    }
    void Add(const QLineF& s)
    {
        if (SamePoint(s.p1(), s.p2())) {
            endRun();
            m_out.push_back(s);
            return;
        }
        if (m_run.empty() || !SamePoint(m_run.back(), s.p1())) {
            endRun();
            m_run.push_back(s.p1());
        }
        m_run.push_back(s.p2());
    }
    void Finish() { endRun(); }

private:
    void endRun()
    {
        if (m_run.size() >= 2)
            ThinRun(m_run, m_unitX, m_out);
        m_run.clear();
    }
    double m_unitX;
    std::vector<QLineF>& m_out;
    std::vector<QPointF>& m_run;
};

} // namespace

void TraceSegments(const GraphModel& model, int i, std::vector<QLineF>& segments)
{
    segments.clear();
    ForEachSegment(model, i, [&](int j) { return SampleX(model, j); },
                   [&](const QLineF& s) { segments.push_back(s); });
}

void ThinSegments(std::vector<QLineF>& segments, double unitX)
{
    if (!(unitX > 0) || segments.size() < 3)
        return;
    thread_local std::vector<QLineF> out;
    thread_local std::vector<QPointF> run;
    Thinner thinner(unitX, out, run);
    for (const QLineF& s : segments)
        thinner.Add(s);
    thinner.Finish();
    segments.swap(out);
}

namespace {

// The samples up to last that start a segment inside the window: from .. to - 1. One, when they form a
// single block of at least three whose points all have a place across that is a number.
struct InsideBlock
{
    int last = -1;
    int from = 0;
    int to = 0;
    bool one = false;
};

InsideBlock FindInsideBlock(const std::vector<char>& inside, const std::vector<double>& xs, int last)
{
    InsideBlock b;
    b.last = last;
    while (b.from < last && !inside[size_t(b.from)])
        ++b.from;
    b.to = b.from;
    while (b.to < last && inside[size_t(b.to)])
        ++b.to;
    b.one = b.to - b.from >= 3 && std::find(inside.begin() + b.to, inside.begin() + last, char(1)) == inside.begin() + last
        && std::none_of(xs.begin() + b.from, xs.begin() + b.to + 1, [](double x) { return std::isnan(x); });
    return b;
}

// A trace whose samples inside the window form one block, each with a value and no two at one point,
// is one joined run: it is thinned column by column in one pass over the samples, each height worked out
// and checked as it comes, leaving the same segments as ThinSegments. Any other trace (and a run of fewer
// than three segments) returns false, out then holding anything.
template <typename Y>
bool ThinWholeRun(const float* values, const InsideBlock& block, const std::vector<double>& xs,
                  const std::vector<double>& columns, Y&& y, std::vector<QLineF>& out)
{
    if (!block.one)
        return false;
    const int from = block.from;
    // Points from .. to; segment j joins point j to point j + 1.
    const size_t n = size_t(block.to - from) + 1;
    const float* v = values + from;
    const double* x = xs.data() + from;
    const double* column = columns.data() + from;
    out.clear();
    bool started = false;
    QPointF previous;
    const auto keep = [&](size_t k, double yk) {
        const QPointF p(x[k], yk);
        if (started)
            out.emplace_back(previous, p);
        previous = p;
        started = true;
    };
    // The height of point k; false for a point without a value, off the numbers, or on the point before.
    double yBefore = 0;
    const auto height = [&](size_t k, double& yk) {
        if (v[k] == GraphNoValue)
            return false;
        yk = y(v[k]);
        if (std::isnan(yk))
            return false;
        const bool repeat = k > 0 && x[k] == x[k - 1] && yk == yBefore;
        yBefore = yk;
        return !repeat;
    };
    double yFirst = 0;
    if (!height(0, yFirst))
        return false;
    for (size_t i = 0; i < n;) {
        // One column: its first point (height known), then the rest of the points in it.
        const double c = column[i];
        size_t end = i + 1;
        size_t low = i, high = i;
        double yLow = yFirst, yHigh = yFirst, ySecond = 0, yNext = 0;
        for (; end < n; ++end) {
            double yk = 0;
            if (!height(end, yk))
                return false;
            if (column[end] != c) {
                yNext = yk;
                break;
            }
            if (end == i + 1)
                ySecond = yk;
            if (yk < yLow) {
                low = end;
                yLow = yk;
            }
            if (yk > yHigh) {
                high = end;
                yHigh = yk;
            }
        }
        if (end - i == 1) {
            keep(i, yFirst);
        } else if (end - i == 2) {
            keep(i, yFirst);
            keep(i + 1, ySecond);
        } else if (low == high) {
            keep(i, yFirst);
            keep(end - 1, yFirst); // every point of the column at one height
        } else if (low < high) {
            keep(low, yLow);
            keep(high, yHigh);
        } else {
            keep(high, yHigh);
            keep(low, yLow);
        }
        yFirst = yNext;
        i = end;
    }
    return true;
}

} // namespace

void DrawTraces(const GraphModel& model, GraphCanvas& canvas)
{
    canvas.setDrawWidth(model.DrawLineWidth());
    canvas.setDrawStyle(DrawStyle::Solid);
    // Kept between paints. A window, an image and a printer page all draw at most about two segments per
    // column of their own; a printer's finer columns draw more. A trace that is one joined run in the
    // window, as most are, is thinned as its samples come, without the full list (16,360 segments a
    // trace); each sample's place across, column and whether it lies in the window are worked out once for
    // all traces.
    // (Taken by reference once: each use of a thread_local by name goes through its guard.)
    thread_local std::vector<QLineF> keptSegments;
    thread_local std::vector<double> keptXs;
    thread_local std::vector<double> keptColumns;
    thread_local std::vector<char> keptInside;
    std::vector<QLineF>& segments = keptSegments;
    std::vector<double>& xs = keptXs;
    std::vector<double>& columns = keptColumns;
    std::vector<char>& inside = keptInside;
    const double unitX = canvas.DeviceUnitX();
    xs.clear();
    columns.clear();
    inside.clear();
    const float minX = model.MinX();
    const float maxX = model.MaxX();
    const float bottom = model.PlotHeight() + model.PlotTop(); // as yPos adds them
    const std::span<const GraphTimePoint> axis = model.TimePoints();
    int placed = 0;
    InsideBlock block; // traces mostly end on one sample
    for (int i = 0; i < model.SampleDataCount(); ++i) {
        const GraphTrace& t = model.Trace(i);
        if (!t.SampleVisible)
            continue;
        if (!(unitX > 0)) {
            TraceSegments(model, i, segments);
        } else {
            const int last = std::min({t.LastSample, kMaxSamples, static_cast<int>(axis.size()) - 1});
            if (placed <= last) {
                xs.resize(size_t(last) + 1);
                columns.resize(size_t(last) + 1);
                inside.resize(size_t(last) + 1);
                for (; placed <= last; ++placed) {
                    // As SampleX.
                    const float seconds = static_cast<float>(axis[size_t(placed)].Seconds);
                    const double x = model.xPos(seconds);
                    xs[size_t(placed)] = x;
                    columns[size_t(placed)] = std::floor(x / unitX);
                    inside[size_t(placed)] = minX <= seconds && seconds < maxX;
                }
            }
            if (block.last != last)
                block = FindInsideBlock(inside, xs, last);
            const float minY = t.MinY;
            const float yFactor = t.YFactor;
            const auto y = [&](float v) { return static_cast<double>(bottom - (v - minY) * yFactor); };
            const float* values = t.Values.data();
            if (ThinWholeRun(values, block, xs, columns, y, segments)) {
                canvas.lines(segments, t.ValueColor);
                continue;
            }
            // Gaps, a run that leaves the window and comes back, or too few samples: the list, thinned.
            TraceSegments(model, i, segments);
            ThinSegments(segments, unitX);
        }
        if (!segments.empty())
            canvas.lines(segments, t.ValueColor);
    }
}

namespace {

// A row of marks on one canvas: the corners of a mark's triangle with its apex at (X, y), pointing down
// for Dir 0 and up for any other value (the apex pulled one device unit toward the base), and the left of
// its text, centred over the mark but kept inside the canvas: a mark at the edge of the plot would
// otherwise lose part of its word ("STEL" at the right end).
class MarkRow
{
public:
    MarkRow(const GraphCanvas& canvas, double y, int Dir, double Size)
        : m_half(kMarkHalfWidth * Size)
        , m_apexY(y + (Dir != 0 ? 1.0 : -1.0) * canvas.DeviceUnitY())
        , m_baseY(y + (Dir != 0 ? 1.0 : -1.0) * kMarkHeight * Size)
        , m_scaleWidth(canvas.ScaleWidth())
    {
    }
    // The corners of a mark raised by rise twips.
    std::array<QPointF, 3> Corners(double X, double rise = 0) const
    {
        return {QPointF(X, m_apexY - rise), QPointF(X - m_half, m_baseY - rise), QPointF(X + m_half, m_baseY - rise)};
    }
    double BaseY() const { return m_baseY; }
    double TextLeft(double x, double width) const
    {
        return std::clamp(x - width / 2, 0.0, std::max(0.0, m_scaleWidth - width));
    }

private:
    double m_half;
    double m_apexY;
    double m_baseY;
    double m_scaleWidth;
};

// Whether a text holds characters drawn in a full square of many strokes (kanji, kana, hangul).
bool SquareScript(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Where a text that stands below its mark goes: its top, and how far the mark rises to make room for it.
struct BelowMark
{
    double Top;
    double Rise;
};

// The texts of a repaint's marks, each once with its width: a mark's text becomes its place in the list
// (marks repeat a few words, an event code's). On a screen a text of kanji or kana is drawn in the raised
// font, at a size whose strokes stand apart; the canvas is left in the marks' own font.
class MarkTexts
{
public:
    MarkTexts(GraphCanvas& canvas, const QFont& small, const QFont& raised)
        : m_canvas(canvas), m_small(small), m_raised(raised), m_raises(raised != small)
    {
    }
    int operator()(const QString& flag)
    {
        const auto known = m_index.constFind(flag);
        if (known != m_index.cend())
            return *known;
        const int text = int(m_texts.size());
        const bool raised = m_raises && SquareScript(flag);
        if (raised)
            m_canvas.setFont(m_raised);
        m_texts.push_back(flag);
        m_widths.push_back(m_canvas.TextWidth(flag));
        m_heights.push_back(raised ? m_canvas.TextHeight(flag) : 0.0);
        m_isRaised.push_back(raised);
        m_below.emplace_back();
        if (raised)
            m_canvas.setFont(m_small);
        m_index.insert(flag, text);
        return text;
    }
    double Width(int text) const { return m_widths[size_t(text)]; }
    bool Raised(int text) const { return m_isRaised[size_t(text)]; }
    // The top of a text meant to stand at top above its mark: a raised text that would reach below limit (the
    // base of its mark) stands on it instead.
    double Top(int text, double top, double limit) const
    {
        return Raised(text) ? std::min(top, limit - m_heights[size_t(text)]) : top;
    }
    // A text below its mark (the lowest row of the mark at baseY), where one in the marks' own font stands
    // at top: kanji fill their line where Latin letters leave its top free, so a raised text is placed by the
    // device rows it touches. It begins on the row where Latin letters there would, and keeps as many clear
    // rows above limit (the frame's bottom edge) as they leave below the mark, one at least; where the room
    // is short the mark rises with its text, by whole rows, so that it keeps its shape. The shared flags
    // are the one row of such texts: each text is placed once.
    BelowMark Below(int text, double baseY, double top, double limit)
    {
        if (!Raised(text))
            return {top, 0.0};
        std::optional<BelowMark>& placed = m_below[size_t(text)];
        if (!placed) {
            const double unit = m_canvas.DeviceUnitY();
            const int baseRow = int(RoundHalfEven(baseY / unit));
            const int limitRow = int(std::floor(limit / unit));
            const int latinFirst = m_canvas.TextRows(kLatinLetters, top).first;
            const int gap = std::max(1, latinFirst - baseRow - 1);
            m_canvas.setFont(m_raised);
            const std::pair<int, int> rows = m_canvas.TextRows(m_texts[size_t(text)], top);
            m_canvas.setFont(m_small);
            int down = baseRow + 1 + gap - rows.first;
            const int rise = std::max(0, rows.second + down + gap + 1 - limitRow);
            down -= rise;
            placed = BelowMark{top + down * unit, rise * unit};
        }
        return *placed;
    }
    std::span<const QString> Texts() const { return m_texts; }

    // A row's marks in their order, each run of marks whose texts share a font going to the canvas at once.
    void Draw(std::span<const EventMarkDraw> row, qint32 rgb, float width)
    {
        for (size_t start = 0; start < row.size();) {
            const bool raised = Raised(row[start].text);
            size_t end = start + 1;
            while (end < row.size() && Raised(row[end].text) == raised)
                ++end;
            if (raised)
                m_canvas.setFont(m_raised);
            m_canvas.marks(row.subspan(start, end - start), m_texts, rgb, width);
            if (raised)
                m_canvas.setFont(m_small);
            start = end;
        }
    }

private:
    GraphCanvas& m_canvas;
    QFont m_small;
    QFont m_raised;
    bool m_raises;
    std::vector<QString> m_texts;
    std::vector<double> m_widths;
    std::vector<double> m_heights; // of raised texts
    // Of raised texts below their mark, once placed.
    std::vector<std::optional<BelowMark>> m_below;
    std::vector<bool> m_isRaised;
    QHash<QString, int> m_index;
};

// The font of a mark text of kanji or kana on a screen: the marks' font raised to kSquareScriptPixels device
// pixels to the em, never above the graph's own font. Paper has the dots: its marks keep their size.
QFont RaisedMarkFont(const QFont& small, const QFont& kept, const GraphCanvas& canvas, const PaintContext& context)
{
    if (context.Kind == TargetKind::Printer || small.pointSizeF() <= 0 || kept.pointSizeF() <= 0)
        return small;
    const double readable = kSquareScriptPixels * canvas.DeviceUnitY() / kTwipsPerPoint;
    if (small.pointSizeF() >= readable)
        return small;
    QFont raised = small;
    raised.setPointSizeF(std::min(kept.pointSizeF(), readable));
    return raised;
}

} // namespace

void DrawEvents(GraphModel& model, GraphCanvas& canvas, const PaintContext& context)
{
    const QFont kept = canvas.Font();
    QFont small = kept;
    small.setBold(false);
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(1.0, small.pointSizeF() - kMarkFontShrink));
    canvas.setFont(small);

    const int slotCount = model.SampleDataCount();
    const int leftCount = LeftScaleCount(slotCount);
    const double bottom = model.PlotTop() + model.PlotHeight();
    // A row's marks go to the canvas together.
    thread_local std::vector<EventMarkDraw> drawn;
    MarkTexts texts(canvas, small, RaisedMarkFont(small, kept, canvas, context));
    for (int i = 0; i < slotCount; ++i) {
        const GraphTraceEvents& e = model.TraceEvents(i);
        if (!e.EventVisible)
            continue;
        const qint32 color = model.Trace(i).ValueColor;
        // Upper rows for the slots with left scales, rows above the bottom edge for the others.
        const bool upper = i < leftCount;
        const double y = upper ? model.PlotTop() + (i / 2.0 + 1) * kMarkRow : bottom - (i / 2.0 + 2) * kMarkRow;
        const int count = std::clamp(model.EventCount(i), 0, kEventEntries);
        const double textY = upper ? y - kTextAboveMark : y + kTextBelowMark;
        const double markTop = y - kMarkHeight * kMarkSize;
        const MarkRow row(canvas, y, 0, kMarkSize);
        drawn.clear();
        for (int j = 0; j < count; ++j) {
            const QString& flag = e.EventFlag[static_cast<size_t>(j)];
            const float seconds = static_cast<float>(e.Events[static_cast<size_t>(j)].Seconds);
            if (flag.isEmpty() || !(model.MinX() <= seconds && seconds <= model.MaxX()))
                continue;
            const double x = model.xPos(seconds);
            const int text = texts(flag);
            // A text above its mark stays clear of it; one below has the room down to the next row.
            const double top = upper ? texts.Top(text, textY, markTop) : textY;
            drawn.push_back(EventMarkDraw{row.Corners(x), QPointF(row.TextLeft(x, texts.Width(text)), top), text});
        }
        if (!drawn.empty()) {
            model.setMarkY(i, static_cast<float>(y));
            texts.Draw(drawn, color, model.DrawLineWidth());
        }
    }

    if (model.SharedFlagsVisible()) {
        const double y = bottom - kMarkRow;
        const int last = std::min(model.ScanCount() - 1, kMaxEvents);
        const MarkRow row(canvas, y, 1, kMarkSize);
        drawn.clear();
        for (int s = 0; s <= last; ++s) {
            const QString& flag = model.SharedFlag(s);
            const float seconds = static_cast<float>(model.TimePoint(s).Seconds);
            if (flag.isEmpty() || !(model.MinX() <= seconds && seconds <= model.MaxX()))
                continue;
            const double x = model.xPos(seconds);
            const int text = texts(flag);
            // The text stays below its mark and inside the plot, above the frame's bottom edge.
            const BelowMark at = texts.Below(text, row.BaseY(), bottom - kSharedTextAbove, bottom);
            drawn.push_back(
                EventMarkDraw{row.Corners(x, at.Rise), QPointF(row.TextLeft(x, texts.Width(text)), at.Top), text});
        }
        if (!drawn.empty()) {
            model.setSharedMarkY(static_cast<float>(y));
            texts.Draw(drawn, kSharedMarkColor, model.DrawLineWidth());
        }
    }
    canvas.setFont(kept);
}

} // namespace graph
