// The simulated detector's flash memory: raw 512-byte blocks for the memory-image download, with faults
// on request, and the chained text replies of a memory listing.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    // silent|short|long [bytes]|ok", "block none", "listing <bytes> [first page]". handled is false for a line
    // of another verb; false with a reason for a bad line of these verbs.
    bool Apply(const QStringList& words, QString* reason, bool* handled);

    // What goes on the line for the block request whose arguments are four hexadecimal digits:
    // the block's 512 bytes, cut short (300) or run on (64 more, or as told) by its fault; nothing for a silent
    // block or a request that names no block.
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
        Long
    };

    void Generate();

    QByteArray m_image;
    mutable QHash<int, BlockFault> m_faults; // a lost reply is lost once, whoever asks
    QHash<int, int> m_runOn;                 // bytes a long block runs on by
    int m_listingBytes = 4 * kListingPageBytes;
    int m_listingFirstPage = 1;
};
