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

// Whether text holds a character no folder id may hold (see HoldsForeignCharacter).
bool HoldsForeign(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // U+FEFF: the database takes it from the start of a value it is given as a byte-order mark.
        if (c.category() == QChar::Other_Control || c.unicode() >= 0xFFFD || c.unicode() == 0xFEFF)
            return true;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i; // a whole pair
        else if (c.isSurrogate())
            return true;
    }
    return false;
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
           && !part.contains(u'\\') && !part.contains(u':') && !HoldsForeign(part);
}

bool HoldsForeignCharacter(const QString& folderId)
{
    if (HoldsForeign(folderId))
        return true;
    QString year;
    QString month;
    FolderIdParts(folderId, year, month);
    return HoldsForeign(year) || HoldsForeign(month);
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
    // The names come by FolderID, a folder's names in one value joined by "/": the driver's cost is by the
    // value, and a store holds many logs in few folders. A name holding "/" itself comes alone. Each
    // FolderID comes as its stored bytes, which the rule judges.
    const QString storedFolderId = platform::StoredBytes(QStringLiteral("FolderID"));
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT %1, group_concat(Names, '/'), 1 FROM Log_Head WHERE Types IN (1, 2) "
                                   "AND instr(Names, '/') = 0 GROUP BY FolderID "
                                   "UNION ALL SELECT %1, Names, 0 FROM Log_Head WHERE Types IN (1, 2) "
                                   "AND instr(Names, '/') > 0")
                        .arg(storedFolderId))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QString root = CleanAbsolute(dataFolder);
    QHash<QString, int> placeOf; // a FolderID -> the place its folder leads to
    while (q.next()) {
        const QString folderId = platform::StoredText(q.value(0));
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
        const QString names = q.value(1).toString();
        const auto add = [&](QStringView name) {
            // A clean name holds no "/" and is no "." or "..": it names a file of the folder itself.
            if (!name.trimmed().isEmpty())
                m_names[size_t(*place)].insert(modTrendFile::CleanFileName(name.toString()));
        };
        if (q.value(2).toInt() == 1) {
            for (const QStringView name : QStringView(names).split(u'/'))
                add(name);
        } else {
            add(names);
        }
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

namespace {

// A mark as read: the file below the data folder it names ("yy/mm/name.Dat") and the file it was there.
struct Mark
{
    qint64 seqNo;
    QString entry;
    std::optional<platform::SafeFile::FileIdentity> id; // nothing: the mark cannot tell its file
};

// The marks of one month folder, in order.
struct MarkFolder
{
    QString folder; // "yy/mm"
    std::vector<const Mark*> marks;
};

// The marks the table held when it was first read: no mark is written while they are judged (the
// database lock is held), and a new one would take MAX(SeqNo) + 1.
struct MarkSpan
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 count = 0;
};

// Whether marks may be judged at all: a data folder, the database file there and not found damaged (a
// damaged file may not say which files its logs still lead to: nothing is removed on its word).
bool MarksMayBeJudged(const QString& databasePath, const QString& dataFolder)
{
    return !dataFolder.isEmpty() && QFileInfo(databasePath).isFile()
           && platform::Db::DamageFound(databasePath).isNull();
}

// The marks' span, or nothing when the table holds none or cannot be read.
std::optional<MarkSpan> ReadMarkSpan(platform::Db& db, const QString& table)
{
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT MIN(SeqNo), MAX(SeqNo), COUNT(*) FROM %1").arg(table)) || !q.next()
        || q.value(2).toLongLong() == 0)
        return std::nullopt;
    return MarkSpan{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

// The marks of the span, in order. False when they cannot be read whole (not judged: the marks stay). The
// five numbers of a mark's file come as numbers: the driver takes a number without a conversion, where a
// text made of them costs its formatting, a copy and the parse back.
bool ReadMarks(platform::Db& db, const QString& table, const MarkSpan& span, std::vector<Mark>& marks)
{
    // Marks of older versions carry no status-change time: they cannot tell their file.
    const bool changedKnown = db.hasColumn(table, QStringLiteral("Changed"));
    if (!db.lastError().isEmpty())
        return false;
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT SeqNo, Entry, Device, Inode, Size, Modified, %1 FROM %2 WHERE SeqNo <= ? "
                                "ORDER BY SeqNo")
                     .arg(changedKnown ? QStringLiteral("Changed") : QStringLiteral("NULL"), table),
                 {span.last}))
        return false;
    marks.reserve(size_t(span.count));
    while (q.next()) {
        Mark& mark = marks.emplace_back(Mark{q.value(0).toLongLong(), q.value(1).toString(), std::nullopt});
        if (const QVariant changed = q.value(6); !changed.isNull())
            mark.id = platform::SafeFile::FileIdentity{q.value(2).toLongLong(), q.value(3).toLongLong(),
                                                       q.value(4).toLongLong(), q.value(5).toLongLong(),
                                                       changed.toLongLong()};
    }
    return !q.failed();
}

// The marks by their month folder, each folder once, its marks in order. A mark that cannot tell its file,
// or names no month folder's file, is in none: nothing is removed for it.
std::vector<MarkFolder> ByMonthFolder(const std::vector<Mark>& marks)
{
    std::vector<MarkFolder> folders;
    QHash<QStringView, size_t> folderOf;
    for (const Mark& mark : marks) {
        if (!mark.id || !ProperEntry(mark.entry))
            continue;
        const QStringView folder = QStringView(mark.entry).first(mark.entry.lastIndexOf(u'/'));
        auto found = folderOf.constFind(folder);
        if (found == folderOf.constEnd()) {
            found = folderOf.insert(folder, folders.size());
            folders.push_back({folder.toString(), {}});
        }
        folders[*found].marks.push_back(&mark);
    }
    return folders;
}

