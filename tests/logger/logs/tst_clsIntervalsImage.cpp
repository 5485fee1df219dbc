// Interval trends from the memory image: the ring walk, samples into trend files, events, trailers, bad elements.
#include "DumpImageBuilder.h"
#include "LogsFixture.h"
#include "logger/logs/clsIntervals.h"

#include <QTest>

using namespace dumpimage;

namespace {

// The ring begins at byte 262144 of the image and holds 256 pages of 256 bytes, numbered 0 to 255
// in the tests below.
constexpr qint32 kRing = modBinaryDump::kRingStart;
// Page 253, for example, lies at 262144 + 253 * 256 = 326912. Nothing wraps here, so p has to stay
// within 0 to 255.
qint32 pageAt(int p) { return kRing + p * 256; }

// A header of one gas (slot 0, 1 decimal) starting at the given minute of 2009-03-05 14:00.
Header header(int minute = 0, const QList<GasBlock>& gases = {GasBlock{}})
{
    Header h;
    // Year byte 9 stands for 2009. The start time also goes into the name of the trend file, so
    // logs sharing an image need different minutes to get files of their own.
    h.start = DateBytes(9, 3, 5, 14, minute, 0);
    h.gases = gases;
    return h;
}

QByteArray trailer() { return Trailer({Summary{}}); }

GasBlock gasIn(quint8 type, const QByteArray& name)
{
    GasBlock g;
    g.type = type;
    g.name = name;
    return g;
}

// Reads the image and stores every record, as the download's import does.
struct Import
{
    // Held by reference, so the fixture has to be declared before the Import and outlive it.
    LogsFixture& f;
    std::unique_ptr<clsIntervals> logs;
    // Stays false when the image cannot be written or is refused by the reader, so a test that
    // checks it covers both cases.
    bool read = false;

    Import(LogsFixture& fixture, const QByteArray& image) : f(fixture), logs(std::make_unique<clsIntervals>(*fixture.ctx))
    {
        if (!WriteImage(f.ctx->DumpFilePath, image))
            return;
        read = logs->ReadBinaryLog(f.ctx->DumpFilePath);
        // The loop runs whatever the read returned; with no records it does nothing. The result of
        // Update is not checked here, so a test learns about a spoilt log from Error() and
        // LastError() of the record.
        for (clsInterval* r : logs->NewEnum()) {
            r->setInstrument(&f.instrument);
            r->Update();
        }
    }
    QStringList Keys() const
    {
        // Keeps the order in which the records are enumerated. Tests compare the whole list, so a
        // log that is read in the wrong order fails them just as a missing one does.
        QStringList k;
        for (clsInterval* r : logs->NewEnum())
            k << r->Key();
        return k;
    }
};

// Value of one gas in every record of a trend file.
QList<float> column(const QByteArray& file, int gas)
{
    QList<float> out;
    // A record takes 24 bytes: an 8-byte date and then four floats of 4 bytes. Leftover bytes that
    // do not fill a record are skipped, so a test that cares about the exact length compares the
    // file itself.
    for (qsizetype at = 0; at + 24 <= file.size(); at += 24) {
        float v;
        // Gas counts from 1: gas 1 is at byte 8 of the record and gas 4 at byte 20. The copy
        // avoids reading a float through a pointer into a char buffer.
        memcpy(&v, file.constData() + at + 8 + 4 * (gas - 1), 4);
        out << v;
    }
    return out;
}

} // namespace

