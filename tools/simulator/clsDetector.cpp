// The simulated detector: answers the PC's command frames from its command table, with faults on request.
#include "clsDetector.h"

#include "clsOutput.h"
#include "clsPty.h"

#include <QStringList>
#include <QTimer>

#include <utility>

#include <cstdio>

using namespace modSimFrame;

// Plays the detector's side of the serial line: bytes from the pty are gathered into frames,
// checked, and answered from the command table or from the state of the detector currently
// connected. A frame first passes the swap, gap, mute and switched-off stages; its reply then
// passes the faults that can hold, delay, drop or spoil it. Apply arms these faults from command
// lines, and the counters it sets are used up as frames and replies go by. Listings are sent one
// frame per acknowledgement from m_chain, and m_lastReply serves a repeat request. What happens is
// reported line by line on standard output.
void Report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Standard output is buffered in blocks when it goes to a pipe, so without the flush a reading
    // program would wait for lines already reported.
    std::fflush(stdout);
}

// Answer tries these rows before the detector's state, so a row added here takes precedence over a
// state answer with the same head.
const QList<clsDetector::CommandEntry>& clsDetector::CommandTable()
{
    // One row per two-letter head and mode the detector answers.
    static const QList<CommandEntry> table = {
        {"RC,R", ReplyKind::Fields, "Nivora"},                  // connect check: the model name
        {"DN,R", ReplyKind::Fields, " 12.5, 20.9,  0.0,  0.0"}, // live readings of gases 1 to 4
        {"EP,R", ReplyKind::Block, ""},                         // one 512-byte flash block, raw
        {"EF,R", ReplyKind::Listing, ""},                       // memory listings
        {"ES,R", ReplyKind::Listing, ""},
    };
    return table;
}

clsDetector::clsDetector(clsPty& pty, clsOutput& output, QObject* parent)
    : QObject(parent), m_pty(pty), m_output(output)
{
    // m_fields is the changeable copy of the table's texts: the "reply" command overwrites entries
    // in it and refuses heads it does not contain.
    for (const CommandEntry& entry : CommandTable())
        m_fields.insert(entry.Head, entry.Fields);
    connect(&m_pty, &clsPty::Received, this, &clsDetector::OnBytes);
}

// One delivery may hold part of a frame or several frames, so the loop takes out complete frames
// and leaves an unfinished rest in m_buffer for the next call.
void clsDetector::OnBytes(const QByteArray& bytes)
{
    m_buffer += bytes;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_buffer.size(); ++i)
            if (m_buffer.at(i) == kEot || m_buffer.at(i) == kEtb) {
                end = i;
                break;
            }
        if (end < 0)
            break;
        QByteArray frame = m_buffer.left(end + 1);
        m_buffer.remove(0, end + 1);
        // Noise before the STX is no part of the frame.
        const qsizetype stx = frame.indexOf(kStx);
        if (stx > 0)
            frame.remove(0, stx);
        const Incoming in = Parse(frame);
        // A frame that fails the check is reported and dropped here, before it can use up any of
        // the swap, gap or mute counts.
        if (!in.Valid) {
            Report(QStringLiteral("rx-bad ") + Printable(frame));
            continue;
        }
        // "at <head>": the frame of that head already finds the other detector.
        if (m_swapTo >= 0 && !m_swapAt.isEmpty() && in.Text.startsWith(m_swapAt))
            SwapTo(m_swapTo);
        // This comes after the swap, so the frame that triggers "at" is the first one lost in the
        // gap: with gap 2, that frame and the next go unanswered.
        if (m_emptyLeft > 0) {
            --m_emptyLeft;
            Report(QStringLiteral("empty ") + Printable(in.Text));
            continue;
        }
        Report(QStringLiteral("rx ") + Printable(in.Text));
        // The stored copy has to leave ahead of the fresh reply or behind it, hence one call on
        // each side of OnFrame.
        AgainBefore(in.Text);
        OnFrame(in);
        AgainBehind(in.Text);
        // Counted after the frame was handled: with "after 2" the present detector still handles
        // two frames and the third meets the other one. Frames lost in a gap do not reach this
        // count.
        if (m_swapTo >= 0 && m_swapAt.isEmpty() && --m_swapAfter <= 0)
            SwapTo(m_swapTo);
    }
    // A line that never ends is noise.
    if (m_buffer.size() > 65536)
        m_buffer.clear();
}

