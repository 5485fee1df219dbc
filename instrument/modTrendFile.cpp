// Record format and value convention of the trend files; name cleaning and folder removal for them.
#include "instrument/modTrendFile.h"

#include "instrument/NoValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace modTrendFile {

namespace {

constexpr float kStoredNoValue = 0.0f;   // never written
constexpr float kStoredMeasuredZero = -100.0f;

qint64 recordOffset(qint64 n) { return (n - 1) * kRecordSize; }
qint64 valueOffset(qint32 n, qint16 gas) { return recordOffset(n) + kDateSize + (gas - 1) * kValueSize; }
bool validRecord(qint32 n, qint16 gas) { return n >= 1 && gas >= 1 && gas <= kGasCount; }

float toStored(float value) { return value == 0.0f ? kStoredMeasuredZero : value; }

float fromStored(float stored)
{
    // Both +0 and -0 compare equal to 0: bytes never written.
    if (stored == kStoredNoValue)
        return kNoValue;
    if (stored == kStoredMeasuredZero)
        return 0.0f;
    return stored;
}

float floatFromLe(const char* p)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(p));
}

// Writes all len bytes. A write the system takes only in part (a disk filling up) goes on with the rest,
// so that the write that fails does so with the system's reason, which the file then holds.
bool writeAll(QIODevice& file, const char* data, qint64 len)
{
    for (qint64 done = 0; done < len;) {
        const qint64 n = file.write(data + done, len - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Lengthens the file with zero bytes (no data) to at least end. A seek past the end would leave the
// gap's content to the platform, so the zeros are written.
bool ensureLength(QIODevice& file, qint64 end)
{
    const qint64 size = file.size();
    if (size >= end)
        return true;
    if (!file.seek(size))
        return false;
    static const QByteArray zeros(4096, '\0');
    for (qint64 gap = end - size; gap > 0;) {
        const qint64 chunk = qMin<qint64>(gap, zeros.size());
        if (!writeAll(file, zeros.constData(), chunk))
            return false;
        gap -= chunk;
    }
    return true;
}

bool writeAt(QIODevice& file, qint64 pos, const char* data, qint64 len)
{
    if (file.pos() != pos && !file.seek(pos))
        return false;
    return writeAll(file, data, len);
}

// Reads up to len bytes at pos, as many as the file holds there; -1 when the file cannot be read.
qint64 readAt(QIODevice& file, qint64 pos, char* data, qint64 len)
{
    if (!file.isOpen() || !file.isReadable() || file.isSequential() || pos < 0)
        return -1;
    const qint64 available = qBound<qint64>(0, file.size() - pos, len);
    if (available == 0)
        return 0;
    if (file.pos() != pos && !file.seek(pos))
        return -1;
    return file.read(data, available) == available ? available : -1;
}

// A record counts when its date is in the file.
bool recordCounts(const QIODevice& file, qint32 n)
{
    return n >= 1 && recordOffset(n) + kDateSize <= file.size();
}

} // namespace

bool PutTrendSample(qint32 n, QIODevice& file, qint16 gas, float value, OleDate date)
{
    if (!validRecord(n, gas) || !file.isOpen() || !file.isWritable() || file.isSequential())
        return false;
    char dateBytes[kDateSize];
    qToLittleEndian<quint64>(std::bit_cast<quint64>(date.value()), dateBytes);
    char valueBytes[kValueSize];
    qToLittleEndian<quint32>(std::bit_cast<quint32>(toStored(value)), valueBytes);
    // The record is made whole first: a gas never written reads as no data, and the file never ends in
    // a partial record that a reader counting whole records would lose. Every sample rewrites the
    // record's date, so the last call for a record sets it.
    return ensureLength(file, recordOffset(n) + kRecordSize)
        && writeAt(file, recordOffset(n), dateBytes, kDateSize)
        && writeAt(file, valueOffset(n, gas), valueBytes, kValueSize);
}

bool GetTrendValue(qint32 n, QIODevice& file, qint16 gas, float& value)
{
    value = kNoValue;
    if (!validRecord(n, gas) || !recordCounts(file, n))
        return false;
    char bytes[kValueSize];
    const qint64 got = readAt(file, valueOffset(n, gas), bytes, kValueSize);
    if (got < 0)
        return false;
    if (got == kValueSize)
        value = fromStored(floatFromLe(bytes));
    return true;
}

qint32 TrendRecordCount(const QIODevice& file)
{
    return DatedRecordCount(file.size());
}

bool GetTrendRecord(qint32 n, QIODevice& file, FileRecord& record)
{
    if (!recordCounts(file, n))
        return false;
    char bytes[kRecordSize];
    const qint64 got = readAt(file, recordOffset(n), bytes, kRecordSize);
    if (got < kDateSize)
        return false;
    record.date = OleDate(std::bit_cast<double>(qFromLittleEndian<quint64>(bytes)));
    for (int g = 0; g < kGasCount; ++g) {
        const qint64 at = kDateSize + g * kValueSize;
        record.values[static_cast<size_t>(g)] = got >= at + kValueSize ? fromStored(floatFromLe(bytes + at)) : kNoValue;
    }
    return true;
}

qint32 DatedRecordCount(qint64 size)
{
    if (size <= 0)
        return 0;
    return static_cast<qint32>(size / kRecordSize + (size % kRecordSize >= kDateSize ? 1 : 0));
}

TrendFileWriter::TrendFileWriter(QIODevice& file, qint32 windowRecords)
    : m_file(file), m_windowRecords(qMax<qint32>(1, windowRecords))
{
}

TrendFileWriter::~TrendFileWriter()
{
    leaveWindow(std::move(m_records));
}

namespace {

std::mutex g_windowsMutex;
constexpr size_t kKeptWindows = 2;

} // namespace

// The windows of the last writer, for the next one: an import writes one file after another, and a new
// window costs a page fault for every 4 KiB of it before its first write.
std::vector<std::unique_ptr<TrendFileWriter::Record[]>>& TrendFileWriter::keptWindows()
{
    static std::vector<std::unique_ptr<Record[]>> windows;
    return windows;
}

std::unique_ptr<TrendFileWriter::Record[]> TrendFileWriter::takeWindow() const
{
    if (m_windowRecords == kDefaultWindowRecords) {
        const std::lock_guard lock(g_windowsMutex);
        if (!keptWindows().empty()) {
            std::unique_ptr<Record[]> window = std::move(keptWindows().back());
            keptWindows().pop_back();
            return window;
        }
    }
    return std::unique_ptr<Record[]>(new Record[size_t(m_windowRecords)]);
}

void TrendFileWriter::leaveWindow(std::unique_ptr<Record[]> window) const
{
    if (!window || m_windowRecords != kDefaultWindowRecords)
        return;
    const std::lock_guard lock(g_windowsMutex);
    if (keptWindows().size() < kKeptWindows)
        keptWindows().push_back(std::move(window));
}

bool TrendFileWriter::putSlow(qint32 n, qint16 gas, float value, OleDate date)
{
    if (!validRecord(n, gas) || m_failed)
        return false;
    if (m_base == 0 || n < m_base || n - m_base >= m_windowRecords) {
        if (!moveAhead(n) && (!Flush() || !moveWindow(n)))
            return false;
    }
    const qint32 index = n - m_base;
    // A put on a partial last record, or past it, makes it whole (zeros after its bytes), as
    // PutTrendSample lengthens the file.
    if (m_tail != 0 && index >= m_used - 1)
        m_tail = 0;
    if (index >= m_used)
        startRecords(index);
    markDirty();
    putAt(quint32(index), quint32(gas - 1), value, date);
    return true;
}

bool TrendFileWriter::PutRun(qint32 first, qint16 gas, float value, std::span<const OleDate> dates)
{
    size_t left = dates.size();
    if (left == 0)
        return true;
    const quint32 slot = quint32(gas) - 1u;
    if (first < 1 || slot >= quint32(kGasCount) || left - 1 > size_t(std::numeric_limits<qint32>::max() - first))
        return false;
    const float stored = storedValue(value);
    float fresh[kGasCount] = {};
    fresh[slot] = stored;
    const OleDate* d = dates.data();
    // 64 bits: after a run that ends at the last record number the count goes one past it.
    qint64 n = first;
    while (left > 0) {
        // In place when the record lies in the window, the window has changes to write (it is where the
        // last puts went) and no record before it is missing; Put takes the rest and moves the window.
        const qint64 at = n - m_base;
        if (!dirty() || at < 0 || at > m_used || at >= m_windowRecords) {
            if (!Put(qint32(n), gas, value, *d))
                return false;
            ++n;
            ++d;
            --left;
            continue;
        }
        const qint32 index = qint32(at);
        const qint32 share = qint32(qMin<size_t>(left, size_t(m_windowRecords - index)));
        const qint32 inUse = qMin(m_used - index, share);
        Record* record = m_records.get() + index;
        for (qint32 j = 0; j < inUse; ++j, ++record) {
            record->date = storedDate(d[j]);
            record->values[slot] = stored;
        }
        // New records: the date and all four values in two stores, the other gases empty.
        for (qint32 j = inUse; j < share; ++j, ++record) {
            record->date = storedDate(d[j]);
            std::memcpy(record->values, fresh, sizeof fresh);
        }
        // The run reached a partial last record or went past it: it is whole now.
        if (m_tail != 0 && index + share >= m_used)
            m_tail = 0;
        m_used = qMax(m_used, index + share);
        markDirty();
        n += share;
        d += share;
        left -= size_t(share);
    }
    return true;
}

bool TrendFileWriter::Flush()
{
    if (m_failed)
        return false;
    if (!dirty())
        return true;
    const qint64 start = recordOffset(m_base);
    // A partial last record nothing reached goes back as long as it was.
    const qint64 length = qint64(m_used) * kRecordSize - (m_tail != 0 ? kRecordSize - m_tail : 0);
    const bool ok = m_file.isOpen() && m_file.isWritable() && !m_file.isSequential() && ensureLength(m_file, start)
        && writeAt(m_file, start, reinterpret_cast<const char*>(m_records.get()), length);
    markClean();
    if (!ok) {
        m_failed = true;
        m_used = m_tail = 0;
    }
    return ok;
}

bool TrendFileWriter::moveAhead(qint32 n)
{
    // Only on past the window with changes to write, not too far, and with nothing of the file past the
    // records in use (which the next window would have to read back); anything else takes the plain way.
    if (!dirty() || qint64(n) < qint64(m_base) + m_windowRecords)
        return false;
    const qint64 end = qint64(m_base) + m_used; // may be one past the last record number
    const qint32 keep = qMin(m_used, m_windowRecords / 8);
    const qint32 base = qint32(end - keep);
    if (qint64(n) - base >= m_windowRecords || !m_file.isOpen() || !m_file.isWritable() || m_file.isSequential()
        || m_file.size() > recordOffset(end))
        return false;
    const qint64 start = recordOffset(m_base);
    if (!ensureLength(m_file, start)
        || !writeAt(m_file, start, reinterpret_cast<const char*>(m_records.get()), qint64(base - m_base) * kRecordSize)) {
        // Flush, which the caller tries next, reports it.
        m_failed = true;
        m_used = m_tail = 0;
        markClean();
        return false;
    }
    std::memmove(m_records.get(), m_records.get() + (base - m_base), size_t(keep) * sizeof(Record));
    m_base = base;
    m_used = keep;
    // The put that moves on lies past every record kept, so a partial one among them becomes whole.
    m_tail = 0;
    markDirty();
    return true;
}

bool TrendFileWriter::moveWindow(qint32 first)
{
    // The whole window at once: later puts inside it never grow it. Old records past m_used are not
    // cleared here; each is cleared as it comes into use.
    if (!m_records)
        m_records = takeWindow();
    markClean();
    m_base = first;
    m_used = 0;
    m_tail = 0;
    // What the file already holds inside the new window is kept: one sequential read.
    const qint64 start = recordOffset(first);
    const qint64 end = qMin<qint64>(m_file.size(), start + qint64(m_windowRecords) * kRecordSize);
    if (end > start) {
        const qint64 length = end - start;
        m_used = static_cast<qint32>((length + kRecordSize - 1) / kRecordSize);
        // A last record the file holds only in part reads on as zeros, as PutTrendSample lengthens it,
        // once a put reaches it; until then it keeps its length.
        m_tail = static_cast<qint32>(length % kRecordSize);
        char* bytes = reinterpret_cast<char*>(m_records.get());
        std::memset(bytes + length, 0, size_t(m_used) * kRecordSize - size_t(length));
        if (!m_file.isReadable() || !m_file.seek(start) || m_file.read(bytes, length) != length) {
            m_failed = true;
            m_used = m_tail = 0;
            return false;
        }
    }
    return true;
}

TrendFileReader::TrendFileReader(QIODevice& file) : m_file(file)
{
    if (!file.isOpen() || !file.isReadable() || file.isSequential()) {
        m_failed = true;
        return;
    }
    m_count = DatedRecordCount(file.size());
}

void TrendFileReader::fail()
{
    m_failed = true;
    m_data = nullptr;
    m_start = m_end = 0;
}

bool TrendFileReader::load(qint64 at)
{
    if (m_failed || m_next >= m_count)
        return false;
    // One large read for the next piece of records; never past the end of the file. The piece before is
    // kept, since the caller may still read the record before this one.
    if (!m_file.seek(at)) {
        fail();
        return false;
    }
    std::swap(m_chunk, m_before);
    m_chunk.resize(qMin<qint64>(kChunkBytes, qMax<qint64>(0, m_file.size() - at)));
    const qint64 got = m_chunk.isEmpty() ? 0 : m_file.read(m_chunk.data(), m_chunk.size());
    if (got < kDateSize) {
        fail();
        return false;
    }
    m_chunk.resize(got);
    m_data = m_chunk.constData();
    m_start = at;
    m_end = at + got;
    return true;
}

void TrendFileReader::Decode(const char* bytes, qint64 available, FileRecord& record)
{
    record.date = OleDate(std::bit_cast<double>(qFromLittleEndian<quint64>(bytes)));
    if (available >= kRecordSize) {
        for (int g = 0; g < kGasCount; ++g)
            record.values[static_cast<size_t>(g)] = fromStored(floatFromLe(bytes + kDateSize + g * kValueSize));
        return;
    }
    for (int g = 0; g < kGasCount; ++g) {
        const qint64 o = kDateSize + qint64(g) * kValueSize;
        record.values[static_cast<size_t>(g)] = o + kValueSize <= available ? fromStored(floatFromLe(bytes + o)) : kNoValue;
    }
}

QString CleanFileName(const QString& name)
{
    QString out = name;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        // The serial number may hold "*" and, from a damaged reply, anything else.
        if (c == u'*' || c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) {
            out[i] = u'_';
        } else if (c == u'.') {
            // No "." or ".." component: a dot next to another dot, or a lone dot, becomes "_".
            const bool prevDot = i > 0 && name.at(i - 1) == u'.';
            const bool nextDot = i + 1 < n && name.at(i + 1) == u'.';
            if (prevDot || nextDot || n == 1)
                out[i] = u'_';
        }
    }
    return out;
}

namespace {

bool isReadOnly(const QFileInfo& info)
{
    // The owner's write bit is the read-only attribute on Windows; on Unix it is the file's own mark,
    // since removal itself is governed by the folder.
    return !(info.permissions() & QFileDevice::WriteOwner);
}

// Removes what it can below and at path; returns nothing, errors are ignored.
void removeTree(const QString& path)
{
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        // Links are removed themselves, never followed.
        if (info.isDir() && !info.isSymLink())
            removeTree(info.absoluteFilePath());
        else if (info.isSymLink() || !isReadOnly(info))
            QFile::remove(info.absoluteFilePath());
    }
    // Fails quietly when a read-only file is left inside.
    QDir().rmdir(path);
}

} // namespace

void DeleteFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return;
    removeTree(info.absoluteFilePath());
}

} // namespace modTrendFile
