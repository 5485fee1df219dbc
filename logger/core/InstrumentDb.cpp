// A detector's model and the log database: the latest calibration and bump test of a detector, and the
// loading of a stored log's header.
#include "logger/core/InstrumentDb.h"

#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "messages/Messages.h"
#include "platform/Db.h"

#include <QFileInfo>
#include <QStringList>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace {

// Moves a detector's data between its model and the log database. Storing builds one flat value
// list for each table, and ReplaceLatestRow turns it into a delete and an insert, with calibration
// and bump test sharing one transaction. Loading goes the other way: one header row is fetched,
// its columns are checked by name, its values pass through the fallback readers into a
// StoredLogHead, and the instrument receives that in a single call. Values and columns are matched
// by position when storing, so both lists must keep the same order.
constexpr int kStoredGases = 4; // the fifth slot is not stored

// Kind of modMain::BlankToDashes for a gas name.
constexpr qint32 kGasNameKind = 4; // a blank name becomes "*"

// One "latest" table: the detector's one row, keyed by its three identifiers.
struct LatestTable
{
    const char* name;
    const char* limitColumn;
    QStringList gasColumns; // after Gas#Name, Gas#Desit, Gas#Point, Gas#Unit, Gas#Enable
};

// Replaces the detector's row by values (identifiers, write date, limit, then four gas blocks) inside the
// caller's transaction.
bool ReplaceLatestRow(platform::Db& db, const LatestTable& t, const QString& userId, const QString& stationId,
                      const QString& serialNo, const QVariantList& values)
{
    const QString table = QString::fromLatin1(t.name);
    // SQL parameters can stand for values only, so the table name is put into the text while the
    // identifiers are bound. When the detector has no row yet, nothing is deleted and the insert
    // below adds its first.
    if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE StationID = ? AND UserID = ? AND SerialNo = ?").arg(table),
                 {stationId, userId, serialNo}))
        return false;
    bool ok = false;
    // Taken after the delete, so a detector whose row had the highest number gets that number
    // again: with rows 1 to 5, replacing row 5 gives 5, replacing row 3 gives 6. An empty table
    // starts at 1.
    const qint64 key =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1").arg(table), {}, &ok).toLongLong();
    if (!ok)
        return false;

    // The caller's values must follow this order from UserID on. The three identifiers are all
    // strings, so a swap would compile and pass the size check below.
    QStringList columns{QStringLiteral("SeqNo"),     QStringLiteral("UserID"),     QStringLiteral("SerialNo"),
                        QStringLiteral("StationID"), QStringLiteral("WriteDates"), QString::fromLatin1(t.limitColumn)};
    for (int g = 1; g <= kStoredGases; ++g) {
        // Five common columns, then the table's own: for calibration, gas 1 runs from Gas1Name to
        // Gas1Enable and on through Gas1AutoCal, Gas1CalDate, Gas1Before and Gas1After.
        for (const char* c : {"Name", "Desit", "Point", "Unit", "Enable"})
            columns << QStringLiteral("Gas%1%2").arg(g).arg(QLatin1String(c));
        for (const QString& c : t.gasColumns)
            columns << QStringLiteral("Gas%1%2").arg(g).arg(c);
    }
    QVariantList row{key};
    row += values;
    // Calibration has 6 + 4 x 9 = 42 columns, a bump test 6 + 4 x 8 = 38. The key supplies the
    // first value, the caller the rest.
    Q_ASSERT(row.size() == columns.size());
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   row);
}

// Column readers of LoadDatabase: an empty (NULL) column gives the default.
QString TextOr(const QVariant& v, const QString& fallback)
{
    return v.isNull() ? fallback : v.toString();
}

float RealOr(const QVariant& v, float fallback)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? fallback : static_cast<float>(d);
}

qint16 Int16Or(const QVariant& v, qint16 fallback)
{
    bool ok = false;
    // Read as a real number first, so that "60.0" is accepted as 60; halves go to the even
    // neighbour in the default rounding mode, 12.5 to 12. A value such as 40000 does not fit and
    // gives the fallback instead of wrapping round.
    const double d = std::nearbyint(v.toString().trimmed().toDouble(&ok));
    if (v.isNull() || !ok || d < std::numeric_limits<qint16>::min() || d > std::numeric_limits<qint16>::max())
        return fallback;
    return static_cast<qint16>(d);
}

OleDate DateOr(const QVariant& v, OleDate fallback)
{
    bool ok = false;
    const OleDate d = OleDate::fromIsoText(v.toString(), &ok);
    return v.isNull() || !ok ? fallback : d;
}

} // namespace

