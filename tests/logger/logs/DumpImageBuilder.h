// Memory images built in code for the log tests: headers, data sections, trailers and page rings.
#pragma once

#include "instrument/modBinaryDump.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>
#include <initializer_list>
#include <optional>

namespace dumpimage {

inline QByteArray BlankImage() { return QByteArray(modBinaryDump::kImageSize, char(0xFF)); }

inline bool WriteImage(const QString& path, const QByteArray& image)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(image) == image.size();
}

// Bytes of the given values (each 0 to 255).
inline QByteArray ByteList(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

inline QByteArray Be16(quint16 v) { return ByteList({v >> 8, v & 0xFF}); }

// Year in the century, month, day, hour, minute, second.
inline QByteArray DateBytes(int y, int mo, int d, int h, int mi, int s)
{
    return ByteList({y, mo, d, h, mi, s});
}

// A text field: the bytes, then 0x00 up to width.
inline QByteArray Field(const QByteArray& text, int width)
{
    QByteArray out = text.left(width);
    out.append(QByteArray(width - out.size(), '\0'));
    return out;
}

// One gas definition of a header (26 bytes).
struct GasBlock
{
    quint8 type = 0x02; // slot = type - 0x02 (or - 0x22, - 0x42)
    QByteArray name = "CH4";
    quint16 full = 1000;
    quint16 desit = 5;
    quint8 pointUnit = 0x11; // decimals in bits 0-3, unit code in bits 4-7 (1: %LEL)
    std::array<quint16, 4> points{100, 200, 0xFFFF, 0xFFFF}; // warning, alarm, STEL, TWA as raw pairs
    quint16 ratio = 10;

    QByteArray Bytes() const
    {
        QByteArray b(1, char(type));
        b += Field(name, 10) + Be16(full) + Be16(desit) + QByteArray(1, char(pointUnit));
        for (quint16 p : points)
            b += Be16(p);
        return b + Be16(ratio);
    }
};

// A log header as the detector writes it at the start of every log.
struct Header
{
    quint16 logNo = 1;
    quint8 kind = 0x00; // 0x00 or 0x40
    QByteArray userId = "USER";
    QByteArray stationId = "STATION";
    QByteArray serialNo = "A1234"; // 20 bytes; a 0x03 as 13th byte ends a 12-character number
    quint16 interval = 60;
    QList<GasBlock> gases{GasBlock{}};
    std::optional<std::array<quint16, 6>> ranges; // with rangeMarker before them
    quint8 rangeMarker = 0x08;
    quint8 dateMarker = 0x09;
    QByteArray start = DateBytes(9, 3, 5, 14, 0, 0);
    quint8 lunchBreak = 0;

    QByteArray Bytes() const
    {
        QByteArray b = ByteList({0xEE, 0xEE});
        b += Be16(logNo) + QByteArray(1, char(kind)) + Field(userId, 16) + Field(stationId, 16) + QByteArray(1, '\0')
            + Field(serialNo, 20) + Be16(interval);
        for (const GasBlock& g : gases)
            b += g.Bytes();
        if (ranges) {
            b += QByteArray(1, char(rangeMarker));
            for (quint16 r : *ranges)
                b += Be16(r);
        }
        return b + QByteArray(1, char(dateMarker)) + start + QByteArray(1, char(lunchBreak));
    }
};

// Data records (4 bytes). A section's first record stands at offset 4 from its marker pair, where the
// walk tells elements apart: start a section with a run, or with an event whose slot byte is not 0x00,
// 0x40, 0x20-0x25 or 0x60-0x65.
inline QByteArray Run(int slot, quint16 raw, int count)
{
    return Be16(raw) + ByteList({0x80 | slot, count});
}
inline QByteArray Event(int slotByte, quint16 offset, int status)
{
    return Be16(offset) + ByteList({slotByte, status});
}

// One gas summary of a trailer (19 bytes).
struct Summary
{
    quint8 kind = 0x20; // slot = kind - 0x20 (or - 0x60); any other kind keeps the previous slot
    quint16 avr = 0;
    quint16 max = 0;
    QByteArray maxDate = DateBytes(9, 3, 5, 14, 1, 0);
    quint16 min = 0;
    QByteArray minDate = DateBytes(9, 3, 5, 14, 2, 0);

    QByteArray Bytes() const { return QByteArray(1, char(kind)) + Be16(avr) + Be16(max) + maxDate + Be16(min) + minDate; }
};

// The end of a log: marker pair, two spare bytes, the summaries, the end marker and the end date.
inline QByteArray Trailer(const QList<Summary>& summaries, const QByteArray& end = DateBytes(9, 3, 5, 15, 0, 0),
                          quint8 endMarker = 0x26)
{
    QByteArray b = ByteList({0xEE, 0xEE, 0, 0});
    for (const Summary& s : summaries)
        b += s.Bytes();
    return b + QByteArray(1, char(endMarker)) + end;
}

// Writes elements one after another into an area of 256-byte pages, as the detector fills its ring:
// an element that does not fit the rest of its page starts on the next page (the rest stays erased), a
// data section's records flow on at the start of the next page without a marker pair, and the page after
// the last one is the area's first.
class PageWriter
{
public:
    PageWriter(QByteArray& image, int firstPage = 0, qint32 areaStart = modBinaryDump::kRingStart,
               int pageCount = modBinaryDump::kRingPageCount)
        : m_image(image), m_areaStart(areaStart), m_pageCount(pageCount), m_page(firstPage)
    {
    }

    static constexpr int kPageSize = 256;

    // Image offset of the next byte to be written.
    qint32 Offset() const { return m_areaStart + m_page * kPageSize + m_pos; }
    int Page() const { return m_page; }

    // Bytes that must stay within one page (a header, a trailer).
    PageWriter& Element(const QByteArray& bytes)
    {
        if (m_pos + bytes.size() > kPageSize)
            NextPage();
        put(bytes);
        return *this;
    }

    // A data section: the marker pair, then the records, flowing over page ends.
    PageWriter& Section(const QList<QByteArray>& records)
    {
        if (m_pos + 2 + 4 > kPageSize)
            NextPage();
        put(ByteList({0xEE, 0xEE}));
        for (const QByteArray& r : records) {
            if (m_pos + r.size() > kPageSize)
                NextPage();
            put(r);
        }
        return *this;
    }

    // Bytes exactly here, whether or not they fit (for broken elements).
    PageWriter& Raw(const QByteArray& bytes)
    {
        put(bytes);
        return *this;
    }

    PageWriter& NextPage()
    {
        m_pos = 0;
        m_page = (m_page + 1) % m_pageCount;
        return *this;
    }

private:
    void put(const QByteArray& bytes)
    {
        for (char c : bytes) {
            if (m_pos == kPageSize)
                NextPage();
            m_image[Offset()] = c;
            ++m_pos;
        }
    }

    QByteArray& m_image;
    qint32 m_areaStart;
    int m_pageCount;
    int m_page;
    int m_pos = 0;
};

// Alarm trends: block k (0 to 9) at 0x10000 + k x 0x3000. A log's header stands at the start of a block;
// its log number names the block whose bytes 384 on hold its 720 samples of 16 bytes (the raw values of
// gases 1 to 4 at bytes 2 to 9 of each).
constexpr qint32 AlarmBlock(int k) { return modBinaryDump::kAlarmAreaStart + k * modBinaryDump::kAlarmSlotSize; }

inline void PutAlarmHeader(QByteArray& image, int block, const Header& h)
{
    const QByteArray b = h.Bytes();
    image.replace(AlarmBlock(block), b.size(), b);
}

// Sample i (1 to 720) of the samples block.
inline void PutAlarmSample(QByteArray& image, int samplesBlock, int i, const std::array<quint16, 4>& raw)
{
    QByteArray b = ByteList({0, 0});
    for (quint16 r : raw)
        b += Be16(r);
    b += QByteArray(6, '\0');
    image.replace(AlarmBlock(samplesBlock) + 0x180 + 16 * (i - 1), b.size(), b);
}

// A whole alarm trend: header in `block`, log number and samples in `samplesBlock`. Every sample of gas
// g (from 0) holds the raw value base + g while the header defines g gases or more, else FF FF (no value).
inline void PutAlarmLog(QByteArray& image, int block, int samplesBlock, Header h, quint16 base)
{
    h.logNo = static_cast<quint16>(samplesBlock);
    PutAlarmHeader(image, block, h);
    std::array<quint16, 4> raw{};
    for (int g = 0; g < 4; ++g)
        raw[size_t(g)] = g < h.gases.size() ? quint16(base + g) : quint16(0xFFFF);
    for (int i = 1; i <= 720; ++i)
        PutAlarmSample(image, samplesBlock, i, raw);
}

} // namespace dumpimage
