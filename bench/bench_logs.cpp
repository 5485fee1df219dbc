// libs: nivora_logs
// Interval trends: importing a dense memory image into a new database, and reloading a large trend file,
// each in turns with the least the same work can cost (one prepared statement in one transaction plus one
// sequential write, both flushed to disk as the import flushes them; the head row and the events by one
// query each and one sequential read decoding the records into rows), with the minimum and median ratio
// of the pairs.
#include "tests/logger/logs/DumpImageBuilder.h"

#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modTrendFile.h"
#include "logger/core/CreateDatabase.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/clsIntervals.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include "bench/BenchRatio.h"
#include "bench/PlainRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

using namespace dumpimage;

constexpr int kSamples = 86400; // one day at 1 s
constexpr int kRun = 30;        // each gas holds its value 30 s
constexpr int kEvents = 200;
constexpr int kGases = 4;
const OleDate kStart = OleDate::fromParts(2024, 5, 1, 0, 0, 0);

quint16 rawValue(int block, int gas) { return static_cast<quint16>((block * 7 + gas * 13) % 500 + 1); }

// The dense image: one log of 4 gases (1 decimal) sampled every second for a day, 200 events.
QByteArray denseImage()
{
    QByteArray image = BlankImage();
    Header h;
    h.interval = 1;
    h.start = DateBytes(24, 5, 1, 0, 0, 0);
    h.gases.clear();
    for (int g = 0; g < kGases; ++g) {
        GasBlock b;
        b.type = static_cast<quint8>(0x02 + g);
        b.name = QByteArray("G") + QByteArray::number(g + 1);
        h.gases << b;
    }
    QList<QByteArray> records;
    const int blocks = kSamples / kRun;
    const int eventEvery = blocks / kEvents;
    int events = 0;
    for (int b = 0; b < blocks; ++b) {
        for (int g = 0; g < kGases; ++g)
            records << Run(g, rawValue(b, g), kRun);
        if (events < kEvents && b % eventEvery == eventEvery - 1) {
            records << Event(b % kGases == 0 ? 0x10 : b % kGases, 5, 2);
            ++events;
        }
    }
    PageWriter(image).Element(h.Bytes()).Section(records).Element(Trailer({Summary{}}));
    return image;
}

// The bytes the import writes into the log's trend file.
QByteArray denseTrendFile()
{
    QByteArray bytes(qsizetype(kSamples) * modTrendFile::kRecordSize, '\0');
    for (int n = 1; n <= kSamples; ++n) {
        char* r = bytes.data() + qsizetype(n - 1) * modTrendFile::kRecordSize;
        const OleDate date(kStart.value() + n / 86400.0);
        qToLittleEndian<quint64>(std::bit_cast<quint64>(date.value()), r);
        for (int g = 0; g < kGases; ++g) {
            const float v = rawValue((n - 1) / kRun, g) / 10.0f;
            qToLittleEndian<quint32>(std::bit_cast<quint32>(v), r + 8 + 4 * g);
        }
    }
    return bytes;
}

struct Rig
{
    QTemporaryDir dir;
    QString templateDb;
    QByteArray image;
    QByteArray trendBytes;

    bool Prepare()
    {
        templateDb = dir.filePath(QStringLiteral("template.mdb"));
        image = denseImage();
        trendBytes = denseTrendFile();
        return modMain::CreateDatabase(templateDb) && WriteImage(dir.filePath(QStringLiteral("Nivora.DAT")), image);
    }

    // A fresh context with its own copy of the empty database, in a folder no earlier run used (a
    // benchmark runs again with repetitions).
    std::unique_ptr<AppContext> FreshContext()
    {
        auto ctx = std::make_unique<AppContext>();
        const QString folder = dir.filePath(QStringLiteral("run%1").arg(nextRun++));
        QDir().mkpath(folder + QStringLiteral("/Data"));
        ctx->AppFolder = folder;
        ctx->DataFolder = folder + QStringLiteral("/Data");
        ctx->DatabasePath = folder + QStringLiteral("/Nivora.mdb");
        if (!QFile::copy(templateDb, ctx->DatabasePath))
            return nullptr;
        return ctx;
    }

private:
    int nextRun = 0;
};

Rig* g_rig = nullptr;

