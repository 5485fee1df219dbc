// Which numbered messages a serial log holds, in its order: for tests of the lines a download writes.
#pragma once

#include "logger/core/modMain.h"

#include <QList>
#include <QString>
#include <QStringList>

// The numbers of the lines that begin with the text of one of the numbers (up to its first argument or
// "Date" or a line break), in the order the log holds them. Each line of the log starts with the time of day and a
// blank.
inline QStringList SerialLines(const QString& log, const QList<int>& numbers)
{
    QStringList heads;
    for (int n : numbers)
        heads << modMain::GetMessage(n)
                     .section(QStringLiteral("~"), 0, 0)
                     .section(QStringLiteral("Date"), 0, 0)
                     .section(QStringLiteral("\r\n"), 0, 0);
    QStringList out;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        const QString text = line.mid(9);
        for (int i = 0; i < heads.size(); ++i)
            if (!heads[i].isEmpty() && text.startsWith(heads[i])) {
                out << QString::number(numbers[i]);
                break;
            }
    }
    return out;
}
