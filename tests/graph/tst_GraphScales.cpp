// Drawing of frame, titles, time axis, grid and value scales: recorded in twips, and in the pixels of images.
#include "RecordingCanvas.h"

#include "graph/GraphPaint.h"
#include "graph/PainterCanvas.h"
#include "graph/uclMvkGraph.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using graph::GraphModel;
using graph::Rgb;
using graph::TargetKind;
using graphtest::DrawOp;
using graphtest::FakeMetrics;
using graphtest::RecordingCanvas;

class tst_GraphScales : public QObject
{
    Q_OBJECT

private slots:
    void fourScalesTwoEachSide();
    void hiddenTraceGivesUpItsColumn();
    void printerRectangle();
    void narrowPatternsKeepLabelsOffTheFrame();
    void widestLabelsKeepClear_data();
    void widestLabelsKeepClear();
    void overlappingTimeLabelsSkipped();
    void gridAndTicks();
    void tinyImagePixels();
    void controlDrawsOnlyAWindowThatIsNotEmpty();
    void controlDrawsOnAnImageTarget();
};

namespace {

const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);
const qint32 kColors[] = {Rgb(200, 0, 0), Rgb(0, 150, 0), Rgb(0, 0, 200), Rgb(150, 0, 150)};
const qint32 kNavy = Rgb(0, 0, 128);

// Four "##0.0" traces over eleven samples, 360 s apart, with values up to 23.4.
void FillFour(GraphModel& m, int traces = 4)
{
    const char* names[] = {"CH4", "OXY", "H2S", "CO"};
    for (int i = 0; i < traces; ++i) {
        m.AddSample(QString::fromLatin1(names[i]), kColors[i], QStringLiteral("##0.0"), 100);
        for (int n = 0; n <= 10; ++n)
            m.setValueY(i, n, n == 5 ? 23.4f : 1.0f);
    }
    for (int n = 0; n <= 10; ++n)
        m.setValueX(n, OleDate(kStart.value() + n * 360 / 86400.0));
    m.setSampleCount(11);
}

// Lays out and draws the scales on a recording canvas.
void Draw(GraphModel& m, RecordingCanvas& canvas, TargetKind kind = TargetKind::Picture)
{
    m.ApplyLayout(graph::CalcLayout(m, FakeMetrics(kind, 12000, 6000)));
    graph::PaintContext context;
    context.Kind = kind;
    graph::DrawScales(m, canvas, context);
}

// The right ends of the scale labels of one colour (the name first).
QList<double> RightEnds(const RecordingCanvas& canvas, qint32 rgb)
{
    QList<double> ends;
    for (const DrawOp& o : canvas.texts(rgb))
        ends.append(o.at.x() + graphtest::FakeTextWidth(o.text));
    return ends;
}

bool Near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// Whether a colour appears within one device unit of a point.
bool NearColour(const QImage& image, int x, int y, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == colour)
                return true;
    return false;
}

} // namespace

void tst_GraphScales::fourScalesTwoEachSide()
{
    GraphModel m;
    FillFour(m);
    RecordingCanvas canvas;
    Draw(m, canvas);
    // Right of the plot the columns begin where the grid's ticks end, four screen pixels (60) out.
    const double right = m.PlotLeft() + m.PlotWidth() + 60;
    const double expected[] = {530, 1060, right + 530, right + 1060};
    for (int i = 0; i < 4; ++i) {
        const QList<DrawOp> texts = canvas.texts(kColors[i]);
        QCOMPARE(texts.size(), 12);  // the name and 11 labels
        QCOMPARE(texts[0].text, m.ValueName(i));
        QCOMPARE(texts[0].at.y(), 30.0);  // two screen pixels below the area's top
        for (double end : RightEnds(canvas, kColors[i]))
            QCOMPARE(end, expected[i]);
        // 0.0 to 30.0 in steps of 3.0, each centred on its grid height.
        QCOMPARE(texts[1].text, QStringLiteral("0.0"));
        QCOMPARE(texts[2].text, QStringLiteral("3.0"));
        QCOMPARE(texts[11].text, QStringLiteral("30.0"));
        QVERIFY(Near(texts[1].at.y(), m.PlotTop() + m.PlotHeight() - 120));
        QVERIFY(Near(texts[11].at.y(), m.PlotTop() - 120));
    }
    QCOMPARE(m.PlotLeft(), 1360.0f);
}

