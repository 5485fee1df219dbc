// The instrument's latest calibration and bump test in the log database, and loading a stored log header.
#include "logger/core/InstrumentDb.h"

#include "instrument/clsInstrument.h"
#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What blank identifiers are stored as: 16 dashes for a user or station ID, 20 for a serial
// number.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

// A detector as the link leaves it after reading its latest calibration and bump test.
void Fill(clsInstrument& inst, const QString& user, const QString& station, const QString& serial, float seed)
{
    inst.setUserID(user);
    inst.setStationID(station);
    inst.setSerialNo(serial);
    inst.setCalLimit(90);
    inst.setBumpLimit(30);
    // A bump row is written when the function is 1 and the detector supports the test, so both are
    // set here; bumpRowOnlyWhenOnAndSupported changes them afterwards.
    inst.setBumpFunction(1);
    inst.setBumpSupported(true);
    for (int g = 0; g < 4; ++g) {
        // The quote in the name would break a statement that had the value pasted into its text.
        inst.setGasName(g, QStringLiteral("G'%1").arg(g));
        inst.setGasDesit(g, 0.1f);
        inst.setGasPoint(g, 1);
        inst.setGasUnit(g, QStringLiteral("ppm"));
        // The third gas is off, so that both values of the flag get stored.
        inst.setGasEnabled(g, g != 2);
        inst.setAutoCalib(g, seed + static_cast<float>(g));
        // The fourth gas has the missing day, so an absent date is stored next to real ones.
        inst.setCalibDate(g, g == 3 ? OleDate::missingDay() : OleDate::fromParts(2024, 2, 29, 13, 5, 9));
        inst.setCalibBefore(g, -101.0f);
        inst.setCalibAfter(g, seed * 2);
        inst.setBumpConcentration(g, seed);
        inst.setBumpDates(g, OleDate::fromParts(2023, 12, 31, 23, 59, 59));
        inst.setBumpResult(g, 1.0f);
    }
}

