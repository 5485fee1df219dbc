// Alarm and trouble events into the database and the header back: one header per detector, each event once.
#include "HistoryEventPages.h"
#include "LogsFixture.h"
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/clsTroubleEvent.h"

#include <QTest>

using namespace dumpimage;

namespace {

// An empty identity field is stored as dashes of a fixed width, 16 for the user ID and 20 for the
// serial number. A Null StationID also reads back as 16.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

// The serial number is a parameter because it tells detectors apart: pages built with A1234 and
// A1235 and equal in all else must end up under two headers.
Header detector(const QByteArray& serial = "A1234")
{
    Header h;
    h.logNo = 9;
    h.serialNo = serial;
    // A record's first byte names a gas in its low half, as an index into this list: 0x70 is CH4,
    // 0x71 is OXY and 0x72 is the gas with a blank name. Reordering the list changes the captions
    // that gasNames expects.
    h.gases = {Gas(0x02, "CH4", 0x11, 1000), Gas(0x03, "OXY", 0x00, 25), Gas(0x04, "", 0x20, 300),
               Gas(0x05, "CO", 0x20, 0xFFFF)};
    return h;
}

// A record filled from one page, ready to store.
template <class Record>
std::unique_ptr<Record> fromPage(LogsFixture& f, const Header& h, const QByteArray& records)
{
    auto r = std::make_unique<Record>(*f.ctx);
    r->setInstrument(&f.instrument);
    const QByteArray page = LogPage(h, records);
    // Both parsers share pos. SetHeader leaves it behind the header and each SetData moves it past
    // one record, and the loop below relies on that advance to reach the end byte.
    int pos = 0;
    if (!r->SetHeader(page, pos))
        return nullptr;
    // Two bytes lie between the header and the first record. Without this step they would be read
    // as an event, since an event record is also two bytes long.
    pos += 2;
    // 0xFF in a record's first byte ends the list, so a page without records gives a record with
    // no entries rather than null. The cast is needed because a signed char holding 0xFF compares
    // as -1 and would miss the end.
    while (quint8(page[pos]) != 0xFF)
        if (!r->SetData(page, pos))
            return nullptr;
    return r;
}

// A stored date no earlier than the moment before (stored to the second).
bool notBefore(const QString& iso, OleDate before) { return OleDate::fromIsoText(iso).value() >= before.value() - 1.0 / 86400; }

} // namespace

