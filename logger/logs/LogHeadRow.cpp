// Writing and reading the Log_Head row, shared by every record class.
#include "logger/logs/LogHeadRow.h"

#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace LogHeadRow {

namespace {

// Per-gas columns in insert order, with the GasListKind each comes from.
struct GasColumn
{
    const char* name;
    int kind;
};
// The order of this table fixes the order of the gas columns. InsertColumns and Insert both walk
// it, so a name and its bound value stay paired. A new entry also needs a place in readsGas and
// readGas, and in gasValue if its value must be converted before binding.
constexpr GasColumn kGasColumns[] = {
    {"Name", GasListKind::Name},       {"Full", GasListKind::Full},       {"Desit", GasListKind::Desit},
    {"Enable", GasListKind::Enable},   {"Point", GasListKind::Point},     {"Unit", GasListKind::Unit},
    {"Max", GasListKind::Max},         {"Avr", GasListKind::Avr},         {"Min", GasListKind::Min},
    {"MaxDate", GasListKind::MaxDate}, {"MinDate", GasListKind::MinDate}, {"Warning", GasListKind::Warning},
    {"Alarm", GasListKind::Alarm},     {"Stel", GasListKind::Stel},       {"Twa", GasListKind::Twa},
    {"Ratio", GasListKind::Ratio},
};

// Header columns after SeqNo, in insert order.
constexpr const char* kHeadColumns[] = {"Names",    "Dates",    "Last",       "LogNo",  "UserID", "StationID",
                                        "SerialNo", "Types",    "RomNum",     "Interval", "Sampling",
                                        "FolderID", "Dcount",   "LunchBreak", "LEL_lo", "LEL_hi", "ppm_lo",
                                        "ppm_hi",   "vol_lo",   "vol_hi"};

// The column a reload reads FolderID's stored bytes from.
constexpr char kStoredFolderId[] = "StoredFolderID";

// InsertColumns and Insert both ask this, so a column left out of the name list is left out of the
// values too. A TroubleEvent row loses Last and LogNo, which leaves 83 of the 85 columns.
bool writes(RowClass cls, QLatin1String column)
{
    if (column == QLatin1String("Last"))
        return cls == RowClass::IntervalTrend;
    if (column == QLatin1String("LogNo"))
        return cls != RowClass::TroubleEvent && cls != RowClass::PowerEvent;
    return true;
}

// Columns a class reads back; gas columns by their name without "Gas<n>".
bool readsHead(RowClass cls, QLatin1String c)
{
    // Two classes are described by what they skip and the others by what they take. Only History
    // takes Types, so for every other class Read leaves the caller's types untouched. No class
    // takes RomNum or LogNo back, and readHead has no step for them.
    switch (cls) {
    case RowClass::IntervalTrend:
        return c != QLatin1String("LogNo") && c != QLatin1String("Types") && c != QLatin1String("RomNum");
    case RowClass::PowerEvent:
        return c != QLatin1String("LogNo") && c != QLatin1String("Types") && c != QLatin1String("RomNum")
               && c != QLatin1String("Last");
    case RowClass::AlarmTrend:
        for (const char* n : {"Names", "Dates", "UserID", "StationID", "SerialNo", "Interval", "Sampling", "FolderID"})
            if (c == QLatin1String(n))
                return true;
        return false;
    case RowClass::History:
        for (const char* n : {"Types", "UserID", "StationID", "SerialNo", "FolderID", "Dates"})
            if (c == QLatin1String(n))
                return true;
        return false;
    case RowClass::AlarmEvent:
    case RowClass::TroubleEvent:
        for (const char* n : {"Names", "Dates", "UserID", "StationID", "SerialNo", "Interval", "FolderID"})
            if (c == QLatin1String(n))
                return true;
        return false;
    }
    // Only a value outside the enumerators gets here. Without a default label in the switch, a
    // compiler can warn when a new RowClass has no case.
    return false;
}

// This limits reading only: Insert writes all sixteen columns of each gas whatever the class. A
// kind refused here leaves the caller's field as it was, for instance Ratio of an AlarmTrend.
bool readsGas(RowClass cls, int kind)
{
    switch (cls) {
    case RowClass::IntervalTrend:
    case RowClass::PowerEvent:
        return true;
    case RowClass::AlarmTrend:
        return kind != GasListKind::Ratio;
    case RowClass::History:
        return kind == GasListKind::Name || kind == GasListKind::Full || kind == GasListKind::Desit ||
               kind == GasListKind::Point || kind == GasListKind::Enable || kind == GasListKind::Unit;
    case RowClass::AlarmEvent:
    case RowClass::TroubleEvent:
        return kind != GasListKind::Unit && kind != GasListKind::Stel && kind != GasListKind::Twa &&
               kind != GasListKind::Ratio;
    }
    return false;
}

// Gases are counted from 0 in the code and from 1 in the table, so gas 0 with "Name" gives
// Gas1Name.
QString gasColumn(int gas, const char* name) { return QStringLiteral("Gas%1%2").arg(gas + 1).arg(QLatin1String(name)); }

// Turns one header column into the value bound for it, with blanks and identities in their stored
// form. The names compared must be spelled as in kHeadColumns; a name that matches nothing gives a
// Null value instead of an error.
QVariant headValue(QLatin1String c, qint32 types, const LogHeader& h, const clsInstrument& inst)
{
    if (c == QLatin1String("Names")) return StoredText(h.Names);
    if (c == QLatin1String("Dates")) return h.Dates.toIsoText();
    if (c == QLatin1String("Last")) return h.Last.toIsoText();
    if (c == QLatin1String("LogNo")) return h.LogNo;
    if (c == QLatin1String("UserID")) return modMain::BlankToDashes(h.UserID, modMain::kUserId);
    if (c == QLatin1String("StationID")) return modMain::BlankToDashes(h.StationID, modMain::kStationId);
    if (c == QLatin1String("SerialNo")) return modMain::BlankToDashes(h.SerialNo, modMain::kSerialNo);
    if (c == QLatin1String("Types")) return types;
    // The one column taken from the instrument and not from the header, which is why Insert
    // refuses to run without one.
    if (c == QLatin1String("RomNum")) return inst.RomNumber();
    if (c == QLatin1String("Interval")) return h.Interval;
    if (c == QLatin1String("Sampling")) return static_cast<int>(h.Sampling);
    if (c == QLatin1String("FolderID")) return StoredText(h.FolderID);
    if (c == QLatin1String("Dcount")) return h.Dcount;
    if (c == QLatin1String("LunchBreak")) return static_cast<int>(h.LunchBreak);
    // The ranges are the last entries of kHeadColumns: index 14 is LEL_lo for k = 0, and index 19
    // is vol_hi for k = 5. A column inserted before them shifts the 14 here and in readHead.
    for (int k = 0; k < LogHeadKind::kRangeCount; ++k)
        if (c == QLatin1String(kHeadColumns[14 + k]))
            return h.Ranges[static_cast<size_t>(k)];
    return QVariant();
}

QVariant gasValue(int kind, const GasListRecord& g)
{
    // Kinds are converted here where Info's form is not the stored one: an empty text becomes a
    // space, a date becomes ISO text and the 16-bit Point becomes a plain int.
    switch (kind) {
    case GasListKind::Name: return StoredText(g.Name);
    case GasListKind::Unit: return StoredText(g.Unit);
    case GasListKind::MaxDate: return g.MaxDate.toIsoText();
    case GasListKind::MinDate: return g.MinDate.toIsoText();
    case GasListKind::Point: return static_cast<int>(g.Point);
    default: return g.Info(kind); // floats and the truth value bind as they are
    }
}

// Column readers: a Null (or unreadable) column gives the fallback.
template <typename T>
T wholeOr(const QVariant& v, T fallback)
{
    // Goes through a double, so a column holding a real or a numeric text is accepted as well.
    // With the default rounding a half goes to the even neighbour: 2.5 reads as 2 and 3.5 as 4.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (v.isNull() || !ok || !std::isfinite(d))
        return fallback;
    const double r = std::nearbyint(d);
    // The range is tested before the cast, because casting a double that does not fit the integer
    // type is undefined. Read as qint16, 40000 gives the fallback and is not wrapped.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return fallback;
    return static_cast<T>(r);
}

float realOr(const QVariant& v, float fallback)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    const auto f = static_cast<float>(d);
    // Finiteness is tested on the narrowed value: 1e39 is a valid double but becomes infinity as a
    // 4-byte float, so it gives the fallback.
    return v.isNull() || !ok || !std::isfinite(f) ? fallback : f;
}

