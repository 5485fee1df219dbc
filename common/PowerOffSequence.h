// Power Off, the one way both programs switch the connected detector off: ask, switch off the detector
// connected at the question (and no other that connects meanwhile), let the program start afresh, say how it
// went.
#pragma once

#include "common/CommandHost.h"

#include <functional>

class PageSource;
class uclNvif;

class PowerOffSequence
{
public:
    enum class Result
    {
        Declined,     // No to the question: nothing done
        NotConnected, // no detector: nothing sent
        Off,          // the detector took the power-off
        NotOff,       // unanswered, or the detector went before it answered: it may still be on
        Refused,      // the detector said no: it is still on, still connected
        NotSent,      // the detector of the question is gone: nothing sent to the one connected now
    };

    // What the program does around the power-off, each step in its place.
    struct Program
    {
        // After Yes, before the first frame: the program's other commands wait from here.
        std::function<void()> Hold;
        // The frame went out and the detector took it or may have (the port is released): the program starts
        // afresh or looks for the detector again. Runs before the outcome's lines, so that a fresh start keeps
        // them; not for a detector that refused, which stays as it was.
        std::function<void(bool acknowledged)> Released;
        // The program's commands given back; the box of a power-off that did not happen follows.
        std::function<void(Result)> GiveBack;
    };

    // failedText: the program's information-log line of a power-off the detector did not confirm.
    // The power-off goes only to the detector source's page was read from (when it rests on a read).
    PowerOffSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText);

    // Runs Power Off from its question to its box.
    Result Run(const Program& program);

private:
    uclNvif& m_link;
    CommandHost& m_host;
    const PageSource& m_source;
    int m_failedText;
};
