// The scan of the memory image's alarm-trend blocks, and the routing of the alarm-trend reply lines.
#include "logger/logs/clsAlarms.h"
#include "messages/Messages.h"

#include "instrument/modBinaryDump.h"
#include "logger/core/modMain.h"
#include "logger/logs/ReplyLine.h"
#include "logger/logs/TrendFileStage.h"

#include <QFile>

using ReplyLine::Chars;

namespace {

using namespace modBinaryDump;

// Samples of a log: 720 of 16 bytes from byte 384 of the block its log number names.
constexpr int kFirstSampleAt = 0x180;

bool headerAt(const QByteArray& block)
{
    return block.size() >= 4 && static_cast<quint8>(block[0]) == 0xEE && static_cast<quint8>(block[1]) == 0xEE;
}

} // namespace

clsAlarms::clsAlarms(const AppContext& ctx) : LogCollection<clsAlarm>(ctx, ClearRule::RemoveAll)
{
}

bool clsAlarms::ReadBinaryLog(const QString& path)
{
    QFile image(path);
    // Only a whole image is read: a short one is the remains of a failed download.
    if (!image.open(QIODevice::ReadOnly) || image.size() < kImageSize)
        return false;
    qint32 first = -1, last = kAlarmLastSlot;
    qint16 state = DumpAreaState::NotWrapped;
    if (!FindAlarmTrendArea(path, first, last, state))
        return false;
    if (first < 0) {
        // Ten written blocks and no blank one: the ring is full after ten alarms; every block is read.
        first = kAlarmAreaStart;
        last = kAlarmLastSlot;
        state = DumpAreaState::NotWrapped;
    }
    if (state == DumpAreaState::Nothing || first < kAlarmAreaStart || first > kAlarmLastSlot)
        return false;

    // Blocks are read whole from their start.
    qint32 offset = first - (first - kAlarmAreaStart) % kAlarmSlotSize;
    for (;;) {
        const std::optional<QByteArray> block = ReadBytes(image, offset, kAlarmSlotSize);
        if (!block)
            return false;
        if (headerAt(*block)) {
            const int logNo = static_cast<quint8>((*block)[2]) << 8 | static_cast<quint8>((*block)[3]);
            const QString key = LogKey(qint64(offset));
            clsAlarm* log = ItemOrAdd(key);
            log->ClearDatas();
            log->setKey(key); // the record keeps the key it sits under
            int pos = 0;
            QString why;
            if (!log->SetHeader(*block, pos)) {
                why = log->LastError();
            } else if (logNo >= kAlarmSlotCount) {
                why = ::modMain::GetMessage(30659, {logNo});
            } else {
                const std::optional<QByteArray> samples =
                    ReadBytes(image, kAlarmAreaStart + logNo * kAlarmSlotSize, kAlarmSlotSize);
                if (!samples)
                    return false;
                modTrendFile::TrendFileWriter* file = log->Stage().Open(
                    DumpHeader::TrendFilePath(Context().DataFolder, log->Header().FolderID, log->Header().Names), &why);
                int at = kFirstSampleAt;
                for (int i = 1; file && i <= clsAlarm::kSamples && why.isEmpty(); ++i)
                    if (!log->SetData(*samples, at, *file, i - clsAlarm::kAlarmSample))
                        why = log->LastError();
                if (why.isEmpty())
                    log->Stage().Close(&why);
            }
            // The import names the log with the reason once.
            if (!why.isEmpty())
                log->Spoil(why);
        }
        // The next block in ring order.
        if (state == DumpAreaState::Wrapped) {
            if (offset >= kAlarmLastSlot) {
                offset = kAlarmAreaStart;
                state = DumpAreaState::WrappedBack;
            } else {
                offset += kAlarmSlotSize;
            }
        } else if (offset >= last) {
            return true;
        } else {
            offset += kAlarmSlotSize;
        }
    }
}

bool clsAlarms::SetDatas(const QString& line, bool& checkOnly)
{
    const QString clean = ReplyLine::CleanLine(line);
    QString logNo = m_PreviousLogNo;
    QString tag = m_PreviousTag;
    QString text = clean;
    bool continuation = true;
    if (clean.startsWith(QLatin1Char('/'))) {
        continuation = false;
        text = clean.mid(1);
        logNo = text.left(2);
        tag = text.mid(2, 2);
    }
    clsAlarm* log = ItemOrAdd(LogKey(logNo));
    bool result = true;
    if (tag == QLatin1String("BD")) {
        result = text.size() >= 23 && log->SetDataBD(text, checkOnly);
    } else if (tag.size() == 2 && tag.at(0) == QLatin1Char('B') && tag.at(1) >= QLatin1Char('1') && tag.at(1) <= QLatin1Char('6')) {
        result = log->SetDataB0(text, checkOnly, continuation);
    } else if (tag == QLatin1String("BC")) {
        result = text.size() >= 24 && log->SetDataBC(text, checkOnly);
    } else if (tag == QLatin1String("BB")) {
        result = text.size() >= 16 && log->SetDataBB(text, checkOnly);
    } else if (tag == QLatin1String("BA")) {
        result = text.size() >= 24;
        if (result && !checkOnly)
            log->setGasBaseInfo(LogHeadKind::UserID, modMain::BlankToDashes(Chars(text, 5, 10), modMain::kUserId));
    }
    if (checkOnly && !result)
        AppendFailLine(text);
    m_PreviousTag = tag;
    m_PreviousLogNo = logNo;
    return result;
}
