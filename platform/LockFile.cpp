// Lock file on an open-file-description lock (F_OFD_SETLK): the lock belongs to the descriptor, so two
// openings conflict even inside one process, and it goes away with the descriptor if the program dies.
#include "platform/LockFile.h"

#include "platform/StringTable.h"

#include <QFile>
#include <QRegularExpression>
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

// How many bytes the UTF-8 character at the start of bytes takes: 0 when they begin none, -1 when they
// begin one the end cuts off.
int Utf8Length(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned low = 0x80; // the second byte's range; the others run from 0x80 to 0xBF
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return -1;
        if (byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// A holder's bytes as text. What is UTF-8 is read as such; any other byte stands alone, one from 0x80 to
// 0x9F as the C1 control it is in a single-byte code page, so that an 8-bit escape sequence is known and
// removed whole like its UTF-8 form, any other as U+FFFD. A character the end cuts off is held back.
QString DecodedName(QByteArrayView bytes)
{
    QString text;
    qsizetype run = 0; // where the UTF-8 not yet taken begins
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = Utf8Length(bytes.sliced(i));
        if (length < 0)
            break;
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(run, i - run));
        const auto lone = static_cast<unsigned char>(bytes.at(i));
        text += lone <= 0x9F ? QChar(char16_t(lone)) : QChar(QChar::ReplacementCharacter);
        run = ++i;
    }
    return text + QString::fromUtf8(bytes.sliced(run, i - run));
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
        // A character the read cut is held back instead of becoming a stray sign.
        QString text = DecodedName(bytes);
        if (got > kReadBound) {
            // The text is cut at the bound, back to where the character there begins: a letter keeps its
            // marks, a sign of two halves stays whole.
            const qsizetype at = DecodedName(QByteArrayView(bytes).first(kReadBound)).size();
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
