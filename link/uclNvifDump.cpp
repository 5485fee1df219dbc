// The memory-image downloads (a block range, or the fast read of the written parts of each log area),
// the block test, the hand-over of the image to the log collections, and the memory listings.
#include "link/uclNvif.h"

#include "instrument/modBinaryDump.h"
#include "link/LogCollections.h"
#include "link/clsBinaryLogReader.h"
#include "link/clsDumpListing.h"
#include "link/clsReplyParser.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"
#include "platform/SafeFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint32 kBlockSize = uclNvif::kDumpBlockSize;
constexpr int kLastBlock = uclNvif::kDumpBlockCount - 1; // 0x80000 / 512 - 1
// A run with a record size ends at its third block in a row that holds an erased record.
constexpr int kBlankBlocksToStop = 3;

// inRecord results.
constexpr qint16 kOnlyErased = 1;
constexpr qint16 kOnlyWritten = 2;

QString Hex4(int block)
{
    return QStringLiteral("%1").arg(block, 4, 16, QLatin1Char('0')).toUpper();
}

QString ElapsedOnTimer(const QElapsedTimer& since)
{
    return clsSerialLog::ElapsedText(since.elapsed() / 1000);
}

bool BlockInRange(int block)
{
    return block >= 0 && block <= kLastBlock;
}

bool RefuseBlocks(uclNvif& link, int first, int last)
{
    if (BlockInRange(first) && BlockInRange(last))
        return false;
    link.SetSerialLog(
        ::modMain::GetMessage(30324, {first, last, kLastBlock}));
    return true;
}

// A blank image: exactly 0x80000 bytes of 0xFF, so every block not fetched reads as erased flash (the
// tail of an older, longer file would be read as memory too).
bool PrepareImage(uclNvif& link, const QString& path)
{
    if (modBinaryDump::CreateBlankFile(path, modBinaryDump::kImageSize) &&
        QFile::resize(path, modBinaryDump::kImageSize))
        return true;
    link.SetSerialLog(::modMain::GetMessage(30325, {path}));
    return false;
}

// The image is fetched under this name and renamed over the image only when the last block is in: a
// download that stops (cancel, failure, crash) leaves no file that passes for a whole new image.
QString StagingPath(const QString& path)
{
    return path + QStringLiteral(".part");
}

// A blank staging image, or, for a part range, a copy of the image it updates.
bool PrepareStaging(uclNvif& link, const QString& path, bool fromExisting)
{
    const QString staging = StagingPath(path);
    QFile::remove(staging);
    if (!fromExisting)
        return PrepareImage(link, staging);
    if (QFile::copy(path, staging))
        return true;
    link.SetSerialLog(::modMain::GetMessage(30637, {path, staging}));
    return false;
}

// The end of a staged download: the staging image flushed and put in place when ok, removed otherwise.
// The link reads and writes the image at path again afterwards.
bool PlaceStaging(uclNvif& link, const QString& path, bool ok)
{
    const QString staging = StagingPath(path);
    link.setBinDumpPath(path);
    if (ok) {
        QString why;
        if (platform::SafeFile::Place(staging, path, platform::SafeFile::Replace::Yes, why))
            return true;
        link.SetSerialLog(::modMain::GetMessage(30389, {path, why}));
    }
    QFile::remove(staging);
    return false;
}

bool ImageReady(uclNvif& link, const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() == modBinaryDump::kImageSize)
        return true;
    link.SetSerialLog(
        ::modMain::GetMessage(30326, {path, modBinaryDump::kImageSize}));
    return false;
}

// The end of a download: True, or status "ready" and the beep.
bool Finish(uclNvif& link, bool ok)
{
    if (ok)
        return true;
    link.setStatus(uclNvif::StatusReady);
    emit link.Beep();
    return false;
}

