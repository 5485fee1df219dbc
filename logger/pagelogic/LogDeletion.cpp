// Deletion of stored logs: set-based row deletions in one transaction, trend files after the commit.
#include "logger/pagelogic/LogDeletion.h"

#include "instrument/modTrendFile.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/StrayFiles.h"
#include "logger/logs/DumpHeader.h"
#include "platform/CrashPoint.h"
#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <span>

namespace LogDeletion {

namespace {

// Every table whose rows belong to a log through RelNo.
constexpr const char* kDetailTables[] = {"Interval_Data", "Alarm_Data",  "cHistory",      "Interval_Event", "Alarm_Event",
                                         "Trouble_Event", "Power_Event", "SensorHistory", "Bump"};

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

// Deletes the Log_Head rows of a condition; count gets how many went.
bool DeleteHeads(platform::Db& db, const QString& where, const QVariantList& values, qint64& count, QString* error)
{
    if (!db.exec(QStringLiteral("DELETE FROM Log_Head WHERE %1").arg(where), values))
        return Fail(db, error);
    bool ok = false;
    count = db.scalar(QStringLiteral("SELECT changes()"), {}, &ok).toLongLong();
    return ok || Fail(db, error);
}

// Asked while another command's run waits (a download's), or by a command that did not hand its run down:
// nothing is read, written or removed.
bool Refused(const platform::DbRun& run, const QString& databasePath, QString* error)
{
    if (error)
        *error = run.RefusalMessage(databasePath);
    return false;
}

// Runs deletions (false on a failure they have reported) in one transaction of the database, closed before
// any trend file is touched. The trend files the deletions leave for removal (they fill removals) are marked
// in the same transaction, so a deletion that does not commit marks nothing and one stopped after its commit
// still has them removed at the next start or deletion.
template <typename Deletions>
bool InOneTransaction(platform::DbRun& run, const QString& databasePath, const QString& dataFolder, QStringList& removals,
                      QString* error, Deletions deletions)
{
    platform::Db db(databasePath, &run);
    if (!db.isOpen())
        return Fail(db, error);
    platform::DbTransaction transaction(db);
    if (!transaction.isActive())
        return Fail(db, error);
    if (!deletions(db))
        return false;
    if (!modMain::MarkPendingRemovals(db, dataFolder, removals, error))
        return false;
    platform::CrashPoint("deletion-before-commit");
    if (!transaction.commit())
        return Fail(db, error);
    platform::CrashPoint("deletion-after-commit");
    return true;
}

struct TrendFile
{
    QString folderId;
    QString names;
};

// The trend files of the trend logs a condition selects, each FolderID by its stored bytes.
bool ReadTrendFiles(platform::Db& db, const QString& where, const QVariantList& values, std::vector<TrendFile>& files,
                    QString* error)
{
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT %1, Names FROM Log_Head WHERE (%2) AND Types IN (1, 2)")
                     .arg(platform::StoredBytes(QStringLiteral("FolderID")), where),
                 values))
        return Fail(db, error);
    while (q.next())
        files.push_back({platform::StoredText(q.value(0)), q.value(1).toString()});
    return !q.failed() || Fail(db, error);
}

// The place of each row's file, its month folder proved once for every row of its FolderID: the folders
// are few, the rows many. A file there is then judged itself where it is marked (a regular file only,
// never a link).
class TrendFilePlaces
{
public:
    explicit TrendFilePlaces(const QString& dataFolder) : m_dataFolder(dataFolder) {}

    // The file's path, or empty with the refusal when the row's parts lead out of the data folder.
    QString Of(const TrendFile& f, QString& refusal)
    {
        auto folder = m_folders.constFind(f.folderId);
        if (folder == m_folders.constEnd())
            folder = m_folders.insert(f.folderId, DumpHeader::StoredTrendFolder(m_dataFolder, f.folderId));
        const QString name = modTrendFile::CleanFileName(f.names);
        if (!folder->isEmpty() && !name.isEmpty())
            return *folder + u'/' + name + QLatin1String(".Dat");
        // Named as every reader names it.
        DumpHeader::StoredTrendFilePath(m_dataFolder, f.folderId, f.names, &refusal);
        return QString();
    }

private:
    QString m_dataFolder;
    QHash<QString, QString> m_folders; // FolderID -> its month folder, proved; empty when refused
};

