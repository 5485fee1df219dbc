// The link's exchange engine: sending frames, cutting received bytes into frames, acknowledging,
// resending and timing out, the connect sequence and the live-reading poll.
#include "link/uclNvif.h"

#include "instrument/clsInstrument.h"
#include "link/LinkCommandTable.h"
#include "link/clsIrDATransport.h"
#include "link/clsReplyParser.h"
#include "link/clsSerialTransport.h"
#include "link/clsWritePlan.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"
#include "platform/BoundedWait.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <climits>

using namespace modLinkFrame;

namespace {

// The command text of a frame: between the STX and station and the ETX, checksum and terminator.
QByteArray CommandText(const QByteArray& frame)
{
    constexpr qsizetype lead = 1 + qsizetype(sizeof modLinkFrame::Station) - 1;
    return frame.size() > lead + 4 ? frame.mid(lead, frame.size() - lead - 4) : QByteArray();
}


} // namespace

uclNvif::uclNvif(QObject* parent)
    : uclNvif(std::make_unique<clsSerialTransport>(), std::make_unique<clsIrDATransport>(), parent)
{
}

uclNvif::uclNvif(std::unique_ptr<clsTransport> serial, std::unique_ptr<clsTransport> irda, QObject* parent)
    : QObject(parent), m_serial(std::move(serial)), m_irda(std::move(irda)),
      m_handler(std::make_unique<clsReplyParser>()), m_writePlan(std::make_unique<clsStandardWritePlan>()),
      m_linkInstrument(std::make_unique<clsInstrument>())
{
    // Live readings that come while no command holds an instrument land in the link's own.
    m_instrument = m_linkInstrument.get();
    Init();
}

uclNvif::~uclNvif() = default;

void uclNvif::Init()
{
    connect(m_serial.get(), &clsTransport::Received, this,
            [this](const QByteArray& bytes) { OnReceived(bytes, false); });
    connect(m_serial.get(), &clsTransport::LineChanged, this, &uclNvif::OnLineChanged);
    connect(m_irda.get(), &clsTransport::Received, this, [this](const QByteArray& bytes) { OnReceived(bytes, true); });
    connect(m_irda.get(), &clsTransport::DeviceConnected, this, &uclNvif::OnDeviceConnected);
    connect(m_irda.get(), &clsTransport::SocketError, this, [this](int number) { OnIrDAError(1021, number, true); });
    connect(m_irda.get(), &clsTransport::TransportError, this,
            [this](int code, int number) { OnIrDAError(code, number, false); });

    // Creation: the serial port configured but closed, the IrDA socket closed.
    m_status = StatusIdle;
    m_serial->setHandshaking(0);
    m_serial->setRTSEnable(false);
    m_serial->setDTREnable(false);
    m_serial->setSettings(QStringLiteral("115200,n,8,1"));
    m_irda->Close();
    m_irdaPollCount = 5;
    m_lastFrame.clear();
    m_linkMode = ModeNone;

    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &uclNvif::Tick);
    m_tick.start();
    m_densty.setInterval(1000);
    connect(&m_densty, &QTimer::timeout, this, &uclNvif::DenstyTick);

    // A host without saved properties leaves the defaults of the saved properties.
    ReadProperties({});
}

void uclNvif::setReplyHandler(std::unique_ptr<clsReplyHandler> handler)
{
    if (handler)
        m_handler = std::move(handler);
}

void uclNvif::setWritePlan(std::unique_ptr<clsWritePlan> plan)
{
    if (plan)
        m_writePlan = std::move(plan);
}

void uclNvif::setInstrument(clsInstrument* instrument)
{
    if (instrument)
        m_instrument = instrument;
}

qint16 uclNvif::Timeout() const
{
    // Tenths to seconds, halves to even.
    const int whole = m_timeoutTicks / 10;
    const int rest = m_timeoutTicks % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        return static_cast<qint16>(whole + 1);
    if (rest < -5 || (rest == -5 && whole % 2 != 0))
        return static_cast<qint16>(whole - 1);
    return static_cast<qint16>(whole);
}

bool uclNvif::setTimeout(int seconds)
{
    const qint64 ticks = static_cast<qint64>(seconds) * 10;
    if (ticks > SHRT_MAX || ticks < SHRT_MIN)
        return false;
    m_timeoutTicks = static_cast<qint16>(ticks);
    return true;
}

