// libs: nivora_print Qt6::PrintSupport
// Speed of a long trend table on paper: an interval trend's browse table of 5,000 rows (about 100 pages)
// printed to a PDF file by the print window, against a bare loop that draws the same texts at fixed places
// with the same page breaks on the same printer, in turns. Prints the min and median ratio of the pairs.
#include "bench/BenchRatio.h"

#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsInterval.h"
#include "logger/print/frmPrint.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/PrinterList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Data rows alone: the grid gets one more for its row 0, and the benchmark counts these as its
// items.
constexpr int kRows = 5000;

// The data both sides print, built once and reused by each turn. The order of the members matters:
// ctx comes before log, which is constructed from it, and dir comes first so that its folder is
// removed last.
struct Rig
{
    QTemporaryDir dir;
    AppContext ctx;
    std::unique_ptr<platform::PdfPrinterList> printers;
    clsInterval log{ctx};
    platform::Grid grid;

    Rig()
    {
        ctx.DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
        printers = std::make_unique<platform::PdfPrinterList>(dir.path());
        log.Gases()[0].Name = QStringLiteral("HC");
        log.Gases()[0].Full = 100;
        log.Gases()[0].Unit = QStringLiteral("%LEL");
        grid.setCols(6);
        grid.setRows(kRows + 1);
        for (int r = 1; r <= kRows; ++r) {
            grid.setTextMatrix(r, 0, QString::number(r));
            // The time is worked out from the row number without padding: row 3661 gives 3661 / 60
            // % 60 = 1 and 3661 % 60 = 1, so "08:1:1". The hour is fixed, so times repeat after
            // 3,600 rows.
            grid.setTextMatrix(r, 1, QStringLiteral("5/1/24 08:%1:%2").arg(r / 60 % 60).arg(r % 60));
            grid.setTextMatrix(r, 2, QString::number(r % 100));
            grid.setTextMatrix(r, 3, QStringLiteral("20.9"));
            grid.setTextMatrix(r, 4, QStringLiteral("0.0"));
            grid.setTextMatrix(r, 5, QStringLiteral("0"));
            if (r % 50 == 0)
                grid.setCellBackColor(r, 2, QColor(255, 0, 0));
        }
    }
};

// A benchmark function receives only its State, so the rig reaches it through this pointer. It
// doesn't own the rig; main sets it before the benchmarks run.
Rig* g_rig = nullptr;

void PrintReport(Rig& rig)
{
    // A new window for each call, so building it and tearing it down count in the measured time.
    frmPrint window(rig.ctx, *rig.printers);
    window.setPrinterChooser([](platform::PrinterList&, const QFont&) { return 0; });
    window.setRequest(PrintRequest{PrintKind::IntervalTrend, false, 1, &rig.log, nullptr, &rig.grid});
    window.GoPrinter();
}

// The same texts at the same places, computed once per row with no alignment rules, no report state.
// Returns the pages printed.
int BareLoop(Rig& rig)
{
    const QString path = rig.dir.filePath(QStringLiteral("bare.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Resolution, page size and margins are set before width() and height() are read, as those
    // give the printable area in pixels at this resolution.
    printer.setResolution(platform::PdfPrinterList::kResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    QPainter p(&printer);
    QFont font = p.font();
    font.setPointSize(9);
    p.setFont(font);
    // Measured against the printer, not the screen, so that heights come in the same pixels as the
    // page.
    const QFontMetricsF fm(font, &printer);
    const double pitch = 1.1 * fm.height();
    const double w = printer.width();
    const double h = printer.height();
    const double edges[] = {0, 0.05 * w, 0.25 * w, 0.40 * w, 0.55 * w, 0.70 * w, 0.85 * w};
    const QStringList header{QStringLiteral("No"), QStringLiteral("Date/Time"), QStringLiteral("HC(100%LEL)"),
                             QStringLiteral("----(---)"), QStringLiteral("----(---)"), QStringLiteral("----(---)")};
    // drawText takes the baseline, so the ascent is added to let y mean the top of the line.
    const auto title = [&](double y) {
        p.drawText(QPointF(0, y + fm.ascent()), QStringLiteral("Nivora Data Logger  (Interval Trend)"));
        return y + fm.height();
    };
    const auto row = [&](double y, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            p.drawText(QPointF(edges[c], y + fm.ascent()), cells[c]);
        return y + pitch;
    };
    double y = title(0) + h / 20 + 20 * pitch;
    y = row(y, header);
    int pages = 1;
    for (int r = 1; r <= kRows; ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << rig.grid.TextMatrix(r, c);
        y = row(y, cells);
        // y is already the top of the next row here. With h = 10000, a row that would start below
        // 9500 goes to a new page; the test on r keeps the last row from opening a page with only
        // a header.
        if (r < kRows && y > 0.95 * h) {
            printer.newPage();
            ++pages;
            title(0);
            y = row(0.1 * w, header);
        }
    }
    p.end();
    return pages;
}

// The print window's table report against the bare loop, in turns (at most 2).
void BM_TrendTableToPdfAgainstBareLoop(benchmark::State& state)
{
    Rig& rig = *g_rig;
    bench::RatioSeries ratios;
    int pages = 0;
    int turn = 0;
    for (auto _ : state) {
        const auto report = [&] {
            QElapsedTimer t;
            t.start();
            PrintReport(rig);
            return bench::Seconds(t);
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            pages = BareLoop(rig);
            return bench::Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, report, bare);
        // Only the print window's seconds become the iteration's time; the bare loop counts in the
        // ratio alone.
        state.SetIterationTime(took);
        ratios.Add(took, baseline);
    }
    state.counters["pages"] = pages;
    ratios.Report(state, "ratio");
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_TrendTableToPdfAgainstBareLoop)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    modMain::UseLoggerStringTable();
    Rig rig;
    g_rig = &rig;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
