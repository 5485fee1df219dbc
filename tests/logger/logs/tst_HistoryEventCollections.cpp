// The history and event collections: their image areas, answer-line routing, and a download stored twice.
#include "HistoryEventPages.h"
#include "LogsFixture.h"
#include "logger/logs/clsAlarmEvents.h"
#include "logger/logs/clsHistorys.h"
#include "logger/logs/clsPowerEvents.h"
#include "logger/logs/clsTroubleEvents.h"
#include "tests/link/FakeLinkRig.h"

#include <QTest>

using namespace dumpimage;

namespace {

// The areas start 0x10000 apart, and pages or blocks begin at steps of 0x100 within them. A record
// read from an image is keyed by its offset in decimal followed by " L", so the first alarm page,
// 0x50000, is "327680 L".
constexpr qint32 kAlarmArea = 0x50000;
constexpr qint32 kTroubleArea = 0x60000;
constexpr qint32 kHistoryArea = 0x70000;

// The date expected for events of a page, because event records have none of their own.
const OleDate kPageDate = OleDate::fromParts(2009, 3, 5, 14, 0, 0);

Header twoGases()
{
    Header h;
    h.gases = {Gas(0x02, "CH4"), Gas(0x03, "OXY", 0x01)};
    return h;
}

// Replaces exactly as many bytes as it writes, so the image keeps its size and later offsets do
// not shift. The range has to lie inside the image.
void put(QByteArray& image, qint32 offset, const QByteArray& bytes) { image.replace(offset, bytes.size(), bytes); }

// The four collections of one import.
struct Import
{
    // All four collections share the fixture's instrument through a plain pointer, so the fixture
    // must outlive the import.
    explicit Import(LogsFixture& f) : historys(*f.ctx), alarms(*f.ctx), troubles(*f.ctx), power(*f.ctx)
    {
        for (clsInstrument* i : {&f.instrument}) {
            historys.setInstruments(i);
            alarms.setInstruments(i);
            troubles.setInstruments(i);
            power.setInstruments(i);
        }
    }
    // Every scan's result, in the order histories, alarm events, trouble events, power events.
    QList<bool> Read(const QString& path)
    {
        // A braced list is evaluated from left to right, so the scans run in the order written.
        // All four run even when an earlier one fails.
        return {historys.ReadBinaryLog(path), alarms.ReadBinaryLog(path), troubles.ReadBinaryLog(path),
                power.ReadBinaryLog(path)};
    }
    QList<int> Counts() const { return {historys.Count(), alarms.Count(), troubles.Count(), power.Count()}; }
    // The order of the loops decides the order of the headers in Log_Head, which
    // downloadStoredTwice compares. Each store call stands to the left of && so that it still runs
    // after an earlier failure. With nothing read, the result is true.
    bool StoreAll()
    {
        bool ok = true;
        for (clsHistory* r : historys.NewEnum())
            ok = r->HistoryUpdate() && ok;
        for (clsAlarmEvent* r : alarms.NewEnum())
            ok = r->Update() && ok;
        for (clsTroubleEvent* r : troubles.NewEnum())
            ok = r->Update() && ok;
        for (clsPowerEvent* r : power.NewEnum())
            ok = r->Update() && ok;
        return ok;
    }

    clsHistorys historys;
    clsAlarmEvents alarms;
    clsTroubleEvents troubles;
    clsPowerEvents power;
};

// Answer lines.
QString padded(const QString& text, int length) { return text.leftJustified(length, QLatin1Char(' '), true); }

// A history line: two characters, date yymmdd, time hhnnss, before, after, gas name.
QString historyLine(const QString& date, const QString& time, const QString& before = QStringLiteral(" 20.5"),
                    const QString& after = QStringLiteral(" 20.9"), const QString& name = QStringLiteral("OXY"))
{
    // The fields sit at fixed positions: 2 + 6 + 6 + 5 + 5 + 10 makes 34 characters. Readings
    // passed in must be five characters wide, or the fields behind them shift; the name is padded
    // or cut to ten.
    return QStringLiteral("01") + date + time + before + after + padded(name, 10);
}

} // namespace

