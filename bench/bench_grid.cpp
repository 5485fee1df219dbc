// libs: nivora_platform_widgets
// Speed of the grid control on large tables: filling with redraw off, and merging equal neighbours. Each
// runs in turns with a bare version of the same work: the same texts put into a plain table widget (the
// table view the grid is built on, with Qt's own items) with updates off, and a plain pass over the same
// texts that finds the same merged ranges.
#include "bench/BenchRatio.h"
#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kCols = 8;

void Fill(platform::Grid& grid)
{
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(kCols);
    grid.setRows(kRows + 1);
    grid.setFixedRows(1);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(r, c, QString::number(r * 10 + c));
    }
    grid.setRedraw(true);
}

// The same cells and texts, the plain way: an item per cell, updates off while it fills.
void BareFill(QTableWidget& table)
{
    table.setUpdatesEnabled(false);
    table.clearContents();
    table.setColumnCount(kCols);
    table.setRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 0; c < kCols; ++c)
            table.setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
    }
    table.setUpdatesEnabled(true);
}

void BM_FillRedrawOff(benchmark::State& state)
{
    platform::Grid grid;
    grid.resize(800, 600);
    grid.show();
    QTableWidget table;
    table.resize(800, 600);
    table.show();
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto project = [&] {
            QElapsedTimer t;
            t.start();
            Fill(grid);
            benchmark::DoNotOptimize(grid.TextMatrix(kRows, kCols - 1));
            return bench::Seconds(t);
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            BareFill(table);
            benchmark::DoNotOptimize(table.item(kRows, kCols - 1));
            return bench::Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, project, bare);
        state.SetIterationTime(took);
        ratios.Add(took, baseline);
    }
    if (table.rowCount() != grid.Rows() || table.item(kRows, kCols - 1)->text() != grid.TextMatrix(kRows, kCols - 1)) {
        state.SkipWithError("the plain table holds other cells");
        return;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kCols);
    ratios.Report(state, "ratio_to_bare");
}
BENCHMARK(BM_FillRedrawOff)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Half of each row repeats one text: one merged block per row.
QString MergeText(int r, int c)
{
    return c < kCols / 2 ? QString::number(r) : QStringLiteral("same");
}

// The same merged ranges found by a plain pass over the same texts (row by row, runs of equal non-empty
// neighbours), then the range that holds the cell, as (left col, top row, width, height).
QRect BareMergedRange(const std::vector<QString>& texts, std::vector<QRect>& spans, int row, int col)
{
    spans.clear();
    for (int r = 0; r < kRows; ++r) {
        const QString* line = texts.data() + size_t(r) * kCols;
        for (int c = 0; c < kCols;) {
            int end = c;
            while (end + 1 < kCols && !line[c].isEmpty() && line[end + 1] == line[c])
                ++end;
            if (end > c)
                spans.emplace_back(c, r, end - c + 1, 1);
            c = end + 1;
        }
    }
    const auto at = std::find_if(spans.begin(), spans.end(), [&](const QRect& s) { return s.contains(col, row); });
    return at != spans.end() ? *at : QRect(col, row, 1, 1);
}

void BM_MergeEveryRow(benchmark::State& state)
{
    platform::Grid grid;
    grid.setMergeCells(platform::Grid::Merge::Free);
    grid.setRedraw(false);
    grid.setCols(kCols);
    grid.setRows(kRows);
    std::vector<QString> texts(size_t(kRows) * kCols);
    for (int r = 0; r < kRows; ++r) {
        grid.setMergeRow(r, true);
        for (int c = 0; c < kCols; ++c) {
            texts[size_t(r) * kCols + size_t(c)] = MergeText(r, c);
            grid.setTextMatrix(r, c, MergeText(r, c));
        }
    }
    grid.setRedraw(true);
    // Every turn writes the same first cell again: the merges are found afresh and come out the same, so
    // no turn but this one resets the view's spans.
    const QString first = QStringLiteral("first");
    grid.setTextMatrix(0, 0, first);
    texts[0] = first;
    grid.MergedRange(0, 0);
    std::vector<QRect> spans;
    QRect gridRange, bareRange;
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto project = [&] {
            QElapsedTimer t;
            t.start();
            grid.setTextMatrix(0, 0, first); // marks the merges stale
            gridRange = grid.MergedRange(kRows - 1, kCols - 1);
            benchmark::DoNotOptimize(gridRange);
            return bench::Seconds(t);
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            texts[0] = first;
            bareRange = BareMergedRange(texts, spans, kRows - 1, kCols - 1);
            benchmark::DoNotOptimize(bareRange);
            return bench::Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, project, bare);
        state.SetIterationTime(took);
        ratios.Add(took, baseline);
    }
    if (gridRange != bareRange || gridRange != QRect(kCols / 2, kRows - 1, kCols / 2, 1) ||
        grid.MergedRange(0, 1) != BareMergedRange(texts, spans, 0, 1)) {
        state.SkipWithError("the plain pass found other ranges");
        return;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kCols);
    ratios.Report(state, "ratio_to_bare");
}
BENCHMARK(BM_MergeEveryRow)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
