// The detector's end of a pseudo-terminal: the PC side opens the slave device like a serial port.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class clsPty : public QObject
{
    Q_OBJECT
public:
    explicit clsPty(QObject* parent = nullptr);
    ~clsPty() override;

    // Opens the master in raw mode; false with Error() when the system refuses.
    bool Open();
    QString SlavePath() const { return m_slavePath; }
    QString Error() const { return m_error; }

    // Queues the bytes; they go out as fast as the terminal takes them.
    void Write(const QByteArray& bytes);
    // Bytes written but not yet taken by the terminal.
    qsizetype Pending() const { return m_pending.size(); }

signals:
    void Received(const QByteArray& bytes);

private:
    void OnReadable();
    void Flush();

    int m_master = -1;
    // Held open so that the master never sees a hang-up while the PC side closes and reopens the port.
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
    QByteArray m_pending;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};
