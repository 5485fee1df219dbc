// The alarm-trend record: defaults, sample rows, header and samples of the memory image.
#include "logger/logs/clsAlarm.h"
#include "logger/logs/LogDecode.h"
#include "messages/Messages.h"

#include "instrument/modBinaryDump.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/TrendFileStage.h"

namespace {

// Sample: bytes 2-3, 4-5, 6-7, 8-9 the raw values of gases 1 to 4, big-endian.
constexpr int kSampleSize = 16;
constexpr int kFirstValueAt = 2;

// Stricter than Row(), which also admits row 720: the getters and setters built on this test stop
// at row 719, so the extra row a reload may fill is reachable through Row() alone.
bool validRow(int row) { return row >= 0 && row < clsAlarm::kSamples; }

} // namespace

clsAlarm::clsAlarm(const AppContext& ctx)
    : TrendRecord(ctx, {LogHeadRow::LogType::AlarmTrend, "SetDataBD", "SetDataB0", "alarm-moment line"})
{
    // ClearDatas dereferences m_stage, so the base constructor has to have created it by now.
    ClearDatas();
}

clsAlarm::~clsAlarm() = default;

void clsAlarm::ClearDatas()
{
    ClearFamily();
    m_Duplicate = false;
    m_head.Clear();
    // Counters back at 0 make the next SetData write record 1 of each gas, since it increments
    // before it writes.
    for (int s = 0; s < LogHeadRow::kStoredGases; ++s) {
        m_gases[static_cast<size_t>(s)].Clear();
        m_SampleIndex[static_cast<size_t>(s)] = 0;
    }
    m_DataCount = 0;
    for (int r = 0; r < kSamples; ++r) {
        AlarmSampleRow& row = m_rows[static_cast<size_t>(r)];
        row.RowNo = 0;
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
            row.Value[static_cast<size_t>(g)] = 0.0f;
    }
    m_stage->Discard();
    m_orphanSamplesLogged = false;
}

QVariant clsAlarm::GasBaseInfo(int kind) const
{
    return kind == LogHeadKind::Last ? TaggedValue::Null() : m_head.Info(kind);
}

bool clsAlarm::setGasBaseInfo(int kind, const QVariant& value)
{
    return kind != LogHeadKind::Last && m_head.setInfo(kind, value);
}

QVariant clsAlarm::GasListInfo(int gas, int kind) const
{
    // m_gases has a fifth slot, but it cannot be read here: gas 4 gives the empty value, like -1.
    if (gas < 0 || gas > 3)
        return TaggedValue::Empty();
    return m_gases[static_cast<size_t>(gas)].Info(kind);
}

bool clsAlarm::setGasListInfo(int gas, int kind, const QVariant& value)
{
    if (gas < 0 || gas > 3)
        return false;
    return m_gases[static_cast<size_t>(gas)].setInfo(kind, value);
}

OleDate clsAlarm::DateTimes(int row) const
{
    return validRow(row) ? m_rows[static_cast<size_t>(row)].DateTimes : OleDate();
}

void clsAlarm::setDateTimes(int row, OleDate v)
{
    if (validRow(row))
        m_rows[static_cast<size_t>(row)].DateTimes = v;
}

float clsAlarm::Value(int gas, int row) const
{
    if (!validRow(row) || gas < 0 || gas >= LogHeadRow::kStoredGases)
        return 0.0f;
    return m_rows[static_cast<size_t>(row)].Value[static_cast<size_t>(gas)];
}

void clsAlarm::setValue(int gas, int row, float v)
{
    if (validRow(row) && gas >= 0 && gas < LogHeadRow::kStoredGases)
        m_rows[static_cast<size_t>(row)].Value[static_cast<size_t>(gas)] = v;
}

bool clsAlarm::SetHeader(QByteArrayView block, int& pos)
{
    QString why;
    // Fills the Dates, Interval, Names and gas Points that SetData works from, so the header has
    // to be read before the first sample.
    if (!DumpHeader::Read(block, pos, DumpHeader::HeaderClass::AlarmTrend, m_head, m_gases, m_ctx.DataFolder, &why))
        return Fail(why);
    return true;
}

// pos moves only when all four gases were written. A failure at gas 3 leaves pos at the start of
// the sample while the counters of gases 1 to 3 have already advanced, so calling again for the
// same sample would skip a record.
bool clsAlarm::SetData(QByteArrayView block, int& pos, modTrendFile::TrendFileWriter& file, int offset)
{
    const int p = pos;
    if (p < 0 || p + kSampleSize > block.size())
        return Fail(::modMain::GetMessage(30654, {p}));
    // Offsets may be negative for samples before the header's time: offset -360 at Interval 10
    // lies 3600 seconds, one hour, before Dates. The 64-bit product cannot overflow.
    const OleDate time = OleDate::fromDateTime(m_head.Dates.toDateTime().addSecs(qint64(offset) * m_head.Interval));
    for (int g = 0; g < LogHeadRow::kStoredGases; ++g) {
        qint32& n = m_SampleIndex[static_cast<size_t>(g)];
        ++n;
        const quint8 hi = logdecode::ByteAt(block, p + kFirstValueAt + 2 * g);
        const quint8 lo = logdecode::ByteAt(block, p + kFirstValueAt + 2 * g + 1);
        float value = 0;
        // A nonzero sentinel replaces the reading and is stored as it is, never scaled. Other
        // pairs form a big-endian number, 0x01 and 0x2C giving 300, which is then scaled by the
        // gas's Point.
        if (const qint32 s = modBinaryDump::RawSentinel(hi, lo); s != 0)
            value = static_cast<float>(s);
        else if (!DumpHeader::Scaled(static_cast<quint16>(hi << 8 | lo), m_gases[static_cast<size_t>(g)].Point, value))
            return Fail(::modMain::GetMessage(30655, {g + 1, m_head.Names}));
        // Trend file gases count from 1 while the arrays count from 0, hence g + 1.
        if (!file.Put(n, static_cast<qint16>(g + 1), value, time))
            return Fail(Stage().WriteFailure());
    }
    pos = p + kSampleSize;
    return true;
}