void uclNvif::setTimerEnabled(bool on)
{
    if (on)
        m_tick.start();
    else
        m_tick.stop();
}

void uclNvif::setRunDensty(bool on)
{
    if (on == m_densty.isActive())
        return;
    if (on) {
        m_densty.start();
        m_linkTicks = 0;
        return;
    }
    // Let a reading that is out come in first; at the bound it counts as lost.
    if (m_pollOutstanding && m_status == StatusRead) {
        WaitUntil([this] { return m_status != StatusRead; }, ExchangeBoundMs());
        if (m_status == StatusRead)
            m_status = StatusReady;
    }
    m_pollOutstanding = false;
    m_densty.stop();
}

void uclNvif::setLinkMode(qint32 mode)
{
    if ((mode == ModeCommand) != (m_linkMode == ModeCommand))
        ++m_connection;
    m_linkMode = mode;
}

uclNvif::WriteBinding::WriteBinding(uclNvif& link, quint64 connection) : m_link(link), m_previous(link.m_writeBoundTo)
{
    link.m_writeBoundTo = connection;
    link.m_writeCrossed = false;
}

uclNvif::WriteBinding::~WriteBinding()
{
    m_link.m_writeBoundTo = m_previous;
}

namespace {

// Where the first frame in the buffer ends (its ETB or EOT); -1: no frame has ended yet.
qsizetype FrameEnd(const QByteArray& buffer)
{
    const qsizetype etb = buffer.indexOf(ETB);
    const qsizetype eot = buffer.indexOf(EOT);
    return (etb < 0) ? eot : (eot < 0 ? etb : std::min(etb, eot));
}

// A whole reply to another command than the one sent: the detector repeats the head it answers.
bool AnswersAnotherHead(const QByteArray& frame, const QByteArray& sent)
{
    return frame.size() >= 15 && ChecksumOk(frame) && frame.mid(5, 4) != sent.mid(5, 4);
}

// A frame the detector sends on its own after a command's answer (the span result), not the reply to the frame
// sent. A connect reply counts only as the answer to its own attempt.
bool SentOnItsOwn(const QByteArray& frame, const QByteArray& sent)
{
    const QByteArray head = frame.mid(5, 4);
    return head != sent.mid(5, 4) && LinkCommandTable::SentAfterCommand(head);
}

} // namespace

void uclNvif::DataSend(const QByteArray& frame, bool resetRetries)
{
    // The one door every command frame leaves by: one that changes a detector goes only as the gate admits it,
    // whoever sends or resends it. What the frame is comes from the command table alone.
    const QByteArray text = CommandText(frame);
    const bool changes = LinkCommandTable::ChangesDetector(text);
    // The line's quiet time up to this frame counts, whatever the frame; the send's one reading of the clock.
    const qint64 now = m_gate.Ran();
    m_gate.Observe(false, now);
    if (changes) {
        const clsLinkGate::Verdict verdict = Verdict(true, now);
        if (verdict == clsLinkGate::Verdict::Crossed) {
            CrossWrite(frame);
            return;
        }
        if (verdict == clsLinkGate::Verdict::Check && m_letting) {
            m_recheckDue = true;
            return;
        }
        if (verdict != clsLinkGate::Verdict::Send) {
            Withhold(text, verdict);
            return;
        }
    }
    Transmit(frame, resetRetries, changes);
}

void uclNvif::SendAcknowledgement(char ackOrNak, bool resetRetries)
{
    Transmit(BuildFrame(AckHead(m_lastFrame) + ackOrNak, ETB), resetRetries, false);
}

void uclNvif::SendAgain()
{
    // A frame that carries the moment it is sent (the clock) takes it again; any other frame is sent as it was.
    if ((m_status == StatusWrite || m_status == StatusRead) && m_lastFrame.endsWith(EOT))
        m_lastFrame = BuildFrame(SendText(CommandText(m_lastFrame)), EOT);
    DataSend(m_lastFrame, false);
}

QByteArray uclNvif::SendText(const QByteArray& commandText) const
{
    if (m_retext.Text && commandText.startsWith(m_retext.Head))
        return m_retext.Text();
    return commandText;
}