OleDate dateOr(const QVariant& v, OleDate fallback)
{
    // A text that does not parse as an ISO date is treated like a Null column, so a damaged date
    // never fails the whole read.
    bool ok = false;
    const OleDate d = OleDate::fromIsoText(v.toString(), &ok);
    return v.isNull() || !ok ? fallback : d;
}

QString textOr(const QVariant& v, const QString& fallback) { return v.isNull() ? fallback : v.toString(); }

// Fills only the columns readsHead grants to the class; the other fields of h keep what the caller
// had in them. The fallbacks below are for a column that is read but Null or unreadable.
void readHead(const platform::DbQuery& q, RowClass cls, LogHeader& h, qint32* types)
{
    const auto col = [&](const char* n) { return q.value(QLatin1String(n)); };
    const auto reads = [&](const char* n) { return readsHead(cls, QLatin1String(n)); };
    if (reads("Names")) h.Names = textOr(col("Names"), QStringLiteral("Name None"));
    if (reads("Dates")) h.Dates = dateOr(col("Dates"), OleDate::now());
    if (reads("Last")) h.Last = dateOr(col("Last"), OleDate::noDate());
    // A Null identity becomes the empty text and then takes its BlankToDashes form, the same form
    // Insert writes and the searches compare with.
    if (reads("UserID")) h.UserID = modMain::BlankToDashes(textOr(col("UserID"), QString()), modMain::kUserId);
    if (reads("StationID"))
        h.StationID = modMain::BlankToDashes(textOr(col("StationID"), QString()), modMain::kStationId);
    if (reads("SerialNo"))
        h.SerialNo = modMain::BlankToDashes(textOr(col("SerialNo"), QString()), modMain::kSerialNo);
    // types may be null even for a class that reads the column; the value is then dropped.
    if (reads("Types") && types) *types = wholeOr<qint32>(col("Types"), 0);
    if (reads("Interval")) h.Interval = wholeOr<qint32>(col("Interval"), 0);
    if (reads("Sampling")) h.Sampling = wholeOr<qint16>(col("Sampling"), 0);
    if (reads("FolderID")) {
        // By its stored bytes: what is no UTF-8 never reads as another log's folder id.
        const QVariant stored = col(kStoredFolderId);
        // The platform qualifier matters: the StoredText of this namespace is the writing side and
        // would be picked without it.
        h.FolderID = stored.isNull() ? QStringLiteral("00/00") : platform::StoredText(stored);
    }
    if (reads("Dcount")) h.Dcount = wholeOr<qint32>(col("Dcount"), 0);
    if (reads("LunchBreak")) h.LunchBreak = wholeOr<qint16>(col("LunchBreak"), 0);
    // A missing range limit becomes kNoValue and not 0, so it stays distinct from a limit stored
    // as 0.
    for (int k = 0; k < LogHeadKind::kRangeCount; ++k)
        if (reads(kHeadColumns[14 + k]))
            h.Ranges[static_cast<size_t>(k)] = wholeOr<qint32>(col(kHeadColumns[14 + k]), kNoValue);
}

