// Layout rules of the main window.
#include "logger/pagelogic/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace MainLayout {

namespace {

// A control of kept size placed by its left and top.
Rect At(double left, double top, const QSizeF& size)
{
    return Rect(QPointF(left, top), size);
}

double Bottom(const Rect& r)
{
    return r.top() + r.height();
}

double Right(const Rect& r)
{
    return r.left() + r.width();
}

// Centred in a frame of the given size (the inner panel keeps its own size).
Rect Centred(const QSizeF& frame, const QSizeF& panel, double raise = 0)
{
    // The place is relative to the frame, not the page. With raise 240, a panel 975 high in a
    // frame 3000 high gets top 1500 - 487.5 - 240 = 772.5. A panel larger than its frame gets a
    // negative left or top.
    return At(frame.width() / 2 - panel.width() / 2, frame.height() / 2 - panel.height() / 2 - raise, panel);
}

void Set(ColumnWidths& widths, int column, double twips)
{
    widths.emplace_back(column, ColumnWidth(twips));
}

} // namespace

QSizeF ClampOuterSize(const QSizeF& outer)
{
    return {outer.width() < kMinOuterWidth ? kMinOuterWidth : outer.width(),
            outer.height() < kMinOuterHeight ? kMinOuterHeight : outer.height()};
}

double RoomUnderGraph(double firstRow, double secondRow)
{
    // The sum is the 120 gap under the graph, both rows and the frame line. Rows of 252 and 345
    // need 747, so 800 stands; two rows of 400 need 950 and get it.
    return std::max(800.0, 120 + firstRow + secondRow + kPageFrameLine);
}

int ColumnWidth(double twips)
{
    return static_cast<int>(std::nearbyint(twips));
}

Frame LayOutFrame(double clientWidth, double clientHeight, int menuButtons)
{
    Frame f;
    f.MenuWidth = 0.12 * clientWidth;
    // The 240 taken off the width is a 120 gap on each side of the menu column, whose left is
    // computed below to match.
    f.ViewFrame = Rect(0, 120, clientWidth - f.MenuWidth - 240, clientHeight - 180);
    // Returns before the division by menuButtons; the menu column's width and the view frame are
    // already set.
    if (menuButtons <= 0)
        return f;
    const double left = clientWidth - f.MenuWidth - 120;
    // 840 is the 180 above the first button, five gaps of 120 and 60 below the last. Six buttons
    // therefore end at clientHeight - 60, level with the view frame's bottom; the figure holds for
    // that count only.
    const double height = (clientHeight - 840) / menuButtons;
    double top = 180;
    for (int i = 0; i < menuButtons; ++i) {
        f.Menu.emplace_back(left, top, f.MenuWidth, height);
        top += height + 120;
    }
    return f;
}

