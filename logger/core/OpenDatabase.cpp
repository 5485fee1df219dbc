// Start-up opening of the log database under its lock file.
#include "logger/core/OpenDatabase.h"

#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "platform/LockFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace modMain {

namespace {

OpenDatabaseResult EndWith(const QString& message)
{
    return {OpenDatabaseResult::Outcome::EndProgram, message};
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
    const QDir dir(location);
    app.DataFolder = dir.filePath(QString::fromLatin1(kTrendFolderName));
    // One level only: the data location itself must exist.
    if (!QFileInfo(app.DataFolder).isDir() && !dir.mkdir(QString::fromLatin1(kTrendFolderName))) {
        qWarning().noquote() << QStringLiteral("The folder %1 cannot be created.").arg(app.DataFolder);
        return EndWith(unusable);
    }
    app.DatabasePath = dir.filePath(QString::fromLatin1(kDatabaseFileName));
    QString reason;
    if (!QFileInfo::exists(app.DatabasePath) && !CreateDatabase(app.DatabasePath, &reason)) {
        qWarning().noquote() << reason;
        return EndWith(unusable);
    }

    // The lock: tested before anything of the file is changed, so a holder's lines stay as they are.
    const platform::LockFile::Result taken = lock.Acquire(
        LockFilePath(app.DatabasePath), {platform::LockFile::HostName(), platform::LockFile::LoginName()});
    if (taken != platform::LockFile::Result::Acquired) {
        // Never go on unlocked, even when the holder cannot be named.
        qWarning().noquote() << lock.LastError();
        const QStringList holder = lock.HolderLines();
        return EndWith(GetMessage(300, {holder.value(0), holder.value(1)}));
    }

    // Ours alone now: what a stopped import or creation left is removed before anything is stored.
    for (const QString& stray : RemoveStrayFiles(location, app.DataFolder))
        qInfo().noquote() << QStringLiteral("Removed the unfinished file %1.").arg(stray);

    if (!UpgradeDatabase(app.DatabasePath, &reason))
        return {OpenDatabaseResult::Outcome::UpgradeFailed, reason};
    return {};
}

} // namespace modMain