// The files the stored trend logs lead to, read once, when the first marked file is found still there.
class StoredFilesOnce
{
public:
    StoredFilesOnce(platform::Db& db, const QString& dataFolder, const StoredTrendFiles* named)
        : m_db(db), m_dataFolder(dataFolder), m_named(named)
    {
    }
    // Nothing when they cannot be read.
    const StoredTrendFiles* Get()
    {
        if (!m_named && m_read.Read(m_db, m_dataFolder))
            m_named = &m_read;
        return m_named;
    }
    bool Known() const { return m_named != nullptr; }

private:
    platform::Db& m_db;
    const QString& m_dataFolder;
    const StoredTrendFiles* m_named;
    StoredTrendFiles m_read;
};

enum class FolderJudged { Done, StoredFilesUnread };

// Removes each marked file of one month folder that is still the file it marked, the folder lying inside
// the data folder (its links followed) and no stored trend log leading to the file; the folder is opened
// and proved once, and each file looked at by its name in the folder held open. Files removed go to
// removed, marks of files that would not go to kept.
FolderJudged RemoveMarkedFilesIn(const MarkFolder& folder, const QString& base, const QString& root,
                                 StoredFilesOnce& stored, QStringList& removed, std::vector<qint64>& kept)
{
    const QString path = base + folder.folder;
    const platform::SafeFile::OpenFolder open(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!open.IsOpen() || canonical.isEmpty() || !canonical.startsWith(root + u'/') || !open.Is(canonical))
        return FolderJudged::Done; // not ours to remove from: its files stay
    std::optional<int> place;
    bool flush = false;
    for (const Mark* mark : folder.marks) {
        const QStringView name = QStringView(mark->entry).sliced(folder.folder.size() + 1);
        // Once the stored logs' files are known, a file a stored log leads to by its name stays whatever it
        // is: it is not looked at.
        if (stored.Known()) {
            if (!place)
                place = stored.Get()->PlaceOf(path);
            if (stored.Get()->NamesAt(*place, name))
                continue;
        }
        // The one look at the file: gone, or another file (or no regular file) at its name, leaves
        // nothing to remove for it.
        std::optional<platform::SafeFile::FileIdentity> now = open.RegularFileIdentity(name);
        if (!now || *now != *mark->id)
            continue;
        if (!stored.Known()) {
            // Read now, and the file looked at again after the reading.
            if (!stored.Get())
                return FolderJudged::StoredFilesUnread;
            now = open.RegularFileIdentity(name);
            if (!now || *now != *mark->id)
                continue;
        }
        const StoredTrendFiles& named = *stored.Get();
        if (!place)
            place = named.PlaceOf(path);
        if (named.NamesAt(*place, name) || named.IsStoredFile(now->device, now->inode))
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
    return FolderJudged::Done;
}

// Takes the marks of the span but the kept ones. When none is kept and the table holds no other mark, it
// is emptied at once, which costs nothing per mark; else the span goes by ranges of SeqNo around the kept
// ones: a few statements however many marks.
void TakeMarks(platform::Db& db, const QString& table, const MarkSpan& span, std::vector<qint64> kept)
{
    std::sort(kept.begin(), kept.end());
    platform::DbTransaction tx(db);
    bool ok = tx.isActive();
    if (ok && kept.empty()) {
        const bool onlyThese =
            db.scalar(QStringLiteral("SELECT COUNT(*) = ? AND MAX(SeqNo) = ? FROM %1").arg(table), {span.count, span.last},
                      &ok)
                .toInt()
            == 1;
        if (ok && onlyThese) {
            if (db.exec(QStringLiteral("DELETE FROM %1").arg(table)))
                tx.commit();
            return;
        }
    }
    platform::DbQuery drop = db.newQuery();
    ok = ok && db.prepare(drop, QStringLiteral("DELETE FROM %1 WHERE SeqNo >= ? AND SeqNo <= ?").arg(table));
    qint64 from = span.first;
    for (const qint64 stays : kept) {
        if (ok && stays > from)
            ok = db.execPrepared(drop, {from, stays - 1});
        from = stays + 1;
    }
    if (ok && from <= span.last)
        ok = db.execPrepared(drop, {from, span.last});
    if (ok)
        tx.commit();
}

} // namespace

QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder, const StoredTrendFiles* named,
                                  platform::DbRun* run)
{
    QStringList removed;
    if (!MarksMayBeJudged(databasePath, dataFolder))
        return removed;
    platform::Db db(databasePath, run);
    const QString table = QString::fromLatin1(kPendingRemovalTable);
    if (!db.isOpen() || !db.hasTable(table))
        return removed;
    const std::optional<MarkSpan> span = ReadMarkSpan(db, table);
    std::vector<Mark> marks;
    if (!span || !ReadMarks(db, table, *span, marks))
        return removed; // none, or not judged: the marks stay
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return removed;
    const QString base = CleanAbsolute(dataFolder) + u'/';
    StoredFilesOnce stored(db, dataFolder, named);
    std::vector<qint64> kept; // marks of files that would not go: tried again next time
    for (const MarkFolder& folder : ByMonthFolder(marks)) {
        if (RemoveMarkedFilesIn(folder, base, root, stored, removed, kept) == FolderJudged::StoredFilesUnread)
            return removed;
    }
    TakeMarks(db, table, *span, std::move(kept));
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
