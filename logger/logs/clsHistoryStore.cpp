// The history record's store (Log_Head, cHistory, Bump) and its reload for the views.
#include "logger/logs/clsHistory.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/LogHeadRow.h"
#include "platform/Db.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// What sets the two kinds apart in the database: the type code and name of the Log_Head row, and
// the table that takes the detail rows.
struct KindTable
{
    qint32 types;
    const char* names;
    const char* table;
};

KindTable tableOf(HistoryKind kind)
{
    if (kind == HistoryKind::BumpTest)
        return {LogHeadRow::LogType::BumpTest, "Bump Test", "Bump"};
    return {LogHeadRow::LogType::Calibration, "Calibration Histories", "cHistory"};
}

// Detail columns after SeqNo and RelNo: identities and dates, then per gas its definition and results.
QStringList detailColumns(bool bump)
{
    // StoreKind builds its value list in exactly this order; a column added or moved here needs
    // the same change there.
    QStringList c{QStringLiteral("UserID"), QStringLiteral("StationID"), QStringLiteral("SerialNo"),
                  QStringLiteral("WriteDates"), QStringLiteral("Dates")};
    // Column numbers start at 1 while slots start at 0: slot 0 is stored in Gas1Name, Gas1Before
    // and so on. A gas takes seven columns, or eight with the judgement of a bump test.
    for (int g = 1; g <= LogHeadRow::kStoredGases; ++g) {
        for (const char* n : {"Name", "Desit", "Point", "Unit", "Enable", "Before", "After"})
            c << QStringLiteral("Gas%1%2").arg(g).arg(QLatin1String(n));
        if (bump)
            c << QStringLiteral("Gas%1Judge").arg(g);
    }
    return c;
}

} // namespace

bool clsHistory::StoreKind(platform::Db& db, HistoryKind kind, QString* error) const
{
    const KindTable t = tableOf(kind);
    const bool bump = kind == HistoryKind::BumpTest;

    // The detector's row of this kind is replaced under its own SeqNo.
    LogHeader head = m_head;
    // The changes go to the copy, so m_head keeps the page's own date and the second kind starts
    // from the same header.
    head.Names = QLatin1String(t.names);
    // The header row carries the time of storing; the detail rows below keep the dates of their
    // results.
    head.Dates = OleDate::now();
    head.FolderID = QLatin1String(LogHeadRow::kUnnamedFolderId);
    head.Sampling = bump ? 1 : 0;
    // Filled by StoreOwn with the number the header was stored under, which then ties the detail
    // rows to it.
    qint64 seqNo = -1;
    if (!LogHeadRow::StoreOwn(db, LogHeadRow::RowClass::History, t.types, head,
                              std::span<const GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), m_Instrument,
                              LogHeadRow::Renewal::Replace, seqNo, nullptr, error))
        return false;

    // Dates is the column that decides whether a row is already stored, so the key given to AddNew
    // must be the date in the same text form as the stored value.
    DetailRows rows(db, QLatin1String(t.table), seqNo, detailColumns(bump), {QStringLiteral("Dates")});
    if (!rows.Start(error))
        return false;
    const QVariantList identity = LogHeadRow::Identity(m_head);
    for (int i = 0; i < m_Dcount; ++i) {
        const Row& row = m_rows[static_cast<size_t>(i)];
        // Rows of the other kind belong to another table with other columns; HistoryUpdate makes a
        // separate call for them.
        if (row.kind != kind)
            continue;
        // A date already stored under this header is not stored again.
        const QString date = row.date.toIsoText();
        // Two dates follow the identities: first the time of writing (WriteDates), then the date
        // of the result (Dates).
        QVariantList v = identity + QVariantList{OleDate::now().toIsoText(), date};
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g) {
            const GasListRecord& gas = m_gases[static_cast<size_t>(g)];
            const HistoryCell& c = row.cells[static_cast<size_t>(g)];
            v << gas.Name << gas.Desit << static_cast<int>(gas.Point) << gas.Unit << gas.Enable << c.Before << c.After;
            if (bump)
                v << static_cast<int>(c.Judge);
        }
        // The date is passed twice, as the key to look for and inside the values. A failure ends
        // the whole store, since the caller then returns without committing.
        if (!rows.AddNew({date}, v, error))
            return false;
    }
    return true;
}

