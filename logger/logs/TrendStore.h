// The store both trend logs share: duplicate test, one transaction, the trend file put in place after commit.
#pragma once

#include "logger/logs/LogHeadRow.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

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
    // Dcount from the number of dated records of the trend file (0 without a log name).
    std::function<qint32(qint32 trendRecords)> dcount;
    // Inserts the detail rows under the new Log_Head SeqNo. False with the reason.
    std::function<bool(platform::Db&, qint64 seqNo, QString* error)> detailRows;
    // The detail tables whose RelNo rows go again when the trend file cannot be put in place.
    QStringList detailTables;
};

// Stores the log unless Log_Head already holds it (same Dates, identities and types): the Log_Head row
// and the detail rows in one transaction, then the staged trend file renamed into place. A log with a
// name but nothing staged keeps the file of its name as it stands, or gets an empty one. A trend file that another stored log names is never
// replaced: the store refuses. A failed rename takes the rows out again. *stored tells whether rows
// were written. False with the reason when the log could not be stored; then nothing of it is stored and
// its staged file is deleted. A log already stored also deletes its staged file: a stored trend file is
// never rewritten.
bool Store(const Log& log, bool* stored, QString* error);

} // namespace TrendStore
