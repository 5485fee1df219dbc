// Drawing of the graph through QPainter on the control's picture, an image or a printer page.
#include "graph/PainterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Cuts a line where its coordinate a leaves [low, high], moving b with it; false when it lies wholly
// outside.
bool ClipAxis(double& a1, double& b1, double& a2, double& b2, double low, double high)
{
    if (a1 < low) {
        if (a2 <= low)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (low - a1);
        a1 = low;
    } else if (a1 > high) {
        if (a2 >= high)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (high - a1);
        a1 = high;
    }
    if (a2 < low) {
        b2 += (b2 - b1) / (a2 - a1) * (low - a2);
        a2 = low;
    } else if (a2 > high) {
        b2 += (b2 - b1) / (a2 - a1) * (high - a2);
        a2 = high;
    }
    return true;
}

// Cuts a line to the picture and one pixel around it, in floating point (across, then down); false when
// nothing is left.
bool ClipToPicture(const QRect& picture, double& x1, double& y1, double& x2, double& y2)
{
    return ClipAxis(x1, y1, x2, y2, picture.left() - 1, picture.right() + 2)
        && ClipAxis(y1, x1, y2, x2, picture.top() - 1, picture.bottom() + 2);
}

// The pixels of one aliased line with square caps and a pen one pixel wide, set to an opaque colour,
// chosen as the raster engine chooses them: the ends in 26.6 fixed point, half a pixel more at both ends,
// one pixel per row (steep) or per column (flat), the other coordinate stepped in 16.16.
void SetLinePixels(QRgb* bits, qsizetype perLine, const QRect& picture, QRgb colour, double fx1, double fy1,
                   double fx2, double fy2)
{
    if (!ClipToPicture(picture, fx1, fy1, fx2, fy2))
        return;
    int x1 = static_cast<int>(fx1 * 64.);
    int y1 = static_cast<int>(fy1 * 64.);
    int x2 = static_cast<int>(fx2 * 64.);
    int y2 = static_cast<int>(fy2 * 64.);
    const auto set = [&](int x, int y) {
        if (picture.contains(x, y))
            bits[x + perLine * y] = colour;
    };
    const auto step = [](int along, int across) {
        return static_cast<int>((static_cast<qint64>(across) << 16) / along);
    };
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int xinc = step(y2 - y1, x2 - x1);
        int x = x1 * (1 << 10);
        y1 -= 32;
        x -= xinc >> 1;
        y2 += 32;
        int y = (y1 + 32) >> 6;
        const int ys = (y2 + 32) >> 6;
        if (y == ys)
            return;
        x += ((y * (1 << 6)) + (xinc > 0 ? 32 : 0) - y1) * xinc >> 6;
        do {
            set(x >> 16, y);
            x += xinc;
        } while (++y < ys);
    } else {
        if (x1 == x2)
            return;
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int yinc = step(x2 - x1, y2 - y1);
        int y = y1 * (1 << 10);
        x1 -= 32;
        y -= yinc >> 1;
        x2 += 32;
        int x = (x1 + 32) >> 6;
        const int xs = (x2 + 32) >> 6;
        if (x == xs)
            return;
        y += ((x * (1 << 6)) + (yinc > 0 ? 32 : 0) - x1) * yinc >> 6;
        do {
            set(x, y >> 16);
            y += yinc;
        } while (++x < xs);
    }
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
    m_stamps = m_staticText;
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
    if (!lines.empty() && !setLinePixels(lines, rgb))
        m_painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    if (!dots.empty())
        m_painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

void PainterCanvas::polygon(std::span<const QPointF> corners, qint32 rgb)
{
    // A graph draws thousands of marks: the outline and the fill are made once for a run of marks of one
    // colour and width, and the fill stays set (box sets its own).
    std::array<QPoint, 8> few;
    std::vector<QPoint> many;
    QPoint* points = few.data();
    if (corners.size() > few.size()) {
        many.resize(corners.size());
        points = many.data();
    }
    for (size_t k = 0; k < corners.size(); ++k) {
        const QPointF d = device(corners[k].x(), corners[k].y());
        points[k] = QPoint(static_cast<int>(RoundHalfEven(d.x())), static_cast<int>(RoundHalfEven(d.y())));
    }
    const std::span<const QPoint> placed(points, corners.size());
    if (!m_fill || m_fill->rgb != rgb || m_fill->width != m_drawWidth) {
        QPen outline = pen(rgb);
        outline.setStyle(Qt::SolidLine);
        m_fill.emplace(Fill{rgb, m_drawWidth, outline, QBrush(ToQColor(rgb))});
    }
    if (m_stamps && drawStamp(placed))
        return;
    m_painter.setPen(m_fill->outline);
    m_painter.setBrush(m_fill->brush);
    m_painter.drawPolygon(points, static_cast<int>(placed.size()));
}

