// The simulator's control channel: one command per line on standard input; the program ends when it closes.
#include "clsControl.h"

#include "clsDetector.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

clsControl::clsControl(clsDetector& detector, QObject* parent) : QObject(parent), m_detector(detector)
{
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &clsControl::OnReadable);
}

void clsControl::Run(const QString& line)
{
    const QString command = line.trimmed();
    if (command.isEmpty())
        return;
    if (command == QLatin1String("quit")) {
        Report(QStringLiteral("ok quit"));
        QCoreApplication::quit();
        return;
    }
    QString reason;
    if (m_detector.Apply(command, &reason))
        Report(QStringLiteral("ok ") + command);
    else
        Report(QStringLiteral("error ") + command + QStringLiteral(": ") + reason);
}

void clsControl::OnReadable()
{
    char chunk[1024];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // Standard input closed: the test or the user is done with us.
        m_notifier->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_buffer.append(chunk, n);
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        Run(line);
    }
}