void tst_GraphScales::hiddenTraceGivesUpItsColumn()
{
    GraphModel m;
    FillFour(m);
    RecordingCanvas before;
    Draw(m, before);
    const float left = m.PlotLeft();
    const float width = m.PlotWidth();
    m.setSampleVisible(0, false);
    RecordingCanvas canvas;
    Draw(m, canvas);
    QCOMPARE(canvas.texts(kColors[0]).size(), 0);
    for (double end : RightEnds(canvas, kColors[1]))
        QCOMPARE(end, 530.0);
    QCOMPARE(m.PlotLeft(), left);
    QCOMPARE(m.PlotWidth(), width);
}

void tst_GraphScales::printerRectangle()
{
    GraphModel m;
    FillFour(m);
    m.setSetDrawLeft(230);
    m.setSetDrawTop(2000);
    m.setSetDrawWidth(10000);
    m.setSetDrawHeight(5000);
    m.setTitleTop(QStringLiteral("Interval Trend"));
    m.setTitleBottom(QStringLiteral("S/N 1234"));
    m.setScaleColor(kNavy);
    RecordingCanvas canvas(16000);
    Draw(m, canvas, TargetKind::Printer);
    QCOMPARE(m.PlotLeft(), 230.0f + 1360);
    QCOMPARE(m.PlotTop(), 2000.0f + 240 + 120);
    // Left scales from the page's left edge; names two screen pixels below the rectangle's top.
    for (double end : RightEnds(canvas, kColors[0]))
        QCOMPARE(end, 530.0);
    for (double end : RightEnds(canvas, kColors[1]))
        QCOMPARE(end, 1060.0);
    QCOMPARE(canvas.texts(kColors[0]).first().at.y(), 2030.0);
    // Titles centred on the page, 1.5 lines off the frame.
    const QList<DrawOp> navy = canvas.texts(kNavy);
    QCOMPARE(navy[0].text, QStringLiteral("Interval Trend"));
    QCOMPARE(navy[0].at, QPointF((16000 - 1400) / 2.0, m.PlotTop() - 360.0));
    QCOMPARE(navy[1].text, QStringLiteral("S/N 1234"));
    QCOMPARE(navy[1].at, QPointF((16000 - 800) / 2.0, m.PlotTop() + m.PlotHeight() + 360.0));
    // A printer page is white: the grid is blended with white, whatever the control's background.
    int gridLines = 0;
    for (const DrawOp& o : canvas.ofKind(DrawOp::Line)) {
        if (o.style == graph::DrawStyle::DashDotDot) {
            QCOMPARE(o.rgb, Rgb(204, 204, 230));
            ++gridLines;
        }
    }
    QVERIFY(gridLines >= 9);
}

void tst_GraphScales::narrowPatternsKeepLabelsOffTheFrame()
{
    GraphModel m;
    FillFour(m);
    for (int i = 0; i < 4; ++i)
        m.setFormatY(i, QStringLiteral("#0"));  // 200 wide, where a column is 530
    RecordingCanvas canvas;
    Draw(m, canvas);
    const double left = m.PlotLeft();
    const double right = left + m.PlotWidth();
    for (int i = 0; i < 4; ++i) {
        for (const DrawOp& o : canvas.texts(kColors[i])) {
            const double end = o.at.x() + graphtest::FakeTextWidth(o.text);
            if (i < 2)
                QVERIFY2(end <= left - 60, qPrintable(o.text));  // clear of the ticks
            else
                QVERIFY2(o.at.x() > right && end <= 12000, qPrintable(o.text));
        }
    }
}

void tst_GraphScales::widestLabelsKeepClear_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("h2sHidden");
    const QString english = QStringLiteral("DejaVu Sans");
    const QString japanese = QStringLiteral("Noto Sans CJK JP");
    const int screen = int(TargetKind::Picture);
    const int printer = int(TargetKind::Printer);
    QTest::newRow("English, screen") << english << screen << true << false;
    QTest::newRow("Japanese, screen") << japanese << screen << true << false;
    QTest::newRow("English, printer") << english << printer << true << false;
    QTest::newRow("Japanese, printer") << japanese << printer << true << false;
    QTest::newRow("English, narrow labels") << english << screen << false << false;
    QTest::newRow("English, narrow labels, printer") << english << printer << false << false;
    // H2S hidden: CO's scale takes the first column right of the frame.
    QTest::newRow("English, screen, H2S hidden") << english << screen << true << true;
    QTest::newRow("Japanese, printer, H2S hidden") << japanese << printer << true << true;
}

