// Rotation, error copies and removal of the serial log files.
#include "common/SerialLogFiles.h"
#include "messages/Messages.h"

#include "platform/BoundedWait.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modMain {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// Renames from to to, deleting a file in the way first.
bool MoveOver(const QString& from, const QString& to, QString* error)
{
    if (Exists(to) && !DeleteAndWait(to, kFileGoneBoundMs, error))
        return false;
    QFile file(from);
    if (!file.rename(to)) {
        SetError(error, ::modMain::GetMessage(30346, {from, to, file.errorString()}));
        return false;
    }
    return true;
}

} // namespace

QString SerialLogPath(const QString& folder, int n)
{
    const QString name = n == 0 ? QString::fromLatin1(kSerialLogName) : QStringLiteral("SerialLog%1.log").arg(n);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool DeleteAndWait(const QString& path, int boundMs, QString* error)
{
    if (!Exists(path))
        return true;
    QFile file(path);
    if (!file.remove() && Exists(path)) {
        SetError(error, ::modMain::GetMessage(30347, {path, file.errorString()}));
        return false;
    }
    if (!platform::WaitFor([&path] { return !Exists(path); }, boundMs)) {
        SetError(error, ::modMain::GetMessage(30348, {path}));
        return false;
    }
    return true;
}

bool RotateSerialLogs(const QString& folder, QString* error)
{
    for (int n = kSerialLogCopies - 1; n >= 1; --n) {
        const QString copy = SerialLogPath(folder, n);
        if (Exists(copy) && !MoveOver(copy, SerialLogPath(folder, n + 1), error))
            return false;
    }
    const QString current = SerialLogPath(folder, 0);
    if (Exists(current) && !MoveOver(current, SerialLogPath(folder, 1), error))
        return false;
    return true;
}

bool SaveErrorLog(const QString& folder, const QDateTime& now, QString* target, QString* error)
{
    if (target)
        target->clear();
    const QDir base(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString errorFolder = base.filePath(QString::fromLatin1(kErrorLogFolder));
    if (!QFileInfo(errorFolder).isDir() && !base.mkdir(QString::fromLatin1(kErrorLogFolder))) {
        SetError(error, ::modMain::GetMessage(30349, {errorFolder}));
        return false;
    }
    const QString log = SerialLogPath(folder, 0);
    if (!Exists(log))
        return true;

    // Two imports may fail within one second: the second copy takes the next free suffix.
    const QString stem = QDir(errorFolder).filePath(QStringLiteral("SerialLog_") +
                                                    now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString name = stem + QStringLiteral(".log");
    for (int i = 1; Exists(name); ++i)
        name = stem + QStringLiteral("_%1.log").arg(i);

    // Flushed and moved, never over another copy; the copy is on disk before the log starts anew.
    QString why;
    if (!platform::SafeFile::Place(log, name, platform::SafeFile::Replace::No, why)) {
        // Only a failed flush after the move leaves the copy in place.
        if (Exists(log) || !Exists(name)) {
            SetError(error, ::modMain::GetMessage(30350, {log, name, why}));
            return false;
        }
    }
    platform::SafeFile::FlushFolder(base.path(), why);
    if (target)
        *target = name;
    return true;
}

} // namespace modMain
