// The link control: frames to and from the detector over the active transport, retries, time-outs,
// the connect sequence, the live-reading poll, the serial log and the link's events.
#pragma once

#include "instrument/OleDate.h"
#include "instrument/SettingItems.h"
#include "link/LinkIdentity.h"
#include "link/clsLinkGate.h"
#include "link/clsSerialLog.h"
#include "link/clsTransport.h"
#include "platform/BoundedWait.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class clsInstrument;
class clsReplyHandler;
class clsReplyParser;
class clsWritePlan;

// The key to the link's test-only ways: the constructor with given transports, the engine's direct send and its
// active transport. Only code compiled with NIVORA_TEST_TARGET can make one, which the build gives the tests' and
// the benchmarks' own sources alone (cmake/Nivora.cmake), never a library (the link's is built once for both) or
// a program: there, code that reaches those ways does not compile, whatever names or files it reaches them by.
class uclNvifTestKey final
{
#ifdef NIVORA_TEST_TARGET
public:
#endif
    explicit uclNvifTestKey() = default;
};

class uclNvif : public QObject
{
    Q_OBJECT

public:
    // How an exchange ended, as far as the link can tell: the detector took the command, answered that it
    // would not (or with an answer that does not fit it), gave no answer while it stayed on the line, or
    // went (the line dropped, another detector connected) after the frame was sent and before an answer
    // came, so that it may have acted on it; or the frame never left, because the connection it was bound
    // to had ended, or because this side could not send it (the port, a value); or the user cancelled.
    enum class Ending
    {
        Done,
        Refused,
        Unanswered,
        Unconfirmed,
        NotSent,
        Failed,
        Cancelled,
    };
    Q_ENUM(Ending)
    // The last exchange: its command head ("HC,R"), how it ended, and its number (each exchange the next),
    // so that a caller can tell whether one ran at all.
    struct ExchangeReport
    {
        QByteArray Head;
        Ending End = Ending::Done;
        quint64 Number = 0;
    };

    // What the last settings write did: the items the detector acknowledged, in the order sent (each
    // once), and the frame that did not go through (none when every one did): a row's item, or the
    // closing "DW,W," (Closing), with how it ended.
    struct WriteReport
    {
        std::vector<SettingItem> Written;
        std::optional<SettingItem> Stopped;
        bool Closing = false;
        Ending End = Ending::Done;
    };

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
        // Inside an exchange only: a resend after a silence waits until the detector is made sure of.
        StatusResendDue = 10,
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
    // With given transports (tests and benchmarks).
    uclNvif(uclNvifTestKey, std::unique_ptr<clsTransport> serial, std::unique_ptr<clsTransport> irda,
            QObject* parent = nullptr)
        : uclNvif(std::move(serial), std::move(irda), parent)
    {
    }
    ~uclNvif() override;
    // Tests hand frames to the engine directly (tests/link/LinkPeer.h); nothing else does.
    void DataSend(uclNvifTestKey, const QByteArray& frame, bool resetRetries) { DataSend(frame, resetRetries); }
    const clsTransport& ActiveTransport(uclNvifTestKey) const { return ActiveTransport(); }

private:
    // Both constructors above end here.
    uclNvif(std::unique_ptr<clsTransport> serial, std::unique_ptr<clsTransport> irda, QObject* parent);

public:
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
    const QTimer& TickTimer() const { return m_tick; }
    // The 1 s live-reading poll. Switching it off waits for a reading that is still out.
    bool RunDensty() const { return m_densty.isActive(); }
    void setRunDensty(bool on);
    // True at every receive event, false at every send and when an exchange finally times out.
    bool LinkGotReply() const { return m_linkGotReply; }

    // --- Engine operations ---
    // The monotonic clock the line's quiet times are measured by (not owned; null: the steady clock).
    void setClock(platform::WaitClock* clock) { m_gate.setClock(clock); }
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
    // Entering or leaving command mode ends a connection: the detector met next may be another one.
    void setLinkMode(qint32 mode);
    // The connection the link is in: a number that changes each time the link enters or leaves command
    // mode, so that a read and a write can be tied to the detector they were meant for.
    quint64 ConnectionId() const { return m_connection; }
    // While bound, a write frame (",W,") leaves only in the given connection; once that connection has
    // ended every write frame is refused where it would leave (the question, the progress window and the
    // retries in between cannot get round it) and WriteCrossed() tells so. Reads and the connect frames
    // are not bound. Bindings do not nest: the scope puts back what was bound before it.
    class WriteBinding
    {
    public:
        WriteBinding(uclNvif& link, quint64 connection);
        ~WriteBinding();
        WriteBinding(const WriteBinding&) = delete;
        WriteBinding& operator=(const WriteBinding&) = delete;