void readGas(const platform::DbQuery& q, RowClass cls, int gas, GasListRecord& g)
{
    for (const GasColumn& c : kGasColumns) {
        if (!readsGas(cls, c.kind))
            continue;
        // The value is looked up by name and not by position, so the order of the columns in the
        // table does not matter to a reload.
        const QVariant v = q.value(gasColumn(gas, c.name));
        switch (c.kind) {
        case GasListKind::Name: g.Name = textOr(v, QString()); break;
        case GasListKind::Unit: g.Unit = textOr(v, QString()); break;
        case GasListKind::Point: g.Point = wholeOr<qint16>(v, kNoValue); break;
        // A Null Enable counts as enabled, whereas the numeric columns around it fall back to
        // kNoValue.
        case GasListKind::Enable: g.Enable = v.isNull() ? true : v.toBool(); break;
        case GasListKind::MaxDate: g.MaxDate = dateOr(v, OleDate::missingDay()); break;
        case GasListKind::MinDate: g.MinDate = dateOr(v, OleDate::missingDay()); break;
        case GasListKind::Full: g.Full = realOr(v, kNoValue); break;
        case GasListKind::Desit: g.Desit = realOr(v, kNoValue); break;
        case GasListKind::Max: g.Max = realOr(v, kNoValue); break;
        case GasListKind::Avr: g.Avr = realOr(v, kNoValue); break;
        case GasListKind::Min: g.Min = realOr(v, kNoValue); break;
        case GasListKind::Warning: g.Warning = realOr(v, kNoValue); break;
        case GasListKind::Alarm: g.Alarm = realOr(v, kNoValue); break;
        case GasListKind::Stel: g.Stel = realOr(v, kNoValue); break;
        case GasListKind::Twa: g.Twa = realOr(v, kNoValue); break;
        case GasListKind::Ratio: g.Ratio = realOr(v, kNoValue); break;
        default: break;
        }
    }
}

