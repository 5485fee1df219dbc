// The layout pass: automatic value ranges, scale columns, colour blending, plot rectangle and X window.
#include "RecordingCanvas.h"

#include "graph/GraphLayout.h"

#include <QTest>

#include <cmath>

using graph::GraphModel;
using graph::TargetKind;
using graphtest::FakeMetrics;

// Checks the figures that CalcYScales, CalcLayout, LeftScaleCount and BlendColor return, without
// painting anything. Qt Test runs a slot ending in _data first and then calls its partner once for
// each row. Tests that need a graph build their own GraphModel, fill its samples and time axis,
// and set the host's range, window or rectangle before the calculation. CalcLayout hands back its
// result as a value, so a test passes it to ApplyLayout before it reads the outcome from the
// model.
class tst_GraphLayout : public QObject
{
    Q_OBJECT

private slots:
    void yScales_data();
    void yScales();
    void zoomKeepsTheRange();
    void extremeSamplesGiveAWideRange();
    void leftScaleCount_data();
    void leftScaleCount();
    void blendColor_data();
    void blendColor();
    void plotRectangle_data();
    void plotRectangle();
    void xWindow();
    void scansStopAtTheEndOfTheAxis();
};

namespace {

const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);

// An OleDate counts days, so the seconds are divided by 86400: After(60) lies 1/1440 of a day past
// kStart.
OleDate After(double seconds)
{
    return OleDate(kStart.value() + seconds / 86400.0);
}

// A log of `count` samples, one a minute.
void FillAxis(GraphModel& m, int count, double step = 60)
{
    // Entry 0 goes in first because the seconds of the later entries are counted from it.
    for (int n = 0; n < count; ++n)
        m.setValueX(n, After(n * step));
    // The count is given outright, so values stored at index `count` or beyond stay outside the
    // log.
    m.setSampleCount(count);
}

} // namespace

void tst_GraphLayout::yScales_data()
{
    // Qt Test checks the type of each value against its column. The numbers in the rows therefore
    // need their f suffix; a plain 30.0 would be a double and stop the run.
    QTest::addColumn<float>("fullScale");
    QTest::addColumn<QList<float>>("samples");
    QTest::addColumn<float>("hostMin");
    QTest::addColumn<float>("hostMax");
    QTest::addColumn<float>("minY");
    QTest::addColumn<float>("maxY");
    QTest::addColumn<float>("step");

    using L = QList<float>;
    // The upper end is a multiple of ten for the full scales 100 and 10 and a whole number for 5:
    // 23.4 gives 30, 4.2 gives 6. The step is a tenth of the range, so 0 to 30 has 3 and -4 to 10
    // has 1.4.
    QTest::newRow("23.4 of 100") << 100.f << L{1, 23.4f, 5} << 0.f << 0.f << 0.f << 30.f << 3.f;
    QTest::newRow("24.9") << 100.f << L{24.9f} << 0.f << 0.f << 0.f << 40.f << 4.f;
    QTest::newRow("25") << 100.f << L{25} << 0.f << 0.f << 0.f << 40.f << 4.f;
    QTest::newRow("0.5 in tens") << 10.f << L{0.5f} << 0.f << 0.f << 0.f << 10.f << 1.f;
    QTest::newRow("0.5 in ones") << 5.f << L{0.5f} << 0.f << 0.f << 0.f << 2.f << 0.2f;
    QTest::newRow("4.2 in ones") << 5.f << L{4.2f, 1} << 0.f << 0.f << 0.f << 6.f << 0.6f;
    QTest::newRow("lowest -3.6") << 10.f << L{-3.6f, 5} << 0.f << 0.f << -4.f << 10.f << 1.4f;
    QTest::newRow("lowest -3.4") << 10.f << L{-3.4f, 5} << 0.f << 0.f << -3.f << 10.f << 1.3f;
    // -0.01 marks a missing value and must not pull the lower end below 0. With nothing but such
    // marks there is no range at all, and both ends and the step are 0.
    QTest::newRow("no value is not below 0") << 10.f << L{-0.01f, 5} << 0.f << 0.f << 0.f << 10.f << 1.f;
    QTest::newRow("all without value") << 10.f << L{-0.01f, -0.01f} << 0.f << 0.f << 0.f << 0.f << 0.f;
    QTest::newRow("host range kept") << 100.f << L{23.4f} << 0.f << 50.f << 0.f << 50.f << 5.f;
    // The host's maximum gives way to the automatic 30 while its minimum stays. From 60 to 30 the
    // range is -30 and the step -3. In the next row a maximum of -1 is replaced although it lies
    // above -20.
    QTest::newRow("host min above max") << 100.f << L{23.4f} << 60.f << 50.f << 60.f << 30.f << -3.f;
    QTest::newRow("host min, negative max") << 100.f << L{23.4f} << -20.f << -1.f << -20.f << 30.f << 5.f;
}

