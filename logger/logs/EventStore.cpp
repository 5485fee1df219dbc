// The event records' store (Log_Head, Alarm_Event, Trouble_Event) and their header reload.
#include "logger/logs/EventRecord.h"
#include "messages/Messages.h"

#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/LogHeadRow.h"
#include "platform/Db.h"

#include <QFileInfo>

// The gas number must have passed NamesGas. The detector's 15 is answered first, because it would
// index far past the five gas slots.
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
    // The two column lists differ in order: the values follow the first, the lookup key the
    // second, and the calls below must keep to both. GasName is not part of the key, so an event
    // already stored is not added again after its gas was renamed.
    DetailRows rows(db, QLatin1String(m_traits.table), seqNo,
                    {QStringLiteral("GasNo"), QStringLiteral("GasName"), QStringLiteral("Alarm_Type"),
                     QStringLiteral("Dates")},
                    {QStringLiteral("GasNo"), QStringLiteral("Dates"), QStringLiteral("Alarm_Type")});
    if (!rows.Start(error))
        return false;
    // A count set from a reply line may exceed the table: only the entries held are stored.
    const qint32 count = qMin(m_DataCount, qint32(kEntries));
    // The lookup is left out only when the header row was made in this run and the kind does not
    // ask for it.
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
        // One text serves both as key and as stored value, so a later store compares the same form
        // of the date.
        const QString date = e.Dates.toIsoText();
        const QVariantList values{int(e.GasNo), StoredGasName(e.GasNo), int(e.Events), date};
        if (!(query ? rows.AddNew({int(e.GasNo), date, int(e.Events)}, values, error) : rows.Add(values, error)))
            return false;
    }
    return true;
}

bool EventRecord::Update()
{
    if (m_DataCount <= 0)
        return true;
    if (!m_Instrument)
        return Fail(::modMain::GetMessage(30688, {m_Key}));
    // Unlike ReLoad, a store with no database file is a failure, since the entries would otherwise
    // be lost unnoticed.
    if (!QFileInfo(m_DatabasePath).isFile())
        return Fail(::modMain::GetMessage(30370, {m_DatabasePath}));
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    // Declared after db, so it ends before the connection does. Each failure below returns before
    // the commit, which keeps the header row and its details together.
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(db.lastError());

    // A detector's event log has one header row: made once (an Error from a reply line changes nothing
    // here, so the entries always have a row to hang under), afterwards only dated anew.
    LogHeader head = m_head;
    // These changes go to the copy, so the record keeps the name, date and folder id it read from
    // a page or reply line.
    head.Names = QLatin1String(m_traits.headName);
    head.Dates = OleDate::now();
    head.FolderID = QLatin1String(LogHeadRow::kUnnamedFolderId);
    QString why;
    // The row number stays local: m_SeqNo, which ReLoad reads by, is not changed by a store.
    qint64 seqNo = -1;
    bool created = false;
    if (!LogHeadRow::StoreOwn(db, m_traits.rowClass, m_traits.types, head,
                              std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), m_Instrument,
                              LogHeadRow::Renewal::Redate, seqNo, &created, &why))
        return Fail(why);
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
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    // Only the first kStoredGases slots are handed over; slots beyond them keep their content.
    if (!LogHeadRow::Read(db, m_SeqNo, m_traits.rowClass, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    return true;
}
