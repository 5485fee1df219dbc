// libs: nivora_logger_mainwindow
// The calibration list of 6,000 detectors in its full-option mode (five grid rows each, due rules and
// value formats), in turns with a bare loop that reads the same query into plain rows (its columns looked
// up once, then read by position) and writes their texts into a grid with redraw off.
#include "bench/BenchRatio.h"
#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Builds a throwaway database of made-up detectors, then times two ways of turning it into a
// filled grid: the history page's refill and BareFill. The table is stored once, outside both
// timers, and each turn yields a pair of times that goes into the ratio series. The ratio is
// reported only if both grids end with the expected row count. The string table and language are
// set up in main before the benchmark runs, because the window is built inside it.
constexpr int kDetectors = 6000;

// Stores all rows through one prepared statement in one transaction. The cLatestHist table must
// already exist, and a failed insert returns before the commit.
bool StoreDetectors(const QString& path)
{
    platform::Db db(path);
    platform::DbTransaction tx(db);
    platform::DbQuery q = db.newQuery();
    QStringList columns{"SeqNo", "SerialNo", "UserID", "StationID", "WriteDates", "CalLimit"};
    for (int g = 1; g <= 4; ++g) {
        for (const char* c : {"Name", "Enable", "CalDate", "Point", "Before", "After", "AutoCal"})
            columns << QStringLiteral("Gas%1%2").arg(g).arg(QLatin1String(c));
    }
    // One placeholder per column: 6 shared columns plus 4 gases of 7 make 34, so the values bound
    // below must also number 34, in the same order.
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    if (!db.prepare(q, QStringLiteral("INSERT INTO cLatestHist (%1) VALUES (%2)").arg(columns.join(','), marks.join(','))))
        return false;
    const OleDate start = OleDate::fromParts(2023, 1, 1, 8, 30, 0);
    const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
    for (int d = 1; d <= kDetectors; ++d) {
        // Write dates rise by 0.09 day, about 2 h 10 min, so no two detectors tie in the
        // descending sort and detector 6000 comes first.
        QVariantList v{d, QStringLiteral("SN%1").arg(d, 6, 10, QLatin1Char('0')), QStringLiteral("USER%1").arg(d % 37),
                       QStringLiteral("ST%1").arg(d % 11), OleDate(start.value() + d * 0.09).toIsoText(), 90};
        // For example, detector 2 has its fourth gas disabled, since (2 + 3) % 5 is 0, while
        // detector 1 has all four enabled.
        for (int g = 0; g < 4; ++g) {
            // Every fifth gas disabled; dates spread over overdue, due soon and not due.
            v << QString::fromLatin1(names[g]) << ((d + g) % 5 != 0) << OleDate(start.value() + 400 + (d * 7 + g * 13) % 200).toIsoText()
              << (g == 1 || g == 2 ? 1 : 0) << 0.1 * g << 50.0 + 0.3 * g << 50.0;
        }
        if (!db.execPrepared(q, v))
            return false;
    }
    return tx.commit();
}

// The same query, its columns found once by name and then read by position into plain rows, each gas
// row's texts written as the database gives them.
struct BareRow
{
    QString serial;
    QString user;
    QString station;
    // First index is the gas, second the text in grid order: name, before, after, auto-cal,
    // calibration date.
    std::array<std::array<QString, 5>, 4> gases;
};

// Opens the database anew on every call, so the connection and the query count towards the bare
// time. All rows are read into memory before the grid is touched.
void BareFill(const QString& path, platform::Grid& grid)
{
    platform::Db db(path);
    platform::DbQuery q = db.newQuery();
    db.exec(q, QStringLiteral("Select * From cLatestHist Order By WriteDates DESC;"));
    const platform::DbRow columns = q.record();
    const int serial = columns.indexOf(QStringLiteral("SerialNo"));
    const int user = columns.indexOf(QStringLiteral("UserID"));
    const int station = columns.indexOf(QStringLiteral("StationID"));
    int gasColumns[4][5];
    for (int g = 1; g <= 4; ++g) {
        int c = 0;
        for (const char* col : {"Name", "Before", "After", "AutoCal", "CalDate"})
            gasColumns[g - 1][c++] = columns.indexOf(QStringLiteral("Gas%1%2").arg(g).arg(QLatin1String(col)));
    }
    std::vector<BareRow> rows;
    while (q.next()) {
        BareRow& row = rows.emplace_back();
        row.serial = q.value(serial).toString();
        row.user = q.value(user).toString();
        row.station = q.value(station).toString();
        for (int g = 0; g < 4; ++g) {
            for (int c = 0; c < 5; ++c)
                row.gases[size_t(g)][size_t(c)] = q.value(gasColumns[g][c]).toString();
        }
    }
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(9);
    // Row 0 is left for headings and each detector takes five rows, the fifth staying blank: the
    // first fills rows 1 to 4, the second 6 to 9. With 6,000 detectors that makes 30,001 rows.
    grid.setRows(int(rows.size()) * 5 + 1);
    int r = 0;
    for (const BareRow& row : rows) {
        for (int g = 1; g <= 4; ++g) {
            const int at = r * 5 + g;
            if (g == 1) {
                grid.setTextMatrix(at, 0, QString::number(r + 1));
                grid.setTextMatrix(at, 1, row.serial);
                grid.setTextMatrix(at, 2, row.user);
                grid.setTextMatrix(at, 3, row.station);
            }
            for (int c = 0; c < 5; ++c)
                grid.setTextMatrix(at, 4 + c, row.gases[size_t(g - 1)][size_t(c)]);
        }
        ++r;
    }
    grid.setRedraw(true);
}

void BM_FullOptionRefill(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the window that works on the database
    // inside it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.mdb"));
    if (!modMain::CreateDatabase(path) || !StoreDetectors(path)) {
        state.SkipWithError("database not made");
        return;
    }
    AppContext app;
    LoggerSession session;
    app.DatabasePath = path;
    frmMain window(app, session);
    // A fixed clock keeps the due states the same whatever day the benchmark runs. The stored
    // calibration dates span 5 February to 22 August 2024, so they fall on both sides of it.
    window.setClock([] { return OleDate::fromParts(2024, 6, 15, 12, 0, 0); });
    window.History().optHistory[2]->setChecked(true);
    platform::Grid bare;

    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto [refill, plain] = bench::InTurns(
            turn,
            [&] {
                QElapsedTimer t;
                t.start();
                window.History().ShowCalHistory();
                return bench::Seconds(t);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                BareFill(path, bare);
                return bench::Seconds(t);
            });
        ratios.Add(refill, plain);
    }
    // Five rows per detector also shows that the page really was in its full-option mode.
    if (window.History().vfgHistory->Rows() != kDetectors * 5 + 1 || bare.Rows() != kDetectors * 5 + 1) {
        state.SkipWithError("wrong row count");
        return;
    }
    // At most 2: the refill costs no more than twice the bare writing of the query's texts.
    ratios.Report(state, "ratio_to_bare");
    state.SetItemsProcessed(state.iterations() * kDetectors);
}
// With real time instead of manual time, the reported time and item rate cover both sides of a
// turn; only the ratio separates them.
BENCHMARK(BM_FullOptionRefill)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    modMain::UseLoggerStringTable();
    platform::SetLanguage(platform::Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
