// The interval-trend record's reply lines: start and interval, gas summaries, gases 4 and 5, events and samples.
#include "logger/logs/clsInterval.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/modGasCommon.h"
#include "logger/logs/ReplyLine.h"

using ReplyLine::Chars;

namespace {

constexpr int kEventLineLength = 24;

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

QString clsInterval::NamePrefix() const
{
    return QStringLiteral("iv");
}

bool clsInterval::SetDataAD(const QString& text, bool checkOnly)
{
    return ReadStart(text, checkOnly);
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
        gas.Min = kNoValue;
    return ok;
}

bool clsInterval::SetDataAC(const QString& text, bool checkOnly)
{
    return ReplyLine::ReadGasDefinitions(text, checkOnly, m_gases[3], m_gases[4]);
}

bool clsInterval::PlaceSample(qint32 n, qint32& record, OleDate& time) const
{
    time = ReplyLine::AddSeconds(m_head.Dates, qint64(n) * m_head.Interval);
    record = n;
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
                                     ::modMain::GetMessage(30685, {m_head.Names}));
        }
        m_SampleTag = tag;
        return true;
    }
    return ReadSamples(text, checkOnly);
}
