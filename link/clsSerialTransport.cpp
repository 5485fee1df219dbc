// The serial port transport (a COM port or the USB-serial converter of the infrared adapter).
#include "link/clsSerialTransport.h"

#include "link/modAddLib.h"
#include "messages/Messages.h"

#include <QFileInfo>
#include <QSerialPort>

#include <poll.h>
#include <sys/ioctl.h>

clsSerialTransport::clsSerialTransport(QObject* parent) : clsTransport(parent), m_port(std::make_unique<QSerialPort>())
{
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        const QByteArray bytes = m_port->readAll();
        if (!bytes.isEmpty())
            m_errorReported = false;
        emit Received(bytes);
    });
    connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(e); });
    m_linePoll.setInterval(100);
    connect(&m_linePoll, &QTimer::timeout, this, &clsSerialTransport::PollLines);
}

clsSerialTransport::~clsSerialTransport()
{
    m_linePoll.stop();
    if (m_port->isOpen())
        m_port->close();
}

bool clsSerialTransport::Open()
{
    m_lastError.clear();
    const QString path = modAddLib::ComDevicePath(m_commPort);
    if (path.isEmpty()) {
        m_lastError = ::modMain::GetMessage(30633, {m_commPort});
        return false;
    }
    m_port->setPortName(path);
    m_errorReported = false;
    m_lossPending = false;
    ApplyLineSettings();
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lastError = QStringLiteral("%1: %2").arg(path, m_port->errorString());
        m_port->clearError();
        return false;
    }
    ApplyLines();

    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    if (m_port->error() != QSerialPort::NoError) {
        // A pseudo-terminal has no modem lines: take DSR as on, so that the connect sequence starts.
        m_port->clearError();
        m_linesReadable = false;
        m_modem = ModemDsr;
        m_linePoll.start();
        emit LineChanged(LineEvent::DsrChanged);
    } else {
        m_linesReadable = true;
        m_modem = ((pins & QSerialPort::ClearToSendSignal) ? ModemCts : 0) |
                  ((pins & QSerialPort::DataSetReadySignal) ? ModemDsr : 0);
        m_linePoll.start();
    }
    return true;
}