void uclNvif::Transmit(const QByteArray& frame, bool resetRetries, bool changes)
{
    // Anything not yet cut into frames belongs to the exchange this frame replaces; but a result the detector
    // still owes on its own (the span's) may be on its way behind the last answer, and is kept.
    clsTransport& port = ActiveTransport();
    if (!m_resultOwed) {
        m_receiveBuffer.clear();
        // In an image, bytes dropped here came beyond what was asked: the line is out of step.
        if (const qint64 dropped = port.PurgeInput(); dropped > 0 && m_blockAsked) {
            m_log.Write(::modMain::GetMessage(31135, {dropped, m_blockOffset / kDumpBlockSize}));
            m_blockTouched = true;
        }
    }
    const bool written = port.Write(frame);
    // Read as the frame left: a hold-up after the send was judged counts before this frame (it may have reached
    // whoever came meanwhile), not after it.
    m_gate.Heard(m_gate.Ran());
    if (changes)
        m_gate.Changed();
    emit StsTransmit();
    m_linkGotReply = false;
    m_lastFrame = frame;
    m_ticksLeft = m_timeoutTicks;
    if (resetRetries)
        m_retryCount = 0;
    if (!m_quietSend)
        m_log.Write(modMain::GetMessage(5552, {ShowControls(HidePassword(frame))}));
    if (!written) {
        m_log.Write(::modMain::GetMessage(30302, {port.LastError()}));
        FailOutstanding();
        return;
    }
    if (!m_quietSend)
        m_exchangeSent = true;
    // What the texts of a stopped command name as sent: only what really left.
    if (changes && m_gate.WriteScope()) {
        std::vector<QByteArray>& left = m_scopeFrames.Left;
        const QByteArray head = CommandText(frame).left(4);
        if (std::find(left.begin(), left.end(), head) == left.end())
            left.push_back(head);
    }
}

void uclNvif::CrossWrite(const QByteArray& frame)
{
    m_writeCrossed = true;
    m_exchangeCrossed = true;
    m_log.Write(::modMain::GetMessage(30809, {ShowControls(HidePassword(frame))}));
    FailOutstanding();
}

void uclNvif::OnReceived(const QByteArray& bytes, bool irda)
{
    if (!irda && !m_serial->IsOpen())
        return;
    m_gate.Heard(m_gate.Ran());
    emit StsTransmit();
    m_linkGotReply = true;
    if (m_settling) {
        // After a time-out: whatever comes is a late answer to a frame asked before, and answers nothing asked
        // now. The line must fall quiet before the next frame.
        m_receiveBuffer.clear();
        m_log.Write(::modMain::GetMessage(31134, {bytes.size()}));
        if (irda)
            emit StsIdle();
        return;
    }
    if (m_status != StatusBlock && m_blockAsked && m_status != StatusResendDue && !AwaitingReply()) {
        // Bytes while no block is asked, in a download: the line is out of step, and the blocks that may hold an
        // earlier request's answer are asked again once it is quiet.
        m_blockTouched = true;
        m_log.Write(::modMain::GetMessage(m_imageLine.Behind ? 31184 : 31135,
                                          {bytes.size(), m_blockOffset / kDumpBlockSize}));
        Settle();
        if (irda)
            emit StsIdle();
        return;
    }
    if (m_status != StatusBlock)
        m_receiveBuffer += bytes;
    // Whether an exchange was under way when these bytes came (before a block they complete ends it).
    const bool outstanding = Outstanding();
    // The IrDA socket hands over a block it has already collected: it is stored even when a cancel ends the wait.
    const bool blockStored = irda && m_status == StatusBlock;
    if (blockStored)
        WriteBlockBytes(bytes);
    if (m_cancel) {
        // A cancel ends an exchange under way; one that has ended keeps its ending.
        if (outstanding)
            m_status = StatusCancelled;
        m_receiveBuffer.clear();
    } else if (m_status == StatusBlock) {
        if (!blockStored)
            WriteBlockBytes(bytes);
    } else {
        FramingLoop(irda);
    }
    if (irda)
        emit StsIdle();
}

