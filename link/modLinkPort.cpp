// Link port choice: converter at the USB line settings with RTS, DTR and hardware handshaking, or IrDA.
#include "link/modLinkPort.h"

#include "link/uclNvif.h"

namespace modLinkPort {

namespace {

void UseConverter(uclNvif& link, qint16 port)
{
    link.setSerialComm(true);
    link.setCommPort(port);
    link.setRTSEnable(true);
    link.setDTREnable(true);
    link.setHandshaking(HandshakeRtsCts);
    link.setSettings(modAddLib::UsbLineSettings());
}

// The converter found now, 0 when none or several; the link keeps it as its last look's.
qint16 FindConverter(uclNvif& link, const QList<modAddLib::UsbPortRecord>& ports, const modAddLib::ErrorBox& showError)
{
    const qint16 found = modAddLib::FindUsbPort(QString::fromLatin1(UsbDeviceId), ports, showError).value_or(0);
    link.setUsbComPort(found);
    return found;
}

} // namespace

bool OpenLinkPort(uclNvif& link, const modAddLib::ErrorBox& showError)
{
    return OpenLinkPort(link, PortLister([] { return modAddLib::ListPorts(QString::fromLatin1(UsbDeviceId)); }),
                        showError);
}

bool OpenLinkPort(uclNvif& link, const QList<modAddLib::UsbPortRecord>& ports, const modAddLib::ErrorBox& showError)
{
    return OpenLinkPort(link, PortLister([ports] { return ports; }), showError);
}

bool OpenLinkPort(uclNvif& link, const PortLister& listPorts, const modAddLib::ErrorBox& showError)
{
    const qint16 port = FindConverter(link, listPorts(), showError);
    const bool serial = port != 0;
    if (serial)
        UseConverter(link, port);
    else
        link.setSerialComm(false);
    // The box about several converters is shown once, here; the link's later looks stay silent.
    link.setPortSearch([listPorts](uclNvif& l) {
        const qint16 found = FindConverter(l, listPorts(), {});
        if (found == 0)
            return false;
        if (!l.SerialComm() || l.SerialCommPort() != found)
            UseConverter(l, found);
        return true;
    });
    // An unopenable port is noted in the serial log by the link and does not stop the caller.
    link.setPortOpen(true);
    return serial;
}

} // namespace modLinkPort
