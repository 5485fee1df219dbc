// Binary trend file of one log: 24-byte records of a date and the values of gases 1 to 4, little-endian.
#pragma once

#include "instrument/OleDate.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <vector>

// Record n (from 1) lies at offsets (n - 1) * 24 to (n - 1) * 24 + 23:
//   0  8 bytes  date and time, OLE day count (double)
//   8  4 bytes  gas 1 value (single)   12 gas 2   16 gas 3   20 gas 4
// No header. A stored 0 means "nothing written" and reads as -101 (no data); a measured 0 is stored as -100.
// A file cut short (a damaged copy) keeps what it holds: a record counts when its 8 date bytes are in the
// file, a value when its 4 bytes are; a missing value reads as -101 like one never written.
namespace modTrendFile {

constexpr int kRecordSize = 24;
constexpr int kDateSize = 8;
constexpr int kValueSize = 4;
constexpr int kGasCount = 4;

// One whole record as read back: the date and gases 1 to 4 after the value mapping.
struct FileRecord
{
    OleDate date;
    std::array<float, kGasCount> values{};
};

// Writes the date of record n and the value of one gas (1 to 4) into the open file. A file shorter than
// the whole record is first lengthened with zero bytes (which read as no data). False when n < 1, the gas
// is outside 1 to 4 (nothing written), or the file cannot be positioned or written.
[[nodiscard]] bool PutTrendSample(qint32 n, QIODevice& file, qint16 gas, float value, OleDate date);

// Reads the value of one gas (1 to 4) of record n. False when the arguments are outside the record, the
// record does not count (its date is not in the file) or the file cannot be read; the value is then -101
// (no data), as it is for a counted record whose value is cut off.
[[nodiscard]] bool GetTrendValue(qint32 n, QIODevice& file, qint16 gas, float& value);

// Number of records in the file: DatedRecordCount of its length.
qint32 TrendRecordCount(const QIODevice& file);

// Reads record n: false when it does not count or cannot be read. Values cut off read as -101.
[[nodiscard]] bool GetTrendRecord(qint32 n, QIODevice& file, FileRecord& record);

// Records whose date lies in a file of size bytes: the whole records, and one more when at least the
// 8-byte date of a last, shorter record is there.
qint32 DatedRecordCount(qint64 size);

// Writes the samples of one trend file through a window of records held in memory, in large sequential
// writes. The file's bytes come out as the same PutTrendSample calls would leave them, on any starting
// file: a last record the file holds only in part keeps its length until a put reaches it or a record
// after it. A put outside the window first writes the window and moves it (reading back what the file
// already holds there), so any order of records works; forward order never reads. Moving on past the end
// of the file, the window's last records stay in memory, unwritten, as the start of the next, since a
// log's other gases come back to them. Flush before closing the file: the destructor does not write, so a
// failure cannot pass unseen.
class TrendFileWriter
{
public:
    static constexpr qint32 kDefaultWindowRecords = 1 << 16; // 1.5 MiB: few, large writes; stays in cache

    explicit TrendFileWriter(QIODevice& file, qint32 windowRecords = kDefaultWindowRecords);
    ~TrendFileWriter();
    TrendFileWriter(const TrendFileWriter&) = delete;
    TrendFileWriter& operator=(const TrendFileWriter&) = delete;

    // As PutTrendSample. False when n < 1, the gas is outside 1 to 4, or moving the window failed.
    [[nodiscard]] bool Put(qint32 n, qint16 gas, float value, OleDate date)
    {
        // The usual cases stay inline and cheap: a record in use in a window with unwritten changes, or
        // the next one after it. Unsigned differences fold the range checks into one compare each. Before
        // the first put, after a Flush and after a failure both limits are 0, so putSlow takes the put
        // (and marks the window changed, or refuses); so it does for a partial last record and after.
        const quint32 index = quint32(n) - quint32(m_base);
        const quint32 slot = quint32(gas) - 1u;
        if (slot < quint32(kGasCount)) {
            if (index < quint32(m_open)) {
                putAt(index, slot, value, date);
                return true;
            }
            if (index == quint32(m_open) && index < quint32(m_room)) {
                m_used = m_open = qint32(index) + 1;
                putNew(index, slot, value, date);
                return true;
            }
        }
        return putSlow(n, gas, value, date);
    }
    // Puts a run of one gas, one value through it, as the detector's logs hold them: value with dates[i]
    // into record first + i, as Put would one after the other, but in one pass over each window. False,
    // with the run put only up to the failing record, when Put would refuse a record.
    [[nodiscard]] bool PutRun(qint32 first, qint16 gas, float value, std::span<const OleDate> dates);
    // Writes what the window holds. False when the file refused it (and after any earlier failure).
    [[nodiscard]] bool Flush();

private:
    // One record with its bytes in file order: the date's 8 bytes, then the gases' 4 bytes each.
    // Floating-point members keep the window's stores apart from the writer's integer members, so the
    // inline puts need not load those again after every store.
    // No member initialisers: a window is not cleared when it is made; each record is set as it comes
    // into use.
    struct Record
    {
        double date;
        float values[kGasCount];
    };
    static_assert(sizeof(Record) == kRecordSize && alignof(Record) == kDateSize);

