// Traces, event marks and shared flags as drawn, and the control's paint, cursor, keys, clicks and zoom.
#include "RecordingCanvas.h"

#include "graph/GraphInput.h"
#include "graph/GraphPaint.h"
#include "graph/PainterCanvas.h"
#include "graph/uclMvkGraph.h"
#include "instrument/modGasCommon.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStaticText>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

using graph::GraphModel;
using graph::Rgb;
using graph::TargetKind;
using graphtest::DrawOp;
using graphtest::RecordingCanvas;

class tst_GraphTraces : public QObject
{
    Q_OBJECT

private slots:
    void samplesWithoutValue();
    void windowDecidesTheSegments_data();
    void windowDecidesTheSegments();
    void markRows();
    void everyMarkDraws();
    void markTextsMeasuredOnce();
    void copiedMarksSetThePolygonsPixels_data();
    void copiedMarksSetThePolygonsPixels();
    void linesSetThePaintersPixels_data();
    void linesSetThePaintersPixels();
    void printedTextsAreThePaintersTexts_data();
    void printedTextsAreThePaintersTexts();
    void markRowsSetThePaintersPixels_data();
    void markRowsSetThePaintersPixels();
    void markTextsAreStamped();
    void sharedFlags();
    void kanjiMarksReadOnScreen_data();
    void kanjiMarksReadOnScreen();
    void imagesAtTwoResolutions_data();
    void imagesAtTwoResolutions();
    void drawnTracesAreTheThinnedSegments_data();
    void drawnTracesAreTheThinnedSegments();
    void thinnedTraceKeepsThePicture_data();
    void thinnedTraceKeepsThePicture();
    void paintSwitches();
    void keysAndClicks();
    void zoomAndScroll();
    void demoTracesAtDesignTime();
    void printedPageHasNoCursor();
};

namespace {

const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);
const qint32 kColors[] = {Rgb(200, 0, 0), Rgb(0, 150, 0), Rgb(0, 0, 200), Rgb(150, 0, 150)};

// How many pixels two images of one size differ in (a count says more than QCOMPARE on images).
int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

// A white image crossed by lines in the trace colours, for texts and marks to blend over.
QImage LinedImage(int width, int height, int format, int lines)
{
    QImage image(width, height, QImage::Format(format));
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int k = 0; k < lines; ++k) {
        painter.setPen(graph::ToQColor(kColors[k % 4]));
        painter.drawLine(QPointF(k * double(width) / lines, 0), QPointF(width - k * 0.75 * width / lines, height));
    }
    return image;
}

// One line of text as the painter draws it from a kept layout, its top-left corner at a device point.
void DrawStaticText(QPainter& painter, QPointF at, const QString& text)
{
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(painter.transform(), painter.font());
    painter.drawStaticText(at, layout);
}

OleDate After(double seconds)
{
    return OleDate(kStart.value() + seconds / 86400.0);
}

void FillAxis(GraphModel& m, int count)
{
    for (int n = 0; n < count; ++n)
        m.setValueX(n, After(n * 60.0));
    m.setSampleCount(count);
}

void Layout(GraphModel& m)
{
    m.ApplyLayout(graph::CalcLayout(m, graphtest::FakeMetrics(TargetKind::Picture, 12000, 6000)));
}

// The segments drawn for one trace colour.
std::vector<QLineF> Segments(const RecordingCanvas& canvas, qint32 rgb)
{
    for (const DrawOp& o : canvas.ofKind(DrawOp::Segments))
        if (o.rgb == rgb)
            return o.lines;
    return {};
}

// Four traces with one flagged event each at 600 s, marks shown.
void FourWithEvents(GraphModel& m)
{
    for (int i = 0; i < 4; ++i) {
        m.AddSample(QStringLiteral("G%1").arg(i), kColors[i], QStringLiteral("##0.0"), 100);
        m.setEventVisible(i, true);
    }
    FillAxis(m, 20);
    for (int i = 0; i < 4; ++i) {
        m.setEventX(i, 0, After(600));
        m.setEventFlag(i, 0, QStringLiteral("AL%1").arg(i));
        m.setEventX(i, 1, After(660));  // no flag: neither drawn nor found
        m.setEventCount(i, 2);
    }
}

bool NearColour(const QImage& image, double x, double y, const QColor& colour, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(int(x) + dx, int(y) + dy) && image.pixelColor(int(x) + dx, int(y) + dy) == colour)
                return true;
    return false;
}

int CountColour(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// A control with a 100-sample log of one trace, shown offscreen.
struct ShownGraph
{
    uclMvkGraph g;
    explicit ShownGraph(int samples = 100)
    {
        g.resize(640, 400);
        g.AddSample(QStringLiteral("CO"), kColors[0], QStringLiteral("##0"), 300);
        for (int n = 0; n < samples; ++n)
            g.setValueY(0, n, 10.0f + n % 7);
        FillAxis(g, samples);
        g.show();
        g.Refresh();
    }
};

// Draws the shapes on one canvas and the texts on another of the same size, so that a test can tell a
// mark's pixels from its text's.
class SplitCanvas final : public graph::GraphCanvas
{
public:
    SplitCanvas(graph::GraphCanvas& shapes, graph::GraphCanvas& texts) : m_shapes(shapes), m_texts(texts) {}

    void setDrawWidth(float width) override
    {
        m_shapes.setDrawWidth(width);
        m_texts.setDrawWidth(width);
    }
    void setDrawStyle(graph::DrawStyle style) override
    {
        m_shapes.setDrawStyle(style);
        m_texts.setDrawStyle(style);
    }
    void setForeColor(qint32 rgb) override
    {
        m_shapes.setForeColor(rgb);
        m_texts.setForeColor(rgb);
    }
    qint32 ForeColor() const override { return m_texts.ForeColor(); }
    void line(double x1, double y1, double x2, double y2, qint32 rgb) override { m_shapes.line(x1, y1, x2, y2, rgb); }
    void box(double x1, double y1, double x2, double y2, qint32 rgb) override { m_shapes.box(x1, y1, x2, y2, rgb); }
    void lines(std::span<const QLineF> segments, qint32 rgb) override { m_shapes.lines(segments, rgb); }
    void polygon(std::span<const QPointF> corners, qint32 rgb) override { m_shapes.polygon(corners, rgb); }
    void print(double x, double y, const QString& text) override { m_texts.print(x, y, text); }
    double TextWidth(const QString& text) const override { return m_texts.TextWidth(text); }
    double TextHeight(const QString& text) const override { return m_texts.TextHeight(text); }
    std::pair<int, int> TextRows(const QString& text, double y) const override { return m_texts.TextRows(text, y); }
    QFont Font() const override { return m_texts.Font(); }
    void setFont(const QFont& font) override
    {
        m_shapes.setFont(font);
        m_texts.setFont(font);
    }
    double ScaleWidth() const override { return m_shapes.ScaleWidth(); }
    double DeviceUnitX() const override { return m_shapes.DeviceUnitX(); }
    double DeviceUnitY() const override { return m_shapes.DeviceUnitY(); }

private:
    graph::GraphCanvas& m_shapes;
    graph::GraphCanvas& m_texts;
};

// The first and last rows of an image's pixels that are not white, between two columns and two rows (each
// inclusive); -1 and -1 when there are none.
std::pair<int, int> InkRows(const QImage& image, int left, int right, int top, int bottom)
{
    std::pair<int, int> rows{-1, -1};
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

// Two traces whose marks hold Latin and kanji texts, and a Latin and a kanji shared flag: slot 0's marks run
// along the top, slot 1's above the bottom edge, the shared flags lowest, apart from slot 1's.
const QString kKanjiMark = QString::fromUtf8("\u8b66\u5831");
const QString kKanjiFlags[2][2] = {{QStringLiteral("AL"), kKanjiMark}, {kKanjiMark, QStringLiteral("STEL")}};
constexpr int kLatinShared = 8;
constexpr int kKanjiShared = 16;

void KanjiMarks(GraphModel& m)
{
    for (int i = 0; i < 2; ++i) {
        m.AddSample(QStringLiteral("G%1").arg(i), kColors[i], QStringLiteral("##0.0"), 100);
        m.setEventVisible(i, true);
    }
    m.setEventVisible(1000, true);
    FillAxis(m, 20);
    for (int i = 0; i < 2; ++i) {
        for (int e = 0; e < 2; ++e) {
            m.setEventX(i, e, After(300 + 300 * e));
            m.setEventFlag(i, e, kKanjiFlags[i][e]);
        }
        m.setEventCount(i, 2);
    }
    m.setEventFlag(1000, kLatinShared, QStringLiteral("Alarm"));
    m.setEventFlag(1000, kKanjiShared, kKanjiMark);
}

} // namespace

void tst_GraphTraces::samplesWithoutValue()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[0], QString(), 10);
    const float values[] = {1, graph::GraphNoValue, graph::GraphNoValue, 4};
    for (int n = 0; n < 4; ++n)
        m.setValueY(0, n, values[n]);
    FillAxis(m, 4);
    Layout(m);
    RecordingCanvas canvas;
    graph::DrawTraces(m, canvas);
    const auto x = [&m](int n) { return double(m.xPos(n * 60.0f)); };
    const auto y = [&m](float v) { return double(m.yPos(v, 0)); };
    const std::vector<QLineF> expected{QLineF(x(0), y(1), x(0), y(1)),
                                       QLineF(x(1), y(graph::GraphNoValue), x(1), y(graph::GraphNoValue)),
                                       QLineF(x(2), y(4), x(3), y(4))};
    QCOMPARE(Segments(canvas, kColors[0]), expected);
    QCOMPARE(canvas.ofKind(DrawOp::Segments).size(), 1);  // one batch per trace
}