DownloadLayout LayOutDownloadPage(const DownloadInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    DownloadLayout l;
    l.Status = Rect(120, 240, 0.6 * pw, in.StatusHeight);
    const double statusWidth = l.Status.width();
    const double lampLefts[4] = {120, statusWidth / 4, statusWidth / 2, 3 * statusWidth / 4};
    for (size_t k = 0; k < 4; ++k) {
        double left = lampLefts[k];
        // The lamps stand at quarters of the status frame unless the caption before reaches too
        // far. With a status width of 3000 and a first caption 500 wide, that caption starts at
        // 120 + 200 + 60 = 380, so the second lamp goes to 380 + 500 + 120 = 1000 instead of 750.
        // Each lamp reads the caption place set in the round before, so the loop must run from
        // left to right.
        if (k > 0)
            left = std::max(left, l.LampCaptionLeft[k - 1] + in.LampCaptionText[k - 1] + 120);
        l.Lamps[k] = At(left, 240, in.Lamp);
        l.LampCaptionLeft[k] = Right(l.Lamps[k]) + 60;
    }
    l.Title = QPointF(120, Bottom(l.Status) + 60);
    l.Log = Rect(120, l.Title.y() + in.TitleHeight + 120, 0.6 * pw, 0.55 * ph);
    // Takes what the log leaves and ends 120 above the page's bottom, so a taller title makes this
    // frame lower while the log keeps its share.
    l.Identity = Rect(120, Bottom(l.Log) + 120, 0.6 * pw, ph - Bottom(l.Log) - 240);
    l.Auto = Rect(Right(l.Log) + 60, 240, pw - l.Log.width() - 240, in.AutoHeight);
    const double boxHeight = l.Auto.height() / 5;
    l.AutoBoxes[0] = Rect(120, 240, l.Auto.width() - 240, boxHeight);
    l.AutoBoxes[1] = Rect(120, Bottom(l.AutoBoxes[0]) + 60, l.Auto.width() - 240, boxHeight);
    // The commands sit right under the automatic mode, without a gap.
    l.Commands = Rect(Right(l.Log) + 60, Bottom(l.Auto), pw - l.Log.width() - 240, ph - Bottom(l.Auto) - 120);
    // A commands frame 4500 high gives buttons of 400, one every 520 from 240 down. Button tops
    // are relative to the commands frame.
    const double buttonHeight = (l.Commands.height() - 900) / 9;
    double top = 240;
    for (Rect& button : l.CommandButtons) {
        button = Rect(120, top, l.Commands.width() - 240, buttonHeight);
        top = Bottom(button) + 120;
    }
    l.IdentityPanel = Centred(l.Identity.size(), in.IdentityPanel, 240);
    // The seventh place stays empty; the local import takes the eighth.
    const Rect& last = l.CommandButtons[5];
    // Two steps below the sixth button: with buttons 400 high, that one is at 2840 and the import
    // at 2840 + 2 * 520 = 3880. The loop above must have placed the sixth button first.
    l.Import = Rect(120, last.top() + 2 * (last.height() + 120), l.CommandButtons[0].width(), buttonHeight);
    return l;
}

InstrumentsLayout LayOutInstrumentsPage(const InstrumentsInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    InstrumentsLayout l;
    l.Status = Rect(120, 240, 0.25 * pw, 0.45 * ph);
    l.IdentityPanel = Centred(l.Status.size(), in.IdentityPanel);
    const double gridLeft = Right(l.Status) + 120;
    const double gridWidth = pw - Right(l.Status) - 240;
    l.BumpVisible = in.BumpSupported;
    double tablesBottom = 0;
    // Both branches end the tables level with the status frame unless the rows need more. With a
    // status height of 3600, its bottom is 3840: two tables of 1680 run from 360 to 2040 and from
    // 2160 to 3840, and a single one of 3480 also ends at 3840. A taller calibration table pushes
    // the bump table down.
    if (in.BumpSupported) {
        l.Calibration =
            Rect(gridLeft, 360, gridWidth, std::max(l.Status.height() / 2 - 120, in.CalibrationNeeds));
        l.Bump = Rect(gridLeft, l.Calibration.height() + 360 + 120, gridWidth,
                      std::max(l.Status.height() / 2 - 120, in.BumpNeeds));
        tablesBottom = Bottom(l.Bump);
    } else {
        l.Calibration = Rect(gridLeft, 360, gridWidth, std::max(l.Status.height() - 120, in.CalibrationNeeds));
        tablesBottom = Bottom(l.Calibration);
    }

    // The same shares in both languages, chosen by the calibration table's shape (due column or not).
    if (in.Language == QLatin1String("EN") || in.Language == QLatin1String("JP")) {
        const double w = l.Calibration.width();
        // Without bump tests l.Bump stays an empty rectangle of width 0, so the shares are taken
        // from the width the table has now.
        const double b = in.BumpSupported ? l.Bump.width() : in.BumpWidthNow;
        // The shares leave the calibration table's last column unset: five columns use 0.68 of the
        // width, six use 0.80. This count picks the bump table's shares too, and any other count
        // sets no widths for either table.
        if (in.CalibrationColumns == 5) {
            for (auto [c, share] : {std::pair{0, 0.19}, {1, 0.25}, {2, 0.12}, {3, 0.12}})
                Set(l.CalibrationWidths, c, share * w);
            for (auto [c, share] : {std::pair{0, 0.19}, {1, 0.25}, {2, 0.12}})
                Set(l.BumpWidths, c, share * b);
        } else if (in.CalibrationColumns == 6) {
            for (auto [c, share] : {std::pair{0, 0.19}, {1, 0.25}, {2, 0.12}, {3, 0.12}, {4, 0.12}})
                Set(l.CalibrationWidths, c, share * w);
            for (auto [c, share] : {std::pair{0, 0.19}, {1, 0.25}, {2, 0.18}, {3, 0.18}})
                Set(l.BumpWidths, c, share * b);
        }
    }

    // The sensor table keeps its bottom and starts under the tables where a font's rows made them taller.
    const double sensorTop = std::max(Bottom(l.Status), tablesBottom) + 120;
    // The height is whatever remains down to 240 above the page's bottom, so taller tables above
    // shrink this one instead of pushing it off the page.
    l.Sensor = Rect(120, sensorTop, pw - 240, ph - sensorTop - 240);
    const int n = in.SensorColumns;
    if (n >= 1) {
        const double w = l.Sensor.width();
        // With five columns and a width of 8000, column 0 gets 2000 and the others 1500 each, then
        // the last is set again to 100. The narrow entry must come last to win. With one column
        // the loop does not run, so n - 1 is never a divisor of 0.
        Set(l.SensorWidths, 0, 0.25 * w);
        for (int c = 1; c < n; ++c)
            Set(l.SensorWidths, c, 0.75 * w / (n - 1));
        // A narrow end column after the others share the width.
        l.SensorWidths.emplace_back(n - 1, 100);
    }
    return l;
}

