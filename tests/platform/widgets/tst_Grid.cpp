// The grid control: cells, merges, default colours and the edit hooks that can refuse an edit.
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"
#include "tests/platform/widgets/TextsFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using platform::Grid;
using platform::GridCheck;

// Drives platform::Grid through its public interface and checks both the values it reports and
// what its QTableView shows; the metatype line lets the merge mode travel as a test data column.
// Tests that only store and read back use a bare Grid, while those that edit, grab pixels or fit
// texts use ShownGrid, which waits for the window. The edit hooks answer through reference
// arguments, so the connected lambdas play the caller's part and record what they were asked.
// Later layout tests fill in texts, resize, let posted events run, fit, and then measure with
// textsfit. Each test builds its own grid.
Q_DECLARE_METATYPE(Grid::Merge)

class tst_Grid : public QObject
{
    Q_OBJECT

private slots:
    void resizingKeepsCells();
    void merges_data();
    void merges();
    void defaultColourIsItsOwnValue();
    void columnWidthsInTwips();
    void lastColumnExtends();
    void refusedBeforeEdit();
    void refusedValidationKeepsEditorOpen();
    void validationMayColourItsCell();
    void keyHookDropsKeys();
    void checkBoxToggleAndRefusal();
    void checkBoxFollowsAlignment_data();
    void checkBoxFollowsAlignment();
    void dropDownOffersItsListWithEmptyEntries();
    void redrawOffFillsLargeTable();
    void columnsFitTheirText_data();
    void columnsFitTheirText();
    void columnsFitTheirMeasuredRows();
    void rowsFitTheView_data();
    void rowsFitTheView();
    void headingsWrapWhereTextsCannotStandSideBySide_data();
    void headingsWrapWhereTextsCannotStandSideBySide();
    void headingLinesThatBringTheScrollBarLeaveNoTextCut();
    void widthNeededIsTheLeastThatDoesNotScroll_data();
    void widthNeededIsTheLeastThatDoesNotScroll();
};

namespace {

// A shown grid (editors need a visible view).
struct ShownGrid
{
    Grid grid;
    ShownGrid(int rows, int cols)
    {
        grid.setRows(rows);
        grid.setCols(cols);
        // Needed for the editing tests, since a grid by default only shows its cells.
        grid.setEditable(Grid::EditMode::KeyboardMouse);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // The open editor (a closed one may linger until its deferred deletion).
    QLineEdit* Line() const
    {
        // The search goes through all descendants, since the editor is not a direct child of the
        // grid. With no editor open the answer is null, so tests ask for the line only after
        // EditCell has returned true.
        for (QLineEdit* line : grid.findChildren<QLineEdit*>()) {
            if (!line->isHidden())
                return line;
        }
        return nullptr;
    }
};

} // namespace

void tst_Grid::resizingKeepsCells()
{
    Grid grid;
    grid.setRows(3);
    grid.setCols(2);
    grid.setTextMatrix(1, 1, QStringLiteral("b"));
    grid.setCellBackColor(2, 1, Qt::red);
    // Growing must keep each cell at its row and column. In a flat array, cell (1,1) would have to
    // move from index 1*2+1 = 3 with two columns to 1*4+1 = 5 with four.
    grid.setCols(4);
    grid.setRows(5);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("b"));
    QCOMPARE(grid.CellBackColor(2, 1), QColor(Qt::red));
    QCOMPARE(grid.TextMatrix(4, 3), QString());
    grid.setCols(1);
    QCOMPARE(grid.TextMatrix(1, 1), QString()); // outside: empty, never a crash
    grid.setCols(2);
    QCOMPARE(grid.TextMatrix(1, 1), QString()); // a dropped cell does not come back
    // The colour goes with the dropped column just as the text does; a cell that kept it would
    // show red again here.
    QCOMPARE(grid.CellBackColor(2, 1), QColor());
    grid.setTextMatrix(9, 9, QStringLiteral("x")); // ignored
    // Writing outside the grid must not make it grow to reach the cell.
    QCOMPARE(grid.Rows(), 5);
}