namespace InstrumentDb {

bool HistoryUpdate(const clsInstrument& instrument, const QString& databasePath, bool storeBump, QString* error,
                   platform::DbRun* run)
{
    platform::Db db(databasePath, run);
    // Holds db by reference, so it reports the error as it stands at the moment of the call. Its
    // false result lets it end both the early returns and the commit expression.
    const auto failed = [&db, error] {
        if (error)
            *error = db.lastError();
        return false;
    };
    if (!db.isOpen())
        return failed();
    // Delete and insert in one transaction: a failure never loses the detector's latest row.
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return failed();

    // Taken once, so the calibration and bump rows of one update carry the same write date.
    const QString now = OleDate::now().toIsoText();
    const clsInstrument& i = instrument;
    const QString userId = i.UserID();
    const QString stationId = i.StationID();
    const QString serialNo = i.SerialNo();

    QVariantList calibration{userId, serialNo, stationId, now, i.CalLimit()};
    for (int g = 0; g < kStoredGases; ++g) {
        calibration << i.GasName(g) << i.GasDesit(g) << i.GasPoint(g) << i.GasUnit(g) << i.GasEnabled(g)
                    << i.AutoCalib(g) << i.CalibDate(g).toIsoText() << i.CalibBefore(g) << i.CalibAfter(g);
    }
    const LatestTable latestCalibration{
        "cLatestHist",
        "CalLimit",
        {QStringLiteral("AutoCal"), QStringLiteral("CalDate"), QStringLiteral("Before"), QStringLiteral("After")}};
    if (!ReplaceLatestRow(db, latestCalibration, userId, stationId, serialNo, calibration))
        return failed();

    // When this is skipped, an earlier bump row of the detector stays, since the delete sits
    // inside ReplaceLatestRow.
    if (storeBump && i.BumpFunction() == 1 && i.BumpSupported()) {
        QVariantList bump{userId, serialNo, stationId, now, i.BumpLimit()};
        for (int g = 0; g < kStoredGases; ++g) {
            bump << i.GasName(g) << i.GasDesit(g) << i.GasPoint(g) << i.GasUnit(g) << i.GasEnabled(g)
                 << i.BumpConcentration(g) << i.BumpDates(g).toIsoText() << i.BumpResult(g);
        }
        const LatestTable latestBump{
            "cLatestBumpHist",
            "BumpLimit",
            {QStringLiteral("Concentration"), QStringLiteral("BumpDate"), QStringLiteral("Result")}};
        // Leaving here skips the commit, so the calibration row replaced above is not kept on its
        // own.
        if (!ReplaceLatestRow(db, latestBump, userId, stationId, serialNo, bump))
            return failed();
    }
    return tx.commit() || failed();
}

void LoadDatabase(clsInstrument& instrument, qint64 SeqNo, const QString& databasePath)
{
    if (!QFileInfo(databasePath).isFile())
        return;
    platform::Db db(databasePath);
    platform::DbQuery q = db.newQuery();
    // SELECT * succeeds with whatever columns the table has, so a lacking one shows up in the name
    // check below and can be named in the warning.
    if (!db.exec(q, QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"), {SeqNo}) || !q.next())
        return;
    const platform::DbRow r = q.record();

    // Every column must be there before anything is stored: an older file must not half-load.
    QStringList names{QStringLiteral("UserID"), QStringLiteral("StationID"), QStringLiteral("SerialNo"),
                      QStringLiteral("Interval")};
    for (int g = 1; g <= kStoredGases; ++g) {
        for (const char* c :
             {"Name", "Desit", "Point", "Unit", "Full", "Enable", "Max", "Min", "Avr", "MaxDate", "MinDate"})
            names << QStringLiteral("Gas%1%2").arg(g).arg(QLatin1String(c));
    }
    for (const QString& n : names) {
        if (r.indexOf(n) < 0) {
            qWarning().noquote()
                << QStringLiteral("Log_Head of %1 has no column %2; the log is not loaded.").arg(databasePath, n);
            return;
        }
    }

    // Loading a stored log raises no change flag.
    const QString blank = QStringLiteral(" ");
    StoredLogHead head;
    // NULL is first made a single blank, so BlankToDashes treats an identifier never stored like
    // one stored blank.
    head.UserID = modMain::BlankToDashes(TextOr(r.value(QStringLiteral("UserID")), blank), modMain::kUserId);
    head.StationID = modMain::BlankToDashes(TextOr(r.value(QStringLiteral("StationID")), blank), modMain::kStationId);
    head.SerialNo = modMain::BlankToDashes(TextOr(r.value(QStringLiteral("SerialNo")), blank), modMain::kSerialNo);
    head.Interval = Int16Or(r.value(QStringLiteral("Interval")), 0);
    for (int g = 0; g < kStoredGases; ++g) {
        // Slots count from 0 but columns from 1: slot 0 reads Gas1Name, slot 3 reads Gas4Name.
        auto col = [&r, g](const char* c) {
            return r.value(QStringLiteral("Gas%1%2").arg(g + 1).arg(QLatin1String(c)));
        };
        GasSetting& s = head.Gases[static_cast<size_t>(g)];
        s.GasName = modMain::BlankToDashes(TextOr(col("Name"), blank), kGasNameKind);
        s.GasDesit = RealOr(col("Desit"), 0.0f);
        s.GasPoint = Int16Or(col("Point"), 0);
        s.GasUnit = TextOr(col("Unit"), blank);
        s.GasFullScale = RealOr(col("Full"), 0.0f);
        // A gas with no stored flag counts as enabled; toBool alone would turn NULL into false.
        s.GasEnabled = col("Enable").isNull() ? true : col("Enable").toBool();
        // The summary falls back to kNoValue, not to 0 as the definition above does, because 0 is
        // also a possible reading.
        s.LogMax = RealOr(col("Max"), kNoValue);
        s.LogMin = RealOr(col("Min"), kNoValue);
        s.LogAvr = RealOr(col("Avr"), kNoValue);
        s.LogMaxDate = DateOr(col("MaxDate"), OleDate::missingDay());
        s.LogMinDate = DateOr(col("MinDate"), OleDate::missingDay());
    }
    // Reached only with a complete head; each earlier return leaves the instrument as it was.
    instrument.LoadStoredLog(head);
}

} // namespace InstrumentDb
