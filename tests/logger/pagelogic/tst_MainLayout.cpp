// Layout rules of the main window against a worked example and the column-width tables.
#include "logger/pagelogic/MainLayout.h"

#include <QTest>

using namespace MainLayout;

// Feeds page sizes, column counts and needed heights or widths into the layout functions and
// compares the rectangles and column widths they return; no window is involved. The frame test
// turns a client area of 12000 x 8000 into a page of 10320 x 7820, and the page tests take that
// page as their input. Controls inside a frame are placed relative to that frame, not to the page.
// Column widths come back as an ordered list of column and width, where an empty list means that
// the widths are left alone.
Q_DECLARE_METATYPE(MainLayout::ColumnWidths)

class tst_MainLayout : public QObject
{
    Q_OBJECT

private slots:
    void outerMinimum();
    void frameOfTheWorkedExample();
    void downloadPage();
    void instrumentsPage();
    void instrumentsColumns_data();
    void instrumentsColumns();
    void alarmPointColumns_data();
    void alarmPointColumns();
    void dataPage();
    void dataColumns_data();
    void dataColumns();
    void dataPageSheetNeeds_data();
    void dataPageSheetNeeds();
    void browsePage();
    void browseGraphRowsInsideThePage_data();
    void browseGraphRowsInsideThePage();
    void browseColumns_data();
    void browseColumns();
    void historyPage();
    void optionPage();
    void optionColumns_data();
    void optionColumns();
};

namespace {

// The page of the worked example: a client area of 12000 x 8000.
const QSizeF kPage(10320, 7820);

// Keeps order and duplicates: a column may stand twice, as in {4, 1890}, {4, 100}, and both
// entries are compared.
ColumnWidths W(std::initializer_list<std::pair<int, int>> list)
{
    return ColumnWidths(list);
}

// The edge is top plus height with nothing taken off, so two boxes touch when this equals the top
// of the next one.
double Bottom(const Rect& r)
{
    return r.top() + r.height();
}

double Right(const Rect& r)
{
    return r.left() + r.width();
}

} // namespace

// Width and height are raised to their minimum independently: 15000 x 8000 keeps its width and
// gets the height 8250.
void tst_MainLayout::outerMinimum()
{
    QCOMPARE(ClampOuterSize({11000, 8000}), QSizeF(11640, 8250));
    QCOMPARE(ClampOuterSize({15000, 8000}), QSizeF(15000, 8250));
    QCOMPARE(ClampOuterSize({12000, 9000}), QSizeF(12000, 9000));
}

void tst_MainLayout::frameOfTheWorkedExample()
{
    const Frame f = LayOutFrame(12000, 8000);
    QCOMPARE(f.MenuWidth, 1440.0);
    // The page takes what the menu leaves: 12000 - 1440 - 240 = 10320 wide and 8000 - 180 = 7820
    // high.
    QCOMPARE(f.ViewFrame, Rect(0, 120, 10320, 7820));
    QCOMPARE(f.Menu.size(), size_t(6));
    // The 840 is the 180 above the first button, five gaps of 120 and 60 below the last one, which
    // leaves six equal heights of about 1193.3.
    QCOMPARE(f.Menu[0], Rect(10440, 180, 1440, (8000.0 - 840) / 6));
    for (size_t i = 1; i < 6; ++i) {
        QCOMPARE(f.Menu[i].left(), 10440.0);
        QCOMPARE(f.Menu[i].top(), Bottom(f.Menu[i - 1]) + 120);
    }
    // The last button ends level with the page frame, whose bottom is 120 + 7820 = 7940.
    QCOMPARE(Bottom(f.Menu[5]), 7940.0);
}