void tst_GraphTraces::windowDecidesTheSegments_data()
{
    QTest::addColumn<float>("maxX");
    QTest::addColumn<int>("last");
    QTest::newRow("on sample 20") << 1200.f << 20;
    QTest::newRow("between 20 and 21") << 1230.f << 21;
}

void tst_GraphTraces::windowDecidesTheSegments()
{
    QFETCH(float, maxX);
    QFETCH(int, last);
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[0], QString(), 100);
    m.AddSample(QStringLiteral("OXY"), kColors[1], QString(), 25);
    for (int n = 0; n < 100; ++n) {
        m.setValueY(0, n, float(n % 10));
        m.setValueY(1, n, 20.9f);
    }
    m.setSampleVisible(1, false);
    FillAxis(m, 100);
    m.setMinX(600);
    m.setMaxX(maxX);
    Layout(m);
    RecordingCanvas canvas;
    graph::DrawTraces(m, canvas);
    const std::vector<QLineF> segments = Segments(canvas, kColors[0]);
    QCOMPARE(int(segments.size()), last - 10);
    for (int k = 0; k < int(segments.size()); ++k) {
        QCOMPARE(segments[k].x1(), double(m.xPos((10 + k) * 60.0f)));
        QCOMPARE(segments[k].x2(), double(m.xPos((11 + k) * 60.0f)));
    }
    QVERIFY(Segments(canvas, kColors[1]).empty());  // hidden
}

void tst_GraphTraces::markRows()
{
    GraphModel m;
    FourWithEvents(m);
    m.setSampleVisible(3, false);  // its marks still show
    Layout(m);
    RecordingCanvas canvas;
    QFont font;
    font.setPointSizeF(12);
    font.setBold(true);
    canvas.setFont(font);
    graph::DrawEvents(m, canvas, graph::PaintContext{});

    const double top = m.PlotTop();
    const double bottom = m.PlotTop() + m.PlotHeight();
    const double rows[] = {top + 300, top + 450, bottom - 900, bottom - 1050};
    const double x = m.xPos(600);
    const QList<DrawOp> marks = canvas.ofKind(DrawOp::Polygon);
    const QList<DrawOp> texts = canvas.ofKind(DrawOp::Text);
    QCOMPARE(marks.size(), 4);
    QCOMPARE(texts.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(m.MarkY(i), float(rows[i]));
        // Pointing down: apex one device unit above the row, base 110 above it, 83 wide.
        const std::vector<QPointF> corners{QPointF(x, rows[i] - 15), QPointF(x - 41.5, rows[i] - 110),
                                           QPointF(x + 41.5, rows[i] - 110)};
        QCOMPARE(marks[i].points, corners);
        QCOMPARE(marks[i].rgb, kColors[i]);
        QCOMPARE(texts[i].text, QStringLiteral("AL%1").arg(i));
        QCOMPARE(texts[i].rgb, kColors[i]);
        QCOMPARE(texts[i].at, QPointF(x - 150, i < 2 ? rows[i] - 240 : rows[i] + 120));
        QCOMPARE(texts[i].font.bold(), false);
        QCOMPARE(texts[i].font.pointSizeF(), 8.5);
    }
    QCOMPARE(canvas.Font(), font);  // restored

    // A count beyond the table is read as the table.
    m.setEventCount(0, 30000);
    RecordingCanvas again;
    graph::DrawEvents(m, again, graph::PaintContext{});
    QCOMPARE(again.ofKind(DrawOp::Polygon).size(), 4);
}

void tst_GraphTraces::copiedMarksSetThePolygonsPixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPoint>("shift"); // the painter's own translation, in pixels
    QTest::newRow("picture") << int(QImage::Format_RGB32) << QPoint(0, 0);
    QTest::newRow("window image, translated painter") << int(QImage::Format_ARGB32_Premultiplied) << QPoint(3, -2);
}
void tst_GraphTraces::copiedMarksSetThePolygonsPixels()
{
    // Marks at every fraction of a pixel, over each other and over the picture's edges, copied from a
    // drawn shape, against the same polygons drawn one by one with the same pen and fill.
    QFETCH(int, format);
    QFETCH(QPoint, shift);
    const double unit = 15;
    QImage copied(120, 60, QImage::Format(format));
    copied.fill(Qt::white);
    const QImage blank = copied;
    QImage drawn = copied;
    std::vector<std::array<QPointF, 3>> marks;
    for (int k = 0; k < 90; ++k) {
        const double x = -100 + k * 21.7;
        const double y = k % 3 == 0 ? 40 : (k % 3 == 1 ? 300 : 880);
        const double half = k % 2 ? 41.5 : 30;
        marks.push_back({QPointF(x, y - unit), QPointF(x - half, y + 110), QPointF(x + half, y + 110)});
    }
    {
        QPainter painter(&copied);
        painter.translate(shift);
        graph::PainterCanvas canvas(painter, unit, unit, 120 * unit);
        for (size_t k = 0; k < marks.size(); ++k) {
            canvas.setDrawWidth(1);
            canvas.polygon(marks[k], kColors[k % 2]);
        }
    }
    {
        QPainter painter(&drawn);
        painter.translate(shift);
        for (size_t k = 0; k < marks.size(); ++k) {
            QPen pen(graph::ToQColor(kColors[k % 2]));
            pen.setWidthF(1);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.setBrush(graph::ToQColor(kColors[k % 2]));
            QPoint corners[3];
            for (int c = 0; c < 3; ++c)
                corners[c] = QPoint(int(graph::RoundHalfEven(marks[k][size_t(c)].x() / unit)),
                                    int(graph::RoundHalfEven(marks[k][size_t(c)].y() / unit)));
            painter.drawPolygon(corners, 3);
        }
    }
    QVERIFY(copied != blank);
    QCOMPARE(copied, drawn);
}

