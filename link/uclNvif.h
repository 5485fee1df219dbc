// The link control: frames to and from the detector over the active transport, retries, time-outs,
// the connect sequence, the live-reading poll, the serial log and the link's events.
#pragma once

#include "link/clsSerialLog.h"
#include "link/clsTransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class clsInstrument;
class clsReplyHandler;

class uclNvif : public QObject
{
    Q_OBJECT
public:
    // Values of status().
    enum LinkStatus : qint32
    {
        StatusIdle = 0,
        StatusReady = 2,
        StatusListing = 3,
        StatusRead = 4,
        StatusWrite = 5,
        StatusDone = 6,
        StatusFailed = 7,
        StatusCancelled = 8,
        StatusBlock = 9,
    };
    // Values of LinkMode().
    enum LinkModes : qint32
    {
        ModeNone = 0,
        ModeConnecting = 2,
        ModeCommand = 3
    };

    // With the serial port and the IrDA socket of this machine.
    explicit uclNvif(QObject* parent = nullptr);
    // With given transports (tests).
    uclNvif(std::unique_ptr<clsTransport> serial, std::unique_ptr<clsTransport> irda, QObject* parent = nullptr);
    ~uclNvif() override;

    // --- Engine properties ---
    qint32 status() const { return m_status; }
    void setStatus(qint32 value) { m_status = value; }
    // Reply time-out in seconds. False, keeping the old value, when ten times the value does not fit 16 bits.
    qint16 Timeout() const;
    bool setTimeout(int seconds);
    qint16 Retry() const { return m_retry; }
    void setRetry(qint16 value) { m_retry = value; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value) { m_cancel = value; }
    bool BinaryRetry() const { return m_binaryRetry; }
    void setBinaryRetry(bool value) { m_binaryRetry = value; }
    bool Connected() const { return m_linkMode == ModeCommand; }
    // The 100 ms tick; stopped, the tick runs only through Tick().
    bool TimerEnabled() const { return m_tick.isActive(); }
    void setTimerEnabled(bool on);
    // The 1 s live-reading poll. Switching it off waits for a reading that is still out.
    bool RunDensty() const { return m_densty.isActive(); }
    void setRunDensty(bool on);
    // True at every receive event, false at every send and when an exchange finally times out.
    bool LinkGotReply() const { return m_linkGotReply; }

    // --- Engine operations ---
    // LinkTicks := 0 and status := ready; LinkMode stays.
    void DisConnect();
    // Writes a finished frame on the active transport and starts its time-out.
    void DataSend(const QByteArray& frame, bool resetRetries);
    // One timed line in the serial log.
    void AddLog(const QString& text) const { m_log.Write(text); }
    void SetSerialLog(const QString& text) const { m_log.Write(text); }
    QString LogFolder() const { return m_log.Folder(); }
    void setLogFolder(const QString& folder) { m_log.setFolder(folder); }
    QString LogPath() const { return m_log.Path(); }

    // One 100 ms tick and one 1 s live-reading tick; the timers call them, tests may call them by hand.
    void Tick();
    void DenstyTick();

    // --- What the reply checking and the command methods share with the engine ---
    qint32 LinkMode() const { return m_linkMode; }
    void setLinkMode(qint32 mode) { m_linkMode = mode; }
    const QByteArray& LastFrame() const { return m_lastFrame; }
    qint16 RetryCount() const { return m_retryCount; }
    qint32 LinkTicks() const { return m_linkTicks; }
    void setLinkTicks(qint32 ticks) { m_linkTicks = ticks; }
    bool CommandOk() const { return m_commandOk; }
    void setCommandOk(bool ok) { m_commandOk = ok; }
    clsInstrument* CurrentInstrument() const { return m_instrument; }
    void setCurrentInstrument(clsInstrument* instrument) { m_instrument = instrument; }
    // The reply checking; the link owns it. Nothing restores the built-in one.
    void setReplyHandler(std::unique_ptr<clsReplyHandler> handler);
    clsReplyHandler& ReplyHandler() const { return *m_handler; }

    // Binary block receive (status 9): received bytes go into the image file at the offset.
    QString BinDumpPath() const { return m_binDumpPath; }
    void setBinDumpPath(const QString& path);
    void BeginBlock(qint32 offset, qint32 size);
    qint32 BlockReceived() const { return m_blockReceived; }

    // Only one command runs at a time. A command method holds a CommandLock for its whole run; one
    // started from an event handler while another waits is refused (Acquired() false). A command called
    // directly by a running one (not from inside its wait) shares the lock. The lock first lets a live
    // reading that is still out come in.
    class CommandLock
    {
    public:
        explicit CommandLock(uclNvif& link);
        ~CommandLock();
        CommandLock(const CommandLock&) = delete;
        CommandLock& operator=(const CommandLock&) = delete;
        bool Acquired() const { return m_acquired; }

