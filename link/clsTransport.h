// The one interface through which the link reaches a port: the serial port, the IrDA stand-in and test fakes.
#pragma once

#include "link/LineSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class clsTransport : public QObject
{
    Q_OBJECT
public:
    // What a line-state event reports: a modem line changed, or an error of the line.
    enum class LineEvent
    {
        CtsChanged,
        DsrChanged,
        Break,
        FramingError,
        Overrun,
        ReceiveOverflow,
        ParityError,
        TransmitFull,
        DeviceControlError,
        // The device went away (unplugged, the far end closed): the transport has closed the port.
        PortLost,
    };
    Q_ENUM(LineEvent)

    // Bits of ModemStatus().
    static constexpr int ModemCts = 0x10;
    static constexpr int ModemDsr = 0x20;

    using QObject::QObject;
    ~clsTransport() override = default;

    // False when the transport cannot be used on this machine at all.
    virtual bool Available() const = 0;
    // Opens with the current properties; false (with LastError()) when it could not.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Whether the device the port stands for is there to be opened; a cheap look, no open.
    virtual bool DevicePresent() const { return Available(); }
    // Writes the bytes at once; false when they could not be handed to the port.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Drops received bytes not yet delivered; returns how many it dropped (as far as the port can tell).
    virtual qint64 PurgeInput() = 0;
    // Delivers now (as Received) the bytes the port already holds and has not yet told of: a program held up
    // may judge a time-out before it has handled an answer that came meanwhile.
    virtual void TakeWaiting() {}
    // CTS and DSR as ModemCts | ModemDsr bits.
    virtual int ModemStatus() const = 0;
    // Called every 600 ms by the link whatever the transport (keeps a socket transport alive).
    virtual void Poll() {}
    QString LastError() const { return m_lastError; }

    // Properties; a transport applies them when it opens and, where it can, at once.
    qint16 CommPort() const { return m_commPort; }
    virtual void setCommPort(qint16 port) { m_commPort = port; }
    QString Settings() const { return m_settings.Text(); }
    // False, keeping the old settings, for a text that is not a line setting.
    virtual bool setSettings(const QString& text)
    {
        const auto parsed = LineSettings::Parse(text);
        if (!parsed)
            return false;
        m_settings = *parsed;
        return true;
    }
    qint16 Handshaking() const { return m_handshaking; }
    virtual void setHandshaking(qint16 mode) { m_handshaking = mode; }
    bool DTREnable() const { return m_dtr; }
    virtual void setDTREnable(bool on) { m_dtr = on; }
    bool RTSEnable() const { return m_rts; }
    virtual void setRTSEnable(bool on) { m_rts = on; }

signals:
    void Received(const QByteArray& bytes);
    void LineChanged(clsTransport::LineEvent event);
    // A device came in reach (socket transports).
    void DeviceConnected();
    // A socket error with its error number.
    void SocketError(int errorNumber);
    // Any other error of a socket transport: its event code and error number.
    void TransportError(int eventCode, int errorNumber);

protected:
    QString m_lastError;
    LineSettings m_settings;
    qint16 m_commPort = 0;
    qint16 m_handshaking = 0;
    bool m_dtr = false;
    bool m_rts = false;
};
