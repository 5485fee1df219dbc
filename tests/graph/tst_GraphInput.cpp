// Keys, clicks, the event search, zoom and scrolling, and the cursor's read-out, as plain functions.
#include "RecordingCanvas.h"

#include "graph/GraphInput.h"
#include "graph/GraphPaint.h"

#include <QTest>

using graph::GraphModel;

// Calls the graph's input functions directly on a GraphModel or on plain numbers, with no control
// and no real painting. Each test with a _data function runs once per row of it, and QTEST
// compares a result with the column of the given name. Most models get their time axis from
// FillAxis, one sample a minute, so sample n lies at n * 60 seconds and the expected numbers can
// be worked out by hand. Tests that need positions on the plot call Layout after filling the
// model, or apply a layout with a window of their own.
class tst_GraphInput : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void findSampleIndex_data();
    void findSampleIndex();
    void searchEvent_data();
    void searchEvent();
    void zoom_data();
    void zoom();
    void scroll_data();
    void scroll();
    void readoutText();
    void readoutSideAndHeight_data();
    void readoutSideAndHeight();
    void cursorPulledIntoTheWindow_data();
    void cursorPulledIntoTheWindow();
};

namespace {

const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);

OleDate After(double seconds)
{
    // An OleDate counts in days, so 43200 seconds add 0.5.
    return OleDate(kStart.value() + seconds / 86400.0);
}

// The zoom factor is the control's to set; the window maths only read it.
struct ZoomedModel : GraphModel
{
    using GraphModel::setZoomValue;
};

// `count` samples one minute apart.
void FillAxis(GraphModel& m, int count)
{
    for (int n = 0; n < count; ++n)
        m.setValueX(n, After(n * 60.0));
    // Only the count says how many times are valid. Lowering it later leaves the extra times
    // stored, which some tests use on purpose.
    m.setSampleCount(count);
}

// Computes positions from the model as it stands and writes them back into it, so samples, values
// and ranges have to be set first. The fake text measures keep the result independent of installed
// fonts.
void Layout(GraphModel& m)
{
    m.ApplyLayout(graph::CalcLayout(m, graphtest::FakeMetrics(graph::TargetKind::Picture, 12000, 6000)));
}

} // namespace

void tst_GraphInput::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<float>("cursor");
    QTest::addColumn<float>("offset");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<float>("newCursor");
    QTest::addColumn<float>("newOffset");
    using namespace graph;
    // 100 samples, a picture 300 pixels high.
    QTest::newRow("left at 0") << int(KeyLeft) << 0 << 0.f << 0.f << false << 0.f << 0.f;
    QTest::newRow("left") << int(KeyLeft) << 0 << 5.f << 0.f << true << 4.f << 0.f;
    // A step of ten that would pass the first sample isn't shortened: 9 - 10 is below 0, so the
    // cursor stays at 9.
    QTest::newRow("shift left at 9") << int(KeyLeft) << 1 << 9.f << 0.f << false << 9.f << 0.f;
    QTest::newRow("shift left at 10") << int(KeyLeft) << 1 << 10.f << 0.f << true << 0.f << 0.f;
    QTest::newRow("right stops at 99") << int(KeyRight) << 0 << 99.f << 0.f << false << 99.f << 0.f;
    QTest::newRow("right to 99") << int(KeyRight) << 0 << 98.f << 0.f << true << 99.f << 0.f;
    QTest::newRow("shift right 88") << int(KeyRight) << 1 << 88.f << 0.f << true << 98.f << 0.f;
    // Ten steps from 89 would land exactly on the last sample, 99, and are refused, although a
    // single step from 98 may reach it. From 88 the large step goes to 98.
    QTest::newRow("shift right 89") << int(KeyRight) << 1 << 89.f << 0.f << false << 89.f << 0.f;
    // Shift value 2 moves by one, from 89 to 90, where the large step is refused.
    QTest::newRow("ctrl is not shift") << int(KeyRight) << 2 << 89.f << 0.f << true << 90.f << 0.f;
    QTest::newRow("up") << int(KeyUp) << 0 << 3.f << -299.f << true << 3.f << -300.f;
    QTest::newRow("up stops at -H") << int(KeyUp) << 0 << 3.f << -300.f << false << 3.f << -300.f;
    // The limit is tested before the step, not after it: -295 is still above -300, so the full ten
    // are taken and the offset ends at -305.
    QTest::newRow("shift up") << int(KeyUp) << 1 << 3.f << -295.f << true << 3.f << -305.f;
    // An offset already past the limit can still be brought back, one at a time.
    QTest::newRow("down back") << int(KeyDown) << 0 << 3.f << -305.f << true << 3.f << -304.f;
    QTest::newRow("down stops at H") << int(KeyDown) << 1 << 3.f << 300.f << false << 3.f << 300.f;
    QTest::newRow("a host's 0") << 0 << 0 << 3.f << 0.f << false << 3.f << 0.f;
    QTest::newRow("other key") << int('A') << 1 << 3.f << 0.f << false << 3.f << 0.f;
}

