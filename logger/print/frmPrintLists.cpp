// The latest-calibration and latest-bump-test lists: the history page's grid on paper, cell by cell.
#include "logger/print/frmPrint.h"

#include "logger/print/PrintTarget.h"
#include "messages/Messages.h"
#include "platform/widgets/Grid.h"

#include <algorithm>
#include <vector>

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

// Moves the column edges so that every column holds its widest text: a column that lacks room takes it
// from the columns with room to spare, in proportion to their spare room. When the page has too little
// room in all, the edges stay as they are.
void FitEdgesToText(std::vector<double>& edges, const std::vector<double>& need)
{
    const size_t n = need.size();
    double lacking = 0;
    double spare = 0;
    for (size_t c = 0; c < n; ++c) {
        const double have = edges[c + 1] - edges[c];
        if (need[c] > have)
            lacking += need[c] - have;
        else
            spare += have - need[c];
    }
    if (lacking <= 0 || spare < lacking)
        return;
    std::vector<double> widths(n);
    for (size_t c = 0; c < n; ++c) {
        const double have = edges[c + 1] - edges[c];
        widths[c] = need[c] > have ? need[c] : have - (have - need[c]) * lacking / spare;
    }
    for (size_t c = 0; c < n; ++c)
        edges[c + 1] = edges[c] + widths[c];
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
        throw PrintFailure{::modMain::GetMessage(30683)};

    // A printer that stayed upright gets a smaller font so that the nine columns still fit.
    if (target.Orientation() == PrintTarget::kPortrait) {
        const double own = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
        target.setFontSize(kPortraitFontFactor * own);
    }
    const float width = static_cast<float>(target.ScaleWidth());
    std::vector<double> edges{0.0};
    for (int i = 0; i < kListColumns - 1; ++i)
        edges.push_back(kListEdges[i] * width);
    edges.push_back(width);
    // Dates and gas names differ in length with the language and the font: the columns are sized from
    // the widest text on the page, with a gap of two blanks before the next column.
    const double gap = target.TextWidth(QStringLiteral("  "));
    std::vector<double> need(kListColumns, 0.0);
    for (int r = 0; r < grid->Rows(); ++r) {
        for (int c = 0; c < kListColumns; ++c)
            need[size_t(c)] = std::max(need[size_t(c)], target.TextWidth(grid->TextMatrix(r, c)) + gap);
    }
    FitEdgesToText(edges, need);
    for (int i = 0; i <= kListColumns; ++i)
        setColumnLeft(i, static_cast<float>(edges[size_t(i)]));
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
