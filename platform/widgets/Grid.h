// The grid control of the forms: text by row and column, fixed rows and columns, cell colours, merged
// equal neighbours, check-box and drop-down cells, and edit hooks that can refuse an edit.
#pragma once

#include "platform/widgets/GridModel.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <map>
#include <vector>

class QTableView;

namespace platform {

class GridView;
class GridDelegate;

class Grid : public QWidget
{
    Q_OBJECT
public:
    // How equal neighbours merge (only in rows with MergeRow and columns with MergeCol set).
    // RestrictRows: cells of a row merge only where the cells above merge too; RestrictColumns: cells of a
    // column only where the cells to the left do; RestrictAll: both.
    enum class Merge { Never, Free, RestrictRows, RestrictColumns, RestrictAll };
    enum class EditMode { None, Keyboard, KeyboardMouse };
    enum class SelectionMode { Free, ByRow };
    enum class HighLight { Never, Always, WithFocus };

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Size. New cells are empty; cells that stay keep their text and format.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int rows);
    int FixedCols() const;
    void setFixedCols(int cols);

    // Text of any cell; a cell outside the grid reads empty and ignores writes.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Row 0 takes the "|"-separated fields, and the grid as many columns as there are fields.
    void setFormatString(const QString& headers);

    // Current cell and selection.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    QString Text() const;
    void setText(const QString& text);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);

    // Sizes in twips. A column width of 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int WidthTwips() const;
    int HeightTwips() const;
    // The pixels a column needs to show its widest cell text whole (margins included); 0 for a hidden column.
    int TextWidthNeeded(int col) const;
    // Columns too narrow for their widest text take the room they lack from columns with room to spare,
    // in proportion to that spare room, and so do columns that together are wider than the grid's view;
    // no column is made narrower than its own text. When the spare room is not enough, the narrow columns
    // still get their width: the grid then scrolls sideways rather than cut a text. measuredRows (when not
    // negative) measures only the fixed rows, that many rows after them and the last row: a long table of
    // rows alike is fitted without formatting every row.
    void FitColumnsToText(int measuredRows = -1);
    // Rows higher than the grid's height lets all of them show are made lower, never below their text's
    // height, so that a short list shows every row without a scroll bar.
    void FitRowsToView();
    // The pixels of height the grid needs to show every row at the least height FitRowsToView would give
    // it (a heading raised for its lines keeps them), its frame and a sideways scroll bar it shows included.
    int HeightNeeded() const;
    // The pixels of width the grid needs to show every column's text whole side by side, as FitColumnsToText
    // fits them (headings on their narrowest two lines where they may wrap), its frame and, when its rows
    // are higher than its view, the vertical scroll bar included.
    int WidthNeeded() const;
    // Headings (the texts of the fixed rows) of several words may take two lines: when the columns cannot
    // show every text side by side on one line, FitColumnsToText lets such a heading break at a blank, and
    // FitRowsToView gives its row the height of its lines (and back when it takes one line again).
    bool WrapHeadings() const { return m_wrapHeadings; }
    void setWrapHeadings(bool wrap);
    // The lines the cell's text takes at its column's width: 1, or more for a heading that wraps.
    int TextLines(int row, int col) const;
    // Rows, columns and heading lines fitted together (FitRowsToView, FitColumnsToText, FitRowsToView): a
    // heading raised for its second line that leaves the rows higher than the view brings the vertical
    // scroll bar, and the columns are then fitted again into the width the bar leaves, so that no text is
    // cut and the grid does not scroll sideways for the bar's sake. measuredRows as FitColumnsToText takes it.
    void FitToView(int measuredRows = -1);
    // The last column stretches over the room the others leave; its own width is then its least.
    bool ExtendLastCol() const;
    void setExtendLastCol(bool extend);

    // Alignment of a column (col -1: every column) and of single cells.
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment CellAlignment(int row, int col) const;
    void setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment);

    // Cell colours: an invalid QColor is "default" (the grid's own colour), never black.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QColor ForeColor() const;
    void setForeColor(const QColor& color);
    QColor BackColorFixed() const;
    void setBackColorFixed(const QColor& color);
    QColor ForeColorFixed() const;
    void setForeColorFixed(const QColor& color);

    GridCheck CellChecked(int row, int col) const;
    void setCellChecked(int row, int col, GridCheck check);
    // A value kept with a cell beside its text; readers that need a cell's date take it from here.
    QVariant CellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant& value);

    // Rows firstRow to firstRow + count - 1 come from source, each formatted when first read and kept; the
    // grid gets firstRow + count rows at once. Every other call sees them as ordinary rows.
    void setRowSource(int firstRow, int count, GridRowSource source);

    // Scrolling: the first row shown below the fixed rows, and the last row in view (partly shown counts).
    // A first row past what can be scrolled stops at the grid's end.
    int TopRow() const;
    void setTopRow(int row);
    int BottomRow() const;

    Merge MergeCells() const { return m_merge; }
    void setMergeCells(Merge merge);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    // The merged block that holds the cell as (left col, top row, width, height); the cell alone when unmerged.
    QRect MergedRange(int row, int col) const;

    // Editing. ComboList is the drop-down of the next edit ("a|b|c"; a leading "|" lets the user type as
    // well); it is usually set in BeforeEdit. ColComboList serves a whole column when ComboList is empty.
    EditMode Editable() const { return m_editMode; }
    void setEditable(EditMode mode);
    QString ComboList() const { return m_comboList; }
    void setComboList(const QString& list) { m_comboList = list; }
    QString ColComboList(int col) const;
    void setColComboList(int col, const QString& list);
    int EditMaxLength() const { return m_editMaxLength; }
    void setEditMaxLength(int length) { m_editMaxLength = length; } // 0: no limit
    // The text in the open editor (valid during ValidateEdit; a handler may change it).
    QString EditText() const;
    void setEditText(const QString& text);
    bool IsEditing() const;
    // Starts editing the current cell (a check-box cell is toggled); false when BeforeEdit refused.
    bool EditCell();
    // Commits an open editor; false when ValidateEdit refused, and then the editor stays open.
    bool FinishEditing();
    // Why ValidateEdit refuses the open editor's text: a handler that refuses says so here, and the grid
    // shows it beside the editor; a command that finds the editor refused says it again. Empty before each
    // validation.
    QString EditRefusal() const { return m_editRefusal; }
    void setEditRefusal(const QString& why) { m_editRefusal = why; }
    void CancelEditing();

    SelectionMode Selection() const { return m_selection; }
    void setSelection(SelectionMode mode);
    HighLight Highlight() const { return m_highLight; }
    void setHighlight(HighLight mode);

    // Empties every cell and drops cell formats; size, widths and column settings stay.
    void Clear();
    // Redraw off: changes are collected and shown at once when it is switched on again.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);
    void Refresh();

    // The cell under the mouse as it last moved over or pressed on the grid; -1 outside the cells.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    QTableView* View() const;
    GridModel* Model() const { return m_model; }

