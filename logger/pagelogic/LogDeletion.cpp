// Deletion of stored logs: set-based row deletions in one transaction, trend files after the commit.
#include "logger/pagelogic/LogDeletion.h"

#include "logger/core/StrayFiles.h"
#include "logger/logs/DumpHeader.h"
#include "platform/BoundedWait.h"
#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <span>

namespace LogDeletion {

namespace {

// Every table whose rows belong to a log through RelNo.
constexpr const char* kDetailTables[] = {"Interval_Data", "Alarm_Data",  "cHistory",      "Interval_Event", "Alarm_Event",
                                         "Trouble_Event", "Power_Event", "SensorHistory", "Bump"};

// How long a removed file may take to vanish (a scanner or viewer can hold it open for a moment).
constexpr int kVanishMs = 2000;

bool IsTrendLog(qint32 types)
{
    return types == 1 || types == 2;
}

std::span<const char* const> DetailTablesOf(qint32 logType)
{
    static constexpr const char* kInterval[] = {"Interval_Data", "Interval_Event"};
    static constexpr const char* kAlarm[] = {"Alarm_Data"};
    static constexpr const char* kCalibration[] = {"cHistory"};
    static constexpr const char* kAlarmEvents[] = {"Alarm_Event"};
    static constexpr const char* kTroubleEvents[] = {"Trouble_Event"};
    static constexpr const char* kPowerEvents[] = {"Power_Event"};
    static constexpr const char* kSensor[] = {"SensorHistory"};
    static constexpr const char* kBump[] = {"Bump"};
    switch (logType) {
    case 1:
        return kInterval;
    case 2:
        return kAlarm;
    case 3:
        return kCalibration;
    case 5:
        return kAlarmEvents;
    case 6:
        return kTroubleEvents;
    case 7:
        return kPowerEvents;
    case 8:
        return kSensor;
    case 10:
        return kBump;
    default:
        return {};
    }
}

bool Fail(platform::Db& db, QString* error)
{
    if (error)
        *error = db.lastError();
    return false;
}

// Runs deletions (false on a failure they have reported) in one transaction of the database, closed before
// any trend file is touched.
template <typename Deletions>
bool InOneTransaction(const QString& databasePath, QString* error, Deletions deletions)
{
    platform::Db db(databasePath);
    if (!db.isOpen())
        return Fail(db, error);
    platform::DbTransaction transaction(db);
    if (!transaction.isActive())
        return Fail(db, error);
    if (!deletions(db))
        return false;
    return transaction.commit() || Fail(db, error);
}

// Removes the file when it is there; a file that will not go is left (its rows are already gone).
void RemoveFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile::remove(path);
    if (QFileInfo::exists(path))
        platform::WaitFor([&path] { return !QFileInfo::exists(path); }, kVanishMs);
}

struct TrendFile
{
    QString folderId;
    QString names;
};

// The trend files of the trend logs a condition selects.
bool ReadTrendFiles(platform::Db& db, const QString& where, const QVariantList& values, std::vector<TrendFile>& files,
                    QString* error)
{
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (!db.exec(q, QStringLiteral("SELECT FolderID, Names FROM Log_Head WHERE (%1) AND Types IN (1, 2)").arg(where),
                 values))
        return Fail(db, error);
    while (q.next())
        files.push_back({q.value(0).toString(), q.value(1).toString()});
    return true;
}

// A row whose parts lead out of the data folder deletes nothing through them; it is named in *refused.
void RemoveTrendFiles(const QString& dataFolder, const std::vector<TrendFile>& files, QStringList* refused)
{
    for (const TrendFile& f : files) {
        QString refusal;
        const QString path = DumpHeader::StoredTrendFilePath(dataFolder, f.folderId, f.names, &refusal);
        if (path.isEmpty() && refused)
            *refused << refusal;
        RemoveFile(path);
    }
}

} // namespace

bool DeleteAll(const QString& databasePath, const QString& dataFolder, QString* error)
{
    const bool deleted = InOneTransaction(databasePath, error, [error](platform::Db& db) {
        if (!db.exec(QStringLiteral("DELETE FROM Log_Head")))
            return Fail(db, error);
        for (const char* table : kDetailTables) {
            if (!db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))))
                return Fail(db, error);
        }
        return true;
    });
    if (!deleted)
        return false;
    // What a stopped import left beside the trend files and the database goes first, so its month folders
    // can go too.
    modMain::RemoveStrayFiles(QFileInfo(databasePath).absolutePath(), dataFolder);
    // Only the trend files in two-digit year and month folders; anything else the user keeps there stays.
    const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
    QDir data(dataFolder);
    if (!dataFolder.isEmpty() && data.exists()) {
        for (const QString& year : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!twoDigits.match(year).hasMatch())
                continue;
            QDir yearDir(data.filePath(year));
            for (const QString& month : yearDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
                if (!twoDigits.match(month).hasMatch())
                    continue;
                QDir monthDir(yearDir.filePath(month));
                for (const QString& file : monthDir.entryList({QStringLiteral("*.Dat")}, QDir::Files | QDir::Hidden))
                    RemoveFile(monthDir.filePath(file));
                yearDir.rmdir(month); // only when it is empty now
            }
            data.rmdir(year);
        }
    }
    // Made again as any new folder is, flushed into its parent; a failure is left as before.
    if (!dataFolder.isEmpty())
        DumpHeader::MakeFolder(dataFolder);
    return true;
}

bool DeleteFolder(const QString& databasePath, const QString& dataFolder, const LogTree::NodeFilter& filter,
                  QString* error, QStringList* refused)
{
    if (!filter.found || filter.sql.isEmpty())
        return true;
    std::vector<TrendFile> files;
    const bool deleted = InOneTransaction(databasePath, error, [&](platform::Db& db) {
        if (!ReadTrendFiles(db, filter.sql, filter.values, files, error))
            return false;
        const QString logs = QStringLiteral("SELECT SeqNo FROM Log_Head WHERE %1").arg(filter.sql);
        for (const char* table : kDetailTables) {
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo IN (%2)").arg(QLatin1String(table), logs),
                         filter.values))
                return Fail(db, error);
        }
        return db.exec(QStringLiteral("DELETE FROM Log_Head WHERE %1").arg(filter.sql), filter.values)
            || Fail(db, error);
    });
    if (!deleted)
        return false;
    RemoveTrendFiles(dataFolder, files, refused);
    return true;
}

bool DeleteLog(const QString& databasePath, const QString& dataFolder, qint32 logType, qint64 seqNo, QString* error,
               QStringList* refused)
{
    std::vector<TrendFile> files;
    const bool deleted = InOneTransaction(databasePath, error, [&](platform::Db& db) {
        const QVariantList head{logType, seqNo};
        if (IsTrendLog(logType) && !ReadTrendFiles(db, QStringLiteral("Types = ? AND SeqNo = ?"), head, files, error))
            return false;
        if (!db.exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = ? AND SeqNo = ?"), head))
            return Fail(db, error);
        for (const char* table : DetailTablesOf(logType)) {
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(QLatin1String(table)), {seqNo}))
                return Fail(db, error);
        }
        return true;
    });
    if (!deleted)
        return false;
    RemoveTrendFiles(dataFolder, files, refused);
    return true;
}

} // namespace LogDeletion