void uclNvif::WriteBlockBytes(const QByteArray& bytes)
{
    // Raw block bytes, no frame. A block takes exactly its own size: bytes beyond it mean that something else
    // came with it (a late answer to an earlier request): the line is out of step.
    const qsizetype taken = std::min<qsizetype>(bytes.size(), std::max(m_blockSize - m_blockReceived, 0));
    m_blockBuffer.append(bytes.constData(), taken);
    m_blockReceived += static_cast<qint32>(taken);
    if (taken < bytes.size()) {
        m_log.Write(::modMain::GetMessage(31135, {bytes.size() - taken, m_blockOffset / kDumpBlockSize}));
        m_blockTouched = true;
        m_status = StatusFailed;
        Settle();
        return;
    }
    if (m_blockReceived < m_blockSize)
        return;
    // Complete: the whole block goes into the image at its own offset, in one write.
    QFile image(m_binDumpPath);
    if (!image.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !image.seek(m_blockOffset) ||
        image.write(m_blockBuffer) != m_blockBuffer.size() || !image.flush()) {
        m_log.Write(::modMain::GetMessage(30303, {m_binDumpPath, image.errorString()}));
        FailOutstanding();
        return;
    }
    m_status = StatusDone;
}

bool uclNvif::BrokenReplyResent(bool waiting)
{
    if (!m_receiveBuffer.contains(CR))
        return false;
    // A frame that has begun may hold CRs between its lines: keep it while more bytes come (the reply
    // time-out still runs).
    if (m_receiveBuffer.contains(STX))
        return false;
    // A CR outside any frame: a broken reply (to a quiet connect frame: nothing to resend).
    if (QuietAsking()) {
        m_receiveBuffer.clear();
        return false;
    }
    if (!waiting) {
        DropReceived(m_receiveBuffer, true);
        m_receiveBuffer.clear();
        return false;
    }
    if (m_retryCount >= m_retry) {
        m_status = StatusFailed;
        m_receiveBuffer.clear();
        return false;
    }
    ++m_retryCount;
    m_exchangeSilent = true;
    if (m_retryCount > 1)
        emit ConnectRetry(m_retryCount);
    SendAgain();
    return true;
}

void uclNvif::FramingLoop(bool irda)
{
    for (;;) {
        const qsizetype end = FrameEnd(m_receiveBuffer);
        // Only an exchange that still waits is answered or ended by what comes. Once it has ended (done,
        // failed) whatever follows is logged and goes no further than the reply checking: it never
        // changes the ending, and nothing is sent for it (no NAK, no ACK, no resend of a frame the
        // detector may already have acted on).
        const bool waiting = AwaitingReply();
        if (end < 0) {
            if (BrokenReplyResent(waiting))
                continue;
            return;
        }

        QByteArray frame = m_receiveBuffer.left(end + 1);
        m_receiveBuffer.remove(0, end + 1);
        const char terminator = frame.back();
        m_lastReceivedFrame = frame;
        m_log.Write(modMain::GetMessage(5549, {ShowControls(HidePassword(frame))}));

        // What the detector sends on its own once a command started it (its span result) is taken whenever it
        // comes, also behind the command's answer while the next exchange waits: it answers and ends no exchange.
        if (waiting && SentOnItsOwn(frame, m_lastFrame)) {
            m_resultOwed = false;
            if (!ChecksumOk(frame))
                m_log.Write(QStringLiteral("<<< Checksum error >>>"));
            else if (!m_handler->ParseReply(*this, frame))
                DropReceived(frame, false);
            continue;
        }
        // A late reply of an earlier exchange must not end this one.
        if ((m_status == StatusRead || m_status == StatusWrite) && AnswersAnotherHead(frame, m_lastFrame)) {
            ++m_unasked;
            DropReceived(frame, false);
            continue;
        }
        // A reply belongs to its request: with no exchange waiting (the one it answered has ended) a frame is
        // a second or late answer and is neither stored nor answered; only what the detector sends on its own
        // (a connect reply after its attempt, its span result) is taken.
        if (!waiting && !LinkCommandTable::SentUnasked(frame.mid(5, 4))) {
            ++m_unasked;
            DropReceived(frame, false);
            continue;
        }

        bool good = false;
        if (!ChecksumOk(frame))
            m_log.Write(QStringLiteral("<<< Checksum error >>>"));
        else
            good = m_handler->ParseReply(*this, frame);
        m_lastReceivedFrame = frame; // with the CRs the reply checking made commas

        // While the link asks quietly only a connect reply counts; it has put the link in command mode.
        if (QuietAsking())
            continue;
        if (!waiting) {
            ++m_unasked;
            // Stored, but an ending stays as it is and nothing is answered. Only with no exchange behind it
            // (idle, ready) does a good frame count as done.
            if (!good)
                DropReceived(frame, false);
            else if (m_status == StatusIdle || m_status == StatusReady)
                m_status = StatusDone;
            continue;
        }
        if (good) {
            if (terminator == ETB)
                SendAcknowledgement(ACK, true); // drops the rest of the buffer
            else
                m_status = StatusDone;
            continue;
        }

        // A whole reply to this command that the checking refused, one with nothing after its head too: the
        // detector answered, and not as asked.
        if ((m_status == StatusRead || m_status == StatusWrite) && ChecksumOk(frame) &&
            (frame.size() >= 15 || frame.mid(5, 5) == m_lastFrame.mid(5, 5)))
            m_exchangeRefused = true;
        if (irda && m_rejectedFrameLine)
            m_log.Write(QStringLiteral(" < ") + QString::fromLatin1(HidePassword(frame)));
        if (m_retryCount >= m_retry) {
            m_status = StatusFailed;
            continue;
        }
        ++m_retryCount;
        m_exchangeSilent = true;
        if (m_status == StatusRead || m_status == StatusWrite) {
            if (!LinkCommandTable::WaitsOnBadReply(CommandText(m_lastFrame), !irda))
                SendAgain();
        } else {
            SendAcknowledgement(NAK, false);
        }
    }
}

