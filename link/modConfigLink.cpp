// Makes a link the configuration program's: its reply checking, its write order and passes, and no
// separate line for a refused IrDA frame.
#include "link/modConfigLink.h"

#include "link/clsConfigReplyParser.h"
#include "link/clsConfigWritePlan.h"
#include "link/uclNvif.h"

#include <memory>

namespace modConfigLink {

void Install(uclNvif& link)
{
    link.setReplyHandler(std::make_unique<clsConfigReplyParser>());
    link.setWritePlan(std::make_unique<clsConfigWritePlan>());
    link.setRejectedFrameLine(false);
}

} // namespace modConfigLink
