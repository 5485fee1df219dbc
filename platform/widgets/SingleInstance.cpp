// Single-instance check on QLockFile.
#include "platform/widgets/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

SingleInstance::SingleInstance(const QString& programName, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(programName + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a dead owner makes the lock stale, never its age: a copy may run for weeks.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::TryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::IsLocked() const
{
    return m_lock->isLocked();
}

} // namespace platform