// The same rows by one prepared statement per table in one transaction (the database helper commits with
// the import's durability), and the trend file in one write, flushed, put in place and its folder flushed
// as the import places its staged file.
bool baselineImport(const AppContext& ctx, const clsInterval& stored)
{
    platform::Db db(ctx.DatabasePath);
    platform::DbTransaction tx(db);
    platform::DbQuery head = db.newQuery();
    QStringList marks;
    const QStringList columns = LogHeadRow::InsertColumns(LogHeadRow::RowClass::IntervalTrend);
    marks.fill(QStringLiteral("?"), columns.size());
    QVariantList row{1, stored.Header().Names, stored.Header().Dates.toIsoText(), stored.Header().Last.toIsoText()};
    while (row.size() < columns.size())
        row << 1;
    if (!db.prepare(head, QStringLiteral("INSERT INTO Log_Head (%1) VALUES (%2)")
                              .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))
        || !db.execPrepared(head, row))
        return false;
    platform::DbQuery events = db.newQuery();
    if (!db.prepare(events, QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo, Datetimes, BaseDate, Gas1Event, "
                                           "Gas2Event, Gas3Event, Gas4Event) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    for (qint32 e = 0; e < stored.EventCount(); ++e) {
        const IntervalEventRow* r = stored.EventRow(e);
        if (!db.execPrepared(events, {e + 1, 1, r->DateTimes.toIsoText(), r->BaseDate.toIsoText(), r->GasEvent[0],
                                      r->GasEvent[1], r->GasEvent[2], r->GasEvent[3]}))
            return false;
    }
    if (!tx.commit())
        return false;
    QString error;
    return platform::SafeFile::WriteWhole(QDir(ctx.DataFolder).filePath(QStringLiteral("baseline.Dat")),
                                          g_rig->trendBytes, error);
}

