// Makes a link the configuration program's: its reply checking, its write order and passes, and no
// separate line for a refused IrDA frame.
#pragma once

class uclNvif;

namespace modConfigLink {

void Install(uclNvif& link);

} // namespace modConfigLink
