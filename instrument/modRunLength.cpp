// Run-length text: short byte codes, nibble pairs and repeat counts for two-byte groups.
#include "instrument/modRunLength.h"

namespace modRunLength {

namespace {

// Character classes by code.
constexpr char16_t kShortFirst = 0x20; // 0x20-0x2F: one character for one byte
constexpr char16_t kPairFirst = 0x30;  // 0x30-0x3F: one nibble per character, high nibble first
constexpr char16_t kCountFirst = 0x40; // 0x40-0x7F: a base-64 digit of a repeat count
constexpr char16_t kCountEnd = 0x80;

constexpr char kHex[] = "0123456789ABCDEF";

bool isShort(char16_t c) { return c >= kShortFirst && c < kPairFirst; }
bool isPair(char16_t c) { return c >= kPairFirst && c < kCountFirst; }
bool isCount(char16_t c) { return c >= kCountFirst && c < kCountEnd; }

// The byte of a short code, or -1 when the character stands for no byte.
int shortByte(char16_t c)
{
    switch (c) {
    case 0x21: return 0x00;
    case 0x22: return 0xFF;
    case 0x23: return 0xD1;
    case 0x24: return 0x01;
    case 0x25: return 0x02;
    case 0x26: return 0x03;
    case 0x27: return 0xFE;
    default: return -1;
    }
}

} // namespace

QString ByteCode(QChar ch)
{
    const int b = shortByte(ch.unicode());
    if (b < 0)
        return QString();
    const QChar digits[2] = {QChar(kHex[b >> 4]), QChar(kHex[b & 0xF])};
    return QString(digits, 2);
}

std::optional<QString> RunLengthDecode(const QString& text)
{
    // Built as Latin-1 bytes and converted once; the digits are plain ASCII.
    QByteArray out;
    out.reserve(text.size() * 2);
    int group[2];
    int held = 0; // bytes of the pending group
    int count = 1;

    auto addByte = [&](int b) {
        group[held++] = b;
        if (held < 2)
            return;
        const char digits[4] = {kHex[group[0] >> 4], kHex[group[0] & 0xF], kHex[group[1] >> 4], kHex[group[1] & 0xF]};
        for (int k = 0; k < count; ++k)
            out.append(digits, 4);
        held = 0;
        count = 1;
    };

    const qsizetype n = text.size();
    const QChar* s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (isShort(c)) {
            const int b = shortByte(c);
            if (b >= 0)
                addByte(b);
        } else if (isPair(c)) {
            // The second character must be a nibble too; anything else would garble the rest.
            if (i + 1 >= n || !isPair(s[i + 1].unicode()))
                return std::nullopt;
            addByte(((c - kPairFirst) << 4) | (s[i + 1].unicode() - kPairFirst));
            ++i;
        } else if (isCount(c)) {
            // A count looks at the next character to see whether it has a second digit.
            if (i + 1 >= n)
                return std::nullopt;
            const char16_t next = s[i + 1].unicode();
            if (isCount(next)) {
                count = (c - kCountFirst) * 64 + (next - kCountFirst);
                ++i;
            } else {
                count = c - kCountFirst;
            }
        }
        // Control characters and codes above 0x7F carry nothing.
    }
    return QString::fromLatin1(out);
}

} // namespace modRunLength
