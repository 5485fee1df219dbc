// libs: nivora_logger_mainwindow Qt6::Test
// The Log Browse page on large interval trends, each beside the least the same work costs, with the ratio:
// opening 1,000,000 records (values changing every 20 records) and 2,048 events until the table has been
// painted once, beside the same queries, a sequential read of the trend file decoded and thinned the same
// way up to the record that fills the table, and a plain grid of the same rows painted once; the CSV export of a
// loaded trend of 54,001 samples and 2,049 events, beside a loop writing the same bytes (head, sample and
// event lines) from plain arrays through one buffered file. Each pair runs in turns.
#include "tests/link/FakeTransport.h"

#include "bench/BenchRatio.h"
#include "bench/PlainRead.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "instrument/modTrendFile.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/clsInterval.h"
#include "logger/mainwindow/frmMain.h"
#include "logger/pagelogic/LogTextExport.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint32 kRecords = 1'000'000;
constexpr int kRun = 20;
constexpr int kEvents = 2048;
constexpr int kGases = 4;
const OleDate kStart = OleDate::fromParts(2024, 5, 1, 0, 0, 0);

OleDate At(qint64 seconds) { return OleDate(kStart.value() + double(seconds) / 86400.0); }

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) * 1e-9; }

struct Rig
{
    QTemporaryDir dir;
    AppContext app;
    LoggerSession session;
    std::unique_ptr<frmMain> window;
    QString trendPath;
    qint64 seqNo = 0;
    qint64 exportSeqNo = 0;
    platform::ScopedMessageBoxHandler boxes{[](const platform::MsgRequest&) { return platform::MsgResult::Ok; }};

