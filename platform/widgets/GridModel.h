// The table behind platform::Grid: cell texts, cell formats, row and column settings.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

// Check box of a cell: none, ticked or not ticked.
enum class GridCheck { None, Checked, Unchecked };

// One row as a row source gives it: a text per column and, where given, each cell's background, alignment
// and value. Lists shorter than the row leave the remaining cells plain.
struct GridRowCells
{
    std::vector<QString> Texts;
    std::vector<QColor> BackColors;         // invalid: the grid's own colour
    std::vector<Qt::Alignment> Alignments;  // none: the column's alignment
    std::vector<QVariant> Values;           // invalid: no value
};
// Gives the row at index (0 for the first row the source serves).
using GridRowSource = std::function<GridRowCells(int index)>;

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setRowCount(int rows);
    void setColumnCount(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);
    bool IsFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    bool Contains(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }
    void setCellsEditable(bool editable);

    QString Text(int row, int col) const;
    // The row's texts, column by column, for passes over many cells; null outside the table. Valid until
    // the table is resized.
    const QString* RowTexts(int row) const;
    void setText(int row, int col, const QString& text);

    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    Qt::Alignment CellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    GridCheck CellChecked(int row, int col) const;
    void setCellChecked(int row, int col, GridCheck check);
    // A value kept with a cell beside its text (a date behind its shown text, for instance).
    QVariant CellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant& value);

    // Rows firstRow to firstRow + count - 1 come from source: each is asked for when first read or
    // written, and kept. The model then has firstRow + count rows. Clear() drops the source.
    void setRowSource(int firstRow, int count, GridRowSource source);

    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    QColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(const QColor& color);
    QColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(const QColor& color);

    // Empties every cell and drops every cell format; sizes and column settings stay.
    void Clear();

    // While quiet, changes of cells are not announced one by one; Announce() tells the views once.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    void Announce();

private:
    struct CellFormat
    {
        QColor back;
        QColor fore;
        Qt::Alignment alignment;
        GridCheck check = GridCheck::None;
        QVariant value;
        bool IsEmpty() const
        {
            return !back.isValid() && !fore.isValid() && alignment == Qt::Alignment() && check == GridCheck::None &&
                   !value.isValid();
        }
    };

    static quint64 Key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    const CellFormat* Format(int row, int col) const;
    CellFormat& EditFormat(int row, int col);
    void DropFormatIfEmpty(int row, int col);
    void Changed(int row, int col);
    void DropFormatsOutside();
    // Takes the row from the row source when it serves it and has not given it yet.
    void Fetch(int row) const
    {
        if (m_sourceCount > 0 && row >= m_sourceFirst && row < m_sourceFirst + m_sourceCount &&
            !m_fetched[size_t(row - m_sourceFirst)])
            FetchRow(row);
    }
    void FetchRow(int row) const;

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editable = true;
    bool m_quiet = false;
    std::vector<QString> m_text; // row-major, m_rows x m_cols
    std::unordered_map<quint64, CellFormat> m_formats;
    std::vector<Qt::Alignment> m_colAlignment;
    QColor m_backColor;
    QColor m_foreColor;
    QColor m_backColorFixed;
    QColor m_foreColorFixed;

    GridRowSource m_source;
    int m_sourceFirst = 0;
    int m_sourceCount = 0;
    mutable std::vector<char> m_fetched;
};

} // namespace platform