    private:
        uclNvif& m_link;
        std::optional<quint64> m_previous;
    };
    // A write frame of the last binding was refused because its connection had ended.
    bool WriteCrossed() const { return m_writeCrossed; }
    const QByteArray& LastFrame() const { return m_lastFrame; }
    qint16 RetryCount() const { return m_retryCount; }
    qint32 LinkTicks() const { return m_linkTicks; }
    void setLinkTicks(qint32 ticks) { m_linkTicks = ticks; }
    bool CommandOk() const { return m_commandOk; }
    void setCommandOk(bool ok) { m_commandOk = ok; }
    clsInstrument* CurrentInstrument() const { return m_instrument; }
    void setCurrentInstrument(clsInstrument* instrument) { m_instrument = instrument; }
    // The object replies go to outside a command; a null pointer is ignored. A command works on its own
    // object and afterwards puts back the one that was current. The holder keeps the object alive while
    // it is set.
    void setInstrument(clsInstrument* instrument);
    // The reply checking; the link owns it. Nothing restores the built-in one.
    void setReplyHandler(std::unique_ptr<clsReplyHandler> handler);
    clsReplyHandler& ReplyHandler() const { return *m_handler; }
    // The order and passes of a settings write; the link owns it. A null plan is ignored.
    void setWritePlan(std::unique_ptr<clsWritePlan> plan);
    const clsWritePlan& WritePlan() const { return *m_writePlan; }
    // The last complete frame taken from the received bytes, as the reply checking left it (its CRs made
    // commas); empty until the first one, never cleared.
    const QByteArray& LastReceivedFrame() const { return m_lastReceivedFrame; }
    // That frame says no (SUB or NAK): a refused read names no value, not a blank one.
    bool LastReplyRefused() const;
    // Whether a frame the reply checking refused over the IrDA socket gets a " < " line of its own in the
    // serial log (on by default).
    bool RejectedFrameLine() const { return m_rejectedFrameLine; }
    void setRejectedFrameLine(bool on) { m_rejectedFrameLine = on; }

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
    // that ended it (6 is success); LastExchange() tells how.
    qint32 Exchange(qint32 sendStatus, const QByteArray& commandText);
    const ExchangeReport& LastExchange() const { return m_lastExchange; }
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
    // COM number of the one converter found by the last look for it; 0 when none or several were found.
    qint16 UsbComPort() const { return m_usbComPort; }
    void setUsbComPort(qint16 port) { m_usbComPort = port; }
    bool PortOpen() const;
    // Opening or closing the serial port never fails towards the caller; the reason goes to the serial log.
    // A serial port the host wants open is looked for every second while it is closed (its device not
    // there when the host opened it, or lost since): once it opens, one line in the serial log and the
    // connect sequence.
    void setPortOpen(bool open);
    // Chooses the serial port again before each of those looks (a converter plugged in late, or under
    // another name); true when it set a port. Without one the look tries the port set last.
    void setPortSearch(std::function<bool(uclNvif&)> search) { m_portSearch = std::move(search); }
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

    // The serial port's number as its transport holds it, whatever the active transport.
    qint16 SerialCommPort() const;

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
    // The serial port was lost (false; OnDisconnect came first), or opened by the link's own look after a
    // loss or after the host's open found no device (true).
    void PortStateChanged(bool open);
    // A command was refused before anything was sent (another command runs, a value does not fit its
    // field); the reason is in the serial log too.
    void Refused(const QString& reason);

