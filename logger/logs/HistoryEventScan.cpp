// Scanning the history and event areas of the memory image, and walking one page of records.
#include "logger/logs/HistoryEventScan.h"
#include "logger/logs/LogDecode.h"

#include "instrument/modBinaryDump.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/EventRecord.h"
#include "logger/logs/clsHistory.h"
#include "messages/Messages.h"

#include <QFile>

namespace HistoryEventScan {

namespace {

// A page counts as taken when its first two bytes both hold this value; the same pair may also
// stand between history records.
constexpr quint8 kMarker = 0xEE;
// Two of these at the start mean an unused block; a single one where a record would begin ends a
// page.
constexpr quint8 kErased = 0xFF;
// Two bytes behind a page's header are not read.
constexpr int kSpare = 2;

// The two kinds test in opposite directions: a page must show both marker bytes, while a block is
// refused only if both bytes are erased, so a block starting FF 00 is taken.
bool taken(const QByteArray& unit, Unit kind)
{
    if (kind == Unit::Page)
        return logdecode::ByteAt(unit, 0) == kMarker && logdecode::ByteAt(unit, 1) == kMarker;
    return !(logdecode::ByteAt(unit, 0) == kErased && logdecode::ByteAt(unit, 1) == kErased);
}

// The result is always false, so a caller can set the reason and return in one statement. why may
// be null.
bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

QString NoEndMark()
{
    return ::modMain::GetMessage(30660);
}

// Header and spare bytes; pos ends on the first record.
template <class Record>
bool header(Record& record, const QByteArray& page, int& pos, QString* why)
{
    pos = 0;
    // SetHeader has to leave pos just behind the header, because the spare bytes are skipped from
    // there.
    if (!record.SetHeader(page, pos))
        return fail(why, record.LastError());
    pos += kSpare;
    return true;
}

} // namespace

bool Scan(const QString& path, const Area& area, const QString& appFolder, const FillUnit& fill)
{
    const auto failed = [&](const QString& reason) {
        DumpHeader::AppendSerialLog(appFolder, reason);
        return false;
    };
    QFile image(path);
    if (!image.open(QIODevice::ReadOnly))
        return failed(::modMain::GetMessage(30661, {path, image.errorString()}));
    // Checked before the first unit is read, so a short image fills no record. A longer file
    // passes.
    if (image.size() < modBinaryDump::kImageSize)
        return failed(::modMain::GetMessage(30662, {path, image.size()}));
    for (int u = 0; u < kUnitCount; ++u) {
        // Unit 3 of the alarm events lies at 0x50000 + 3 * 256 = 0x50300. The last unit starts at
        // 0x5FF00, so the area ends just where the trouble events begin.
        const qint32 offset = area.start + u * kUnitSize;
        const std::optional<QByteArray> unit = modBinaryDump::ReadBytes(image, offset, kUnitSize);
        if (!unit)
            return failed(::modMain::GetMessage(30663, {path, offset}));
        if (!taken(*unit, area.unit))
            continue;
        QString why;
        if (!fill(offset, *unit, &why))
            return failed(::modMain::GetMessage(30664, {offset, why}));
    }
    return true;
}

bool FillEventPage(EventRecord& record, const QByteArray& page, QString* why)
{
    int pos = 0;
    if (!header(record, page, pos, why))
        return false;
    // The loop ends only by a return, so each successful SetData must move pos forward. A page
    // with FF right behind the spare bytes succeeds without any record.
    for (;;) {
        if (pos >= page.size())
            return fail(why, NoEndMark());
        if (logdecode::ByteAt(page, pos) == kErased)
            return true;
        if (!record.SetData(page, pos))
            return fail(why, record.LastError());
    }
}

bool FillHistoryPage(clsHistory& record, const QByteArray& page, QString* why)
{
    int pos = 0;
    if (!header(record, page, pos, why))
        return false;
    for (;;) {
        // The detector may put a marker pair between records.
        if (pos + 1 < page.size() && logdecode::ByteAt(page, pos) == kMarker &&
            logdecode::ByteAt(page, pos + 1) == kMarker)
            pos += 2;
        // This test has to follow the marker step, which can itself reach the end: a pair at 254
        // and 255 moves pos to 256, the size of a page, and the end mark is then reported as
        // absent.
        if (pos >= page.size())
            return fail(why, NoEndMark());
        if (logdecode::ByteAt(page, pos) == kErased)
            return true;
        if (!record.SetData(page, pos))
            return fail(why, record.LastError());
    }
}

} // namespace HistoryEventScan