void uclNvif::DropReceived(const QByteArray& bytes, bool logBytes)
{
    if (logBytes)
        m_log.Write(modMain::GetMessage(5549, {ShowControls(HidePassword(bytes))}));
    m_log.Write(QStringLiteral("<<< Unexpected reply >>>"));
}

bool uclNvif::AwaitingReply() const
{
    return m_status == StatusListing || m_status == StatusRead || m_status == StatusWrite;
}

bool uclNvif::Outstanding() const
{
    return m_status == StatusListing || m_status == StatusRead || m_status == StatusWrite || m_status == StatusBlock ||
           m_status == StatusResendDue;
}

void uclNvif::FailOutstanding()
{
    if (Outstanding()) {
        m_status = StatusFailed;
        m_linkGotReply = false;
    }
}

void uclNvif::LineDropped()
{
    // Whatever was out has failed.
    EndAwait();
    setLinkMode(ModeNone);
    FailOutstanding();
    m_retryCount = 0;
    emit OnDisconnect();
}

void uclNvif::StartConnectSequence()
{
    // The next tick makes the first connect attempt (also when the link was in command mode). The detector
    // met next answers the connect frame: nothing waits for a quiet line any more.
    m_settling = false;
    m_resendDue = false;
    EndAwait();
    setLinkMode(ModeConnecting);
    m_retryCount = 0;
}

void uclNvif::OnLineChanged(clsTransport::LineEvent event)
{
    using LE = clsTransport::LineEvent;
    if (event == LE::PortLost) {
        // The port is closed already and nothing more is read from it: one line, a dropped line, and the
        // tick looks for the device again.
        m_portLost = true;
        m_reopenTicks = 0;
        m_log.Write(modMain::GetMessage(30400, {clsSerialLog::NowText()}));
        LineDropped();
        emit PortStateChanged(false);
        return;
    }
    if (!m_serial->IsOpen())
        return;
    int message = 0;
    switch (event) {
    case LE::PortLost:
        return;
    case LE::CtsChanged:
    case LE::DsrChanged:
        if ((m_serial->ModemStatus() & (clsTransport::ModemCts | clsTransport::ModemDsr)) == 0)
            LineDropped();
        else
            StartConnectSequence(); // a detector may have come
        return;
    case LE::Break:
        // A break damages no frame by itself: the exchange goes on (checksums and the time-out judge it).
        m_log.Write(modMain::GetMessage(5542, {clsSerialLog::NowText()}));
        return;
    case LE::FramingError:
        message = 5543;
        break;
    case LE::Overrun:
        message = 5544;
        break;
    case LE::ReceiveOverflow:
        message = 5545;
        break;
    case LE::ParityError:
        message = 5546;
        break;
    case LE::TransmitFull:
        if (m_linkMode == ModeConnecting)
            return;
        message = 5547;
        break;
    case LE::DeviceControlError:
        message = 5548;
        break;
    }
    m_log.Write(modMain::GetMessage(message, {clsSerialLog::NowText()}));
    FailOutstanding();
}

void uclNvif::OnDeviceConnected()
{
    if (m_linkMode != ModeNone)
        return;
    m_log.Write(modMain::GetMessage(5550, {clsSerialLog::NowText()}));
    EndAwait();
    m_retryCount = 0;
    m_receiveBuffer.clear();
    m_linkTicks = 0;
    setLinkMode(ModeConnecting);
}

