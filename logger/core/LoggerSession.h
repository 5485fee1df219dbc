// What the logger is doing while it runs: the operation under way and the password gate (SessionState),
// the ticks the automatic sequence's waits count and the command-line switches.
#pragma once

#include "common/SessionState.h"

class LoggerSession : public SessionState
{
public:
    long TickCounter = 0;
    bool DebugMode = false;   // "-DEBUG" on the command line
    bool ModelSwitch = false; // "-Nivora" on the command line
};
