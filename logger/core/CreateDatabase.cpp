// Table definitions of the log database, creation of a new file and the upgrade of older files.
#include "logger/core/CreateDatabase.h"
#include "messages/Messages.h"

#include "platform/BoundedWait.h"
#include "platform/CrashPoint.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

namespace modMain {

namespace {

// How long a finished file may take to show in the folder listing (network folders lag).
constexpr int kVisibleTimeoutMs = 10000;

// Column lists as "Name:Kind" words. Kinds: I whole number (64-bit), R real, T text,
// D date as text "YYYY-MM-DD HH:MM:SS", B flag 0/1. A "#" word list is repeated for gases 1 to 4.
struct TableDef
{
    const char* name;
    const char* columns;
    const char* gasBlock; // may be empty
};

constexpr TableDef kTables[] = {
    {"Log_Head",
     "SeqNo:I Names:T UserID:T StationID:T SerialNo:T RomNum:I Types:I LogNo:I Dcount:I FolderID:T Dates:D "
     "Last:D Interval:I Sampling:I LunchBreak:I LEL_lo:I LEL_hi:I ppm_lo:I ppm_hi:I vol_lo:I vol_hi:I",
     "Gas#Name:T Gas#Full:R Gas#Desit:R Gas#Enable:B Gas#Point:I Gas#Unit:T Gas#Avr:R Gas#Max:R Gas#Min:R "
     "Gas#Warning:R Gas#Alarm:R Gas#TWA:R Gas#STEL:R Gas#MaxDate:D Gas#MinDate:D Gas#Ratio:R"},
    {"Interval_Data", "SeqNo:I RelNo:I Datetimes:D EvtTime:D", "Gas#Value:R Gas#cnt:I"},
    {"Interval_Event", "SeqNo:I RelNo:I Datetimes:D BaseDate:D Gas1Event:I Gas2Event:I Gas3Event:I Gas4Event:I", ""},
    {"Alarm_Data", "SeqNo:I RelNo:I Datetimes:D Gas1Value:R Gas2Value:R Gas3Value:R Gas4Value:R", ""},
    {"Bump", "SeqNo:I RelNo:I UserID:T StationID:T SerialNo:T WriteDates:D Dates:D",
     "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:B Gas#Before:R Gas#After:R Gas#Judge:I"},
    {"cHistory", "SeqNo:I RelNo:I UserID:T StationID:T SerialNo:T WriteDates:D Dates:D",
     "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:B Gas#Before:R Gas#After:R"},
    {"cLatestHist", "SeqNo:I UserID:T StationID:T SerialNo:T WriteDates:D CalLimit:I",
     "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:B Gas#AutoCal:R Gas#CalDate:D Gas#Before:R "
     "Gas#After:R"},
    {"cLatestBumpHist", "SeqNo:I UserID:T StationID:T SerialNo:T WriteDates:D BumpLimit:I",
     "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:B Gas#Concentration:R Gas#BumpDate:D "
     "Gas#Result:R"},
    {"Alarm_Event", "SeqNo:I RelNo:I GasNo:I GasName:T Alarm_Type:I Dates:D", ""},
    {"Trouble_Event", "SeqNo:I RelNo:I GasNo:I GasName:T Alarm_Type:I Dates:D", ""},
    {"Power_Event", "SeqNo:I RelNo:I LogCnt:I Dates:D Power_Type:B", ""},
};

// Added to older files only; new files get it at their first upgrade.
constexpr TableDef kSensorHistory = {
    "SensorHistory", "SeqNo:I RelNo:I UserID:T SerialNo:T Dates:D SensorNo:T GasName:T FullScale:R", ""};

// Ours, not the detector's: a trend file a deletion's commit owes, told from any later file of its name by
// its device, inode, size, modification and status-change times (nanoseconds). Changed came later: a file
// older versions wrote lacks it until its upgrade, and their marks hold none.
constexpr TableDef kPendingRemoval = {kPendingRemovalTable,
                                      "SeqNo:I Entry:T Device:I Inode:I Size:I Modified:I Changed:I", ""};
constexpr char kChangedColumn[] = "Changed";

constexpr int kGasBlocks = 4;
constexpr int kSensorColumns = 5; // one more than the gas blocks

QString SqlType(QChar kind)
{
    switch (kind.unicode()) {
    case 'I':
    case 'B':
        return QStringLiteral("INTEGER");
    case 'R':
        return QStringLiteral("REAL");
    default: // T and D
        return QStringLiteral("TEXT");
    }
}

// "Name TYPE" pieces of one table, in order.
QStringList ColumnDefinitions(const TableDef& t)
{
    QStringList words = QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList block = QString::fromLatin1(t.gasBlock).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int g = 1; g <= kGasBlocks; ++g) {
        for (const QString& w : block)
            words << QString(w).replace(QLatin1Char('#'), QString::number(g));
    }
    QStringList defs;
    for (const QString& w : words) {
        const qsizetype colon = w.indexOf(QLatin1Char(':'));
        defs << w.left(colon) + QLatin1Char(' ') + SqlType(w.at(colon + 1));
    }
    return defs;
}

QString CreateTableSql(const TableDef& t)
{
    // Every table's key is SeqNo under its own constraint named SeqNoKey.
    return QStringLiteral("CREATE TABLE %1 (%2, CONSTRAINT SeqNoKey PRIMARY KEY (SeqNo))")
        .arg(QString::fromLatin1(t.name), ColumnDefinitions(t).join(QStringLiteral(", ")));
}

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool CreateDatabase(const QString& path, QString* error, platform::DbRun* run)
{
    const QFileInfo target(path);
    // An empty file holds nothing to keep: it is replaced like a missing one.
    const bool empty = target.isFile() && target.size() == 0;
    if (!target.isFile() || empty) {
        if (target.exists() && !empty)
            return Fail(error, ::modMain::GetMessage(30366, {path}));

        // Build the file under a temporary name and move it into place, so a failure or a crash
        // never leaves a database without its tables under the real name.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/Nivora-new-XXXXXX.tmp"));
        temp.setAutoRemove(true);
        if (!temp.open())
            return Fail(
                error, ::modMain::GetMessage(30367, {target.absolutePath(), temp.errorString()}));
        temp.close();
        {
            platform::Db db(temp.fileName(), run);
            if (!db.isOpen())
                return Fail(error, db.lastError());
            platform::DbTransaction tx(db);
            for (const TableDef& t : kTables) {
                if (!db.exec(CreateTableSql(t)))
                    return Fail(error, db.lastError());
            }
            if (!tx.commit())
                return Fail(error, db.lastError());
        }
        platform::CrashPoint("database-created");
        // Flushed and moved in place, never over a file already there.
        QString why;
        // Only a file still empty is replaced: one that got content meanwhile is someone's database.
        const bool replaceEmpty = empty && QFileInfo(path).isFile() && QFileInfo(path).size() == 0;
        if (!platform::SafeFile::Place(temp.fileName(), path,
                                       replaceEmpty ? platform::SafeFile::Replace::Yes : platform::SafeFile::Replace::No,
                                       why)) {
            // Someone else may have created it meanwhile; that file is as good as ours.
            if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
                return Fail(error, ::modMain::GetMessage(30368, {path}) + QLatin1Char(' ') + why);
        } else {
            temp.setAutoRemove(false);
        }
    }

    if (!platform::WaitFor([&path] { return QFileInfo(path).isFile(); }, kVisibleTimeoutMs))
        return Fail(error, ::modMain::GetMessage(30369, {path}));
    return true;
}

bool AddPendingRemovalTable(platform::Db& db, QString* error)
{
    const QString name = QString::fromLatin1(kPendingRemoval.name);
    const QString changed = QString::fromLatin1(kChangedColumn);
    // hasTable and hasColumn say false on a failure too: nothing is added then, and the failure tells why.
    if (db.hasTable(name)) {
        if (db.hasColumn(name, changed))
            return true;
        if (!db.lastError().isEmpty()
            || !db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(name, changed)))
            return Fail(error, db.lastError());
        return true;
    }
    if (!db.lastError().isEmpty() || !db.exec(CreateTableSql(kPendingRemoval)))
        return Fail(error, db.lastError());
    return true;
}

