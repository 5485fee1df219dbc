// Writing the detector's memory image in the layout the log readers take apart.
#include "modDumpWriter.h"

#include "instrument/modBinaryDump.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/HistoryEventScan.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsPowerEvent.h"

namespace modDumpWriter {

namespace {

constexpr char kErased = static_cast<char>(0xFF);
constexpr char kMarker = static_cast<char>(0xEE);

// Header: marker pair, log number, kind, user ID (16), station ID (16), a reserved byte, serial number (20),
// interval; then the gas blocks, the date marker, the start date and the lunch-break byte.
constexpr char kHeaderKind = 0x00;
constexpr int kIdLength = 16;
constexpr int kSerialLength = 20;
constexpr quint8 kGasTypeBase = 0x02; // gas type of slot 0
constexpr char kDateMarker = 0x09;
constexpr int kGasNameLength = 10;

// Interval-trend records: bit 7 of the third byte marks a run; bit 4 marks an event, so that no event can
// pass for a header (0x00, 0x40) where it opens a data section.
constexpr quint8 kRunBit = 0x80;
constexpr quint8 kEventBit = 0x10;
constexpr quint8 kSummaryKindBase = 0x20;
constexpr char kEndMarker = 0x26;

// Alarm trends: samples of 16 bytes from byte 384 of their slot.
constexpr int kFirstSampleAt = 0x180;
constexpr int kSampleSize = 16;
static_assert(kAlarmSamples == clsAlarm::kSamples);

// Histories and events: records behind the header and two spare bytes.
constexpr quint8 kCalibrationBase = 0x60;
constexpr quint8 kBumpBase = 0x70;
constexpr quint8 kEventGasBase = 0x70;
constexpr int kSpare = 2;

QByteArray Be16(quint16 v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v >> 8);
    b[1] = static_cast<char>(v & 0xFF);
    return b;
}

// A text field: the characters, then 0x00 up to the width.
QByteArray Field(const QByteArray& text, int width)
{
    QByteArray b = text.left(width);
    return b + QByteArray(width - b.size(), '\0');
}

QByteArray GasBlockBytes(const GasBlock& g)
{
    QByteArray b(1, static_cast<char>(kGasTypeBase + g.Slot));
    b += Field(g.Name, kGasNameLength) + Be16(g.Full) + Be16(g.Step);
    b += static_cast<char>((g.UnitCode << 4) | (g.Decimals & 0x0F));
    for (quint16 point : {g.Warning, g.Alarm, g.Stel, g.Twa})
        b += Be16(point);
    return b + Be16(g.Ratio);
}

void PutBytes(QByteArray& image, qint32 offset, const QByteArray& bytes)
{
    image.replace(offset, bytes.size(), bytes);
}

qint32 AreaStart(PageArea area)
{
    switch (area) {
    case PageArea::AlarmEvents: return HistoryEventScan::kAlarmEvents.start;
    case PageArea::TroubleEvents: return HistoryEventScan::kTroubleEvents.start;
    case PageArea::Histories: return HistoryEventScan::kHistorys.start;
    }
    return -1;
}

} // namespace

QByteArray BlankImage()
{
    return QByteArray(modBinaryDump::kImageSize, kErased);
}

QByteArray DateBytes(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QByteArray b;
    for (int v : {d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()})
        b += static_cast<char>(v);
    return b;
}

QByteArray HeaderBytes(const Header& h)
{
    QByteArray b(2, kMarker);
    b += Be16(h.LogNo) + QByteArray(1, kHeaderKind) + Field(h.UserId, kIdLength) + Field(h.StationId, kIdLength);
    b += '\0';
    b += Field(h.SerialNo, kSerialLength) + Be16(h.Interval);
    Q_ASSERT(b.size() == DumpHeader::kHeaderFixedSize);
    for (const GasBlock& g : h.Gases)
        b += GasBlockBytes(g);
    return b + QByteArray(1, kDateMarker) + DateBytes(h.Start) + QByteArray(1, '\0');
}

QByteArray RunRecord(int slot, quint16 raw, int count)
{
    return Be16(raw) + QByteArray(1, static_cast<char>(kRunBit | slot)) + QByteArray(1, static_cast<char>(count));
}

QByteArray EventRecord(int slot, quint16 seconds, quint8 status)
{
    return Be16(seconds) + QByteArray(1, static_cast<char>(kEventBit | slot)) + QByteArray(1, static_cast<char>(status));
}

QByteArray TrailerBytes(const QList<Summary>& summaries, const QDateTime& end)
{
    QByteArray b(2, kMarker);
    b += QByteArray(2, '\0');
    for (const Summary& s : summaries) {
        b += static_cast<char>(kSummaryKindBase + s.Slot);
        b += Be16(s.Avr) + Be16(s.Max) + DateBytes(s.MaxDate) + Be16(s.Min) + DateBytes(s.MinDate);
    }
    return b + QByteArray(1, kEndMarker) + DateBytes(end);
}