void tst_Grid::merges_data()
{
    QTest::addColumn<Grid::Merge>("mode");
    QTest::addColumn<QStringList>("rows"); // one string per row, cells separated by ","
    QTest::addColumn<QList<int>>("mergeRows");
    QTest::addColumn<QList<int>>("mergeCols");
    QTest::addColumn<QPoint>("cell");       // (col, row)
    // The rectangle counts in cells: first column, first row, number of columns, number of rows.
    QTest::addColumn<QRect>("expected");

    const QStringList header{"P,V,V,V", "a,1,1,1", "b,2,2,3"};
    // Asked in the middle of the run, the range still starts at its first cell: row 0 holds
    // P,V,V,V, so column 2 answers with columns 1 to 3.
    QTest::newRow("free row merge") << Grid::Merge::Free << header << QList<int>{0} << QList<int>{}
                                    << QPoint(2, 0) << QRect(1, 0, 3, 1);
    // Row 0 is marked for merging here as well, but the grid's mode wins over the mark.
    QTest::newRow("never") << Grid::Merge::Never << header << QList<int>{0} << QList<int>{} << QPoint(2, 0)
                           << QRect(2, 0, 1, 1);
    // Row 1 has three equal cells too, yet only row 0 is marked, so its cells stay single.
    QTest::newRow("row without MergeRow") << Grid::Merge::Free << header << QList<int>{0} << QList<int>{}
                                          << QPoint(2, 1) << QRect(2, 1, 1, 1);
    // Row 2 is b,2,2,3: the run covers columns 1 and 2 and ends where the text changes.
    QTest::newRow("partial run") << Grid::Merge::Free << header << QList<int>{2} << QList<int>{} << QPoint(1, 2)
                                 << QRect(1, 2, 2, 1);
    // The text splits into x and three empty cells; being equal to each other is not enough for
    // those to merge.
    QTest::newRow("empty cells never merge") << Grid::Merge::Free << QStringList{"x,,,"} << QList<int>{0}
                                             << QList<int>{} << QPoint(2, 0) << QRect(2, 0, 1, 1);
    // Row 1's run of three 1s lies wholly under row 0's merged V cells in columns 1 to 3, so the
    // restriction lets it merge in full.
    QTest::newRow("restrict rows under merged row")
        << Grid::Merge::RestrictRows << header << QList<int>{0, 1} << QList<int>{} << QPoint(3, 1) << QRect(1, 1, 3, 1);
    // The cells above are A and B, which do not merge, so the two x below them stay apart as well.
    QTest::newRow("restrict rows under unmerged cells")
        << Grid::Merge::RestrictRows << QStringList{"A,B", "x,x"} << QList<int>{0, 1} << QList<int>{} << QPoint(1, 1)
        << QRect(1, 1, 1, 1);
    QTest::newRow("free ignores the row above")
        << Grid::Merge::Free << QStringList{"A,B", "x,x"} << QList<int>{0, 1} << QList<int>{} << QPoint(1, 1)
        << QRect(0, 1, 2, 1);
    QTest::newRow("column merge") << Grid::Merge::Free << QStringList{"k,1", "k,2", "k,3", "m,4"} << QList<int>{}
                                  << QList<int>{0} << QPoint(0, 2) << QRect(0, 0, 1, 3);
    // Column 1 holds u in all three rows, but column 0 changes from k to m at row 2, so the block
    // in column 1 ends after two rows.
    QTest::newRow("restrict columns follows the left column")
        << Grid::Merge::RestrictColumns << QStringList{"k,u", "k,u", "m,u"} << QList<int>{} << QList<int>{0, 1}
        << QPoint(1, 0) << QRect(1, 0, 1, 2);
}

void tst_Grid::merges()
{
    QFETCH(Grid::Merge, mode);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, mergeRows);
    QFETCH(QList<int>, mergeCols);
    QFETCH(QPoint, cell);
    QFETCH(QRect, expected);

    Grid grid;
    grid.setRows(int(rows.size()));
    // The first row sets the column count, so every row of a table must have as many cells as its
    // first; cells beyond that would fall outside the grid.
    grid.setCols(int(rows.first().split(',').size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(',');
        for (int c = 0; c < cells.size(); ++c)
            grid.setTextMatrix(r, c, cells[c]);
    }
    grid.setMergeCells(mode);
    for (int r : mergeRows)
        grid.setMergeRow(r, true);
    for (int c : mergeCols)
        grid.setMergeCol(c, true);
    // The point holds (col, row) while the grid takes the row first, hence y before x.
    QCOMPARE(grid.MergedRange(cell.y(), cell.x()), expected);
    // The view shows the same block.
    QCOMPARE(grid.View()->columnSpan(expected.top(), expected.left()), expected.width());
    // A single cell has a span of 1 both ways, so the rows that expect no merge are checked
    // against the view too.
    QCOMPARE(grid.View()->rowSpan(expected.top(), expected.left()), expected.height());
}

