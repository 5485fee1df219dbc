// The power-event record: defaults, entry access, image blocks and answer lines, store and reload.
#include "logger/logs/clsPowerEvent.h"
#include "messages/Messages.h"

#include "instrument/modBinaryDump.h"
#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "logger/logs/LogHeadRow.h"
#include "platform/Db.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

namespace {

// Block layout: counter at 0 (big-endian), date at 2 (year in the century, month, day, hour, minute,
// second), power byte at 8.
constexpr int kDateAt = 2;
constexpr int kPowerAt = 8;
constexpr quint8 kPowerOn = 1;

const QString kImproperDate = QStringLiteral("<<< improper date in SetDataF0() >>> ");

quint8 at(QByteArrayView b, int i) { return static_cast<quint8>(b[i]); }

QString chars(const QString& line, int from, int count) { return line.mid(from - 1, count); }

bool twoDigits(const QString& text, int& value)
{
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return false;
    value = text.toInt();
    return true;
}

bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

clsPowerEvent::clsPowerEvent(AppContext& ctx) : LogRecord(ctx)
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
    for (int i = 0; i < kAccessible; ++i)
        m_entries[static_cast<size_t>(i)] = PowerEventEntry();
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
    m_DataCount = qMin(v, kAccessible);
    return true;
}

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
    return entry >= 0 && entry < kAccessible && m_entries[static_cast<size_t>(entry)].Flags;
}

bool clsPowerEvent::setFlags(int entry, bool v)
{
    if (entry < 0 || entry >= kAccessible)
        return false;
    m_entries[static_cast<size_t>(entry)].Flags = v;
    return true;
}

bool clsPowerEvent::SetData(QByteArrayView block)
{
    if (block.size() < kBlockUsed)
        return Fail(QStringLiteral("A power-event block of %1 bytes is too short.").arg(block.size()));
    if (m_DataCount < 0 || m_DataCount >= kEntries)
        return Fail(QStringLiteral("Log %1 already holds %2 power events.").arg(m_Key).arg(kEntries));
    PowerEventEntry& e = m_entries[static_cast<size_t>(m_DataCount)];
    e.LogCnt = at(block, 0) << 8 | at(block, 1);
    e.Dates = modBinaryDump::BytesToDate(block, kDateAt);
    e.Flags = at(block, kPowerAt) == kPowerOn;
    ++m_DataCount;
    return true;
}

bool clsPowerEvent::SetDataF0(const QString& line, bool checkOnly)
{
    if (checkOnly)
        return true;
    if (m_DataCount < 0 || m_DataCount >= kEntries)
        return Fail(QStringLiteral("Log %1 already holds %2 power events.").arg(m_Key).arg(kEntries));
    PowerEventEntry& e = m_entries[static_cast<size_t>(m_DataCount)];
    int yy = 0, mm = 0, dd = 0, h = 0, n = 0, s = 0;
    const bool proper = twoDigits(chars(line, 5, 2), yy) && twoDigits(chars(line, 7, 2), mm)
                        && twoDigits(chars(line, 9, 2), dd) && QDate::isValid(2000 + yy, mm, dd)
                        && twoDigits(chars(line, 11, 2), h) && twoDigits(chars(line, 13, 2), n)
                        && twoDigits(chars(line, 15, 2), s) && QTime::isValid(h, n, s);
    // An improper line still takes its entry, undated.
    e.Dates = proper ? OleDate::fromParts(2000 + yy, mm, dd, h, n, s) : OleDate();
    e.Flags = chars(line, 17, 4) == QLatin1String("1111");
    ++m_DataCount;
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

bool clsPowerEvent::FindLogHead(platform::Db& db, const QVariantList& identity, qint64& seqNo, QString* error) const
{
    bool ok = false;
    // The lowest SeqNo, should a database edited by other means hold several.
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_Head WHERE UserID = ? AND StationID = ? "
                                                "AND SerialNo = ? AND Types = ?"),
                                 identity + QVariantList{LogHeadRow::LogType::PowerEvents}, &ok);
    if (!ok)
        return failWith(error, db.lastError());
    seqNo = v.isNull() || !v.isValid() ? -1 : v.toLongLong();
    return true;
}

