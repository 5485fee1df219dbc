// The log database's tables and columns on a new file, and the upgrade of older files.
#include "logger/core/CreateDatabase.h"

#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "Name:K" words, K = I INTEGER, R REAL, T TEXT (texts and dates); "#" words repeat for gases 1 to 4.
QStringList Columns(const char* fixed, const char* gasBlock = "", int gases = 4)
{
    // The fixed words come first, then the whole gas block once for each gas: "Gas#Value:R
    // Gas#cnt:I" gives Gas1Value, Gas1cnt, Gas2Value, Gas2cnt and so on up to gas 4. This order
    // matters, as the tests compare lists position by position.
    QStringList out;
    // Skipping empty parts matters for the default block: an empty text would otherwise split into
    // one empty word, and four nameless columns would be expected.
    const QStringList block = QString::fromLatin1(gasBlock).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList words = QString::fromLatin1(fixed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int g = 1; g <= gases; ++g)
        for (const QString& w : block)
            words << QString(w).replace(QLatin1Char('#'), QString::number(g));
    for (const QString& w : words) {
        const QString kind = w.section(QLatin1Char(':'), 1);
        const QString type = kind == QLatin1String("I")   ? QStringLiteral("INTEGER")
                             : kind == QLatin1String("R") ? QStringLiteral("REAL")
                                                          : QStringLiteral("TEXT");
        // Name and type are joined by one blank, "SeqNo INTEGER" for "SeqNo:I", the same form
        // ActualColumns builds, so that the two lists compare directly.
        out << w.section(QLatin1Char(':'), 0, 0) + QLatin1Char(' ') + type;
    }
    return out;
}

QStringList ActualColumns(platform::Db& db, const QString& table)
{
    QStringList out;
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table}))
        return out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