DataLayout LayOutDataPage(const DataInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    DataLayout l;
    double treeWidth = 0.35 * pw;
    // The sheet lies 120 right of the tree and ends 120 before the page's edge. Giving only part of what
    // it lacks would leave it scrolling all the same, so the tree then keeps its share.
    const double lacking = in.DetailNeeds - (pw - treeWidth - 360);
    // The tree may shrink until it is as wide as the group panel plus 240. On a page 10000 wide
    // the tree has 3500 and the sheet 6140; a panel of 2655 leaves 605 to spare. A sheet needing
    // 6500 lacks 360, so the tree drops to 3140; one needing 7000 lacks 860 and the tree stays at
    // 3500. A need of 0 makes lacking negative on any page wide enough for the sheet, and nothing
    // moves.
    const double spare = treeWidth - (in.GroupPanel.width() + 240);
    if (lacking > 0 && lacking <= spare)
        treeWidth -= lacking;
    l.Tree = Rect(120, 240, treeWidth, 0.75 * ph);
    // Touches the tree's bottom without a gap. Its width is the tree's after any shrinking, so the
    // tree must be placed first.
    l.Group = Rect(120, Bottom(l.Tree), l.Tree.width(), ph - Bottom(l.Tree) - 120);
    l.GroupPanel = Centred(l.Group.size(), in.GroupPanel);
    l.List = Rect(Right(l.Tree) + 120, 240, pw - Right(l.Tree) - 240, 0.42 * ph);
    l.Detail = Rect(Right(l.Tree) + 120, Bottom(l.List) + 120, l.List.width(), 0.42 * ph);
    // Nearly half the sheet's width and roughly centred under it; the height leaves 240 free above
    // and below.
    l.View = Rect(Right(l.Tree) + 180 + 0.48 * l.Detail.width() / 2, Bottom(l.Detail) + 240, 0.48 * l.Detail.width(),
                  ph - Bottom(l.Detail) - 480);

    const double w = l.Detail.width();
    const bool english = in.Language == QLatin1String("EN");
    // The last column gets no entry in any case. With four columns the first takes 0.3 and the
    // next two 0.7 / 3 each, which leaves one more such share for the last. Counts not listed give
    // an empty list.
    switch (in.DetailColumns) {
    case 2:
        Set(l.DetailWidths, 0, 0.3 * w);
        break;
    case 3:
        Set(l.DetailWidths, 0, 0.3 * w);
        Set(l.DetailWidths, 1, 0.7 * w / 2);
        break;
    case 4:
        Set(l.DetailWidths, 0, 0.3 * w);
        for (int c = 1; c <= 2; ++c)
            Set(l.DetailWidths, c, 0.7 * w / 3);
        break;
    case 5:
        Set(l.DetailWidths, 0, (english ? 0.25 : 0.2) * w);
        for (int c = 1; c <= 3; ++c)
            Set(l.DetailWidths, c, (english ? 0.7 : 0.8) * w / 4);
        break;
    case 7:
        // For English a sheet of seven columns gets no widths at all.
        if (!english) {
            Set(l.DetailWidths, 0, 0.2 * w);
            for (int c = 1; c <= 5; ++c)
                Set(l.DetailWidths, c, 0.8 * w / 6);
        }
        break;
    default:
        break;
    }
    return l;
}