    // ---------------------------------------------------------------------------------------------
    // Whom a frame changes (uclNvifTarget.cpp, with its state in clsLinkGate). A frame that changes or erases
    // a detector (the command table says which) leaves only inside a WriteTo scope that names a detector, and
    // only once the link has made sure on the wire, since the last silence (an unanswered frame, a resend, a
    // time-out, a quiet time on the line), reconnect or identity change, that the detector on the line is
    // that one; otherwise it is kept back (Ending::NotSent) and TargetStop() says why, whatever the link mode
    // or the write's binding. Inside a ReadOf scope a read frame after a silence is sent only once the
    // detector on the line is again the one the read began with. Inside either scope a frame is resent after
    // a time-out only once the detector is made sure of again: when another answers, the exchange ends
    // unanswered and StoppedForTarget() says so.
    // ---------------------------------------------------------------------------------------------
public:
    // How the detector on the line compares with the one expected.
    enum class Confirmation
    {
        Confirmed, // the expected detector, made sure of on the wire
        NoTarget,  // a changing frame outside a WriteTo scope, or in one that names no detector
        Other,     // another detector answers
        NotKnown,  // the detector did not answer the identity read, or refused it
    };
    struct TargetReport
    {
        Confirmation Check = Confirmation::Confirmed;
        std::optional<DetectorIdentity> OnLine; // what the detector said
        ExchangeReport Read;                    // the identity read that did not go through (NotKnown)
        bool ReadRan = false;                   // an identity read was sent for this check
        // Other only: the other detector answered after a silence or quiet time that followed the scope's last
        // changing frame. Every frame answered before it went to the detector meant; none reached the other.
        bool AfterBreak = false;
        // NotKnown only: the check could not complete one unbroken run of the identity reads, or let the frame
        // go after one, because the program itself was held up again and again (kHeldUpMs): the detector may
        // have answered every frame.
        bool HeldUp = false;
    };
    // How long the link goes on making sure of the detector while the program's own absence keeps breaking the
    // check (a busy PC): such a break says nothing of the detector, so it does not use up the check's runs.
    static constexpr qint64 kHeldUpMs = 20000;
    // The changing frames of the write scope, by head: those the detector took (answered, not refused), and
    // the last one sent and left unanswered (empty: none).
    struct ScopeFrames
    {
        std::vector<QByteArray> Taken;
        QByteArray Unanswered;
        // Every changing frame that left the link in the scope, answered or not, once each in the order sent.
        std::vector<QByteArray> Left;
    };
    // The write frames of this scope go to expected (its identity as Whole gives it); with none (the command
    // stands for no detector: no read yet, a read that stood for neither, an emptied page) none leaves.
    // Scopes do not nest: the last one opened holds.
    class WriteTo
    {
    public:
        WriteTo(uclNvif& link, std::optional<DetectorIdentity> expected);
        ~WriteTo();
        WriteTo(const WriteTo&) = delete;
        WriteTo& operator=(const WriteTo&) = delete;

    private:
        uclNvif& m_link;
    };
    // The read frames of this scope stand for expected (as Of gives it; fields alone when it has no serial
    // number; with whole, every identity field it holds, as Whole gives it): after a silence the next one leaves
    // only once the detector on the line says so again.
    class ReadOf
    {
    public:
        ReadOf(uclNvif& link, const DetectorIdentity& expected, bool whole = false);
        ~ReadOf();
        ReadOf(const ReadOf&) = delete;
        ReadOf& operator=(const ReadOf&) = delete;

