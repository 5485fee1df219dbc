// The store both trend logs share: duplicate test, one transaction, the trend file put in place before commit.
#pragma once

#include "logger/logs/LogHeadRow.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QFile;
class TrendFileStage;

namespace TrendStore {

// What a trend record hands to the store.
struct Log
{
    QString databasePath;
    QString dataFolder;
    LogHeadRow::RowClass rowClass;
    qint32 types;
    LogHeader& header; // Dcount is set here
    std::span<const GasListRecord> gases;
    const clsInstrument* instrument;
    TrendFileStage& stage;
    // Dcount from the number of whole records of the trend file (0 without a log name); 64-bit, so that a
    // sum of records and events cannot overflow (the row keeps at most the largest 32-bit count).
    std::function<qint64(qint64 trendRecords)> dcount;
    // Inserts the detail rows under the new Log_Head SeqNo. False with the reason.
    std::function<bool(platform::Db&, qint64 seqNo, QString* error)> detailRows;
    // The detail tables whose RelNo rows belong to the log (taken out with a stored log whose file is lost).
    QStringList detailTables;
    // A line for the serial log (optional).
    std::function<void(const QString&)> note = {};
    // The run of the command the store is part of; none: it stands alone.
    platform::DbRun* run = nullptr;
};

// Stores the log unless Log_Head already holds it (same Dates, identities and types) with its whole trend
// file: the staged trend file is flushed and put in place, then the Log_Head row and the detail rows are
// committed in one transaction, so no committed row ever names a missing or partial file. A stored row of
// the log whose file is missing or holds fewer whole records than its Dcount counts (a stop between commit
// and rename by an older version, or a lost or damaged file) is taken out and the log stored again; beside
// a whole row of the log it is only taken out, and that repair is committed on its own. Repairs are noted
// only once committed. A log with a name but nothing staged keeps the file of its name as it stands, or
// gets an empty one. Whole records count, both for the stored Dcount and for the repair check, so a file
// cut inside its last record is kept as it stands once and not stored again at every import. A trend file that another stored log names (by the path its FolderID and Names lead
// to, links followed, however the FolderID is written) is never replaced: the store refuses, as it does
// for a file whose folder, links followed, lies outside the data folder (noted too). A commit that fails
// removes the file it placed. *stored tells whether rows were written. False with the reason when the log
// could not be stored; then nothing of it is stored and its staged file is deleted. A log already stored
// whole also deletes its staged file: a stored trend file is never rewritten.
bool Store(const Log& log, bool* stored, QString* error);

// Opens the trend file a reloaded header names (FolderID and Names below dataFolder) for reading. False
// with the reason when the row's name leads out of the data folder (the reason also goes to note) or the
// file cannot be opened.
bool OpenStored(const QString& dataFolder, const LogHeader& header, QFile& file,
                const std::function<void(const QString&)>& note, QString* error);

} // namespace TrendStore
