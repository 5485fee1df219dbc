// Which detector a read and a write stand for, in both programs: the one the detector says it is (its serial
// number; where it has none, the identity fields a read holds), made sure of on the wire at the moments a
// swap could have happened, not the port it sits behind, which may stay open while another detector takes
// the cradle. The link itself sends a write only to the detector a write names (uclNvif::WriteTo) and keeps
// a read to the detector it began with after a silence (uclNvif::ReadOf); these checks tell the user. The
// connection rule stays beside it: a read or a write that spans a reconnect stands for neither detector
// whatever they say.
#pragma once

#include "link/LinkIdentity.h"
#include "link/uclNvif.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class clsInstrument;
class CommandHost;

namespace DetectorCheck {

// As the texts name the detector beside another: the station and user too where both share a serial number.
QString TextBeside(const DetectorIdentity& id, const DetectorIdentity& other);

// --- Reads ---

// A read's start: its connection and the serial number the detector gave right before the read's first
// frame (none when it gave no answer or refused: then the read's own identity fields tell the detector at
// its end). While it lives, a read frame after a silence goes only to the detector of that serial number.
struct ReadStart
{
    quint64 Connection = 0;
    std::optional<QString> SerialNo;
    std::unique_ptr<uclNvif::ReadOf> Watch;
    quint64 ImproperClocks = 0; // the reply checking's count before the read
};
ReadStart StartRead(uclNvif& link);
// The read's clock reply ("HC,R") came with a date that is no date: the detector's clock wants setting. Not for a
// clock read the detector refused or left unanswered, nor for a read stopped before it (another detector, a check
// that could not tell which one).
bool ClockImproper(const uclNvif& link, const ReadStart& start);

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
// A read that failed because the link met another detector after a silence in it (or could not tell which
// answered): why, as EndRead tells it; empty when the read failed otherwise.
QString ReadKeptBack(const uclNvif& link, const ReadStart& start);
// The same for any read of the ReadOf scope that named first (the memory image).
QString KeptBackFrom(const uclNvif& link, const DetectorIdentity& first);

// --- Writes ---

// Right before the first frame of a write bound to connection, inside the link's WriteTo scope that names its
// detector: the detector on the line is that one, made sure of on the wire now. command names the write as
// the user knows it. OnLine is what the detector said; Stop, when not empty, why nothing may be sent. Once
// connection has ended nothing is asked: the link sends none of the write's frames and says so.
struct WriteStart
{
    std::optional<DetectorIdentity> OnLine;
    QString Stop;
    bool Go() const { return Stop.isEmpty(); }
};
WriteStart BeforeWrite(uclNvif& link, const QString& command, quint64 connection);
// After a command's frames: what stopped it for its detector, as the user is told. The command's own end check
// (uclNvif::EndCheck) found another detector, or could not tell which one is connected; or a frame was kept back
// because another detector (or none it could tell) answered after a silence. Another detector answering after a
// time in which none did names what went to the one meant (the frames it took, the one it left unanswered);
// with no such time, what may have reached either: the changing frames the link says left, and where none did,
// that nothing was sent. Empty when neither stopped it.
QString StoppedText(const uclNvif& link, const QString& command);
// The command's detector changed in a time in which none answered (the texts above list its frames themselves).
bool ChangedAfterBreak(const uclNvif& link);

} // namespace DetectorCheck