    private:
        uclNvif& m_link;
    };
    // Makes sure the detector on the line is the one the WriteTo scope names: from what the link saw since
    // the last silence, or by reading its identity now (always, with fresh).
    TargetReport ConfirmTarget(bool fresh = false);
    // The detector the write frames go to now (after an identity write: what it meant to leave); none
    // outside a scope, or in a scope that named none.
    const std::optional<DetectorIdentity>& Target() const { return m_gate.Target(); }
    // The detector the scope named when it opened, as it was read (what the texts name, whatever identity
    // writes of it meant to leave).
    const std::optional<DetectorIdentity>& ScopeBegan() const { return m_scopeBegan; }
    // The end check of the last command that changed a detector inside a scope naming one, made by the command
    // itself once its frames reached the detector: whether the one on the line then is still the one the
    // scope names. None when no check ran (nothing reached a detector, the command failed before its end, the
    // connection ended, or the detector is off). A command whose check did not confirm it stands failed.
    const std::optional<TargetReport>& EndCheck() const { return m_endCheck; }
    // The gate's state, for the tests that walk it.
    const clsLinkGate& Gate() const { return m_gate; }
    // Why the last frame kept back for its detector was kept back; Confirmed when none was since the scope
    // opened.
    const TargetReport& TargetStop() const { return m_targetStop; }
    // What the write scope's changing frames met so far.
    const ScopeFrames& FramesOfScope() const { return m_scopeFrames; }
    // The last exchange was kept back or ended by the rule above (TargetStop() says why).
    bool StoppedForTarget() const { return m_targetStopAt != 0 && m_targetStopAt == m_lastExchange.Number; }
    // The detector on the line now as one like it is known: its serial number ("IN,R"), or the identity
    // reads where like has none or the detector gives none; with whole, also its dummy serial, station and
    // user (see DetectorIdentity::Whole). A serial or field read the detector refuses names no detector. The
    // reads are one unbroken run of answers: after a silence or an answer to no frame of the run, the run
    // starts again from its first read. Nothing when the detector did not answer; LastExchange() says how.
    std::optional<DetectorIdentity> IdentityOnLine(const std::optional<DetectorIdentity>& like, bool whole);
    // The last identity check gave up because the program was held up again and again, not for the detector.
    bool CheckHeldUp() const { return m_checkHeldUp; }

private:
    // How the one place that lets a frame go ended: sent, kept back by the gate for a reason no check can mend
    // (told there), or stopped by the check (Why).
    struct LetGoEnd
    {
        bool Sent = false;
        bool Withheld = false;
        TargetReport Why;
    };
    // The one place a frame is let go: the detector made sure of by check (first, with checkFirst), the gate's
    // verdict, send; a silence the gate finds anywhere on the way (a receive, a tick, the admission, the send)
    // leads back to the check, never to a verdict of its own. Bounded by kHeldUpMs for a program held up again
    // and again. No send: only the admission.
    LetGoEnd LetGo(const QByteArray& commandText, bool checkFirst, const std::function<TargetReport()>& check,
                   const std::function<void()>& send);
    // A frame about to leave: true when it may (send, when given, sends it: a silence at the send checks again).
    bool AdmitFrame(const QByteArray& commandText, const std::function<void()>& send = {});
    void NoteScopeFrame(const QByteArray& commandText);
    // The gate's verdict at now on a frame about to leave that changes a detector or not (no check runs here).
    clsLinkGate::Verdict Verdict(bool changes, qint64 now);
    // A frame the gate did not let through: told once, the exchange failed, nothing sent.
    void Withhold(const QByteArray& commandText, clsLinkGate::Verdict verdict);
    // A changing frame of a connection that has ended: never sent, and WriteCrossed() tells so.
    void CrossWrite(const QByteArray& frame);
    // The last exchange was ended for its detector, why says how.
    void StopForTarget(const TargetReport& why);
    void KeepBack(const QByteArray& commandText, const TargetReport& why);
    // One run of the identity reads; answered false when a read went unanswered or was refused.
    std::optional<DetectorIdentity> IdentityRun(const std::optional<DetectorIdentity>& like, bool whole);
    // Runs the identity reads until one run holds no silence and no answer to none of its frames (at most
    // three runs); nothing when a run went unanswered or was refused, or none held.
    std::optional<DetectorIdentity> UnbrokenRun(const std::function<std::optional<DetectorIdentity>()>& run);
    // The detector on the line is still the one the ReadOf scope began with.
    TargetReport ReadOfOnLine();
    // A resend after a silence that the scope must make sure of first (see StatusResendDue).
    bool GuardsResend() const;
    void Resend();
    // The exchange's wait for its answer, with the resends that wait for the check (wait: one wait, true
    // when it ended before its bound).
    void AwaitAnswer(qint32 sendStatus, const QByteArray& commandText, const std::function<bool()>& wait);
    // The resend that waited: sent when the detector is the expected one (true), else the exchange ends.
    bool ResendToSameDetector(qint32 sendStatus, const QByteArray& commandText);
    // A frame to the detector ended: a silence or an identity write ends what was made sure of.
    void AfterFrame(const QByteArray& commandText);
    // The one end check of a command that changed the detector (see EndCheck()): true when the detector on the
    // line is still the scope's, or when there is nothing to check (outside a named scope or its connection).
    // The command's own last exchange stays what callers are told of it.
    bool CheckAtEnd();
    bool ReadIdentityEntries(clsInstrument& into, bool withSerial, bool withRom);

    clsLinkGate m_gate;
    bool m_checking = false;
    bool m_checkHeldUp = false;
    // Inside LetGo's send: a changing frame the gate finds unconfirmed goes back to the check (m_recheckDue).
    bool m_letting = false;
    bool m_recheckDue = false;
    quint64 m_checkRunStart = 0; // the gate's silences when the last unbroken run of identity reads began
    quint64 m_unasked = 0;       // whole frames that answered no frame waiting for them
    bool m_exchangeSilent = false;
    TargetReport m_targetStop;
    std::optional<TargetReport> m_endCheck;
    std::optional<DetectorIdentity> m_scopeBegan;
    ScopeFrames m_scopeFrames;
    quint64 m_targetStopAt = 0;
    bool m_awaitingAnswer = false; // an exchange waits in AwaitAnswer

