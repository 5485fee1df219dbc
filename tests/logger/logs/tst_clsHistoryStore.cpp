// Histories into the database and back: one header per detector and kind, each date once, one transaction.
#include "HistoryEventPages.h"
#include "LogsFixture.h"
#include "logger/logs/clsHistory.h"

#include <QTest>

using namespace dumpimage;

namespace {

// Blank identities are stored as dashes: 16 for the user and the station, 20 for the serial
// number.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

// Headers that differ only in the serial number stand for different detectors. Both gases have one
// decimal, so a raw 30 is stored as 3.
Header detector(const QByteArray& serial = "A1234")
{
    Header h;
    h.serialNo = serial;
    h.gases = {Gas(0x02, "CH4", 0x11), Gas(0x03, "OXY", 0x01)};
    return h;
}

// A record filled from one page, ready to store.
std::unique_ptr<clsHistory> fromPage(LogsFixture& f, const Header& h, const QByteArray& records)
{
    // The instrument is set here because HistoryUpdate refuses a record without one.
    auto r = std::make_unique<clsHistory>(*f.ctx);
    r->setInstrument(&f.instrument);
    const QByteArray page = LogPage(h, records);
    int pos = 0;
    if (!r->SetHeader(page, pos))
        return nullptr;
    pos += 2;
    // The loop ends only at the end mark FF, so the page must contain it. LogPage puts it after
    // the records.
    while (quint8(page[pos]) != 0xFF)
        if (!r->SetData(page, pos))
            return nullptr;
    return r;
}

// Before and after of slot 0 are 1 and 2, and those of slot 1 are 3 and 4. The bump test covers
// slot 0 only and is a pass.
const QByteArray kCalibration = ByteList({0x60, 0, 10, 0, 20, 0x61, 0, 30, 0, 40});
const QByteArray kBump = ByteList({0x70, 0, 10, 0, 20, 1});

} // namespace

// Tests HistoryUpdate and ReLoad against a real database. A detector has one header in Log_Head
// per kind, type 3 for calibrations and type 10 for bump tests. The rows lie in cHistory or Bump
// and point to their header through RelNo. Each test starts with a new fixture, so SeqNo counts
// from 1.
class tst_clsHistoryStore : public QObject
{
    Q_OBJECT
private slots:
    void calibrationStore()
    {
        LogsFixture f;
        QVERIFY(f.ok);
        auto r = fromPage(f, detector(), kCalibration);
        QVERIFY(r);
        // Taken before the store as the lower limit for the header's date. The check allows one
        // second less, because the stored text holds whole seconds and may be just below this
        // time.
        const OleDate before = OleDate::now();
        QVERIFY2(r->HistoryUpdate(), qPrintable(r->LastError()));
        QCOMPARE(f.Column("Log_Head", "Names"), QStringList{"Calibration Histories"});
        QCOMPARE(f.Column("Log_Head", "Types"), QStringList{"3"});
        QCOMPARE(f.Column("Log_Head", "FolderID"), QStringList{"-----"});
        QCOMPARE(f.Column("Log_Head", "RomNum"), QStringList{"4321"});
        QCOMPARE(f.Column("Log_Head", "Last"), QStringList{"NULL"});
        // The header is dated with the store, not with the history.
        QVERIFY(OleDate::fromIsoText(f.Column("Log_Head", "Dates").value(0)).value() >= before.value() - 1.0 / 86400);
        QCOMPARE(f.Column("cHistory", "RelNo"), QStringList{"1"});
        QCOMPARE(f.Column("cHistory", "Dates"), QStringList{"2009-03-05 14:00:00"});
        QCOMPARE(f.Column("cHistory", "Gas1Before"), QStringList{"1"});
        QCOMPARE(f.Column("cHistory", "Gas2After"), QStringList{"4"});
        // A slot without a gas block is stored as -101, not as 0 or NULL.
        QCOMPARE(f.Column("cHistory", "Gas3Before"), QStringList{"-101"});
        QCOMPARE(f.Column("cHistory", "Gas1Name"), QStringList{"CH4"});
        // Empty gas names and units: empty texts in the rows, one space in the header.
        QCOMPARE(f.Column("cHistory", "Gas3Name"), QStringList{""});
        QCOMPARE(f.Column("cHistory", "Gas3Unit"), QStringList{""});
        QCOMPARE(f.Column("Log_Head", "Gas3Name"), QStringList{" "});
        QCOMPARE(f.RowCount("Bump"), qint64(0));
    }

