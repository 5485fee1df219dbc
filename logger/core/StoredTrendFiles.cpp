// Stored trend logs' files as the rows lead to them, and the removals a committed deletion still owes.
#include "logger/core/StoredTrendFiles.h"

#include "instrument/modTrendFile.h"
#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace modMain {

namespace {

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An entry as a deletion writes it: "yy/mm/name.Dat", the year and month folders as a folder id leads to
// them, no part that leads up or elsewhere.
bool ProperEntry(QStringView entry)
{
    const qsizetype month = entry.indexOf(u'/');
    const qsizetype name = entry.indexOf(u'/', month + 1);
    if (month < 0 || name < 0 || entry.indexOf(u'/', name + 1) >= 0 || entry.contains(u'\\') || entry.contains(u':'))
        return false;
    const QStringView file = entry.sliced(name + 1);
    return IsTrendFolderPart(entry.first(month)) && IsTrendFolderPart(entry.sliced(month + 1, name - month - 1))
           && file.endsWith(u".Dat") && file.size() > 4;
}

// The device and inode of the file path leads to, links followed.
std::optional<QPair<qint64, qint64>> FileAt(const QString& path)
{
    struct stat st{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QPair<qint64, qint64>{qint64(st.st_dev), qint64(st.st_ino)};
}

} // namespace

void FolderIdParts(const QString& folderId, QString& year, QString& month)
{
    year = folderId.right(2);
    month = folderId.left(2);
    if (folderId.size() == 4 && !month.at(1).isLetterOrNumber())
        month.truncate(1);
}

bool IsTrendFolderPart(QStringView part)
{
    return !part.isEmpty() && part.size() <= 2 && part != u"." && part != u".." && !part.contains(u'/')
           && !part.contains(u'\\') && !part.contains(u':');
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
    m_rowFiles.clear();
    m_files.reset();
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (!db.exec(q, QStringLiteral("SELECT FolderID, Names FROM Log_Head WHERE Types IN (1, 2)"))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QString root = CleanAbsolute(dataFolder);
    QHash<QString, QString> folderOf; // a FolderID -> its month folder, clean
    while (q.next()) {
        const QString names = q.value(1).toString();
        if (names.trimmed().isEmpty())
            continue;
        const QString folderId = q.value(0).toString();
        auto folder = folderOf.constFind(folderId);
        if (folder == folderOf.constEnd())
            folder = folderOf.insert(folderId, QDir::cleanPath(TrendFolderOf(root, folderId)));
        // A clean name holds no "/" and is no "." or "..": the path needs no cleaning past its folder.
        const QString name = u'/' + modTrendFile::CleanFileName(names) + QLatin1String(".Dat");
        const QString path = *folder + name;
        m_paths.insert(path);
        if (const QString& canonical = Canonical(*folder); !canonical.isEmpty() && canonical != *folder)
            m_paths.insert(canonical + name);
        m_rowFiles << path;
    }
    return true;
}

bool StoredTrendFiles::Names(const QString& path) const
{
    if (NamedByName(CleanAbsolute(path)))
        return true;
    const std::optional<QPair<qint64, qint64>> file = FileAt(path);
    return file && IsStoredFile(file->first, file->second);
}

bool StoredTrendFiles::Names(const QString& cleanPath, qint64 device, qint64 inode) const
{
    return NamedByName(cleanPath) || IsStoredFile(device, inode);
}

bool StoredTrendFiles::NamedByName(const QString& cleanPath) const
{
    if (m_paths.contains(cleanPath))
        return true;
    // The file need not be there yet: its folder's links are followed, once per folder.
    const qsizetype slash = cleanPath.lastIndexOf(u'/');
    const QString folder = cleanPath.left(slash);
    const QString& canonical = Canonical(folder);
    return !canonical.isEmpty() && canonical != folder && m_paths.contains(canonical + cleanPath.mid(slash));
}

const QString& StoredTrendFiles::Canonical(const QString& folder) const
{
    auto found = m_folders.constFind(folder);
    if (found == m_folders.constEnd())
        found = m_folders.insert(folder, QFileInfo(folder).canonicalFilePath());
    return *found;
}

bool StoredTrendFiles::IsStoredFile(qint64 device, qint64 inode) const
{
    if (!m_files) {
        m_files.emplace();
        for (const QString& path : m_rowFiles)
            if (const std::optional<QPair<qint64, qint64>> file = FileAt(path))
                m_files->insert(*file);
    }
    return m_files->contains({device, inode});
}

bool MarkPendingRemovals(platform::Db& db, const QString& dataFolder, const QStringList& files, QString* error)
{
    if (files.isEmpty())
        return true;
    if (!AddPendingRemovalTable(db, error))
        return false;
    QSqlQuery insert = db.newQuery();
    const QString sql = QStringLiteral("INSERT INTO %1 (SeqNo, Entry, Device, Inode, Size, Modified, Changed) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)")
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
        if (!ProperEntry(entry) || marked.contains(entry))
            continue;
        const std::optional<platform::SafeFile::FileIdentity> id = platform::SafeFile::RegularFileIdentity(file);
        if (!id)
            continue;
        marked.insert(entry);
        if (!db.execPrepared(insert,
                             {++seqNo, entry, id->device, id->inode, id->size, id->modifiedNs, id->changedNs})) {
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
    // A damaged file may not say which files its logs still lead to: nothing is removed on its word.
    if (!platform::Db::DamageFound(databasePath).isNull())
        return removed;
    platform::Db db(databasePath);
    const QString table = QString::fromLatin1(kPendingRemovalTable);
    if (!db.isOpen() || !db.hasTable(table))
        return removed;
    // Marks of older versions carry no status-change time.
    const bool changedKnown = db.hasColumn(table, QStringLiteral("Changed"));
    if (!db.lastError().isEmpty())
        return removed;
    struct Mark
    {
        qint64 seqNo;
        QString entry;
        std::optional<platform::SafeFile::FileIdentity> id; // nothing: the mark cannot tell its file
    };
    std::vector<Mark> marks;
    {
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, QStringLiteral("SELECT SeqNo, Entry, Device, Inode, Size, Modified, %1 FROM %2 ORDER BY SeqNo")
                            .arg(changedKnown ? QStringLiteral("Changed") : QStringLiteral("NULL"), table)))
            return removed; // not judged: the marks stay
        while (q.next()) {
            Mark mark{q.value(0).toLongLong(), q.value(1).toString(), std::nullopt};
            if (!q.value(6).isNull())
                mark.id = platform::SafeFile::FileIdentity{q.value(2).toLongLong(), q.value(3).toLongLong(),
                                                           q.value(4).toLongLong(), q.value(5).toLongLong(),
                                                           q.value(6).toLongLong()};
            marks.push_back(std::move(mark));
        }
        if (q.lastError().isValid())
            return removed; // read only in part: not judged either
    }
    if (marks.empty())
        return removed;
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return removed;
    const QString base = CleanAbsolute(dataFolder) + u'/';
    StoredTrendFiles read;
    QHash<QString, bool> inside; // a month folder as named -> whether it lies in the data folder
    QSet<QString> flush;
    std::vector<qint64> kept; // marks of files that would not go: tried again next time
    for (const Mark& mark : marks) {
        // A mark that cannot tell its file, or names no month folder's file: nothing is removed for it.
        if (!mark.id || !ProperEntry(mark.entry))
            continue;
        const QString path = base + mark.entry;
        const QString folder = path.left(path.lastIndexOf(u'/'));
        auto in = inside.constFind(folder);
        if (in == inside.constEnd()) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            in = inside.insert(folder, !canonical.isEmpty() && canonical.startsWith(root + u'/'));
        }
        if (!*in)
            continue; // not ours to remove: it stays
        // The one look at the file: gone, or another file (or no regular file) at its name, leaves nothing
        // to remove for it.
        std::optional<platform::SafeFile::FileIdentity> now = platform::SafeFile::RegularFileIdentity(path);
        if (!now || *now != *mark.id)
            continue;
        if (!named) {
            // Read once, when the first marked file is found still there, and that file looked at again.
            if (!read.Read(db, dataFolder))
                return removed;
            named = &read;
            now = platform::SafeFile::RegularFileIdentity(path);
            if (!now || *now != *mark.id)
                continue;
        }
        if (named->Names(path, now->device, now->inode))
            continue; // a stored log still leads to it: it stays
        if (QFile::remove(path)) {
            removed << path;
            flush.insert(folder);
        } else if (platform::SafeFile::RegularFileIdentity(path)) {
            kept.push_back(mark.seqNo);
        }
    }
    for (const QString& folder : std::as_const(flush)) {
        QString ignored;
        platform::SafeFile::FlushFolder(folder, ignored);
    }
    // The marks read, less the kept ones, go by ranges of SeqNo: a few statements however many marks.
    platform::DbTransaction tx(db);
    QSqlQuery drop = db.newQuery();
    bool ok = tx.isActive()
              && db.prepare(drop, QStringLiteral("DELETE FROM %1 WHERE SeqNo >= ? AND SeqNo <= ?").arg(table));
    qint64 from = marks.front().seqNo;
    for (const qint64 stays : kept) {
        if (ok && stays > from)
            ok = db.execPrepared(drop, {from, stays - 1});
        from = stays + 1;
    }
    if (ok && from <= marks.back().seqNo)
        ok = db.execPrepared(drop, {from, marks.back().seqNo});
    if (ok)
        tx.commit();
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