void tst_GraphInput::keys()
{
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(float, cursor);
    QFETCH(float, offset);
    const graph::KeyMove m = graph::KeyStep(key, shift, cursor, offset, 100, 300.0f);
    QTEST(m.Moved, "moved");
    QTEST(m.CursorSample, "newCursor");
    QTEST(m.LabelOffset, "newOffset");
}

void tst_GraphInput::findSampleIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("index");
    // The samples lie at 0, 60, 120 and so on up to 540, so 270 falls midway between samples 4 and
    // 5 and gives the later one.
    QTest::newRow("between 4 and 5") << 10 << 270.f << 5;
    // A position exactly on a sample gives the next one. Position 0 is the exception and gives
    // sample 0.
    QTest::newRow("on 4") << 10 << 240.f << 5;
    QTest::newRow("on 0") << 10 << 0.f << 0;
    QTest::newRow("left of 0") << 10 << -30.f << 0;
    QTest::newRow("right of the end") << 10 << 9000.f << 9;
    QTest::newRow("no samples") << 0 << 100.f << 0;
}

void tst_GraphInput::findSampleIndex()
{
    QFETCH(int, count);
    QFETCH(float, x);
    GraphModel m;
    FillAxis(m, 10);
    // The ten times stay stored when the count becomes 0, so the empty case shows that the count
    // is obeyed and not the leftover times.
    m.setSampleCount(count);
    QTEST(graph::FindSampleIndex(m, x), "index");
}

void tst_GraphInput::searchEvent_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("at");  // seconds of the event found
    // Window 0..4000 s: a hit needs less than 100 s and less than 180 units.
    QTest::newRow("99 s away") << 1099.f << 300 << "A" << 1000.0;
    QTest::newRow("101 s away") << 1101.f << 300 << "" << 0.0;
    // The mark row of the first trace is 300, so 479 is 179 away and hits, while 480 is 180 away
    // and misses.
    QTest::newRow("row 179 away") << 1010.f << 479 << "A" << 1000.0;
    QTest::newRow("row 180 away") << 1010.f << 480 << "" << 0.0;
    // The click is exactly on the event at 2000 s and on its row, yet nothing is found, because
    // that event has no flag text.
    QTest::newRow("under an empty flag") << 2000.f << 300 << "" << 0.0;
    QTest::newRow("outside the window") << 4001.f << 300 << "" << 0.0;
    // L at 2990 s and R at 3010 s are both 10 s away, so the row decides: 440 is 10 from R's row
    // 450 and 140 from L's row 300.
    QTest::newRow("same distance, nearer row") << 3000.f << 440 << "R" << 3010.0;
    QTest::newRow("same distance, other row") << 3000.f << 310 << "L" << 2990.0;
}

