// The event records: defaults, entry access, the event page's records and the event reply lines.
#include "logger/logs/EventRecord.h"
#include "logger/logs/LogDecode.h"
#include "logger/logs/ReplyLine.h"

#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

#include <QDate>
#include <QTime>

using ReplyLine::Chars;
using ReplyLine::IsNumber;
using ReplyLine::TwoDigits;

namespace {

// Event records: 0x70 + gas slot, then the detector's status number.
constexpr quint8 kGasBase = 0x70;
constexpr int kEventRecordSize = 2;
// Gases of the event pages: slots 0 to 3 (gases 1 to 4).
constexpr qint16 kPageGases = 4;
// The gas-definition line needs this many characters.
constexpr int kGasLineLength = 69;

// A whole number for the carrying time of a date line ("5", " 07", "-1"): false for anything else.
bool wholeNumber(const QString& text, qint64& value)
{
    // The bounds keep the sum in SetDataDateLine far inside qint64: an hour part of 1e9 gives only
    // 3.6e12 seconds. Text that does not parse, or a number that ToWhole refuses, gives false, and
    // the date line then sets Error.
    double d = 0;
    return modGasCommon::ParseDecimal(text, d) && TaggedValue::ToWhole(d, -1e9, 1e9, value);
}

} // namespace

// The traits are held by reference, so the table must outlive the record. The ClearDatas called
// here is this class's own version even when a derived class overrides it, because the derived
// part does not exist yet.
EventRecord::EventRecord(const AppContext& ctx, const EventTraits& traits) : LogRecord(ctx), m_traits(traits)
{
    ClearDatas();
}

void EventRecord::ClearDatas()
{
    m_SeqNo = 0;
    m_DataCount = 0;
    m_head.Clear();
    // The loop ends before slot 4, so a fifth gas read by SetDataGasLine outlives a clearing until
    // something writes that slot anew.
    for (int s = 0; s < 4; ++s)
        m_gases[static_cast<size_t>(s)].Clear();
    // Taken once before the loop, so the entries dated now share one moment instead of drifting
    // apart.
    const OleDate now = OleDate::now();
    // Entry 1024 is not reached. SetData writes all three fields of an entry before counting it,
    // so older content there is replaced when a page record fills it.
    for (int i = 0; i < kAccessible; ++i) {
        EventEntry& e = m_entries[static_cast<size_t>(i)];
        e.Events = 0;
        // Trouble entries that no parser fills carry the moment of the clearing; alarm entries keep theirs.
        if (m_traits.clearDatesNow)
            e.Dates = now;
        else
            e.GasNo = 0;
    }
    m_DatabasePath = m_ctx.DatabasePath;
    m_LastError.clear();
}

QVariant EventRecord::GasBaseInfo(int kind) const
{
    return kind == LogHeadKind::Last ? TaggedValue::Null() : m_head.Info(kind);
}

bool EventRecord::setGasBaseInfo(int kind, const QVariant& value)
{
    return kind != LogHeadKind::Last && m_head.setInfo(kind, value);
}

QVariant EventRecord::GasListInfo(int gas, int kind) const
{
    // Slot 4 cannot be reached by this index pair; Gas and Gases give access to all five slots.
    if (gas < 0 || gas > 3)
        return TaggedValue::Empty();
    return m_gases[static_cast<size_t>(gas)].Info(kind);
}

bool EventRecord::setGasListInfo(int gas, int kind, const QVariant& value)
{
    if (gas < 0 || gas > 3)
        return false;
    return m_gases[static_cast<size_t>(gas)].setInfo(kind, value);
}

OleDate EventRecord::Dates(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].Dates : OleDate::now();
}

bool EventRecord::setDates(int entry, OleDate v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].Dates = v;
    return true;
}

qint16 EventRecord::Events(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].Events : qint16(0);
}

bool EventRecord::setEvents(int entry, qint16 v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].Events = v;
    return true;
}

qint16 EventRecord::GasNo(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].GasNo : qint16(0);
}

bool EventRecord::setGasNo(int entry, qint16 v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].GasNo = v;
    return true;
}

OleDate EventRecord::EntryDate(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].Dates : OleDate();
}

bool EventRecord::setCount(qint32 v)
{
    // A negative count would make the next parse address an entry that does not exist.
    if (v < 0)
        return false;
    // A let of 5000 gives 1024. SetData then still finds one place, index 1024, because it tests
    // against kEntries.
    m_DataCount = qMin(v, kAccessible);
    return true;
}