void uclNvif::OnIrDAError(int eventCode, int errorNumber, bool socketError)
{
    FailOutstanding();
    if (socketError) {
        m_log.Write(QStringLiteral("Soket Error[%1](%2)").arg(clsSerialLog::NowText()).arg(errorNumber));
        emit IrDAError(static_cast<qint16>(errorNumber));
    } else {
        m_log.Write(QStringLiteral("IrDA Error[%1][%2] (%3)").arg(clsSerialLog::NowText()).arg(eventCode).arg(errorNumber));
    }
}

void uclNvif::ReopenTick()
{
    // Only a serial port the host wants open and that is closed (not there when the host opened it, or
    // lost since); once a second a look for its device, and an open only when the device is there.
    if (!m_portWanted || &ActiveTransport() != m_serial.get() || m_serial->IsOpen()) {
        m_reopenTicks = 0;
        return;
    }
    if (++m_reopenTicks < kReopenTicks)
        return;
    m_reopenTicks = 0;
    if (m_portSearch)
        m_portSearch(*this);
    if (&ActiveTransport() != m_serial.get() || !m_serial->DevicePresent() || !m_serial->Open())
        return; // tried again in a second; a port that stays away writes nothing more
    PortFound();
    StartConnectSequence();
}

void uclNvif::PortFound()
{
    m_log.Write(modMain::GetMessage(m_portLost ? 30401 : 30402, {clsSerialLog::NowText()}));
    m_portLost = false;
    emit PortStateChanged(true);
}

bool uclNvif::SerialPortUp() const
{
    return m_portWanted && &ActiveTransport() == m_serial.get() && m_serial->IsOpen();
}

void uclNvif::EndAwait()
{
    m_awaitDetector = false;
    m_awaitFrameOut = false;
    m_awaitTicks = 0;
}

void uclNvif::AwaitDetectorTick()
{
    if (!m_awaitDetector)
        return;
    if (m_linkMode == ModeCommand || !SerialPortUp()) {
        EndAwait();
        return;
    }
    // A connect sequence started by the line, or a command, goes first.
    if (m_linkMode != ModeNone || Busy())
        return;
    ++m_awaitTicks;
    if (m_awaitFrameOut) {
        if (m_awaitTicks <= kAwaitAnswerTicks)
            return;
        // No answer: whatever a stray reply left, the link is idle again.
        m_awaitFrameOut = false;
        m_awaitTicks = 0;
        m_status = StatusIdle;
        return;
    }
    if (m_awaitTicks < m_reconnectTicks)
        return;
    // The frame of a connect attempt, the status left idle: an answer naming the model connects as in the
    // sequence, any other is dropped (FramingLoop).
    m_awaitTicks = 0;
    m_awaitFrameOut = true;
    m_quietSend = true;
    DataSend(BuildFrame("RC,R,", EOT), false);
    m_quietSend = false;
}

void uclNvif::Tick()
{
    ++m_linkTicks;
    // A settling line is judged by its quiet alone.
    m_gate.Observe(Outstanding() && !m_settling, m_gate.Ran());
    ReopenTick();
    AwaitDetectorTick();
    if (m_linkMode == ModeConnecting)
        ConnectTick();
    else
        TimeoutTick(); // also outside command mode, so that every exchange ends at its time-out
    // After the time-out's own tick: a resend that waited for the quiet line leaves now, its time-out counted
    // from the next tick.
    SettleTick();

    // The IrDA socket is polled every sixth tick whatever the transport.
    if (m_irdaPollCount > 0) {
        --m_irdaPollCount;
    } else {
        m_irda->Poll();
        m_irdaPollCount = 5;
    }
}

void uclNvif::ConnectTick()
{
    if (m_status != StatusRead) {
        m_log.Write(modMain::GetMessage(5512));
        if (m_retryCount < m_retry) {
            ++m_retryCount;
            if (m_retryCount % 5 == 0 && m_retryCount > 1)
                emit ConnectRetry(static_cast<qint16>(m_retryCount / 5));
            m_status = StatusRead;
            DataSend(BuildFrame("RC,R,", EOT), false);
        } else {
            m_status = StatusIdle;
            setLinkMode(ModeNone);
            emit AlarmMessage(modMain::GetMessage(5405));
            // A detector switched on or put in reach later must still be met: the link keeps asking,
            // quietly, while the port stays open.
            if (SerialPortUp()) {
                m_awaitDetector = true;
                m_awaitFrameOut = false;
                m_awaitTicks = 0;
                m_log.Write(::modMain::GetMessage(30403, {clsSerialLog::NowText()}));
            }
        }
        m_linkTicks = 0;
    } else if (m_linkTicks > 10) {
        // No answer to this attempt: the next tick makes the next one (every 12 ticks).
        m_status = StatusIdle;
        m_linkTicks = 0;
    }
}