// Each test builds its own LogsFixture, and data-driven tests build one per row, so the expected
// SeqNo and RelNo values start at 1. A test usually parses a page with fromPage, calls Update()
// and then compares whole database columns. A column comparison therefore checks the number and
// order of rows as well as their values.
class tst_EventStore : public QObject
{
    Q_OBJECT
private slots:
    // Both kinds are parsed from the same page with log number 9. The alarm header keeps that
    // number, while the trouble header stores NULL.
    void firstStoreCreatesTheHeader_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("logNo");
        QTest::addColumn<QString>("table");
        QTest::newRow("alarm") << false << QStringLiteral("Alarm Events") << QStringLiteral("5") << QStringLiteral("9")
                               << QStringLiteral("Alarm_Event");
        QTest::newRow("trouble") << true << QStringLiteral("Trouble Events") << QStringLiteral("6")
                                 << QStringLiteral("NULL") << QStringLiteral("Trouble_Event");
    }
    void firstStoreCreatesTheHeader()
    {
        QFETCH(bool, trouble);
        QFETCH(QString, names);
        QFETCH(QString, types);
        QFETCH(QString, logNo);
        QFETCH(QString, table);
        LogsFixture f;
        QVERIFY(f.ok);
        // Two records of gas byte and code. Codes 1 and 2 are expected in the table as -103 and
        // -104, for gases 0 and 1.
        const QByteArray records = ByteList({0x70, 0x01, 0x71, 0x02});
        std::unique_ptr<EventRecord> r;
        if (trouble)
            r = fromPage<clsTroubleEvent>(f, detector(), records);
        else
            r = fromPage<clsAlarmEvent>(f, detector(), records);
        // Taken before the store, because the header's Dates must be the time of storing.
        // notBefore allows one second (1/86400 of a day), since a store at 14:00:00.7 is kept as
        // 14:00:00 and would otherwise look too early.
        const OleDate before = OleDate::now();
        QVERIFY2(r->Update(), qPrintable(r->LastError()));
        QCOMPARE(f.Column("Log_Head", "Names"), QStringList{names});
        QCOMPARE(f.Column("Log_Head", "Types"), QStringList{types});
        QCOMPARE(f.Column("Log_Head", "LogNo"), QStringList{logNo});
        QCOMPARE(f.Column("Log_Head", "FolderID"), QStringList{"-----"});
        QCOMPARE(f.Column("Log_Head", "Last"), QStringList{"NULL"});
        QCOMPARE(f.Column("Log_Head", "RomNum"), QStringList{"4321"});
        QCOMPARE(f.Column("Log_Head", "Gas2Name"), QStringList{"OXY"});
        QVERIFY(notBefore(f.Column("Log_Head", "Dates").value(0), before));
        QCOMPARE(f.Column(table, "SeqNo"), (QStringList{"1", "2"}));
        // RelNo is the SeqNo of the Log_Head row the event belongs to, so both events point at
        // header 1.
        QCOMPARE(f.Column(table, "RelNo"), (QStringList{"1", "1"}));
        QCOMPARE(f.Column(table, "GasNo"), (QStringList{"0", "1"}));
        QCOMPARE(f.Column(table, "Alarm_Type"), (QStringList{"-103", "-104"}));
        // Event records carry no time of their own. Both rows take the date of the page, unlike
        // the header, which takes the time of storing.
        QCOMPARE(f.Column(table, "Dates"), (QStringList{"2009-03-05 14:00:00", "2009-03-05 14:00:00"}));
    }

    // Alarm events store a caption of name, full scale and unit; trouble events store the name
    // alone. The full scale 1000 with unit byte 0x11 is shown as 100%LEL. Low half 15 in 0x7F
    // names no gas of the list and becomes Body for a trouble event.
    void gasNames_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<int>("gasByte");
        QTest::addColumn<QString>("name");
        QTest::newRow("alarm, full scale and unit") << false << 0x71 << QStringLiteral("OXY(25VOL%)");
        QTest::newRow("alarm, blank name") << false << 0x72 << QStringLiteral("----(---)");
        QTest::newRow("alarm, decimals dropped") << false << 0x70 << QStringLiteral("CH4(100%LEL)");
        QTest::newRow("trouble, plain name") << true << 0x71 << QStringLiteral("OXY");
        QTest::newRow("trouble, blank name") << true << 0x72 << QStringLiteral(" ");
        QTest::newRow("trouble, the detector") << true << 0x7F << QStringLiteral("Body");
    }
    void gasNames()
    {
        QFETCH(bool, trouble);
        QFETCH(int, gasByte);
        QFETCH(QString, name);
        LogsFixture f;
        const QByteArray records = ByteList({gasByte, 0x02});
        if (trouble)
            QVERIFY(fromPage<clsTroubleEvent>(f, detector(), records)->Update());
        else
            QVERIFY(fromPage<clsAlarmEvent>(f, detector(), records)->Update());
        QCOMPARE(f.Column(trouble ? "Trouble_Event" : "Alarm_Event", "GasName"), QStringList{name});
    }

    // A full scale of -1 leaves the number out of the caption but keeps the unit: OXY(VOL%)
    // instead of OXY(25VOL%). The event comes from an answer line here, so the gas data is set by
    // hand, and the line is filled up to 25 characters.
    void captionWithoutFullScale()
    {
        LogsFixture f;
        clsAlarmEvent r(*f.ctx);
        r.setInstrument(&f.instrument);
        r.Gases()[0].Name = QStringLiteral("OXY");
        r.Gases()[0].Unit = QStringLiteral("VOL%");
        r.Gases()[0].Full = -1.0f;
        QVERIFY(r.SetDataB0(QStringLiteral("01C105") + QString(19, QLatin1Char(' ')), false));
        QVERIFY(r.Update());
        QCOMPARE(f.Column("Alarm_Event", "GasName"), QStringList{"OXY(VOL%)"});
    }

    void laterStoresAddOnlyNewEvents()
    {
        LogsFixture f;
        QVERIFY(fromPage<clsAlarmEvent>(f, detector(), ByteList({0x70, 0x01, 0x71, 0x02}))->Update());
        {
            // The header date is moved back to 2000 so that its refresh by the next store shows
            // even when both stores fall within the same second. The inner scope destroys this Db
            // before that store begins.
            platform::Db db(f.ctx->DatabasePath);
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET Dates = '2000-01-01 00:00:00'")));
        }
        // Another page of the same detector: one event again, one differing only in its code, other gases.
        Header other = detector();
        other.gases = {Gas(0x02, "HC", 0x11)};
        // Event 0x70 0x01 is already stored and must not be added again. Event 0x71 0x05 shares
        // its gas and date with the stored 0x71 0x02, so the code has to be part of the
        // comparison. The gas list is not: the page still finds header 1 although its gas is HC.
        auto r = fromPage<clsAlarmEvent>(f, other, ByteList({0x70, 0x01, 0x71, 0x05}));
        QVERIFY(r->Update());
        // Storing the same record object again must add nothing either, so three events remain.
        QVERIFY(r->Update());
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QVERIFY(f.Column("Log_Head", "Dates").value(0) != QStringLiteral("2000-01-01 00:00:00"));
        // The header keeps what the first store wrote.
        QCOMPARE(f.Column("Log_Head", "Gas1Name"), QStringList{"CH4"});
        QCOMPARE(f.Column("Alarm_Event", "Alarm_Type"), (QStringList{"-103", "-104", "-107"}));
        QCOMPARE(f.Column("Alarm_Event", "SeqNo"), (QStringList{"1", "2", "3"}));
    }

    // Two equal entries within one page are treated differently by kind: an alarm record stores
    // one row, a trouble record stores both.
    void equalEntriesOfAFirstStore_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<int>("rows");
        QTest::newRow("alarm: one") << false << 1;
        QTest::newRow("trouble: both") << true << 2;
    }
    void equalEntriesOfAFirstStore()
    {
        QFETCH(bool, trouble);
        QFETCH(int, rows);
        LogsFixture f;
        const QByteArray records = ByteList({0x70, 0x02, 0x70, 0x02});
        const QString table = trouble ? QStringLiteral("Trouble_Event") : QStringLiteral("Alarm_Event");
        if (trouble)
            QVERIFY(fromPage<clsTroubleEvent>(f, detector(), records)->Update());
        else
            QVERIFY(fromPage<clsAlarmEvent>(f, detector(), records)->Update());
        // The first count shows how equal entries of one page are handled, the second how entries
        // already in the table are. The two trouble rows must stay two and not grow to four.
        QCOMPARE(f.RowCount(table), qint64(rows));
        // A later store of the same detector finds both kinds of rows stored.
        if (trouble)
            QVERIFY(fromPage<clsTroubleEvent>(f, detector(), records)->Update());
        else
            QVERIFY(fromPage<clsAlarmEvent>(f, detector(), records)->Update());
        QCOMPARE(f.RowCount(table), qint64(rows));
    }

    void detectorsDifferingOnlyInSerialNumber()
    {
        LogsFixture f;
        QVERIFY(fromPage<clsTroubleEvent>(f, detector("A1234"), ByteList({0x70, 0x02}))->Update());
        QVERIFY(fromPage<clsTroubleEvent>(f, detector("A1235"), ByteList({0x70, 0x02}))->Update());
        QCOMPARE(f.Column("Log_Head", "SerialNo"), (QStringList{"A1234", "A1235"}));
        QCOMPARE(f.Column("Trouble_Event", "RelNo"), (QStringList{"1", "2"}));
    }

    // A quote must pass through the SQL unchanged in both identity fields. Empty fields are stored
    // as dashes and are read back as those dashes, not as empty text.
    void identitiesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedSerial");
        QTest::newRow("quotes") << QByteArray("O'Neil") << QByteArray("X'1") << QStringLiteral("O'Neil")
                                << QStringLiteral("X'1");
        QTest::newRow("blank") << QByteArray() << QByteArray() << kDashes16 << kDashes20;
    }
    void identitiesRoundTrip()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, serial);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedSerial);
        LogsFixture f;
        Header h = detector(serial);
        h.userId = user;
        QVERIFY(fromPage<clsAlarmEvent>(f, h, ByteList({0x70, 0x02}))->Update());
        // The second store has to find the header by its stored identity. If an empty serial
        // number were looked up as empty text instead of dashes, a second header would appear and
        // this event would get RelNo 2.
        QVERIFY(fromPage<clsAlarmEvent>(f, h, ByteList({0x70, 0x03}))->Update());
        QCOMPARE(f.Column("Log_Head", "UserID"), QStringList{storedUser});
        QCOMPARE(f.Column("Alarm_Event", "RelNo"), (QStringList{"1", "1"}));
        clsAlarmEvent back(*f.ctx);
        back.setSeqNo(1);
        QVERIFY(back.ReLoad());
        QCOMPARE(back.GasBaseInfo(LogHeadKind::UserID).toString(), storedUser);
        QCOMPARE(back.GasBaseInfo(LogHeadKind::SerialNo).toString(), storedSerial);
    }

    // A record without entries is a successful store that touches nothing. It returns before an
    // instrument is needed, so a null one does no harm here, whereas failedStoreLeavesNothing
    // expects false for a null instrument when there is an entry.
    void nothingToStore()
    {
        LogsFixture f;
        QVERIFY(fromPage<clsAlarmEvent>(f, detector(), ByteList({0x70, 0x02}))->Update());
        const QStringList dates = f.Column("Log_Head", "Dates");
        auto r = fromPage<clsAlarmEvent>(f, detector(), {});
        QCOMPARE(r->DataCount(), 0);
        r->setInstrument(nullptr);
        QVERIFY(r->Update());
        QCOMPARE(f.Column("Log_Head", "Dates"), dates);
        QCOMPARE(f.RowCount("Alarm_Event"), qint64(1));
    }

    void errorStillGetsAHeader()
    {
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        r.setInstrument(&f.instrument);
        // The digits after the tag read 09, 13, 01, which makes the month 13. The line is still
        // taken and returns true; the problem shows in Error(), and Update() stores the header and
        // the event regardless.
        QVERIFY(r.SetDataDD(QStringLiteral("01DD0913010000009999999"), false));
        QVERIFY(r.SetDataD0(QStringLiteral("01D116") + QString(18, QLatin1Char(' ')), false));
        QVERIFY(r.Error());
        QVERIFY(r.Update());
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QCOMPARE(f.Column("Trouble_Event", "RelNo"), QStringList{"1"});
    }

    // The count in the answer line is reported by DataCount() as received, here 9999, but a record
    // holds kEntries entries. Update() must stop there or it would read past them.
    void countBeyondTheTable()
    {
        LogsFixture f;
        clsTroubleEvent r(*f.ctx);
        r.setInstrument(&f.instrument);
        QVERIFY(r.SetDataDB(QStringLiteral("01DBSERIAL       9999   "), false));
        QCOMPARE(r.DataCount(), 9999);
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount("Trouble_Event"), qint64(EventRecord::kEntries));
    }

    void gasNumbersThatNameNoGasAreNotStored()
    {
        LogsFixture f;
        clsAlarmEvent r(*f.ctx);
        r.setKey(QStringLiteral("05 L"));
        r.setInstrument(&f.instrument);
        QVERIFY(r.SetDataB0(QStringLiteral("05C102") + QString(19, QLatin1Char(' ')), false));
        // For an alarm event 15 is not a gas, so the entry is skipped and the key is written to
        // the log. Update() still succeeds. A trouble event stores the same number as Body.
        r.setGasNo(0, 15);
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount("Alarm_Event"), qint64(0));
        QVERIFY(f.SerialLog().contains(QStringLiteral("05 L")));
    }

    void failedStoreLeavesNothing()
    {
        LogsFixture f;
        {
            platform::Db db(f.ctx->DatabasePath);
            // Without its table the event cannot be written, and the header must not stay behind
            // alone.
            QVERIFY(db.exec(QStringLiteral("DROP TABLE Alarm_Event")));
        }
        auto r = fromPage<clsAlarmEvent>(f, detector(), ByteList({0x70, 0x02}));
        QVERIFY(!r->Update());
        QVERIFY(!r->LastError().isEmpty());
        QCOMPARE(f.RowCount("Log_Head"), qint64(0));
        r->setInstrument(nullptr);
        QVERIFY(!r->Update());
    }

    void reloadReadsTheHeaderOnly()
    {
        LogsFixture f;
        {
            platform::Db db(f.ctx->DatabasePath);
            // Types 1 differs from the trouble type 6. The columns not listed stay Null and show
            // the defaults ReLoad() fills in, such as the current time for Dates.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Gas2Name, Gas1Unit, Gas1Ratio, Interval) "
                                           "VALUES (4, 1, 'OXY', 'ppm', 3, 60)")));
        }
        clsTroubleEvent r(*f.ctx);
        // These values are set before ReLoad() so that an overwrite would show: the row holds the
        // unit ppm and the ratio 3, and neither may reach the record.
        r.Gases()[0].Unit = QStringLiteral("VOL%");
        r.setDates(0, OleDate(40000.0));
        r.setSeqNo(4);
        const OleDate before = OleDate::now();
        QVERIFY(r.ReLoad());
        // Another kind's row is read all the same; Null columns give their defaults.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("Name None"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QStringLiteral("00/00"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::StationID).toString(), kDashes16);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Interval).toInt(), 60);
        QVERIFY(r.Header().Dates.value() >= before.value() - 1.0 / 86400);
        QCOMPARE(r.Gas(0).MaxDate, OleDate::missingDay());
        QVERIFY(r.Gas(0).Enable);
        QCOMPARE(r.Gas(0).Name, QString());
        QCOMPARE(r.Gas(1).Name, QStringLiteral("OXY"));
        // Not read: units, STEL, TWA, ratio and the entries.
        QCOMPARE(r.Gas(0).Unit, QStringLiteral("VOL%"));
        QCOMPARE(r.Gas(0).Ratio, -101.0f);
        QCOMPARE(r.Dates(0), OleDate(40000.0));
        // A SeqNo without a row changes nothing.
        r.setSeqNo(5);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.Gas(1).Name, QStringLiteral("OXY"));
    }
};

// Runs the slots under a QCoreApplication, without a display. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_EventStore)
#include "tst_EventStore.moc"
