// Alarm trends: the record, the scan of the ten alarm blocks into trend files, the store and the reload.
#include "DumpImageBuilder.h"
#include "LogsFixture.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/clsAlarms.h"

#include <QtEndian>
#include <QTest>

#include <bit>

using namespace dumpimage;

namespace {

// Header of an alarm at 2009-06-10 15:30:00, one gas (slot 0, 1 decimal) and gas 2 with 0 decimals.
Header alarmHeader(int minute = 30, int interval = 1)
{
    Header h;
    h.start = DateBytes(9, 6, 10, 15, minute, 0);
    h.interval = static_cast<quint16>(interval);
    GasBlock g2;
    g2.type = 0x03;
    g2.name = "H2S";
    // The low digit of this byte gives the decimals, and the low digit of the type less 2 gives
    // the slot. So 0x20 means whole numbers and type 0x03 means slot 1.
    g2.pointUnit = 0x20;
    h.gases = {GasBlock{}, g2};
    return h;
}

// Builds the path, below the data folder, of the trend file stored for an alarm from alarmHeader.
// The folders are year and month, and the name holds day, hour, minute and second before the
// serial number, so minute 5 gives 09/06/al10150500_A1234.Dat. Only the minute varies; a test that
// changes the date or the serial number needs its own path.
QString fileOf(int minute)
{
    return QStringLiteral("09/06/al1015") + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')) + QStringLiteral("00_A1234.Dat");
}

// Runs a whole import in its constructor: the image goes to the dump file, the scan turns it into
// records, and each record is stored. Tests then look at the records, the database and the data
// folder.
struct Import
{
    LogsFixture& f;
    std::unique_ptr<clsAlarms> logs;
    bool read = false;

    // read stays false both when the image can't be written and when the scan finds nothing to
    // read. The result of Update is dropped on purpose of the bad-block tests, which expect one
    // record to fail and the others to be stored, so failures show only in the records, tables and
    // files.
    Import(LogsFixture& fixture, const QByteArray& image) : f(fixture), logs(std::make_unique<clsAlarms>(*fixture.ctx))
    {
        if (!WriteImage(f.ctx->DumpFilePath, image))
            return;
        read = logs->ReadBinaryLog(f.ctx->DumpFilePath);
        for (clsAlarm* r : logs->NewEnum()) {
            // The instrument has to be set before Update, because a record fresh from the scan is
            // stored on behalf of the fixture's instrument.
            r->setInstrument(&f.instrument);
            r->Update();
        }
    }
    // Lists the keys in collection order, so comparing the list checks the order of the scan as
    // well as its content.
    QStringList Keys() const
    {
        QStringList k;
        for (clsAlarm* r : logs->NewEnum())
            k << r->Key();
        return k;
    }
};

// The key of a record comes from the block that holds its header, not from the log number in that
// header. samplesAroundTheAlarm depends on this: its first header names log 3 but is still found
// under key(0).
QString key(int block) { return QString::number(AlarmBlock(block)) + QStringLiteral(" L"); }

// One 24-byte record of a trend file: an 8-byte double for the date, then four 4-byte floats, one
// per gas, all little-endian.
struct FileRecord
{
    OleDate date;
    std::array<float, 4> values;
};

// Decodes record n, counted from 1, so record 361 starts at byte 360 * 24 = 8640. The file must
// hold at least n records; the caller compares the file size first.
FileRecord recordOf(const QByteArray& file, int n)
{
    FileRecord r{};
    const char* p = file.constData() + (n - 1) * 24;
    r.date = OleDate(std::bit_cast<double>(qFromLittleEndian<quint64>(p)));
    for (int g = 0; g < 4; ++g)
        r.values[size_t(g)] = std::bit_cast<float>(qFromLittleEndian<quint32>(p + 8 + 4 * g));
    return r;
}

// Builds trend file content with known values, one second apart from 15:00:00. Gas 1 counts 1, 2,
// 3 and so on, so a value tells which record it came from. The other gases hold 0, -100 and -104,
// the three cases that the reload treats differently.
QByteArray trendBytes(int records)
{
    QByteArray b;
    for (int n = 0; n < records; ++n) {
        QByteArray r(24, '\0');
        // Dates count in days, so n / 86400.0 moves the record on by n seconds.
        qToLittleEndian<quint64>(std::bit_cast<quint64>(OleDate::fromParts(2013, 6, 10, 15, 0, 0).value() + n / 86400.0), r.data());
        for (int g = 0; g < 4; ++g)
            qToLittleEndian<quint32>(std::bit_cast<quint32>(g == 0 ? float(n + 1) : (g == 1 ? 0.0f : (g == 2 ? -100.0f : -104.0f))),
                                     r.data() + 8 + 4 * g);
        b += r;
    }
    return b;
}

} // namespace