void tst_GraphInput::searchEvent()
{
    QFETCH(float, x);
    QFETCH(int, y);
    QFETCH(double, at);
    GraphModel m;
    m.AddSample(QStringLiteral("CH4"));
    m.AddSample(QStringLiteral("OXY"));
    m.setValueX(0, kStart);
    m.setEventX(0, 0, After(1000));
    m.setEventFlag(0, 0, QStringLiteral("A"));
    m.setEventX(0, 1, After(2000));  // no flag text
    m.setEventX(0, 2, After(2990));
    m.setEventFlag(0, 2, QStringLiteral("L"));
    m.setEventCount(0, 3);
    m.setEventX(1, 0, After(3010));
    m.setEventFlag(1, 0, QStringLiteral("R"));
    m.setEventCount(1, 1);
    m.setMarkY(0, 300);
    m.setMarkY(1, 450);
    // A layout filled by hand gives the window exactly 0 to 4000 s, with one slot for each of the
    // two traces.
    graph::GraphLayout l;
    l.MinX = 0;
    l.MaxX = 4000;
    l.Slots.resize(2);
    m.ApplyLayout(l);

    const graph::FoundEvent found = graph::SearchEvent(m, x, y);
    QTEST(found.EvtName, "name");
    // Finding nothing is reported as date 0, which the table also writes as 0.0. No event in this
    // test lies at that time.
    QCOMPARE(found.EvtDate, at == 0.0 ? OleDate(0.0) : After(at));

    // Counts beyond what a trace holds are read as what it holds.
    m.setEventCount(1, 30000);
    QTEST(graph::SearchEvent(m, x, y).EvtName, "name");
}

void tst_GraphInput::zoom_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("largeChange");
    QTest::addColumn<int>("lastIndex");
    QTest::newRow("one sample") << 1 << 5 << false << false << 0 << 0 << 0;
    // 100 / 5 gives 20 samples, so the window ends at index 19, the large change is 19, and Max is
    // 99 - 20 = 79.
    QTest::newRow("5 of 100") << 100 << 5 << true << true << 79 << 19 << 19;
    // The whole log fits, so the bar is hidden. The same sum then gives Max = 99 - 100 = -1.
    QTest::newRow("1 of 100") << 100 << 1 << true << false << -1 << 99 << 99;
    // 230 / 20 is cut to 11 samples: the window ends at index 10 and Max is 229 - 11 = 218.
    QTest::newRow("20 of 230") << 230 << 20 << true << true << 218 << 10 << 10;
    QTest::newRow("0 ignored") << 100 << 0 << false << false << 0 << 0 << 0;
    QTest::newRow("negative ignored") << 100 << -2 << false << false << 0 << 0 << 0;
}

void tst_GraphInput::zoom()
{
    QFETCH(int, count);
    QFETCH(int, factor);
    QFETCH(int, lastIndex);
    QFETCH(bool, applies);
    GraphModel m;
    FillAxis(m, count);
    const graph::ZoomWindow z = graph::ZoomFor(m, factor);
    // When the zoom doesn't apply, the other fields aren't checked; the zeros in those rows are
    // only fillers.
    QCOMPARE(z.Applies, applies);
    if (!applies)
        return;
    QTEST(z.BarVisible, "bar");
    QTEST(z.Max, "max");
    QTEST(z.LargeChange, "largeChange");
    QCOMPARE(z.MinX, 0.0f);
    QCOMPARE(z.MaxX, lastIndex * 60.0f);
}

void tst_GraphInput::scroll_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("100 at 5, value 79") << 100 << 5 << 79 << 79 << 99;
    // A scrolled window runs from 0 to 20, one sample further than the 0 to 19 set by zooming at
    // the same factor. Both results are pinned, so a change to one has to leave the other alone.
    QTest::newRow("100 at 5, value 0") << 100 << 5 << 0 << 0 << 20;
    // The window is 230 / 20 = 11 samples further on, so 218 + 11 ends exactly on the last sample,
    // 229.
    QTest::newRow("230 at 20, right end") << 230 << 20 << 218 << 218 << 229;
}