void tst_GraphTraces::linesSetThePaintersPixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPointF>("shift"); // the painter's own translation, in pixels
    QTest::addColumn<float>("width");
    QTest::newRow("picture") << int(QImage::Format_RGB32) << QPointF(0, 0) << 1.0f;
    QTest::newRow("window image, translated painter") << int(QImage::Format_ARGB32_Premultiplied)
                                                      << QPointF(3, -2) << 1.0f;
    QTest::newRow("part-pixel translation, cosmetic pen") << int(QImage::Format_RGB32) << QPointF(0.5, 1.75)
                                                          << 0.0f;
    QTest::newRow("wide pen, drawn by the painter") << int(QImage::Format_RGB32) << QPointF(0, 0) << 2.0f;
}

// Lines of every slope and length, at every fraction of a pixel, over the picture's edges and far
// outside it, drawn through the canvas against QPainter::drawLines with the same pen: the same pixels.
void tst_GraphTraces::linesSetThePaintersPixels()
{
    QFETCH(int, format);
    QFETCH(QPointF, shift);
    QFETCH(float, width);
    const double unit = 15;
    QImage set(90, 70, QImage::Format(format));
    set.fill(Qt::white);
    const QImage blank = set;
    QImage drawn = set;
    quint32 noise = 2024;
    const auto next = [&noise](int range) {
        noise = noise * 1103515245u + 12345u;
        return int((noise >> 8) % quint32(range));
    };
    std::vector<QLineF> lines; // in device pixels
    for (int k = 0; k < 4000; ++k) {
        // Mostly inside, some across the edges, a few far away; lengths from a fraction of a pixel up.
        const int reach = k % 50 == 0 ? 100000 : (k % 5 == 0 ? 140 : 100);
        const double x1 = next(reach * 64) / 64.0 - reach / 4.0;
        const double y1 = next(reach * 64) / 64.0 - reach / 4.0;
        const int length = k % 3 == 0 ? 2 * 64 : (k % 3 == 1 ? 12 * 64 : 60 * 64);
        double x2 = x1 + (next(2 * length) - length) / 64.0;
        double y2 = y1 + (next(2 * length) - length) / 64.0;
        if (k % 7 == 0)
            x2 = x1; // upright
        else if (k % 7 == 1)
            y2 = y1; // level
        else if (k % 7 == 2)
            y2 = y1 + (x2 - x1); // diagonal
        if (x1 != x2 || y1 != y2)
            lines.emplace_back(x1, y1, x2, y2);
    }
    // A batch with a line from beyond any picture's reach.
    lines.emplace_back(-1e12, 35, 1e12, 36);
    {
        QPainter painter(&set);
        painter.translate(shift);
        graph::PainterCanvas canvas(painter, unit, unit, 90 * unit);
        canvas.setDrawWidth(width);
        for (size_t k = 0; k < lines.size(); k += 100) {
            std::vector<QLineF> batch;
            for (size_t j = k; j < std::min(lines.size(), k + 100); ++j)
                batch.emplace_back(lines[j].x1() * unit, lines[j].y1() * unit, lines[j].x2() * unit,
                                   lines[j].y2() * unit);
            canvas.lines(batch, kColors[(k / 100) % 4]);
        }
    }
    {
        QPainter painter(&drawn);
        painter.translate(shift);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (size_t k = 0; k < lines.size(); k += 100) {
            QPen pen(graph::ToQColor(kColors[(k / 100) % 4]));
            pen.setWidthF(width);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLines(lines.data() + k, int(std::min<size_t>(100, lines.size() - k)));
        }
    }
    QVERIFY(set != blank);
    QCOMPARE(DifferingPixels(set, drawn), 0);
}

void tst_GraphTraces::printedTextsAreThePaintersTexts_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPointF>("shift"); // the painter's own translation, in pixels
    QTest::newRow("picture") << int(QImage::Format_RGB32) << QPointF(0, 0);
    QTest::newRow("translated painter") << int(QImage::Format_RGB32) << QPointF(3, -2);
    QTest::newRow("part-pixel translation") << int(QImage::Format_RGB32) << QPointF(0.5, 0.25);
    QTest::newRow("window image, drawn by the painter") << int(QImage::Format_ARGB32_Premultiplied) << QPointF(0, 0);
}

// Texts at every fraction of a pixel, over each other, over lines and across the picture's edges, in
// several colours and two sizes, printed through the canvas against QPainter::drawStaticText: the same
// pixels.
void tst_GraphTraces::printedTextsAreThePaintersTexts()
{
    QFETCH(int, format);
    QFETCH(QPointF, shift);
    const double unit = 15;
    QImage blended = LinedImage(160, 70, format, 40);
    const QImage background = blended;
    QImage drawn = blended;
    const QString texts[] = {QStringLiteral("AL"), QStringLiteral("STEL"), QStringLiteral("Wy"),
                             QStringLiteral("CAL"), QString::fromUtf8("\u8b66\u5831"), QStringLiteral("ff")};
    const qint32 colours[] = {kColors[0], kColors[1], kColors[2], Rgb(1, 0, 0)};
    QFont small = QApplication::font();
    small.setPointSizeF(std::max(1.0, small.pointSizeF() - 3.5));
    const QFont fonts[] = {small, QApplication::font()};
    quint32 noise = 77;
    const auto next = [&noise](int range) {
        noise = noise * 1103515245u + 12345u;
        return int((noise >> 8) % quint32(range));
    };
    struct Text
    {
        int font;
        QString text;
        QPointF at; // twips
        qint32 colour;
    };
    std::vector<Text> all;
    for (int k = 0; k < 600; ++k) {
        // Runs of texts a fraction of a pixel apart, as a full log's marks, and some anywhere.
        const double x = k % 5 == 0 ? next(180 * 64) / 64.0 - 10 : 20 + (k % 150) * 0.43 + next(64) / 256.0;
        const double y = k % 5 == 0 ? next(80 * 64) / 64.0 - 5 : 10 + (k / 150) * 12 + next(4) / 7.0;
        all.push_back(Text{k % 7 == 0 ? 1 : 0, texts[next(6)], QPointF(x * unit, y * unit), colours[next(4)]});
    }
    {
        QPainter painter(&blended);
        painter.translate(shift);
        graph::PainterCanvas canvas(painter, unit, unit, 160 * unit);
        for (const Text& t : all) {
            canvas.setFont(fonts[t.font]);
            canvas.setForeColor(t.colour);
            canvas.print(t.at.x(), t.at.y(), t.text);
        }
    }
    {
        QPainter painter(&drawn);
        painter.translate(shift);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const Text& t : all) {
            painter.setFont(fonts[t.font]);
            painter.setPen(graph::ToQColor(t.colour));
            DrawStaticText(painter, t.at / unit, t.text);
        }
    }
    QVERIFY(blended != background);
    QCOMPARE(DifferingPixels(blended, drawn), 0);
}

