// Start-up opening of the log database under its lock file.
#include "logger/core/OpenDatabase.h"

#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <optional>

namespace modMain {

namespace {

OpenDatabaseResult EndWith(const QString& message)
{
    return {OpenDatabaseResult::Outcome::EndProgram, message};
}

constexpr int kUnwritableText = 30772;
constexpr int kDamagedText = 30773;

// SQLite's quick check before anything of this run is written: a damaged file is refused whole, so an
// import never adds to a malformed one. Empty when the run may go on.
QString RefusalOfDamage(const QString& path)
{
    platform::Db db(path);
    QString findings;
    std::optional<bool> sound;
    if (db.isOpen())
        sound = db.quickCheck(&findings);
    using Kind = platform::Db::ErrorKind;
    if (sound == false || (!sound && db.lastErrorKind() == Kind::Damaged))
        return GetMessage(kDamagedText, {path, findings.isEmpty() ? db.lastError() : findings});
    // Unchecked, the file is not written either: held by another program all along, it ends the run.
    if (!sound && db.lastErrorKind() == Kind::InUse)
        return db.lastError();
    // Any other failure is the upgrade's to report.
    return QString();
}

} // namespace

QString LockFilePath(const QString& databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral(".LCK");
}

OpenDatabaseResult OpenLogDatabase(AppContext& app, platform::LockFile& lock)
{
    // The folder and the database: any failure here means the data location cannot be used.
    const QString location = app.DataLocation;
    const QString unusable = GetMessage(301, {location});
    if (location.isEmpty() || !QFileInfo(location).isDir())
        return EndWith(unusable);
    // A read-only location is told as such, with the system's reason, before anything is made in it.
    if (const QString why = platform::SafeFile::FolderWriteProblem(location); !why.isEmpty())
        return EndWith(GetMessage(kUnwritableText, {location, why}));
    const QDir dir(location);
    app.DataFolder = dir.filePath(QString::fromLatin1(kTrendFolderName));
    // One level only: the data location itself must exist.
    if (!QFileInfo(app.DataFolder).isDir() && !dir.mkdir(QString::fromLatin1(kTrendFolderName))) {
        qWarning().noquote() << QStringLiteral("The folder %1 cannot be created.").arg(app.DataFolder);
        return EndWith(unusable);
    }
    app.DatabasePath = dir.filePath(QString::fromLatin1(kDatabaseFileName));
    QString reason;
    // An empty file holds no log: it is taken as a new database (SQLite would see no tables in it).
    const QFileInfo database(app.DatabasePath);
    const bool fresh = !database.exists() || (database.isFile() && database.size() == 0);
    if (fresh && !CreateDatabase(app.DatabasePath, &reason)) {
        qWarning().noquote() << reason;
        return EndWith(unusable);
    }

    // The lock: tested before anything of the file is changed, so a holder's lines stay as they are.
    const platform::LockFile::Result taken = lock.Acquire(
        LockFilePath(app.DatabasePath), {platform::LockFile::HostName(), platform::LockFile::LoginName()});
    if (taken == platform::LockFile::Result::Failed) {
        // Nobody holds it: the lock file could not be made or written, and the system says why.
        return EndWith(GetMessage(kUnwritableText, {location, lock.LastError()}));
    }
    if (taken != platform::LockFile::Result::Acquired) {
        // Never go on unlocked, even when the holder cannot be named.
        qWarning().noquote() << lock.LastError();
        const QStringList holder = lock.HolderLines();
        return EndWith(GetMessage(300, {holder.value(0), holder.value(1)}));
    }

    if (const QString refused = RefusalOfDamage(app.DatabasePath); !refused.isEmpty()) {
        qWarning().noquote() << refused;
        lock.Release();
        return EndWith(refused);
    }

    // Ours alone now: what a stopped import or creation left is removed before anything is stored.
    for (const QString& stray : RemoveStrayFiles(location, app.DataFolder))
        qInfo().noquote() << QStringLiteral("Removed the unfinished file %1.").arg(stray);

    if (!UpgradeDatabase(app.DatabasePath, &reason))
        return {OpenDatabaseResult::Outcome::UpgradeFailed, reason};
    return {};
}

} // namespace modMain
