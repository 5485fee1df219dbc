// Stored logs of two detectors over three months, every kind, with detail rows and trend files, in a
// temporary folder: the data page's tree, list and deletion run against it.
#pragma once

#include "LogDbFixture.h"

#include <QFileInfo>

// Fills a log database with fourteen known logs and lets a test count what remains of them. Logs()
// is the one source: for each entry the constructor inserts a head row, two rows in each detail
// table of its type and, for types 1 and 2, a trend file. A log's SeqNo is repeated as RelNo in
// its detail rows, which is how DetailRows finds them. The counting methods query the database or
// disk anew on each call, so they see what other code has changed since.
struct StoredLog
{
    qint64 SeqNo;
    qint32 Types;
    QVariant SerialNo;
    QVariant StationID;
    QVariant UserID;
    QString FolderID;
    QString Names;
    // Stays last because the rows in Logs() are filled by position; those that leave it out get 0.
    qint32 Sampling = 0;
};

struct DataPageFixture : LogDbFixture
{
    // Detector 1: SN0001 / ST-A / USER1. Detector 2: SN0002 / O'Brien / a blank user.
    static std::vector<StoredLog> Logs()
    {
        const QVariant s1 = QStringLiteral("SN0001"), t1 = QStringLiteral("ST-A"), u1 = QStringLiteral("USER1");
        // The apostrophe would end an SQL literal early if pasted in unescaped, and the user of
        // two spaces is neither null nor empty.
        const QVariant s2 = QStringLiteral("SN0002"), t2 = QStringLiteral("O'Brien"), u2 = QStringLiteral("  ");
        return {
            {11, 1, s1, t1, u1, "08/09", "iv_c"},
            {12, 1, s1, t1, u1, "08/09", "iv_a", 1},
            {13, 1, s1, t1, u1, "08/09", "iv_b", 2},
            {14, 10, s1, t1, u1, "08/09", "bump"},
            {15, 2, s1, t1, u1, "08/09", "al_1"},
            {16, 2, s1, t1, u1, "08/09", "al_2", 2},
            {17, 3, s1, t1, u1, "08/09", "cal"},
            {18, 5, s1, t1, u1, "08/09", "aev"},
            {19, 6, s1, t1, u1, "08/09", "tev"},
            {20, 7, s1, t1, u1, "08/09", "pev"},
            {21, 8, s1, t1, u1, "08/09", "sen"},
            {22, 1, s1, t1, u1, "09/09", "iv_sep"},
            {31, 5, s2, t2, u2, "08/09", "aev2"},
            {32, 2, s2, t2, u2, "10/09", "al_oct"},
        };
    }

    static QStringList DetailTablesOf(qint32 types)
    {
        switch (types) {
        case 1:
            return {"Interval_Data", "Interval_Event"};
        case 2:
            return {"Alarm_Data"};
        case 3:
            return {"cHistory"};
        case 5:
            return {"Alarm_Event"};
        case 6:
            return {"Trouble_Event"};
        case 7:
            return {"Power_Event"};
        case 8:
            return {"SensorHistory"};
        // Type 10 arrives here, but so would any number without a case of its own.
        default:
            return {"Bump"};
        }
    }

    static QStringList AllDetailTables()
    {
        // Has to name each table DetailTablesOf can return, as DetailRows counts in no others and
        // would miss rows left elsewhere.
        return {"Interval_Data", "Interval_Event", "Alarm_Data",  "cHistory",     "Alarm_Event",
                "Trouble_Event", "Power_Event",    "SensorHistory", "Bump"};
    }

    explicit DataPageFixture(bool fill = true)
    {
        // The base constructor has already run, so the database is still set up, just without
        // these logs.
        if (!fill)
            return;
        for (const StoredLog& log : Logs())
            AddLog(log);
        Add(QStringLiteral("cLatestHist"), {{"SerialNo", "SN0001"}});
        Add(QStringLiteral("cLatestBumpHist"), {{"SerialNo", "SN0001"}});
    }

    void AddLog(const StoredLog& log) const
    {
        // All heads share one date, even those in folders 09/09 and 10/09, so only FolderID tells
        // the months apart.
        Add(QStringLiteral("Log_Head"), {{"SeqNo", log.SeqNo},
                                         {"Types", log.Types},
                                         {"SerialNo", log.SerialNo},
                                         {"StationID", log.StationID},
                                         {"UserID", log.UserID},
                                         {"FolderID", log.FolderID},
                                         {"Names", log.Names},
                                         {"Sampling", log.Sampling},
                                         {"Dates", "2009-08-01 10:00:00"}});
        // Log 11 has type 1 and gets two rows in each of two tables, so DetailRows(11) starts at
        // 4; log 14 starts at 2, both in Bump.
        for (const QString& table : DetailTablesOf(log.Types)) {
            for (int i = 0; i < 2; ++i)
                Add(table, {{"RelNo", log.SeqNo}});
        }
        // Ten records without gas values, which makes 240 zero bytes.
        if (log.Types == 1 || log.Types == 2)
            WriteTrendFile(log.FolderID, log.Names, 10, {});
    }

    qint64 Count(const QString& table, const QString& where = {}) const
    {
        platform::Db db(DatabasePath);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
            .toLongLong();
    }

    // Detail rows of one log over every table.
    qint64 DetailRows(qint64 seqNo) const
    {
        qint64 n = 0;
        for (const QString& table : AllDetailTables())
            n += Count(table, QStringLiteral("RelNo = %1").arg(seqNo));
        return n;
    }

    bool HasHead(qint64 seqNo) const { return Count(QStringLiteral("Log_Head"), QStringLiteral("SeqNo = %1").arg(seqNo)) == 1; }

    bool HasTrendFile(const StoredLog& log) const
    {
        return QFileInfo::exists(DumpHeader::TrendFilePath(DataFolder, log.FolderID, log.Names));
    }

    static StoredLog LogOf(qint64 seqNo)
    {
        for (const StoredLog& log : Logs()) {
            if (log.SeqNo == seqNo)
                return log;
        }
        // An unknown number gives a log with SeqNo 0 and empty texts, not a failure.
        return {};
    }
};