const PainterCanvas::Direct& PainterCanvas::direct()
{
    if (m_direct)
        return *m_direct;
    Direct d;
    const QTransform t = m_painter.deviceTransform();
    d.plain = m_painter.opacity() == 1.0 && m_painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && !m_painter.testRenderHint(QPainter::Antialiasing) && t.type() <= QTransform::TxTranslate;
    d.shift = QPointF(t.dx(), t.dy());
    d.wholeShift = t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    QPaintDevice* device = m_painter.device();
    if (m_stamps && device && device->devType() == QInternal::Image && !m_painter.hasClipping()) {
        auto* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        if (image->isDetached()
            && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                || format == QImage::Format_ARGB32)) {
            d.image = image;
            d.bits = reinterpret_cast<QRgb*>(const_cast<uchar*>(image->constBits()));
            d.perLine = image->bytesPerLine() / qsizetype(sizeof(QRgb));
        }
    }
    m_direct = d;
    return *m_direct;
}

bool PainterCanvas::drawStamp(std::span<const QPoint> points)
{
    // Only a thin outline (drawn in whole pixels) on a plain painter state; anything else is drawn as it is.
    constexpr int kMaxSide = 64;
    if (!(m_fill->width <= 1.0f) || points.empty() || points.size() > 8)
        return false;
    const Direct& d = direct();
    if (!d.plain || !d.wholeShift)
        return false;
    int left = points.front().x();
    int right = left;
    int top = points.front().y();
    int bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (right - left >= kMaxSide || bottom - top >= kMaxSide)
        return false;
    // Room around the corners for the outline's pixels.
    constexpr int kMargin = 2;
    const QPoint origin(left - kMargin, top - kMargin);
    // The key: colour, width and the corners from the origin. A run of marks mostly repeats the shape
    // of the one before, which is then taken without a lookup.
    StampKey key{};
    std::memcpy(key.data(), &m_fill->rgb, sizeof(qint32));
    std::memcpy(key.data() + sizeof(qint32), &m_fill->width, sizeof(float));
    size_t at = sizeof(qint32) + sizeof(float);
    for (const QPoint& p : points) {
        key[at++] = char(p.x() - origin.x());
        key[at++] = char(p.y() - origin.y());
    }
    key.back() = char(points.size());
    if (!m_lastStamp || key != m_lastStampKey) {
        auto kept = m_stampCache.find(key);
        if (kept == m_stampCache.end()) {
            QImage image(QSize(right - left + 1 + 2 * kMargin, bottom - top + 1 + 2 * kMargin),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(m_fill->outline);
                p.setBrush(m_fill->brush);
                std::vector<QPoint> shifted;
                shifted.reserve(points.size());
                for (const QPoint& c : points)
                    shifted.push_back(c - origin);
                p.drawPolygon(shifted.data(), static_cast<int>(shifted.size()));
            }
            Stamp made{image, true, {}, {}};
            for (int y = 0; y < image.height() && made.solid; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width() && made.solid; ++x) {
                    const int alpha = qAlpha(row[x]);
                    made.solid = alpha == 0 || alpha == 255;
                    if (alpha != 255)
                        continue;
                    if (made.runs.empty() || made.runs.back().y != y
                        || made.runs.back().x + made.runs.back().length != x)
                        made.runs.push_back(Run{y, x, 0, made.pixels.size()});
                    ++made.runs.back().length;
                    made.pixels.push_back(row[x]);
                }
            }
            kept = m_stampCache.emplace(key, std::move(made)).first;
        }
        m_lastStamp = &kept->second;
        m_lastStampKey = key;
    }
    if (!m_lastStamp->solid || !copyStamp(origin, *m_lastStamp))
        m_painter.drawImage(origin, m_lastStamp->image);
    return true;
}

bool PainterCanvas::stampText(const QString& line, QPointF at)
{
    if (!m_staticText)
        return false;
    const Direct& d = direct();
    if (!d.plain || !d.image)
        return false;
    const QPainter::RenderHints hints = m_painter.renderHints();
    if (!m_text.stamps || m_text.stamps->Hints() != hints)
        m_text.stamps = TextStamps::For(m_painter.font(), hints, d.image->dotsPerMeterX(), d.image->dotsPerMeterY());
    return m_text.stamps->Draw(*d.image, line, at + d.shift, m_textPen->colour);
}

