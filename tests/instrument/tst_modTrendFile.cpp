// Trend files: exact record bytes, the no-data and measured-zero convention, safe names, folder removal.
#include "instrument/modTrendFile.h"

#include <QBuffer>
#include <QtEndian>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <vector>

using namespace modTrendFile;

namespace {

// 2000-01-01 06:00:00 is day 36526.25, exactly representable.
const OleDate kSampleDate = OleDate::fromParts(2000, 1, 1, 6, 0, 0);
// The same date as the eight bytes of a little-endian double, written in hexadecimal as it stands
// at the start of a record.
const char* const kSampleDateLe = "00000000c8d5e140";

// The file is closed when the function returns, so its bytes are on disk before the caller opens
// it again. A failed check here leaves only this function; the calling test runs on, already
// marked as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The same file twice in memory, records already in it made of a pattern (the last one cut short after
// tail bytes, when tail is not 0): one written sample by sample, one through the writer.
struct FilePair
{
    // The arrays have to be declared before the buffers: members are built in this order, and each
    // buffer is given the address of its array.
    QByteArray direct;
    QByteArray buffered;
    QBuffer a{&direct};
    QBuffer b{&buffered};
    FilePair(int existing, int step, int offset, int tail = 0)
    {
        // The pattern puts non-zero bytes into the old records, so a byte that a writer wrongly
        // clears or leaves alone shows up in the comparison.
        for (int i = 0; i < existing * 24 + tail; ++i)
            direct += char(i * step + offset);
        buffered = direct;
    }
    bool Open() { return a.open(QIODevice::ReadWrite) && b.open(QIODevice::ReadWrite); }
};

// A file of any length whose zero bytes cost nothing: the written ones are kept by offset. Records near
// the largest record number lie 51 GB into a trend file.
class SparseFile : public QIODevice
{
public:
    explicit SparseFile(qint64 size) : m_size(size) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    const std::map<qint64, char>& Bytes() const { return m_bytes; }

protected:
    // Bytes without an entry in the map read as zero, and a read stops at the file's length, so it
    // returns 0 bytes at the end just as a real file does.
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qBound<qint64>(0, m_size - pos(), max);
        for (qint64 i = 0; i < n; ++i) {
            const auto it = m_bytes.find(pos() + i);
            data[i] = it == m_bytes.end() ? '\0' : it->second;
        }
        return n;
    }
    qint64 writeData(const char* data, qint64 len) override
    {
        for (qint64 i = 0; i < len; ++i) {
            if (data[i] != '\0')
                m_bytes[pos() + i] = data[i];
            else
                m_bytes.erase(pos() + i);
        }
        // The length grows even when only zeros were written, because the map alone would not show
        // that the file became longer.
        m_size = qMax(m_size, pos() + len);
        return len;
    }

private:
    qint64 m_size;
    std::map<qint64, char> m_bytes;
};

// A file that takes at most a few bytes per write, as a disk filling up does, and none past its room: the
// write that finds no room fails with the system's words.
class PartialFile : public QIODevice
{
public:
    static inline const QString kFull = QStringLiteral("No space left on device");
    explicit PartialFile(qint64 room) : m_room(room) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    const QByteArray& Bytes() const { return m_bytes; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qBound<qint64>(0, m_bytes.size() - pos(), max);
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 len) override
    {
        // A write takes the least of what is offered, 10 bytes, and the room left. With room for
        // 100 bytes, ten writes succeed in part and the eleventh fails.
        const qint64 n = std::min<qint64>({len, 10, m_room - pos()});
        if (n <= 0) {
            // The reason is set before the failure is returned, so that whoever sees the failed
            // write can read it from errorString().
            setErrorString(kFull);
            return -1;
        }
        if (pos() + n > m_bytes.size())
            m_bytes.resize(pos() + n);
        std::memcpy(m_bytes.data() + pos(), data, size_t(n));
        return n;
    }

private:
    qint64 m_room;
    QByteArray m_bytes;
};

} // namespace

