// Table model of platform::Grid: texts in one flat vector, formats only where a cell has one.
#include "platform/widgets/GridModel.h"

#include <QBrush>

#include <algorithm>

namespace platform {

namespace {
// Columns new to the grid start with this alignment, and ColAlignment answers it for a column
// outside the grid.
const Qt::Alignment DefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent is a cell, and cells of a table have no children, hence 0; columnCount follows
// the same rule.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

// Colours resolve in steps: the cell's own, then the grid's fixed or normal colour, then an empty
// QVariant, which leaves the choice to the view. Roles not listed also answer empty.
QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int col = index.column();
    if (!index.isValid() || !Contains(row, col))
        return {};
    // A row from the source gets its texts and formats here, so this must come before either is
    // read.
    Fetch(row);
    const CellFormat* format = Format(row, col);
    const bool fixed = IsFixed(row, col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_text[size_t(row) * size_t(m_cols) + size_t(col)];
    case Qt::BackgroundRole: {
        QColor color = format ? format->back : QColor();
        if (!color.isValid())
            color = fixed ? m_backColorFixed : m_backColor;
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::ForegroundRole: {
        QColor color = format ? format->fore : QColor();
        if (!color.isValid())
            color = fixed ? m_foreColorFixed : m_foreColor;
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        // An alignment of 0 means the cell has none of its own, so the column's applies.
        const Qt::Alignment alignment = format && format->alignment ? format->alignment : ColAlignment(col);
        return QVariant::fromValue(int(alignment));
    }
    case Qt::CheckStateRole:
        // An empty answer rather than Unchecked keeps the view from drawing a box in ordinary
        // cells.
        if (!format || format->check == GridCheck::None)
            return {};
        return format->check == GridCheck::Checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells are enabled but can be neither selected nor edited, whatever m_editable says.
    if (IsFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check boxes are toggled by the grid itself, so that its edit hooks see every change.
    if (m_editable && CellChecked(index.row(), index.column()) == GridCheck::None)
        result |= Qt::ItemIsEditable;
    return result;
}

// Texts lie row after row, so a change in the number of rows only adds or cuts at the vector's end
// and no text moves. Negative counts become 0. Each change stands between Qt's begin and end
// calls, which views rely on to keep their indexes right.
void GridModel::setRowCount(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        m_text.resize(size_t(m_rows) * size_t(m_cols));
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        m_text.resize(size_t(m_rows) * size_t(m_cols));
        // Formats are keyed by cell, not by position in m_text, so those of the removed rows have
        // to be erased separately; otherwise they would reappear when the grid grows again.
        DropFormatsOutside();
        // The source is cut to the rows that remain. With first row 1 and 10 source rows,
        // shrinking to 6 rows leaves 5 of them; shrinking to 0 rows gives -1, which becomes 0.
        if (m_sourceFirst + m_sourceCount > m_rows) {
            m_sourceCount = std::max(0, m_rows - m_sourceFirst);
            m_fetched.resize(size_t(m_sourceCount));
        }
        endRemoveRows();
    }
}

// The width is part of every text's position, so each row is moved into a new vector. Going from 3
// columns to 2, cell (1, 0) moves from index 3 to index 2, and the texts of the third column are
// lost.
void GridModel::setColumnCount(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols)
        return;
    const bool growing = cols > m_cols;
    if (growing)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    // Texts are row-major: lay them out again for the new width, keeping what still fits.
    std::vector<QString> text(size_t(m_rows) * size_t(cols));
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < keep; ++c)
            text[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_text[size_t(r) * size_t(m_cols) + size_t(c)]);
    }
    m_cols = cols;
    m_text = std::move(text);
    // Columns that stay keep their alignment; one that is cut and later added again starts from
    // the default.
    m_colAlignment.resize(size_t(m_cols), DefaultAlignment);
    DropFormatsOutside();
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

// Only negative values are corrected; the number is not limited to the rows there are. All cells
// are announced because fixed cells take other colours and flags.
void GridModel::setFixedRows(int rows)
{
    m_fixedRows = std::max(0, rows);
    Announce();
}

void GridModel::setFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    Announce();
}