    // Storing again replaces the header but has to keep its SeqNo, as the rows already stored
    // point to it through RelNo. With a new number the rows of A1234 would lose their header.
    void secondStoreAddsNothingAndKeepsSeqNo()
    {
        LogsFixture f;
        // Another detector's row first, so the history's SeqNo is not simply the highest.
        QVERIFY(fromPage(f, detector("OTHER"), kCalibration)->HistoryUpdate());
        auto r = fromPage(f, detector(), kCalibration);
        QVERIFY(r->HistoryUpdate());
        QVERIFY(fromPage(f, detector("THIRD"), kCalibration)->HistoryUpdate());
        QVERIFY(r->HistoryUpdate());
        // A1234 keeps number 2 between the other two detectors, and there is still one row per
        // detector.
        QCOMPARE(f.Column("Log_Head", "SeqNo"), (QStringList{"1", "2", "3"}));
        QCOMPARE(f.Column("Log_Head", "SerialNo"), (QStringList{"OTHER", "A1234", "THIRD"}));
        QCOMPARE(f.Column("cHistory", "RelNo"), (QStringList{"1", "2", "3"}));
    }

    // The header describes the page stored last, while the rows of all pages gather under it, each
    // date once.
    void pagesOfOneDetectorShareTheHeader()
    {
        LogsFixture f;
        QVERIFY(fromPage(f, detector(), kCalibration)->HistoryUpdate());
        Header later = detector();
        later.start = DateBytes(9, 6, 1, 8, 0, 0);
        // The interval marks which page the header came from.
        later.interval = 120;
        // The second page repeats the first date and adds a new one.
        QVERIFY(fromPage(f, later, kCalibration)->HistoryUpdate());
        QCOMPARE(f.Column("Log_Head", "Interval"), QStringList{"120"});
        // Storing the first page again sets the interval back to 60, even though this page is
        // older. Its date is already there, so no row is added.
        QVERIFY(fromPage(f, detector(), kCalibration)->HistoryUpdate());
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QCOMPARE(f.Column("Log_Head", "Interval"), QStringList{"60"});
        QCOMPARE(f.Column("cHistory", "Dates"), (QStringList{"2009-03-05 14:00:00", "2009-06-01 08:00:00"}));
        QCOMPARE(f.Column("cHistory", "SeqNo"), (QStringList{"1", "2"}));
    }

    // The serial number is part of what identifies a header. If it were left out, the second
    // detector would take over the header of the first, and its row, having the same date, would
    // be dropped.
    void detectorsDifferingOnlyInSerialNumber()
    {
        LogsFixture f;
        QVERIFY(fromPage(f, detector("A1234"), kCalibration)->HistoryUpdate());
        QVERIFY(fromPage(f, detector("A1235"), kCalibration)->HistoryUpdate());
        QCOMPARE(f.Column("Log_Head", "SeqNo"), (QStringList{"1", "2"}));
        QCOMPARE(f.Column("cHistory", "RelNo"), (QStringList{"1", "2"}));
    }

