// Opening the log database at start-up: its folders, creation, the lock file and the upgrade.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>

#include <memory>

struct AppContext;

namespace platform {
class LockFile;
}

namespace modMain {

inline constexpr char kTrendFolderName[] = "Data";

// What the start-up does after OpenLogDatabase.
struct OpenDatabaseResult
{
    enum class Outcome
    {
        Opened,           // database ready and locked
        OpenedWithNotice, // database ready and locked; show Message (what was kept aside), then go on
        EndProgram,    // show Message, then end at once (no settings written, no lock to release)
        UpgradeFailed, // show Message (the database's reason), then go on
    };
    Outcome outcome = Outcome::Opened;
    QString Message;
    // After a run that did not end cleanly: the whole file's check, not started. Nothing is written to the
    // database until it passed; the start then owes what it left for it (RemoveAfterCheck).
    std::unique_ptr<platform::DbFileCheck> Check;
};

// The lock file beside a database path: the path less its last four characters, then ".LCK".
QString LockFilePath(const QString& databasePath);

// Sets DataFolder (DataLocation\Data) and DatabasePath (DataLocation\Nivora.mdb), takes the lock file with this
// machine's host name and the user's login name, then creates the folder and the database where missing (a start
// refused by the lock makes neither), and upgrades the database. A data location that cannot be used ends the program
// with text 301, one that cannot be written with the folder and the system's reason; a lock held by another run ends it
// with text 300 naming the holder, whose file is left as it is; a lock file that is a link, a folder, a device or a
// file with other names ends it naming that file, which is neither followed nor written; a database path that is a
// folder (or anything but a file) ends it naming that path. An empty database file is made anew, once a journal beside
// it is kept aside under another name (the user is told). When the last run did not end cleanly (its lock file was left
// behind), SQLite's quick check of the whole file is left to run once the window shows (Check): the start reads only,
// and leaves the trend files pending removal for after the check; a file the upgrade must complete is checked before
// it instead. When a read of the start (the pending removals, the probes) met damage, or when the upgrade fails, the
// quick check runs before anything is written: a damaged file ends the program with a message naming it, and nothing
// is written to it. The whole start waits at most once for another program's lock (in the run it is handed, else in
// its own); a lock outlasting it ends the program with the message naming the database.
OpenDatabaseResult OpenLogDatabase(AppContext& app, platform::LockFile& lock, platform::DbRun* run = nullptr);

// Once the check a start left passed: the trend files a deletion stopped after its commit still owed, which
// that start left for then. The removed files, for the log. Part of the run it is handed, when one.
QStringList RemoveAfterCheck(const AppContext& app, platform::DbRun* run = nullptr);

} // namespace modMain
