// Bounded nested event loop used by every "let events run while waiting".
#include "platform/BoundedWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(std::max(0, timeoutMs));
    QEventLoop loop;
    // The wake-up timer makes sure the loop re-checks the deadline even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return done();
        wake.start(static_cast<int>(std::min<qint64>(left, 20)));
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

void RunPendingEvents()
{
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents);
}

void RunEventsFor(int ms)
{
    WaitFor([] { return false; }, ms);
}

} // namespace platform