    bool Prepare()
    {
        platform::SetLanguage(platform::Language::English);
        window = std::make_unique<frmMain>(
            app, session,
            std::make_unique<uclNvif>(uclNvifTestKey(), std::make_unique<FakeTransport>(),
                                      std::make_unique<FakeTransport>()));
        window->setStartFolder(dir.path());
        if (!window->Form_Load())
            return false;
        window->resize(1280, 960);
        return Store(QStringLiteral("iv01000000_BENCH"), kRecords, kRun, kEvents, seqNo, &trendPath) &&
               Store(QStringLiteral("iv00054001_BENCH"), 54'001, 1, 2049, exportSeqNo, nullptr);
    }

    // The trend file written whole, one record a second, then the header and events stored.
    bool Store(const QString& name, qint32 records, int run, int events, qint64& stored, QString* path)
    {
        clsInstrument instrument;
        clsInterval log(app);
        log.setInstrument(&instrument);
        LogHeader& h = log.Header();
        h.Names = name;
        h.FolderID = DumpHeader::FolderIdOf(kStart);
        h.Dates = kStart;
        h.SerialNo = QStringLiteral("BENCH1");
        h.Interval = 1;
        const char* names[kGases] = {"CH4", "OXY", "H2S", "CO"};
        for (int g = 0; g < kGases; ++g) {
            GasListRecord& gas = log.Gases()[size_t(g)];
            gas.Name = QString::fromLatin1(names[g]);
            gas.Unit = QStringLiteral("ppm");
            gas.Full = 100;
            gas.Point = 1;
            gas.Enable = true;
        }
        if (!DumpHeader::MakeTrendFolder(app.DataFolder, h.FolderID))
            return false;
        const QString filePath = DumpHeader::TrendFilePath(app.DataFolder, h.FolderID, h.Names);
        if (path)
            *path = filePath;
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray chunk;
        for (qint32 n = 0; n < records; ++n) {
            char r[modTrendFile::kRecordSize];
            qToLittleEndian<quint64>(std::bit_cast<quint64>(At(n).value()), r);
            for (int g = 0; g < kGases; ++g)
                qToLittleEndian<quint32>(std::bit_cast<quint32>(float((n / run + g) % 50 + 1)), r + 8 + 4 * g);
            chunk.append(r, sizeof r);
            if (chunk.size() >= (1 << 20) || n == records - 1) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.close();
        for (int e = 0; e < events; ++e)
            log.AddEvents(e % kGases, At(qint64(e) * (records / events) + 7), e % 2 ? -103 : -104, kStart);
        if (!log.Update())
            return false;
        platform::Db db(app.DatabasePath);
        stored = db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_Head")).toLongLong();
        return stored > 0;
    }
};

Rig* g_rig = nullptr;

using PlainRead::Decoded;

// The least the open costs: the log's head row and its events by one query each, the trend file read
// in order and decoded in one pass keeping the records around each change, until the table is full (as
// the page stops), a plain grid of the table's size given the rows by a row source, and one paint.
struct PlainOpen
{
    std::vector<Decoded> rows;
    std::vector<Decoded> events;
    platform::Grid grid;

    bool Run(const QString& databasePath, qint64 seqNo, const QString& trendPath, const platform::Grid& shown)
    {
        platform::Db db(databasePath);
        platform::DbQuery head = db.newQuery();
        if (!db.exec(head, QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"), {seqNo}) || !head.next())
            return false;
        const QString baseDate = head.value(QStringLiteral("Dates")).toString();
        if (!PlainRead::ReadEvents(db, seqNo, baseDate, events))
            return false;
        if (!ReadRows(trendPath))
            return false;
        grid.resize(shown.size());
        grid.setCols(shown.Cols());
        grid.setFixedRows(1);
        const int count = int(rows.size() + events.size());
        grid.setRows(count + 1);
        grid.setRowSource(1, count, [this](int index) {
            const bool event = size_t(index) >= rows.size();
            const Decoded& d = event ? events[size_t(index) - rows.size()] : rows[size_t(index)];
            platform::GridRowCells cells;
            cells.Texts.push_back(QString::number(index + 1));
            cells.Texts.push_back(OleDate(d.date).toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
            for (int g = 0; g < kGases; ++g)
                cells.Texts.push_back(QString::number(double(d.values[g]), 'f', 1));
            return cells;
        });
        const QImage painted = grid.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        return grid.Rows() > 1;
    }

    // The file in pieces of 8,192 records, each record decoded and kept when it starts or ends a stretch
    // of equal values (the first and the file's last always), until the table's rows are all taken.
    bool ReadRows(const QString& path)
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
                for (int g = 0; g < kGases; ++g)
                    d.values[g] = std::bit_cast<float>(qFromLittleEndian<quint32>(at + 8 + 4 * g));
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

void BM_OpenMillionIntervalTrend(benchmark::State& state)
{
    Rig& rig = *g_rig;
    bench::RatioSeries ratios;
    PlainOpen plain;
    int turn = 0;
    bool warm = false;
    for (auto _ : state) {
        bool ok = true;
        const auto open = [&] {
            QElapsedTimer t;
            t.start();
            rig.window->Browse().cmdDetail_Click(1, rig.seqNo);
            const QImage painted = rig.window->Browse().vfgBrowse->grab().toImage();
            benchmark::DoNotOptimize(painted.constBits());
            const double took = Seconds(t);
            ok = rig.window->Browse().vfgBrowse->Rows() >= 2 && ok;
            return took;
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            ok = plain.Run(rig.app.DatabasePath, rig.seqNo, rig.trendPath, *rig.window->Browse().vfgBrowse) && ok;
            return Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, open, bare);
        if (!ok) {
            state.SkipWithError("the log did not open, or the plain open failed");
            return;
        }
        state.SetIterationTime(took);
        // The first pair is not counted: the plain side's first open makes its grid, paints it for the first
        // time and reads a cold file, where the page's were made and painted before the clock.
        if (warm)
            ratios.Add(took, baseline);
        warm = true;
    }
    state.counters["table_rows"] = rig.window->Browse().vfgBrowse->Rows() - 1;
    state.counters["plain_rows"] = plain.grid.Rows() - 1;
    ratios.Report(state, "ratio");
}

// The export's bytes from plain arrays through one buffered file: its head as one block, then the samples
// and events in time order (a sample before an event of the same second), each line made with snprintf;
// a reading code shows as its word, from a table made beforehand.
struct PlainTrend
{
    QByteArray head;
    std::vector<Decoded> samples;
    std::vector<Decoded> events;
    std::map<float, std::string> words;
};

int Field(char* at, size_t room, float value, const PlainTrend& trend)
{
    const auto word = trend.words.find(value);
    if (word != trend.words.end())
        return std::snprintf(at, room, ",%s", word->second.c_str());
    return std::snprintf(at, room, ",%.1f", double(value));
}

bool PlainExport(const QString& path, const PlainTrend& trend)
{
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!out)
        return false;
    std::fwrite(trend.head.constData(), 1, size_t(trend.head.size()), out);
    char line[256];
    const auto second = [](const Decoded& d) { return std::llround(d.date * 86400.0); };
    size_t s = 0, e = 0, number = 0;
    while (s < trend.samples.size() || e < trend.events.size()) {
        const bool sample =
            e == trend.events.size() || (s < trend.samples.size() && second(trend.events[e]) >= second(trend.samples[s]));
        const Decoded& row = sample ? trend.samples[s++] : trend.events[e++];
        const QDateTime at = OleDate(row.date).toDateTime();
        const QDate d = at.date();
        const QTime t = at.time();
        int n = std::snprintf(line, sizeof line, "%zu,%04d/%02d/%02d %02d:%02d:%02d", ++number, d.year(), d.month(),
                              d.day(), t.hour(), t.minute(), t.second());
        for (int g = 0; g < kGases; ++g)
            n += Field(line + n, sizeof line - size_t(n), row.values[g], trend);
        n += std::snprintf(line + n, sizeof line - size_t(n), "\r\n");
        std::fwrite(line, 1, size_t(n), out);
    }
    return std::fclose(out) == 0;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ExportIntervalCsv(benchmark::State& state)
{
    Rig& rig = *g_rig;
    rig.window->Browse().cmdDetail_Click(1, rig.exportSeqNo);
    const clsInterval& log = rig.window->Browse().BrowseInterval();
    const QString path = rig.dir.filePath(QStringLiteral("export.csv"));
    const QString plainPath = rig.dir.filePath(QStringLiteral("plain.csv"));
    // The same trend as plain arrays, and the export's head as it comes out.
    PlainTrend trend;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !rig.window->Browse().MakeLogText(QStringLiteral(","), &file).Ok) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    const QByteArray expected = ReadAll(path);
    trend.head = expected.left(expected.indexOf("\r\n1,") + 2);
    for (qint32 r = 0; r < log.DataCount(); ++r) {
        Decoded d{log.ValueRow(r)->DateTimes.value(), {}};
        for (int g = 0; g < kGases; ++g)
            d.values[g] = log.ValueRow(r)->GasValue[size_t(g)];
        trend.samples.push_back(d);
    }
    for (qint32 r = 0; r < log.EventCount(); ++r) {
        Decoded d{log.EventRow(r)->DateTimes.value(), {}};
        for (int g = 0; g < kGases; ++g) {
            d.values[g] = log.EventRow(r)->GasEvent[size_t(g)];
            if (!modGasCommon::ShowsNumber(d.values[g]))
                trend.words[d.values[g]] = modGasCommon::FormatGasValuePlain(d.values[g], 1).toStdString();
        }
        trend.events.push_back(d);
    }
    if (!PlainExport(plainPath, trend) || ReadAll(plainPath) != expected) {
        state.SkipWithError("the plain write makes other bytes than the export");
        return;
    }
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        bool ok = true;
        const auto exportText = [&] {
            QElapsedTimer t;
            t.start();
            QFile file(path);
            ok = file.open(QIODevice::WriteOnly) && rig.window->Browse().MakeLogText(QStringLiteral(","), &file).Ok && ok;
            file.close();
            return Seconds(t);
        };
        const auto plainText = [&] {
            QElapsedTimer t;
            t.start();
            ok = PlainExport(plainPath, trend) && ok;
            return Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, exportText, plainText);
        if (!ok) {
            state.SkipWithError("the export or the plain write failed");
            return;
        }
        state.SetIterationTime(took);
        ratios.Add(took, baseline);
    }
    state.counters["samples"] = log.DataCount();
    state.counters["events"] = log.EventCount();
    state.counters["bytes"] = double(expected.size());
    ratios.Report(state, "ratio");
}

} // namespace

BENCHMARK(BM_ExportIntervalCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMillionIntervalTrend)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    modMain::UseLoggerStringTable();
    benchmark::Initialize(&argc, argv);
    Rig rig;
    if (!rig.Prepare()) {
        std::fprintf(stderr, "bench_browse: the window or the log could not be made\n");
        return 1;
    }
    g_rig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