bool clsPowerEvent::Update()
{
    if (m_DataCount <= 0)
        return true;
    if (!m_Instrument)
        return Fail(QStringLiteral("The power-event log %1 has no instrument; it cannot be stored.").arg(m_Key));
    if (!QFileInfo(m_DatabasePath).isFile())
        return Fail(::modMain::GetMessage(30370, {m_DatabasePath}));
    platform::Db db(m_DatabasePath);
    if (!db.isOpen())
        return Fail(db.lastError());
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(db.lastError());

    // Power events hang under the detector that was read, not under the identity of a log header.
    const QString user = modMain::BlankToDashes(m_Instrument->UserID(), modMain::kUserId);
    const QString station = modMain::BlankToDashes(m_Instrument->StationID(), modMain::kStationId);
    const QString serial = modMain::BlankToDashes(m_Instrument->SerialNo(), modMain::kSerialNo);
    const QVariantList identity{user, station, serial};
    QString why;
    qint64 relNo = -1;
    if (!FindLogHead(db, identity, relNo, &why))
        return Fail(why);
    const OleDate now = OleDate::now();
    if (relNo >= 0) {
        if (!db.exec(QStringLiteral("UPDATE Log_Head SET Dates = ? WHERE UserID = ? AND StationID = ? AND SerialNo = ? "
                                    "AND Types = ?"),
                     QVariantList{now.toIsoText()} + identity + QVariantList{LogHeadRow::LogType::PowerEvents}))
            return Fail(db.lastError());
    } else {
        // Made whatever Error says, so the entries always have a row to hang under.
        relNo = LogHeadRow::NextSeqNo(db, QStringLiteral("Log_Head"), &why);
        if (relNo < 0)
            return Fail(why);
        LogHeader head;
        head.Clear();
        head.Names = QStringLiteral("Power Events");
        head.Dates = now;
        head.UserID = user;
        head.StationID = station;
        head.SerialNo = serial;
        head.FolderID = QStringLiteral("-----");
        if (!LogHeadRow::Insert(db, relNo, LogHeadRow::RowClass::PowerEvent, LogHeadRow::LogType::PowerEvents, head,
                                std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), m_Instrument,
                                &why))
            return Fail(why);
    }

    qint64 next = LogHeadRow::NextSeqNo(db, QStringLiteral("Power_Event"), &why);
    if (next < 0)
        return Fail(why);
    QSqlQuery exists = db.newQuery();
    QSqlQuery insert = db.newQuery();
    if (!db.prepare(exists,
                    QStringLiteral("SELECT COUNT(*) FROM Power_Event WHERE RelNo = ? AND Dates = ? AND Power_Type = ?"))
        || !db.prepare(insert, QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
                                              "VALUES (?, ?, ?, ?, ?)")))
        return Fail(db.lastError());
    const qint32 count = qMin(m_DataCount, qint32(kEntries));
    for (qint32 i = 0; i < count; ++i) {
        const PowerEventEntry& e = m_entries[static_cast<size_t>(i)];
        // An on and an off in the same second are two events.
        const QString date = e.Dates.toIsoText();
        if (!db.execPrepared(exists, {relNo, date, e.Flags}) || !exists.next())
            return Fail(db.lastError());
        const bool stored = exists.value(0).toLongLong() > 0;
        exists.finish();
        if (stored)
            continue;
        if (!db.execPrepared(insert, {next, relNo, e.LogCnt, date, e.Flags}))
            return Fail(db.lastError());
        ++next;
    }
    if (!tx.commit())
        return Fail(db.lastError());
    return true;
}

bool clsPowerEvent::ReLoad()
{
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    if (!LogHeadRow::Read(db, m_SeqNo, LogHeadRow::RowClass::PowerEvent, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    return true;
}
