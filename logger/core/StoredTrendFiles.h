// Which trend files the stored trend logs lead to, and the files a committed deletion still owes removing.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class Db;
class DbRun;
}

namespace modMain {

// The year and the month of a folder id: its last two characters, and its first two, or only its first
// when the second separates it from the year ("7/23" is July 2023 as "07/23" is).
void FolderIdParts(const QString& folderId, QString& year, QString& month);

// Whether a year or a month part is one a folder id may lead to: one or two characters (a folder id of
// one character, "1", leads to Data/1/1), no "." or "..", no separator, no character a folder id may not
// hold (see HoldsForeignCharacter). Every rule that proves a trend file's place (the readers', the marks of
// pending removals) takes its folders by this one.
bool IsTrendFolderPart(QStringView part);

// Whether a folder id holds a character no stored folder id may hold, in itself or in its year or month
// part (a part may cut a surrogate pair in two): a control character (a NUL among them, where a path ends
// for the system), U+FFFE or U+FFFF, half of a surrogate pair without its other half, or U+FFFD (what the
// database reads the others back as, and what stored bytes that are no UTF-8 read as), or U+FEFF (which the
// database drops from the start of a value it is given, so a mark or a condition holding it names another
// file or row). A folder id the rule lets through, the database keeps as it is, given to it and read back.
// Every reader takes a stored FolderID by its bytes (platform::StoredBytes, platform::StoredText): the
// driver's own text reads some bytes that are no UTF-8 (a code point past U+10FFFF, an overlong form) as
// another log's proper folder id. Only an edited or damaged row holds one; its trend file is neither read
// nor deleted.
bool HoldsForeignCharacter(const QString& folderId);

// The trend file of a log: dataFolder/yy/mm/clean name + ".Dat", the year and month taken from its folder id
// (so "07/23" and "07-23" lead to one folder).
QString TrendFolderOf(const QString& dataFolder, const QString& folderId);
QString TrendFilePathOf(const QString& dataFolder, const QString& folderId, const QString& names);

// The files every stored trend log (Types 1 and 2, with a name) leads to: a file is one of them when it is
// reached by the same name (in its folder, the folder's links followed; the file need not be there yet), or
// is the same file (device and inode, links followed), however a row writes its FolderID.
// Each row folder's links are followed once, and the rows' names are kept by the place they lead to, so a
// file is judged by its folder, found once, and its name.
class StoredTrendFiles
{
public:
    // Reads the rows. False with the reason when they cannot be read.
    bool Read(platform::Db& db, const QString& dataFolder, QString* error = nullptr);
    // Whether a stored log leads to the file at path.
    bool Names(const QString& path) const;
    // The place stored logs lead to at a clean absolute folder (as named, or with its links followed), for
    // NamesAt; -1 when none leads there.
    int PlaceOf(const QString& cleanFolder) const;
    // Whether a stored log leads to the file of that name at the place.
    bool NamesAt(int place, QStringView fileName) const;
    // Whether a stored log's file is the file of that device and inode: each stored log's file is looked
    // at once, the first time it is asked.
    bool IsStoredFile(qint64 device, qint64 inode) const;

private:
    // A clean absolute folder with its links followed, looked up once; empty when it is not there.
    const QString& Canonical(const QString& folder) const;
    // The places the rows lead to: each a folder with its links followed (as named when it is not there)
    // and the names of the files the rows lead to in it.
    QStringList m_placeFolders;
    std::vector<QSet<QString>> m_names; // clean names, without ".Dat"
    QHash<QString, int> m_places; // a row folder as named, and with its links followed -> its place
    mutable std::optional<QSet<QPair<qint64, qint64>>> m_files;
    mutable QHash<QString, QString> m_folders; // a folder as named -> with its links followed
};

// Trend files a deletion removes once its rows are committed are marked in the database table of pending
// removals, in the deletion's own transaction: a deletion refused or stopped before its commit marks
// nothing, one stopped after it is finished at the next start or deletion. A mark names the file by its
// year, month and name below the data folder and by its identity (device, inode, size, modification time),
// so a different file that later takes the name is never removed: not even one restored with the same
// inode, size and modification time, whose status-change time tells it apart. A mark an older version
// wrote has no status-change time and cannot tell: its file stays.

// Marks the regular files among files (paths in the year and month folders of dataFolder) in the caller's
// transaction; a link, a pipe, a device or a name outside the data folder is not marked. False with the
// reason when the marks cannot be written.
bool MarkPendingRemovals(platform::Db& db, const QString& dataFolder, const QStringList& files,
                         QString* error = nullptr);

// Removes each marked file that is still the file it marked, lies in a month folder inside the data folder
// (links of the folders followed, the file's own never) and that no stored trend log leads to; then takes
// the marks of the files gone (a file that will not go keeps its mark for the next time). Nothing else is
// opened, read or written. named, when given, is the reading of the stored trend files made by the
// transaction that committed the marks; otherwise it is read here, only when a marked file is still there.
// While the database cannot be read, and when it was found damaged, nothing is removed and the marks stay.
// Only while the database lock is held. The removed files, for the log. At most one look at each marked
// file (none, once the stored trend files are read, at a file a stored log leads to by its name, which
// stays) and a few statements in all, however many marks there are.
// Part of the run it is handed, when one.
QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder,
                                  const StoredTrendFiles* named = nullptr, platform::DbRun* run = nullptr);

// The removal list of older versions, beside the trend files. It named paths, not files, and cannot tell
// whether its deletion committed: it is taken away unread, whatever it is (only a folder of that name stays).
inline constexpr char kOldRemovalsListName[] = "Nivora-removals.lst";
void DropOldRemovalsList(const QString& dataFolder);

} // namespace modMain
