// Which detector a read and a write stand for, in both programs: the one the detector says it is (its serial
// number; where it has none, the identity fields a read holds), made sure of on the wire at the moments a
// swap could have happened, not the port it sits behind, which may stay open while another detector takes
// the cradle. The connection rule stays beside it: a read or a write that spans a reconnect stands for
// neither detector whatever they say.
#pragma once

#include "link/uclNvif.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class clsInstrument;
class CommandHost;

struct DetectorIdentity
{
    QString SerialNo; // empty: the detector has none, and the fields below tell it from another
    qint32 RomNumber = 0;
    QString UserID;
    QString StationID;
    QString DummySerial;

    // What the instrument says of the detector it was read from. A serial number alone names a detector; the
    // other fields are kept only where there is none.
    static DetectorIdentity Of(const clsInstrument& instrument);
    bool HasSerial() const { return !SerialNo.isEmpty(); }
    // As the texts name it: "serial number NV…", or the station and user of one without.
    QString Text() const;

    friend bool operator==(const DetectorIdentity&, const DetectorIdentity&) = default;
};

namespace DetectorCheck {

// The identity of the detector on the line now: one "IN,R" (the shortest read that names a detector), or
// the five identity reads when like has no serial number or the detector answers none. Nothing when the
// detector did not answer; the link's LastExchange() says how.
std::optional<DetectorIdentity> ReadNow(uclNvif& link, const std::optional<DetectorIdentity>& like);

// --- Reads ---

// A read's start: its connection and the serial number the detector gave right before the read's first
// frame (none when it gave no answer).
struct ReadStart
{
    quint64 Connection = 0;
    std::optional<QString> SerialNo;
};
ReadStart StartRead(uclNvif& link);

// How a whole read ended: it stands for the detector only when the link stayed in the connection it began
// in and the detector says at its end what it said at its start and in the read. Otherwise it stands for
// neither: nothing it produced (the page, the stored detector and histories, the settings record, the
// "Complete" line) is kept, and Text says why.
enum class ReadEnd
{
    Stands,
    ConnectionEnded, // the link met another detector, or lost the line
    Changed,         // another detector answers at the end
    NotKnown,        // the detector did not answer the identity read at the end
};
struct ReadVerdict
{
    ReadEnd End = ReadEnd::Stands;
    QString Text; // empty when the read stands
    bool Stands() const { return End == ReadEnd::Stands; }
};
// After the read's last frame (the settings and the histories): read holds what the read gave.
ReadVerdict EndRead(uclNvif& link, const ReadStart& start, const clsInstrument& read);

// --- Writes ---

// Right before the first frame of a write bound to connection: the detector on the line is the one the page
// was read from (read; none when the page rests on no read: then whatever is on the line, as it is now).
// command names the write as the user knows it. OnLine is what the detector said; Stop, when not empty, why
// nothing may be sent. Once connection has ended nothing is asked: the link sends none of the write's frames
// and says so.
struct WriteStart
{
    std::optional<DetectorIdentity> OnLine;
    QString Stop;
    bool Go() const { return Stop.isEmpty(); }
};
WriteStart BeforeWrite(uclNvif& link, const std::optional<DetectorIdentity>& read, const QString& command,
                       quint64 connection);
// The same, telling the user (the red line and the box titled title) when it stops the write.
WriteStart ConfirmBeforeWrite(uclNvif& link, CommandHost& host, const std::optional<DetectorIdentity>& read,
                              const QString& command, quint64 connection, const QString& title);
// Right after a write bound to connection that sent frames: a swap between two of its frames that no frame
// could see is found here. Empty when the detector on the line is still expected (or connection has ended:
// the link told that); else what may have reached which detector (sent: the frames that went, as the user
// knows them).
QString AfterWrite(uclNvif& link, const std::optional<DetectorIdentity>& expected, const QString& command,
                   const QString& sent, quint64 connection);

} // namespace DetectorCheck
