// libs: nivora_platform_widgets
// Speed of the grid control on large tables: filling with redraw off, and merging equal neighbours.
#include "platform/widgets/Grid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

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

void BM_FillRedrawOff(benchmark::State& state)
{
    platform::Grid grid;
    grid.resize(800, 600);
    grid.show();
    for (auto _ : state) {
        Fill(grid);
        benchmark::DoNotOptimize(grid.TextMatrix(kRows, kCols - 1));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kCols);
}
BENCHMARK(BM_FillRedrawOff)->Unit(benchmark::kMillisecond);

void BM_MergeEveryRow(benchmark::State& state)
{
    platform::Grid grid;
    grid.setMergeCells(platform::Grid::Merge::Free);
    grid.setRedraw(false);
    grid.setCols(kCols);
    grid.setRows(kRows);
    for (int r = 0; r < kRows; ++r) {
        grid.setMergeRow(r, true);
        // Half of each row repeats one text: one merged block per row.
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(r, c, c < kCols / 2 ? QString::number(r) : QStringLiteral("same"));
    }
    grid.setRedraw(true);
    for (auto _ : state) {
        grid.setTextMatrix(0, 0, QString::number(state.iterations())); // marks the merges stale
        benchmark::DoNotOptimize(grid.MergedRange(kRows - 1, kCols - 1));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kCols);
}
BENCHMARK(BM_MergeEveryRow)->Unit(benchmark::kMillisecond);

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