void tst_Grid::defaultColourIsItsOwnValue()
{
    Grid grid;
    grid.setRows(2);
    grid.setCols(2);
    grid.setFixedRows(1);
    QVERIFY(!grid.CellBackColor(1, 1).isValid());
    // Reads the colour the model hands to the view for painting, whereas CellBackColor gives only
    // the cell's own colour, invalid while none is set.
    const auto shown = [&](int r, int c) {
        return grid.Model()->data(grid.Model()->index(r, c), Qt::BackgroundRole).value<QBrush>().color();
    };
    grid.setBackColor(QColor(250, 250, 240));
    grid.setBackColorFixed(QColor(200, 200, 200));
    QCOMPARE(shown(1, 1), QColor(250, 250, 240));
    QCOMPARE(shown(0, 1), QColor(200, 200, 200));

    grid.setCellBackColor(1, 1, Qt::black); // black is a colour like any other
    QCOMPARE(grid.CellBackColor(1, 1), QColor(Qt::black));
    QCOMPARE(shown(1, 1), QColor(Qt::black));
    QVERIFY(grid.CellBackColor(1, 1) != grid.BackColorFixed());

    grid.setCellBackColor(1, 1, QColor()); // back to the grid's own colour
    QCOMPARE(shown(1, 1), QColor(250, 250, 240));

    grid.setCellBackColor(1, 0, Qt::red);
    // Clear takes away the cells' own colours along with their texts.
    grid.Clear();
    QVERIFY(!grid.CellBackColor(1, 0).isValid());
}

void tst_Grid::columnWidthsInTwips()
{
    Grid grid;
    grid.setRows(1);
    grid.setCols(3);
    grid.setColWidth(0, 3321);
    // The width comes back as it was set, not worked out from pixels. At 96 dpi a pixel is 15
    // twips, so 3321 is 221.4 pixels, and 221 whole pixels would give back only 3315.
    QCOMPARE(grid.ColWidth(0), 3321);
    QCOMPARE(grid.View()->columnWidth(0), platform::TwipsToPixelsX(3321));
    grid.setColWidth(2, 0);
    // A width of zero hides the column instead of leaving a sliver of it.
    QVERIFY(grid.View()->isColumnHidden(2));
    QCOMPARE(grid.ColWidth(2), 0);
}

void tst_Grid::lastColumnExtends()
{
    // A narrow last column takes the room the others leave.
    ShownGrid g(2, 3);
    g.grid.setExtendLastCol(true);
    g.grid.setColWidth(0, 1500);
    g.grid.setColWidth(1, 1500);
    g.grid.setColWidth(2, 100);
    QTableView* view = g.grid.View();
    // Polled, since the viewport may reach its final width only with a later layout event.
    QTRY_COMPARE(view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2), view->viewport()->width());
    QVERIFY(view->columnWidth(2) > platform::TwipsToPixelsX(100));
    // The width asked for stays on record; the stretching shows in the view alone.
    QCOMPARE(g.grid.ColWidth(2), 100);
}

void tst_Grid::refusedBeforeEdit()
{
    ShownGrid g(3, 2);
    g.grid.setEditable(Grid::EditMode::None); // the default: a grid only shows
    g.grid.setRow(2);
    QVERIFY(!g.grid.EditCell());
    g.grid.setEditable(Grid::EditMode::KeyboardMouse);
    QList<QPoint> asked;
    // Connected after the attempt with editing switched off, so the list holds only the two
    // attempts that follow.
    connect(&g.grid, &Grid::BeforeEdit, this, [&](int r, int c, bool& cancel) {
        asked << QPoint(c, r);
        cancel = r == 1;
    });
    g.grid.setRow(1);
    g.grid.setCol(1);
    QVERIFY(!g.grid.EditCell());
    QVERIFY(!g.grid.IsEditing());
    g.grid.setRow(2);
    QVERIFY(g.grid.EditCell());
    QVERIFY(g.grid.IsEditing());
    // One question for each attempt: column 1 of row 1, refused, then column 1 of row 2, allowed.
    QCOMPARE(asked, (QList<QPoint>{QPoint(1, 1), QPoint(1, 2)}));
}

