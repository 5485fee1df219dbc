// Alarm-event and trouble-event records: defaults of the twins, event pages, and the event reply lines.
#include "HistoryEventPages.h"
#include "LogsFixture.h"
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/clsTroubleEvent.h"

#include <QTest>

using namespace dumpimage;

namespace {

// Equals the start date a default Header carries, so entries read from a page built without
// setting a date must show it.
const OleDate kPageDate = OleDate::fromParts(2009, 3, 5, 14, 0, 0);
const OleDate kDateZero;

// Returns the base class so that one test body can run for both twins. The record is built on the
// fixture's context, so the fixture is declared before the record and destroyed after it.
std::unique_ptr<EventRecord> make(LogsFixture& f, bool trouble)
{
    if (trouble)
        return std::make_unique<clsTroubleEvent>(*f.ctx);
    return std::make_unique<clsAlarmEvent>(*f.ctx);
}

// A reply line of the given length (blanks) with fields placed at character positions counted from 1.
QString line(int length, std::initializer_list<std::pair<int, const char*>> fields)
{
    // Positions count from 1 as in the line layout, so a field at 18 starts at index 17. A text
    // that runs over the end makes the string grow, and the final left() cuts it back to the
    // wanted length.
    QString s(length, QLatin1Char(' '));
    for (const auto& [at, text] : fields)
        s.replace(at - 1, int(qstrlen(text)), QLatin1String(text));
    return s.left(length);
}

// A CC/DC line: slot 3 named in four pieces with full scale and step, slot 4 named with its numbers.
QString gasDefLine(const char* tag, const char* name3, const char* full3, const char* step3, const char* name5,
                   const char* full5, const char* step5, int length = 70)
{
    // The pieces are named variables because line() receives raw pointers into them, which must
    // stay valid during the call. A short name gives empty pieces, which leave the blanks in
    // place; "ABCDEFGHIJKL" gives ABC, DEF, GHI and JKL.
    const QByteArray n(name3);
    const QByteArray p1 = n.mid(0, 3), p2 = n.mid(3, 3), p3 = n.mid(6, 3), p4 = n.mid(9, 3);
    return line(length, {{1, "01"}, {3, tag}, {5, p1.constData()}, {18, p2.constData()}, {31, p3.constData()},
                         {44, p4.constData()}, {47, full3}, {52, step3}, {57, name5}, {61, full5}, {66, step5}});
}

// Reads a whole page: the header first, then records until the 0xFF end mark or the end of the
// page. It stops with false at the first failure.
bool parsePage(EventRecord& r, const QByteArray& page)
{
    int pos = 0;
    if (!r.SetHeader(page, pos))
        return false;
    // The records start two bytes behind the header.
    pos += 2;
    // The cast matters because char may be signed, and then 0xFF would compare as -1. SetData
    // moves the position itself; the loop has no other way forward.
    while (pos < page.size() && quint8(page[pos]) != 0xFF)
        if (!r.SetData(page, pos))
            return false;
    return true;
}

Header twoGases()
{
    Header h;
    h.gases = {Gas(0x02, "CH4"), Gas(0x03, "OXY", 0x01)};
    return h;
}

} // namespace

