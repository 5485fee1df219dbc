// The interval-trend record's image readers: data records (sample runs and events) and the trailer.
#include "logger/logs/LogDecode.h"
#include "logger/logs/clsInterval.h"
#include "messages/Messages.h"

#include "instrument/modBinaryDump.h"
#include "instrument/modGasCommon.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/TrendFileStage.h"

#include <array>
#include <span>

namespace {

// Data record: b0 b1 raw value or event offset (seconds), b2 bit 7 run / event and bits 0-3 the slot
// (15 in an event: slots 0 to 3), b3 run length or detector status number.
constexpr int kDataRecordSize = 4;
constexpr quint8 kRunBit = 0x80;
constexpr int kAllGasesSlot = 15;
// Event offsets above this many seconds are taken modulo the interval.
constexpr int kMaxEventOffset = 900;

// Trailer: marker and two unread bytes, then 19-byte summaries until the end marker, then the end date.
constexpr int kSummaryStart = 4;
constexpr int kSummarySize = 19;
constexpr int kAvrAt = 1, kMaxAt = 3, kMaxDateAt = 5, kMinAt = 11, kMinDateAt = 13;
constexpr int kDateLength = 6;

quint16 be16(QByteArrayView b, int i)
{
    return static_cast<quint16>(logdecode::ByteAt(b, i) << 8 | logdecode::ByteAt(b, i + 1));
}

bool isEndMarker(quint8 k) { return k == 0x26 || k == 0x66; }

// Slot of a summary kind; -1 for a kind that keeps the previous block's slot.
int summarySlot(quint8 k)
{
    if (k >= 0x20 && k <= 0x25)
        return k - 0x20;
    if (k >= 0x60 && k <= 0x65)
        return k - 0x60;
    return -1;
}

// A raw reading: sentinels DD DD -121, FE FE -118, FF FF -101, else scaled by the gas's decimals.
bool reading(quint8 hi, quint8 lo, int point, float& out)
{
    if (const qint32 s = modBinaryDump::RawSentinel(hi, lo); s != 0) {
        out = static_cast<float>(s);
        return true;
    }
    return DumpHeader::Scaled(static_cast<quint16>(hi << 8 | lo), point, out);
}

// The date of a second count, as OleDate::fromDateTime makes it, without a calendar round trip for the
// usual dates after 1899-12-30.
OleDate dateOfSeconds(qint64 s)
{
    if (s < 0) {
        const OleDate epoch(0.0);
        return OleDate::fromDateTime(epoch.toDateTime().addSecs(s));
    }
    return OleDate(static_cast<double>(s / 86400) + static_cast<double>(s % 86400) / 86400.0);
}

} // namespace

OleDate clsInterval::sampleDate(qint32 n)
{
    constexpr size_t kKept = 4096; // more than the samples of one run of every gas
    const qint64 interval = m_head.Interval;
    if (m_sampleDatesInterval != interval || m_sampleDatesStart != m_head.Dates.value() || m_sampleDates.empty()) {
        m_sampleDates.assign(kKept, SampleDate{});
        m_sampleDatesStart = m_head.Dates.value();
        m_sampleDatesInterval = interval;
    }
    SampleDate& kept = m_sampleDates[size_t(n) % kKept];
    if (kept.n != n) {
        kept.n = n;
        kept.date = dateOfSeconds(logdecode::SecondsOf(m_head.Dates) + qint64(n) * interval);
    }
    return kept.date;
}

