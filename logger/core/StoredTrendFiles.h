// Which trend files the stored trend logs lead to, and the list of files a deletion removes after its commit.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {
class Db;
}

namespace modMain {

// The trend file of a log: dataFolder/yy/mm/clean name + ".Dat", the year and month taken from the last
// and the first two characters of its folder id (so "07/23" and "07-23" lead to one folder).
QString TrendFolderOf(const QString& dataFolder, const QString& folderId);
QString TrendFilePathOf(const QString& dataFolder, const QString& folderId, const QString& names);

// The files every stored trend log (Types 1 and 2, with a name) leads to, each as named and with its links
// followed: a file is one of them when it is reached by the same name or is the same file behind links
// (of its folders, or its own once it is there), however a row writes its FolderID.
class StoredTrendFiles
{
public:
    // Reads the rows. False with the reason when they cannot be read.
    bool Read(platform::Db& db, const QString& dataFolder, QString* error = nullptr);
    // Whether a stored log leads to the file at path.
    bool Names(const QString& path) const;

private:
    static QStringList Forms(const QString& path, QHash<QString, QString>& folders);
    QSet<QString> m_paths;
};

// The list of trend files a deletion removes once its rows are committed, in the data folder: written
// whole before the commit, so that a deletion stopped between its commit and the removals is finished at
// the next start or deletion. It names files by their year, month and file name below the data folder.
inline constexpr char kPendingRemovalsName[] = "Nivora-removals.lst";

// Adds the files (paths below dataFolder) to the list, which is written whole. False with the reason.
bool AddPendingRemovals(const QString& dataFolder, const QStringList& files, QString* error = nullptr);

// Takes the list away once its files are gone (after a deletion removed them).
void DropPendingRemovals(const QString& dataFolder);

// Removes the listed files that lie below the data folder, links followed, and that no stored trend log of
// the database leads to, then the list. A row that still names a file keeps it, so a deletion stopped before
// its commit removes nothing. While the database cannot be read the list stays for the next time. Only
// while the database lock is held. The removed files, for the log.
QStringList RemovePendingRemovals(const QString& databasePath, const QString& dataFolder);

} // namespace modMain