void tst_GraphTraces::markRowsSetThePaintersPixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPointF>("shift");   // the painter's own translation, in pixels
    QTest::addColumn<double>("fontShrink"); // points off the application's font
    QTest::newRow("picture") << int(QImage::Format_RGB32) << QPointF(0, 0) << 3.5;
    QTest::newRow("translated painter") << int(QImage::Format_RGB32) << QPointF(3, -2) << 3.5;
    QTest::newRow("part-pixel translation, marks one by one") << int(QImage::Format_RGB32) << QPointF(0.5, 0.25) << 3.5;
    QTest::newRow("texts reaching into the triangles") << int(QImage::Format_RGB32) << QPointF(0, 0) << -12.0;
    QTest::newRow("window image, texts by the painter") << int(QImage::Format_ARGB32_Premultiplied) << QPointF(0, 0)
                                                         << 3.5;
}

// Rows of marks as a full log draws them, a fraction of a pixel apart, several on one place, across the
// picture's edges, through the canvas against each triangle and text drawn by the painter in turn.
void tst_GraphTraces::markRowsSetThePaintersPixels()
{
    QFETCH(int, format);
    QFETCH(QPointF, shift);
    QFETCH(double, fontShrink);
    const double unit = 15;
    QImage marked = LinedImage(200, 120, format, 30);
    const QImage background = marked;
    QImage drawn = marked;
    QFont font = QApplication::font();
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - fontShrink));
    const QString texts[] = {QStringLiteral("AL"), QStringLiteral("STEL"), QString::fromUtf8("\u8b66\u5831"),
                             QStringLiteral("WARNING"), QStringLiteral("Fail(Sen.)"), QStringLiteral("TWA")};
    // The last colour's texts blended over themselves do not keep it exactly (a red of 152).
    const qint32 colours[] = {kColors[0], kColors[1], kColors[2], kColors[3], Rgb(1, 0, 0), Rgb(152, 0, 200)};
    struct Row
    {
        qint32 colour;
        std::vector<graph::EventMarkDraw> marks;
    };
    std::vector<Row> rows;
    quint32 noise = 5;
    const auto next = [&noise](int range) {
        noise = noise * 1103515245u + 12345u;
        return int((noise >> 8) % quint32(range));
    };
    for (int r = 0; r < 6; ++r) {
        Row& row = rows.emplace_back(Row{colours[r], {}});
        const double apex = (r % 3 + 1) * 35 * unit + r * 3; // twips
        const bool up = r % 2 != 0;
        const double sign = up ? 1 : -1;
        const double textY = up ? apex + 60 + 2.2 * 50 : apex - 240;
        for (int k = 0; k < 160; ++k) {
            // A run 0.43 pixel apart, then marks further apart, some on the place of the one before, some
            // a little back; the first rows from beyond the left edge to beyond the right one, the others
            // inside.
            const bool edges = r < 3;
            double x = (k < 100 ? (edges ? -300 : 600) + k * 0.43 * unit : (edges ? 1200 : 1300) + (k - 100) * (edges ? 3.4 : 1.5) * unit)
                + next(16);
            if (k % 9 == 4)
                x = row.marks.back().corners[0].x();
            // The last row's marks now and then two pixels taller: a row need not keep its heights.
            const double base = r == 5 && k % 7 == 3 ? 140 : 110;
            // The fifth row's marks of six widths: more triangle shapes in one row than a row takes turns in.
            const double half = r == 4 ? 41.5 + 15 * (k % 6) : 41.5;
            const std::array<QPointF, 3> corners = {QPointF(x, apex + sign * unit), QPointF(x - half, apex + sign * base),
                                                    QPointF(x + half, apex + sign * base)};
            // The second row's texts take turns, as two event codes do; the fourth's as six do, of many widths.
            const int text = r == 1 ? k % 2 : r == 3 ? k % 6 : r % 3;
            row.marks.push_back(graph::EventMarkDraw{corners, QPointF(x - 90, textY), text});
        }
    }
    {
        QPainter painter(&marked);
        painter.translate(shift);
        graph::PainterCanvas canvas(painter, unit, unit, 200 * unit);
        canvas.setFont(font);
        for (const Row& row : rows)
            canvas.marks(row.marks, texts, row.colour, 1);
    }
    {
        QPainter painter(&drawn);
        painter.translate(shift);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(font);
        for (const Row& row : rows) {
            QPen outline(graph::ToQColor(row.colour));
            outline.setWidthF(1);
            outline.setCapStyle(Qt::SquareCap);
            for (const graph::EventMarkDraw& m : row.marks) {
                painter.setPen(outline);
                painter.setBrush(graph::ToQColor(row.colour));
                QPoint corners[3];
                for (int c = 0; c < 3; ++c)
                    corners[c] = QPoint(int(graph::RoundHalfEven(m.corners[size_t(c)].x() / unit)),
                                        int(graph::RoundHalfEven(m.corners[size_t(c)].y() / unit)));
                painter.drawPolygon(corners, 3);
                painter.setPen(graph::ToQColor(row.colour));
                DrawStaticText(painter, m.textAt / unit, texts[m.text]);
            }
        }
    }
    QVERIFY(marked != background);
    QCOMPARE(DifferingPixels(marked, drawn), 0);
}

// A repaint of a log with 200 marks a trace and 200 shared flags, labelled as the browse page labels them,
// on the control's own picture: every mark text is blended from its kept glyph stamps on this machine's Qt
// and fonts. A text whose stamps fail their check against the painter's own drawing is drawn by the
// painter instead: right, but several times slower.
void tst_GraphTraces::markTextsAreStamped()
{
    using C = modGasCommon::TrendValueCode;
    const C codes[] = {C::Warning, C::Alarm, C::Stel, C::Twa, C::Over, C::FailSensor, C::CalOn};
    uclMvkGraph g;
    g.resize(1000, 600);
    for (int i = 0; i < 4; ++i) {
        g.AddSample(QStringLiteral("G%1").arg(i), kColors[i], QStringLiteral("##0.0"), 100);
        g.setEventVisible(i, true);
    }
    g.setEventVisible(1000, true);
    FillAxis(g, 2000);
    for (int i = 0; i < 4; ++i) {
        for (int e = 0; e < 200; ++e) {
            g.setEventX(i, e, After((e * 10 + i) * 60.0));
            g.setEventFlag(i, e, modGasCommon::FormatGasValue(codes[e % 7], 1));
        }
        g.setEventCount(i, 200);
    }
    for (int s = 5; s < 2000; s += 10)
        g.setEventFlag(1000, s, QStringLiteral("Alarm"));
    g.Refresh();
    const graph::MarkTextCount drawn = g.MarkTextsDrawn();
    QCOMPARE(drawn.Painted, 0);
    QCOMPARE(drawn.Blended, 5 * 200);
}

