// Where the link hands every received reply frame: the reply checking plugs in here.
#pragma once

#include <QByteArray>

class uclNvif;

class clsReplyHandler
{
public:
    virtual ~clsReplyHandler() = default;

    // One complete frame (STX up to its ETB or EOT, checksum already verified), in arrival order.
    // True when the reply is good. It may store the reply's fields, set the link's LinkMode to 3 and
    // raise OnConnect or Densty; a frame of at least 15 characters comes back with its CRs as commas.
    virtual bool ParseReply(uclNvif& link, QByteArray& frame) = 0;
};
