// Power events: image blocks and answer lines into entries, the store under one header per detector, the reload.
#include "LogsFixture.h"
#include "logger/logs/clsPowerEvent.h"

#include <QTest>

namespace {

// A blank identity field reads as dashes: 16 for user and station, 20 for the serial number.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));
// The zero date, 1899-12-30 00:00:00. It marks an improper date in an answer line and is a
// different value from noDate, so the two must not be swapped in the expectations.
const OleDate kDateZero;

// Bytes 0 and 1 are the log count with the high byte first, 2 to 7 are year, month, day, hour,
// minute and second, and byte 8 is the power state. Bytes not given stay 0xFF. The list must not
// be longer than kBlockSize.
QByteArray block(std::initializer_list<int> first)
{
    QByteArray b(clsPowerEvent::kBlockSize, char(0xFF));
    int i = 0;
    for (int v : first)
        b[i++] = char(v);
    return b;
}

// A power answer line: log number 01, tag FD, date yymmdd, time hhnnss, the power field, four more.
QString powerLine(const QString& date, const QString& time, const QString& power = QStringLiteral("1111"))
{
    // The last digit of the power field decides: 1111 gives an entry that is on and 1110 one that
    // is off.
    return QStringLiteral("01FD") + date + time + power + QStringLiteral("abcd");
}

// Stored text has whole seconds while now may carry a fraction, so one second of slack is allowed.
// A time taken at 14:00:00.7 and stored as 14:00:00 would otherwise count as earlier.
bool notBefore(const QString& iso, OleDate before) { return OleDate::fromIsoText(iso).value() >= before.value() - 1.0 / 86400; }

void identify(clsInstrument& inst, const QString& user, const QString& station, const QString& serial)
{
    inst.setUserID(user);
    inst.setStationID(station);
    inst.setSerialNo(serial);
}

// A record of the fixture's detector with one entry per (date, on) pair.
std::unique_ptr<clsPowerEvent> record(LogsFixture& f, std::initializer_list<std::pair<OleDate, bool>> entries)
{
    auto r = std::make_unique<clsPowerEvent>(*f.ctx);
    r->setInstrument(&f.instrument);
    for (const auto& [date, on] : entries) {
        const QDateTime dt = date.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        // Entries go through SetData like real blocks, all with log count 7. The year is sent as
        // its distance from 2000, so 2012 becomes 12. If a block is refused, the caller gets a
        // null pointer.
        if (!r->SetData(block({0, 7, d.year() - 2000, d.month(), d.day(), t.hour(), t.minute(), t.second(), on ? 1 : 0})))
            return nullptr;
    }
    return r;
}

// The same moment as the date bytes 0C 03 04 05 06 07 in the block tests.
const OleDate kAt = OleDate::fromParts(2012, 3, 4, 5, 6, 7);

} // namespace

