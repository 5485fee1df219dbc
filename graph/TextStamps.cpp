// Short texts blended straight into a 32-bit image, pixel for pixel as the raster engine draws them.
#include "graph/TextStamps.h"

#include "graph/GraphCanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>

namespace graph {

namespace {

// x times a / 255 in each byte, rounded as the raster engine rounds it.
inline QRgb ByteMul(QRgb x, uint a)
{
    // Works on two channels at once, each in a 16-bit lane. With a at most 255 a lane reaches
    // 65025, and 65407 after the rounding terms, so nothing carries into its neighbour. Adding the
    // product's own high byte and 0x80 before the shift divides by 255 with rounding: 200 times
    // 128 is 25600, plus 100 plus 128 is 25828, and its high byte is 100.
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    // Alpha and green were shifted down for the multiplication, so their results already lie in
    // the right bytes and need only the mask, no shift back.
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Tabulates the colour for the 256 coverages, so blending needs one multiplication a pixel. For an
// opaque colour the alpha of entry a is a itself, which BlendRun relies on.
TextStamps::Source SourceOf(QRgb colour)
{
    TextStamps::Source source;
    for (uint a = 0; a < source.size(); ++a)
        source[a] = ByteMul(colour, a);
    return source;
}

constexpr size_t kMaxFonts = 8;
// Counted over all texts of one font. Both limits are tested in Trim alone, so the kept texts and
// stamps may exceed them between two trims.
constexpr qsizetype kMaxStamps = 4096;
constexpr qsizetype kMaxTexts = 256;
// Making a stamp costs several of the engine's own drawings: a text is stamped once it is seen often.
constexpr int kUsesBeforeStamps = 16;

// The resolution is set before anything is measured or drawn, because a font in points gets its
// pixel size from the device's dots per metre.
QImage ProbeImage(QSize size, QImage::Format format, int dotsPerMeterX, int dotsPerMeterY)
{
    QImage image(size, format);
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    return image;
}

void SetHints(QPainter& painter, QPainter::RenderHints hints)
{
    // A new painter starts with some hints on, text antialiasing among them, so the present ones
    // are cleared first; otherwise the result would be a union and not exactly the given hints.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(hints, true);
}

} // namespace

// Looks through the few kept sets in turn and makes a new one when font, hints and resolution
// don't all match. The list belongs to the thread, so it needs no lock. When a ninth set is wanted
// the one made first is dropped, however recently it was used; a caller still holding its pointer
// keeps it alive.
std::shared_ptr<TextStamps> TextStamps::For(const QFont& font, QPainter::RenderHints hints, int dotsPerMeterX,
                                            int dotsPerMeterY)
{
    thread_local std::deque<std::shared_ptr<TextStamps>> kept;
    for (const std::shared_ptr<TextStamps>& s : kept) {
        if (s->m_hints == hints && s->m_dotsPerMeterX == dotsPerMeterX && s->m_dotsPerMeterY == dotsPerMeterY
            && s->m_font == font)
            return s;
    }
    if (kept.size() >= kMaxFonts)
        kept.pop_front();
    kept.push_back(std::make_shared<TextStamps>(font, hints, dotsPerMeterX, dotsPerMeterY));
    return kept.back();
}

TextStamps::TextStamps(const QFont& font, QPainter::RenderHints hints, int dotsPerMeterX, int dotsPerMeterY)
    : m_font(font)
    , m_hints(hints)
    , m_dotsPerMeterX(dotsPerMeterX)
    , m_dotsPerMeterY(dotsPerMeterY)
{
}

int TextStamps::Placed::Top() const
{
    return m_y + m_stamp->bounds.top();
}

int TextStamps::Placed::Bottom() const
{
    return m_y + m_stamp->bounds.bottom();
}

void TextStamps::Trim()
{
    // The texts removed here have no stamps, so m_count stays right without a change; their use
    // counts start again from zero.
    if (m_texts.size() >= kMaxTexts) {
        // Texts only counted go first (words drawn now and then), the stamped ones only when they fill it.
        m_texts.removeIf([](QHash<QString, std::shared_ptr<Text>>::iterator it) {
            return it.value()->byPhase.empty();
        });
    }
    // Clearing the texts frees their stamps too, so the count has to go back to zero with them.
    // References from Find and placed texts would dangle after this, which is why trimming must
    // come before a row of texts is found and placed, not in between.
    if (m_count >= kMaxStamps || m_texts.size() >= kMaxTexts) {
        m_texts.clear();
        m_count = 0;
    }
}

// Decides once for the image and colour whether stamps may serve at all. The colour must be opaque
// because blending takes a pixel's remaining share from the coverage alone.
TextStamps::Placer::Placer(TextStamps& stamps, const QImage& image, QRgb colour)
    : m_stamps(stamps)
    , m_usable(image.format() == QImage::Format_RGB32 && image.dotsPerMeterX() == stamps.m_dotsPerMeterX
               && image.dotsPerMeterY() == stamps.m_dotsPerMeterY && qAlpha(colour) == 255)
    , m_width(image.width())
    , m_height(image.height())
    , m_colour(colour)
{
}

TextStamps::Text& TextStamps::Find(const QString& text, int uses)
{
    // A text not seen before gets an empty entry here, filled just below. The Text lives behind a
    // shared pointer, so the reference returned stays good when later calls make the hash grow.
    std::shared_ptr<Text>& found = m_texts[text];
    if (!found) {
        found = std::make_shared<Text>();
        found->text = text;
    }
    found->uses += uses;
    // Sixteen uses open the 4096 slots, one for each pair of 64ths across and down; the stamps
    // themselves are made later, one by one, as places need them. Two calls with 10 and 6 uses get
    // there on the second. The table is sized once and not resized again.
    if (found->byPhase.empty() && found->uses >= kUsesBeforeStamps)
        found->byPhase.resize(64 * 64);
    return *found;
}

TextStamps::Placed TextStamps::Placer::operator()(Text& text, QPointF at)
{
    // The engine places glyphs in 64ths of a pixel, cut toward zero: for a place inside the image, down.
    if (!m_usable || !(at.x() >= 0 && at.y() >= 0 && at.x() < m_width && at.y() < m_height))
        return {};
    // The low six bits are the fraction and the rest the whole pixel. At (10.3, 5.5) x64 is 659
    // and y64 is 352: pixel (10, 5), fractions 19 and 32, phase 19 * 64 + 32 = 1248. The range
    // test above also keeps NaN out, since it is written as a negated comparison.
    const int x64 = static_cast<int>(at.x() * 64.);
    const int y64 = static_cast<int>(at.y() * 64.);
    const int phase = ((x64 & 63) << 6) | (y64 & 63);
    if (text.byPhase.empty())
        return {};
    std::unique_ptr<Stamp>& kept = text.byPhase[size_t(phase)];
    if (!kept) {
        // A stamp that fails its check is kept as well, so the costly attempt isn't repeated at
        // each draw. The colour is used for the check only; the coverage is taken in white.
        kept = std::make_unique<Stamp>(m_stamps.make(text.text, x64 & 63, y64 & 63, m_colour));
        ++m_stamps.m_count;
    }
    const Stamp& stamp = *kept;
    const int x = x64 >> 6;
    const int y = y64 >> 6;
    // blend does no clipping, so the whole stamp must lie inside the image. Bounds can start left
    // of or above the place: at x 0 a left bound of -1 is refused. The right and bottom of a QRect
    // are its last column and row, hence the comparison with >=.
    if (stamp.engineOnly || x + stamp.bounds.left() < 0 || y + stamp.bounds.top() < 0
        || x + stamp.bounds.right() >= m_width || y + stamp.bounds.bottom() >= m_height)
        return {};
    Placed placed;
    placed.m_stamp = &stamp;
    placed.m_x = x;
    placed.m_y = y;
    return placed;
}

namespace {

// Blends a run of pixels as the raster engine blends them: each the colour times its coverage plus the
// pixel times the rest.
inline void BlendRun(QRgb* to, const uchar* coverage, int length, const TextStamps::Source& source)
{
    for (int i = 0; i < length; ++i) {
        const QRgb s = source[coverage[i]];
        // The inverted alpha is 255 less the coverage. At coverage 0 the pixel stays as it is, and
        // at 255 it becomes the colour exactly.
        to[i] = s + ByteMul(to[i], qAlpha(~s));
    }
}

} // namespace

// Takes only texts that were really placed: an empty Placed has no stamp and would be dereferenced
// here. The table of the last colour is kept, so rows in one colour build it once.
void TextStamps::Blend(const Pixels& image, std::span<const Placed> placed, QRgb colour)
{
    if (m_sourceColour != colour) {
        m_source = SourceOf(colour);
        m_sourceColour = colour;
    }
    for (const Placed& p : placed)
        blend(image, p.m_x, p.m_y, *p.m_stamp, m_source);
}

void TextStamps::blend(const Pixels& image, int x, int y, const Stamp& stamp, const Source& source)
{
    for (const CoverageRun& run : stamp.runs) {
        // The run's offsets may be negative; only their sum with the text's place is sure to be
        // inside the image. The row is widened before it is multiplied by the line length.
        QRgb* to = image.bits + qsizetype(y + run.y) * image.perLine + x + run.x;
        BlendRun(to, stamp.coverage.data() + run.from, run.length, source);
    }
}

// Takes the coverage of each glyph from the engine, then draws the text both ways over the same
// background and compares. The stamp starts as engine-only, so an early return leaves the text to
// the painter.
TextStamps::Stamp TextStamps::make(const QString& text, int phaseX, int phaseY, QRgb colour) const
{
    Stamp stamp;
    stamp.engineOnly = true;
    const QImage device = ProbeImage(QSize(1, 1), QImage::Format_RGB32, m_dotsPerMeterX, m_dotsPerMeterY);
    const QFontMetricsF metrics(m_font, &device);
    const int margin = static_cast<int>(std::ceil(metrics.height())) + 2;
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * margin,
                     static_cast<int>(std::ceil(metrics.height())) + 2 * margin);
    if (size.width() > 4096 || size.height() > 1024)
        return stamp;
    const QPointF origin(margin + phaseX / 64.0, margin + phaseY / 64.0);