bool EventRecord::NamesGas(qint16 gasNo) const
{
    // Wider than the test in SetData: slot 4 passes here, since setGasNo takes whatever number it
    // gets, while a page record 0x74 is skipped. StoreEntries relies on this answer before it uses
    // the number as an index into the gas slots.
    return (gasNo >= 0 && gasNo < DumpHeader::kSlotCount) || (m_traits.body && gasNo == kBody);
}

bool EventRecord::SetHeader(QByteArrayView page, int& pos)
{
    QString why;
    // The History class makes no folders, so the data folder is passed empty. After a failure the
    // header and gases may be partly overwritten, while pos still points at the marker.
    if (!DumpHeader::Read(page, pos, DumpHeader::HeaderClass::History, m_head, m_gases, QString(), &why))
        return Fail(why);
    return true;
}

bool EventRecord::SetData(QByteArrayView page, int& pos)
{
    const int p = pos;
    if (p < 0 || p + kEventRecordSize > page.size())
        return Fail(::modMain::GetMessage(30677, {p}));
    // 0x72 gives slot 2 and 0x7F gives 15, the detector itself. A byte below 0x70 turns negative
    // (0x6F gives -1), which is why the number is signed and tested against 0 below.
    const qint16 gasNo = static_cast<qint16>(logdecode::ByteAt(page, p) - kGasBase);
    const quint8 status = logdecode::ByteAt(page, p + 1);
    // The pages carry gases 1 to 4 (and the detector itself in trouble logs); a record of another gas
    // byte would be stored under a gas that does not exist.
    if (!((gasNo >= 0 && gasNo < kPageGases) || (m_traits.body && gasNo == kBody))) {
        SetSerialLog(QStringLiteral("Log %1: the event record %2 %3 at byte %4 names no gas; it is skipped.")
                         .arg(m_Key)
                         .arg(logdecode::ByteAt(page, p), 2, 16, QLatin1Char('0'))
                         .arg(status, 2, 16, QLatin1Char('0'))
                         .arg(p));
        // Skipping still moves pos and returns true, so the records after this one are read at the
        // right offset. The count stays, so no empty entry is left behind.
        pos = p + kEventRecordSize;
        return true;
    }
    // The count can be past the table here, because SetDataSerialLine accepts up to 32767. The
    // test must come before the index is used.
    if (m_DataCount < 0 || m_DataCount >= kEntries)
        return Fail(QStringLiteral("Log %1 already holds %2 events; the record at byte %3 finds no room.")
                        .arg(m_Key)
                        .arg(kEntries)
                        .arg(p));
    EventEntry& e = m_entries[static_cast<size_t>(m_DataCount)];
    e.GasNo = gasNo;
    // The status byte goes through its decimal text, so page records and event lines share one
    // conversion to codes.
    e.Events = modGasCommon::StatusNumberToCode(QString::number(status));
    // The record itself holds no time, so SetHeader must have read the page first; otherwise the
    // entry takes whatever date the header last held.
    e.Dates = m_head.Dates;
    ++m_DataCount;
    pos = p + kEventRecordSize;
    return true;
}

bool EventRecord::SetDataGasLine(const QString& line, bool checkOnly)
{
    if (line.size() < kGasLineLength)
        return false;
    // A bad slot 3 is only remembered, so slot 4 is still tested and, in the writing pass, still
    // filled. A false answer therefore does not mean that nothing was written, unless checkOnly
    // was set.
    bool result = true;

    // Gas slot 3: the name in four pieces.
    GasListRecord& gas4 = m_gases[3];
    const QString head3 = Chars(line, 5, 3);
    if (head3 == QLatin1String("***") || head3 == QLatin1String("   ")) {
        if (!checkOnly)
            gas4.Enable = false;
    } else {
        const QString full = Chars(line, 47, 5);
        const QString step = Chars(line, 52, 5);
        if (IsNumber(full) && IsNumber(step)) {
            if (!checkOnly) {
                gas4.Enable = true;
                // The pieces "Iso", "but", "yle" and "ne " give "Isobutylene". Trimming comes
                // after joining, so a blank inside the name survives.
                gas4.Name = (head3 + Chars(line, 18, 3) + Chars(line, 31, 3) + Chars(line, 44, 3)).trimmed();
                gas4.Full = modGasCommon::TextToValue(full);
                gas4.Desit = modGasCommon::TextToValue(step);
                // The decimals come from the text of the step, not from its value, since the
                // number alone no longer shows how it was written.
                gas4.Point = modGasCommon::CountDecimals(step);
            }
        } else {
            result = false;
        }
    }

    // Gas slot 4: the name as it stands.
    GasListRecord& gas5 = m_gases[4];
    const QString name5 = Chars(line, 57, 4);
    if (name5 == QLatin1String("****") || name5 == QLatin1String("    ")) {
        if (!checkOnly)
            gas5.Enable = false;
        return result;
    }
    const QString full = Chars(line, 61, 5);
    const QString step = Chars(line, 66, 5);
    // Slot 4 is written only after both its numbers pass, so a refusal here leaves it as it was,
    // whatever happened to slot 3.
    if (!IsNumber(full) || !IsNumber(step))
        return false;
    if (!checkOnly) {
        gas5.Enable = true;
        gas5.Name = name5;
        gas5.Full = modGasCommon::TextToValue(full);
        gas5.Desit = modGasCommon::TextToValue(step);
        gas5.Point = modGasCommon::CountDecimals(step);
    }
    return result;
}

