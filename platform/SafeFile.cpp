// Whole-file writes and placements that survive a crash: temporary name, fsync, rename, fsync of the folder.
#include "platform/SafeFile.h"

#include "platform/CrashPoint.h"
#include "platform/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::SafeFile {

namespace {

constexpr int kNotRegularText = 30777;

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

#if defined(Q_OS_UNIX)
bool SyncDescriptor(int fd)
{
    // Some file systems cannot flush a folder; they keep no pending entries to lose either.
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}
#endif

// The file's device as the writers see it: a write goes out whole or fails with its reason. The file
// itself takes only part of a write when the disk fills, and a buffered write's failure would surface only
// in a flush that the commit passes over; so the file is unbuffered and each write asks at once.
class WholeWrites final : public QIODevice
{
public:
    explicit WholeWrites(QFileDevice& file) : m_file(file) { setOpenMode(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            errno = 0;
            const qint64 n = m_file.write(data + done, size - done);
            if (n > 0) {
                done += n;
                continue;
            }
            const int code = errno;
            m_failed = true;
            setErrorString(code == ENOSPC || code == EDQUOT ? StringTableText(kDiskFullText)
                           : m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                    : StringTableText(kShortWriteText));
            return -1;
        }
        return done;
    }

private:
    QFileDevice& m_file;
    bool m_failed = false;
};

} // namespace

QString TemporaryTemplate(const QString& path)
{
    return path + QStringLiteral(".XXXXXX.part");
}

namespace {

// Opens a file or folder read-only and flushes it; what names it in the reasons.
bool FlushEntry(const QString& path, bool folder, QString& error)
{
#if defined(Q_OS_UNIX)
    const QString what = folder ? StringTableMessage(30388, {path}) : path;
    const QByteArray name = QFile::encodeName(path.isEmpty() ? QStringLiteral(".") : path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) {
        error = StringTableMessage(30386, {what, SystemError(errno)});
        return false;
    }
    const bool ok = SyncDescriptor(fd);
    const int code = errno;
    ::close(fd);
    if (!ok) {
        error = StringTableMessage(30387, {what, SystemError(code)});
        return false;
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(folder);
    Q_UNUSED(error);
#endif
    return true;
}

} // namespace

bool FlushFile(const QString& path, QString& error)
{
    return FlushEntry(path, false, error);
}

bool FlushFolder(const QString& folder, QString& error)
{
    return FlushEntry(folder, true, error);
}

QString FolderWriteProblem(const QString& folder)
{
#if defined(Q_OS_UNIX)
    const QByteArray name = QFile::encodeName(folder);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0)
        return SystemError(errno);
    if (!S_ISDIR(info.st_mode))
        return SystemError(ENOTDIR);
    // Asked as the program runs (its effective user), the way the system will decide on each new file.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return SystemError(errno);
#else
    Q_UNUSED(folder);
#endif
    return QString();
}

QString NotRegularProblem(const QString& path)
{
    const QFileInfo info(path); // follows links
    if (!info.exists() || info.isFile())
        return QString();
    return StringTableMessage(kNotRegularText, {path});
}

std::optional<FileIdentity> RegularFileIdentity(const QString& path)
{
#if defined(Q_OS_UNIX)
    struct stat st{};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec),
                        qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec)};
#else
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    return FileIdentity{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000,
                        info.metadataChangeTime().toMSecsSinceEpoch() * 1000000};
#endif
}

OpenFolder::OpenFolder(const QString& path) : m_path(path)
{
#if defined(Q_OS_UNIX)
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#else
    m_fd = QFileInfo(path).isDir() ? 0 : -1;
#endif
}