bool clsHistory::HistoryUpdate()
{
    if (!m_Instrument)
        return Fail(::modMain::GetMessage(30687, {m_Key}));
    // A missing file is an error when storing, whereas ReLoad takes it as nothing to read.
    if (!QFileInfo(m_DatabasePath).isFile())
        return Fail(::modMain::GetMessage(30370, {m_DatabasePath}));
    bool calibration = false;
    bool bump = false;
    // The conditional picks one of the two flags and sets it. A record with rows of both kinds
    // sets both, and StoreKind then runs once for each.
    for (int i = 0; i < m_Dcount; ++i)
        (m_rows[static_cast<size_t>(i)].kind == HistoryKind::BumpTest ? bump : calibration) = true;
    // A history without rows still renews the header of its kind.
    if (!calibration && !bump)
        (m_head.Sampling != 0 ? bump : calibration) = true;

    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    // Declared after db, so it is destroyed first, while the connection still stands. Both kinds
    // share it: a failure in the second returns before the commit, so the first is not kept alone.
    platform::DbTransaction tx(db);
    if (!tx.isActive())
        return Fail(db.lastError());
    QString why;
    if (calibration && !StoreKind(db, HistoryKind::Calibration, &why))
        return Fail(why);
    if (bump && !StoreKind(db, HistoryKind::BumpTest, &why))
        return Fail(why);
    if (!tx.commit())
        return Fail(db.lastError());
    return true;
}

bool clsHistory::ReLoad()
{
    if (!QFileInfo(m_DatabasePath).isFile())
        return true;
    platform::Db db(m_DatabasePath, m_StoreRun);
    if (!db.isOpen())
        return Fail(db.lastError());
    bool found = false;
    qint32 types = 0;
    QString why;
    // Besides the header and gases this yields the type code, which decides the table and the
    // columns read below.
    if (!LogHeadRow::Read(db, m_SeqNo, LogHeadRow::RowClass::History, m_head,
                          std::span<GasListRecord>(m_gases.data(), LogHeadRow::kStoredGases), &found, &types, &why))
        return Fail(why);

    // Without a header row the rows are looked for in Bump.
    const bool bump = types != LogHeadRow::LogType::Calibration;
    const QString table = QLatin1String(bump ? "Bump" : "cHistory");
    // The reading loop takes the values by position, so its order must match this list. Dates is
    // value 0; the second gas has values 4 to 6 for a calibration and 5 to 8 for a bump test.
    QStringList columns{QStringLiteral("Dates")};
    for (int g = 1; g <= LogHeadRow::kStoredGases; ++g) {
        columns << QStringLiteral("Gas%1Before").arg(g) << QStringLiteral("Gas%1After").arg(g)
                << QStringLiteral("Gas%1Name").arg(g);
        if (bump)
            columns << QStringLiteral("Gas%1Judge").arg(g);
    }
    platform::DbQuery q = db.newQuery();
    // The newest rows when more are stored than the record holds.
    if (!db.exec(q,
                 QStringLiteral("SELECT %1 FROM %2 WHERE RelNo = ? %3 LIMIT %4")
                     .arg(columns.join(QStringLiteral(", ")), table, QLatin1String(kNewestFirst))
                     .arg(kRows),
                 {m_SeqNo}))
        return Fail(db.lastError());
    // A null column reads as kNoValue, so a missing reading is not mistaken for a measured 0.
    const auto real = [](const QVariant& v) { return v.isNull() ? kNoValue : v.toFloat(); };
    int n = 0;
    // The bound is tested before the next row is fetched, so the table cannot be overrun whatever
    // the query returns.
    while (n < kRows && q.next()) {
        // Rows are overwritten in place from row 0; m_DataCount, not m_Dcount, tells afterwards
        // how many were loaded.
        Row& row = m_rows[static_cast<size_t>(n)];
        bool ok = false;
        const OleDate date = OleDate::fromIsoText(q.value(0).toString(), &ok);
        // A null or unreadable date is replaced by the current time, so the row is still shown.
        row.date = q.value(0).isNull() || !ok ? OleDate::now() : date;
        row.kind = bump ? HistoryKind::BumpTest : HistoryKind::Calibration;
        int c = 1;
        for (int g = 0; g < LogHeadRow::kStoredGases; ++g) {
            HistoryCell& cell = row.cells[static_cast<size_t>(g)];
            cell.Before = real(q.value(c++));
            cell.After = real(q.value(c++));
            const QVariant name = q.value(c++);
            cell.GasName = name.isNull() ? QString() : name.toString();
            if (bump) {
                const QVariant judge = q.value(c++);
                // A null judgement becomes -101, which keeps it apart from the stored 0 of a row
                // without one.
                cell.Judge = judge.isNull() ? qint16(kNoValue) : static_cast<qint16>(judge.toInt());
            }
        }
        ++n;
    }
    // next() gives false at the end of the rows and on an error alike; this tells the two apart
    // before the count is taken over.
    if (q.failed())
        return Fail(db.lastError());
    // A header without rows shows none, never the rows of the history loaded before.
    if (n > 0 || found)
        m_DataCount = n;
    return true;
}
