// Starts the detector simulator on a pseudo-terminal, reads its device path, talks to its control channel
// and stops it again; and a link opened on it as the logger opens the converter. Used by the link's tests
// and benchmarks, so nothing here may need QtTest.
#pragma once

#include "link/modAddLib.h"
#include "link/uclNvif.h"
#include "platform/BoundedWait.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#ifndef NIVORA_SIM_PROGRAM
#error "link the target that starts the simulator with nivora_sim_path"
#endif

class SimFixture
{
public:
    SimFixture()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { Collect(); });
    }
    ~SimFixture() { Stop(); }
    SimFixture(const SimFixture&) = delete;
    SimFixture& operator=(const SimFixture&) = delete;

    // NIVORA_SIM, or the simulator built with this program (its path given by the build).
    static QString Program()
    {
        const QString fromEnv = qEnvironmentVariable("NIVORA_SIM");
        if (!fromEnv.isEmpty())
            return fromEnv;
        return QStringLiteral(NIVORA_SIM_PROGRAM);
    }

    // Starts the simulator with options and waits (bounded) for the device path on its first line.
    bool Start(const QStringList& arguments = {})
    {
        // A simulator started again is a new one, on a pseudo-terminal of its own.
        m_path.clear();
        m_buffer.clear();
        m_lines.clear();
        m_process.setProgram(Program());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        platform::WaitFor([this] { return !m_path.isEmpty() || m_process.state() == QProcess::NotRunning; }, 5000);
        return !m_path.isEmpty();
    }

    // Starts the simulator, then applies the control lines in order; false at the first that failed.
    bool StartWith(const QStringList& controls)
    {
        if (!Start())
            return false;
        for (const QString& c : controls)
            if (!Control(c))
                return false;
        return true;
    }

    QString PtyPath() const { return m_path; }

    // Sends one control line and waits (bounded) until the simulator has applied it.
    bool Control(const QString& command)
    {
        const qsizetype before = m_lines.size();
        m_process.write((command + QLatin1Char('\n')).toLocal8Bit());
        bool ok = false;
        platform::WaitFor(
            [&] {
                for (qsizetype i = before; i < m_lines.size(); ++i) {
                    if (m_lines[i] == QLatin1String("ok ") + command)
                        return ok = true;
                    if (m_lines[i].startsWith(QLatin1String("error ") + command))
                        return true;
                }
                return false;
            },
            5000);
        return ok;
    }

    // Command frame texts the simulator received, in order ("RC,R,").
    QStringList Received() const
    {
        QStringList texts;
        for (const QString& line : m_lines)
            if (line.startsWith(QLatin1String("rx ")))
                texts.append(line.mid(3));
        return texts;
    }
    int CountReceived(const QString& text) const { return static_cast<int>(Received().count(text)); }

    // The frames without the identity reads that make sure of the detector right before and after a read or
    // a write: an "IN,R," that is not the settings read's own (which follows "XS,R,"), with the "XZ,R,",
    // "XS,R," and "HN,R," that follow it where a write's detector is made sure of.
    static QStringList WithoutIdentityChecks(const QStringList& frames)
    {
        static const QStringList writeCheck = {QStringLiteral("XZ,R,"), QStringLiteral("XS,R,"), QStringLiteral("HN,R,")};
        QStringList kept;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (frames[i] == QLatin1String("IN,R,") && (i == 0 || frames[i - 1] != QLatin1String("XS,R,"))) {
                if (frames.mid(i + 1, writeCheck.size()) == writeCheck)
                    i += writeCheck.size();
                continue;
            }
            kept << frames[i];
        }
        return kept;
    }

    // Command frame texts the detector A or B received ("detector" control lines swap them behind the open
    // terminal; A is in the cradle first).
    QStringList ReceivedBy(QChar detector) const
    {
        QStringList texts;
        QChar in = u'A';
        for (const QString& line : m_lines) {
            if (line.startsWith(QLatin1String("swapped ")))
                in = line.at(8);
            else if (in == detector && line.startsWith(QLatin1String("rx ")))
                texts.append(line.mid(3));
        }
        return texts;
    }

    // What the detector now holds for a setting ("XZ"), from its "get" control line; a null text when the
    // simulator does not know the setting.
    QString Get(const QString& code)
    {
        const qsizetype before = m_lines.size();
        if (!Control(QStringLiteral("get ") + code))
            return QString();
        const QString lead = QStringLiteral("value ") + code + QLatin1Char(' ');
        for (qsizetype i = before; i < m_lines.size(); ++i)
            if (m_lines[i].startsWith(lead))
                return m_lines[i].mid(lead.size());
        return QString();
    }

    // Runs for each report line once it has come, from the event loop (the caller may wait in it): a test
    // acts on "muted IN,W" while the program still waits for the detector.
    void setOnLine(std::function<void(const QString&)> onLine) { m_onLine = std::move(onLine); }

    // Closes the control channel (the simulator then ends), killing it if it does not.
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    void Collect()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            if (m_path.isEmpty()) {
                m_path = line;
            } else {
                m_lines.append(line);
                if (m_onLine)
                    QMetaObject::invokeMethod(
                        &m_process, [this, line] { if (m_onLine) m_onLine(line); }, Qt::QueuedConnection);
            }
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QString m_path;
    QStringList m_lines;
    std::function<void(const QString&)> m_onLine;
};

