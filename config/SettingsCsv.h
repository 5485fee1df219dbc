// The settings record "Nivora_Setting<suffix>.csv" beside the program: one line of 75 fields per set of
// detector settings read with Get & Save or written with Update, under a header of captions in the
// interface language that a new file starts with.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class clsInstrument;

namespace config::SettingsCsv {

inline constexpr int kFieldCount = 75; // 27 of the detector, then 12 for each of gases 0 to 3

// "Nivora_Setting.csv" with the suffix before ".csv".
QString FileName(const QString& suffix);

// False when the suffix holds a character that file names cannot hold (" \ / : | < > * ?) or a control
// character: such a suffix could name a file outside the program's folder or no file at all.
bool SuffixIsSafe(const QString& suffix);

// The 75 captions, in the interface language.
QStringList HeaderFields();

// The 75 fields of one record: dates as "yyyy/MM/dd hh:mm:ss", switches "ON"/"OFF", coded settings by
// their texts, the user password as one "*" per character, readings right-aligned in five characters
// ("*****" for no value), "-----" for every bump-test field while the detector has no bump test and for
// all twelve fields of a disabled gas. now is the PC clock; the detector's clock is now less its offset.
QStringList RecordFields(const clsInstrument& instrument, const QDateTime& now, bool bumpSupported);

// Appends one record to the file of the suffix in appFolder; a file that does not exist yet gets the
// header first, in the same write. False, with the reason in *error, for an unsafe suffix or a file that
// cannot be written.
bool AppendRecord(const QString& appFolder, const QString& suffix, const clsInstrument& instrument,
                  const QDateTime& now, bool bumpSupported, QString* error = nullptr);

} // namespace config::SettingsCsv