// All rows of a table as "column=value" texts, WriteDates left out (it is the clock).
QStringList Rows(const QString& path, const QString& table)
{
    // Opens the file anew on every call, so it reads what reached the database and nothing held by
    // the update under test.
    platform::Db db(path);
    platform::DbQuery q = db.newQuery();
    QStringList rows;
    // A table name cannot be a bound value, so it is put into the text. A failed query returns a
    // marker row, which keeps it apart from an empty table.
    if (!db.exec(q, QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(table)))
        return {QStringLiteral("query failed")};
    while (q.next()) {
        QStringList fields;
        const platform::DbRow r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            // SeqNo is left out as well, so that rows compare by content and every row text starts
            // with UserID. Nulls are spelled out, since an empty text would look the same
            // otherwise.
            if (r.fieldName(i) != QLatin1String("WriteDates") && r.fieldName(i) != QLatin1String("SeqNo"))
                fields << r.fieldName(i) + QLatin1Char('=') +
                              (r.value(i).isNull() ? QStringLiteral("NULL") : r.value(i).toString());
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QVariant Value(const QString& path, const QString& sql, const QVariantList& values = {})
{
    platform::Db db(path);
    return db.scalar(sql, values);
}

} // namespace

// Most tests fill a detector, store it with HistoryUpdate and read the tables back through Rows or
// Value. The load tests go the other way: they insert a Log_Head row by hand and check what
// LoadDatabase puts into the detector. None depends on another, as init gives each a new file.
class tst_InstrumentDb : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    // Qt Test calls this before every test and every data row. The old file has to be removed
    // first, because CreateDatabase leaves an existing one as it is and earlier rows would remain.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Nivora.mdb"));
        QFile::remove(m_path);
        QVERIFY(modMain::CreateDatabase(m_path));
        QVERIFY(modMain::UpgradeDatabase(m_path));
    }
    // Stores another detector first and takes its rows as the reference. The detector under test
    // is then stored twice, with changed values the second time: each table must end with two
    // rows, the other's unchanged and the new values in place of the old.
    void secondUpdateReplacesOnlyItsDetector()
    {
        clsInstrument other;
        Fill(other, QStringLiteral("OTHER"), QStringLiteral("ST"), QStringLiteral("SN-2"), 5.0f);
        QVERIFY(InstrumentDb::HistoryUpdate(other, m_path));
        const QStringList otherCal = Rows(m_path, QStringLiteral("cLatestHist"));
        const QStringList otherBump = Rows(m_path, QStringLiteral("cLatestBumpHist"));

        clsInstrument inst;
        Fill(inst, QStringLiteral("USER"), QStringLiteral("ST"), QStringLiteral("SN-1"), 1.0f);
        QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));
        // Gas1After was 2 (seed 1 doubled) and Gas1Result was 1 after the first update, so 77.5
        // and 0 can come only from the second.
        inst.setCalibAfter(0, 77.5f);
        inst.setBumpResult(0, 0.0f);
        QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));

        const QStringList cal = Rows(m_path, QStringLiteral("cLatestHist"));
        const QStringList bump = Rows(m_path, QStringLiteral("cLatestBumpHist"));
        QCOMPARE(cal.size(), 2);
        QCOMPARE(bump.size(), 2);
        // Rows are in SeqNo order, so the detector stored first is expected first and the replaced
        // one last.
        QCOMPARE(cal.first(), otherCal.first());
        QCOMPARE(bump.first(), otherBump.first());
        QVERIFY(cal.last().contains(QStringLiteral("|Gas1After=77.5|")));
        QVERIFY(bump.last().contains(QStringLiteral("|Gas1Result=0|")));
        // Keys stay unique within each table.
        QCOMPARE(Value(m_path, QStringLiteral("SELECT COUNT(DISTINCT SeqNo) FROM cLatestHist")).toInt(), 2);
    }

    void storedValues()
    {
        clsInstrument inst;
        // The seed 0.1f widened to a double is 0.10000000149..., so the plain 0.1 and 0.2 expected
        // below mean that floats must be stored by their short decimal value.
        Fill(inst, QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("N"), 0.1f);
        QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));
        const QString row = Rows(m_path, QStringLiteral("cLatestHist")).value(0);
        // Fields 0 to 13 are the three identifiers, CalLimit, the nine fields of gas 1 and the
        // name of gas 2, which shows where the next gas begins.
        QCOMPARE(row.section(QLatin1Char('|'), 0, 13),
                 QStringLiteral("UserID=U|StationID=S|SerialNo=N|CalLimit=90|Gas1Name=G'0|Gas1Desit=0.1|Gas1Point=1|"
                                "Gas1Unit=ppm|Gas1Enable=1|Gas1AutoCal=0.1|Gas1CalDate=2024-02-29 13:05:09|"
                                "Gas1Before=-101|Gas1After=0.2|Gas2Name=G'1"));
        // Columns count gases from 1, so Gas3 is index 2, the one Fill turned off, and Gas4 below
        // is index 3.
        QVERIFY(row.contains(QStringLiteral("|Gas3Enable=0|")));
        // Day -101 counted from 1899-12-30, the zero of OLE dates, is 1899-09-20.
        QVERIFY(row.contains(QStringLiteral("|Gas4CalDate=1899-09-20 00:00:00|")));
        bool ok = false;
        const OleDate written =
            OleDate::fromIsoText(Value(m_path, QStringLiteral("SELECT WriteDates FROM cLatestHist")).toString(), &ok);
        QVERIFY(ok);
        // The difference is in days; times 86400 it is seconds, and a minute is allowed between
        // writing and reading.
        QVERIFY(std::abs(written.value() - OleDate::now().value()) * 86400 < 60);
    }

    void identifiersRoundTrip_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedStation");
        QTest::addColumn<QString>("storedSerial");
        // Quotes, semicolons and comment dashes must come back as plain text, unchanged.
        QTest::newRow("quotes") << "O'Neil"
                                << "\"North\" 2"
                                << "x'; DELETE FROM cLatestHist; --"
                                << "O'Neil"
                                << "\"North\" 2"
                                << "x'; DELETE FROM cLatestHist; --";
        // Blanks around an identifier are trimmed, and one made of blanks alone is stored as
        // dashes.
        QTest::newRow("blank station") << "  AB12  "
                                       << "   "
                                       << "SN"
                                       << "AB12" << kDashes16 << "SN";
        QTest::newRow("all blank") << ""
                                   << ""
                                   << " " << kDashes16 << kDashes16 << kDashes20;
    }
    void identifiersRoundTrip()
    {
        QFETCH(QString, user);
        QFETCH(QString, station);
        QFETCH(QString, serial);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedStation);
        QFETCH(QString, storedSerial);
        clsInstrument inst;
        // The second run has to find the row of the first by its stored form. If it searched for
        // the identifier as given, "  AB12  " would not match "AB12" and a second row would
        // appear.
        for (int run = 0; run < 2; ++run) {
            Fill(inst, user, station, serial, 1.0f);
            QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));
        }
        for (const char* table : {"cLatestHist", "cLatestBumpHist"}) {
            QCOMPARE(Value(m_path,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ? AND StationID = ? AND SerialNo = ?")
                               .arg(QLatin1String(table)),
                           {storedUser, storedStation, storedSerial})
                         .toInt(),
                     1);
            // Together with the count above, this shows that the one row with the expected
            // identifiers is the only row in the table.
            QCOMPARE(Value(m_path, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 1);
        }
    }

    void bumpRowOnlyWhenOnAndSupported_data()
    {
        QTest::addColumn<qint16>("bumpFunction");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<int>("bumpRows");
        QTest::newRow("on, supported") << qint16(1) << true << 1;
        QTest::newRow("off") << qint16(0) << true << 0;
        // 1 alone means on; 2 is treated like off.
        QTest::newRow("other value") << qint16(2) << true << 0;
        QTest::newRow("not supported") << qint16(1) << false << 0;
    }
    void bumpRowOnlyWhenOnAndSupported()
    {
        QFETCH(qint16, bumpFunction);
        QFETCH(bool, supported);
        QFETCH(int, bumpRows);
        clsInstrument inst;
        Fill(inst, QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("N"), 1.0f);
        // Set after Fill, which turns both on.
        inst.setBumpSupported(supported);
        inst.setBumpFunction(bumpFunction);
        QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));
        // The calibration row is written in all cases, and skipping the bump row still counts as
        // success.
        QCOMPARE(Value(m_path, QStringLiteral("SELECT COUNT(*) FROM cLatestHist")).toInt(), 1);
        QCOMPARE(Value(m_path, QStringLiteral("SELECT COUNT(*) FROM cLatestBumpHist")).toInt(), bumpRows);
    }

    // A refused insert (a trigger stands in for a full disk or a locked file) must keep the old rows.
    void failedUpdateKeepsLatestRows_data()
    {
        QTest::addColumn<QString>("refusingTable");
        QTest::newRow("calibration") << "cLatestHist";
        QTest::newRow("bump test") << "cLatestBumpHist";
    }
    // Stores a good state, makes one table refuse the next insert, and updates again. Whichever
    // table refuses, both must keep their old rows: in the "bump test" row a calibration already
    // replaced would have to be rolled back.
    void failedUpdateKeepsLatestRows()
    {
        QFETCH(QString, refusingTable);
        clsInstrument inst;
        Fill(inst, QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("N"), 1.0f);
        QVERIFY(InstrumentDb::HistoryUpdate(inst, m_path));
        const QStringList cal = Rows(m_path, QStringLiteral("cLatestHist"));
        const QStringList bump = Rows(m_path, QStringLiteral("cLatestBumpHist"));
        {
            platform::Db db(m_path);
            // The trigger refuses nothing but rows whose first gas is named BAD, so the name set
            // below decides which update fails. It is made after the first update, in a block that
            // ends this Db before the next one.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.Gas1Name = 'BAD' "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(refusingTable)));
        }
        inst.setGasName(0, QStringLiteral("BAD"));
        QVERIFY(!InstrumentDb::HistoryUpdate(inst, m_path));
        QCOMPARE(Rows(m_path, QStringLiteral("cLatestHist")), cal);
        QCOMPARE(Rows(m_path, QStringLiteral("cLatestBumpHist")), bump);
    }

    void missingFileIsNotCreated()
    {
        const QString missing = m_dir.filePath(QStringLiteral("none.mdb"));
        clsInstrument inst;
        QVERIFY(!InstrumentDb::HistoryUpdate(inst, missing));
        // Loading returns no result, so the check is on its effects: no file is made, and the
        // detector still has the dashes of an unset user ID.
        InstrumentDb::LoadDatabase(inst, 1, missing);
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(inst.UserID(), kDashes16);
    }

    void loadWithEmptyColumnsGivesDefaults()
    {
        {
            platform::Db db(m_path);
            // Columns not named here, StationID and all those of gases 2 to 4 among them, stay
            // null and must come out as defaults.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, UserID, SerialNo, Interval, Gas1Name, "
                                           "Gas1Desit, Gas1Point, Gas1Unit, Gas1Full, Gas1Enable, Gas1Max, Gas1Min, "
                                           "Gas1Avr, Gas1MaxDate, Gas1MinDate) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {7, QStringLiteral("  Op'1 "), QStringLiteral("SN9"), 60, QStringLiteral(" CO "), 0.5f, 1,
                             QStringLiteral("ppm"), 500.0f, false, 12.5f, 0.0f, 3.25f,
                             QStringLiteral("2024-02-29 13:05:09"), QStringLiteral("1900-01-01 00:00:00")}));
        }
        clsInstrument inst;
        inst.setCalLimit(45);
        // The flags are cleared after the setter, so that one found raised below can come only
        // from the load.
        inst.ClearChangeFlags();
        InstrumentDb::LoadDatabase(inst, 7, m_path);

        // Blanks around stored texts are trimmed on loading: "  Op'1 " gives "Op'1", and " CO "
        // below gives "CO".
        QCOMPARE(inst.UserID(), QStringLiteral("Op'1"));
        QCOMPARE(inst.StationID(), kDashes16);
        QCOMPARE(inst.SerialNo(), QStringLiteral("SN9"));
        QCOMPARE(inst.Intervals(), qint16(60));
        QCOMPARE(inst.GasName(0), QStringLiteral("CO"));
        QCOMPARE(inst.GasDesit(0), 0.5f);
        QCOMPARE(inst.GasPoint(0), qint16(1));
        QCOMPARE(inst.GasFullScale(0), 500.0f);
        // A stored false must survive, since an empty column counts as enabled, as the loop below
        // expects.
        QCOMPARE(inst.GasEnabled(0), false);
        QCOMPARE(inst.LogMax(0), 12.5f);
        QCOMPARE(inst.LogMin(0), 0.0f);
        QCOMPARE(inst.LogAvr(0), 3.25f);
        QCOMPARE(inst.LogMaxDate(0), OleDate::fromParts(2024, 2, 29, 13, 5, 9));
        // A stored 1900-01-01 stays that date and is not the same as the missing day, which an
        // empty column gives.
        QCOMPARE(inst.LogMinDate(0), OleDate::noDate());
        // Gases 2 to 4 have only empty columns.
        for (int g = 1; g < 4; ++g) {
            // An empty number does not always become 0: resolution, point and full scale do, but
            // the logged maximum, minimum and average become -101, so that they differ from a
            // measured 0 such as LogMin of gas 1.
            QCOMPARE(inst.GasName(g), QStringLiteral("*"));
            QCOMPARE(inst.GasDesit(g), 0.0f);
            QCOMPARE(inst.GasPoint(g), qint16(0));
            QCOMPARE(inst.GasUnit(g), QStringLiteral(" "));
            QCOMPARE(inst.GasFullScale(g), 0.0f);
            QCOMPARE(inst.GasEnabled(g), true);
            QCOMPARE(inst.LogMax(g), -101.0f);
            QCOMPARE(inst.LogMin(g), -101.0f);
            QCOMPARE(inst.LogAvr(g), -101.0f);
            QCOMPARE(inst.LogMaxDate(g), OleDate::missingDay());
            QCOMPARE(inst.LogMinDate(g), OleDate::missingDay());
        }
        // Nothing else changes and no flag is raised.
        QCOMPARE(inst.CalLimit(), qint16(45));
        QVERIFY(!inst.Change_UserID() && !inst.Change_Interval() && !inst.Change_GasPoint(0) &&
                !inst.Change_GasEnable(0));
    }

    void loadOfUnknownSeqNoChangesNothing()
    {
        {
            platform::Db db(m_path);
            // The table is not empty: a load that ignored the key and took the first row would
            // bring in user X and interval 5.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, UserID, Interval) VALUES (1, 'X', 5)")));
        }
        clsInstrument inst;
        inst.setUserID(QStringLiteral("KEEP"));
        inst.setGasName(0, QStringLiteral("OXY"));
        InstrumentDb::LoadDatabase(inst, 2, m_path);
        QCOMPARE(inst.UserID(), QStringLiteral("KEEP"));
        QCOMPARE(inst.GasName(0), QStringLiteral("OXY"));
        // 0 is the interval of a detector that was never given one.
        QCOMPARE(inst.Intervals(), qint16(0));
    }
};

QTEST_GUILESS_MAIN(tst_InstrumentDb)
#include "tst_InstrumentDb.moc"
