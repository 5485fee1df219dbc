// libs: nivora_logger_mainwindow
// The data page's tree rebuild with all three grouping boxes over 20,000 stored logs (100 detectors,
// 36 months) against the bare work it cannot avoid: the SELECT DISTINCT read and as many tree-item inserts
// as the rebuilt tree has nodes, joined in bulk as the rebuild joins them; the two run in turns.
#include "bench/BenchRatio.h"
#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/Db.h"
#include "tests/link/FakeTransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>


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
        platform::DbQuery insert = db.newQuery();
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

// The bare work, from the rebuilt tree's own nodes: the SELECT DISTINCT read, then items with the same
// texts, keys and icons made apart from the tree and joined in bulk, as the rebuild joins them.
struct Shape
{
    std::vector<QString> texts;
    std::vector<QVariant> keys;
    std::vector<int> parents; // index of each node's parent; -1 for the root
};

Shape ShapeOf(QTreeWidget& tree)
{
    Shape shape;
    QHash<QTreeWidgetItem*, int> index;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        index.insert(*it, int(shape.texts.size()));
        shape.texts.push_back((*it)->text(0));
        shape.keys.push_back((*it)->data(0, Qt::UserRole));
        shape.parents.push_back((*it)->parent() ? index.value((*it)->parent()) : -1);
    }
    return shape;
}

void BareRebuild(QTreeWidget& tree, const Shape& shape, const QIcon& folder)
{
    tree.clear();
    {
        platform::Db db(TheStore().path);
        platform::DbQuery q = db.newQuery();
        db.exec(q, QStringLiteral("SELECT DISTINCT SerialNo, StationID, UserID, FolderID, Types FROM Log_Head"));
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 5; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    const size_t n = shape.texts.size();
    std::vector<QTreeWidgetItem*> items(n, nullptr);
    std::vector<QList<QTreeWidgetItem*>> children(n);
    items[0] = new QTreeWidgetItem(&tree, {shape.texts[0]});
    for (size_t i = 1; i < n; ++i) {
        auto* item = new QTreeWidgetItem(QStringList{shape.texts[i]});
        item->setData(0, Qt::UserRole, shape.keys[i]);
        item->setIcon(0, folder);
        items[i] = item;
        children[size_t(shape.parents[i])].append(item);
    }
    for (size_t i = n; i-- > 0;) {
        if (!children[i].isEmpty())
            items[i]->addChildren(children[i]);
    }
    items[0]->setExpanded(true);
    tree.update();
}

void BM_RebuildAgainstBare(benchmark::State& state)
{
    AppContext app;
    LoggerSession session;
    app.DatabasePath = TheStore().path;
    app.DataSelect = {true, true, true};
    frmMain window(app, session,
                   std::make_unique<uclNvif>(uclNvifTestKey(), std::make_unique<FakeTransport>(),
                                             std::make_unique<FakeTransport>()));
    window.resize(1000, 700);
    window.show();
    window.Data().setLogTreeStale(true);
    window.Data().BuildLogTree();
    const Shape shape = ShapeOf(*window.Data().tvwLog);
    QPixmap folderPixmap(16, 16);
    folderPixmap.fill(Qt::yellow);
    const QIcon folder(folderPixmap);
    QTreeWidget tree;
    tree.resize(300, 600);
    tree.show();
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto [rebuild, bare] = bench::InTurns(
            turn,
            [&] {
                QElapsedTimer t;
                t.start();
                window.Data().setLogTreeStale(true);
                window.Data().BuildLogTree();
                return bench::Seconds(t);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                BareRebuild(tree, shape, folder);
                return bench::Seconds(t);
            });
        state.SetIterationTime(rebuild);
        ratios.Add(rebuild, bare);
    }
    int nodes = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++nodes;
    if (nodes != int(shape.texts.size())) {
        state.SkipWithError("the bare tree has other nodes");
        return;
    }
    state.counters["nodes"] = nodes;
    // At most 3: the rebuild costs no more than three times the read and the inserts it cannot avoid.
    ratios.Report(state, "ratio");
}
BENCHMARK(BM_RebuildAgainstBare)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    modMain::UseLoggerStringTable();
    TheStore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
