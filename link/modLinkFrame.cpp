// The detector protocol's frame: building, checksum, and the text helpers the link and its reply parser share.
#include "link/modLinkFrame.h"

#include <cmath>

namespace modLinkFrame {

quint8 Checksum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<quint8>(c);
    // Adding the result to the sum gives 0 modulo 256. STX and "0001" sum to 195, so their
    // checksum is 61 (3D). The outer modulo turns 256 into 0 when the sum is already a multiple of
    // 256.
    return static_cast<quint8>((256u - (sum % 256u)) % 256u);
}

QByteArray BuildFrame(const QByteArray& text, char terminator)
{
    QByteArray frame;
    // Nine bytes go around the text: STX, four of station, ETX, two digits and the terminator.
    frame.reserve(text.size() + 9);
    frame.append(STX).append(Station).append(text).append(ETX);
    // The sum is taken while the frame ends in its ETX, so digits and terminator stay out of it.
    // The zero padding matters because readers find the ETX by counting four bytes from the end.
    frame.append(QByteArray::number(Checksum(frame), 16).toUpper().rightJustified(2, '0'));
    frame.append(terminator);
    return frame;
}

bool ChecksumOk(const QByteArray& frame)
{
    // Shortest frame: STX ETX c c terminator.
    if (frame.size() < 5 || frame.front() != STX)
        return false;
    // Counted from the end, not searched for, so an ETX inside the text is not mistaken for the
    // closing one.
    const qsizetype etx = frame.size() - 4;
    if (frame.at(etx) != ETX)
        return false;
    bool ok = false;
    // Characters that are not hexadecimal clear ok, so they cannot pass as a checksum of 0.
    const int sent = frame.mid(etx + 1, 2).toInt(&ok, 16);
    return ok && sent == Checksum(frame.left(etx + 1));
}

QByteArray AckHead(const QByteArray& lastFrame)
{
    // Position 5 is the first after STX and station: a frame with the text "XP,W,003C" gives
    // "XP,W,". A frame shorter than that gives what is there, or nothing.
    return lastFrame.mid(5, lastFrame.contains("IH") ? 7 : 5);
}

QString ShowControls(const QByteArray& text)
{
    QString shown;
    shown.reserve(text.size() + 16);
    for (char c : text) {
        const auto code = static_cast<quint8>(c);
        switch (c) {
        case STX:
            shown += QLatin1String("[STX]");
            break;
        case ETX:
            shown += QLatin1String("[ETX]");
            break;
        case EOT:
            shown += QLatin1String("[EOT]");
            break;
        case ENQ:
            shown += QLatin1String("[ENQ]");
            break;
        case ACK:
            shown += QLatin1String("[ACK]");
            break;
        case NAK:
            shown += QLatin1String("[NAK]");
            break;
        case ETB:
            shown += QLatin1String("[ETB]");
            break;
        case SUB:
            shown += QLatin1String("[SUB]");
            break;
        case ESC:
            shown += QLatin1String("[ESC]");
            break;
        case CR:
        case LF:
            shown += QLatin1Char(c);
            break;
        default:
            // Bytes from 128 up are shown as their Latin-1 character; only unnamed codes below 32
            // take the bracket form, 1 becoming "[01]".
            if (code >= 32)
                shown += QChar(code);
            else
                shown +=
                    QLatin1Char('[') + QString::number(code, 16).toUpper().rightJustified(2, u'0') + QLatin1Char(']');
        }
    }
    return shown;
}

QByteArray HidePassword(const QByteArray& frame)
{
    // STX, "0001", then the head "MP,R," or "MP,W," (positions 5 to 9); the fields start at 10.
    constexpr qsizetype kFields = 10;
    const QByteArray mask("****");
    if (frame.size() < kFields || frame.front() != STX || frame.mid(5, 3) != "MP,")
        return frame;
    const qsizetype etx = frame.size() - 4;
    if (etx < kFields || frame.at(etx) != ETX) {
        // Not a whole frame: nothing after the head is shown.
        return frame.left(kFields) + mask + frame.right(1);
    }
    QByteArray shown;
    qsizetype end = kFields;
    // The first field ends at a comma or a CR, since a reply may separate its fields with either.
    while (end < etx && frame.at(end) != ',' && frame.at(end) != CR)
        ++end;
    shown = frame.left(end);
    // With the fields "1,abc" the log gets "1,****". The mask has a fixed length, so it does not
    // tell how long the hidden part was. A frame with one field has nothing to mask here.
    if (end < etx)
        shown += frame.at(end) + mask;
    return shown + ETX + mask + frame.right(1);
}

QByteArray StripControls(const QByteArray& text)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<quint8>(c);
        // CR and LF go too, so the lines of a reply run together.
        if (code >= 32 && code <= 127)
            kept.append(c);
    }
    return kept;
}

bool IsValueText(const QString& text)
{
    // Compared before any trimming, so stars with blanks around them are no value text.
    if (text == QLatin1String("*****"))
        return true;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

} // namespace modLinkFrame
