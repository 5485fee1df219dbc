// The simulated detector's flash memory: raw 512-byte blocks for the memory-image download, with faults
// on request, and the chained text replies of a memory listing.
#include "clsFlash.h"

#include "modSimFrame.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr char kErased = static_cast<char>(0xFF);

} // namespace

clsFlash::clsFlash()
{
    Generate();
}

void clsFlash::Generate()
{
    // Erased flash with some written data in every log area, so that the fast read has something to
    // find and something to pass over. Written bytes are never 0xFF.
    m_image = QByteArray(kSize, kErased);
    quint32 seed = 0x2545F491u;
    auto fill = [&](int offset, int length) {
        for (int i = offset; i < offset + length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const auto b = static_cast<quint8>(seed >> 24);
            m_image[i] = static_cast<char>(b == 0xFF ? 0xFE : b);
        }
    };
    auto blocks = [&](int first, int last) { fill(first * kBlockSize, (last - first + 1) * kBlockSize); };
    blocks(0, 9);         // power events, first half
    fill(10 * 512, 256);  // ... ending in a half-written block
    blocks(128, 151);     // alarm trends: slot 0 full
    blocks(152, 163);     // slot 1 half full
    blocks(400, 401);     // the unused area (only a complete read fetches it)
    blocks(512, 600);     // interval-trend ring, not wrapped
    blocks(640, 650);     // alarm events
    fill(768 * 512, 256); // trouble events: one record
    blocks(960, 970);     // histories, second half
}

bool clsFlash::Apply(const QStringList& words, QString* reason, bool* handled)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    *handled = true;
    const QString verb = words.value(0);

    if (verb == QLatin1String("flash")) {
        const QString what = words.mid(1).join(QLatin1Char(' '));
        if (what.isEmpty())
            return fail(QStringLiteral("flash needs a file, erased or generated"));
        if (what == QLatin1String("erased")) {
            m_image = QByteArray(kSize, kErased);
        } else if (what == QLatin1String("generated")) {
            Generate();
        } else {
            QFile file(what);
            if (!file.open(QIODevice::ReadOnly))
                return fail(file.errorString());
            const QByteArray content = file.readAll();
            if (content.size() != kSize)
                return fail(QStringLiteral("a flash image has %1 bytes, not %2").arg(kSize).arg(content.size()));
            m_image = content;
        }
        return true;
    }

    if (verb == QLatin1String("block")) {
        if (words.value(1) == QLatin1String("none")) {
            m_faults.clear();
            m_runOn.clear();
            return true;
        }
        bool ok = false;
        const int block = words.value(1).toInt(&ok);
        if (!ok || block < 0 || block >= kBlockCount)
            return fail(QStringLiteral("block needs a block number 0 to %1 or none").arg(kBlockCount - 1));
        const QString kind = words.value(2);
        if (kind == QLatin1String("silent"))
            m_faults.insert(block, BlockFault::Silent);
        else if (kind == QLatin1String("lost"))
            m_faults.insert(block, BlockFault::Lost);
        else if (kind == QLatin1String("short"))
            m_faults.insert(block, BlockFault::Short);
        else if (kind == QLatin1String("long")) {
            // "long [bytes]": how far it runs on, 64 bytes unless told.
            const int more = words.size() > 3 ? words.value(3).toInt(&ok) : 64;
            if (!ok || more < 1 || more > kBlockSize)
                return fail(QStringLiteral("long takes 1 to %1 bytes more").arg(kBlockSize));
            m_faults.insert(block, BlockFault::Long);
            m_runOn.insert(block, more);
        }
        else if (kind == QLatin1String("ok"))
            m_faults.remove(block);
        else
            return fail(QStringLiteral("block fault is silent, lost, short, long or ok"));
        return true;
    }

    if (verb == QLatin1String("listing")) {
        bool ok = false;
        const int bytes = words.value(1).toInt(&ok);
        if (!ok || bytes < 0 || bytes > kSize)
            return fail(QStringLiteral("listing needs a byte count 0 to %1").arg(kSize));
        int page = 1;
        if (words.size() > 2) {
            page = words[2].toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("listing page must be a whole number"));
        }
        m_listingBytes = bytes;
        m_listingFirstPage = page;
        return true;
    }

    *handled = false;
    return false;
}

std::optional<QByteArray> clsFlash::BlockReply(const QByteArray& arguments) const
{
    // Exactly four hexadecimal digits, 0000 to 03FF.
    bool ok = arguments.size() == 4;
    const int block = ok ? arguments.toInt(&ok, 16) : -1;
    if (!ok || block < 0 || block >= kBlockCount)
        return std::nullopt;
    QByteArray bytes = m_image.mid(block * kBlockSize, kBlockSize);
    const auto fault = m_faults.find(block);
    if (fault == m_faults.end())
        return bytes;
    switch (*fault) {
    case BlockFault::Silent:
        return std::nullopt;
    case BlockFault::Lost:
        // This one reply is lost; the block is answered again when asked again.
        m_faults.erase(fault);
        return std::nullopt;
    case BlockFault::Short:
        bytes.truncate(300);
        break;
    case BlockFault::Long:
        // The detector runs on into the next bytes of its memory.
        bytes += m_image.mid(((block + 1) % kBlockCount) * kBlockSize, m_runOn.value(block, 64));
        break;
    }
    return bytes;
}

QList<QByteArray> clsFlash::ListingFrames(const QByteArray& head) const
{
    QList<QByteArray> frames;
    int page = m_listingFirstPage;
    int left = m_listingBytes;
    do {
        const int count = std::min(left, kListingPageBytes);
        // Pages of 0 or less stand for the start of the memory.
        const qint64 address = (std::max(page, 1) - 1) * qint64(kListingPageBytes) % kSize;
        QByteArray data;
        for (int i = 0; i < count; ++i)
            data += m_image.at(static_cast<int>((address + i) % kSize));
        const QByteArray text = head + ',' + QByteArray::number(address, 16).toUpper().rightJustified(6, '0') + ',' +
                                QByteArray::number(page) + ',' + QByteArray::number(count) + ',' +
                                data.toHex().toUpper();
        left -= count;
        frames.append(modSimFrame::Frame(text, left > 0 ? modSimFrame::kEtb : modSimFrame::kEot));
        ++page;
    } while (left > 0);
    return frames;
}
