// The simulated detector's settings and actions: what it answers to the settings reads, what the writes
// change, the clock, zero and span calibration, data clear and power-off, with refusals on request.
#include "clsInstrumentState.h"

#include "clsDetector.h"
#include "modSimFrame.h"

using modSimFrame::Frame;
using modSimFrame::kEot;

namespace {

constexpr char kAck = modSimFrame::kAck;
// SUB serves two purposes below: it marks a refused command, and in the answers to the completion
// queries XC,C and SZ,C it means that the action is still running.
constexpr char kSub = 0x1A;
constexpr char kNak = modSimFrame::kNak;

// One 18-character gas definition: name and a blank, full scale (5), step (5), unit (4).
QByteArray GasDefinition(const char* name, const char* fullScale, const char* step, const char* unit)
{
    // The padding fills short texts but cuts nothing, so a name over 4 or a scale over 5
    // characters would widen the record and shift the fields behind it. "HC", "100", "1", "%LEL"
    // gives "HC  ", "  100", "    1", "%LEL".
    return QByteArray(name).leftJustified(4, ' ') + QByteArray(fullScale).rightJustified(5, ' ') +
           QByteArray(step).rightJustified(5, ' ') + QByteArray(unit).leftJustified(4, ' ');
}

// Date YYMMDD, time hhnnss, two readings of five characters: one gas of the latest calibration or bump test.
QByteArray Latest(const char* when, const char* first, const char* second)
{
    // With a 12-digit date and time the record is 22 characters long; "FAIL" fits a reading as "
    // FAIL".
    return QByteArray(when) + QByteArray(first).rightJustified(5, ' ') + QByteArray(second).rightJustified(5, ' ');
}

// Ends the frame with EOT, so each call makes a complete one-frame answer. Empty fields still
// leave the comma behind the head.
QByteArray Reply(const QByteArray& head, const QByteArray& fields)
{
    return Frame(head + ',' + fields, kEot);
}

} // namespace

// The write kind chosen here decides how AnswerSetting treats a write; None makes the setting
// read-only for the PC. Each code also needs a start value in the constructor, or its read would
// answer an empty field. The list is static, so the pointers FindSetting hands out stay valid.
const QList<clsInstrumentState::Setting>& clsInstrumentState::Settings()
{
    using W = WriteKind;
    static const QList<Setting> settings = {
        {"VP", W::None},       {"VS", W::None},       {"HA", W::None},       {"AO", W::None},
        {"SO", W::None},       {"BO", W::None},       {"IN", W::Echo},       {"HN", W::Echo},
        {"XS", W::Echo},       {"XZ", W::Echo},       {"AP", W::Echo},       {"AT", W::Echo},
        {"SM", W::Echo},       {"XW", W::Echo},       {"SC", W::Echo},       {"XP", W::Echo},
        {"XT", W::Echo},       {"SD", W::Echo},       {"SJ", W::Echo},       {"SG", W::Echo},
        {"MP", W::Echo},       {"UJ", W::Echo},       {"BV", W::Echo},       {"BJ", W::Echo},
        {"BK", W::Echo},       {"BL", W::Echo},       {"UZ", W::Echo},       {"A1", W::FourValues},
        {"A2", W::FourValues}, {"AS", W::FourValues}, {"AW", W::FourValues}, {"SA", W::FourValues},
        {"GJ", W::Accept},     {"BU", W::Accept},     {"HC", W::FrameEcho},
    };
    return settings;
}

// Null for a code that is not a setting, which includes the action codes such as XC and SZ; Answer
// relies on this to go on to the actions.
const clsInstrumentState::Setting* clsInstrumentState::FindSetting(const QByteArray& code)
{
    for (const Setting& s : Settings()) {
        if (code == s.Code)
            return &s;
    }
    return nullptr;
}