OpenFolder::~OpenFolder()
{
#if defined(Q_OS_UNIX)
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool OpenFolder::IsOpen() const
{
    return m_fd >= 0;
}

bool OpenFolder::Is(const QString& path) const
{
#if defined(Q_OS_UNIX)
    struct stat held{};
    struct stat named{};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
#else
    return m_fd >= 0 && QFileInfo(path).canonicalFilePath() == QFileInfo(m_path).canonicalFilePath();
#endif
}

std::optional<FileIdentity> OpenFolder::RegularFileIdentity(QStringView name) const
{
#if defined(Q_OS_UNIX)
    struct stat st{};
    if (m_fd < 0 || ::fstatat(m_fd, name.toUtf8().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec),
                        qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec)};
#else
    return m_fd >= 0 ? SafeFile::RegularFileIdentity(m_path + u'/' + name.toString()) : std::nullopt;
#endif
}

bool OpenFolder::Remove(QStringView name) const
{
#if defined(Q_OS_UNIX)
    return m_fd >= 0 && ::unlinkat(m_fd, name.toUtf8().constData(), 0) == 0;
#else
    return m_fd >= 0 && QFile::remove(m_path + u'/' + name.toString());
#endif
}

bool OpenFolder::Flush(QString& error) const
{
#if defined(Q_OS_UNIX)
    if (m_fd >= 0 && !SyncDescriptor(m_fd)) {
        error = StringTableMessage(30387, {StringTableMessage(30388, {m_path}), SystemError(errno)});
        return false;
    }
    return true;
#else
    return FlushFolder(m_path, error);
#endif
}

QStringList NamesLike(const QString& folder, QLatin1StringView prefix, QLatin1StringView suffix)
{
    QStringList names;
#if defined(Q_OS_UNIX)
    // Compared as bytes: the names are UTF-8 and both ends ASCII.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (entry->d_type == DT_DIR || !name.starts_with(std::string_view(prefix.data(), size_t(prefix.size())))
            || !name.ends_with(std::string_view(suffix.data(), size_t(suffix.size()))))
            continue;
        // A link, or a name the listing does not type, is judged by what it leads to, as a folder listing is.
        struct stat st{};
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (name != "." && name != "..")
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
#else
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (const QString name = it.fileName(); name.startsWith(prefix) && name.endsWith(suffix))
            names << name;
    }
#endif
    return names;
}

bool RemoveIfSame(const QString& path, const FileIdentity& identity)
{
    const std::optional<FileIdentity> now = RegularFileIdentity(path);
    if (!now || *now != identity)
        return false;
    return QFile::remove(path);
}

bool Place(const QString& from, const QString& to, Replace replace, QString& error)
{
    if (const QString problem = NotRegularProblem(to); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    if (!FlushFile(from, error))
        return false;
    CrashPoint("file-before-rename");
    if (replace == Replace::Yes) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                                ec);
        if (ec) {
            error = StringTableMessage(30389, {to, QString::fromStdString(ec.message())});
            return false;
        }
    } else {
        // Never over a file that is already there, even one made a moment ago.
        QFile file(from);
        if (!file.rename(to)) {
            error = StringTableMessage(30389, {to, file.errorString()});
            return false;
        }
    }
    CrashPoint("file-after-rename");
    return FlushFolder(QFileInfo(to).absolutePath(), error);
}

bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error)
{
    // A device or a pipe would be replaced by a regular file of its name: it is left alone.
    if (const QString problem = NotRegularProblem(path); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    // QSaveFile writes beside the file (unnamed where the system allows, so a crash leaves nothing), keeps
    // the old file's permissions, refuses one it may not write, flushes to disk and renames in one step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    WholeWrites device(file);
    QString why;
    if (!write(device, why)) {
        error = !why.isEmpty() ? why : device.Failed() ? device.errorString() : StringTableText(kShortWriteText);
        file.cancelWriting();
        return false;
    }
    CrashPoint("file-before-rename");
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    CrashPoint("file-after-rename");
    // The rename itself reaches the disk only with the folder.
    return FlushFolder(QFileInfo(path).absolutePath(), error);
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    return WriteWhole(
        path,
        [&bytes](QIODevice& device, QString& why) {
            if (device.write(bytes) == bytes.size())
                return true;
            why = device.errorString();
            return false;
        },
        error);
}

} // namespace platform::SafeFile
