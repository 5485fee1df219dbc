// The graph's canvas on a QPainter: the one place where twips become device units.
#pragma once

#include "graph/GraphCanvas.h"
#include "graph/TextStamps.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>


namespace graph {

// 24-bit RGB (red in the low byte) to a QColor.
QColor ToQColor(qint32 rgb);

// Twips per device unit of a device, from its logical DPI.
double TwipsPerDeviceUnitX(const QPaintDevice& device);
double TwipsPerDeviceUnitY(const QPaintDevice& device);

class PainterCanvas final : public GraphCanvas
{
public:
    // Draws through an open painter whose device units are (unitX, unitY) twips; scaleWidth is the target's
    // inner width in twips. While the canvas lives, the painter is drawn on through it alone (its state is
    // read once); the painter's state is restored when the canvas ends.
    PainterCanvas(QPainter& painter, double unitX, double unitY, double scaleWidth);
    ~PainterCanvas() override;

    void setDrawWidth(float width) override;
    void setDrawStyle(DrawStyle style) override;
    void setForeColor(qint32 rgb) override { m_foreColor = rgb; }
    qint32 ForeColor() const override { return m_foreColor; }
    void line(double x1, double y1, double x2, double y2, qint32 rgb) override;
    void box(double x1, double y1, double x2, double y2, qint32 rgb) override;
    void lines(std::span<const QLineF> segments, qint32 rgb) override;
    void polygon(std::span<const QPointF> corners, qint32 rgb) override;
    void print(double x, double y, const QString& text) override;
    void marks(std::span<const EventMarkDraw> marks, std::span<const QString> texts, qint32 rgb, float width) override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    std::pair<int, int> TextRows(const QString& text, double y) const override;
    QFont Font() const override { return m_painter.font(); }
    void setFont(const QFont& font) override
    {
        m_painter.setFont(font);
        m_text.current = false;
    }
    double ScaleWidth() const override { return m_scaleWidth; }
    double DeviceUnitX() const override { return m_unitX; }
    double DeviceUnitY() const override { return m_unitY; }
    // Where the next text would start: after a text, at the left edge one line lower.
    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    // The mark texts drawn through this canvas so far: blended from kept stamps, or drawn by the painter
    // (where no stamp serves: a text seldom drawn, at the image's edges, on another target, or whose
    // check against the painter's drawing failed).
    MarkTextCount MarkTextsDrawn() const { return m_markTextCount; }

private:
    QPointF device(double x, double y) const { return QPointF(x / m_unitX, y / m_unitY); }
    QPen pen(qint32 rgb) const;
    // Texts are laid out once per font: the metrics, the widths of the lines and, on a raster target,
    // the lines' layouts are kept until the painter's font changes (a graph repeats its mark texts).
    const QFontMetricsF& metrics() const;
    double lineWidth(const QString& line) const;

    struct TextCache
    {
        bool current = false; // set to the painter's font; the font changes through setFont only
        QFont font;
        std::optional<QFontMetricsF> metrics;
        double height = 0; // of a line, device units: asked for every text
        double ascent = 0;
        QHash<QString, double> widths;       // device units
        QHash<QString, QStaticText> layouts;
        std::shared_ptr<TextStamps> stamps; // on an image target
    };

    // What the painter's state allows, worked out once: while the canvas lives the painter is drawn on
    // through it alone.
    struct Direct
    {
        bool plain = false;       // opaque drawing, no antialiasing, moved by a translation only
        QPointF shift;            // that translation
        bool wholeShift = false;  // by whole pixels
        // An unshared, unclipped image of 32-bit pixels, whose pixels may be written straight in, under
        // the painter; null where only the painter draws.
        QImage* image = nullptr;
        TextStamps::Pixels pixels{};
    };
    const Direct& direct();