// Its result is False in every case, so a caller can report the reason and leave in one return
// statement. A null error only drops the text.
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

// A reload does not undo this: a Names or Unit written from an empty text comes back through
// textOr as one space. Code that tests a reloaded text for blank has to allow for that.
QString StoredText(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

// Must yield the names in exactly the order in which Insert gathers its values. IntervalTrend gets
// 1 + 20 + 4 * 16 = 85 names, AlarmTrend 84 because Last is missing.
QStringList InsertColumns(RowClass cls)
{
    QStringList columns{QStringLiteral("SeqNo")};
    for (const char* c : kHeadColumns)
        if (writes(cls, QLatin1String(c)))
            columns << QLatin1String(c);
    for (int g = 0; g < kStoredGases; ++g)
        for (const GasColumn& c : kGasColumns)
            columns << gasColumn(g, c.name);
    return columns;
}

qint64 NextSeqNo(platform::Db& db, const QString& table, QString* error)
{
    bool ok = false;
    // A table name cannot be a bound parameter, so it is placed into the statement text and must
    // be a plain identifier.
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM %1").arg(table), {}, &ok);
    if (!ok) {
        failWith(error, db.lastError());
        return -1;
    }
    // MAX over an empty table still returns one row, holding Null, and that gives 1. With 41 as
    // the highest number the result is 42; gaps left by deleted rows below the maximum are not
    // reused.
    return max.isNull() || !max.isValid() ? 1 : max.toLongLong() + 1;
}

bool Insert(platform::Db& db, qint64 seqNo, RowClass cls, qint32 types, const LogHeader& header,
            std::span<const GasListRecord> gases, const clsInstrument* instrument, QString* error)
{
    // Checked before anything else, since headValue takes the instrument by reference and reads
    // its RomNumber.
    if (!instrument)
        return failWith(error, ::modMain::GetMessage(30678));
    // The loop below indexes gases 0 to 3 without further checks, so a shorter span has to be
    // refused here. Entries beyond the fourth are ignored.
    if (gases.size() < kStoredGases)
        return failWith(error, ::modMain::GetMessage(30679));
    // The values are gathered in three steps that mirror InsertColumns: SeqNo, the header columns
    // the class writes, then the gases. Changing one side alone would bind values to the wrong
    // columns.
    QVariantList values{seqNo};
    for (const char* c : kHeadColumns)
        if (writes(cls, QLatin1String(c)))
            values << headValue(QLatin1String(c), types, header, *instrument);
    for (int g = 0; g < kStoredGases; ++g)
        for (const GasColumn& c : kGasColumns)
            values << gasValue(c.kind, gases[static_cast<size_t>(g)]);
    const QStringList columns = InsertColumns(cls);
    QStringList marks;
    // fill also resizes the list, so there is one placeholder for each column name, whatever the
    // class.
    marks.fill(QStringLiteral("?"), columns.size());
    if (!db.exec(QStringLiteral("INSERT INTO Log_Head (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values))
        return failWith(error, db.lastError());
    return true;
}

bool Read(platform::Db& db, qint64 seqNo, RowClass cls, LogHeader& header, std::span<GasListRecord> gases,
          bool* found, qint32* types, QString* error)
{
    // Reset before the query, so found is False after a failed query as well as after a missing
    // row.
    if (found)
        *found = false;
    platform::DbQuery q = db.newQuery();
    // The star already brings FolderID as text. The extra expression carries its stored bytes
    // under another name, so readHead can fetch them without a clash.
    if (!db.exec(q,
                 QStringLiteral("SELECT *, %1 AS %2 FROM Log_Head WHERE SeqNo = ?")
                     .arg(platform::StoredBytes(QStringLiteral("FolderID")), QLatin1String(kStoredFolderId)),
                 {seqNo}))
        return failWith(error, db.lastError());
    // next gives False both at the end of the rows and on an error. A missing row is a success
    // with found False; only a failed fetch reports a reason.
    if (!q.next())
        return !q.failed() || failWith(error, db.lastError());
    if (found)
        *found = true;
    readHead(q, cls, header, types);
    // Unlike Insert, a span of fewer than four gases is accepted here: with two entries only Gas1
    // and Gas2 are read.
    const size_t n = qMin<size_t>(gases.size(), kStoredGases);
    for (size_t g = 0; g < n; ++g)
        readGas(q, cls, static_cast<int>(g), gases[g]);
    return true;
}

// The order has to follow the placeholders of the duplicate test, where SerialNo comes before
// StationID. Identity puts them the other way round, so the two lists cannot stand in for each
// other.
QVariantList MatchValues(const LogHeader& header, qint32 types)
{
    return {header.Dates.toIsoText(), modMain::BlankToDashes(header.UserID, modMain::kUserId),
            modMain::BlankToDashes(header.SerialNo, modMain::kSerialNo),
            modMain::BlankToDashes(header.StationID, modMain::kStationId), types};
}

bool Exists(platform::Db& db, const LogHeader& header, qint32 types, bool& exists, QString* error)
{
    bool ok = false;
    const QVariant n = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE Dates = ? AND UserID = ? AND SerialNo = ? "
                       "AND StationID = ? AND Types = ?"),
        MatchValues(header, types), &ok);
    if (!ok)
        return failWith(error, db.lastError());
    // Set only when the query succeeded; after a False return the caller's exists holds its former
    // value.
    exists = n.toLongLong() > 0;
    return true;
}

// FindOwn and the UPDATE in StoreOwn bind this list by position, so it must stay in the order
// UserID, StationID, SerialNo.
QVariantList Identity(const LogHeader& header)
{
    return {modMain::BlankToDashes(header.UserID, modMain::kUserId),
            modMain::BlankToDashes(header.StationID, modMain::kStationId),
            modMain::BlankToDashes(header.SerialNo, modMain::kSerialNo)};
}

bool FindOwn(platform::Db& db, const QVariantList& identity, qint32 types, qint64& seqNo, QString* error)
{
    bool ok = false;
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_Head WHERE UserID = ? AND StationID = ? "
                                                "AND SerialNo = ? AND Types = ?"),
                                 identity + QVariantList{types}, &ok);
    if (!ok)
        return failWith(error, db.lastError());
    // MIN over no rows is Null, which becomes -1. Real numbers from NextSeqNo start at 1 in an
    // empty table, so StoreOwn can take any seqNo of 0 or more as found.
    seqNo = v.isNull() || !v.isValid() ? -1 : v.toLongLong();
    return true;
}