// A record has 24 bytes: the date as an 8-byte double, then four 4-byte singles for gases 1 to 4,
// all little-endian. Records count from 1, so record n starts at byte (n - 1) * 24.
class tst_modTrendFile : public QObject
{
    Q_OBJECT
private slots:
    // The three puts share record 1, so the count stays 1. A measured 0 is stored as -100 because
    // zero bytes already mean that nothing was written; that keeps gas 2, read back as 0, apart
    // from gas 4, read back as -101.
    void goldenRecord()
    {
        QByteArray bytes;
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadWrite));
        QVERIFY(PutTrendSample(1, buf, 1, 12.5f, kSampleDate));
        QVERIFY(PutTrendSample(1, buf, 2, 0.0f, kSampleDate));
        QVERIFY(PutTrendSample(1, buf, 3, -107.0f, kSampleDate));
        // date | 12.5 | measured 0 as -100 | -107 | gas 4 never written
        QCOMPARE(bytes.toHex(), QByteArray(kSampleDateLe) + "00004841" "0000c8c2" "0000d6c2" "00000000");
        QCOMPARE(TrendRecordCount(buf), 1);

        float v = 1;
        QVERIFY(GetTrendValue(1, buf, 2, v));
        QCOMPARE(v, 0.0f);
        QVERIFY(GetTrendValue(1, buf, 4, v));
        QCOMPARE(v, -101.0f);
    }

    void recordBeyondEndPadsWithZeros()
    {
        QByteArray bytes;
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadWrite));
        QVERIFY(PutTrendSample(2, buf, 4, 1.5f, kSampleDate));
        // Record 2 is written into an empty file, so record 1 has to be filled with zeros first.
        // Gas 4 of record 2 then lies at 24 + 8 + 3 * 4 = 44.
        QCOMPARE(bytes.size(), 48);
        QCOMPARE(bytes.left(24), QByteArray(24, '\0'));
        QCOMPARE(bytes.mid(24, 8).toHex(), QByteArray(kSampleDateLe));
        QCOMPARE(bytes.mid(44, 4).toHex(), QByteArray("0000c03f"));
        QCOMPARE(TrendRecordCount(buf), 2);

        FileRecord first;
        QVERIFY(GetTrendRecord(1, buf, first));
        // The padding counts as a record, but its zeros read as no data and not as four measured
        // zeros.
        QCOMPARE(first.values, (std::array<float, 4>{-101, -101, -101, -101}));
    }

    // The gases of a record share one date. The second put replaces it but must leave the value of
    // gas 1, stored with the earlier date, alone.
    void lastDateWins()
    {
        QByteArray bytes;
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadWrite));
        QVERIFY(PutTrendSample(1, buf, 1, 5.0f, OleDate(100.0)));
        QVERIFY(PutTrendSample(1, buf, 2, 6.0f, kSampleDate));
        FileRecord r;
        QVERIFY(GetTrendRecord(1, buf, r));
        QCOMPARE(r.date, kSampleDate);
        QCOMPARE(r.values, (std::array<float, 4>{5, 6, -101, -101}));
    }

    void readMapping_data()
    {
        QTest::addColumn<float>("inFile");
        QTest::addColumn<float>("readBack");
        QTest::newRow("zero is no data") << 0.0f << -101.0f;
        // Negative zero has its sign bit set, so its bytes are not all zero. The check for an
        // unwritten field has to compare the number and not the bytes.
        QTest::newRow("negative zero is no data") << -0.0f << -101.0f;
        QTest::newRow("-100 is a measured zero") << -100.0f << 0.0f;
        QTest::newRow("no-data code") << -101.0f << -101.0f;
        QTest::newRow("over-range code") << -107.0f << -107.0f;
        QTest::newRow("measurement") << 20.9f << 20.9f;
    }
    void readMapping()
    {
        QFETCH(float, inFile);
        QFETCH(float, readBack);
        QByteArray bytes(24, '\0');
        // Gas 3 starts at 8 + 2 * 4 = 16. The bytes are set by hand so that the read mapping is
        // tested without the write mapping, which could hide a matching mistake.
        qToLittleEndian<quint32>(std::bit_cast<quint32>(inFile), bytes.data() + 16);
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        float v = 0;
        QVERIFY(GetTrendValue(1, buf, 3, v));
        QCOMPARE(v, readBack);
        FileRecord r;
        QVERIFY(GetTrendRecord(1, buf, r));
        QCOMPARE(r.values[2], readBack);
    }

    void badCallsFail_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("gas");
        QTest::newRow("record 0") << 0 << 1;
        QTest::newRow("gas 0") << 1 << 0;
        QTest::newRow("gas 5 has no field") << 1 << 5;
        QTest::newRow("record beyond the end") << 3 << 1;
    }
    void badCallsFail()
    {
        QFETCH(int, record);
        QFETCH(int, gas);
        QByteArray bytes(48, '\0');
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        // A value that no reader returns here, to prove that a failed read sets the result to -101
        // and does not leave the caller's old number in it.
        float v = 7;
        QVERIFY(!GetTrendValue(record, buf, static_cast<qint16>(gas), v));
        QCOMPARE(v, -101.0f);
        // Record 3 is left out because a put past the end is valid and would lengthen the file. It
        // is an error only for reading.
        if (record <= 2) {
            QBuffer rw(&bytes);
            QVERIFY(rw.open(QIODevice::ReadWrite));
            QVERIFY(!PutTrendSample(record, rw, static_cast<qint16>(gas), 1.0f, kSampleDate));
            // A refused put must not have touched the date either: the arguments are checked
            // before anything is written.
            QCOMPARE(bytes, QByteArray(48, '\0'));
        }
    }

    // A file cut short: a record counts when its date is in the file, a value when its 4 bytes are; the
    // count, the record reader and the value reader agree.
    void cutShort_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<float>>("second"); // record 2's values; empty when it does not count
        using V = QList<float>;
        QTest::newRow("whole") << 48 << 2 << V{5, 6, 7, 8};
        QTest::newRow("date and two values") << 24 + 8 + 8 << 2 << V{5, 6, -101, -101};
        // 38 bytes hold record 1, the date of record 2, its first value and two bytes of the
        // second. The half value reads as no data and never as a number made from part of its
        // bytes.
        QTest::newRow("half a value") << 24 + 8 + 6 << 2 << V{5, -101, -101, -101};
        QTest::newRow("date only") << 24 + 8 << 2 << V{-101, -101, -101, -101};
        QTest::newRow("7 bytes of a date") << 24 + 7 << 1 << V{};
        QTest::newRow("no whole date") << 7 << 0 << V{};
    }
    void cutShort()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(QList<float>, second);
        QByteArray bytes;
        {
            // The block ends the writing buffer's life before the bytes are cut and opened again
            // below.
            QBuffer w(&bytes);
            QVERIFY(w.open(QIODevice::ReadWrite));
            for (qint16 g = 1; g <= 4; ++g) {
                QVERIFY(PutTrendSample(1, w, g, float(g), kSampleDate));
                QVERIFY(PutTrendSample(2, w, g, float(4 + g), kSampleDate));
            }
        }
        bytes.truncate(size);
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        QCOMPARE(TrendRecordCount(buf), count);
        // The reader and the single-record calls use the same device in turn. Next() must
        // therefore still deliver records in order when other calls have moved the device's
        // position in between.
        TrendFileReader reader(buf);
        QCOMPARE(reader.Count(), count);
        // The loop goes one record past the longest file, so both ways of reading are also checked
        // at the end.
        for (qint32 n = 1; n <= 3; ++n) {
            const bool counts = n <= count;
            FileRecord r;
            QCOMPARE(GetTrendRecord(n, buf, r), counts);
            FileRecord front;
            QCOMPARE(reader.Next(front), counts);
            for (qint16 g = 1; g <= 4; ++g) {
                float v = 1;
                QCOMPARE(GetTrendValue(n, buf, g, v), counts);
                QCOMPARE(v, counts ? r.values[size_t(g - 1)] : -101.0f);
            }
            if (counts) {
                QCOMPARE(r.date, kSampleDate);
                QCOMPARE(front.date, r.date);
                QCOMPARE(front.values, r.values);
                if (n == 2)
                    QCOMPARE(QList<float>(r.values.begin(), r.values.end()), second);
            }
        }
        // Guards the table itself: a row may leave out the values of record 2 only when that
        // record does not count.
        QCOMPARE(second.isEmpty(), count < 2);
    }

    // Fuzzed files of 31 bytes (one record and 7 stray bytes) whose date is damaged: the record reads,
    // its date is the no-date.
    void damagedDate_data()
    {
        QTest::addColumn<double>("days");
        QTest::newRow("NaN") << std::nan("");
        QTest::newRow("infinite") << HUGE_VAL;
        QTest::newRow("minus infinite") << -HUGE_VAL;
        QTest::newRow("huge") << 1.7e308;
        // -1e19 is finite but outside the range of a signed 64-bit integer, about 9.22e18 either
        // way. It has to be caught before the days are converted to a whole number, where the
        // result would be undefined.
        QTest::newRow("beyond 64-bit days") << -1e19;
    }
    void damagedDate()
    {
        QFETCH(double, days);
        QByteArray bytes(31, '\x5a');
        qToLittleEndian<quint64>(std::bit_cast<quint64>(days), bytes.data());
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        // The 7 stray bytes are one short of a date, so they do not count as a second record.
        QCOMPARE(TrendRecordCount(buf), 1);
        FileRecord r;
        QVERIFY(GetTrendRecord(1, buf, r));
        QCOMPARE(r.date.toIsoText(), QStringLiteral("1900-01-01 00:00:00"));
        QCOMPARE(r.date.toDateTime(), OleDate::noDate().toDateTime());
    }

    void unusableFileFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.trd");
        writeFile(path, QByteArray(24, '\0'));
        QFile closed(path);
        // A file that was never opened and one opened for reading only must both be refused
        // through the return value.
        QVERIFY(!PutTrendSample(1, closed, 1, 1.0f, kSampleDate));
        float v;
        QVERIFY(!GetTrendValue(1, closed, 1, v));
        QFile readOnly(path);
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QVERIFY(!PutTrendSample(1, readOnly, 1, 1.0f, kSampleDate));
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.trd");
        const int records = 500;
        {
            // The block closes the file, so everything is written out before it is opened again
            // for reading.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The values run from -4 to 5, so measured zeros occur among them and make the round
            // trip through their stored form, -100.
            for (int n = 1; n <= records; ++n)
                for (qint16 g = 1; g <= 4; ++g)
                    QVERIFY(PutTrendSample(n, f, g, float(n % 7) - float(g), OleDate(40000.0 + n / 1440.0)));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.size(), qint64(records) * 24);
        QCOMPARE(TrendRecordCount(f), records);
        for (int n = 1; n <= records; ++n) {
            FileRecord r;
            QVERIFY(GetTrendRecord(n, f, r));
            QCOMPARE(r.date.value(), 40000.0 + n / 1440.0);
            for (int g = 1; g <= 4; ++g)
                QCOMPARE(r.values[size_t(g - 1)], float(n % 7) - float(g));
        }
    }

    void bufferedWriterLeavesTheSameBytes_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("existing"); // records already in the file
        QTest::addColumn<int>("tail");     // bytes of one more record, cut short
        QTest::newRow("one window, new file") << 1 << 0 << 0;
        QTest::newRow("small window, records out of order") << 3 << 0 << 0;
        QTest::newRow("small window over an existing file") << 3 << 5 << 0;
        QTest::newRow("default window over an existing file") << TrendFileWriter::kDefaultWindowRecords << 12 << 0;
        // 13 bytes are a date, one value and one stray byte; the 20 in the next row are a date and
        // three values. The writer has to complete such a record exactly as PutTrendSample does.
        QTest::newRow("small window over a cut-short file") << 3 << 5 << 13;
        QTest::newRow("default window over a cut-short file") << TrendFileWriter::kDefaultWindowRecords << 12 << 20;
    }
    void bufferedWriterLeavesTheSameBytes()
    {
        QFETCH(int, window);
        QFETCH(int, existing);
        QFETCH(int, tail);
        FilePair files(existing, 7, 1, tail);
        QVERIFY(files.Open());
        QBuffer& a = files.a;
        TrendFileWriter writer(files.b, window);
        // Gases advance in turn, with jumps back and beyond the end, as sample runs of a log do.
        const QList<std::pair<qint32, qint16>> puts{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {9, 4}, {4, 1}, {2, 2},
                                                    {15, 3}, {5, 1}, {3, 2}, {7, 3}, {1, 2}, {16, 1}};
        for (const auto& [n, gas] : puts) {
            // Record 5 gets a measured zero, so the writer's own coding of it is compared with
            // that of PutTrendSample.
            const float value = n == 5 ? 0.0f : float(n) + gas / 4.0f;
            // The date depends on record and gas. Record 1 first gets 40001.1 and then 40001.2, so
            // a writer that kept the first date would leave other bytes.
            const OleDate date(40000.0 + n + gas / 10.0);
            QVERIFY(PutTrendSample(n, a, gas, value, date));
            QVERIFY(writer.Put(n, gas, value, date));
        }
        // Until the flush some records may exist only in the writer's window, so the two files can
        // be compared only after it.
        QVERIFY(writer.Flush());
        QCOMPARE(files.buffered.toHex(), files.direct.toHex());
        QVERIFY(!writer.Put(0, 1, 1.0f, kSampleDate));
        QVERIFY(!writer.Put(1, 5, 1.0f, kSampleDate));
    }

    // Runs of one gas as the import puts them, across window edges, back over records in use and past
    // the end, against the same samples put one by one.
    void runWriterLeavesTheSameBytes_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("tail"); // bytes of one more record, cut short
        QTest::addColumn<bool>("flushEachRun");
        QTest::newRow("one record a window") << 1 << 0 << 0 << false;
        QTest::newRow("small window over an existing file") << 7 << 5 << 0 << false;
        QTest::newRow("small window, flushed after each run") << 7 << 5 << 0 << true;
        QTest::newRow("window of 16, moved on with its last records kept") << 16 << 0 << 0 << false;
        QTest::newRow("window of 16 over a longer file") << 16 << 40 << 0 << false;
        QTest::newRow("default window") << TrendFileWriter::kDefaultWindowRecords << 12 << 0 << false;
        QTest::newRow("small window over a cut-short file, flushed after each run") << 7 << 5 << 9 << true;
        QTest::newRow("window of 16 over a cut-short file") << 16 << 2 << 23 << false;
    }
    void runWriterLeavesTheSameBytes()
    {
        QFETCH(int, window);
        QFETCH(int, existing);
        QFETCH(int, tail);
        QFETCH(bool, flushEachRun);
        FilePair files(existing, 5, 3, tail);
        QVERIFY(files.Open());
        QBuffer& a = files.a;
        TrendFileWriter writer(files.b, window);
        // Each run holds one value, as the detector logs a run; 0 and -0 are stored as no reading.
        struct Run { qint32 first; qint16 gas; int count; float value; };
        // The runs overlap, go back and cross window edges. The highest record before the run at
        // 40 is 31, so in a new file records 32 to 39 are a gap that must be filled with zeros.
        const QList<Run> runs{{1, 1, 10, 1.25f}, {1, 2, 10, 0.0f}, {4, 3, 20, -3.5f}, {11, 1, 1, 7.0f},
                              {2, 4, 30, -0.0f}, {40, 2, 5, 12.0f}, {8, 1, 3, 0.5f}};
        for (const Run& run : runs) {
            std::vector<OleDate> dates;
            for (int i = 0; i < run.count; ++i) {
                const qint32 n = run.first + i;
                dates.push_back(OleDate(40000.0 + n + run.gas / 10.0));
                QVERIFY(PutTrendSample(n, a, run.gas, run.value, dates.back()));
            }
            // The number of dates is the length of the run: date i belongs to record first + i,
            // and all the records get the same value.
            QVERIFY(writer.PutRun(run.first, run.gas, run.value, dates));
            if (flushEachRun)
                QVERIFY(writer.Flush());
        }
        // A single put after the runs, into a record a run took into use.
        QVERIFY(PutTrendSample(9, a, 3, 2.5f, kSampleDate));
        QVERIFY(writer.Put(9, 3, 2.5f, kSampleDate));
        QVERIFY(writer.Flush());
        QCOMPARE(files.buffered.toHex(), files.direct.toHex());
    }

    void runWriterRefusesWhatPutRefuses()
    {
        QByteArray bytes;
        QBuffer b(&bytes);
        QVERIFY(b.open(QIODevice::ReadWrite));
        TrendFileWriter writer(b, 4);
        const std::vector<OleDate> dates{kSampleDate, kSampleDate};
        QVERIFY(!writer.PutRun(0, 1, 1.0f, dates));
        QVERIFY(!writer.PutRun(1, 5, 1.0f, dates));
        QVERIFY(!writer.PutRun(1, 0, 1.0f, dates));
        // The second date would belong to a record past the largest 32-bit number. The end of the
        // run has to be checked without computing it in 32 bits, where it would wrap.
        QVERIFY(!writer.PutRun(std::numeric_limits<qint32>::max(), 1, 1.0f, dates));
        QVERIFY(writer.Flush());
        // The file is still empty after the flush, so a refused run stored none of its records,
        // not even the one that would have fitted.
        QCOMPARE(bytes.size(), 0); // nothing was put
        // A run without dates puts nothing and succeeds, so a caller need not treat an empty run
        // separately.
        QVERIFY(writer.PutRun(std::numeric_limits<qint32>::max() - 1, 1, 1.0f, std::span<const OleDate>(dates).first(0)));
    }

    // A last record the file holds only in part keeps its length and bytes while the puts stay before it,
    // and is made whole as PutTrendSample makes it once a put reaches it or a record after it.
    void writerOnACutShortFile_data()
    {
        QTest::addColumn<int>("bytes");             // the starting file, a pattern
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<qint32>>("records"); // each put for gas 1, then gas 3
        QTest::addColumn<bool>("runs");             // each put as a run of one
        using R = QList<qint32>;
        // Only record 1 is touched, so the 4 bytes after it must stay as they are and the file
        // must keep its 28 bytes. Filling record 2 up to 48 bytes would make it count as a record.
        QTest::newRow("28 bytes, the first record") << 28 << 64 << R{1} << false;
        QTest::newRow("28 bytes, the first record by a run") << 28 << 64 << R{1} << true;
        QTest::newRow("a date and two values, the cut record") << 24 + 16 << 64 << R{2} << false;
        QTest::newRow("a date and two values, the cut record by a run") << 24 + 16 << 64 << R{1, 2} << true;
        QTest::newRow("cut record passed by a later one") << 24 + 20 << 64 << R{1, 3} << false;
        // The file has five records and 7 bytes. With puts up to record 3 the partial record 6
        // must stay as it is; in the next row record 9 lies beyond it, so it has to be made whole.
        QTest::newRow("cut record in the next window, left") << 5 * 24 + 7 << 2 << R{1, 2, 3} << false;
        QTest::newRow("cut record in the next window, passed") << 5 * 24 + 7 << 2 << R{1, 2, 9} << true;
        QTest::newRow("moving on past the cut record") << 3 * 24 + 5 << 16 << R{1, 2, 3, 4, 20} << false;
    }
    void writerOnACutShortFile()
    {
        QFETCH(int, bytes);
        QFETCH(int, window);
        QFETCH(QList<qint32>, records);
        QFETCH(bool, runs);
        // The length is split into whole records and a tail, for example 127 bytes into 5 records
        // and 7 bytes.
        FilePair files(bytes / 24, 3, 2, bytes % 24);
        QVERIFY(files.Open());
        TrendFileWriter writer(files.b, window);
        // All the records are put for gas 1 and then again for gas 3, so the second pass jumps
        // back to the start and the window has to move backward too.
        for (const qint16 gas : {qint16(1), qint16(3)}) {
            for (const qint32 n : records) {
                const OleDate date(40000.0 + n + gas / 10.0);
                QVERIFY(PutTrendSample(n, files.a, gas, float(n), date));
                if (runs)
                    QVERIFY(writer.PutRun(n, gas, float(n), std::span<const OleDate>(&date, 1)));
                else
                    QVERIFY(writer.Put(n, gas, float(n), date));
            }
        }
        QVERIFY(writer.Flush());
        QCOMPARE(files.buffered.toHex(), files.direct.toHex());
    }

    // Runs and puts that end at record 2,147,483,647, the largest a run or a put takes, against the same
    // samples put one by one, in a file already long enough to reach there.
    void runEndingAtTheTopRecord_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("default window") << TrendFileWriter::kDefaultWindowRecords;
        QTest::newRow("window of 4") << 4;
        QTest::newRow("one record a window") << 1;
    }
    void runEndingAtTheTopRecord()
    {
        QFETCH(int, window);
        constexpr qint32 kTop = std::numeric_limits<qint32>::max();
        // The count is widened before it is multiplied, since the length of about 51.5 billion
        // bytes does not fit in 32 bits. The file already holds all but the last ten records, so
        // little padding is left to write.
        const qint64 length = qint64(kTop - 10) * 24;
        SparseFile direct(length);
        SparseFile buffered(length);
        // Unbuffered keeps QIODevice from holding a read buffer of its own, so each read and write
        // reaches the sparse file directly.
        QVERIFY(direct.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        QVERIFY(buffered.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        TrendFileWriter writer(buffered, window);
        const auto date = [](qint32 n) { return OleDate(40000.0 + (kTop - n) / 1440.0); };
        struct Run { qint32 first; qint16 gas; int count; };
        for (const Run& run : {Run{kTop - 5, 4, 1}, Run{kTop - 2, 1, 3}, Run{kTop, 2, 1}, Run{kTop - 8, 3, 9}}) {
            std::vector<OleDate> dates;
            for (qint32 i = 0; i < run.count; ++i) {
                // The loop counts up to the length of the run and not up to a last record. A loop
                // over record numbers that ends at the top record would overflow when it steps
                // past it.
                dates.push_back(date(run.first + i));
                QVERIFY(PutTrendSample(run.first + i, direct, run.gas, float(run.gas), dates.back()));
            }
            QVERIFY(writer.PutRun(run.first, run.gas, float(run.gas), dates));
        }
        QVERIFY(PutTrendSample(kTop, direct, 3, 0.5f, date(0)));
        QVERIFY(writer.Put(kTop, 3, 0.5f, date(0)));
        // The number one past the top record, wrapped round, is refused like any number below 1.
        QVERIFY(!writer.Put(std::numeric_limits<qint32>::min(), 1, 1.0f, date(0)));
        QVERIFY(writer.Flush());
        QCOMPARE(buffered.size(), qint64(kTop) * 24);
        QCOMPARE(buffered.size(), direct.size());
        // Two empty maps would be equal as well, so this makes sure that the next check compares
        // something.
        QVERIFY(!direct.Bytes().empty());
        QVERIFY(buffered.Bytes() == direct.Bytes());
    }

    void bufferedWriterReportsAFileThatRefuses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.trd");
        writeFile(path, QByteArray());
        QFile readOnly(path);
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        TrendFileWriter writer(readOnly);
        QVERIFY(writer.Put(1, 1, 1.0f, kSampleDate)); // held in memory
        QVERIFY(!writer.Flush());
        // A failure stays with the writer: after the refused flush it takes no more samples, and a
        // second flush fails again, so a caller that missed the first failure still learns of it.
        QVERIFY(!writer.Put(2, 1, 1.0f, kSampleDate));
        QVERIFY(!writer.Flush());
        // Moving on past a small window writes its first records: refused there, and by Flush.
        TrendFileWriter small(readOnly, 8);
        bool refused = false;
        // The test does not fix which put is refused, only that it happens within 20 records. A
        // window of 8 must have been written out by then to make room.
        for (qint32 n = 1; n <= 20 && !refused; ++n)
            refused = !small.Put(n, 1, 1.0f, kSampleDate);
        QVERIFY(refused);
        QVERIFY(!small.Flush());
        QCOMPARE(readOnly.size(), 0);
    }

    // A write the file takes only in part goes on with the rest: whole where there is room, and where
    // there is none, the write that fails is made, so the file holds the system's reason.
    void writerGoesOnAfterAWriteTakenInPart_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("room for all") << qint64(1 << 20);
        // The ten records need 240 bytes. 100 bytes are enough for several partial writes before
        // the room runs out, so the failure comes in the middle of a flush.
        QTest::newRow("full halfway") << qint64(100);
    }
    void writerGoesOnAfterAWriteTakenInPart()
    {
        QFETCH(qint64, room);
        QByteArray expected;
        QBuffer reference(&expected);
        PartialFile file(room);
        QVERIFY(reference.open(QIODevice::ReadWrite) && file.open(QIODevice::ReadWrite));
        TrendFileWriter whole(reference);
        TrendFileWriter partial(file);
        for (qint32 n = 1; n <= 10; ++n) {
            QVERIFY(whole.Put(n, 1, float(n), kSampleDate));
            QVERIFY(partial.Put(n, 1, float(n), kSampleDate));
        }
        QVERIFY(whole.Flush());
        // The expected bytes exist only after the reference writer has been flushed, so the size
        // cannot be asked for any earlier.
        const bool fits = room >= expected.size();
        QCOMPARE(partial.Flush(), fits);
        if (fits)
            QCOMPARE(file.Bytes(), expected);
        else
            QCOMPARE(file.errorString(), PartialFile::kFull);
    }

    // A record counts as soon as its 8-byte date is complete. 36 bytes are one record plus a date
    // and one value, hence 2, while 7 bytes hold no full date and give 0.
    void datedRecords_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("part of a date") << 7 << 0;
        QTest::newRow("a date alone") << 8 << 1;
        QTest::newRow("one record") << 24 << 1;
        QTest::newRow("one and a half") << 36 << 2;
        QTest::newRow("two and a half") << 60 << 3;
    }
    void datedRecords()
    {
        QFETCH(int, bytes);
        QFETCH(int, records);
        QCOMPARE(DatedRecordCount(bytes), records);
        QByteArray data;
        // Whole records are made until they cover the wanted length and are then cut: for 36 bytes
        // two records, 48 bytes, are built and 12 are taken off.
        for (int r = 0; r * 24 < bytes; ++r) {
            QByteArray rec(24, '\0');
            qToLittleEndian<quint64>(std::bit_cast<quint64>(40000.0 + r), rec.data());
            for (int g = 0; g < 4; ++g)
                qToLittleEndian<quint32>(std::bit_cast<quint32>(float(r * 4 + g + 1)), rec.data() + 8 + 4 * g);
            data += rec;
        }
        data.truncate(bytes);
        QBuffer buf(&data);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        TrendFileReader reader(buf);
        QCOMPARE(reader.Count(), records);
        FileRecord r;
        for (int i = 0; i < records; ++i) {
            QVERIFY(reader.Next(r));
            QCOMPARE(r.date.value(), 40000.0 + i);
            for (int g = 0; g < 4; ++g) {
                // A value is there when its last byte is inside the file. With 36 bytes the first
                // value of the second record ends at 24 + 8 + 4 = 36 and counts; the next would
                // end at 40 and reads as -101.
                const bool there = i * 24 + 8 + 4 * (g + 1) <= bytes;
                QCOMPARE(r.values[size_t(g)], there ? float(i * 4 + g + 1) : -101.0f);
            }
        }
        QVERIFY(!reader.Next(r));
        // Next() returns false both at the end and on a read error. Failed() tells the two apart
        // and must stay false after a normal end, even when the last record was cut short.
        QVERIFY(!reader.Failed());
    }

    void cleanFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        // A single point inside a name is kept, as in "v1.2". Two or more in a row, or a name that
        // is only a point, are replaced, with one underscore for each character.
        QTest::newRow("plain name unchanged") << "20240131_123000_SN-0042 v1.2" << "20240131_123000_SN-0042 v1.2";
        QTest::newRow("blank serial of stars") << "20240131_123000_****" << "20240131_123000_____";
        QTest::newRow("path separators") << "a/b\\c" << "a_b_c";
        QTest::newRow("drive colon") << "C:x" << "C_x";
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x01") << "a_b_c_";
        QTest::newRow("parent name") << ".." << "__";
        QTest::newRow("lone dot") << "." << "_";
        QTest::newRow("climbing path") << "../../etc" << "______etc";
        QTest::newRow("dots inside") << "a..b...c" << "a__b___c";
    }
    void cleanFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        const QString out = CleanFileName(name);
        QCOMPARE(out, clean);
        // Whatever the name, the file stays directly inside its month folder.
        const QString month = QStringLiteral("/data/2024/01");
        // cleanPath resolves any ".." step, so a name that still climbed out, or held a separator,
        // would give a parent other than the month folder.
        QCOMPARE(QFileInfo(QDir::cleanPath(month + '/' + out)).path(), month);
    }

    void deleteFolderKeepsReadOnlyFiles()
    {
        QTemporaryDir root;
        const QString data = root.filePath("Data");
        QVERIFY(QDir().mkpath(data + "/2024/01"));
        // An empty folder inside a folder checks that folders are removed from the inside out,
        // whether or not they held files.
        QVERIFY(QDir().mkpath(data + "/2024/02/empty"));
        QVERIFY(QDir().mkpath(root.filePath("outside")));
        writeFile(data + "/top.trd", "x");
        writeFile(data + "/.hidden", "x");
        writeFile(data + "/2024/01/a.trd", "x");
        writeFile(data + "/2024/02/b.trd", "x");
        writeFile(data + "/2024/01/locked.trd", "x");
        writeFile(root.filePath("outside/keep.trd"), "x");
        QVERIFY(QFile::link(root.filePath("outside"), data + "/link"));
        // Without write permission for its owner the file counts as locked. It has to survive, and
        // with it the folders 01, 2024 and Data above it.
        QFile::setPermissions(data + "/2024/01/locked.trd", QFileDevice::ReadOwner | QFileDevice::ReadUser);

        DeleteFolder(data);

        QVERIFY(QFile::exists(data + "/2024/01/locked.trd"));
        QVERIFY(!QFile::exists(data + "/2024/01/a.trd"));
        QVERIFY(!QFile::exists(data + "/top.trd"));
        QVERIFY(!QFile::exists(data + "/.hidden"));
        QVERIFY(!QFileInfo::exists(data + "/2024/02"));
        QVERIFY(!QFileInfo(data + "/link").isSymLink());
        // A link is removed, never followed.
        QVERIFY(QFile::exists(root.filePath("outside/keep.trd")));
        // Hidden entries are listed too, so a leftover such as ".hidden" would show. Only the
        // branch that leads to the locked file may remain.
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"2024"});

        // With write permission back, the same call removes the rest, including the top folder
        // itself.
        QFile::setPermissions(data + "/2024/01/locked.trd", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        DeleteFolder(data);
        QVERIFY(!QFileInfo::exists(data));
        // A missing folder is no error.
        DeleteFolder(data);
        DeleteFolder(QString());
    }
};

QTEST_GUILESS_MAIN(tst_modTrendFile)
#include "tst_modTrendFile.moc"