// The values are kept exactly as they go on the line, padding included, because a read sends them
// unchanged. The gas settings carry four comma-separated entries, one for each gas defined in GJ.
clsInstrumentState::clsInstrumentState()
{
    m_values = {
        {"VP", "117"},
        {"VS", "5A3C"},
        {"IN", "NV2403150001"},
        {"HN", "DUMMY-0001"},
        {"XS", "STATION-7"},
        {"XZ", "USER-A"},
        {"HC", "240315093000"},
        {"HA", "0100,0200,0300,0400,0500,0600,0700,FFFF"},
        {"GJ", GasDefinition("HC", "100", "1", "%LEL") + ',' + GasDefinition("OXY", "25.0", "0.1", "VOL%") + ',' +
                   GasDefinition("H2S", "100.0", "0.1", "ppm") + ',' + GasDefinition("CO", "500", "1", "ppm")},
        {"A1", "   10, 19.5, 10.0,   25"},
        {"A2", "   50, 18.0, 15.0,   50"},
        {"AS", "*****,*****,  5.0,  200"},
        {"AW", "*****,*****,  1.0,   25"},
        {"SA", "   50, 12.0, 25.0,   50"},
        {"AP", "1"},
        {"AT", "1"},
        {"SM", "1"},
        {"XW", "0"},
        {"SC", "005A"},
        {"XP", "003C"},
        {"XT", "000A"},
        {"SD", "1"},
        {"SJ", "1"},
        {"SG", "0"},
        {"MP", "0"},
        {"UJ", "0"},
        {"BV", "1"},
        {"BJ", "1"},
        {"BK", "001E"},
        {"BL", "0"},
        {"BU", "2,3,1,0"},
        {"UZ", "1111"},
        {"AO", "0000"},
        {"SO", Latest("240301101500", "0.0", "50.0") + ',' + Latest("240301101500", "20.9", "20.9") + ',' +
                   Latest("240301101500", "0.0", "25.0") + ',' + Latest("240301101500", "0", "50")},
        {"BO", Latest("240310080000", "48", "50") + ',' + Latest("240310080000", "20.8", "20.9") + ',' +
                   Latest("240310080000", "24.0", "25.0") + ',' + Latest("240310080000", "FAIL", "50")},
    };
}

// Starts from the default detector and overrides some values, so a setting not named here reads
// the same on both detectors until one of them is written.
clsInstrumentState clsInstrumentState::OtherDetector()
{
    clsInstrumentState b;
    b.m_values["IN"] = "NV2403150002";
    b.m_values["HN"] = "DUMMY-0002";
    b.m_values["XS"] = "STATION-9";
    b.m_values["XZ"] = "USER-B";
    b.m_values["A1"] = "   20, 19.0, 15.0,   30";
    b.m_values["A2"] = "   60, 18.5, 20.0,   60";
    b.m_values["SO"] = Latest("240305111500", "0.0", "50.0") + ',' + Latest("240305111500", "20.9", "20.9") + ',' +
                       Latest("240305111500", "0.0", "25.0") + ',' + Latest("240305111500", "0", "50");
    b.m_values["BO"] = Latest("240312090000", "49", "50") + ',' + Latest("240312090000", "20.9", "20.9") + ',' +
                       Latest("240312090000", "25.0", "25.0") + ',' + Latest("240312090000", "50", "50");
    return b;
}

// Uses up one turn of a counted request. A count of 2 gives true twice: 2 becomes 1, then 1
// becomes 0 and the entry goes, and the third call finds nothing. A count of -1 is never reduced
// and holds until it is cleared.
bool clsInstrumentState::TakeCount(QHash<QByteArray, int>& counts, const QByteArray& head)
{
    const auto it = counts.find(head);
    if (it == counts.end())
        return false;
    if (it.value() > 0 && --it.value() == 0)
        counts.erase(it);
    return true;
}

namespace {

// Heads of actions and their completion queries.
const QList<QByteArray>& ActionHeads()
{
    static const QList<QByteArray> heads = {"DW,W", "RO,W", "S2,W", "UD,W", "UP,W", "XC,W", "XC,C",
                                            "UX,W", "UX,C", "SZ,W", "SZ,C", "SZ,R", "S1,W", "S1,R"};
    return heads;
}

} // namespace

