// A canvas that records what the graph draws, with text measures simple enough to give exact numbers.
#pragma once

#include "graph/GraphCanvas.h"
#include "graph/GraphLayout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace graphtest {

// Every character is 100 twips wide, every line 240 twips high.
constexpr double kCharWidth = 100;
constexpr double kLineHeight = 240;

// The widest line counts, not the sum: "AB" over "CDE" gives 300, and an empty text gives 0. Only
// the line feed splits lines, so a carriage return before it counts as one more character.
inline double FakeTextWidth(const QString& text)
{
    double widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, kCharWidth * line.size());
    return widest;
}

// Counts line feeds plus one, so an empty text is still one line, 240 high, and a trailing line
// feed adds an empty line.
inline double FakeTextHeight(const QString& text)
{
    return kLineHeight * (text.count(u'\n') + 1);
}

// Layout measures that match the recording canvas.
inline graph::TargetMetrics FakeMetrics(graph::TargetKind kind, double width, double height)
{
    graph::TargetMetrics m;
    m.Kind = kind;
    m.ControlScaleWidth = width;
    m.ControlScaleHeight = height;
    m.ScrollBarHeight = 255;
    m.TextWidth = FakeTextWidth;
    m.TextHeight = FakeTextHeight;
    return m;
}

// One drawing call together with the pen, colour and font in force at that moment. Which of lines,
// points, at and text are filled depends on kind; the others stay empty.
struct DrawOp
{
    enum Kind { Line, Box, Segments, Polygon, Text } kind = Line;
    qint32 rgb = 0;
    graph::DrawStyle style = graph::DrawStyle::Solid;
    float width = 1;
    std::vector<QLineF> lines;   // Line and Box: one; Segments: the batch
    std::vector<QPointF> points; // Polygon corners
    QPointF at;                  // Text: top-left corner
    QString text;
    QFont font;
};

// Stands in for a real drawing target. The setters only store state, and each drawing call appends
// one DrawOp carrying a copy of it, so later changes of pen or font don't alter what was recorded.
// Text measures go through replaceable functions.
class RecordingCanvas final : public graph::GraphCanvas
{
public:
    // One unit value serves both directions. At the default of 15, a width of 12000 is 800 device
    // units.
    explicit RecordingCanvas(double scaleWidth = 12000, double unit = 15)
        : m_scaleWidth(scaleWidth), m_unit(unit)
    {
    }

    // Grows in drawing order and is never emptied here, so a test that draws twice on one canvas
    // has to clear it itself.
    std::vector<DrawOp> ops;
    // Mutable because TextWidth is const. Only TextWidth counts; TextRows calls the measure
    // directly and leaves the number alone.
    mutable int widthsMeasured = 0; // texts measured
    // The text measures; a test may give those of a real font.
    std::function<double(const QString&)> measureWidth = FakeTextWidth;
    std::function<double(const QString&)> measureHeight = FakeTextHeight;
    // Where a text's glyphs lie in its line: the whole line unless a test says otherwise.
    std::function<QRectF(const QString&)> measureInk;

    void setDrawWidth(float width) override { m_width = width; }
    void setDrawStyle(graph::DrawStyle style) override { m_style = style; }
    void setForeColor(qint32 rgb) override { m_fore = rgb; }
    qint32 ForeColor() const override { return m_fore; }
    void line(double x1, double y1, double x2, double y2, qint32 rgb) override
    {
        ops.push_back(op(DrawOp::Line, rgb, {QLineF(x1, y1, x2, y2)}));
    }
    void box(double x1, double y1, double x2, double y2, qint32 rgb) override
    {
        // The line holds the two corners as they were passed, unsorted, so x1 may be greater than
        // x2.
        ops.push_back(op(DrawOp::Box, rgb, {QLineF(x1, y1, x2, y2)}));
    }
    void lines(std::span<const QLineF> segments, qint32 rgb) override
    {
        // The whole batch becomes one operation. The segments are copied, because a span doesn't
        // own what it points to.
        ops.push_back(op(DrawOp::Segments, rgb, std::vector<QLineF>(segments.begin(), segments.end())));
    }
    void polygon(std::span<const QPointF> corners, qint32 rgb) override
    {
        DrawOp o = op(DrawOp::Polygon, rgb, {});
        o.points.assign(corners.begin(), corners.end());
        ops.push_back(o);
    }
    void print(double x, double y, const QString& text) override
    {
        // print takes no colour, so the current fore colour is recorded; the other drawing calls
        // pass their own and ignore it.
        DrawOp o = op(DrawOp::Text, m_fore, {});
        o.at = QPointF(x, y);
        o.text = text;
        ops.push_back(o);
    }
    double TextWidth(const QString& text) const override
    {
        ++widthsMeasured;
        return measureWidth(text);
    }
    double TextHeight(const QString& text) const override { return measureHeight(text); }
    std::pair<int, int> TextRows(const QString& text, double y) const override
    {
        const QRectF ink = measureInk ? measureInk(text) : QRectF(0, 0, measureWidth(text), measureHeight(text));
        // First and last device row touched, both included. With unit 15, a one-line text at y =
        // 30 ends at 270 and gives rows 2 to 17; at y = 31 it reaches into row 18.
        return {int(std::floor((y + ink.top()) / m_unit)), int(std::ceil((y + ink.bottom()) / m_unit)) - 1};
    }
    QFont Font() const override { return m_font; }
    void setFont(const QFont& font) override { m_font = font; }
    double ScaleWidth() const override { return m_scaleWidth; }
    double DeviceUnitX() const override { return m_unit; }
    double DeviceUnitY() const override { return m_unit; }

    // Texts drawn in one colour, in drawing order.
    QList<DrawOp> texts(qint32 rgb) const
    {
        QList<DrawOp> out;
        for (const DrawOp& o : ops)
            if (o.kind == DrawOp::Text && o.rgb == rgb)
                out.append(o);
        return out;
    }
    QList<DrawOp> ofKind(DrawOp::Kind kind) const
    {
        QList<DrawOp> out;
        for (const DrawOp& o : ops)
            if (o.kind == kind)
                out.append(o);
        return out;
    }

private:
    // Fills in what all kinds share. The callers add corners, or position and text, afterwards.
    DrawOp op(DrawOp::Kind kind, qint32 rgb, std::vector<QLineF> lines) const
    {
        DrawOp o;
        o.kind = kind;
        o.rgb = rgb;
        o.style = m_style;
        o.width = m_width;
        o.lines = std::move(lines);
        o.font = m_font;
        return o;
    }

    double m_scaleWidth;
    double m_unit;
    float m_width = 1;
    graph::DrawStyle m_style = graph::DrawStyle::Solid;
    qint32 m_fore = 0;
    QFont m_font;
};

} // namespace graphtest
