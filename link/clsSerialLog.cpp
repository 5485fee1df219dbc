// The serial log "SerialLog.log": one timed line per entry, the file opened, appended and closed each time.
#include "link/clsSerialLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <QtDebug>

#include <algorithm>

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

QString clsSerialLog::ElapsedText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString clsSerialLog::DateTimeText(const QDateTime& when)
{
    return QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           when.time().toString(QStringLiteral("HH:mm:ss"));
}
