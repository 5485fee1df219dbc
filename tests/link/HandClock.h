// The link's clock in its tests: it moves only as the test says (no timer runs, as when the program's thread is
// held up), and it may hold the program up right after its own readings, wherever the link takes them.
#pragma once

#include "platform/BoundedWait.h"

#include <QtGlobal>

struct HandClock final : platform::WaitClock
{
    qint64 NowMs() override
    {
        const qint64 read = now;
        // Held up right after this reading: the next one finds the time gone.
        if (holdEvery > 0 && holds != 0 && ++readings >= holdFirst && (readings - holdFirst) % holdEvery == 0) {
            now += holdMs;
            ++heldUp;
            if (holds > 0)
                --holds;
        }
        return read;
    }
    // The program held up ms right after every every-th reading from now (the first after the first-th; 0: the
    // every-th), times times (-1: without end).
    void HoldUp(int every, qint64 ms, int times, int first = 0)
    {
        holdEvery = every;
        holdFirst = first > 0 ? first : every;
        holdMs = ms;
        holds = times;
        readings = 0;
    }

    qint64 now = 1000;
    int holdEvery = 0;
    int holdFirst = 0;
    qint64 holdMs = 0;
    int holds = 0;
    int readings = 0;
    int heldUp = 0; // hold-ups so far
};