void clsDetector::OnFrame(const Incoming& frame)
{
    const QByteArray& text = frame.Text;
    // The frame that matches the mute head already goes unanswered, and the muting lasts until
    // "mute none".
    if (!m_muted && !m_muteHead.isEmpty() && text.startsWith(m_muteHead)) {
        m_muted = true;
        Report(QStringLiteral("muted ") + QString::fromLatin1(m_muteHead));
    }
    if (m_muted)
        return;
    // Acknowledgements count here as well, since this stage comes before they are recognised.
    if (m_offLeft > 0) {
        --m_offLeft;
        Report(QStringLiteral("off ") + Printable(text));
        return;
    }
    // The PC's acknowledgements: head, ACK or NAK.
    if (text.endsWith(kAck)) {
        // An ACK asks for the next frame of a listing. After the last frame the chain is empty and
        // nothing is sent.
        if (!m_chain.isEmpty())
            SendReply(m_chain.takeFirst());
        return;
    }
    if (text.endsWith(kNak)) {
        if (!m_lastReply.isEmpty())
            SendReply(m_lastReply);
        return;
    }
    // The shape needed is two characters, a comma, a mode and a comma: "DN,R," is the shortest,
    // with head "DN,R" and empty arguments.
    if (text.size() < 5 || text.at(2) != ',' || text.at(4) != ',') {
        Report(QStringLiteral("unknown ") + Printable(text));
        return;
    }
    // Answered before the off count is set, so the switch-off command itself still gets its reply.
    Answer(text.left(4), text.mid(5));
    // Switched off: the frames that follow find nobody, until the detector is on again.
    if (text.startsWith("RO,W,"))
        m_offLeft = m_offFrames;
}

void clsDetector::Answer(const QByteArray& head, const QByteArray& arguments)
{
    for (const CommandEntry& entry : CommandTable()) {
        if (head != entry.Head)
            continue;
        switch (entry.Kind) {
        case ReplyKind::Fields:
            // A new command abandons a listing that was not read to its end; otherwise a later ACK
            // would send one of its frames.
            m_chain.clear();
            SendReply(Frame(head + ',' + m_fields.value(head), kEot));
            return;
        case ReplyKind::Block:
            // Raw bytes: the frame faults do not apply; silence, a late or a slow reply do.
            m_chain.clear();
            // Silence is checked here because SendRaw does not look at it. Arguments that yield no
            // block get no reply.
            if (const auto bytes = m_flash.BlockReply(arguments); bytes && !m_silence)
                SendRaw(head, *bytes);
            return;
        case ReplyKind::Listing:
            // The first frame goes out now and the rest wait in m_chain for ACKs. takeFirst needs
            // a list that is not empty, so ListingFrames must give at least one frame.
            m_chain = m_flash.ListingFrames(head);
            SendReply(m_chain.takeFirst());
            return;
        }
    }
    // The state is kept per detector and chosen by m_in; m_flash and m_fields serve both.
    if (const auto reply = m_states[m_in].Answer(head, arguments)) {
        m_chain.clear();
        SendReply(*reply);
        return;
    }
    // A command the detector does not know gets no answer.
    Report(QStringLiteral("unknown ") + Printable(head));
}