void uclNvif::TimeoutTick()
{
    // The exchange makes sure of the detector, or the line falls quiet, before it resends: nothing runs out
    // meanwhile.
    if (m_status == StatusResendDue || m_settling)
        return;
    if (m_ticksLeft > 0) {
        --m_ticksLeft;
        return;
    }
    // An answer that came while the program was held up, and waits at the port unread, is taken before the
    // time-out is judged: it answers its frame (and, read after the stall, confirms nothing).
    if (Outstanding()) {
        ActiveTransport().TakeWaiting();
        // What came may have ended the exchange, had its frame sent again (a time-out of its own then), or begun a
        // quiet wait.
        if (m_status == StatusResendDue || m_settling || m_ticksLeft > 0)
            return;
    }
    // Only an exchange left unanswered is a silence; one that was answered has ended.
    const bool unanswered = Outstanding();
    if (m_retryCount < m_retry) {
        ++m_retryCount;
        if (!unanswered)
            return;
        m_exchangeSilent = true;
        m_gate.Silence();
        switch (m_status) {
        case StatusListing:
            m_resendDue = true;
            Settle();
            break;
        case StatusRead:
        case StatusWrite:
            // A frame sent once waits for its own answer until the retries are used up.
            if (!LinkCommandTable::SentOnce(CommandText(m_lastFrame))) {
                m_resendDue = true;
                Settle();
            }
            break;
        case StatusBlock:
            m_log.Write(QStringLiteral("= timeout ="));
            m_binaryRetry = true;
            m_cancel = true;
            Settle();
            break;
        default:
            break;
        }
        return;
    }
    switch (m_status) {
    case StatusIdle:
    case StatusReady:
    case StatusDone:
        break;
    case StatusCancelled:
        m_status = StatusReady;
        break;
    default:
        m_status = StatusFailed;
        m_linkGotReply = false;
        if (unanswered) {
            m_exchangeSilent = true;
            m_gate.Silence();
            Settle();
        }
    }
}

void uclNvif::Settle()
{
    m_settling = true;
    // A line quiet since the frame left is settled already: the resend goes at once.
    SettleTick();
}

void uclNvif::SettleTick()
{
    if (!m_settling || !m_gate.QuietForBound(m_gate.Ran()))
        return;
    m_settling = false;
    if (!std::exchange(m_resendDue, false))
        return;
    if (m_status == StatusListing) {
        if (m_lastFrame.endsWith(EOT))
            DataSend(m_lastFrame, false);
        else
            SendAcknowledgement(NAK, false);
    } else if (m_status == StatusRead || m_status == StatusWrite) {
        Resend();
    }
}

bool uclNvif::SettledFor(const QByteArray& commandText)
{
    if (LineSettled())
        return true;
    BeginExchange(commandText);
    m_status = m_cancel ? StatusCancelled : StatusFailed;
    m_linkGotReply = false;
    EndExchange();
    return false;
}

bool uclNvif::LineSettled()
{
    if (!m_settling)
        return true;
    // The tick ends the settling too; the clock alone must do where the tick does not run.
    WaitUntil(
        [this] {
            SettleTick();
            return !m_settling || m_cancel;
        },
        ExchangeBoundMs());
    return !m_settling && !m_cancel;
}

void uclNvif::DenstyTick()
{
    // The poll never runs beside a command or outside command mode, nor before the line is quiet again.
    if (Busy() || m_linkMode != ModeCommand || m_settling)
        return;
    if (m_status == StatusReady || m_status == StatusDone) {
        m_status = StatusRead;
        m_retryCount = 0;
        DataSend(BuildFrame("DN,R,", EOT), true);
        m_pollOutstanding = true;
    } else if (m_status == StatusRead) {
        m_log.Write(modMain::GetMessage(5560, {clsSerialLog::NowText()}));
        m_status = StatusReady;
        m_pollOutstanding = false;
    }
}

