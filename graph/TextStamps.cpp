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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graph {

namespace {

// x times a / 255 in each byte, rounded as the raster engine rounds it.
inline QRgb ByteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

TextStamps::Source SourceOf(QRgb colour)
{
    TextStamps::Source source;
    for (uint a = 0; a < source.size(); ++a)
        source[a] = ByteMul(colour, a);
    return source;
}

constexpr size_t kMaxFonts = 8;
constexpr qsizetype kMaxStamps = 4096;
constexpr qsizetype kMaxTexts = 256;
// Making a stamp costs several of the engine's own drawings: a text is stamped once it is seen often.
constexpr int kUsesBeforeStamps = 16;
// Clear pixels between two glyphs' runs of a row that are blended rather than passed over.
constexpr int kFarApart = 8;

QImage ProbeImage(QSize size, QImage::Format format, int dotsPerMeterX, int dotsPerMeterY)
{
    QImage image(size, format);
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    return image;
}

void SetHints(QPainter& painter, QPainter::RenderHints hints)
{
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(hints, true);
}

} // namespace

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
    if (m_texts.size() >= kMaxTexts) {
        // Texts only counted go first (words drawn now and then), the stamped ones only when they fill it.
        m_texts.removeIf([](QHash<QString, std::shared_ptr<Text>>::iterator it) {
            return it.value()->byPhase.empty();
        });
    }
    if (m_count >= kMaxStamps || m_texts.size() >= kMaxTexts) {
        m_texts.clear();
        m_count = 0;
    }
}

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
    std::shared_ptr<Text>& found = m_texts[text];
    if (!found) {
        found = std::make_shared<Text>();
        found->text = text;
    }
    found->uses += uses;
    if (found->byPhase.empty() && found->uses >= kUsesBeforeStamps)
        found->byPhase.resize(64 * 64);
    return *found;
}

TextStamps::Placed TextStamps::Placer::operator()(Text& text, QPointF at)
{
    // The engine places glyphs in 64ths of a pixel, cut toward zero: for a place inside the image, down.
    if (!m_usable || !(at.x() >= 0 && at.y() >= 0 && at.x() < m_width && at.y() < m_height))
        return {};
    const int x64 = static_cast<int>(at.x() * 64.);
    const int y64 = static_cast<int>(at.y() * 64.);
    // Down first: a row of marks shares its texts' height, so its stamps lie together.
    const int phase = ((y64 & 63) << 6) | (x64 & 63);
    if (text.byPhase.empty())
        return {};
    const Stamp*& kept = text.byPhase[size_t(phase)];
    if (!kept) {
        Stamp made = m_stamps.make(text.text, x64 & 63, y64 & 63, m_colour);
        ++m_stamps.m_count;
        auto same = std::find_if(text.kept.begin(), text.kept.end(),
                                 [&made](const std::unique_ptr<Stamp>& k) { return k->SameAs(made); });
        if (same == text.kept.end())
            same = text.kept.insert(same, std::make_unique<Stamp>(std::move(made)));
        kept = same->get();
    }
    const Stamp& stamp = *kept;
    const int x = x64 >> 6;
    const int y = y64 >> 6;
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

// Blends a run of pixels as the raster engine blends them: each the colour times its coverage (from) plus
// the pixel times the rest. With keepsItself, pixels of the colour stay as they are.
inline void BlendRun(QRgb* to, const QRgb* from, int length, QRgb colour, bool keepsItself)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each byte as ByteMul works it out.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i same = _mm_set1_epi32(int(colour));
    for (; i + 4 <= length; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        if (keepsItself && _mm_movemask_epi8(_mm_cmpeq_epi32(d, same)) == 0xffff)
            continue;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        const __m128i keep16 = _mm_packs_epi32(keep, keep);
        const __m128i pairs = _mm_unpacklo_epi16(keep16, keep16);
        __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
        __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
        low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_add_epi32(s, _mm_packus_epi16(low, high)));
    }
#endif
    for (; i < length; ++i) {
        if (!keepsItself || to[i] != colour)
            to[i] = from[i] + ByteMul(to[i], qAlpha(~from[i]));
    }
}

} // namespace

void TextStamps::Blend(const Pixels& image, std::span<const Placed> placed, QRgb colour)
{
    if (m_sourceColour != colour) {
        m_source = SourceOf(colour);
        m_sourceColour = colour;
        // Marks of one colour cover each other many times over: where a pixel already has the colour and
        // every coverage blends it to itself, it is left as it is.
        m_keepsItself = true;
        for (const QRgb s : m_source)
            m_keepsItself = m_keepsItself && s + ByteMul(colour, qAlpha(~s)) == colour;
    }
    // Marks a fraction of a pixel apart cover each pixel many times over, and most pixels soon hold the
    // colour: those a row is known to hold are passed over. Known only within this call.
    if (m_keepsItself)
        m_solid.assign(size_t(image.height), Solid{});
    for (const Placed& p : placed) {
        const Stamp& stamp = *p.m_stamp;
        if (stamp.colour != colour) {
            stamp.coloured.resize(stamp.coverage.size());
            std::transform(stamp.coverage.begin(), stamp.coverage.end(), stamp.coloured.begin(),
                           [this](uchar c) { return m_source[c]; });
            stamp.colour = colour;
        }
        if (m_keepsItself)
            blendOverSolid(image, p.m_x, p.m_y, stamp, m_solid);
        else
            blend(image, p.m_x, p.m_y, stamp, false);
    }
}