bool EventRecord::SetDataSerialLine(const QString& line, bool checkOnly)
{
    if (!checkOnly)
        m_head.SerialNo = modMain::BlankToDashes(Chars(line, 5, 12), modMain::kSerialNo);
    double count = 0;
    qint64 whole = 0;
    if (!modGasCommon::ParseDecimal(Chars(line, 18, 4), count) || !TaggedValue::ToWhole(count, 0, 32767, whole))
        return false;
    // The count may be larger than the table, such as 2000 for 1025 entries. SetData then refuses
    // further records, and StoreEntries caps its loop.
    if (!checkOnly)
        m_DataCount = static_cast<qint32>(whole);
    return true;
}

bool EventRecord::SetDataEventLine(const QString& line, bool checkOnly)
{
    const QString digit = Chars(line, 4, 1);
    if (digit.size() != 1 || !digit.at(0).isDigit())
        return false;
    const int gas = digit.toInt();
    if (gas < 1 || gas > m_traits.lastGasDigit)
        return false;
    if (checkOnly)
        return true;
    // Entry 0 is reused for each event line, so a second line replaces the first. The entry's own
    // date is not touched here; SetDataDateLine writes the header's date.
    EventEntry& e = m_entries[0];
    // The digit counts from 1 and the slots from 0, so digit 3 becomes gas number 2.
    e.GasNo = static_cast<qint16>(gas - 1);
    e.Events = modGasCommon::StatusNumberToCode(Chars(line, 5, 2));
    m_DataCount = 1;
    return true;
}

bool EventRecord::SetDataDateLine(const QString& line, bool checkOnly)
{
    int yy = 0, mm = 0, dd = 0;
    // The calendar decides about leap days: "240229" is 29 February 2024, but "230229" is refused.
    const bool dateOk = TwoDigits(Chars(line, 5, 2), yy) && TwoDigits(Chars(line, 7, 2), mm)
                        && TwoDigits(Chars(line, 9, 2), dd) && QDate::isValid(2000 + yy, mm, dd);
    if (!dateOk)
        m_Error = true;
    else if (!checkOnly)
        m_head.Dates = OleDate::fromParts(2000 + yy, mm, dd);

    qint64 seconds = 0;
    bool timeOk = false;
    if (m_traits.timeOfDay) {
        int h = 0, n = 0, s = 0;
        timeOk = TwoDigits(Chars(line, 11, 2), h) && TwoDigits(Chars(line, 13, 2), n)
                 && TwoDigits(Chars(line, 15, 2), s) && QTime::isValid(h, n, s);
        seconds = h * 3600 + n * 60 + s;
    } else {
        // Each part a number; values past their range carry over, negative ones count back.
        qint64 h = 0, n = 0, s = 0;
        // On 29 February 2024, the parts 25, 00, 00 make 90000 seconds and lead to 1 March 01:00.
        // The parts 00, -1, 00 make -60 and lead to 23:59 of the day before.
        timeOk = wholeNumber(Chars(line, 11, 2), h) && wholeNumber(Chars(line, 13, 2), n)
                 && wholeNumber(Chars(line, 15, 2), s);
        seconds = h * 3600 + n * 60 + s;
    }
    // The seconds are added to the date set above, so the date has to be written first.
    if (!timeOk)
        m_Error = true;
    else if (!checkOnly)
        m_head.Dates = OleDate::fromDateTime(m_head.Dates.toDateTime().addSecs(seconds));

    if (checkOnly)
        return true;
    // Built last, so name and folder follow a carried time: 1 March 2024 01:00:00 gives the prefix
    // with "01010000" and the folder id "03/24".
    m_head.Names = QLatin1String(m_traits.namePrefix) + m_head.Dates.toDateTime().toString(QStringLiteral("ddHHmmss"));
    m_head.FolderID = DumpHeader::FolderIdOf(m_head.Dates);
    return true;
}

bool EventRecord::SetSerialLog(const QString& text) const
{
    return DumpHeader::AppendSerialLog(m_ctx.AppFolder, text);
}
