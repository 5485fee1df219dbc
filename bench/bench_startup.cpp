// libs: nivora_core
// The start. Its opening of a large log database (ten detectors downloaded daily for ten years: 169,111
// logs and 3.2 million detail rows, about 320 MB, made in the fixture), warm, in turns with the same steps
// without any check of the file: the lock taken, the strays removed, the upgrade probed, the lock given
// back. After a clean end the start may cost at most 0.5 s more than that. After an unclean end (the lock
// file left behind) the start until the window may show, in turns with the start after a clean end, warm
// and with the file's pages dropped from the system's cache before each start (cold): it may cost at most
// 0.5 s more; the whole file's check, which runs on its own thread once the window shows, is timed apart.
// And the start over 80,000 and 1,000,000 marks of pending removals (below).
#include "bench/BenchRatio.h"
#include "bench/LargeLogDatabase.h"
#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "platform/BoundedWait.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/SafeFile.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AppContext Context(const QString& location)
{
    AppContext app;
    app.AppFolder = location;
    app.DataLocation = location;
    return app;
}

QString DatabaseIn(const QString& location)
{
    return QDir(location).filePath(QString::fromLatin1(modMain::kDatabaseFileName));
}

// Drops the database's pages from the system's cache, as after a reboot (written pages are flushed first).
void DropFromCache(const QString& location)
{
    const int fd = ::open(QFile::encodeName(DatabaseIn(location)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The start as the program runs it until the window may show; leftBehind first leaves a lock file as a run
// that did not end would. With check, the check the start leaves is then run to its end, and its seconds
// (on its own thread, outside the start's) go there.
double Start(const QString& location, bool leftBehind, bool cold = false, double* check = nullptr)
{
    AppContext app = Context(location);
    if (leftBehind) {
        QFile lock(modMain::LockFilePath(DatabaseIn(location)));
        if (lock.open(QIODevice::WriteOnly))
            lock.write("crashed\r\nrun\r\n");
    }
    if (cold)
        DropFromCache(location);
    platform::LockFile lock;
    QElapsedTimer t;
    t.start();
    modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
    const double took = bench::Seconds(t);
    if (result.outcome != modMain::OpenDatabaseResult::Outcome::Opened)
        std::fprintf(stderr, "start refused: %s\n", qPrintable(result.Message));
    if (leftBehind != bool(result.Check))
        std::fprintf(stderr, "the start after %s end left %s check\n", leftBehind ? "an unclean" : "a clean",
                     result.Check ? "a" : "no");
    if (check && result.Check) {
        QElapsedTimer c;
        c.start();
        result.Check->Start();
        platform::WaitFor([&result] { return result.Check->state() != platform::DbFileCheck::State::Running; },
                          10 * 60 * 1000);
        *check = bench::Seconds(c);
        if (result.Check->state() != platform::DbFileCheck::State::Passed)
            std::fprintf(stderr, "the check did not pass: %s\n", qPrintable(result.Check->Findings()));
    }
    result.Check.reset();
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
               && bench::MakeLargeLogDatabase(dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName)));
        std::printf("database of %d logs and %lld rows: %.0f MB, made in %.1f s\n", bench::kLargeLogs,
                    static_cast<long long>(bench::kLargeDetailRows),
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

void BM_StartAfterCleanEnd(benchmark::State& state)
{
    Fixture& f = Large();
    if (!f.made) {
        state.SkipWithError("database not made");
        return;
    }
    // Warm: one start of each reads the file into the cache first.
    Start(f.dir.path(), false);
    Unchecked(f.dir.path());
    bench::RatioSeries ratios;
    std::vector<double> extra;
    int turn = 0;
    for (auto _ : state) {
        const auto [start, unchecked] = bench::InTurns(
            turn, [&] { return Start(f.dir.path(), false); }, [&] { return Unchecked(f.dir.path()); });
        ratios.Add(start, unchecked);
        extra.push_back(start - unchecked);
    }
    ratios.Report(state, "clean_end_ratio");
    std::sort(extra.begin(), extra.end());
    const double median = extra[extra.size() / 2];
    state.counters["extra_ms_min"] = extra.front() * 1e3;
    state.counters["extra_ms_median"] = median * 1e3;
    std::printf("clean_end_ratio: the start costs %.1f ms more than without any check (min), %.1f ms (median)\n",
                extra.front() * 1e3, median * 1e3);
    std::fflush(stdout);
    if (median > 0.5)
        state.SkipWithError("the start costs more than 0.5 s over the unchecked one");
}
BENCHMARK(BM_StartAfterCleanEnd)->Iterations(11)->UseRealTime()->Unit(benchmark::kMillisecond);

// The start after an unclean end until the window may show, in turns with the start after a clean end.
void RunUnclean(benchmark::State& state, bool cold, const char* name)
{
    Fixture& f = Large();
    if (!f.made) {
        state.SkipWithError("database not made");
        return;
    }
    Start(f.dir.path(), false);
    Start(f.dir.path(), true);
    bench::RatioSeries ratios;
    std::vector<double> extra;
    int turn = 0;
    for (auto _ : state) {
        const auto [unclean, clean] = bench::InTurns(
            turn, [&] { return Start(f.dir.path(), true, cold); }, [&] { return Start(f.dir.path(), false, cold); });
        ratios.Add(unclean, clean);
        extra.push_back(unclean - clean);
    }
    ratios.Report(state, name);
    std::sort(extra.begin(), extra.end());
    const double median = extra[extra.size() / 2];
    state.counters["extra_ms_min"] = extra.front() * 1e3;
    state.counters["extra_ms_median"] = median * 1e3;
    // The check itself, once, as the window runs it after it shows.
    double check = 0;
    Start(f.dir.path(), true, cold, &check);
    state.counters["check_s"] = check;
    std::printf("%s: the window comes %.1f ms later than after a clean end (min), %.1f ms (median); the check "
                "then takes %.1f s on its own thread\n",
                name, extra.front() * 1e3, median * 1e3, check);
    std::fflush(stdout);
    if (median > 0.5)
        state.SkipWithError("the window comes more than 0.5 s later than after a clean end");
}

void BM_StartAfterUncleanEnd(benchmark::State& state)
{
    RunUnclean(state, false, "unclean_end_ratio");
}
BENCHMARK(BM_StartAfterUncleanEnd)->Iterations(11)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartAfterUncleanEndCold(benchmark::State& state)
{
    RunUnclean(state, true, "unclean_end_cold_ratio");
}
BENCHMARK(BM_StartAfterUncleanEndCold)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- Pending removals ---
// 80,000 and 1,000,000 marks of trend files a deletion still owes removing, left by a deletion stopped
// after its commit or written by hand, in the three states a user's data folder may be in: the files gone
// from month folders that are still there (other logs' rows and files beside them), the month folders gone
// too, and the files kept because stored logs still lead to them (each is looked at and stays, the stored
// logs' names read once, a folder's in one value). The start takes them within a second for each 80,000.
// The baseline makes the same looks at the files outside the project: one lstat of each marked file.

constexpr int kMarksPerSecond = 80000;
constexpr int kMonths = 120; // ten years of month folders

enum class MarkedFiles { GoneFromTheirFolders, GoneWithTheirFolders, KeptForStoredLogs };

struct MarksFixture
{
    QTemporaryDir dir;
    QString database;
    QString data;
    MarkedFiles kind;
    int marks;
    bool made = false;
    QStringList entries; // "yy/mm/name.Dat", one per mark
    std::vector<QByteArray> paths;
    std::vector<platform::SafeFile::FileIdentity> ids;

    MarksFixture(MarkedFiles files, int count) : kind(files), marks(count)
    {
        database = dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName));
        data = dir.filePath(QString::fromLatin1(modMain::kTrendFolderName));
        QString why;
        made = QDir().mkpath(data) && modMain::CreateDatabase(database, &why)
               && modMain::UpgradeDatabase(database, &why);
        if (!made) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return;
        }
        const bool kept = kind == MarkedFiles::KeptForStoredLogs;
        platform::Db db(database);
        platform::DbTransaction tx(db);
        platform::DbQuery head = db.newQuery();
        made = db.prepare(head, QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                               "FolderID) VALUES (?, ?, 'USER', 'ST', 'A0001', 1, ?)"));
        for (int i = 0; made && i < marks; ++i) {
            const int month = i % kMonths;
            const QString folderId = QStringLiteral("%1/%2").arg(month % 12 + 1, 2, 10, QLatin1Char('0'))
                                         .arg(14 + month / 12, 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("iv%1_A0001").arg(i, 8, 10, QLatin1Char('0'));
            const QString entry = folderId.right(2) + u'/' + folderId.left(2) + u'/' + name + QStringLiteral(".Dat");
            entries << entry;
            const QString path = QDir(data).filePath(entry);
            paths.push_back(QFile::encodeName(path));
            platform::SafeFile::FileIdentity id{1, qint64(i) + 1, 24, 1, 1};
            if (kind != MarkedFiles::GoneWithTheirFolders)
                QDir().mkpath(QFileInfo(path).path());
            if (kind == MarkedFiles::GoneFromTheirFolders) {
                // The logs that stay keep their rows, and their files beside the names marked.
                const QString otherName = QStringLiteral("iv%1_A0002").arg(i, 8, 10, QLatin1Char('0'));
                QFile other(QFileInfo(path).path() + u'/' + otherName + QStringLiteral(".Dat"));
                made = other.open(QIODevice::WriteOnly) && db.execPrepared(head, {i + 1, otherName, folderId});
            }
            if (kept) {
                QFile file(path);
                made = file.open(QIODevice::WriteOnly) && file.write(QByteArray(24, '\0')) == 24;
                file.close();
                id = *platform::SafeFile::RegularFileIdentity(path);
                made = made && db.execPrepared(head, {i + 1, name, folderId});
            }
            ids.push_back(id);
        }
        made = made && tx.commit();
    }

    // The marks, written as a deletion's commit writes them.
    bool Mark()
    {
        platform::Db db(database);
        platform::DbTransaction tx(db);
        platform::DbQuery insert = db.newQuery();
        bool ok = db.exec(QStringLiteral("DELETE FROM PendingRemoval"))
                  && db.prepare(insert, QStringLiteral("INSERT INTO PendingRemoval (SeqNo, Entry, Device, Inode, Size, "
                                                       "Modified, Changed) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; ok && i < marks; ++i) {
            const platform::SafeFile::FileIdentity& id = ids[size_t(i)];
            ok = db.execPrepared(insert,
                                 {i + 1, entries[i], id.device, id.inode, id.size, id.modifiedNs, id.changedNs});
        }
        return ok && tx.commit();
    }

    // The same looks at the files, outside the project.
    double Baseline() const
    {
        QElapsedTimer t;
        t.start();
        struct stat st{};
        int found = 0;
        for (const QByteArray& path : paths)
            found += ::lstat(path.constData(), &st) == 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
        return bench::Seconds(t);
    }
};

void RunMarks(benchmark::State& state, MarkedFiles kind, const char* name)
{
    // Made for the runs of one kind and count, and taken away with its folder when they are done: a
    // million files lie in it at most.
    const int marks = int(state.range(0));
    const auto f = std::make_unique<MarksFixture>(kind, marks);
    if (!f->made) {
        state.SkipWithError("marks not made");
        return;
    }
    bench::RatioSeries ratios;
    std::vector<double> starts;
    std::vector<double> cpu;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f->Mark()) {
            state.SkipWithError("marks not written");
            return;
        }
        state.ResumeTiming();
        double start = 0;
        const auto [removal, baseline] = bench::InTurns(
            turn,
            [&] {
                // The whole start, and within it the step that takes the marks.
                AppContext app = Context(f->dir.path());
                platform::LockFile lock;
                const double cpuAt = bench::CpuSeconds();
                QElapsedTimer t;
                t.start();
                const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
                start = bench::Seconds(t);
                cpu.push_back(bench::CpuSeconds() - cpuAt);
                if (result.outcome != modMain::OpenDatabaseResult::Outcome::Opened)
                    std::fprintf(stderr, "start refused: %s\n", qPrintable(result.Message));
                lock.Release();
                return start;
            },
            [&] { return f->Baseline(); });
        ratios.Add(removal, baseline);
        starts.push_back(start);
        platform::Db db(f->database);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM PendingRemoval")).toInt() != 0)
            state.SkipWithError("marks left after the start");
    }
    ratios.Report(state, name + std::to_string(marks));
    std::sort(starts.begin(), starts.end());
    const double median = starts[starts.size() / 2];
    state.counters["start_ms_min"] = starts.front() * 1e3;
    state.counters["start_ms_median"] = median * 1e3;
    std::sort(cpu.begin(), cpu.end());
    state.counters["start_cpu_ms_median"] = cpu[cpu.size() / 2] * 1e3;
    std::printf("%s%d: the start with %d marks takes %.1f ms (min), %.1f ms (median), %.1f ms of CPU (median)\n",
                name, marks, marks, starts.front() * 1e3, median * 1e3, cpu[cpu.size() / 2] * 1e3);
    std::fflush(stdout);
    // Each file the marks name is still there afterwards exactly when a stored log leads to it.
    const bool kept = kind == MarkedFiles::KeptForStoredLogs;
    for (const QByteArray& path : f->paths) {
        struct stat st{};
        if ((::lstat(path.constData(), &st) == 0) != kept) {
            state.SkipWithError("a marked file was not judged as its state asks");
            break;
        }
    }
    if (median > double(marks) / kMarksPerSecond)
        state.SkipWithError("the start takes more than a second for each 80,000 of its marks");
}

