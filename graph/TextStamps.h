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

    // Draws one line of text with its top-left corner at `at` (device pixels, the painter's translation
    // added) in an opaque colour onto an RGB32 image, as QPainter::drawStaticText would. The coverage of
    // each glyph at the text's place to 1/64 pixel is taken from the engine once and kept; each kept text
    // is first checked against the engine's own drawing over a noisy background. False where the engine
    // must draw it: another format or resolution, a text not yet drawn often, one that reaches the
    // image's edges, or one whose check failed.
    bool Draw(QImage& image, const QString& text, QPointF at, QRgb colour);

private:
    struct Stamp;

public:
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
    // Draw in steps, for a run of texts: Trim keeps the kept texts within their bounds, after which what
    // Place returns stays valid until the next Trim; Blend draws a placed text onto the image it was
    // placed on.
    void Trim();
    Placed Place(const QImage& image, const QString& text, QPointF at, QRgb colour);
    void Blend(QImage& image, const Placed& placed, QRgb colour);
    // Blends a run of placed texts in one colour, in their order: the image and colour looked at once.
    void Blend(QImage& image, std::span<const Placed> placed, QRgb colour);
    // Places a run of texts on one image in one colour, as Place would, the image looked at once. Only
    // while the image keeps its format, size and resolution.
    class Placer
    {
    public:
        Placer(TextStamps& stamps, const QImage& image, QRgb colour);
        Placed operator()(const QString& text, QPointF at);

    private:
        TextStamps& m_stamps;
        bool m_usable;
        int m_width;
        int m_height;
        QRgb m_colour;
    };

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
        std::vector<CoverageRun> runs; // glyph by glyph, in drawing order
        std::vector<uchar> coverage;
        // The coverage in the last colour drawn, as the engine blends it: a row of marks draws one stamp
        // many times in one colour.
        mutable std::vector<QRgb> coloured;
        mutable QRgb colour = 0; // not opaque: none yet
    };
    // The kept stamps of one text, by its place's 64ths of a pixel (across times 64, plus down); none
    // until the text has been drawn often.
    struct Places
    {
        int uses = 0;
        std::vector<std::unique_ptr<Stamp>> byPhase;
    };

    Stamp make(const QString& text, int phaseX, int phaseY, QRgb colour) const;
    static void blend(QRgb* bits, qsizetype perLine, int x, int y, const Stamp& stamp, QRgb colour,
                      const Source& source);

    QFont m_font;
    QPainter::RenderHints m_hints;
    int m_dotsPerMeterX;
    int m_dotsPerMeterY;
    QHash<QString, std::shared_ptr<Places>> m_texts;
    qsizetype m_count = 0; // stamps kept
    Source m_source{};
    QRgb m_sourceColour = 0; // not opaque: no colour yet
    // A run of marks mostly repeats the text of the one before.
    Places* m_lastPlaces = nullptr;
    QString m_lastText;
};

} // namespace graph
