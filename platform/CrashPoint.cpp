// Test kill points: read once, compared by name, no effect when the variable is not set.
#include "platform/CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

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

} // namespace platform