void BM_PendingRemovalsOfFilesGoneFromTheirFolders(benchmark::State& state)
{
    RunMarks(state, MarkedFiles::GoneFromTheirFolders, "marks_folders_present_ratio_");
}
// At 80,000 marks (nine turns) and at 1,000,000 (five).
BENCHMARK(BM_PendingRemovalsOfFilesGoneFromTheirFolders)->Arg(80000)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingRemovalsOfFilesGoneFromTheirFolders)->Arg(1000000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PendingRemovalsOfFilesGoneWithTheirFolders(benchmark::State& state)
{
    RunMarks(state, MarkedFiles::GoneWithTheirFolders, "marks_folders_gone_ratio_");
}
// At 80,000 marks (nine turns) and at 1,000,000 (five).
BENCHMARK(BM_PendingRemovalsOfFilesGoneWithTheirFolders)->Arg(80000)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingRemovalsOfFilesGoneWithTheirFolders)->Arg(1000000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PendingRemovalsOfFilesKept(benchmark::State& state)
{
    RunMarks(state, MarkedFiles::KeptForStoredLogs, "marks_kept_ratio_");
}
// At 80,000 marks (nine turns) and at 1,000,000 (five).
BENCHMARK(BM_PendingRemovalsOfFilesKept)->Arg(80000)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingRemovalsOfFilesKept)->Arg(1000000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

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
