// What a command that stopped tells the user, in both programs: which way the detector's part of it ended
// (it refused, it did not answer, it went after the frame was sent, the frame was meant for a detector that
// is gone), naming the setting or the command and what was done before it; and the line and the box that
// carry it to where the user is looking.
#pragma once

#include "common/CommandHost.h"
#include "link/uclNvif.h"

#include <QString>

namespace CommandStops {

// The commands of one frame (with their completion queries) that a user starts.
enum class Command
{
    Clock,     // Date/Time Set
    PowerOff,  // Power Off
    Span,      // span calibration
    Zero,      // zero calibration
    DataClear, // Data Clear (the logger's), with its completion queries
};

// A settings write that did not go through: the frame that stopped it, how, and what was written before it.
// Empty when the write went through, or when this side could not send it (the serial log holds why).
QString WriteText(const uclNvif::WriteReport& report);

// The settings a write's detector acknowledged, as the texts list them: "Warning (A1,W), Alarm (A2,W)".
QString WrittenList(const uclNvif::WriteReport& report);

// A frame that changes a detector as the texts name it: the setting it writes, "Warning (A1,W)", or the
// command it belongs to, "Data Clear (XC,W)".
QString WriteName(const QByteArray& head, const QString& command);

// A command that did not end well, and what that means for the detector. Empty when it did, when this side
// could not send it, or when the user cancelled it.
QString CommandText(Command command, const uclNvif::ExchangeReport& report);

// The command as the texts name it: "Date and time", "Data clear".
QString CommandName(Command command);

// A read of the detector's settings that failed: the read the detector refused or left unanswered (naming
// the setting it reads), or that the detector went during it. ranExchange false: the read sent nothing (no
// detector, another command).
QString ReadText(const uclNvif::ExchangeReport& report, bool ranExchange, bool connectionEnded);

// The red lines of a command of one frame that did not end well: the program's failure line (failedText; 0
// for none), then why (CommandText). Returns what its box says once the program's commands are given back:
// why, or the failure line where why is not known; empty when neither is. A why found before the frame's
// report (found) is told in its place.
QString LogStop(CommandHost& host, Command command, const uclNvif::ExchangeReport& report, int failedText,
                const QString& found = {});

} // namespace CommandStops