namespace {

// The Log Browse table's column widths for its number of columns (w: the table's width); the last column
// is left to take the room over.
void SetBrowseTableWidths(ColumnWidths& widths, int columns, double w)
{
    // Except with eight columns, the last column has no entry. With six, 0.07 + 0.19 + 3 * 0.185 =
    // 0.815 is set and 0.185 remains for it.
    auto set = [&widths](int c, double twips) { Set(widths, c, twips); };
    switch (columns) {
    case 2:
        set(0, 0.29 * w);
        break;
    case 3:
        set(0, 0.29 * w);
        set(1, 0.71 * w / 2);
        break;
    case 4:
        set(0, 0.07 * w);
        set(1, 0.22 * w);
        set(2, 0.71 * w / 2);
        break;
    case 5:
        set(0, 0.1 * w);
        set(1, 0.3 * w);
        set(2, 0.2 * w);
        set(3, 0.2 * w);
        break;
    case 6:
        set(0, 0.07 * w);
        set(1, 0.19 * w);
        for (int c = 2; c <= 4; ++c)
            set(c, 0.74 * w / 4);
        break;
    case 7:
        set(0, 0.07 * w);
        set(1, 0.22 * w);
        for (int c = 2; c <= 5; ++c)
            set(c, 0.14 * w);
        break;
    case 8:
        set(0, 0.07 * w);
        set(1, 0.19 * w);
        // Runs through the last column, index 7: 0.26 and six shares of 0.74 / 6 make up the whole
        // width.
        for (int c = 2; c <= 7; ++c)
            set(c, 0.74 * w / 6);
        break;
    case 9:
        set(0, 0.05 * w);
        set(1, 0.16 * w);
        set(2, 0.07 * w);
        for (int c = 3; c <= 7; ++c)
            set(c, 0.12 * w);
        break;
    default:
        break;
    }
}

} // namespace