    // Both rows have the same date, and the bump test covers slot 0 only, so a mix-up between the
    // tables would show in the columns of gas 2.
    void bumpTestsAndCalibrationsApart()
    {
        LogsFixture f;
        // A page with both kinds: each goes to its own table under its own header.
        auto r = fromPage(f, detector(), kCalibration + kBump);
        // The last record was a bump test, so Sampling is 1. The calibration row must still reach
        // cHistory, which means the store can't go by this field alone.
        QCOMPARE(r->GasBaseInfo(LogHeadKind::Sampling).toInt(), 1);
        QVERIFY(r->HistoryUpdate());
        QCOMPARE(f.Column("Log_Head", "Types"), (QStringList{"3", "10"}));
        QCOMPARE(f.Column("Log_Head", "Names"), (QStringList{"Calibration Histories", "Bump Test"}));
        QCOMPARE(f.Column("cHistory", "Gas1Before"), QStringList{"1"});
        QCOMPARE(f.Column("cHistory", "Gas2Before"), QStringList{"3"});
        QCOMPARE(f.Column("cHistory", "RelNo"), QStringList{"1"});
        // RelNo is 2 because the bump tests have a header of their own, the second one stored.
        QCOMPARE(f.Column("Bump", "RelNo"), QStringList{"2"});
        QCOMPARE(f.Column("Bump", "Gas1Before"), QStringList{"1"});
        QCOMPARE(f.Column("Bump", "Gas1Judge"), QStringList{"2"});
        // The calibration result of gas 2 is no bump-test result.
        QCOMPARE(f.Column("Bump", "Gas2Before"), QStringList{"-101"});
        QCOMPARE(f.Column("Bump", "Gas2Judge"), QStringList{"0"});
        QCOMPARE(f.Column("Bump", "Dates"), QStringList{"2009-03-05 14:00:00"});
    }

    // With no rows to tell the kind, the header takes it from Sampling, which the dropped bump
    // record set to 1. Type 10 is therefore written although Bump stays empty.
    void historyWithoutRowsRenewsItsHeader()
    {
        LogsFixture f;
        // Only a bump record of a slot without gas block: no rows, a bump-test header.
        auto r = fromPage(f, detector(), ByteList({0x72, 0, 1, 0, 2, 1}));
        QCOMPARE(r->Dcount(), qint16(0));
        QVERIFY(r->HistoryUpdate());
        QCOMPARE(f.Column("Log_Head", "Types"), QStringList{"10"});
        QCOMPARE(f.RowCount("Bump"), qint64(0));
    }