// Sends no signal: flags() reads the value whenever it is asked.
void GridModel::setCellsEditable(bool editable)
{
    m_editable = editable;
}

QString GridModel::Text(int row, int col) const
{
    if (!Contains(row, col))
        return {};
    Fetch(row);
    return m_text[size_t(row) * size_t(m_cols) + size_t(col)];
}

// Gives direct access to the row's m_cols texts without copying them. The pointer lasts only until
// the texts are laid out anew, as a change of rows or columns may do. Null for a row outside the
// grid and for a grid without columns.
const QString* GridModel::RowTexts(int row) const
{
    if (!Contains(row, 0))
        return nullptr;
    Fetch(row);
    return m_text.data() + size_t(row) * size_t(m_cols);
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (!Contains(row, col))
        return;
    // Fetching comes before writing, here and in the other cell setters: a later first read would
    // otherwise let FetchRow overwrite the new value with the source's.
    Fetch(row);
    m_text[size_t(row) * size_t(m_cols) + size_t(col)] = text;
    Changed(row, col);
}

QColor GridModel::CellBackColor(int row, int col) const
{
    const CellFormat* format = Format(row, col);
    return format ? format->back : QColor();
}

// The cell setters share one pattern: fetch the row, create the format if needed, change one
// field, drop the format if nothing is left in it, and tell the views. Setting an invalid colour
// thus returns the cell to the grid's colour.
void GridModel::setCellBackColor(int row, int col, const QColor& color)
{
    if (!Contains(row, col))
        return;
    Fetch(row);
    EditFormat(row, col).back = color;
    DropFormatIfEmpty(row, col);
    Changed(row, col);
}

QColor GridModel::CellForeColor(int row, int col) const
{
    const CellFormat* format = Format(row, col);
    return format ? format->fore : QColor();
}

void GridModel::setCellForeColor(int row, int col, const QColor& color)
{
    if (!Contains(row, col))
        return;
    Fetch(row);
    EditFormat(row, col).fore = color;
    DropFormatIfEmpty(row, col);
    Changed(row, col);
}

Qt::Alignment GridModel::CellAlignment(int row, int col) const
{
    const CellFormat* format = Format(row, col);
    return format && format->alignment ? format->alignment : ColAlignment(col);
}

// An alignment of 0 takes the cell's own setting away, and the column's shows again.
void GridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (!Contains(row, col))
        return;
    Fetch(row);
    EditFormat(row, col).alignment = alignment;
    DropFormatIfEmpty(row, col);
    Changed(row, col);
}

GridCheck GridModel::CellChecked(int row, int col) const
{
    const CellFormat* format = Format(row, col);
    return format ? format->check : GridCheck::None;
}

void GridModel::setCellChecked(int row, int col, GridCheck check)
{
    if (!Contains(row, col))
        return;
    Fetch(row);
    EditFormat(row, col).check = check;
    DropFormatIfEmpty(row, col);
    Changed(row, col);
}

Qt::Alignment GridModel::ColAlignment(int col) const
{
    if (col < 0 || col >= m_cols)
        return DefaultAlignment;
    return m_colAlignment[size_t(col)];
}

// Cells with an alignment of their own keep it. Only the alignment role is announced, as nothing
// else changes.
void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colAlignment[size_t(col)] = alignment;
    if (!m_quiet && m_rows > 0)
        emit dataChanged(index(0, col), index(m_rows - 1, col), {Qt::TextAlignmentRole});
}

void GridModel::setBackColor(const QColor& color) { m_backColor = color; Announce(); }
void GridModel::setForeColor(const QColor& color) { m_foreColor = color; Announce(); }
void GridModel::setBackColorFixed(const QColor& color) { m_backColorFixed = color; Announce(); }
void GridModel::setForeColorFixed(const QColor& color) { m_foreColorFixed = color; Announce(); }

QVariant GridModel::CellData(int row, int col) const
{
    const CellFormat* format = Format(row, col);
    return format ? format->value : QVariant();
}

// No change is announced, since data() offers this value under no role.
void GridModel::setCellData(int row, int col, const QVariant& value)
{
    if (!Contains(row, col))
        return;
    Fetch(row);
    EditFormat(row, col).value = value;
    DropFormatIfEmpty(row, col);
}