    QPainter& m_painter;
    double m_unitX;
    double m_unitY;
    double m_scaleWidth;
    float m_drawWidth = 1.0f;
    DrawStyle m_drawStyle = DrawStyle::Solid;
    qint32 m_foreColor = 0;
    double m_currentX = 0;
    double m_currentY = 0;
    // The outline and fill of the last polygon, and the pen of the last text.
    struct Fill
    {
        qint32 rgb;
        float width;
        QPen outline;
        QBrush brush;
    };
    std::optional<Fill> m_fill;
    // Sets the pixels of one-pixel solid lines straight into an image target; false where only the
    // painter will do.
    bool setLinePixels(std::span<const QLineF> lines, qint32 rgb);
    // A row's run of opaque pixels in a stamp: its row, first column and length.
    struct Run
    {
        int y;
        int x;
        int length;
    };
    struct Stamp
    {
        QImage image;
        bool uniform = false;  // every pixel fully clear or fully opaque in one colour
        QRgb colour = 0;       // of the opaque pixels of a uniform stamp
        std::vector<Run> runs; // of a uniform stamp, top to bottom
    };
    // Small filled polygons (a graph's marks) on a raster target with whole-pixel placement: each shape,
    // drawn once into an image of its own, is drawn from that image at its place. Aliased drawing at whole
    // device pixels moves with the shape, so the image sets the same pixels as drawing the polygon there.
    // stampOf gives a shape's stamp and where its top-left corner goes, null where the painter must draw
    // the polygon itself; fillPolygon draws the polygon from its stamp, or through the painter without one.
    const Stamp* stampOf(std::span<const QPoint> points, QPoint& origin);
    void fillPolygon(std::span<const QPoint> points, const Stamp* stamp, QPoint origin);
    // A row of marks on an image target, without a call per mark; false, with nothing drawn, where they
    // go one by one.
    bool marksAtOnce(std::span<const EventMarkDraw> marks, std::span<const QString> texts, qint32 rgb);
    std::vector<TextStamps::Placed> m_markTexts; // one for each mark
    std::vector<TextStamps::Text*> m_keptTexts;  // of the texts handed over with the marks
    std::vector<int> m_textUses;                 // marks of each
    // A row's triangles: each a uniform stamp and where its top-left corner goes.
    struct Triangle
    {
        const Stamp* stamp;
        QPoint origin;
    };
    std::vector<Triangle> m_triangles;
    // Fills the union of the row's triangles, all uniform stamps of one colour, as rectangles one row
    // high: a row of marks a pixel apart is a few of them.
    void fillUnion(int top, int bottom, QRgb colour);
    std::vector<std::pair<int, int>> m_spans; // per row: the run being gathered, [left, right)
    std::vector<QRect> m_union;
    static constexpr int kMaxUnionRows = 4096;
    // The kept texts for the painter's font and hints on the image target.
    TextStamps& textStamps();
    // One line of text in the text pen, its top-left corner at a device point.
    void printLine(const QString& line, QPointF at);
    // The text pen in the fore colour, and the fill and outline of a polygon in a colour.
    void textPen();
    void setFill(qint32 rgb);
    // Rounds corners to whole device units.
    void place(std::span<const QPointF> corners, QPoint* points) const;
    bool m_stamps = false;
    // Colour, width, up to 8 corners from the origin, their count.
    using StampKey = std::array<char, sizeof(qint32) + sizeof(float) + 2 * 8 + 1>;
    struct StampKeyHash
    {
        size_t operator()(const StampKey& key) const { return qHashBits(key.data(), key.size()); }
    };
    std::unordered_map<StampKey, Stamp, StampKeyHash> m_stampCache; // its entries stay where they are
    struct TextPen
    {
        qint32 rgb;
        QPen pen;
        QRgb colour;
    };
    std::optional<TextPen> m_textPen;
    bool m_staticText = false; // a raster target, where a kept layout draws as drawText does
    std::optional<Direct> m_direct;
    mutable TextCache m_text;
    MarkTextCount m_markTextCount;
};

} // namespace graph