// Each test builds an image with PageWriter, lets Import read and store it, and then compares the
// records in memory with the database rows and trend files. Qt Test calls a slot ending in _data
// first and then runs the slot of the same name once per row, so the column names there have to
// match the QFETCH names. A new LogsFixture in every run keeps the stored rows of one case out of
// the next.
class tst_clsIntervalsImage : public QObject
{
    Q_OBJECT
private slots:
    void nothingToRead_data()
    {
        QTest::addColumn<QByteArray>("image");
        QByteArray withLog = BlankImage();
        PageWriter(withLog).Element(header().Bytes()).Section({Run(0, 25, 3)}).Element(trailer());
        QTest::newRow("blank ring") << BlankImage();
        // One byte short of the full size is enough for refusal, although the log on page 0 is
        // still whole in this copy.
        QTest::newRow("short image") << withLog.left(modBinaryDump::kImageSize - 1);
    }
    void nothingToRead()
    {
        QFETCH(QByteArray, image);
        LogsFixture f;
        Import in(f, image);
        QVERIFY(!in.read);
        QCOMPARE(in.logs->Count(), 0);
        // A missing file has to give false as well, just like an image without logs.
        clsIntervals none(*f.ctx);
        QVERIFY(!none.ReadBinaryLog(f.dir.filePath(QStringLiteral("missing.DAT"))));
    }

