// What the logger is doing while it runs: the operation under way and the password gate (SessionState),
// the last live readings, the clock of the automatic sequence and the command-line switches.
#pragma once

#include "common/SessionState.h"

#include <array>

class LoggerSession : public SessionState
{
public:
    std::array<float, 4> LiveGasValues{-101.0f, -101.0f, -101.0f, -101.0f};
    long TickCounter = 0;
    bool DebugMode = false;   // "-DEBUG" on the command line
    bool ModelSwitch = false; // "-Nivora" on the command line
};
