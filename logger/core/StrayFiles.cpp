// Removal of the remains of a stopped import or database creation, by our own name patterns only.
#include "logger/core/StrayFiles.h"

#include "logger/core/CreateDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace modMain {

namespace {

// Removes the files of folder whose names begin and end as a stray's must and match pattern whole; adds
// them to removed. A month folder holds many trend files, none of which is a stray: only the names with
// the stray's ends are looked at.
void RemoveMatching(const QString& folder, QLatin1StringView prefix, QLatin1StringView suffix,
                    const QRegularExpression& pattern, QStringList& removed)
{
    const QDir dir(folder);
    bool any = false;
    for (const QString& name : platform::SafeFile::NamesLike(folder, prefix, suffix)) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (QFile::remove(path)) {
            removed << path;
            any = true;
        }
    }
    QString ignored;
    if (any)
        platform::SafeFile::FlushFolder(folder, ignored);
}

} // namespace

QStringList RemoveStrayFiles(const QString& dataLocation, const QString& dataFolder, platform::DbRun* run,
                             PendingRemovals pending)
{
    QStringList removed;
    // QTemporaryFile fills the six places with letters and digits.
    static const QRegularExpression database(QStringLiteral("^Nivora-new-[A-Za-z0-9]{6}\\.tmp(-journal|-wal|-shm)?$"));
    static const QRegularExpression staged(QStringLiteral("^.+\\.Dat\\.[A-Za-z0-9]{6}\\.part$"));
    static const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
    // A month folder of one digit too: a folder id such as "7/23" leads to Data/23/7.
    static const QRegularExpression monthDigits(QStringLiteral("^\\d\\d?$"));
    if (!dataLocation.isEmpty())
        RemoveMatching(dataLocation, QLatin1StringView("Nivora-new-"), {}, database, removed);
    if (dataFolder.isEmpty())
        return removed;
    // The trend files a deletion stopped after its commit still owed.
    DropOldRemovalsList(dataFolder);
    if (!dataLocation.isEmpty() && pending == PendingRemovals::Now)
        removed << RemovePendingRemovals(QDir(dataLocation).filePath(QString::fromLatin1(kDatabaseFileName)), dataFolder,
                                         nullptr, run);
    const QDir data(dataFolder);
    for (const QString& year : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!twoDigits.match(year).hasMatch())
            continue;
        const QDir yearDir(data.filePath(year));
        for (const QString& month : yearDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (monthDigits.match(month).hasMatch())
                RemoveMatching(yearDir.filePath(month), {}, QLatin1StringView(".part"), staged, removed);
    }
    return removed;
}

} // namespace modMain
