// What the memory-image download needs of a log collection: reading its own area of the image file.
#pragma once

#include <QString>

// A log collection also derives from one of the line interfaces of link/LogCollections.h; that one tells
// the link which of its six collection references the collection fills.
class clsBinaryLogReader
{
public:
    virtual ~clsBinaryLogReader() = default;
    // Fills the collection from the image file at path. True when its area was read without fault.
    virtual bool ReadBinaryLog(const QString& path) = 0;

protected:
    clsBinaryLogReader() = default;
    clsBinaryLogReader(const clsBinaryLogReader&) = default;
    clsBinaryLogReader& operator=(const clsBinaryLogReader&) = default;
};