// Tests alarm records from the plain object up to the full import and the reload. Qt Test runs the
// private slots one by one, and a slot whose name ends in _data supplies the rows for the slot of
// the same name. Each test builds its own context or fixture, so none relies on what another one
// stored.
class tst_clsAlarms : public QObject
{
    Q_OBJECT
private slots:
    // Checks the limits of a bare record, without image or database.
    void recordFamily()
    {
        AppContext ctx;
        clsAlarm r(ctx);
        clsInstrument inst;
        r.setInstrument(&inst);
        QVERIFY(TaggedValue::IsNull(r.GasBaseInfo(LogHeadKind::Last)));
        QVERIFY(!r.setGasBaseInfo(LogHeadKind::Last, QDateTime::currentDateTimeUtc()));
        // Too large a count is cut to 720, while a negative one is kept as it is, so code that
        // loops over DataCount must cope with -3.
        r.setDataCount(800);
        QCOMPARE(r.DataCount(), 720);
        r.setDataCount(-3);
        QCOMPARE(r.DataCount(), -3);
        r.setValue(0, 719, 4.5f);
        QCOMPARE(r.Value(0, 719), 4.5f);
        // There are four value columns, 0 to 3, although the record has five gas slots. Reading
        // column 4 or row 720 gives 0 instead of failing.
        QCOMPARE(r.Value(4, 0), 0.0f);
        QCOMPARE(r.Value(0, 720), 0.0f);
        QCOMPARE(r.DateTimes(720).value(), 0.0);
        r.setGasBaseInfo(LogHeadKind::LogNo, 4);
        r.Gases()[4].Name = QStringLiteral("H2");
        r.setDateTimes(5, OleDate(40000.0));
        // Clearing resets the values and the row count only. Header fields, gas names and the
        // instrument have to survive, as the checks below show.
        r.ClearDatas();
        QCOMPARE(r.Value(0, 719), 0.0f);
        QCOMPARE(r.DateTimes(5), OleDate(40000.0)); // row times stay
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LogNo).toInt(), 4);
        QCOMPARE(r.Gas(4).Name, QStringLiteral("H2"));
        QCOMPARE(r.Instrument(), &inst);
        QCOMPARE(r.DataCount(), 0);
    }

    void clearRemovesEveryRecord()
    {
        AppContext ctx;
        clsAlarms logs(ctx);
        logs.Add(QStringLiteral("1 L"), 0);
        // This record loses its key after it was added, so Clear must not depend on finding
        // records by key.
        logs.Add(QStringLiteral("2 L"), 0)->setKey(QString());
        logs.Clear();
        QCOMPARE(logs.Count(), 0);
    }

    // Follows one alarm from raw samples to the trend file: where the samples come from, how each
    // row is dated and how raw numbers become values.
    void samplesAroundTheAlarm()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        // The header in block 0 names block 3 for its samples.
        Header h = alarmHeader(30, 2);
        h.logNo = 3;
        PutAlarmHeader(image, 0, h);
        PutAlarmLog(image, 1, 1, alarmHeader(31), 50);
        // Gases 3 and 4 have no gas block, so their raw numbers must be FF FF or 0 here. Any other
        // number, such as the 5 in badBlockSpoilsOnlyItsLog, would spoil the log.
        for (int i = 1; i <= 720; ++i)
            PutAlarmSample(image, 3, i, {7, 7, 0xFFFF, 0xFFFF});
        PutAlarmSample(image, 3, 1, {0x0123, 0xDDDD, 0, 0xFFFF});
        // Sample 361 is the one at the alarm itself. FE FE becomes -118 without scaling, and 5
        // stays 5.0 because gas 2 has no decimals.
        PutAlarmSample(image, 3, 361, {0xFEFE, 0x0005, 0, 0});
        Import in(f, image);
        QVERIFY(in.read);
        QCOMPARE(in.Keys(), (QStringList{key(0), key(1)}));
        QVERIFY(!in.logs->Item(1)->Error());
        const QByteArray file = f.DataFile(fileOf(30));
        QCOMPARE(file.size(), 720 * 24);
        const OleDate alarm = OleDate::fromParts(2009, 6, 10, 15, 30, 0);
        // Record 1 is 360 intervals (2 s) before the alarm, record 361 at it, record 720 359 after.
        QCOMPARE(recordOf(file, 1).date, OleDate::fromDateTime(alarm.toDateTime().addSecs(-720)));
        QCOMPARE(recordOf(file, 361).date, alarm);
        QCOMPARE(recordOf(file, 720).date, OleDate::fromDateTime(alarm.toDateTime().addSecs(718)));
        // 0x0123 with 1 decimal, DD DD, a measured 0 (-100) and FF FF; gases 3 and 4 have no block.
        QCOMPARE(recordOf(file, 1).values, (std::array<float, 4>{29.1f, -121.0f, -100.0f, -101.0f}));
        QCOMPARE(recordOf(file, 361).values, (std::array<float, 4>{-118.0f, 5.0f, -100.0f, -100.0f}));
        // LogNo holds the number named by the header, 3 for the first alarm, and not the block
        // where the header stands.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Names || ' ' || Types || ' ' || Dcount || ' ' || "
                                                                    "COALESCE(Last, 'NULL') || ' ' || LogNo")),
                 (QStringList{"al10153000_A1234 2 720 NULL 3", "al10153100_A1234 2 720 NULL 1"}));
        // Imported samples go into the trend file alone. Rows in Alarm_Data come from records
        // filled by hand, as in sampleRowsAreStored.
        QCOMPARE(f.RowCount(QStringLiteral("Alarm_Data")), qint64(0));
    }

    // The ten blocks form a ring. When blank blocks follow written ones, the oldest log is the
    // first written block after the gap: with 3 and 4 blank, reading starts at 5 and runs through
    // 9 to 0, 1 and 2. Without a gap it starts at block 0.
    void ringOrder_data()
    {
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("from the first block") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
        QTest::newRow("wrapped: block 5 to 9, then 0 to 2") << QList<int>{5, 6, 7, 8, 9, 0, 1, 2}
                                                           << QList<int>{5, 6, 7, 8, 9, 0, 1, 2};
        QTest::newRow("up to the last block, the first blank") << QList<int>{7, 8, 9} << QList<int>{7, 8, 9};
        QTest::newRow("all ten written") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void ringOrder()
    {
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, order);
        LogsFixture f;
        QByteArray image = BlankImage();
        // The minute rises with the order of writing, so the expected order is also the order in
        // time, and every log gets a file name of its own.
        for (int i = 0; i < written.size(); ++i)
            PutAlarmLog(image, written[i], written[i], alarmHeader(i), quint16(10 * i));
        Import in(f, image);
        QVERIFY(in.read);
        QStringList keys;
        for (int b : order)
            keys << key(b);
        QCOMPARE(in.Keys(), keys);
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(written.size()));
        QCOMPARE(f.DataFiles().size(), written.size());
    }

    // A scan reports false when all blocks are blank, and also when the image is a single byte
    // short. The second image does hold a log, but no record may be made from an incomplete image.
    void nothingToRead()
    {
        LogsFixture f;
        Import blank(f, BlankImage());
        QVERIFY(!blank.read);
        QByteArray image = BlankImage();
        PutAlarmLog(image, 0, 0, alarmHeader(), 1);
        Import shortImage(f, image.left(image.size() - 1));
        QVERIFY(!shortImage.read);
        QCOMPARE(shortImage.logs->Count(), 0);
    }

    // A second import of the same image must leave both the header row and the trend file alone.
    void importingAgainAddsAndRewritesNothing()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        PutAlarmLog(image, 0, 0, alarmHeader(), 1);
        { Import first(f, image); }
        {
            QFile stored(QDir(f.ctx->DataFolder).filePath(fileOf(30)));
            // ReadWrite keeps the content, so MARK replaces just the first four bytes. If the
            // second import wrote the file again, the mark would be gone. The inner block closes
            // the file before it is read back.
            QVERIFY(stored.open(QIODevice::ReadWrite));
            stored.write("MARK");
        }
        const QByteArray marked = f.DataFile(fileOf(30));
        Import second(f, image);
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
        QCOMPARE(f.DataFile(fileOf(30)), marked);
        QCOMPARE(f.DataFiles(), QStringList{fileOf(30)});
    }

    // Three ways to make the middle one of three logs unusable. The logs before and after it must
    // still be stored.
    void badBlockSpoilsOnlyItsLog_data()
    {
        QTest::addColumn<int>("bad");
        QTest::newRow("log number outside the ten blocks") << 0;
        QTest::newRow("gas slot 5") << 1;
        QTest::newRow("a reading of a gas without block") << 2;
    }
    void badBlockSpoilsOnlyItsLog()
    {
        QFETCH(int, bad);
        LogsFixture f;
        QByteArray image = BlankImage();
        PutAlarmLog(image, 0, 0, alarmHeader(30), 1);
        Header h = alarmHeader(31);
        if (bad == 0) {
            // Blocks are numbered 0 to 9, so 12 points at no samples.
            h.logNo = 12;
            PutAlarmHeader(image, 1, h);
        } else if (bad == 1) {
            GasBlock g;
            // The low digit 7 less 2 gives slot 5, one past the last slot, 4.
            g.type = 0x47;
            h.gases << g;
            PutAlarmLog(image, 1, 1, h, 1);
        } else {
            PutAlarmLog(image, 1, 1, h, 1);
            PutAlarmSample(image, 1, 100, {1, 1, 5, 1}); // gas 3 has no block
        }
        PutAlarmLog(image, 2, 2, alarmHeader(32), 1);
        Import in(f, image);
        QVERIFY(in.read);
        // The bad log still counts as a record and keeps its place. Item counts from 1, so block 1
        // is Item(2).
        QCOMPARE(in.logs->Count(), 3);
        QVERIFY(in.logs->Item(2)->Error());
        // Import calls Update on the bad record too, yet neither a header row nor a file may come
        // of it.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Names")),
                 (QStringList{"al10153000_A1234", "al10153200_A1234"}));
        QCOMPARE(f.DataFiles(), (QStringList{fileOf(30), fileOf(32)}));
        // The reason stays with the log, for the one line the import writes for it.
        QVERIFY(!in.logs->Item(2)->LastError().isEmpty());
        QVERIFY(!f.SerialLog().contains(QStringLiteral("is not stored")));
    }

    // Stores a record whose samples were set by hand. They go to Alarm_Data, where SeqNo counts
    // the rows and RelNo holds the SeqNo of the header.
    void sampleRowsAreStored()
    {
        LogsFixture f;
        clsAlarm r(*f.ctx);
        r.setInstrument(&f.instrument);
        r.Header().Dates = OleDate::fromParts(2013, 6, 10, 15, 30, 0);
        // Differs from the three rows on purpose: the Dcount column comes from the header field
        // and not from the number of rows.
        r.Header().Dcount = 9;
        r.setDataCount(3);
        for (int i = 0; i < 3; ++i) {
            r.setDateTimes(i, OleDate::fromParts(2013, 6, 10, 15, 30, i));
            r.setValue(0, i, float(i) + 0.5f);
            r.setValue(3, i, -101.0f);
        }
        QVERIFY2(r.Update(), qPrintable(r.LastError()));
        // The second space is the name itself, because an empty name is stored as one space.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount || ' ' || Names")), QStringList{"9  "});
        QCOMPARE(f.Column(QStringLiteral("Alarm_Data"),
                          QStringLiteral("SeqNo || ' ' || RelNo || ' ' || Datetimes || ' ' || Gas1Value || ' ' || Gas4Value")),
                 (QStringList{"1 1 2013-06-10 15:30:00 0.5 -101.0", "2 1 2013-06-10 15:30:01 1.5 -101.0",
                              "3 1 2013-06-10 15:30:02 2.5 -101.0"}));
        // Storing the same record again must not double its rows.
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount(QStringLiteral("Alarm_Data")), qint64(3));
    }

    // The row count is the file size divided by 24, without the remainder: 5 * 24 + 4 = 124 bytes
    // give 5 rows. Longer files stop at 721 rows, one more than setDataCount allows.
    void reload_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<int>("rows");
        QTest::newRow("720 records") << 720 << 0 << 720;
        QTest::newRow("empty file") << 0 << 0 << 0;
        QTest::newRow("four bytes more: no date") << 5 << 4 << 5;
        QTest::newRow("longer than the rows") << 800 << 0 << 721;
    }
    void reload()
    {
        QFETCH(int, records);
        QFETCH(int, extraBytes);
        QFETCH(int, rows);
        LogsFixture f;
        clsAlarm stored(*f.ctx);
        stored.setInstrument(&f.instrument);
        // The stored name and folder differ from the path on disk: the asterisk becomes an
        // underscore, and 06/13, month before year, becomes the folder 13/06.
        stored.Header().Names = QStringLiteral("al06101530_SN*1");
        stored.Header().FolderID = QStringLiteral("06/13");
        stored.Header().Dates = OleDate::fromParts(2013, 6, 10, 15, 30, 0);
        stored.Header().Sampling = 2;
        stored.Gases()[0].Name = QStringLiteral("CH4");
        stored.Gases()[0].Ratio = 3.0f;
        QVERIFY(QDir().mkpath(f.ctx->DataFolder + QStringLiteral("/13/06")));
        {
            QFile file(f.ctx->DataFolder + QStringLiteral("/13/06/al06101530_SN_1.Dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(trendBytes(records) + QByteArray(extraBytes, '\x01'));
        }
        QVERIFY2(stored.Update(), qPrintable(stored.LastError()));

        clsAlarm r(*f.ctx);
        r.setSeqNo(1);
        // These values differ from the stored ones, so the checks after ReLoad can tell a column
        // that is read back from one that is left alone.
        r.Header().LogNo = 6;
        r.Header().LunchBreak = 2;
        r.Header().Ranges[0] = 17;
        r.Gases()[0].Ratio = 1.5f;
        QVERIFY2(r.ReLoad(), qPrintable(r.LastError()));
        QCOMPARE(r.DataCount(), rows);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Sampling).toInt(), 2);
        QCOMPARE(r.Gas(0).Name, QStringLiteral("CH4"));
        // Columns the alarm trend does not read back keep their values.
        QCOMPARE(r.Header().LogNo, 6);
        QCOMPARE(r.Header().LunchBreak, qint16(2));
        QCOMPARE(r.Header().Ranges[0], 17);
        QCOMPARE(r.Gas(0).Ratio, 1.5f);
        // The rows loaded from the file count in DataCount only.
        QCOMPARE(r.Header().Dcount, 0);
        if (rows > 0) {
            // Value reads rows 0 to 719 only, so for 721 rows the check stops at row 719, which
            // holds 720.0.
            const int last = qMin(rows, 720) - 1;
            QCOMPARE(r.Value(0, last), float(last + 1));
            // The reload changes two of the file's numbers: 0 becomes -101, no value, and -100
            // becomes a measured 0. This undoes the import, which writes a measured 0 as -100.
            // Other codes such as -104 pass unchanged.
            QCOMPARE(r.Value(1, 0), -101.0f);
            QCOMPARE(r.Value(2, 0), 0.0f);
            QCOMPARE(r.Value(3, 0), -104.0f);
            QCOMPARE(r.Row(last)->RowNo, last);
        }
        if (rows == 721) {
            // Row 720 is out of reach for Value, so it is read through Row. It holds record 721,
            // and the log names the full 800 samples of the file.
            QCOMPARE(r.Row(720)->Value[0], 721.0f);
            QVERIFY(f.SerialLog().contains(QStringLiteral("holds 800 samples")));
        }
    }
};

QTEST_GUILESS_MAIN(tst_clsAlarms)
#include "tst_clsAlarms.moc"