void tst_Grid::refusedValidationKeepsEditorOpen()
{
    ShownGrid g(2, 2);
    g.grid.setTextMatrix(1, 1, QStringLiteral("old"));
    QStringList validated;
    QList<QPoint> after;
    connect(&g.grid, &Grid::ValidateEdit, this, [&](int, int, bool& cancel) {
        validated << g.grid.EditText();
        cancel = g.grid.EditText() == QLatin1String("bad");
        // The hook may also correct the text instead of refusing it; what it leaves in the editor
        // is what the cell gets.
        if (g.grid.EditText() == QLatin1String("fix me"))
            g.grid.setEditText(QStringLiteral("fixed"));
    });
    connect(&g.grid, &Grid::AfterEdit, this, [&](int r, int c) { after << QPoint(c, r); });

    g.grid.setRow(1);
    g.grid.setCol(1);
    QVERIFY(g.grid.EditCell());
    QCOMPARE(g.grid.EditText(), QStringLiteral("old"));
    g.grid.setEditText(QStringLiteral("bad"));
    // A refusal leaves everything as it was: the editor open, the cell's old text in place and
    // AfterEdit not raised.
    QVERIFY(!g.grid.FinishEditing());
    QVERIFY(g.grid.IsEditing());
    QCOMPARE(g.grid.TextMatrix(1, 1), QStringLiteral("old"));
    QVERIFY(after.isEmpty());

    QTest::keyClick(g.Line(), Qt::Key_Return); // Enter tries again: still refused
    QVERIFY(g.grid.IsEditing());

    g.grid.setEditText(QStringLiteral("fix me"));
    QTest::keyClick(g.Line(), Qt::Key_Return);
    QVERIFY(!g.grid.IsEditing());
    QCOMPARE(g.grid.TextMatrix(1, 1), QStringLiteral("fixed")); // what the hook left in EditText
    // One entry for each try to finish: the direct call, the first Enter and the second. The last
    // entry is "fix me" because the text is recorded before the hook replaces it, and the
    // replacement starts no further validation.
    QCOMPARE(validated, (QStringList{"bad", "bad", "fix me"}));
    QCOMPARE(after, QList<QPoint>{QPoint(1, 1)});

    // Escape abandons an edit without validation.
    QVERIFY(g.grid.EditCell());
    // The hook would refuse this text, so an Escape that went through validation would leave the
    // editor open and add a fourth entry to the list.
    g.grid.setEditText(QStringLiteral("bad"));
    QTest::keyClick(g.Line(), Qt::Key_Escape);
    QVERIFY(!g.grid.IsEditing());
    QCOMPARE(g.grid.TextMatrix(1, 1), QStringLiteral("fixed"));
    QCOMPARE(validated.size(), 3);
}

void tst_Grid::validationMayColourItsCell()
{
    ShownGrid g(2, 2);
    g.grid.setTextMatrix(1, 1, QStringLiteral("old"));
    connect(&g.grid, &Grid::ValidateEdit, this, [&](int r, int c, bool&) {
        g.grid.setEditText(g.grid.EditText().toUpper());
        // The cell is changed while its editor is still open, after the text was replaced. If the
        // change made the editor load the cell again, "old" would come back and the check for
        // "NEW" would fail.
        g.grid.setCellBackColor(r, c, QColor(255, 0, 0));
    });
    g.grid.setRow(1);
    g.grid.setCol(1);
    QVERIFY(g.grid.EditCell());
    g.grid.setEditText(QStringLiteral("new"));
    QVERIFY(g.grid.FinishEditing());
    QCOMPARE(g.grid.TextMatrix(1, 1), QStringLiteral("NEW"));
    QCOMPARE(g.grid.CellBackColor(1, 1), QColor(255, 0, 0));
}

void tst_Grid::keyHookDropsKeys()
{
    ShownGrid g(2, 2);
    connect(&g.grid, &Grid::KeyPressEdit, this, [](int, int, int& key) {
        if (key == '_')
            key = 0;
    });
    g.grid.setRow(1);
    g.grid.setCol(0);
    QVERIFY(g.grid.EditCell());
    QTest::keyClicks(g.Line(), QStringLiteral("a_b"));
    QCOMPARE(g.grid.EditText(), QStringLiteral("ab"));
    QVERIFY(g.grid.FinishEditing());
    QCOMPARE(g.grid.TextMatrix(1, 0), QStringLiteral("ab"));

    // Typing on a cell starts an edit with that key, through the same hook.
    g.grid.View()->setFocus();
    QTest::keyClick(g.grid.View(), Qt::Key_Z);
    QVERIFY(g.grid.IsEditing());
    // The edit starts from the typed key alone and not from the "ab" that the edit before left in
    // the cell.
    QCOMPARE(g.grid.EditText(), QStringLiteral("z"));
}

void tst_Grid::checkBoxToggleAndRefusal()
{
    ShownGrid g(3, 2);
    g.grid.setFixedRows(1);
    g.grid.setCellChecked(1, 1, GridCheck::Checked);
    g.grid.setCellChecked(2, 1, GridCheck::Unchecked);
    connect(&g.grid, &Grid::BeforeEdit, this, [](int r, int, bool& cancel) { cancel = r == 2; });
    int afterEdits = 0;
    connect(&g.grid, &Grid::AfterEdit, this, [&](int, int) { ++afterEdits; });

    g.grid.setRow(1);
    g.grid.setCol(1);
    // On a check box cell EditCell does the whole edit at once: it toggles the mark and returns
    // true without opening an editor.
    QVERIFY(g.grid.EditCell());
    QCOMPARE(g.grid.CellChecked(1, 1), GridCheck::Unchecked);
    QVERIFY(!g.grid.IsEditing());
    g.grid.View()->setFocus();
    QTest::keyClick(g.grid.View(), Qt::Key_Space);
    QCOMPARE(g.grid.CellChecked(1, 1), GridCheck::Checked);

    g.grid.setRow(2);
    QVERIFY(!g.grid.EditCell());
    QCOMPARE(g.grid.CellChecked(2, 1), GridCheck::Unchecked);
    // Counts the toggle by EditCell and the one by the space bar; the refused attempt on row 2
    // raises nothing.
    QCOMPARE(afterEdits, 2);

    // A fixed cell never edits.
    g.grid.setCellChecked(0, 1, GridCheck::Checked);
    // The hook cancels row 2 only, so the refusal here can come only from the row being fixed.
    g.grid.setRow(0);
    QVERIFY(!g.grid.EditCell());
    QCOMPARE(g.grid.CellChecked(0, 1), GridCheck::Checked);
}