    // ---------------------------------------------------------------------------------------------
    // Memory image and listings (uclNvifDump.cpp, clsDumpListing). The downloads take the busy guard;
    // block numbers outside 0 to 1023 are refused with False, nothing sent. Every failure, file errors
    // included, returns False with a line in the serial log.
    // ---------------------------------------------------------------------------------------------
public:
    static constexpr qint32 kDumpBlockSize = 512; // bytes one block request brings
    static constexpr int kDumpBlockCount = 1024;  // blocks of the 0x80000-byte image

    // Fetches blocks firstBlock to lastBlock (the first one even when it lies above the last) into the
    // image at path. The whole memory (0 to 1023) starts from a blank image; a part range overwrites
    // only its own blocks of an existing image.
    bool GetBinDump(const QString& path, int firstBlock, int lastBlock);
    // A blank image at path, then the written part of every log area. False when any area failed.
    bool GetFastBinDump(const QString& path);
    // Fetches a run of blocks into the image at BinDumpPath(). With a record size (1 to 512; 0 for
    // none) the run ends after the third block in a row that holds an erased record.
    bool GetBinDump2(int firstBlock, int lastBlock, int recordSize);
    // Tests the 512 bytes of the image at address (a block start) record by record: 1 only erased
    // records, 2 only written ones, 3 both; with stopAtBlank the first erased record ends the test.
    // 0 for a refused address or record size, or an unreadable image.
    qint16 inRecord(qint32 address, int recordSize, bool stopAtBlank);
    // Makes the collection the link's collection of its kind and lets it read its area of the image;
    // returns the collection's own result (False for an object of no log kind).
    bool ReadBinDump(const QString& path, class clsBinaryLogReader& collection);
    // The listing of the memory area "EF" as a text file at path (pages of 16 lines of 16 bytes);
    // GetRomDump does the same for any two-letter listing command.
    bool GetRomDump2(const QString& path);
    bool GetRomDump(const QString& path, const QString& command);

signals:
    // A download failed: the host sounds the system beep.
    void Beep();

private:
    // Asks for block n (512 raw bytes, no frame) and lets events run until the block is in, the exchange
    // failed, or the download is cancelled (the host, or the time-out of the tick). Inside a ReadOf scope the
    // request leaves after a silence only once the detector is made sure of again. Bytes already waiting at the
    // port came before the request: they show the line out of step and the block is not asked (touched).
    void RequestBlock(int n);
    // Block n asked until it is in, failed, or touched; one lost to its time-out inside a ReadOf scope is asked
    // again (at most Retry times). Another detector, or none that answers, ends the image at once
    // (StoppedForTarget() says so).
    void AskBlock(int n);
    // Block n taken into the image (true), every block it leaves suspect asked again first.
    bool TakeBlock(int n);
    // The line showed more bytes than were asked for (why: the serial-log text that said where): every block that
    // may hold an earlier request's answer (those taken since the oldest answer that may still be on its way,
    // or, with none owed, since the line was last in step) is asked again once the line is quiet, current last
    // (none: no block was being asked). False, the image ended, when the line does not come back in step within
    // the rounds an image allows.
    bool AskAgain(std::optional<int> current);
    // The image's last block is in: when an answer may still be on its way, the line must stay quiet for the
    // quiet time behind it (bytes meanwhile make the blocks since it was in step suspect). False when the image
    // cannot end whole.
    bool ImageSettled();
    // A block test of the image (see inRecord); recorded while an image runs, for the choices made by it.
    qint16 TestBlock(qint32 address, int recordSize, bool stopAtBlank);
    // A memory listing: the command's area as text pages in the file at path.
    bool RunListing(const QString& path, const QByteArray& command, const QString& title);
    // The bytes of the block being received; written into the image once the block is complete, so a
    // block that comes short leaves its part of the image erased.
    QByteArray m_blockBuffer;
    // A block was asked for in this download (bytes that come while none is asked touch the last one), and the
    // line showed bytes beyond what was asked since the last block's request.
    bool m_blockAsked = false;
    bool m_blockTouched = false;
    // A check found another detector (or none it could tell) during the image, or the line did not come back in
    // step: no block is asked for any more.
    bool m_imageEnded = false;
    // Where the image stands with the line: the blocks taken, in order; how many had been taken when the line was
    // last in step (quiet with nothing owed), and when the oldest request whose answer may still be on its way
    // was made (none: nothing owed); the rounds of asking again so far.
    struct ImageLine
    {
        std::vector<int> Taken;
        size_t InStepAt = 0;
        std::optional<size_t> OwedFrom;
        int Rounds = 0;
        // The block tests the image's choices rest on; one that a block asked again answers otherwise makes the
        // choices start over (Redo).
        struct Test
        {
            int Block = 0;
            int RecordSize = 0;
            bool StopAtBlank = false;
            qint16 Result = 0;
        };
        std::vector<Test> Tests;
        bool Redo = false;
        // The image waits behind its last block for the line to stay quiet.
        bool Behind = false;
    };
    ImageLine m_imageLine;
    // ---------------------------------------------------------------------------------------------

private:
    // The transports stay inside the link: every byte to the detector leaves through DataSend or
    // SendAcknowledgement, so no frame reaches the port past the gate.
    clsTransport& SerialTransport() const { return *m_serial; }
    clsTransport& IrDATransport() const { return *m_irda; }
    // The IrDA socket when SerialComm is off and the socket is available, else the serial port.
    clsTransport& ActiveTransport() const;

