// Trend logs made in memory for the trend report tests: an interval trend of given rows and an alarm trend
// of given samples, four gases with names, full scales and decimals.
#pragma once

#include "instrument/clsInstrument.h"
#include "instrument/modTrendFile.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/TrendFileStage.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsInterval.h"
#include "tests/logger/print/PrintFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace printtest {

// The lists below fill this by position, so the order of the fields counts. A gas is enabled
// unless the fifth value says otherwise.
struct GasDef
{
    QString name;
    float full;
    qint16 point;
    QString unit;
    bool enable = true;
};

// The position in the list is the gas slot: HC is 0 and CO is 3. point is the number of decimals,
// so OXY and H2S have one.
inline std::vector<GasDef> FourGases()
{
    return {{QStringLiteral("HC"), 100.0f, 0, QStringLiteral("%LEL")},
            {QStringLiteral("OXY"), 25.0f, 1, QStringLiteral("vol%")},
            {QStringLiteral("H2S"), 30.0f, 1, QStringLiteral("ppm")},
            {QStringLiteral("CO"), 150.0f, 0, QStringLiteral("ppm")}};
}

// Slots beyond the list keep what they held. The index is not checked, so defs must not be longer
// than kSlotCount.
inline void SetGases(std::array<GasListRecord, DumpHeader::kSlotCount>& gases, const std::vector<GasDef>& defs)
{
    for (size_t g = 0; g < defs.size(); ++g) {
        GasListRecord& r = gases[g];
        r.Name = defs[g].name;
        r.Full = defs[g].full;
        r.Point = defs[g].point;
        r.Unit = defs[g].unit;
        r.Enable = defs[g].enable;
    }
}

inline void SetHeader(LogHeader& h, const QString& name, OleDate start)
{
    h.Names = name;
    h.Dates = start;
    h.SerialNo = QStringLiteral("SN-0042");
    h.StationID = QStringLiteral("ST-7");
    h.UserID = QStringLiteral("USER-3");
    // The same ten seconds that RowTime puts between rows; change both together.
    h.Interval = 10;
}

// An OleDate value counts days, and a day has 86400 seconds: row 360 lies 3600 seconds, or one
// hour, after start.
inline OleDate RowTime(OleDate start, int i)
{
    return OleDate(start.value() + i * 10.0 / 86400.0);
}

// rows[i] holds the four gas values of row i, ten seconds apart from start.
inline std::unique_ptr<clsInterval> MakeInterval(AppContext& ctx, const std::vector<std::array<float, 4>>& rows,
                                                 const std::vector<GasDef>& gases = FourGases(),
                                                 OleDate start = OleDate::fromParts(2024, 5, 1, 8, 0, 0))
{
    auto log = std::make_unique<clsInterval>(ctx);
    SetHeader(log->Header(), QStringLiteral("Tank 3"), start);
    SetGases(log->Gases(), gases);
    // Writes four slots per row whatever gases holds, disabled ones included. Without rows the log
    // keeps only its header and gases.
    for (size_t i = 0; i < rows.size(); ++i)
        for (int g = 0; g < 4; ++g)
            log->AddValue(g, RowTime(start, int(i)), rows[i][size_t(g)]);
    return log;
}

// Fills the log through its setters, without a database or a trend file; MakeStoredAlarm takes the
// longer way.
inline std::unique_ptr<clsAlarm> MakeAlarm(AppContext& ctx, int samples, const std::vector<GasDef>& gases = FourGases(),
                                           OleDate start = OleDate::fromParts(2024, 5, 2, 9, 0, 0))
{
    auto log = std::make_unique<clsAlarm>(ctx);
    SetHeader(log->Header(), QStringLiteral("Alarm 1"), start);
    SetGases(log->Gases(), gases);
    log->setDataCount(samples);
    for (int i = 0; i < samples; ++i) {
        log->setDateTimes(i, RowTime(start, i));
        // The four gases share a sawtooth from 0 to 19: sample 25 has the value 5. It stays below
        // 25, the lowest full scale of FourGases().
        for (int g = 0; g < 4; ++g)
            log->setValue(g, i, float(i % 20));
    }
    return log;
}

// A full alarm trend of 721 samples as the views get it: stored in the database and its trend file, then
// reloaded (the reload fills the row after the 720 the getters reach). value(row, gas) gives each sample.
inline std::unique_ptr<clsAlarm> MakeStoredAlarm(AppContext& ctx, const std::function<float(int, int)>& value,
                                                 const std::vector<GasDef>& gases = FourGases(),
                                                 OleDate start = OleDate::fromParts(2024, 5, 2, 9, 0, 0))
{
    constexpr int kFull = clsAlarm::kRows;
    // Set only when empty, so a folder chosen by the test is kept. The change stays in ctx after
    // the return.
    if (ctx.DataFolder.isEmpty())
        ctx.DataFolder = ctx.AppFolder + QStringLiteral("/Data");
    // Declared before stored, which gets its address, so that it is destroyed after it.
    clsInstrument instrument;
    instrument.setRomNumber(1);
    clsAlarm stored(ctx);
    stored.setInstrument(&instrument);
    SetHeader(stored.Header(), QStringLiteral("al05020900_SN-0042"), start);
    // Derived from the start, so 2 May 2024 gives "05/24". The folder and the file path below are
    // both built from it, so it has to be set first.
    stored.Header().FolderID = start.toDateTime().toString(QStringLiteral("MM/yy"));
    SetGases(stored.Gases(), gases);
    if (!DumpHeader::MakeTrendFolder(ctx.DataFolder, stored.Header().FolderID))
        return nullptr;
    // The writer is handed out as a plain pointer and is not deleted here.
    modTrendFile::TrendFileWriter* file = stored.Stage().Open(
        DumpHeader::TrendFilePath(ctx.DataFolder, stored.Header().FolderID, stored.Header().Names));
    if (!file)
        return nullptr;
    // Put counts rows and gases from 1 while value and RowTime count from 0: the last sample is
    // asked for as row 720 and stored as row 721.
    for (int r = 0; r < kFull; ++r)
        for (int g = 0; g < 4; ++g)
            if (!file->Put(r + 1, qint16(g + 1), value(r, g), RowTime(start, r)))
                return nullptr;
    if (!stored.Update())
        return nullptr;
    auto log = std::make_unique<clsAlarm>(ctx);
    platform::Db db(ctx.DatabasePath);
    // The highest SeqNo is taken to be the log just stored.
    log->setSeqNo(db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_Head")).toLongLong());
    // A reload that brings back fewer samples counts as a failure. Callers have to test the result
    // for null, as each failed step above also ends that way.
    if (!log->ReLoad() || log->DataCount() != kFull)
        return nullptr;
    return log;
}

} // namespace printtest