void tst_Grid::checkBoxFollowsAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("share"); // where the box's middle stands across the cell
    QTest::newRow("centred") << int(Qt::AlignCenter) << 0.5;
    // The zero is a marker, not an exact position: it selects the looser check that the box's
    // middle lies in the cell's first quarter.
    QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter) << 0.0;
}

// A check box without text is drawn where the cell's alignment puts it.
void tst_Grid::checkBoxFollowsAlignment()
{
    QFETCH(int, alignment);
    QFETCH(double, share);
    ShownGrid g(2, 2);
    // Wide enough that the box takes up a small part of the cell and its position can be told
    // apart: 3000 twips are 200 pixels at 96 dpi.
    g.grid.setColWidth(1, 3000);
    g.grid.setCellAlignment(1, 1, 1, 1, Qt::Alignment(alignment));
    QTableView* view = g.grid.View();
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    g.grid.setCellChecked(1, 1, GridCheck::Unchecked);
    // The same cell is grabbed unticked and ticked, so the tick is what differs between the
    // pictures and its place gives the place of the box.
    const QImage before = view->viewport()->grab(cell).toImage();
    g.grid.setCellChecked(1, 1, GridCheck::Checked);
    const QImage after = view->viewport()->grab(cell).toImage();
    // The columns where the tick changed the picture.
    int first = -1;
    int last = -1;
    for (int x = 0; x < before.width(); ++x)
        for (int y = 0; y < before.height(); ++y)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
    QVERIFY(first >= 0);
    // The middle of the changed columns as a share of the cell's width: changes from x = 95 to x =
    // 105 in a picture 200 wide give 100 / 200 = 0.5.
    const double middle = (first + last) / 2.0 / before.width();
    if (share > 0)
        QVERIFY2(qAbs(middle - share) < 0.1, qPrintable(QString::number(middle)));
    else
        QVERIFY2(middle < 0.25, qPrintable(QString::number(middle)));
}

void tst_Grid::dropDownOffersItsListWithEmptyEntries()
{
    ShownGrid g(2, 2);
    connect(&g.grid, &Grid::BeforeEdit, this, [&](int, int c, bool&) {
        // The list is set from within the hook, so the grid must look at it only after BeforeEdit
        // returns. The doubled bar makes the third of four entries an empty one.
        g.grid.setComboList(c == 1 ? QStringLiteral("Confirm|Can't use||None") : QString());
    });
    g.grid.setTextMatrix(1, 1, QStringLiteral("None"));
    g.grid.setRow(1);
    g.grid.setCol(1);
    QVERIFY(g.grid.EditCell());
    auto* combo = g.grid.findChild<QComboBox*>();
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentText(), QStringLiteral("None"));
    // Index 2 is the empty entry; choosing it must clear the cell and not count as no choice.
    combo->setCurrentIndex(2);
    QVERIFY(g.grid.FinishEditing());
    QCOMPARE(g.grid.TextMatrix(1, 1), QString());

    g.grid.setCol(0); // no list: a plain text editor
    QVERIFY(g.grid.EditCell());
    QVERIFY(g.Line());
    QVERIFY(!g.grid.findChild<QComboBox*>() || g.grid.findChild<QComboBox*>()->isHidden());
}

