// The detector's view of a frame: what it accepts from the PC and how it frames its replies.
#pragma once

#include <QByteArray>
#include <QString>

namespace modSimFrame {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;
inline constexpr char kEtb = 0x17;

// The two checksum digits of the bytes STX..ETX: the negated low byte of their sum, upper-case hex.
QByteArray ChecksumDigits(const QByteArray& stxToEtx);

// A reply frame: STX "0001" text ETX checksum terminator.
QByteArray Frame(const QByteArray& text, char terminator);

// One frame received from the PC (STX up to its EOT or ETB).
struct Incoming
{
    bool Valid = false; // STX, station text, ETX and a matching checksum
    QByteArray Text;    // between the station text and the ETX
    char Terminator = 0;
};
Incoming Parse(const QByteArray& frame);

// Control characters as [hh], for the simulator's report lines.
QString Printable(const QByteArray& bytes);

} // namespace modSimFrame
