// The interval-trend record's store (Log_Head, Interval_Data, Interval_Event) and its reload for the views.
#include "logger/logs/clsInterval.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/modTrendFile.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/TrendStore.h"
#include "platform/Db.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

// Writes the samples and then the events as detail rows under the Log_Head row seqNo. Update hands
// this method to the store as a callback, which supplies the open database and the number. It
// stops at the first row that fails and undoes nothing itself, so the caller must treat False as a
// failed store.
bool clsInterval::StoreDetailRows(platform::Db& db, qint64 seqNo, QString* error) const
{
    DetailRows values(db, QStringLiteral("Interval_Data"), seqNo,
                      {QStringLiteral("Datetimes"), QStringLiteral("EvtTime"), QStringLiteral("Gas1Value"),
                       QStringLiteral("Gas2Value"), QStringLiteral("Gas3Value"), QStringLiteral("Gas4Value")});
    if (!values.Start(error))
        return false;
    // The count, not the size of m_values, says how many rows are valid; the table can hold more
    // rows than that after a shorter reload.
    for (qint32 i = 0; i < m_DataCount; ++i) {
        const IntervalValueRow& r = m_values[static_cast<size_t>(i)];
        // The values go in by position: two dates, then the gases, in the order of the column
        // names given to Start's object above. A new column has to be added in both places.
        QVariantList v{r.DateTimes.toIsoText(), r.StartTime.toIsoText()};
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
            v << r.GasValue[static_cast<size_t>(g)];
        if (!values.Add(v, error))
            return false;
    }
    DetailRows events(db, QStringLiteral("Interval_Event"), seqNo,
                      {QStringLiteral("Datetimes"), QStringLiteral("BaseDate"), QStringLiteral("Gas1Event"),
                       QStringLiteral("Gas2Event"), QStringLiteral("Gas3Event"), QStringLiteral("Gas4Event")});
    if (!events.Start(error))
        return false;
    for (qint32 i = 0; i < m_EventCount; ++i) {
        const IntervalEventRow& r = m_events[static_cast<size_t>(i)];
        // BaseDate ties the event to its log a second time: ReLoad selects on RelNo and on this
        // text being equal to that of the header's Dates.
        QVariantList v{r.DateTimes.toIsoText(), r.BaseDate.toIsoText()};
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
            v << r.GasEvent[static_cast<size_t>(g)];
        if (!events.Add(v, error))
            return false;
    }
    return true;
}

bool clsInterval::Update()
{
    // A spoiled log counts as dealt with: its staged trend file is dropped, nothing reaches the
    // database and the result is True. Error stays set, so a caller that must know whether the log
    // was stored has to look there.
    if (m_Error) {
        m_stage->Discard();
        return true;
    }
    const auto detailRows = [this](platform::Db& db, qint64 seqNo, QString* error) {
        return StoreDetailRows(db, seqNo, error);
    };
    // The members are filled by position, so their order must stay that of TrendStore::Log. The
    // first lambda turns a number of trend records into a total with the events: 100 records and 3
    // events give 103.
    const TrendStore::Log log{m_DatabasePath,
                              m_ctx.DataFolder,
                              LogHeadRow::RowClass::IntervalTrend,
                              LogHeadRow::LogType::IntervalTrend,
                              m_head,
                              std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases),
                              m_Instrument,
                              *m_stage,
                              [this](qint64 records) { return records + m_EventCount; },
                              detailRows,
                              {QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event")},
                              [this](const QString& line) { SetSerialLog(line); },
                              m_StoreRun};
    QString why;
    if (!TrendStore::Store(log, nullptr, &why)) {
        // The log is not stored: the importer sees it through Error and keeps the serial log.
        m_Error = true;
        return Fail(why);
    }
    return true;
}

