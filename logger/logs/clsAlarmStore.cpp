// The alarm-trend record's store (Log_Head and Alarm_Data) and its reload for the views.
#include "logger/logs/clsAlarm.h"
#include "messages/Messages.h"

#include "instrument/modTrendFile.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/TrendStore.h"
#include "platform/Db.h"

#include <QFile>
#include <QFileInfo>

namespace {

} // namespace

// Called back by TrendStore::Store inside its transaction, once the Log_Head row exists; false
// makes the store refuse the whole log. The rows come from m_rows and not from the trend file, and
// SetData fills neither m_rows nor m_DataCount.
bool clsAlarm::StoreDetailRows(platform::Db& db, qint64 seqNo, QString* error) const
{
    DetailRows rows(db, QStringLiteral("Alarm_Data"), seqNo,
                    {QStringLiteral("Datetimes"), QStringLiteral("Gas1Value"), QStringLiteral("Gas2Value"),
                     QStringLiteral("Gas3Value"), QStringLiteral("Gas4Value")});
    if (!rows.Start(error))
        return false;
    // setDataCount lets negative counts through and a reload can set 721, so the count is held to
    // the array: -5 writes no rows, 721 writes all of them.
    const int count = qBound(0, m_DataCount, kRows);
    for (int i = 0; i < count; ++i) {
        const AlarmSampleRow& r = m_rows[static_cast<size_t>(i)];
        QVariantList v{r.DateTimes.toIsoText()};
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
            v << r.Value[static_cast<size_t>(g)];
        if (!rows.Add(v, error))
            return false;
    }
    return true;
}

bool clsAlarm::Update()
{
    // True here does not mean stored: a spoiled log is skipped with its staged file deleted, and
    // m_Error remains the sign of it.
    if (m_Error) {
        m_stage->Discard();
        return true;
    }
    // Fields are given by position and must follow the order in TrendStore::Log. m_head goes in by
    // reference, so Store writes Dcount back into this record.
    const TrendStore::Log log{
        m_DatabasePath,
        m_ctx.DataFolder,
        LogHeadRow::RowClass::AlarmTrend,
        LogHeadRow::LogType::AlarmTrend,
        m_head,
        std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases),
        m_Instrument,
        *m_stage,
        // Without a name there is no file to count: the count stays.
        [this](qint64 records) { return m_head.Names.isEmpty() ? qint64(m_head.Dcount) : records; },
        [this](platform::Db& db, qint64 seqNo, QString* error) { return StoreDetailRows(db, seqNo, error); },
        {QStringLiteral("Alarm_Data")},
        [this](const QString& line) { SetSerialLog(line); },
        m_StoreRun};
    QString why;
    // A log already stored whole also counts as success, as no stored flag is asked for. On
    // failure Store has already deleted the staged file, and m_Error makes a later Update skip the
    // log.
    if (!TrendStore::Store(log, nullptr, &why)) {
        m_Error = true;
        return Fail(why);
    }
    return true;
}

bool clsAlarm::ReLoad()
{
    // No database file leaves the record unchanged and is no error, unlike a database that will
    // not open.
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    QString why;
    // Has to come before OpenStored, which finds the trend file by the FolderID and Names read
    // here.
    if (!LogHeadRow::Read(db, m_SeqNo, LogHeadRow::RowClass::AlarmTrend, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), nullptr, nullptr, &why))
        return Fail(why);
    QFile file;
    if (!TrendStore::OpenStored(m_ctx.DataFolder, m_head, file, [this](const QString& line) { SetSerialLog(line); },
                                &why))
        return Fail(why);
    modTrendFile::TrendFileReader reader(file);
    const qint32 records = reader.Count();
    // A longer file is cut, not refused: of 800 records the first 721 are loaded and the serial
    // log gets a line.
    if (records > kRows)
        SetSerialLog(::modMain::GetMessage(30684, {m_head.Names, records, kRows}));
    const int rows = qMin(records, kRows);
    modTrendFile::FileRecord rec;
    for (int r = 0; r < rows; ++r) {
        if (!reader.Next(rec))
            return Fail(::modMain::GetMessage(30373, {file.fileName()}));
        AlarmSampleRow& row = m_rows[static_cast<size_t>(r)];
        row.RowNo = r;
        row.DateTimes = rec.date;
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g)
            row.Value[static_cast<size_t>(g)] = rec.values[static_cast<size_t>(g)];
    }
    // Set directly because setDataCount would cap 721 at 720. It comes last, so a failed read
    // leaves the old count; rows past the new count are not cleared.
    m_DataCount = rows;
    return true;
}