// While it lives, a download is under way: bytes that come while no block is asked touch the last one, and a
// check that finds another detector ends it.
class ImageRun
{
public:
    ImageRun(bool& asked, bool& touched, bool& ended) : m_asked(asked), m_outer(asked)
    {
        if (m_outer)
            return;
        asked = true;
        touched = false;
        ended = false;
    }
    ~ImageRun()
    {
        if (!m_outer)
            m_asked = false;
    }
    ImageRun(const ImageRun&) = delete;
    ImageRun& operator=(const ImageRun&) = delete;

private:
    bool& m_asked;
    bool m_outer; // a download inside another (the fast one's runs) leaves the state to the outer one
};

} // namespace

void uclNvif::RequestBlock(int n)
{
    BeginBlock(n * kBlockSize, kBlockSize);
    m_blockTouched = false;
    const QByteArray text = "EP,R," + Hex4(n).toLatin1();
    // Nothing more is asked of a detector the image no longer stands for; after a time-out the line falls
    // quiet first; inside a ReadOf scope, after a silence, the detector is made sure of again.
    if (m_imageEnded || !LineSettled() || !AdmitFrame(text)) {
        if (m_status != StatusCancelled)
            m_status = StatusFailed;
        if (!m_imageEnded && !m_cancel)
            SetSerialLog(::modMain::GetMessage(30644, {n}));
        return;
    }
    // Waiting from before the send, so that a write that fails fails the block. The send flushes the
    // input: nothing from an earlier block counts for this one.
    m_status = StatusBlock;
    DataSend(modLinkFrame::BuildFrame(text, modLinkFrame::EOT), true);
    const int bound = ExchangeBoundMs();
    if (!WaitUntil([this] { return m_status != StatusBlock || m_cancel; }, bound)) {
        SetSerialLog(::modMain::GetMessage(30327, {n, bound}));
        m_status = StatusFailed;
    }
    if (m_status == StatusDone)
        return;
    // A block that timed out after part of it came did not come whole: the log says how much came.
    const bool cut = m_binaryRetry && m_blockReceived > 0;
    const int why = m_blockTouched ? 31136 : !m_cancel ? 30644 : cut ? 31153 : m_binaryRetry ? 30645 : 30646;
    SetSerialLog(::modMain::GetMessage(why, {n, m_blockReceived, kBlockSize}));
}

namespace {

// A memory listing: the command's area as text pages in the file at path.
bool ListingRun(uclNvif& link, const QString& path, const QByteArray& command, const QString& title,
                const std::function<void(const QByteArray&)>& send)
{
    uclNvif::CommandLock lock(link);
    if (!lock.Acquired())
        return false;
    auto* parser = dynamic_cast<clsReplyParser*>(&link.ReplyHandler());
    if (!parser) {
        link.SetSerialLog(::modMain::GetMessage(30638));
        return false;
    }
    link.SetSerialLog(modMain::GetMessage(5569, {clsSerialLog::NowText()}));
    QElapsedTimer started;
    started.start();

    clsDumpListing listing(link);
    if (!listing.Open(path, title)) {
        link.SetSerialLog(::modMain::GetMessage(30328, {path, listing.Error()}));
        return false;
    }
    clsListingLines* const previous = parser->Listing();
    parser->setListing(&listing);

    link.setCommandOk(true);
    link.setCancel(false);
    send(command + ",R,");
    // A chain may be long: the bound counts from the last line that came.
    const int bound = link.ExchangeBoundMs();
    while (link.status() == uclNvif::StatusListing && !link.Cancel()) {
        const qint64 seen = listing.LinesOffered();
        link.WaitUntil(
            [&] { return link.status() != uclNvif::StatusListing || link.Cancel() || listing.LinesOffered() != seen; },
            bound);
        if (link.status() == uclNvif::StatusListing && !link.Cancel() && listing.LinesOffered() == seen) {
            link.SetSerialLog(::modMain::GetMessage(30329, {bound}));
            link.setStatus(uclNvif::StatusFailed);
        }
    }
    parser->setListing(previous);

    const bool written = listing.Finish(ElapsedOnTimer(started));
    if (!written)
        link.SetSerialLog(::modMain::GetMessage(30328, {path, listing.Error()}));
    if (listing.RefusedLines() > 0)
        link.SetSerialLog(
            ::modMain::GetMessage(30330, {listing.RefusedLines()}));
    if (written && listing.RefusedLines() == 0 && !link.Cancel() && link.status() == uclNvif::StatusDone &&
        link.CommandOk())
        return true;
    link.setStatus(uclNvif::StatusReady);
    return false;
}

} // namespace

