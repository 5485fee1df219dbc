// Date/Time Set, the one way both programs set the connected detector's clock to the PC's: ask, write the
// clock to the detector connected at the question (and to no other that connects meanwhile), say how it went.
#pragma once

#include "common/CommandHost.h"
#include "instrument/OleDate.h"

#include <functional>

class PageSource;
class clsInstrument;
class uclNvif;

class ClockSequence
{
public:
    // failedText: the program's information-log line of a clock the detector did not take. The clock goes
    // only to the detector source's page was read from (when it rests on a read).
    ClockSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText);

    // Runs Date/Time Set; now gives the PC's clock at the moment of the write. True when the detector took
    // it: page (the detector's object the program shows) then holds no difference between the two clocks.
    bool Run(clsInstrument& page, const std::function<OleDate()>& now);

private:
    uclNvif& m_link;
    CommandHost& m_host;
    const PageSource& m_source;
    int m_failedText;
};