void clsSerialTransport::Close()
{
    m_lossPending = false;
    m_linePoll.stop();
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool clsSerialTransport::IsOpen() const
{
    return m_port->isOpen();
}

bool clsSerialTransport::DevicePresent() const
{
    const QString path = modAddLib::ComDevicePath(m_commPort);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool clsSerialTransport::Write(const QByteArray& bytes)
{
    if (!m_port->isOpen()) {
        m_lastError = ::modMain::GetMessage(30634);
        return false;
    }
    if (m_port->write(bytes) != bytes.size()) {
        m_lastError = m_port->errorString();
        return false;
    }
    // Hand the bytes to the driver now rather than at the next turn of the event loop.
    m_port->flush();
    return true;
}

qint64 clsSerialTransport::PurgeInput()
{
    if (!m_port->isOpen())
        return 0;
    // What the port object holds, and what the device holds that it has not read yet.
    qint64 dropped = m_port->bytesAvailable();
    int pending = 0;
    if (::ioctl(static_cast<int>(m_port->handle()), FIONREAD, &pending) == 0 && pending > 0)
        dropped += pending;
    m_port->clear(QSerialPort::Input);
    return dropped;
}

bool clsSerialTransport::setSettings(const QString& text)
{
    if (!clsTransport::setSettings(text))
        return false;
    if (m_port->isOpen())
        ApplyLineSettings();
    return true;
}

void clsSerialTransport::setHandshaking(qint16 mode)
{
    clsTransport::setHandshaking(mode);
    if (m_port->isOpen()) {
        ApplyLineSettings();
        ApplyLines();
    }
}

void clsSerialTransport::setDTREnable(bool on)
{
    clsTransport::setDTREnable(on);
    if (m_port->isOpen())
        ApplyLines();
}

void clsSerialTransport::setRTSEnable(bool on)
{
    clsTransport::setRTSEnable(on);
    if (m_port->isOpen())
        ApplyLines();
}

void clsSerialTransport::ApplyLineSettings()
{
    m_port->setBaudRate(m_settings.Speed);
    switch (m_settings.Parity) {
    case 'e':
        m_port->setParity(QSerialPort::EvenParity);
        break;
    case 'o':
        m_port->setParity(QSerialPort::OddParity);
        break;
    case 'm':
        m_port->setParity(QSerialPort::MarkParity);
        break;
    case 's':
        m_port->setParity(QSerialPort::SpaceParity);
        break;
    default:
        m_port->setParity(QSerialPort::NoParity);
        break;
    }
    m_port->setDataBits(static_cast<QSerialPort::DataBits>(m_settings.DataBits));
    if (m_settings.StopBits == QLatin1String("2"))
        m_port->setStopBits(QSerialPort::TwoStop);
    else if (m_settings.StopBits == QLatin1String("1.5"))
        m_port->setStopBits(QSerialPort::OneAndHalfStop);
    else
        m_port->setStopBits(QSerialPort::OneStop);
    // Handshaking modes: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both (RTS/CTS is the one a port can do with the other).
    switch (m_handshaking) {
    case 1:
        m_port->setFlowControl(QSerialPort::SoftwareControl);
        break;
    case 2:
    case 3:
        m_port->setFlowControl(QSerialPort::HardwareControl);
        break;
    default:
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        break;
    }
    m_port->clearError();
}

void clsSerialTransport::ApplyLines()
{
    // A pseudo-terminal cannot set the lines (an unsupported operation): nothing to do about it.
    m_port->setDataTerminalReady(m_dtr);
    if (m_port->flowControl() != QSerialPort::HardwareControl)
        m_port->setRequestToSend(m_rts);
    m_port->clearError();
}

void clsSerialTransport::PollLines()
{
    // A device that went away may report no error at all, only a hang-up (a pseudo-terminal whose other
    // end closed, an unplugged converter).
    if (HungUp()) {
        LosePort();
        return;
    }
    if (!m_linesReadable)
        return;
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    if (m_port->error() != QSerialPort::NoError) {
        m_port->clearError();
        return;
    }
    const int modem = ((pins & QSerialPort::ClearToSendSignal) ? ModemCts : 0) |
                      ((pins & QSerialPort::DataSetReadySignal) ? ModemDsr : 0);
    const int changed = modem ^ m_modem;
    m_modem = modem;
    if (changed & ModemCts)
        emit LineChanged(LineEvent::CtsChanged);
    if (changed & ModemDsr)
        emit LineChanged(LineEvent::DsrChanged);
}

void clsSerialTransport::TakeWaiting()
{
    if (!m_port->isOpen() || m_lossPending)
        return;
    if (m_port->bytesAvailable() > 0) {
        emit Received(m_port->readAll());
        return;
    }
    // Only when the device holds bytes: a wait that finds none would report a time-out as the port's error.
    pollfd device{static_cast<int>(m_port->handle()), POLLIN, 0};
    if (::poll(&device, 1, 0) > 0 && (device.revents & POLLIN) != 0)
        m_port->waitForReadyRead(0); // reads them and emits readyRead before it returns
}

void clsSerialTransport::OnError(int error)
{
    switch (error) {
    case QSerialPort::ResourceError:
        LosePort();
        break;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
        m_port->clearError();
        // A hung-up device makes every read fail at once and for ever: that is a lost port, not a run of
        // line errors.
        if (HungUp()) {
            LosePort();
            break;
        }
        if (m_errorReported)
            break;
        m_errorReported = true;
        emit LineChanged(LineEvent::DeviceControlError);
        break;
    default:
        // Open failures reach Open()'s caller; unsupported line operations are expected on a pseudo-terminal.
        break;
    }
}

bool clsSerialTransport::HungUp() const
{
    if (!m_port->isOpen())
        return false;
    pollfd device{static_cast<int>(m_port->handle()), POLLIN, 0};
    return ::poll(&device, 1, 0) > 0 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void clsSerialTransport::LosePort()
{
    if (m_lossPending || !m_port->isOpen())
        return;
    m_lossPending = true;
    // Nothing more is read from the device; the port closes as soon as its own report has returned.
    m_linePoll.stop();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_lossPending)
                return; // closed or opened again meanwhile
            m_lossPending = false;
            m_modem = 0;
            Close();
            emit LineChanged(LineEvent::PortLost);
        },
        Qt::QueuedConnection);
}
