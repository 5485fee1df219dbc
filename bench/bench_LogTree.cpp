// libs: nivora_logger_mainwindow
// The data page's tree rebuild with all three grouping boxes over 20,000 stored logs (100 detectors,
// 36 months) against the bare work it cannot avoid: the SELECT DISTINCT read and as many tree-item inserts
// as the rebuilt tree has nodes. Prints the ratio of the two.
#include "logger/core/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/Db.h"
#include "tests/link/FakeTransport.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kLogs = 20'000;
constexpr int kSerials = 100;
constexpr int kMonths = 36;
constexpr int kKinds[] = {1, 10, 2, 3, 5, 6, 8};

struct Store
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Nivora.mdb"));

    Store()
    {
        QString error;
        modMain::CreateDatabase(path, &error);
        modMain::UpgradeDatabase(path, &error);
        platform::Db db(path);
        platform::DbTransaction transaction(db);
        QSqlQuery insert = db.newQuery();
        db.prepare(insert, QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, SerialNo, StationID, UserID, FolderID, "
                                          "Names) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kLogs; ++i) {
            const int serial = i % kSerials;
            const int month = (i / kSerials) % kMonths;
            const int kind = kKinds[(i / (kSerials * kMonths)) % std::size(kKinds)];
            db.execPrepared(insert, {i + 1, kind, QStringLiteral("SN%1").arg(serial, 4, 10, QChar(u'0')),
                                     QStringLiteral("ST%1").arg(serial % 10), QStringLiteral("USER%1").arg(serial % 7),
                                     QStringLiteral("%1/%2").arg(month % 12 + 1, 2, 10, QChar(u'0')).arg(9 + month / 12),
                                     QStringLiteral("log%1").arg(i)});
        }
        transaction.commit();
    }
};

Store& TheStore()
{
    static Store store;
    return store;
}

double g_rebuildMs = 0;
double g_bareMs = 0;
int g_nodes = 0;

void BM_Rebuild(benchmark::State& state)
{
    AppContext app;
    app.DatabasePath = TheStore().path;
    app.DataSelect = {true, true, true};
    frmMain window(app, std::make_unique<uclNvif>(std::make_unique<FakeTransport>(), std::make_unique<FakeTransport>()));
    window.resize(1000, 700);
    window.show();
    for (auto _ : state) {
        window.setLogTreeStale(true);
        window.BuildLogTree();
    }
    g_nodes = 0;
    for (QTreeWidgetItemIterator it(window.tvwLog); *it; ++it)
        ++g_nodes;
    state.counters["nodes"] = g_nodes;
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareDistinctAndInserts(benchmark::State& state)
{
    QTreeWidget tree;
    tree.resize(300, 600);
    tree.show();
    for (auto _ : state) {
        tree.clear();
        {
            platform::Db db(TheStore().path);
            QSqlQuery q = db.newQuery();
            db.exec(q, QStringLiteral("SELECT DISTINCT SerialNo, StationID, UserID, FolderID, Types FROM Log_Head"));
            int rows = 0;
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(0));
                ++rows;
            }
            benchmark::DoNotOptimize(rows);
        }
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("root")});
        QTreeWidgetItem* parent = root;
        for (int i = 1; i < g_nodes; ++i) {
            auto* item = new QTreeWidgetItem(parent, {QString::number(i)});
            if (i % 8 == 0)
                parent = item;
        }
        root->setExpanded(true);
    }
}
BENCHMARK(BM_BareDistinctAndInserts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double ms = run.GetAdjustedRealTime();
            if (run.benchmark_name().rfind("BM_Rebuild", 0) == 0)
                g_rebuildMs = ms;
            else if (run.benchmark_name().rfind("BM_Bare", 0) == 0)
                g_bareMs = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheStore();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_bareMs > 0)
        std::printf("Rebuild / (SELECT DISTINCT + %d inserts): %.2f (limit 3)\n", g_nodes, g_rebuildMs / g_bareMs);
    return 0;
}
