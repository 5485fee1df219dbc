// The history record: page records into dated rows of results, kinds kept apart, merging reply results.
#include "HistoryEventPages.h"
#include "LogsFixture.h"
#include "logger/logs/clsHistory.h"

#include <QTest>

using namespace dumpimage;

namespace {

// The start date that the page builder gives a header by default. Tests that need another row date
// set h.start themselves.
const OleDate kPageDate = OleDate::fromParts(2009, 3, 5, 14, 0, 0);

// A header with CH4 (1 decimal) in slot 0, OXY (0 decimals) in slot 1, nothing in slots 2 to 4.
Header twoGases()
{
    Header h;
    // The low digit of the type less 2 is the slot, so 0x43 is slot 1. The low digit of the last
    // byte is the number of decimals.
    h.gases = {Gas(0x02, "CH4", 0x11), Gas(0x43, "OXY", 0x00)};
    return h;
}

// Parses the page's header and its records up to the end mark, as the image reader does.
bool parsePage(clsHistory& r, const QByteArray& page)
{
    // SetHeader and SetData both move pos past what they have read, so the calls have to come in
    // this order with the same variable.
    int pos = 0;
    if (!r.SetHeader(page, pos))
        return false;
    // Two bytes stand between the header and the first record.
    pos += 2;
    // The cast matters: where char is signed, the byte FF would compare as -1 and the end mark
    // would be missed.
    while (pos < page.size() && quint8(page[pos]) != 0xFF)
        if (!r.SetData(page, pos))
            return false;
    return true;
}

} // namespace

