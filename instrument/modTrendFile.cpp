// Record format and value convention of the trend files; name cleaning and folder removal for them.
#include "instrument/modTrendFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace modTrendFile {

namespace {

constexpr float kStoredNoValue = 0.0f;   // never written
constexpr float kStoredMeasuredZero = -100.0f;
constexpr float kNoData = -101.0f;

qint64 recordOffset(qint32 n) { return static_cast<qint64>(n - 1) * kRecordSize; }
qint64 valueOffset(qint32 n, qint16 gas) { return recordOffset(n) + kDateSize + (gas - 1) * kValueSize; }
bool validRecord(qint32 n, qint16 gas) { return n >= 1 && gas >= 1 && gas <= kGasCount; }

float toStored(float value) { return value == 0.0f ? kStoredMeasuredZero : value; }

float fromStored(float stored)
{
    // Both +0 and -0 compare equal to 0: bytes never written.
    if (stored == kStoredNoValue)
        return kNoData;
    if (stored == kStoredMeasuredZero)
        return 0.0f;
    return stored;
}

float floatFromLe(const char* p)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(p));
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
        if (file.write(zeros.constData(), chunk) != chunk)
            return false;
        gap -= chunk;
    }
    return true;
}

bool writeAt(QIODevice& file, qint64 pos, const char* data, qint64 len)
{
    if (file.pos() != pos && !file.seek(pos))
        return false;
    return file.write(data, len) == len;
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
    value = kNoData;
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

bool GetTrendRecord(qint32 n, QIODevice& file, TrendRecord& record)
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
        record.values[static_cast<size_t>(g)] = got >= at + kValueSize ? fromStored(floatFromLe(bytes + at)) : kNoData;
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

bool TrendFileWriter::putSlow(qint32 n, qint16 gas, float value, OleDate date)
{
    if (!validRecord(n, gas) || m_failed)
        return false;
    if (m_base == 0 || n < m_base || n - m_base >= m_windowRecords) {
        if (!Flush() || !moveWindow(n))
            return false;
    }
    const qint32 index = n - m_base;
    if (index >= m_used)
        startRecords(index);
    markDirty();
    putAt(quint32(index), quint32(gas - 1), value, date);
    return true;
}

bool TrendFileWriter::PutRun(qint32 first, qint16 gas, std::span<const float> values, std::span<const OleDate> dates)
{
    if (values.size() != dates.size())
        return false;
    const qint64 count = qint64(values.size());
    if (count == 0)
        return true;
    if (first < 1 || qint64(first) + count - 1 > std::numeric_limits<qint32>::max())
        return false;
    const quint32 slot = quint32(gas) - 1u;
    for (qint64 i = 0; i < count;) {
        // The first record of each window goes through Put, which moves the window and refuses what it
        // must; the rest of the window's share of the run is put in one loop.
        const qint32 n = first + qint32(i);
        if (!Put(n, gas, values[size_t(i)], dates[size_t(i)]))
            return false;
        ++i;
        const qint32 index = n + 1 - m_base;
        const qint32 share = qint32(qMin<qint64>(count - i, m_windowRecords - index));
        if (share <= 0)
            continue;
        const float* v = values.data() + i;
        const OleDate* d = dates.data() + i;
        const qint32 inUse = qBound(0, m_used - index, share);
        Record* record = m_records.data() + index;
        for (qint32 j = 0; j < inUse; ++j, ++record) {
            record->date = storedDate(d[j]);
            record->values[slot] = storedValue(v[j]);
        }
        for (qint32 j = inUse; j < share; ++j)
            putNew(quint32(index + j), slot, v[j], d[j]);
        m_used = m_open = qMax(m_used, index + share);
        i += share;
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
    const bool ok = m_file.isOpen() && m_file.isWritable() && !m_file.isSequential() && ensureLength(m_file, start)
        && writeAt(m_file, start, reinterpret_cast<const char*>(m_records.data()), qint64(m_used) * kRecordSize);
    markClean();
    if (!ok) {
        m_failed = true;
        m_used = 0;
    }
    return ok;
}

bool TrendFileWriter::moveWindow(qint32 first)
{
    // The whole window at once: later puts inside it never grow it. Old records past m_used are not
    // cleared here; each is cleared as it comes into use.
    if (m_records.size() < size_t(m_windowRecords))
        m_records.resize(size_t(m_windowRecords));
    markClean();
    m_base = first;
    m_used = 0;
    // What the file already holds inside the new window is kept: one sequential read.
    const qint64 start = recordOffset(first);
    const qint64 end = qMin<qint64>(m_file.size(), start + qint64(m_windowRecords) * kRecordSize);
    if (end > start) {
        const qint64 length = end - start;
        m_used = static_cast<qint32>((length + kRecordSize - 1) / kRecordSize);
        // A last record the file holds only in part reads on as zeros, as PutTrendSample lengthens it.
        char* bytes = reinterpret_cast<char*>(m_records.data());
        std::memset(bytes + length, 0, size_t(m_used) * kRecordSize - size_t(length));
        if (!m_file.isReadable() || !m_file.seek(start) || m_file.read(bytes, length) != length) {
            m_failed = true;
            m_used = 0;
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

bool TrendFileReader::Next(TrendRecord& record)
{
    if (m_failed || m_next >= m_count)
        return false;
    const qint64 at = qint64(m_next) * kRecordSize;
    if (at < m_chunkStart || at + kDateSize > m_chunkStart + m_chunk.size()) {
        // One large read for the next piece of records; never past the end of the file.
        if (!m_file.seek(at)) {
            m_failed = true;
            return false;
        }
        m_chunkStart = at;
        m_chunk = m_file.read(qMin<qint64>(kChunkBytes, m_file.size() - at));
        if (m_chunk.size() < kDateSize) {
            m_failed = true;
            return false;
        }
    }
    const char* p = m_chunk.constData() + (at - m_chunkStart);
    const qint64 available = m_chunkStart + m_chunk.size() - at;
    record.date = OleDate(std::bit_cast<double>(qFromLittleEndian<quint64>(p)));
    for (int g = 0; g < kGasCount; ++g) {
        const qint64 o = kDateSize + qint64(g) * kValueSize;
        record.values[static_cast<size_t>(g)] = o + kValueSize <= available ? fromStored(floatFromLe(p + o)) : kNoData;
    }
    ++m_next;
    return true;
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
