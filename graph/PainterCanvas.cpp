// Drawing of the graph through QPainter on the control's picture, an image or a printer page.
#include "graph/PainterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "graph/GraphModel.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPolygon>

namespace graph {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMetresPerInch = 0.0254;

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
    const auto width = static_cast<unsigned>(picture.width());
    const auto height = static_cast<unsigned>(picture.height());
    const auto set = [&](int x, int y) {
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height)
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

void PainterCanvas::place(std::span<const QPointF> corners, QPoint* points) const
{
    for (size_t k = 0; k < corners.size(); ++k) {
        const QPointF d = device(corners[k].x(), corners[k].y());
        points[k] = QPoint(static_cast<int>(RoundHalfEven(d.x())), static_cast<int>(RoundHalfEven(d.y())));
    }
}

void PainterCanvas::setFill(qint32 rgb)
{
    // A graph draws thousands of marks: the outline and the fill are made once for a run of marks of one
    // colour and width, and the fill stays set (box sets its own).
    if (!m_fill || m_fill->rgb != rgb || m_fill->width != m_drawWidth) {
        QPen outline = pen(rgb);
        outline.setStyle(Qt::SolidLine);
        m_fill.emplace(Fill{rgb, m_drawWidth, outline, QBrush(ToQColor(rgb))});
    }
}

void PainterCanvas::polygon(std::span<const QPointF> corners, qint32 rgb)
{
    std::array<QPoint, 8> few;
    std::vector<QPoint> many;
    QPoint* points = few.data();
    if (corners.size() > few.size()) {
        many.resize(corners.size());
        points = many.data();
    }
    place(corners, points);
    const std::span<const QPoint> placed(points, corners.size());
    setFill(rgb);
    QPoint origin;
    fillPolygon(placed, m_stamps ? stampOf(placed, origin) : nullptr, origin);
}

void PainterCanvas::fillPolygon(std::span<const QPoint> points, const Stamp* stamp, QPoint origin)
{
    if (!stamp) {
        m_painter.setPen(m_fill->outline);
        m_painter.setBrush(m_fill->brush);
        m_painter.drawPolygon(points.data(), static_cast<int>(points.size()));
    } else {
        m_painter.drawImage(origin, stamp->image);
    }
}

void PainterCanvas::marks(std::span<const EventMarkDraw> marks, std::span<const QString> texts, qint32 rgb, float width)
{
    setForeColor(rgb);
    setDrawWidth(width);
    setDrawStyle(DrawStyle::Solid);
    if (marksAtOnce(marks, texts, rgb))
        return;
    for (const EventMarkDraw& m : marks) {
        polygon(m.corners, rgb);
        print(m.textAt.x(), m.textAt.y(), texts[size_t(m.text)]);
    }
    m_markTextCount.Painted += int(marks.size());
}

bool PainterCanvas::marksAtOnce(std::span<const EventMarkDraw> marks, std::span<const QString> markTexts, qint32 rgb)
{
    if (!m_stamps || !(m_drawWidth <= 1.0f) || marks.empty())
        return false;
    const Direct& d = direct();
    if (!d.plain || !d.wholeShift || !d.image)
        return false;
    for (const QString& text : markTexts) {
        if (text.contains(u'\n') || text.endsWith(u'\r'))
            return false;
    }
    setFill(rgb);
    metrics();
    textPen();
    TextStamps& texts = textStamps();
    const QRgb textColour = m_textPen->colour;
    texts.Trim();
    m_textUses.assign(markTexts.size(), 0);
    for (const EventMarkDraw& m : marks)
        ++m_textUses[size_t(m.text)];
    m_keptTexts.clear();
    for (size_t k = 0; k < markTexts.size(); ++k)
        m_keptTexts.push_back(&texts.Find(markTexts[k], m_textUses[k]));

    // One pass places every text and gathers the triangles. When every triangle is a stamp of one opaque
    // colour and every text is clear of the triangles' rows, the order of triangles and texts does not
    // matter: the texts go in their order (blended from kept coverage, or through the painter where they
    // have none, as at the picture's edges), then the triangles' union is filled once. Otherwise nothing
    // is drawn here, and the marks go one by one.
    m_markTexts.clear();
    m_triangles.clear();
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    QRgb colour = 0;
    TextStamps::Placer placeText(texts, *d.image, textColour);
    for (const EventMarkDraw& m : marks) {
        std::array<QPoint, 3> corners;
        place(m.corners, corners.data());
        QPoint origin;
        const Stamp* stamp = stampOf(corners, origin);
        if (!stamp || !stamp->uniform || (colour != 0 && stamp->colour != colour))
            return false;
        colour = stamp->colour;
        m_triangles.push_back(Triangle{stamp, origin});
        top = std::min(top, origin.y() + stamp->runs.front().y);
        bottom = std::max(bottom, origin.y() + stamp->runs.back().y);
        m_markTexts.push_back(placeText(*m_keptTexts[size_t(m.text)], device(m.textAt.x(), m.textAt.y()) + d.shift));
    }
    // A text the painter draws covers at most the rows of its line, and one more either side.
    const auto clear = [&](double first, double last) { return last < top || first > bottom; };
    for (size_t k = 0; k < marks.size(); ++k) {
        const TextStamps::Placed& t = m_markTexts[k];
        const double y = marks[k].textAt.y() / m_unitY;
        if (t ? !clear(t.Top() - d.shift.y(), t.Bottom() - d.shift.y()) : !clear(std::floor(y) - 1, std::ceil(y + m_text.height) + 1))
            return false;
    }
    if (bottom - top >= kMaxUnionRows)
        return false;

    // The texts in their order: runs of blended ones between those the painter draws.
    size_t from = 0;
    for (size_t k = 0; k <= marks.size(); ++k) {
        if (k < marks.size() && m_markTexts[k])
            continue;
        texts.Blend(d.pixels, std::span(m_markTexts).subspan(from, k - from), textColour);
        m_markTextCount.Blended += int(k - from);
        if (k < marks.size()) {
            printLine(markTexts[size_t(marks[k].text)], device(marks[k].textAt.x(), marks[k].textAt.y()));
            ++m_markTextCount.Painted;
        }
        from = k + 1;
    }
    fillUnion(top, bottom, colour);
    m_currentX = 0;
    m_currentY = marks.back().textAt.y() + m_text.height * m_unitY;
    return true;
}

void PainterCanvas::fillUnion(int top, int bottom, QRgb colour)
{
    // Row by row: a triangle's run that meets the row's gathered run joins it; any other ends the gathered
    // run as a rectangle and is gathered in its place.
    m_union.clear();
    const auto end = [&](int row, std::pair<int, int> span) {
        if (span.first < span.second)
            m_union.emplace_back(span.first, top + row, span.second - span.first, 1);
    };
    m_spans.assign(size_t(bottom - top + 1), {0, 0});
    for (const Triangle& triangle : m_triangles) {
        for (const Run& run : triangle.stamp->runs) {
            const int row = triangle.origin.y() + run.y - top;
            std::pair<int, int>& span = m_spans[size_t(row)];
            const int left = triangle.origin.x() + run.x;
            const int right = left + run.length;
            if (span.first < span.second && left <= span.second && right >= span.first) {
                span.first = std::min(span.first, left);
                span.second = std::max(span.second, right);
            } else {
                end(row, span);
                span = {left, right};
            }
        }
    }
    for (size_t row = 0; row < m_spans.size(); ++row)
        end(int(row), m_spans[row]);
    // Aliased, at whole pixels, without a pen: each rectangle's pixels set to the colour.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor::fromRgb(colour));
    m_painter.drawRects(m_union.data(), static_cast<int>(m_union.size()));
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
        // Only an image no other holds: bits() then gives the pixels the painter draws on, without a copy.
        if (image->isDetached()
            && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                || format == QImage::Format_ARGB32)) {
            d.image = image;
            d.pixels = {reinterpret_cast<QRgb*>(image->bits()), image->bytesPerLine() / qsizetype(sizeof(QRgb))};
        }
    }
    m_direct = d;
    return *m_direct;
}

