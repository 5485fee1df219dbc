// The serial port transport (a COM port or the USB-serial converter of the infrared adapter).
#pragma once

#include "link/clsTransport.h"

#include <QTimer>

#include <memory>

class QSerialPort;

class clsSerialTransport : public clsTransport
{
    Q_OBJECT
public:
    explicit clsSerialTransport(QObject* parent = nullptr);
    ~clsSerialTransport() override;

    bool Available() const override { return true; }
    // Opens the device that CommPort() stands for (see modAddLib::ComDevicePath).
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool DevicePresent() const override;
    bool Write(const QByteArray& bytes) override;
    qint64 PurgeInput() override;
    void TakeWaiting() override;
    int ModemStatus() const override { return m_modem; }

    bool setSettings(const QString& text) override;
    void setHandshaking(qint16 mode) override;
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;

private:
    void ApplyLineSettings();
    void ApplyLines();
    void PollLines();
    void OnError(int error);
    // The device reports a hang-up or an error of its own: it is gone.
    bool HungUp() const;
    // Closes a port whose device went away and reports it once. Done from the event loop, not from
    // inside the port's own error report.
    void LosePort();

    std::unique_ptr<QSerialPort> m_port;
    // The port has no event for modem-line changes: they are read every 100 ms.
    QTimer m_linePoll;
    int m_modem = 0;
    bool m_linesReadable = false;
    // A read or write error was reported and no byte has come since: the same fault is not reported again.
    bool m_errorReported = false;
    bool m_lossPending = false;
};
