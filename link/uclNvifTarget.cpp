// Whom a frame changes: the link sends a frame that changes a detector only to the detector a WriteTo scope
// names, made sure of on the wire since the last silence, quiet time, reconnect or identity change; a read of a
// ReadOf scope goes on after a silence only with the detector it began with.
#include "link/uclNvif.h"

#include "instrument/clsInstrument.h"
#include "link/LinkCommandTable.h"
#include "link/clsReplyHandler.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"

#include <optional>
#include <utility>

namespace {

// How many runs of the identity reads a check makes before it gives up on an unbroken one.
constexpr int kCheckRuns = 3;

// The identity field an identity write sets, or nothing for any other frame.
QString* IdentityField(DetectorIdentity& id, const QByteArray& commandText)
{
    const QByteArray head = commandText.left(4);
    if (head == "IN,W")
        return &id.SerialNo;
    if (head == "HN,W")
        return &id.DummySerial;
    if (head == "XS,W")
        return &id.StationID;
    if (head == "XZ,W")
        return &id.UserID;
    return nullptr;
}

QString WrittenValue(const QByteArray& commandText)
{
    return DetectorIdentity::OrBlank(QString::fromLatin1(commandText.mid(5)).trimmed());
}

} // namespace

uclNvif::WriteTo::WriteTo(uclNvif& link, std::optional<DetectorIdentity> expected) : m_link(link)
{
    link.m_scopeBegan = expected;
    link.m_gate.OpenWrite(std::move(expected));
    link.m_targetStop = {};
    link.m_endCheck.reset();
    link.m_scopeFrames = {};
}

uclNvif::WriteTo::~WriteTo()
{
    m_link.m_gate.CloseWrite();
}

uclNvif::ReadOf::ReadOf(uclNvif& link, const DetectorIdentity& expected, bool whole) : m_link(link)
{
    // Made sure of right before the scope: the caller has just read it.
    link.m_gate.OpenRead(expected, link.m_connection, whole);
    link.m_targetStop = {};
}

uclNvif::ReadOf::~ReadOf()
{
    m_link.m_gate.CloseRead();
}

bool uclNvif::ReadIdentityEntries(clsInstrument& into, bool withSerial, bool withRom)
{
    for (const char* command : {"VP,R,", "XZ,R,", "XS,R,", "IN,R,", "HN,R,"}) {
        const QByteArray text(command);
        if ((text == "VP,R," && !withRom) || (text == "IN,R," && !withSerial))
            continue;
        if (!ReadAndWait(text, into)) {
            m_status = StatusReady;
            return false;
        }
        // A refused field (SUB or NAK) is not a blank one: the detector did not say what it holds.
        if (LastReplyRefused()) {
            m_lastExchange.End = Ending::Refused;
            return false;
        }
    }
    return true;
}

std::optional<DetectorIdentity> uclNvif::IdentityRun(const std::optional<DetectorIdentity>& like, bool whole)
{
    clsInstrument read;
    if (like && !like->HasSerial()) {
        if (ReadIdentityEntries(read, true, true))
            return DetectorIdentity::Whole(read);
        return std::nullopt;
    }
    if (!ReadAndWait("IN,R,", read)) {
        m_status = StatusReady;
        return std::nullopt;
    }
    if (LastReplyRefused()) {
        // A refusal is no blank serial number: two detectors that refuse it would pass for each other.
        m_lastExchange.End = Ending::Refused;
        return std::nullopt;
    }
    if (DetectorIdentity::OrBlank(read.SerialNo()).isEmpty()) {
        // No serial number to go by: the fields a read holds tell the detector.
        clsInstrument fields;
        if (ReadIdentityEntries(fields, true, true))
            return DetectorIdentity::Whole(fields);
        return std::nullopt;
    }
    if (!whole)
        return DetectorIdentity::Of(read);
    if (ReadIdentityEntries(read, false, false))
        return DetectorIdentity::Whole(read);
    return std::nullopt;
}

