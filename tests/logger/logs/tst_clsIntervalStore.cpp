// Interval trends into the database and back: rows, counts, one transaction, trend files, reload and thinning.
#include "DumpImageBuilder.h"
#include "LogsFixture.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/clsIntervals.h"

#include <QtEndian>
#include <QTest>

#include <bit>
#include <limits>

namespace {

// This start goes with the name and folder that fill() sets; change them together.
const OleDate kStart = OleDate::fromParts(2009, 3, 5, 14, 0, 0);
// The folder ID 03/09 has the month first, the path on disk the year first. A log made by fill()
// therefore leads to exactly this file, which lets a test place the file before the log is stored.
const QString kFile = QStringLiteral("09/03/iv05140000_A1234.Dat");

// A log as the image read leaves it, without samples.
void fill(clsInterval& r, clsInstrument& inst, const QString& station = QStringLiteral("ST"))
{
    r.setInstrument(&inst);
    LogHeader& h = r.Header();
    h.Names = QStringLiteral("iv05140000_A1234");
    h.FolderID = QStringLiteral("03/09");
    h.Dates = kStart;
    h.UserID = QStringLiteral("U");
    // The station is the part that tests vary to get a different log that still has the same name,
    // folder and start.
    h.StationID = station;
    h.SerialNo = QStringLiteral("A1234");
    h.Interval = 1;
    r.Gases()[0].Name = QStringLiteral("CH4");
}

// Builds one trend record of 24 bytes: the date as an 8-byte double, then four 4-byte floats at
// offsets 8, 12, 16 and 20. Going through integers of the same bits keeps the order little-endian
// on every host.
QByteArray record(OleDate date, std::array<float, 4> stored)
{
    QByteArray b(24, '\0');
    qToLittleEndian<quint64>(std::bit_cast<quint64>(date.value()), b.data());
    for (int g = 0; g < 4; ++g)
        qToLittleEndian<quint32>(std::bit_cast<quint32>(stored[static_cast<size_t>(g)]), b.data() + 8 + 4 * g);
    return b;
}

// Makes the month folder first, since opening a file creates no folders, and replaces what the
// file held. A short write counts as failure.
bool putFile(LogsFixture& f, const QByteArray& bytes)
{
    QDir().mkpath(f.ctx->DataFolder + QStringLiteral("/09/03"));
    QFile file(QDir(f.ctx->DataFolder).filePath(kFile));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Stores a log whose trend file holds one record per entry of gas-1 values (stored form).
qint64 storeWithValues(LogsFixture& f, const QList<float>& gas1)
{
    QByteArray bytes;
    // Record r is stamped r + 1 seconds after the start, a second being 1/86400 of a day. Gases 2
    // to 4 stay at 5, so only gas 1 can make a change between records.
    for (int r = 0; r < gas1.size(); ++r)
        bytes += record(OleDate(kStart.value() + (r + 1) / 86400.0), {gas1[r], 5.0f, 5.0f, 5.0f});
    // The file must lie in place before Update, because this log has no staged file and is stored
    // with the one found under its name.
    if (!putFile(f, bytes))
        return -1;
    clsInterval r(*f.ctx);
    fill(r, f.instrument);
    if (!r.Update())
        return -1;
    // The newest head row is the log just stored; its SeqNo is the key that a reload needs. A
    // failure above answers -1, which callers rule out by asking for more than 0.
    return f.Column(QStringLiteral("Log_Head"), QStringLiteral("SeqNo")).last().toLongLong();
}

} // namespace

// Each test works on its own LogsFixture. Most store a record with Update, check the tables and
// the trend file directly, and then reload by SeqNo into a fresh record, so that nothing left in
// memory can hide a value that was not stored.
class tst_clsIntervalStore : public QObject
{
    Q_OBJECT
private slots:
    void dcount_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("dcount");
        // Whole records count: a last record cut short is not counted, however much of it is there.
        QTest::newRow("36 bytes: a last record with its date") << 36 << 0 << 1;
        // 60 / 24 gives 2 whole records, and the 12 bytes left over do not count.
        QTest::newRow("60 bytes") << 60 << 0 << 2;
        QTest::newRow("4 bytes: no date") << 4 << 0 << 0;
        // The count is records plus events: 2400 / 24 = 100, and 5 events make 105.
        QTest::newRow("100 records and 5 events") << 2400 << 5 << 105;
    }
    void dcount()
    {
        QFETCH(int, bytes);
        QFETCH(int, events);
        QFETCH(int, dcount);
        LogsFixture f;
        // The filler is not meant to be readable as records, as only the length matters for the
        // count. The same bytes are compared at the end.
        QVERIFY(putFile(f, QByteArray(bytes, '\x01')));
        // Another log first, so the new row is not the first one.
        {
            clsInterval other(*f.ctx);
            fill(other, f.instrument, QStringLiteral("OTHER"));
            // Without a name this log lays no claim to the trend file. It takes SeqNo 1, so the
            // log under test gets 2.
            other.Header().Names.clear();
            QVERIFY(other.Update());
        }
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        // The events lie a second apart, so each opens its own row and five calls give five rows.
        for (int e = 0; e < events; ++e)
            r.AddEvents(e % 4, OleDate(kStart.value() + e / 86400.0), -104, kStart);
        QVERIFY2(r.Update(), qPrintable(r.LastError()));
        QCOMPARE(r.Header().Dcount, dcount);
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount")).last(), QString::number(dcount));
        QStringList expected;
        // SeqNo numbers the event rows from 1, while RelNo is the head row's SeqNo, here 2. Mixing
        // the two up would show, because they differ.
        for (int e = 0; e < events; ++e)
            expected << QStringLiteral("%1 2 2009-03-05 14:00:00").arg(e + 1);
        QCOMPARE(f.Column(QStringLiteral("Interval_Event"), QStringLiteral("SeqNo || ' ' || RelNo || ' ' || BaseDate")), expected);
        // The file of the log's name was not rewritten.
        QCOMPARE(f.DataFile(kFile), QByteArray(bytes, '\x01'));
    }

