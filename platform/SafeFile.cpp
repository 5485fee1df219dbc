// Whole-file writes and placements that survive a crash: temporary name, fsync, rename, fsync of the folder.
#include "platform/SafeFile.h"

#include "platform/CrashPoint.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform::SafeFile {

namespace {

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

} // namespace

QString TemporaryTemplate(const QString& path)
{
    return path + QStringLiteral(".XXXXXX.part");
}

bool FlushFile(const QString& path, QString& error)
{
#if defined(Q_OS_UNIX)
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("%1 cannot be opened to be flushed: %2").arg(path, SystemError(errno));
        return false;
    }
    const bool ok = SyncDescriptor(fd);
    const int code = errno;
    ::close(fd);
    if (!ok) {
        error = QStringLiteral("%1 cannot be flushed to disk: %2").arg(path, SystemError(code));
        return false;
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(error);
#endif
    return true;
}

bool FlushFolder(const QString& folder, QString& error)
{
#if defined(Q_OS_UNIX)
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("The folder %1 cannot be opened to be flushed: %2").arg(folder, SystemError(errno));
        return false;
    }
    const bool ok = SyncDescriptor(fd);
    const int code = errno;
    ::close(fd);
    if (!ok) {
        error = QStringLiteral("The folder %1 cannot be flushed to disk: %2").arg(folder, SystemError(code));
        return false;
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(error);
#endif
    return true;
}

bool Place(const QString& from, const QString& to, Replace replace, QString& error)
{
    if (!FlushFile(from, error))
        return false;
    CrashPoint("file-before-rename");
    if (replace == Replace::Yes) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                                ec);
        if (ec) {
            error = QStringLiteral("%1 cannot be put in place: %2").arg(to, QString::fromStdString(ec.message()));
            return false;
        }
    } else {
        // Never over a file that is already there, even one made a moment ago.
        QFile file(from);
        if (!file.rename(to)) {
            error = QStringLiteral("%1 cannot be put in place: %2").arg(to, file.errorString());
            return false;
        }
    }
    CrashPoint("file-after-rename");
    return FlushFolder(QFileInfo(to).absolutePath(), error);
}

bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error)
{
    // QSaveFile writes beside the file (unnamed where the system allows, so a crash leaves nothing), keeps
    // the old file's permissions, refuses one it may not write, flushes to disk and renames in one step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QString why;
    if (!write(file, why)) {
        error = why.isEmpty() ? file.errorString() : why;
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
