// libs: nivora_pagelogic nivora_core
// The trend search in a log database of 100,000 logs (20,000 alarm trends of 200 detectors among interval
// trends and event logs): one search from a click, which opens the database for itself, in turns with the
// same query on a connection opened for it; and the hit test that every mouse move over a graph with 4 x 2,048
// event marks runs.
#include "bench/BenchRatio.h"

#include "graph/GraphInput.h"
#include "graph/GraphModel.h"
#include "logger/core/CreateDatabase.h"
#include "logger/pagelogic/TrendSearch.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kLogs = 100'000;
constexpr int kDetectors = 200;
const OleDate kStart = OleDate::fromParts(2024, 1, 1, 0, 0, 0);

QString Serial(int n) { return QStringLiteral("S%1").arg(n % kDetectors, 5, 10, QLatin1Char('0')); }
OleDate At(qint64 seconds) { return OleDate::fromDateTime(kStart.toDateTime().addSecs(seconds)); }

struct Rig
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Nivora.mdb"));

    bool Prepare()
    {
        if (!modMain::CreateDatabase(path))
            return false;
        platform::Db db(path);
        platform::DbTransaction t(db);
        platform::DbQuery q = db.newQuery();
        if (!db.prepare(q, QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, Dates) VALUES (?, ?, 'x', ?, ?)")))
            return false;
        for (int k = 0; k < kLogs; ++k) {
            // One log in five an alarm trend, a log every 10 minutes.
            const int types = k % 5 == 0 ? 2 : (k % 5 == 1 ? 1 : 5);
            if (!db.execPrepared(q, {k + 1, types, Serial(k), At(qint64(k) * 600).toIsoText()}))
                return false;
        }
        return t.commit();
    }
};

Rig* g_rig = nullptr;
// An event 10 s before an alarm trend of detector 0 in the middle of the database.
const OleDate kEvent = At(qint64(kLogs / 2) * 600 - 10);

// The same query on a connection opened for it, as the search opens the database for itself.
qint64 SameQueryOwnConnection()
{
    platform::Db db(g_rig->path);
    const QString lower = At(qint64(kLogs / 2) * 600 - 40).toIsoText();
    const QString upper = At(qint64(kLogs / 2) * 600 + 35).toIsoText();
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT SeqNo, Dates FROM Log_Head WHERE Types = 2 AND SerialNo = ? AND SeqNo <> ? "
                                   "AND Dates >= ? AND Dates <= ? ORDER BY Dates, SeqNo"),
                 {Serial(0), 1, lower, upper}))
        return -1;
    qint64 n = 0;
    while (q.next())
        n = q.value(0).toLongLong();
    return q.failed() ? -1 : n;
}

// One search from a click against the bare query with its own connection, in turns.
void BM_FindAlarmTrendNearAgainstBareQuery(benchmark::State& state)
{
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        qint64 found = 0, bareFound = 0;
        const auto search = [&] {
            QElapsedTimer t;
            t.start();
            found = TrendSearch::FindAlarmTrendNear(g_rig->path, {-30, 45}, 1, Serial(0), kEvent);
            return bench::Seconds(t);
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            bareFound = SameQueryOwnConnection();
            return bench::Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, search, bare);
        if (found != kLogs / 2 + 1 || bareFound != found) {
            state.SkipWithError("wrong log found");
            return;
        }
        state.SetIterationTime(took);
        ratios.Add(took, baseline);
    }
    ratios.Report(state, "ratio");
}

// A mouse move's hit test over four traces of 2,048 marks each.
void BM_GraphMarkHitTest(benchmark::State& state)
{
    graph::GraphModel model;
    for (int g = 0; g < 4; ++g)
        model.AddSample(QStringLiteral("G%1").arg(g + 1));
    model.setSampleCount(10000);
    for (int i = 0; i < 10000; ++i)
        model.setValueX(i, At(i));
    for (int g = 0; g < 4; ++g) {
        for (int j = 0; j < model.MaxEvents(); ++j) {
            model.setEventX(g, j, At(j * 4 + g));
            model.setEventFlag(g, j, QStringLiteral("ALARM"));
        }
        model.setEventCount(g, model.MaxEvents());
    }
    model.setMinX(0);
    model.setMaxX(9999);
    float x = 0;
    for (auto _ : state) {
        const graph::FoundEvent found = graph::SearchEvent(model, x, 100);
        benchmark::DoNotOptimize(found.EvtName.size());
        x = x >= 9000 ? 0 : x + 37;
    }
}

} // namespace

BENCHMARK(BM_FindAlarmTrendNearAgainstBareQuery)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMarkHitTest)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig rig;
    if (!rig.Prepare()) {
        std::fprintf(stderr, "bench_trendsearch: the database could not be made\n");
        return 1;
    }
    g_rig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
