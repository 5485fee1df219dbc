// libs: nivora_pagelogic nivora_core
// Delete All on the large log database (169,111 interval trend logs, 3.2 million detail rows) with 36,500
// trend files in its 120 month folders, in turns with the way of the commit before each row's own file was
// proved: the same transaction, marks and removals over the swept month folders alone, without reading a
// row. Each side starts from a copy of the database and the files made afresh, written to disk outside the
// clock. Delete All may cost no more than that way; wall and CPU time are both reported.
#include "bench/BenchRatio.h"
#include "bench/LargeLogDatabase.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "logger/logs/DumpHeader.h"
#include "logger/pagelogic/LogDeletion.h"
#include "platform/Db.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int kFiles = 36500;

// Whether log n has its trend file: 36,500 of the logs, spread evenly.
bool HasFile(int log)
{
    return qint64(log) * kFiles / bench::kLargeLogs != qint64(log - 1) * kFiles / bench::kLargeLogs;
}

// Delete All as it was before each row's file was proved.
bool DeleteAllAsBefore(const QString& databasePath, const QString& dataFolder, QString* error)
{
    const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
    const auto forEachMonth = [&](bool tidy, const auto& visit) {
        QDir data(dataFolder);
        if (dataFolder.isEmpty() || !data.exists())
            return;
        for (const QString& year : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!twoDigits.match(year).hasMatch())
                continue;
            QDir yearDir(data.filePath(year));
            for (const QString& month : yearDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
                if (twoDigits.match(month).hasMatch())
                    visit(yearDir, month);
            if (tidy)
                data.rmdir(year);
        }
    };
    QStringList removals;
    {
        platform::Db db(databasePath);
        platform::DbTransaction transaction(db);
        if (!db.isOpen() || !transaction.isActive()) {
            *error = db.lastError();
            return false;
        }
        for (const char* table : {"Log_Head", "Interval_Data", "Alarm_Data", "cHistory", "Interval_Event",
                                  "Alarm_Event", "Trouble_Event", "Power_Event", "SensorHistory", "Bump"}) {
            if (!db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
                *error = db.lastError();
                return false;
            }
        }
        forEachMonth(false, [&](const QDir& yearDir, const QString& month) {
            const QDir monthDir(yearDir.filePath(month));
            for (const QString& file : monthDir.entryList({QStringLiteral("*.Dat")}, QDir::Files | QDir::Hidden))
                removals << monthDir.filePath(file);
        });
        if (!modMain::MarkPendingRemovals(db, dataFolder, removals, error))
            return false;
        if (!transaction.commit()) {
            *error = db.lastError();
            return false;
        }
    }
    modMain::RemoveStrayFiles(QFileInfo(databasePath).absolutePath(), dataFolder);
    forEachMonth(true, [&](QDir& yearDir, const QString& month) { yearDir.rmdir(month); });
    DumpHeader::MakeFolder(dataFolder);
    return true;
}

struct Store
{
    QTemporaryDir dir;
    QString original = dir.filePath(QStringLiteral("original.mdb"));
    QString location = dir.filePath(QStringLiteral("location"));
    QString database = QDir(location).filePath(QString::fromLatin1(modMain::kDatabaseFileName));
    QString data = QDir(location).filePath(QString::fromLatin1(modMain::kTrendFolderName));
    bool made = false;

    Store()
    {
        QElapsedTimer t;
        t.start();
        made = QDir().mkpath(location) && bench::MakeLargeLogDatabase(original);
        std::printf("database of %d logs and %lld rows: %.0f MB, made in %.1f s\n", bench::kLargeLogs,
                    static_cast<long long>(bench::kLargeDetailRows), double(QFileInfo(original).size()) / 1e6,
                    bench::Seconds(t));
        std::fflush(stdout);
    }

    // The database copied afresh and every trend file made, all on disk before the clock starts.
    bool Prepare()
    {
        QFile::remove(database);
        QDir(data).removeRecursively();
        if (!QFile::copy(original, database) || !QDir().mkpath(data))
            return false;
        QSet<QString> folders;
        int files = 0;
        for (int log = 1; log <= bench::kLargeLogs; ++log) {
            if (!HasFile(log))
                continue;
            const QString path = DumpHeader::TrendFilePath(data, bench::LargeLogFolderId(log), bench::LargeLogName(log));
            const QString folder = QFileInfo(path).path();
            if (!folders.contains(folder)) {
                QDir().mkpath(folder);
                folders.insert(folder);
            }
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(bench::LargeLogRows(log)) * 24, '\1')) < 0)
                return false;
            ++files;
        }
        ::sync();
        return files == kFiles;
    }

    // Every row and file gone, the data folder empty.
    bool Emptied() const
    {
        platform::Db db(database);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt() == 0
               && db.scalar(QStringLiteral("SELECT COUNT(*) FROM PendingRemoval")).toInt() == 0
               && QDir(data).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

void BM_DeleteAll(benchmark::State& state)
{
    static Store store;
    if (!store.made) {
        state.SkipWithError("database not made");
        return;
    }
    bench::RatioSeries wall;
    bench::RatioSeries cpu;
    int turn = 0;
    bool ok = true;
    // Each side: prepared outside the clock, then timed; its CPU seconds beside.
    const auto timed = [&](const auto& deleteAll, double& cpuSeconds) {
        state.PauseTiming();
        ok = ok && store.Prepare();
        state.ResumeTiming();
        QString why;
        const double cpuAt = bench::CpuSeconds();
        QElapsedTimer t;
        t.start();
        const bool deleted = deleteAll(&why);
        const double took = bench::Seconds(t);
        cpuSeconds = bench::CpuSeconds() - cpuAt;
        if (!deleted)
            std::fprintf(stderr, "Delete All failed: %s\n", qPrintable(why));
        ok = ok && deleted && store.Emptied();
        return took;
    };
    for (auto _ : state) {
        double projectCpu = 0;
        double baselineCpu = 0;
        const auto [project, baseline] = bench::InTurns(
            turn,
            [&] {
                return timed([&](QString* why) { return LogDeletion::DeleteAll(store.database, store.data, why); },
                             projectCpu);
            },
            [&] {
                return timed([&](QString* why) { return DeleteAllAsBefore(store.database, store.data, why); },
                             baselineCpu);
            });
        if (!ok) {
            state.SkipWithError("a Delete All did not empty the store");
            return;
        }
        wall.Add(project, baseline);
        cpu.Add(projectCpu, baselineCpu);
    }
    wall.Report(state, "delete_all_ratio");
    std::printf("delete_all wall: %s\n", wall.Summary().c_str());
    std::printf("delete_all cpu:  %s\n", cpu.Summary().c_str());
    std::fflush(stdout);
}
BENCHMARK(BM_DeleteAll)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);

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
