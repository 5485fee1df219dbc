// What the data page's detail grid is to show, built without a window: size, texts, alignments, grey
// cells and merged rows, with the selection and button state that go with it.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class DetailSheet
{
public:
    // The grid's size. Cells that stay keep their text and format; new cells are empty.
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);

    // A cell outside the sheet reads empty and ignores writes.
    QString Text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Writes values from startCol on, dropping what lies beyond the last column; with fillRest the last
    // value also goes into every column after it.
    void FillRow(int row, int startCol, bool fillRest, const QStringList& values);
    // Every row's texts, for comparisons.
    std::vector<QStringList> Texts() const;

    // Column alignment (col -1: every column) and cell alignment over a block; a cell's own alignment
    // wins over its column's.
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment Alignment(int row, int col) const;
    // The cell's own alignment; none (0) when it follows its column.
    Qt::Alignment CellAlignment(int row, int col) const;
    void setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment);

    // Background; an invalid colour is the grid's own.
    QColor BackColor(int row, int col) const;
    void setBackColor(int row, int col, const QColor& color);

    // Equal neighbours merge only inside rows marked so, and only where the cells above merge too.
    bool MergeRestrictRows = false;
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);

    // The detail buttons ("View Data" and its hidden twin).
    bool DetailEnabled = true;
    // The log this sheet selects (LogType and SeqNo); none leaves the page's selection as it is.
    struct Selection
    {
        qint32 LogType = 0;
        qint64 SeqNo = 0;
    };
    std::optional<Selection> Selects;
    // Readings of gases 1 to 4 at an alarm trend's alarm moment, when the sheet read them.
    std::optional<std::array<float, 4>> AlarmPoints;
    // Why the database could not be read; the sheet is then the bare frame.
    QString Error;
    // Lines for the serial log: stored trend-file paths that were refused.
    QStringList Refused;

    static constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

private:
    struct Cell
    {
        QString text;
        Qt::Alignment alignment; // none: the column's
        QColor back;
    };
    bool Contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    Cell& At(int row, int col) { return m_cells[size_t(row) * size_t(m_cols) + size_t(col)]; }
    const Cell& At(int row, int col) const { return m_cells[size_t(row) * size_t(m_cols) + size_t(col)]; }

    int m_rows = 0;
    int m_cols = 0;
    std::vector<Cell> m_cells;
    std::vector<Qt::Alignment> m_colAlignment;
    std::vector<bool> m_mergeRow;
};
