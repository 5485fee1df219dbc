// Files that must survive a crash or a power cut whole: written in full under a temporary name beside
// their final name, flushed to disk, renamed into place in one step and their folder flushed after it.
// A reader therefore finds the old file or the new one, never a part of either.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

namespace platform::SafeFile {

// The reasons of a write the system took only in part: the disk is full, or no reason was given.
inline constexpr int kDiskFullText = 30200;
inline constexpr int kShortWriteText = 30201;

// The temporary name a staged file is written under: final name + ".XXXXXX.part".
QString TemporaryTemplate(const QString& path);

// Writes a new file at path through write (which fills the device; false with a reason when it cannot),
// replacing a file of that name; through a link, the file it leads to. An existing file keeps its
// permissions; one that cannot be written, and a name that is no regular file, are refused. False, with the reason in error, when anything failed; the old file is then as it was and no
// temporary file stays behind. Only a failed flush of the folder after the rename leaves the new file.
bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error);
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error);

enum class Replace
{
    Yes, // a file of the final name is replaced in the same step
    No,  // a file of the final name wins: nothing is moved and the result is false
};

// Puts a file already written at from (in to's folder) in place at to: from is flushed to disk, renamed and
// the folder flushed. A to that is no regular file is refused. False (with the reason) when any step failed; from then stays where it was.
bool Place(const QString& from, const QString& to, Replace replace, QString& error);

// The system's reason why no file can be made in folder (a read-only folder or disk); empty when one can.
QString FolderWriteProblem(const QString& folder);

// The reason why path cannot be written whole: it names something other than a regular file (a device, a
// pipe, a folder), also through a link; empty for a regular file or no file.
QString NotRegularProblem(const QString& path);

// What tells one file from another that later takes its name: its device, inode, size, modification time
// and status-change time. The last is set by the system at every change of the file (a rewrite, a copy
// over it, times set back) and no tool can set it back, so a file restored with its old inode, size and
// times is still told apart.
struct FileIdentity
{
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    qint64 changedNs = 0;  // since the epoch
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at path itself, never opened and no link followed; nothing for a link,
// a pipe, a device, a folder or no file.
std::optional<FileIdentity> RegularFileIdentity(const QString& path);

// Removes the file at path only while it is the regular file of that identity. True when it was removed.
bool RemoveIfSame(const QString& path, const FileIdentity& identity);

// A folder held open to look at and remove many of its files by name: the path to it is walked once, and
// what is put at its name afterwards is not this folder.
class OpenFolder
{
public:
    explicit OpenFolder(const QString& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool IsOpen() const;
    // Whether the folder at path (its links followed) is this very folder.
    bool Is(const QString& path) const;
    // The identity of the regular file of that name in the folder, as RegularFileIdentity gives it.
    std::optional<FileIdentity> RegularFileIdentity(QStringView name) const;
    // Removes the entry of that name (no folder) from the folder. True when it was removed.
    bool Remove(QStringView name) const;
    // Flushes the folder's entries to disk, as FlushFolder.
    bool Flush(QString& error) const;

private:
    QString m_path;
    int m_fd = -1;
};

// The names of the entries of folder that are no folder (files, links to files, pipes, links leading
// nowhere) and begin with prefix and end with suffix, read straight from its listing: a month folder holds
// thousands of trend files, and a stray of ours is told by the ends of its name.
QStringList NamesLike(const QString& folder, QLatin1StringView prefix, QLatin1StringView suffix);

// Flushes a written file's bytes to disk.
bool FlushFile(const QString& path, QString& error);
// Flushes a folder's entries (names made, renamed or removed in it) to disk.
bool FlushFolder(const QString& folder, QString& error);

} // namespace platform::SafeFile
