// Memory-image helpers on synthetic images: area finders, header search, a ring walk that always ends.
#include "instrument/modBinaryDump.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace modBinaryDump;

namespace {

// 0xFF is the erased state, so a page or slot counts as written only once other bytes are put into
// it.
QByteArray blankImage() { return QByteArray(kImageSize, char(0xFF)); }

// A log header: the marker, two bytes, and kind 0x40 at offset 4.
void putHeader(QByteArray& image, qint32 at, char kind = 0x40)
{
    // Six bytes replace six, so the image keeps its length as long as at leaves room for them.
    // Kind 0x00 also marks a header, while 0x20 marks a trailer, which the searches pass over.
    const char h[] = {char(0xEE), char(0xEE), 0x01, 0x02, kind, 0x05};
    image.replace(at, int(sizeof h), h, int(sizeof h));
}

// A written unit without a header at its start.
void putData(QByteArray& image, qint32 at) { image.replace(at, 4, "\x11\x22\x33\x44", 4); }

qint32 slot(int i) { return kAlarmAreaStart + i * kAlarmSlotSize; }
qint32 page(int i) { return kRingStart + i * kRingPageSize; }

// The odd defaults show which outputs a finder left alone: a row that expects 777 or 77 expects no
// write to that field.
struct Area
{
    qint32 start = 777;
    qint32 last = 777;
    qint16 state = 77;
};

// Reads the first page itself, then steps with NextPage, as the interval-trend reader does.
QList<qint32> walkRing(const QByteArray& image, Area a, bool* endedCleanly = nullptr)
{
    // QBuffer needs a non-const array, so the walk runs on a copy.
    QByteArray copy = image;
    QBuffer file(&copy);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // NextPage only reports pages it steps to, so the start page has to be entered by hand.
    QList<qint32> visited{a.start};
    qint32 current = a.start;
    qint16 state = a.state;
    qint16 recordIndex = -1;
    // Counts blank pages in a row across calls, so like state and current it must live outside the
    // loop. Resetting it at each step would keep the rule of three blank pages from ever ending
    // the walk.
    qint16 blanks = 0;
    QByteArray pageBytes;
    // A false return from NextPage can mean the end of the data or a failed read; this flag tells
    // the two apart.
    bool ok = true;
    // Far more steps than the ring has pages: a walk that does not end shows up as a long list.
    for (int guard = 0; guard < 4 * kRingPageCount; ++guard) {
        if (!NextPage(state, file, a.last, current, recordIndex, kRingPageSize, pageBytes, blanks, &ok))
            break;
        visited << current;
    }
    if (endedCleanly)
        *endedCleanly = ok;
    return visited;
}

// Both ends are included: pages(0, 4) gives five addresses.
QList<qint32> pages(int from, int to)
{
    QList<qint32> out;
    for (int i = from; i <= to; ++i)
        out << page(i);
    return out;
}

} // namespace

// Most tests work on images held in memory; intervalArea, unreadableImage and createBlankFile
// write real files into a temporary folder.
class tst_modBinaryDump : public QObject
{
    Q_OBJECT
private slots:
    void alarmArea_data()
    {
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("state");
        // States as the finders report them: 0 for nothing written, 1 for an area from the first
        // unit on, 2 for a blank first unit, 3 for a wrapped area whose start lies after its last.
        QTest::newRow("blank") << QList<int>{} << slot(0) << slot(0) << 0;
        QTest::newRow("first four slots") << QList<int>{0, 1, 2, 3} << slot(0) << slot(3) << 1;
        QTest::newRow("all but the last slot") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << slot(0) << slot(8) << 1;
        QTest::newRow("first slot blank") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << slot(1) << slot(9) << 2;
        // The blank slot 4 separates newest from oldest: data starts at slot 5, runs to slot 9 and
        // continues from slot 0 up to slot 3.
        QTest::newRow("blank slot inside") << QList<int>{0, 1, 2, 3, 5, 6, 7, 8, 9} << slot(5) << slot(3) << 3;
        // With no blank slot there is no boundary to find. The call still returns true, with start
        // at -1 and the other two outputs untouched, so callers must check start as well.
        QTest::newRow("every slot written") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << -1 << 777 << 77;
    }
    void alarmArea()
    {
        QFETCH(QList<int>, written);
        QFETCH(int, start);
        QFETCH(int, last);
        QFETCH(int, state);
        QByteArray image = blankImage();
        for (int i : written)
            putHeader(image, slot(i));
        Area a;
        QVERIFY(FindAlarmTrendArea(QByteArrayView(image), a.start, a.last, a.state));
        QCOMPARE(a.start, start);
        QCOMPARE(a.last, last);
        QCOMPARE(a.state, qint16(state));
    }

