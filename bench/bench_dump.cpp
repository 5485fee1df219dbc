// libs: nivora_link nivora_sim_path
// Whole memory-image downloads (1024 blocks of 512 bytes) through the link over a pseudo-terminal against
// the simulator: blocks per second unthrottled, and the time against the wire time at 921,600 baud. Each
// download runs in turns with a bare loop that writes the same block requests to a second simulator over a
// pseudo-terminal of its own and reads each block's 512 bytes into memory (no link, no parsing, no image
// file): the ratio is what the link and the download add to moving the bytes. With a lost block, both wait the
// reply time-out and ask for it again; the link first makes sure the detector is still the one it began with.
#include "bench/BareLine.h"
#include "bench/BenchRatio.h"
#include "tests/link/SimFixture.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

SimRig* g_rig = nullptr;
SimFixture* g_bareSim = nullptr;
int g_bareFd = -1;
QString g_image;

constexpr int kBlocks = uclNvif::kDumpBlockCount;
constexpr qsizetype kBlockSize = uclNvif::kDumpBlockSize;
constexpr int kReplyWaitMs = 2000;

// The same request frames the download sends, block 0 to 1023.
std::vector<QByteArray> Requests()
{
    std::vector<QByteArray> frames;
    frames.reserve(kBlocks);
    for (int n = 0; n < kBlocks; ++n)
        frames.push_back(modLinkFrame::BuildFrame(
            "EP,R," + QByteArray::number(n, 16).toUpper().rightJustified(4, '0'), modLinkFrame::EOT));
    return frames;
}

// Bytes on the wire for the whole image: every request frame and every 512-byte reply.
qint64 WireBytes()
{
    const qint64 request = modLinkFrame::BuildFrame("EP,R,0000", modLinkFrame::EOT).size();
    return kBlocks * (request + kBlockSize);
}

// The whole image moved by the bare loop: each request written, its block's bytes read into memory. The block
// lost (-1: none) is waited for as long as the link's reply time-out, then asked for once more.
bool BareDownload(const std::vector<QByteArray>& requests, QByteArray& image, int lost, int lostWaitMs)
{
    for (int n = 0; n < kBlocks; ++n) {
        char* block = image.data() + n * kBlockSize;
        if (!bench::WriteAll(g_bareFd, requests[size_t(n)]))
            return false;
        if (bench::ReadExactly(g_bareFd, block, kBlockSize, n == lost ? lostWaitMs : kReplyWaitMs))
            continue;
        if (n != lost || !bench::WriteAll(g_bareFd, requests[size_t(n)]) ||
            !bench::ReadExactly(g_bareFd, block, kBlockSize, kReplyWaitMs))
            return false;
    }
    return true;
}