void tst_GraphTraces::drawnTracesAreTheThinnedSegments_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("zoomed"); // a window on the middle of the trace
    QTest::addColumn<bool>("gaps");   // the first trace has samples without a value
    QTest::newRow("long, with gaps") << 3000 << false << true;
    QTest::newRow("long, zoomed") << 3000 << true << true;
    QTest::newRow("long, level stretches, no gaps") << 3000 << false << false;
    QTest::newRow("two segments") << 3 << false << true;
    QTest::newRow("one segment") << 2 << false << true;
}
void tst_GraphTraces::drawnTracesAreTheThinnedSegments()
{
    // The traces are drawn with the segments of the list thinned by columns, for traces of unequal
    // lengths sharing one time axis.
    QFETCH(int, samples);
    QFETCH(bool, zoomed);
    QFETCH(bool, gaps);
    GraphModel m;
    for (int i = 0; i < 2; ++i)
        m.AddSample(QStringLiteral("G%1").arg(i), kColors[i], QStringLiteral("##0.0"), 100);
    for (int n = 0; n < samples; ++n) {
        if (gaps)
            m.setValueY(0, n, n % 97 >= 90 ? graph::GraphNoValue : float(50 + 40 * std::sin(n / 7.0)));
        else
            m.setValueY(0, n, float(50 + std::round(10 * std::sin(n / 40.0))));
        if (n < samples - 1)
            m.setValueY(1, n, float(n % 13));
    }
    FillAxis(m, samples);
    Layout(m);
    if (zoomed) {
        m.setMinX(float(samples / 3 * 60));
        m.setMaxX(float(samples / 2 * 60));
    }
    RecordingCanvas canvas(12000, 15);
    graph::DrawTraces(m, canvas);
    for (int i = 0; i < 2; ++i) {
        std::vector<QLineF> expected;
        graph::TraceSegments(m, i, expected);
        graph::ThinSegments(expected, 15);
        if (i == 0)
            QVERIFY(!expected.empty());
        const std::vector<QLineF> drawn = Segments(canvas, kColors[i]);
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY(drawn == expected);
    }
}

void tst_GraphTraces::everyMarkDraws()
{
    // Marks on one place, with one text or another, each draw their triangle and text, in their order:
    // a text drawn again over itself is darker at its edges.
    GraphModel m;
    m.AddSample(QStringLiteral("G"), kColors[0], QStringLiteral("##0.0"), 100);
    m.setEventVisible(0, true);
    FillAxis(m, 20);
    const std::pair<double, QString> events[] = {{600, QStringLiteral("AL")}, {600, QStringLiteral("AL")},
                                                 {600, QStringLiteral("ST")}, {660, QStringLiteral("ST")},
                                                 {600, QStringLiteral("ST")}, {600, QStringLiteral("ST")}};
    for (int e = 0; e < 6; ++e) {
        m.setEventX(0, e, After(events[e].first));
        m.setEventFlag(0, e, events[e].second);
    }
    m.setEventCount(0, 6);
    Layout(m);
    RecordingCanvas canvas;
    graph::DrawEvents(m, canvas, graph::PaintContext{});
    const QList<DrawOp> marks = canvas.ofKind(DrawOp::Polygon);
    const QList<DrawOp> texts = canvas.ofKind(DrawOp::Text);
    QCOMPARE(marks.size(), 6);
    QCOMPARE(texts.size(), 6);
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(marks[k].points.front().x(), double(m.xPos(float(events[k].first))));
        QCOMPARE(texts[k].text, events[k].second);
        QCOMPARE(texts[k].rgb, kColors[0]);
    }
}

void tst_GraphTraces::markTextsMeasuredOnce()
{
    // Three traces of 700 marks whose texts take turns between two words, each text made for its own
    // event, and shared flags of a third word: each word is measured once in a paint.
    GraphModel m;
    for (int i = 0; i < 3; ++i) {
        m.AddSample(QStringLiteral("G%1").arg(i), kColors[i], QStringLiteral("##0.0"), 100);
        m.setEventVisible(i, true);
    }
    m.setEventVisible(1000, true);
    FillAxis(m, 2000);
    for (int i = 0; i < 3; ++i) {
        for (int e = 0; e < 700; ++e) {
            m.setEventX(i, e, After(e * 60.0 + i));
            m.setEventFlag(i, e, QString::fromLatin1(e % 2 ? "WARNING" : "ALARM"));
        }
        m.setEventCount(i, 700);
    }
    int flags = 0;
    for (int s = 0; s < 2000; s += 7, ++flags)
        m.setEventFlag(1000, s, QString::fromLatin1("Alarm"));
    Layout(m);
    RecordingCanvas canvas;
    graph::DrawEvents(m, canvas, graph::PaintContext{});
    QCOMPARE(canvas.ofKind(DrawOp::Text).size(), 3 * 700 + flags);
    QCOMPARE(canvas.widthsMeasured, 3);
    // Each mark's text is still its own, centred over its mark.
    const QList<DrawOp> texts = canvas.texts(kColors[1]);
    QCOMPARE(texts[1].text, QStringLiteral("WARNING"));
    QCOMPARE(texts[1].at.x(), m.xPos(61.0f) - graphtest::FakeTextWidth(QStringLiteral("WARNING")) / 2);
}

void tst_GraphTraces::sharedFlags()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[0], QString(), 100);
    FillAxis(m, 3000);
    m.setEventFlag(1000, 2047, QStringLiteral("Alarm"));
    m.setEventFlag(1000, 2048, QStringLiteral("never"));  // ignored
    m.setEventFlag(1000, 5, QStringLiteral("Alarm"));
    Layout(m);
    RecordingCanvas hidden;
    graph::DrawEvents(m, hidden, graph::PaintContext{});
    QVERIFY(hidden.ops.empty());

    m.setEventVisible(1000, true);
    RecordingCanvas canvas;
    graph::DrawEvents(m, canvas, graph::PaintContext{});
    const double bottom = m.PlotTop() + m.PlotHeight();
    const QList<DrawOp> marks = canvas.ofKind(DrawOp::Polygon);
    QCOMPARE(marks.size(), 2);
    const double x = m.xPos(2047 * 60.0f);
    // Pointing up in red 1, apex one device unit below the row 300 above the bottom.
    const std::vector<QPointF> corners{QPointF(x, bottom - 300 + 15), QPointF(x - 41.5, bottom - 300 + 110),
                                       QPointF(x + 41.5, bottom - 300 + 110)};
    QCOMPARE(marks[1].points, corners);
    QCOMPARE(marks[1].rgb, 1);
    QCOMPARE(m.SharedMarkY(), float(bottom - 300));
    QCOMPARE(canvas.ofKind(DrawOp::Text)[1].at, QPointF(x - 250, bottom - 180));
}

void tst_GraphTraces::kanjiMarksReadOnScreen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size"); // of the graph, in pixels
    QTest::newRow("picture") << int(TargetKind::Picture) << QSize(800, 400);
    QTest::newRow("form") << int(TargetKind::Form) << QSize(800, 400);
    // The Log Browse page's graph in the main window of a Japanese system at its first size and at its smallest.
    QTest::newRow("picture, 819x616 window") << int(TargetKind::Picture) << QSize(689, 496);
    QTest::newRow("picture, 776x550 window") << int(TargetKind::Picture) << QSize(651, 430);
}

