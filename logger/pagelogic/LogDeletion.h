// Deleting stored logs without a window: all data, every log below a folder, or one log, each with the
// detail rows and trend files that belong to them.
#pragma once

#include "logger/pagelogic/LogTree.h"

#include <QString>
#include <QStringList>

namespace platform {
class DbRun;
}

namespace LogDeletion {

// Each call opens its own connection. The row deletions of a call run in one transaction; trend files
// are removed only after it committed, so a failure (false, with the reason) leaves every row and file.
// The files to remove are marked in the database in that transaction (a refused or stopped deletion marks
// nothing), each by its identity, and a deletion stopped after its commit has them removed at the next
// start or deletion (modMain::RemovePendingRemovals); a different file put at a marked name stays. A trend file
// that a row left in Log_Head still leads to (another FolderID spelling, a link) is never removed.
// The tables of the latest calibration and bump test are never touched. A deletion waits at most once for
// another program's lock (in the platform::DbRun it is handed, else in its own), and nothing is written to a
// database found damaged. A deletion asked while another command of this program runs (from an event
// handled while a download waits) is refused whole, saying so.

// Empties Log_Head and every detail table, then removes each trend log's file (however its FolderID is
// written, "1" leading to Data/1/1 too, as long as it leads inside DataFolder) and the trend files (".Dat")
// of DataFolder's year and month folders (a month of one digit too) as they were at the commit (other files
// stay) with what a stopped import left (staged trend files, unfinished new databases), takes out the
// folders left empty, and makes DataFolder again when it is missing. Each FolderID's month folder is
// proved once, not each row's file; a swept month folder needs no proof.
bool DeleteAll(const QString& databasePath, const QString& dataFolder, QString* error, platform::DbRun* run = nullptr);

// Every log the filter selects, with the detail rows of every kind whose RelNo is one of theirs and the
// trend files of the trend logs among them. A filter that was not found deletes nothing. A row whose
// FolderID or Names would lead out of DataFolder, or whose FolderID is damaged, removes no file; *refused
// gets a line for each. *deleted, when given, gets the number of logs (Log_Head rows) deleted.
bool DeleteFolder(const QString& databasePath, const QString& dataFolder, const LogTree::NodeFilter& filter,
                  QString* error, QStringList* refused = nullptr, platform::DbRun* run = nullptr,
                  qint64* deleted = nullptr);

// The log of that kind and number, the kind's detail rows with that RelNo and, for a trend log, its file.
// *deleted, when given, gets the number of logs deleted: 0 when the database holds no such log.
bool DeleteLog(const QString& databasePath, const QString& dataFolder, qint32 logType, qint64 seqNo,
               QString* error, QStringList* refused = nullptr, platform::DbRun* run = nullptr,
               qint64* deleted = nullptr);

} // namespace LogDeletion