    // A log kept as it stands, with a file cut inside its last record, or with so many records that they
    // and its events pass the largest 32-bit count: stored once, and found whole at every later import.
    void keptAsItStandsIsStoredOnce_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("dcount");
        // 92 bytes hold three whole records and 20 bytes of a fourth, so the count is 3.
        QTest::newRow("cut inside its last record") << qint64(24 * 3 + 20) << 0 << 3;
        // 2147483647 records and 2 events would make 2147483649, which no signed 32-bit count can
        // hold. The stored count must stop at 2147483647 and not wrap to a negative number.
        QTest::newRow("records and events past 2^31-1")
            << qint64(std::numeric_limits<qint32>::max()) * 24 << 2 << std::numeric_limits<qint32>::max();
    }
    void keptAsItStandsIsStoredOnce()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, events);
        QFETCH(int, dcount);
        LogsFixture f;
        QVERIFY(putFile(f, QByteArray()));
        {
            // Sparse: the large file takes no room.
            QFile file(QDir(f.ctx->DataFolder).filePath(kFile));
            // Growing the file by resize sets its length without writing the records.
            QVERIFY(file.resize(bytes));
        }
        // The first pass stores the log; the next two must recognise it and add neither a head row
        // nor events.
        for (int i = 0; i < 3; ++i) {
            clsInterval r(*f.ctx);
            fill(r, f.instrument);
            for (int e = 0; e < events; ++e)
                r.AddEvents(e % 4, OleDate(kStart.value() + e / 86400.0), -104, kStart);
            QVERIFY2(r.Update(), qPrintable(r.LastError()));
            QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount")), QStringList{QString::number(dcount)});
            QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(events));
        }
        // This message would mean that a later import took the stored row for broken. Its absence
        // shows that count and file length were found to agree, even for a cut or capped log.
        QVERIFY2(!f.SerialLog().contains(QStringLiteral("no whole trend file")), qPrintable(f.SerialLog()));
        QCOMPARE(QFileInfo(QDir(f.ctx->DataFolder).filePath(kFile)).size(), bytes);
    }

    void storedOnceAndNeverWhenSpoilt()
    {
        LogsFixture f;
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        r.AddEvents(1, kStart, -103, kStart);
        QVERIFY(r.Update());
        // Storing the same record again succeeds but adds nothing.
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
        QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(1));

        clsInterval spoilt(*f.ctx);
        fill(spoilt, f.instrument, QStringLiteral("S2"));
        // A record marked with an error is passed over: Update answers true, yet no row appears. A
        // true result therefore does not prove that the log was stored.
        spoilt.setError(true);
        QVERIFY(spoilt.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));

        // Same start and identities, another kind: both are stored.
        {
            platform::Db db(f.ctx->DatabasePath);
            // Gives the stored row another kind, so that only the kind sets it apart from the log
            // that follows.
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET Types = 2")));
        }
        clsInterval again(*f.ctx);
        fill(again, f.instrument);
        again.Header().Names.clear();
        QVERIFY(again.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(2));
    }

    void withoutNameNoFile()
    {
        LogsFixture f;
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        r.Header().Names.clear();
        r.AddEvents(0, kStart, -104, kStart);
        // Same gas and same time, so this event gets a row of its own and the count is 2 without
        // any trend file.
        r.AddEvents(0, kStart, -105, kStart);
        QVERIFY(r.Update());
        // An empty name is stored as a single space. The bars around the column make that space
        // visible in the comparison.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount || '|' || Names || '|'")), QStringList{"2| |"});
        QCOMPARE(f.DataFiles(), QStringList());
    }

    void valueRows()
    {
        LogsFixture f;
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        r.Header().Names.clear();
        // The rows that are never filled are stored too, so the table must end up with all 40000.
        QVERIFY(r.setDataCount(40000)); // beyond a 16-bit row counter
        r.setDateTimes(0, kStart);
        r.setStartTime(0, OleDate::fromParts(2009, 3, 5, 13, 0, 0));
        r.setGasValue(0, 0, 1.5f);
        r.setGasValue(3, 0, -101.0f);
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Interval_Data")), qint64(40000));
        // Joining text with a NULL gives NULL for the whole string, so the one column that may be
        // NULL is replaced by a word first. The start time set above comes out in EvtTime, and
        // -101 is stored as it is.
        QCOMPARE(f.Column(QStringLiteral("Interval_Data"),
                          QStringLiteral("RelNo || ' ' || Datetimes || ' ' || EvtTime || ' ' || Gas1Value || ' ' || "
                                         "Gas4Value || ' ' || COALESCE(Gas1cnt, 'NULL')"),
                          QStringLiteral("WHERE SeqNo = 1")),
                 QStringList{"1 2009-03-05 14:00:00 2009-03-05 13:00:00 1.5 -101.0 NULL"});
        QCOMPARE(f.Column(QStringLiteral("Interval_Data"), QStringLiteral("MAX(SeqNo)")), QStringList{"40000"});
    }

    void failureAfterTheHeaderRowStoresNothing()
    {
        LogsFixture f;
        {
            platform::Db db(f.ctx->DatabasePath);
            // With its table gone, the event insert fails after the head row has gone in, which is
            // the moment the test needs.
            QVERIFY(db.exec(QStringLiteral("ALTER TABLE Interval_Event RENAME TO Gone")));
        }
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        r.AddEvents(0, kStart, -104, kStart);
        QVERIFY(DumpHeader::MakeTrendFolder(f.ctx->DataFolder, QStringLiteral("03/09")));
        // A staged file is open as well, so the failure has to undo both the database row and the
        // file.
        QVERIFY(r.Stage().Open(QDir(f.ctx->DataFolder).filePath(kFile)) != nullptr);
        QVERIFY(!r.Update());
        QVERIFY(r.Error());
        QVERIFY(!r.LastError().isEmpty());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(0));
        QCOMPARE(f.DataFiles(), QStringList()); // the staged file went with it
        {
            platform::Db db(f.ctx->DatabasePath);
            QVERIFY(db.exec(QStringLiteral("ALTER TABLE Gone RENAME TO Interval_Event")));
        }
        // Not skipped later as already stored.
        clsInterval retry(*f.ctx);
        // A fresh record is needed, because the failed one keeps its error mark and Update would
        // pass over it while answering true.
        fill(retry, f.instrument);
        QVERIFY(retry.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
    }

    void failedRenameTakesTheRowsOut()
    {
        LogsFixture f;
        // A folder where the trend file must go: the rename cannot replace it.
        QVERIFY(QDir().mkpath(QDir(f.ctx->DataFolder).filePath(kFile + QStringLiteral("/inside"))));
        clsInterval r(*f.ctx);
        fill(r, f.instrument);
        r.AddEvents(0, kStart, -104, kStart);
        modTrendFile::TrendFileWriter* w = r.Stage().Open(QDir(f.ctx->DataFolder).filePath(kFile));
        QVERIFY(w && w->Put(1, 1, 2.0f, kStart));
        QVERIFY(!r.Update());
        QVERIFY(r.Error());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(0));
        QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(0));
        // DataFiles lists files only, so the blocking folder does not show up in it.
        QCOMPARE(f.DataFiles(), QStringList()); // the staged file went with them
    }

    // Another stored log names the file by the path its FolderID leads to, whatever separates month and
    // year there.
    void neverReplacesAnotherStoredLogsFile_data()
    {
        // Both folder IDs lead to 09/03 on disk. The second differs as text, so a plain comparison
        // of FolderID would miss the owner of the file.
        QTest::addColumn<QString>("storedFolderId");
        QTest::newRow("the same folder id") << QStringLiteral("03/09");
        QTest::newRow("another date separator") << QStringLiteral("03-09");
    }
    void neverReplacesAnotherStoredLogsFile()
    {
        QFETCH(QString, storedFolderId);
        LogsFixture f;
        // The first log's file holds only ones and the second log stages a 9, so the bytes at the
        // end tell whose file survived.
        QVERIFY(putFile(f, record(kStart, {1, 1, 1, 1})));
        clsInterval first(*f.ctx);
        fill(first, f.instrument);
        QVERIFY(first.Update());
        QVERIFY(platform::Db(f.ctx->DatabasePath)
                    .exec(QStringLiteral("UPDATE Log_Head SET FolderID = ?"), {storedFolderId}));
        clsInterval second(*f.ctx);
        // Another station makes this a different log, but its name and folder still lead to the
        // first log's file.
        fill(second, f.instrument, QStringLiteral("OTHER STATION"));
        modTrendFile::TrendFileWriter* w = second.Stage().Open(QDir(f.ctx->DataFolder).filePath(kFile));
        QVERIFY(w && w->Put(1, 1, 9.0f, kStart));
        QVERIFY(!second.Update());
        QVERIFY(second.Error());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
        QCOMPARE(f.DataFile(kFile), record(kStart, {1, 1, 1, 1}));
        // The refused log must leave no staged file beside the kept one.
        QCOMPARE(f.DataFiles(), QStringList{kFile});
    }

    // A row of a log with no whole trend file, beside a whole row of the same log: the repair takes it
    // out once, for good, and says so once.
    void brokenRowBesideAWholeRow()
    {
        LogsFixture f;
        QVERIFY(putFile(f, record(kStart, {1, 1, 1, 1})));
        clsInterval whole(*f.ctx);
        fill(whole, f.instrument);
        QVERIFY(whole.Update());
        {
            // The same log once more, naming a file of another month that is not there.
            platform::Db db(f.ctx->DatabasePath);
            // The row goes through a temporary table so that its key can be changed before it
            // returns, with all other columns equal to the whole row.
            QVERIFY(db.exec(QStringLiteral("CREATE TEMP TABLE Copy AS SELECT * FROM Log_Head")));
            // Folder ID 04/09 leads to 09/04, where no file lies, and the 5 counted entries cannot
            // be found there.
            QVERIFY(db.exec(QStringLiteral("UPDATE Copy SET SeqNo = 2, FolderID = '04/09', Dcount = 5")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head SELECT * FROM Copy")));
            // RelNo 2 ties this event to the broken row, so the repair has to remove it together
            // with that head row.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo) VALUES (1, 2)")));
        }
        // The first import makes the repair and the second finds nothing left to do. The message
        // count must therefore be 1 after both passes and not grow to 2.
        for (int i = 0; i < 2; ++i) {
            clsInterval again(*f.ctx);
            fill(again, f.instrument);
            QVERIFY2(again.Update(), qPrintable(again.LastError()));
            QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("SeqNo")), QStringList{"1"});
            QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(0));
            QCOMPARE(f.SerialLog().count(QStringLiteral("its row is taken out")), 1);
        }
        QCOMPARE(f.DataFile(kFile), record(kStart, {1, 1, 1, 1}));
    }

    // A month folder that is a link to another place: a stored log's file there is not read through it,
    // and no new log's file is written through it; each refusal goes to the serial log.
    void linkedMonthFolderIsNeitherReadNorWritten()
    {
        LogsFixture f;
        QVERIFY(putFile(f, record(kStart, {1, 1, 1, 1})));
        clsInterval stored(*f.ctx);
        fill(stored, f.instrument);
        QVERIFY(stored.Update());
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        // The folder is moved and a link put in its place, so the stored file could still be
        // reached by its old path. A refusal then comes from the link and not from a missing file.
        QVERIFY(QDir().rename(f.ctx->DataFolder + QStringLiteral("/09/03"), outside));
        QVERIFY(QFile::link(outside, f.ctx->DataFolder + QStringLiteral("/09/03")));

        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(!r.ReLoad());
        QCOMPARE(r.DataCount(), 0);
        QVERIFY(f.SerialLog().contains(QStringLiteral("neither read nor deleted")));

        QString why;
        // The reason is handed back through the last argument, and the same wording must turn up
        // later in LastError.
        QVERIFY(!DumpHeader::MakeTrendFolder(f.ctx->DataFolder, QStringLiteral("03/09"), &why));
        QVERIFY(why.contains(QStringLiteral("outside the data folder")));
        clsInterval other(*f.ctx);
        fill(other, f.instrument, QStringLiteral("OTHER"));
        // A name of its own keeps this log clear of the stored one's file, so the link is the only
        // ground for refusal.
        other.Header().Names = QStringLiteral("iv05140001_A1234");
        modTrendFile::TrendFileWriter* w = other.Stage().Open(
            DumpHeader::TrendFilePath(f.ctx->DataFolder, QStringLiteral("03/09"), other.Header().Names));
        // Staging and writing still succeed; the refusal comes in Update, before any row is kept.
        QVERIFY(w && w->Put(1, 1, 9.0f, kStart));
        QVERIFY(!other.Update());
        QVERIFY(other.LastError().contains(QStringLiteral("outside the data folder")));
        QVERIFY(f.SerialLog().contains(QStringLiteral("the log is not stored")));
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
        // Only the first log's file is there, so neither the new trend file nor a staged one went
        // through the link.
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("iv05140000_A1234.Dat")});
    }

    void thinning_data()
    {
        QTest::addColumn<QList<float>>("values"); // gas 1 as stored
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<QList<int>>("rows");    // records kept
        QTest::addColumn<QList<float>>("shown"); // their gas 1 as read back
        const float A = 1, B = 2, C = 3, N = -101;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Condensing keeps the first and last records, each change and the record just before it.
        // Here 0 is first, 2 ends the run of A, 3 is the change to B and 5 is last. Record 4 is
        // dropped: the last record is kept in any case, so a change there does not keep the one
        // before it.
        QTest::newRow("A A A B B C condensed") << QList<float>{A, A, A, B, B, C} << true << QList<int>{0, 2, 3, 5}
                                              << QList<float>{A, A, B, C};
        QTest::newRow("A A A B B C whole") << QList<float>{A, A, A, B, B, C} << false << QList<int>{0, 1, 2, 3, 4, 5}
                                           << QList<float>{A, A, A, B, B, C};
        // Record 3 is kept this time, because the change to C at 4 is not the last record.
        QTest::newRow("A B B B C C condensed") << QList<float>{A, B, B, B, C, C} << true << QList<int>{0, 1, 3, 4, 5}
                                              << QList<float>{A, B, B, C, C};
        // The only record is both first and last and must appear once, not twice.
        QTest::newRow("one record condensed") << QList<float>{A} << true << QList<int>{0} << QList<float>{A};
        // Other bytes, the same value: a stored +0, -0 and -101 all read as no value, so no change.
        QTest::newRow("no value stored three ways condensed")
            << QList<float>{0.0f, -0.0f, N, 0.0f, B, B} << true << QList<int>{0, 3, 4, 5} << QList<float>{N, N, B, B};
        // The same bytes, no equal value: a NaN equals nothing, so each of its records is a change.
        QTest::newRow("NaN NaN NaN condensed") << QList<float>{A, nan, nan, nan, A, A} << true
                                               << QList<int>{0, 1, 2, 3, 4, 5} << QList<float>{A, nan, nan, nan, A, A};
        // Runs of 64 over many thousand records: runs end where the file is read in pieces, too.
        QList<float> runs;
        // Record 0 is entered here because the loop's test for a run start leaves it out.
        QList<int> kept{0};
        QList<float> keptValues{A};
        constexpr int kRecords = 20000;
        constexpr int kRun = 64;
        for (int r = 0; r < kRecords; ++r) {
            runs << (r / kRun % 2 ? B : A);
            // The same rule as a formula: the start of each run, the end of each run unless it is
            // the last record but one, and the last record. With 20000 records that makes 1 + 312
            // + 312 + 1 = 626 kept.
            if ((r % kRun == 0 && r > 0) || (r % kRun == kRun - 1 && r < kRecords - 2) || r == kRecords - 1) {
                kept << r;
                keptValues << runs.last();
            }
        }
        QTest::newRow("runs of 64 condensed") << runs << true << kept << keptValues;
    }
    void thinning()
    {
        QFETCH(QList<float>, values);
        QFETCH(bool, condensed);
        QFETCH(QList<int>, rows);
        QFETCH(QList<float>, shown);
        LogsFixture f;
        const qint64 seq = storeWithValues(f, values);
        QVERIFY(seq > 0);
        clsInterval r(*f.ctx);
        // The wish to condense must be set before ReLoad, which thins the records while it reads
        // them.
        r.setCondensed(condensed);
        r.setSeqNo(seq);
        QVERIFY2(r.ReLoad(), qPrintable(r.LastError()));
        QCOMPARE(r.DataCount(), rows.size());
        QCOMPARE(r.ValueCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            // A kept record keeps its own time, rows[i] + 1 seconds after the start, so gaps in
            // the rows show up as gaps in time.
            QCOMPARE(r.DateTimes(i), OleDate(kStart.value() + (rows[i] + 1) / 86400.0));
            // For floats QCOMPARE takes two NaN as equal, so the NaN case can be checked here
            // although NaN == NaN is false.
            QCOMPARE(r.GasValue(0, i).toFloat(), shown[i]);
            // Row numbers run on from 0 without gaps, whatever was dropped.
            QCOMPARE(r.ValueRow(i)->RowNo, i);
        }
        QCOMPARE(r.Condensed(), condensed);
    }

    void reloadMapsStoredValuesAndShortRecords()
    {
        LogsFixture f;
        // The second record is cut to 12 bytes, which leaves its date and gas 1.
        QByteArray bytes = record(kStart, {0.0f, -100.0f, -101.0f, 7.5f}) + record(kStart, {1, 2, 3, 4}).left(12);
        QVERIFY(putFile(f, bytes));
        clsInterval stored(*f.ctx);
        fill(stored, f.instrument);
        QVERIFY(stored.Update());
        // Counted are whole records; the reload still shows the cut one.
        QCOMPARE(stored.Header().Dcount, 1);
        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.DataCount(), 2);
        const QList<float> first{r.GasValue(0, 0).toFloat(), r.GasValue(1, 0).toFloat(), r.GasValue(2, 0).toFloat(),
                                 r.GasValue(3, 0).toFloat()};
        // A stored 0 reads as no value and a stored -100 as a true zero; -101 and ordinary
        // readings pass unchanged.
        QCOMPARE(first, (QList<float>{-101.0f, 0.0f, -101.0f, 7.5f}));
        const QList<float> last{r.GasValue(0, 1).toFloat(), r.GasValue(1, 1).toFloat(), r.GasValue(3, 1).toFloat()};
        // Gases beyond the cut read as no value rather than as zero or leftover bytes.
        QCOMPARE(last, (QList<float>{1.0f, -101.0f, -101.0f}));
    }

    void largeLogsAreThinned_data()
    {
        QTest::addColumn<int>("dcount");
        QTest::addColumn<bool>("forced");
        QTest::newRow("60000") << 60000 << true;
        QTest::newRow("54000") << 54000 << false;
    }
    void largeLogsAreThinned()
    {
        QFETCH(int, dcount);
        QFETCH(bool, forced);
        LogsFixture f;
        // Three equal values show the outcome by the row count: thinned, only the first and last
        // remain; otherwise all 3.
        const qint64 seq = storeWithValues(f, {1, 1, 1});
        {
            platform::Db db(f.ctx->DatabasePath);
            // Only the count in the head row is raised while the file keeps three records. The
            // choice to thin thus rests on the stored count, which is known before the file is
            // read.
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET Dcount = ?"), {dcount}));
        }
        clsInterval r(*f.ctx);
        r.setSeqNo(seq);
        QVERIFY(r.ReLoad());
        // Nobody asked for condensing here, so a true flag was set by ReLoad itself. 54000 does
        // not trigger it, 60000 does.
        QCOMPARE(r.Condensed(), forced);
        QCOMPARE(r.DataCount(), forced ? 2 : 3);
    }

    void moreRecordsThanRows()
    {
        LogsFixture f;
        constexpr int kRecords = 60000;
        QByteArray bytes;
        bytes.reserve(kRecords * 24);
        // The values cycle from 1 to 7, so each record differs from the one before and thinning
        // can drop none of them.
        for (int i = 0; i < kRecords; ++i)
            bytes += record(OleDate(kStart.value() + i / 86400.0), {float(i % 7 + 1), 1, 1, 1});
        QVERIFY(putFile(f, bytes));
        clsInterval stored(*f.ctx);
        fill(stored, f.instrument);
        QVERIFY(stored.Update());
        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QVERIFY(r.Condensed());
        // The table fills up and the remaining records are left out, yet the reload succeeds. As
        // nothing was thinned, row i is record i, which is what the value check on the last row
        // relies on.
        QCOMPARE(r.DataCount(), clsInterval::kValueRows);
        QCOMPARE(r.GasValue(0, clsInterval::kValueRows - 1).toFloat(), float((clsInterval::kValueRows - 1) % 7 + 1));
    }

    void eventsOfThisLogOnly()
    {
        LogsFixture f;
        clsInterval stored(*f.ctx);
        fill(stored, f.instrument);
        stored.Header().Names.clear();
        // Event e belongs to gas e at second e with code -103 - e, so the third is -105 for gas
        // index 2.
        for (int e = 0; e < 3; ++e)
            stored.AddEvents(e, OleDate(kStart.value() + e / 86400.0), -103 - e, kStart);
        QVERIFY(stored.Update());
        {
            platform::Db db(f.ctx->DatabasePath);
            // These rows carry the same RelNo as the log but a base date an hour later. They must
            // not be read, so RelNo alone is not enough to pick a log's events.
            for (int k = 0; k < 2; ++k)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo, Datetimes, BaseDate, Gas1Event) "
                                               "VALUES (?, 1, '2009-03-05 15:00:00', '2009-03-05 15:00:00', -104)"),
                                {10 + k}));
            // A NULL in an event column must read as -101, no event.
            QVERIFY(db.exec(QStringLiteral("UPDATE Interval_Event SET Gas4Event = NULL WHERE SeqNo = 2")));
        }
        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.DataCount(), 0);
        QCOMPARE(r.EventCount(), 3);
        QCOMPARE(r.EventRow(2)->RowSeqNo, qint64(3));
        QCOMPARE(r.GasEvent(2, 2).toFloat(), -105.0f);
        QCOMPARE(r.GasEvent(3, 1).toFloat(), -101.0f);
        QCOMPARE(r.EventDateTimes(1), OleDate::fromParts(2009, 3, 5, 14, 0, 1));
    }

    void missingDatabaseLeavesTheRecord()
    {
        LogsFixture f;
        f.ctx->DatabasePath = f.dir.filePath(QStringLiteral("none.mdb"));
        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        r.Header().Names = QStringLiteral("kept");
        r.AddEvents(0, kStart, -104, kStart);
        // Without a database ReLoad answers true and leaves the record as it was. Callers cannot
        // take true as proof that something was loaded.
        QVERIFY(r.ReLoad());
        QCOMPARE(r.Header().Names, QStringLiteral("kept"));
        QCOMPARE(r.EventCount(), 1);
        // Storing there fails: nothing is created in its place.
        fill(r, f.instrument);
        QVERIFY(!r.Update());
        QVERIFY(!QFile::exists(f.ctx->DatabasePath));
    }

    void imageRoundTrip()
    {
        using namespace dumpimage;
        LogsFixture f;
        QByteArray image = BlankImage();
        Header h;
        // The image holds one log with a run of three samples and one event, which must come back
        // as three value rows and one event row.
        PageWriter(image).Element(h.Bytes()).Section({Run(0, 25, 3), Event(0x10, 20, 2)}).Element(Trailer({Summary{}}));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsIntervals logs(*f.ctx);
        QVERIFY(logs.ReadBinaryLog(f.ctx->DumpFilePath));
        logs.Item(1)->setInstrument(&f.instrument);
        QVERIFY(logs.Item(1)->Update());

        clsInterval r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        // The name was made while reading the image, not set by the test, and agrees with the one
        // that fill() uses.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("iv05140000_A1234"));
        QCOMPARE(r.Gas(0).Name, QStringLiteral("CH4"));
        QCOMPARE(r.DataCount(), 3);
        QCOMPARE(r.EventCount(), 1);
        r.setGetOrder(0);
        QList<qint32> order;
        // getOrder answers 0 at the end, which stops the loop. The three value rows come as 1 to
        // 3, then the event as -1.
        for (qint32 o = r.getOrder(); o != 0; o = r.getOrder())
            order << o;
        QCOMPARE(order, (QList<qint32>{1, 2, 3, -1}));
        QCOMPARE(r.GasValue(0, 2).toFloat(), 2.5f);
        QCOMPARE(r.EventDateTimes(0), OleDate::fromParts(2009, 3, 5, 14, 3, 20));
    }
};

QTEST_GUILESS_MAIN(tst_clsIntervalStore)
#include "tst_clsIntervalStore.moc"