std::optional<DetectorIdentity> uclNvif::UnbrokenRun(const std::function<std::optional<DetectorIdentity>()>& run)
{
    CommandLock lock(*this);
    m_checkHeldUp = false;
    if (!lock.Acquired())
        return std::nullopt;
    const bool checking = std::exchange(m_checking, true);
    // Every reading of the link's clock is one the gate judges for the program's absence first.
    const qint64 began = m_gate.Ran();
    std::optional<DetectorIdentity> said;
    int broken = 0;
    for (;;) {
        const quint64 silences = m_gate.Silences();
        const quint64 stalls = m_gate.Stalls();
        const quint64 unasked = m_unasked;
        said = run();
        if (!said)
            break;
        // Answers that came through a silence, or beside an answer to no frame of the run, may be two
        // detectors': the run counts only whole.
        if (m_gate.Silences() == silences && m_unasked == unasked) {
            m_checkRunStart = silences;
            break;
        }
        said.reset();
        m_lastExchange.End = Ending::Unanswered;
        // A run broken only by the program's own absence says nothing of the detector: it is run again for as
        // long as the bound on a held-up program allows, not counted against the detector's silences.
        const bool heldUpOnly = m_gate.Silences() - silences == m_gate.Stalls() - stalls && m_unasked == unasked;
        if (heldUpOnly) {
            if (m_gate.Ran() - began > kHeldUpMs) {
                m_checkHeldUp = true;
                break;
            }
        } else if (++broken >= kCheckRuns) {
            break;
        }
    }
    m_checking = checking;
    return said;
}

std::optional<DetectorIdentity> uclNvif::IdentityOnLine(const std::optional<DetectorIdentity>& like, bool whole)
{
    return UnbrokenRun([&] { return IdentityRun(like, whole); });
}

uclNvif::TargetReport uclNvif::ConfirmTarget(bool fresh)
{
    TargetReport report;
    // A scope that names no detector confirms none: whatever answers is not what the command stands for.
    if (!m_gate.WriteScope() || !m_gate.Target()) {
        report.Check = Confirmation::NoTarget;
        return report;
    }
    if (!fresh && m_gate.Fresh(m_connection))
        return report;
    const DetectorIdentity expected = *m_gate.Target();
    const quint64 before = m_lastExchange.Number;
    report.OnLine = IdentityOnLine(expected, true);
    report.ReadRan = m_lastExchange.Number != before;
    if (!report.OnLine) {
        report.Check = Confirmation::NotKnown;
        report.Read = m_lastExchange;
        report.HeldUp = m_checkHeldUp;
        m_gate.Unconfirm();
        return report;
    }
    if (!expected.Names(*report.OnLine)) {
        report.Check = Confirmation::Other;
        report.AfterBreak = m_gate.BrokenSinceChange();
        m_gate.Unconfirm();
        return report;
    }
    m_gate.Confirm(m_connection, m_checkRunStart);
    return report;
}

bool uclNvif::CheckAtEnd()
{
    m_endCheck.reset();
    // Nothing to check outside a scope that names a detector, or once the connection the command is bound to
    // has ended (the link has refused its frames since).
    if (!m_gate.WriteScope() || !m_gate.Target() || !Connected() || (m_writeBoundTo && *m_writeBoundTo != m_connection))
        return true;
    // A detector swapped between two frames, with no silence to show it, is found here.
    const ExchangeReport last = m_lastExchange;
    m_endCheck = ConfirmTarget(true);
    m_lastExchange.Head = last.Head;
    m_lastExchange.End = last.End;
    return m_endCheck->Check == Confirmation::Confirmed;
}

void uclNvif::StopForTarget(const TargetReport& why)
{
    m_targetStop = why;
    m_targetStopAt = m_lastExchange.Number;
    // An image stands for one detector: once another (or none that can be told) answers, no block more is asked.
    if (m_blockAsked)
        m_imageEnded = true;
}

void uclNvif::KeepBack(const QByteArray& commandText, const TargetReport& why)
{
    m_lastExchange = {commandText.left(4), Ending::NotSent, m_lastExchange.Number + 1};
    StopForTarget(why);
    const int text = why.Check == Confirmation::NoTarget ? 31124
                     : why.Check == Confirmation::Other ? 31125
                     : why.HeldUp                       ? 31137
                                                        : 31138;
    m_log.Write(::modMain::GetMessage(text, {QString::fromLatin1(commandText)}));
    m_status = StatusFailed;
    m_linkGotReply = false;
}

clsLinkGate::Verdict uclNvif::Verdict(bool changes, qint64 now)
{
    return m_gate.Admit(changes, m_connection, Connected(), m_writeBoundTo, now);
}

void uclNvif::Withhold(const QByteArray& commandText, clsLinkGate::Verdict verdict)
{
    using V = clsLinkGate::Verdict;
    TargetReport report;
    switch (verdict) {
    case V::Send:
        return;
    case V::Crossed:
        // Meant for the detector of a connection that has ended: never sent, whoever sends it.
        m_lastExchange = {commandText.left(4), Ending::NotSent, m_lastExchange.Number + 1};
        CrossWrite(modLinkFrame::BuildFrame(commandText, modLinkFrame::EOT));
        m_status = StatusFailed;
        m_linkGotReply = false;
        return;
    case V::NoTarget:
        report.Check = Confirmation::NoTarget;
        KeepBack(commandText, report);
        emit Refused(::modMain::GetMessage(31124, {QString::fromLatin1(commandText)}));
        return;
    case V::NotConnected:
    case V::Check:
        // No detector made sure of now: not known which one would take it.
        report.Check = Confirmation::NotKnown;
        report.Read = {commandText.left(4), Connected() ? Ending::Unanswered : Ending::Failed, 0};
        KeepBack(commandText, report);
        return;
    }
}