bool uclNvif::LastReplyRefused() const
{
    return m_lastReceivedFrame.contains(SUB) || m_lastReceivedFrame.contains(NAK);
}

void uclNvif::setBinDumpPath(const QString& path)
{
    m_binDumpPath = path;
    emit PropertyChanged(QStringLiteral("BinDumpPath"));
}

void uclNvif::BeginBlock(qint32 offset, qint32 size)
{
    m_blockOffset = offset;
    m_blockSize = size;
    m_blockReceived = 0;
    m_blockBuffer.clear();
}

uclNvif::CommandLock::CommandLock(uclNvif& link) : m_link(link)
{
    // Started from an event handler while another command waits: refused.
    if (link.m_commandDepth > 0 && link.m_waitDepth > 0) {
        link.m_log.Write(::modMain::GetMessage(30643));
        emit link.Refused(::modMain::GetMessage(30643));
        return;
    }
    ++link.m_commandDepth;
    m_acquired = true;
    if (link.m_pollOutstanding && link.m_status == StatusRead) {
        link.WaitUntil([&link] { return link.m_status != StatusRead; }, link.ExchangeBoundMs());
        if (link.m_status == StatusRead)
            link.m_status = StatusReady;
    }
    link.m_pollOutstanding = false;
}

uclNvif::CommandLock::~CommandLock()
{
    if (m_acquired)
        --m_link.m_commandDepth;
}

bool uclNvif::WaitUntil(const std::function<bool()>& done, int boundMs)
{
    ++m_waitDepth;
    const bool ended = platform::WaitFor(done, boundMs);
    --m_waitDepth;
    return ended;
}

qint32 uclNvif::Exchange(qint32 sendStatus, const QByteArray& commandText)
{
    // A frame that carries the moment it is sent takes it after the check and the quiet wait.
    if (!SettledFor(commandText) || !AdmitFrame(commandText, [&] {
            BeginExchange(commandText);
            m_status = sendStatus;
            DataSend(BuildFrame(SendText(commandText), EOT), true);
        }))
        return m_status;
    AwaitAnswer(sendStatus, commandText, [this, sendStatus] { return WaitWhileStatus(sendStatus); });
    EndExchange();
    AfterFrame(commandText);
    return m_status;
}

void uclNvif::BeginExchange(const QByteArray& commandText)
{
    m_lastExchange = {commandText.left(4), Ending::Done, m_lastExchange.Number + 1};
    m_exchangeSent = false;
    m_exchangeRefused = false;
    m_exchangeCrossed = false;
    m_exchangeSilent = false;
    m_exchangeConnection = m_connection;
}

void uclNvif::EndExchange()
{
    Ending& end = m_lastExchange.End;
    if (m_status == StatusDone)
        end = Ending::Done;
    else if (m_status == StatusCancelled || m_cancel)
        end = Ending::Cancelled;
    else if (!m_exchangeSent)
        end = m_exchangeCrossed ? Ending::NotSent : Ending::Failed;
    else if (m_exchangeRefused)
        end = Ending::Refused;
    else if (m_connection != m_exchangeConnection)
        end = Ending::Unconfirmed; // sent to a detector that went before it answered
    else
        end = Ending::Unanswered;
}

bool uclNvif::WaitWhileStatus(qint32 value)
{
    const int bound = ExchangeBoundMs();
    if (WaitUntil([this, value] { return m_status != value; }, bound))
        return true;
    m_log.Write(::modMain::GetMessage(30304, {bound}));
    m_status = StatusFailed;
    m_linkGotReply = false;
    return false;
}

int uclNvif::ExchangeBoundMs() const
{
    // Every send waits TimeoutTicks + 1 ticks, 1 + Retry sends, then up to Retry + 1 ticks for the
    // writes that are not resent. Half as long again and two seconds more, for a busy machine whose
    // timer runs late: the bound is only there for a tick that never comes.
    // Each send may first wait for the line to fall quiet after a time-out.
    const qint64 wait = std::max<qint64>(m_timeoutTicks, 0) + 1;
    const qint64 sends = std::max<qint64>(m_retry, 0) + 1;
    const qint64 ticks = wait * sends + sends + 1;
    return static_cast<int>(std::min<qint64>(ticks * 150 + sends * 2 * clsLinkGate::kQuietMs + 2000, INT_MAX));
}
