// The Log_Head row of every stored log: its columns, how a record's header becomes a row and a row comes back.
#pragma once

#include "logger/logs/LogRecord.h"

#include <QString>
#include <QVariantList>

#include <span>

class clsInstrument;
namespace platform {
class Db;
}

// Columns in insert order: SeqNo, Names, Dates, Last, LogNo, UserID, StationID, SerialNo, Types, RomNum,
// Interval, Sampling, FolderID, Dcount, LunchBreak, LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi, then for
// gases 1 to 4: Name, Full, Desit, Enable, Point, Unit, Max, Avr, Min, MaxDate, MinDate, Warning, Alarm,
// Stel, Twa, Ratio (85 in all). A blank text is written as one space, identities through BlankToDashes,
// dates as ISO text, every value as a bound parameter. Only gases 1 to 4 are stored.
namespace LogHeadRow {

constexpr int kStoredGases = 4;
constexpr int kColumnCount = 85;

// The FolderID of a log without a trend file (histories and event logs): no folder it could lead to.
inline constexpr char kUnnamedFolderId[] = "-----";

// The record classes, which differ in the columns they write and read back.
enum class RowClass
{
    IntervalTrend, // writes all; reads all but LogNo, Types, RomNum
    AlarmTrend,    // no Last; reads Names, Dates, identities, Interval, Sampling, FolderID, gases but Ratio
    History,       // no Last; reads Types, identities, FolderID, Dates, gas Name/Full/Desit/Point/Enable/Unit
    AlarmEvent,    // no Last; reads Names, Dates, identities, Interval, FolderID, gas definition and summary
    TroubleEvent,  // as AlarmEvent, and no LogNo written
    PowerEvent,    // no Last, no LogNo; reads all but LogNo, Types, RomNum
};

// LogType values of the column Types.
namespace LogType {
constexpr qint32 IntervalTrend = 1;
constexpr qint32 AlarmTrend = 2;
constexpr qint32 Calibration = 3;
constexpr qint32 AlarmEvents = 5;
constexpr qint32 TroubleEvents = 6;
constexpr qint32 PowerEvents = 7;
constexpr qint32 SensorHistory = 8;
constexpr qint32 BumpTest = 10;
} // namespace LogType

// The column names a class writes, in insert order (SeqNo first).
QStringList InsertColumns(RowClass cls);

// Max(SeqNo) + 1 of table, 1 for an empty table; -1 (with the reason) when the query fails. Run it in
// the transaction that inserts, so no other writer slips in between.
qint64 NextSeqNo(platform::Db& db, const QString& table, QString* error = nullptr);

// Inserts the row of header and gases 1 to 4 (gases[0..3]) under seqNo with types. RomNum is the
// instrument's RomNumber; without an instrument nothing is written. False with the reason on failure.
bool Insert(platform::Db& db, qint64 seqNo, RowClass cls, qint32 types, const LogHeader& header,
            std::span<const GasListRecord> gases, const clsInstrument* instrument, QString* error = nullptr);

// Reads the columns of the class from row seqNo into header and gases[0..3]; a Null column gives its
// default (Names "Name None", Dates now, Last the no-date, FolderID "00/00", ranges -101, gas dates day
// -101, Enable True, gas numbers -101, gas texts empty, other numbers 0). *found is False, and nothing
// changes, when there is no such row. types receives the column Types when the class reads it.
bool Read(platform::Db& db, qint64 seqNo, RowClass cls, LogHeader& header, std::span<GasListRecord> gases,
          bool* found = nullptr, qint32* types = nullptr, QString* error = nullptr);

// The values of the duplicate test's conditions, in the order "Dates = ? AND UserID = ? AND SerialNo = ?
// AND StationID = ? AND Types = ?".
QVariantList MatchValues(const LogHeader& header, qint32 types);
// The trend logs' test for a log already stored: a row with the same Dates (to the second), user ID,
// station ID and serial number (through BlankToDashes) and types.
bool Exists(platform::Db& db, const LogHeader& header, qint32 types, bool& exists, QString* error = nullptr);

// The detector identity a header row is kept under: user ID, station ID and serial number through
// BlankToDashes.
QVariantList Identity(const LogHeader& header);
// The lowest SeqNo of the rows of identity and types (a database edited by other means may hold
// several); -1 when there is none. False with the reason when the query fails.
bool FindOwn(platform::Db& db, const QVariantList& identity, qint32 types, qint64& seqNo, QString* error = nullptr);

// What becomes of the header row a detector already has of a kind.
enum class Renewal
{
    Redate,  // its rows of identity and types take the header's Dates
    Replace, // it is deleted and inserted anew under its SeqNo
};
// The one header row a detector keeps of a kind (identity of header, types): found, or else inserted
// under the next SeqNo, with seqNo set either way and *created telling which. False with the reason on
// failure; run it in the transaction that stores the detail rows.
bool StoreOwn(platform::Db& db, RowClass cls, qint32 types, const LogHeader& header,
              std::span<const GasListRecord> gases, const clsInstrument* instrument, Renewal renewal, qint64& seqNo,
              bool* created = nullptr, QString* error = nullptr);

// Texts as the row holds them: the empty text as one space.
QString StoredText(const QString& text);

} // namespace LogHeadRow