signals:
    // Handlers run directly (same thread) and may set cancel or change key.
    void BeforeEdit(int row, int col, bool& cancel);
    void KeyPressEdit(int row, int col, int& key);
    void ValidateEdit(int row, int col, bool& cancel);
    void AfterEdit(int row, int col);
    void RowColChange();
    void SelChange();
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    // Every move over the cells, with or without a button held.
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& pos);

private:
    friend class GridView;
    friend class GridDelegate;

    QString EffectiveComboList(int col) const;
    // The pixels a column needs for its texts, with or without its headings on two lines; 0 when empty.
    // measuredRows as FitColumnsToText takes it.
    int ColumnTextNeed(int col, bool headingsOnTwoLines, int measuredRows = -1) const;
    // The text's margin on either side inside a cell.
    int TextMargin() const;
    // The pixels one line of a cell's text takes as the style stacks them.
    int TextLineHeight() const;
    // The least height of a row of one line: its line and the grid line under it.
    int OneLineRowHeight() const;
    // True when the rows together are higher than the view shows (the view then has its vertical bar).
    bool RowsOverflow() const;
    void SetRowPixels(int row, int px);
    bool ToggleCheck(int row, int col);
    bool CommitEditor(QWidget* editor);
    void EditorClosed();
    void MarkMergesDirty();
    void EnsureMerges() const;
    void ComputeMerges() const;
    void SyncFixedView();
    bool StartEditAt(int row, int col, const QString& firstKey = {});

    GridModel* m_model = nullptr;
    GridView* m_view = nullptr;
    GridView* m_fixedView = nullptr;
    GridDelegate* m_delegate = nullptr;
    GridDelegate* m_fixedDelegate = nullptr;

    Merge m_merge = Merge::Never;
    std::vector<bool> m_mergeRow;
    std::vector<bool> m_mergeCol;
    mutable bool m_mergesDirty = false;
    mutable std::vector<QRect> m_spans;
    mutable int m_spansFixedRows = 0; // the fixed rows the overlay's spans were set for

    std::vector<int> m_colWidthTwips; // -1: the view's own width
    std::vector<QString> m_colComboList;
    EditMode m_editMode = EditMode::None; // a grid shows data unless a form lets the user edit it
    SelectionMode m_selection = SelectionMode::Free;
    HighLight m_highLight = HighLight::WithFocus;
    QString m_comboList;
    QString m_editRefusal;
    int m_editMaxLength = 0;
    QPointer<QWidget> m_editor;
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_commitApproved = false;
    bool m_validating = false;
    bool m_redraw = true;
    bool m_wrapHeadings = false;
    std::map<int, int> m_wrapRaised; // heading rows raised for their lines: their height before, pixels
    int m_mouseRow = -1;
    int m_mouseCol = -1;
};

// Writes values along one row from startColumn, never past the last column; with fillRest the columns
// left after the last value written take that value too.
void FillGridRow(Grid& grid, int row, int startColumn, bool fillRest, const QVariantList& values);

} // namespace platform