// Sizes the grid even when source is empty or count is 0; the rows are then ordinary ones. First
// row 1 with count 100 gives 101 rows, and row 1 asks the source for its row 0.
void GridModel::setRowSource(int firstRow, int count, GridRowSource source)
{
    // The old source goes first, so that nothing reads from it while the rows change.
    m_source = {};
    m_sourceCount = 0;
    m_fetched.clear();
    setRowCount(std::max(0, firstRow) + std::max(0, count));
    if (!source || count <= 0 || firstRow < 0)
        return;
    m_source = std::move(source);
    m_sourceFirst = firstRow;
    m_sourceCount = count;
    m_fetched.assign(size_t(count), 0);
}

void GridModel::FetchRow(int row) const
{
    // Marked before the source is called, so a source that reads this same row through the grid
    // does not start the fetch again.
    m_fetched[size_t(row - m_sourceFirst)] = 1;
    const GridRowCells cells = m_source(row - m_sourceFirst);
    // The row was never shown, so nothing needs telling; the cells are written as if they had been there.
    auto* self = const_cast<GridModel*>(this);
    for (int c = 0; c < m_cols; ++c) {
        const size_t k = size_t(c);
        // The source's lists may be shorter than the row: a missing text leaves the cell as it is,
        // and missing colours, alignments and values count as unset. Entries past the last column
        // are ignored.
        if (k < cells.Texts.size())
            self->m_text[size_t(row) * size_t(m_cols) + k] = cells.Texts[k];
        const QColor back = k < cells.BackColors.size() ? cells.BackColors[k] : QColor();
        const Qt::Alignment alignment = k < cells.Alignments.size() ? cells.Alignments[k] : Qt::Alignment();
        const QVariant value = k < cells.Values.size() ? cells.Values[k] : QVariant();
        // A format is stored only for a cell that has something to keep, so plain rows cost no
        // entries.
        if (back.isValid() || alignment || value.isValid()) {
            CellFormat& format = self->m_formats[Key(row, c)];
            format.back = back;
            format.alignment = alignment;
            format.value = value;
        }
    }
}

void GridModel::Clear()
{
    // Without dropping the source, rows not yet read would fill again after the clearing. Row and
    // column counts, column alignments and grid colours stay.
    m_source = {};
    m_sourceCount = 0;
    m_fetched.clear();
    std::fill(m_text.begin(), m_text.end(), QString());
    m_formats.clear();
    Announce();
}

void GridModel::Announce()
{
    // An empty grid has no first or last cell to name in the signal.
    if (!m_quiet && m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

// Null means the cell has no format, and callers then use their defaults. The pointer must not be
// kept past a call that may erase the format.
const GridModel::CellFormat* GridModel::Format(int row, int col) const
{
    Fetch(row);
    if (m_formats.empty())
        return nullptr;
    const auto it = m_formats.find(Key(row, col));
    return it == m_formats.end() ? nullptr : &it->second;
}

// Creates the format when there is none, so callers follow up with DropFormatIfEmpty.
GridModel::CellFormat& GridModel::EditFormat(int row, int col)
{
    return m_formats[Key(row, col)];
}

void GridModel::DropFormatIfEmpty(int row, int col)
{
    const auto it = m_formats.find(Key(row, col));
    if (it != m_formats.end() && it->second.IsEmpty())
        m_formats.erase(it);
}

void GridModel::Changed(int row, int col)
{
    if (!m_quiet)
        emit dataChanged(index(row, col), index(row, col));
}

void GridModel::DropFormatsOutside()
{
    for (auto it = m_formats.begin(); it != m_formats.end();) {
        // The key holds the row in its upper 32 bits and the column in its lower 32: row 2, column
        // 3 is 2 * 4294967296 + 3 = 8589934595.
        const int row = int(it->first >> 32);
        const int col = int(it->first & 0xFFFFFFFFu);
        // Erasing gives back the next entry, so the loop goes on without using the erased one. The
        // new row and column counts must already be set.
        it = Contains(row, col) ? std::next(it) : m_formats.erase(it);
    }
}

} // namespace platform