bool StoreOwn(platform::Db& db, RowClass cls, qint32 types, const LogHeader& header,
              std::span<const GasListRecord> gases, const clsInstrument* instrument, Renewal renewal, qint64& seqNo,
              bool* created, QString* error)
{
    const QVariantList identity = Identity(header);
    if (!FindOwn(db, identity, types, seqNo, error))
        return false;
    const bool found = seqNo >= 0;
    // Set before the row is written, so created means something only when StoreOwn returns True.
    if (created)
        *created = !found;
    if (!found) {
        seqNo = NextSeqNo(db, QStringLiteral("Log_Head"), error);
        if (seqNo < 0)
            return false;
    } else if (renewal == Renewal::Redate) {
        // Matches by identity and types and not by seqNo, so further rows of the same detector and
        // kind are redated too. Gases and the other header columns stay as stored, and seqNo
        // reports the lowest of the rows.
        if (!db.exec(QStringLiteral("UPDATE Log_Head SET Dates = ? WHERE UserID = ? AND StationID = ? "
                                    "AND SerialNo = ? AND Types = ?"),
                     QVariantList{header.Dates.toIsoText()} + identity + QVariantList{types}))
            return failWith(error, db.lastError());
        return true;
    } else if (!db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo})) {
        return failWith(error, db.lastError());
    }
    // Reached for a new row and after the DELETE of Replace, which reuses the old SeqNo so that
    // rows stored under that number still fit. If this fails after the DELETE, only the caller's
    // transaction can bring the old row back.
    return Insert(db, seqNo, cls, types, header, gases, instrument, error);
}

} // namespace LogHeadRow
