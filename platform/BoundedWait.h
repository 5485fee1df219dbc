// The one place where the program lets events run while it waits, always with a time bound.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace platform {

// The time a wait's bound is measured by: the steady clock, or in a test a clock that moves as it says.
class WaitClock
{
public:
    virtual ~WaitClock() = default;
    // Milliseconds since any fixed moment; never going back.
    virtual qint64 NowMs() = 0;
};

// The steady clock, counted from when the object was made.
class SteadyClock final : public WaitClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 NowMs() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Lets pending events run until done() is true or timeoutMs has passed.
// Returns done() as it stands at the end, so a late success still counts.
// Never returns without either condition: no wait is without a bound.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// The same, the bound measured by the given clock.
bool WaitFor(const std::function<bool()>& done, int timeoutMs, WaitClock& clock);

// Waits for ms measured by clock without letting any event run: for a wait inside an operation that no
// other handler may enter halfway (a database statement waiting for another program's lock).
void PauseFor(int ms, WaitClock& clock);

// Lets the events already waiting run once, without waiting for more (a long loop's breather).
void RunPendingEvents();

// How many loops that let events run are open now on this thread: the bounded waits here and the exec
// loops (the program's own, a modal dialog's, a menu's). Code running at the count its caller saw runs in
// no event handled since.
int OpenEventLoops();

} // namespace platform
