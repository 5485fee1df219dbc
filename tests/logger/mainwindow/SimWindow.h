// A main window started in a temporary folder of its own whose link opens the detector simulator on a
// pseudo-terminal as it opens the converter; the serial port notes at which tick of the window's timer each
// frame went out and plays a detector that is off once it acknowledged the power-off.
#pragma once

#include "common/AppContext.h"
#include "common/SerialLogFiles.h"
#include "link/clsIrDATransport.h"
#include "link/clsSerialTransport.h"
#include "link/modAddLib.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/SettingsFile.h"
#include "logger/mainwindow/frmMain.h"
#include "tests/logger/mainwindow/DownloadControls.h"
#include "platform/BoundedWait.h"
#include "platform/widgets/MessageBoxes.h"
#include "tests/link/SimFixture.h"
#include "tests/logger/logs/DumpImageBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

// A frame the PC wrote: when (ticks of the window's timer so far) and its text ("RO,W,", "EP,R,0000").
struct SentFrame
{
    qint64 Tick = 0;
    QByteArray Command;
    bool Delivered = true; // false: the detector was off
};

class TimedSerial : public clsSerialTransport
{
public:
    TimedSerial(QList<SentFrame>& sent, const qint64& ticks) : m_sent(sent), m_ticks(ticks) {}

    bool Write(const QByteArray& bytes) override
    {
        // STX and the station "0001", the text, then ETX, two checksum digits and the terminator.
        const QByteArray command = bytes.size() > 9 ? bytes.mid(5, bytes.size() - 9) : bytes;
        const bool delivered = !m_off;
        m_sent.append({m_ticks, command, delivered});
        if (OnWrite)
            OnWrite(command);
        if (command.startsWith("RO,W,"))
            m_off = OffAfterPowerOff;
        return delivered ? clsSerialTransport::Write(bytes) : true;
    }

    // Called for each frame as it goes out.
    std::function<void(const QByteArray& command)> OnWrite;
    bool OffAfterPowerOff = true;
    // The detector switched on again after a power-off.
    void PowerOn() { m_off = false; }

private:
    QList<SentFrame>& m_sent;
    const qint64& m_ticks;
    bool m_off = false;
};

struct SimWindow
{
    QTemporaryDir dir;
    AppContext app;
    LoggerSession session;
    SimFixture sim;
    qint64 ticks = 0; // timeouts of the window's timer (tmrInter) so far
    QList<SentFrame> sent;
    // When the information log changed: the tick, and how many frames had gone out by then.
    QList<std::pair<qint64, qsizetype>> infoLogChanges;
    TimedSerial* serial = nullptr;
    PacedClock clock; // before the window: its link goes first
    std::unique_ptr<frmMain> window;
    QList<platform::MsgRequest> boxes;
    platform::MsgResult answer = platform::MsgResult::Yes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MsgRequest& request) {
        boxes << request;
        return answer;
    }};

    // When set before Start, the window opens the simulator through a link of this name, which
    // RestartSimulator points at the new one (as a converter plugged in again keeps its device name).
    QString portLink;
    // With portLink: the link is not made by Start, but by LinkPort (a port that appears after the start).
    bool portLater = false;

    ~SimWindow() { qunsetenv(modAddLib::SerialPortVariable); }

    // Starts the simulator with the image as its flash and the control lines, then the window with the
    // settings changed as asked (link time-out 1 s).
    bool Start(const QByteArray& image, const QStringList& controls = {},
               const std::function<void(Settings&)>& change = {})
    {
        const QString flash = dir.filePath(QStringLiteral("flash.bin"));
        if (!dumpimage::WriteImage(flash, image) || !StartSimulator(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, (portLink.isEmpty() ? sim.PtyPath() : portLink).toLocal8Bit());
        Settings s;
        s.ExecuteCount = 2;
        s.LinkTimeout = 1;
        if (change)
            change(s);
        if (!modMain::WriteSettingsFile(dir.path(), s))
            return false;

        auto port = std::make_unique<TimedSerial>(sent, ticks);
        serial = port.get();
        window = std::make_unique<frmMain>(
            app, session,
            std::make_unique<uclNvif>(uclNvifTestKey(), std::move(port), std::make_unique<clsIrDATransport>()));
        window->setStartFolder(dir.path());
        window->uclOstrel().setClock(&clock);
        window->uclOstrel().setPowerOffTicks(1);
        QObject::connect(&window->tmrInter, &QTimer::timeout, [this] { ++ticks; });
        QObject::connect(window->rtbLog, &QTextEdit::textChanged, [this] { infoLogChanges.append({ticks, sent.size()}); });
        if (!window->Form_Load())
            return false;
        window->show();
        return true;
    }

    // Starts the simulator on the image written by Start, its clock the PC's unless a control line sets
    // it, and points portLink (when set) at it.
    bool StartSimulator(const QStringList& controls = {})
    {
        const QString clockNow = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
        if (!sim.StartWith(QStringList{QStringLiteral("flash ") + dir.filePath(QStringLiteral("flash.bin")),
                                       QStringLiteral("set HC ") + clockNow} +
                           controls))
            return false;
        if (portLink.isEmpty() || portLater)
            return true;
        return LinkPort();
    }

    // Points portLink at the running simulator.
    bool LinkPort()
    {
        QFile::remove(portLink);
        return QFile::link(sim.PtyPath(), portLink);
    }

    // The simulator's end of the line closes: the link first (so that nothing finds a device behind it
    // while it is away), then the simulator.
    void StopSimulator()
    {
        if (!portLink.isEmpty())
            QFile::remove(portLink);
        sim.Stop();
    }

    // Lets events run (bounded) until the condition holds.
    static bool Until(const std::function<bool()>& done, int ms = 60000) { return platform::WaitFor(done, ms); }

    int Sent(const QByteArray& command) const
    {
        int n = 0;
        for (const SentFrame& f : sent)
            n += f.Command == command ? 1 : 0;
        return n;
    }
    // Index of the first (or last) frame sent with this command, -1 when none.
    // The first frame of command sent after the one at from; -1 when none.
    qsizetype NextIndexOf(const QByteArray& command, qsizetype from) const
    {
        for (qsizetype i = from + 1; i < sent.size(); ++i)
            if (sent[i].Command.startsWith(command))
                return i;
        return -1;
    }

    qsizetype IndexOf(const QByteArray& command, bool last = false) const
    {
        qsizetype found = -1;
        for (qsizetype i = 0; i < sent.size(); ++i)
            if (sent[i].Command.startsWith(command)) {
                found = i;
                if (!last)
                    break;
            }
        return found;
    }
    // Ticks of the window's timer from the last change of the information log before frame i to the frame.
    qint64 QuietBefore(qsizetype i) const
    {
        qint64 last = 0;
        for (const auto& [tick, framesBefore] : infoLogChanges)
            if (framesBefore <= i)
                last = tick;
        return sent[i].Tick - last;
    }

    QString SerialLog() const
    {
        QFile f(window->uclOstrel().LogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The error-log copies an import made (oldest first), then the serial log they were taken from.
    QString WholeSerialLog() const
    {
        QString out;
        const QDir errors(QDir(app.AppFolder).filePath(QString::fromLatin1(modMain::kErrorLogFolder)));
        for (const QString& name : errors.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            QFile f(errors.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out += QString::fromUtf8(f.readAll());
        }
        return out + SerialLog();
    }
};
