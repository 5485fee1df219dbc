// One transaction per trend log; its trend file flushed and put in place before the rows are committed.
#include "logger/logs/TrendStore.h"
#include "messages/Messages.h"

#include "instrument/modTrendFile.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/CrashPoint.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace TrendStore {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// The whole records of a trend file of size bytes: one count for the stored Dcount and the repair check.
qint64 WholeRecords(qint64 size)
{
    return size > 0 ? size / modTrendFile::kRecordSize : 0;
}

// The count a row keeps: Dcount is a 32-bit column.
qint32 RowCount(qint64 count)
{
    return qint32(std::clamp<qint64>(count, 0, std::numeric_limits<qint32>::max()));
}

// Whether a stored trend log names the file at path: its FolderID and Names lead there with every link
// followed, however its FolderID separates month and year.
bool NamedByStoredLog(platform::Db& db, const QString& dataFolder, const QString& file, bool& named, QString* error)
{
    modMain::StoredTrendFiles files;
    named = false;
    if (!files.Read(db, dataFolder, error))
        return false;
    named = files.Names(file);
    return true;
}

// The stored rows of this log whose trend file is gone or holds fewer whole records than their count
// says (a last record cut anywhere counts as missing): left by a stop between a commit and the file's
// placing, or a file lost or damaged since. Their rows are taken out in the store's transaction; a whole
// stored log sets *whole. notes gets a line for each, for after the commit.
bool DropLogsWithoutWholeFile(platform::Db& db, const Log& log, bool& whole, QStringList& notes, QString* error)
{
    whole = false;
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT SeqNo, %1, Names, Dcount FROM Log_Head WHERE Dates = ? AND UserID = ? "
                                "AND SerialNo = ? AND StationID = ? AND Types = ?")
                     .arg(platform::StoredBytes(QStringLiteral("FolderID"))),
                 LogHeadRow::MatchValues(log.header, log.types)))
        return fail(error, db.lastError());
    QList<qint64> broken;
    QList<std::pair<QString, QString>> brokenFiles; // name and file of each broken row
    while (q.next()) {
        const QString names = q.value(2).toString();
        if (names.trimmed().isEmpty()) {
            whole = true; // no trend file belongs to it
            continue;
        }
        QString refusal;
        const QString path =
            DumpHeader::StoredTrendFilePath(log.dataFolder, platform::StoredText(q.value(1)), names, &refusal);
        if (path.isEmpty()) {
            if (log.note)
                log.note(refusal);
            whole = true; // not ours to judge: the row stays as it is
            continue;
        }
        const QFileInfo file(path);
        if (file.isFile() && RowCount(log.dcount(WholeRecords(file.size()))) >= q.value(3).toLongLong()) {
            whole = true;
            continue;
        }
        broken << q.value(0).toLongLong();
        brokenFiles << std::pair{names, path};
    }
    if (q.failed())
        return fail(error, db.lastError());
    q.finish();
    for (qint64 seqNo : broken) {
        if (!db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}))
            return fail(error, db.lastError());
        for (const QString& t : log.detailTables)
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(t), {seqNo}))
                return fail(error, db.lastError());
    }
    // Stored again from the image, or, beside a whole row of the log, only taken out.
    for (const auto& [names, path] : brokenFiles)
        notes << ::modMain::GetMessage(whole ? 30648 : 30650, {names, path});
    return true;
}

// The log's trend file made ready under its name in its month folder: the staged samples closed, a file no
// stored log names taken as it stands, or an empty one made; records counts its whole records. False, with
// why, when no file there can be the log's.
bool PrepareTrendFile(platform::Db& db, const Log& log, qint64& records, QString& why)
{
    const auto refuse = [&why](const QString& reason) {
        why = reason;
        return false;
    };
    const QString finalPath = DumpHeader::TrendFilePath(log.dataFolder, log.header.FolderID, log.header.Names);
    if (log.dataFolder.isEmpty())
        return refuse(::modMain::GetMessage(30651));
    // A year or month folder, or the file, that is a link to elsewhere takes no file of ours.
    why.clear();
    if (DumpHeader::MakeTrendFolder(log.dataFolder, log.header.FolderID, &why)
        && !DumpHeader::LiesInside(log.dataFolder, finalPath))
        why = ::modMain::GetMessage(30649, {finalPath, log.dataFolder});
    if (!why.isEmpty()) {
        if (log.note)
            log.note(why);
        return false;
    }
    const bool present = QFileInfo::exists(finalPath);
    bool named = false;
    if (!NamedByStoredLog(db, log.dataFolder, finalPath, named, &why))
        return false;
    if (named)
        return refuse(::modMain::GetMessage(30652, {finalPath}));
    if (log.stage.IsStaged()) {
        if (log.stage.FinalPath() != finalPath)
            return refuse(::modMain::GetMessage(30653, {log.header.Names}));
        if (!log.stage.Close(&why))
            return false;
        records = WholeRecords(log.stage.Size());
    } else if (present) {
        // A file no stored log names, and nothing new for it: it is the log's file as it stands.
        records = WholeRecords(QFileInfo(finalPath).size());
    } else if (!log.stage.Open(finalPath, &why) || !log.stage.Close(&why)) {
        // No samples at all: the log still gets its (empty) trend file.
        return false;
    }
    return true;
}

// Removes a placed file that no stored log names (with its folder flushed).
void RemoveIfNamedByNone(platform::Db& db, const QString& dataFolder, const QString& placed)
{
    bool named = false;
    if (NamedByStoredLog(db, dataFolder, placed, named, nullptr) && !named) {
        QFile::remove(placed);
        QString ignored;
        platform::SafeFile::FlushFolder(QFileInfo(placed).absolutePath(), ignored);
    }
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
    platform::Db db(log.databasePath, log.run);
    if (!db.isOpen())
        return refuse(db.lastError());
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return refuse(db.lastError());

    QString why;
    bool exists = false;
    if (!LogHeadRow::Exists(db, log.header, log.types, exists, &why))
        return refuse(why);
    // Lines of a repair, written only once it is committed.
    QStringList repairs;
    const auto noteRepairs = [&] {
        if (log.note)
            for (const QString& line : repairs)
                log.note(line);
    };
    if (exists && !DropLogsWithoutWholeFile(db, log, exists, repairs, &why))
        return refuse(why);
    if (exists) {
        log.stage.Discard();
        // The log stays as stored; only rows of it without their whole file went.
        if (!repairs.isEmpty()) {
            if (!tx.commit()) {
                why = db.lastError();
                db.rollback();
                return fail(error, why);
            }
            noteRepairs();
        }
        return true;
    }

    if (!log.instrument)
        return refuse(QStringLiteral("Log %1 has no instrument.").arg(log.header.Names));

    const bool hasFile = !log.header.Names.isEmpty();
    qint64 records = 0;
    if (hasFile) {
        if (!PrepareTrendFile(db, log, records, why))
            return refuse(why);
    } else {
        log.stage.Discard();
    }
    log.header.Dcount = RowCount(log.dcount(records));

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
        if (!placed.isEmpty())
            RemoveIfNamedByNone(db, log.dataFolder, placed);
        return refuse(why);
    }
    platform::CrashPoint("trend-after-commit");
    noteRepairs();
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