bool uclNvif::RunListing(const QString& path, const QByteArray& command, const QString& title)
{
    return ListingRun(*this, path, command, title, [this](const QByteArray& text) {
        if (!LineSettled()) {
            m_status = StatusFailed;
            return;
        }
        m_status = StatusListing;
        DataSend(modLinkFrame::BuildFrame(text, modLinkFrame::EOT), true);
    });
}

bool uclNvif::BlockAgain(int& resumes)
{
    // A block that bytes no block asked for touched (with it, or right after it): asked again once the line is
    // quiet (the next request waits for that), whatever it held.
    const bool touched = m_blockTouched;
    // Only a block lost to its time-out (not a cancel, not a failure), inside a read that names its detector:
    // the silence may have been a swap, and the next request makes sure of the detector first.
    const bool lost = m_status != StatusDone && m_binaryRetry && m_gate.ReadOf();
    if ((!touched && !lost) || m_imageEnded || !Connected())
        return false;
    if (resumes >= std::max<int>(m_retry, 1)) {
        // Asked as often as a block may be: a block touched every time stands for nothing.
        if (touched)
            m_status = StatusFailed;
        return false;
    }
    ++resumes;
    m_cancel = false;
    m_binaryRetry = false;
    m_blockTouched = false;
    return true;
}

bool uclNvif::GetBinDump(const QString& path, int firstBlock, int lastBlock)
{
    CommandLock lock(*this);
    if (!lock.Acquired() || RefuseBlocks(*this, firstBlock, lastBlock))
        return false;
    m_cancel = false;
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockSize = kBlockSize;
    // The whole memory starts from a blank image; a part range updates an existing one.
    const bool whole = firstBlock == 0 && lastBlock == kLastBlock;
    const bool update = !whole && QFileInfo::exists(path);
    if (update && !ImageReady(*this, path))
        return Finish(*this, false);
    if (!PrepareStaging(*this, path, update))
        return Finish(*this, false);
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    SetSerialLog(modMain::GetMessage(5569, {clsSerialLog::NowText()}));

    setBinDumpPath(StagingPath(path));
    m_binaryRetry = false;
    m_commandOk = true;
    m_cancel = false;
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded);
    for (int n = firstBlock, resumes = 0;; ++n) {
        RequestBlock(n);
        if (BlockAgain(resumes)) {
            --n; // the same block again
            continue;
        }
        resumes = 0;
        emit DumpMessage(QStringLiteral("Get FLASH Image ") + Hex4(n));
        SetSerialLog(modMain::GetMessage(5570, {clsSerialLog::NowText()}));
        if (m_status != StatusDone || m_cancel || n + 1 > lastBlock)
            break;
    }
    return Finish(*this, PlaceStaging(*this, path, m_status == StatusDone && m_commandOk && !m_cancel));
}

