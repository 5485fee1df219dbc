// libs: nivora_core
// The start's opening of a large log database (ten detectors downloaded daily for ten years: 169,111 logs
// and 3.2 million detail rows, about 320 MB, made in the fixture), warm, in turns with the same steps
// without any check of the file: the lock taken, the strays removed, the upgrade probed, the lock given
// back. After a clean end the start may cost at most 0.5 s more than that; after an unclean end (the lock
// file left behind) the whole file is checked, and that cost is reported too.
#include "bench/BenchRatio.h"
#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLogs = 169111;
constexpr qint64 kDetailRows = 3200000;

// Log_Head rows of interval trends, each with its share of Interval_Data rows.
bool MakeLargeDatabase(const QString& path)
{
    QString why;
    if (!modMain::CreateDatabase(path, &why) || !modMain::UpgradeDatabase(path, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return false;
    }
    platform::Db db(path);
    platform::DbTransaction tx(db);
    QSqlQuery head = db.newQuery();
    QSqlQuery data = db.newQuery();
    if (!db.prepare(head, QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                         "LogNo, Dcount, FolderID, Dates, Last, Interval, Gas1Name, Gas1Full, "
                                         "Gas2Name, Gas2Full, Gas3Name, Gas3Full, Gas4Name, Gas4Full) "
                                         "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 60, 'CH4', 100, 'OXY', 25, "
                                         "'H2S', 30, 'CO', 500)"))
        || !db.prepare(data, QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes, EvtTime, Gas1Value, "
                                            "Gas2Value, Gas3Value, Gas4Value, Gas1cnt, Gas2cnt, Gas3cnt, Gas4cnt) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 1)")))
        return false;
    const QDateTime start(QDate(2014, 1, 1), QTime(8, 0));
    qint64 row = 0;
    for (int log = 1; log <= kLogs; ++log) {
        const QDateTime begins = start.addSecs(qint64(log) * 1860);
        const QString serial = QStringLiteral("A%1").arg(log % 10, 4, 10, QLatin1Char('0'));
        const QString date = begins.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 rows = kDetailRows * log / kLogs - kDetailRows * (log - 1) / kLogs;
        if (!db.execPrepared(head, {log, QStringLiteral("iv%1_%2").arg(begins.toString(QStringLiteral("ddHHmmss")), serial),
                                    QStringLiteral("USER%1").arg(log % 10), QStringLiteral("ST%1").arg(log % 3), serial,
                                    log % 256, rows, begins.toString(QStringLiteral("MM/yy")), date,
                                    begins.addSecs(rows * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
            return false;
        for (qint64 i = 0; i < rows; ++i) {
            const QString at = begins.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!db.execPrepared(data, {++row, log, at, at, 1.5 + double(i % 7), 20.9, double(i % 3), 2.0 * double(i % 5)}))
                return false;
        }
    }
    return tx.commit();
}

AppContext Context(const QString& location)
{
    AppContext app;
    app.AppFolder = location;
    app.DataLocation = location;
    return app;
}

// The start as the program runs it; leftBehind first leaves a lock file as a run that did not end would.
double Start(const QString& location, bool leftBehind)
{
    AppContext app = Context(location);
    if (leftBehind) {
        QFile lock(modMain::LockFilePath(QDir(location).filePath(QString::fromLatin1(modMain::kDatabaseFileName))));
        if (lock.open(QIODevice::WriteOnly))
            lock.write("crashed\r\nrun\r\n");
    }
    platform::LockFile lock;
    QElapsedTimer t;
    t.start();
    const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
    const double took = bench::Seconds(t);
    if (result.outcome != modMain::OpenDatabaseResult::Outcome::Opened)
        std::fprintf(stderr, "start refused: %s\n", qPrintable(result.Message));
    lock.Release();
    return took;
}

// The same steps with no check of the file at all.
double Unchecked(const QString& location)
{
    const QDir dir(location);
    const QString database = dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName));
    platform::LockFile lock;
    QElapsedTimer t;
    t.start();
    lock.Acquire(modMain::LockFilePath(database), {platform::LockFile::HostName(), platform::LockFile::LoginName()});
    modMain::RemoveStrayFiles(location, dir.filePath(QString::fromLatin1(modMain::kTrendFolderName)));
    modMain::UpgradeDatabase(database);
    const double took = bench::Seconds(t);
    lock.Release();
    return took;
}

struct Fixture
{
    QTemporaryDir dir;
    bool made = false;
    Fixture()
    {
        QElapsedTimer t;
        t.start();
        made = QDir(dir.path()).mkdir(QString::fromLatin1(modMain::kTrendFolderName))
               && MakeLargeDatabase(dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName)));
        std::printf("database of %d logs and %lld rows: %.0f MB, made in %.1f s\n", kLogs,
                    static_cast<long long>(kDetailRows),
                    double(QFileInfo(dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName))).size()) / 1e6,
                    bench::Seconds(t));
        std::fflush(stdout);
    }
};

Fixture& Large()
{
    static Fixture fixture;
    return fixture;
}

void Run(benchmark::State& state, bool leftBehind, const char* name)
{
    Fixture& f = Large();
    if (!f.made) {
        state.SkipWithError("database not made");
        return;
    }
    // Warm: one start of each reads the file into the cache first.
    Start(f.dir.path(), leftBehind);
    Unchecked(f.dir.path());
    bench::RatioSeries ratios;
    std::vector<double> extra;
    int turn = 0;
    for (auto _ : state) {
        const auto [start, unchecked] = bench::InTurns(
            turn, [&] { return Start(f.dir.path(), leftBehind); }, [&] { return Unchecked(f.dir.path()); });
        ratios.Add(start, unchecked);
        extra.push_back(start - unchecked);
    }
    ratios.Report(state, name);
    std::sort(extra.begin(), extra.end());
    const double median = extra[extra.size() / 2];
    state.counters["extra_ms_min"] = extra.front() * 1e3;
    state.counters["extra_ms_median"] = median * 1e3;
    std::printf("%s: the start costs %.1f ms more than without any check (min), %.1f ms (median)\n", name,
                extra.front() * 1e3, median * 1e3);
    std::fflush(stdout);
    // The limit holds for the start after a clean end.
    if (!leftBehind && median > 0.5)
        state.SkipWithError("the start costs more than 0.5 s over the unchecked one");
}

void BM_StartAfterCleanEnd(benchmark::State& state)
{
    Run(state, false, "clean_end_ratio");
}
BENCHMARK(BM_StartAfterCleanEnd)->Iterations(11)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartAfterUncleanEnd(benchmark::State& state)
{
    Run(state, true, "unclean_end_ratio");
}
BENCHMARK(BM_StartAfterUncleanEnd)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    modMain::UseLoggerStringTable();
    platform::SetLanguage(platform::Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
