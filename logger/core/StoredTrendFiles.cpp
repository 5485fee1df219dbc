// Stored trend logs' files as the rows lead to them, and the removals a committed deletion still owes.
#include "logger/core/StoredTrendFiles.h"

#include "instrument/modTrendFile.h"
#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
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
    m_placeFolders.clear();
    m_names.clear();
    m_places.clear();
    m_files.reset();
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT FolderID, Names FROM Log_Head WHERE Types IN (1, 2)"))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QString root = CleanAbsolute(dataFolder);
    QHash<QString, int> placeOf; // a FolderID -> the place its folder leads to
    while (q.next()) {
        const QString names = q.value(1).toString();
        if (names.trimmed().isEmpty())
            continue;
        const QString folderId = q.value(0).toString();
        auto place = placeOf.constFind(folderId);
        if (place == placeOf.constEnd()) {
            // A FolderID seen first: its folder, and the place that folder leads to, once.
            const QString named = QDir::cleanPath(TrendFolderOf(root, folderId));
            int found = m_places.value(named, -1);
            if (found < 0) {
                const QString canonical = Canonical(named);
                const QString& key = canonical.isEmpty() ? named : canonical;
                found = m_places.value(key, -1);
                if (found < 0) {
                    found = int(m_names.size());
                    m_placeFolders << key;
                    m_names.emplace_back();
                    m_places.insert(key, found);
                }
                m_places.insert(named, found);
            }
            place = placeOf.insert(folderId, found);
        }
        // A clean name holds no "/" and is no "." or "..": it names a file of the folder itself.
        m_names[size_t(*place)].insert(modTrendFile::CleanFileName(names));
    }
    // Rows read in part name only some of the files: the whole read fails.
    if (q.failed()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

bool StoredTrendFiles::Names(const QString& path) const
{
    const QString clean = CleanAbsolute(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (NamesAt(PlaceOf(clean.left(slash)), QStringView(clean).sliced(slash + 1)))
        return true;
    const std::optional<QPair<qint64, qint64>> file = FileAt(path);
    return file && IsStoredFile(file->first, file->second);
}

int StoredTrendFiles::PlaceOf(const QString& cleanFolder) const
{
    if (const int place = m_places.value(cleanFolder, -1); place >= 0)
        return place;
    // The file need not be there yet: its folder's links are followed, once per folder.
    const QString& canonical = Canonical(cleanFolder);
    return canonical.isEmpty() || canonical == cleanFolder ? -1 : m_places.value(canonical, -1);
}

bool StoredTrendFiles::NamesAt(int place, QStringView fileName) const
{
    return place >= 0 && fileName.endsWith(u".Dat") && m_names[size_t(place)].contains(fileName.chopped(4).toString());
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
        for (size_t place = 0; place < m_names.size(); ++place) {
            const QString folder = m_placeFolders.at(qsizetype(place)) + u'/';
            for (const QString& name : m_names[place])
                if (const std::optional<QPair<qint64, qint64>> file = FileAt(folder + name + QLatin1String(".Dat")))
                    m_files->insert(*file);
        }
    }
    return m_files->contains({device, inode});
}

bool MarkPendingRemovals(platform::Db& db, const QString& dataFolder, const QStringList& files, QString* error)
{
    if (files.isEmpty())
        return true;
    if (!AddPendingRemovalTable(db, error))
        return false;
    platform::DbQuery insert = db.newQuery();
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

QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder, const StoredTrendFiles* named,
                                  platform::DbRun* run)
{
    QStringList removed;
    if (dataFolder.isEmpty() || !QFileInfo(databasePath).isFile())
        return removed;
    // A damaged file may not say which files its logs still lead to: nothing is removed on its word.
    if (!platform::Db::DamageFound(databasePath).isNull())
        return removed;
    platform::Db db(databasePath, run);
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
        platform::DbQuery q = db.newQuery();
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
        if (q.failed())
            return removed; // read only in part: not judged either
    }
    if (marks.empty())
        return removed;
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return removed;
    const QString base = CleanAbsolute(dataFolder) + u'/';
    StoredTrendFiles read;
    // The marks by their month folder ("yy/mm"), each folder opened and judged once, then its marks in
    // order: the folder lies in the data folder (its links followed) and which names stored logs lead to
    // in it are asked once, and each file is looked at by its name in the folder held open.
    struct Folder
    {
        qsizetype keySize; // "yy/mm"
        std::vector<const Mark*> marks;
    };
    std::vector<Folder> folders;
    {
        // A year and a month part hold one or two characters each (ProperEntry): the four make the key.
        const auto keyOf = [](QStringView part) {
            const qsizetype slash = part.indexOf(u'/');
            const auto unit = [&](qsizetype i) { return i < part.size() && i != slash ? quint64(part[i].unicode()) : 0; };
            return unit(0) << 48 | unit(1) << 32 | unit(slash + 1) << 16 | unit(slash + 2);
        };
        QHash<quint64, size_t> folderOf;
        for (const Mark& mark : marks) {
            // A mark that cannot tell its file, or names no month folder's file: nothing is removed for it.
            if (!mark.id || !ProperEntry(mark.entry))
                continue;
            const qsizetype keySize = mark.entry.lastIndexOf(u'/');
            auto folder = folderOf.constFind(keyOf(QStringView(mark.entry).first(keySize)));
            if (folder == folderOf.constEnd()) {
                folder = folderOf.insert(keyOf(QStringView(mark.entry).first(keySize)), folders.size());
                folders.push_back({keySize, {}});
            }
            folders[*folder].marks.push_back(&mark);
        }
    }
    std::vector<qint64> kept; // marks of files that would not go: tried again next time
    for (const Folder& folder : folders) {
        const QString path = base + folder.marks.front()->entry.left(folder.keySize);
        const platform::SafeFile::OpenFolder open(path);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!open.IsOpen() || canonical.isEmpty() || !canonical.startsWith(root + u'/') || !open.Is(canonical))
            continue; // not ours to remove: its files stay
        int place = -1;
        bool placeKnown = false;
        bool flush = false;
        for (const Mark* mark : folder.marks) {
            const QStringView name = QStringView(mark->entry).sliced(folder.keySize + 1);
            // The one look at the file: gone, or another file (or no regular file) at its name, leaves
            // nothing to remove for it.
            std::optional<platform::SafeFile::FileIdentity> now = open.RegularFileIdentity(name);
            if (!now || *now != *mark->id)
                continue;
            if (!named) {
                // Read once, when the first marked file is found still there, and that file looked at again.
                if (!read.Read(db, dataFolder))
                    return removed;
                named = &read;
                now = open.RegularFileIdentity(name);
                if (!now || *now != *mark->id)
                    continue;
            }
            if (!placeKnown) {
                place = named->PlaceOf(path);
                placeKnown = true;
            }
            if (named->NamesAt(place, name) || named->IsStoredFile(now->device, now->inode))
                continue; // a stored log still leads to it: it stays
            if (open.Remove(name)) {
                removed << base + mark->entry;
                flush = true;
            } else if (open.RegularFileIdentity(name)) {
                kept.push_back(mark->seqNo);
            }
        }
        QString ignored;
        if (flush)
            open.Flush(ignored);
    }
    std::sort(kept.begin(), kept.end());
    platform::DbTransaction tx(db);
    bool ok = tx.isActive();
    bool ranges = true;
    if (ok && kept.empty()) {
        // Every mark read is taken and the table holds no other (a new mark takes MAX(SeqNo) + 1): it is
        // emptied at once, which costs nothing per mark.
        const bool onlyThese =
            db.scalar(QStringLiteral("SELECT COUNT(*) = ? AND MIN(SeqNo) = ? AND MAX(SeqNo) = ? FROM %1").arg(table),
                      {qint64(marks.size()), marks.front().seqNo, marks.back().seqNo}, &ok)
                .toInt()
            == 1;
        if (ok && onlyThese) {
            ok = db.exec(QStringLiteral("DELETE FROM %1").arg(table));
            ranges = false;
        }
    }
    if (ok && ranges) {
        // The marks read, less the kept ones, go by ranges of SeqNo: a few statements however many marks.
        platform::DbQuery drop = db.newQuery();
        ok = db.prepare(drop, QStringLiteral("DELETE FROM %1 WHERE SeqNo >= ? AND SeqNo <= ?").arg(table));
        qint64 from = marks.front().seqNo;
        for (const qint64 stays : kept) {
            if (ok && stays > from)
                ok = db.execPrepared(drop, {from, stays - 1});
            from = stays + 1;
        }
        if (ok && from <= marks.back().seqNo)
            ok = db.execPrepared(drop, {from, marks.back().seqNo});
    }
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