// The tests feed the collections in two ways. Image tests write a blank image with a few pages put
// into it and scan it with ReadBinaryLog. Line tests call SetDatas with check true for the
// checking pass and false for the pass that stores values. Both end in records held under a key,
// which the tests fetch by key or by position from 1.
class tst_HistoryEventCollections : public QObject
{
    Q_OBJECT
private slots:
    // The end byte tells whether a range block follows: 0x08 for yes, 0x09 for no. The block takes
    // 13 bytes, which moves the first record from 122 to 135.
    void troublePage_data()
    {
        QTest::addColumn<quint8>("endByte");
        QTest::addColumn<int>("firstRecord");
        QTest::newRow("no range block") << quint8(0x09) << 122;
        QTest::newRow("range block") << quint8(0x08) << 135;
    }
    void troublePage()
    {
        QFETCH(quint8, endByte);
        QFETCH(int, firstRecord);
        LogsFixture f;
        Header h = twoGases();
        if (endByte == 0x08)
            h.ranges = std::array<quint16, 6>{1, 2, 3, 4, 5, 6};
        h.dateMarker = endByte == 0x08 ? 0x00 : endByte;
        const QByteArray page = LogPage(h, ByteList({0x70, 0x02, 0x7F, 0x10}));
        QCOMPARE(FirstRecord(h), firstRecord);
        // The end byte lies at the same place in both layouts: 122 - 2 - 8 is 112, and 135 - 2 - 8
        // - 13 is 112 as well.
        QCOMPARE(quint8(page[firstRecord - 2 - 8 - (endByte == 0x08 ? 13 : 0)]), endByte);
        QByteArray image = BlankImage();
        put(image, kTroubleArea, page);
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsTroubleEvents troubles(*f.ctx);
        troubles.setInstruments(&f.instrument);
        QVERIFY(troubles.ReadBinaryLog(f.ctx->DumpFilePath));
        QCOMPARE(troubles.Count(), 1);
        // 0x60000 is 393216 in decimal. The SeqNo is still 0 after the scan because nothing has
        // been stored yet.
        clsTroubleEvent* r = troubles.Item(QStringLiteral("393216 L"));
        QVERIFY(r);
        QCOMPARE(r->Instrument(), &f.instrument);
        QCOMPARE(r->SeqNo(), qint64(0));
        QCOMPARE(r->DataCount(), 2);
        QCOMPARE(r->GasNo(0), qint16(0));
        QCOMPARE(r->Events(0), qint16(-104));
        // The low half of 0x7F is 15, which trouble events accept although the page lists two
        // gases. Code 0x10 becomes -130.
        QCOMPARE(r->GasNo(1), qint16(15));
        QCOMPARE(r->Events(1), qint16(-130));
        QCOMPARE(r->Dates(1), kPageDate);
        QCOMPARE(r->Gas(1).Name, QStringLiteral("OXY"));
    }

    void blankImageReadsNothing()
    {
        LogsFixture f;
        QVERIFY(WriteImage(f.ctx->DumpFilePath, BlankImage()));
        Import in(f);
        // An image without pages is a successful scan with nothing in it. Only the counts tell it
        // from a full one, while a false result means the image could not be read properly.
        QCOMPARE(in.Read(f.ctx->DumpFilePath), (QList<bool>{true, true, true, true}));
        QCOMPARE(in.Counts(), (QList<int>{0, 0, 0, 0}));
    }

    void shortOrMissingImageReadsNothing_data()
    {
        QTest::addColumn<int>("size");
        // A size of -1 writes no file at all. The last row is one byte below the full size and
        // must be refused as a whole, although the pages put into it are within the part that
        // remains.
        QTest::newRow("missing") << -1;
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte short") << modBinaryDump::kImageSize - 1;
    }
    void shortOrMissingImageReadsNothing()
    {
        QFETCH(int, size);
        LogsFixture f;
        if (size >= 0) {
            // Zeros where the power blocks lie, a page in each of the other areas.
            QByteArray image(modBinaryDump::kImageSize, '\0');
            for (qint32 area : {kAlarmArea, kTroubleArea, kHistoryArea})
                put(image, area, LogPage(twoGases(), ByteList({0x70, 0x02, 0x70, 0x01, 0x00, 0x02, 0x01})));
            QVERIFY(WriteImage(f.ctx->DumpFilePath, image.left(size)));
        }
        Import in(f);
        QCOMPARE(in.Read(f.ctx->DumpFilePath), (QList<bool>{false, false, false, false}));
        QCOMPARE(in.Counts(), (QList<int>{0, 0, 0, 0}));
        // Storing after a refused scan succeeds, and no header is written for it.
        QVERIFY(in.StoreAll());
        QCOMPARE(f.RowCount("Log_Head"), qint64(0));
    }

