// What an import or a database creation stopped dead (a crash, a kill, a power cut) leaves behind.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class DbRun;
}

namespace modMain {

// Whether RemoveStrayFiles takes the trend files pending removal too, or leaves them (and the database)
// for later: a start that may not write to the database yet.
enum class PendingRemovals
{
    Now,
    Later,
};

// Removes the files of our own temporary patterns and nothing else: staged trend files
// ("<name>.Dat.XXXXXX.part") in the two-digit year and month folders of dataFolder, and unfinished new
// databases ("Nivora-new-XXXXXX.tmp" with their "-journal", "-wal" or "-shm") in dataLocation. Only while
// the database lock is held, so no running import of ours is writing them. Then, unless left for later, the
// trend files a deletion stopped after its commit marked for removal (RemovePendingRemovals, with the
// database of dataLocation); an older version's removal list is taken away unread.
// The removed files, for the log. Part of the run it is handed, when one.
QStringList RemoveStrayFiles(const QString& dataLocation, const QString& dataFolder, platform::DbRun* run = nullptr,
                             PendingRemovals pending = PendingRemovals::Now);

} // namespace modMain
