// Lock file on an open-file-description lock (F_OFD_SETLK): the lock belongs to the descriptor, so two
// openings conflict even inside one process, and it goes away with the descriptor if the program dies.
#include "platform/LockFile.h"

#include "platform/StringTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all bytes, going on after a partial write.
bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Another program may delete the file between our open and our lock: the path then names a new file
// (or none) and the lock we got guards nothing.
bool StillThePath(int fd, const QByteArray& path)
{
    struct stat opened{};
    struct stat named{};
    if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

constexpr int kAttempts = 5;
// A holder's lines are two names; what is read of the file is bounded all the same, far above any name a
// system gives, and a few bytes past the bound show where the character the bound falls in ends.
constexpr qsizetype kReadBound = 64 * 1024;
constexpr qsizetype kReadPast = 256;
constexpr int kNotOwnFileText = 30955;

// A regular file that is known by this one name: writing it changes nothing anywhere else.
bool OwnRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Opens the regular file path names itself, never through a link and without waiting on a device or a
// pipe (which are not opened at all); -1 with errno ELOOP for anything but a regular file of one name.
int OpenOwnFile(const QByteArray& path, int flags)
{
    struct stat named{};
    if (::lstat(path.constData(), &named) != 0)
        return -1;
    if (!OwnRegularFile(named)) {
        errno = ELOOP;
        return -1;
    }
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Replaced between the look and the opening: only what was looked at is taken.
    struct stat opened{};
    if (::fstat(fd, &opened) != 0 || !OwnRegularFile(opened) || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

} // namespace

LockFile::~LockFile()
{
    Close();
}

void LockFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LockFile::Result LockFile::Acquire(const QString& path, const QStringList& lines)
{
    Close();
    m_path = path;
    m_holderLines.clear();
    m_lastError.clear();
    const QByteArray native = QFile::encodeName(path);

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Made here, or found: only a holder's Release deletes it.
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        m_leftBehind = fd < 0 && errno == EEXIST;
        if (m_leftBehind) {
            fd = OpenOwnFile(native, O_RDWR);
            if (fd < 0 && errno == ENOENT)
                continue; // its holder released it just now
            if (fd < 0 && errno == ELOOP) {
                // A link leads elsewhere, a device or a pipe would be written through: none is touched.
                m_lastError = StringTableMessage(kNotOwnFileText, {path});
                return Result::NotAFile;
            }
        }
        if (fd < 0) {
            m_lastError = StringTableMessage(30399, {path, ErrnoText(errno)});
            m_holderLines = ReadLines(path, 2);
            return Result::Failed;
        }
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET; // whole file: start 0, length 0
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            m_holderLines = ReadLines(path, 2);
            if (error == EAGAIN || error == EACCES) {
                m_lastError = StringTableMessage(30630, {path});
                return Result::Held;
            }
            m_lastError = StringTableMessage(30631, {path, ErrnoText(error)});
            return Result::Failed;
        }
        if (!StillThePath(fd, native)) {
            ::close(fd);
            continue;
        }
        // The lock is ours: only now is the old content replaced.
        QByteArray content;
        for (const QString& line : lines)
            content += line.toUtf8() + "\r\n";
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0) {
            m_lastError = StringTableMessage(30354, {path, ErrnoText(errno)});
            // A half-written file of ours says nothing true: remove it while we still hold it.
            ::unlink(native.constData());
            ::close(fd);
            return Result::Failed;
        }
        m_fd = fd;
        return Result::Acquired;
    }
    m_lastError = StringTableMessage(30632, {path});
    m_holderLines = ReadLines(path, 2);
    return Result::Failed;
}

bool LockFile::Release()
{
    if (m_fd < 0)
        return true;
    bool ok = true;
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT) {
        m_lastError = StringTableMessage(30347, {m_path, ErrnoText(errno)});
        qWarning().noquote() << m_lastError;
        ok = false;
    }
    Close();
    return ok;
}

QStringList LockFile::ReadLines(const QString& path, int count, bool* ok)
{
    QStringList result;
    const int fd = OpenOwnFile(QFile::encodeName(path), O_RDONLY);
    if (ok)
        *ok = fd >= 0;
    if (fd >= 0) {
        // A little past the bound says whether the file goes on, and where the character at the bound ends.
        QByteArray bytes(kReadBound + kReadPast, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
        bytes.truncate(got);
        // Decoded as a stream, a character the read cut is held back instead of becoming a stray sign.
        const auto decoded = [](QByteArrayView part) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            return QString(decoder(part));
        };
        QString text = decoded(bytes);
        if (got > kReadBound) {
            // The text is cut at the bound, back to where the character there begins: a letter keeps its
            // marks, a sign of two halves stays whole.
            const qsizetype at = decoded(QByteArrayView(bytes).first(kReadBound)).size();
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.setPosition(at);
            if (!graphemes.isAtBoundary())
                graphemes.toPreviousBoundary();
            text.truncate(std::max<qsizetype>(0, graphemes.position()));
        }
        result = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    }
    result = result.mid(0, count);
    while (result.size() < count)
        result.append(QString());
    return result;
}

QString LockFile::HostName()
{
    return QSysInfo::machineHostName();
}

QString LockFile::LoginName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace platform
