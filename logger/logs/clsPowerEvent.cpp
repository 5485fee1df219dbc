// The power-event record: defaults, entry access, image blocks and answer lines, store and reload.
#include "logger/logs/clsPowerEvent.h"
#include "logger/logs/LogDecode.h"
#include "messages/Messages.h"

#include "instrument/clsInstrument.h"
#include "instrument/modBinaryDump.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/ReplyLine.h"
#include "platform/Db.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

using ReplyLine::Chars;
using ReplyLine::TwoDigits;

namespace {

// Block layout: counter at 0 (big-endian), date at 2 (year in the century, month, day, hour, minute,
// second), power byte at 8.
constexpr int kDateAt = 2;
constexpr int kPowerAt = 8;
// Only this exact value means on; any other power byte reads as off.
constexpr quint8 kPowerOn = 1;

const QString kImproperDate = QStringLiteral("<<< improper date in SetDataF0() >>> ");

} // namespace

// Starts from the cleared state, which also gives the record its database path. The virtual call
// reaches this class's own ClearDatas, as the object is not yet anything more derived.
clsPowerEvent::clsPowerEvent(const AppContext& ctx) : LogRecord(ctx)
{
    ClearDatas();
}

void clsPowerEvent::ClearDatas()
{
    m_Error = false;
    m_SeqNo = 0;
    m_DataCount = 0;
    m_head.Clear();
    for (int s = 0; s < 4; ++s)
        m_gases[static_cast<size_t>(s)].Clear();
    // Stops at the last entry the accessors reach. Entry 1024 keeps its content but lies outside
    // the count, which is now 0.
    for (int i = 0; i < kAccessible; ++i)
        m_entries[static_cast<size_t>(i)] = PowerEventEntry();
    // Taken from the context at each clear, so a path set there later takes effect only after the
    // next one.
    m_DatabasePath = m_ctx.DatabasePath;
    m_LastError.clear();
}

QVariant clsPowerEvent::GasBaseInfo(int kind) const
{
    return kind == LogHeadKind::Last ? TaggedValue::Null() : m_head.Info(kind);
}

bool clsPowerEvent::setGasBaseInfo(int kind, const QVariant& value)
{
    return kind != LogHeadKind::Last && m_head.setInfo(kind, value);
}

// A slot outside 0 to 3 gives the tagged Empty, whereas GasBaseInfo answers the kind it lacks with
// Null.
QVariant clsPowerEvent::GasListInfo(int gas, int kind) const
{
    if (gas < 0 || gas > 3)
        return TaggedValue::Empty();
    return m_gases[static_cast<size_t>(gas)].Info(kind);
}

bool clsPowerEvent::setGasListInfo(int gas, int kind, const QVariant& value)
{
    if (gas < 0 || gas > 3)
        return false;
    return m_gases[static_cast<size_t>(gas)].setInfo(kind, value);
}

bool clsPowerEvent::setDataCount(qint32 v)
{
    // A negative count would make the next parse address an entry that does not exist.
    if (v < 0)
        return false;
    // Capped one below the table's size: 2000 becomes 1024, after which one more SetData fills
    // entry 1024 and the next one fails. The entries themselves are not touched, so raising the
    // count makes Update store them as they stand.
    m_DataCount = qMin(v, kAccessible);
    return true;
}

// The limit is the accessible range, not DataCount, so an entry not yet filled can be read and
// gives its present content. The other entry accessors work the same way.
qint32 clsPowerEvent::LogCnt(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].LogCnt : 0;
}

bool clsPowerEvent::setLogCnt(int entry, qint32 v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].LogCnt = v;
    return true;
}

OleDate clsPowerEvent::Dates(int entry) const
{
    return entry >= 0 && entry < kAccessible ? m_entries[static_cast<size_t>(entry)].Dates : OleDate();
}

bool clsPowerEvent::setDates(int entry, OleDate v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].Dates = v;
    return true;
}

bool clsPowerEvent::Flags(int entry) const
{
    // The range tests come first in the chain, so a wrong index never reaches the array.
    return entry >= 0 && entry < kAccessible && m_entries[static_cast<size_t>(entry)].Flags;
}

bool clsPowerEvent::setFlags(int entry, bool v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].Flags = v;
    return true;
}

// Both checks come before any write, so a refused block leaves the entries and the count as they
// were.
bool clsPowerEvent::SetData(QByteArrayView block)
{
    if (block.size() < kBlockUsed)
        return Fail(QStringLiteral("A power-event block of %1 bytes is too short.").arg(block.size()));
    if (m_DataCount < 0 || m_DataCount >= kEntries)
        return Fail(QStringLiteral("Log %1 already holds %2 power events.").arg(m_Key).arg(kEntries));
    PowerEventEntry& e = m_entries[static_cast<size_t>(m_DataCount)];
    // High byte first: 0x01 and 0x2C give 256 + 44 = 300. Two bytes limit the counter to 65535.
    e.LogCnt = logdecode::ByteAt(block, 0) << 8 | logdecode::ByteAt(block, 1);
    e.Dates = modBinaryDump::BytesToDate(block, kDateAt);
    e.Flags = logdecode::ByteAt(block, kPowerAt) == kPowerOn;
    ++m_DataCount;
    return true;
}