void tst_GraphInput::scroll()
{
    QFETCH(int, count);
    QFETCH(int, factor);
    QFETCH(int, value);
    ZoomedModel m;
    // An earlier, longer log leaves its times behind the current one's end.
    FillAxis(m, count + 5);
    m.setSampleCount(count);
    // ScrollWindow takes the factor from the model, so it has to be set before the call.
    m.setZoomValue(factor);
    const graph::XWindow w = graph::ScrollWindow(m, value);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(w.MinX, first * 60.0f);
    QCOMPARE(w.MaxX, last * 60.0f);
}

void tst_GraphInput::readoutText()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CH4"), 0, QStringLiteral("#0"), 100);
    m.AddSample(QStringLiteral("OXY"), 0, QString(), 25);
    m.AddSample(QStringLiteral("CO"), 0, QStringLiteral("##0.0"), 300);
    FillAxis(m, 10);
    for (int n = 0; n < 10; ++n) {
        m.setValueY(0, n, 12.0f + n);
        // One missing value at sample 4 shows up as dashes there, while sample 5 of the same trace
        // reads 20.9.
        m.setValueY(1, n, n == 4 ? graph::GraphNoValue : 20.9f);
        m.setValueY(2, n, 7.25f);
    }
    // A hidden trace gets no line in the text; the full comparison below would fail on an extra
    // one.
    m.setSampleVisible(2, false);
    Layout(m);
    m.setCursorSample(4);
    const graph::CursorReadout r = graph::Readout(m, 15);
    QCOMPARE(r.Sample, 4);
    // Sample 4 lies at 240 s and its CH4 value is 12 + 4 = 16. Every line ends in a line break,
    // the last one included.
    QCOMPARE(r.Text, u'[' + graph::AxisDateText(After(240)) + QStringLiteral("]\r\nCH4 : 16\r\nOXY : -----\r\n"));
    m.setCursorSample(5);
    // Section 2 is the third line, after the date and CH4.
    QCOMPARE(graph::Readout(m, 15).Text.section(QStringLiteral("\r\n"), 2, 2), QStringLiteral("OXY : 20.9"));
    // The line runs one screen pixel inside the frame at both ends.
    QCOMPARE(r.LineX, double(m.xPos(240)));
    QCOMPARE(r.LineTop, m.PlotTop() + 15.0);
    QCOMPARE(r.LineBottom, m.PlotTop() + m.PlotHeight() - 15.0);
}

void tst_GraphInput::readoutSideAndHeight_data()
{
    QTest::addColumn<float>("cursor");
    QTest::addColumn<float>("lowValue");
    QTest::addColumn<float>("offset");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("heldAtBottom");
    // Eleven samples: sample 5 is the window's middle.
    QTest::newRow("left half") << 2.f << 10.f << 0.f << true << false;
    // The exact middle, 300 of 600 s, still puts the label on the right; from sample 6 on it goes
    // to the left of the line.
    QTest::newRow("middle") << 5.f << 10.f << 0.f << true << false;
    QTest::newRow("right half") << 6.f << 10.f << 0.f << false << false;
    QTest::newRow("offset 5") << 2.f << 10.f << 5.f << true << false;
    // The value -50 is below the range's lower end of 0, so the lowest point is held at the
    // frame's bottom edge. The offset of -2 then lifts the label by 30 twips.
    QTest::newRow("below the frame") << 8.f << -50.f << -2.f << false << true;
}