void tst_GraphLayout::yScales()
{
    QFETCH(float, fullScale);
    QFETCH(QList<float>, samples);
    QFETCH(float, hostMin);
    QFETCH(float, hostMax);
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), 0, QString(), fullScale);
    for (int n = 0; n < samples.size(); ++n)
        m.setValueY(0, n, samples[n]);
    // A sample past SampleCount does not count, whatever LastSample says.
    m.setValueY(0, static_cast<int>(samples.size()), 999.0f);
    FillAxis(m, static_cast<int>(samples.size()));
    m.setMinY(0, hostMin);
    m.setMaxY(0, hostMax);

    const auto scales = graph::CalcYScales(m, 3000);
    QCOMPARE(scales.size(), size_t(1));
    QTEST(scales[0].MinY, "minY");
    QTEST(scales[0].MaxY, "maxY");
    QTEST(scales[0].PosYStp, "step");
    // The factor is the height divided by the range: 3000 / 30 = 100, or -100 for the range from
    // 60 to 30. An empty range must give 0 instead of a division by zero.
    const float range = scales[0].MaxY - scales[0].MinY;
    QCOMPARE(scales[0].YFactor, range != 0 ? 3000 / range : 0.0f);
}

void tst_GraphLayout::zoomKeepsTheRange()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), 0, QString(), 100);
    // The one high value sits at sample 90, outside the window set later; the samples within that
    // window are all 3 and would give a far smaller range.
    for (int n = 0; n < 100; ++n)
        m.setValueY(0, n, n == 90 ? 80.0f : 3.0f);
    FillAxis(m, 100);
    const auto metrics = FakeMetrics(TargetKind::Picture, 12000, 6000);
    m.ApplyLayout(graph::CalcLayout(m, metrics));
    QCOMPARE(m.MaxY(0), 100.0f);
    // A window of the first twenty samples: the range stays the one of the whole log.
    m.setMinX(0);
    // Window limits are seconds from entry 0, not sample indexes: sample 19, at one a minute, lies
    // at 1140.
    m.setMaxX(19 * 60);
    m.ApplyLayout(graph::CalcLayout(m, metrics));
    QCOMPARE(m.MinY(0), 0.0f);
    QCOMPARE(m.MaxY(0), 100.0f);
    QCOMPARE(m.MaxX(), 1140.0f);
}

// 3e38 is close to the largest float, about 3.4e38, so rounding the upper end up has little room
// before infinity. The test asks only for finite ends that enclose the samples, and for a step and
// factor above zero; the factor is about 3000 / 3e38 = 1e-35.
void tst_GraphLayout::extremeSamplesGiveAWideRange()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), 0, QString(), 100);
    m.setValueY(0, 0, -1e12f);
    m.setValueY(0, 1, 3e38f);
    FillAxis(m, 2);
    const auto scales = graph::CalcYScales(m, 3000);
    QCOMPARE(scales[0].MinY, -1e12f);
    QVERIFY(std::isfinite(scales[0].MaxY));
    QVERIFY(scales[0].MaxY >= 3e38f);
    QVERIFY(std::isfinite(scales[0].PosYStp) && scales[0].PosYStp > 0);
    QVERIFY(std::isfinite(scales[0].YFactor) && scales[0].YFactor > 0);
}

void tst_GraphLayout::leftScaleCount_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("left");
    // The array starts at one slot, hence the index n - 1. The left side stays at two scales from
    // three slots to five, and grows again with the sixth.
    const int expected[] = {0, 1, 2, 2, 2, 3, 4};
    for (int n = 1; n <= 7; ++n)
        QTest::addRow("%d slots", n) << n << expected[n - 1];
}

void tst_GraphLayout::leftScaleCount()
{
    QFETCH(int, slotCount);
    QTEST(graph::LeftScaleCount(slotCount), "left");
}

void tst_GraphLayout::blendColor_data()
{
    QTest::addColumn<qint32>("first");
    QTest::addColumn<qint32>("second");
    QTest::addColumn<qint32>("expected");
    using graph::Rgb;
    QTest::newRow("white, black") << Rgb(255, 255, 255) << Rgb(0, 0, 0) << Rgb(204, 204, 204);
    // Each channel is 0.8 of the first colour plus 0.2 of the second, rounded to the nearest: 192
    // gives 153.6 and so 154. Navy's blue adds 25.6 to 204, which makes 230.
    QTest::newRow("light yellow, black") << Rgb(255, 255, 192) << Rgb(0, 0, 0) << Rgb(204, 204, 154);
    QTest::newRow("white, navy") << Rgb(255, 255, 255) << Rgb(0, 0, 128) << Rgb(204, 204, 230);
}

void tst_GraphLayout::blendColor()
{
    QFETCH(qint32, first);
    QFETCH(qint32, second);
    QTEST(graph::BlendColor(first, second, 0.8f), "expected");
}

