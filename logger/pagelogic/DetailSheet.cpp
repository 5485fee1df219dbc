// The detail grid's content as plain data.
#include "logger/pagelogic/DetailSheet.h"

#include <algorithm>
#include <utility>

// Cells are stored row after row, so resizing adds or drops whole rows at the end and the others
// keep their place. A negative count becomes 0.
void DetailSheet::setRows(int rows)
{
    rows = std::max(rows, 0);
    m_cells.resize(size_t(rows) * size_t(m_cols));
    m_mergeRow.resize(size_t(rows), false);
    m_rows = rows;
}

// The column count is the stride of the storage, so every kept cell moves: going from 2 to 3
// columns takes cell (1,0) from index 2 to 3. At() still needs the old stride while copying, which
// is why m_cols changes last.
void DetailSheet::setCols(int cols)
{
    cols = std::max(cols, 0);
    std::vector<Cell> cells(size_t(m_rows) * size_t(cols));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[size_t(r) * size_t(cols) + size_t(c)] = At(r, c);
    }
    m_cells = std::move(cells);
    m_colAlignment.resize(size_t(cols), kLeft);
    m_cols = cols;
}

QString DetailSheet::Text(int row, int col) const
{
    return Contains(row, col) ? At(row, col).text : QString();
}

void DetailSheet::setText(int row, int col, const QString& text)
{
    if (Contains(row, col))
        At(row, col).text = text;
}

// With 5 columns, start 1, values a and b and fillRest, columns 1 to 4 become a, b, b, b. An empty
// list writes nothing.
void DetailSheet::FillRow(int row, int startCol, bool fillRest, const QStringList& values)
{
    int col = startCol;
    for (const QString& value : values) {
        if (col >= m_cols)
            return;
        setText(row, col++, value);
    }
    if (fillRest && !values.isEmpty()) {
        for (; col < m_cols; ++col)
            setText(row, col, values.last());
    }
}

std::vector<QStringList> DetailSheet::Texts() const
{
    std::vector<QStringList> rows;
    for (int r = 0; r < m_rows; ++r) {
        QStringList row;
        for (int c = 0; c < m_cols; ++c)
            row << At(r, c).text;
        rows.push_back(row);
    }
    return rows;
}

Qt::Alignment DetailSheet::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAlignment[size_t(col)] : kLeft;
}

void DetailSheet::setColAlignment(int col, Qt::Alignment alignment)
{
    // Reaches only the columns that exist now; ones added later by setCols start left-aligned.
    if (col == -1) {
        std::fill(m_colAlignment.begin(), m_colAlignment.end(), alignment);
        return;
    }
    if (col >= 0 && col < m_cols)
        m_colAlignment[size_t(col)] = alignment;
}

Qt::Alignment DetailSheet::Alignment(int row, int col) const
{
    // An alignment without flags counts as false, so such a cell takes its column's.
    const Qt::Alignment own = CellAlignment(row, col);
    return own ? own : ColAlignment(col);
}

Qt::Alignment DetailSheet::CellAlignment(int row, int col) const
{
    return Contains(row, col) ? At(row, col).alignment : Qt::Alignment();
}

// Both corners are included. Parts of the block outside the sheet are skipped, and a reversed
// block changes nothing.
void DetailSheet::setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment)
{
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            if (Contains(r, c))
                At(r, c).alignment = alignment;
        }
    }
}

QColor DetailSheet::BackColor(int row, int col) const
{
    return Contains(row, col) ? At(row, col).back : QColor();
}

void DetailSheet::setBackColor(int row, int col, const QColor& color)
{
    if (Contains(row, col))
        At(row, col).back = color;
}

// A row outside the sheet reads as not merged.
bool DetailSheet::MergeRow(int row) const
{
    return row >= 0 && row < m_rows && m_mergeRow[size_t(row)];
}

void DetailSheet::setMergeRow(int row, bool merge)
{
    if (row >= 0 && row < m_rows)
        m_mergeRow[size_t(row)] = merge;
}
