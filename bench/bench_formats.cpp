// libs: nivora_instrument
// Throughput of the data formats: trend-file records, run-length decoding, memory-image area finding and ring walk.
#include "instrument/modBinaryDump.h"
#include "instrument/modRunLength.h"
#include "instrument/modTrendFile.h"

#include "bench/BenchRatio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <span>
#include <vector>

namespace {

constexpr qint32 kTrendRecords = 1'000'000;

// A log holds its samples in runs of one value per gas; here every run is 30 samples long.
constexpr qint32 kRun = 30;
float sampleValue(qint32 n, int gas) { return float(((n - 1) / kRun * 7 + gas * 13) % 500) / 10.0f; }

bool writeTrendFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    for (qint32 n = 1; n <= kTrendRecords; ++n) {
        const OleDate date(45000.0 + n / 86400.0);
        for (qint16 g = 1; g <= modTrendFile::kGasCount; ++g)
            if (!modTrendFile::PutTrendSample(n, f, g, sampleValue(n, g), date))
                return false;
    }
    return f.size() == qint64(kTrendRecords) * modTrendFile::kRecordSize;
}

void BM_TrendFileWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.trd");
    for (auto _ : state) {
        if (!writeTrendFile(path)) {
            state.SkipWithError("trend file write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTrendRecords);
    state.SetBytesProcessed(state.iterations() * kTrendRecords * modTrendFile::kRecordSize);
}

void BM_TrendFileReadBack(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.trd");
    if (!writeTrendFile(path)) {
        state.SkipWithError("trend file write failed");
        return;
    }
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || modTrendFile::TrendRecordCount(f) != kTrendRecords) {
            state.SkipWithError("trend file open failed");
            return;
        }
        modTrendFile::FileRecord r;
        for (qint32 n = 1; n <= kTrendRecords; ++n) {
            if (!modTrendFile::GetTrendRecord(n, f, r) || r.values[3] != sampleValue(n, 4)) {
                state.SkipWithError("trend record read back wrong");
                return;
            }
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kTrendRecords);
    state.SetBytesProcessed(state.iterations() * kTrendRecords * modTrendFile::kRecordSize);
}

// The buffered writer against one sequential write of the same bytes, in turns. Both start from an empty
// file opened before the clock and stop when the file is closed. The puts come as a log's sample runs do:
// 30 records of gas 1, the same 30 of gas 2, 3 and 4, then the next 30, each run one value in one call
// as the import puts a run.
void BM_TrendFileBufferedWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("buffered.trd");
    const QString plainPath = dir.filePath("plain.trd");
    QByteArray expected;
    {
        QFile f(path);
        if (!writeTrendFile(path) || !f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("reference file failed");
            return;
        }
        expected = f.readAll();
    }
    // The caller's part (the dates and each run's values) is ready before the clock starts.
    std::vector<OleDate> dates(kTrendRecords + 1);
    for (qint32 n = 1; n <= kTrendRecords; ++n)
        dates[size_t(n)] = OleDate(45000.0 + n / 86400.0);
    std::vector<float> runValues;
    for (qint32 first = 1; first <= kTrendRecords; first += kRun)
        for (int g = 1; g <= modTrendFile::kGasCount; ++g)
            runValues.push_back(sampleValue(first, g));
    bench::RatioSeries ratios;
    bool checked = false;
    bool warm = false;
    int turn = 0;
    for (auto _ : state) {
        QFile f(path);
        QFile plain(plainPath);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate) || !plain.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("open failed");
            return;
        }
        bool ok = true;
        const auto writeProject = [&] {
            QElapsedTimer t;
            t.start();
            {
                modTrendFile::TrendFileWriter writer(f);
                const float* value = runValues.data();
                for (qint32 first = 1; first <= kTrendRecords; first += kRun) {
                    const size_t count = size_t(qMin(kRun, kTrendRecords - first + 1));
                    const std::span<const OleDate> runDates(dates.data() + first, count);
                    for (qint16 g = 1; g <= modTrendFile::kGasCount; ++g)
                        ok = writer.PutRun(first, g, *value++, runDates) && ok;
                }
                ok = writer.Flush() && ok;
            }
            f.close();
            return bench::Seconds(t);
        };
        const auto writePlain = [&] {
            QElapsedTimer t;
            t.start();
            ok = plain.write(expected) == expected.size() && ok;
            plain.close();
            return bench::Seconds(t);
        };
        const auto [writer, bare] = bench::InTurns(turn, writeProject, writePlain);
        state.SetIterationTime(writer);
        if (!ok) {
            state.SkipWithError("write failed");
            return;
        }
        // The first pair is not counted: the first writer of a process makes the window the later ones
        // take over, and both sides' first writes meet a cold file system.
        if (warm)
            ratios.Add(writer, bare);
        warm = true;
        if (!checked) {
            QFile back(path);
            if (!back.open(QIODevice::ReadOnly) || back.readAll() != expected) {
                state.SkipWithError("the buffered writer wrote other bytes than PutTrendSample");
                return;
            }
            checked = true;
        }
    }
    // At least 0.6: the writer reaches three fifths of the speed of one sequential write of its bytes.
    ratios.Report(state, "share_of_plain", true);
    state.SetItemsProcessed(state.iterations() * kTrendRecords);
    state.SetBytesProcessed(state.iterations() * kTrendRecords * modTrendFile::kRecordSize);
}

