// The interval-trend record as a member of the record family: defaults, tagged get/let, rows, order, searches.
#include "logger/logs/clsInterval.h"

#include <QTest>

namespace {

// Times on one fixed day, so that rows in these tests differ by seconds alone.
OleDate at(int h, int m, int s) { return OleDate::fromParts(2009, 3, 5, h, m, s); }
// A user ID that is unset or blank reads as sixteen dashes and an unset serial number as twenty,
// so an exchange of the two widths fails the defaults test.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

} // namespace

// Works on records in memory alone: a test builds a record from a fresh AppContext, changes it and
// reads it back through its getters.
class tst_clsInterval : public QObject
{
    Q_OBJECT
private slots:
    void newRecordDefaults()
    {
        AppContext ctx;
        ctx.DatabasePath = QStringLiteral("/some/Nivora.mdb");
        clsInterval r(ctx);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Dates).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Last).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::UserID).toString(), kDashes16);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), kDashes20);
        // An unknown kind answers Null, while a gas or row out of range answers Empty. The two are
        // told apart here and must stay so.
        QVERIFY(TaggedValue::IsNull(r.GasBaseInfo(18)));
        QCOMPARE(r.GasListInfo(0, GasListKind::Full).toFloat(), -101.0f);
        QCOMPARE(r.GasListInfo(0, GasListKind::Enable).toBool(), false);
        QVERIFY(TaggedValue::IsNull(r.GasListInfo(0, 16)));
        // Slot 4 is filled by the parsers but never shown.
        r.Gases()[4].Name = QStringLiteral("H2");
        QVERIFY(TaggedValue::IsEmpty(r.GasListInfo(4, GasListKind::Name)));
        QVERIFY(TaggedValue::IsEmpty(r.GasListInfo(-1, GasListKind::Name)));
        QVERIFY(!r.setGasListInfo(4, GasListKind::Name, QStringLiteral("x")));
        QCOMPARE(r.DatabasePath(), ctx.DatabasePath);
        // With no rows, the date of row 0 still reads as 0.0, whereas its gas value is Empty.
        QCOMPARE(r.DateTimes(0).value(), 0.0);
        QVERIFY(TaggedValue::IsEmpty(r.GasValue(0, 0)));
    }

    // The last column is what the getter must give afterwards. For a refused value that is the
    // default, which shows that a failed let changes nothing.
    void headerLet_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QVariant>("after");
        const QDateTime when(QDate(2009, 3, 5), QTime(14, 7, 9), Qt::UTC);
        QTest::newRow("name") << 0 << QVariant(QStringLiteral("iv1")) << true << QVariant(QStringLiteral("iv1"));
        QTest::newRow("log number text") << 1 << QVariant(QStringLiteral("12")) << true << QVariant(12);
        // 40000 is above the signed 16-bit limit of 32767. It is refused rather than wrapped to a
        // negative number, and the field stays 0.
        QTest::newRow("log number overflow") << 1 << QVariant(40000) << false << QVariant(0);
        QTest::newRow("log number no number") << 1 << QVariant(QStringLiteral("x")) << false << QVariant(0);
        QTest::newRow("start date") << 2 << QVariant(when) << true << QVariant(when);
        QTest::newRow("start no date") << 2 << QVariant(QStringLiteral("x")) << false
                                       << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("end is never let") << 3 << QVariant(when) << false
                                          << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("blank user") << 4 << QVariant(QStringLiteral("  ")) << true << QVariant(kDashes16);
        QTest::newRow("station trimmed") << 5 << QVariant(QStringLiteral(" S1 ")) << true << QVariant(QStringLiteral("S1"));
        // Rounding half up would also give 60 here. The sampling row below tells the two rules
        // apart, since 2.5 must become 2 and not 3.
        QTest::newRow("interval half to even") << 8 << QVariant(59.5) << true << QVariant(60);
        QTest::newRow("interval no number") << 8 << QVariant(QStringLiteral("1m")) << false << QVariant(0);
        QTest::newRow("sampling") << 9 << QVariant(2.5) << true << QVariant(QVariant::fromValue<qint16>(2));
        QTest::newRow("sampling overflow") << 9 << QVariant(70000) << false << QVariant(QVariant::fromValue<qint16>(0));
        // The text is read as a real first and then rounded, so "1.5" gives 2; reading it straight
        // as an integer would refuse it.
        QTest::newRow("range through a real") << 12 << QVariant(QStringLiteral("1.5")) << true << QVariant(2);
        QTest::newRow("last range") << 17 << QVariant(-121) << true << QVariant(-121);
        // 17 is the last kind, so 18 is refused by the setter and reads back as Null.
        QTest::newRow("no such kind") << 18 << QVariant(1) << false << TaggedValue::Null();
    }
    void headerLet()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QVariant, after);
        AppContext ctx;
        clsInterval r(ctx);
        QCOMPARE(r.setGasBaseInfo(kind, value), taken);
        const QVariant got = r.GasBaseInfo(kind);
        QCOMPARE(got.isNull(), after.isNull());
        if (!after.isNull()) {
            // The types are compared first because QVariant equality converts between number
            // types: an int 2 would pass as equal to a qint16 2.
            QCOMPARE(got.typeId(), after.typeId());
            QCOMPARE(got, after);
        }
    }

    void gasListLet_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("point") << int(GasListKind::Point) << QVariant(QStringLiteral("2")) << true
                               << QVariant(QVariant::fromValue<qint16>(2));
        QTest::newRow("enable word") << int(GasListKind::Enable) << QVariant(QStringLiteral("True")) << true << QVariant(true);
        QTest::newRow("enable number") << int(GasListKind::Enable) << QVariant(0) << true << QVariant(false);
        // The refused text leaves -101, the mark for no value, and not 0, which would look like a
        // reading.
        QTest::newRow("full no number") << int(GasListKind::Full) << QVariant(QStringLiteral("x")) << false << QVariant(-101.0f);
        QTest::newRow("ratio no number") << int(GasListKind::Ratio) << QVariant(QStringLiteral("x")) << false << QVariant(-101.0f);
        // A plain number is not taken as a date, although an OleDate is itself held as a number of
        // days.
        QTest::newRow("max date no date") << int(GasListKind::MaxDate) << QVariant(5) << false
                                          << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("twa") << int(GasListKind::Twa) << QVariant(12.5) << true << QVariant(12.5f);
    }
    void gasListLet()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QVariant, after);
        AppContext ctx;
        clsInterval r(ctx);
        // Index 3 is the last gas that can be reached; index 4 is refused, as the defaults test
        // shows.
        QCOMPARE(r.setGasListInfo(3, kind, value), taken);
        QCOMPARE(r.GasListInfo(3, kind), after);
    }

    void eventsShareARowPerGas()
    {
        AppContext ctx;
        clsInterval r(ctx);
        const OleDate t = at(10, 0, 0);
        QCOMPARE(r.AddEvents(0, t, -104, t), 0);
        // Gas 1 has no event yet at this moment, so it goes into the free cell of row 0 and the
        // count stays at one.
        QCOMPARE(r.AddEvents(1, t, -103, t), 0);
        QCOMPARE(r.EventCount(), 1);
        QCOMPARE(r.GasEvent(0, 0).toFloat(), -104.0f);
        QCOMPARE(r.GasEvent(1, 0).toFloat(), -103.0f);
        // A second event of the same gas at the same moment opens a row of its own.
        QCOMPARE(r.AddEvents(0, t, -105, t), 1);
        QCOMPARE(r.EventCount(), 2);
        // The new row starts with -101 for the gases that took no part in it, so nothing is
        // carried over from row 0.
        for (int g = 1; g < 4; ++g)
            QCOMPARE(r.GasEvent(g, 1).toFloat(), -101.0f);
        // A gas that does not exist answers -1 and must not open a row.
        QCOMPARE(r.AddEvents(5, t, -104, t), -1);
        QCOMPARE(r.EventCount(), 2);
    }

    void fullTablesRefuseWithoutChange()
    {
        AppContext ctx;
        clsInterval r(ctx);
        // Each date is a day later than the one before, so no event can share a row and the
        // returned index equals the loop counter.
        for (int i = 0; i < clsInterval::kEventRows; ++i)
            QCOMPARE(r.AddEvents(0, OleDate(40000.0 + i), -104, OleDate()), i);
        QCOMPARE(r.AddEvents(0, OleDate(39000.0), -104, OleDate()), -1);
        QCOMPARE(r.EventCount(), clsInterval::kEventRows);
        QVERIFY(!r.setEventCount(clsInterval::kEventRows + 1));
        QVERIFY(!r.setDataCount(54000));
        QCOMPARE(r.DataCount(), 0);
        // 53999 is the largest count taken, one below the refused 54000. The date one past the
        // last row can still be read and gives 0.0, while the last row, 53998, holds a gas value.
        QVERIFY(r.setDataCount(53999));
        QCOMPARE(r.DateTimes(53999).value(), 0.0);
        QVERIFY(!TaggedValue::IsEmpty(r.GasValue(0, 53998)));
    }

    void valuesReuseTheRowOfTheirTime()
    {
        AppContext ctx;
        clsInterval r(ctx);
        QCOMPARE(r.AddValue(0, at(10, 0, 0), 1.5f), 0);
        // The same gas at the same time overwrites its value, 1.5 becoming 2.5. Events differ:
        // there the second one opens a row.
        QCOMPARE(r.AddValue(0, at(10, 0, 0), 2.5f), 0);
        QCOMPARE(r.AddValue(2, at(10, 0, 1), 3.0f), 1);
        QCOMPARE(r.DataCount(), 2);
        QCOMPARE(r.GasValue(0, 0).toFloat(), 2.5f);
        QCOMPARE(r.GasValue(0, 1).toFloat(), -101.0f);
        QCOMPARE(r.DateTimes(r.DataCount()).value(), 0.0);
    }

    void getOrderPutsValuesFirstAtEqualSeconds()
    {
        AppContext ctx;
        clsInterval r(ctx);
        r.AddValue(0, at(10, 0, 0), 1);
        r.AddValue(0, at(10, 0, 10), 2);
        r.AddEvents(0, at(10, 0, 10), -104, OleDate());
        r.setGetOrder(0);
        QList<qint32> order;
        for (int i = 0; i < 4; ++i)
            order << r.getOrder();
        // The walk merges both tables by time. A positive number is a value row plus one, a
        // negative one an event row plus one with the sign turned, and 0 is the end. At 10:00:10
        // value row 1 gives 2 before event row 0 gives -1.
        QCOMPARE(order, (QList<qint32>{1, 2, -1, 0}));
    }

    void searches()
    {
        AppContext ctx;
        clsInterval r(ctx);
        r.AddValue(0, at(10, 0, 5), 1);
        r.AddValue(1, at(10, 0, 5), 1); // same row
        r.AddValue(0, at(10, 0, 7), 1);
        // The answer is the next row later than the given time: row 0 from 10:00:00, row 1 from
        // 10:00:05, and -1 once no row is later.
        QCOMPARE(r.SerchDatas(at(10, 0, 0), 0), 0);
        QCOMPARE(r.SerchDatas(at(10, 0, 5), 0), 1);
        QCOMPARE(r.SerchDatas(at(10, 0, 7), 0), -1);

        clsInterval ties(ctx);
        // Rows with equal times are set by hand, because AddValue would put both into one row. Of
        // the two at 10:00:05 the search must answer the last, row 1.
        ties.setDataCount(3);
        ties.setDateTimes(0, at(10, 0, 5));
        ties.setDateTimes(1, at(10, 0, 5));
        ties.setDateTimes(2, at(10, 0, 7));
        QCOMPARE(ties.SerchDatas(at(10, 0, 0), 0), 1);

        // At the same second the search answers the event.
        r.AddEvents(2, at(10, 0, 5), -103, OleDate());
        // The answers are coded as in getOrder. From 10:00:00 the next moment holds value row 0
        // and event row 0, and the event wins with -1; from 10:00:05 only value row 1 is left,
        // giving 2.
        QCOMPARE(r.SerchValue(at(10, 0, 0)), -1);
        QCOMPARE(r.SerchValue(at(10, 0, 5)), 2);
        // A day in 1998 lies before all entries, yet it answers 0 like a day after them, not the
        // first entry.
        QCOMPARE(r.SerchValue(OleDate::fromParts(1998, 1, 1)), 0);
        QCOMPARE(r.SerchValue(OleDate::fromParts(2199, 1, 1)), 0);
    }

    // The answer does not follow the size of the codes: over a stored -103, -102 goes in and -104
    // does not, yet -107 replaces a stored -104.
    void priorityEvent_data()
    {
        QTest::addColumn<int>("newCode");
        QTest::addColumn<float>("stored");
        QTest::addColumn<bool>("replaces");
        // -101 means that the cell holds no event, so the new code always goes in.
        QTest::newRow("nothing stored") << -104 << -101.0f << true;
        QTest::newRow("not a status") << -170 << -105.0f << true;
        QTest::newRow("warning by normal") << -102 << -103.0f << true;
        QTest::newRow("warning by alarm") << -104 << -103.0f << false;
        QTest::newRow("alarm by over") << -107 << -104.0f << true;
        QTest::newRow("alarm by warning") << -103 << -104.0f << false;
        QTest::newRow("stel stays") << -104 << -105.0f << false;
        QTest::newRow("twa by stel") << -105 << -106.0f << true;
        QTest::newRow("over by twa") << -106 << -107.0f << true;
        QTest::newRow("over by alarm") << -104 << -107.0f << false;
        QTest::newRow("normal replaced") << -103 << -102.0f << true;
    }
    void priorityEvent()
    {
        QFETCH(int, newCode);
        QFETCH(float, stored);
        QFETCH(bool, replaces);
        QCOMPARE(clsInterval::priorityEvent(newCode, stored), replaces);
    }

    void clearDatasKeepsWhatTheFamilyKeeps()
    {
        AppContext ctx;
        clsInterval r(ctx);
        clsInstrument inst;
        r.setInstrument(&inst);
        r.setKey(QStringLiteral("1 L"));
        r.setSeqNo(7);
        r.setError(true);
        r.setDuplicate(true);
        r.setValueCount(12);
        r.setGasBaseInfo(LogHeadKind::LogNo, 3);
        r.setGasBaseInfo(LogHeadKind::Names, QStringLiteral("iv1"));
        r.setBaseDate(at(1, 0, 0));
        r.Gases()[4].Name = QStringLiteral("H2");
        r.AddValue(0, at(10, 0, 0), 4.0f);
        // Clearing resets identity, flags, names and the row count, but leaves the log number,
        // base date, gas names and instrument. ValueCount is a counter apart from DataCount and
        // keeps its 12.
        r.ClearDatas();
        QCOMPARE(r.Key(), QString());
        QCOMPARE(r.SeqNo(), qint64(0));
        QVERIFY(!r.Error());
        QVERIFY(!r.Duplicate());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QString());
        QCOMPARE(r.DataCount(), 0);
        QCOMPARE(r.ValueCount(), 12);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LogNo).toInt(), 3);
        QCOMPARE(r.BaseDate(), at(1, 0, 0));
        QCOMPARE(r.Gas(4).Name, QStringLiteral("H2"));
        QCOMPARE(r.Instrument(), &inst);
        // The rows keep their contents; only the count hides them.
        QVERIFY(r.setDataCount(1));
        QCOMPARE(r.GasValue(0, 0).toFloat(), 4.0f);
    }
};

// Runs the tests without a GUI. The moc file is included below because the Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_clsInterval)
#include "tst_clsInterval.moc"
