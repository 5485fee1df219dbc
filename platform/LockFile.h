// A lock file that says who holds a shared resource: held through an open-file-description lock on one
// descriptor, kept open from the moment it is taken until it is released.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class LockFile
{
public:
    enum class Result
    {
        Acquired, // this object holds the lock and wrote its lines
        Held,     // another holder has it; HolderLines() tells who (blank when unreadable)
        Failed,   // the file could not be opened, locked or written; LastError() says why
        NotAFile, // the name is a link, a folder, a device, a pipe or a file with other names too: it is left
                  // as it is, never followed or opened for writing; LastError() names it
    };

    LockFile() = default;
    // Closes the descriptor, which gives the lock up; the file stays (a later taker rewrites it).
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock on path, creating the file when missing. Nothing is truncated before the lock is
    // ours, so a holder's file is never touched; then the lines replace the content, each ended by CR LF.
    // Only a regular file of that one name is ever opened: no link is followed.
    Result Acquire(const QString& path, const QStringList& lines);
    bool IsHeld() const { return m_fd >= 0; }
    // After Acquired: whether the file was there already, left by a run that did not end by Release (a
    // crash, a kill, a power cut).
    bool WasLeftBehind() const { return m_leftBehind; }
    QString Path() const { return m_path; }
    // After Held or Failed: the first two lines of the file as its holder wrote them (empty when unreadable).
    QStringList HolderLines() const { return m_holderLines; }
    QString LastError() const { return m_lastError; }

    // Deletes the file while still holding the lock, then closes; only the holder ever deletes it.
    // False (with LastError) when the file could not be deleted; the lock is given up either way.
    bool Release();
    // Gives the lock up and leaves the file, as a run that did not end would: the next taker finds it left
    // behind (WasLeftBehind).
    void Abandon() { Close(); }

    // The first count lines of a text file (CR LF or LF), padded with empty texts; ok false when unreadable
    // or when path is no regular file (a link is not followed). The file is read up to a bound far above
    // any name; the text is cut there where a whole character ends. A byte that is no part of a UTF-8
    // character is read alone: from 0x80 to 0x9F as its C1 control, else as U+FFFD.
    static QStringList ReadLines(const QString& path, int count, bool* ok = nullptr);
    // The names a holder writes: this machine's host name and the login name of the user.
    static QString HostName();
    static QString LoginName();

private:
    void Close();

    int m_fd = -1;
    bool m_leftBehind = false;
    QString m_path;
    QStringList m_holderLines;
    QString m_lastError;
};

} // namespace platform