// Decides in a fixed order: the refusal by place in the run, then the settings, then the actions.
// Nothing is returned for a head that belongs to none of them, such as a write to the read-only
// VP.
std::optional<QByteArray> clsInstrumentState::Answer(const QByteArray& head, const QByteArray& arguments)
{
    if (head.size() != 4)
        return std::nullopt;
    const char mode = head.at(3);
    const Setting* setting = FindSetting(head.left(2));
    // A write refused by its place in the run: the detector takes nothing of it, nor of a repeat of it.
    const bool writing = mode == 'W' && ((setting && setting->Write != WriteKind::None) || ActionHeads().contains(head));
    // Counts setting writes and action writes together, repeats included. With 3, the first two
    // pass and the third brings the count to 0 and is remembered. At 0 the counting rests.
    if (writing && m_writesBeforeRefusal > 0 && --m_writesBeforeRefusal == 0)
        m_refusedWrite = head;
    // Must follow the countdown, so that the write that reaches 0 is itself refused. Returning
    // here also keeps such a write from reaching TakeRefusal or changing a value.
    if (writing && head == m_refusedWrite)
        return Reply(head, QByteArray(1, kSub));
    // TakeRefusal is asked only once the frame is known to get an answer, here and for the actions
    // below.
    if (setting && (mode == 'R' || (mode == 'W' && setting->Write != WriteKind::None)))
        return AnswerSetting(*setting, head, arguments, TakeRefusal(head));
    if (ActionHeads().contains(head))
        return AnswerAction(head, arguments, TakeRefusal(head));
    return std::nullopt;
}

// Answers a read from m_values, or stores a write and answers in the manner of its write kind.
// Arguments are stored as they came, so the next read returns the same bytes.
std::optional<QByteArray> clsInstrumentState::AnswerSetting(const Setting& setting, const QByteArray& head,
                                                            const QByteArray& arguments, bool refused)
{
    const QByteArray code = head.left(2);
    const QByteArray sub(1, kSub);
    // Among the settings only a refused read can carry NAK; the refused writes below answer SUB or
    // the old value.
    if (head.at(3) == 'R')
        return Reply(head, refused ? (m_nakRefusals.contains(head) ? QByteArray(1, kNak) : sub) : m_values.value(code));
    switch (setting.Write) {
    case WriteKind::None:
        break;
    // The PC can tell a refusal only by comparing: if XS holds STATION-7 and a write of STATION-8
    // is refused, the answer is STATION-7.
    case WriteKind::Echo:
        // A refusing detector keeps its value and says so.
        if (!refused)
            m_values[code] = arguments;
        return Reply(head, m_values.value(code));
    case WriteKind::FourValues:
        // Checked before the keep count, so a refused write leaves that count for a later one.
        if (refused)
            return Reply(head, sub);
        // A detector that cannot take the values keeps its own and says which.
        if (TakeCount(m_keeps, head))
            return Reply(head, m_values.value(code));
        m_values[code] = arguments;
        return Reply(head, arguments);
    // The acknowledgement does not show the stored value; the PC has to read the setting to see
    // it.
    case WriteKind::Accept:
        if (refused)
            return Reply(head, sub);
        m_values[code] = arguments;
        return Reply(head, QByteArray(1, kAck));
    case WriteKind::FrameEcho:
        if (!refused)
            m_values[code] = arguments;
        return Reply(head, m_values.value(code));
    }
    return std::nullopt;
}

