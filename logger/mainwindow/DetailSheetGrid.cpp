// A detail sheet put into a grid in one redraw.
#include "logger/mainwindow/DetailSheetGrid.h"

#include "logger/pagelogic/DetailSheet.h"
#include "platform/widgets/Grid.h"

// Sizes the grid to the sheet and sets the column alignments, then goes through the cells row by
// row, adding a cell's own alignment or colour only where the sheet gives one.
void ApplyDetailSheet(const DetailSheet& sheet, platform::Grid& grid)
{
    // Kept so that a grid whose caller already had redraw off is still off afterwards.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(sheet.Cols());
    grid.setRows(sheet.Rows());
    grid.setMergeCells(sheet.MergeRestrictRows ? platform::Grid::Merge::RestrictRows : platform::Grid::Merge::Never);
    for (int c = 0; c < sheet.Cols(); ++c)
        grid.setColAlignment(c, sheet.ColAlignment(c));
    for (int r = 0; r < sheet.Rows(); ++r) {
        for (int c = 0; c < sheet.Cols(); ++c) {
            grid.setTextMatrix(r, c, sheet.Text(r, c));
            // Zero flags mean the cell has no alignment of its own, so only the column's is set.
            if (const Qt::Alignment own = sheet.CellAlignment(r, c))
                grid.setCellAlignment(r, c, r, c, own);
            if (const QColor back = sheet.BackColor(r, c); back.isValid())
                grid.setCellBackColor(r, c, back);
        }
        grid.setMergeRow(r, sheet.MergeRow(r));
    }
    grid.setRedraw(redraw);
}