bool PainterCanvas::setLinePixels(std::span<const QLineF> lines, qint32 rgb)
{
    // A solid pen one pixel wide sets each pixel of an aliased line to its colour: on an unclipped image
    // of 32-bit pixels, moved by whole or part pixels only, the pixels are set here, without the raster
    // engine's cost per line (a trace draws thousands of short ones).
    if (m_drawStyle != DrawStyle::Solid || !(m_drawWidth == 1.0f || m_drawWidth == 0.0f))
        return false;
    const Direct& d = direct();
    if (!d.plain || !d.image)
        return false;
    // Coordinates the clipping's arithmetic cannot overflow on (not a number fails the test too).
    constexpr double kFar = 1e9;
    const auto inReach = [](double v) { return std::abs(v) < kFar; };
    for (const QLineF& l : lines) {
        if (!inReach(l.x1()) || !inReach(l.y1()) || !inReach(l.x2()) || !inReach(l.y2()))
            return false;
    }
    const QRect picture = d.image->rect();
    const QRgb colour = ToQColor(rgb).rgba();
    const double dx = d.shift.x();
    const double dy = d.shift.y();
    for (const QLineF& l : lines)
        SetLinePixels(d.bits, d.perLine, picture, colour, l.x1() + dx, l.y1() + dy, l.x2() + dx, l.y2() + dy);
    return true;
}

bool PainterCanvas::copyStamp(const QPoint& at, const Stamp& stamp)
{
    // Over a fully opaque or fully clear stamp, drawImage leaves each opaque pixel's value and the rest
    // as it was; on an unclipped image of 32-bit pixels that is a plain copy of the opaque pixels, run by
    // run.
    const Direct& d = direct();
    if (!d.image)
        return false;
    const QPoint to = at + QPoint(static_cast<int>(d.shift.x()), static_cast<int>(d.shift.y()));
    const int width = d.image->width();
    const int height = d.image->height();
    for (const Run& run : stamp.runs) {
        const int y = to.y() + run.y;
        if (y < 0 || y >= height)
            continue;
        const int left = std::max(to.x() + run.x, 0);
        const int right = std::min(to.x() + run.x + run.length, width);
        if (left >= right)
            continue;
        const QRgb* from = stamp.pixels.data() + run.from + (left - to.x() - run.x);
        std::copy(from, from + (right - left), d.bits + qsizetype(y) * d.perLine + left);
    }
    return true;
}

const QFontMetricsF& PainterCanvas::metrics() const
{
    if (m_text.current)
        return *m_text.metrics;
    m_text.current = true;
    const QFont& font = m_painter.font();
    if (!m_text.metrics || !(m_text.font == font)) {
        m_text.font = font;
        m_text.metrics.emplace(font, m_painter.device());
        m_text.height = m_text.metrics->height();
        m_text.ascent = m_text.metrics->ascent();
        m_text.widths.clear();
        m_text.lastWidth.reset();
        m_text.layouts.clear();
        m_text.stamps.reset();
    }
    return *m_text.metrics;
}

double PainterCanvas::lineWidth(const QString& line) const
{
    const QFontMetricsF& fm = metrics();
    if (m_text.lastWidth && m_text.lastWidth->first == line)
        return m_text.lastWidth->second;
    auto kept = m_text.widths.constFind(line);
    if (kept == m_text.widths.cend())
        kept = m_text.widths.insert(line, fm.horizontalAdvance(line));
    m_text.lastWidth.emplace(line, *kept);
    return *kept;
}

void PainterCanvas::print(double x, double y, const QString& text)
{
    metrics(); // brings the line height up to the painter's font
    if (!m_textPen || m_textPen->rgb != m_foreColor)
        m_textPen.emplace(TextPen{m_foreColor, QPen(ToQColor(m_foreColor)), ToQColor(m_foreColor).rgba()});
    QPointF at = device(x, y);
    const bool oneLine = !text.contains(u'\n') && !text.endsWith(u'\r');
    const auto drawLine = [&](QStringView line) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A text of one line (a mark's) is used as it is, without a copy.
        const QString shown = oneLine ? text : line.toString();
        if (stampText(shown, at)) {
            // blended straight into the image
        } else if (m_staticText) {
            m_painter.setPen(m_textPen->pen);
            auto kept = m_text.layouts.find(shown);
            if (kept == m_text.layouts.end()) {
                QStaticText layout(shown);
                layout.setTextFormat(Qt::PlainText);
                layout.prepare(m_painter.transform(), m_painter.font());
                kept = m_text.layouts.insert(shown, layout);
            }
            m_painter.drawStaticText(at, *kept);
        } else {
            m_painter.setPen(m_textPen->pen);
            m_painter.drawText(QPointF(at.x(), at.y() + m_text.ascent), shown);
        }
        at.ry() += m_text.height;
    };
    if (oneLine) {
        drawLine(text);
    } else {
        for (const QStringView line : QStringView(text).tokenize(u'\n'))
            drawLine(line);
    }
    m_currentX = 0;
    m_currentY = y + LineCount(text) * m_text.height * m_unitY;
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
    metrics();
    return LineCount(text) * m_text.height * m_unitY;
}

} // namespace graph
