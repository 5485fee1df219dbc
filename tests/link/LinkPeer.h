// What only tests do to the link: hand a finished frame to its engine directly, as a command would send it.
#pragma once

#include "link/uclNvif.h"

class uclNvifTestPeer
{
public:
    static void DataSend(uclNvif& link, const QByteArray& frame, bool resetRetries)
    {
        link.DataSend(frame, resetRetries);
    }
    static const clsTransport& ActiveTransport(const uclNvif& link) { return link.ActiveTransport(); }
};
