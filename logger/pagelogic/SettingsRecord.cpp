// The settings record file of "Get && Save".
#include "logger/pagelogic/SettingsRecord.h"
#include "messages/Messages.h"

#include "instrument/SettingItems.h"
#include "instrument/SettingsRecordFile.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

namespace SettingsRecord {

namespace {

constexpr SettingItems::RecordLayout kLayout{clsInstrument::Variant::Logger, false};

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
    return SettingItems::RecordHeader(kLayout, kStyle);
}

QStringList RecordFields(const clsInstrument& in, const QDateTime& now)
{
    // The logger records every setting the detector has, bump tests or not.
    return SettingItems::RecordFields(kLayout, kStyle, in, now, true);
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
