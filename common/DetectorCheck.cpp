// The checks of which detector a read and a write stand for, known by what it says it is.
#include "common/DetectorCheck.h"

#include "common/CommandHost.h"
#include "common/CommandStops.h"
#include "instrument/clsInstrument.h"
#include "link/clsReplyParser.h"
#include "messages/Messages.h"

#include <QStringList>

namespace {

QString IdText(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

bool InConnection(const uclNvif& link, quint64 connection)
{
    return link.Connected() && link.ConnectionId() == connection;
}

QString NotKnownText(const uclNvif::ExchangeReport& read, bool ran, bool heldUp)
{
    // A program held up again and again is no detector that did not answer.
    if (heldUp)
        return IdText(31139);
    return CommandStops::ReadText(read, ran, false);
}

QString NotKnownText(const uclNvif::TargetReport& check)
{
    return NotKnownText(check.Read, check.ReadRan, check.HeldUp);
}

} // namespace

namespace DetectorCheck {

QString TextBeside(const DetectorIdentity& id, const DetectorIdentity& other)
{
    if (!id.HasSerial() || id.SerialNo != other.SerialNo || id == other)
        return id.Text();
    // Named by what tells the two apart: the dummy serial where station and user are alike too.
    if (id.StationID == other.StationID && id.UserID == other.UserID)
        return IdText(31128, {id.SerialNo, id.DummySerial});
    return IdText(31126, {id.SerialNo, id.StationID, id.UserID});
}

ReadStart StartRead(uclNvif& link)
{
    ReadStart start;
    start.Connection = link.ConnectionId();
    if (const clsReplyParser* parser = link.Parser())
        start.ImproperClocks = parser->ImproperClocks();
    if (!link.Connected())
        return start;
    // A blank serial number stays blank here: the read's own identity fields tell that detector.
    clsInstrument said;
    if (!link.GetSerialNo(&said) || link.LastReplyRefused())
        return start;
    start.SerialNo = DetectorIdentity::OrBlank(said.SerialNo());
    if (!start.SerialNo->isEmpty()) {
        DetectorIdentity id;
        id.SerialNo = *start.SerialNo;
        start.Watch = std::make_unique<uclNvif::ReadOf>(link, id);
    }
    return start;
}

bool ClockImproper(const uclNvif& link, const ReadStart& start)
{
    const clsReplyParser* parser = link.Parser();
    return parser && parser->ImproperClocks() != start.ImproperClocks;
}

QString KeptBackFrom(const uclNvif& link, const DetectorIdentity& first)
{
    const uclNvif::TargetReport& stop = link.TargetStop();
    if (!link.StoppedForTarget())
        return {};
    switch (stop.Check) {
    case uclNvif::Confirmation::Other:
        return IdText(31110, {TextBeside(first, *stop.OnLine), TextBeside(*stop.OnLine, first)});
    case uclNvif::Confirmation::NotKnown: return IdText(31111, {NotKnownText(stop)});
    default: return {};
    }
}

QString ReadKeptBack(const uclNvif& link, const ReadStart& start)
{
    if (!start.Watch)
        return {};
    DetectorIdentity first;
    first.SerialNo = start.SerialNo.value_or(QString());
    return KeptBackFrom(link, first);
}

ReadVerdict EndRead(uclNvif& link, const ReadStart& start, const clsInstrument& read)
{
    // A read that spans a reconnect may hold two detectors' values, whatever they say.
    if (link.ConnectionId() != start.Connection || !link.Connected())
        return {ReadEnd::ConnectionEnded, IdText(30837)};
    // The read stands for the detector whose whole identity (serial number, station, user, dummy serial) it
    // holds, when the detector says the same at its end, and the serial number before its first frame too
    // where that read named one. An opening read that named none leaves the serial number to the end read.
    const DetectorIdentity inRead = DetectorIdentity::Whole(read);
    const quint64 exchanges = link.LastExchange().Number;
    const std::optional<DetectorIdentity> atEnd = link.IdentityOnLine(inRead, true);
    if (link.ConnectionId() != start.Connection || !link.Connected())
        return {ReadEnd::ConnectionEnded, IdText(30837)};
    if (!atEnd) {
        const uclNvif::ExchangeReport& check = link.LastExchange();
        return {ReadEnd::NotKnown,
                IdText(31111, {NotKnownText(check, check.Number != exchanges, link.CheckHeldUp())})};
    }
    DetectorIdentity atStart = inRead;
    if (start.SerialNo && *start.SerialNo != inRead.SerialNo) {
        atStart = {};
        atStart.SerialNo = *start.SerialNo;
    }
    if (atStart != inRead || *atEnd != inRead) {
        const DetectorIdentity& first = atStart != inRead ? atStart : inRead;
        return {ReadEnd::Changed, IdText(31110, {TextBeside(first, *atEnd), TextBeside(*atEnd, first)})};
    }
    return {};
}

WriteStart BeforeWrite(uclNvif& link, const QString& command, quint64 connection)
{
    WriteStart start;
    // A page that stands for no detector names none to write to: whatever answers is not the one meant.
    if (!link.Target()) {
        start.Stop = IdText(31127, {command});
        return start;
    }
    if (!InConnection(link, connection))
        return start;
    const uclNvif::TargetReport check = link.ConfirmTarget(true);
    start.OnLine = check.OnLine;
    switch (check.Check) {
    case uclNvif::Confirmation::Confirmed: break;
    case uclNvif::Confirmation::NotKnown: start.Stop = IdText(31121, {command, NotKnownText(check)}); break;
    case uclNvif::Confirmation::Other:
        start.Stop = IdText(31120, {command, TextBeside(*check.OnLine, *link.Target()),
                                    TextBeside(*link.Target(), *check.OnLine)});
        break;
    case uclNvif::Confirmation::NoTarget: start.Stop = IdText(31124, {command}); break;
    }
    return start;
}

namespace {

// Frame heads as the texts list them: "Warning (A1,W), Data Clear (XC,W)".
QString FrameList(const std::vector<QByteArray>& heads, const QString& command)
{
    QStringList names;
    for (const QByteArray& head : heads)
        names << CommandStops::WriteName(head, command);
    names.removeDuplicates();
    return names.join(IdText(30762));
}

// Another detector answered after a time in which none did: under the cradle's rule every frame the detector
// meant answered before it went to that one, and none to the other.
QString BreakText(const uclNvif& link, const QString& command, const DetectorIdentity& meant,
                  const DetectorIdentity& onLine)
{
    const uclNvif::ScopeFrames& frames = link.FramesOfScope();
    QStringList parts;
    if (!frames.Taken.empty())
        parts << IdText(31130, {FrameList(frames.Taken, command)});
    if (!frames.Unanswered.isEmpty())
        parts << IdText(31131, {CommandStops::WriteName(frames.Unanswered, command)});
    if (parts.isEmpty())
        parts << IdText(31132);
    // Sentences follow one another as each language writes them (a blank after a full stop in English only).
    QString said = parts.takeFirst();
    for (const QString& part : parts)
        said = IdText(30834, {said, part});
    return IdText(31129, {command, TextBeside(meant, onLine), TextBeside(onLine, meant), said});
}

// meant: the detector the command began on, as it was read (not what an identity write of it meant to leave). What
// the text says was sent is what the link says left it: nothing that left is told as nothing sent, whatever the
// command meant to send.
QString EndText(const uclNvif& link, const QString& command, const std::optional<DetectorIdentity>& meant,
                const uclNvif::TargetReport& report)
{
    if (!meant)
        return {};
    const std::vector<QByteArray>& left = link.FramesOfScope().Left;
    const bool known = report.Check != uclNvif::Confirmation::NotKnown && report.OnLine;
    if (left.empty()) {
        if (!known)
            return IdText(31121, {command, NotKnownText(report)});
        return IdText(31120, {command, TextBeside(*report.OnLine, *meant), TextBeside(*meant, *report.OnLine)});
    }
    const QString reached = FrameList(left, command);
    if (!known)
        return IdText(31123, {command, NotKnownText(report), reached, meant->Text()});
    if (report.AfterBreak)
        return BreakText(link, command, *meant, *report.OnLine);
    // No time in which none answered: the change came between two frames, and which one went where is not known.
    return IdText(31122, {command, TextBeside(*meant, *report.OnLine), TextBeside(*report.OnLine, *meant), reached});
}

// The check that stopped the command for its detector: its end check, or the one that kept a frame back.
const uclNvif::TargetReport* StoppingCheck(const uclNvif& link)
{
    if (link.EndCheck() && link.EndCheck()->Check != uclNvif::Confirmation::Confirmed)
        return &*link.EndCheck();
    if (link.StoppedForTarget())
        return &link.TargetStop();
    return nullptr;
}

} // namespace

QString StoppedText(const uclNvif& link, const QString& command)
{
    const uclNvif::TargetReport* check = StoppingCheck(link);
    if (!check)
        return {};
    switch (check->Check) {
    case uclNvif::Confirmation::Other:
    case uclNvif::Confirmation::NotKnown: return EndText(link, command, link.ScopeBegan(), *check);
    case uclNvif::Confirmation::NoTarget: return IdText(31124, {command});
    case uclNvif::Confirmation::Confirmed: break;
    }
    return {};
}

bool ChangedAfterBreak(const uclNvif& link)
{
    const uclNvif::TargetReport* check = StoppingCheck(link);
    return check && check->Check == uclNvif::Confirmation::Other && check->AfterBreak;
}

} // namespace DetectorCheck