// Mark texts of kanji on a screen at no fewer than twelve pixels to the em (the marks' 5.5 points are seven at
// 96 dpi), no larger than the graph's own font, standing clear of their mark above it and inside the frame; a
// shared flag of kanji below its mark as far as a Latin one, the mark rising where the frame leaves too
// little room. Latin marks keep the marks' size and places, and on paper every mark does.
void tst_GraphTraces::kanjiMarksReadOnScreen()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    GraphModel m;
    KanjiMarks(m);
    m.ApplyLayout(
        graph::CalcLayout(m, graphtest::FakeMetrics(TargetKind::Picture, size.width() * 15.0, size.height() * 15.0)));
    const double bottom = m.PlotTop() + m.PlotHeight();
    const double rows[] = {m.PlotTop() + 300, bottom - 750, bottom - 300};
    const double defaultTops[] = {rows[0] - 240, rows[1] + 120, bottom - 180};

    for (const bool paper : {false, true}) {
        const double unit = paper ? 2.4 : 15; // twips per device unit: 600 dpi, 96 dpi
        RecordingCanvas canvas(size.width() * 15.0, unit);
        // A line is one and a half ems of the canvas's font of the moment; kanji fill it, Latin letters begin
        // three pixels down it.
        canvas.measureHeight = [&canvas](const QString&) { return 1.5 * canvas.Font().pointSizeF() * 20; };
        constexpr double latinTop = 45;
        canvas.measureInk = [&canvas](const QString& text) {
            const double height = 1.5 * canvas.Font().pointSizeF() * 20;
            return text == kKanjiMark ? QRectF(0, 0, 100, height) : QRectF(0, latinTop, 100, height - latinTop);
        };
        QFont font;
        font.setPointSizeF(9);
        font.setBold(true);
        canvas.setFont(font);
        graph::PaintContext context;
        context.Kind = paper ? TargetKind::Printer : TargetKind(kind);
        graph::DrawEvents(m, canvas, context);
        QCOMPARE(canvas.Font(), font);
        QCOMPARE(m.SharedMarkY(), float(rows[2]));

        const QList<DrawOp> marks = canvas.ofKind(DrawOp::Polygon);
        const QList<DrawOp> texts = canvas.ofKind(DrawOp::Text);
        QCOMPARE(texts.size(), 6);
        QCOMPARE(marks.size(), 6);
        for (int k = 0; k < 6; ++k) {
            const DrawOp& t = texts[k];
            const int row = k / 2;
            QCOMPARE(t.text, row < 2 ? kKanjiFlags[row][k % 2] : k == 4 ? QStringLiteral("Alarm") : kKanjiMark);
            QCOMPARE(t.font.bold(), false);
            double markTop = marks[k].points[0].y();
            double markBottom = markTop;
            for (const QPointF& p : marks[k].points) {
                markTop = std::min(markTop, p.y());
                markBottom = std::max(markBottom, p.y());
            }
            if (paper || t.text != kKanjiMark) {
                QCOMPARE(t.font.pointSizeF(), 5.5);
                QCOMPARE(t.at.y(), defaultTops[row]);
                if (row == 2)
                    QCOMPARE(markTop, rows[2] + unit);
                continue;
            }
            const double em = t.font.pointSizeF() * 20 / unit; // device units
            QVERIFY2(em >= 12, qPrintable(QString::number(em)));
            QVERIFY(t.font.pointSizeF() <= 9);
            const double height = 1.5 * t.font.pointSizeF() * 20;
            if (row == 0) {
                QVERIFY(t.at.y() + height <= markTop);
            } else if (row == 1) {
                QCOMPARE(t.at.y(), defaultTops[row]);
            } else {
                // In device rows: the kanji begin as far below their mark as the Latin flag's letters below
                // theirs, and end as far above the frame's bottom edge; the mark has risen to make room.
                const auto lowestRow = [unit](const DrawOp& mark) {
                    double lowest = mark.points[0].y();
                    for (const QPointF& p : mark.points)
                        lowest = std::max(lowest, p.y());
                    return int(graph::RoundHalfEven(lowest / unit));
                };
                const int latinGap = int(std::floor((texts[4].at.y() + latinTop) / unit)) - lowestRow(marks[4]) - 1;
                QVERIFY(latinGap >= 1);
                const int first = int(std::floor(t.at.y() / unit));
                const int last = int(std::ceil((t.at.y() + height) / unit)) - 1;
                QCOMPARE(first - lowestRow(marks[k]) - 1, latinGap);
                QCOMPARE(int(std::floor(bottom / unit)) - last - 1, latinGap);
                QVERIFY(markTop < rows[2] + unit);
                QCOMPARE(markBottom - markTop, marks[4].points[1].y() - marks[4].points[0].y());
            }
        }
    }

    // On the screen, in the font a Japanese system gives the graph and in a Latin font that borrows the kanji
    // from another: every pixel of a shared flag's text lies below every pixel of its mark, with as many clear
    // rows between them as the Latin flag has (a row more or fewer where a font's tallest Latin letters are
    // not those of "Alarm"), and the kanji keep as many clear rows above the frame's bottom edge.
    for (const QString& family : {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("DejaVu Sans")}) {
        uclMvkGraph g;
        g.resize(size);
        QFont font(family, 9);
        font.setBold(true);
        g.setFont(font);
        KanjiMarks(g);
        // Titles above and below the plot, as the page gives its graph.
        g.setTitleTop(kKanjiMark);
        g.setTitleBottom(kKanjiMark);
        g.show();
        g.Refresh();
        const QSize picture = g.picGraph()->size();
        QImage images[2] = {QImage(picture, QImage::Format_RGB32), QImage(picture, QImage::Format_RGB32)};
        for (QImage& image : images) {
            image.setDotsPerMeterX(3780); // 96 dpi
            image.setDotsPerMeterY(3780);
            image.fill(Qt::white);
        }
        {
            QPainter shapesPainter(&images[0]);
            QPainter textsPainter(&images[1]);
            graph::PainterCanvas shapes(shapesPainter, 15, 15, picture.width() * 15.0);
            graph::PainterCanvas texts(textsPainter, 15, 15, picture.width() * 15.0);
            SplitCanvas canvas(shapes, texts);
            canvas.setFont(g.Font());
            graph::PaintContext context;
            context.Kind = TargetKind(kind);
            graph::DrawEvents(g, canvas, context);
        }
        const double frame = (g.PlotTop() + g.PlotHeight()) / 15; // the bottom edge, in pixels
        const int top = int(frame) - 40;
        int gaps[2] = {};
        for (const int s : {kLatinShared, kKanjiShared}) {
            const QString flag = g.SharedFlag(s);
            const int x = int(std::lround(g.xPos(float(g.TimePoint(s).Seconds)) / 15));
            const std::pair<int, int> mark = InkRows(images[0], x - 4, x + 4, top, int(frame) + 4);
            const std::pair<int, int> text = InkRows(images[1], x - 14, x + 14, top, int(frame) + 4);
            const QString where = QStringLiteral("%1 in %2: mark rows %3-%4, text rows %5-%6, frame %7")
                                      .arg(flag, family)
                                      .arg(mark.first)
                                      .arg(mark.second)
                                      .arg(text.first)
                                      .arg(text.second)
                                      .arg(frame);
            QVERIFY2(mark.first >= 0 && text.first >= 0, qPrintable(where));
            const int gap = text.first - mark.second - 1;
            QVERIFY2(gap >= 1, qPrintable(where));
            QVERIFY2(int(frame) - text.second - 1 >= (s == kKanjiShared ? gap : 1), qPrintable(where));
            gaps[s == kKanjiShared] = gap;
        }
        const QString clear = QStringLiteral("clear rows: %1 Latin, %2 kanji, in %3").arg(gaps[0]).arg(gaps[1]).arg(family);
        QVERIFY2(std::abs(gaps[1] - gaps[0]) <= 1, qPrintable(clear));
    }
}

