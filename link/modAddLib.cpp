// Finding the USB-serial converter of the infrared adapter, and the COM numbers the link uses for device paths.
#include "link/modAddLib.h"

#include "messages/Messages.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStringList>

namespace modAddLib {

namespace {

// Device paths in the order they were first seen; the COM number is the position plus one.
QStringList& Registry()
{
    // Built on first use and only ever appended to; removing or reordering an entry would change
    // the COM numbers already handed out.
    static QStringList paths;
    return paths;
}

} // namespace

QString UsbLineSettings()
{
    return QStringLiteral("921600,n,8,1");
}

QList<UsbPortRecord> ListPorts(const QString& identifier)
{
    const QByteArray forced = qgetenv(SerialPortVariable);
    QList<UsbPortRecord> ports;
    // An unset and an empty variable look alike here, and both lead to the system's own list.
    if (!forced.isEmpty()) {
        // A stand-in device (a pseudo-terminal, another adapter) counts as the one converter.
        const auto match =
            QRegularExpression(QStringLiteral("VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})")).match(identifier);
        // An identifier without both ids gives an empty list; the system's ports are not tried
        // instead.
        if (match.hasMatch())
            ports.append({match.captured(1).toUShort(nullptr, 16), match.captured(2).toUShort(nullptr, 16), true,
                          QString::fromLocal8Bit(forced)});
        return ports;
    }
    // A port counts as having ids only when the system reports both, so the zeros of an
    // unidentified port never match an identifier.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.vendorIdentifier(), info.productIdentifier(),
                      info.hasVendorIdentifier() && info.hasProductIdentifier(), info.systemLocation()});
    return ports;
}

std::optional<qint16> FindUsbPort(const QString& identifier, const ErrorBox& showError)
{
    return FindUsbPort(identifier, ListPorts(identifier), showError);
}

std::optional<qint16> FindUsbPort(const QString& identifier, const QList<UsbPortRecord>& ports,
                                  const ErrorBox& showError)
{
    // Trimming and upper-casing come first, so " vid_10c4&pid_ea60 " is accepted; the anchors
    // refuse an identifier with anything more behind it.
    const auto match = QRegularExpression(QStringLiteral("^VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})$"))
                           .match(identifier.trimmed().toUpper());
    if (!match.hasMatch())
        return std::nullopt;
    const quint16 vendor = match.captured(1).toUShort(nullptr, 16);
    const quint16 product = match.captured(2).toUShort(nullptr, 16);

    QStringList found;
    for (const UsbPortRecord& port : ports)
        if (port.HasIds && port.VendorId == vendor && port.ProductId == product)
            found.append(port.DevicePath);

    // Only a single match enters the registry; with none or several no number is used up.
    if (found.size() == 1)
        return ComNumber(found.front());
    // An empty callback is allowed and keeps the search silent, as the repeated looks of the link
    // port need.
    if (found.size() > 1 && showError)
        showError(modMain::GetMessage(20014), modMain::GetMessage(20015));
    return qint16(0);
}

qint16 ComNumber(const QString& devicePath)
{
    QStringList& paths = Registry();
    qsizetype at = paths.indexOf(devicePath);
    if (at < 0) {
        paths.append(devicePath);
        at = paths.size() - 1;
    }
    // Positions count from 0 and COM numbers from 1, which leaves 0 free to mean no port.
    return static_cast<qint16>(at + 1);
}

QString ComDevicePath(qint16 number)
{
    if (number <= 0)
        return {};
    const QStringList& paths = Registry();
    // Registered paths win over the built-in names: with two paths known, 2 gives the second path
    // and 3 gives "/dev/ttyS2".
    if (number <= paths.size())
        return paths.at(number - 1);
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

} // namespace modAddLib
