// libs: nivora_link
// Round trips per second of short commands through the link over a pseudo-terminal against the simulator.
#include "tests/link/SimFixture.h"

#include "link/uclNvif.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

uclNvif* g_link = nullptr;

// One live-reading command (DN,R,) and its reply, as a command method runs it.
void BM_ShortCommandRoundTrip(benchmark::State& state)
{
    uclNvif::CommandLock lock(*g_link);
    qint64 failed = 0;
    for (auto _ : state) {
        if (g_link->Exchange(uclNvif::StatusRead, "DN,R,") != uclNvif::StatusDone)
            ++failed;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_ShortCommandRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    SimRig rig;
    if (!rig.Start()) {
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(rig.Failure()));
        return 1;
    }
    g_link = &rig.link;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    rig.link.setPortOpen(false);
    return 0;
}
