// The serial log "SerialLog.log": one timed line per entry, the file opened, appended and closed each time.
#include "link/clsSerialLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <QtDebug>

QString clsSerialLog::Path() const
{
    if (m_folder.isEmpty())
        return QString::fromLatin1(FileName);
    return QDir(m_folder).filePath(QString::fromLatin1(FileName));
}

void clsSerialLog::Write(const QString& text) const
{
    QFile file(Path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("Serial log %s cannot be opened: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return;
    }
    const QString line =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text + QLatin1String("\r\n");
    // UTF-8, so that the Japanese message texts survive.
    file.write(line.toUtf8());
}

QString clsSerialLog::DateTimeText(const QDateTime& when)
{
    return QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           when.time().toString(QStringLiteral("HH:mm:ss"));
}
