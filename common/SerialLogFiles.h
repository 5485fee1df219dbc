// The serial log's files beside the program: numbered copies of earlier runs, error copies, removal.
#pragma once

#include <QDateTime>
#include <QString>

namespace modMain {

inline constexpr char kSerialLogName[] = "SerialLog.log";
inline constexpr char kErrorLogFolder[] = "ErrorLogs";
inline constexpr int kSerialLogCopies = 9;
// How long a deleted file may take to disappear before the step counts as failed.
inline constexpr int kFileGoneBoundMs = 5000;

// "SerialLog<n>.log" in folder; n = 0 names "SerialLog.log" itself.
QString SerialLogPath(const QString& folder, int n);

// Keeps the logs of the last nine runs: copy n becomes copy n + 1 for n = 8 down to 1 (a missing number
// leaves its gap, which moves up with the others), then "SerialLog.log" becomes copy 1. A target in the
// way is deleted first. The first rename or delete that fails ends the rotation: false, reason in *error.
bool RotateSerialLogs(const QString& folder, QString* error = nullptr);

// Deletes path and lets events run until it is gone, at most boundMs. True when it is gone (or never was).
bool DeleteAndWait(const QString& path, int boundMs, QString* error = nullptr);

// Moves "SerialLog.log" into folder\ErrorLogs (created when missing) as "SerialLog_yyyymmdd_hhnnss.log"
// of now; a name already taken in the same second gets "_1", "_2", ... before ".log". *target is the
// new path, empty when there was no log to move. False (reason in *error) when the folder cannot be
// made or the move fails; the log then stays where it was.
bool SaveErrorLog(const QString& folder, const QDateTime& now, QString* target = nullptr, QString* error = nullptr);

} // namespace modMain
