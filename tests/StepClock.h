// A wait clock for tests: it moves one step each time it is read, so a bounded wait ends after a known
// number of reads and takes none of the wall clock's time.
#pragma once

#include "platform/BoundedWait.h"
#include "platform/Db.h"

class StepClock final : public platform::WaitClock
{
public:
    static constexpr qint64 kStepMs = 50;

    qint64 NowMs() override { return now += kStepMs; }

    // Whether the time it has shown since `from` is one bounded wait for another program's lock, not two.
    bool OneDatabaseWaitSince(qint64 from) const
    {
        const qint64 moved = now - from;
        return moved >= platform::Db::kBusyWaitMs && moved < 2 * platform::Db::kBusyWaitMs;
    }

    qint64 now = 0;
};