void tst_MainLayout::downloadPage()
{
    DownloadInput in;
    in.Page = kPage;
    // The height of the title above the log shifts the log down, as the sum for its top shows: 240
    // + 612 + 60 + 195 + 120 = 1227.
    in.TitleHeight = 195;
    const DownloadLayout l = LayOutDownloadPage(in);
    QCOMPARE(l.Status, Rect(120, 240, 6192, 612));
    QCOMPARE(l.Log.width(), 6192.0);
    // This is 0.55 of the page height, 7820.
    QCOMPARE(l.Log.height(), 4301.0);
    QCOMPARE(l.Log.top(), 240 + 612 + 60 + 195 + 120.0);
    QCOMPARE(l.Auto, Rect(6372, 240, 3888, 852));
    // Starts exactly where the box above it ends, 240 + 852 = 1092, and runs down to 120 above the
    // page's bottom: 7820 - 1092 - 120 = 6608.
    QCOMPARE(l.Commands, Rect(6372, 1092, 3888, 6608));
    // Relative to the command frame, so the left is 120 and not 6492; the width is the frame's
    // 3888 less 120 on both sides.
    QCOMPARE(l.CommandButtons[0], Rect(120, 240, 3648, (6608.0 - 900) / 9));
    // Both columns end 120 above the page's bottom edge.
    QCOMPARE(Bottom(l.Identity), kPage.height() - 120);
    QCOMPARE(Bottom(l.Commands), kPage.height() - 120);
    QCOMPARE(Right(l.Commands), kPage.width() - 60);
    // Lamps at the quarters of the status box, each caption 60 right of its lamp.
    QCOMPARE(l.Lamps[0].left(), 120.0);
    QCOMPARE(l.Lamps[3].left(), 4644.0);
    // The second lamp stands at a quarter of 6192, which is 1548; 200 is the lamp's own width.
    QCOMPARE(l.LampCaptionLeft[1], 1548 + 200 + 60.0);
    // A caption too wide for its quarter pushes the next lamp right instead of under it.
    in.LampCaptionText = {1500, 0, 0, 0};
    // The caption ends at 1880, past the quarter at 1548, so the lamp moves to 2000.
    QCOMPARE(LayOutDownloadPage(in).Lamps[1].left(), 120 + 200 + 60 + 1500 + 120.0);
    // The push does not carry on: with an empty caption the second lamp's group ends well before
    // the middle, so the third lamp keeps its place at 3096.
    QCOMPARE(LayOutDownloadPage(in).Lamps[2].left(), 3096.0);
    // The local import takes the eighth place of the button stack.
    QCOMPARE(Bottom(l.Import), 280 + 8.0 / 9 * 6608);
    // The identity box is centred across its frame and 240 above its middle.
    QCOMPARE(l.IdentityPanel.left() + l.IdentityPanel.width() / 2, l.Identity.width() / 2);
    // Measured inside the identity frame, which is why the frame's own left and top do not enter
    // the sum.
    QCOMPARE(l.IdentityPanel.top() + l.IdentityPanel.height() / 2, l.Identity.height() / 2 - 240);
}

void tst_MainLayout::instrumentsPage()
{
    InstrumentsInput in;
    in.Page = kPage;
    in.BumpSupported = true;
    InstrumentsLayout l = LayOutInstrumentsPage(in);
    QCOMPARE(l.Status, Rect(120, 240, 2580, 3519));
    QVERIFY(l.BumpVisible);
    // The 120 taken off each half makes room for the gap above each table, so the two tables
    // together end level with the status box.
    QCOMPARE(l.Calibration, Rect(2820, 360, 7380, 3519 / 2.0 - 120));
    // 1639.5 + 480 is the first table's bottom at 1999.5 plus a gap of 120; the table ends at
    // 3759, the status box's bottom.
    QCOMPARE(l.Bump, Rect(2820, l.Calibration.height() + 480, 7380, 3519 / 2.0 - 120));
    QCOMPARE(l.Sensor, Rect(120, 3879, 10080, 7820 - 3759 - 360.0));

    // Tables whose rows need more than their share keep that height; the sensor table starts under them
    // and keeps its bottom.
    in.CalibrationNeeds = 1800;
    // Both needs exceed the share of 1639.5, so both tables grow and the second moves down as
    // well: 360 + 1800 + 120 = 2280.
    in.BumpNeeds = 1900;
    l = LayOutInstrumentsPage(in);
    QCOMPARE(l.Calibration, Rect(2820, 360, 7380, 1800));
    QCOMPARE(l.Bump, Rect(2820, 2280, 7380, 1900));
    // The second table now ends at 4180, so the sensor table starts at 4300 and gives up height;
    // its bottom stays at 7580.
    QCOMPARE(l.Sensor, Rect(120, 4300, 10080, 7580 - 4300.0));
    // The needs are cleared so that the next case shows the plain share again.
    in.CalibrationNeeds = 0;
    in.BumpNeeds = 0;

    in.BumpSupported = false;
    l = LayOutInstrumentsPage(in);
    QVERIFY(!l.BumpVisible);
    // Without the second table the first takes the whole height: 360 + 3399 = 3759, level with the
    // status box.
    QCOMPARE(l.Calibration.height(), 3519 - 120.0);
}

