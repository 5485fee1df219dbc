// A started main window whose database holds the logs a test stores: trends and histories through their
// record classes, event logs and sensor histories as rows (no part of the program writes the latter).
#pragma once

#include "MainWindowFixture.h"
#include "tests/logger/logs/HistoryEventPages.h"

#include "graph/uclMvkGraph.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include <QComboBox>
#include <QGroupBox>

#include <array>
#include <vector>

namespace browsefixture {

// Stores logs in a started main window's database and reads back what its browse page shows. A
// test fills an IntervalSpec or AlarmSpec, or passes detector pages or plain rows, to one of the
// storing methods, and gets back the log's SeqNo in Log_Head, or -1. That number goes to Open
// together with the log's kind, after which the grids, the graph and the zoom list can be read.
// The storing methods share the window's app context and one instrument, so the window finds the
// logs in its own database and data folder.
inline const OleDate kStart = OleDate::fromParts(2024, 3, 5, 10, 0, 0);

// An OleDate counts in days, so seconds are divided by 86400: 360 seconds after kStart adds 1/240
// of a day and gives 10:06:00.
inline OleDate At(OleDate start, qint64 seconds) { return OleDate(start.value() + double(seconds) / 86400.0); }

// A gas as a log holds it.
inline GasListRecord Gas(const char* name, const char* unit, float full, qint16 point, bool enable = true)
{
    GasListRecord g;
    g.Name = QString::fromLatin1(name);
    g.Unit = QString::fromLatin1(unit);
    g.Full = full;
    g.Point = point;
    g.Enable = enable;
    // The limits follow from the full scale: 100 gives a warning of 10, an alarm of 20, a STEL of
    // 25 and a TWA of 12.5. A test that needs other limits, or extremes and an average, sets them
    // on the record afterwards.
    g.Warning = full / 10;
    g.Alarm = full / 5;
    g.Stel = full / 4;
    g.Twa = full / 8;
    return g;
}

// The order matters: a gas's place here, from 0, is the index that value rows and TrendEvent::gas
// use.
inline std::array<GasListRecord, 4> FourGases()
{
    return {Gas("CH4", "%LEL", 100, 0), Gas("OXY", "VOL%", 25, 1), Gas("H2S", "ppm", 30, 1), Gas("CO", "ppm", 500, 0)};
}

struct TrendEvent
{
    qint64 second; // from the start
    int gas;       // 0 to 3
    qint32 code;
};

// An interval trend: one value row a second from the start, events at their seconds.
struct IntervalSpec
{
    QString name = QStringLiteral("iv05100000_A1234");
    QString serial = QStringLiteral("A1234");
    std::array<GasListRecord, 4> gases = FourGases();
    // When this is empty no trend file is opened, and the log is stored from its header, gases and
    // events alone.
    std::vector<std::array<float, 4>> rows;
    std::vector<TrendEvent> events;
    OleDate start = kStart;
    OleDate last = OleDate::noDate();
    qint32 interval = 1;
};

struct AlarmSpec
{
    QString name = QStringLiteral("al05100000_A1234");
    QString serial = QStringLiteral("A1234");
    std::array<GasListRecord, 4> gases = FourGases();
    // At one row a second, 721 rows run from second 0 to second 720, so second 360 is the middle
    // row.
    int rows = 721;
    qint16 sampling = 0;
    OleDate start = kStart;
    // The value of gas g in row r; a ramp by default.
    std::function<float(int, int)> value = [](int r, int g) { return float((r + g) % 20); };
};

struct BrowseFixture : MainWindowFixture
{
    clsInstrument instrument;

    // The window starts in the language given: its captions are read at the start.
    explicit BrowseFixture(platform::Language language = platform::Language::English)
    {
        platform::SetLanguage(language);
        // QVERIFY returns from the function it stands in on failure. Inside the lambda that ends
        // only the check, and the constructor still goes on to set up the instrument.
        [this] { QVERIFY(window->Form_Load()); }();
        instrument.setRomNumber(1);
    }

    // The month folder of a log, such as "03/24" for kStart; it serves both as the header's
    // FolderID and as part of the trend file's path.
    QString Folder(OleDate start) const { return start.toDateTime().toString(QStringLiteral("MM/yy")); }

    // Stores the trend and returns its SeqNo (-1 on failure).
    qint64 Store(const IntervalSpec& spec)
    {
        clsInterval r(app);
        r.setInstrument(&instrument);
        LogHeader& h = r.Header();
        h.Names = spec.name;
        h.FolderID = Folder(spec.start);
        h.Dates = spec.start;
        h.Last = spec.last;
        h.SerialNo = spec.serial;
        h.StationID = QStringLiteral("ST-1");
        h.UserID = QStringLiteral("USER-1");
        h.Interval = spec.interval;
        for (int g = 0; g < 4; ++g)
            r.Gases()[size_t(g)] = spec.gases[size_t(g)];
        // The folder is made before the stage opens a file whose path lies in it.
        if (!DumpHeader::MakeTrendFolder(app.DataFolder, h.FolderID))
            return -1;
        if (!spec.rows.empty()) {
            modTrendFile::TrendFileWriter* file =
                r.Stage().Open(DumpHeader::TrendFilePath(app.DataFolder, h.FolderID, h.Names));
            if (!file)
                return -1;
            // The file counts rows and gases from 1, the spec from 0: rows[2][0] is put as row 3
            // of gas 1 at start plus 2 seconds. The step stays one second whatever spec.interval
            // says.
            for (size_t k = 0; k < spec.rows.size(); ++k)
                for (int g = 0; g < 4; ++g)
                    if (!file->Put(qint32(k) + 1, qint16(g + 1), spec.rows[k][size_t(g)], At(spec.start, qint64(k))))
                        return -1;
        }
        // Events keep the gas index from 0, unlike the trend file's gas numbers, and must be added
        // before Update stores the record.
        for (const TrendEvent& e : spec.events)
            r.AddEvents(e.gas, At(spec.start, e.second), e.code, spec.start);
        if (!r.Update())
            return -1;
        return LastSeqNo();
    }

