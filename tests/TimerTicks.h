// Waiting in a test for a program's own timer to fire, instead of for a span of the wall clock.
#pragma once

#include "platform/BoundedWait.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

// Lets events run until the timer has fired n more times; false when it did not within a generous bound.
inline bool WaitTicks(const QTimer& timer, int n)
{
    int fired = 0;
    const QMetaObject::Connection counting = QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    // Only the bound is in milliseconds: ten times the ticks' own time and some.
    const bool done = platform::WaitFor([&fired, n] { return fired >= n; }, std::max(timer.interval(), 1) * n * 10 + 5000);
    QObject::disconnect(counting);
    return done;
}

// One tick of a running timer given by hand: the timer event its loop would deliver, whatever its pace.
inline void Tick(QTimer& timer)
{
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
}