void tst_GraphTraces::imagesAtTwoResolutions_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96") << 96;
    QTest::newRow("600") << 600;
}

void tst_GraphTraces::imagesAtTwoResolutions()
{
    QFETCH(int, dpi);
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[2], QStringLiteral("##0"), 100);
    m.setValueY(0, 0, 10);
    m.setValueY(0, 1, 60);
    m.setEventVisible(0, true);
    FillAxis(m, 2);
    m.setEventX(0, 0, After(30));
    m.setEventFlag(0, 0, QStringLiteral("W"));
    m.setEventCount(0, 1);
    m.setSetDrawLeft(0);
    m.setSetDrawTop(0);
    m.setSetDrawWidth(6000);
    m.setSetDrawHeight(4000);
    m.setDrawLineWidth(2);

    const double unit = 1440.0 / dpi;
    QImage image(int(6000 / unit), int(4000 / unit), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    QCOMPARE(graph::TwipsPerDeviceUnitX(image), unit);
    {
        // The canvas gives the painter back its state before the painter ends.
        graph::PainterCanvas canvas(painter, unit, unit, 6000);
        graph::TargetMetrics metrics = graphtest::FakeMetrics(TargetKind::Form, 6000, 4000);
        metrics.TextWidth = [&canvas](const QString& s) { return canvas.TextWidth(s); };
        metrics.TextHeight = [&canvas](const QString& s) { return canvas.TextHeight(s); };
        m.ApplyLayout(graph::CalcLayout(m, metrics));
        graph::DrawTraces(m, canvas);
        graph::DrawEvents(m, canvas, graph::PaintContext{});
    }
    painter.end();

    const QColor trace = graph::ToQColor(kColors[2]);
    const QPointF middle((m.xPos(0) + m.xPos(60)) / 2, (m.yPos(10) + m.yPos(60)) / 2);
    QVERIFY(NearColour(image, middle.x() / unit, middle.y() / unit, trace));
    // The triangle's centroid, the same twips on both images, is filled.
    const double apexY = m.MarkY(0) - unit;
    const QPointF centroid(m.xPos(30), (apexY + 2 * (m.MarkY(0) - 110)) / 3);
    QCOMPARE(image.pixelColor(int(centroid.x() / unit), int(centroid.y() / unit)), trace);
    QCOMPARE(image.pixelColor(int(centroid.x() / unit), int((m.MarkY(0) + 60) / unit)), QColor(Qt::white));
}

void tst_GraphTraces::thinnedTraceKeepsThePicture_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<float>("penWidth");
    QTest::addColumn<bool>("gaps");
    QTest::newRow("screen") << 96 << 1.0f << false;
    QTest::newRow("screen, wide pen") << 96 << 2.0f << false;
    QTest::newRow("screen, samples without value") << 96 << 1.0f << true;
    QTest::newRow("printer") << 600 << 1.0f << false;
}