    // Each glyph alone, white over clear: its coverage.
    QTextLayout layout(text, m_font, &device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return stamp;
    QImage glyph = ProbeImage(size, QImage::Format_ARGB32_Premultiplied, m_dotsPerMeterX, m_dotsPerMeterY);
    bool any = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            // Glyphs are drawn apart because overlapping ones are blended one after the other;
            // coverage taken from the whole text at once would merge them.
            QGlyphRun one;
            one.setRawFont(run.rawFont());
            one.setGlyphIndexes({indexes[g]});
            one.setPositions({positions[g]});
            glyph.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the pixels are read.
                QPainter painter(&glyph);
                SetHints(painter, m_hints);
                painter.setPen(Qt::white);
                painter.drawGlyphRun(origin, one);
            }
            for (int row = 0; row < size.height(); ++row) {
                const auto* pixels = reinterpret_cast<const QRgb*>(glyph.constScanLine(row));
                // Trims the clear pixels at both ends of the row; gaps inside stay in the run with
                // coverage 0. Alphas 0 0 90 0 255 0 give first 2, last 4 and a run of three. The
                // scan from the right needs no limit, since the pixel at first stops it.
                int first = 0;
                while (first < size.width() && qAlpha(pixels[first]) == 0)
                    ++first;
                if (first == size.width())
                    continue;
                int last = size.width() - 1;
                while (qAlpha(pixels[last]) == 0)
                    --last;
                stamp.runs.push_back(
                    CoverageRun{first - margin, row - margin, int(stamp.coverage.size()), last - first + 1});
                for (int k = first; k <= last; ++k)
                    stamp.coverage.push_back(uchar(qAlpha(pixels[k])));
                const QRect covered(first - margin, row - margin, last - first + 1, 1);
                stamp.bounds = any ? stamp.bounds.united(covered) : covered;
                any = true;
            }
        }
    }

    // The check: the engine's own drawing and the blend over the same noise must be equal.
    QImage noise = ProbeImage(size, QImage::Format_RGB32, m_dotsPerMeterX, m_dotsPerMeterY);
    // A fixed seed makes the check repeatable, and the varied background brings out rounding
    // differences that a plain one could hide. The top byte is set because RGB32 pixels are kept
    // opaque.
    quint32 seed = 0x9e3779b9u;
    for (int row = 0; row < size.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(noise.scanLine(row));
        for (int k = 0; k < size.width(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            pixels[k] = 0xff000000u | (seed >> 8);
        }
    }
    // The copy shares its pixels until the painter below writes to it, and then gets its own, so
    // noise is still untouched when the stamp is blended into it.
    QImage expected = noise;
    {
        QPainter painter(&expected);
        SetHints(painter, m_hints);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(colour));
        QStaticText layoutOnce(text);
        // Without this a text that looks like markup would be laid out as rich text.
        layoutOnce.setTextFormat(Qt::PlainText);
        layoutOnce.prepare(painter.transform(), m_font);
        painter.drawStaticText(origin, layoutOnce);
    }
    blend(Pixels{reinterpret_cast<QRgb*>(noise.bits()), noise.bytesPerLine() / qsizetype(sizeof(QRgb))}, margin, margin,
          stamp, SourceOf(colour));
    // One differing pixel is enough to leave the text to the engine, and so is a text without any
    // covered pixel, such as blanks.
    stamp.engineOnly = !any || noise != expected;
    return stamp;
}

} // namespace graph
