// The history record: defaults, row and cell access, merging results, and the history page's records.
#include "logger/logs/clsHistory.h"
#include "instrument/NoValue.h"
#include "logger/logs/LogDecode.h"

#include "instrument/modBinaryDump.h"
#include "messages/Messages.h"

#include <limits>
#include <utility>

namespace {

// History records: type byte, Before (2), After (2), and for bump tests the judgement byte.
constexpr quint8 kCalibrationBase = 0x60;
// Type bytes from here up are bump tests and lower ones calibrations; SetData subtracts the base
// to get the slot, so 0x72 is bump slot 2 and 0x64 calibration slot 4.
constexpr quint8 kBumpBase = 0x70;
constexpr int kCalibrationSize = 5;
constexpr int kBumpSize = 6;
constexpr int kJudgeAt = 5;

// A raw reading: FE FE is "no value kept", every other pair a number scaled by the slot's decimals.
float historyReading(QByteArrayView b, int i, int decimals)
{
    // Both bytes must be FE: a pair such as FE 01 is still a number. The high byte comes first, so
    // 01 F4 is 500 before scaling.
    if (logdecode::ByteAt(b, i) == 0xFE && logdecode::ByteAt(b, i + 1) == 0xFE)
        return -118.0f;
    float v = 0;
    DumpHeader::Scaled(static_cast<quint16>(logdecode::ByteAt(b, i) << 8 | logdecode::ByteAt(b, i + 1)), decimals, v);
    return v;
}

} // namespace

QStringList HistoryRowLabels(HistoryKind kind)
{
    const QList<int> numbers = kind == HistoryKind::BumpTest ? QList<int>{5682, 5681, 5683} : QList<int>{5633, 5634};
    QStringList labels;
    for (const int number : numbers)
        labels << ::modMain::GetMessage(number);
    return labels;
}

clsHistory::clsHistory(const AppContext& ctx) : LogRecord(ctx)
{
    // A virtual call made from a constructor runs this class's own version, so a new record starts
    // in the same state as a cleared one.
    ClearDatas();
}

void clsHistory::ClearDatas()
{
    m_DatabasePath = m_ctx.DatabasePath;
    m_Instrument = nullptr;
    m_Error = false;
    m_LastError.clear();
    m_head.Clear();
    for (int s = 0; s < 4; ++s)
        m_gases[static_cast<size_t>(s)].Clear();
    // All 301 rows are reset, not just the first m_Dcount, because ReLoad fills rows without
    // raising that count.
    for (Row& r : m_rows)
        r = Row();
    m_Dcount = 0;
}

QVariant clsHistory::GasBaseInfo(int kind) const
{
    return kind == LogHeadKind::Last ? TaggedValue::Null() : m_head.Info(kind);
}

bool clsHistory::setGasBaseInfo(int kind, const QVariant& value)
{
    return kind != LogHeadKind::Last && m_head.setInfo(kind, value);
}

QVariant clsHistory::GasListInfo(int gas, int kind) const
{
    // Slot 4 exists in m_gases but is reached through Gas() or Gases(); here it reads Empty, like
    // a number out of range.
    if (gas < 0 || gas > 3)
        return TaggedValue::Empty();
    return m_gases[static_cast<size_t>(gas)].Info(kind);
}

bool clsHistory::setGasListInfo(int gas, int kind, const QVariant& value)
{
    if (gas < 0 || gas > 3)
        return false;
    return m_gases[static_cast<size_t>(gas)].setInfo(kind, value);
}

bool clsHistory::setDcount(qint16 v)
{
    // More rows than the table holds would send the store past its end.
    if (v < 0 || v > kRows)
        return false;
    // Only the end mark moves. Raising it counts rows as they stand, and lowering it leaves the
    // contents of the rows behind it.
    m_Dcount = v;
    return true;
}

const HistoryCell* clsHistory::cell(int slot, int row) const
{
    // The one bounds check behind the cell accessors: they turn the null pointer into kNoValue, an
    // empty text or False.
    if (slot < 0 || slot >= kSlots || row < 0 || row >= kRows)
        return nullptr;
    return &m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(slot)];
}

HistoryCell* clsHistory::cell(int slot, int row)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is sound because this overload runs on a non-const record.
    return const_cast<HistoryCell*>(std::as_const(*this).cell(slot, row));
}

OleDate clsHistory::Dates(int row) const
{
    return row >= 0 && row < kRows ? m_rows[static_cast<size_t>(row)].date : OleDate();
}

bool clsHistory::setDates(int row, OleDate v)
{
    if (row < 0 || row >= kRows)
        return false;
    m_rows[static_cast<size_t>(row)].date = v;
    return true;
}

float clsHistory::Before(int slot, int row) const
{
    const HistoryCell* c = cell(slot, row);
    return c ? c->Before : kNoValue;
}

bool clsHistory::setBefore(int slot, int row, float v)
{
    HistoryCell* c = cell(slot, row);
    if (c)
        c->Before = v;
    return c != nullptr;
}

float clsHistory::After(int slot, int row) const
{
    const HistoryCell* c = cell(slot, row);
    return c ? c->After : kNoValue;
}

bool clsHistory::setAfter(int slot, int row, float v)
{
    HistoryCell* c = cell(slot, row);
    if (c)
        c->After = v;
    return c != nullptr;
}

float clsHistory::Judge(int slot, int row) const
{
    const HistoryCell* c = cell(slot, row);
    // A qint16 fits a float exactly, so the judgement loses nothing and kNoValue can share the
    // return type.
    return c ? static_cast<float>(c->Judge) : kNoValue;
}