void tst_MainLayout::instrumentsColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("columns");
    QTest::addColumn<ColumnWidths>("calibration");
    QTest::addColumn<ColumnWidths>("bump");

    // vfgInst is 7380 wide; vfgBump (hidden, not moved) 4935.
    const ColumnWidths five = W({{0, 1402}, {1, 1845}, {2, 886}, {3, 886}});
    // The same first shares taken of 4935: 0.19 gives 937.65, so 938. Here the last two of five
    // columns are left alone.
    const ColumnWidths fiveBump = W({{0, 938}, {1, 1234}, {2, 592}});
    const ColumnWidths six = W({{0, 1402}, {1, 1845}, {2, 886}, {3, 886}, {4, 886}});
    const ColumnWidths sixBump = W({{0, 938}, {1, 1234}, {2, 888}, {3, 888}});
    QTest::newRow("EN 5") << "EN" << 5 << five << fiveBump;
    QTest::newRow("JP 5") << "JP" << 5 << five << fiveBump;
    QTest::newRow("EN 6") << "EN" << 6 << six << sixBump;
    QTest::newRow("JP 6") << "JP" << 6 << six << sixBump;
    // Widths exist for five and six columns in the two listed languages; other counts or languages
    // must give an empty list.
    QTest::newRow("EN 4") << "EN" << 4 << W({}) << W({});
    QTest::newRow("EN 7") << "EN" << 7 << W({}) << W({});
    QTest::newRow("other language") << "FR" << 6 << W({}) << W({});
}

void tst_MainLayout::instrumentsColumns()
{
    QFETCH(QString, language);
    QFETCH(int, columns);
    QFETCH(ColumnWidths, calibration);
    QFETCH(ColumnWidths, bump);
    InstrumentsInput in;
    in.Page = kPage;
    in.Language = language;
    in.CalibrationColumns = columns;
    // A table that is not shown gets no new rectangle, so its columns are shared out from the
    // width it has now.
    in.BumpWidthNow = 4935;
    const InstrumentsLayout l = LayOutInstrumentsPage(in);
    QCOMPARE(l.CalibrationWidths, calibration);
    QCOMPARE(l.BumpWidths, bump);
}

void tst_MainLayout::alarmPointColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<ColumnWidths>("widths");
    // vfgInstSensor is 10080 wide: a quarter for the gas, the rest shared, then a narrow end column.
    QTest::newRow("5 columns") << 5 << W({{0, 2520}, {1, 1890}, {2, 1890}, {3, 1890}, {4, 1890}, {4, 100}});
    QTest::newRow("2 columns") << 2 << W({{0, 2520}, {1, 7560}, {1, 100}});
    // With a single column there is nothing to divide the rest among, so the share step must be
    // skipped and not divide by zero.
    QTest::newRow("1 column") << 1 << W({{0, 2520}, {0, 100}});
    QTest::newRow("none") << 0 << W({});
}

