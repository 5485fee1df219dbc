// New rows of a detail table (events, histories, trend samples) under one Log_Head row.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The order in which every view of a log (the data page, the browse page, the export and the paper) lists
// its event and history rows: newest first, and of one second the row stored last first, as the dates
// alone cannot order them.
inline constexpr char kNewestFirst[] = "ORDER BY Dates DESC, SeqNo DESC";

// Each row gets the table's next SeqNo and RelNo = the header's SeqNo. Statements are prepared at the
// first row, through the transaction's connection; the object must not outlive the Db.
class DetailRows
{
public:
    // columns: those after SeqNo and RelNo, in insert order. keyColumns: those (after RelNo) that tell a
    // row the header holds already; only AddNew uses them.
    DetailRows(platform::Db& db, const QString& table, qint64 relNo, const QStringList& columns,
               const QStringList& keyColumns = {});

    // Looks up the table's next SeqNo. False with the reason when the query fails.
    bool Start(QString* error);
    // Inserts values as a new row. False with the reason on failure.
    bool Add(const QVariantList& values, QString* error);
    // As Add, unless a row of the header has keys (in the order of keyColumns): then nothing is stored.
    bool AddNew(const QVariantList& keys, const QVariantList& values, QString* error);

private:
    platform::Db& m_db;
    QString m_table;
    qint64 m_relNo;
    QStringList m_columns;
    QStringList m_keyColumns;
    qint64 m_next = -1;
    std::optional<platform::DbQuery> m_exists; // prepared at the first row that needs it
    std::optional<platform::DbQuery> m_insert;
};
