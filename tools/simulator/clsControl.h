// The simulator's control channel: one command per line on standard input; the program ends when it closes.
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class clsDetector;

class clsControl : public QObject
{
    Q_OBJECT
public:
    explicit clsControl(clsDetector& detector, QObject* parent = nullptr);

    // Runs one command line and reports "ok <line>" or "error <line>: <reason>"; "quit" ends the program.
    void Run(const QString& line);

private:
    void OnReadable();

    clsDetector& m_detector;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
};
