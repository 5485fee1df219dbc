// libs: nivora_link nivora_sim_path
// Round trips per second of short commands through the link over a pseudo-terminal against the simulator,
// in turns with a bare loop that writes the same request bytes to a second simulator over a pseudo-terminal
// of its own and reads the reply's bytes back (no framing, no parsing, no log): the ratio is what the link
// adds to a round trip.
#include "bench/BareLine.h"
#include "bench/BenchRatio.h"
#include "tests/link/SimFixture.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace {

SimRig* g_rig = nullptr;
SimFixture* g_bareSim = nullptr;
int g_bareFd = -1;

// Round trips a turn: one alone is too short for the clock.
constexpr int kBatch = 200;
constexpr int kReplyWaitMs = 2000;

// One reply read up to its terminator, to learn its length (outside the clock).
QByteArray ReadReplyFrame(int fd)
{
    QByteArray reply;
    char c = 0;
    while (bench::ReadExactly(fd, &c, 1, kReplyWaitMs)) {
        reply += c;
        if (c == modLinkFrame::EOT || reply.size() > 4096)
            break;
    }
    return reply;
}

// One live-reading command (DN,R,) and its reply, as a command method runs it.
void BM_ShortCommandRoundTrip(benchmark::State& state)
{
    const QByteArray request = modLinkFrame::BuildFrame("DN,R,", modLinkFrame::EOT);
    // The reply's length, from one bare exchange before the clock; the link's reply must be the same bytes.
    uclNvif::CommandLock lock(g_rig->link);
    if (g_rig->link.Exchange(uclNvif::StatusRead, "DN,R,") != uclNvif::StatusDone || !bench::WriteAll(g_bareFd, request)) {
        state.SkipWithError("no first round trip");
        return;
    }
    const QByteArray expected = ReadReplyFrame(g_bareFd);
    if (expected.isEmpty() || expected != g_rig->link.LastReceivedFrame()) {
        state.SkipWithError("the bare reply is not the link's reply");
        return;
    }
    QByteArray reply(expected.size(), '\0');

    qint64 failed = 0;
    qint64 bareFailed = 0;
    double linkSeconds = 0.0;
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto project = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kBatch; ++i) {
                if (g_rig->link.Exchange(uclNvif::StatusRead, "DN,R,") != uclNvif::StatusDone)
                    ++failed;
            }
            return bench::Seconds(t);
        };
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kBatch; ++i) {
                if (!bench::WriteAll(g_bareFd, request) || !bench::ReadExactly(g_bareFd, reply.data(), reply.size(), kReplyWaitMs))
                    ++bareFailed;
            }
            return bench::Seconds(t);
        };
        const auto [took, baseline] = bench::InTurns(turn, project, bare);
        // The simulators' report lines ("rx DN,R,") of the bare side are taken in here, not in the next
        // turn's clock; the link's own are taken in while it waits, as a test's would be.
        g_bareSim->Control(QStringLiteral("fault none"));
        g_rig->sim.Control(QStringLiteral("fault none"));
        state.SetIterationTime(took);
        linkSeconds += took;
        ratios.Add(took, baseline);
    }
    if (reply != expected)
        ++bareFailed;
    const auto trips = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(trips));
    state.counters["round_trips_per_s"] = benchmark::Counter(trips / linkSeconds);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["bare_failed"] = static_cast<double>(bareFailed);
    ratios.Report(state, "ratio_to_bare");
}
BENCHMARK(BM_ShortCommandRoundTrip)->UseManualTime()->Iterations(41)->Unit(benchmark::kMicrosecond);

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
    // The bare loop's own simulator: the link keeps its port open on the first one.
    SimFixture bareSim;
    if (!bareSim.Start()) {
        std::fprintf(stderr, "bench_link: the simulator %s did not start\n", qPrintable(SimFixture::Program()));
        return 1;
    }
    const int fd = bench::OpenRaw(bareSim.PtyPath());
    if (fd < 0) {
        std::fprintf(stderr, "bench_link: %s does not open\n", qPrintable(bareSim.PtyPath()));
        return 1;
    }
    g_rig = &rig;
    g_bareSim = &bareSim;
    g_bareFd = fd;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ::close(fd);
    rig.link.setPortOpen(false);
    return 0;
}
