// The settings record file.
#include "config/SettingsCsv.h"

#include "config/modMain.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::SettingsCsv {

namespace {

constexpr auto kConfig = clsInstrument::Variant::Config;
const QString kNone = QStringLiteral("-----");

// Captions of the columns that no setting fills: the two clocks before the settings, and after each gas's
// settings its latest calibration and bump test.
constexpr int kClockCaptions[] = {5212, 5213};
// One caption for each history field that RecordFields adds after a gas's columns; the count also
// sets how many places a disabled gas fills.
constexpr int kGasHistoryCaptions[] = {9001, 9002, 9003, 9004, 9005, 9006};

QString DateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString DateText(OleDate date)
{
    return DateText(date.toDateTime());
}

QString Reading(float value, int decimals)
{
    return modGasCommon::FormatPositive(value, decimals);
}

QString Text(int number)
{
    return modMain::GetMessage(number);
}

const SettingItems::RecordStyle kStyle{Text, Reading};

} // namespace

// Has to name the same columns in the same order as RecordFields, which is why both take them from
// SettingItems with kConfig.
QStringList HeaderFields()
{
    return SettingItems::RecordHeader(kConfig, kClockCaptions, kGasHistoryCaptions, kStyle);
}

QStringList RecordFields(const clsInstrument& in, const QDateTime& now, bool bumpSupported)
{
    // Replaces a text only when it belongs to a bump test and the detector has none; other columns
    // pass through.
    const auto bump = [bumpSupported](bool gated, const QString& text) { return gated && !bumpSupported ? kNone : text; };
    const OleDate pc = OleDate::fromDateTime(now);
    // Both values count days: an offset of 0.5 puts the detector's clock twelve hours behind the
    // PC's, an offset below zero ahead of it.
    const OleDate detector(pc.value() - in.SysDateOffset().value());

    QStringList f;
    f << DateText(now) << DateText(detector);
    for (const SettingItems::RecordColumn& c : SettingItems::RecordColumns(false, kConfig))
        f << bump(c.Bump, c.Of->Recorded(in, 0, c.How, kStyle));

    const std::vector<SettingItems::RecordColumn> gasColumns = SettingItems::RecordColumns(true, kConfig);
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        // A disabled gas still fills its places, six columns and six history fields, so that the
        // next gas's values stay under their own captions.
        if (!in.GasEnabled(g)) {
            for (size_t k = 0; k < gasColumns.size() + std::size(kGasHistoryCaptions); ++k)
                f << kNone;
            continue;
        }
        for (const SettingItems::RecordColumn& c : gasColumns)
            f << bump(c.Bump, c.Of->Recorded(in, g, c.How, kStyle));
        const int d = in.GasPoint(g);
        f << DateText(in.CalibDate(g)) << Reading(in.CalibBefore(g), d) << Reading(in.CalibAfter(g), d);
        // History fields have no RecordColumn to say that they are gated, so true is passed here
        // by hand.
        f << bump(true, DateText(in.BumpDates(g))) << bump(true, Reading(in.BumpResult(g), d))
          << bump(true, Reading(in.BumpConcentration(g), d));
    }
    return f;
}

bool AppendRecord(const QString& appFolder, const QString& suffix, const clsInstrument& instrument,
                  const QDateTime& now, bool bumpSupported, QString* error)
{
    return SettingsRecordFile::Append(appFolder, suffix, HeaderFields(), RecordFields(instrument, now, bumpSupported),
                                      error);
}

} // namespace config::SettingsCsv