    void Init();
    // Writes a finished frame on the active transport and starts its time-out. A frame that changes or erases
    // a detector leaves only as the gate admits it (see WriteTo): else it is kept back and the exchange fails.
    void DataSend(const QByteArray& frame, bool resetRetries);
    // The ACK or NAK frame answering the detector's last reply frame: it changes nothing and passes no gate.
    void SendAcknowledgement(char ackOrNak, bool resetRetries);
    // Writes the frame, whatever it is (the callers above have judged it).
    void Transmit(const QByteArray& frame, bool resetRetries, bool changes);
    // The exchange's frame once more (taking its text again where the command gives one that changes, the clock).
    void SendAgain();
    // Before a command's frame leaves: after a time-out the line first falls quiet for the bound, whatever comes
    // meanwhile dropped, so that a late answer to an earlier frame fills no later request. False when the line
    // did not fall quiet within the exchange's bound, or the user cancelled: nothing is sent.
    bool LineSettled();
    // The same before an exchange of commandText: one that cannot wait for the quiet line ends as not sent.
    bool SettledFor(const QByteArray& commandText);
    // A time-out: the line settles before anything else leaves (and a resend that was due goes then).
    void Settle();
    void SettleTick();
    void OnReceived(const QByteArray& bytes, bool irda);
    void WriteBlockBytes(const QByteArray& bytes);
    void FramingLoop(bool irda);
    // No whole frame in the buffer yet: more bytes are awaited (false), or a CR outside any frame was a
    // broken reply and the frame has been sent again (true: look at the buffer again).
    bool BrokenReplyResent(bool waiting);
    // An exchange waits for a reply frame: a read, a write or a listing.
    bool AwaitingReply() const;
    // Received bytes no exchange waits for: logged (the bytes too when no frame line shows them) and dropped.
    void DropReceived(const QByteArray& bytes, bool logBytes);
    void OnLineChanged(clsTransport::LineEvent event);
    void LineDropped();
    void StartConnectSequence();
    void ReopenTick();
    // The serial port opened by the tick's look: one line, and the host is told.
    void PortFound();
    // After an unanswered connect sequence, while the serial port stays open: a quiet connect frame now
    // and then.
    void AwaitDetectorTick();
    bool SerialPortUp() const;
    void EndAwait();
    // Quiet connect frames go out and no connection is made yet.
    bool QuietAsking() const { return m_awaitDetector && m_linkMode == ModeNone; }
    void OnDeviceConnected();
    void OnIrDAError(int eventCode, int errorNumber, bool socketError);
    void ConnectTick();
    void TimeoutTick();
    // Fails the exchange that is out, if any (a lost line or a line error is never a success).
    void FailOutstanding();
    bool Outstanding() const;
    // The exchange of commandText begins (its frame not yet sent), and has ended with status.
    void BeginExchange(const QByteArray& commandText);
    void EndExchange();

    std::unique_ptr<clsTransport> m_serial;
    std::unique_ptr<clsTransport> m_irda;
    std::unique_ptr<clsReplyHandler> m_handler;
    std::unique_ptr<clsWritePlan> m_writePlan;
    clsSerialLog m_log;
    QTimer m_tick;
    QTimer m_densty;