// The link's clock for a test on the simulator: the steady clock, but one step between two readings counts
// for at most 300 ms. The link takes a time in which it did not run for more than its quiet bound as a silence
// (the program stalled, a swap may have come meanwhile); a test process that a loaded machine did not run
// for a second is no such program, and the tests that want a stall move a clock of their own.
class PacedClock final : public platform::WaitClock
{
public:
    static constexpr qint64 kMaxStepMs = 300;
    qint64 NowMs() override
    {
        const qint64 real = m_steady.NowMs();
        m_now += std::min(real - m_last, kMaxStepMs);
        m_last = real;
        return m_now;
    }

private:
    platform::SteadyClock m_steady;
    qint64 m_last = 0;
    qint64 m_now = 0;
};

// A paced clock that the test stalls once, at the first reading at which when() holds: from the next reading on
// it runs ms later, as if the program had been held up right after that reading (the link reads its clock once at
// every event); with before, that reading runs ms later already (held up right before the event that takes it).
class StallClock final : public platform::WaitClock
{
public:
    qint64 NowMs() override
    {
        qint64 now = m_paced.NowMs() + m_offset;
        if (m_when && m_when()) {
            m_when = {};
            m_offset += m_ms;
            ++Stalls;
            if (m_before)
                now += m_ms;
        }
        return now;
    }
    void StallWhen(std::function<bool()> when, qint64 ms, bool before = false)
    {
        m_when = std::move(when);
        m_ms = ms;
        m_before = before;
    }
    int Stalls = 0;

private:
    PacedClock m_paced;
    std::function<bool()> m_when;
    qint64 m_ms = 0;
    bool m_before = false;
    qint64 m_offset = 0;
};

// The simulator and a link that opens its pseudo-terminal as the logger opens the converter, logging into a
// temporary folder.
struct SimRig
{
    SimRig() { link.setClock(&clock); }

    // Starts the simulator, applies the control lines, then opens the port as the logger does: the
    // pseudo-terminal stands in for the converter search, the port takes the converter's line settings.
    bool Open(const QStringList& controls = {}, qint16 retry = 3)
    {
        if (!sim.StartWith(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, sim.PtyPath().toLocal8Bit());
        const qint16 port = modAddLib::FindUsbPort(QStringLiteral("VID_10C4&PID_EA60"), {}).value_or(0);
        if (port == 0)
            return false;
        link.setLogFolder(dir.path());
        link.setRetry(retry);
        link.setTimeout(1);
        link.setSerialComm(true);
        link.setCommPort(port);
        link.setRTSEnable(true);
        link.setDTREnable(true);
        link.setHandshaking(2);
        link.setSettings(modAddLib::UsbLineSettings());
        link.setPortOpen(true);
        return link.PortOpen();
    }

    // Waits (bounded) for command mode.
    bool WaitForConnect()
    {
        return platform::WaitFor([this] { return link.Connected(); }, 20000);
    }

    // Open, then command mode.
    bool Start(const QStringList& controls = {}, qint16 retry = 3) { return Open(controls, retry) && WaitForConnect(); }

    // Why Start failed, for a program to say.
    QString Failure() const
    {
        if (sim.PtyPath().isEmpty())
            return QStringLiteral("the simulator %1 did not start").arg(SimFixture::Program());
        return QStringLiteral("no connection to the simulator on %1").arg(sim.PtyPath());
    }

    QString Log() const
    {
        QFile file(link.LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    SimFixture sim;
    QTemporaryDir dir;
    PacedClock clock; // before the link: it goes after it
    uclNvif link;
};