// Entries enter a record from image blocks through SetData or from answer lines through SetDataF0.
// Update then stores them under the header of the detector, and ReLoad reads a header back by its
// SeqNo. The tests look at the record itself for the first part and at the Log_Head and
// Power_Event rows for the second, where RelNo of an event is the SeqNo of its header.
class tst_clsPowerEvent : public QObject
{
    Q_OBJECT
private slots:
    void newRecord()
    {
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        QCOMPARE(r.DataCount(), 0);
        QVERIFY(!r.Error());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Dates).toDateTime(), OleDate::noDate().toDateTime());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::StationID).toString(), kDashes16);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), kDashes20);
        QVERIFY(TaggedValue::IsNull(r.GasBaseInfo(LogHeadKind::Last)));
        QCOMPARE(r.GasListInfo(0, GasListKind::Full).toFloat(), -101.0f);
        QVERIFY(TaggedValue::IsEmpty(r.GasListInfo(4, GasListKind::Name)));
        QCOMPARE(r.Dates(0), OleDate::noDate());
        // Index 1024 is the last entry of the table, and it starts with the zero date where entry
        // 0 starts with noDate.
        QCOMPARE(r.Dates(1024), kDateZero);
        QVERIFY(!r.setFlags(-1, true));
    }

    void blocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("logCnt");
        QTest::addColumn<OleDate>("date");
        QTest::addColumn<bool>("on");
        // The log count is 0x01 * 256 + 0x02 = 258.
        QTest::newRow("on") << block({0x01, 0x02, 0x0C, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01}) << 258 << kAt << true;
        // A byte that is merely not zero does not mean on: 2 has to read as off.
        QTest::newRow("power byte 2 is off") << block({0x01, 0x02, 0x0C, 0x03, 0x04, 0x05, 0x06, 0x07, 0x02}) << 258
                                             << kAt << false;
        // The year is accepted in two forms, 12 for 2012 and 109 for 2009. The count 0xFF00 must
        // come out as 65280 and not as a negative number.
        QTest::newRow("year byte 109") << block({0xFF, 0x00, 109, 1, 2, 3, 4, 5, 0}) << 65280
                                       << OleDate::fromParts(2009, 1, 2, 3, 4, 5) << false;
        // Six 0xFF bytes are an entry without a date. It is kept as noDate and does not set the
        // error.
        QTest::newRow("no date") << block({0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}) << 1 << OleDate::noDate()
                                 << true;
    }
    void blocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, logCnt);
        QFETCH(OleDate, date);
        QFETCH(bool, on);
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        QVERIFY(r.SetData(bytes));
        QCOMPARE(r.DataCount(), 1);
        QCOMPARE(r.LogCnt(0), logCnt);
        QCOMPARE(r.Dates(0), date);
        QCOMPARE(r.Flags(0), on);
        QVERIFY(!r.Error());
    }

    void entryTableEnds()
    {
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        // Eight bytes are too few for a block, and the refusal must not use up an entry.
        QVERIFY(!r.SetData(QByteArray(8, '\1')));
        for (int i = 0; i < clsPowerEvent::kEntries; ++i)
            QVERIFY(r.SetData(block({0, 9, 12, 1, 1, 0, 0, 0, 1})));
        QCOMPARE(r.DataCount(), 1025);
        // The block carried count 9, yet the entry at index 1024 reports 0. That is the expected
        // result for this last index.
        QCOMPARE(r.LogCnt(1024), 0);
        // With 1025 entries the table is full, and blocks and answer lines are both turned away
        // without changing the count.
        QVERIFY(!r.SetData(block({0, 9, 12, 1, 1, 0, 0, 0, 1})));
        QVERIFY(!r.SetDataF0(powerLine("091213", "153045"), false));
        QCOMPARE(r.DataCount(), 1025);
    }

    void dataCountLet()
    {
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        // A count that is too large is cut to 1024, one less than SetData can reach by adding
        // entries. A negative one is refused and leaves the old count.
        QVERIFY(r.setDataCount(2000));
        QCOMPARE(r.DataCount(), 1024);
        QVERIFY(!r.setDataCount(-1));
        QCOMPARE(r.DataCount(), 1024);
    }

    void answerLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OleDate>("date");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("error");
        QTest::newRow("on") << powerLine("091213", "153045") << OleDate::fromParts(2009, 12, 13, 15, 30, 45) << true
                            << false;
        QTest::newRow("off") << powerLine("091213", "153045", "1110") << OleDate::fromParts(2009, 12, 13, 15, 30, 45)
                             << false << false;
        // An improper date does not drop the entry: it is added with the zero date and its power
        // state, and the record is marked as an error.
        QTest::newRow("letters as year") << powerLine("AB1213", "153045") << kDateZero << true << true;
        QTest::newRow("hour 25") << powerLine("091213", "253045") << kDateZero << true << true;
        // Each part is within its usual range here, so the date has to be checked against the
        // calendar as a whole.
        QTest::newRow("30 February") << powerLine("090230", "000000") << kDateZero << true << true;
    }
    void answerLines()
    {
        QFETCH(QString, text);
        QFETCH(OleDate, date);
        QFETCH(bool, on);
        QFETCH(bool, error);
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        // With true as second argument the line is accepted but adds no entry and sets no error,
        // even for the improper dates.
        QVERIFY(r.SetDataF0(text, true));
        QCOMPARE(r.DataCount(), 0);
        QVERIFY(!r.Error());
        QVERIFY(r.SetDataF0(text, false));
        QCOMPARE(r.DataCount(), 1);
        QCOMPARE(r.Dates(0), date);
        QCOMPARE(r.Flags(0), on);
        // The line starts with log number 01, but that number is not taken over as the count.
        QCOMPARE(r.LogCnt(0), 0);
        QCOMPARE(r.Error(), error);
        // The comparison is with the whole serial log, so it also proves that the first call with
        // true wrote nothing.
        QCOMPARE(f.SerialLog(), error ? QStringLiteral("<<< improper date in SetDataF0() >>> ") + text + QStringLiteral("\r\n")
                                      : QString());
    }

    void firstStore()
    {
        LogsFixture f;
        QVERIFY(f.ok);
        identify(f.instrument, QStringLiteral("USER"), QStringLiteral("ST"), QStringLiteral("A1234"));
        auto r = record(f, {{kAt, true}, {OleDate::fromParts(2012, 3, 4, 6, 0, 0), false}});
        // The identity comes from the detector, not from the record's header.
        r->setGasBaseInfo(LogHeadKind::SerialNo, QStringLiteral("HEADER"));
        // Taken before the store because the header date is the time of storing, not the date of
        // an entry.
        const OleDate before = OleDate::now();
        QVERIFY2(r->Update(), qPrintable(r->LastError()));
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QCOMPARE(f.Column("Log_Head", "Types"), QStringList{"7"});
        QCOMPARE(f.Column("Log_Head", "Names"), QStringList{"Power Events"});
        QCOMPARE(f.Column("Log_Head", "FolderID"), QStringList{"-----"});
        QCOMPARE(f.Column("Log_Head", "SerialNo"), QStringList{"A1234"});
        QCOMPARE(f.Column("Log_Head", "RomNum"), QStringList{"4321"});
        QCOMPARE(f.Column("Log_Head", "LogNo"), QStringList{"NULL"});
        QCOMPARE(f.Column("Log_Head", "Last"), QStringList{"NULL"});
        QCOMPARE(f.Column("Log_Head", "Gas1Name"), QStringList{" "});
        QCOMPARE(f.Column("Log_Head", "Gas1Enable"), QStringList{"0"});
        QVERIFY(notBefore(f.Column("Log_Head", "Dates").value(0), before));
        QCOMPARE(f.Column("Power_Event", "SeqNo"), (QStringList{"1", "2"}));
        // Both entries point to header 1, while their own SeqNo runs on from 1 to 2.
        QCOMPARE(f.Column("Power_Event", "RelNo"), (QStringList{"1", "1"}));
        QCOMPARE(f.Column("Power_Event", "LogCnt"), (QStringList{"7", "7"}));
        QCOMPARE(f.Column("Power_Event", "Dates"), (QStringList{"2012-03-04 05:06:07", "2012-03-04 06:00:00"}));
        QCOMPARE(f.Column("Power_Event", "Power_Type"), (QStringList{"1", "0"}));
    }

    void storingAgainAddsNothing()
    {
        LogsFixture f;
        auto r = record(f, {{kAt, true}});
        QVERIFY(r->Update());
        {
            platform::Db db(f.ctx->DatabasePath);
            // Sets the header date far back, so that the second store can be seen to renew it
            // although it adds no row.
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET Dates = '2000-01-01 00:00:00'")));
        }
        QVERIFY(r->Update());
        QCOMPARE(f.RowCount("Log_Head"), qint64(1));
        QCOMPARE(f.RowCount("Power_Event"), qint64(1));
        QVERIFY(f.Column("Log_Head", "Dates").value(0) != QStringLiteral("2000-01-01 00:00:00"));
        // One stored, one new: the new row follows the largest SeqNo.
        QVERIFY(record(f, {{kAt, true}, {OleDate::fromParts(2013, 1, 1), true}})->Update());
        QCOMPARE(f.Column("Power_Event", "SeqNo"), (QStringList{"1", "2"}));
    }

    // A date alone does not identify an entry; date and power state together do. The second record
    // brings the same two entries in reverse order and must add nothing.
    void onAndOffInOneSecond()
    {
        LogsFixture f;
        QVERIFY(record(f, {{kAt, true}, {kAt, false}})->Update());
        QVERIFY(record(f, {{kAt, false}, {kAt, true}})->Update());
        QCOMPARE(f.Column("Power_Event", "Power_Type"), (QStringList{"1", "0"}));
    }

    // User and station are equal, so the serial number alone has to lead to a second header, and
    // each event must refer to its own.
    void detectorsDifferingOnlyInSerialNumber()
    {
        LogsFixture f;
        identify(f.instrument, QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("A1"));
        QVERIFY(record(f, {{kAt, true}})->Update());
        identify(f.instrument, QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("A2"));
        QVERIFY(record(f, {{kAt, true}})->Update());
        QCOMPARE(f.Column("Log_Head", "SerialNo"), (QStringList{"A1", "A2"}));
        QCOMPARE(f.Column("Power_Event", "RelNo"), (QStringList{"1", "2"}));
    }

    // The second store has to find the header written by the first. That fails if a blank user is
    // stored as dashes but searched for as empty text, or if a quote in a name breaks the query.
    void identitiesRoundTrip_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("storedUser");
        QTest::newRow("blank user") << QString() << QStringLiteral("ST") << kDashes16;
        QTest::newRow("quotes") << QStringLiteral("O'Neil") << QStringLiteral("'S'") << QStringLiteral("O'Neil");
    }
    void identitiesRoundTrip()
    {
        QFETCH(QString, user);
        QFETCH(QString, station);
        QFETCH(QString, storedUser);
        LogsFixture f;
        identify(f.instrument, user, station, QStringLiteral("A1"));
        QVERIFY(record(f, {{kAt, true}})->Update());
        QVERIFY(record(f, {{OleDate::fromParts(2013, 1, 1), true}})->Update());
        QCOMPARE(f.Column("Log_Head", "UserID"), QStringList{storedUser});
        QCOMPARE(f.Column("Power_Event", "RelNo"), (QStringList{"1", "1"}));
        clsPowerEvent back(*f.ctx);
        // SeqNo selects the header row that ReLoad reads, so it has to be set first.
        back.setSeqNo(1);
        QVERIFY(back.ReLoad());
        QCOMPARE(back.GasBaseInfo(LogHeadKind::UserID).toString(), storedUser);
        QCOMPARE(back.GasBaseInfo(LogHeadKind::StationID).toString(), station);
    }

    // Without entries Update succeeds at once: neither the error flag nor the instrument that was
    // never set makes it fail, and no header is written.
    void nothingToStore()
    {
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        r.setError(true);
        QVERIFY(r.Update());
        QCOMPARE(f.RowCount("Log_Head"), qint64(0));
    }

    // The error flag does not hold back the store when there is an entry. Header and event are
    // both written, the event with the zero date.
    void errorStillGetsAHeader()
    {
        LogsFixture f;
        clsPowerEvent r(*f.ctx);
        r.setInstrument(&f.instrument);
        QVERIFY(r.SetDataF0(powerLine("AB1213", "153045"), false));
        QVERIFY(r.Error());
        QVERIFY(r.Update());
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QCOMPARE(f.Column("Power_Event", "RelNo"), QStringList{"1"});
        QCOMPARE(f.Column("Power_Event", "Dates"), QStringList{"1899-12-30 00:00:00"});
    }

    void failedStores()
    {
        LogsFixture f;
        auto r = record(f, {{kAt, true}});
        // With an entry to store, the detector is needed for the identity, so Update must fail and
        // give a reason.
        r->setInstrument(nullptr);
        QVERIFY(!r->Update());
        QVERIFY(!r->LastError().isEmpty());
        r->setInstrument(&f.instrument);
        {
            platform::Db db(f.ctx->DatabasePath);
            // The header can still be written but the entries cannot, which shows whether both
            // belong to one transaction.
            QVERIFY(db.exec(QStringLiteral("DROP TABLE Power_Event")));
        }
        QVERIFY(!r->Update());
        // The header went back with the entries.
        QCOMPARE(f.RowCount("Log_Head"), qint64(0));
    }

    void reloadNullDefaults()
    {
        LogsFixture f;
        {
            platform::Db db(f.ctx->DatabasePath);
            // Columns left out are NULL in this row and must come back as defaults, for instance
            // -101 for LEL_lo, while the three values given here have to survive.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Gas1Ratio, Gas1Unit, LEL_hi) "
                                           "VALUES (3, 1, 0.5, 'ppm', 40)")));
        }
        clsPowerEvent r(*f.ctx);
        r.setSeqNo(3);
        QVERIFY(r.SetData(block({0, 1, 12, 1, 1, 0, 0, 0, 1})));
        QVERIFY(r.ReLoad());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("Name None"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QStringLiteral("00/00"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LEL_lo).toInt(), -101);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LEL_hi).toInt(), 40);
        QVERIFY(r.Gas(0).Enable);
        QCOMPARE(r.Gas(0).MaxDate, OleDate::missingDay());
        QCOMPARE(r.Gas(0).Ratio, 0.5f);
        QCOMPARE(r.Gas(0).Unit, QStringLiteral("ppm"));
        // ReLoad replaces the header only; the entry added before it is still there.
        QCOMPARE(r.DataCount(), 1);
        // There is no row with number 4, and this does not count as a failure.
        r.setSeqNo(4);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("Name None"));
    }
};

QTEST_GUILESS_MAIN(tst_clsPowerEvent)
#include "tst_clsPowerEvent.moc"
