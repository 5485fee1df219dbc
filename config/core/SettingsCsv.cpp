// The settings record file.
#include "config/core/SettingsCsv.h"

#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "instrument/SettingItems.h"

namespace config::SettingsCsv {

namespace {

// The configuration program's record carries each gas's latest bump test too.
constexpr SettingItems::RecordLayout kLayout{clsInstrument::Variant::Config, true};

QString Reading(float value, int decimals)
{
    return modGasCommon::FormatPositive(value, decimals);
}

QString Text(int number)
{
    return modMain::GetMessage(number);
}

// Hands the shared record code this program's caption lookup and number format; header and records
// both use it.
const SettingItems::RecordStyle kStyle{Text, Reading};

} // namespace

QStringList HeaderFields()
{
    return SettingItems::RecordHeader(kLayout, kStyle);
}

// Takes the same kLayout and kStyle as HeaderFields, which keeps each value under its caption; a
// change to either must reach both.
QStringList RecordFields(const clsInstrument& in, const QDateTime& now, bool bumpSupported)
{
    return SettingItems::RecordFields(kLayout, kStyle, in, now, bumpSupported);
}

bool AppendRecord(const QString& appFolder, const QString& suffix, const clsInstrument& instrument,
                  const QDateTime& now, bool bumpSupported, QString* error)
{
    // The header goes along on every call, in the interface language of the moment; Append decides
    // whether the file needs it.
    return SettingsRecordFile::Append(appFolder, suffix, HeaderFields(), RecordFields(instrument, now, bumpSupported),
                                      error);
}

} // namespace config::SettingsCsv
