// The Log_Head row: columns in insert order, value forms, round trip, Null defaults, per-class column sets.
#include "LogsFixture.h"
#include "logger/logs/LogHeadRow.h"

#include <QTest>

using LogHeadRow::RowClass;

namespace {

// The texts a blank field is stored as: 16 dashes for UserID and StationID, 20 for SerialNo.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

// Holds five gases although insert() and read() pass a span of only four. The fifth is there to
// show that nothing beyond the span is written or filled.
struct Row
{
    LogHeader head;
    std::array<GasListRecord, 5> gases;
};

// A header and gases with a distinct value in every field.
Row sample()
{
    Row r;
    r.head.Clear();
    // The apostrophes here and in UserID and StationID would end an SQL text literal early if a
    // value were put into a statement unescaped.
    r.head.Names = QStringLiteral("iv05140709_O'Neil");
    r.head.LogNo = 12;
    r.head.Dates = OleDate::fromParts(2009, 3, 5, 14, 7, 9);
    r.head.Last = OleDate::fromParts(2009, 3, 6, 1, 2, 3);
    r.head.UserID = QStringLiteral("it's me");
    r.head.StationID = QStringLiteral("ST'1");
    r.head.SerialNo = QStringLiteral("A1234");
    r.head.FolderID = QStringLiteral("03/09");
    r.head.Interval = 60;
    r.head.Sampling = 2;
    r.head.Dcount = 105;
    r.head.LunchBreak = 9;
    r.head.Ranges = {-121, 2, 3, 4, 5, 6};
    for (int g = 0; g < 5; ++g) {
        GasListRecord& x = r.gases[static_cast<size_t>(g)];
        x.Name = QStringLiteral("G%1").arg(g);
        x.Full = 100.0f + g;
        x.Desit = 0.1f;
        x.Point = static_cast<qint16>(g);
        x.Unit = QStringLiteral("ppm");
        x.Max = 12.5f + g;
        x.Min = -3.25f;
        x.Avr = 1.75f;
        x.MaxDate = OleDate::fromParts(2009, 3, 5, 15, 0, g);
        x.MinDate = OleDate::fromParts(2009, 3, 5, 16, 0, g);
        // Gases 0, 2 and 4 are on, 1 and 3 off, so the round trip covers both states.
        x.Enable = g % 2 == 0;
        x.Warning = 10.0f;
        x.Alarm = 20.0f;
        x.Stel = -118.0f;
        x.Twa = -121.0f;
        x.Ratio = 0.7f;
    }
    return r;
}

// Takes the next free number and stores the row under it. The number is handed out through seq
// before the insert runs, so seq is set even when the insert fails.
bool insert(LogsFixture& f, const Row& r, RowClass cls = RowClass::IntervalTrend, qint32 types = 1, qint64* seq = nullptr)
{
    platform::Db db(f.ctx->DatabasePath);
    const qint64 s = LogHeadRow::NextSeqNo(db, QStringLiteral("Log_Head"));
    if (seq)
        *seq = s;
    return s > 0 && LogHeadRow::Insert(db, s, cls, types, r.head, std::span<const GasListRecord>(r.gases.data(), 4), &f.instrument);
}

// Does not clear the target first. What a caller puts into it beforehand stays visible wherever
// Read leaves a field alone, and several tests depend on that.
bool read(LogsFixture& f, qint64 seq, RowClass cls, Row& into, bool* found = nullptr)
{
    platform::Db db(f.ctx->DatabasePath);
    return LogHeadRow::Read(db, seq, cls, into.head, std::span<GasListRecord>(into.gases.data(), 4), found);
}

} // namespace