// Tests how a history record turns page bytes into rows, without storing anything. A row belongs
// to one date and one kind, calibration or bump test, and has a column per gas slot. Two ways lead
// into the table and follow different rules: SetData reads page records, and AddHistory merges
// results by date.
class tst_clsHistory : public QObject
{
    Q_OBJECT
private slots:
    // A new record reads as empty, not as zero: -101 stands for no value, and the serial number is
    // twenty dashes.
    void newRecord()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        QVERIFY(TaggedValue::IsNull(r.GasBaseInfo(LogHeadKind::Last)));
        QVERIFY(!r.setGasBaseInfo(LogHeadKind::Last, QDateTime::currentDateTime()));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), QString(20, QLatin1Char('-')));
        QCOMPARE(r.GasListInfo(0, GasListKind::Point).toInt(), -101);
        QVERIFY(TaggedValue::IsEmpty(r.GasListInfo(4, GasListKind::Name)));
        QCOMPARE(r.Dcount(), qint16(0));
        // The table has rows 0 to 300. Reading a column outside it gives -101 as well, while
        // writing outside it is refused.
        QCOMPARE(r.Before(0, 300), -101.0f);
        QCOMPARE(r.Before(5, 0), -101.0f);
        QVERIFY(!r.setBefore(0, 301, 1.0f));
        QVERIFY(!r.setDcount(302));
    }

    // A record starts with its type: the high digit is 6 for a calibration and 7 for a bump test,
    // and the low digit is the slot. Two 16-bit numbers follow, high byte first, then for a bump
    // test one byte with the result. With one decimal, 01 2C is 300 and gives 30.0.
    void records_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<float>("before");
        QTest::addColumn<float>("after");
        QTest::addColumn<float>("judge");
        QTest::addColumn<int>("sampling");
        QTest::newRow("calibration, 1 decimal") << ByteList({0x60, 0x01, 0x2C, 0x00, 0x05}) << 30.0f << 0.5f << 0.0f << 0;
        // FE FE is the one code recognised here. It becomes -118 and is not scaled by the
        // decimals.
        QTest::newRow("no value kept") << ByteList({0x60, 0xFE, 0xFE, 0x01, 0x2C}) << -118.0f << 30.0f << 0.0f << 0;
        // Alarm samples treat these two codes as special, but a history takes them as numbers:
        // 65535 gives 6553.5 and 56797 gives 5679.7.
        QTest::newRow("FF FF and DD DD are numbers") << ByteList({0x60, 0xFF, 0xFF, 0xDD, 0xDD}) << 6553.5f << 5679.7f
                                                     << 0.0f << 0;
        // The judgement is the result byte plus 1, so 1 is a pass and reads 2, and 0 is a fail and
        // reads 1. That leaves 0 for a row without judgement, such as a calibration.
        QTest::newRow("bump pass") << ByteList({0x70, 0x00, 0x0A, 0x00, 0x14, 0x01}) << 1.0f << 2.0f << 2.0f << 1;
        QTest::newRow("bump fail") << ByteList({0x70, 0x00, 0x0A, 0x00, 0x14, 0x00}) << 1.0f << 2.0f << 1.0f << 1;
    }
    void records()
    {
        QFETCH(QByteArray, record);
        QFETCH(float, before);
        QFETCH(float, after);
        QFETCH(float, judge);
        QFETCH(int, sampling);
        LogsFixture f;
        clsHistory r(*f.ctx);
        QVERIFY(parsePage(r, LogPage(twoGases(), record)));
        QCOMPARE(r.Dcount(), qint16(1));
        QCOMPARE(r.Dates(0), kPageDate);
        QCOMPARE(r.Before(0, 0), before);
        QCOMPARE(r.After(0, 0), after);
        QCOMPARE(r.Judge(0, 0), judge);
        QCOMPARE(r.GasName(0, 0), QStringLiteral("CH4"));
        // Sampling is 1 after a bump test and 0 after a calibration.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Sampling).toInt(), sampling);
        QCOMPARE(r.RowKind(0), sampling ? HistoryKind::BumpTest : HistoryKind::Calibration);
        // The other slots of the row stay cleared.
        QCOMPARE(r.Before(1, 0), -101.0f);
        QCOMPARE(r.Judge(1, 0), 0.0f);
    }

    // With no decimals the raw number is the value, so FF FF stays 65535 and is not taken for a
    // missing one.
    void pointZeroKeepsRawNumber()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        QVERIFY(parsePage(r, LogPage(twoGases(), ByteList({0x61, 0xFF, 0xFF, 0x00, 0x15}))));
        QCOMPARE(r.Before(1, 0), 65535.0f);
        QCOMPARE(r.After(1, 0), 21.0f);
        QCOMPARE(r.GasName(1, 0), QStringLiteral("OXY"));
    }

    // A record of a slot that the header doesn't describe is valid but has nowhere to go. It is
    // read and dropped, and that is not an error.
    void slotWithoutGasBlockIsSkipped_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("sampling");
        QTest::newRow("calibration of slot 2") << ByteList({0x62, 0, 1, 0, 2}) << 0;
        QTest::newRow("bump test of slot 4") << ByteList({0x74, 0, 1, 0, 2, 1}) << 1;
    }
    void slotWithoutGasBlockIsSkipped()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, sampling);
        LogsFixture f;
        clsHistory r(*f.ctx);
        const QByteArray page = LogPage(twoGases(), record);
        int pos = 0;
        QVERIFY(r.SetHeader(page, pos));
        pos += 2;
        const int start = pos;
        QVERIFY(r.SetData(page, pos));
        // pos must pass the whole record, 5 bytes for a calibration and 6 for a bump test, or the
        // next record would be read from the middle of this one.
        QCOMPARE(pos, start + record.size());
        QCOMPARE(r.Dcount(), qint16(0));
        // The kind is noted even though no row is opened. The store uses it to choose the header
        // for a history without rows.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Sampling).toInt(), sampling);
    }

    // Both kinds carry the same date here, so the date alone can't decide the row. The third
    // record has to go back to row 0 although the bump test has opened row 1 in between.
    void mixedPageKeepsKindsApart()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        Header h = twoGases();
        h.gases << Gas(0x04, "H2S", 0x20);
        // Calibration of slot 0, a bump test of slot 1, calibration of slot 2: one row of each kind.
        QVERIFY(parsePage(r, LogPage(h, ByteList({0x60, 0, 10, 0, 20, 0x71, 0, 30, 0, 40, 1, 0x62, 0, 50, 0, 60}))));
        QCOMPARE(r.Dcount(), qint16(2));
        QCOMPARE(r.RowKind(0), HistoryKind::Calibration);
        // The raw 10 has one decimal and gives 1.0, while the 50 of slot 2 has none and stays 50.
        QCOMPARE(r.Before(0, 0), 1.0f);
        QCOMPARE(r.Before(2, 0), 50.0f);
        QCOMPARE(r.Before(1, 0), -101.0f);
        QCOMPARE(r.RowKind(1), HistoryKind::BumpTest);
        QCOMPARE(r.Before(1, 1), 30.0f);
        QCOMPARE(r.Judge(1, 1), 2.0f);
        QCOMPARE(r.Before(0, 1), -101.0f);
        QCOMPARE(r.Dates(1), kPageDate);
        // Sampling follows the last record read, a calibration, so it says nothing about the other
        // rows. RowKind has to be asked for each row.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Sampling).toInt(), 0);
    }

    // Three pages go into the same record, and each change of date opens a row. The dates need not
    // rise.
    void pagesOfOtherDatesOpenRows()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        Header a = twoGases();
        Header b = twoGases();
        b.start = DateBytes(9, 4, 1, 8, 0, 0);
        const QByteArray cal = ByteList({0x60, 0, 1, 0, 2});
        QVERIFY(parsePage(r, LogPage(a, cal)));
        QVERIFY(parsePage(r, LogPage(b, cal)));
        // Only the last row is looked at: the first date again opens a third row.
        QVERIFY(parsePage(r, LogPage(a, cal)));
        QCOMPARE(r.Dcount(), qint16(3));
        QCOMPARE(r.Dates(2), kPageDate);
    }

    // Two of the types name slot 5, past the last slot 4, and 0x5F lies below the calibration
    // types.
    void badRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("type 0x65") << ByteList({0x65, 0, 1, 0, 2});
        QTest::newRow("type 0x5F") << ByteList({0x5F, 0, 1, 0, 2});
        QTest::newRow("type 0x75") << ByteList({0x75, 0, 1, 0, 2, 1});
    }
    void badRecords()
    {
        QFETCH(QByteArray, record);
        LogsFixture f;
        clsHistory r(*f.ctx);
        const QByteArray page = LogPage(twoGases(), record);
        int pos = 0;
        QVERIFY(r.SetHeader(page, pos));
        pos += 2;
        QVERIFY(!r.SetData(page, pos));
        // A refused record leaves pos where it was, at the first record, and opens no row.
        QCOMPARE(pos, FirstRecord(twoGases()));
        QVERIFY(!r.LastError().isEmpty());
        QCOMPARE(r.Dcount(), qint16(0));
    }

    // The page ends in the middle of a record: a bump test takes 6 bytes and only 3 are left.
    // SetData has to notice this before it opens a row.
    void recordPastThePageFails()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        const QByteArray page = LogPage(twoGases(), {});
        int pos = 0;
        QVERIFY(r.SetHeader(page, pos));
        QByteArray cut = page.left(page.size() - 3) + ByteList({0x70, 0, 1});
        pos = cut.size() - 3;
        QVERIFY(!r.SetData(cut, pos));
        QCOMPARE(r.Dcount(), qint16(0));
    }

    void rowTableEndsAt301()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        Header h = twoGases();
        const QByteArray cal = ByteList({0x60, 0, 1, 0, 2});
        for (int i = 0; i < clsHistory::kRows; ++i) {
            // Makes a different date for each page, so that each opens a row: the day runs from 1
            // to 28, then the month moves on. The last page, i = 300, is dated 21 November.
            h.start = DateBytes(9, 1 + i / 28 % 12, 1 + i % 28, 0, 0, i / 336);
            QVERIFY(parsePage(r, LogPage(h, cal)));
        }
        QCOMPARE(r.Dcount(), qint16(301));
        h.start = DateBytes(20, 1, 1, 0, 0, 0);
        // A new date would need row 302, so the page fails and the table stays as it is.
        QVERIFY(!parsePage(r, LogPage(h, cal)));
        QCOMPARE(r.Dcount(), qint16(301));
    }

    // Unlike SetData, AddHistory searches all rows for the date. The third call finds d1 in row 0
    // although d2 was added after it, and fills slot 1 there.
    void addHistoryMergesByDate()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        const OleDate d1 = OleDate::fromParts(2010, 1, 2, 3, 4, 5);
        const OleDate d2 = OleDate::fromParts(2010, 1, 3);
        QVERIFY(r.AddHistory(0, d1, 1.0f, 2.0f, QStringLiteral("CH4")));
        QVERIFY(r.AddHistory(0, d2, 3.0f, 4.0f, QStringLiteral("CH4")));
        // An earlier date is found wherever it stands.
        QVERIFY(r.AddHistory(1, d1, 5.0f, 6.0f, QStringLiteral("OXY")));
        QCOMPARE(r.Dcount(), qint16(2));
        QCOMPARE(r.Before(1, 0), 5.0f);
        QCOMPARE(r.GasName(1, 0), QStringLiteral("OXY"));
        // AddHistory takes no judgement, so the field keeps its cleared value.
        QCOMPARE(r.Judge(1, 0), 0.0f);
        QVERIFY(!r.AddHistory(5, d1, 1.0f, 1.0f, QString()));
    }

    // AddHistory stops at 300 rows, one fewer than the table holds. From then on it still returns
    // true but drops the result, so a caller can't learn from the return value that nothing was
    // added.
    void addHistoryStopsAt300Rows()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        for (int i = 0; i < 300; ++i)
            QVERIFY(r.AddHistory(0, OleDate(40000.0 + i), 1.0f, 1.0f, QString()));
        QCOMPARE(r.Dcount(), qint16(300));
        // Neither a new row nor a merge into an existing one.
        QVERIFY(r.AddHistory(1, OleDate(40000.0), 7.0f, 7.0f, QString()));
        QVERIFY(r.AddHistory(0, OleDate(50000.0), 7.0f, 7.0f, QString()));
        QCOMPARE(r.Dcount(), qint16(300));
        QCOMPARE(r.Before(1, 0), -101.0f);
    }

    // A judgement is kept as a whole number. A half goes to the even neighbour, so 2.5 and 1.5
    // both give 2, where rounding up would give 3 for the first.
    void judgeLetRoundsHalfToEven()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        QVERIFY(r.setJudge(0, 0, 2.5f));
        QCOMPARE(r.Judge(0, 0), 2.0f);
        QVERIFY(r.setJudge(0, 0, 1.5f));
        QCOMPARE(r.Judge(0, 0), 2.0f);
    }

    // Reading a header only fills fields. The range DD DD stays the plain number 56797, the names
    // stay empty, and neither a file nor the year folder is made on disk.
    void headerKeepsRangesAsNumbers()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        Header h = twoGases();
        h.ranges = std::array<quint16, 6>{0xDDDD, 2, 3, 4, 5, 6};
        int pos = 0;
        QVERIFY(r.SetHeader(LogPage(h, {}), pos));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LEL_lo).toInt(), 56797);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QString());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QString());
        QVERIFY(f.DataFiles().isEmpty());
        QVERIFY(!QFileInfo::exists(f.ctx->DataFolder + QStringLiteral("/09")));
        QCOMPARE(r.Gas(1).Name, QStringLiteral("OXY"));
    }
};

QTEST_GUILESS_MAIN(tst_clsHistory)
#include "tst_clsHistory.moc"