// Makes the other detector answer from now on. m_emptyFrames is kept rather than used up, so the
// same gap applies again when the first detector returns.
void clsDetector::SwapTo(int index)
{
    const int before = m_in;
    m_in = index;
    m_swapTo = -1;
    m_swapAt.clear();
    // "back": the first detector returns, after its own gap, once the other has answered that many frames.
    if (m_swapBack > 0) {
        m_swapTo = before;
        m_swapAfter = m_swapBack;
        // Cleared so that the return swap does not schedule a further one.
        m_swapBack = 0;
    }
    // The detector now connected knows nothing of the other's listing or last reply, so an ACK or
    // NAK meant for that one gets no frame.
    m_chain.clear();
    m_lastReply.clear();
    m_emptyLeft = m_emptyFrames;
    Report(QStringLiteral("swapped ") + QLatin1Char(index == 0 ? 'A' : 'B'));
}

// True means the reply was taken over and the caller must not send it now. The faults are tried in
// the order again, late, slow, and the first that takes the reply hides it from the rest.
bool clsDetector::HoldOrDelay(const QByteArray& head, const QByteArray& bytes)
{
    // The skip count is reached and lowered just for replies with the right head: with skip 2, two
    // pass and the third is kept. A copy already stored blocks a second one.
    if (!m_againHead.isEmpty() && m_againCopy.isEmpty() && head == m_againHead && m_againSkip-- <= 0) {
        m_againCopy = bytes;
        Report(QStringLiteral("again held ") + Printable(head));
        // With "twice" the reply also goes out normally, so the PC gets it now and once more
        // later; it can still be held or slowed below.
        if (!m_againTwice)
            return true;
    }
    if (!m_lateHead.isEmpty() && head == m_lateHead && m_lateSkip-- <= 0) {
        // Clearing the head makes the fault strike once. The reply then waits in m_held until
        // TakeHeld releases it.
        m_lateHead.clear();
        m_held = bytes;
        m_heldFor = m_lateWith;
        Report(QStringLiteral("held ") + Printable(head));
        return true;
    }
    if (!m_slowHead.isEmpty() && head == m_slowHead && m_slowSkip-- <= 0) {
        // Sent on its own after the pause, whatever the detector answers meanwhile.
        m_slowHead.clear();
        Report(QStringLiteral("slow ") + Printable(head));
        // The lambda owns copies of the bytes and head because it runs long after the caller has
        // returned. It sends straight to the output, past the other faults, and is cancelled if
        // the detector object is destroyed.
        QTimer::singleShot(m_slowMs, this, [this, bytes, head] {
            m_output.Send(bytes);
            Report(QStringLiteral("slow sent ") + Printable(head));
        });
        return true;
    }
    return false;
}

void clsDetector::AgainBefore(const QByteArray& text)
{
    // The count runs on frames with that head arriving after the copy was made: with after 1 the
    // very next one releases it. The frame whose reply was copied does not count, as the copy did
    // not exist when it passed here.
    if (m_againCopy.isEmpty() || !text.startsWith(m_againHead) || --m_againAfter > 0)
        return;
    if (m_againBehind) {
        // The copy stays in place until the fresh reply is out, which also keeps that reply from
        // being copied in turn.
        m_againDue = true;
        return;
    }
    m_output.Send(std::exchange(m_againCopy, {}), m_againPieces);
    m_againHead.clear();
    Report(QStringLiteral("again sent"));
}

void clsDetector::AgainBehind(const QByteArray& text)
{
    // m_againDue is set while the same frame passes AgainBefore, so the copy follows the answer to
    // exactly that frame.
    if (!m_againDue || !text.startsWith(m_againHead))
        return;
    m_againDue = false;
    m_output.Send(std::exchange(m_againCopy, {}), m_againPieces);
    m_againHead.clear();
    Report(QStringLiteral("again sent"));
}