// Reads the header first, because its Names, Dates and Dcount steer the rest: which trend file is
// opened, which events belong to the log and whether the samples are thinned. A failure later on
// leaves the header already replaced.
bool clsInterval::ReLoad()
{
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    if (!LogHeadRow::Read(db, m_SeqNo, LogHeadRow::RowClass::IntervalTrend, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    // This only ever switches thinning on. A record already marked as condensed stays so for a
    // short log too.
    if (m_head.Dcount > kCondenseAbove)
        m_condensed = true;

    // A name of blanks (the row's form of an empty one) names no trend file.
    if (m_head.Names.trimmed().isEmpty()) {
        m_DataCount = 0;
        m_ValueCount = 0;
    } else {
        QFile file;
        if (!TrendStore::OpenStored(m_ctx.DataFolder, m_head, file,
                                    [this](const QString& line) { SetSerialLog(line); }, &why))
            return Fail(why);
        modTrendFile::TrendFileReader reader(file);
        const qint32 n = reader.Count();
        const bool condensed = m_condensed;
        // Rows kept so far, and so also the index of the next free row.
        qint32 k = 0;
        // Whole, the file needs one row a record (up to the table's end); thinned, it is not known.
        if (!condensed)
            m_values.reserve(static_cast<size_t>(qMin(n, kValueRows)));
        const auto store = [&](const modTrendFile::FileRecord& rec) {
            if (k >= kValueRows)
                return; // the table is full: the rows end here
            // Rows left from an earlier load are overwritten in place; the table grows by one only
            // when k reaches its end.
            if (static_cast<size_t>(k) == m_values.size())
                m_values.emplace_back();
            IntervalValueRow& row = m_values[static_cast<size_t>(k)];
            row.RowNo = k;
            row.DateTimes = rec.date;
            for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
                row.GasValue[static_cast<size_t>(g)] = rec.values[static_cast<size_t>(g)];
            ++k;
        };
        // Only the records kept are decoded. A record whose value bytes equal those of the record before
        // has the same values, unless one is a NaN, which equals nothing; bytes that differ can still be
        // equal values (a stored +0 and -0 both read as no value), so those are decoded and compared.
        modTrendFile::FileRecord prev, rec;
        // The record before is looked at again after the next NextBytes call, so the reader has to
        // keep those bytes valid for at least one further record.
        const char* prevBytes = nullptr;
        qint64 prevAvailable = 0;
        bool prevChange = true;
        for (qint32 r = 0; r < n && k < kValueRows; ++r) {
            qint64 available = 0;
            const char* bytes = reader.NextBytes(available);
            // No bytes means the end or a read error; Failed() after the loop tells the two apart.
            if (!bytes)
                break;
            if (!condensed) {
                modTrendFile::TrendFileReader::Decode(bytes, available, rec);
                store(rec);
                continue;
            }
            // The first row and the file's last record are kept; around them the record before counts as
            // kept too, so it is not added a second time.
            const bool edge = k == 0 || r == n - 1;
            bool change = edge;
            bool decoded = false;
            if (!edge) {
                // Both records must be whole before memcmp may run over the full length. The date
                // in front is skipped, since it would make records with equal values look
                // different.
                if (available >= modTrendFile::kRecordSize && prevAvailable >= modTrendFile::kRecordSize
                    && std::memcmp(bytes + modTrendFile::kDateSize, prevBytes + modTrendFile::kDateSize,
                                   modTrendFile::kRecordSize - modTrendFile::kDateSize) == 0) {
                    // The value bytes are equal, so testing one record for a NaN covers both.
                    change = modTrendFile::TrendFileReader::HoldsNaN(bytes);
                } else {
                    modTrendFile::TrendFileReader::Decode(bytes, available, rec);
                    modTrendFile::TrendFileReader::Decode(prevBytes, prevAvailable, prev);
                    decoded = true;
                    change = rec.values != prev.values;
                }
            }
            // A change also brings in the last record of the flat stretch before it, so a drawn
            // line steps instead of sloping. With values 5, 5, 5, 7, 7, 7 in records 0 to 5,
            // record 0 is kept as the first, record 3 differs and brings record 2 with it, and
            // record 5 is kept as the last: rows 0, 2, 3 and 5.
            if (change && !prevChange && !edge) {
                if (!decoded)
                    modTrendFile::TrendFileReader::Decode(prevBytes, prevAvailable, prev);
                store(prev);
            }
            if (change) {
                if (!decoded)
                    modTrendFile::TrendFileReader::Decode(bytes, available, rec);
                store(rec);
            }
            prevBytes = bytes;
            prevAvailable = available;
            prevChange = change;
        }
        // Tested before the counts are set, so a broken read is never passed off as a shorter log.
        if (reader.Failed())
            return Fail(::modMain::GetMessage(30373, {file.fileName()}));
        m_DataCount = k;
        m_ValueCount = k;
    }

    platform::DbQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT SeqNo, Datetimes, Gas1Event, Gas2Event, Gas3Event, Gas4Event FROM Interval_Event "
                                "WHERE RelNo = ? AND BaseDate = ? ORDER BY SeqNo"),
                 {m_SeqNo, m_head.Dates.toIsoText()}))
        return Fail(db.lastError());
    qint32 j = 0;
    // The table's limit is tested first, so no row is fetched that could not be placed.
    while (j < kEventRows && q.next()) {
        IntervalEventRow& row = eventRow(j);
        row.RowSeqNo = q.value(0).toLongLong();
        bool ok = false;
        const OleDate at = OleDate::fromIsoText(q.value(1).toString(), &ok);
        // An event whose date is null or cannot be read is still kept, with the present time.
        row.DateTimes = q.value(1).isNull() || !ok ? OleDate::now() : at;
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g) {
            const QVariant v = q.value(2 + g);
            // A null column becomes the no-value mark and so stays distinct from a stored 0.
            row.GasEvent[static_cast<size_t>(g)] = v.isNull() ? kNoValue : v.toFloat();
        }
        ++j;
    }
    // next() gives False at the end and on an error alike, so the query is asked afterwards.
    if (q.failed())
        return Fail(db.lastError());
    if (j > 0)
        m_EventCount = j;
    return true;
}
