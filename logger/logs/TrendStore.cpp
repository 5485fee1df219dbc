// One transaction per trend log; its trend file flushed and put in place before the rows are committed.
#include "logger/logs/TrendStore.h"
#include "messages/Messages.h"

#include "instrument/modTrendFile.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/CrashPoint.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QFile>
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

// The stored rows of this log whose trend file is gone or shorter than their count says: left by a stop
// between a commit and the file's placing (or a file lost since). Their rows are taken out in the store's
// transaction, so the log is stored again from the image; a whole stored log sets *whole.
bool DropLogsWithoutWholeFile(platform::Db& db, const Log& log, bool& whole, QString* error)
{
    whole = false;
    QSqlQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT SeqNo, FolderID, Names, Dcount FROM Log_Head WHERE Dates = ? AND UserID = ? "
                                "AND SerialNo = ? AND StationID = ? AND Types = ?"),
                 LogHeadRow::MatchValues(log.header, log.types)))
        return fail(error, db.lastError());
    QList<qint64> broken;
    while (q.next()) {
        const QString names = q.value(2).toString();
        if (names.trimmed().isEmpty()) {
            whole = true; // no trend file belongs to it
            continue;
        }
        QString refusal;
        const QString path = DumpHeader::StoredTrendFilePath(log.dataFolder, q.value(1).toString(), names, &refusal);
        if (path.isEmpty()) {
            if (log.note)
                log.note(refusal);
            whole = true; // not ours to judge: the row stays as it is
            continue;
        }
        const QFileInfo file(path);
        const qint32 records = file.isFile() ? modTrendFile::DatedRecordCount(file.size()) : -1;
        if (records >= 0 && log.dcount(records) >= q.value(3).toInt()) {
            whole = true;
            continue;
        }
        broken << q.value(0).toLongLong();
        if (log.note)
            log.note(::modMain::GetMessage(30650, {names, path}));
    }
    q.finish();
    for (qint64 seqNo : broken) {
        if (!db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}))
            return fail(error, db.lastError());
        for (const QString& t : log.detailTables)
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(t), {seqNo}))
                return fail(error, db.lastError());
    }
    return true;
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
    if (exists && !DropLogsWithoutWholeFile(db, log, exists, &why))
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
            return refuse(why.isEmpty() ? ::modMain::GetMessage(30651) : why);
        const bool present = QFileInfo::exists(finalPath);
        bool named = false;
        if (present && !namedByStoredLog(db, log.header, named, &why))
            return refuse(why);
        if (named)
            return refuse(::modMain::GetMessage(30652, {finalPath}));
        if (log.stage.IsStaged()) {
            if (log.stage.FinalPath() != finalPath)
                return refuse(::modMain::GetMessage(30653, {log.header.Names}));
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

    // The file is whole on disk under its name before any row names it: a stop at any point leaves rows with
    // their whole file, or a file without rows that the next store of the log replaces.
    QString placed;
    if (log.stage.IsStaged()) {
        const QString finalPath = log.stage.FinalPath();
        platform::CrashPoint("trend-before-place");
        if (!log.stage.Commit(&why))
            return refuse(why);
        placed = finalPath;
    }
    platform::CrashPoint("trend-before-commit");
    if (!tx.commit()) {
        why = db.lastError();
        db.rollback(); // a commit SQLite refused leaves its transaction open
        // Rolled back: the placed file is named by nothing, unless a stored log had it before.
        bool named = false;
        if (!placed.isEmpty() && namedByStoredLog(db, log.header, named, nullptr) && !named) {
            QFile::remove(placed);
            QString ignored;
            platform::SafeFile::FlushFolder(QFileInfo(placed).absolutePath(), ignored);
        }
        return refuse(why);
    }
    platform::CrashPoint("trend-after-commit");
    if (stored)
        *stored = true;
    return true;
}

bool OpenStored(const QString& dataFolder, const LogHeader& header, QFile& file,
                const std::function<void(const QString&)>& note, QString* error)
{
    QString refusal;
    const QString path = DumpHeader::StoredTrendFilePath(dataFolder, header.FolderID, header.Names, &refusal);
    if (path.isEmpty()) {
        if (note)
            note(refusal);
        return fail(error, refusal);
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, ::modMain::GetMessage(30372, {file.fileName(), file.errorString()}));
    return true;
}

} // namespace TrendStore
