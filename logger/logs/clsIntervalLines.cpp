// The interval-trend record's reply lines: start and interval, gas summaries, gases 4 and 5, events and samples.
#include "logger/logs/clsInterval.h"
#include "messages/Messages.h"

#include "instrument/modGasCommon.h"
#include "instrument/modRunLength.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/ReplyLine.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/Db.h"

#include <QFileInfo>

using ReplyLine::Chars;

namespace {

constexpr int kEventLineLength = 24;
constexpr int kSampleDigits = 4; // one sample: four hexadecimal digits, high byte first

// A peak's date or time part: three small numbers (a month or an hour past its range carries on).
std::optional<std::array<qint64, 3>> threeNumbers(const QString& text, int from)
{
    std::array<qint64, 3> out{};
    for (int k = 0; k < 3; ++k) {
        const std::optional<qint64> v = ReplyLine::WholeNumber(Chars(text, from + 2 * k, 2));
        if (!v || *v < -9999 || *v > 9999)
            return std::nullopt;
        out[static_cast<size_t>(k)] = *v;
    }
    return out;
}

} // namespace

bool clsInterval::CheckDuplicate(bool& duplicate)
{
    duplicate = false;
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath);
    QString why;
    if (!db.isOpen() || !LogHeadRow::Exists(db, m_head, LogHeadRow::LogType::IntervalTrend, duplicate, &why))
        return Fail(why.isEmpty() ? db.lastError() : why);
    return true;
}

bool clsInterval::SetDataAD(const QString& text, bool checkOnly)
{
    const bool proper = ReplyLine::ReadStartLine(text, checkOnly, m_head);
    if (!proper)
        m_Error = true;
    if (checkOnly)
        return true;
    bool result = true;
    if (!m_Error) {
        m_head.Names = DumpHeader::LogName(QStringLiteral("iv"), m_head.Dates, m_head.SerialNo);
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
        SetSerialLog(QStringLiteral("<<< improper date in SetDataAD() >>> ") + text);
    return result;
}

bool clsInterval::SetDataAE(const QString& text, bool checkOnly)
{
    // The tag names the gas and which peak the line carries; any other tag reads as AE.
    const QString tag = Chars(text, 3, 2);
    int slot = 0;
    bool minimum = false;
    if (tag == QLatin1String("AF")) {
        slot = 1;
        minimum = true;
    } else if (tag == QLatin1String("AG")) {
        slot = 1;
    } else if (tag == QLatin1String("AH")) {
        slot = 2;
    } else if (tag == QLatin1String("AI")) {
        slot = 3;
    }
    GasListRecord& gas = m_gases[static_cast<size_t>(slot)];
    OleDate& peakTime = minimum ? gas.MinDate : gas.MaxDate;
    if (!checkOnly) {
        gas.Avr = modGasCommon::TextToValue(Chars(text, 5, 5));
        (minimum ? gas.Min : gas.Max) = modGasCommon::TextToValue(Chars(text, 10, 5));
    }
    const QString none(6, QLatin1Char('*'));
    bool ok = true;
    if (const auto ymd = threeNumbers(text, 15)) {
        if (!checkOnly)
            peakTime = ReplyLine::CarriedDate((*ymd)[0], (*ymd)[1], (*ymd)[2]);
    } else if (Chars(text, 15, 6) == none) {
        if (!checkOnly)
            peakTime = OleDate::noDate();
    } else {
        ok = false;
    }
    if (const auto hns = threeNumbers(text, 21)) {
        if (!checkOnly)
            peakTime = ReplyLine::AddSeconds(peakTime, (*hns)[0] * 3600 + (*hns)[1] * 60 + (*hns)[2]);
    } else if (Chars(text, 21, 6) == none) {
        if (!checkOnly)
            peakTime = OleDate::noDate();
    } else {
        ok = false;
    }
    // Gas 2 carries both peaks (AF and AG); the others have a maximum only.
    if (!checkOnly && slot != 1)
        gas.Min = -101.0f;
    return ok;
}

bool clsInterval::SetDataAC(const QString& text, bool checkOnly)
{
    return ReplyLine::ReadGasDefinitions(text, checkOnly, m_gases[3], m_gases[4]);
}

bool clsInterval::SampleFailure(int number, const QString& description)
{
    SetSerialLog(ReplyLine::ErrorCatchLine("SetDataA0", number, description));
    m_Error = true;
    m_LastError = description;
    return true;
}

bool clsInterval::SetDataA0(const QString& text, bool checkOnly, bool continuation)
{
    if (m_Duplicate || m_Error)
        return true;
    if (!continuation) {
        const QString tag = Chars(text, 3, 2);
        const int slot = tag.size() == 2 ? tag.at(1).digitValue() - 1 : -1;
        // A1 to A5 carry an event of gas 1 to 5; A0, A6 and A7 none.
        if (!checkOnly && text.size() >= kEventLineLength && slot >= 0 && slot < kCells
            && !m_gases[static_cast<size_t>(slot)].Name.isEmpty()) {
            const qint16 code = modGasCommon::StatusNumberToCode(Chars(text, 5, 2));
            const qint64 offset = ReplyLine::WholeNumber(Chars(text, 24, 4)).value_or(0);
            const OleDate time = ReplyLine::AddSeconds(
                m_head.Dates, qint64(m_SampleIndex[static_cast<size_t>(slot)]) * m_head.Interval + offset);
            if (AddEvents(slot, time, code, m_head.Dates) < 0)
                return SampleFailure(ReplyLine::Failure::EventRowsFull,
                                     QStringLiteral("No room for one more event of log %1.").arg(m_head.Names));
        }
        m_SampleTag = tag;
        return true;
    }
    if (checkOnly)
        return true;
    if (m_SampleTag.isEmpty())
        return SampleFailure(ReplyLine::Failure::NoSampleTag, QStringLiteral("Samples came before any sample line."));
    const int slot = m_SampleTag.size() == 2 ? m_SampleTag.at(1).digitValue() - 1 : -1;
    // A0, A6 and A7 lines carry no samples of a gas.
    if (slot < 0 || slot >= kCells)
        return true;
    if (m_head.Names.isEmpty()) {
        // Before the start line there is no start time and no trend file for the samples.
        if (!m_orphanSamplesLogged) {
            m_orphanSamplesLogged = true;
            SetSerialLog(QStringLiteral("Log %1: samples before the start line are not stored.").arg(m_Key));
        }
        return true;
    }
    const std::optional<QString> hex = modRunLength::RunLengthDecode(text);
    if (!hex)
        return SampleFailure(ReplyLine::Failure::BadSampleText, QStringLiteral("The sample text does not decode."));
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
        const std::optional<float> reading = ReplyLine::SampleReading(hex->mid(at, kSampleDigits), !gas.Name.isEmpty(), gas.Point);
        if (!reading)
            return SampleFailure(ReplyLine::Failure::BadSampleText, QStringLiteral("A sample is no number."));
        const OleDate time = ReplyLine::AddSeconds(m_head.Dates, qint64(n) * m_head.Interval);
        if (!file->Put(n, static_cast<qint16>(slot + 1), *reading, time))
            return SampleFailure(ReplyLine::Failure::TrendFile,
                                 ::modMain::GetMessage(30371, {m_head.Names}));
    }
    return true;
}