    void workedExample()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        // 2009-03-05 14:00:00 every 60 s: three samples of 2.5, then events 20 s and 1000 s (= 40 s) after.
        PageWriter(image)
            .Element(header().Bytes())
            .Section({Run(0, 25, 3), Event(0x10, 20, 2), Event(0x10, 1000, 3)})
            .Element(trailer());
        Import in(f, image);
        QVERIFY(in.read);
        QCOMPARE(in.Keys(), QStringList{"262144 L"});
        // Item counts the logs from 1, whereas Gas further down counts its slots from 0.
        clsInterval* r = in.logs->Item(1);
        QVERIFY2(!r->Error(), qPrintable(r->LastError()));
        QCOMPARE(f.DataFiles(), QStringList{"09/03/iv05140000_A1234.Dat"});
        // The first 8 bytes of a record are the date as a little-endian double. The samples are
        // stamped 14:01, 14:02 and 14:03, so the first one lies a full interval after the start.
        // The next four bytes, 00002040, are the float 2.5, and the three gases without samples
        // stay 0.
        QCOMPARE(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")).toHex(),
                 QByteArray("b0055bb0b278e34000002040000000000000000000000000"
                            "b6600bb6b278e34000002040000000000000000000000000"
                            "bcbbbbbbb278e34000002040000000000000000000000000"));
        // An event counts from the latest sample: start + 3 * 60 s = 14:03:00, plus 20 s gives
        // 14:03:20. The 1000 s are taken modulo 60, which leaves 40. Status 2 is stored as -104
        // and status 3 as -105; a gas without an event gets -101.
        QCOMPARE(f.Column(QStringLiteral("Interval_Event"),
                          QStringLiteral("Datetimes || ' ' || BaseDate || ' ' || Gas1Event || ' ' || Gas2Event")),
                 (QStringList{"2009-03-05 14:03:20 2009-03-05 14:00:00 -104 -101",
                              "2009-03-05 14:03:40 2009-03-05 14:00:00 -105 -101"}));
        // Dcount adds up samples and events, here 3 + 2 = 5, not the three records of the section.
        // Last is the end time from the trailer.
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount || ' ' || Last || ' ' || Types")),
                 QStringList{"5 2009-03-05 15:00:00 1"});
        // RelNo ties both events to the one header row.
        QCOMPARE(f.Column(QStringLiteral("Interval_Event"), QStringLiteral("RelNo")), (QStringList{"1", "1"}));
    }

    void importingAgainAddsAndRewritesNothing()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter(image).Element(header().Bytes()).Section({Run(0, 25, 3), Event(0x10, 20, 2)}).Element(trailer());
        { Import first(f, image); }
        const QString file = QStringLiteral("09/03/iv05140000_A1234.Dat");
        // Mark the stored file: a rewrite would change it.
        {
            // The surrounding scope closes the file, so the mark is on disk before the file is
            // read back.
            QFile stored(QDir(f.ctx->DataFolder).filePath(file));
            QVERIFY(stored.open(QIODevice::ReadWrite));
            // Byte 8 is where the value of gas 1 in the first record begins. Four bytes are
            // overwritten in place, so the length stays the same and only the content can reveal a
            // rewrite.
            stored.seek(8);
            stored.write("MARK");
        }
        const QByteArray marked = f.DataFile(file);
        Import second(f, image);
        QVERIFY(second.read);
        // The log is read again and counts as a good record. It is the storing step that must
        // recognise it and leave rows and file alone.
        QCOMPARE(second.logs->Count(), 1);
        QVERIFY(!second.logs->Item(1)->Error());
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
        QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(1));
        QCOMPARE(f.DataFile(file), marked);
        QCOMPARE(f.DataFiles(), QStringList{file}); // no staged file left behind
    }

    void ringStates_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("offsetInPage"); // where the first header stands
        QTest::addColumn<int>("logs");
        QTest::addColumn<bool>("blankFirstPage");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("from the start") << 0 << 0 << 3 << false
                                        << QStringList{"262144 L", "262400 L", "262656 L"};
        // Written from page 253 to the end of the ring; page 0 is blank.
        QTest::newRow("up to the ring's end") << 253 << 0 << 3 << true
                                              << QStringList{QString::number(pageAt(253)) + " L",
                                                             QString::number(pageAt(254)) + " L",
                                                             QString::number(pageAt(255)) + " L"};
        // Written from page 254 on, wrapping to pages 0 to 2; page 3 is blank.
        QTest::newRow("wrapped") << 254 << 0 << 5 << false
                                 << QStringList{QString::number(pageAt(254)) + " L", QString::number(pageAt(255)) + " L",
                                                "262144 L", "262400 L", "262656 L"};
        // The oldest log starts inside its page after the tail of an overwritten one.
        QTest::newRow("wrapped, unaligned start") << 254 << 40 << 5 << false
                                                  << QStringList{QString::number(pageAt(254)) + " L",
                                                                 QString::number(pageAt(255)) + " L", "262144 L",
                                                                 "262400 L", "262656 L"};
        // The header stands at 262160, yet the expected key is the page address 262144. Only the
        // log where the walk begins is keyed this way; a later header inside a page is keyed by
        // its own offset, as twoHeadersOnOnePage shows.
        QTest::newRow("unaligned start in the first page") << 0 << 16 << 2 << false
                                                           << QStringList{"262144 L", "262400 L"};
    }
    void ringStates()
    {
        QFETCH(int, firstPage);
        QFETCH(int, offsetInPage);
        QFETCH(int, logs);
        QFETCH(bool, blankFirstPage);
        QFETCH(QStringList, keys);
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter w(image, firstPage);
        // The tail of an older log before the first header: records and a trailer of no open log.
        if (offsetInPage > 0)
            w.Raw(QByteArray(offsetInPage, char(0x11)));
        for (int i = 0; i < logs; ++i) {
            // Log i gets minute i and the raw value 10 + i, so every file can be told apart by
            // name and content. NextPage puts the following header at a page start and takes the
            // writer from page 255 on to page 0.
            w.Element(header(i).Bytes()).Section({Run(0, quint16(10 + i), 2)}).Element(trailer()).NextPage();
        }
        if (blankFirstPage)
            image.replace(kRing, 256, QByteArray(256, char(0xFF)));
        Import in(f, image);
        QVERIFY(in.read);
        QCOMPARE(in.Keys(), keys);
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(logs));
        QCOMPARE(f.DataFiles().size(), logs);
        for (int i = 0; i < logs; ++i) {
            const QByteArray file = f.DataFile(QStringLiteral("09/03/iv0514") + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))
                                               + QStringLiteral("00_A1234.Dat"));
            // Log 2, for example, has raw 12 and must give 1.2 twice in iv05140200_A1234.Dat. A
            // mix-up of logs around the wrap would show here even if the keys were right.
            QCOMPARE(column(file, 1), (QList<float>{(10 + i) / 10.0f, (10 + i) / 10.0f}));
        }
    }

    // 150 records of 4 bytes make 600 bytes, more than two pages can hold, so the section has to
    // be followed across page ends.
    void sectionRunsOnOverPages()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        QList<QByteArray> records;
        // The values rise from 0.1 to 15.0 without repeating, so a record that is lost, doubled or
        // swapped at a page end changes the expected list.
        for (int i = 0; i < 150; ++i)
            records << Run(0, quint16(i + 1), 1);
        PageWriter(image).Element(header().Bytes()).Section(records).Element(trailer());
        Import in(f, image);
        QVERIFY(!in.logs->Item(1)->Error());
        QList<float> expected;
        for (int i = 0; i < 150; ++i)
            expected << (i + 1) / 10.0f;
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")), 1), expected);
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount")), QStringList{"150"});
    }

    void samplesAndEvents()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        Header h = header(0, {gasIn(0x02, "CH4"), gasIn(0x04, "H2S"), gasIn(0x06, "H2")});
        // The interval is 10 s here, which the event times below depend on.
        h.interval = 10;
        PageWriter(image)
            .Element(h.Bytes())
            .Section({Run(0, 30, 2), Run(2, 7, 1), Run(1, 0, 2), Run(3, 9, 0), Run(4, 5, 3), Run(0, 0xFEFE, 1),
                      Event(0x0F, 5, 3), Event(0x03, 1, 2), Event(0x02, 2, 6), Run(0, 0xDDDD, 1)})
            .Element(trailer());
        Import in(f, image);
        clsInterval* r = in.logs->Item(1);
        QVERIFY(!r->Error());
        // Slot 0: 3.0, 3.0, -118, -121; slot 1 raw 0 is a measured zero (-100); slot 2: 0.7; slot 4 only counted.
        const QByteArray file = f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat"));
        // Every slot keeps its own sample position, so the run of slot 0 after those of the other
        // slots goes on in row 3. The raw codes 0xFEFE and 0xDDDD become -118 and -121 and are not
        // scaled by the decimals.
        QCOMPARE(column(file, 1), (QList<float>{3.0f, 3.0f, -118.0f, -121.0f}));
        // A measured zero is written as -100 because a plain 0 in the file means that the slot has
        // no sample in that row.
        QCOMPARE(column(file, 2), (QList<float>{-100.0f, -100.0f, 0.0f, 0.0f}));
        QCOMPARE(column(file, 3), (QList<float>{0.7f, 0.0f, 0.0f, 0.0f}));
        // The run for slot 3 has a count of 0, so it must not leave its value 9 anywhere.
        QCOMPARE(column(file, 4), (QList<float>{0.0f, 0.0f, 0.0f, 0.0f}));
        // A record has room for four gases, so the three samples of slot 4 show up in its counter
        // and not in the file.
        QCOMPARE(r->SampleIndex(4), 3);
        // Slot 15 reaches the named slots 0 and 2 only, each after its own latest sample (3 x 10 + 5 s and
        // 1 x 10 + 5 s); slot 3 has no gas block; status 6 is no status (-101) but still takes a row.
        QCOMPARE(f.Column(QStringLiteral("Interval_Event"), QStringLiteral("Datetimes || ' ' || Gas1Event || ' ' || "
                                                                          "Gas2Event || ' ' || Gas3Event || ' ' || Gas4Event")),
                 (QStringList{"2009-03-05 14:00:35 -105 -101 -101 -101", "2009-03-05 14:00:15 -101 -101 -105 -101",
                              "2009-03-05 14:00:12 -101 -101 -101 -101"}));
    }

    void trailerValues()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        Summary s;
        // The codes for missing values apply in the summary too: 0xFFFF becomes -101 and 0xFEFE
        // becomes -118, while 123 is an ordinary value and gives 12.3 with one decimal.
        s.avr = 0xFFFF;
        s.max = 123;
        s.min = 0xFEFE;
        s.minDate = QByteArray("\xDD\xDD\x01\x02\x03\x04", 6);
        // The length has to be given because the array contains zero bytes; without it the text
        // would end after four bytes. The 0xDD bytes at its front make the end time unreadable, so
        // Last must be noDate.
        QByteArray end("\xDD\xDD\x05\x0E\x00\x00", 6);
        PageWriter(image).Element(header().Bytes()).Section({Run(0, 1, 1)}).Element(Trailer({s}, end));
        Import in(f, image);
        const clsInterval* r = in.logs->Item(1);
        QCOMPARE(r->Gas(0).Avr, -101.0f);
        QCOMPARE(r->Gas(0).Max, 12.3f);
        QCOMPARE(r->Gas(0).MaxDate, OleDate::fromParts(2009, 3, 5, 14, 1, 0));
        QCOMPARE(r->Gas(0).Min, -118.0f);
        QCOMPARE(r->Gas(0).MinDate, OleDate::noDate());
        QCOMPARE(r->Header().Last, OleDate::noDate());
    }

    void twoHeadersOnOnePage()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter w(image);
        w.Element(header(0).Bytes()).Section({Run(0, 5, 1)}).Element(trailer());
        // Taken between the two logs: a log with one gas and one record fills 130 bytes, so the
        // second header stands inside page 0 and has the key 262274.
        const qint32 second = w.Offset();
        w.Element(header(30).Bytes()).Section({Run(0, 6, 2)}).Element(trailer());
        QCOMPARE(second, kRing + 130);
        Import in(f, image);
        QCOMPARE(in.Keys(), (QStringList{"262144 L", QString::number(second) + " L"}));
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(2));
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")), 1), QList<float>{0.5f});
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05143000_A1234.Dat")), 1), (QList<float>{0.6f, 0.6f}));
    }

    // A log without a section is still a good log: it gets its header row with a count of 0, and
    // there are no sample bytes.
    void headerAndTrailerOnly()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter(image).Element(header().Bytes()).Element(trailer());
        Import in(f, image);
        QVERIFY(!in.logs->Item(1)->Error());
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Dcount")), QStringList{"0"});
        QCOMPARE(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")), QByteArray());
    }

    void logWithoutTrailerKeepsWhatItHas()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter w(image);
        // Two ways to lose a trailer are covered: this log is followed by a header on the next
        // page, the one after it by a header directly behind its section. In both cases the new
        // header ends the open log, which keeps its samples and has no end time.
        w.Element(header(0).Bytes()).Section({Run(0, 5, 2)}).NextPage();
        w.Element(header(10).Bytes()).Section({Run(0, 5, 1)}).Element(header(20).Bytes()).Element(trailer());
        Import in(f, image);
        QCOMPARE(in.logs->Count(), 3);
        QCOMPARE(in.logs->Item(1)->Header().Last, OleDate::noDate());
        QCOMPARE(in.logs->Item(2)->Header().Last, OleDate::noDate());
        QCOMPARE(in.logs->Item(3)->Header().Last, OleDate::fromParts(2009, 3, 5, 15, 0, 0));
        QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(3));
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")), 1), (QList<float>{0.5f, 0.5f}));
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05141000_A1234.Dat")), 1), QList<float>{0.5f});
    }

    // One bad log starting at 14:10 or 14:15 stands between good logs of 14:00 and 14:20. The good
    // ones must be stored in every case, so the reader has to find its way to the next header
    // after each kind of damage.
    void badElementSpoilsOnlyItsLog_data()
    {
        QTest::addColumn<int>("bad");
        QTest::addColumn<bool>("nextOnSamePage");
        QTest::addColumn<QStringList>("stored"); // start times hhnn of the stored logs
        QTest::newRow("header names slot 5") << 0 << true << QStringList{"1400", "1420"};
        QTest::newRow("trailer names slot 5") << 1 << false << QStringList{"1400", "1420"};
        QTest::newRow("summary of a slot without gas") << 2 << true << QStringList{"1400", "1420"};
        // Here the 14:10 log is good and stored; the spoilt one is the 14:15 log behind it, whose
        // header is cut. nextOnSamePage has no effect in this row and the next, as their branches
        // move to a new page themselves.
        QTest::newRow("header runs past its page") << 3 << false << QStringList{"1400", "1410", "1420"};
        QTest::newRow("data record runs past its page") << 4 << false << QStringList{"1400", "1420"};
    }
    void badElementSpoilsOnlyItsLog()
    {
        QFETCH(int, bad);
        QFETCH(bool, nextOnSamePage);
        QFETCH(QStringList, stored);
        LogsFixture f;
        QByteArray image = BlankImage();
        PageWriter w(image);
        w.Element(header(0).Bytes()).Section({Run(0, 5, 1)}).Element(trailer()).NextPage();
        Header h = header(10);
        QByteArray t = trailer();
        if (bad == 0)
            h.gases << gasIn(0x07, "XX");
        if (bad == 1)
            t = Trailer({Summary{0x25}});
        if (bad == 2) {
            Summary s;
            s.kind = 0x21;
            // The value itself is ordinary; it is the slot number in kind that has no gas in this
            // header.
            s.avr = 5;
            t = Trailer({Summary{}, s});
        }
        if (bad == 3) {
            // A good log, then a header of four gases that the page end cuts.
            Header big = header(15, {gasIn(0x02, "A"), gasIn(0x03, "B"), gasIn(0x04, "C"), gasIn(0x05, "D")});
            w.Element(h.Bytes()).Section({Run(0, 5, 1)}).Element(t);
            // The good log before it used 130 bytes, so 126 bytes are left on the page and the
            // header of four gases does not fit into them.
            w.Raw(big.Bytes().left(256 - 130)).NextPage();
        } else if (bad == 4) {
            // A header of two gases (120 bytes) and records up to the page end, the last one cut after 2 bytes.
            h.gases << gasIn(0x03, "OXY");
            QList<QByteArray> records;
            // Header and section start take 122 bytes. (256 - 122) / 4 gives 33 whole records up
            // to byte 254, and the two raw bytes after them fill the page in the middle of a
            // record.
            for (int i = 0; i < (256 - 122) / 4; ++i)
                records << Run(0, 5, 1);
            w.Element(h.Bytes()).Section(records).Raw(QByteArray("\x00\x05", 2)).NextPage();
        } else {
            w.Element(h.Bytes()).Section({Run(0, 5, 1)}).Element(t);
            if (!nextOnSamePage)
                w.NextPage();
        }
        w.Element(header(20).Bytes()).Section({Run(0, 7, 1)}).Element(trailer());
        Import in(f, image);
        QVERIFY(in.read);
        QStringList names, files;
        for (const QString& hhnn : stored) {
            names << QStringLiteral("iv05") + hhnn + QStringLiteral("00_A1234");
            files << QStringLiteral("09/03/") + names.last() + QStringLiteral(".Dat");
        }
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Names")), names);
        QCOMPARE(f.DataFiles(), files);
        int spoilt = 0;
        for (clsInterval* r : in.logs->NewEnum()) {
            spoilt += r->Error() ? 1 : 0;
            // The reason stays with the log, for the one line the import writes for it.
            QVERIFY(!r->Error() || !r->LastError().isEmpty());
        }
        // Exactly one log carries the error; the logs before and after it must not inherit it.
        QCOMPARE(spoilt, 1);
        // Reading and storing must not write that message to the serial log themselves, or the
        // reason would be reported twice.
        QVERIFY(!f.SerialLog().contains(QStringLiteral("is not stored")));
    }

    void moreEventsThanRows()
    {
        LogsFixture f;
        QByteArray image = BlankImage();
        QList<QByteArray> records;
        // Each turn adds one sample and one event, so both go 10 past the number of event rows.
        for (int i = 0; i < clsInterval::kEventRows + 10; ++i)
            records << Run(0, 1, 1) << Event(0x10, 1, 2);
        PageWriter(image).Element(header().Bytes()).Section(records).Element(trailer());
        Import in(f, image);
        QVERIFY(!in.logs->Item(1)->Error());
        // Events past the limit are dropped and noted in the serial log without making the log an
        // error. The samples have no such limit, so all of them must reach the trend file.
        QCOMPARE(f.RowCount(QStringLiteral("Interval_Event")), qint64(clsInterval::kEventRows));
        QCOMPARE(column(f.DataFile(QStringLiteral("09/03/iv05140000_A1234.Dat")), 1).size(), clsInterval::kEventRows + 10);
        QVERIFY(f.SerialLog().contains(QStringLiteral("more than 2049 events")));
    }
};

// The tests need no window system, so the main function sets up a core application only. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_clsIntervalsImage)
#include "tst_clsIntervalsImage.moc"
