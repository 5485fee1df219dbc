// The serial log "SerialLog.log": one timed line per entry, the file opened, appended and closed each time.
#pragma once

#include <QDateTime>
#include <QString>

class clsSerialLog
{
public:
    static constexpr char FileName[] = "SerialLog.log";

    // The folder the log lies in (the program's folder; the host sets it).
    QString Folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }
    QString Path() const;

    // Appends "hh:nn:ss text" and CR LF. A file that cannot be opened loses the entry, with a warning.
    void Write(const QString& text) const;

    // Date and time as the link's log lines show them; NowText: of this moment.
    static QString DateTimeText(const QDateTime& when);
    static QString NowText() { return DateTimeText(QDateTime::currentDateTime()); }
    // A duration as the log lines show it: hours, minutes and seconds, two digits each at least; none below 0.
    static QString ElapsedText(qint64 seconds);

private:
    QString m_folder;
};
