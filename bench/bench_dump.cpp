// libs: nivora_link
// Whole memory-image downloads (1024 blocks of 512 bytes) through the link over a pseudo-terminal against
// the simulator: blocks per second unthrottled, and the time against the wire time at 921,600 baud.
#include "link/modAddLib.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "platform/BoundedWait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

uclNvif* g_link = nullptr;
QProcess* g_sim = nullptr;
QString g_image;
QByteArray g_simOutput;

constexpr int kBlocks = uclNvif::kDumpBlockCount;

QString SimulatorPath()
{
    const QString fromEnv = qEnvironmentVariable("NIVORA_SIM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/nivora-sim"));
}

// Sends one control line to the simulator and waits (bounded) for its "ok".
bool Control(const QString& line)
{
    g_simOutput.clear();
    g_sim->write((line + QLatin1Char('\n')).toLocal8Bit());
    const QByteArray ok = "ok " + line.toLocal8Bit() + '\n';
    return platform::WaitFor([&] { return g_simOutput.contains(ok); }, 5000);
}

// Bytes on the wire for the whole image: every request frame and every 512-byte reply.
qint64 WireBytes()
{
    const qint64 request = modLinkFrame::BuildFrame("EP,R,0000", modLinkFrame::EOT).size();
    return kBlocks * (request + uclNvif::kDumpBlockSize);
}

void Download(benchmark::State& state, qint64 baud)
{
    if (!Control(QStringLiteral("baud %1").arg(baud))) {
        state.SkipWithError("the simulator did not take the baud rate");
        return;
    }
    uclNvif::CommandLock lock(*g_link);
    qint64 failed = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!g_link->GetBinDump(g_image, 0, kBlocks - 1))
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

    QProcess sim;
    g_sim = &sim;
    sim.start(SimulatorPath(), {});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_dump: the simulator %s did not start\n", qPrintable(SimulatorPath()));
        return 1;
    }
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    // Keep only what the control lines need; the simulator reports every frame it receives.
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim, [&sim] {
        g_simOutput += sim.readAllStandardOutput();
        if (g_simOutput.size() > (1 << 20))
            g_simOutput = g_simOutput.right(4096);
    });

    QTemporaryDir dir;
    g_image = dir.filePath(QStringLiteral("Nivora.DAT"));
    uclNvif link;
    g_link = &link;
    link.setLogFolder(dir.path());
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
        std::fprintf(stderr, "bench_dump: no connection to the simulator on %s\n", qPrintable(pty));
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
