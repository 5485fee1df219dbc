// The detail grid of the data page, built without a window: a folder's Property/Value form, the newest
// records of an event log or sensor history, the two newest records of a calibration history or bump
// test, and the property sheet of an interval or alarm trend.
#pragma once

#include "logger/pagelogic/DetailSheet.h"

#include <QString>

#include <array>

namespace platform {
class Db;
}

// Where the displays read from.
struct LogDetailContext
{
    QString DatabasePath;
    QString DataFolder; // trend files, under two-digit year and month folders
};

namespace LogDetail {

// The sheet of one list item, chosen by the key's last letter: "#", S, T, U, M and the type-folder
// letters give the folder form; G, K, H, V, W, P, Q and b the log's display (and select that log);
// any other letter the bare frame. Every query binds its values and runs on one connection of this
// call. A database failure gives the bare frame with Error set.
DetailSheet BuildLogDetail(const QString& key, const LogDetailContext& context);

// The readings of gases 1 to 4 at an alarm trend's alarm moment (record 361 of its trend file). A log
// without a Log_Head row, a missing or unreadable file or one of fewer records gives -101 (no data);
// so does a gas whose bytes lie past the end of the file, and a row whose FolderID or Names would lead
// out of the data folder, which *refused names in a line. False, with the reason, only when the database
// could not be read.
bool ReadAlarmPointValues(qint64 seqNo, platform::Db& db, const QString& dataFolder, std::array<float, 4>& values,
                          QString* error = nullptr, QStringList* refused = nullptr);

// Why a stored trend log's file is neither read nor deleted (its FolderID or Names would lead out of the
// data folder, or its FolderID is damaged), in the words of the serial log; empty when its file may be
// read, and for a log that is no trend log or is not stored. False, with the reason, only when the
// database could not be read.
bool TrendFileRefusal(qint64 seqNo, platform::Db& db, const QString& dataFolder, QString& refusal,
                      QString* error = nullptr);

// The record of the alarm moment in an alarm trend's file.
inline constexpr int kAlarmRecord = 361;

} // namespace LogDetail
