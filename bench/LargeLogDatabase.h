// The large log database of the start and deletion benchmarks: ten detectors downloaded daily for ten
// years, 169,111 interval trend logs with 3.2 million detail rows (about 320 MB).
#pragma once

#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"

#include <QDateTime>
#include <QString>

#include <cstdio>

namespace bench {

constexpr int kLargeLogs = 169111;
constexpr qint64 kLargeDetailRows = 3200000;

// The start of log n (1-based): one every 31 minutes from 2014.
inline QDateTime LargeLogStart(int log)
{
    return QDateTime(QDate(2014, 1, 1), QTime(8, 0)).addSecs(qint64(log) * 1860);
}

// The name and folder id of log n, as a download writes them.
inline QString LargeLogName(int log)
{
    const QString serial = QStringLiteral("A%1").arg(log % 10, 4, 10, QLatin1Char('0'));
    return QStringLiteral("iv%1_%2").arg(LargeLogStart(log).toString(QStringLiteral("ddHHmmss")), serial);
}
inline QString LargeLogFolderId(int log)
{
    return LargeLogStart(log).toString(QStringLiteral("MM/yy"));
}

// Detail rows of log n.
inline qint64 LargeLogRows(int log)
{
    return kLargeDetailRows * log / kLargeLogs - kLargeDetailRows * (log - 1) / kLargeLogs;
}

// Log_Head rows of interval trends, each with its share of Interval_Data rows.
inline bool MakeLargeLogDatabase(const QString& path)
{
    QString why;
    if (!modMain::CreateDatabase(path, &why) || !modMain::UpgradeDatabase(path, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return false;
    }
    platform::Db db(path);
    platform::DbTransaction tx(db);
    platform::DbQuery head = db.newQuery();
    platform::DbQuery data = db.newQuery();
    if (!db.prepare(head, QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                         "LogNo, Dcount, FolderID, Dates, Last, Interval, Gas1Name, Gas1Full, "
                                         "Gas2Name, Gas2Full, Gas3Name, Gas3Full, Gas4Name, Gas4Full) "
                                         "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 60, 'CH4', 100, 'OXY', 25, "
                                         "'H2S', 30, 'CO', 500)"))
        || !db.prepare(data, QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes, EvtTime, Gas1Value, "
                                            "Gas2Value, Gas3Value, Gas4Value, Gas1cnt, Gas2cnt, Gas3cnt, Gas4cnt) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 1)")))
        return false;
    qint64 row = 0;
    for (int log = 1; log <= kLargeLogs; ++log) {
        const QDateTime begins = LargeLogStart(log);
        const QString serial = QStringLiteral("A%1").arg(log % 10, 4, 10, QLatin1Char('0'));
        const QString date = begins.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 rows = LargeLogRows(log);
        if (!db.execPrepared(head, {log, LargeLogName(log), QStringLiteral("USER%1").arg(log % 10),
                                    QStringLiteral("ST%1").arg(log % 3), serial, log % 256, rows,
                                    LargeLogFolderId(log), date,
                                    begins.addSecs(rows * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
            return false;
        for (qint64 i = 0; i < rows; ++i) {
            const QString at = begins.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!db.execPrepared(data, {++row, log, at, at, 1.5 + double(i % 7), 20.9, double(i % 3), 2.0 * double(i % 5)}))
                return false;
        }
    }
    return tx.commit();
}

} // namespace bench
