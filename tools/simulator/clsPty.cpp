// The detector's end of a pseudo-terminal: the PC side opens the slave device like a serial port.
#include "clsPty.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// Moves bytes between the simulator and a pseudo-terminal without blocking the event loop. Open
// must succeed before Write, since it makes the descriptor and the notifiers that Flush uses.
// Write adds to m_pending and Flush drains it, at once or later when the write notifier fires,
// while OnReadable turns incoming bytes into Received.
clsPty::clsPty(QObject* parent) : QObject(parent)
{
}

clsPty::~clsPty()
{
    // The notifiers watch m_master, so they go before it is closed; after a failed Open they are
    // null, which delete accepts.
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool clsPty::Open()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Raw mode: no echo, no line editing, no CR/LF translation; the line discipline sits on the slave.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &clsPty::OnReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write);
    // A master with room would fire this again and again, so it stays off until Flush leaves bytes
    // behind.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &clsPty::Flush);
    return true;
}

void clsPty::Write(const QByteArray& bytes)
{
    m_pending += bytes;
    Flush();
}

void clsPty::Flush()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            // A write may take only part: if 400 of 600 bytes go out, the other 200 stay in front
            // for the next turn.
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full (EAGAIN): wait until the terminal takes more
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void clsPty::OnReadable()
{
    QByteArray got;
    char buffer[4096];
    // Reads until nothing is left, so input longer than the buffer can still go out as one signal;
    // its ends need not match frame ends.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!got.isEmpty())
        emit Received(got);
}