    // A window of m_windowRecords records, its contents left from before: one a writer before left, else
    // a new one.
    std::unique_ptr<Record[]> takeWindow() const;
    void leaveWindow(std::unique_ptr<Record[]> window) const;
    static std::vector<std::unique_ptr<Record[]>>& keptWindows();
    bool putSlow(qint32 n, qint16 gas, float value, OleDate date);
    bool moveAhead(qint32 n);
    bool moveWindow(qint32 first);
    bool dirty() const { return m_dirty; }
    // Opens the inline puts: records in use below a partial last record, and new ones after them (none
    // while a partial record waits, and never past record 2,147,483,647).
    void markDirty()
    {
        const qint32 room = qint32(qMin<qint64>(m_windowRecords, qint64(std::numeric_limits<qint32>::max()) - m_base + 1));
        m_dirty = true;
        m_open = qMin(m_tail != 0 ? m_used - 1 : m_used, room);
        m_room = m_tail != 0 ? m_open : room;
    }
    void markClean()
    {
        m_dirty = false;
        m_open = m_room = 0;
    }
    // Takes the window's records up to index into use, empty (zero bytes read as no data), as in a
    // lengthened file. Records past the ones in use are left from earlier windows until then.
    void startRecords(qint32 index)
    {
        std::fill(m_records.get() + m_used, m_records.get() + index + 1, Record{});
        m_used = index + 1;
    }
    // A measured 0 (either sign) is stored as -100, as PutTrendSample stores it. Every put sets the date,
    // so the last one for a record decides it, as with PutTrendSample. The bits go in file (little-endian)
    // order; on a little-endian machine that is the value itself.
    static double storedDate(OleDate date) { return std::bit_cast<double>(qToLittleEndian(std::bit_cast<quint64>(date.value()))); }
    static float storedValue(float value)
    {
        const quint32 bits = std::bit_cast<quint32>(value);
        return std::bit_cast<float>(qToLittleEndian((bits << 1) == 0 ? std::bit_cast<quint32>(-100.0f) : bits));
    }
    void putAt(quint32 index, quint32 slot, float value, OleDate date)
    {
        Record& record = m_records[index];
        record.date = storedDate(date);
        record.values[slot] = storedValue(value);
    }
    // A record just taken into use: written whole, its other gases empty.
    void putNew(quint32 index, quint32 slot, float value, OleDate date)
    {
        // Stored in place: a record built aside and copied would be read back before its parts are.
        Record& record = m_records[index];
        record.date = storedDate(date);
        std::fill(std::begin(record.values), std::end(record.values), 0.0f);
        record.values[slot] = storedValue(value);
    }

    QIODevice& m_file;
    qint32 m_windowRecords;
    qint32 m_base = 0;  // record number of the window's first record; 0 before the first put
    qint32 m_used = 0;  // records of the window in use; none after a failure
    qint32 m_tail = 0;  // bytes the file holds of the window's last record in use, when only a part; else 0
    qint32 m_open = 0;  // records the inline put writes in place while the window has unwritten changes, else 0
    qint32 m_room = 0;  // records the inline put may take into use while the window has unwritten changes, else 0
    bool m_dirty = false; // the window has unwritten changes
    std::unique_ptr<Record[]> m_records; // the window, m_windowRecords records once the first put came
    bool m_failed = false;
};

// Reads a trend file front to back in large pieces: DatedRecordCount records, each with its values
// mapped as GetTrendRecord maps them; a value whose bytes lie past the end reads -101.
class TrendFileReader
{
public:
    explicit TrendFileReader(QIODevice& file);
    qint32 Count() const { return m_count; }
    // The next record; False after the last one or when the file cannot be read (then Failed()).
    [[nodiscard]] bool Next(FileRecord& record)
    {
        qint64 available = 0;
        const char* bytes = NextBytes(available);
        if (!bytes)
            return false;
        Decode(bytes, available, record);
        return true;
    }
    // The next record's bytes as the file holds them, available of them (fewer than kRecordSize only for
    // a last record cut short, never fewer than its date). Nothing after the last record or when the file
    // cannot be read (then Failed()). These bytes and the record's before them stay until the next call,
    // so a caller can decode a record it passed over once it knows it wants it.
    const char* NextBytes(qint64& available)
    {
        const qint64 at = qint64(m_next) * kRecordSize;
        if (m_next >= m_count || at + kDateSize > m_end) {
            if (!load(at))
                return nullptr;
        }
        ++m_next;
        available = m_end - at;
        return m_data + (at - m_start);
    }
    // Whether a record's stored values (the 16 bytes after its date) hold a NaN, which equals nothing,
    // not even a value of the same bytes.
    static bool HoldsNaN(const char* bytes)
    {
        bool nan = false;
        for (int g = 0; g < kGasCount; ++g) {
            const quint32 bits = qFromLittleEndian<quint32>(bytes + kDateSize + g * kValueSize);
            nan |= (bits & 0x7fffffffu) > 0x7f800000u;
        }
        return nan;
    }
    // The record of bytes, of which available lie in the file, with its values mapped.
    static void Decode(const char* bytes, qint64 available, FileRecord& record);
    bool Failed() const { return m_failed; }

private:
    static constexpr qint64 kChunkBytes = qint64(kRecordSize) * 8192;

    // Makes the record at offset at readable; false at the end or on a failure.
    bool load(qint64 at);
    void fail();

    QIODevice& m_file;
    qint32 m_count = 0;
    qint32 m_next = 0;            // index of the next record
    const char* m_data = nullptr; // m_chunk's bytes, from file offset m_start to m_end
    qint64 m_start = 0;
    qint64 m_end = 0;
    QByteArray m_chunk;  // the piece read last
    QByteArray m_before; // the piece before it: its last record may still be in use
    bool m_failed = false;
};

// Makes a log name safe as a file name inside its month folder: "*", "/", "\", ":" and control
// characters become "_", and dots in a run of two or more become "_", so no name can climb out.
QString CleanFileName(const QString& name);

// Deletes the folder with its files and subfolders as far as possible. Read-only files are kept (and
// with them the folders that hold them); every error is ignored.
void DeleteFolder(const QString& path);

} // namespace modTrendFile