// The widest labels ("1000.0", "130.0", "-100.0") in a real font: no text of a scale runs into another
// scale's texts, the frame or its ticks, or out of the drawing area; labels that fit keep the 530 columns.
// On both sides a text keeps a tick's length clear of the frame's ticks, so that no label reads as a
// negative number.
void tst_GraphScales::widestLabelsKeepClear()
{
    QFETCH(QString, family);
    QFETCH(int, kind);
    QFETCH(bool, wide);
    QFETCH(bool, h2sHidden);
    // The font measured as the control measures it: on an image of the target's resolution.
    const bool paper = TargetKind(kind) == TargetKind::Printer;
    const double unit = paper ? 2.4 : 15;
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(paper ? 23622 : 3780);
    device.setDotsPerMeterY(paper ? 23622 : 3780);
    QPainter painter(&device);
    QFont font(family, 9);
    font.setBold(true);
    graph::PainterCanvas measure(painter, unit, unit, 16000);
    measure.setFont(font);
    const auto width = [&measure](const QString& s) { return measure.TextWidth(s); };
    const auto height = [&measure](const QString& s) { return measure.TextHeight(s); };

    // HC and OXY left of the plot, H2S and CO right of it: 0 to 1000, 0 to 130, -100 to 10 and 0 to 1000,
    // or each 0 to 30.
    GraphModel m;
    FillFour(m);
    const float lower[] = {0, 0, -100, 0};
    const float upper[] = {1000, 130, 10, 1000};
    for (int i = 0; i < 4; ++i) {
        m.setMinY(i, wide ? lower[i] : 0.0f);
        m.setMaxY(i, wide ? upper[i] : 30.0f);
    }
    m.setSampleVisible(2, !h2sHidden);
    m.setSetDrawLeft(230);
    m.setSetDrawTop(2000);
    m.setSetDrawWidth(10000);
    m.setSetDrawHeight(5000);
    graph::TargetMetrics metrics = FakeMetrics(TargetKind(kind), 12000, 6000);
    metrics.TextWidth = width;
    metrics.TextHeight = height;
    m.ApplyLayout(graph::CalcLayout(m, metrics));
    RecordingCanvas canvas(paper ? 16000 : 12000, unit);
    canvas.measureWidth = width;
    canvas.measureHeight = height;
    graph::PaintContext context;
    context.Kind = TargetKind(kind);
    graph::DrawScales(m, canvas, context);

    if (wide) {
        QCOMPARE(canvas.texts(kColors[0]).last().text, QStringLiteral("1000.0"));
        QCOMPARE(canvas.texts(kColors[1]).last().text, QStringLiteral("130.0"));
        if (!h2sHidden)
            QCOMPARE(canvas.texts(kColors[2])[1].text, QStringLiteral("-100.0"));
        QCOMPARE(canvas.texts(kColors[3]).last().text, QStringLiteral("1000.0"));
        QVERIFY(m.Trace(0).ScaleColumn > 530);
    } else {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m.Trace(i).ScaleColumn, 530.0);
        QCOMPARE(m.PlotLeft(), float((paper ? 230 : 0) + 2 * (width(QStringLiteral("##0.0")) + 180)));
    }
    const double tick = 4 * 15;
    const double left = m.PlotLeft();
    const double right = left + m.PlotWidth();
    const double areaRight = paper ? 230 + 10000 : 12000;
    struct Placed
    {
        int scale;
        QRectF box;
        QString text;
    };
    QList<Placed> placed;
    for (int i = 0; i < 4; ++i) {
        for (const DrawOp& o : canvas.texts(kColors[i])) {
            const QRectF box(o.at, QSizeF(width(o.text), height(o.text)));
            placed.append({i, box, o.text});
            // The ticks reach a tick's length beyond the frame; the texts stand a tick's length further.
            if (i < 2)
                QVERIFY2(box.left() >= 0 && box.right() <= left - 2 * tick, qPrintable(o.text));
            else
                QVERIFY2(box.left() >= right + 2 * tick && box.right() <= areaRight, qPrintable(o.text));
        }
    }
    // Not even touching: a twip more on each side still leaves them apart.
    for (const Placed& a : placed)
        for (const Placed& b : placed)
            if (a.scale < b.scale)
                QVERIFY2(!a.box.adjusted(-1, 0, 1, 0).intersects(b.box),
                         qPrintable(a.text + QStringLiteral(" touches ") + b.text));
}