void tst_Grid::redrawOffFillsLargeTable()
{
    ShownGrid g(0, 0);
    g.grid.setMergeCells(Grid::Merge::Free);
    // With redraw off, the cells are filled before the view has to follow; the merge and the
    // view's model are read only after it is switched on again.
    g.grid.setRedraw(false);
    g.grid.setCols(6);
    g.grid.setRows(50001);
    g.grid.setFixedRows(1);
    for (int c = 0; c < 6; ++c)
        g.grid.setTextMatrix(0, c, c == 0 ? QStringLiteral("No.") : QStringLiteral("Gas"));
    g.grid.setMergeRow(0, true);
    for (int r = 1; r < g.grid.Rows(); ++r) {
        for (int c = 0; c < 6; ++c)
            g.grid.setTextMatrix(r, c, QString::number(r * 10 + c));
    }
    g.grid.setRedraw(true);
    // Each cell holds row * 10 + column, so the last one is 50000 * 10 + 5 = 500005.
    QCOMPARE(g.grid.TextMatrix(50000, 5), QStringLiteral("500005"));
    // Columns 1 to 5 of the heading all say "Gas" and merge into one block, while "No." stays
    // alone in column 0.
    QCOMPARE(g.grid.MergedRange(0, 3), QRect(1, 0, 5, 1));
    QCOMPARE(g.grid.View()->model()->data(g.grid.View()->model()->index(50000, 5)).toString(),
             QStringLiteral("500005"));
}

void tst_Grid::columnsFitTheirText_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << QString() << QStringLiteral("CH4(100%LEL) 0.0-100.0");
    QTest::newRow("Japanese") << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("ガス名称(フルスケール 100%LEL)");
}

// A caption wider than its share borrows from a column with room to spare; that column keeps its own text.
void tst_Grid::columnsFitTheirText()
{
    QFETCH(QString, font);
    QFETCH(QString, caption);
    ShownGrid shown(3, 3);
    Grid& grid = shown.grid;
    if (!font.isEmpty())
        grid.View()->setFont(QFont(font, 9));
    grid.setTextMatrix(0, 0, caption);
    grid.setTextMatrix(1, 1, QStringLiteral("On"));
    grid.setTextMatrix(2, 2, QStringLiteral("12.5"));
    const int total = grid.WidthTwips() - 300;
    // The long caption gets a fifth of the width and the short "On" three fifths, so column 1 has
    // the room that column 0 must borrow.
    grid.setColWidth(0, total / 5);
    grid.setColWidth(1, total * 3 / 5);
    grid.setColWidth(2, total / 5);
    grid.FitColumnsToText();
    const QFontMetrics metrics(grid.View()->font());
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = grid.View()->columnWidth(c);
        sum += width;
        // Each text needs six pixels beyond its own width to count as shown.
        for (int r = 0; r < 3; ++r)
            QVERIFY2(metrics.horizontalAdvance(grid.TextMatrix(r, c)) + 6 <= width, qPrintable(QString::number(c)));
    }
    // Fitting only shares the width out again and must not add to it; the three pixels allow one
    // for rounding in each column.
    QVERIFY(sum <= platform::TwipsToPixelsX(total) + 3);
}

// A long table fitted by its headings, its first rows and its last: a wider text between them is not
// measured (the rows are alike there), the last row's is.
void tst_Grid::columnsFitTheirMeasuredRows()
{
    ShownGrid shown(100, 2);
    Grid& grid = shown.grid;
    grid.setFixedRows(1);
    grid.setColWidth(-1, 300);
    for (int r = 0; r < 100; ++r)
        grid.setTextMatrix(r, 0, QStringLiteral("%1").arg(r));
    const QString wide = QStringLiteral("a text wider than its column");
    const QFontMetrics metrics(grid.View()->font());
    // Row 50 is neither among the first ten rows nor the last, so the fitting below passes it over
    // and the column stays narrower than this text.
    grid.setTextMatrix(50, 1, wide);
    grid.FitColumnsToText(10);
    QVERIFY(grid.View()->columnWidth(1) < metrics.horizontalAdvance(wide));
    grid.setTextMatrix(99, 1, wide);
    grid.FitColumnsToText(10);
    QVERIFY(grid.View()->columnWidth(1) > metrics.horizontalAdvance(wide));
}

void tst_Grid::rowsFitTheView_data()
{
    QTest::addColumn<QString>("font");
    QTest::newRow("English") << QString();
    QTest::newRow("Japanese") << QStringLiteral("Noto Sans CJK JP");
}