void BM_ImportDenseImage(benchmark::State& state)
{
    clsInstrument instrument;
    // The baseline stores what an import read: the log of one import before the turns.
    auto referenceCtx = g_rig->FreshContext();
    if (!referenceCtx) {
        state.SkipWithError("no fresh database");
        return;
    }
    clsIntervals reference(*referenceCtx);
    clsInterval* stored = nullptr;
    if (reference.ReadBinaryLog(g_rig->dir.filePath(QStringLiteral("Nivora.DAT"))) && reference.Count() == 1) {
        stored = reference.Item(1);
        stored->setInstrument(&instrument);
        if (!stored->Update() || stored->Error())
            stored = nullptr;
    }
    if (!stored) {
        state.SkipWithError("the reference import failed");
        return;
    }
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        auto ctx = g_rig->FreshContext();
        auto base = g_rig->FreshContext();
        if (!ctx || !base) {
            state.SkipWithError("no fresh database");
            return;
        }
        bool ok = true;
        const auto import = [&] {
            QElapsedTimer t;
            t.start();
            clsIntervals logs(*ctx);
            bool done = logs.ReadBinaryLog(g_rig->dir.filePath(QStringLiteral("Nivora.DAT"))) && logs.Count() == 1;
            clsInterval* log = done ? logs.Item(1) : nullptr;
            if (log) {
                log->setInstrument(&instrument);
                done = log->Update() && !log->Error() && log->Header().Dcount == kSamples + log->EventCount()
                    && log->EventCount() == kEvents;
            }
            const double took = bench::Seconds(t);
            ok = ok && done;
            return took;
        };
        const auto baseline = [&] {
            QElapsedTimer t;
            t.start();
            ok = baselineImport(*base, *stored) && ok;
            return bench::Seconds(t);
        };
        const auto [took, bare] = bench::InTurns(turn, import, baseline);
        if (!ok) {
            state.SkipWithError("the import did not store the log whole, or the baseline failed");
            return;
        }
        state.SetIterationTime(took);
        ratios.Add(took, bare);
    }
    ratios.Report(state, "ratio");
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// A trend file of n records whose values change every 100 records, stored as log SeqNo 1.
std::unique_ptr<AppContext> storedLog(qint32 records, QString& path)
{
    auto ctx = g_rig->FreshContext();
    if (!ctx)
        return nullptr;
    clsInstrument instrument;
    clsInterval log(*ctx);
    log.setInstrument(&instrument);
    LogHeader& h = log.Header();
    h.Dates = kStart;
    h.Names = QStringLiteral("iv01000000_BENCH");
    h.FolderID = DumpHeader::FolderIdOf(kStart);
    h.Interval = 1;
    if (!DumpHeader::MakeTrendFolder(ctx->DataFolder, h.FolderID))
        return nullptr;
    path = DumpHeader::TrendFilePath(ctx->DataFolder, h.FolderID, h.Names);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    QByteArray chunk;
    for (qint32 n = 0; n < records; ++n) {
        char r[modTrendFile::kRecordSize];
        qToLittleEndian<quint64>(std::bit_cast<quint64>(kStart.value() + n / 86400.0), r);
        for (int g = 0; g < kGases; ++g)
            qToLittleEndian<quint32>(std::bit_cast<quint32>(float((n / 100 + g) % 50 + 1)), r + 8 + 4 * g);
        chunk.append(r, sizeof r);
        if (chunk.size() >= (1 << 20) || n == records - 1) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.close();
    if (!log.Update())
        return nullptr;
    return ctx;
}

using PlainRead::Decoded;

// The least the reload costs: the log's head row and its events by one query each, and the trend file
// read in order with every record decoded (a stored 0 is no value, a stored -100 a measured 0) into a row,
// or, for a log too large to show whole, only the records around each change, until the table is full.
struct PlainReload
{
    std::vector<Decoded> rows; // kept between turns, as the page keeps its record
    std::vector<Decoded> events;

    bool Run(const QString& databasePath, qint64 seqNo, const QString& path, bool condensed)
    {
        platform::Db db(databasePath);
        platform::DbQuery head = db.newQuery();
        if (!db.exec(head, QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"), {seqNo}) || !head.next())
            return false;
        const QString baseDate = head.value(QStringLiteral("Dates")).toString();
        condensed = condensed || head.value(QStringLiteral("Dcount")).toLongLong() > clsInterval::kCondenseAbove;
        if (!ReadRows(path, condensed))
            return false;
        if (!PlainRead::ReadEvents(db, seqNo, baseDate, events))
            return false;
        return true;
    }

    bool ReadRows(const QString& path, bool condensed)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 count = file.size() / modTrendFile::kRecordSize;
        const size_t full = size_t(clsInterval::kValueRows);
        rows.clear();
        Decoded prev{};
        bool prevChange = true;
        for (qint64 r = 0; r < count && rows.size() < full;) {
            const QByteArray b = file.read(qint64(modTrendFile::kRecordSize) * 8192);
            if (b.isEmpty())
                return false;
            for (qsizetype k = 0; k + modTrendFile::kRecordSize <= b.size() && rows.size() < full;
                 k += modTrendFile::kRecordSize, ++r) {
                const char* at = b.constData() + k;
                Decoded d;
                d.date = std::bit_cast<double>(qFromLittleEndian<quint64>(at));
                for (int g = 0; g < kGases; ++g) {
                    const float v = std::bit_cast<float>(qFromLittleEndian<quint32>(at + 8 + 4 * g));
                    d.values[g] = v == 0.0f ? kNoValue : (v == -100.0f ? 0.0f : v);
                }
                if (!condensed) {
                    rows.push_back(d);
                    continue;
                }
                const bool edge = rows.empty() || r + 1 == count;
                const bool change = edge || !std::equal(std::begin(d.values), std::end(d.values), std::begin(prev.values));
                if (change && !prevChange && !edge)
                    rows.push_back(prev);
                if (change && rows.size() < full)
                    rows.push_back(d);
                prev = d;
                prevChange = change;
            }
        }
        return true;
    }
};

void Reload(benchmark::State& state, qint32 records, bool condensedBefore)
{
    QString path;
    auto ctx = storedLog(records, path);
    if (!ctx) {
        state.SkipWithError("the log could not be stored");
        return;
    }
    bench::RatioSeries ratios;
    qint32 rows = 0;
    int turn = 0;
    // The browse page keeps one record and reloads it in place.
    clsInterval log(*ctx);
    PlainReload baseline;
    for (auto _ : state) {
        bool ok = true;
        const auto reload = [&] {
            log.setCondensed(condensedBefore);
            QElapsedTimer t;
            t.start();
            log.ClearDatas();
            log.setSeqNo(1);
            ok = log.ReLoad() && ok;
            const double took = bench::Seconds(t);
            rows = log.DataCount();
            return took;
        };
        const auto plain = [&] {
            QElapsedTimer t;
            t.start();
            ok = baseline.Run(ctx->DatabasePath, 1, path, condensedBefore) && ok;
            return bench::Seconds(t);
        };
        const auto [took, bare] = bench::InTurns(turn, reload, plain);
        if (!ok || rows == 0 || size_t(rows) != baseline.rows.size()) {
            state.SkipWithError("the reload or the plain read failed, or they kept other rows");
            return;
        }
        state.SetIterationTime(took);
        ratios.Add(took, bare);
    }
    state.counters["rows"] = rows;
    state.counters["condensed_after"] = log.Condensed() ? 1 : 0;
    ratios.Report(state, "ratio");
    state.SetItemsProcessed(state.iterations() * records);
}

// A million records: the reload reads the whole file and keeps the changes.
void BM_ReloadMillionCondensed(benchmark::State& state) { Reload(state, 1'000'000, true); }
// The same with the view not condensed before: a log this large is thinned all the same.
void BM_ReloadMillionNotCondensed(benchmark::State& state) { Reload(state, 1'000'000, false); }
// The largest log the view shows whole: every record becomes a row.
void BM_ReloadWhole54000(benchmark::State& state) { Reload(state, 54'000, false); }

} // namespace

BENCHMARK(BM_ImportDenseImage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadMillionCondensed)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadMillionNotCondensed)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadWhole54000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig rig;
    if (!rig.Prepare()) {
        std::fprintf(stderr, "bench_logs: the image or the database could not be made\n");
        return 1;
    }
    g_rig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
