// The detector a read or a write stands for, known by what it says it is.
#include "common/DetectorIdentity.h"

#include "common/CommandHost.h"
#include "common/CommandStops.h"
#include "instrument/clsInstrument.h"
#include "messages/Messages.h"

namespace {

QString IdText(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// A blank identity text is held as dashes.
bool Blank(const QString& text)
{
    // An empty text never enters the loop and so counts as blank, as "-- -" does; "A-1" is not
    // blank, because the A ends the loop.
    for (const QChar c : text) {
        if (c != u'-' && !c.isSpace())
            return false;
    }
    return true;
}

// Dashes become an empty text so that HasSerial(), which tests only for emptiness, sees no serial
// number. Any other text comes back untrimmed, so "A1 " and "A1" stay two different identities.
QString OrBlank(const QString& text)
{
    return Blank(text) ? QString() : text;
}

bool InConnection(const uclNvif& link, quint64 connection)
{
    return link.Connected() && link.ConnectionId() == connection;
}

} // namespace

DetectorIdentity DetectorIdentity::Of(const clsInstrument& instrument)
{
    DetectorIdentity id;
    id.SerialNo = OrBlank(instrument.SerialNo());
    // Leaving here keeps the other fields at their defaults. The comparison covers every field, so
    // two reads with one serial number are equal even where their station or user differs.
    if (id.HasSerial())
        return id;
    id.RomNumber = instrument.RomNumber();
    id.UserID = OrBlank(instrument.UserID());
    id.StationID = OrBlank(instrument.StationID());
    id.DummySerial = OrBlank(instrument.DummySerial());
    return id;
}

QString DetectorIdentity::Text() const
{
    if (HasSerial())
        return IdText(31112, {SerialNo});
    return IdText(31113, {StationID, UserID});
}

namespace DetectorCheck {

std::optional<DetectorIdentity> ReadNow(uclNvif& link, const std::optional<DetectorIdentity>& like)
{
    clsInstrument said;
    // Only an identity known to have no serial number skips the serial read. An unanswered serial
    // read ends in nothing; it does not fall through to the other fields, which would give an
    // identity of another form.
    if (!like || like->HasSerial()) {
        if (!link.GetSerialNo(&said))
            return std::nullopt;
        if (!Blank(said.SerialNo()))
            return DetectorIdentity::Of(said);
    }
    // No serial number to go by: the fields a read holds tell the detector.
    if (!link.GetRomNo(&said))
        return std::nullopt;
    return DetectorIdentity::Of(said);
}

ReadStart StartRead(uclNvif& link)
{
    ReadStart start;
    start.Connection = link.ConnectionId();
    clsInstrument said;
    // Two cases stay apart: no answer leaves SerialNo unset, and EndRead then skips its start
    // check; a blank answer sets it to an empty text, which EndRead does compare.
    if (link.Connected() && link.GetSerialNo(&said))
        start.SerialNo = OrBlank(said.SerialNo());
    return start;
}

ReadVerdict EndRead(uclNvif& link, const ReadStart& start, const clsInstrument& read)
{
    // A read that spans a reconnect may hold two detectors' values, whatever they say.
    if (link.ConnectionId() != start.Connection || !link.Connected())
        return {ReadEnd::ConnectionEnded, IdText(30837)};
    const DetectorIdentity inRead = DetectorIdentity::Of(read);
    // Noted before the identity read: if the number has not moved afterwards, LastExchange() still
    // describes an earlier exchange, and the text must not present it as this read's.
    const quint64 exchanges = link.LastExchange().Number;
    const std::optional<DetectorIdentity> atEnd = ReadNow(link, inRead);
    // The identity read can itself run into the end of the connection. Testing that before atEnd
    // reports a lost line as ConnectionEnded, not as NotKnown.
    if (link.ConnectionId() != start.Connection || !link.Connected())
        return {ReadEnd::ConnectionEnded, IdText(30837)};
    if (!atEnd) {
        const uclNvif::ExchangeReport& check = link.LastExchange();
        return {ReadEnd::NotKnown,
                IdText(31111, {CommandStops::ReadText(check, check.Number != exchanges, false)})};
    }
    // The serial number before the read's first frame, the read's own and the one at its end are one; a
    // detector without one gives the same identity fields at the end as in the read.
    DetectorIdentity atStart = inRead;
    if (start.SerialNo && *start.SerialNo != inRead.SerialNo) {
        // The fields of the read belong to its own detector, so they are dropped before the
        // start's serial number goes in.
        atStart = {};
        atStart.SerialNo = *start.SerialNo;
    }
    if (atStart != inRead || *atEnd != inRead) {
        // The text names the first identity that differs. Start A, read B, end B gives A and B;
        // start A, read A, end B gives A and B too.
        const DetectorIdentity& first = atStart != inRead ? atStart : inRead;
        return {ReadEnd::Changed, IdText(31110, {first.Text(), atEnd->Text()})};
    }
    return {};
}

WriteStart BeforeWrite(uclNvif& link, const std::optional<DetectorIdentity>& read, const QString& command,
                       quint64 connection)
{
    WriteStart start;
    // Go() is true here although OnLine is empty, so a caller that uses OnLine has to test it
    // first.
    if (!InConnection(link, connection))
        return start;
    const quint64 exchanges = link.LastExchange().Number;
    start.OnLine = ReadNow(link, read);
    if (!start.OnLine) {
        const uclNvif::ExchangeReport& check = link.LastExchange();
        start.Stop = IdText(31121, {command, CommandStops::ReadText(check, check.Number != exchanges, false)});
    } else if (read && *start.OnLine != *read) {
        start.Stop = IdText(31120, {command, start.OnLine->Text(), read->Text()});
    }
    return start;
}

WriteStart ConfirmBeforeWrite(uclNvif& link, CommandHost& host, const std::optional<DetectorIdentity>& read,
                              const QString& command, quint64 connection, const QString& title)
{
    const WriteStart start = BeforeWrite(link, read, command, connection);
    if (!start.Go())
        CommandStops::Tell(host, start.Stop, title);
    return start;
}

QString AfterWrite(uclNvif& link, const std::optional<DetectorIdentity>& expectedOrNone, const QString& command,
                   const QString& sent, quint64 connection)
{
    // An empty text means there is nothing to tell, not that the detector was confirmed: without
    // an expected identity, or after the connection ended, no question goes out.
    if (!expectedOrNone || !InConnection(link, connection))
        return {};
    const DetectorIdentity& expected = *expectedOrNone;
    const quint64 exchanges = link.LastExchange().Number;
    const std::optional<DetectorIdentity> now = ReadNow(link, expected);
    if (!now) {
        const uclNvif::ExchangeReport& check = link.LastExchange();
        return IdText(31123, {command, CommandStops::ReadText(check, check.Number != exchanges, false), sent,
                              expected.Text()});
    }
    if (*now != expected)
        return IdText(31122, {command, expected.Text(), now->Text(), sent});
    return {};
}

} // namespace DetectorCheck