BrowseLayout LayOutBrowsePage(const BrowseInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    BrowseLayout l;
    l.TableShown = in.TableView;
    l.GraphShown = in.GraphView;
    l.HideGasBoxes = !in.GraphView;

    l.TableOption = At(120, 240, in.TableOption);
    // Each control starts 120 after the right edge of the one before, so these four lines depend
    // on their order.
    l.GraphOption = At(Right(l.TableOption) + 120, 240, in.GraphOption);
    l.EventOnly = At(Right(l.GraphOption) + 120, 240, in.EventOnly);
    l.Condensed = At(Right(l.EventOnly) + 120, 240, in.Condensed);

    const double rowBottom = Bottom(l.TableOption);
    // The graph ends 800 above the page's bottom, higher where the two rows under it need more room
    // (a taller font): they stay inside the page's frame line.
    double firstRow = 0;
    // Hidden boxes count as well, since only sizes are known here. A box whose size was not given
    // has Qt's default height of -1, which the starting 0 outweighs.
    for (size_t k = 0; k < 4; ++k)
        firstRow = std::max(firstRow, in.Boxes[k].height());
    double secondRow = std::max(in.ZoomLabel.height(), in.Zoom.height());
    for (size_t k = 4; k < 7; ++k)
        secondRow = std::max(secondRow, in.Boxes[k].height());
    const double underGraph = RoomUnderGraph(firstRow, secondRow);
    l.SummaryPlaced = in.SummaryVisible;
    // Table and graph share one top and width, as they are two views of the same place. The table
    // ends 120 above the page's bottom; the graph ends underGraph above it in both branches,
    // because the 120 added to the height taken off is the gap over its top.
    if (in.SummaryVisible) {
        l.Summary = Rect(120, rowBottom + 120, pw - 240, 0.3 * ph);
        l.Table = Rect(120, Bottom(l.Summary) + 120, pw - 240, ph - Bottom(l.Summary) - 240);
        l.Graph = Rect(120, l.Table.top(), l.Table.width(), ph - Bottom(l.Summary) - (underGraph + 120));
    } else {
        l.Table = Rect(120, rowBottom + 120, pw - 240, ph - rowBottom - 240);
        l.Graph = Rect(120, l.Table.top(), l.Table.width(), ph - rowBottom - (underGraph + 120));
    }

    // Two rows under the graph: the gas boxes, then zoom and the other boxes.
    const double quarters[4] = {120, pw / 4, pw / 2, pw * 3 / 4};
    for (size_t k = 0; k < 4; ++k)
        l.Boxes[k] = At(quarters[k], Bottom(l.Graph) + 120, in.Boxes[k]);
    const double firstRowBottom = Bottom(l.Graph) + 120 + firstRow;
    l.ZoomLabel = At(120, firstRowBottom, in.ZoomLabel);
    l.Zoom = At(Right(l.ZoomLabel) + 240, firstRowBottom, in.Zoom);
    // The zoom label and box take the first quarter of the second row, so boxes 4 to 6 use
    // quarters 1 to 3 and stand under boxes 1 to 3.
    for (size_t k = 4; k < 7; ++k)
        l.Boxes[k] = At(quarters[k - 3], firstRowBottom, in.Boxes[k]);

    // Buttons from the table's right edge leftwards: Return, a gap, then Summary, Export and Print touching.
    const double buttonWidth = 0.12 * l.Table.width();
    const double buttonHeight = l.EventOnly.height();
    // With a table 10000 wide the buttons are 1200 wide, and their lefts are 8920, 7480, 6280 and
    // 5080 for indices 4, 3, 2 and 0. Each is measured from the one placed before; index 1 keeps
    // its empty rectangle.
    l.Buttons[4] = Rect(l.Table.left() + l.Table.width() - buttonWidth, 240, buttonWidth, buttonHeight);
    l.Buttons[3] = Rect(l.Buttons[4].left() - buttonWidth - 240, 240, buttonWidth, buttonHeight);
    l.Buttons[2] = Rect(l.Buttons[3].left() - buttonWidth, 240, buttonWidth, buttonHeight);
    l.Buttons[0] = Rect(l.Buttons[2].left() - buttonWidth, 240, buttonWidth, buttonHeight);

    SetBrowseTableWidths(l.TableWidths, in.TableColumns, l.Table.width());

    if (in.SummaryVisible && in.SummaryColumns >= 1) {
        const double s = l.Summary.width();
        const int n = in.SummaryColumns;
        Set(l.SummaryWidths, 0, 0.26 * s);
        // Stops before the last column, which has no entry. Five columns give 0.26 and three times
        // 0.185, so another 0.185 remains. With one column the loop is skipped and n - 1 = 0 is
        // not used.
        for (int c = 1; c <= n - 2; ++c)
            Set(l.SummaryWidths, c, 0.74 * s / (n - 1));
    }
    return l;
}

namespace {

// The frame is in window coordinates, while the places inside it start from the frame's own
// corner. That lets both history frames use the same rules wherever they stand.
HistoryFrameLayout LayOutHistoryFrame(const Rect& frame, double pageWidth, double modeHeight, int columns)
{
    HistoryFrameLayout l;
    l.Frame = frame;
    const double modeWidth = pageWidth / 4; // three mode buttons and room for one more
    double left = 60;
    for (Rect& mode : l.Modes) {
        mode = Rect(left, 240, modeWidth, modeHeight);
        left = Right(mode) + 120;
    }
    const Rect& first = l.Modes[0];
    l.Grid = Rect(60, Bottom(first) + 60, pageWidth - 120, frame.height() - Bottom(first) - 120);
    const double w = l.Grid.width();
    if (columns >= 1)
        Set(l.GridWidths, 0, 0.06 * w);
    // The last column has no entry; with fewer than three columns the loop does not run.
    for (int c = 1; c <= columns - 2; ++c)
        Set(l.GridWidths, c, 0.94 * w / (columns - 1));
    // Ends level with the grid's right edge. On a page 10000 wide the third mode button ends at
    // 7800 and this one starts at about 8537, in the same row.
    l.Print = Rect(Right(l.Grid) - w * 0.142, 240, w * 0.142, first.height());
    return l;
}

} // namespace