    qint32 m_status = StatusIdle;
    qint32 m_linkMode = ModeNone;
    quint64 m_connection = 0;
    std::optional<quint64> m_writeBoundTo;
    bool m_writeCrossed = false;
    qint16 m_retry = 0;
    qint16 m_timeoutTicks = 0;
    qint16 m_retryCount = 0;
    qint16 m_ticksLeft = 0;
    qint32 m_linkTicks = 0;
    qint16 m_irdaPollCount = 5;
    QByteArray m_lastFrame;
    QByteArray m_lastReceivedFrame;
    bool m_rejectedFrameLine = true;
    QByteArray m_receiveBuffer;
    bool m_cancel = false;
    bool m_commandOk = false;
    WriteReport m_lastWrite;
    // The exchange under way: sent at least once, answered with a reply the checking refused, a frame of
    // it kept back because its connection had ended, and the connection it began in.
    ExchangeReport m_lastExchange;
    bool m_exchangeSent = false;
    bool m_exchangeRefused = false;
    bool m_exchangeCrossed = false;
    quint64 m_exchangeConnection = 0;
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
    qint16 m_usbComPort = 0;
    // The serial port: the host's last wish, lost since it was last open, and the ticks towards the next
    // look for its device.
    static constexpr int kReopenTicks = 10;
    bool m_portWanted = false;
    bool m_portLost = false;
    int m_reopenTicks = 0;
    std::function<bool(uclNvif&)> m_portSearch;
    // After a connect sequence that no detector answered: quiet connect frames (no frame lines, no give-up
    // text, the status left alone) while the serial port stays open, one at a time, each waiting for its
    // answer as long as a connect attempt does.
    static constexpr int kAwaitAnswerTicks = 11;
    bool m_awaitDetector = false;
    bool m_awaitFrameOut = false;
    int m_awaitTicks = 0;
    qint32 m_reconnectTicks = 20;
    // The frame being written gets no line in the serial log.
    bool m_quietSend = false;
    // The detector owes a frame it sends on its own behind a command's answer (the span result): the frames sent
    // meanwhile drop no received bytes.
    bool m_resultOwed = false;
    // After a time-out: the line must fall quiet before the next frame; the resend of the exchange that timed out
    // waits for that.
    bool m_settling = false;
    bool m_resendDue = false;
    // The text of a frame taken again for each send, for the one head that carries the moment it is sent (the
    // clock): no other frame, a read of a check around it included, is ever sent as it.
    struct Retext
    {
        QByteArray Head;
        std::function<QByteArray()> Text;
    };
    Retext m_retext;
    // The frame text to send for commandText: taken again where the retext is for its head.
    QByteArray SendText(const QByteArray& commandText) const;
    std::array<qint32, 5> m_factCal{};
    // ---------------------------------------------------------------------------------------------
    // Instrument commands: settings read and write, clock, calibration, data clear and power-off
    // (uclNvifCommands.cpp). Each takes the busy guard, clears a stale Cancel, and returns True only
    // when the detector did what was asked. A null instrument is refused with False, nothing sent. Each that
    // changes the detector is bound to the connection its caller names (see WriteBinding).
    // ---------------------------------------------------------------------------------------------
public:
    static constexpr int kReadCommandCount = 49;
    // The settings reads in walking order; empty entries are skipped. GetInstrument walks 0 to 47,
    // GetRomNo 0 to 4.
    static const std::array<const char*, kReadCommandCount>& ReadCommandList();