const PainterCanvas::Stamp* PainterCanvas::stampOf(std::span<const QPoint> points, QPoint& origin)
{
    // Only a thin outline (drawn in whole pixels) on a plain painter state; anything else is drawn as it is.
    constexpr int kMaxSide = 64;
    if (!(m_fill->width <= 1.0f) || points.empty() || points.size() > 8)
        return nullptr;
    const Direct& d = direct();
    if (!d.plain || !d.wholeShift)
        return nullptr;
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
        return nullptr;
    // Room around the corners for the outline's pixels.
    constexpr int kMargin = 2;
    origin = QPoint(left - kMargin, top - kMargin);
    // The key: colour, width and the corners from the origin.
    StampKey key{};
    std::memcpy(key.data(), &m_fill->rgb, sizeof(qint32));
    std::memcpy(key.data() + sizeof(qint32), &m_fill->width, sizeof(float));
    size_t at = sizeof(qint32) + sizeof(float);
    for (const QPoint& p : points) {
        key[at++] = char(p.x() - origin.x());
        key[at++] = char(p.y() - origin.y());
    }
    key.back() = char(points.size());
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
        Stamp made{image, true, 0, {}};
        bool any = false;
        for (int y = 0; y < image.height() && made.uniform; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && made.uniform; ++x) {
                if (qAlpha(row[x]) == 0)
                    continue;
                made.uniform = qAlpha(row[x]) == 255 && (!any || row[x] == made.colour);
                made.colour = row[x];
                any = true;
                if (made.runs.empty() || made.runs.back().y != y || made.runs.back().x + made.runs.back().length != x)
                    made.runs.push_back(Run{y, x, 0});
                ++made.runs.back().length;
            }
        }
        made.uniform = made.uniform && any;
        kept = m_stampCache.emplace(key, std::move(made)).first;
    }
    return &kept->second;
}

