// The settings record file of "Get && Save".
#include "logger/pagelogic/SettingsRecord.h"
#include "messages/Messages.h"

#include "instrument/OleDate.h"
#include "instrument/SettingItems.h"
#include "instrument/SettingsRecordFile.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

namespace SettingsRecord {

namespace {

constexpr auto kLogger = clsInstrument::Variant::Logger;
const QString kNone = QStringLiteral("-----");

// Captions of the columns that no setting fills: the two clocks before the settings, and after each gas's
// settings its latest calibration.
constexpr int kClockCaptions[] = {5212, 5213};
constexpr int kGasHistoryCaptions[] = {9001, 9002, 9003};

QString DateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Right-aligned in five characters; a value that needs more is written whole rather than cut.
QString GasNumber(float value, int decimals)
{
    const QString five = modGasCommon::FormatPositive(value, decimals);
    if (value < 0)
        return five;
    const int shown = decimals >= 1 && decimals <= 3 ? decimals : 0;
    const QString whole = modGasCommon::FormatNumber(value, modGasCommon::PointFormat(shown));
    return whole.size() > five.size() ? whole : five;
}

QString Text(int number)
{
    return modMain::GetMessage(number);
}

const SettingItems::RecordStyle kStyle{Text, GasNumber};

} // namespace

QStringList HeaderFields()
{
    return SettingItems::RecordHeader(kLogger, kClockCaptions, kGasHistoryCaptions, kStyle);
}

QStringList RecordFields(const clsInstrument& in, const QDateTime& now)
{
    // Both clocks from the one reading, so the two columns differ by the offset alone.
    const OleDate pc = OleDate::fromDateTime(now);
    const OleDate detector(pc.value() - in.SysDateOffset().value());

    QStringList f;
    f << DateText(now) << DateText(detector.toDateTime());
    for (const SettingItems::RecordColumn& c : SettingItems::RecordColumns(false, kLogger))
        f << c.Of->Recorded(in, 0, c.How, kStyle);

    const std::vector<SettingItems::RecordColumn> gasColumns = SettingItems::RecordColumns(true, kLogger);
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        if (!in.GasEnabled(g)) {
            for (size_t k = 0; k < gasColumns.size() + std::size(kGasHistoryCaptions); ++k)
                f << kNone;
            continue;
        }
        for (const SettingItems::RecordColumn& c : gasColumns)
            f << c.Of->Recorded(in, g, c.How, kStyle);
        const int d = in.GasPoint(g);
        f << DateText(in.CalibDate(g).toDateTime()) << GasNumber(in.CalibBefore(g), d) << GasNumber(in.CalibAfter(g), d);
    }
    return f;
}

bool Append(const QString& appFolder, const QString& suffix, const clsInstrument& instrument, const QDateTime& now,
            QString* reason)
{
    if (SettingsRecordFile::Append(appFolder, suffix, HeaderFields(), RecordFields(instrument, now), reason))
        return true;
    if (reason)
        *reason = ::modMain::GetMessage(30342, {*reason});
    return false;
}

} // namespace SettingsRecord
