// Pieces the detail displays share: reading a stored row with its Nulls, the date form of the grid and
// the per-kind displays' entry points.
#pragma once

#include "instrument/OleDate.h"
#include "logger/pagelogic/DetailSheet.h"
#include "platform/Db.h"

#include <QString>

#include <optional>
#include <utility>

namespace LogDetail::detail {

// The alignments the displays use, and the cell of a value that is not there.
constexpr auto kLeft = DetailSheet::kLeft;
constexpr auto kCentre = DetailSheet::kCentre;

// One stored row. A Null reads as: text empty, number -101, date the no-date value, decimals 0, flag off.
class StoredRow
{
public:
    explicit StoredRow(platform::DbRow record) : m_record(std::move(record)) {}

    bool IsNull(const QString& column) const { return m_record.value(column).isNull(); }
    QString Text(const QString& column) const;
    double Number(const QString& column) const;
    // A whole number as text; "-----" for a Null.
    QString WholeText(const QString& column) const;
    OleDate Date(const QString& column) const;
    int Point(const QString& column) const;
    bool Flag(const QString& column) const;

private:
    platform::DbRow m_record;
};

// "Gas<n><part>", e.g. GasColumn(2, "Full") = "Gas2Full".
QString GasColumn(int gas, const char* part);

// The date as the grid shows it: the user's short date and the time, the date alone at midnight.
QString GeneralDate(OleDate date);

// The Log_Head row of a log, all columns; nothing when there is none. False with the reason when the
// query failed.
bool ReadHead(platform::Db& db, qint64 seqNo, const QString& columns, std::optional<StoredRow>& head, QString* error);

// The interval-trend ("G") and alarm-trend ("K") sheets.
bool ShowTrend(DetailSheet& sheet, bool alarm, std::optional<qint64> seqNo, platform::Db& db, const QString& dataFolder,
               QString* error);

} // namespace LogDetail::detail
