// The settings record "Nivora_Setting<suffix>.csv" beside the program: one line of 75 fields per set of
// detector settings read with Get & Save or written with Update, under a header of captions in the
// interface language that a new file starts with.
#pragma once

#include "instrument/SettingsRecordFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class clsInstrument;

namespace config::SettingsCsv {

inline constexpr int kFieldCount = 75; // 27 of the detector, then 12 for each of gases 0 to 3

// The file's name and the suffix check are those of the file both programs write.
using ::SettingsRecordFile::FileName;
using ::SettingsRecordFile::SuffixIsSafe;

// The 75 captions, in the interface language.
QStringList HeaderFields();

// The 75 fields of one record: dates as "yyyy/MM/dd hh:mm:ss", switches "ON"/"OFF", coded settings by
// their texts, the user password as one "*" per character, readings right-aligned in five characters
// ("*****" for no value), "-----" for every bump-test field while the detector has no bump test and for
// all twelve fields of a disabled gas. now is the PC clock; the detector's clock is now less its offset.
QStringList RecordFields(const clsInstrument& instrument, const QDateTime& now, bool bumpSupported);

// Appends one record to the file of the suffix in appFolder by the rules of SettingsRecordFile::Append
// (header for a new or empty file, fields quoted where needed, the logger's shorter record refused).
// False, with the reason in *error, when nothing was written.
bool AppendRecord(const QString& appFolder, const QString& suffix, const clsInstrument& instrument,
                  const QDateTime& now, bool bumpSupported, QString* error = nullptr);

} // namespace config::SettingsCsv
