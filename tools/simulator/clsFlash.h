// The simulated detector's flash memory: raw 512-byte blocks for the memory-image download, with faults
// on request, and the chained text replies of a memory listing.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class clsFlash
{
public:
    static constexpr int kSize = 0x80000;
    static constexpr int kBlockSize = 512;
    static constexpr int kBlockCount = kSize / kBlockSize;
    static constexpr int kListingPageBytes = 128; // bytes one listing reply carries

    // Starts with the generated content.
    clsFlash();

    // Applies a control line of this class: "flash <file>|erased|generated", "block <n>
    // silent|lost|short|long|bytes <count>|ok", "block all silent|short|long|bytes <count>|ok" (every block
    // without a fault of its own), "block none", "listing <bytes> [first page]". handled is false for a line
    // of another verb; false with a reason for a bad line of these verbs.
    bool Apply(const QStringList& words, QString* reason, bool* handled);

    // What goes on the line for the block request whose arguments are four hexadecimal digits:
    // the block's 512 bytes, cut short (300, or the count) or run on (64 more, or up to the count) by its
    // fault; nothing for a silent block or a request that names no block.
    std::optional<QByteArray> BlockReply(const QByteArray& arguments) const;

    // The reply frames of a listing with this head ("EF,R"): "head,address,page,count,digits" with
    // 128 bytes a frame, the pages counting on from the first page; every frame but the last ends
    // with ETB.
    QList<QByteArray> ListingFrames(const QByteArray& head) const;

private:
    enum class BlockFault
    {
        Silent,
        Lost, // silent once
        Short,
        Long,
        Sized, // a count of bytes: fewer cut short, more run on
    };

    void Generate();

    QByteArray m_image;
    mutable QHash<int, BlockFault> m_faults; // a lost reply is lost once, whoever asks
    QHash<int, int> m_sizes;                 // the counts of the sized blocks
    std::optional<std::pair<BlockFault, int>> m_everyBlock; // the fault (and count) of every other block
    int m_listingBytes = 4 * kListingPageBytes;
    int m_listingFirstPage = 1;
};
