// The detector protocol's frame: building, checksum, and the text helpers the link and its reply parser share.
#pragma once

#include <QByteArray>
#include <QString>

namespace modLinkFrame {

// Control characters used on the line.
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char EOT = 0x04;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char LF = 0x0A;
inline constexpr char CR = 0x0D;
inline constexpr char NAK = 0x15;
inline constexpr char ETB = 0x17;
inline constexpr char SUB = 0x1A;
inline constexpr char ESC = 0x1B;

// The fixed station text after the STX.
inline constexpr char Station[] = "0001";

// Two's complement of the low eight bits of the sum of the bytes.
quint8 Checksum(const QByteArray& bytes);

// STX, "0001", text, ETX, two upper-case hexadecimal checksum digits (STX..ETX), terminator.
QByteArray BuildFrame(const QByteArray& text, char terminator);

// True when the frame starts with STX, has its ETX four bytes before its end and carries the checksum
// of STX..ETX in the two digits after it (either case of hexadecimal letters).
bool ChecksumOk(const QByteArray& frame);

// The acknowledgement head taken from a frame as written: from its sixth character, 7 characters when
// the frame holds "IH" anywhere, otherwise 5 (two command letters, comma, mode letter, comma).
QByteArray AckHead(const QByteArray& lastFrame);

// The frame for the serial log: printable characters, CR and LF as they are, named control characters
// as "[STX]" and so on, any other control character as "[hh]".
QString ShowControls(const QByteArray& text);

// The frame as the serial log may show it: in a user-password frame ("MP") everything after the switch
// field and the checksum digits become "****" each, so that neither the password nor its sum shows.
// Any other frame comes back unchanged.
QByteArray HidePassword(const QByteArray& frame);

// Keeps only the characters with codes 32 to 127.
QByteArray StripControls(const QByteArray& text);

// True for exactly "*****" or a text that reads as a number.
bool IsValueText(const QString& text);

} // namespace modLinkFrame
