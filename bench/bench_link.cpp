// libs: nivora_link
// Round trips per second of short commands through the link over a pseudo-terminal against the simulator.
#include "link/modAddLib.h"
#include "link/uclNvif.h"
#include "platform/BoundedWait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

uclNvif* g_link = nullptr;

QString SimulatorPath()
{
    const QString fromEnv = qEnvironmentVariable("NIVORA_SIM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/nivora-sim"));
}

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

    QProcess sim;
    sim.start(SimulatorPath(), {});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_link: the simulator %s did not start\n", qPrintable(SimulatorPath()));
        return 1;
    }
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    // The simulator reports every frame it receives; nobody needs those lines here.
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim, [&sim] { sim.readAllStandardOutput(); });

    QTemporaryDir logDir;
    uclNvif link;
    g_link = &link;
    link.setLogFolder(logDir.path());
    link.setRetry(3);
    link.setTimeout(1);
    qputenv(modAddLib::SerialPortVariable, pty.toLocal8Bit());
    modAddLib::SetUsbSettings();
    modAddLib::FindUsbPort(QStringLiteral("VID_10C4&PID_EA60"), {});
    link.setSerialComm(true);
    link.setCommPort(modAddLib::UsbComPort());
    link.setSettings(modAddLib::UsbLineSettings());
    link.setPortOpen(true);
    if (!platform::WaitFor([&] { return link.Connected(); }, 5000)) {
        std::fprintf(stderr, "bench_link: no connection to the simulator on %s\n", qPrintable(pty));
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    link.setPortOpen(false);
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000))
        sim.kill();
    return 0;
}
