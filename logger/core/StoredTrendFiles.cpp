// Stored trend logs' files as the rows lead to them, and the removals a committed deletion still owes.
#include "logger/core/StoredTrendFiles.h"

#include "instrument/modTrendFile.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace modMain {

namespace {

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString ListPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(kPendingRemovalsName));
}

// The list's entries; none when there is no list.
QStringList ReadList(const QString& dataFolder)
{
    QFile file(ListPath(dataFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString entry = QString::fromUtf8(line).trimmed();
        if (!entry.isEmpty() && !entries.contains(entry))
            entries << entry;
    }
    return entries;
}

// An entry as a deletion writes it: "yy/mm/name.Dat", no part that leads up or elsewhere.
bool ProperEntry(const QString& entry)
{
    const QStringList parts = entry.split(u'/');
    if (parts.size() != 3 || entry.contains(u'\\') || entry.contains(u':'))
        return false;
    for (int i = 0; i < 2; ++i)
        if (parts[i].size() != 2 || parts[i] == QLatin1String(".."))
            return false;
    return parts[2].endsWith(QLatin1String(".Dat")) && parts[2].size() > 4;
}

} // namespace

QString TrendFolderOf(const QString& dataFolder, const QString& folderId)
{
    return QDir(dataFolder).filePath(folderId.right(2) + QLatin1Char('/') + folderId.left(2));
}

QString TrendFilePathOf(const QString& dataFolder, const QString& folderId, const QString& names)
{
    return QDir(TrendFolderOf(dataFolder, folderId)).filePath(modTrendFile::CleanFileName(names) + QLatin1String(".Dat"));
}

bool StoredTrendFiles::Read(platform::Db& db, const QString& dataFolder, QString* error)
{
    m_paths.clear();
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (!db.exec(q, QStringLiteral("SELECT FolderID, Names FROM Log_Head WHERE Types IN (1, 2)"))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QString root = CleanAbsolute(dataFolder);
    QHash<QString, QString> folders; // a folder as named -> with its links followed
    while (q.next()) {
        const QString names = q.value(1).toString();
        if (names.trimmed().isEmpty())
            continue;
        const QString path = QDir::cleanPath(TrendFilePathOf(root, q.value(0).toString(), names));
        for (const QString& form : Forms(path, folders))
            m_paths.insert(form);
    }
    return true;
}

bool StoredTrendFiles::Names(const QString& path) const
{
    QHash<QString, QString> folders;
    for (const QString& form : Forms(CleanAbsolute(path), folders))
        if (m_paths.contains(form))
            return true;
    return false;
}

QStringList StoredTrendFiles::Forms(const QString& path, QHash<QString, QString>& folders)
{
    // As named; in its folder with the folder's links followed (the file need not be there yet); and,
    // when it is there, with its own link followed too.
    QStringList forms{path};
    const QFileInfo info(path);
    auto folder = folders.constFind(info.path());
    if (folder == folders.constEnd())
        folder = folders.insert(info.path(), QFileInfo(info.path()).canonicalFilePath());
    if (!folder->isEmpty())
        forms << *folder + u'/' + info.fileName();
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        forms << canonical;
    return forms;
}

bool AddPendingRemovals(const QString& dataFolder, const QStringList& files, QString* error)
{
    QStringList entries = ReadList(dataFolder);
    const QDir root(CleanAbsolute(dataFolder));
    for (const QString& file : files) {
        const QString entry = root.relativeFilePath(CleanAbsolute(file));
        if (ProperEntry(entry) && !entries.contains(entry))
            entries << entry;
    }
    QString why;
    if (platform::SafeFile::WriteWhole(ListPath(dataFolder), (entries.join(u'\n') + u'\n').toUtf8(), why))
        return true;
    if (error)
        *error = why;
    return false;
}

void DropPendingRemovals(const QString& dataFolder)
{
    if (QFile::remove(ListPath(dataFolder))) {
        QString ignored;
        platform::SafeFile::FlushFolder(dataFolder, ignored);
    }
}

QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder)
{
    QStringList removed;
    if (dataFolder.isEmpty() || !QFileInfo::exists(ListPath(dataFolder)))
        return removed;
    StoredTrendFiles named;
    {
        if (!QFileInfo(databasePath).isFile())
            return removed;
        platform::Db db(databasePath);
        if (!db.isOpen() || !named.Read(db, dataFolder))
            return removed; // not judged: the list stays
    }
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return removed;
    QSet<QString> folders;
    bool left = false;
    for (const QString& entry : ReadList(dataFolder)) {
        if (!ProperEntry(entry))
            continue;
        const QString path = QDir(dataFolder).filePath(entry);
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink())
            continue;
        // The entry removed is the one in its month folder, which must lie in the data folder.
        const QString folder = QFileInfo(file.path()).canonicalFilePath();
        if (folder.isEmpty() || !folder.startsWith(root + u'/') || named.Names(path))
            continue;
        if (QFile::remove(path)) {
            removed << path;
            folders.insert(file.path());
        } else {
            left = true; // tried again next time
        }
    }
    for (const QString& folder : std::as_const(folders)) {
        QString ignored;
        platform::SafeFile::FlushFolder(folder, ignored);
    }
    if (!left)
        DropPendingRemovals(dataFolder);
    return removed;
}

} // namespace modMain
