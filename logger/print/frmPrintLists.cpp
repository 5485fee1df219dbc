// The latest-calibration and latest-bump-test lists: the history page's grid on paper, cell by cell.
#include "logger/print/frmPrint.h"

#include "logger/print/PrintTarget.h"
#include "platform/widgets/Grid.h"

namespace {

// Left edges of columns 1 to 8 as fractions of the printable width.
constexpr float kListEdges[] = {0.04f, 0.17f, 0.27f, 0.37f, 0.48f, 0.59f, 0.71f, 0.83f};
constexpr int kListColumns = 9;
// Size of a list on a page that stayed upright, against the window's own font.
constexpr double kPortraitFontFactor = 0.65;

QStringList GridRow(const platform::Grid& grid, int row)
{
    QStringList cells;
    for (int c = 0; c < kListColumns; ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

} // namespace

void frmPrint::PrintLastCalibration(PrintTarget& target)
{
    PrintLatestList(target);
}

void frmPrint::PrintLastBumpTest(PrintTarget& target)
{
    PrintLatestList(target);
}

void frmPrint::PrintLatestList(PrintTarget& target)
{
    const platform::Grid* grid = m_request.Grid;
    if (!grid)
        throw PrintFailure{QStringLiteral("The list to print was not handed over.")};

    // A printer that stayed upright gets a smaller font so that the nine columns still fit.
    if (target.Orientation() == PrintTarget::kPortrait) {
        const double own = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
        target.setFontSize(kPortraitFontFactor * own);
    }
    const float width = static_cast<float>(target.ScaleWidth());
    setColumnLeft(0, 0);
    for (int i = 0; i < kListColumns - 1; ++i)
        setColumnLeft(i + 1, kListEdges[i] * width);
    setColumnLeft(kListColumns, width);
    target.setForeColor(0);
    target.setCurrentY(target.ScaleHeight() / 20);

    const auto header = [&] {
        setColumnAligns(1);
        PrintRow(target, GridRow(*grid, 0));
    };
    const auto dataAlignment = [&] {
        setColumnAligns(0);
        setColumnAlign(0, 1);
    };
    Rule(target, 1);
    PrintRow(target, {QString()});
    header();
    dataAlignment();
    const int rows = grid->Rows();
    for (int i = 1; i < rows; ++i) {
        PrintRow(target, GridRow(*grid, i));
        if (BreakPage(target, i >= rows - 1)) {
            header();
            Rule(target, 1);
            dataAlignment();
        }
    }
    Rule(target, 4);
    target.setDrawWidth(1);
}
