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
    if (modAddLib::UsbLineSettings().isEmpty())
        modAddLib::SetUsbSettings();
    link.setSettings(modAddLib::UsbLineSettings());
}

// The converter found now, 0 when none or several.
qint16 FindConverter(const QList<modAddLib::UsbPortRecord>& ports, const modAddLib::ErrorBox& showError)
{
    modAddLib::FindUsbPort(QString::fromLatin1(UsbDeviceId), ports, showError);
    return modAddLib::UsbComPort();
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
    const qint16 port = FindConverter(listPorts(), showError);
    const bool serial = port != 0;
    if (serial)
        UseConverter(link, port);
    else
        link.setSerialComm(false);
    // The box about several converters is shown once, here; the link's later looks stay silent.
    link.setPortSearch([listPorts](uclNvif& l) {
        const qint16 found = FindConverter(listPorts(), {});
        if (found == 0)
            return false;
        if (!l.SerialComm() || l.SerialTransport().CommPort() != found)
            UseConverter(l, found);
        return true;
    });
    // An unopenable port is noted in the serial log by the link and does not stop the caller.
    link.setPortOpen(true);
    return serial;
}

} // namespace modLinkPort
