// Opening the log database at start-up: its folders, creation, the lock file and the upgrade.
#pragma once

#include <QString>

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
        Opened,        // database ready and locked
        EndProgram,    // show Message, then end at once (no settings written, no lock to release)
        UpgradeFailed, // show Message (the database's reason), then go on
    };
    Outcome outcome = Outcome::Opened;
    QString Message;
};

// The lock file beside a database path: the path less its last four characters, then ".LCK".
QString LockFilePath(const QString& databasePath);

// Sets DataFolder (DataLocation\Data, created when missing) and DatabasePath (DataLocation\Nivora.mdb,
// created when missing), takes the lock file with this machine's host name and the user's login name,
// and upgrades the database. A data location that cannot be used ends the program with text 301; a
// lock held by another run (or one that cannot be taken at all) ends it with text 300 naming the
// holder, whose file is left as it is.
OpenDatabaseResult OpenLogDatabase(AppContext& app, platform::LockFile& lock);

} // namespace modMain