bool uclNvif::GetBinDump2(int firstBlock, int lastBlock, int recordSize)
{
    CommandLock lock(*this);
    if (!lock.Acquired() || RefuseBlocks(*this, firstBlock, lastBlock))
        return false;
    if (recordSize < 0 || recordSize > kBlockSize) {
        SetSerialLog(::modMain::GetMessage(30639, {recordSize, kBlockSize}));
        return false;
    }
    if (!ImageReady(*this, m_binDumpPath))
        return Finish(*this, false);
    m_commandOk = true;
    m_cancel = false;
    bool failed = false;
    int blankBlocks = 0;
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded);
    if (m_imageEnded)
        return Finish(*this, false);
    for (int n = firstBlock, resumes = 0;; ++n) {
        RequestBlock(n);
        if (BlockAgain(resumes)) {
            --n;
            continue;
        }
        resumes = 0;
        emit DumpMessage(QStringLiteral("Get FLASH Image ") + Hex4(n));
        if (m_status != StatusDone || m_cancel)
            break;
        if (recordSize != 0) {
            const qint16 state = inRecord(n * kBlockSize, recordSize, true);
            if (state == 0) {
                failed = true;
                break;
            }
            blankBlocks = (state == kOnlyWritten) ? 0 : blankBlocks + 1;
            if (blankBlocks >= kBlankBlocksToStop)
                break;
        }
        if (n + 1 > lastBlock)
            break;
    }
    return Finish(*this, !failed && m_status == StatusDone && m_commandOk && !m_cancel);
}

qint16 uclNvif::inRecord(qint32 address, int recordSize, bool stopAtBlank)
{
    if (recordSize < 1 || recordSize > kBlockSize || address < 0 || address % kBlockSize != 0 ||
        address > modBinaryDump::kImageSize - kBlockSize) {
        SetSerialLog(::modMain::GetMessage(30640, {address, recordSize}));
        return 0;
    }
    QFile image(m_binDumpPath);
    std::optional<QByteArray> block;
    if (image.open(QIODevice::ReadOnly))
        block = modBinaryDump::ReadBytes(image, address, kBlockSize);
    if (!block) {
        SetSerialLog(::modMain::GetMessage(30331, {m_binDumpPath, address}));
        return 0;
    }
    bool written = false;
    bool blank = false;
    // A record that does not fit the block whole is tested as far as the block goes.
    for (int r = 0; r < kBlockSize && !(written && blank); r += recordSize) {
        const int length = std::min(recordSize, kBlockSize - r);
        const bool erased = std::all_of(block->cbegin() + r, block->cbegin() + r + length,
                                        [](char b) { return static_cast<quint8>(b) == 0xFF; });
        if (!erased) {
            written = true;
            continue;
        }
        blank = true;
        if (stopAtBlank)
            break;
    }
    return static_cast<qint16>((written ? kOnlyWritten : 0) + (blank ? kOnlyErased : 0));
}

