// The configuration program's settings write: its own order, the warning, alarm and auto-calibration
// values in up to three passes until the detector echoes them unchanged, and the user password text.
#include "link/clsConfigWritePlan.h"

#include "instrument/clsInstrument.h"

#include <initializer_list>

namespace {

using modSettingsWrite::WriteItem;
using modSettingsWrite::WriteRow;
using W = WriteItem;

// A detector may keep an alarm point it cannot take and echo its own value: such a write is tried again.
constexpr int kValuePasses = 3;

std::vector<WriteRow> Rows(std::initializer_list<WriteItem> items, const clsInstrument& instrument, bool bumpSupported,
                           QStringList& problems)
{
    std::vector<WriteRow> rows;
    for (WriteItem item : items) {
        const size_t before = rows.size();
        modSettingsWrite::AddRow(rows, item, instrument, bumpSupported, problems);
        // The gas definitions count as written here once acknowledged.
        if (item == W::GasInfo && rows.size() > before)
            rows.back().LowerFlags = [](clsInstrument& i) { SettingItems::Lower(SettingItems::Of(W::GasInfo), i); };
    }
    return rows;
}

} // namespace

std::vector<WriteStage> clsConfigWritePlan::Stages(const clsInstrument& instrument, bool bumpSupported,
                                                   QStringList& problems) const
{
    std::vector<WriteStage> stages(3);
    stages[0].Rows = Rows({W::UserID, W::StationID, W::SerialNo, W::DummySerial, W::GasInfo, W::AlarmMode,
                           W::DispCalLimit, W::CalLimit, W::CalCheck, W::BumpFunction, W::DispBumpLimit, W::BumpLimit,
                           W::BumpCheck, W::LogOverWrite, W::LcdBackLight, W::AlarmO2},
                          instrument, bumpSupported, problems);
    stages[1].Rows = Rows({W::Warning, W::Alarm, W::AutoCalib}, instrument, bumpSupported, problems);
    stages[1].Passes = kValuePasses;
    stages[1].EchoMustMatch = true;
    stages[2].Rows = Rows(
        {W::Stel, W::Twa, W::Intervals, W::SpecType, W::AutoZero, W::DemandZero, W::UserPasswordText, W::BumpSettings},
        instrument, bumpSupported, problems);
    return stages;
}