bool clsDetector::ApplyAgainLine(const QStringList& words, QString* reason)
{
    const QString head = words.value(1);
    if (head == QLatin1String("none")) {
        m_againHead.clear();
        m_againCopy.clear();
        m_againDue = false;
        return true;
    }
    // The options are read into locals and stored once the whole line is valid, so a refused line
    // leaves the earlier setting untouched.
    int skip = 0;
    int after = 1;
    int pieces = 0;
    bool behind = false;
    bool twice = false;
    bool ok = head.size() == 4 && head.at(2) == QLatin1Char(',');
    for (int w = 2; ok && w < words.size(); ++w) {
        if (words[w] == QLatin1String("behind")) {
            behind = true;
            continue;
        }
        if (words[w] == QLatin1String("twice")) {
            twice = true;
            continue;
        }
        // A missing number reads as an empty string, which fails the conversion, so "skip" at the
        // end of the line is refused.
        const int n = words.value(w + 1).toInt(&ok);
        ok = ok && n >= 0;
        if (words[w] == QLatin1String("skip"))
            skip = n;
        else if (words[w] == QLatin1String("after"))
            after = n;
        else if (words[w] == QLatin1String("pieces"))
            pieces = n;
        else
            ok = false;
        // Steps over the number; "behind" and "twice" stand alone and skip this.
        ++w;
    }
    if (!ok || after < 1) {
        if (reason)
            *reason = QStringLiteral("again needs a head such as EP,R, skip <replies>, after <frames> (1 or more), "
                                     "pieces <bytes>, behind and twice, or none");
        return false;
    }
    m_againHead = head.toLatin1();
    m_againSkip = skip;
    m_againAfter = after;
    m_againPieces = pieces;
    m_againBehind = behind;
    m_againTwice = twice;
    // A copy left from an earlier "again" is discarded, so the new setting starts by waiting for
    // its own reply.
    m_againCopy.clear();
    m_againDue = false;
    return true;
}

QByteArray clsDetector::TakeHeld()
{
    // Must be called once for each reply that goes out, because the call does the counting: with 1
    // the held reply joins the next one sent, with 2 the one after that.
    if (m_held.isEmpty() || --m_heldFor > 0)
        return {};
    return std::exchange(m_held, {});
}

// Raw blocks bypass m_lastReply and the drop and checksum faults, but can still be held, slowed or
// preceded by a held reply.
void clsDetector::SendRaw(const QByteArray& head, const QByteArray& bytes)
{
    if (HoldOrDelay(head, bytes))
        return;
    m_output.Send(TakeHeld() + bytes);
}

void clsDetector::SendReply(const QByteArray& frame)
{
    // Stored before any fault applies, so a NAK can fetch a reply that was silenced, dropped or
    // spoiled.
    m_lastReply = frame;
    if (m_silence)
        return;
    // The head is cut out of the finished frame, which relies on exactly five bytes standing
    // before the text. Replies taken over here use up no drop or checksum count.
    if (HoldOrDelay(frame.mid(5, 4), frame))
        return;
    // A count of -1 lasts until it is changed, 0 is off, and a positive number is used up one
    // reply at a time.
    if (m_dropCount != 0) {
        if (m_dropCount > 0)
            --m_dropCount;
        Report(QStringLiteral("dropped"));
        return;
    }
    QByteArray out = frame;
    if (m_checksumCount != 0) {
        if (m_checksumCount > 0)
            --m_checksumCount;
        // The digit before the terminator, made wrong.
        const qsizetype at = out.size() - 2;
        // A '0' becomes '1' and everything else becomes '0', so the digit is sure to differ. The
        // change is made in the copy, which leaves m_lastReply correct.
        out[at] = (out.at(at) == '0') ? '1' : '0';
    }
    // A held reply goes out whole, right before this one.
    m_output.Send(TakeHeld() + out);
}

