// The one place where the program lets events run while it waits, always with a time bound.
#pragma once

#include <functional>

namespace platform {

// Lets pending events run until done() is true or timeoutMs has passed.
// Returns done() as it stands at the end, so a late success still counts.
// Never returns without either condition: no wait is without a bound.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Lets the events already waiting run once, without waiting for more (a long loop's breather).
void RunPendingEvents();

// Lets events run for the given time (a bounded stand-in for a sleep that keeps windows alive).
void RunEventsFor(int ms);

} // namespace platform