HistoryLayout LayOutHistoryPage(const HistoryInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    const double ox = in.PageOrigin.x();
    const double oy = in.PageOrigin.y();
    HistoryLayout l;
    l.BumpShown = !in.BumpHistoryEmpty;
    // An empty bump history gives the calibration frame the page's height less 120 and leaves
    // l.Bump at its defaults. Otherwise each frame gets half the page, the lower one shifted by ph
    // / 2 on top of the page's origin.
    if (in.BumpHistoryEmpty) {
        l.Calibration = LayOutHistoryFrame(Rect(ox, oy, pw, ph - 120), pw, in.ModeHeight, in.CalibrationColumns);
    } else {
        l.Calibration = LayOutHistoryFrame(Rect(ox, oy, pw, ph / 2), pw, in.ModeHeight, in.CalibrationColumns);
        l.Bump = LayOutHistoryFrame(Rect(ox, ph / 2 + oy, pw, ph / 2), pw, in.ModeHeight, in.BumpColumns);
    }
    return l;
}

OptionLayout LayOutOptionPage(const OptionInput& in)
{
    const double pw = in.Page.width();
    const double ph = in.Page.height();
    OptionLayout l;
    l.Display = Rect(120, 240, pw * 0.3, ph * 0.7);
    l.DisplayPanel = Centred(l.Display.size(), in.DisplayPanel);
    const double sideLeft = Right(l.Display) + 120;
    const double sideWidth = pw - Right(l.Display) - 360;
    double calibrationWidth = in.CalibrationWidthNow;
    if (in.IdentityMode) {
        // Leaves exactly the command row and its gap of 120, so the row ends at the display
        // frame's bottom, 240 + its height.
        l.Identity = Rect(sideLeft, 240, sideWidth, l.Display.height() - in.CommandHeight - 120);
        // One row of four under the identity frame, ending level with the display frame.
        double left = l.Identity.left();
        for (Rect& command : l.Commands) {
            // Dividing by 4.2 instead of 4 makes room for the gaps: a frame 8400 wide gives
            // commands of 2000, and four of them with three gaps of 120 take 8360.
            command = Rect(left, Bottom(l.Identity) + 120, l.Identity.width() / 4.2, in.CommandHeight);
            left = Right(command) + 120;
        }
        l.IdentityPanel = Centred(l.Identity.size(), in.IdentityPanel);
    } else {
        l.Calibration = Rect(sideLeft, 240, sideWidth, l.Display.height());
        // Placed relative to the calibration frame, as are the three commands under it, which end
        // 120 above the frame's bottom.
        l.CalibrationGrid = Rect(120, 240, l.Calibration.width() - 240, l.Calibration.height() * 0.7);
        const Rect& g = l.CalibrationGrid;
        const double top = Bottom(g) + 120;
        const double width = g.width() * 0.31;
        const double height = l.Calibration.height() - Bottom(g) - 240;
        // For a grid 6000 wide the commands are 1860 wide and start at 120, 2004 and 3882, so the
        // last ends at 5742, inside the grid's right edge at 6120.
        l.CalibrationCommands[0] = Rect(120, top, width, height);
        l.CalibrationCommands[1] = Rect(g.width() - g.width() * 0.666, top, width, height);
        l.CalibrationCommands[2] = Rect(g.width() - g.width() * 0.333 - 120, top, width, height);
        // Replaces the present width with the one just laid out; in identity mode the grid is not
        // placed and its present width serves for the column shares below.
        calibrationWidth = g.width();
    }
    l.Options = Rect(120, Bottom(l.Display) + 120, pw - 240, ph - Bottom(l.Display) - 360);

    const int n = in.OptionColumns;
    const bool english = in.Language == QLatin1String("EN");
    if ((english || in.Language == QLatin1String("JP")) && n >= 1) {
        const double w = l.Options.width();
        // English with five columns and a width of 10000 gives 1500, then 2125 for each of the
        // others; the entry after the loop cuts the last to 100. In a language other than EN or JP
        // the list stays empty.
        Set(l.OptionWidths, 0, w * (english ? 0.15 : 0.13));
        for (int c = 1; c < n; ++c)
            Set(l.OptionWidths, c, w * (english ? 0.85 : 0.87) / (n - 1));
        l.OptionWidths.emplace_back(n - 1, 100);
    }
    // Set in both modes and every language; the three columns take 0.7 of the width together.
    Set(l.CalibrationWidths, 0, calibrationWidth * 0.3);
    Set(l.CalibrationWidths, 1, calibrationWidth * 0.1);
    Set(l.CalibrationWidths, 2, calibrationWidth * 0.3);
    return l;
}

} // namespace MainLayout