void tst_MainLayout::alarmPointColumns()
{
    QFETCH(int, columns);
    QFETCH(ColumnWidths, widths);
    InstrumentsInput in;
    in.Page = kPage;
    in.SensorColumns = columns;
    QCOMPARE(LayOutInstrumentsPage(in).SensorWidths, widths);
}

void tst_MainLayout::dataPage()
{
    DataInput in;
    in.Page = kPage;
    const DataLayout l = LayOutDataPage(in);
    QCOMPARE(l.Tree, Rect(120, 240, 3612, 5865));
    // Follows the tree without a gap, 240 + 5865 = 6105, and ends 120 above the page's bottom.
    QCOMPARE(l.Group, Rect(120, 6105, 3612, 7820 - 6105 - 120.0));
    // The sheets take the width right of the tree, 10320 - 3852 - 120 = 6348, and 0.42 of the page
    // height each.
    QCOMPARE(l.List, Rect(3852, 240, 6348, 0.42 * 7820));
    QCOMPARE(l.Detail, Rect(3852, Bottom(l.List) + 120, 6348, 0.42 * 7820));
    // The view button gets the height that is left: the detail sheet ends at 6928.8, so it starts
    // at 7168.8, is 411.2 high and ends at 7580.
    QCOMPARE(l.View, Rect(3732 + 180 + 0.48 * 6348 / 2, Bottom(l.Detail) + 240, 0.48 * 6348, 7820 - Bottom(l.Detail) - 480));
}

void tst_MainLayout::dataColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("columns");
    QTest::addColumn<ColumnWidths>("widths");
    // vfgLog is 6348 wide.
    QTest::newRow("2, any language") << "JP" << 2 << W({{0, 1904}});
    QTest::newRow("3") << "EN" << 3 << W({{0, 1904}, {1, 2222}});
    // The first column gets 0.3 of 6348; the remaining 0.7 is divided by three although two
    // columns are listed, so the last one has its third left over.
    QTest::newRow("4") << "EN" << 4 << W({{0, 1904}, {1, 1481}, {2, 1481}});
    QTest::newRow("5 EN") << "EN" << 5 << W({{0, 1587}, {1, 1111}, {2, 1111}, {3, 1111}});
    QTest::newRow("5 JP") << "JP" << 5 << W({{0, 1270}, {1, 1270}, {2, 1270}, {3, 1270}});
    // For seven columns it is the other languages that get widths; English has none, the reverse
    // of the rule on the instruments page.
    QTest::newRow("7 EN: no change") << "EN" << 7 << W({});
    QTest::newRow("7 other") << "FR" << 7 << W({{0, 1270}, {1, 846}, {2, 846}, {3, 846}, {4, 846}, {5, 846}});
    QTest::newRow("6: no change") << "EN" << 6 << W({});
}

void tst_MainLayout::dataColumns()
{
    QFETCH(QString, language);
    QFETCH(int, columns);
    QFETCH(ColumnWidths, widths);
    DataInput in;
    in.Page = kPage;
    in.Language = language;
    in.DetailColumns = columns;
    QCOMPARE(LayOutDataPage(in).DetailWidths, widths);
}

void tst_MainLayout::dataPageSheetNeeds_data()
{
    QTest::addColumn<double>("needs");
    QTest::addColumn<double>("tree");
    // The tree is 3612 wide and keeps its grouping boxes' 2655 and 120 either side: it can give 717.
    QTest::newRow("not asked") << 0.0 << 3612.0;
    QTest::newRow("fits") << 6348.0 << 3612.0;
    QTest::newRow("lacks 200") << 6548.0 << 3412.0;
    // 7064 - 6348 = 716 is just within the 717 the tree can give; the next row lacks 722 and gets
    // nothing.
    QTest::newRow("lacks nearly all the tree can give") << 7064.0 << 2896.0;
    QTest::newRow("lacks more than the tree can give") << 7070.0 << 3612.0;
}