TextStamps& PainterCanvas::textStamps()
{
    const Direct& d = direct();
    const QPainter::RenderHints hints = m_painter.renderHints();
    if (!m_text.stamps || m_text.stamps->Hints() != hints)
        m_text.stamps = TextStamps::For(m_painter.font(), hints, d.image->dotsPerMeterX(), d.image->dotsPerMeterY());
    return *m_text.stamps;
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
        SetLinePixels(d.pixels.bits, d.pixels.perLine, picture, colour, l.x1() + dx, l.y1() + dy, l.x2() + dx, l.y2() + dy);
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
        m_text.layouts.clear();
        m_text.stamps.reset();
    }
    return *m_text.metrics;
}

double PainterCanvas::lineWidth(const QString& line) const
{
    const QFontMetricsF& fm = metrics();
    auto kept = m_text.widths.constFind(line);
    if (kept == m_text.widths.cend())
        kept = m_text.widths.insert(line, fm.horizontalAdvance(line));
    return *kept;
}

void PainterCanvas::textPen()
{
    if (!m_textPen || m_textPen->rgb != m_foreColor)
        m_textPen.emplace(TextPen{m_foreColor, QPen(ToQColor(m_foreColor)), ToQColor(m_foreColor).rgba()});
}

void PainterCanvas::printLine(const QString& line, QPointF at)
{
    m_painter.setPen(m_textPen->pen);
    if (m_staticText) {
        auto kept = m_text.layouts.find(line);
        if (kept == m_text.layouts.end()) {
            QStaticText layout(line);
            layout.setTextFormat(Qt::PlainText);
            layout.prepare(m_painter.transform(), m_painter.font());
            kept = m_text.layouts.insert(line, layout);
        }
        m_painter.drawStaticText(at, *kept);
    } else {
        m_painter.drawText(QPointF(at.x(), at.y() + m_text.ascent), line);
    }
}

void PainterCanvas::print(double x, double y, const QString& text)
{
    metrics(); // brings the line height up to the painter's font
    textPen();
    QPointF at = device(x, y);
    if (!text.contains(u'\n') && !text.endsWith(u'\r')) {
        // A text of one line (a mark's) is used as it is, without a copy.
        printLine(text, at);
    } else {
        for (QStringView line : QStringView(text).tokenize(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            printLine(line.toString(), at);
            at.ry() += m_text.height;
        }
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

std::pair<int, int> PainterCanvas::TextRows(const QString& text, double y) const
{
    // The text is drawn as print draws it, at the same part of a pixel, on a clear image of the target's
    // resolution, and its touched rows are read back.
    const QFontMetricsF& fm = metrics();
    const double top = y / m_unitY + m_painter.transform().dy();
    const double whole = std::floor(top);
    const QRectF line = fm.boundingRect(text);
    const int margin = 2 + int(std::ceil(line.height() / 2));
    QImage scratch(int(std::ceil(line.width())) + 2 * margin, int(std::ceil(line.height())) + 2 * margin,
                   QImage::Format_ARGB32_Premultiplied);
    const QPaintDevice* device = m_painter.device();
    if (device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        scratch.setDotsPerMeterX(image->dotsPerMeterX());
        scratch.setDotsPerMeterY(image->dotsPerMeterY());
    } else {
        scratch.setDotsPerMeterX(int(std::lround(device->logicalDpiX() / kMetresPerInch)));
        scratch.setDotsPerMeterY(int(std::lround(device->logicalDpiY() / kMetresPerInch)));
    }
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(m_painter.renderHints(), true);
        painter.setFont(m_painter.font());
        painter.setPen(Qt::black);
        const QPointF at(margin, margin + top - whole);
        if (m_staticText) {
            QStaticText layout(text);
            layout.setTextFormat(Qt::PlainText);
            layout.prepare(painter.transform(), painter.font());
            painter.drawStaticText(at, layout);
        } else {
            painter.drawText(QPointF(at.x(), at.y() + m_text.ascent), text);
        }
    }
    int first = -1;
    int last = -1;
    for (int row = 0; row < scratch.height(); ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
        if (std::any_of(pixels, pixels + scratch.width(), [](QRgb p) { return qAlpha(p) != 0; })) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    if (first < 0)
        return {0, -1};
    const int origin = int(whole) - margin;
    return {origin + first, origin + last};
}

} // namespace graph
