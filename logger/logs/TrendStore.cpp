// One transaction per trend log; its trend file renamed into place only after the rows are committed.
#include "logger/logs/TrendStore.h"
#include "messages/Messages.h"

#include "instrument/modTrendFile.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/Db.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace TrendStore {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Whether a stored log's name leads to the file name the log would take in its month folder.
bool namedByStoredLog(platform::Db& db, const LogHeader& h, bool& named, QString* error)
{
    named = false;
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT Names FROM Log_Head WHERE FolderID = ?"), {LogHeadRow::StoredText(h.FolderID)}))
        return fail(error, db.lastError());
    const QString mine = modTrendFile::CleanFileName(h.Names);
    while (q.next())
        if (modTrendFile::CleanFileName(q.value(0).toString()) == mine) {
            named = true;
            break;
        }
    return true;
}

// Takes the rows of one store out again, in a transaction of their own.
bool removeRows(platform::Db& db, qint64 seqNo, const QStringList& detailTables)
{
    platform::DbTransaction tx(db);
    if (!tx.isActive() || !db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}))
        return false;
    for (const QString& t : detailTables)
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(t), {seqNo}))
            return false;
    return tx.commit();
}

} // namespace

bool Store(const Log& log, bool* stored, QString* error)
{
    if (stored)
        *stored = false;
    const auto refuse = [&](const QString& why) {
        log.stage.Discard();
        return fail(error, why);
    };
    if (!QFileInfo(log.databasePath).isFile())
        return refuse(::modMain::GetMessage(30370, {log.databasePath}));
    platform::Db db(log.databasePath);
    if (!db.isOpen())
        return refuse(db.lastError());
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return refuse(db.lastError());

    QString why;
    bool exists = false;
    if (!LogHeadRow::Exists(db, log.header, log.types, exists, &why))
        return refuse(why);
    if (exists) {
        log.stage.Discard();
        return true;
    }

    if (!log.instrument)
        return refuse(QStringLiteral("Log %1 has no instrument.").arg(log.header.Names));

    const bool hasFile = !log.header.Names.isEmpty();
    qint32 records = 0;
    if (hasFile) {
        const QString finalPath = DumpHeader::TrendFilePath(log.dataFolder, log.header.FolderID, log.header.Names);
        if (log.dataFolder.isEmpty() || !DumpHeader::MakeTrendFolder(log.dataFolder, log.header.FolderID, &why))
            return refuse(why.isEmpty() ? QStringLiteral("No data folder is set.") : why);
        const bool present = QFileInfo::exists(finalPath);
        bool named = false;
        if (present && !namedByStoredLog(db, log.header, named, &why))
            return refuse(why);
        if (named)
            return refuse(QStringLiteral("The trend file %1 belongs to another stored log.").arg(finalPath));
        if (log.stage.IsStaged()) {
            if (log.stage.FinalPath() != finalPath)
                return refuse(QStringLiteral("The trend file of log %1 was written under another name.").arg(log.header.Names));
            if (!log.stage.Close(&why))
                return refuse(why);
            records = modTrendFile::DatedRecordCount(log.stage.Size());
        } else if (present) {
            // A file no stored log names, and nothing new for it: it is the log's file as it stands.
            records = modTrendFile::DatedRecordCount(QFileInfo(finalPath).size());
        } else if (!log.stage.Open(finalPath, &why) || !log.stage.Close(&why)) {
            // No samples at all: the log still gets its (empty) trend file.
            return refuse(why);
        }
    } else {
        log.stage.Discard();
    }
    log.header.Dcount = log.dcount(records);

    const qint64 seqNo = LogHeadRow::NextSeqNo(db, QStringLiteral("Log_Head"), &why);
    if (seqNo < 0 || !LogHeadRow::Insert(db, seqNo, log.rowClass, log.types, log.header, log.gases, log.instrument, &why)
        || !log.detailRows(db, seqNo, &why))
        return refuse(why);
    if (!tx.commit())
        return refuse(db.lastError());

    if (log.stage.IsStaged() && !log.stage.Commit(&why)) {
        if (!removeRows(db, seqNo, log.detailTables))
            why += QStringLiteral(" Its rows (SeqNo %1) could not be taken out again.").arg(seqNo);
        return refuse(why);
    }
    if (stored)
        *stored = true;
    return true;
}

} // namespace TrendStore