// A sheet that would scroll sideways takes what it lacks from the tree, all of it or nothing.
void tst_MainLayout::dataPageSheetNeeds()
{
    QFETCH(double, needs);
    QFETCH(double, tree);
    DataInput in;
    in.Page = kPage;
    in.Language = QStringLiteral("EN");
    in.DetailColumns = 5;
    in.DetailNeeds = needs;
    const DataLayout l = LayOutDataPage(in);
    QCOMPARE(l.Tree, Rect(120, 240, tree, 5865));
    QCOMPARE(l.Group.width(), tree);
    // The grouping boxes stay centred in the narrowed frame. At 2896 their left is 1448 - 1327.5 =
    // 120.5, just inside the margin of 120.
    QCOMPARE(l.GroupPanel.left(), tree / 2 - 2655 / 2.0);
    // What the tree gives goes to the sheet in full: with the tree at 3412 this is 6548, exactly
    // the need.
    const double sheet = kPage.width() - 120 - tree - 240;
    QCOMPARE(l.List, Rect(Right(l.Tree) + 120, 240, sheet, 0.42 * 7820));
    QCOMPARE(l.Detail, Rect(Right(l.Tree) + 120, Bottom(l.List) + 120, sheet, 0.42 * 7820));
    QCOMPARE(l.View.width(), 0.48 * sheet);
    // The column shares follow the widened sheet, not the normal 6348, so the widths must be
    // worked out after the tree has given way.
    QCOMPARE(l.DetailWidths.front(), std::make_pair(0, ColumnWidth(0.25 * sheet)));
}

void tst_MainLayout::browsePage()
{
    BrowseInput in;
    in.Page = kPage;
    // Equal boxes make the rows under the graph easy to work out; later tests vary the height.
    in.Boxes.fill(QSizeF(1000, 252));
    in.ZoomLabel = QSizeF(400, 200);
    BrowseLayout l = LayOutBrowsePage(in);
    // A fresh input shows the table and not the graph, and the gas boxes, which go with the graph,
    // are hidden.
    QVERIFY(l.TableShown && !l.GraphShown && l.HideGasBoxes && !l.SummaryPlaced);
    QCOMPARE(l.GraphOption.left(), 120 + 855 + 120.0);
    QCOMPARE(l.Condensed.left(), 120 + 855 + 120 + 855 + 120 + 1215 + 120.0);
    QCOMPARE(l.Table, Rect(120, 612, 10080, 7820 - 492 - 240.0));
    QCOMPARE(Bottom(l.Table), 7820 - 120.0);
    // The graph is laid out even while it is hidden, because the boxes and the zoom list below
    // take their place from its bottom.
    QCOMPARE(Bottom(l.Graph), 7820 - 800.0);
    // The third gas box starts at the middle of the page, 10320 / 2.
    QCOMPARE(l.Boxes[2].topLeft(), QPointF(5160, Bottom(l.Graph) + 120));
    QCOMPARE(l.Zoom.left(), 120 + 400 + 240.0);
    QCOMPARE(l.Boxes[6].top(), Bottom(l.Boxes[0]));
    // Return meets the table's right edge; a gap of 240 before Summary; Summary, Export and Print touch.
    QCOMPARE(Right(l.Buttons[4]), Right(l.Table));
    // Read from the right the buttons run 4, 3, 2, 0; index 1 is not part of this chain, so the
    // index does not give the position.
    QCOMPARE(l.Buttons[4].left() - Right(l.Buttons[3]), 240.0);
    QCOMPARE(Right(l.Buttons[2]), l.Buttons[3].left());
    QCOMPARE(Right(l.Buttons[0]), l.Buttons[2].left());
    QCOMPARE(l.Buttons[0].width(), 0.12 * 10080);

    in.TableView = false;
    in.GraphView = true;
    in.SummaryVisible = true;
    l = LayOutBrowsePage(in);
    QVERIFY(!l.TableShown && l.GraphShown && !l.HideGasBoxes && l.SummaryPlaced);
    // The summary pushes in at the top with 0.3 of the page height, 2346, and the table moves from
    // 612 to 3078.
    QCOMPARE(l.Summary, Rect(120, 612, 10080, 0.3 * 7820));
    QCOMPARE(l.Table.top(), Bottom(l.Summary) + 120);
    // The graph's bottom does not move for the summary, so the summary's height comes off the
    // graph's top.
    QCOMPARE(Bottom(l.Graph), 7820 - 800.0);
}

