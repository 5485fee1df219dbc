// libs: nivora_link
// Whole memory-image downloads (1024 blocks of 512 bytes) through the link over a pseudo-terminal against
// the simulator: blocks per second unthrottled, and the time against the wire time at 921,600 baud.
#include "tests/link/SimFixture.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

SimRig* g_rig = nullptr;
QString g_image;

constexpr int kBlocks = uclNvif::kDumpBlockCount;

// Bytes on the wire for the whole image: every request frame and every 512-byte reply.
qint64 WireBytes()
{
    const qint64 request = modLinkFrame::BuildFrame("EP,R,0000", modLinkFrame::EOT).size();
    return kBlocks * (request + uclNvif::kDumpBlockSize);
}

void Download(benchmark::State& state, qint64 baud)
{
    if (!g_rig->sim.Control(QStringLiteral("baud %1").arg(baud))) {
        state.SkipWithError("the simulator did not take the baud rate");
        return;
    }
    uclNvif::CommandLock lock(g_rig->link);
    qint64 failed = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!g_rig->link.GetBinDump(g_image, 0, kBlocks - 1))
            ++failed;
        seconds += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks * uclNvif::kDumpBlockSize);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
    state.counters["blocks_per_s"] = benchmark::Counter(kBlocks * iterations / seconds);
    state.counters["seconds_per_image"] = benchmark::Counter(seconds / iterations);
    state.counters["failed"] = static_cast<double>(failed);
    if (baud > 0) {
        const double wire = static_cast<double>(WireBytes()) * 10.0 / static_cast<double>(baud);
        state.counters["wire_seconds"] = benchmark::Counter(wire);
        state.counters["ratio_to_wire"] = benchmark::Counter(seconds / iterations / wire);
    }
}

// As fast as the pseudo-terminal goes (must exceed 2,000 blocks per second).
void BM_WholeImageUnthrottled(benchmark::State& state)
{
    Download(state, 0);
}
BENCHMARK(BM_WholeImageUnthrottled)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The simulator sends at 921,600 baud, ten bits a byte (at most 1.15 times the wire time).
void BM_WholeImage921600Baud(benchmark::State& state)
{
    Download(state, 921600);
}
BENCHMARK(BM_WholeImage921600Baud)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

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
    g_rig = &rig;
    g_image = rig.dir.filePath(QStringLiteral("Nivora.DAT"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    rig.link.setPortOpen(false);
    return 0;
}
