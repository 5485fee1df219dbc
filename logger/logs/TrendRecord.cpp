// The reply-line steps both trend logs take, and their staged trend file.
#include "logger/logs/TrendRecord.h"
#include "messages/Messages.h"

#include "instrument/modRunLength.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/ReplyLine.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/Db.h"

#include <QFileInfo>

using ReplyLine::Chars;

namespace {

constexpr int kSampleDigits = 4; // one sample: four hexadecimal digits, high byte first

} // namespace

TrendRecord::TrendRecord(const AppContext& ctx, const Lines& lines)
    : LogRecord(ctx), m_stage(std::make_unique<TrendFileStage>()), m_lines(lines)
{
}

TrendRecord::~TrendRecord() = default;

qint32 TrendRecord::SampleIndex(int slot) const
{
    return slot >= 0 && slot < kCells ? m_SampleIndex[static_cast<size_t>(slot)] : 0;
}

void TrendRecord::Spoil(const QString& reason)
{
    m_Error = true;
    m_LastError = reason;
    m_stage->Discard();
}

void TrendRecord::SetSerialLog(const QString& text) const
{
    DumpHeader::AppendSerialLog(m_ctx.AppFolder, text);
}

bool TrendRecord::CheckDuplicate(bool& duplicate)
{
    duplicate = false;
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath, m_StoreRun);
    QString why;
    if (!db.isOpen() || !LogHeadRow::Exists(db, m_head, m_lines.types, duplicate, &why))
        return Fail(why.isEmpty() ? db.lastError() : why);
    return true;
}

bool TrendRecord::ReadStart(const QString& text, bool checkOnly)
{
    const bool proper = ReplyLine::ReadStartLine(text, checkOnly, m_head);
    if (!proper)
        m_Error = true;
    if (checkOnly)
        return true;
    bool result = true;
    if (!m_Error) {
        m_head.Names = DumpHeader::LogName(NamePrefix(), m_head.Dates, m_head.SerialNo);
        m_head.FolderID = DumpHeader::FolderIdOf(m_head.Dates);
        QString why;
        bool duplicate = false;
        if (!DumpHeader::MakeTrendFolder(m_ctx.DataFolder, m_head.FolderID, &why)) {
            // Without its folder the log cannot be kept: the reply fails here.
            Spoil(why);
            result = false;
        } else if (!CheckDuplicate(duplicate)) {
            Spoil(m_LastError);
            result = false;
        } else {
            m_Duplicate = duplicate;
        }
    }
    if (!proper)
        SetSerialLog(QStringLiteral("<<< improper date in %1() >>> ").arg(QLatin1String(m_lines.startParser)) + text);
    return result;
}

bool TrendRecord::SampleFailure(int number, const QString& description)
{
    SetSerialLog(ReplyLine::ErrorCatchLine(m_lines.sampleParser, number, description));
    m_Error = true;
    m_LastError = description;
    return true;
}

bool TrendRecord::ReadSamples(const QString& text, bool checkOnly)
{
    if (checkOnly)
        return true;
    if (m_SampleTag.isEmpty())
        return SampleFailure(ReplyLine::Failure::NoSampleTag, ::modMain::GetMessage(30689));
    const int slot = m_SampleTag.size() == 2 ? m_SampleTag.at(1).digitValue() - 1 : -1;
    // Series that are no gas (A0, A6, A7, B6) are not kept.
    if (slot < 0 || slot >= kCells)
        return true;
    if (m_head.Names.isEmpty()) {
        // Before the start line there is no start time and no trend file for the samples.
        if (!m_orphanSamplesLogged) {
            m_orphanSamplesLogged = true;
            SetSerialLog(QStringLiteral("Log %1: samples before the %2 are not stored.")
                             .arg(m_Key, QLatin1String(m_lines.startLineName)));
        }
        return true;
    }
    const std::optional<QString> hex = modRunLength::RunLengthDecode(text);
    if (!hex)
        return SampleFailure(ReplyLine::Failure::BadSampleText, ::modMain::GetMessage(30690));
    qint32& n = m_SampleIndex[static_cast<size_t>(slot)];
    // A fifth gas is counted; the trend file has no column for it.
    if (slot >= modTrendFile::kGasCount) {
        n += static_cast<qint32>((hex->size() + kSampleDigits - 1) / kSampleDigits);
        return true;
    }
    QString why;
    modTrendFile::TrendFileWriter* file =
        m_stage->Open(DumpHeader::TrendFilePath(m_ctx.DataFolder, m_head.FolderID, m_head.Names), &why);
    if (!file)
        return SampleFailure(ReplyLine::Failure::TrendFile, why);
    const GasListRecord& gas = m_gases[static_cast<size_t>(slot)];
    for (qsizetype at = 0; at < hex->size(); at += kSampleDigits) {
        ++n;
        const std::optional<float> reading =
            ReplyLine::SampleReading(hex->mid(at, kSampleDigits), !gas.Name.isEmpty(), gas.Point);
        if (!reading)
            return SampleFailure(ReplyLine::Failure::BadSampleText, QStringLiteral("A sample is no number."));
        qint32 record = 0;
        OleDate time;
        if (!PlaceSample(n, record, time))
            continue;
        if (!file->Put(record, static_cast<qint16>(slot + 1), *reading, time))
            return SampleFailure(ReplyLine::Failure::TrendFile, m_stage->WriteFailure());
    }
    return true;
}