    // Two ways for a page to be bad: its records run on without an end mark, or its header lists a
    // gas block of type 0x27.
    void badPageEndsTheScan_data()
    {
        QTest::addColumn<QByteArray>("bad");
        Header six = twoGases();
        six.gases << Gas(0x27, "XX");
        QTest::newRow("no end mark") << LogPage(twoGases(), ByteList({0x71, 0x01}), false);
        QTest::newRow("gas block of type 27") << LogPage(six, ByteList({0x71, 0x01}));
    }
    void badPageEndsTheScan()
    {
        QFETCH(QByteArray, bad);
        LogsFixture f;
        QByteArray image = BlankImage();
        const QByteArray good = LogPage(twoGases(), ByteList({0x70, 0x02}));
        put(image, kAlarmArea, good);
        // The page at 0x100 stays blank and is stepped over, so a blank page does not end the
        // scan. The bad one at 0x200 does, which is why the good page at 0x300, key 328448, is not
        // found.
        put(image, kAlarmArea + 0x200, bad);
        put(image, kAlarmArea + 0x300, good);
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsAlarmEvents alarms(*f.ctx);
        QVERIFY(!alarms.ReadBinaryLog(f.ctx->DumpFilePath));
        // The page before stays, the bad page's record keeps what it took, later pages are not read.
        QCOMPARE(alarms.Count(), 2);
        QCOMPARE(alarms.Item(1)->Key(), QStringLiteral("327680 L"));
        QCOMPARE(alarms.Item(1)->DataCount(), 1);
        QCOMPARE(alarms.Item(2)->Key(), QStringLiteral("328192 L"));
        QVERIFY(!alarms.Item(QStringLiteral("328448 L")));
        QVERIFY(f.SerialLog().contains(QStringLiteral("328192")));
    }

