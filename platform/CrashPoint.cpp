// Test kill points: read once, compared by name, no effect when the variable is not set.
#include "platform/CrashPoint.h"

#include <QByteArray>
#include <QFileDevice>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Ends the process or makes a file's writes fail at a named step, as environment variables ask.
// CrashPoint gets its step and pass from AskedFor, which reads them once: "save:3" lets two passes
// of step save go by and aborts at the third. FullDiskPoint reads its own variable at each call
// and, on Linux, redirects the open file's descriptor to /dev/full, so that later writes fail as
// on a full disk.
struct Target
{
    QByteArray step; // empty: no crash asked for
    int pass = 1;
};

const Target& AskedFor()
{
    static const Target target = [] {
        Target t;
        const QByteArray value = qgetenv("NIVORA_CRASH_AT");
        const qsizetype colon = value.indexOf(':');
        t.step = colon < 0 ? value : value.left(colon);
        // A pass that is no number or below 1 counts as 1.
        if (colon >= 0)
            t.pass = qMax(1, value.mid(colon + 1).toInt());
        return t;
    }();
    return target;
}

} // namespace

void CrashPoint(const char* step)
{
    const Target& target = AskedFor();
    if (target.step.isEmpty() || target.step != step)
        return;
    static std::atomic<int> passes{0};
    if (++passes >= target.pass)
        std::abort();
}

void FullDiskPoint(const char* step, QFileDevice& file)
{
#if defined(Q_OS_LINUX)
    if (qgetenv("NIVORA_FAULT_AT") != step || file.handle() < 0)
        return;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        return;
    ::dup2(full, file.handle());
    ::close(full);
#else
    Q_UNUSED(step);
    Q_UNUSED(file);
#endif
}

} // namespace platform