namespace {

// Returns false so that a caller can refuse a line in one statement; the reason may be null.
bool RefuseLine(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool clsDetector::ApplySwapLine(const QStringList& words, QString* reason)
{
    const QString which = words.value(1);
    if (which != QLatin1String("A") && which != QLatin1String("B"))
        return RefuseLine(reason, QStringLiteral("detector needs A or B"));
    int after = 0;
    int gap = 0;
    int back = 0;
    QByteArray at;
    for (int i = 2; i < words.size(); i += 2) {
        // An "at" whose head is not four characters long falls through to the number check and is
        // refused there.
        if (words[i] == QLatin1String("at") && words.value(i + 1).size() == 4) {
            at = words[i + 1].toLatin1();
            continue;
        }
        bool ok = false;
        const int n = words.value(i + 1).toInt(&ok);
        if (!ok || n < 0 ||
            (words[i] != QLatin1String("after") && words[i] != QLatin1String("gap") && words[i] != QLatin1String("back")))
            return RefuseLine(reason,
                              QStringLiteral("detector takes after <frames>, at <head>, gap <frames> and back <frames>"));
        (words[i] == QLatin1String("after") ? after : words[i] == QLatin1String("gap") ? gap : back) = n;
    }
    // Gap and back must be stored before SwapTo, which reads both. "detector B gap 3 back 2"
    // connects B at once, loses three frames, lets B handle two, then returns to A behind another
    // gap of three.
    m_emptyFrames = gap;
    m_swapBack = back;
    const int index = which == QLatin1String("A") ? 0 : 1;
    if (after == 0 && at.isEmpty()) {
        SwapTo(index);
    } else {
        // If both "at" and "after" are given, the head decides, because the count is consulted
        // while m_swapAt is empty.
        m_swapTo = index;
        m_swapAfter = after;
        m_swapAt = at;
    }
    return true;
}

bool clsDetector::ApplyFaultLine(const QStringList& words, QString* reason)
{
    if (words.size() < 2)
        return RefuseLine(reason, QStringLiteral("fault needs checksum, drop or none"));
    // Without a number the fault lasts until it is changed; "fault drop 0" switches dropping off
    // and leaves the checksum fault as it was.
    int count = -1;
    if (words.size() > 2) {
        bool ok = false;
        count = words[2].toInt(&ok);
        if (!ok || count < 0)
            return RefuseLine(reason, QStringLiteral("count must be a whole number"));
    }
    if (words[1] == QLatin1String("checksum"))
        m_checksumCount = count;
    else if (words[1] == QLatin1String("drop"))
        m_dropCount = count;
    else if (words[1] == QLatin1String("none"))
        m_checksumCount = m_dropCount = 0;
    else
        return RefuseLine(reason, QStringLiteral("unknown fault ") + words[1]);
    return true;
}

// Offers the line to the flash, then to the connected detector's state, then tries the verbs
// below. The out flag says whether the line belonged to that part, the return value whether it was
// accepted, so a refused line is not tried further.
bool clsDetector::Apply(const QString& line, QString* reason)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (words.isEmpty())
        return fail(QStringLiteral("empty command"));
    const QString& verb = words[0];
    bool flashLine = false;
    const bool flashApplied = m_flash.Apply(words, reason, &flashLine);
    if (flashLine)
        return flashApplied;
    bool stateLine = false;
    const bool stateApplied = m_states[m_in].Apply(words, line, reason, &stateLine);
    if (stateLine)
        return stateApplied;

    if (verb == QLatin1String("detector"))
        return ApplySwapLine(words, reason);
    if (verb == QLatin1String("fault"))
        return ApplyFaultLine(words, reason);
    if (verb == QLatin1String("off")) {
        bool ok = false;
        const int frames = words.value(1).toInt(&ok);
        if (!ok || frames < 0)
            return fail(QStringLiteral("off needs a number of frames"));
        // Stores the length of the outage; it begins when the PC sends the switch-off command.
        m_offFrames = frames;
        return true;
    }
    if (verb == QLatin1String("split") || verb == QLatin1String("baud")) {
        bool ok = false;
        const qint64 value = words.value(1).toLongLong(&ok);
        if (!ok || value < 0)
            return fail(verb + QStringLiteral(" needs a number"));
        if (verb == QLatin1String("split"))
            m_output.setSplit(static_cast<int>(value));
        else
            m_output.setBaud(value);
        return true;
    }
    if (verb == QLatin1String("silence")) {
        if (words.value(1) != QLatin1String("on") && words.value(1) != QLatin1String("off"))
            return fail(QStringLiteral("silence needs on or off"));
        m_silence = words[1] == QLatin1String("on");
        return true;
    }
    if (verb == QLatin1String("mute")) {
        const QString head = words.value(1);
        if (head == QLatin1String("none")) {
            m_muteHead.clear();
            // Lifts a muting that has already begun as well as one still waiting for its head.
            m_muted = false;
            return true;
        }
        if (head.size() != 4 || head.at(2) != QLatin1Char(','))
            return fail(QStringLiteral("mute needs a head such as IN,W, or none"));
        m_muteHead = head.toLatin1();
        return true;
    }
    if (verb == QLatin1String("late")) {
        const QString head = words.value(1);
        if (head == QLatin1String("none")) {
            m_lateHead.clear();
            // Also discards a reply that is being held, which is then not sent at all.
            m_held.clear();
            return true;
        }
        int skip = 0;
        int with = 1;
        // Verb, head and pairs of option and number make an even number of words, so an option
        // without its number is refused.
        bool ok = head.size() == 4 && head.at(2) == QLatin1Char(',') && words.size() % 2 == 0;
        for (int w = 2; ok && w + 1 < words.size(); w += 2) {
            const int n = words.value(w + 1).toInt(&ok);
            if (words[w] == QLatin1String("skip"))
                skip = n;
            else if (words[w] == QLatin1String("with"))
                with = n;
            else
                ok = false;
            // "with" counts the replies from the next one on, so it must be at least 1, while a
            // skip of 0 is allowed.
            ok = ok && n >= 0 && (words[w] != QLatin1String("with") || n >= 1);
        }
        if (!ok)
            return fail(QStringLiteral("late needs a head such as HC,W, skip <replies> and with <reply>, or none"));
        m_lateHead = head.toLatin1();
        m_lateSkip = skip;
        m_lateWith = with;
        return true;
    }
    if (verb == QLatin1String("again"))
        return ApplyAgainLine(words, reason);
    if (verb == QLatin1String("slow")) {
        const QString head = words.value(1);
        if (head == QLatin1String("none")) {
            // A reply whose pause is already running is still sent, since its timer does not look
            // at the head.
            m_slowHead.clear();
            return true;
        }
        bool ok = false;
        const int ms = words.value(2).toInt(&ok);
        bool skipOk = true;
        // The line has three words, or five with a skip, as in "slow EP,R 500 skip 2"; the size
        // check below refuses other lengths.
        const int skip = words.size() > 4 && words.value(3) == QLatin1String("skip") ? words.value(4).toInt(&skipOk) : 0;
        if (head.size() != 4 || head.at(2) != QLatin1Char(',') || !ok || ms < 0 || !skipOk || skip < 0 ||
            (words.size() > 3 && words.size() != 5))
            return fail(QStringLiteral("slow needs a head such as EP,R, milliseconds and skip <replies>, or none"));
        m_slowHead = head.toLatin1();
        m_slowMs = ms;
        m_slowSkip = skip;
        return true;
    }
    if (verb == QLatin1String("reply")) {
        const QByteArray head = words.value(1).toLatin1();
        if (!m_fields.contains(head))
            return fail(QStringLiteral("no command ") + words.value(1));
        // Everything after the head, as written (blanks inside fields count).
        const qsizetype at = line.indexOf(words[1]) + words[1].size();
        // Cut from the original line, as the split words have lost their blanks. One separator is
        // passed over: "reply DN,R  12.5" with two blanks stores " 12.5".
        m_fields[head] = line.mid(at + 1).toLatin1();
        return true;
    }
    return fail(QStringLiteral("unknown command ") + verb);
}
