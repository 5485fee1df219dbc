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
#include <QScopedValueRollback>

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
    template <class Line>
    ImageRun(bool& asked, bool& touched, bool& ended, Line& line) : m_asked(asked), m_outer(asked)
    {
        if (m_outer)
            return;
        asked = true;
        touched = false;
        ended = false;
        line = {};
    }
    ~ImageRun()
    {
        if (!m_outer)
            m_asked = false;
    }
    ImageRun(const ImageRun&) = delete;
    ImageRun& operator=(const ImageRun&) = delete;
    // The outermost download: it alone ends the image.
    bool Outer() const { return !m_outer; }

private:
    bool& m_asked;
    bool m_outer; // a download inside another (the fast one's runs) leaves the state to the outer one
};

// How often an image may ask its suspect blocks again before it is given up: a late answer is made good in one
// round, a line that stays out of step in none.
constexpr int kAgainRounds = 4;

// Block numbers as short runs: "8, 141-185".
QString BlockRuns(const std::vector<int>& blocks)
{
    QStringList runs;
    for (size_t i = 0; i < blocks.size();) {
        size_t j = i;
        while (j + 1 < blocks.size() && blocks[j + 1] == blocks[j] + 1)
            ++j;
        runs << (j == i ? QString::number(blocks[i]) : QStringLiteral("%1-%2").arg(blocks[i]).arg(blocks[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// The blocks from the list, each once, in the order first met.
std::vector<int> Once(const std::vector<int>& blocks)
{
    std::vector<int> once;
    std::vector<bool> seen(uclNvif::kDumpBlockCount, false);
    for (int b : blocks) {
        if (b < 0 || b >= uclNvif::kDumpBlockCount || seen[size_t(b)])
            continue;
        seen[size_t(b)] = true;
        once.push_back(b);
    }
    return once;
}

} // namespace

void uclNvif::RequestBlock(int n)
{
    // Whatever already waits at the port came before this request and answers none of it: bytes beyond what
    // was asked, so the line is out of step.
    if (Connected())
        ActiveTransport().TakeWaiting();
    BeginBlock(n * kBlockSize, kBlockSize);
    if (m_blockTouched) {
        m_status = StatusFailed;
        return;
    }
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
    // The line is in step once it has been quiet with no answer owed: a surplus from here on leaves only later
    // blocks suspect.
    if (!m_imageLine.OwedFrom && m_gate.QuietForBound(m_gate.Ran()))
        m_imageLine.InStepAt = m_imageLine.Taken.size();
    // Waiting from before the send, so that a write that fails fails the block. The send drops what came
    // before it (and a drop shows the line out of step).
    m_status = StatusBlock;
    DataSend(modLinkFrame::BuildFrame(text, modLinkFrame::EOT), true);
    if (m_blockTouched && m_status == StatusBlock) {
        // Its answer comes into the quiet wait and is dropped there.
        m_status = StatusFailed;
        Settle();
    }
    const int bound = ExchangeBoundMs();
    if (m_status == StatusBlock && !WaitUntil([this] { return m_status != StatusBlock || m_cancel; }, bound)) {
        SetSerialLog(::modMain::GetMessage(30327, {n, bound}));
        m_status = StatusFailed;
    }
    if (m_status == StatusDone) {
        m_imageLine.Taken.push_back(n);
        return;
    }
    // A request that timed out owes its answer, however it is asked again: it may still come, in any later
    // block's place.
    if (m_binaryRetry && !m_imageLine.OwedFrom)
        m_imageLine.OwedFrom = m_imageLine.Taken.size();
    // A block that timed out after part of it came did not come whole: the log says how much came.
    const bool cut = m_binaryRetry && m_blockReceived > 0;
    const int why = m_blockTouched ? 31136 : !m_cancel ? 30644 : cut ? 31153 : m_binaryRetry ? 30645 : 30646;
    SetSerialLog(::modMain::GetMessage(why, {n, m_blockReceived, kBlockSize}));
}

void uclNvif::AskBlock(int n)
{
    for (int resumes = 0;;) {
        RequestBlock(n);
        if (m_blockTouched || m_status == StatusDone)
            return;
        // Only a block lost to its time-out (not a cancel, not a failure), inside a read that names its detector:
        // the silence may have been a swap, and the next request makes sure of the detector first.
        const bool lost = m_binaryRetry && m_gate.ReadOf();
        if (!lost || m_imageEnded || !Connected() || resumes >= std::max<int>(m_retry, 1))
            return;
        ++resumes;
        m_cancel = false;
        m_binaryRetry = false;
    }
}

bool uclNvif::TakeBlock(int n)
{
    AskBlock(n);
    if (m_blockTouched && !AskAgain(n))
        return false;
    return m_status == StatusDone;
}

bool uclNvif::AskAgain(std::optional<int> current)
{
    ImageLine& line = m_imageLine;
    const auto sinceInStep = [&line] {
        const size_t from = std::min(line.OwedFrom.value_or(line.InStepAt), line.Taken.size());
        return std::vector<int>(line.Taken.begin() + qsizetype(from), line.Taken.end());
    };
    std::vector<int> suspect = sinceInStep();
    if (current)
        suspect.push_back(*current);
    std::vector<int> asked;
    for (;;) {
        suspect = Once(suspect);
        if (++line.Rounds > kAgainRounds) {
            SetSerialLog(::modMain::GetMessage(31181, {kAgainRounds}));
            // Given up for good: no whole image comes of asking again.
            m_imageEnded = true;
            m_binaryRetry = false;
            m_status = StatusFailed;
            return false;
        }
        SetSerialLog(::modMain::GetMessage(31180, {BlockRuns(suspect)}));
        m_blockTouched = false;
        // Whatever is still on its way comes into the quiet wait and is dropped there; after it the line is in
        // step, and an answer still owed could only fill what is asked from now on.
        Settle();
        if (!LineSettled()) {
            if (m_status != StatusCancelled)
                m_status = StatusFailed;
            return false;
        }
        line.InStepAt = line.Taken.size();
        if (line.OwedFrom)
            line.OwedFrom = line.Taken.size();
        size_t i = 0;
        for (; i < suspect.size(); ++i) {
            AskBlock(suspect[i]);
            if (m_blockTouched)
                break;
            if (m_status != StatusDone || m_cancel || m_imageEnded)
                return false;
            asked.push_back(suspect[i]);
        }
        if (!m_blockTouched)
            break;
        // Out of step again: what was asked since is suspect too, and so is what is left.
        std::vector<int> next = sinceInStep();
        next.insert(next.end(), suspect.begin() + qsizetype(i), suspect.end());
        suspect = std::move(next);
    }
    // A choice of the image made by a block test that a block asked again now answers otherwise was made on
    // another block's bytes: the choices start over.
    std::vector<bool> again(kDumpBlockCount, false);
    for (int b : asked)
        again[size_t(b)] = true;
    for (const ImageLine::Test& t : line.Tests) {
        if (!again[size_t(t.Block)] || line.Redo)
            continue;
        if (TestBlock(t.Block * kBlockSize, t.RecordSize, t.StopAtBlank) != t.Result) {
            SetSerialLog(::modMain::GetMessage(31183, {t.Block}));
            line.Redo = true;
        }
    }
    m_status = StatusDone;
    return true;
}

bool uclNvif::ImageSettled()
{
    while (m_imageLine.OwedFrom && !m_imageEnded) {
        // Bytes that come meanwhile say in the log that they came behind the last block.
        const QScopedValueRollback<bool> behind(m_imageLine.Behind, true);
        bool quiet = false;
        WaitUntil(
            [&] {
                if (m_blockTouched || m_cancel)
                    return true;
                quiet = m_gate.QuietForBound(m_gate.Ran());
                return quiet;
            },
            ExchangeBoundMs());
        if (m_cancel)
            return false;
        // A program held up behind the last block finds the line quiet by the clock alone: what waits at the port
        // counts first.
        if (!m_blockTouched && Connected())
            ActiveTransport().TakeWaiting();
        if (m_blockTouched) {
            if (!AskAgain(std::nullopt))
                return false;
            continue;
        }
        if (!quiet)
            return false;
        m_imageLine.OwedFrom.reset();
    }
    return !m_imageEnded;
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
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded, m_imageLine);
    for (int n = firstBlock;; ++n) {
        const bool taken = TakeBlock(n);
        emit DumpMessage(QStringLiteral("Get FLASH Image ") + Hex4(n));
        SetSerialLog(modMain::GetMessage(5570, {clsSerialLog::NowText()}));
        if (!taken || m_cancel || n + 1 > lastBlock)
            break;
    }
    const bool done = m_status == StatusDone && m_commandOk && !m_cancel && ImageSettled();
    return Finish(*this, PlaceStaging(*this, path, done));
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
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded, m_imageLine);
    if (m_imageEnded)
        return Finish(*this, false);
    for (int n = firstBlock;; ++n) {
        const bool taken = TakeBlock(n);
        emit DumpMessage(QStringLiteral("Get FLASH Image ") + Hex4(n));
        // Choices to be made again: the run's own rest on them too.
        if (!taken || m_cancel || m_imageLine.Redo)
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
    bool whole = !failed && m_status == StatusDone && m_commandOk && !m_cancel;
    if (image.Outer() && whole) {
        // A run of its own ends the image: its choices rest on its blocks, and cannot start over here.
        whole = ImageSettled() && !m_imageLine.Redo;
        if (m_imageLine.Redo)
            SetSerialLog(::modMain::GetMessage(31182));
    }
    return Finish(*this, whole);
}

qint16 uclNvif::inRecord(qint32 address, int recordSize, bool stopAtBlank)
{
    const qint16 state = TestBlock(address, recordSize, stopAtBlank);
    // While an image runs its choices rest on these tests.
    if (m_blockAsked && state != 0)
        m_imageLine.Tests.push_back({address / kBlockSize, recordSize, stopAtBlank, state});
    return state;
}

qint16 uclNvif::TestBlock(qint32 address, int recordSize, bool stopAtBlank)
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
    const ImageRun image(m_blockAsked, m_blockTouched, m_imageEnded, m_imageLine);

    // Every run counts: one that failed fails the download, even when the next areas are read. One that met
    // another detector ends it.
    bool anyFailed = false;
    auto run = [&](int first, int last, int recordSize) {
        const bool ok = GetBinDump2(first, last, recordSize);
        anyFailed = anyFailed || !ok;
        return ok && !m_imageEnded && !m_imageLine.Redo;
    };
    // A cancel (or a timed-out block), another detector, or choices to be made again end the areas.
    auto stopped = [&] { return m_cancel || m_imageEnded || m_imageLine.Redo; };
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
        if (stopped())
            return false;
        SetSerialLog(QStringLiteral("---"));
        return true;
    };

    const auto plan = [&] {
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
                if (stopped())
                    return;
                run(u + 13, u + 23, 16);
                if (stopped())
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
        if (!run(512, 638, ring >= kOnlyWritten ? 0 : 256) && (m_imageEnded || m_imageLine.Redo))
            return;
        if (!areaDone())
            return;
        // Alarm events, trouble events, calibration and bump-test histories.
        for (int first : {640, 768, 896})
            if (!halves(first) || !areaDone())
                return;
    };
    for (;;) {
        plan();
        if (anyFailed || m_status != StatusDone || !m_commandOk || m_cancel || !ImageSettled() ||
            !m_imageLine.Redo)
            break;
        // A block asked again tests otherwise than the block a choice was made on: the areas are read again from a
        // blank image, as the bounded rounds allow.
        if (++m_imageLine.Rounds > kAgainRounds) {
            SetSerialLog(::modMain::GetMessage(31181, {kAgainRounds}));
            anyFailed = true;
            break;
        }
        // The line is in step (the image settled): only what the new choices take counts from here.
        m_imageLine.Redo = false;
        m_imageLine.Tests.clear();
        m_imageLine.Taken.clear();
        m_imageLine.InStepAt = 0;
        if (!PrepareImage(*this, StagingPath(path))) {
            anyFailed = true;
            break;
        }
    }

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
