// Short texts blended straight into a 32-bit image, pixel for pixel as the raster engine draws them.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace graph {

// The kept texts of one font, drawn with one set of render hints on images of one resolution. A graph
// draws thousands of marks with a few short texts; the engine's cost per text is many times that of
// blending its few glyph pixels.
class TextStamps
{
public:
    // The stamps kept for this font, hints and resolution (dots per metre) on this thread.
    static std::shared_ptr<TextStamps> For(const QFont& font, QPainter::RenderHints hints, int dotsPerMeterX,
                                           int dotsPerMeterY);

    // Texts are drawn in steps. Trim keeps the kept texts within their bounds; Find gives a text's kept
    // stamps and a Placer places it, each valid until the next Trim; Blend draws placed texts.
    //
    // A placed text is one line with its top-left corner at a device point (the painter's translation
    // added) in an opaque colour on an RGB32 image, drawn as QPainter::drawStaticText would draw it. The
    // coverage of each glyph at the text's place to 1/64 pixel is taken from the engine once and kept; each
    // kept text is first checked against the engine's own drawing over a noisy background. A text is not
    // placed (the engine must draw it) on another format or resolution, before it has been drawn often,
    // where it reaches the image's edges, or where its check failed.
    void Trim();

private:
    struct Stamp;

public:
    // One text's kept stamps, found once for the marks about to draw it (uses of them): a text is
    // stamped once it has been drawn often.
    struct Text;
    Text& Find(const QString& text, int uses);

    // A text placed on an image, ready to blend: its kept coverage and whole-pixel place; empty where the
    // engine must draw it.
    class Placed
    {
    public:
        explicit operator bool() const { return m_stamp != nullptr; }
        // The first and last rows it blends.
        int Top() const;
        int Bottom() const;

    private:
        friend class TextStamps;
        const Stamp* m_stamp = nullptr;
        int m_x = 0;
        int m_y = 0;
    };
    // Places texts on one image in one colour, the image looked at once; only while the image keeps its
    // format, size and resolution.
    class Placer
    {
    public:
        Placer(TextStamps& stamps, const QImage& image, QRgb colour);
        Placed operator()(Text& text, QPointF at);

    private:
        TextStamps& m_stamps;
        bool m_usable;
        int m_width;
        int m_height;
        QRgb m_colour;
    };
    // The pixels of the image the texts were placed on, writable: its first line, and pixels a line.
    struct Pixels
    {
        QRgb* bits;
        qsizetype perLine;
    };
    // Blends placed texts in the colour they were placed in, in their order.
    void Blend(const Pixels& image, std::span<const Placed> placed, QRgb colour);

    QPainter::RenderHints Hints() const { return m_hints; }

    // A colour times each coverage, as the engine blends it.
    using Source = std::array<QRgb, 256>;

    TextStamps(const QFont& font, QPainter::RenderHints hints, int dotsPerMeterX, int dotsPerMeterY);

private:
    // A glyph's coverage in one row, from the text's whole-pixel place, and where its bytes start.
    struct CoverageRun
    {
        int x;
        int y;
        int from;
        int length;
    };
    struct Stamp
    {
        bool engineOnly = false;
        QRect bounds;                  // of every covered pixel, from the text's whole-pixel place
        std::vector<CoverageRun> runs; // glyph by glyph in drawing order, each row by row
        std::vector<uchar> coverage;
    };
    Stamp make(const QString& text, int phaseX, int phaseY, QRgb colour) const;
    // Blends a stamp's runs in the colour of source.
    static void blend(const Pixels& image, int x, int y, const Stamp& stamp, const Source& source);

    QFont m_font;
    QPainter::RenderHints m_hints;
    int m_dotsPerMeterX;
    int m_dotsPerMeterY;
    QHash<QString, std::shared_ptr<Text>> m_texts;
    qsizetype m_count = 0; // stamps kept
    Source m_source{};
    QRgb m_sourceColour = 0; // not opaque: no colour yet
};

// The kept stamps of one text, by its place's 64ths of a pixel (across times 64, plus down); none until the
// text has been drawn often.
struct TextStamps::Text
{
    QString text;
    int uses = 0;
    std::vector<std::unique_ptr<Stamp>> byPhase;
};

} // namespace graph
