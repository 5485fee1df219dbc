// Decoding of the run-length text in which the detector sends trend samples as reply lines.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace modRunLength {

// The two upper-case hexadecimal digits of a one-character byte code ("!" is "00", "'" is "FE"),
// or the empty text for a character that stands for no byte.
QString ByteCode(QChar ch);

// Turns run-length text into upper-case hexadecimal text, two digits a byte, built from two-byte
// groups. Nothing (std::nullopt) when the text is malformed: a pair or count character in the last
// position, or a second pair character outside "0" to "?". A dangling single byte at the end belongs
// to no group and is dropped.
std::optional<QString> RunLengthDecode(const QString& text);

} // namespace modRunLength
