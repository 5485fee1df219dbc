// What the logger is doing while it runs: the operation under way, the last live readings, the clock of
// the automatic sequence, the password gate and the command-line switches.
#pragma once

#include "common/OperationState.h"

#include <array>

struct LoggerSession
{
    OperationState Operation = OperationState::Idle;
    std::array<float, 4> LiveGasValues{-101.0f, -101.0f, -101.0f, -101.0f};
    long TickCounter = 0;
    bool PasswordPassed = false;
    bool DebugMode = false;   // "-DEBUG" on the command line
    bool ModelSwitch = false; // "-Nivora" on the command line
};