    // Covers the second and the last page of the area, and records of both lengths: 0x60 and 0x61
    // take five bytes, 0x71 takes six, the last being the judgement.
    void historyPages()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        // A marker pair between records is stepped over on a history page.
        put(image, kHistoryArea + 0x100,
            LogPage(twoGases(), ByteList({0x60, 0, 10, 0, 20, 0xEE, 0xEE, 0x71, 0, 30, 0, 40, 1})));
        put(image, kHistoryArea + 0xFF00, LogPage(twoGases(), ByteList({0x61, 0, 1, 0, 2})));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsHistorys historys(*f.ctx);
        QVERIFY(historys.ReadBinaryLog(f.ctx->DumpFilePath));
        QCOMPARE(historys.Count(), 2);
        clsHistory* first = historys.Item(1);
        QCOMPARE(first->Key(), QStringLiteral("459008 L"));
        QCOMPARE(first->Dcount(), qint16(2));
        // The arguments are gas and row. The bytes 0, 10 are read as 1.0 for gas 0 in row 0, and
        // the judgement byte 1 of gas 1 in row 1 comes out as 2.0.
        QCOMPARE(first->Before(0, 0), 1.0f);
        QCOMPARE(first->Judge(1, 1), 2.0f);
        QCOMPARE(historys.Item(2)->Key(), QString::number(kHistoryArea + 0xFF00) + QStringLiteral(" L"));
        // On an event page the same pair is an ordinary record, which names no gas.
        put(image, kAlarmArea, LogPage(twoGases(), ByteList({0xEE, 0xEE, 0x70, 0x02})));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsAlarmEvents alarms(*f.ctx);
        QVERIFY(alarms.ReadBinaryLog(f.ctx->DumpFilePath));
        // The low half of 0xEE is 14, so that entry is dropped and the record after it is the one
        // counted.
        QCOMPARE(alarms.Item(1)->DataCount(), 1);
    }

    // A block is a two-byte count with the high byte first, then year, month, day, hour, minute,
    // second and a flag. A count of 0xFFFF marks an empty block whatever follows it. 0xFF00 is an
    // ordinary count, so both bytes have to be checked.
    void powerBlocks()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        put(image, 0, ByteList({0xFF, 0x00, 12, 3, 4, 5, 6, 7, 1}));
        put(image, 0x100, ByteList({0xFF, 0xFF, 12, 3, 4, 5, 6, 8, 1}));
        put(image, 0xFF00, ByteList({0x00, 0x05, 12, 3, 4, 5, 6, 9, 0}));
        // Just past the area.
        put(image, 0x10000, ByteList({0x00, 0x06, 12, 3, 4, 5, 6, 10, 0}));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        clsPowerEvents power(*f.ctx);
        QVERIFY(power.ReadBinaryLog(f.ctx->DumpFilePath));
        // Of the four blocks, the one at 0x100 is empty and the one at 0x10000 lies outside the
        // area, which leaves those at 0 and 0xFF00.
        QCOMPARE(power.Count(), 2);
        QCOMPARE(power.Item(1)->Key(), QStringLiteral("0 L"));
        QCOMPARE(power.Item(1)->LogCnt(0), 0xFF00);
        QCOMPARE(power.Item(1)->Flags(0), true);
        QCOMPARE(power.Item(2)->Key(), QStringLiteral("65280 L"));
        QCOMPARE(power.Item(2)->Dates(0), OleDate::fromParts(2012, 3, 4, 5, 6, 9));
    }

    void downloadStoredTwice()
    {
        LogsFixture f;
        f.instrument.setSerialNo(QStringLiteral("A1234"));
        QByteArray image = BlankImage();
        put(image, 0, ByteList({0, 1, 12, 3, 4, 5, 6, 7, 1}));
        // Has the same date as the block before it but another count and flag. It must be kept as
        // an event of its own.
        put(image, 0x100, ByteList({0, 2, 12, 3, 4, 5, 6, 7, 0}));
        put(image, kAlarmArea, LogPage(twoGases(), ByteList({0x70, 0x02, 0x71, 0x02})));
        put(image, kTroubleArea, LogPage(twoGases(), ByteList({0x7F, 0x10})));
        put(image, kHistoryArea, LogPage(twoGases(), ByteList({0x60, 0, 1, 0, 2, 0x70, 0, 3, 0, 4, 1})));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        // Each round reads the image into new collections but stores into the same database. The
        // second round must find every header and event again, so the expected rows are those of a
        // single download.
        for (int download = 0; download < 2; ++download) {
            Import in(f);
            QCOMPARE(in.Read(f.ctx->DumpFilePath), (QList<bool>{true, true, true, true}));
            QCOMPARE(in.Counts(), (QList<int>{1, 1, 1, 2}));
            QVERIFY(in.StoreAll());
        }
        // One history page gives two headers, 3 and 10, because its records go to two tables,
        // cHistory and Bump. The two power blocks share the single header of type 7.
        QCOMPARE(f.Column("Log_Head", "Types"), (QStringList{"3", "10", "5", "6", "7"}));
        QCOMPARE(f.RowCount("cHistory"), qint64(1));
        QCOMPARE(f.RowCount("Bump"), qint64(1));
        QCOMPARE(f.RowCount("Alarm_Event"), qint64(2));
        QCOMPARE(f.Column("Trouble_Event", "GasName"), QStringList{"Body"});
        QCOMPARE(f.Column("Power_Event", "Power_Type"), (QStringList{"1", "0"}));
    }

    // The rows tell three outcomes apart: refused before a record is made (0 records), refused
    // after one is made (1 record), and accepted. A line of 20 characters adds just a line break
    // to the fail list, while the other refused lines are listed with their text.
    void eventLines_data()
    {
        QTest::addColumn<int>("kind"); // 0 alarm, 1 trouble, 2 power
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("failLine");
        QTest::addColumn<int>("records");
        const QString id = padded(QStringLiteral("01CA"), 24);
        QTest::newRow("20 characters") << 0 << padded(QStringLiteral("01C102"), 20) << false << QStringLiteral("\r\n")
                                       << 0;
        QTest::newRow("letters as log number") << 1 << padded(QStringLiteral("ABDD"), 30) << false
                                               << QStringLiteral("\r\n") + padded(QStringLiteral("ABDD"), 30) << 0;
        QTest::newRow("C1 with 24 characters") << 0 << padded(QStringLiteral("01C102"), 24) << false
                                               << QStringLiteral("\r\n") + padded(QStringLiteral("01C102"), 24) << 1;
        // An alarm entry needs 25 characters, whereas the trouble entry in the next row is
        // accepted with 24.
        QTest::newRow("C1 with 25 characters") << 0 << padded(QStringLiteral("01C102"), 25) << true << QString() << 1;
        QTest::newRow("D1 with 24 characters") << 1 << padded(QStringLiteral("01D102"), 24) << true << QString() << 1;
        // Entry tags count gases from 1, so C1 is gas 0 and C0 names none.
        QTest::newRow("C0") << 0 << padded(QStringLiteral("01C002"), 25) << false
                            << QStringLiteral("\r\n") + padded(QStringLiteral("01C002"), 25) << 1;
        QTest::newRow("CA blanks") << 0 << id << true << QString() << 1;
        // A tag the collection does not handle is accepted, yet it still creates the record for
        // its log number.
        QTest::newRow("a tag of no table") << 1 << padded(QStringLiteral("07ZZ"), 24) << true << QString() << 1;
        QTest::newRow("an alarm tag in trouble lines") << 1 << padded(QStringLiteral("07C1"), 24) << true << QString()
                                                       << 1;
        QTest::newRow("FD with 23 characters") << 2 << padded(QStringLiteral("01FD091213153045"), 23) << false
                                               << QStringLiteral("\r\n") + padded(QStringLiteral("01FD091213153045"), 23)
                                               << 1;
        QTest::newRow("FD") << 2 << QStringLiteral("01FD0912131530451111xxxx") << true << QString() << 1;
        // 26 characters as received, 24 once cleaned: one short of what C1 needs.
        QTest::newRow("control characters removed") << 0 << QStringLiteral("\t01C1\x01") + QString(20, QLatin1Char(' '))
                                                    << false
                                                    << QStringLiteral("\r\n01C1") + QString(20, QLatin1Char(' ')) << 1;
    }
    void eventLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(QString, failLine);
        QFETCH(int, records);
        LogsFixture f;
        Import in(f);
        // The three collections are called through their common base, so kind selects which one
        // handles the line. The arrays of fail lines and counts below must keep the same order.
        clsLogLines* lines[] = {&in.alarms, &in.troubles, &in.power};
        bool check = true;
        QCOMPARE(lines[kind]->SetDatas(text, check), result);
        const QString fails[] = {in.alarms.FailLine(), in.troubles.FailLine(), in.power.FailLine()};
        QCOMPARE(fails[kind], failLine);
        const int counts[] = {in.alarms.Count(), in.troubles.Count(), in.power.Count()};
        QCOMPARE(counts[kind], records);
        // The second pass repeats the line with check false. It must give the same result and
        // leave the fail list as the first pass made it, or each bad line would be listed twice.
        check = false;
        QCOMPARE(lines[kind]->SetDatas(text, check), result);
        // The store pass lists nothing.
        QCOMPARE(in.alarms.FailLine() + in.troubles.FailLine() + in.power.FailLine(), failLine);
    }

    void identityLine()
    {
        LogsFixture f;
        clsAlarmEvents alarms(*f.ctx);
        bool check = true;
        const QString blank = QStringLiteral("05CA") + QString(20, QLatin1Char(' '));
        QVERIFY(alarms.SetDatas(blank, check));
        // The key of a line's record is its first two characters followed by " L".
        clsAlarmEvent* r = alarms.Item(QStringLiteral("05 L"));
        QVERIFY(r);
        // A marker value, which shows that the later blank line really writes: blanks replace it
        // with 16 dashes instead of leaving it as it is.
        r->setGasBaseInfo(LogHeadKind::UserID, QStringLiteral("before"));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::UserID).toString(), QStringLiteral("before"));
        check = false;
        QVERIFY(alarms.SetDatas(blank, check));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::UserID).toString(), QString(16, QLatin1Char('-')));
        // After the four leading characters come two fields of ten, user and then station. Their
        // trailing blanks are removed.
        QVERIFY(alarms.SetDatas(QStringLiteral("05CAUSER      STATION   "), check));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::UserID).toString(), QStringLiteral("USER"));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::StationID).toString(), QStringLiteral("STATION"));
    }

    // The log number 03 joins the three lines in one record: a date line, a line with serial
    // number and count, and one entry. The name is "te" followed by the day and time digits,
    // 05140709.
    void linesOfOneLogShareARecord()
    {
        LogsFixture f;
        clsTroubleEvents troubles(*f.ctx);
        troubles.setInstruments(&f.instrument);
        const QStringList reply{QStringLiteral("03DD090305140709") + QString(8, QLatin1Char(' ')),
                                QStringLiteral("03DBSN-1         0001   "), QStringLiteral("03D316") + QString(18, QLatin1Char(' '))};
        // The whole reply goes through the checking pass first and then through the storing pass.
        // Both use the same record, so Count() stays 1.
        for (bool check : {true, false})
            for (const QString& l : reply)
                QVERIFY(troubles.SetDatas(l, check));
        QCOMPARE(troubles.Count(), 1);
        clsTroubleEvent* r = troubles.Item(QStringLiteral("03 L"));
        QCOMPARE(r->Instrument(), &f.instrument);
        QCOMPARE(r->GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("te05140709"));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::SerialNo).toString(), QStringLiteral("SN-1"));
        QCOMPARE(r->DataCount(), 1);
        // The digit in the tag D3 counts from 1 and gives gas 2. The type 16 in the line becomes
        // -130, the same value as code 0x10 on a page.
        QCOMPARE(r->GasNo(0), qint16(2));
        QCOMPARE(r->Events(0), qint16(-130));
    }

    // A bad day and a bad time are both errors but leave different results. Without a valid day no
    // row is added; with hour 25 the row is kept with the day alone, at midnight.
    void historyLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("rows");
        QTest::addColumn<OleDate>("date");
        QTest::newRow("good") << historyLine("090305", "140709") << false << 1 << OleDate::fromParts(2009, 3, 5, 14, 7, 9);
        QTest::newRow("improper day") << historyLine("0903AB", "140709") << true << 0 << OleDate();
        QTest::newRow("hour 25") << historyLine("090305", "250709") << true << 1 << OleDate::fromParts(2009, 3, 5);
    }
    void historyLines()
    {
        QFETCH(QString, text);
        QFETCH(bool, error);
        QFETCH(int, rows);
        QFETCH(OleDate, date);
        LogsFixture f;
        clsHistorys historys(*f.ctx);
        qint16 gas = 1;
        bool check = true;
        // SetDatas returns true even for a bad date, and FailLine() stays empty. The caller learns
        // of it from Error(), which is already set in the checking pass, before any row or log
        // text exists.
        QVERIFY(historys.SetDatas(gas, text, check));
        // History lines carry no log number for a key, so they collect in one record under
        // kLineKey.
        clsHistory* r = historys.Item(clsHistorys::kLineKey);
        QVERIFY(r);
        QCOMPARE(r->Error(), error);
        QCOMPARE(r->Dcount(), qint16(0));
        QVERIFY(f.SerialLog().isEmpty());
        check = false;
        QVERIFY(historys.SetDatas(gas, text, check));
        QCOMPARE(r->Dcount(), qint16(rows));
        QCOMPARE(r->Dates(0), date);
        if (rows) {
            QCOMPARE(r->Before(1, 0), 20.5f);
            QCOMPARE(r->After(1, 0), 20.9f);
            QCOMPARE(r->GasName(1, 0), QStringLiteral("OXY"));
        }
        // The message is compared in full, so it must be written once, by the storing pass alone.
        QCOMPARE(f.SerialLog(), error ? QStringLiteral("<<< improper date in clsHistory.SetDatas() >>> ") + text
                                            + QStringLiteral("\r\n")
                                      : QString());
        QVERIFY(historys.FailLine().isEmpty());
    }

    // The date decides the row: the second line has the same date and another gas, so it fills its
    // gas in row 0 and Dcount() stays 1.
    void historyLinesOfOneDateShareARow()
    {
        LogsFixture f;
        clsHistorys historys(*f.ctx);
        bool check = false;
        qint16 gas = 0;
        QVERIFY(historys.SetDatas(gas, historyLine("090305", "140709", QStringLiteral("  0.0"), QStringLiteral(" 50.0"),
                                                   QStringLiteral("CH4")),
                                  check));
        gas = 1;
        QVERIFY(historys.SetDatas(gas, historyLine("090305", "140709", QStringLiteral("ALR  "), QStringLiteral(" 20.9")),
                                  check));
        QCOMPARE(historys.Count(), 1);
        clsHistory* r = historys.Item(1);
        QCOMPARE(r->Dcount(), qint16(1));
        QCOMPARE(r->After(0, 0), 50.0f);
        // A reading may be a word instead of a number: "ALR  " is kept as the code -104.
        QCOMPARE(r->Before(1, 0), -104.0f);
        // Gas 5 is refused for a line that is good otherwise, and gas 5 stays set for the
        // 20-character line, far below the full 34.
        gas = 5;
        QVERIFY(!historys.SetDatas(gas, historyLine("090305", "140709"), check));
        QVERIFY(!historys.SetDatas(gas, QString(20, QLatin1Char('1')), check));
    }

    // Positions count from 1, so Item(0) is null, as is an unknown key. Adding a key twice returns
    // null and leaves the first record in place. Clear() must also drop the selection, which would
    // otherwise point at a record no longer in the collection.
    void collectionMembers()
    {
        LogsFixture f;
        clsAlarmEvents alarms(*f.ctx);
        QVERIFY(!alarms.Item(QStringLiteral("05 L")));
        QVERIFY(!alarms.Item(0));
        clsAlarmEvent* r = alarms.Add(QStringLiteral("327680 L"), 0);
        QVERIFY(r);
        QCOMPARE(alarms.Item(QStringLiteral("327680 L")), r);
        QCOMPARE(alarms.Item(1), r);
        QVERIFY(!alarms.Add(QStringLiteral("327680 L"), 5));
        alarms.setSelectedItem(r);
        QCOMPARE(alarms.SelectedItem(), r);
        alarms.Clear();
        QCOMPARE(alarms.Count(), 0);
        QVERIFY(!alarms.SelectedItem());
        // The tab, 0x7F and the accented letter are removed and the blank is kept. Blanks must
        // survive, even a whole line of them, because the fields are found by position.
        QCOMPARE(HistoryEventLines::CleanLine(QStringLiteral("01\tC1 \x7F\u00E9x")), QStringLiteral("01C1 x"));
        QCOMPARE(HistoryEventLines::CleanLine(QStringLiteral("    ")), QStringLiteral("    "));
    }

    // ReadBinDump takes either collection and scans the same image for it. The trouble page fills
    // one, and the history area is blank, which still counts as success. No instrument is set on
    // either, so scanning does not need one.
    void theLinkFillsTheCollection()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        put(image, kTroubleArea, LogPage(twoGases(), ByteList({0x70, 0x02})));
        QVERIFY(WriteImage(f.ctx->DumpFilePath, image));
        FakeLinkRig rig;
        clsTroubleEvents troubles(*f.ctx);
        QVERIFY(rig.link->ReadBinDump(f.ctx->DumpFilePath, troubles));
        QCOMPARE(troubles.Count(), 1);
        clsHistorys historys(*f.ctx);
        QVERIFY(rig.link->ReadBinDump(f.ctx->DumpFilePath, historys));
        QCOMPARE(historys.Count(), 0);
    }
};

// The tests need no window, so a QCoreApplication is enough. The included moc file holds the
// meta-object code through which Qt Test finds the private slots.
QTEST_GUILESS_MAIN(tst_HistoryEventCollections)
#include "tst_HistoryEventCollections.moc"
