// The event records' store (Log_Head, Alarm_Event, Trouble_Event) and their header reload.
#include "logger/logs/EventRecord.h"
#include "messages/Messages.h"

#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool EventRecord::FindLogHead(platform::Db& db, qint64& seqNo, QString* error) const
{
    bool ok = false;
    // The lowest SeqNo, should a database edited by other means hold several.
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_Head WHERE UserID = ? AND StationID = ? "
                                                "AND SerialNo = ? AND Types = ?"),
                                 {modMain::BlankToDashes(m_head.UserID, modMain::kUserId),
                                  modMain::BlankToDashes(m_head.StationID, modMain::kStationId),
                                  modMain::BlankToDashes(m_head.SerialNo, modMain::kSerialNo), m_traits.types},
                                 &ok);
    if (!ok)
        return failWith(error, db.lastError());
    seqNo = v.isNull() || !v.isValid() ? -1 : v.toLongLong();
    return true;
}

QString EventRecord::StoredGasName(qint16 gasNo) const
{
    if (m_traits.body && gasNo == kBody)
        return QStringLiteral("Body");
    const GasListRecord& gas = m_gases[static_cast<size_t>(gasNo)];
    if (m_traits.captionWithScale)
        return modGasCommon::GasCaptionOf(gas.Name, gas.Unit, gas.Full, 0);
    return LogHeadRow::StoredText(gas.Name);
}

bool EventRecord::StoreEntries(platform::Db& db, qint64 seqNo, bool created, QString* error) const
{
    const QString table = QLatin1String(m_traits.table);
    qint64 next = LogHeadRow::NextSeqNo(db, table, error);
    if (next < 0)
        return false;
    QSqlQuery exists = db.newQuery();
    QSqlQuery insert = db.newQuery();
    if (!db.prepare(exists, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ? AND GasNo = ? AND Dates = ? "
                                           "AND Alarm_Type = ?")
                                .arg(table))
        || !db.prepare(insert, QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                              "VALUES (?, ?, ?, ?, ?, ?)")
                                   .arg(table)))
        return failWith(error, db.lastError());
    // A count set from a reply line may exceed the table: only the entries held are stored.
    const qint32 count = qMin(m_DataCount, qint32(kEntries));
    const bool query = !created || m_traits.firstStoreQueries;
    for (qint32 i = 0; i < count; ++i) {
        const EventEntry& e = m_entries[static_cast<size_t>(i)];
        if (!NamesGas(e.GasNo)) {
            SetSerialLog(QStringLiteral("Log %1: event %2 names gas number %3, which is no gas; it is not stored.")
                             .arg(m_Key)
                             .arg(i)
                             .arg(e.GasNo));
            continue;
        }
        const QString date = e.Dates.toIsoText();
        if (query) {
            if (!db.execPrepared(exists, {seqNo, int(e.GasNo), date, int(e.Events)}) || !exists.next())
                return failWith(error, db.lastError());
            const bool stored = exists.value(0).toLongLong() > 0;
            exists.finish();
            if (stored)
                continue;
        }
        if (!db.execPrepared(insert, {next, seqNo, int(e.GasNo), StoredGasName(e.GasNo), int(e.Events), date}))
            return failWith(error, db.lastError());
        ++next;
    }
    return true;
}

bool EventRecord::Update()
{
    if (m_DataCount <= 0)
        return true;
    if (!m_Instrument)
        return Fail(QStringLiteral("The event log %1 has no instrument; it cannot be stored.").arg(m_Key));
    if (!QFileInfo(m_DatabasePath).isFile())
        return Fail(::modMain::GetMessage(30370, {m_DatabasePath}));
    platform::Db db(m_DatabasePath);
    if (!db.isOpen())
        return Fail(db.lastError());
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(db.lastError());

    QString why;
    qint64 seqNo = -1;
    if (!FindLogHead(db, seqNo, &why))
        return Fail(why);
    const bool created = seqNo < 0;
    // A detector's event log has one header row: made once (an Error from a reply line changes nothing
    // here, so the entries always have a row to hang under), afterwards only dated anew.
    if (created) {
        seqNo = LogHeadRow::NextSeqNo(db, QStringLiteral("Log_Head"), &why);
        if (seqNo < 0)
            return Fail(why);
        LogHeader head = m_head;
        head.Names = QLatin1String(m_traits.headName);
        head.Dates = OleDate::now();
        head.FolderID = QStringLiteral("-----");
        if (!LogHeadRow::Insert(db, seqNo, m_traits.rowClass, m_traits.types, head,
                                std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), m_Instrument,
                                &why))
            return Fail(why);
    } else if (!db.exec(QStringLiteral("UPDATE Log_Head SET Dates = ? WHERE UserID = ? AND StationID = ? "
                                       "AND SerialNo = ? AND Types = ?"),
                        {OleDate::now().toIsoText(), modMain::BlankToDashes(m_head.UserID, modMain::kUserId),
                         modMain::BlankToDashes(m_head.StationID, modMain::kStationId),
                         modMain::BlankToDashes(m_head.SerialNo, modMain::kSerialNo), m_traits.types})) {
        return Fail(db.lastError());
    }
    if (!StoreEntries(db, seqNo, created, &why))
        return Fail(why);
    if (!tx.commit())
        return Fail(db.lastError());
    return true;
}

bool EventRecord::ReLoad()
{
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    if (!LogHeadRow::Read(db, m_SeqNo, m_traits.rowClass, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    return true;
}
