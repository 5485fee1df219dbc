// Stored trend logs' files as the rows lead to them, and the removals a committed deletion still owes.
#include "logger/core/StoredTrendFiles.h"

#include "instrument/modTrendFile.h"
#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtDebug>

#include <optional>
#include <vector>

namespace modMain {

namespace {

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An entry as a deletion writes it: "yy/mm/name.Dat", no part that leads up or elsewhere.
bool ProperEntry(const QString& entry)
{
    const QStringList parts = entry.split(u'/');
    if (parts.size() != 3 || entry.contains(u'\\') || entry.contains(u':'))
        return false;
    // A two-digit year; a month of two digits, or of one from a folder id such as "7/23".
    if (parts[0].size() != 2 || parts[0] == QLatin1String("..") || parts[1].isEmpty() || parts[1].size() > 2
        || parts[1] == QLatin1String(".") || parts[1] == QLatin1String(".."))
        return false;
    return parts[2].endsWith(QLatin1String(".Dat")) && parts[2].size() > 4;
}

} // namespace

void FolderIdParts(const QString& folderId, QString& year, QString& month)
{
    year = folderId.right(2);
    month = folderId.left(2);
    if (folderId.size() == 4 && !month.at(1).isLetterOrNumber())
        month.truncate(1);
}

QString TrendFolderOf(const QString& dataFolder, const QString& folderId)
{
    QString year;
    QString month;
    FolderIdParts(folderId, year, month);
    return QDir(dataFolder).filePath(year + QLatin1Char('/') + month);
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

bool MarkPendingRemovals(platform::Db& db, const QString& dataFolder, const QStringList& files, QString* error)
{
    if (files.isEmpty())
        return true;
    if (!AddPendingRemovalTable(db, error))
        return false;
    QSqlQuery insert = db.newQuery();
    const QString sql = QStringLiteral("INSERT INTO %1 (SeqNo, Entry, Device, Inode, Size, Modified) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(QLatin1String(kPendingRemovalTable));
    bool ok = false;
    qint64 seqNo =
        db.scalar(QStringLiteral("SELECT IFNULL(MAX(SeqNo), 0) FROM %1").arg(QLatin1String(kPendingRemovalTable)), {}, &ok)
            .toLongLong();
    if (!ok || !db.prepare(insert, sql)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QDir root(CleanAbsolute(dataFolder));
    QSet<QString> marked;
    for (const QString& file : files) {
        const QString entry = root.relativeFilePath(CleanAbsolute(file));
        const std::optional<platform::SafeFile::FileIdentity> id = platform::SafeFile::RegularFileIdentity(file);
        if (!ProperEntry(entry) || !id || marked.contains(entry))
            continue;
        marked.insert(entry);
        if (!db.execPrepared(insert, {++seqNo, entry, id->device, id->inode, id->size, id->modifiedNs})) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    return true;
}

QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder, const StoredTrendFiles* named)
{
    QStringList removed;
    if (dataFolder.isEmpty() || !QFileInfo(databasePath).isFile())
        return removed;
    platform::Db db(databasePath);
    if (!db.isOpen() || !db.hasTable(QString::fromLatin1(kPendingRemovalTable)))
        return removed;
    struct Mark
    {
        qint64 seqNo;
        QString entry;
        platform::SafeFile::FileIdentity id;
    };
    std::vector<Mark> marks;
    {
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, QStringLiteral("SELECT SeqNo, Entry, Device, Inode, Size, Modified FROM %1")
                            .arg(QLatin1String(kPendingRemovalTable))))
            return removed; // not judged: the marks stay
        while (q.next())
            marks.push_back({q.value(0).toLongLong(),
                             q.value(1).toString(),
                             {q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong(),
                              q.value(5).toLongLong()}});
    }
    if (marks.empty())
        return removed;
    StoredTrendFiles read;
    if (!named) {
        if (!read.Read(db, dataFolder))
            return removed;
        named = &read;
    }
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return removed;
    QHash<QString, bool> inside; // a month folder as named -> whether it lies in the data folder
    QSet<QString> flush;
    QVariantList done;
    for (const Mark& mark : marks) {
        const QString path = QDir(dataFolder).filePath(mark.entry);
        const std::optional<platform::SafeFile::FileIdentity> now =
            ProperEntry(mark.entry) ? platform::SafeFile::RegularFileIdentity(path) : std::nullopt;
        // Gone, or another file (or no regular file) at its name: nothing is left to remove for it.
        if (!now || *now != mark.id) {
            done << mark.seqNo;
            continue;
        }
        const QString folder = QFileInfo(path).path();
        auto in = inside.constFind(folder);
        if (in == inside.constEnd()) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            in = inside.insert(folder, !canonical.isEmpty() && canonical.startsWith(root + u'/'));
        }
        if (!*in || named->Names(path)) {
            done << mark.seqNo; // not ours to remove: it stays
            continue;
        }
        if (platform::SafeFile::RemoveIfSame(path, mark.id)) {
            removed << path;
            flush.insert(folder);
            done << mark.seqNo;
        } else if (!platform::SafeFile::RegularFileIdentity(path)) {
            done << mark.seqNo;
        } // else it will not go yet: tried again next time
    }
    for (const QString& folder : std::as_const(flush)) {
        QString ignored;
        platform::SafeFile::FlushFolder(folder, ignored);
    }
    if (!done.isEmpty()) {
        // One statement per mark, in one transaction: the marks of files still there stay.
        platform::DbTransaction tx(db);
        QSqlQuery drop = db.newQuery();
        bool ok = tx.isActive()
                  && db.prepare(drop, QStringLiteral("DELETE FROM %1 WHERE SeqNo = ?").arg(QLatin1String(kPendingRemovalTable)));
        for (qsizetype i = 0; ok && i < done.size(); ++i)
            ok = db.execPrepared(drop, {done.at(i)});
        if (ok)
            tx.commit();
    }
    return removed;
}

void DropOldRemovalsList(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return;
    const QString path = QDir(dataFolder).filePath(QString::fromLatin1(kOldRemovalsListName));
    // Only the name goes: unlinking never opens, reads or follows what it names.
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (QFile::remove(path)) {
            qInfo().noquote() << QStringLiteral("Removed the removal list %1 of an older version unread.").arg(path);
            QString ignored;
            platform::SafeFile::FlushFolder(dataFolder, ignored);
        }
    }
}

} // namespace modMain
