// Memory image helpers: the alarm-slot and interval-ring area finders, header search and raw decoders.
#include "instrument/modBinaryDump.h"

#include "instrument/NoValue.h"

#include <QDate>
#include <QFile>
#include <QTime>

namespace modBinaryDump {

namespace {

constexpr quint8 kErased = 0xFF;
constexpr quint8 kMarker = 0xEE;
// Byte 4 of a log header; trailers of interval logs hold 0x20-0x25 or 0x60-0x65 there instead.
constexpr quint8 kHeaderKindA = 0x00;
constexpr quint8 kHeaderKindB = 0x40;
constexpr int kHeaderKindOffset = 3; // from the second marker byte
constexpr int kBlankTestBytes = 4;   // a unit whose first four bytes are erased is blank
constexpr int kDateBytes = 6;

quint8 byteAt(QByteArrayView image, qint64 i) { return static_cast<quint8>(image[i]); }

bool unitBlank(QByteArrayView image, qint32 offset)
{
    for (int k = 0; k < kBlankTestBytes; ++k)
        if (byteAt(image, offset + k) != kErased)
            return false;
    return true;
}

// The same decision for slots and pages. Units run from first to lastUnit in steps of size.
// L is the highest written unit (one below the area when none), F the lowest blank one (one beyond when
// none). "Start equals last" with state Nothing is the empty area; otherwise last is the final unit to read.
struct AreaScan
{
    qint32 highestWritten;
    qint32 lowestBlank;
};

AreaScan scanUnits(QByteArrayView image, qint32 first, qint32 lastUnit, qint32 size)
{
    AreaScan s{first - size, lastUnit + size};
    for (qint32 u = lastUnit; u >= first; u -= size) {
        if (!unitBlank(image, u)) {
            s.highestWritten = u;
            break;
        }
    }
    for (qint32 u = first; u <= lastUnit; u += size) {
        if (unitBlank(image, u)) {
            s.lowestBlank = u;
            break;
        }
    }
    return s;
}

std::optional<QByteArray> readImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kImageSize);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

bool FindAlarmTrendArea(QByteArrayView image, qint32& start, qint32& last, qint16& state)
{
    if (image.size() < kAlarmAreaEnd)
        return false;
    const AreaScan s = scanUnits(image, kAlarmAreaStart, kAlarmLastSlot, kAlarmSlotSize);
    const qint32 L = s.highestWritten;
    const qint32 F = s.lowestBlank;
    const qint32 searchEnd = L + kAlarmSlotSize - 1;
    if (F == kAlarmAreaEnd) {
        // No blank slot: the reader cannot tell where the oldest log begins.
        start = -1;
        return true;
    }
    if (F == kAlarmLastSlot) {
        start = FindRecordStart(image, kAlarmAreaStart, searchEnd);
        last = kAlarmLastSlot - kAlarmSlotSize;
        state = DumpAreaState::NotWrapped;
        return true;
    }
    // The oldest log is the first one after the first blank slot.
    const qint32 e = FindRecordStart(image, F + kAlarmSlotSize, searchEnd);
    if (e < 0 && F == kAlarmAreaStart) {
        start = kAlarmAreaStart;
        last = kAlarmAreaStart;
        state = DumpAreaState::Nothing;
    } else if (e < 0) {
        start = FindRecordStart(image, kAlarmAreaStart, kAlarmAreaStart + kAlarmSlotSize - 1);
        last = F - kAlarmSlotSize;
        state = DumpAreaState::NotWrapped;
    } else if (F == kAlarmAreaStart) {
        start = e;
        last = kAlarmLastSlot;
        state = DumpAreaState::WrappedAtStart;
    } else {
        start = e;
        last = F - kAlarmSlotSize;
        state = DumpAreaState::Wrapped;
    }
    return true;
}

bool FindIntervalTrendArea(QByteArrayView image, qint32& start, qint32& last, qint16& state)
{
    if (image.size() < kRingEnd)
        return false;
    const AreaScan s = scanUnits(image, kRingStart, kRingLastPage, kRingPageSize);
    const qint32 L = s.highestWritten;
    const qint32 F = s.lowestBlank;
    const qint32 searchEnd = L + kRingPageSize - 1;
    // last is the page from which NextPage takes its final step: the walk reads one page beyond it.
    const qint32 lastToRingEnd = kRingLastPage - kRingPageSize; // final page read: 0x4FF00
    if (F == kRingEnd) {
        start = kRingStart;
        last = lastToRingEnd;
        state = DumpAreaState::NotWrapped;
        return true;
    }
    if (F == kRingLastPage) {
        start = FindRecordStart(image, kRingStart, searchEnd);
        last = lastToRingEnd;
        state = DumpAreaState::NotWrapped;
        return true;
    }
    const qint32 e = FindRecordStart(image, F + kRingPageSize, searchEnd);
    if (e < 0 && F == kRingStart) {
        start = kRingStart;
        last = kRingStart;
        state = DumpAreaState::Nothing;
    } else if (e < 0) {
        const qint32 first = FindRecordStart(image, kRingStart, kRingStart + kRingPageSize - 1);
        start = first < 0 ? kRingStart : first;
        last = F - kRingPageSize; // final page read: the blank page F
        state = DumpAreaState::NotWrapped;
    } else if (F == kRingStart) {
        start = e;
        last = lastToRingEnd;
        state = DumpAreaState::WrappedAtStart;
    } else {
        start = e;
        last = F - kRingPageSize;
        state = DumpAreaState::Wrapped;
    }
    return true;
}

bool FindAlarmTrendArea(const QString& path, qint32& start, qint32& last, qint16& state)
{
    const std::optional<QByteArray> image = readImage(path);
    return image && FindAlarmTrendArea(QByteArrayView(*image), start, last, state);
}

bool FindIntervalTrendArea(const QString& path, qint32& start, qint32& last, qint16& state)
{
    const std::optional<QByteArray> image = readImage(path);
    return image && FindIntervalTrendArea(QByteArrayView(*image), start, last, state);
}

qint32 FindRecordStart(QByteArrayView image, qint32 first, qint32 last)
{
    if (first < 0 || first > last)
        return -1;
    const qint64 end = qMin<qint64>(last, image.size() - 1);
    bool afterMarker = false;
    for (qint64 o = first; o <= end; ++o) {
        if (byteAt(image, o) != kMarker) {
            afterMarker = false;
            continue;
        }
        if (!afterMarker) {
            afterMarker = true;
            continue;
        }
        // Second marker byte at o: the header kind sits three bytes on, possibly beyond last.
        const qint64 kindAt = o + kHeaderKindOffset;
        if (kindAt < image.size()) {
            const quint8 kind = byteAt(image, kindAt);
            if (kind == kHeaderKindA || kind == kHeaderKindB)
                return static_cast<qint32>(o - 1);
        }
        // Not a header at o - 1, but the marker byte at o may still open one.
    }
    return -1;
}

qint32 FindRecordStart(QIODevice& file, qint32 first, qint32 last, bool* ok)
{
    const bool readable = file.isOpen() && file.isReadable();
    if (ok)
        *ok = readable;
    if (!readable || first < 0 || first > last)
        return -1;
    const qint64 fileEnd = file.size();
    const qint64 readEnd = qMin<qint64>(static_cast<qint64>(last) + kHeaderKindOffset + 1, fileEnd);
    if (readEnd <= first)
        return -1;
    const std::optional<QByteArray> bytes = ReadBytes(file, first, static_cast<int>(readEnd - first));
    if (!bytes) {
        if (ok)
            *ok = false;
        return -1;
    }
    const qint32 found = FindRecordStart(QByteArrayView(*bytes), 0, last - first);
    return found < 0 ? -1 : first + found;
}

std::optional<QByteArray> ReadBytes(QIODevice& file, qint32 offset, int count)
{
    if (!file.isOpen() || !file.isReadable() || offset < 0 || count < 0)
        return std::nullopt;
    if (!file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(count);
    if (bytes.size() != count)
        return std::nullopt;
    return bytes;
}

bool NextPage(qint16& state, QIODevice& file, qint32 last, qint32& current, qint16& recordIndex, int pageSize,
              QByteArray& page, qint16& blankCount, bool* ok)
{
    if (ok)
        *ok = true;
    if (state == DumpAreaState::Nothing || current < kRingStart || current >= kRingEnd)
        return false;
    if (state == DumpAreaState::Wrapped) {
        // The ring's last page is read once, then the walk goes on from the ring's beginning.
        if (current < kRingLastPage) {
            current += kRingPageSize;
        } else {
            current = kRingStart;
            state = DumpAreaState::WrappedBack;
        }
    } else {
        // Never a step out of the ring, so every walk ends.
        if (current > last || current + kRingPageSize >= kRingEnd)
            return false;
        current += kRingPageSize;
    }
    recordIndex = 0;
    std::optional<QByteArray> bytes = ReadBytes(file, current, pageSize);
    if (!bytes) {
        page.clear();
        if (ok)
            *ok = false;
        return false;
    }
    page = std::move(*bytes);
    // Three erased pages in a row: the data has ended even before last.
    if (page.size() >= 2 && static_cast<quint8>(page[0]) == kErased && static_cast<quint8>(page[1]) == kErased)
        return ++blankCount < 3;
    blankCount = 0;
    return true;
}

OleDate BytesToDate(QByteArrayView bytes, int index, bool* ok)
{
    if (ok)
        *ok = false;
    if (index < 0 || static_cast<qint64>(index) + kDateBytes > bytes.size())
        return OleDate::noDate();
    // The year byte counts from 2000; only its last two decimal digits are used.
    const int year = 2000 + byteAt(bytes, index) % 100;
    const QDate date(year, byteAt(bytes, index + 1), byteAt(bytes, index + 2));
    const int hour = byteAt(bytes, index + 3);
    const int minute = byteAt(bytes, index + 4);
    const int second = byteAt(bytes, index + 5);
    if (!date.isValid() || !QTime::isValid(hour, minute, second))
        return OleDate::noDate();
    if (ok)
        *ok = true;
    return OleDate::fromParts(date.year(), date.month(), date.day(), hour, minute, second);
}

QString BytesToText(QByteArrayView bytes, int index, int count, bool* ok)
{
    if (ok)
        *ok = false;
    if (index < 0 || count < 0 || static_cast<qint64>(index) + count > bytes.size())
        return QString();
    QByteArray raw = bytes.sliced(index, count).toByteArray();
    raw.replace('\0', ' ');
    if (ok)
        *ok = true;
    // Latin-1 gives every byte a character.
    return QString::fromLatin1(raw);
}

qint32 RawSentinel(quint8 b0, quint8 b1)
{
    if (b0 != b1)
        return 0;
    switch (b0) {
    case 0xDD: return -121;
    case 0xFE: return -118;
    case 0xFF: return kNoValue;
    default: return 0;
    }
}

bool CreateBlankFile(const QString& path, qint32 size)
{
    if (size < 0)
        return false;
    // No truncation: a longer file keeps what lies beyond size.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray erased(64 * 1024, static_cast<char>(kErased));
    for (qint64 left = size; left > 0;) {
        const qint64 chunk = qMin<qint64>(left, erased.size());
        if (file.write(erased.constData(), chunk) != chunk)
            return false;
        left -= chunk;
    }
    return file.flush();
}

} // namespace modBinaryDump
