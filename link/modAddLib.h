// Finding the USB-serial converter of the infrared adapter, and the COM numbers the link uses for device paths.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace modAddLib {

// Line settings of the USB-serial converter: "921600,n,8,1".
QString UsbLineSettings();

// One serial port as the system lists it.
struct UsbPortRecord
{
    quint16 VendorId = 0;
    quint16 ProductId = 0;
    bool HasIds = false;
    QString DevicePath; // such as /dev/ttyUSB0
};

// Shows an error box (text, title); the host supplies it, the link has no windows.
using ErrorBox = std::function<void(const QString& text, const QString& title)>;

// Environment variable naming a device path that takes the place of the converter search.
inline constexpr char SerialPortVariable[] = "NIVORA_SERIAL_PORT";

// The serial ports the system lists now; when NIVORA_SERIAL_PORT is set, only its device, as the one
// device of the identifier's vendor and product (whether or not the device is there yet).
QList<UsbPortRecord> ListPorts(const QString& identifier);

// The COM number of the one converter of a USB hardware identifier such as "VID_10C4&PID_EA60", looking at
// ListPorts(); 0 when none or several match (several show the error box once). An identifier that names no
// vendor and product is refused: nothing.
std::optional<qint16> FindUsbPort(const QString& identifier, const ErrorBox& showError);
// The same over a given list of ports.
std::optional<qint16> FindUsbPort(const QString& identifier, const QList<UsbPortRecord>& ports,
                                  const ErrorBox& showError);

// COM numbers stand for device paths: a path gets a number the first time it is seen (1, 2, ...) and
// keeps it for the life of the program. A number no path was given maps to /dev/ttyS<number-1>, the
// usual name of a built-in COM port; 0 and below map to nothing.
qint16 ComNumber(const QString& devicePath);
QString ComDevicePath(qint16 number);

} // namespace modAddLib