uclNvif::LetGoEnd uclNvif::LetGo(const QByteArray& commandText, bool checkFirst,
                                 const std::function<TargetReport()>& check, const std::function<void()>& send)
{
    const bool changes = LinkCommandTable::ChangesDetector(commandText);
    std::optional<qint64> began;
    qint64 rounds = 0;
    LetGoEnd end;
    for (bool checkNow = checkFirst;; checkNow = false) {
        // The admission's one reading of the clock: its verdict and the bound below both go by it.
        const qint64 now = m_gate.Ran();
        if (!began)
            began = now;
        if (!checkNow) {
            // A check's own reads are what makes sure of the detector.
            const clsLinkGate::Verdict verdict =
                m_checking && !changes ? clsLinkGate::Verdict::Send : Verdict(changes, now);
            if (verdict == clsLinkGate::Verdict::Send) {
                if (!send) {
                    end.Sent = true;
                    return end;
                }
                m_recheckDue = false;
                const bool letting = std::exchange(m_letting, true);
                send();
                m_letting = letting;
                if (!m_recheckDue) {
                    end.Sent = true;
                    return end;
                }
                // A silence found as the frame was about to leave: back to the check, as anywhere else.
            } else if (verdict != clsLinkGate::Verdict::Check || m_checking) {
                Withhold(commandText, verdict);
                end.Withheld = true;
                return end;
            }
        }
        // Checks that each ended well but were each followed by the program's own absence: the program could not
        // watch the line long enough to let the frame go.
        // Each round past the first follows a stall of more than the quiet bound, so the clock bounds the rounds;
        // the count bounds them too, should the clock stand still.
        if ((now - *began > kHeldUpMs || ++rounds > kHeldUpMs / clsLinkGate::kQuietMs) && end.Why.ReadRan) {
            end.Why = {};
            end.Why.Check = Confirmation::NotKnown;
            end.Why.HeldUp = true;
            end.Why.ReadRan = true;
            end.Why.Read = m_lastExchange;
            return end;
        }
        // Whether any check of this frame read the line, for the bound above.
        const bool ran = end.Why.ReadRan;
        const TargetReport report = check();
        end.Why = report;
        end.Why.ReadRan = ran || report.ReadRan;
        if (report.Check != Confirmation::Confirmed)
            return end;
    }
}

bool uclNvif::AdmitFrame(const QByteArray& commandText, const std::function<void()>& send)
{
    const bool changes = LinkCommandTable::ChangesDetector(commandText);
    const LetGoEnd end =
        LetGo(commandText, false, [&] { return changes ? ConfirmTarget() : ReadOfOnLine(); }, send);
    if (!end.Sent && !end.Withheld)
        KeepBack(commandText, end.Why);
    return end.Sent;
}

uclNvif::TargetReport uclNvif::ReadOfOnLine()
{
    TargetReport report;
    const quint64 before = m_lastExchange.Number;
    const DetectorIdentity expected = *m_gate.ReadOf();
    const bool whole = m_gate.ReadWhole();
    // A detector read without a serial number is known by its fields; the serial read is made all the same, so
    // that one that has a serial number is named by it. A scope that knows the whole identity compares it whole.
    report.OnLine = IdentityOnLine(expected, whole);
    report.ReadRan = m_lastExchange.Number != before;
    if (!report.OnLine) {
        report.Check = Confirmation::NotKnown;
        report.Read = m_lastExchange;
        report.HeldUp = m_checkHeldUp;
    } else if (expected.HasSerial() && !whole ? report.OnLine->SerialNo != expected.SerialNo
                                              : !expected.Names(*report.OnLine)) {
        report.Check = Confirmation::Other;
    } else {
        m_gate.Confirm(m_connection, m_checkRunStart);
    }
    return report;
}

bool uclNvif::GuardsResend() const
{
    // The identity reads of a check resend as any frame: they are what finds the detector.
    return m_awaitingAnswer && !m_checking && (m_status == StatusRead || m_status == StatusWrite) &&
           (m_gate.ReadOf() || (m_gate.WriteScope() && m_gate.Target()));
}