clsInterval::DataResult clsInterval::SetData(QByteArrayView page, int& pos, modTrendFile::TrendFileWriter& file)
{
    const int p = pos;
    if (p < 0 || p + kDataRecordSize > page.size()) {
        m_LastError = QStringLiteral("A data record at byte %1 runs past the end of its page.").arg(p);
        return DataResult::Bad;
    }
    const quint8 b0 = logdecode::ByteAt(page, p), b1 = logdecode::ByteAt(page, p + 1),
                 b2 = logdecode::ByteAt(page, p + 2), b3 = logdecode::ByteAt(page, p + 3);
    pos = p + kDataRecordSize;
    const int g = b2 & 0x0F;

    if (b2 & kRunBit) {
        if (b3 == 0)
            return DataResult::Applied;
        if (g >= kCells)
            return DataResult::Skipped;
        qint32& n = m_SampleIndex[static_cast<size_t>(g)];
        // One value for the whole run; a value no real can hold still counts its first sample.
        float value = 0;
        if (!reading(b0, b1, m_gases[static_cast<size_t>(g)].Point, value)) {
            ++n;
            return DataResult::Skipped;
        }
        // A fifth gas is counted but has no column in the trend file.
        if (g >= modTrendFile::kGasCount) {
            n += b3;
            return DataResult::Applied;
        }
        // The run goes to the file in one call: its dates first, all with the one value.
        std::array<OleDate, 255> dates;
        for (int i = 0; i < b3; ++i)
            dates[size_t(i)] = sampleDate(n + 1 + i);
        const qint32 first = n + 1;
        n += b3;
        if (!file.PutRun(first, static_cast<qint16>(g + 1), value, std::span<const OleDate>(dates.data(), b3))) {
            m_LastError = Stage().WriteFailure();
            return DataResult::Bad;
        }
        return DataResult::Applied;
    }

    const int first = g == kAllGasesSlot ? 0 : g;
    const int last = g == kAllGasesSlot ? 3 : g;
    const QString status = QString::number(b3);
    for (int s = first; s <= last; ++s) {
        if (s >= kCells)
            return DataResult::Skipped;
        if (m_gases[static_cast<size_t>(s)].Name.isEmpty())
            continue;
        qint64 offset = be16(page, p);
        if (offset > kMaxEventOffset) {
            if (m_head.Interval == 0)
                return DataResult::Skipped;
            offset %= m_head.Interval;
        }
        const OleDate time = dateOfSeconds(logdecode::SecondsOf(m_head.Dates) +
                                           qint64(m_SampleIndex[static_cast<size_t>(s)]) * m_head.Interval + offset);
        const qint16 code = modGasCommon::StatusNumberToCode(status);
        if (AddEvents(s, time, code, m_head.Dates) < 0) {
            if (m_EventCount >= kEventRows && !m_eventsOverflowLogged) {
                m_eventsOverflowLogged = true;
                SetSerialLog(QStringLiteral("Log %1 holds more than %2 events; the later ones are not kept.")
                                 .arg(m_head.Names)
                                 .arg(kEventRows));
            }
            return DataResult::Skipped;
        }
    }
    return DataResult::Applied;
}

bool clsInterval::SetTrailer(QByteArrayView page, int& pos)
{
    const int p = pos;
    const QString pastEnd = ::modMain::GetMessage(30666, {p});
    int q = p + kSummaryStart;
    int slot = 0;
    for (;;) {
        if (q >= page.size())
            return Fail(pastEnd);
        const quint8 k = logdecode::ByteAt(page, q);
        if (isEndMarker(k))
            break;
        if (const int s = summarySlot(k); s >= 0)
            slot = s;
        if (slot >= kCells)
            return Fail(::modMain::GetMessage(30667, {p, slot}));
        if (q + kSummarySize > page.size())
            return Fail(pastEnd);
        GasListRecord& gas = m_gases[static_cast<size_t>(slot)];
        GasListRecord summary = gas;
        const bool ok = reading(logdecode::ByteAt(page, q + kAvrAt), logdecode::ByteAt(page, q + kAvrAt + 1), gas.Point,
                                summary.Avr) &&
                        reading(logdecode::ByteAt(page, q + kMaxAt), logdecode::ByteAt(page, q + kMaxAt + 1), gas.Point,
                                summary.Max) &&
                        reading(logdecode::ByteAt(page, q + kMinAt), logdecode::ByteAt(page, q + kMinAt + 1), gas.Point,
                                summary.Min);
        if (!ok)
            return Fail(::modMain::GetMessage(30668, {p, slot}));
        for (const auto& [offset, date] : {std::pair{kMaxDateAt, &summary.MaxDate}, std::pair{kMinDateAt, &summary.MinDate}}) {
            const bool none =
                logdecode::ByteAt(page, q + offset) == 0xDD && logdecode::ByteAt(page, q + offset + 1) == 0xDD;
            *date = none ? OleDate::noDate() : modBinaryDump::BytesToDate(page, q + offset);
        }
        gas = summary;
        q += kSummarySize;
    }
    q += 1; // end marker
    if (q + kDateLength > page.size())
        return Fail(pastEnd);
    const bool none = logdecode::ByteAt(page, q) == 0xDD && logdecode::ByteAt(page, q + 1) == 0xDD;
    m_head.Last = none ? OleDate::noDate() : modBinaryDump::BytesToDate(page, q);
    pos = q + kDateLength;
    return true;
}