// About 1 MB of run-length text as the detector sends it: nibble pairs, short codes, repeat counts.
QString runLengthText()
{
    QRandomGenerator rng(7);
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20) - 8) {
        switch (rng.bounded(4)) {
        case 0: text += QChar(0x40 + rng.bounded(8)); [[fallthrough]];
        case 1: text += QStringLiteral("!!"); break;
        case 2: text += QChar(0x30 + rng.bounded(16)); text += QChar(0x30 + rng.bounded(16)); break;
        default: text += QChar(0x22 + rng.bounded(6)); break;
        }
    }
    return text;
}

void BM_RunLengthDecode(benchmark::State& state)
{
    const QString text = runLengthText();
    qint64 out = 0;
    for (auto _ : state) {
        const std::optional<QString> hex = modRunLength::RunLengthDecode(text);
        if (!hex) {
            state.SkipWithError("decode failed");
            return;
        }
        out = hex->size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["hex_chars_out"] = double(out);
}

// A full image: every ring page written and nine alarm slots with one blank between them.
bool writeFullImage(const QString& path)
{
    using namespace modBinaryDump;
    QByteArray image(kImageSize, char(0x5A));
    const char header[] = {char(0xEE), char(0xEE), 0x00, 0x01, 0x40};
    for (int s = 0; s < kAlarmSlotCount; ++s) {
        const qint32 at = kAlarmAreaStart + s * kAlarmSlotSize;
        image.replace(at, 5, s == 4 ? QByteArray(5, char(0xFF)).constData() : header, 5);
    }
    image.replace(kRingStart, 5, header, 5);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(image) == image.size();
}

void BM_DumpAreasAndRingWalk(benchmark::State& state)
{
    using namespace modBinaryDump;
    QTemporaryDir dir;
    const QString path = dir.filePath("Nivora.DAT");
    if (!writeFullImage(path)) {
        state.SkipWithError("image write failed");
        return;
    }
    int pagesRead = 0;
    for (auto _ : state) {
        qint32 start = 0, last = 0;
        qint16 areaState = 0;
        if (!FindAlarmTrendArea(path, start, last, areaState) || areaState != DumpAreaState::Wrapped
            || !FindIntervalTrendArea(path, start, last, areaState) || areaState != DumpAreaState::NotWrapped) {
            state.SkipWithError("area finders failed");
            return;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("image open failed");
            return;
        }
        qint32 current = start;
        qint16 recordIndex = 0, blanks = 0;
        QByteArray page = *ReadBytes(f, current, kRingPageSize);
        pagesRead = 1;
        while (NextPage(areaState, f, last, current, recordIndex, kRingPageSize, page, blanks))
            ++pagesRead;
        if (pagesRead != kRingPageCount) {
            state.SkipWithError("ring walk did not read every page");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * pagesRead);
    state.SetBytesProcessed(state.iterations() * modBinaryDump::kImageSize);
    state.counters["pages_per_walk"] = pagesRead;
}

} // namespace

BENCHMARK(BM_TrendFileWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TrendFileBufferedWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_TrendFileReadBack)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RunLengthDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpAreasAndRingWalk)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
