// Drawing of the graph through QPainter on the control's picture, an image or a printer page.
#include "graph/PainterCanvas.h"

#include "graph/GraphModel.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPolygon>

namespace graph {

namespace {

constexpr double kTwipsPerInch = 1440.0;

int LineCount(const QString& text)
{
    return static_cast<int>(text.count(u'\n')) + 1;
}

} // namespace

QColor ToQColor(qint32 rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

double TwipsPerDeviceUnitX(const QPaintDevice& device)
{
    return kTwipsPerInch / device.logicalDpiX();
}

double TwipsPerDeviceUnitY(const QPaintDevice& device)
{
    return kTwipsPerInch / device.logicalDpiY();
}

PainterCanvas::PainterCanvas(QPainter& painter, double unitX, double unitY, double scaleWidth)
    : m_painter(painter)
    , m_unitX(unitX)
    , m_unitY(unitY)
    , m_scaleWidth(scaleWidth)
{
    m_painter.save();
    // Sharp lines: the grid and the traces keep their exact colours.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
    const QPaintEngine* engine = m_painter.paintEngine();
    m_staticText = engine && engine->type() == QPaintEngine::Raster;
}

PainterCanvas::~PainterCanvas()
{
    m_painter.restore();
}

void PainterCanvas::setDrawWidth(float width)
{
    m_drawWidth = width;
}

void PainterCanvas::setDrawStyle(DrawStyle style)
{
    m_drawStyle = style;
}

QPen PainterCanvas::pen(qint32 rgb) const
{
    QPen p(ToQColor(rgb));
    p.setWidthF(m_drawWidth);
    p.setStyle(m_drawStyle == DrawStyle::DashDotDot ? Qt::DashDotDotLine : Qt::SolidLine);
    p.setCapStyle(Qt::SquareCap);
    return p;
}

void PainterCanvas::line(double x1, double y1, double x2, double y2, qint32 rgb)
{
    const QLineF one(QPointF(x1, y1), QPointF(x2, y2));
    lines(std::span<const QLineF>(&one, 1), rgb);
}

void PainterCanvas::box(double x1, double y1, double x2, double y2, qint32 rgb)
{
    m_painter.setPen(pen(rgb));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(device(x1, y1), device(x2, y2)));
}

void PainterCanvas::lines(std::span<const QLineF> segments, qint32 rgb)
{
    // A segment of length zero would draw nothing; it goes to the points, which show the pen's width.
    // The buffers stay between paints: a full trace is 16,360 segments.
    thread_local std::vector<QLineF> lines;
    thread_local std::vector<QPointF> dots;
    lines.clear();
    dots.clear();
    const double sx = 1.0 / m_unitX;
    const double sy = 1.0 / m_unitY;
    for (const QLineF& s : segments) {
        const QPointF a(s.x1() * sx, s.y1() * sy);
        const QPointF b(s.x2() * sx, s.y2() * sy);
        if (a.x() == b.x() && a.y() == b.y())
            dots.push_back(a);
        else
            lines.emplace_back(a, b);
    }
    m_painter.setPen(pen(rgb));
    if (!lines.empty())
        m_painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    if (!dots.empty())
        m_painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

void PainterCanvas::polygon(std::span<const QPointF> corners, qint32 rgb)
{
    // A graph draws thousands of marks: the corners' buffer is kept, the outline and the fill are made
    // once for a run of marks of one colour and width, and the fill stays set (box sets its own).
    thread_local std::vector<QPoint> points;
    points.clear();
    for (const QPointF& c : corners) {
        const QPointF d = device(c.x(), c.y());
        points.emplace_back(static_cast<int>(RoundHalfEven(d.x())), static_cast<int>(RoundHalfEven(d.y())));
    }
    if (!m_fill || m_fill->rgb != rgb || m_fill->width != m_drawWidth) {
        QPen outline = pen(rgb);
        outline.setStyle(Qt::SolidLine);
        m_fill.emplace(Fill{rgb, m_drawWidth, outline, QBrush(ToQColor(rgb))});
    }
    m_painter.setPen(m_fill->outline);
    m_painter.setBrush(m_fill->brush);
    m_painter.drawPolygon(points.data(), static_cast<int>(points.size()));
}

const QFontMetricsF& PainterCanvas::metrics() const
{
    const QFont& font = m_painter.font();
    if (!m_text.metrics || !(m_text.font == font)) {
        m_text.font = font;
        m_text.metrics.emplace(font, m_painter.device());
        m_text.widths.clear();
        m_text.layouts.clear();
    }
    return *m_text.metrics;
}

double PainterCanvas::lineWidth(const QString& line) const
{
    const QFontMetricsF& fm = metrics();
    const auto kept = m_text.widths.constFind(line);
    if (kept != m_text.widths.cend())
        return *kept;
    const double width = fm.horizontalAdvance(line);
    m_text.widths.insert(line, width);
    return width;
}

void PainterCanvas::print(double x, double y, const QString& text)
{
    const QFontMetricsF& fm = metrics();
    if (!m_textPen || m_textPen->first != m_foreColor)
        m_textPen.emplace(m_foreColor, QPen(ToQColor(m_foreColor)));
    m_painter.setPen(m_textPen->second);
    QPointF at = device(x, y);
    const bool oneLine = !text.contains(u'\n') && !text.endsWith(u'\r');
    const auto drawLine = [&](QStringView line) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A text of one line (a mark's) is used as it is, without a copy.
        const QString shown = oneLine ? text : line.toString();
        if (m_staticText) {
            auto kept = m_text.layouts.find(shown);
            if (kept == m_text.layouts.end()) {
                QStaticText layout(shown);
                layout.setTextFormat(Qt::PlainText);
                layout.prepare(m_painter.transform(), m_painter.font());
                kept = m_text.layouts.insert(shown, layout);
            }
            m_painter.drawStaticText(at, *kept);
        } else {
            m_painter.drawText(QPointF(at.x(), at.y() + fm.ascent()), shown);
        }
        at.ry() += fm.height();
    };
    for (const QStringView line : QStringView(text).tokenize(u'\n'))
        drawLine(line);
    m_currentX = 0;
    m_currentY = y + LineCount(text) * fm.height() * m_unitY;
}

double PainterCanvas::TextWidth(const QString& text) const
{
    if (!text.contains(u'\n'))
        return lineWidth(text) * m_unitX;
    double widest = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n'))
        widest = std::max(widest, lineWidth(line.toString()));
    return widest * m_unitX;
}

double PainterCanvas::TextHeight(const QString& text) const
{
    return LineCount(text) * metrics().height() * m_unitY;
}

} // namespace graph