RingWriter::RingWriter(QByteArray& image) : m_image(image) {}

bool RingWriter::BeginLog(const QByteArray& header)
{
    if (m_pos > 0 && !NextPage())
        return false;
    m_inSection = false;
    return Put(header);
}

bool RingWriter::Record(const QByteArray& record)
{
    if (m_inSection && m_pos + record.size() > modBinaryDump::kRingPageSize) {
        if (!NextPage())
            return false;
        m_inSection = false;
    }
    if (!m_inSection) {
        if (m_pos + 2 + record.size() > modBinaryDump::kRingPageSize && !NextPage())
            return false;
        if (!Put(QByteArray(2, kMarker)))
            return false;
        m_inSection = true;
    }
    return Put(record);
}

bool RingWriter::EndLog(const QByteArray& trailer)
{
    m_inSection = false;
    if (m_pos + trailer.size() > modBinaryDump::kRingPageSize && !NextPage())
        return false;
    return Put(trailer);
}

bool RingWriter::Put(const QByteArray& bytes)
{
    if (m_pos + bytes.size() > modBinaryDump::kRingPageSize)
        return false;
    PutBytes(m_image, modBinaryDump::kRingStart + m_page * modBinaryDump::kRingPageSize + m_pos, bytes);
    m_pos += static_cast<int>(bytes.size());
    return true;
}

bool RingWriter::NextPage()
{
    // The last page stays erased: the blank page after the newest log is where the readers see the ring end.
    if (m_page + 1 >= modBinaryDump::kRingPageCount - 1)
        return false;
    ++m_page;
    m_pos = 0;
    return true;
}

bool PutAlarmTrend(QByteArray& image, int slot, const QByteArray& header, const AlarmSamples& samples)
{
    if (slot < 0 || slot >= modBinaryDump::kAlarmSlotCount || header.size() > kFirstSampleAt)
        return false;
    const qint32 start = modBinaryDump::kAlarmAreaStart + slot * modBinaryDump::kAlarmSlotSize;
    PutBytes(image, start, header);
    for (int i = 0; i < kAlarmSamples; ++i) {
        // Bytes 0-1: the sample number; 2-9: gases 1 to 4; the rest is not used.
        QByteArray b = Be16(static_cast<quint16>(i + 1));
        for (quint16 raw : samples[static_cast<size_t>(i)])
            b += Be16(raw);
        b += QByteArray(kSampleSize - b.size(), '\0');
        PutBytes(image, start + kFirstSampleAt + i * kSampleSize, b);
    }
    return true;
}

QByteArray CalibrationRecord(int slot, quint16 before, quint16 after)
{
    return QByteArray(1, static_cast<char>(kCalibrationBase + slot)) + Be16(before) + Be16(after);
}

QByteArray BumpRecord(int slot, quint16 reading, quint16 concentration, bool pass)
{
    // The judgement byte: 0 fail, 1 pass.
    return QByteArray(1, static_cast<char>(kBumpBase + slot)) + Be16(reading) + Be16(concentration) +
           QByteArray(1, pass ? '\1' : '\0');
}

QByteArray EventPageRecord(int slot, quint8 status)
{
    return QByteArray(1, static_cast<char>(kEventGasBase + slot)) + QByteArray(1, static_cast<char>(status));
}

bool PutPage(QByteArray& image, PageArea area, int n, const QByteArray& header, const QByteArray& records)
{
    const QByteArray page = header + QByteArray(kSpare, '\0') + records;
    // At least one erased byte behind the records ends the page.
    if (n < 0 || n >= HistoryEventScan::kUnitCount || page.size() >= HistoryEventScan::kUnitSize)
        return false;
    PutBytes(image, AreaStart(area) + n * HistoryEventScan::kUnitSize, page);
    return true;
}

bool PutPowerEvent(QByteArray& image, int n, quint16 counter, const QDateTime& when, bool on)
{
    // A block that starts with FF FF counts as unwritten.
    if (n < 0 || n >= HistoryEventScan::kUnitCount || counter == 0xFFFF)
        return false;
    const QByteArray block = Be16(counter) + DateBytes(when) + QByteArray(1, on ? '\1' : '\0');
    static_assert(clsPowerEvent::kBlockSize == HistoryEventScan::kUnitSize);
    Q_ASSERT(block.size() == clsPowerEvent::kBlockUsed);
    PutBytes(image, HistoryEventScan::kPowerEvents.start + n * clsPowerEvent::kBlockSize, block);
    return true;
}

} // namespace modDumpWriter
