// History and event pages for the tests: a log header, two spare bytes, the records, then erased bytes.
#pragma once

#include "DumpImageBuilder.h"

namespace dumpimage {

constexpr int kPageSize = 256;

// A 256-byte page; without an end mark the records are repeated until the page is full.
inline QByteArray LogPage(const Header& h, const QByteArray& records, bool endMark = true)
{
    QByteArray page = h.Bytes() + ByteList({0, 0});
    if (endMark) {
        page += records;
        return page + QByteArray(kPageSize - page.size(), char(0xFF));
    }
    while (page.size() < kPageSize)
        page += records;
    return page.left(kPageSize);
}

// Offset of the first record of a LogPage.
inline int FirstRecord(const Header& h) { return static_cast<int>(h.Bytes().size()) + 2; }

inline GasBlock Gas(quint8 type, const QByteArray& name, quint8 pointUnit = 0x11, quint16 full = 1000)
{
    GasBlock g;
    g.type = type;
    g.name = name;
    g.pointUnit = pointUnit;
    g.full = full;
    return g;
}

} // namespace dumpimage