// The files of the deleted rows that may go, read in the deletion's transaction after the rows went: a file
// another stored row still leads to (by another FolderID spelling, or through a link) stays, and a row whose
// parts lead out of the data folder removes nothing through them; it is named in refused.
bool RemovableTrendFiles(platform::Db& db, const QString& dataFolder, const std::vector<TrendFile>& files,
                         modMain::StoredTrendFiles& named, QStringList& removable, QStringList& refused, QString* error)
{
    if (!named.Read(db, dataFolder, error))
        return false;
    QSet<QString> seen(removable.cbegin(), removable.cend());
    TrendFilePlaces places(dataFolder);
    for (const TrendFile& f : files) {
        QString refusal;
        const QString path = places.Of(f, refusal);
        if (path.isEmpty()) {
            if (!refusal.isEmpty())
                refused << refusal;
        } else if (!seen.contains(path) && QFileInfo::exists(path) && !named.Names(path)) {
            seen.insert(path);
            removable << path;
        }
    }
    return true;
}

// The sweep takes the trend files of the two-digit year folders' month folders (two digits, or one from a
// folder id such as "7/23"), each a folder and no link; anything else the user keeps there stays.
struct Sweep
{
    QStringList years;
    QStringList months;
    bool others = false; // a folder or a link besides them, which a row's FolderID may lead to
};

// The year and month folders the sweep takes in the data folder (root) as it stands.
Sweep SurveyDataFolder(const QString& root)
{
    static const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
    static const QRegularExpression monthDigits(QStringLiteral("^\\d\\d?$"));
    constexpr QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    Sweep sweep;
    if (root.isEmpty() || !QFileInfo::exists(root))
        return sweep;
    // A folder that cannot be listed may still hold files its rows reach by name.
    sweep.others = !QDir(root).isReadable();
    for (const QFileInfo& year : QDir(root).entryInfoList(all)) {
        if (!year.isSymLink() && !year.isDir())
            continue; // a file leads no row anywhere
        if (year.isSymLink() || !twoDigits.match(year.fileName()).hasMatch()) {
            sweep.others = true;
            continue;
        }
        sweep.years << year.filePath();
        sweep.others = sweep.others || !year.isReadable();
        for (const QFileInfo& month : QDir(year.filePath()).entryInfoList(all)) {
            if (!month.isSymLink() && !month.isDir())
                continue;
            if (month.isSymLink() || !monthDigits.match(month.fileName()).hasMatch() || !month.isReadable())
                sweep.others = true;
            else
                sweep.months << month.filePath();
        }
    }
    return sweep;
}

// The swept month and year folders left empty, and the other rows' month folders (others) with their years.
void RemoveEmptyFolders(const QString& root, const Sweep& swept, const QSet<QString>& others)
{
    QDir data(root);
    for (const QString& month : std::as_const(swept.months))
        data.rmdir(month);
    for (const QString& year : std::as_const(swept.years))
        data.rmdir(year);
    for (const QString& month : std::as_const(others)) {
        // A month folder proved inside the data folder, two levels below it as named.
        const QString year = QFileInfo(month).path();
        if (QFileInfo(year).path() == root && data.rmdir(month))
            data.rmdir(year);
    }
}

} // namespace