// Plays the actions as small countdowns: a start command loads the number of busy answers and each
// completion query takes one off.
std::optional<QByteArray> clsInstrumentState::AnswerAction(const QByteArray& head, const QByteArray& arguments,
                                                           bool refused)
{
    Q_UNUSED(arguments);
    const QByteArray ack(1, kAck);
    const QByteArray sub(1, kSub);
    // Comes before every action, so a refused start clears nothing and loads no countdown, and a
    // refused query does not shorten one.
    if (refused) {
        // A refused zero query carries neither a result nor SUB.
        return Reply(head, head == "SZ,C" ? ack : m_nakRefusals.contains(head) ? QByteArray(1, kNak) : sub);
    }
    if (head == "XC,W") {
        // Copied at the start, so each new data clear is busy for the full count again. With a
        // count of 2, the queries get SUB, SUB and then ACK.
        m_clearLeft = m_clearBusy;
        Report(QStringLiteral("data cleared"));
        return Reply(head, ack);
    }
    if (head == "XC,C") {
        if (m_clearLeft > 0) {
            --m_clearLeft;
            return Reply(head, sub);
        }
        return Reply(head, ack);
    }
    if (head == "SZ,W") {
        m_zeroLeft = m_zeroBusy;
        return Reply(head, ack);
    }
    if (head == "SZ,C") {
        if (m_zeroLeft > 0) {
            --m_zeroLeft;
            return Reply(head, sub);
        }
        // The result follows the ACK byte directly, with no comma between; with no result set the
        // answer is a bare ACK.
        return Reply(head, ack + m_zeroResult);
    }
    if (head == "SZ,R" || head == "S1,R")
        return Reply(head, "0,0,0,0");
    if (head == "S1,W") {
        // The span result follows the acknowledgement on its own, when there is one.
        const QByteArray result = m_spanStartResult.isEmpty() ? ack : m_spanStartResult;
        // Up to three frames are joined here in a fixed order: the answer to the start, the span
        // result under the head S2,C, and the further S1,W frame. A bare start sends the head and
        // comma with nothing behind them.
        QByteArray out = Reply(head, m_spanStartBare ? QByteArray() : result);
        if (!m_spanResult.isEmpty())
            out += Reply("S2,C", m_spanResult);
        // A further frame of the same head right behind it, in the same write.
        if (!m_spanThen.isEmpty())
            out += Reply(head, m_spanThen == "sub" ? sub : m_spanThen);
        return out;
    }
    if (head == "RO,W")
        Report(QStringLiteral("power off"));
    // The remaining actions have no countdown, so the query UX,C reports completion at once.
    return Reply(head, ack);
}