void tst_MainLayout::browseGraphRowsInsideThePage_data()
{
    QTest::addColumn<double>("boxHeight");
    QTest::addColumn<double>("zoomHeight");
    QTest::addColumn<bool>("summary");
    // These heights need 120 + 300 + 345 = 765 plus the frame line.
    QTest::newRow("design's heights") << 300.0 << 345.0 << false;
    QTest::newRow("design's heights, summary") << 300.0 << 345.0 << true;
    // Here the rows need 870 before the frame line is added, more than the 800 kept by design, so
    // the graph has to end higher.
    QTest::newRow("taller font") << 360.0 << 390.0 << false;
    QTest::newRow("taller font, summary") << 360.0 << 390.0 << true;
    // Shows that the second row counts with its tallest control: 480 from the zoom list, not 300
    // from the boxes.
    QTest::newRow("tall second row only") << 300.0 << 480.0 << false;
}

// The two rows under the graph (gas boxes; zoom and the other boxes) end inside the page's frame line: the
// graph ends 800 above the page's bottom as designed, higher where taller rows need it.
void tst_MainLayout::browseGraphRowsInsideThePage()
{
    QFETCH(double, boxHeight);
    QFETCH(double, zoomHeight);
    QFETCH(bool, summary);
    BrowseInput in;
    in.Page = kPage;
    in.TableView = false;
    in.GraphView = true;
    in.SummaryVisible = summary;
    in.Boxes.fill(QSizeF(1000, boxHeight));
    in.ZoomLabel = QSizeF(400, 270);
    in.Zoom = QSizeF(1452, zoomHeight);
    const BrowseLayout l = LayOutBrowsePage(in);
    // The gap under the graph, the first row, the taller of the two kinds of control in the second
    // row, and the frame line that must stay uncovered.
    const double rows = 120 + boxHeight + std::max(zoomHeight, boxHeight) + kPageFrameLine;
    QCOMPARE(Bottom(l.Graph), 7820 - std::max(800.0, rows));
    // Collects the lowest edge over all the boxes, the zoom list and its label, so it does not
    // matter which one reaches furthest down.
    double lowest = 0;
    for (const Rect& r : l.Boxes)
        lowest = std::max(lowest, Bottom(r));
    lowest = std::max({lowest, Bottom(l.Zoom), Bottom(l.ZoomLabel)});
    QVERIFY(lowest <= 7820 - kPageFrameLine);
    // The second row starts under the first, the zoom list under no box.
    QCOMPARE(l.Zoom.top(), Bottom(l.Boxes[0]));
    QCOMPARE(l.Boxes[4].top(), l.Zoom.top());
    // Raising the bottom for tall rows while the summary lowers the top must still leave some
    // graph between them.
    QVERIFY(l.Graph.height() > 0);
}

void tst_MainLayout::browseColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("summaryColumns");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<ColumnWidths>("summary");
    // vfgBrowse and vfgSummary are 10080 wide.
    QTest::newRow("2") << 2 << 0 << W({{0, 2923}}) << W({});
    // Shares of 10080: 0.07 gives 705.6, 0.22 gives 2217.6 and 0.355 gives 3578.4, rounded to the
    // nearest whole number. The last column is left out.
    QTest::newRow("4") << 4 << 0 << W({{0, 706}, {1, 2218}, {2, 3578}}) << W({});
    // The one count for which the last column is set too: 706 + 1915 + 6 * 1243 = 10079, the full
    // width but for rounding.
    QTest::newRow("8: all eight") << 8 << 0
                                  << W({{0, 706}, {1, 1915}, {2, 1243}, {3, 1243}, {4, 1243}, {5, 1243}, {6, 1243}, {7, 1243}})
                                  << W({});
    // The eight listed widths add up to 8873, which leaves about 1207 for the ninth, close to its
    // neighbours' 1210.
    QTest::newRow("9") << 9 << 0 << W({{0, 504}, {1, 1613}, {2, 706}, {3, 1210}, {4, 1210}, {5, 1210}, {6, 1210}, {7, 1210}})
                       << W({});
    QTest::newRow("1: no change") << 1 << 0 << W({}) << W({});
    QTest::newRow("10: no change") << 10 << 0 << W({}) << W({});
    // The first column takes 0.26 and the other three share 0.74, about 2486 each; the last one is
    // again not listed.
    QTest::newRow("summary of 4") << 0 << 4 << W({}) << W({{0, 2621}, {1, 2486}, {2, 2486}});
    QTest::newRow("summary of 2") << 0 << 2 << W({}) << W({{0, 2621}});
}

