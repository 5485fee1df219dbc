// Link port choice: converter at the USB line settings with RTS, DTR and hardware handshaking, or IrDA.
#include "link/modLinkPort.h"

#include "link/uclNvif.h"

namespace modLinkPort {

namespace {

bool ApplyChoice(uclNvif& link)
{
    const qint16 port = modAddLib::UsbComPort();
    const bool serial = port != 0;
    if (serial) {
        link.setSerialComm(true);
        link.setCommPort(port);
        link.setRTSEnable(true);
        link.setDTREnable(true);
        link.setHandshaking(HandshakeRtsCts);
        if (modAddLib::UsbLineSettings().isEmpty())
            modAddLib::SetUsbSettings();
        link.setSettings(modAddLib::UsbLineSettings());
    } else {
        link.setSerialComm(false);
    }
    // An unopenable port is noted in the serial log by the link and does not stop the caller.
    link.setPortOpen(true);
    return serial;
}

} // namespace

bool OpenLinkPort(uclNvif& link, const modAddLib::ErrorBox& showError)
{
    modAddLib::FindUsbPort(QString::fromLatin1(UsbDeviceId), showError);
    return ApplyChoice(link);
}

bool OpenLinkPort(uclNvif& link, const QList<modAddLib::UsbPortRecord>& ports, const modAddLib::ErrorBox& showError)
{
    modAddLib::FindUsbPort(QString::fromLatin1(UsbDeviceId), ports, showError);
    return ApplyChoice(link);
}

} // namespace modLinkPort