// A dense noisy trace with lone peaks, drawn thinned (as the graph draws it) and with every segment: the
// thinned one draws at most about two segments a column, reaches every peak of the full one, and sets no
// pixel outside the full one's envelope.
void tst_GraphTraces::thinnedTraceKeepsThePicture()
{
    QFETCH(int, dpi);
    QFETCH(float, penWidth);
    QFETCH(bool, gaps);
    constexpr int kSamples = 6000;
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[0], QStringLiteral("##0"), 100);
    quint32 noise = 12345;
    for (int n = 0; n < kSamples; ++n) {
        noise = noise * 1103515245u + 12345u;
        float v = 50.0f + 20.0f * std::sin(n / 90.0f) + float((noise >> 16) % 21) - 10.0f;
        if (n % 997 == 500)
            v = 97.0f;
        if (n % 1301 == 650)
            v = 3.0f;
        if (gaps && n % 613 >= 600)
            v = graph::GraphNoValue;
        m.setValueY(0, n, v);
    }
    FillAxis(m, kSamples);
    m.setSetDrawLeft(0);
    m.setSetDrawTop(0);
    m.setSetDrawWidth(6000);
    m.setSetDrawHeight(4000);
    m.setDrawLineWidth(penWidth);
    m.ApplyLayout(graph::CalcLayout(m, graphtest::FakeMetrics(TargetKind::Form, 6000, 4000)));

    const double unit = 1440.0 / dpi;
    const auto paint = [&](bool thinned) {
        QImage image(int(6000 / unit), int(4000 / unit), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            graph::PainterCanvas canvas(painter, unit, unit, 6000);
            if (thinned) {
                graph::DrawTraces(m, canvas);
            } else {
                std::vector<QLineF> all;
                graph::TraceSegments(m, 0, all);
                canvas.setDrawWidth(penWidth);
                canvas.lines(all, kColors[0]);
            }
        }
        painter.end();
        return image;
    };
    const QImage full = paint(false);
    const QImage thinned = paint(true);

    std::vector<QLineF> segments;
    graph::TraceSegments(m, 0, segments);
    QCOMPARE(int(segments.size()), kSamples - 1);
    // A dot (before a sample without value) stands alone and ends a joined run.
    const auto dots = std::count_if(segments.begin(), segments.end(), [](const QLineF& l) { return l.p1() == l.p2(); });
    graph::ThinSegments(segments, unit);
    const double columns = (m.xPos(float((kSamples - 1) * 60)) - m.xPos(0)) / unit + 1;
    QVERIFY2(double(segments.size()) <= 2 * columns + 3 * double(dots) + 2, qPrintable(QString::number(segments.size())));

    // Per column, the rows of the trace's colour: first and last.
    const QColor colour = graph::ToQColor(kColors[0]);
    const auto span = [&](const QImage& image, int x) {
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == colour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return std::pair{top, bottom};
    };
    const int width = full.width();
    std::vector<std::pair<int, int>> f(static_cast<size_t>(width));
    std::vector<std::pair<int, int>> t(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        f[size_t(x)] = span(full, x);
        t[size_t(x)] = span(thinned, x);
    }
    // The pen reaches this far beyond a line's centre, and rasterising may round a row either way.
    const int reach = 1 + int(std::ceil(penWidth));
    int differing = 0;
    for (int x = 0; x < width; ++x) {
        int envelopeTop = full.height(), envelopeBottom = -1, reachedTop = full.height(), reachedBottom = -1;
        for (int k = std::max(0, x - 1); k <= std::min(width - 1, x + 1); ++k) {
            envelopeTop = std::min(envelopeTop, f[size_t(k)].first);
            envelopeBottom = std::max(envelopeBottom, f[size_t(k)].second);
            reachedTop = std::min(reachedTop, t[size_t(k)].first);
            reachedBottom = std::max(reachedBottom, t[size_t(k)].second);
        }
        // Every peak and dip of the full drawing is drawn, in its column or the next one.
        if (f[size_t(x)].second >= 0) {
            QVERIFY2(reachedTop <= f[size_t(x)].first && reachedBottom >= f[size_t(x)].second,
                     qPrintable(QStringLiteral("column %1").arg(x)));
        }
        // Pixels that differ lie inside the full drawing's envelope.
        for (int y = 0; y < full.height(); ++y) {
            const bool a = full.pixelColor(x, y) == colour;
            const bool b = thinned.pixelColor(x, y) == colour;
            if (a == b)
                continue;
            ++differing;
            QVERIFY2(y >= envelopeTop - reach && y <= envelopeBottom + reach, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
    qInfo("%d pixels differ", differing);
}

void tst_GraphTraces::paintSwitches()
{
    ShownGraph s;
    const QImage drawn = s.g.Picture();
    QVERIFY(CountColour(drawn, graph::ToQColor(kColors[0])) > 100);

    // AutoRedraw off: a resize draws nothing new, Refresh does.
    s.g.setAutoRedraw(false);
    s.g.Cls();
    s.g.resize(600, 380);
    QCOMPARE(CountColour(s.g.Picture(), graph::ToQColor(kColors[0])), 0);
    s.g.Refresh();
    QVERIFY(CountColour(s.g.Picture(), graph::ToQColor(kColors[0])) > 100);

    // Without samples a paint keeps the picture as it is.
    s.g.setAutoRedraw(true);
    const QImage before = s.g.Picture();
    s.g.Clear();
    s.g.Refresh();
    QCOMPARE(s.g.Picture(), before);
}

void tst_GraphTraces::keysAndClicks()
{
    ShownGraph s;
    QWidget* pic = s.g.picGraph();
    QCOMPARE(s.g.CursorSample(), 0.0f);
    QTest::keyClick(pic, Qt::Key_Right);
    QTest::keyClick(pic, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(s.g.CursorSample(), 11.0f);
    const int lineX = s.g.linCursor()->x();
    QCOMPARE(lineX, int(std::lround(s.g.xPos(11 * 60.0f) / 15)));
    QVERIFY(s.g.ReadoutText().startsWith(u'[' + graph::AxisDateText(After(660)) + u']'));
    QVERIFY(s.g.lblMsg()->x() > lineX);  // left half: the read-out opens to the right

    QTest::keyClick(pic, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(s.g.LabelOffset(), 10.0f);

    // A host that cancels the key.
    QObject::connect(&s.g, &uclMvkGraph::KeyDown, &s.g, [](qint16& code, qint16&) { code = 0; },
                     Qt::DirectConnection);
    QTest::keyClick(pic, Qt::Key_Left);
    QCOMPARE(s.g.CursorSample(), 11.0f);

    // A click between samples 80 and 81 selects 81; the read-out turns to the left of the line.
    int downs = 0;
    QObject::connect(&s.g, &uclMvkGraph::MouseDown, &s.g,
                     [&downs](qint16& button, qint16&, float&, float&) { downs += button == 1; });
    const int x = int(std::lround(s.g.xPos(80.5f * 60) / 15));
    QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, QPoint(x, 100));
    QCOMPARE(downs, 1);
    QCOMPARE(s.g.CursorSample(), 81.0f);
    QVERIFY(s.g.lblMsg()->x() < s.g.linCursor()->x());
}

void tst_GraphTraces::zoomAndScroll()
{
    ShownGraph s;
    s.g.setCursorSample(3);
    s.g.setZoom(5);
    QCOMPARE(s.g.Zoom(), 5);
    QVERIFY(!s.g.hslWidth()->isHidden());
    QCOMPARE(s.g.hslWidth()->maximum(), 79);
    QCOMPARE(s.g.hslWidth()->pageStep(), 19);
    QCOMPARE(s.g.MaxX(), 19 * 60.0f);
    s.g.Refresh();
    // The picture leaves room for the bar.
    QVERIFY(s.g.picGraph()->height() <= s.g.hslWidth()->y());

    s.g.hslWidth()->setValue(79);
    QCOMPARE(s.g.MinX(), 79 * 60.0f);
    QCOMPARE(s.g.MaxX(), 99 * 60.0f);
    QCOMPARE(s.g.CursorSample(), 79.0f);  // pulled to the window's first sample

    s.g.setZoom(0);  // ignored
    QCOMPARE(s.g.Zoom(), 5);
    s.g.setZoom(1);
    QVERIFY(s.g.hslWidth()->isHidden());
    QCOMPARE(s.g.hslWidth()->value(), 0);
    QCOMPARE(s.g.MinX(), 0.0f);
    QCOMPARE(s.g.MaxX(), 99 * 60.0f);

    // 230 samples at zoom 20: the bar's right end shows the log's last sample.
    ShownGraph l(230);
    l.g.setZoom(20);
    l.g.hslWidth()->setValue(l.g.hslWidth()->maximum());
    QCOMPARE(l.g.hslWidth()->value(), 218);
    QCOMPARE(l.g.MaxX(), 229 * 60.0f);

    ShownGraph one(1);
    one.g.setZoom(5);
    QCOMPARE(one.g.Zoom(), 1);
    QVERIFY(one.g.hslWidth()->isHidden());
}

void tst_GraphTraces::demoTracesAtDesignTime()
{
    uclMvkGraph g;
    g.resize(300, 200);
    g.setDesignMode(true);
    g.Refresh();
    QCOMPARE(g.SampleDataCount(), 3);
    QCOMPARE(g.SampleCount(), 256);
    QCOMPARE(g.ValueName(2), QStringLiteral("Sample3"));
    QCOMPARE(g.valueY(0, 64), 5.0f);
    // No time axis: an empty window and a white picture.
    QCOMPARE(g.XFactor(), 0.0f);
    QCOMPARE(CountColour(g.Picture(), Qt::white), g.Picture().width() * g.Picture().height());
}

void tst_GraphTraces::printedPageHasNoCursor()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ShownGraph s;
    s.g.setCursorSample(50);
    s.g.setCursorColor(Rgb(255, 0, 0));
    s.g.setEventFlag(1000, 40, QStringLiteral("Alarm"));
    s.g.setEventVisible(1000, true);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        const double unit = graph::TwipsPerDeviceUnitX(printer);
        s.g.setSetDrawLeft(float(0.02 * printer.width() * unit));
        s.g.setSetDrawTop(float(0.4 * printer.height() * unit));
        s.g.setSetDrawWidth(float(0.95 * printer.width() * unit));
        s.g.setSetDrawHeight(float(0.45 * printer.height() * unit));
        s.g.setDrawObj({TargetKind::Printer, &printer, &painter, Rgb(255, 255, 255)});
        s.g.Refresh();
        s.g.setDrawObj({});
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The cursor still moved on the picture.
    QVERIFY(!s.g.linCursor()->isHidden());

    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-aa"),
                                              QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                              pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage page(dir.filePath(QStringLiteral("page-1.png")));
    QVERIFY(!page.isNull());
    QVERIFY(CountColour(page, graph::ToQColor(kColors[0])) > 0);  // the trace is there
    QCOMPARE(CountColour(page, QColor(255, 0, 0)), 0);           // the cursor is not
}

QTEST_MAIN(tst_GraphTraces)
#include "tst_GraphTraces.moc"