// Most tests write a row with insert(), look at the raw columns through the fixture or change them
// by SQL, then load the row with read(). Each builds its own LogsFixture, which is why a first
// insert can count on number 1.
class tst_LogHeadRow : public QObject
{
    Q_OBJECT
private slots:
    void columnsPerClass()
    {
        const QStringList all = LogHeadRow::InsertColumns(RowClass::IntervalTrend);
        QCOMPARE(all.size(), LogHeadRow::kColumnCount);
        QCOMPARE(all.mid(0, 5), (QStringList{"SeqNo", "Names", "Dates", "Last", "LogNo"}));
        // Entries 0 to 20 belong to the header, and the 16 columns of gas 1 follow from index 21.
        // Avr stands before Min here, so the order matters to code that pairs values with columns
        // by position.
        QCOMPARE(all.mid(21, 16), (QStringList{"Gas1Name", "Gas1Full", "Gas1Desit", "Gas1Enable", "Gas1Point", "Gas1Unit",
                                               "Gas1Max", "Gas1Avr", "Gas1Min", "Gas1MaxDate", "Gas1MinDate",
                                               "Gas1Warning", "Gas1Alarm", "Gas1Stel", "Gas1Twa", "Gas1Ratio"}));
        QCOMPARE(all.last(), QStringLiteral("Gas4Ratio"));
        // The size is checked along with the missing name, so a second column slipping in or out
        // is noticed too.
        QCOMPARE(LogHeadRow::InsertColumns(RowClass::AlarmTrend).size(), 84);
        QVERIFY(!LogHeadRow::InsertColumns(RowClass::AlarmTrend).contains(QStringLiteral("Last")));
        QCOMPARE(LogHeadRow::InsertColumns(RowClass::TroubleEvent).size(), 83);
        QVERIFY(!LogHeadRow::InsertColumns(RowClass::TroubleEvent).contains(QStringLiteral("LogNo")));
    }

    void roundTrip()
    {
        LogsFixture f;
        QVERIFY(f.ok);
        const Row in = sample();
        qint64 seq = 0;
        QVERIFY(insert(f, in, RowClass::IntervalTrend, 1, &seq));
        QCOMPARE(seq, qint64(1));
        // sample() sets no RomNum. The value arrives with the fixture's instrument, which insert()
        // passes on.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("RomNum")), QStringList{"4321"});
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Types")), QStringList{"1"});
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dates")), QStringList{"2009-03-05 14:07:09"});
        // 0.1f widened to double is about 0.10000000149. The text "0.1" shows that the short form
        // of the number is stored, not the widened one.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Gas1Desit")), QStringList{"0.1"});
        // The fifth gas never reaches the row.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Gas4Name")), QStringList{"G3"});

        Row out;
        out.head.Clear();
        // The stored number is 12. A different value beforehand shows whether Read touches LogNo.
        out.head.LogNo = 77;
        bool found = false;
        QVERIFY(read(f, seq, RowClass::IntervalTrend, out, &found));
        QVERIFY(found);
        // Walks the header kinds by number, so that a mix-up of two columns shows as a wrong value
        // under one kind.
        for (int k = 0; k <= 17; ++k) {
            if (k == LogHeadKind::LogNo)
                QCOMPARE(out.head.Info(k).toInt(), 77); // not read back
            else
                QCOMPARE(out.head.Info(k), in.head.Info(k));
        }
        for (int g = 0; g < 4; ++g)
            for (int k = 0; k <= 15; ++k)
                QCOMPARE(out.gases[static_cast<size_t>(g)].Info(k), in.gases[static_cast<size_t>(g)].Info(k));
        // Read was given a span of four, so the fifth gas keeps its empty name.
        QCOMPARE(out.gases[4].Name, QString());

        // The next log takes the next number.
        QVERIFY(insert(f, in, RowClass::IntervalTrend, 1, &seq));
        QCOMPARE(seq, qint64(2));
    }