bool clsPowerEvent::SetDataF0(const QString& line, bool checkOnly)
{
    // Returns ahead of the full-table test, so a check pass neither fails nor changes anything.
    if (checkOnly)
        return true;
    if (m_DataCount < 0 || m_DataCount >= kEntries)
        return Fail(QStringLiteral("Log %1 already holds %2 power events.").arg(m_Key).arg(kEntries));
    // An answer line carries no counter; LogCnt is left alone and holds the 0 from the last clear
    // unless a let has set it.
    PowerEventEntry& e = m_entries[static_cast<size_t>(m_DataCount)];
    int yy = 0, mm = 0, dd = 0, h = 0, n = 0, s = 0;
    // The digits are read before the date or time made of them is tested, and the first failure
    // ends the chain. 240229 passes as 29 February 2024, while 230229 fails because 2023 has no
    // such day.
    const bool proper = TwoDigits(Chars(line, 5, 2), yy) && TwoDigits(Chars(line, 7, 2), mm)
                        && TwoDigits(Chars(line, 9, 2), dd) && QDate::isValid(2000 + yy, mm, dd)
                        && TwoDigits(Chars(line, 11, 2), h) && TwoDigits(Chars(line, 13, 2), n)
                        && TwoDigits(Chars(line, 15, 2), s) && QTime::isValid(h, n, s);
    // An improper line still takes its entry, undated.
    e.Dates = proper ? OleDate::fromParts(2000 + yy, mm, dd, h, n, s) : OleDate();
    // All four characters must be 1; 1110 reads as off.
    e.Flags = Chars(line, 17, 4) == QLatin1String("1111");
    ++m_DataCount;
    // The result stays True, as the entry was taken. The caller learns of the bad date through
    // Error, and a serial log that cannot be written changes nothing here.
    if (!proper) {
        m_Error = true;
        SetSerialLog(kImproperDate + line);
    }
    return true;
}

bool clsPowerEvent::SetSerialLog(const QString& text) const
{
    return DumpHeader::AppendSerialLog(m_ctx.AppFolder, text);
}

bool clsPowerEvent::Update()
{
    // With no entries the call succeeds before the instrument or the database is looked at, so no
    // header row is made or redated.
    if (m_DataCount <= 0)
        return true;
    if (!m_Instrument)
        return Fail(::modMain::GetMessage(30686, {m_Key}));
    // A missing file is an error here, while ReLoad takes it as nothing to read.
    if (!QFileInfo(m_DatabasePath).isFile())
        return Fail(::modMain::GetMessage(30370, {m_DatabasePath}));
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    // Header row and entries belong together: every return before the commit leaves both
    // uncommitted.
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(db.lastError());

    // Power events hang under the detector that was read, not under the identity of a log header. The
    // header row is made whatever Error says, so the entries always have a row to hang under.
    LogHeader head;
    // A local header is filled, so storing leaves the record's own m_head as it was.
    head.Clear();
    head.Names = QStringLiteral("Power Events");
    head.Dates = OleDate::now();
    head.UserID = modMain::BlankToDashes(m_Instrument->UserID(), modMain::kUserId);
    head.StationID = modMain::BlankToDashes(m_Instrument->StationID(), modMain::kStationId);
    head.SerialNo = modMain::BlankToDashes(m_Instrument->SerialNo(), modMain::kSerialNo);
    head.FolderID = QLatin1String(LogHeadRow::kUnnamedFolderId);
    QString why;
    // Filled in by StoreOwn with the number of the header row, which the detail rows below need;
    // hence the header goes first.
    qint64 relNo = -1;
    if (!LogHeadRow::StoreOwn(db, LogHeadRow::RowClass::PowerEvent, LogHeadRow::LogType::PowerEvents, head,
                              std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), m_Instrument,
                              LogHeadRow::Renewal::Redate, relNo, nullptr, &why))
        return Fail(why);

    // The second list names the columns that tell whether an event is already stored. LogCnt is
    // left out, so the same switching read once from the image with counter 300 and once from an
    // answer line with 0 stays one row.
    DetailRows rows(db, QStringLiteral("Power_Event"), relNo,
                    {QStringLiteral("LogCnt"), QStringLiteral("Dates"), QStringLiteral("Power_Type")},
                    {QStringLiteral("Dates"), QStringLiteral("Power_Type")});
    if (!rows.Start(&why))
        return Fail(why);
    // Keeps the loop inside the table whatever the count says.
    const qint32 count = qMin(m_DataCount, qint32(kEntries));
    for (qint32 i = 0; i < count; ++i) {
        const PowerEventEntry& e = m_entries[static_cast<size_t>(i)];
        // An on and an off in the same second are two events.
        const QString date = e.Dates.toIsoText();
        // The key values and the row values must each follow the order of their column list above.
        if (!rows.AddNew({date, e.Flags}, {e.LogCnt, date, e.Flags}, &why))
            return Fail(why);
    }
    if (!tx.commit())
        return Fail(db.lastError());
    return true;
}

// SeqNo has to be set before the call, since ClearDatas puts it back to 0. Neither the entries nor
// DataCount are read, so a later Update would store whatever entries the record already held.
bool clsPowerEvent::ReLoad()
{
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    if (!LogHeadRow::Read(db, m_SeqNo, LogHeadRow::RowClass::PowerEvent, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    return true;
}