void TextStamps::blend(const Pixels& image, int x, int y, const Stamp& stamp, bool keepsItself)
{
    for (const CoverageRun& run : stamp.runs) {
        QRgb* to = image.bits + qsizetype(y + run.y) * image.perLine + x + run.x;
        BlendRun(to, stamp.coloured.data() + run.from, run.length, stamp.colour, keepsItself);
    }
}

void TextStamps::blendOverSolid(const Pixels& image, int x, int y, const Stamp& stamp, std::vector<Solid>& solid)
{
    const QRgb colour = stamp.colour;
    for (const CoverageRun& run : stamp.runs) {
        Solid& known = solid[size_t(y + run.y)];
        QRgb* line = image.bits + qsizetype(y + run.y) * image.perLine;
        const int first = x + run.x;
        const int end = first + run.length;
        const int from = first >= known.first && first < known.end ? known.end : first;
        if (from >= end)
            continue;
        BlendRun(line + from, stamp.coloured.data() + run.from + (from - first), end - from, colour, true);
        // The pixels of the colour that follow on: the known ones grow, or a run that began outside them
        // starts its own.
        int solidEnd = from;
        while (solidEnd < end && line[solidEnd] == colour)
            ++solidEnd;
        if (from == known.end)
            known.end = solidEnd;
        else if (solidEnd > from)
            known = Solid{from, solidEnd};
    }
}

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
            QGlyphRun one;
            one.setRawFont(run.rawFont());
            one.setGlyphIndexes({indexes[g]});
            one.setPositions({positions[g]});
            glyph.fill(Qt::transparent);
            {
                QPainter painter(&glyph);
                SetHints(painter, m_hints);
                painter.setPen(Qt::white);
                painter.drawGlyphRun(origin, one);
            }
            for (int row = 0; row < size.height(); ++row) {
                const auto* pixels = reinterpret_cast<const QRgb*>(glyph.constScanLine(row));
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

    // Blended run by run, four pixels at a time: a row's glyph runs that do not overlap join into one, the
    // few pixels between them clear (a clear pixel blends to itself); a run over the one before stays after
    // it, and one two fours or more away stays apart.
    std::vector<CoverageRun> byGlyph = std::move(stamp.runs);
    std::stable_sort(byGlyph.begin(), byGlyph.end(), [](const CoverageRun& a, const CoverageRun& b) { return a.y < b.y; });
    std::vector<CoverageRun> joined;
    std::vector<size_t> into; // the joined run of each glyph run
    for (const CoverageRun& r : byGlyph) {
        if (!joined.empty() && joined.back().y == r.y && r.x >= joined.back().x + joined.back().length
            && r.x < joined.back().x + joined.back().length + kFarApart)
            joined.back().length = r.x + r.length - joined.back().x;
        else
            joined.push_back(CoverageRun{r.x, r.y, 0, r.length});
        into.push_back(joined.size() - 1);
    }
    const std::vector<uchar> glyphCoverage = std::move(stamp.coverage);
    stamp.coverage.clear();
    for (CoverageRun& run : joined) {
        run.from = int(stamp.coverage.size());
        stamp.coverage.resize(stamp.coverage.size() + size_t(run.length), uchar(0));
    }
    for (size_t g = 0; g < byGlyph.size(); ++g) {
        const CoverageRun& r = byGlyph[g];
        const CoverageRun& run = joined[into[g]];
        std::copy_n(glyphCoverage.begin() + r.from, r.length, stamp.coverage.begin() + run.from + (r.x - run.x));
    }
    stamp.runs = std::move(joined);

    // The check: the engine's own drawing and the blend over the same noise must be equal.
    QImage noise = ProbeImage(size, QImage::Format_RGB32, m_dotsPerMeterX, m_dotsPerMeterY);
    quint32 seed = 0x9e3779b9u;
    for (int row = 0; row < size.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(noise.scanLine(row));
        for (int k = 0; k < size.width(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            pixels[k] = 0xff000000u | (seed >> 8);
        }
    }
    QImage expected = noise;
    {
        QPainter painter(&expected);
        SetHints(painter, m_hints);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(colour));
        QStaticText layoutOnce(text);
        layoutOnce.setTextFormat(Qt::PlainText);
        layoutOnce.prepare(painter.transform(), m_font);
        painter.drawStaticText(origin, layoutOnce);
    }
    const Source source = SourceOf(colour);
    stamp.coloured.resize(stamp.coverage.size());
    std::transform(stamp.coverage.begin(), stamp.coverage.end(), stamp.coloured.begin(), [&](uchar c) { return source[c]; });
    stamp.colour = colour;
    blend(Pixels{reinterpret_cast<QRgb*>(noise.bits()), noise.bytesPerLine() / qsizetype(sizeof(QRgb)), noise.height()},
          margin, margin, stamp, false);
    stamp.engineOnly = !any || noise != expected;
    return stamp;
}

} // namespace graph