void tst_GraphLayout::plotRectangle_data()
{
    QTest::addColumn<QString>("titleTop");
    QTest::addColumn<QString>("titleBottom");
    QTest::addColumn<int>("kind");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");

    // Two "##0.0" traces: one scale each side. LeftSum 500 + 180, RightSum 2 x (500 + 240).
    const QString none;
    const QString title = QStringLiteral("Trend");
    const int picture = int(TargetKind::Picture);
    const int printer = int(TargetKind::Printer);
    QTest::newRow("no title") << none << none << picture << 680.f << 120.f << 10520.f << 6000.f - 240 - 240 - 120;
    // A title adds 240 to what is taken off the height. One title moves the top to 360 whether it
    // stands above or below, and leaves 5160; two titles leave 4920 with the same top.
    QTest::newRow("top title") << title << none << picture << 680.f << 360.f << 10520.f << 6000.f - 240 - 480 - 120;
    QTest::newRow("bottom title") << none << title << picture << 680.f << 360.f << 10520.f << 6000.f - 240 - 480 - 120;
    QTest::newRow("two titles") << title << title << picture << 680.f << 360.f << 10520.f << 6000.f - 240 - 720 - 120;
    // On the printer: the host's rectangle (230, 1000) 9000 x 4000.
    QTest::newRow("printer") << none << none << printer << 230.f + 680 << 1120.f << 9000.f - 1480 << 4000.f - 600;
}

void tst_GraphLayout::plotRectangle()
{
    QFETCH(QString, titleTop);
    QFETCH(QString, titleBottom);
    QFETCH(int, kind);
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), 0, QStringLiteral("##0.0"));
    m.AddSample(QStringLiteral("H2S"), 0, QStringLiteral("##0.0"));
    FillAxis(m, 10);
    m.setTitleTop(titleTop);
    m.setTitleBottom(titleBottom);
    // The host's rectangle is set for all rows, but the picture rows expect figures from the full
    // 12000 x 6000: only the printer row uses it.
    m.setSetDrawLeft(230);
    m.setSetDrawTop(1000);
    m.setSetDrawWidth(9000);
    m.setSetDrawHeight(4000);
    m.setFormatX(QStringLiteral("hh:nn"));
    const graph::GraphLayout l = graph::CalcLayout(m, FakeMetrics(TargetKind(kind), 12000, 6000));
    QTEST(l.PlotLeft, "left");
    QTEST(l.PlotTop, "top");
    QTEST(l.PlotWidth, "width");
    QTEST(l.PlotHeight, "height");
    m.ApplyLayout(l);
    QCOMPARE(m.FormatX(), QStringLiteral("mm/dd hh:nn:ss"));
}

void tst_GraphLayout::xWindow()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"));
    FillAxis(m, 11, 360);  // seconds 0 to 3600
    m.setMinX(500);        // MaxX 0 asks for the whole log, from 0
    const auto metrics = FakeMetrics(TargetKind::Picture, 12000, 6000);
    graph::GraphLayout l = graph::CalcLayout(m, metrics);
    QCOMPARE(l.MinX, 0.0f);
    QCOMPARE(l.MaxX, 3600.0f);
    // A tenth of the window: 3600 / 10.
    QCOMPARE(l.PosXStp, 360.0f);
    QCOMPARE(l.XFactor, l.PlotWidth / 3600.0f);

    // A window turned round keeps its MinX and takes the last sample as its right end.
    m.setMinX(4000);
    m.setMaxX(100);
    l = graph::CalcLayout(m, metrics);
    QCOMPARE(l.MinX, 4000.0f);
    QCOMPARE(l.MaxX, 3600.0f);
    // The width from 4000 to 3600 is -400, so the factor turns negative too.
    QVERIFY(l.XFactor < 0);

    // One sample: an empty window, nothing to draw.
    m.setMinX(0);
    m.setMaxX(0);
    m.setSampleCount(1);
    l = graph::CalcLayout(m, metrics);
    QCOMPARE(l.MaxX, 0.0f);
    QCOMPARE(l.XFactor, 0.0f);
}

void tst_GraphLayout::scansStopAtTheEndOfTheAxis()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"), 0, QString(), 100);
    FillAxis(m, 3);
    // Sample 16360 is the last index of the table, and the count of 30000 points far past it. The
    // expected 7200 and 70 come from that last entry, so the scans must reach it and go no
    // further.
    m.setValueY(0, 16360, 50.0f);
    m.setValueX(16360, After(7200));
    m.setSampleCount(30000);
    const graph::GraphLayout l = graph::CalcLayout(m, FakeMetrics(TargetKind::Picture, 12000, 6000));
    QCOMPARE(l.MaxX, 7200.0f);
    QCOMPARE(l.Slots[0].MaxY, 70.0f);
}

// No GUI application is needed, as the text sizes come from FakeMetrics and not from a real font.
QTEST_GUILESS_MAIN(tst_GraphLayout)
#include "tst_GraphLayout.moc"