void Download(benchmark::State& state, qint64 baud, int lost = -1)
{
    // Both simulators pace their replies alike, so the bare loop is throttled the same way as the link:
    // its transfer is a measured one, not the wire time (which is reported beside it).
    const QString pace = QStringLiteral("baud %1").arg(baud);
    if (!g_rig->sim.Control(pace) || !g_bareSim->Control(pace)) {
        state.SkipWithError("the simulator did not take the baud rate");
        return;
    }
    const std::vector<QByteArray> requests = Requests();
    QByteArray bareImage(kBlocks * kBlockSize, '\0');
    uclNvif::CommandLock lock(g_rig->link);
    qint64 failed = 0;
    qint64 bareFailed = 0;
    double seconds = 0.0;
    bench::RatioSeries ratios;
    int turn = 0;
    // As a download names it: the detector on the line by its whole identity, made sure of again after the
    // lost block.
    const DetectorIdentity detector = g_rig->link.IdentityOnLine(std::nullopt, true).value_or(DetectorIdentity());
    const int lostWaitMs = g_rig->link.Timeout() * 1000;
    for (auto _ : state) {
        if (lost >= 0) {
            const QString loss = QStringLiteral("block %1 lost").arg(lost);
            g_rig->sim.Control(loss);
            g_bareSim->Control(loss);
        }
        const auto project = [&] {
            QElapsedTimer timer;
            timer.start();
            const uclNvif::ReadOf watch(g_rig->link, detector, true);
            if (!g_rig->link.GetBinDump(g_image, 0, kBlocks - 1))
                ++failed;
            return bench::Seconds(timer);
        };
        const auto bare = [&] {
            QElapsedTimer timer;
            timer.start();
            if (!BareDownload(requests, bareImage, lost, lostWaitMs))
                ++bareFailed;
            return bench::Seconds(timer);
        };
        const auto [took, baseline] = bench::InTurns(turn, project, bare);
        // The bare side's simulator report lines ("rx EP,R,0000") are taken in here, outside the clocks.
        g_bareSim->Control(QStringLiteral("fault none"));
        g_rig->sim.Control(QStringLiteral("fault none"));
        state.SetIterationTime(took);
        seconds += took;
        ratios.Add(took, baseline);
    }
    // Both sides moved the same bytes.
    QFile image(g_image);
    if (!image.open(QIODevice::ReadOnly) || image.readAll() != bareImage)
        ++bareFailed;
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks * kBlockSize);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
    state.counters["blocks_per_s"] = benchmark::Counter(kBlocks * iterations / seconds);
    state.counters["seconds_per_image"] = benchmark::Counter(seconds / iterations);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["bare_failed"] = static_cast<double>(bareFailed);
    if (baud > 0) {
        const double wire = static_cast<double>(WireBytes()) * 10.0 / static_cast<double>(baud);
        state.counters["wire_seconds"] = benchmark::Counter(wire);
        state.counters["ratio_to_wire"] = benchmark::Counter(seconds / iterations / wire);
    }
    ratios.Report(state, baud > 0 ? "ratio_to_bare_921600" : "ratio_to_bare");
}

// As fast as the pseudo-terminal goes (must exceed 2,000 blocks per second).
void BM_WholeImageUnthrottled(benchmark::State& state)
{
    Download(state, 0);
}
BENCHMARK(BM_WholeImageUnthrottled)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The simulator sends at 921,600 baud, ten bits a byte (at most 1.15 times the wire time).
void BM_WholeImage921600Baud(benchmark::State& state)
{
    Download(state, 921600);
}
BENCHMARK(BM_WholeImage921600Baud)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Block 1000 of 1024 lost once, unthrottled: the link makes sure of the detector after the silence and goes on
// from that block (about one reply time-out more than a whole image), then waits behind the last block for the
// quiet time, as the lost request's answer may still come; the bare loop waits the same time-out and asks for the
// block again.
void BM_WholeImageLateBlockLost(benchmark::State& state)
{
    Download(state, 0, 1000);
}
BENCHMARK(BM_WholeImageLateBlockLost)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on the line a user meets, 921,600 baud: a request that timed out may still be answered, so the image
// ends only once the line has stayed quiet for the quiet time behind its last block (half a second more).
void BM_WholeImageLateBlockLost921600Baud(benchmark::State& state)
{
    Download(state, 921600, 1000);
}
BENCHMARK(BM_WholeImageLateBlockLost921600Baud)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    SimRig rig;
    if (!rig.Start()) {
        std::fprintf(stderr, "bench_dump: %s\n", qPrintable(rig.Failure()));
        return 1;
    }
    // The bare loop's own simulator: the link keeps its port open on the first one.
    SimFixture bareSim;
    if (!bareSim.Start()) {
        std::fprintf(stderr, "bench_dump: the simulator %s did not start\n", qPrintable(SimFixture::Program()));
        return 1;
    }
    const int fd = bench::OpenRaw(bareSim.PtyPath());
    if (fd < 0) {
        std::fprintf(stderr, "bench_dump: %s does not open\n", qPrintable(bareSim.PtyPath()));
        return 1;
    }
    g_rig = &rig;
    g_bareSim = &bareSim;
    g_bareFd = fd;
    g_image = rig.dir.filePath(QStringLiteral("Nivora.DAT"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ::close(fd);
    rig.link.setPortOpen(false);
    return 0;
}