void tst_GraphScales::overlappingTimeLabelsSkipped()
{
    GraphModel m;
    FillFour(m);
    m.ApplyLayout(graph::CalcLayout(m, FakeMetrics(TargetKind::Picture, 12000, 6000)));
    // Labels 1,400 wide on samples 904 apart: every other one fits.
    const auto labels = graph::TimeLabels(m, graphtest::FakeTextWidth);
    QList<int> samples;
    for (const auto& l : labels)
        samples.append(l.Sample);
    QCOMPARE(samples, (QList<int>{0, 2, 4, 6, 8, 10}));
    for (size_t i = 1; i < labels.size(); ++i)
        QVERIFY(labels[i].X - labels[i].Width / 2 > labels[i - 1].X + labels[i - 1].Width / 2);
    QVERIFY(!labels.front().Grid);  // no grid line on the frame's own edges
    QVERIFY(!labels.back().Grid);
    QVERIFY(labels[1].Grid);
    QCOMPARE(labels[0].X, double(m.PlotLeft()));
    QCOMPARE(labels.back().X, double(m.PlotLeft() + m.PlotWidth()));
    QCOMPARE(labels[1].Text, graph::AxisDateText(m.valueX(2)));

    // A window of half the log: candidates stay spread over the whole log, every (SampleCount / 10)-th sample.
    GraphModel z;
    FillFour(z);
    for (int n = 0; n <= 200; ++n)
        z.setValueX(n, OleDate(kStart.value() + n * 18 / 86400.0));
    z.setSampleCount(201);
    z.setMinX(0);
    z.setMaxX(1800);
    z.ApplyLayout(graph::CalcLayout(z, FakeMetrics(TargetKind::Picture, 30000, 6000)));
    const auto wide = graph::TimeLabels(z, graphtest::FakeTextWidth);
    QVERIFY(!wide.empty());
    for (const auto& l : wide) {
        QCOMPARE(l.Sample % 20, 0);
        QVERIFY(l.Sample <= 100);
    }
}

void tst_GraphScales::gridAndTicks()
{
    GraphModel m;
    FillFour(m);
    RecordingCanvas canvas;
    Draw(m, canvas);
    const double left = m.PlotLeft();
    const double right = left + m.PlotWidth();
    const double bottom = m.PlotTop() + m.PlotHeight();

    QList<DrawOp> boxes = canvas.ofKind(DrawOp::Box);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].lines[0], QLineF(left, m.PlotTop(), right, bottom));
    QCOMPARE(boxes[0].rgb, 0);

    int horizontal = 0;
    int vertical = 0;
    int ticks = 0;
    for (const DrawOp& o : canvas.ofKind(DrawOp::Line)) {
        const QLineF l = o.lines[0];
        if (o.style == graph::DrawStyle::DashDotDot) {
            QCOMPARE(o.rgb, Rgb(204, 204, 204));
            if (l.y1() == l.y2()) {
                ++horizontal;
                QCOMPARE(l.x1(), left);
                QCOMPARE(l.x2(), right);
            } else {
                ++vertical;
                QCOMPARE(l.y1(), double(m.PlotTop()));
                QCOMPARE(l.y2(), bottom);
            }
        } else if (l.y1() == bottom && l.y2() == bottom + 40) {
            ++ticks;
        } else {
            // Value ticks four screen pixels long on both sides.
            QVERIFY(l.x1() == left - 60 || l.x1() == right + 60);
        }
    }
    QCOMPARE(horizontal, 9);
    QCOMPARE(vertical, 4);  // labels 2, 4, 6, 8; none on the edges
    QCOMPARE(ticks, 6);
    QCOMPARE(canvas.texts(0).size(), 6);  // the six time labels, in the scale colour
    QCOMPARE(canvas.texts(0)[0].at.y(), bottom + 80);
}