    void alarmStartSkipsTrailer()
    {
        // The first slot begins with a trailer; the header follows later in the slot.
        QByteArray image = blankImage();
        putHeader(image, slot(0), 0x20);
        putHeader(image, slot(0) + 0x300);
        putHeader(image, slot(1));
        Area a;
        QVERIFY(FindAlarmTrendArea(QByteArrayView(image), a.start, a.last, a.state));
        // The start is the address of the header itself, so it need not fall on a slot boundary.
        // Slot 0 still counts as written, which keeps the state at 1.
        QCOMPARE(a.start, slot(0) + 0x300);
        QCOMPARE(a.state, qint16(1));
    }

    void intervalArea_data()
    {
        QTest::addColumn<QList<int>>("written");  // pages with data
        QTest::addColumn<QList<int>>("headers");  // pages that start with a log header
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<qint32>>("walk");  // pages read, the first by the caller
        // The ring has 256 pages, 0 to 255. Each list is the full ring, or the full ring without
        // the one page its name or row points to.
        QList<int> all, allButFirst, wrapped, allButLast;
        for (int i = 0; i < kRingPageCount; ++i) {
            all << i;
            if (i != 0)
                allButFirst << i;
            if (i != 50)
                wrapped << i;
            if (i != 255)
                allButLast << i;
        }
        QTest::newRow("blank") << QList<int>{} << QList<int>{} << page(0) << page(0) << 0 << QList<qint32>{page(0)};
        // Last is page 254 even with page 255 written. The walk still reaches 255, because it
        // takes one step more when it stands on last.
        QTest::newRow("full ring") << all << QList<int>{0} << page(0) << page(254) << 1 << pages(0, 255);
        QTest::newRow("all but the last page") << allButLast << QList<int>{0, 100} << page(0) << page(254) << 1
                                               << pages(0, 255);
        // Data ends at page 3, and the walk also reads page 4, the blank one after it.
        QTest::newRow("partial") << QList<int>{0, 1, 2, 3} << QList<int>{0} << page(0) << page(3) << 1 << pages(0, 4);
        // With page 0 written the start stays at page 0, even though the first header is on page
        // 1.
        QTest::newRow("partial without first header") << QList<int>{0, 1} << QList<int>{1} << page(0) << page(1) << 1
                                                      << pages(0, 2);
        QTest::newRow("first page blank") << allButFirst << QList<int>{1, 9} << page(1) << page(254) << 2
                                          << pages(1, 255);
        // Page 50 is blank, so last is page 49. The start is the first header after the gap, page
        // 60 and not page 10, and the walk goes 60 to 255 and then 0 to 50.
        QTest::newRow("wrapped") << wrapped << QList<int>{10, 60} << page(60) << page(49) << 3
                                 << pages(60, 255) + pages(0, 50);
    }
    void intervalArea()
    {
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, headers);
        QFETCH(int, start);
        QFETCH(int, last);
        QFETCH(int, state);
        QFETCH(QList<qint32>, walk);
        QByteArray image = blankImage();
        // Data goes in before the headers: both write at the start of a page, and the other order
        // would overwrite the header's marker.
        for (int i : written)
            putData(image, page(i));
        for (int i : headers)
            putHeader(image, page(i));
        // The finders take the image by its path.
        QTemporaryDir dir;
        const QString path = dir.filePath("Nivora.DAT");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(image), image.size());
        // Closing flushes the buffered bytes, so the finder, which opens the path on its own, sees
        // the whole image.
        f.close();

        Area a;
        QVERIFY(FindIntervalTrendArea(path, a.start, a.last, a.state));
        QCOMPARE(a.start, start);
        QCOMPARE(a.last, last);
        QCOMPARE(a.state, qint16(state));
        // State 0 means there is nothing to read, so only images with data are walked.
        if (state != 0) {
            bool clean = false;
            QCOMPARE(walkRing(image, a, &clean), walk);
            QVERIFY(clean);
        }
    }

    void unreadableImage()
    {
        QTemporaryDir dir;
        Area a;
        QVERIFY(!FindAlarmTrendArea(dir.filePath("missing.DAT"), a.start, a.last, a.state));
        const QString shortPath = dir.filePath("short.DAT");
        QFile f(shortPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file ends where the ring begins: the alarm area is complete, but no ring page can be
        // read.
        f.write(blankImage().left(kRingStart));
        f.close();
        QVERIFY(FindAlarmTrendArea(shortPath, a.start, a.last, a.state));
        QVERIFY(!FindIntervalTrendArea(shortPath, a.start, a.last, a.state));
        // This value comes from the alarm finder's successful call; the interval finder failed and
        // left start as it was.
        QCOMPARE(a.start, kAlarmAreaStart);
    }

    void nextPageStep_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("nextCurrent");
        QTest::addColumn<int>("nextState");
        // In state 3 a current page beyond last is normal, so last is not compared until the walk
        // has wrapped.
        QTest::newRow("wrapped, before the ring's end") << 3 << page(4) << page(254) << true << page(255) << 3;
        // Stepping off page 255 leads to page 0 and turns the state into -1, which makes last
        // count from then on. Without that change the walk would circle again.
        QTest::newRow("wrapped, at the ring's last page") << 3 << page(4) << page(255) << true << page(0) << -1;
        // A start taken from a header may lie inside a page. Any address within page 255 has to
        // wrap, since adding a page size to it would leave the ring.
        QTest::newRow("wrapped, unaligned in last page") << 3 << page(4) << page(255) + 0x80 << true << page(0) << -1;
        QTest::newRow("wrapped, outside the ring") << 3 << page(4) << kRingEnd << false << kRingEnd << 3;
        // Standing on last still allows one step, here to page 5; the next row shows that page 5
        // is then past last and ends the walk.
        QTest::newRow("after wrap, up to last") << -1 << page(4) << page(4) << true << page(5) << -1;
        QTest::newRow("past last") << 1 << page(4) << page(5) << false << page(5) << 1;
        // Outside state 3 there is no wrap, so page 255 is the end even where last would allow one
        // more step.
        QTest::newRow("never beyond the ring") << 2 << page(255) << page(255) << false << page(255) << 2;
        QTest::newRow("nothing written") << 0 << page(0) << page(0) << false << page(0) << 0;
    }
    void nextPageStep()
    {
        QFETCH(int, state);
        QFETCH(int, last);
        QFETCH(int, current);
        QFETCH(bool, goOn);
        QFETCH(int, nextCurrent);
        QFETCH(int, nextState);
        QByteArray image = blankImage();
        // Every page holds data, so the rule about blank pages cannot affect the result and only
        // state, last and current decide.
        for (int i = 0; i < kRingPageCount; ++i)
            putData(image, page(i));
        QBuffer file(&image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        qint16 st = qint16(state);
        qint32 cur = current;
        // Any value but 0 would do: it makes the reset to 0 on a new page visible.
        qint16 index = 5;
        qint16 blanks = 0;
        QByteArray pageBytes;
        QCOMPARE(NextPage(st, file, last, cur, index, kRingPageSize, pageBytes, blanks), goOn);
        QCOMPARE(cur, nextCurrent);
        QCOMPARE(st, qint16(nextState));
        if (goOn) {
            QCOMPARE(index, qint16(0));
            QCOMPARE(pageBytes, image.mid(cur, kRingPageSize));
        }
    }

    void threeBlankPagesEndTheWalk()
    {
        QByteArray image = blankImage();
        putHeader(image, page(0));
        putData(image, page(2));
        // Last is set far ahead at page 254, so only the blank pages can stop this walk. Page 5 is
        // refused and so does not appear in the list.
        Area a{page(0), page(254), 1};
        // Pages 1 blank, 2 written (resets), 3 and 4 blank, 5 the third blank in a row.
        QCOMPARE(walkRing(image, a), pages(0, 4));
    }

    void walksEndOnAnyContent()
    {
        // Random pages, blanks and headers at any byte, so starts need not be page-aligned.
        QRandomGenerator rng(20240131);
        for (int round = 0; round < 60; ++round) {
            QByteArray image = blankImage();
            // A third of the rings have one blank page only, as a wrapped ring does.
            const int oneBlank = round % 3 == 0 ? rng.bounded(kRingPageCount) : -1;
            // The rounds take turns: one blank page, scattered blanks, or no blank page at all.
            // bounded(1, 6) yields 1 to 5, and the test below then skips a page with odds n in n +
            // 2, so 1 in 3 up to 5 in 7. With 0 it skips none.
            const int blankOdds = round % 3 == 1 ? rng.bounded(1, 6) : 0;
            for (int i = 0; i < kRingPageCount; ++i) {
                if (i == oneBlank || rng.bounded(blankOdds + 2) < blankOdds)
                    continue;
                for (int k = 0; k < kRingPageSize; ++k)
                    image[page(i) + k] = char(rng.bounded(256));
                // About one page in three gets a header at a random offset. The limit of page size
                // minus 6 keeps all six header bytes inside the page.
                if (rng.bounded(3) == 0)
                    putHeader(image, page(i) + rng.bounded(kRingPageSize - 6), rng.bounded(2) ? 0x40 : 0x00);
            }
            Area a;
            QVERIFY(FindIntervalTrendArea(QByteArrayView(image), a.start, a.last, a.state));
            // Without data or without a start address there is nothing to walk.
            if (a.state == 0 || a.start < 0)
                continue;
            const QList<qint32> visited = walkRing(image, a);
            // The walk's own guard allows 1024 steps, so a walk that circles exceeds 256 entries
            // and fails here.
            QVERIFY2(visited.size() <= kRingPageCount, qPrintable(QString::number(visited.size())));
            QSet<qint32> bases;
            for (qint32 at : visited) {
                QVERIFY(at >= kRingStart && at < kRingEnd);
                // The mask cuts an address down to its page base. It relies on a page size that is
                // a power of two and a ring that starts on a multiple of it.
                bases.insert(at & ~(kRingPageSize - 1));
            }
            // As many distinct bases as visited addresses means no page was read twice, even when
            // the start was unaligned.
            QCOMPARE(bases.size(), visited.size());
        }
    }

    void findRecordStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("found");
        // Markers stand at 1 and 7. The kind byte lies four further on: 0x20 at 5 is a trailer,
        // 0x40 at 11 a header, so the search returns 7.
        const QByteArray trailerThenHeader = QByteArray::fromHex("00eeee010220ffeeee010240ff");
        QTest::newRow("trailer passed over") << trailerThenHeader << 0 << 12 << 7;
        QTest::newRow("kind 0x00") << QByteArray::fromHex("11eeee010200") << 0 << 5 << 1;
        // Only the two marker bytes must lie within first to last; the kind byte at 4 is read
        // beyond the range.
        QTest::newRow("kind byte beyond last") << QByteArray::fromHex("eeee010240") << 0 << 1 << 0;
        QTest::newRow("second marker beyond last") << QByteArray::fromHex("00eeee010240") << 0 << 1 << -1;
        QTest::newRow("first marker before first") << QByteArray::fromHex("eeee010240") << 1 << 4 << -1;
        QTest::newRow("kind byte beyond the data") << QByteArray::fromHex("00eeee01") << 0 << 3 << -1;
        QTest::newRow("empty range") << trailerThenHeader << 7 << 6 << -1;
        // At 0 the marker fits but the byte at 4 is 0x02, which is no header kind. The search must
        // move on by one byte, not two, to find the header at 1.
        QTest::newRow("header right after a marker byte") << QByteArray::fromHex("eeeeee010240") << 0 << 5 << 1;
    }
    void findRecordStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, found);
        QCOMPARE(FindRecordStart(QByteArrayView(bytes), first, last), found);
        // The file form reads the same range from the open image.
        const qint32 base = 0x1000;
        QByteArray image = QByteArray(base, 0) + bytes;
        QBuffer file(&image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bool ok = false;
        QCOMPARE(FindRecordStart(file, base + first, base + last, &ok), found < 0 ? -1 : base + found);
        // Finding nothing is not a read failure, even when the kind byte would lie past the end of
        // the file: ok is still true.
        QVERIFY(ok);
    }

    void readBytes()
    {
        QByteArray image = QByteArray::fromHex("00112233445566");
        QBuffer file(&image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(ReadBytes(file, 2, 3), std::optional<QByteArray>(QByteArray::fromHex("223344")));
        // A length of zero is a valid read with an empty result, distinct from the empty optional
        // that reports failure.
        QCOMPARE(ReadBytes(file, 0, 0), std::optional<QByteArray>(QByteArray()));
        // Three bytes from offset 5 would end at 8 in a file of 7. The read fails as a whole
        // instead of returning the two bytes there are.
        QVERIFY(!ReadBytes(file, 5, 3));
        QVERIFY(!ReadBytes(file, -1, 1));
        file.close();
        QVERIFY(!ReadBytes(file, 0, 1));
        bool ok = true;
        // -1 is returned for an unreadable file as well as for no match, so only ok tells them
        // apart.
        QCOMPARE(FindRecordStart(file, 0, 6, &ok), -1);
        QVERIFY(!ok);
    }

    void bytesToDate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<bool>("ok");
        // The bytes are year, month, day, hour, minute and second: 0a 0c 1f 17 3b 00 reads as 10,
        // 12, 31, 23, 59, 0.
        QTest::newRow("year end") << QByteArray::fromHex("0a0c1f173b00") << 0 << "2010-12-31 23:59:00" << true;
        QTest::newRow("at an index") << QByteArray::fromHex("ff18021d010203") << 1 << "2024-02-29 01:02:03" << true;
        // 123 gives 2023, so it counts from 1900, while the bytes 10 and 24 above count from 2000.
        QTest::newRow("year byte 123") << QByteArray::fromHex("7b0101000000") << 0 << "2023-01-01 00:00:00" << true;
        QTest::newRow("30 February") << QByteArray::fromHex("13021e000000") << 0 << "1900-01-01 00:00:00" << false;
        QTest::newRow("hour 24") << QByteArray::fromHex("130101180000") << 0 << "1900-01-01 00:00:00" << false;
        QTest::newRow("erased") << QByteArray::fromHex("ffffffffffff") << 0 << "1900-01-01 00:00:00" << false;
        // From index 1 only five of the six bytes remain. As with impossible dates, the result is
        // 1900-01-01 and the flag is false.
        QTest::newRow("past the array") << QByteArray::fromHex("0a0c1f173b00") << 1 << "1900-01-01 00:00:00" << false;
    }
    void bytesToDate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        QFETCH(QString, iso);
        QFETCH(bool, ok);
        // Starts as the opposite of the expected value, so the test fails if BytesToDate leaves
        // the flag unset.
        bool valid = !ok;
        QCOMPARE(BytesToDate(QByteArrayView(bytes), index, &valid).toIsoText(), iso);
        QCOMPARE(valid, ok);
    }

    void bytesToText()
    {
        const QByteArray bytes = QByteArray::fromHex("ff41420043e9fe2020");
        bool ok = false;
        // Takes eight bytes from index 1: the zero byte becomes a space, bytes above 0x7F map to
        // the character of the same number, and trailing spaces are kept.
        QCOMPARE(BytesToText(QByteArrayView(bytes), 1, 8, &ok), QStringLiteral("AB C\u00e9\u00fe  "));
        QVERIFY(ok);
        // Every byte value gives one defined character.
        QByteArray every(256, 0);
        for (int b = 0; b < 256; ++b)
            every[b] = char(b);
        const QString text = BytesToText(QByteArrayView(every), 0, 256);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0), QChar(' '));
        QCOMPARE(text.at(0xFF), QChar(0xFF));
        // Six bytes from index 4 would need ten, and there are nine, so the result is empty
        // instead of shortened.
        QCOMPARE(BytesToText(QByteArrayView(bytes), 4, 6, &ok), QString());
        QVERIFY(!ok);
    }

    void rawSentinel_data()
    {
        QTest::addColumn<int>("b0");
        QTest::addColumn<int>("b1");
        QTest::addColumn<int>("code");
        QTest::newRow("DD DD") << 0xDD << 0xDD << -121;
        QTest::newRow("FE FE") << 0xFE << 0xFE << -118;
        QTest::newRow("FF FF") << 0xFF << 0xFF << -101;
        // A sentinel needs both bytes to be the same marker value. One matching byte is part of an
        // ordinary number, for which the function returns 0.
        QTest::newRow("FF FE is a number") << 0xFF << 0xFE << 0;
        QTest::newRow("DD 00 is a number") << 0xDD << 0x00 << 0;
        QTest::newRow("zero") << 0x00 << 0x00 << 0;
    }
    void rawSentinel()
    {
        QFETCH(int, b0);
        QFETCH(int, b1);
        QFETCH(int, code);
        QCOMPARE(RawSentinel(quint8(b0), quint8(b1)), code);
    }

    void createBlankFile()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath("fresh.DAT");
        QVERIFY(CreateBlankFile(fresh, kImageSize));
        QFile f(fresh);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), blankImage());
        f.close();

        // A longer file keeps its tail; only the first bytes are erased.
        const QString longer = dir.filePath("longer.DAT");
        QFile l(longer);
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write(QByteArray(10, 'x'));
        l.close();
        // Erasing 4 of 10 bytes leaves the other six, so the file must be opened without
        // truncating it.
        QVERIFY(CreateBlankFile(longer, 4));
        QVERIFY(l.open(QIODevice::ReadOnly));
        QCOMPARE(l.readAll(), QByteArray(4, char(0xFF)) + QByteArray(6, 'x'));

        // Missing parent folders are not created; the call returns false.
        QVERIFY(!CreateBlankFile(dir.filePath("no/such/folder/x.DAT"), 16));
    }
};

QTEST_GUILESS_MAIN(tst_modBinaryDump)
#include "tst_modBinaryDump.moc"