bool DeleteAll(const QString& databasePath, const QString& dataFolder, QString* error, platform::DbRun* given)
{
    // One wait at most for another program's lock, whatever the deletion runs.
    const platform::DbRunPart run(given);
    if (run->Refused())
        return Refused(*run, databasePath, error);
    // A deletion stopped after its commit before: its files go first, and damage among its marks is met
    // before anything is deleted.
    modMain::RemovePendingRemovals(databasePath, dataFolder, nullptr, run.get());
    const QString root = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    Sweep swept;
    QStringList removals;
    QSet<QString> others; // the month folders of rows' files the sweep does not visit
    const bool deleted = InOneTransaction(*run, databasePath, dataFolder, removals, error, [&](platform::Db& db) {
        // Every trend file of the swept month folders as they are at the commit, and each row's own file
        // wherever else its FolderID leads inside the data folder. A row of a swept folder needs no look;
        // when the data folder holds no other folder or link, no row's file can lie elsewhere and no row
        // is read. Else each other month folder is proved once for all its rows.
        swept = SurveyDataFolder(root);
        for (const QString& month : std::as_const(swept.months)) {
            const QDir monthDir(month);
            for (const QString& file : monthDir.entryList({QStringLiteral("*.Dat")}, QDir::Files | QDir::Hidden))
                removals << monthDir.filePath(file);
        }
        if (swept.others) {
            const QSet<QString> sweptMonths(swept.months.cbegin(), swept.months.cend());
            std::vector<TrendFile> files;
            if (!ReadTrendFiles(db, QStringLiteral("1 = 1"), {}, files, error))
                return false;
            TrendFilePlaces places(dataFolder);
            QHash<QString, bool> sweptFolderId;
            for (const TrendFile& f : files) {
                auto sweptOne = sweptFolderId.constFind(f.folderId);
                if (sweptOne == sweptFolderId.constEnd())
                    sweptOne = sweptFolderId.insert(
                        f.folderId, sweptMonths.contains(QDir::cleanPath(modMain::TrendFolderOf(root, f.folderId))));
                QString refusal;
                if (*sweptOne)
                    continue;
                if (const QString path = places.Of(f, refusal); !path.isEmpty()) {
                    removals << path;
                    others.insert(QFileInfo(path).path());
                }
            }
        }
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
    // The marked files, then what a stopped import left beside the trend files and the database, so the
    // month and year folders left empty can go too, the other rows' ones as well. rmdir takes only an empty
    // folder and never follows a link at its own name.
    modMain::RemoveStrayFiles(QFileInfo(databasePath).absolutePath(), dataFolder, run.get());
    RemoveEmptyFolders(root, swept, others);
    // Made again as any new folder is, flushed into its parent; a failure is left as before.
    if (!dataFolder.isEmpty())
        DumpHeader::MakeFolder(dataFolder);
    return true;
}

bool DeleteFolder(const QString& databasePath, const QString& dataFolder, const LogTree::NodeFilter& filter,
                  QString* error, QStringList* refused, platform::DbRun* given, qint64* deleted)
{
    if (deleted)
        *deleted = 0;
    if (!filter.found || filter.sql.isEmpty())
        return true;
    const platform::DbRunPart run(given);
    if (run->Refused())
        return Refused(*run, databasePath, error);
    // A deletion stopped after its commit before: its files go first.
    modMain::RemovePendingRemovals(databasePath, dataFolder, nullptr, run.get());
    QStringList removals;
    QStringList refusals;
    modMain::StoredTrendFiles named;
    qint64 heads = 0;
    const bool done = InOneTransaction(*run, databasePath, dataFolder, removals, error, [&](platform::Db& db) {
        std::vector<TrendFile> files;
        if (!ReadTrendFiles(db, filter.sql, filter.values, files, error))
            return false;
        const QString logs = QStringLiteral("SELECT SeqNo FROM Log_Head WHERE %1").arg(filter.sql);
        for (const char* table : kDetailTables) {
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo IN (%2)").arg(QLatin1String(table), logs),
                         filter.values))
                return Fail(db, error);
        }
        if (!DeleteHeads(db, filter.sql, filter.values, heads, error))
            return false;
        return RemovableTrendFiles(db, dataFolder, files, named, removals, refusals, error);
    });
    if (!done)
        return false;
    if (deleted)
        *deleted = heads;
    if (refused)
        *refused << refusals;
    if (!removals.isEmpty())
        modMain::RemovePendingRemovals(databasePath, dataFolder, &named, run.get());
    return true;
}

bool DeleteLog(const QString& databasePath, const QString& dataFolder, qint32 logType, qint64 seqNo, QString* error,
               QStringList* refused, platform::DbRun* given, qint64* deleted)
{
    if (deleted)
        *deleted = 0;
    const platform::DbRunPart run(given);
    if (run->Refused())
        return Refused(*run, databasePath, error);
    modMain::RemovePendingRemovals(databasePath, dataFolder, nullptr, run.get());
    QStringList removals;
    QStringList refusals;
    modMain::StoredTrendFiles named;
    qint64 heads = 0;
    const bool done = InOneTransaction(*run, databasePath, dataFolder, removals, error, [&](platform::Db& db) {
        std::vector<TrendFile> files;
        const QString where = QStringLiteral("Types = ? AND SeqNo = ?");
        const QVariantList head{logType, seqNo};
        if (IsTrendLog(logType) && !ReadTrendFiles(db, where, head, files, error))
            return false;
        if (!DeleteHeads(db, where, head, heads, error))
            return false;
        for (const char* table : DetailTablesOf(logType)) {
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(QLatin1String(table)), {seqNo}))
                return Fail(db, error);
        }
        return files.empty() || RemovableTrendFiles(db, dataFolder, files, named, removals, refusals, error);
    });
    if (!done)
        return false;
    if (deleted)
        *deleted = heads;
    if (refused)
        *refused << refusals;
    if (!removals.isEmpty())
        modMain::RemovePendingRemovals(databasePath, dataFolder, &named, run.get());
    return true;
}

} // namespace LogDeletion