// Takes the split words and also the whole line, because splitting loses the blanks that belong to
// a value. For a verb of another class it returns false with handled false and leaves the reason
// untouched.
bool clsInstrumentState::Apply(const QStringList& words, const QString& line, QString* reason, bool* handled)
{
    const QString verb = words.value(0);
    *handled = verb == QLatin1String("set") || verb == QLatin1String("get") || verb == QLatin1String("refuse") ||
               verb == QLatin1String("keep") || verb == QLatin1String("busy") || verb == QLatin1String("result");
    if (!*handled)
        return false;
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };

    if (verb == QLatin1String("set") || verb == QLatin1String("get")) {
        const QByteArray code = words.value(1).toLatin1();
        // Looks in the stored values and not at the write kind, so a control line can also set
        // what the PC may only read, such as VP.
        if (!m_values.contains(code))
            return fail(QStringLiteral("no setting ") + words.value(1));
        if (verb == QLatin1String("get")) {
            Report(QStringLiteral("value %1 %2").arg(QString::fromLatin1(code), QString::fromLatin1(m_values[code])));
            return true;
        }
        // Everything after the code, as written (blanks inside count).
        const qsizetype at = line.indexOf(words[1], line.indexOf(verb) + verb.size()) + words[1].size();
        // Skips exactly one blank after the code and keeps the others. In "set XS STATION 8" the
        // code ends at position 6, so the value starts at 7 and is "STATION 8". With nothing after
        // the code the value becomes empty.
        m_values[code] = line.mid(at + 1).toLatin1();
        return true;
    }
    if (verb == QLatin1String("refuse") || verb == QLatin1String("keep")) {
        // Both verbs share the parsing below and differ in the table they fill. Only the
        // FourValues writes look at m_keeps, so "keep" has no effect on other heads.
        QHash<QByteArray, int>& counts = verb == QLatin1String("refuse") ? m_refusals : m_keeps;
        const QByteArray head = words.value(1).toLatin1();
        if (head == "none") {
            counts.clear();
            // "refuse none" also ends the refusal by place and the NAK marks; "keep none" leaves
            // all refusals standing.
            if (verb == QLatin1String("refuse")) {
                m_writesBeforeRefusal = 0;
                m_refusedWrite.clear();
                m_nakRefusals.clear();
            }
            return true;
        }
        // Has to come before the head check, which would reject "write" for its length. The count
        // starts from now: 1 refuses the next write. A write refused earlier stays refused until
        // another takes its place or "refuse none" comes.
        if (verb == QLatin1String("refuse") && head == "write") {
            bool ok = false;
            const int n = words.value(2).toInt(&ok);
            if (!ok || n <= 0)
                return fail(QStringLiteral("refuse write needs a positive whole number"));
            m_writesBeforeRefusal = n;
            return true;
        }
        if (head.size() != 4 || head.at(2) != ',')
            return fail(verb + QStringLiteral(" needs a head such as XS,W"));
        QStringList rest = words.mid(2);
        // "nak" is taken off the end before the count is read: "refuse XS,R 2 nak" leaves "2", and
        // "refuse XS,R nak" leaves no count and so refuses without end. After "keep" the word is
        // not removed and fails as a count.
        const bool nak = verb == QLatin1String("refuse") && !rest.isEmpty() && rest.last() == QLatin1String("nak");
        if (nak)
            rest.removeLast();
        int count = -1;
        if (!rest.isEmpty()) {
            bool ok = false;
            count = rest.first().toInt(&ok);
            if (!ok || count <= 0 || rest.size() > 1)
                return fail(QStringLiteral("count must be a positive whole number"));
        }
        // Replaces an earlier count for this head and does not add to it. The latest "refuse" line
        // likewise decides between NAK and SUB.
        counts[head] = count;
        if (nak)
            m_nakRefusals.insert(head);
        else if (verb == QLatin1String("refuse"))
            m_nakRefusals.remove(head);
        return true;
    }
    // Takes effect at the next XC,W or SZ,W; an action already running keeps the count it started
    // with. With 0 the first query finds it finished.
    if (verb == QLatin1String("busy")) {
        bool ok = false;
        const int n = words.value(2).toInt(&ok);
        if (!ok || n < 0)
            return fail(QStringLiteral("busy needs XC or SZ and a count"));
        if (words.value(1) == QLatin1String("XC"))
            m_clearBusy = n;
        else if (words.value(1) == QLatin1String("SZ"))
            m_zeroBusy = n;
        else
            return fail(QStringLiteral("busy needs XC or SZ and a count"));
        return true;
    }
    // result
    const QString value = words.value(2);
    if (value.isEmpty())
        return fail(QStringLiteral("result needs SZ, S1, S1then or S2 and a text"));
    // "none" empties the text, which returns SZ and S1 to a plain ACK and leaves out the extra
    // frames of S2 and S1then.
    const QByteArray text = value == QLatin1String("none") ? QByteArray() : value.toLatin1();
    if (words.value(1) == QLatin1String("SZ"))
        m_zeroResult = text;
    else if (words.value(1) == QLatin1String("S2"))
        m_spanResult = text;
    else if (words.value(1) == QLatin1String("S1")) {
        // Needs its own flag because an empty m_spanStartResult already means ACK. "result S1
        // empty" sends no field at all, and any other S1 line ends that.
        m_spanStartBare = value == QLatin1String("empty");
        m_spanStartResult = m_spanStartBare ? QByteArray() : text;
    } else if (words.value(1) == QLatin1String("S1then"))
        m_spanThen = text;
    else
        return fail(QStringLiteral("result needs SZ, S1, S1then or S2 and a text"));
    return true;
}