void tst_GraphInput::readoutSideAndHeight()
{
    QFETCH(float, cursor);
    QFETCH(float, lowValue);
    QFETCH(float, offset);
    QFETCH(bool, heldAtBottom);
    GraphModel m;
    m.AddSample(QStringLiteral("CH4"), 0, QStringLiteral("#0"), 100);
    m.AddSample(QStringLiteral("CO"), 0, QStringLiteral("#0"), 100);
    FillAxis(m, 11);
    for (int n = 0; n < 11; ++n) {
        m.setValueY(0, n, 50.0f);
        m.setValueY(1, n, 20.0f);
    }
    m.setMinY(0, 0);
    m.setMaxY(0, 100);
    m.setMinY(1, 0);
    m.setMaxY(1, 100);
    // Changes only the sample under the cursor. The other trace stays at 50, so this one is the
    // lowest point.
    m.setValueY(1, int(cursor), lowValue);
    m.setSampleVisible(1, false);  // hidden, and still the lowest point
    Layout(m);
    m.setCursorSample(cursor);
    const graph::CursorReadout r = graph::Readout(m, 15);
    QTEST(r.LabelRight, "right");
    const double bottom = m.PlotTop() + m.PlotHeight();
    QCOMPARE(r.LowestY, heldAtBottom ? bottom : double(m.yPos(lowValue, 1)));

    const QPointF at = graph::LabelPosition(r, 900, 720, offset, 15, 15);
    // The label's bottom edge sits at the lowest point, moved by the offset in pixels: an offset
    // of 5 puts it 75 twips lower.
    QCOMPARE(at.y(), r.LowestY - 720 + offset * 15);
    // Two pixels, 30 twips, separate label and line. On the left side the label's width of 900 has
    // to be taken off as well.
    QCOMPARE(at.x(), r.LabelRight ? r.LineX + 30 : r.LineX - 900 - 30);
}

void tst_GraphInput::cursorPulledIntoTheWindow_data()
{
    QTest::addColumn<float>("cursor");
    QTest::addColumn<float>("minX");
    QTest::addColumn<float>("maxX");
    QTest::addColumn<float>("expected");
    QTest::newRow("inside stays") << 12.f << 600.f << 1800.f << 12.f;
    QTest::newRow("left of MinX on a sample") << 3.f << 600.f << 1800.f << 10.f;
    // 630 s lies between samples 10 and 11, and the cursor goes to the earlier one, which is just
    // outside the window.
    QTest::newRow("left of MinX between samples") << 3.f << 630.f << 1800.f << 10.f;
    QTest::newRow("right of MaxX") << 40.f << 600.f << 1800.f << 30.f;
    // 1830 s is halfway between samples 30 and 31; here, too, the earlier one is taken.
    QTest::newRow("right of MaxX between samples") << 40.f << 600.f << 1830.f << 30.f;
    // No sample lies in this window, so the cursor ends on the first one instead of a negative
    // index.
    QTest::newRow("window before the log") << 5.f << -200.f << -100.f << 0.f;
    // A cursor far beyond the 50 samples is treated like any other to the right of the window and
    // lands on 1800 / 60 = 30.
    QTest::newRow("beyond the axis") << 40000.f << 600.f << 1800.f << 30.f;
    QTest::newRow("below the axis") << -7.f << 600.f << 1800.f << 10.f;
}

void tst_GraphInput::cursorPulledIntoTheWindow()
{
    QFETCH(float, cursor);
    QFETCH(float, minX);
    QFETCH(float, maxX);
    GraphModel m;
    m.AddSample(QStringLiteral("CH4"));
    FillAxis(m, 50);
    Layout(m);
    graph::GraphLayout l = graph::CalcLayout(m, graphtest::FakeMetrics(graph::TargetKind::Picture, 12000, 6000));
    // Only the window is replaced; the rest of the computed layout stays, so the read-out still
    // has a proper plot to work with.
    l.MinX = minX;
    l.MaxX = maxX;
    m.ApplyLayout(l);
    m.setCursorSample(cursor);
    QTEST(graph::Readout(m, 15).CursorSample, "expected");
}

// Sets up just a QCoreApplication, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(tst_GraphInput)
#include "tst_GraphInput.moc"
