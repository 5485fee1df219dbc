// Choice and opening of the link port: the one USB-serial converter of the infrared adapter when there is
// one, else the IrDA socket. Shared by the logger and the configuration program.
#pragma once

#include "link/modAddLib.h"

#include <QList>

#include <functional>

class uclNvif;

namespace modLinkPort {

// USB identifier of the adapter's converter.
inline constexpr char UsbDeviceId[] = "VID_10C4&PID_EA60";
// Hardware (RTS/CTS) handshaking.
inline constexpr qint16 HandshakeRtsCts = 2;

// The serial ports to choose from, as they are at the moment of the call.
using PortLister = std::function<QList<modAddLib::UsbPortRecord>()>;

// Looks for the converter among the ports the system lists now (modAddLib::FindUsbPort, which shows the
// error box itself when there are several), sets the link up for it or for the IrDA socket, and opens
// the port. While the serial port stays closed, the link looks for the converter again without a box, so
// that one plugged in later is used. True when the converter was chosen.
bool OpenLinkPort(uclNvif& link, const modAddLib::ErrorBox& showError);
// The same over a given list of ports.
bool OpenLinkPort(uclNvif& link, const QList<modAddLib::UsbPortRecord>& ports, const modAddLib::ErrorBox& showError);
// The same over the ports the lister gives at each look.
bool OpenLinkPort(uclNvif& link, const PortLister& listPorts, const modAddLib::ErrorBox& showError);

} // namespace modLinkPort
