// The alarm-trend record's reply lines: alarm moment and interval, serial number and sampling, gases 4
// and 5, samples.
#include "logger/logs/clsAlarm.h"
#include "messages/Messages.h"

#include "instrument/modRunLength.h"
#include "instrument/modTrendFile.h"
#include "logger/core/modMain.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/ReplyLine.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/Db.h"

#include <QFileInfo>

using ReplyLine::Chars;

namespace {

constexpr int kSampleDigits = 4;
constexpr int kSamplingAt = 23;
// Sampling 2 keeps only the samples after the alarm moment: 361 to 540 become records 1 to 180.
constexpr qint16 kAfterAlarmSampling = 2;
constexpr int kAfterAlarmLast = 540;

} // namespace

bool clsAlarm::CheckDuplicate(bool& duplicate)
{
    duplicate = false;
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath);
    QString why;
    if (!db.isOpen() || !LogHeadRow::Exists(db, m_head, LogHeadRow::LogType::AlarmTrend, duplicate, &why))
        return Fail(why.isEmpty() ? db.lastError() : why);
    return true;
}

bool clsAlarm::SetDataBD(const QString& text, bool checkOnly)
{
    const bool proper = ReplyLine::ReadStartLine(text, checkOnly, m_head);
    if (!proper)
        m_Error = true;
    if (checkOnly)
        return true;
    bool result = true;
    if (!m_Error) {
        // A log sampled in intervals is named as an interval trend.
        const QString prefix = m_head.Sampling != 0 ? QStringLiteral("iv") : QStringLiteral("al");
        m_head.Names = DumpHeader::LogName(prefix, m_head.Dates, m_head.SerialNo);
        m_head.FolderID = DumpHeader::FolderIdOf(m_head.Dates);
        QString why;
        bool duplicate = false;
        if (!DumpHeader::MakeTrendFolder(m_ctx.DataFolder, m_head.FolderID, &why)) {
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
        SetSerialLog(QStringLiteral("<<< improper date in SetDataBD() >>> ") + text);
    return result;
}

bool clsAlarm::SetDataBB(const QString& text, bool checkOnly)
{
    if (!checkOnly) {
        m_head.SerialNo = modMain::BlankToDashes(Chars(text, 5, 12), modMain::kSerialNo);
        // A line too short for the sampling digit leaves the sampling as it was.
        const QString digit = Chars(text, kSamplingAt, 1);
        if (digit.size() == 1 && digit.at(0).isDigit())
            m_head.Sampling = static_cast<qint16>(digit.at(0).digitValue());
    }
    return ReplyLine::WholeNumber(Chars(text, 18, 4)).has_value();
}

bool clsAlarm::SetDataBC(const QString& text, bool checkOnly)
{
    return ReplyLine::ReadGasDefinitions(text, checkOnly, m_gases[3], m_gases[4]);
}

bool clsAlarm::SampleFailure(int number, const QString& description)
{
    SetSerialLog(ReplyLine::ErrorCatchLine("SetDataB0", number, description));
    m_Error = true;
    m_LastError = description;
    return true;
}

bool clsAlarm::SetDataB0(const QString& text, bool checkOnly, bool continuation)
{
    if (m_Duplicate || m_Error)
        return true;
    if (!continuation) {
        m_SampleTag = Chars(text, 3, 2);
        return true;
    }
    if (checkOnly)
        return true;
    if (m_SampleTag.isEmpty())
        return SampleFailure(ReplyLine::Failure::NoSampleTag, QStringLiteral("Samples came before any sample line."));
    const int slot = m_SampleTag.size() == 2 ? m_SampleTag.at(1).digitValue() - 1 : -1;
    // B6 is a series that is not kept.
    if (slot < 0 || slot >= kCells)
        return true;
    if (m_head.Names.isEmpty()) {
        if (!m_orphanSamplesLogged) {
            m_orphanSamplesLogged = true;
            SetSerialLog(QStringLiteral("Log %1: samples before the alarm-moment line are not stored.").arg(m_Key));
        }
        return true;
    }
    const std::optional<QString> hex = modRunLength::RunLengthDecode(text);
    if (!hex)
        return SampleFailure(ReplyLine::Failure::BadSampleText, QStringLiteral("The sample text does not decode."));
    qint32& n = m_SampleIndex[static_cast<size_t>(slot)];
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
        const std::optional<float> reading = ReplyLine::SampleReading(hex->mid(at, kSampleDigits), !gas.Name.isEmpty(), gas.Point);
        if (!reading)
            return SampleFailure(ReplyLine::Failure::BadSampleText, QStringLiteral("A sample is no number."));
        const OleDate time = ReplyLine::AddSeconds(m_head.Dates, qint64(n - kAlarmSample) * m_head.Interval);
        qint32 record = n;
        if (m_head.Sampling == kAfterAlarmSampling) {
            if (n < kAlarmSample || n > kAfterAlarmLast)
                continue;
            record = n - (kAlarmSample - 1);
        }
        if (!file->Put(record, static_cast<qint16>(slot + 1), *reading, time))
            return SampleFailure(ReplyLine::Failure::TrendFile,
                                 ::modMain::GetMessage(30371, {m_head.Names}));
    }
    return true;
}