void tst_MainLayout::browseColumns()
{
    QFETCH(int, columns);
    QFETCH(int, summaryColumns);
    QFETCH(ColumnWidths, widths);
    QFETCH(ColumnWidths, summary);
    BrowseInput in;
    in.Page = kPage;
    in.TableColumns = columns;
    // The summary is switched on just for rows that give it columns, so the other rows also prove
    // that a hidden summary gets no widths.
    in.SummaryVisible = summaryColumns > 0;
    in.SummaryColumns = summaryColumns;
    const BrowseLayout l = LayOutBrowsePage(in);
    QCOMPARE(l.TableWidths, widths);
    QCOMPARE(l.SummaryWidths, summary);
}

void tst_MainLayout::historyPage()
{
    HistoryInput in;
    in.Page = kPage;
    in.CalibrationColumns = 5;
    in.BumpColumns = 2;
    HistoryLayout l = LayOutHistoryPage(in);
    QVERIFY(l.BumpShown);
    QCOMPARE(l.Calibration.Frame, Rect(0, 120, 10320, 3910));
    // The two frames halve the page height of 7820 and touch: the second starts at 120 + 3910.
    QCOMPARE(l.Bump.Frame, Rect(0, 3910 + 120, 10320, 3910));
    QCOMPARE(l.Calibration.Modes[0], Rect(60, 240, 2580, 252));
    QCOMPARE(l.Calibration.Modes[2].left(), 60 + 2 * (2580 + 120.0));
    // Inside the frame the grid starts 60 under the row of modes, 240 + 252 + 60 = 552, and ends
    // 60 above the frame's bottom.
    QCOMPARE(l.Calibration.Grid, Rect(60, 552, 10200, 3910 - 492 - 120.0));
    // Built from the grid's right edge, so the button ends flush with the grid.
    QCOMPARE(l.Calibration.Print, Rect(60 + 10200 - 0.142 * 10200, 240, 0.142 * 10200, 252));
    // Column 0 a share, the middle ones the rest; the last keeps its width.
    QCOMPARE(l.Calibration.GridWidths, W({{0, 612}, {1, 2397}, {2, 2397}, {3, 2397}}));
    // With two columns the second is both the next and the last, so just column 0 is set.
    QCOMPARE(l.Bump.GridWidths, W({{0, 612}}));

    in.BumpHistoryEmpty = true;
    l = LayOutHistoryPage(in);
    QVERIFY(!l.BumpShown);
    // Without a second history the first frame takes nearly the whole page, not half of it.
    QCOMPARE(l.Calibration.Frame, Rect(0, 120, 10320, 7700));
}