    void blanksAreStoredAsOneSpaceAndDashes()
    {
        LogsFixture f;
        Row in = sample();
        in.head.Names.clear();
        in.head.FolderID.clear();
        // Text made only of spaces counts as blank, just as empty text does.
        in.head.UserID = QStringLiteral("   ");
        in.head.StationID.clear();
        in.head.SerialNo.clear();
        in.gases[1].Name.clear();
        in.gases[1].Unit.clear();
        qint64 seq = 0;
        QVERIFY(insert(f, in, RowClass::IntervalTrend, 1, &seq));
        // Joins four columns with bars, so one comparison shows that each holds exactly one space.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Names || '|' || FolderID || '|' || Gas2Name || '|' || Gas2Unit")),
                 QStringList{" | | | "});
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("UserID || StationID || SerialNo")),
                 QStringList{kDashes16 + kDashes16 + kDashes20});
        Row out;
        QVERIFY(read(f, seq, RowClass::IntervalTrend, out));
        // The dashes are not turned back into empty text, so a blank ID reads differently from
        // what was put in.
        QCOMPARE(out.head.UserID, kDashes16);
        QCOMPARE(out.head.SerialNo, kDashes20);
    }

    void nullColumnsTakeTheirDefaults_data()
    {
        // Each row names the column to set to Null, the kind number under which Info() returns it,
        // the gas index from 0, and the value expected after reading.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("gas"); // -1: a header kind
        QTest::addColumn<QVariant>("expected");
        const auto dt = [](int y, int m, int d) { return QVariant(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); };
        QTest::newRow("Names") << "Names" << 0 << -1 << QVariant(QStringLiteral("Name None"));
        QTest::newRow("Last") << "Last" << 3 << -1 << dt(1900, 1, 1);
        QTest::newRow("UserID") << "UserID" << 4 << -1 << QVariant(kDashes16);
        QTest::newRow("SerialNo") << "SerialNo" << 6 << -1 << QVariant(kDashes20);
        QTest::newRow("FolderID") << "FolderID" << 7 << -1 << QVariant(QStringLiteral("00/00"));
        QTest::newRow("Interval") << "Interval" << 8 << -1 << QVariant(0);
        QTest::newRow("Dcount") << "Dcount" << 10 << -1 << QVariant(0);
        QTest::newRow("LEL_lo") << "LEL_lo" << 12 << -1 << QVariant(-101);
        QTest::newRow("vol_hi") << "vol_hi" << 17 << -1 << QVariant(-101);
        QTest::newRow("Gas1Name") << "Gas1Name" << 0 << 0 << QVariant(QString());
        QTest::newRow("Gas2Point") << "Gas2Point" << 3 << 1 << QVariant(QVariant::fromValue<qint16>(-101));
        QTest::newRow("Gas3Twa") << "Gas3TWA" << 14 << 2 << QVariant(-101.0f);
        // The default of -101 read as an OLE date: 101 days before day zero, 1899-12-30, is
        // 1899-09-20. Last has another default, 1900-01-01.
        QTest::newRow("Gas4MaxDate") << "Gas4MaxDate" << 8 << 3 << dt(1899, 9, 20);
        QTest::newRow("Gas1Enable") << "Gas1Enable" << 10 << 0 << QVariant(true);
    }
    void nullColumnsTakeTheirDefaults()
    {
        QFETCH(QString, column);
        QFETCH(int, kind);
        QFETCH(int, gas);
        QFETCH(QVariant, expected);
        LogsFixture f;
        Row in = sample();
        // Off in the stored row and also in the target below, so the expected true can only come
        // from the Null default.
        in.gases[0].Enable = false;
        qint64 seq = 0;
        QVERIFY(insert(f, in, RowClass::IntervalTrend, 1, &seq));
        {
            platform::Db db(f.ctx->DatabasePath);
            // Needs no WHERE, because the table holds just the row inserted above.
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET %1 = NULL").arg(column)));
        }
        // Filled with the sample beforehand, so a Null column has to overwrite a real value. A
        // Read that merely skipped Nulls would leave the old one standing.
        Row out = sample();
        out.gases[0].Enable = false;
        QVERIFY(read(f, seq, RowClass::IntervalTrend, out));
        // Gas -1 means that the kind number belongs to the header. Otherwise it is looked up in
        // the gas with that index.
        QCOMPARE(gas < 0 ? out.head.Info(kind) : out.gases[static_cast<size_t>(gas)].Info(kind), expected);
        // Every other column reads as stored.
        QCOMPARE(out.head.Interval, column == QLatin1String("Interval") ? 0 : 60);
        QCOMPARE(out.gases[1].Desit, 0.1f);
    }

    void nullStartIsNow()
    {
        LogsFixture f;
        qint64 seq = 0;
        QVERIFY(insert(f, sample(), RowClass::IntervalTrend, 1, &seq));
        {
            platform::Db db(f.ctx->DatabasePath);
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET Dates = NULL")));
        }
        Row out;
        // Taken before the read, so the start filled in must lie between this moment and the one
        // after it.
        const double before = OleDate::now().value();
        QVERIFY(read(f, seq, RowClass::IntervalTrend, out));
        // 1.0 / 86400 of a day is one second, allowed on both sides in case the time is cut or
        // rounded to whole seconds.
        QVERIFY(out.head.Dates.value() >= before - 1.0 / 86400 && out.head.Dates.value() <= OleDate::now().value() + 1.0 / 86400);
    }

    void missingRowChangesNothing()
    {
        LogsFixture f;
        QVERIFY(insert(f, sample()));
        Row out = sample();
        out.head.Names = QStringLiteral("kept");
        // Starts as true, so Read has to set it to false itself.
        bool found = true;
        // A number without a row is no failure: Read returns true and reports the absence through
        // found alone.
        QVERIFY(read(f, 99, RowClass::IntervalTrend, out, &found));
        QVERIFY(!found);
        QCOMPARE(out.head.Names, QStringLiteral("kept"));
    }

    void alarmTrendReadsItsColumnsOnly()
    {
        LogsFixture f;
        qint64 seq = 0;
        QVERIFY(insert(f, sample(), RowClass::AlarmTrend, 2, &seq));
        // The alarm trend does not insert this column, so it stays Null, which the fixture shows
        // as the text "NULL".
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Last")), QStringList{"NULL"});
        Row out;
        out.head.Clear();
        // Dcount, LunchBreak and Ratio get values other than the sample's 105, 9 and 0.7. Seeing
        // 5, 3 and 9 again after the read proves that an alarm trend leaves them alone.
        out.head.Dcount = 5;
        out.head.LunchBreak = 3;
        out.gases[0].Ratio = 9.0f;
        QVERIFY(read(f, seq, RowClass::AlarmTrend, out));
        QCOMPARE(out.head.Names, sample().head.Names);
        QCOMPARE(out.head.Sampling, qint16(2));
        QCOMPARE(out.head.Dcount, 5);
        QCOMPARE(out.head.LunchBreak, qint16(3));
        // The sample has -121 here, so 0 shows that the ranges are not read either.
        QCOMPARE(out.head.Ranges[0], 0);
        QCOMPARE(out.gases[0].Ratio, 9.0f);
        QCOMPARE(out.gases[0].Twa, -121.0f);
    }

    void duplicateTestTakesTypesAndIdentities()
    {
        LogsFixture f;
        Row r = sample();
        QVERIFY(insert(f, r, RowClass::IntervalTrend, 1));
        platform::Db db(f.ctx->DatabasePath);
        bool exists = false;
        // The return value says whether the query ran; the answer itself comes back in exists.
        // Both need checking, since a failed query tells nothing about duplicates.
        QVERIFY(LogHeadRow::Exists(db, r.head, 1, exists));
        QVERIFY(exists);
        // The same header under other types is no duplicate.
        QVERIFY(LogHeadRow::Exists(db, r.head, 2, exists));
        QVERIFY(!exists);
        // One differing identity is enough to make it another log. The apostrophe also takes
        // quoted text through the query.
        r.head.StationID = QStringLiteral("ST'2");
        QVERIFY(LogHeadRow::Exists(db, r.head, 1, exists));
        QVERIFY(!exists);
    }

    void noInstrumentNoRow()
    {
        LogsFixture f;
        const Row r = sample();
        platform::Db db(f.ctx->DatabasePath);
        QString why;
        // Calls Insert directly, as insert() passes the fixture's instrument every time. Without
        // an instrument it must give a reason and leave the table empty.
        QVERIFY(!LogHeadRow::Insert(db, 1, RowClass::IntervalTrend, 1, r.head,
                                    std::span<const GasListRecord>(r.gases.data(), 4), nullptr, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(tst_LogHeadRow)
#include "tst_LogHeadRow.moc"