    // Quotes must survive the store, the lookup and the reload unchanged. Empty texts and texts of
    // spaces alone turn into dashes.
    void identitiesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("quotes") << QByteArray("O'Neil") << QByteArray("ST 'A'") << QByteArray("X'1")
                                << QStringList{"O'Neil", "ST 'A'", "X'1"};
        QTest::newRow("blank") << QByteArray() << QByteArray("  ") << QByteArray()
                               << QStringList{kDashes16, kDashes16, kDashes20};
    }
    void identitiesRoundTrip()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, station);
        QFETCH(QByteArray, serial);
        QFETCH(QStringList, stored);
        LogsFixture f;
        Header h = detector(serial);
        h.userId = user;
        h.stationId = station;
        QVERIFY(fromPage(f, h, kCalibration)->HistoryUpdate());
        // A second store finds the header by the same identities.
        QVERIFY(fromPage(f, h, kCalibration)->HistoryUpdate());
        // One header after two stores shows that the lookup uses the identity as it is stored. If
        // the second store searched for the empty text instead of the dashes, it would miss the
        // header and add another.
        QCOMPARE(f.Column("Log_Head", "UserID"), QStringList{stored[0]});
        QCOMPARE(f.Column("cHistory", "StationID"), QStringList{stored[1]});
        QCOMPARE(f.Column("cHistory", "SerialNo"), QStringList{stored[2]});
        clsHistory back(*f.ctx);
        back.setSeqNo(1);
        QVERIFY(back.ReLoad());
        QCOMPARE(back.GasBaseInfo(LogHeadKind::UserID).toString(), stored[0]);
        QCOMPARE(back.GasBaseInfo(LogHeadKind::StationID).toString(), stored[1]);
        QCOMPARE(back.GasBaseInfo(LogHeadKind::SerialNo).toString(), stored[2]);
        QCOMPARE(back.DataCount(), 1);
    }

    // Replacing the header and adding the rows form one transaction. The store fails at the rows,
    // after the old header has been deleted.
    void failedStoreKeepsTheHeader()
    {
        LogsFixture f;
        QVERIFY(fromPage(f, detector(), kCalibration)->HistoryUpdate());
        {
            // The inner block closes this connection before the store opens the database itself.
            platform::Db db(f.ctx->DatabasePath);
            QVERIFY(db.exec(QStringLiteral("DROP TABLE cHistory")));
        }
        Header later = detector();
        later.start = DateBytes(9, 6, 1, 8, 0, 0);
        auto r = fromPage(f, later, kCalibration);
        QVERIFY(!r->HistoryUpdate());
        QVERIFY(!r->LastError().isEmpty());
        // The delete of the old header went back with the failed insert of the rows.
        QCOMPARE(f.Column("Log_Head", "SeqNo"), QStringList{"1"});
        QCOMPARE(f.Column("Log_Head", "Interval"), QStringList{"60"});
    }

    // Both conditions are checked before anything is written. A missing database is a failure and
    // must not be replaced by an empty new file.
    void storeNeedsInstrumentAndDatabase()
    {
        LogsFixture f;
        auto r = fromPage(f, detector(), kCalibration);
        r->setInstrument(nullptr);
        QVERIFY(!r->HistoryUpdate());
        QCOMPARE(f.RowCount("Log_Head"), qint64(0));
        r->setInstrument(&f.instrument);
        QVERIFY(QFile::remove(f.ctx->DatabasePath));
        QVERIFY(!r->HistoryUpdate());
        QVERIFY(!QFile::exists(f.ctx->DatabasePath));
    }

    // The months are stored in the order 3, 9, 6 under one header, so neither the order of storing
    // nor its reverse passes for the order by date.
    void reloadNewestFirst()
    {
        LogsFixture f;
        Header h = detector();
        for (int m : {3, 9, 6}) {
            h.start = DateBytes(9, m, 1, 8, 0, 0);
            QVERIFY(fromPage(f, h, kBump)->HistoryUpdate());
        }
        clsHistory r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.DataCount(), 3);
        QCOMPARE(r.Dates(0), OleDate::fromParts(2009, 9, 1, 8, 0, 0));
        QCOMPARE(r.Dates(2), OleDate::fromParts(2009, 3, 1, 8, 0, 0));
        // Row 2 is March, the oldest. The judgement comes back from the Bump table as stored.
        QCOMPARE(r.Judge(0, 2), 2.0f);
        QCOMPARE(r.GasName(0, 1), QStringLiteral("CH4"));
        // The kind of the rows follows from the type in the header. The Sampling field is no guide
        // after a reload, because it stays 0.
        QCOMPARE(r.RowKind(0), HistoryKind::BumpTest);
        QCOMPARE(r.GasListInfo(1, GasListKind::Name).toString(), QStringLiteral("OXY"));
        QCOMPARE(r.GasListInfo(0, GasListKind::Full).toFloat(), 100.0f);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QStringLiteral("-----"));
        // Not read back: rows held and kind.
        QCOMPARE(r.Dcount(), qint16(0));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Sampling).toInt(), 0);
    }

    // There are 302 rows for a table of 301. The oldest one, dated March 2009, has to go, and not
    // the one that was inserted last.
    void reloadKeepsTheNewest301()
    {
        LogsFixture f;
        QVERIFY(fromPage(f, detector(), kCalibration)->HistoryUpdate());
        {
            platform::Db db(f.ctx->DatabasePath);
            // Day 40000 is in July 2009, so these rows are all newer than the calibration stored
            // first. Gas1Before holds the day's index, which shows in the checks which row was
            // loaded. SeqNo starts at 2 because 1 is taken.
            for (int i = 0; i < 301; ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Before) VALUES (?, 1, ?, ?)"),
                                {i + 2, OleDate(40000.0 + i).toIsoText(), i}));
        }
        clsHistory r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.DataCount(), 301);
        QCOMPARE(r.Before(0, 0), 300.0f);
        QCOMPARE(r.Before(0, 300), 0.0f);
        QCOMPARE(r.Dates(300), OleDate(40000.0));
    }

    // Loads a header and a row in which almost all columns are NULL, and checks what takes their
    // place.
    void reloadNullDefaults()
    {
        LogsFixture f;
        {
            platform::Db db(f.ctx->DatabasePath);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Gas1Name) VALUES (7, 3, 'CO')")));
            // RelNo 7 ties the row to the header above; its own SeqNo plays no part in the lookup.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo) VALUES (1, 7)")));
        }
        clsHistory r(*f.ctx);
        // Set beforehand to show that the reload leaves the judgement of a calibration alone.
        r.setJudge(0, 0, 2.0f);
        r.setSeqNo(7);
        const OleDate before = OleDate::now();
        QVERIFY(r.ReLoad());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::UserID).toString(), kDashes16);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), kDashes20);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QStringLiteral("00/00"));
        // A missing date becomes the current time, in the header and in the row alike.
        QVERIFY(r.Header().Dates.value() >= before.value() - 1.0 / 86400);
        QCOMPARE(r.GasListInfo(0, GasListKind::Name).toString(), QStringLiteral("CO"));
        QCOMPARE(r.GasListInfo(0, GasListKind::Unit).toString(), QString());
        // A gas without an enable flag counts as enabled.
        QCOMPARE(r.GasListInfo(0, GasListKind::Enable).toBool(), true);
        QCOMPARE(r.GasListInfo(0, GasListKind::Point).toInt(), -101);
        QCOMPARE(r.DataCount(), 1);
        QVERIFY(r.Dates(0).value() >= before.value() - 1.0 / 86400);
        QCOMPARE(r.Before(0, 0), -101.0f);
        QCOMPARE(r.GasName(0, 0), QString());
        // A calibration history reads no judgement.
        QCOMPARE(r.Judge(0, 0), 2.0f);
    }

    // Uses one record for several reloads, so that leftovers from the one before would show.
    void headerWithoutRowsShowsNoRows()
    {
        LogsFixture f;
        QVERIFY(fromPage(f, detector("A1"), kCalibration)->HistoryUpdate());
        QVERIFY(fromPage(f, detector("A2"), ByteList({0x72, 0, 1, 0, 2, 1}))->HistoryUpdate());
        clsHistory r(*f.ctx);
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.DataCount(), 1);
        r.setSeqNo(2);
        QVERIFY(r.ReLoad());
        // The rows of A1 must be gone once a header without rows is loaded, or they would appear
        // as results of A2.
        QCOMPARE(r.DataCount(), 0);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), QStringLiteral("A2"));
        // No header and no rows: nothing changes.
        r.setSeqNo(99);
        // An unknown number is not an error: the reload returns true, and the record still shows
        // A2.
        QVERIFY(r.ReLoad());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), QStringLiteral("A2"));
    }

    // Without a database ReLoad returns true and leaves the record as it was, while HistoryUpdate
    // fails in the same situation. The folder stays empty and does not get the 00/00 used for
    // NULL, and no database file is made.
    void reloadWithoutDatabaseChangesNothing()
    {
        LogsFixture f;
        clsHistory r(*f.ctx);
        QVERIFY(QFile::remove(f.ctx->DatabasePath));
        r.setSeqNo(1);
        QVERIFY(r.ReLoad());
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QString());
        QVERIFY(!QFile::exists(f.ctx->DatabasePath));
    }
};

QTEST_GUILESS_MAIN(tst_clsHistoryStore)
#include "tst_clsHistoryStore.moc"