// The alarm and trouble twins share the EventRecord interface and are mostly driven through it.
// Records arrive either as binary pages, by SetHeader and SetData, or as text reply lines, whose
// parsers take a flag for a check pass that comes before the storing pass.
class tst_EventRecord : public QObject
{
    Q_OBJECT
private slots:
    void newRecords()
    {
        LogsFixture f;
        // The two time stamps bracket the construction, so the moment stored in the trouble
        // entries can be tested without knowing it exactly.
        const OleDate before = OleDate::now();
        clsAlarmEvent alarm(*f.ctx);
        clsTroubleEvent trouble(*f.ctx);
        const OleDate after = OleDate::now();
        for (EventRecord* r : {static_cast<EventRecord*>(&alarm), static_cast<EventRecord*>(&trouble)}) {
            QCOMPARE(r->DataCount(), 0);
            QCOMPARE(r->GasBaseInfo(LogHeadKind::Dates).toDateTime(), OleDate::noDate().toDateTime());
            QCOMPARE(r->GasBaseInfo(LogHeadKind::UserID).toString(), QString(16, QLatin1Char('-')));
            // Two kinds of "nothing" are told apart here: the Last field is null, while the name
            // of an unused gas slot is empty.
            QVERIFY(TaggedValue::IsNull(r->GasBaseInfo(LogHeadKind::Last)));
            QCOMPARE(r->GasListInfo(0, GasListKind::Point).toInt(), -101);
            QVERIFY(TaggedValue::IsEmpty(r->GasListInfo(4, GasListKind::Name)));
            // Index 1024 is one past what the accessors reach. Reading it gives 0, and the setter
            // below refuses it.
            QCOMPARE(r->Events(1024), qint16(0));
            // Outside the accessors' entries a date reads now.
            QVERIFY(r->Dates(1024).value() >= before.value() && r->Dates(-1).value() >= before.value());
            QVERIFY(!r->setDates(1024, kPageDate));
            // The setter works while the data count is still 0, so it isn't limited by the number
            // of entries in use.
            QVERIFY(r->setGasNo(5, 3));
            QCOMPARE(r->GasNo(5), qint16(3));
        }
        // Alarm entries start undated, trouble entries carry the moment the record was made.
        QCOMPARE(alarm.Dates(1023), kDateZero);
        QVERIFY(trouble.DateTimes(1023).value() >= before.value() && trouble.DateTimes(0).value() <= after.value());
        // DateTimes gives the zero date for an index out of reach, whereas Dates gives the current
        // time.
        QCOMPARE(trouble.DateTimes(1024), kDateZero);
    }

    void troubleDataCountLet()
    {
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        // Too large a count is accepted but capped at 1024. A negative one is refused and leaves
        // the earlier count, 7, in place.
        QVERIFY(r.setDataCount(5000));
        QCOMPARE(r.DataCount(), 1024);
        QVERIFY(r.setDataCount(7));
        QVERIFY(!r.setDataCount(-3));
        QCOMPARE(r.DataCount(), 7);
    }

