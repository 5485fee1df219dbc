// Bounded nested event loop used by every "let events run while waiting".
#include "platform/BoundedWait.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// The bounded waits open now (single-threaded: the window's thread alone waits).
int g_openWaits = 0;

// Counts one bounded wait open while it lives.
class OpenWait
{
public:
    OpenWait() { ++g_openWaits; }
    ~OpenWait() { --g_openWaits; }
    OpenWait(const OpenWait&) = delete;
    OpenWait& operator=(const OpenWait&) = delete;
};

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    SteadyClock clock;
    return WaitFor(done, timeoutMs, clock);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs, WaitClock& clock)
{
    if (done())
        return true;
    const qint64 end = clock.NowMs() + std::max(0, timeoutMs);
    const OpenWait open;
    QEventLoop loop;
    // The wake-up timer makes sure the loop re-checks the bound even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        const qint64 left = end - clock.NowMs();
        if (left <= 0)
            return done();
        wake.start(static_cast<int>(std::min<qint64>(left, 20)));
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

void PauseFor(int ms, WaitClock& clock)
{
    const qint64 end = clock.NowMs() + std::max(0, ms);
    for (qint64 left = end - clock.NowMs(); left > 0; left = end - clock.NowMs())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 10)));
}

void RunPendingEvents()
{
    const OpenWait open;
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents);
}

int OpenEventLoops()
{
    return g_openWaits + QThread::currentThread()->loopLevel();
}

} // namespace platform