void tst_MainLayout::optionPage()
{
    OptionInput in;
    in.Page = kPage;
    OptionLayout l = LayOutOptionPage(in);
    QCOMPARE(l.Display, Rect(120, 240, 3096, 5474));
    // Leaves room below for the row of commands, 372 high, and a gap of 120 above it.
    QCOMPARE(l.Identity, Rect(3336, 240, 6744, 5474 - 372 - 120.0));
    QCOMPARE(l.Commands[0], Rect(3336, Bottom(l.Identity) + 120, 6744 / 4.2, 372));
    QCOMPARE(l.Commands[3].left(), Right(l.Commands[2]) + 120);
    // The row of commands ends level with the display frame.
    QCOMPARE(Bottom(l.Commands[0]), Bottom(l.Display));
    // Starts 120 under the display frame, 240 + 5474 + 120 = 5834, and ends at 7580.
    QCOMPARE(l.Options, Rect(120, 5834, 10080, 7820 - 5834 - 120.0 - 120));

    // In the other mode one calibration frame fills the place of the identity frame and its
    // commands together.
    in.IdentityMode = false;
    l = LayOutOptionPage(in);
    QCOMPARE(l.Calibration, Rect(3336, 240, 6744, 5474));
    const Rect& g = l.CalibrationGrid;
    // Relative to the calibration frame: 6744 less 120 on both sides is 6504.
    QCOMPARE(g, Rect(120, 240, 6504, 5474 * 0.7));
    // Three equal buttons: at 120, at 0.334 and at 0.667 of the grid width less 120.
    for (const Rect& button : l.CalibrationCommands)
        QCOMPARE(button.width(), 0.31 * 6504);
    QCOMPARE(l.CalibrationCommands[1].left(), 6504 - 6504 * 0.666);
    // With a width of 2016.24 the second button ends near 4188.6 and this one starts near 4218.2,
    // so they do not overlap.
    QCOMPARE(l.CalibrationCommands[2].left(), 6504 - 6504 * 0.333 - 120);
    QCOMPARE(Bottom(l.CalibrationCommands[0]), 5474 - 120.0);
}

void tst_MainLayout::optionColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("identityMode");
    QTest::addColumn<int>("columns");
    QTest::addColumn<ColumnWidths>("options");
    QTest::addColumn<ColumnWidths>("calibration");
    // vfgOption is 10080 wide; vfgCal 6504 in calibration mode, 3000 (as it last was) in identity mode.
    const ColumnWidths cal = W({{0, 1951}, {1, 650}, {2, 1951}});
    const ColumnWidths calAsItWas = W({{0, 900}, {1, 300}, {2, 900}});
    // The first column takes 0.15 and the other five share 0.85, 1713.6 each. The last column then
    // appears again with the narrow 100.
    QTest::newRow("EN") << "EN" << false << 6 << W({{0, 1512}, {1, 1714}, {2, 1714}, {3, 1714}, {4, 1714}, {5, 1714}, {5, 100}}) << cal;
    // A narrower first column, 0.13, leaves 0.87 for the other five, 1753.9 each.
    QTest::newRow("JP") << "JP" << false << 6 << W({{0, 1310}, {1, 1754}, {2, 1754}, {3, 1754}, {4, 1754}, {5, 1754}, {5, 100}}) << cal;
    QTest::newRow("one column") << "EN" << true << 1 << W({{0, 1512}, {0, 100}}) << calAsItWas;
    // An unlisted language stops the option widths but not the calibration widths, which do not
    // depend on the language.
    QTest::newRow("other language") << "FR" << true << 6 << W({}) << calAsItWas;
}

void tst_MainLayout::optionColumns()
{
    QFETCH(QString, language);
    QFETCH(bool, identityMode);
    QFETCH(int, columns);
    QFETCH(ColumnWidths, options);
    QFETCH(ColumnWidths, calibration);
    OptionInput in;
    in.Page = kPage;
    in.Language = language;
    in.IdentityMode = identityMode;
    in.OptionColumns = columns;
    // Counts in identity mode alone. In calibration mode the grid is laid out anew, and the
    // expected widths come from its 6504.
    in.CalibrationWidthNow = 3000;
    const OptionLayout l = LayOutOptionPage(in);
    QCOMPARE(l.OptionWidths, options);
    QCOMPARE(l.CalibrationWidths, calibration);
}

// Plain numbers go in and out, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(tst_MainLayout)
#include "tst_MainLayout.moc"