    void pageRecords_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QList<int>>("gasNo");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<int>("skipped");
        // A record is two bytes. The low digit of the first is the gas index, so 0x72 is gas 2 and
        // 0x7F is 15, the body. The second is the status: 0x02 becomes -104, 0x10 becomes -130 and
        // 0x06 becomes -101, no value.
        QTest::newRow("trouble: gas 3, body, gas 1") << true << ByteList({0x72, 0x02, 0x7F, 0x10, 0x70, 0x06})
                                                      << QList<int>{2, 15, 0} << QList<int>{-104, -130, -101} << 0;
        // The same bytes in an alarm record: 0x7F is skipped without failing the page, and the
        // entries after it close up, so gas 0 becomes entry 1.
        QTest::newRow("alarm: no body") << false << ByteList({0x72, 0x02, 0x7F, 0x10, 0x70, 0x06})
                                        << QList<int>{2, 0} << QList<int>{-104, -101} << 1;
        // Four of the five records are skipped and the last is still stored, as entry 0. Even 0x74
        // and 0x75, just past the four gas slots, count as unknown.
        QTest::newRow("gas bytes that name no gas") << true
                                                    << ByteList({0x74, 0x01, 0x75, 0x01, 0x6F, 0x01, 0xEE, 0xEE, 0x73, 0x3A})
                                                    << QList<int>{3} << QList<int>{-180} << 4;
        QTest::newRow("end mark right behind the header") << false << QByteArray() << QList<int>{} << QList<int>{} << 0;
    }
    void pageRecords()
    {
        QFETCH(bool, trouble);
        QFETCH(QByteArray, records);
        QFETCH(QList<int>, gasNo);
        QFETCH(QList<int>, events);
        QFETCH(int, skipped);
        LogsFixture f;
        auto r = make(f, trouble);
        // The key is written to the serial log for each skipped record, so counting its
        // occurrences at the end counts the skips.
        r->setKey(QStringLiteral("393216 L"));
        QVERIFY(parsePage(*r, LogPage(twoGases(), records)));
        QCOMPARE(r->DataCount(), gasNo.size());
        for (int i = 0; i < gasNo.size(); ++i) {
            QCOMPARE(int(r->GasNo(i)), gasNo[i]);
            QCOMPARE(int(r->Events(i)), events[i]);
            // A record holds no time of its own; its entry takes the date from the page header.
            QCOMPARE(r->Dates(i), kPageDate);
        }
        QCOMPARE(f.SerialLog().count(QStringLiteral("393216 L")), skipped);
    }

    void fullEntryTableFails()
    {
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        const QByteArray page = LogPage(twoGases(), ByteList({0x70, 0x02}));
        int pos = 0;
        QVERIFY(r.SetHeader(page, pos));
        // Going back to this position before each call reads the same record again, which fills
        // the table without a page of matching size.
        const int first = pos + 2;
        for (int i = 0; i < EventRecord::kEntries; ++i) {
            pos = first;
            QVERIFY(r.SetData(page, pos));
        }
        // The table holds one entry more than the accessors reach: kEntries is 1025, but the last
        // readable index is 1023. A readable entry with status 0x02 would give -104, not 0.
        QCOMPARE(r.DataCount(), 1025);
        // Entry 1024 is filled but out of the accessors' reach.
        QCOMPARE(r.Events(1024), qint16(0));
        pos = first;
        QVERIFY(!r.SetData(page, pos));
        // A full table fails the call without consuming the record or changing the count.
        QCOMPARE(pos, first);
        QCOMPARE(r.DataCount(), 1025);
    }

    void recordPastThePageFails()
    {
        LogsFixture f;
        clsAlarmEvent r(*f.ctx);
        QByteArray page = LogPage(twoGases(), {}, true);
        int pos = page.size() - 1;
        // 0x71 is a valid gas byte, but it is the last byte of the page and its status byte would
        // lie past the end. The record must be refused whole, with nothing counted.
        page[pos] = char(0x71);
        QVERIFY(!r.SetData(page, pos));
        QCOMPARE(r.DataCount(), 0);
    }

    void gasLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("enable3");
        QTest::addColumn<QString>("name3");
        QTest::addColumn<float>("full3");
        QTest::addColumn<int>("point3");
        QTest::addColumn<bool>("enable4");
        QTest::addColumn<QString>("name4");
        QTest::addColumn<float>("full4");
        QTest::addColumn<int>("point4");
        // The decimals are the characters behind the dot in the step field. " 1.0 " gives 2
        // because the trailing blank counts, and " 0.10" gives 2 as well. The name of slot 3 loses
        // its trailing blanks, while "H2S " in slot 4 keeps its own.
        QTest::newRow("two gases") << gasDefLine("CC", "CO           ", "  500", " 1.0 ", "H2S ", " 30.0", " 0.10")
                                   << true << true << QStringLiteral("CO") << 500.0f << 2 << true
                                   << QStringLiteral("H2S ") << 30.0f << 2;
        // A step without a dot means no decimals. The asterisks say that slot 4 has no gas, which
        // disables it but is no error.
        QTest::newRow("names in four pieces") << gasDefLine("DC", "ABCDEFGHIJKL", "  100", "    1", "****", "", "")
                                              << true << true << QStringLiteral("ABCDEFGHIJKL") << 100.0f << 0
                                              << false << QString() << -101.0f << -101;
        QTest::newRow("no gases") << gasDefLine("CC", "***", "", "", "****", "", "") << true << false << QString()
                                  << -101.0f << -101 << false << QString() << -101.0f << -101;
        // The two gases are judged separately: the letters spoil slot 3 and make the result false,
        // yet slot 4 is still stored.
        QTest::newRow("slot 3 with letters as full scale")
            << gasDefLine("CC", "CO ", "ABCDE", "  1.0", "H2S ", "   30", "    1") << false << true << QString() << -101.0f
            << -101 << true << QStringLiteral("H2S ") << 30.0f << 0;
        QTest::newRow("slot 4 with a bad step") << gasDefLine("CC", "CO ", "  500", "  1.0", "H2S ", "   30", "   x")
                                                << false << true << QStringLiteral("CO") << 500.0f << 1 << true
                                                << QString() << -101.0f << -101;
        // One character too few refuses the whole line, so both slots stay as they were.
        QTest::newRow("68 characters") << gasDefLine("CC", "CO ", "  500", "  1.0", "****", "", "", 68) << false << true
                                       << QString() << -101.0f << -101 << true << QString() << -101.0f << -101;
        // 69 characters are enough, although the last step field then has four characters instead
        // of five.
        QTest::newRow("69 characters") << gasDefLine("CC", "CO ", "  500", "  1.0", "H2S ", "   30", "   5", 69) << true
                                       << true << QStringLiteral("CO") << 500.0f << 1 << true << QStringLiteral("H2S ")
                                       << 30.0f << 0;
    }
    void gasLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(bool, enable3);
        QFETCH(QString, name3);
        QFETCH(float, full3);
        QFETCH(int, point3);
        QFETCH(bool, enable4);
        QFETCH(QString, name4);
        QFETCH(float, full4);
        QFETCH(int, point4);
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        // Gases that were there before the line; a bad gas is left as it was.
        r.Gases()[3].Enable = true;
        r.Gases()[4].Enable = true;
        // The check pass must give the same verdict as the storing pass but change nothing, which
        // the next line confirms.
        QCOMPARE(r.SetDataDC(text, true), result);
        QVERIFY(r.Gas(3).Enable && r.Gas(4).Enable && r.Gas(3).Name.isEmpty() && r.Gas(4).Name.isEmpty());
        QCOMPARE(r.SetDataDC(text, false), result);
        QCOMPARE(r.Gas(3).Enable, enable3);
        QCOMPARE(r.Gas(3).Name, name3);
        QCOMPARE(r.Gas(3).Full, full3);
        QCOMPARE(int(r.Gas(3).Point), point3);
        QCOMPARE(r.Gas(4).Enable, enable4);
        QCOMPARE(r.Gas(4).Name, name4);
        QCOMPARE(r.Gas(4).Full, full4);
        QCOMPARE(int(r.Gas(4).Point), point4);
        QCOMPARE(r.GasListInfo(3, GasListKind::Name).toString(), name3);
    }

    void countAndEventLines_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("dataCount");
        QTest::addColumn<int>("gasNo");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("serial");
        const QString dashes(20, QLatin1Char('-'));
        // The serial number starts at character 5 and the count at character 18, so "0012" gives
        // 12.
        QTest::newRow("CB count 12") << false << line(24, {{1, "01CBSN-0001"}, {18, "0012"}}) << true << 12 << 0 << 0
                                     << QStringLiteral("SN-0001");
        // The line fails and the count stays 0, but the serial number is stored all the same.
        QTest::newRow("DB letters in the count") << true << line(24, {{1, "01DBSN-0001"}, {18, "00X2"}}) << false << 0
                                                 << 0 << 0 << QStringLiteral("SN-0001");
        QTest::newRow("CB negative count") << false << line(24, {{1, "01CB"}, {18, "-001"}}) << false << 0 << 0 << 0
                                           << dashes;
        // The digit in the tag counts gases from 1, so C4 is gas index 3. Status 05 becomes -107.
        // C0 in the next row would be a gas before the first and is refused.
        QTest::newRow("C4 status 05") << false << line(25, {{1, "01C405"}}) << true << 1 << 3 << -107 << dashes;
        QTest::newRow("C0") << false << line(25, {{1, "01C005"}}) << false << 0 << 0 << 0 << dashes;
        // Tag digit 5 gives index 4 in a trouble record. The alarm twin refuses the same digit in
        // the next row.
        QTest::newRow("D5 status 16") << true << line(24, {{1, "01D516"}}) << true << 1 << 4 << -130 << dashes;
        QTest::newRow("C5 names no alarm gas") << false << line(25, {{1, "01C501"}}) << false << 0 << 0 << 0 << dashes;
        // A status that isn't a number still counts as an event, but its gas number and event
        // value stay 0.
        QTest::newRow("status no number") << true << line(24, {{1, "01D1XY"}}) << true << 1 << 0 << 0 << dashes;
    }
    void countAndEventLines()
    {
        QFETCH(bool, trouble);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(int, dataCount);
        QFETCH(int, gasNo);
        QFETCH(int, events);
        QFETCH(QString, serial);
        LogsFixture f;
        auto r = make(f, trouble);
        // The tag is characters 3 and 4. CB and DB are count lines, and the other tags in these
        // rows are event lines.
        const bool countLine = text.mid(2, 2).endsWith(QLatin1Char('B'));
        const auto parse = [&](bool checkOnly) {
            return countLine ? r->SetDataSerialLine(text, checkOnly) : r->SetDataEventLine(text, checkOnly);
        };
        QCOMPARE(parse(true), result);
        // The check pass leaves the count at 0 and the serial number as dashes, even for lines
        // that will be accepted.
        QCOMPARE(r->DataCount(), 0);
        QCOMPARE(r->GasBaseInfo(LogHeadKind::SerialNo).toString(), QString(20, QLatin1Char('-')));
        QCOMPARE(parse(false), result);
        QCOMPARE(r->DataCount(), dataCount);
        QCOMPARE(int(r->GasNo(0)), gasNo);
        QCOMPARE(int(r->Events(0)), events);
        // The serial number is taken before the count is tested.
        QCOMPARE(r->GasBaseInfo(LogHeadKind::SerialNo).toString(), serial);
    }

    void eventLineAfterCountLine()
    {
        LogsFixture f;
        clsAlarmEvent r(*f.ctx);
        // The count line announces 40 entries. An event line then replaces that count with 1 and
        // writes entry 0, so of two event lines the later one remains: C101, gas 0 with -103.
        QVERIFY(r.SetDataBB(line(24, {{1, "01CBX"}, {18, "0040"}}), false));
        QVERIFY(r.SetDataB0(line(25, {{1, "01C202"}}), false));
        QVERIFY(r.SetDataB0(line(25, {{1, "01C101"}}), false));
        QCOMPARE(r.DataCount(), 1);
        QCOMPARE(r.GasNo(0), qint16(0));
        QCOMPARE(r.Events(0), qint16(-103));
    }

    void dateLines_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::addColumn<OleDate>("dates");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("folder");
        // The twelve digits are year, month, day, hour, minute and second. The name is "ae" for
        // alarms or "te" for troubles, followed by day and time. No serial number is appended as
        // in trend logs.
        QTest::newRow("CD") << false << line(24, {{1, "01CD090305140709"}}) << false
                            << OleDate::fromParts(2009, 3, 5, 14, 7, 9) << QStringLiteral("ae05140709")
                            << QStringLiteral("03/09");
        QTest::newRow("DD") << true << line(24, {{1, "01DD121231235959"}}) << false
                            << OleDate::fromParts(2012, 12, 31, 23, 59, 59) << QStringLiteral("te31235959")
                            << QStringLiteral("12/12");
        // The twins part ways at hour 24. An alarm record rolls over to midnight of the next day,
        // March 6, without an error. The trouble record in the next row flags an error and keeps
        // March 5 at 00:00:00.
        QTest::newRow("CD hour 24 carries over") << false << line(24, {{1, "01CD090305240000"}}) << false
                                                 << OleDate::fromParts(2009, 3, 6) << QStringLiteral("ae06000000")
                                                 << QStringLiteral("03/09");
        QTest::newRow("DD hour 24 is improper") << true << line(24, {{1, "01DD090305240000"}}) << true
                                                << OleDate::fromParts(2009, 3, 5) << QStringLiteral("te05000000")
                                                << QStringLiteral("03/09");
        // A bad date loses the whole moment: the date becomes noDate(), the name takes 01000000
        // and the folder becomes 01/00.
        QTest::newRow("CD month 13 is improper") << false << line(24, {{1, "01CD241301000000"}}) << true
                                                 << OleDate::noDate() << QStringLiteral("ae01000000")
                                                 << QStringLiteral("01/00");
        // A bad time alone keeps the date and falls back to 00:00:00, but still raises the error
        // flag.
        QTest::newRow("CD letters as time") << false << line(24, {{1, "01CD090305AB0000"}}) << true
                                            << OleDate::fromParts(2009, 3, 5) << QStringLiteral("ae05000000")
                                            << QStringLiteral("03/09");
    }
    void dateLines()
    {
        QFETCH(bool, trouble);
        QFETCH(QString, text);
        QFETCH(bool, error);
        QFETCH(OleDate, dates);
        QFETCH(QString, names);
        QFETCH(QString, folder);
        LogsFixture f;
        auto r = make(f, trouble);
        // A bad date or time is flagged in the check pass already; nothing else is written there.
        QVERIFY(r->SetDataDateLine(text, true));
        QCOMPARE(r->Error(), error);
        QCOMPARE(r->Header().Dates, OleDate::noDate());
        QCOMPARE(r->GasBaseInfo(LogHeadKind::Names).toString(), QString());
        QVERIFY(r->SetDataDateLine(text, false));
        QCOMPARE(r->Error(), error);
        QCOMPARE(r->Header().Dates, dates);
        QCOMPARE(r->GasBaseInfo(LogHeadKind::Names).toString(), names);
        QCOMPARE(r->GasBaseInfo(LogHeadKind::FolderID).toString(), folder);
    }

    // Runs the parsers under the names each twin gives them. The alarm members starting with
    // SetDataB take lines tagged with C, while the trouble members take lines tagged with D.
    void namedMembersOfTheTwins()
    {
        LogsFixture f;
        clsAlarmEvent a(*f.ctx);
        clsTroubleEvent t(*f.ctx);
        QVERIFY(a.SetDataBD(line(24, {{1, "01CD090305140709"}}), false));
        QVERIFY(t.SetDataDD(line(24, {{1, "01DD090305140709"}}), false));
        QCOMPARE(a.Header().Names, QStringLiteral("ae05140709"));
        QCOMPARE(t.Header().Names, QStringLiteral("te05140709"));
        QVERIFY(a.SetDataBC(gasDefLine("CC", "***", "", "", "****", "", ""), false));
        QVERIFY(t.SetDataDB(line(24, {{1, "01DBZ"}, {18, "0002"}}), false));
        QCOMPARE(t.DataCount(), 2);
        QVERIFY(!a.SetDataB0(line(25, {{1, "01C0"}}), false));
    }

    void headerFillsTheRecord()
    {
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        Header h = twoGases();
        h.logNo = 7;
        h.ranges = std::array<quint16, 6>{0xDDDD, 2, 3, 4, 5, 6};
        // 0x48 introduces the range block here just as 0x28 does in the trend header test.
        h.rangeMarker = 0x48;
        int pos = 0;
        QVERIFY(r.SetHeader(LogPage(h, {}), pos));
        // 60 bytes of identities, two gas blocks of 26 and a tail of 21 make 133. The tail is the
        // 13-byte range block, the date marker, six date bytes and the lunch break.
        QCOMPARE(pos, 60 + 2 * 26 + 21);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LogNo).toInt(), 7);
        // Event records read the header as a history, so 0xDDDD stays the raw number 56797 and
        // doesn't become -121.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LEL_lo).toInt(), 56797);
        QCOMPARE(r.Header().Dates, kPageDate);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QString());
        QCOMPARE(r.Gas(1).Unit, QStringLiteral("VOL%"));
        // Unlike a trend log, an event header gets no name and leaves the data folder without
        // files.
        QVERIFY(f.DataFiles().isEmpty());
    }
};

// As no GUI is started, the tests can run without a display.
QTEST_GUILESS_MAIN(tst_EventRecord)
#include "tst_EventRecord.moc"
