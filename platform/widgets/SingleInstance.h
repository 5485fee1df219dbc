// Refuses a second running copy of a program: a lock file per user, named after the program.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace platform {

class SingleInstance
{
public:
    // folder empty: the per-user runtime folder (or the temporary folder when there is none).
    explicit SingleInstance(const QString& programName, const QString& folder = {});

    // True when this is the only running copy; the lock is held until the object goes.
    // A lock left behind by a copy that died is taken over.
    bool TryLock();
    bool IsLocked() const;
    QString LockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
