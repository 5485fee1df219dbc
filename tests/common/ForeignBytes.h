// Bytes a settings file may meet that this program never writes: a line in another encoding, binary data.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace ForeignBytes {

// A comment added by hand in a single-byte code page.
inline const QByteArray kLatin1Comment("; caf\xE9");

// Bytes as a program image or a compressed file holds them, with no NUL among them and a LF now and then, so
// that they fall into lines.
inline QByteArray BinaryWithoutNul()
{
    QByteArray out;
    quint32 x = 2463534242u;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out.append(i % 75 == 74 ? '\n' : static_cast<char>(x % 255 + 1));
    }
    return out;
}

} // namespace ForeignBytes