    private:
        uclNvif& m_link;
        bool m_acquired = false;
    };
    bool Busy() const { return m_commandDepth > 0; }

    // One exchange of a command method: status := sendStatus, the command text framed with EOT and
    // sent with a fresh retry count, then events run while status keeps that value. Returns the status
    // that ended it (6 is success).
    qint32 Exchange(qint32 sendStatus, const QByteArray& commandText);
    // Lets events run while status() is value, at most ExchangeBoundMs(). A wait that reaches its bound
    // fails the exchange (status 7) and returns false.
    bool WaitWhileStatus(qint32 value);
    // Every wait of a command method: lets events run until done() or boundMs, and counts as a wait for
    // the busy guard. Returns done() at the end.
    bool WaitUntil(const std::function<bool()>& done, int boundMs);
    // Longest time an exchange can take with the present Timeout and Retry, plus a margin.
    int ExchangeBoundMs() const;

    // --- Control properties (act on the active transport unless said otherwise) ---
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    qint16 CommPort() const;
    void setCommPort(qint16 port); // the serial port's number, whatever the active transport
    bool SerialComm() const { return m_serialComm; }
    void setSerialComm(bool on) { m_serialComm = on; }
    bool PortOpen() const;
    // Opening or closing the serial port never fails towards the caller; the reason goes to the serial log.
    void setPortOpen(bool open);
    bool DTREnable() const;
    void setDTREnable(bool on);
    bool RTSEnable() const;
    void setRTSEnable(bool on);
    qint16 Handshaking() const;
    void setHandshaking(qint16 mode);
    QString Settings() const;
    // False, keeping the old settings, for a text that is not a line setting.
    bool setSettings(const QString& text);
    // Five slots nothing else reads; an index outside 0 to 4 throws std::out_of_range.
    qint32 FactCal(int index) const;
    void setFactCal(int index, qint32 value);
    // The saved properties "Enabled", "CommPort", "DTREnable", "RTSEnable", "Settings" (defaults for
    // missing keys), applied straight to the serial port.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    clsTransport& SerialTransport() const { return *m_serial; }
    clsTransport& IrDATransport() const { return *m_irda; }
    // The IrDA socket when SerialComm is off and the socket is available, else the serial port.
    clsTransport& ActiveTransport() const;

signals:
    void OnConnect();
    void Densty(float gas1, float gas2, float gas3, float gas4);
    void ConnectRetry(qint16 count);
    void InstMessage(const QString& text);
    void InterMessage(const QString& text);
    void AlarmMessage(const QString& text);
    void DumpMessage(const QString& text);
    void OnDisconnect();
    void IrDAError(qint16 errorNumber);
    void StsTransmit();
    void StsIdle();
    // A saved property changed ("Enabled", "DTREnable", "RTSEnable", "Handshaking", "Settings", "BinDumpPath").
    void PropertyChanged(const QString& name);

private:
    void Init();
    void OnReceived(const QByteArray& bytes, bool irda);
    void WriteBlockBytes(const QByteArray& bytes);
    void FramingLoop(bool irda);
    void OnLineChanged(clsTransport::LineEvent event);
    void OnDeviceConnected();
    void OnIrDAError(int eventCode, int errorNumber, bool socketError);
    void ConnectTick();
    void TimeoutTick();
    // Fails the exchange that is out, if any (a lost line or a line error is never a success).
    void FailOutstanding();
    bool Outstanding() const;

    std::unique_ptr<clsTransport> m_serial;
    std::unique_ptr<clsTransport> m_irda;
    std::unique_ptr<clsReplyHandler> m_handler;
    clsSerialLog m_log;
    QTimer m_tick;
    QTimer m_densty;

    qint32 m_status = StatusIdle;
    qint32 m_linkMode = ModeNone;
    qint16 m_retry = 0;
    qint16 m_timeoutTicks = 0;
    qint16 m_retryCount = 0;
    qint16 m_ticksLeft = 0;
    qint32 m_linkTicks = 0;
    qint16 m_irdaPollCount = 5;
    QByteArray m_lastFrame;
    QByteArray m_receiveBuffer;
    bool m_cancel = false;
    bool m_commandOk = false;
    bool m_binaryRetry = false;
    bool m_linkGotReply = false;
    QString m_binDumpPath;
    qint32 m_blockOffset = 0;
    qint32 m_blockSize = 0;
    qint32 m_blockReceived = 0;
    clsInstrument* m_instrument = nullptr;

    // Busy guard: nesting depth of CommandLocks, and how many exchange waits are running.
    int m_commandDepth = 0;
    int m_waitDepth = 0;
    // The outstanding read (status 4) is the live-reading poll's, not a command's.
    bool m_pollOutstanding = false;

    bool m_enabled = true;
    bool m_serialComm = false;
    std::array<qint32, 5> m_factCal{};
};