// Five rows in a grid just lower than their default heights: all of them show, without a scroll bar.
void tst_Grid::rowsFitTheView()
{
    QFETCH(QString, font);
    ShownGrid shown(5, 2);
    Grid& grid = shown.grid;
    if (!font.isEmpty())
        grid.View()->setFont(QFont(font, 9));
    for (int r = 0; r < 5; ++r) {
        grid.setTextMatrix(r, 0, QStringLiteral("ガス %1").arg(r));
        // Ten pixels above the font's height give every row room to shrink without cutting its
        // text.
        grid.setRowHeight(r, platform::PixelsToTwipsY(QFontMetrics(grid.View()->font()).height() + 10));
    }
    grid.setColWidth(-1, 1000);
    const int rowPx = grid.View()->rowHeight(0);
    // The viewport ends up 8 pixels lower than the five rows together. They have about 50 pixels
    // to spare, so a fit without a scroll bar is possible.
    grid.resize(200, 5 * rowPx - 8 + 2 * grid.View()->frameWidth());
    QCoreApplication::processEvents();
    grid.FitRowsToView();
    QCoreApplication::processEvents();
    int total = 0;
    for (int r = 0; r < 5; ++r)
        total += grid.View()->rowHeight(r);
    QVERIFY(total <= grid.View()->viewport()->height());
    // The view updates its scroll bar when it next lays itself out.
    QTRY_VERIFY(!grid.View()->verticalScrollBar()->isVisible());
    // The last pixel of the summed heights must belong to the last row, which shows that all five
    // lie in view from the top.
    QCOMPARE(grid.View()->rowAt(total - 1), 4);
    QVERIFY(grid.View()->rowHeight(4) > QFontMetrics(grid.View()->font()).height());
}

void tst_Grid::headingsWrapWhereTextsCannotStandSideBySide_data()
{
    // Called from here, it adds its column and rows to this test's own table, so both tests run
    // with the same fonts.
    rowsFitTheView_data();
}

// A heading of several words takes two lines only while the columns cannot show every text on one line
// side by side; its row is as high as its lines, and gets its height back when the room returns. A font
// whose lines the style stacks a pixel higher than its rounded height (Japanese) shows both lines too.
void tst_Grid::headingsWrapWhereTextsCannotStandSideBySide()
{
    QFETCH(QString, font);
    ShownGrid shown(3, 3);
    Grid& grid = shown.grid;
    if (!font.isEmpty())
        grid.View()->setFont(QFont(font, 9));
    grid.setFixedRows(1);
    grid.setWrapHeadings(true);
    const QStringList headings{QStringLiteral("Gas"), QStringLiteral("Bump Test Due(Days)"),
                               QStringLiteral("Test Result")};
    const QStringList values{QStringLiteral("OXY(25.0VOL%)"), QStringLiteral("27"), QStringLiteral("50.0")};
    for (int c = 0; c < 3; ++c) {
        grid.setTextMatrix(0, c, headings[c]);
        grid.setTextMatrix(1, c, values[c]);
        grid.setTextMatrix(2, c, values[c]);
    }
    const auto fit = [&grid](int width) {
        // Events must run before the fit so that it sees the new viewport size, and after it so
        // that the scroll bars have settled when they are read.
        grid.resize(width, 300);
        textsfit::Settle();
        grid.FitToView();
        textsfit::Settle();
    };
    const int oneLine = grid.TextWidthNeeded(0) + grid.TextWidthNeeded(1) + grid.TextWidthNeeded(2);
    // Kept to check that the heading row goes back to exactly this height once its headings are on
    // one line again.
    const int rowBefore = grid.View()->rowHeight(0);
    const int frame = 2 * grid.View()->frameWidth();

    // The resize sets the outer width, so the frame is added to leave the viewport 20 pixels short
    // of showing every text on one line.
    fit(oneLine - 20 + frame);
    // Either of the two headings with blanks may be the one that breaks, so the larger count is
    // taken; "Gas" and the values must stay on one line.
    QCOMPARE(std::max(grid.TextLines(0, 1), grid.TextLines(0, 2)), 2);
    QCOMPARE(grid.TextLines(0, 0), 1);
    QCOMPARE(grid.TextLines(1, 1), 1);
    QVERIFY(!grid.View()->horizontalScrollBar()->isVisible());
    QVERIFY(grid.View()->rowHeight(0) >= 2 * QFontMetrics(grid.View()->font()).height());
    QVERIFY2(textsfit::CutCells(grid).isEmpty(), qPrintable(textsfit::CutCells(grid).join(QStringLiteral("; "))));

    fit(oneLine + 40 + frame);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid.TextLines(0, c), 1);
    QCOMPARE(grid.View()->rowHeight(0), rowBefore);
    QVERIFY2(textsfit::CutCells(grid).isEmpty(), qPrintable(textsfit::CutCells(grid).join(QStringLiteral("; "))));
}

