// Reading helpers for the detector's memory image: area finders, header search, ring page walk, raw decoders.
#pragma once

#include "instrument/OleDate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

// Numbers inside the image are big-endian. Erased flash reads 0xFF. A log starts with the marker
// 0xEE 0xEE and has 0x00 or 0x40 at offset 4 from the first marker byte.
namespace modBinaryDump {

constexpr qint32 kImageSize = 0x80000;

// Alarm trends: ten slots of 0x3000 bytes, one log a slot.
constexpr qint32 kAlarmAreaStart = 0x10000;
constexpr qint32 kAlarmSlotSize = 0x3000;
constexpr int kAlarmSlotCount = 10;
constexpr qint32 kAlarmLastSlot = kAlarmAreaStart + (kAlarmSlotCount - 1) * kAlarmSlotSize; // 0x2B000
constexpr qint32 kAlarmAreaEnd = kAlarmAreaStart + kAlarmSlotCount * kAlarmSlotSize;        // 0x2E000

// Interval trends: a ring of 256 pages of 0x100 bytes.
constexpr qint32 kRingStart = 0x40000;
constexpr qint32 kRingPageSize = 0x100;
constexpr int kRingPageCount = 256;
constexpr qint32 kRingLastPage = kRingStart + (kRingPageCount - 1) * kRingPageSize; // 0x4FF00
constexpr qint32 kRingEnd = kRingStart + kRingPageCount * kRingPageSize;             // 0x50000

// What the area finders report, and how the reader walks the area. A unit is a slot or a page.
namespace DumpAreaState {
constexpr qint16 Nothing = 0;        // nothing written
constexpr qint16 NotWrapped = 1;     // from start to the last unit
constexpr qint16 WrappedAtStart = 2; // the area's first unit is the blank one: start to the area's end
constexpr qint16 Wrapped = 3;        // blank unit inside: start to the area's end, then its beginning to last
constexpr qint16 WrappedBack = -1;   // set by NextPage once a state-3 walk has wrapped to the ring's beginning
} // namespace DumpAreaState

// Locate the written part of the alarm-trend slots or the interval-trend ring. The image is opened and
// closed here. start -1 or state Nothing means nothing to read; the alarm finder reports start -1 and
// leaves last and state alone when no slot is blank. False (outputs untouched) when the image cannot be
// read or is shorter than the area.
[[nodiscard]] bool FindAlarmTrendArea(const QString& path, qint32& start, qint32& last, qint16& state);
[[nodiscard]] bool FindIntervalTrendArea(const QString& path, qint32& start, qint32& last, qint16& state);
// The same over an image already in memory.
[[nodiscard]] bool FindAlarmTrendArea(QByteArrayView image, qint32& start, qint32& last, qint16& state);
[[nodiscard]] bool FindIntervalTrendArea(QByteArrayView image, qint32& start, qint32& last, qint16& state);

// Offset of the first marker byte of the first log header whose two marker bytes lie in first..last
// (inclusive), or -1. The checked fifth byte may lie beyond last. ok is false when the file cannot be read.
qint32 FindRecordStart(QIODevice& file, qint32 first, qint32 last, bool* ok = nullptr);
qint32 FindRecordStart(QByteArrayView image, qint32 first, qint32 last);

// count bytes at offset; nothing when the file cannot give them all.
std::optional<QByteArray> ReadBytes(QIODevice& file, qint32 offset, int count);

// One step of the interval-ring walk: moves current to the next page and reads pageSize bytes there
// into page. False ends the walk: past last, at the ring's end, on the third blank page (first two bytes
// 0xFF) in a row, or when the page cannot be read (then ok is false). In state Wrapped the step from the
// ring's last page goes to its first page and the state becomes WrappedBack. The caller starts with
// current at the page it read itself and blankCount 0. From a finder's result a walk visits each page
// at most once, so it ends within the ring's 256 pages.
bool NextPage(qint16& state, QIODevice& file, qint32 last, qint32& current, qint16& recordIndex, int pageSize,
              QByteArray& page, qint16& blankCount, bool* ok = nullptr);

// Six bytes at index: year in the century, month, day, hour, minute, second (plain binary). Bytes that
// do not form a date and time, or lie outside the array, give OleDate::noDate() and ok false.
OleDate BytesToDate(QByteArrayView bytes, int index, bool* ok = nullptr);

// count bytes at index as Latin-1 text, 0x00 read as a blank; not trimmed. The empty text and ok false
// when the bytes lie outside the array.
QString BytesToText(QByteArrayView bytes, int index, int count, bool* ok = nullptr);

// Status code of a raw 16-bit gas value: DD DD -121, FE FE -118, FF FF -101 (no data), else 0 (a number).
qint32 RawSentinel(quint8 b0, quint8 b1);

// Writes size bytes of 0xFF from offset 0, creating the file when missing; a longer file keeps its tail.
[[nodiscard]] bool CreateBlankFile(const QString& path, qint32 size);

} // namespace modBinaryDump