void uclNvif::Resend()
{
    // A detector may have left the cradle in the silence and another may answer the resend: the exchange
    // resends once the detector is made sure of.
    if (GuardsResend()) {
        m_status = StatusResendDue;
        return;
    }
    SendAgain();
}

void uclNvif::AwaitAnswer(qint32 sendStatus, const QByteArray& commandText, const std::function<bool()>& wait)
{
    // Only an exchange's own wait holds a resend back (not the live-reading poll): it alone sends it.
    const bool awaiting = std::exchange(m_awaitingAnswer, true);
    while (wait() && m_status == StatusResendDue && ResendToSameDetector(sendStatus, commandText)) {
    }
    m_awaitingAnswer = awaiting;
}

bool uclNvif::ResendToSameDetector(qint32 sendStatus, const QByteArray& commandText)
{
    if (m_cancel) {
        m_status = StatusCancelled;
        return false;
    }
    if (!Connected()) {
        m_status = StatusFailed;
        return false;
    }
    // The check's reads are exchanges of their own: what this exchange was is kept across them.
    const QByteArray frame = m_lastFrame;
    const qint16 retries = m_retryCount;
    const bool sent = m_exchangeSent;
    const bool refused = m_exchangeRefused;
    const bool crossed = m_exchangeCrossed;
    const quint64 connection = m_exchangeConnection;
    const quint64 number = m_lastExchange.Number;
    const auto restore = [&] {
        m_lastExchange = {commandText.left(4), Ending::Done, std::max(number, m_lastExchange.Number) + 1};
        m_exchangeSent = sent;
        m_exchangeRefused = refused;
        m_exchangeCrossed = crossed;
        m_exchangeConnection = connection;
    };
    // The same detector: the silence is made good, and the frame goes out again as the retry it is (a late
    // answer to it was dropped while the line fell quiet).
    const LetGoEnd end = LetGo(
        commandText, true, [this] { return m_gate.ReadOf() ? ReadOfOnLine() : ConfirmTarget(true); },
        [&] {
            restore();
            m_exchangeSilent = false;
            m_lastFrame = frame;
            m_retryCount = retries;
            m_status = sendStatus;
            SendAgain();
        });
    if (end.Sent)
        return true;
    if (end.Withheld)
        return false;
    restore();
    m_exchangeSilent = true;
    // Another detector: the frame is not sent to it. No answer at all, or a program held up too long: the frame
    // stays unanswered, and the check's report says which.
    if (end.Why.Check == Confirmation::Other) {
        StopForTarget(end.Why);
        m_log.Write(::modMain::GetMessage(31125, {QString::fromLatin1(commandText)}));
    } else if (end.Why.HeldUp) {
        StopForTarget(end.Why);
        m_log.Write(::modMain::GetMessage(31137, {QString::fromLatin1(commandText)}));
    }
    m_status = m_cancel ? StatusCancelled : StatusFailed;
    m_linkGotReply = false;
    return false;
}

void uclNvif::NoteScopeFrame(const QByteArray& commandText)
{
    if (!m_gate.WriteScope() || !m_exchangeSent || !LinkCommandTable::ChangesDetector(commandText))
        return;
    const QByteArray head = commandText.left(4);
    switch (m_lastExchange.End) {
    case Ending::Done:
        // A completion query polled again is one frame to the user.
        if (m_scopeFrames.Taken.empty() || m_scopeFrames.Taken.back() != head)
            m_scopeFrames.Taken.push_back(head);
        m_scopeFrames.Unanswered.clear();
        break;
    case Ending::Unanswered:
    case Ending::Unconfirmed: m_scopeFrames.Unanswered = head; break;
    default: break;
    }
}

void uclNvif::AfterFrame(const QByteArray& commandText)
{
    if (m_checking)
        return;
    // A silence may be a detector leaving the cradle: whoever answers next is made sure of again.
    if (m_exchangeSilent || (m_lastExchange.End != Ending::Done && m_lastExchange.End != Ending::Refused))
        m_gate.Silence();
    NoteScopeFrame(commandText);
    if (!m_gate.Target() || m_lastExchange.End != Ending::Done)
        return;
    DetectorIdentity changed = *m_gate.Target();
    QString* field = IdentityField(changed, commandText);
    if (!field)
        return;
    const QString value = WrittenValue(commandText);
    if (*field == value)
        return;
    // The detector now says what the write left; an identity write ends what was made sure of.
    *field = value;
    if (field == &changed.SerialNo && !value.isEmpty())
        changed.RomNumber = 0;
    m_gate.Retarget(changed);
}