namespace {

// The additions an older file may lack, in the order they are made: each probed and, with add, made when
// missing. False when a probe or an addition failed, or (without add) when one is missing.
bool WalkAdditions(platform::Db& db, bool add)
{
    auto addTable = [&db, add](const TableDef& t) {
        return db.hasTable(QString::fromLatin1(t.name)) || (add && db.exec(CreateTableSql(t)));
    };
    auto addColumn = [&db, add](const QString& table, const QString& column, const QString& type) {
        return db.hasColumn(table, column) ||
               (add && db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type)));
    };

    bool ok = addTable(kSensorHistory);
    for (const TableDef& t : kTables) {
        const QString name = QString::fromLatin1(t.name);
        if (ok && (name == QLatin1String("Bump") || name == QLatin1String("cLatestBumpHist")))
            ok = addTable(t);
    }
    // Each sensor column is probed on its own, so a file that has only some of them is completed too.
    for (int n = 1; ok && n <= kSensorColumns; ++n)
        ok = addColumn(QStringLiteral("cHistory"), QStringLiteral("Gas%1SensorNo").arg(n), QStringLiteral("TEXT"));
    if (ok)
        ok = addColumn(QStringLiteral("Log_Head"), QStringLiteral("Last"), QStringLiteral("TEXT"));
    if (ok && add)
        ok = AddPendingRemovalTable(db);
    else if (ok)
        ok = db.hasTable(QString::fromLatin1(kPendingRemoval.name)) &&
             db.hasColumn(QString::fromLatin1(kPendingRemoval.name), QString::fromLatin1(kChangedColumn));
    return ok;
}

} // namespace

bool UpgradeDatabase(const QString& path, QString* error, platform::DbRun* run)
{
    platform::Db db(path, run);
    if (!db.isOpen())
        return Fail(error, db.lastError());
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(error, db.lastError());
    if (!WalkAdditions(db, true))
        return Fail(error, db.lastError());
    if (!tx.commit())
        return Fail(error, db.lastError());
    return true;
}

bool DatabaseComplete(const QString& path, platform::DbRun* run)
{
    platform::Db db(path, run);
    return db.isOpen() && WalkAdditions(db, false);
}

} // namespace modMain