// Sorts without regard to case, so cHistory stands between Bump and Interval_Data; SQLite's
// default order would put the names with a small c after all the capitals. Expected lists must be
// written in this order.
QStringList Tables(platform::Db& db)
{
    QStringList out;
    platform::DbQuery q = db.newQuery();
    db.exec(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Five sensor columns, although the gas blocks stop at four, so they are written out instead of
// made from a "#" word. schema and upgradeKeepsRows both expect them at the end of cHistory.
const QStringList kSensorColumns =
    Columns("Gas1SensorNo:T Gas2SensorNo:T Gas3SensorNo:T Gas4SensorNo:T Gas5SensorNo:T");

} // namespace

// The tests share one temporary folder, so each uses file names of its own; a name used twice
// would let one test see what another left. Expected schemas are written out here and compared
// with what SQLite reports, so a change of a table in CreateDatabase or UpgradeDatabase has to be
// repeated in these lists.
class tst_CreateDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Every table of a new file after its first upgrade, column by column in order.
    void schema_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("Log_Head")
            << "Log_Head"
            << Columns("SeqNo:I Names:T UserID:T StationID:T SerialNo:T RomNum:I Types:I LogNo:I Dcount:I "
                       "FolderID:T Dates:T Last:T Interval:I Sampling:I LunchBreak:I LEL_lo:I LEL_hi:I ppm_lo:I "
                       "ppm_hi:I vol_lo:I vol_hi:I",
                       "Gas#Name:T Gas#Full:R Gas#Desit:R Gas#Enable:I Gas#Point:I Gas#Unit:T Gas#Avr:R Gas#Max:R "
                       "Gas#Min:R Gas#Warning:R Gas#Alarm:R Gas#TWA:R Gas#STEL:R Gas#MaxDate:T Gas#MinDate:T "
                       "Gas#Ratio:R");
        // Value and count alternate gas by gas: Gas1Value, Gas1cnt, Gas2Value, and so on.
        QTest::newRow("Interval_Data") << "Interval_Data"
                                       << Columns("SeqNo:I RelNo:I Datetimes:T EvtTime:T", "Gas#Value:R Gas#cnt:I");
        QTest::newRow("Interval_Event") << "Interval_Event"
                                        << Columns("SeqNo:I RelNo:I Datetimes:T BaseDate:T", "Gas#Event:I");
        QTest::newRow("Alarm_Data") << "Alarm_Data" << Columns("SeqNo:I RelNo:I Datetimes:T", "Gas#Value:R");
        QTest::newRow("Bump") << "Bump"
                              << Columns("SeqNo:I RelNo:I UserID:T StationID:T SerialNo:T WriteDates:T Dates:T",
                                         "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:I Gas#Before:R "
                                         "Gas#After:R Gas#Judge:I");
        // The sensor columns stand last because the upgrade appends them; a file fresh from
        // CreateDatabase does not have them yet, as newFileHasElevenTables checks.
        QTest::newRow("cHistory") << "cHistory"
                                  << Columns("SeqNo:I RelNo:I UserID:T StationID:T SerialNo:T WriteDates:T Dates:T",
                                             "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:I "
                                             "Gas#Before:R Gas#After:R") +
                                         kSensorColumns;
        QTest::newRow("cLatestHist") << "cLatestHist"
                                     << Columns("SeqNo:I UserID:T StationID:T SerialNo:T WriteDates:T CalLimit:I",
                                                "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:I "
                                                "Gas#AutoCal:R Gas#CalDate:T Gas#Before:R Gas#After:R");
        QTest::newRow("cLatestBumpHist") << "cLatestBumpHist"
                                         << Columns("SeqNo:I UserID:T StationID:T SerialNo:T WriteDates:T BumpLimit:I",
                                                    "Gas#Name:T Gas#Desit:R Gas#Point:I Gas#Unit:T Gas#Enable:I "
                                                    "Gas#Concentration:R Gas#BumpDate:T Gas#Result:R");
        QTest::newRow("Alarm_Event") << "Alarm_Event"
                                     << Columns("SeqNo:I RelNo:I GasNo:I GasName:T Alarm_Type:I Dates:T");
        QTest::newRow("Trouble_Event") << "Trouble_Event"
                                       << Columns("SeqNo:I RelNo:I GasNo:I GasName:T Alarm_Type:I Dates:T");
        QTest::newRow("Power_Event") << "Power_Event" << Columns("SeqNo:I RelNo:I LogCnt:I Dates:T Power_Type:I");
        // This table comes from the upgrade too, which makes twelve rows here against the eleven
        // tables of a new file.
        QTest::newRow("SensorHistory")
            << "SensorHistory"
            << Columns("SeqNo:I RelNo:I UserID:T SerialNo:T Dates:T SensorNo:T GasName:T FullScale:R");
    }
    void schema()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        const QString path = m_dir.filePath(QStringLiteral("schema.mdb"));
        // The first row to run makes the file and the later ones reuse it. Testing for the file,
        // not for the first row, lets a single row be run by itself.
        if (!QFile::exists(path)) {
            QString error;
            QVERIFY2(modMain::CreateDatabase(path, &error), qPrintable(error));
            QVERIFY2(modMain::UpgradeDatabase(path, &error), qPrintable(error));
        }
        platform::Db db(path);
        // The whole list is compared, so a missing, extra, renamed or moved column fails as well
        // as a wrong type.
        QCOMPARE(ActualColumns(db, table), columns);
        // The key is SeqNo alone.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info(?) WHERE pk > 0"), {table})
                     .toString(),
                 QStringLiteral("SeqNo"));
    }

    // Looks at a file after CreateDatabase alone, without the upgrade that schema runs, and so
    // pins down which step adds what: SensorHistory and the sensor columns must still be absent.
    void newFileHasElevenTables()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.mdb"));
        QVERIFY(modMain::CreateDatabase(path));
        platform::Db db(path);
        QCOMPARE(Tables(db),
                 QStringList({"Alarm_Data", "Alarm_Event", "Bump", "cHistory", "cLatestBumpHist", "cLatestHist",
                              "Interval_Data", "Interval_Event", "Log_Head", "Power_Event", "Trouble_Event"}));
        QVERIFY(!db.hasColumn(QStringLiteral("cHistory"), QStringLiteral("Gas1SensorNo")));
        // Keys are unique within a table only.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Bump (SeqNo) VALUES (1)")));
        // The same key 1 is accepted in a second table, while the repeat in Bump below must be
        // refused by its primary key.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO cHistory (SeqNo) VALUES (1)")));
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO Bump (SeqNo) VALUES (1)")));
    }

    // An existing path counts as success whatever the file holds. The content is deliberately no
    // SQLite file: had CreateDatabase written to it or replaced it, the bytes read back would
    // differ.
    void existingFileIsUntouched()
    {
        const QString path = m_dir.filePath(QStringLiteral("existing.mdb"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
        f.close();
        QVERIFY(modMain::CreateDatabase(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a database"));
    }

    void unreachableFolderFailsCleanly()
    {
        QString error;
        // The parent folders do not exist and must not be made on the way; the call has to fail
        // and say why.
        QVERIFY(!modMain::CreateDatabase(m_dir.filePath(QStringLiteral("no/such/folder/Nivora.mdb")), &error));
        QVERIFY(!error.isEmpty());
        // A folder in the way of the file is no database either.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("adir.mdb")));
        QVERIFY(!modMain::CreateDatabase(m_dir.filePath(QStringLiteral("adir.mdb"))));
        // Failed calls must leave no temporary file behind. The listing covers the top of the
        // shared folder, so leftovers of tests that ran earlier would show here too.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    }

    // Older files: each lacks some additions; the upgrade adds what is missing and keeps the rows.
    void upgradeKeepsRows_data()
    {
        QTest::addColumn<QStringList>("oldSchema");
        // Log_head has a small h on purpose: SQLite matches table names without regard to case, so
        // the statements on Log_Head below must still reach it. This file lacks the Last column,
        // the Bump table and all the sensor columns.
        QTest::newRow("oldest") << QStringList{
            "CREATE TABLE Log_head (SeqNo INTEGER PRIMARY KEY, Names TEXT, Dates TEXT)",
            "CREATE TABLE cHistory (SeqNo INTEGER PRIMARY KEY, RelNo INTEGER, UserID TEXT)"};
        // Here Last and two of the five sensor columns exist already, so the upgrade has to decide
        // column by column; adding one that is there would fail in SQLite.
        QTest::newRow("some sensor columns") << QStringList{
            "CREATE TABLE Log_Head (SeqNo INTEGER PRIMARY KEY, Names TEXT, Dates TEXT, Last TEXT)",
            "CREATE TABLE cHistory (SeqNo INTEGER PRIMARY KEY, RelNo INTEGER, UserID TEXT, Gas1SensorNo TEXT, "
            "Gas2SensorNo TEXT)",
            "CREATE TABLE Bump (SeqNo INTEGER PRIMARY KEY, RelNo INTEGER)"};
    }
    void upgradeKeepsRows()
    {
        QFETCH(QStringList, oldSchema);
        // The tag becomes part of the file name, blanks turned to underscores, so each row gets
        // its own file: old-some_sensor_columns.mdb.
        const QString path =
            m_dir.filePath(QStringLiteral("old-%1.mdb").arg(QTest::currentDataTag()).replace(' ', '_'));
        {
            // The block ends this Db object before UpgradeDatabase opens the same file.
            platform::Db db(path, platform::Db::OpenMode::CreateIfMissing);
            for (const QString& sql : oldSchema)
                QVERIFY(db.exec(sql));
            // Last is not set, as the oldest schema has no such column; it must read as null after
            // the upgrade in both rows.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, Dates) VALUES (?, ?, ?)"),
                            {5, QStringLiteral("O'Log"), QStringLiteral("2024-02-29 23:59:58")}));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, UserID) VALUES (?, ?, ?)"),
                            {9, 5, QStringLiteral("----------------")}));
        }
        for (int run = 0; run < 2; ++run) { // a second upgrade finds nothing to add
            QString error;
            QVERIFY2(modMain::UpgradeDatabase(path, &error), qPrintable(error));
        }
        platform::Db db(path);
        for (const char* t : {"SensorHistory", "Bump", "cLatestBumpHist"})
            QVERIFY2(db.hasTable(QString::fromLatin1(t)), t);
        // Both old schemas start with SeqNo, RelNo and UserID, which mid(3) skips. What follows
        // must be the five sensor columns in order, whether all of them or just the last three
        // were added.
        QCOMPARE(ActualColumns(db, QStringLiteral("cHistory")).mid(3), kSensorColumns);
        QCOMPARE(ActualColumns(db, QStringLiteral("Log_Head")).last(), QStringLiteral("Last TEXT"));
        // IFNULL is needed because joining a null with || makes the whole text null, and the names
        // and dates could not be checked.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Names || '|' || Dates || '|' || IFNULL(Last, 'null') FROM Log_Head "
                                          "WHERE SeqNo = 5"))
                     .toString(),
                 QStringLiteral("O'Log|2024-02-29 23:59:58|null"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT UserID FROM cHistory WHERE SeqNo = 9 AND RelNo = 5")).toString(),
                 QStringLiteral("----------------"));
    }

    // The file has Log_Head but no cHistory, which the upgrade needs. It must fail, name the table
    // it misses, and add nothing: the list of tables is still Log_Head alone afterwards.
    void upgradeOfDamagedFileChangesNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("damaged.mdb"));
        {
            platform::Db db(path, platform::Db::OpenMode::CreateIfMissing);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE Log_Head (SeqNo INTEGER PRIMARY KEY)")));
        }
        QString error;
        QVERIFY(!modMain::UpgradeDatabase(path, &error));
        QVERIFY(error.contains(QStringLiteral("cHistory")));
        platform::Db db(path);
        QCOMPARE(Tables(db), QStringList({"Log_Head"}));
        // A path without a file is an error for the upgrade, unlike for CreateDatabase, and no
        // empty file may appear there.
        QVERIFY(!modMain::UpgradeDatabase(m_dir.filePath(QStringLiteral("missing.mdb"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.mdb"))));
    }
};

QTEST_GUILESS_MAIN(tst_CreateDatabase)
#include "tst_CreateDatabase.moc"