// Rows that fit the view while the headings take one line, and a width that makes a heading take two: the
// raised heading row brings the vertical scroll bar, and the columns share what the bar leaves, every text
// whole and no sideways scrolling.
void tst_Grid::headingLinesThatBringTheScrollBarLeaveNoTextCut()
{
    ShownGrid shown(7, 3);
    Grid& grid = shown.grid;
    grid.setFixedRows(1);
    grid.setWrapHeadings(true);
    const QStringList headings{QStringLiteral("Gas"), QStringLiteral("Bump Test Due(Days)"),
                               QStringLiteral("Test Result")};
    const QStringList values{QStringLiteral("OXY(25.0VOL%)"), QStringLiteral("27"), QStringLiteral("PASS")};
    for (int c = 0; c < 3; ++c) {
        grid.setTextMatrix(0, c, headings[c]);
        for (int r = 1; r < 7; ++r)
            grid.setTextMatrix(r, c, values[c]);
    }
    const int frame = 2 * grid.View()->frameWidth();
    // Rows as low as their text lets them be.
    grid.resize(400, 40);
    textsfit::Settle();
    grid.FitRowsToView();
    const int oneLine = grid.View()->rowHeight(1);
    const int oneLineWidth = grid.TextWidthNeeded(0) + grid.TextWidthNeeded(1) + grid.TextWidthNeeded(2);

    // The layout shares the whole width out, as a page's rule does: the headings fit on one line, the gas
    // column is short of its text.
    grid.resize(oneLineWidth - 20 + frame, 7 * oneLine + frame);
    for (int c = 1; c < 3; ++c)
        grid.setColWidth(c, platform::PixelsToTwipsX(grid.TextWidthNeeded(c) + 1));
    // Columns 1 and 2 get a pixel more than they need, and column 0 takes the rest of a width 20
    // short, which leaves it about 22 pixels short of its text.
    grid.setColWidth(0, platform::PixelsToTwipsX(oneLineWidth - 20 - grid.View()->columnWidth(1) - grid.View()->columnWidth(2)));
    textsfit::Settle();
    grid.FitToView();
    textsfit::Settle();
    QCOMPARE(grid.TextLines(0, 1), 2);
    QVERIFY(grid.View()->verticalScrollBar()->isVisible());
    QVERIFY(!grid.View()->horizontalScrollBar()->isVisible());
    int widths = 0;
    for (int c = 0; c < 3; ++c)
        widths += grid.View()->columnWidth(c);
    // The scroll bar has narrowed the viewport by now, so widths shared out before it appeared
    // would add up to too much here.
    QVERIFY(widths <= grid.View()->viewport()->width());
    QVERIFY2(textsfit::CutCells(grid).isEmpty(), qPrintable(textsfit::CutCells(grid).join(QStringLiteral("; "))));
}

void tst_Grid::widthNeededIsTheLeastThatDoesNotScroll_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("rows");
    QTest::newRow("headings may wrap, every row in view") << true << 3;
    QTest::newRow("headings may wrap, rows scroll down") << true << 30;
    QTest::newRow("headings on one line, rows scroll down") << false << 30;
}

// At the width the grid says it needs, fitted as a page fits it, every text shows whole side by side and it
// does not scroll sideways; a pixel less and it does.
void tst_Grid::widthNeededIsTheLeastThatDoesNotScroll()
{
    QFETCH(bool, wrap);
    QFETCH(int, rows);
    ShownGrid shown(rows, 3);
    Grid& grid = shown.grid;
    grid.setFixedRows(1);
    grid.setWrapHeadings(wrap);
    const QStringList headings{QStringLiteral("DateTime"), QStringLiteral("Bump Test Due(Days)"),
                               QStringLiteral("Test Result")};
    const QStringList values{QStringLiteral("05.03.24 09:30:00"), QStringLiteral("27"), QStringLiteral("PASS")};
    for (int c = 0; c < 3; ++c) {
        grid.setTextMatrix(0, c, headings[c]);
        for (int r = 1; r < rows; ++r)
            grid.setTextMatrix(r, c, values[c]);
    }
    const auto fit = [&grid](int width) {
        grid.resize(width, 200);
        textsfit::Settle();
        grid.FitToView();
        textsfit::Settle();
    };
    // Starts far too narrow, so the width needed is worked out from a squeezed grid and not read
    // off one that already fits.
    fit(100);
    const int needs = grid.WidthNeeded();
    fit(needs);
    // Three rows fit in a height of 200 and thirty do not, so the needed width has to include the
    // vertical scroll bar in the longer tables only.
    QCOMPARE(grid.View()->verticalScrollBar()->isVisible(), rows > 3);
    QVERIFY(!grid.View()->horizontalScrollBar()->isVisible());
    QVERIFY2(textsfit::CutCells(grid).isEmpty(), qPrintable(textsfit::CutCells(grid).join(QStringLiteral("; "))));
    // The answer must not depend on the current width: asked at 100 pixels and again at the needed
    // width, it stays the same.
    QCOMPARE(grid.WidthNeeded(), needs);
    fit(needs - 1);
    QVERIFY(grid.View()->horizontalScrollBar()->isVisible());
}

// Widgets need a full QApplication, which this main function creates before the tests run.
QTEST_MAIN(tst_Grid)
#include "tst_Grid.moc"
