// The link control's port properties: the active transport, opening, line settings and the saved properties.
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <stdexcept>

// The choice can change between two calls, so code that takes several steps on one port should
// hold the returned reference. The infrared port is picked only while m_serialComm is false and it
// reports itself available.
clsTransport& uclNvif::ActiveTransport() const
{
    // Availability is asked afresh at every access.
    if (!m_serialComm && m_irda->Available())
        return *m_irda;
    return *m_serial;
}

void uclNvif::setEnabled(bool on)
{
    m_enabled = on;
    emit PropertyChanged(QStringLiteral("Enabled"));
}

// Reads the serial port's number even while infrared is active, where CommPort would give the
// infrared one.
qint16 uclNvif::SerialCommPort() const
{
    return m_serial->CommPort();
}

qint16 uclNvif::CommPort() const
{
    return ActiveTransport().CommPort();
}

// Sets the serial port whichever transport is active, so CommPort need not return the number just
// set.
void uclNvif::setCommPort(qint16 port)
{
    m_serial->setCommPort(port);
}

bool uclNvif::PortOpen() const
{
    return ActiveTransport().IsOpen();
}

void uclNvif::setPortOpen(bool open)
{
    // Taken once, so the serial test, the open and the error text all concern the same transport.
    clsTransport& port = ActiveTransport();
    const bool serial = &port == m_serial.get();
    // Recorded before the open is tried, so the wish outlasts a failed open. Infrared leaves it
    // untouched.
    if (serial)
        m_portWanted = open;
    if (!open) {
        EndAwait();
        port.Close();
        return;
    }
    if (port.IsOpen())
        return;
    if (!port.Open()) {
        // One line; the tick looks for a serial port's device from now on, without more lines.
        m_log.Write(::modMain::GetMessage(30311, {port.CommPort(), port.LastError()}));
        return;
    }
    // The host's own open of a port that was lost is reported as its return.
    if (serial && m_portLost)
        PortFound();
}

bool uclNvif::DTREnable() const
{
    return ActiveTransport().DTREnable();
}

// Acts on the active transport, while WriteProperties saves the serial port's value. The signal
// goes out even when the value is unchanged.
void uclNvif::setDTREnable(bool on)
{
    ActiveTransport().setDTREnable(on);
    emit PropertyChanged(QStringLiteral("DTREnable"));
}

bool uclNvif::RTSEnable() const
{
    return ActiveTransport().RTSEnable();
}

void uclNvif::setRTSEnable(bool on)
{
    ActiveTransport().setRTSEnable(on);
    emit PropertyChanged(QStringLiteral("RTSEnable"));
}

qint16 uclNvif::Handshaking() const
{
    return ActiveTransport().Handshaking();
}

void uclNvif::setHandshaking(qint16 mode)
{
    ActiveTransport().setHandshaking(mode);
    emit PropertyChanged(QStringLiteral("Handshaking"));
}

QString uclNvif::Settings() const
{
    return ActiveTransport().Settings();
}

// Refused text returns false and raises no PropertyChanged.
bool uclNvif::setSettings(const QString& text)
{
    if (!ActiveTransport().setSettings(text))
        return false;
    emit PropertyChanged(QStringLiteral("Settings"));
    return true;
}

qint32 uclNvif::FactCal(int index) const
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0 to 4");
    return m_factCal[static_cast<size_t>(index)];
}

void uclNvif::setFactCal(int index, qint32 value)
{
    if (index < 0 || index >= static_cast<int>(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0 to 4");
    m_factCal[static_cast<size_t>(index)] = value;
}

// Restores the serial port directly and emits no PropertyChanged here.
void uclNvif::ReadProperties(const QVariantMap& bag)
{
    m_enabled = bag.value(QStringLiteral("Enabled"), true).toBool();
    // The default 4 covers only a missing key: text that is no number gives port 0.
    m_serial->setCommPort(static_cast<qint16>(bag.value(QStringLiteral("CommPort"), 4).toInt()));
    m_serial->setDTREnable(bag.value(QStringLiteral("DTREnable"), false).toBool());
    m_serial->setRTSEnable(bag.value(QStringLiteral("RTSEnable"), false).toBool());
    // A missing key takes the default in value(); saved text that the port refuses needs the
    // second call.
    if (!m_serial->setSettings(bag.value(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1")).toString()))
        m_serial->setSettings(QStringLiteral("9600,n,8,1"));
}

// Uses the same five keys as ReadProperties, so a saved map can be read back.
QVariantMap uclNvif::WriteProperties() const
{
    return {
        {QStringLiteral("Enabled"), m_enabled},
        {QStringLiteral("CommPort"), m_serial->CommPort()},
        {QStringLiteral("DTREnable"), m_serial->DTREnable()},
        {QStringLiteral("RTSEnable"), m_serial->RTSEnable()},
        {QStringLiteral("Settings"), m_serial->Settings()},
    };
}
