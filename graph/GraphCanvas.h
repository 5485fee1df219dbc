// The drawing surface of the graph in twips: what the painting routines need of a picture, form or printer.
#pragma once

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QString>

#include <array>
#include <span>
#include <utility>

namespace graph {

// Pen styles of the drawing target.
enum class DrawStyle { Solid = 0, DashDotDot = 4 };

// An event mark: a filled triangle and the top-left corner of its text, which is given by its place in
// the texts that come with the marks (a graph's marks repeat a few words).
struct EventMarkDraw
{
    std::array<QPointF, 3> corners;
    QPointF textAt;
    int text;
};

// How many mark texts a canvas drew from kept glyph stamps, and how many through its painter.
struct MarkTextCount
{
    int Blended = 0;
    int Painted = 0;
};

class GraphCanvas
{
public:
    virtual ~GraphCanvas() = default;

    // Pen: width in device units, style, and the colour of texts and of lines drawn without their own.
    virtual void setDrawWidth(float width) = 0;
    virtual void setDrawStyle(DrawStyle style) = 0;
    virtual void setForeColor(qint32 rgb) = 0;
    virtual qint32 ForeColor() const = 0;

    // Lines in the pen's width and style, in the colour given.
    virtual void line(double x1, double y1, double x2, double y2, qint32 rgb) = 0;
    virtual void box(double x1, double y1, double x2, double y2, qint32 rgb) = 0;
    // One batch of segments; a segment of length zero shows as a dot of the pen's width.
    virtual void lines(std::span<const QLineF> segments, qint32 rgb) = 0;
    // A filled triangle or other polygon, outlined with the pen; corners rounded to whole device units.
    virtual void polygon(std::span<const QPointF> corners, qint32 rgb) = 0;

    // A row of event marks in one colour, one after the other: each triangle filled and outlined with a
    // solid pen of the width given, then its text, one of texts. Leaves the fore colour, width and style
    // so set.
    virtual void marks(std::span<const EventMarkDraw> marks, std::span<const QString> texts, qint32 rgb, float width)
    {
        setForeColor(rgb);
        setDrawWidth(width);
        setDrawStyle(DrawStyle::Solid);
        for (const EventMarkDraw& m : marks) {
            polygon(m.corners, rgb);
            print(m.textAt.x(), m.textAt.y(), texts[size_t(m.text)]);
        }
    }

    // Text whose top-left corner lies at (x, y), in the fore colour.
    virtual void print(double x, double y, const QString& text) = 0;
    virtual double TextWidth(const QString& text) const = 0;
    // A text of one line, the empty one too, is one line high.
    virtual double TextHeight(const QString& text) const = 0;
    // The first and last device rows, counted from the target's top edge, that a text of one line touches
    // drawn with the top of its line at y (hinting and smoothing reach past the glyphs' outlines); first
    // above last for a text that touches none.
    virtual std::pair<int, int> TextRows(const QString& text, double y) const = 0;
    virtual QFont Font() const = 0;
    virtual void setFont(const QFont& font) = 0;

    // The target's inner width in twips, and the twips of one device unit.
    virtual double ScaleWidth() const = 0;
    virtual double DeviceUnitX() const = 0;
    virtual double DeviceUnitY() const = 0;
};

} // namespace graph