bool uclNvif::GetFastBinDump(const QString& path)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    m_cancel = false;
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockSize = kBlockSize;
    if (!PrepareStaging(*this, path, false))
        return Finish(*this, false);
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    SetSerialLog(modMain::GetMessage(5569, {clsSerialLog::NowText()}));
    QElapsedTimer started;
    started.start();

    setBinDumpPath(StagingPath(path));
    m_commandOk = true;
    m_cancel = false;
    m_binaryRetry = false;
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded);

    // Every run counts: one that failed fails the download, even when the next areas are read. One that met
    // another detector ends it.
    bool anyFailed = false;
    auto run = [&](int first, int last, int recordSize) {
        const bool ok = GetBinDump2(first, last, recordSize);
        anyFailed = anyFailed || !ok;
        return ok && !m_imageEnded;
    };
    auto test = [&](int block, int recordSize, bool stopAtBlank) {
        const qint16 state = inRecord(block * kBlockSize, recordSize, stopAtBlank);
        anyFailed = anyFailed || state == 0;
        return state;
    };
    // An area of two halves of 64 blocks with 256-byte records: its first block tells where the data is.
    // First block erased: the second half; written: the rest of the first half; both: nothing more.
    auto halves = [&](int first) {
        if (!run(first, first, 0))
            return false;
        const qint16 state = test(first, 256, false);
        if (state == kOnlyErased)
            run(first + 64, first + 127, 256);
        else if (state == kOnlyWritten)
            run(first + 1, first + 63, 256);
        return state != 0;
    };
    // After an area: a cancel (or a timed-out block), or another detector, ends the download.
    auto areaDone = [&] {
        if (m_cancel || m_imageEnded)
            return false;
        SetSerialLog(QStringLiteral("---"));
        return true;
    };

    [&] {
        // Power events, blocks 0 to 127.
        if (!halves(0) || !areaDone())
            return;
        // Alarm trends: ten slots of 24 blocks from block 128; a slot whose first 256 bytes are erased
        // holds no log.
        for (int u = 128; u <= 344; u += 24) {
            if (!run(u, u, 0))
                return;
            const qint16 state = test(u, 256, true);
            if (state == 0)
                return;
            if (state >= kOnlyWritten) {
                run(u + 1, u + 12, 0);
                if (m_cancel || m_imageEnded)
                    return;
                run(u + 13, u + 23, 16);
                if (m_cancel || m_imageEnded)
                    return;
            }
        }
        if (!areaDone())
            return;
        // Interval trends: a ring of blocks 512 to 639; its last block written means it has wrapped.
        if (!run(639, 639, 0))
            return;
        const qint16 ring = test(639, 512, false);
        if (ring == 0)
            return;
        if (!run(512, 638, ring >= kOnlyWritten ? 0 : 256) && m_imageEnded)
            return;
        if (!areaDone())
            return;
        // Alarm events, trouble events, calibration and bump-test histories.
        for (int first : {640, 768, 896})
            if (!halves(first) || !areaDone())
                return;
    }();

    if (PlaceStaging(*this, path, !anyFailed && m_status == StatusDone && m_commandOk && !m_cancel)) {
        SetSerialLog(modMain::GetMessage(5570, {clsSerialLog::NowText(), ElapsedOnTimer(started)}));
        return true;
    }
    return Finish(*this, false);
}

bool uclNvif::ReadBinDump(const QString& path, clsBinaryLogReader& collection)
{
    SetSerialLog(modMain::GetMessage(5569, {clsSerialLog::NowText()}));
    auto* parser = dynamic_cast<clsReplyParser*>(m_handler.get());
    LogCollections refs = parser ? parser->Collections() : LogCollections{};
    bool known = true;
    if (auto* c = dynamic_cast<clsIntervalLines*>(&collection))
        refs.Intervals = c;
    else if (auto* c = dynamic_cast<clsAlarmTrendLines*>(&collection))
        refs.Alarms = c;
    else if (auto* c = dynamic_cast<clsAlarmEventLines*>(&collection))
        refs.AlarmEvents = c;
    else if (auto* c = dynamic_cast<clsTroubleEventLines*>(&collection))
        refs.TroubleEvents = c;
    else if (auto* c = dynamic_cast<clsHistoryLines*>(&collection))
        refs.Historys = c;
    else if (auto* c = dynamic_cast<clsPowerEventLines*>(&collection))
        refs.PowerEvents = c;
    else
        known = false;

    bool result = false;
    if (!known) {
        SetSerialLog(::modMain::GetMessage(30641));
    } else {
        if (parser)
            parser->setCollections(refs);
        result = collection.ReadBinaryLog(path);
        if (!result)
            SetSerialLog(::modMain::GetMessage(30332, {path}));
    }
    SetSerialLog(modMain::GetMessage(5570, {clsSerialLog::NowText()}));
    return result;
}

bool uclNvif::GetRomDump2(const QString& path)
{
    return RunListing(path, "EF", QStringLiteral("Flush ROM Dump (EF) List ") + clsSerialLog::NowText());
}

bool uclNvif::GetRomDump(const QString& path, const QString& command)
{
    const bool twoLetters = command.size() == 2 && std::all_of(command.cbegin(), command.cend(),
                                                               [](QChar c) { return c >= u'A' && c <= u'Z'; });
    if (!twoLetters) {
        SetSerialLog(::modMain::GetMessage(30642, {command}));
        return false;
    }
    return RunListing(path, command.toLatin1(),
                      QStringLiteral("Flush ROM Dump (") + command + QStringLiteral(") List") + clsSerialLog::NowText());
}