    qint64 Store(const AlarmSpec& spec)
    {
        clsAlarm r(app);
        r.setInstrument(&instrument);
        LogHeader& h = r.Header();
        h.Names = spec.name;
        h.FolderID = Folder(spec.start);
        // The log is dated 360 seconds into its trace, while the folder follows the start. A trace
        // begun shortly before midnight at a month's end therefore stays in the earlier month's
        // folder.
        h.Dates = At(spec.start, 360);
        h.SerialNo = spec.serial;
        h.StationID = QStringLiteral("ST-1");
        h.UserID = QStringLiteral("USER-1");
        h.Interval = 1;
        h.Sampling = spec.sampling;
        for (int g = 0; g < 4; ++g)
            r.Gases()[size_t(g)] = spec.gases[size_t(g)];
        if (!DumpHeader::MakeTrendFolder(app.DataFolder, h.FolderID))
            return -1;
        modTrendFile::TrendFileWriter* file = r.Stage().Open(DumpHeader::TrendFilePath(app.DataFolder, h.FolderID, h.Names));
        if (!file)
            return -1;
        for (int k = 0; k < spec.rows; ++k)
            for (int g = 0; g < 4; ++g)
                if (!file->Put(k + 1, qint16(g + 1), spec.value(k, g), At(spec.start, k)))
                    return -1;
        if (!r.Update())
            return -1;
        return LastSeqNo();
    }

    // A history from detector pages, one page (and one stored entry) per date; OXY's full scale in tenths.
    qint64 StoreHistory(const QList<QByteArray>& records, const QList<QByteArray>& dates, quint16 oxyFull = 250)
    {
        dumpimage::Header h;
        h.serialNo = "A1234";
        h.gases = {dumpimage::Gas(0x02, "CH4", 0x10, 100), dumpimage::Gas(0x03, "OXY", 0x01, oxyFull)};
        // Each page goes through a fresh clsHistory, and dates needs at least as many items as
        // records. If a later page fails the result is -1, though the pages before it have already
        // been updated.
        for (qsizetype k = 0; k < records.size(); ++k) {
            h.start = dates[k];
            clsHistory r(app);
            r.setInstrument(&instrument);
            const QByteArray page = dumpimage::LogPage(h, records[k]);
            int pos = 0;
            if (!r.SetHeader(page, pos))
                return -1;
            pos += 2;
            // SetData moves pos on past what it has read; the byte 0xFF in place of a next entry
            // ends the page.
            while (quint8(page[pos]) != 0xFF)
                if (!r.SetData(page, pos))
                    return -1;
            if (!r.HistoryUpdate())
                return -1;
        }
        return LastSeqNo();
    }

    // A Log_Head row of an event kind or sensor history, with detail rows (values in column order after
    // SeqNo and RelNo).
    qint64 StoreRows(qint64 seqNo, qint32 types, const QString& table, const QStringList& columns,
                     const QList<QVariantList>& rows)
    {
        platform::Db db(app.DatabasePath);
        if (!db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, Dates) "
                                    "VALUES (?, ?, ?, 'B777', 'ST-9', 'USER-9', '2024-03-06 08:00:00')"),
                     {seqNo, types, table}))
            return -1;
        // Detail rows continue the table's own numbering, from 1 when it is empty, so several logs
        // can share a table.
        const qint64 first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1").arg(table)).toLongLong();
        // Two marks stand for SeqNo and RelNo, then one for each column: three columns make five
        // marks, and each row must bring three values.
        QString marks = QStringLiteral("?, ?");
        for (qsizetype c = 0; c < columns.size(); ++c)
            marks += QStringLiteral(", ?");
        for (qsizetype k = 0; k < rows.size(); ++k) {
            // RelNo holds the head row's SeqNo and so ties the detail row to its log.
            QVariantList values{first + k, seqNo};
            values += rows[k];
            if (!db.exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, %2) VALUES (%3)")
                             .arg(table, columns.join(QStringLiteral(", ")), marks),
                         values))
                return -1;
        }
        return seqNo;
    }

    // Takes the highest number, so it names the log just stored only if that log was numbered
    // above those already there, including numbers a test chose for StoreRows. An empty table
    // gives 0.
    qint64 LastSeqNo() const
    {
        platform::Db db(app.DatabasePath);
        return db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_Head")).toLongLong();
    }

    // Opens the log as "View Data" does.
    void Open(qint32 kind, qint64 seqNo) { window->Browse().cmdDetail_Click(kind, seqNo); }

    platform::Grid& Table() const { return *window->Browse().vfgBrowse; }
    platform::Grid& Summary() const { return *window->Browse().vfgSummary; }
    uclMvkGraph& Graph() const { return *window->Browse().mvkGraph; }

    QStringList Row(const platform::Grid& grid, int row) const
    {
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(row, c);
        return out;
    }

    QStringList ZoomSteps() const
    {
        QStringList out;
        for (int k = 0; k < window->Browse().cmbBrowse->count(); ++k)
            out << window->Browse().cmbBrowse->itemText(k);
        return out;
    }
};

} // namespace browsefixture