void tst_GraphScales::tinyImagePixels()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), kColors[0], QStringLiteral("#0"), 100);
    for (int n = 0; n < 4; ++n) {
        m.setValueX(n, OleDate(kStart.value() + n * 600 / 86400.0));
        m.setValueY(0, n, 10.0f * n);
    }
    m.setSampleCount(4);
    m.setScaleColor(kNavy);
    m.setSetDrawLeft(300);
    m.setSetDrawTop(0);
    m.setSetDrawWidth(4500);
    m.setSetDrawHeight(3000);

    QImage image(320, 220, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 DPI: 15 twips a pixel
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph::PainterCanvas canvas(painter, 15, 15, 320 * 15);
    graph::TargetMetrics metrics = FakeMetrics(TargetKind::Form, 4500, 3000);
    metrics.TextWidth = [&canvas](const QString& s) { return canvas.TextWidth(s); };
    metrics.TextHeight = [&canvas](const QString& s) { return canvas.TextHeight(s); };
    m.ApplyLayout(graph::CalcLayout(m, metrics));
    graph::PaintContext context;
    context.Kind = TargetKind::Form;
    graph::DrawScales(m, canvas, context);
    painter.end();

    const QColor grid(204, 204, 230);
    const QColor frame(0, 0, 128);
    const int left = static_cast<int>(m.PlotLeft() / 15);
    const int right = static_cast<int>((m.PlotLeft() + m.PlotWidth()) / 15);
    // The middle grid line's row (a line between two rows lands on one of them).
    int middle = static_cast<int>((m.PlotTop() + m.PlotHeight() / 2) / 15);
    const auto gridCount = [&](int y) {
        int n = 0;
        for (int x = left + 3; x < right - 2; ++x)
            n += image.pixelColor(x, y) == grid;
        return n;
    };
    for (int y : {middle - 1, middle + 1})
        if (gridCount(y) > gridCount(middle))
            middle = y;
    QVERIFY(NearColour(image, left, middle + 3, frame));
    QVERIFY(NearColour(image, right, middle + 3, frame));
    // The middle grid line: dash-dot-dot in the blended colour, nothing else inside the frame.
    int gridPixels = 0;
    for (int x = left + 3; x < right - 2; ++x) {
        const QColor c = image.pixelColor(x, middle);
        QVERIFY2(c == grid || c == QColor(Qt::white), qPrintable(c.name()));
        gridPixels += c == grid;
    }
    QVERIFY(gridPixels > (right - left) / 3);
    QVERIFY(gridPixels < right - left - 6);
}

void tst_GraphScales::controlDrawsOnlyAWindowThatIsNotEmpty()
{
    uclMvkGraph g;
    g.resize(400, 300);
    g.AddSample(QStringLiteral("CO"), kColors[0], QStringLiteral("##0.0"), 100);
    g.setValueX(0, kStart);
    g.setValueY(0, 0, 5.0f);
    g.setSampleCount(1);
    g.Refresh();
    QCOMPARE(g.XFactor(), 0.0f);
    const QImage blank = g.Picture();
    QVERIFY(!blank.isNull());
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7)
            QCOMPARE(blank.pixelColor(x, y), QColor(Qt::white));

    g.setValueX(1, OleDate(kStart.value() + 60 / 86400.0));
    g.setSampleCount(2);
    g.setScaleColor(kNavy);
    g.Refresh();
    QVERIFY(g.XFactor() > 0);
    const double unit = 1440.0 / g.Picture().logicalDpiX();
    QVERIFY(NearColour(g.Picture(), int(g.PlotLeft() / unit), int((g.PlotTop() + 200) / unit), QColor(0, 0, 128)));
}

void tst_GraphScales::controlDrawsOnAnImageTarget()
{
    uclMvkGraph g;
    g.resize(400, 300);
    FillFour(g);
    g.setScaleColor(kNavy);
    QImage page(2000, 1400, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622);  // 600 DPI: 2.4 twips a device unit
    page.setDotsPerMeterY(23622);
    page.fill(Qt::white);
    g.setSetDrawLeft(240);
    g.setSetDrawTop(240);
    g.setSetDrawWidth(4000);
    g.setSetDrawHeight(2800);
    g.setDrawObj({TargetKind::Form, &page, nullptr, Rgb(255, 255, 255)});
    g.Refresh();
    QVERIFY(g.PlotLeft() > 240);
    const double unit = 2.4;
    QVERIFY(NearColour(page, int(g.PlotLeft() / unit), int((g.PlotTop() + 300) / unit), QColor(0, 0, 128)));
    QCOMPARE(page.pixelColor(int(4240 / unit) + 5, int((g.PlotTop() + 300) / unit)),
             QColor(Qt::white));  // nothing beyond the host's rectangle
}

QTEST_MAIN(tst_GraphScales)
#include "tst_GraphScales.moc"