bool clsHistory::setJudge(int slot, int row, float v)
{
    HistoryCell* c = cell(slot, row);
    qint64 w = 0;
    // The limits are those of the Judge field. A number that ToWhole turns down leaves the old
    // judgement in place.
    if (!c || !TaggedValue::ToWhole(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), w))
        return false;
    c->Judge = static_cast<qint16>(w);
    return true;
}

QString clsHistory::GasName(int slot, int row) const
{
    const HistoryCell* c = cell(slot, row);
    return c ? c->GasName : QString();
}

bool clsHistory::setGasName(int slot, int row, const QString& v)
{
    HistoryCell* c = cell(slot, row);
    if (c)
        c->GasName = v;
    return c != nullptr;
}

HistoryKind clsHistory::RowKind(int row) const
{
    // A row out of range reads Calibration, just as a cleared row does, so the kind alone does not
    // show that a row is held.
    return row >= 0 && row < kRows ? m_rows[static_cast<size_t>(row)].kind : HistoryKind::Calibration;
}

bool clsHistory::AddHistory(int slot, OleDate date, float before, float after, const QString& name, int decimals)
{
    Q_UNUSED(decimals)
    if (slot < 0 || slot >= kSlots)
        return false;
    // This test precedes the search: with 300 rows held, even a result for a date already in the
    // table is dropped, and the call still gives True.
    if (m_Dcount >= kAddHistoryRows)
        return true;
    int row = -1;
    // Searches back through the whole table, stepping over bump-test rows of the same date,
    // whereas SetData stops at the first row of another date.
    for (int i = m_Dcount - 1; i >= 0 && row < 0; --i) {
        const Row& r = m_rows[static_cast<size_t>(i)];
        if (r.date == date && r.kind == HistoryKind::Calibration)
            row = i;
    }
    if (row < 0) {
        // The old count is the index of the new row: with 7 rows held, row 7 is opened and the
        // count becomes 8.
        row = m_Dcount++;
        m_rows[static_cast<size_t>(row)] = Row{date, HistoryKind::Calibration, {}};
    }
    // A second result for the same date and slot overwrites the first; the other slots of the row
    // stay as they are.
    HistoryCell& c = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(slot)];
    c.Before = before;
    c.After = after;
    c.GasName = name;
    return true;
}

bool clsHistory::SetHeader(QByteArrayView page, int& pos)
{
    QString why;
    // Must run before the page's records are parsed: SetData takes the row date from m_head and
    // the decimals and gas name from m_gases.
    if (!DumpHeader::Read(page, pos, DumpHeader::HeaderClass::History, m_head, m_gases, QString(), &why))
        return Fail(why);
    return true;
}

bool clsHistory::SetData(QByteArrayView page, int& pos)
{
    // The work is done on this copy; pos is written only at the end, so a failed record leaves it
    // where it was.
    const int p = pos;
    if (p < 0 || p >= page.size())
        return Fail(QStringLiteral("A history record at byte %1 lies past the end of its page.").arg(p));
    const quint8 type = logdecode::ByteAt(page, p);
    const bool bump = type >= kBumpBase;
    // The difference is a signed int, so a type below 0x60 goes negative and is refused: 0x50
    // gives -16. 0x65 gives 5 and 0x6F gives 15, both past the last slot.
    const int slot = type - (bump ? kBumpBase : kCalibrationBase);
    if (slot < 0 || slot >= kSlots)
        return Fail(::modMain::GetMessage(30656, {p, QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0'))}));
    const int size = bump ? kBumpSize : kCalibrationSize;
    // Once this holds, the fixed offsets read below, up to the judgement at p + 5, lie inside the
    // page.
    if (p + size > page.size())
        return Fail(::modMain::GetMessage(30657, {p}));
    // Set even when the slot has no gas block; HistoryUpdate uses it to choose the kind when no
    // rows are held.
    m_head.Sampling = bump ? 1 : 0;
    const GasListRecord& gas = m_gases[static_cast<size_t>(slot)];
    // A record of a slot the page has no gas block for carries nothing usable.
    if (gas.Point != kNoValue) {
        const HistoryKind kind = bump ? HistoryKind::BumpTest : HistoryKind::Calibration;
        // The records of one page share its date: a record joins the row of its kind among the rows of
        // that date at the end of the table.
        int row = -1;
        // With a calibration in row 4 and a bump test in row 5, both of the page's date, a
        // calibration record passes row 5 and joins row 4. The first row of another date ends the
        // search, so an older row of the same date behind it is not joined.
        for (int i = m_Dcount - 1; i >= 0 && m_rows[static_cast<size_t>(i)].date == m_head.Dates; --i) {
            if (m_rows[static_cast<size_t>(i)].kind == kind) {
                row = i;
                break;
            }
        }
        if (row < 0) {
            // Tested only when a new row is needed, so a full table still takes results for a row
            // it already has.
            if (m_Dcount >= kRows)
                return Fail(::modMain::GetMessage(30658, {kRows, p}));
            // A new row starts cleared, whatever a reload left there.
            row = m_Dcount++;
            m_rows[static_cast<size_t>(row)] = Row{m_head.Dates, kind, {}};
        }
        HistoryCell& c = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(slot)];
        c.Before = historyReading(page, p + 1, gas.Point);
        c.After = historyReading(page, p + 3, gas.Point);
        c.GasName = gas.Name;
        // Byte 0 becomes 1 (fail) and byte 1 becomes 2 (pass), which keeps 0 free for
        // calibrations, where there is no judgement.
        c.Judge = bump ? static_cast<qint16>(logdecode::ByteAt(page, p + kJudgeAt) + 1) : 0;
    }
    // Also reached when the slot had no gas block, so the caller can go on with the next record.
    pos = p + size;
    return true;
}

bool clsHistory::SetSerialLog(const QString& text) const
{
    return DumpHeader::AppendSerialLog(m_ctx.AppFolder, text);
}
