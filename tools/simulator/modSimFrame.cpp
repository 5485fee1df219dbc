// The detector's view of a frame: what it accepts from the PC and how it frames its replies.
#include "modSimFrame.h"

namespace modSimFrame {

// Builds reply frames and takes received ones apart, with ChecksumDigits giving both directions
// the same checksum rule. Parse does not reject by failing: it returns Valid false, with the text
// and terminator as far as it could read them.
QByteArray ChecksumDigits(const QByteArray& stxToEtx)
{
    quint8 low = 0;
    for (char c : stxToEtx)
        low = static_cast<quint8>(low + static_cast<quint8>(c));
    // Bytes adding up to 0x1F5 leave low at 0xF5, and its negation is 0x0B, sent as "0B".
    const auto sum = static_cast<quint8>(-low);
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

QByteArray Frame(const QByteArray& text, char terminator)
{
    QByteArray f;
    f += kStx;
    f += "0001";
    f += text;
    f += kEtx;
    // At this point f holds exactly STX to ETX, so the terminator stays outside the checksum.
    f += ChecksumDigits(f);
    f += terminator;
    return f;
}

Incoming Parse(const QByteArray& frame)
{
    Incoming in;
    if (frame.isEmpty())
        return in;
    in.Terminator = frame.back();
    // STX 0001 ... ETX cc T: at least 9 bytes.
    if (frame.size() < 9 || frame.front() != kStx || !frame.startsWith(QByteArray(1, kStx) + "0001"))
        return in;
    // Counted from the end, past two digits and the terminator: the shortest frame of 9 bytes has
    // its ETX at index 5 and an empty text.
    const qsizetype etx = frame.size() - 4;
    if (frame.at(etx) != kEtx)
        return in;
    in.Text = frame.mid(5, etx - 5);
    in.Valid = frame.mid(etx + 1, 2).toUpper() == ChecksumDigits(frame.left(etx + 1));
    return in;
}

QString Printable(const QByteArray& bytes)
{
    QString out;
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        if (b >= 32 && b < 127)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("[%1]").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace modSimFrame
