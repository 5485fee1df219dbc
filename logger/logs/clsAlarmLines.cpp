// The alarm-trend record's reply lines: alarm moment and interval, serial number and sampling, gases 4
// and 5, samples.
#include "logger/logs/clsAlarm.h"
#include "messages/Messages.h"

#include "logger/core/modMain.h"
#include "logger/logs/ReplyLine.h"

using ReplyLine::Chars;

namespace {

constexpr int kAlarmSamplingAt = 23;
// Sampling 2 keeps only the samples after the alarm moment: 361 to 540 become records 1 to 180.
constexpr qint16 kAfterAlarmSampling = 2;
constexpr int kAfterAlarmLast = 540;

} // namespace

QString clsAlarm::NamePrefix() const
{
    // A log sampled in intervals is named as an interval trend.
    return m_head.Sampling != 0 ? QStringLiteral("iv") : QStringLiteral("al");
}

bool clsAlarm::SetDataBD(const QString& text, bool checkOnly)
{
    return ReadStart(text, checkOnly);
}

bool clsAlarm::SetDataBB(const QString& text, bool checkOnly)
{
    if (!checkOnly) {
        m_head.SerialNo = modMain::BlankToDashes(Chars(text, 5, 12), modMain::kSerialNo);
        // A line too short for the sampling digit leaves the sampling as it was.
        const QString digit = Chars(text, kAlarmSamplingAt, 1);
        if (digit.size() == 1 && digit.at(0).isDigit())
            m_head.Sampling = static_cast<qint16>(digit.at(0).digitValue());
    }
    return ReplyLine::WholeNumber(Chars(text, 18, 4)).has_value();
}

bool clsAlarm::SetDataBC(const QString& text, bool checkOnly)
{
    return ReplyLine::ReadGasDefinitions(text, checkOnly, m_gases[3], m_gases[4]);
}

bool clsAlarm::PlaceSample(qint32 n, qint32& record, OleDate& time) const
{
    time = ReplyLine::AddSeconds(m_head.Dates, qint64(n - kAlarmSample) * m_head.Interval);
    record = n;
    if (m_head.Sampling == kAfterAlarmSampling) {
        if (n < kAlarmSample || n > kAfterAlarmLast)
            return false;
        record = n - (kAlarmSample - 1);
    }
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
    return ReadSamples(text, checkOnly);
}
