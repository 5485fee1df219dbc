// What only tests do to the link: hand a finished frame to its engine directly, as a command would send it.
// The key that lets them is made only where NIVORA_TEST_TARGET is defined (the tests' and benchmarks' targets).
#pragma once

#include "link/uclNvif.h"

class uclNvifTestPeer
{
public:
    static void DataSend(uclNvif& link, const QByteArray& frame, bool resetRetries)
    {
        link.DataSend(uclNvifTestKey(), frame, resetRetries);
    }
    static const clsTransport& ActiveTransport(const uclNvif& link) { return link.ActiveTransport(uclNvifTestKey()); }
};