    // Clears the instrument, then reads every setting the detector reports into it; stops at the
    // first read that fails.
    bool GetInstrument(clsInstrument* instrument);
    // Clears the instrument, then reads the identity (entries 0 to 4).
    bool GetRomNo(clsInstrument* instrument);
    // The latest calibration (SO,R) and bump test (BO,R) of gases 1 to 4.
    bool GetLatestHistory(clsInstrument* instrument);
    bool GetLatestBumpHistory(clsInstrument* instrument);
    // The detector's serial number alone (IN,R), the shortest read that says which detector is on the line.
    bool GetSerialNo(clsInstrument* instrument);
    // How a settings write ended: every flagged setting written and closed, no setting flagged (nothing
    // sent), or a write refused, unanswered or not started.
    enum class WriteOutcome
    {
        Written,
        NothingToWrite,
        Failed,
    };
    // The connection a command's frames are bound to (see WriteBinding): always one the caller names, never none.
    struct Bound
    {
        explicit Bound(quint64 connection) : Connection(connection) {}
        quint64 Connection;
    };
    // One write per flagged setting in a fixed order, then the closing "DW,W,"; the flags of each
    // acknowledged row are lowered. A value that does not fit its field refuses the whole write
    // before anything is sent.
    WriteOutcome SetInstrumentOutcome(clsInstrument* instrument, Bound connection);
    const WriteReport& LastWrite() const { return m_lastWrite; }
    // Erases the detector's logs and waits (LinkDelay ticks between queries, CompletionTimeout in
    // all) until it reports completion.
    bool BodyDataClear(Bound connection);
    // Switches the detector off and releases the port; True when the detector acknowledged. Once the connection
    // has ended nothing is sent and the port stays as it is. A detector that refuses stays connected, the port open.
    bool BodyPowerOff(Bound connection);
    // Sets the detector's clock (years 2000 to 2099; the detector holds two digits).
    bool SetDateTime(OleDate date, Bound connection);
    // The same with the time taken from now for every frame sent, a resend or one after a check too, so that
    // the detector's clock ends as the PC's whatever the exchange waited.
    bool SetDateTime(const std::function<OleDate()>& now, Bound connection);
    // Zero and span calibration of the gases flagged "1" in four "0"/"1" characters, gas 1 first.
    bool ZeroCal(const QString& gasFlags, Bound connection);
    bool SpanCal(const QString& gasFlags, Bound connection);
    // Per-gas result of the last calibration: True when gas (0 to 3) passed.
    bool ZeroStatus(int gas) const;
    bool SpanStatus(int gas) const;
    // The gas definitions (GJ,R) and the auto-calibration concentrations (SA,R) into the instrument, with
    // progress texts relayed as InstMessage. On failure the link is left ready (status 2) and the
    // instrument's four gas slots are empty, or its four concentrations -101. A null instrument, or a
    // call while another command runs, is refused with False and changes nothing.
    bool GetGasInfo(clsInstrument* instrument);
    bool GetAutoCalDensty(clsInstrument* instrument);
    // Accepted and ignored.
    void setSystemBlock(const QVariant& value) { Q_UNUSED(value); }

    // Ticks waited before each data-clear completion query (the settings' "DELAY").
    qint16 LinkDelay() const { return m_linkDelay; }
    void setLinkDelay(qint16 ticks) { m_linkDelay = ticks; }
    // Longest time in seconds a data clear or a zero calibration may take to complete.
    int CompletionTimeout() const { return m_completionTimeout; }
    void setCompletionTimeout(int seconds) { m_completionTimeout = seconds; }
    // Ticks the power-off lets pass before the link may meet a detector again (50: 5 s).
    qint32 PowerOffTicks() const { return m_powerOffTicks; }
    void setPowerOffTicks(qint32 ticks) { m_powerOffTicks = ticks; }
    // Ticks between two quiet connect frames once a connect sequence went unanswered (20: one frame about
    // every 3 s, with the wait for its answer).
    qint32 ReconnectTicks() const { return m_reconnectTicks; }
    void setReconnectTicks(qint32 ticks) { m_reconnectTicks = ticks < 1 ? 1 : ticks; }
    // The link asks quietly for a detector (see ReconnectTicks).
    bool AwaitingDetector() const { return m_awaitDetector; }
    // The reply parser in use, for its result fields; nullptr when another handler is plugged in.
    clsReplyParser* Parser() const;
    // Where replies go while no command holds an instrument (live readings).
    clsInstrument* LinkInstrument() const { return m_linkInstrument.get(); }

private:
    class InstrumentScope;
    // One read into the instrument; the current object is put back afterwards. True on status 6.
    bool ReadAndWait(const QByteArray& commandText, clsInstrument& instrument);
    qint32 ExchangeRelaying(qint32 sendStatus, const QByteArray& commandText, clsInstrument& instrument,
                            void (uclNvif::*relay)(const QString&));
    bool ReadEntries(clsInstrument* instrument, int lastEntry);
    bool GetLatest(clsInstrument* instrument, const QByteArray& commandText);
    bool DataClearSequence();
    bool PauseTicks(qint32 ticks);
    // A calibration's start, inside its lock and binding: a fresh run, the parser's result of an earlier one
    // cleared (clearResult), and the gas flags checked (head: the frame they were for).
    bool StartCalibration(const QString& gasFlags, const QByteArray& head,
                          void (clsReplyParser::*clearResult)(const QString&));

    std::unique_ptr<clsInstrument> m_linkInstrument;
    qint16 m_linkDelay = 0;
    int m_completionTimeout = 600;
    qint32 m_powerOffTicks = 50;
    // ---------------------------------------------------------------------------------------------
};
