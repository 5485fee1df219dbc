// The logger's settings record "Nivora_Setting<suffix>.csv" in the program folder: one line of 54 fields
// per detector read with "Get && Save", under a header of captions in the interface language that a new
// file starts with.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class clsInstrument;

namespace SettingsRecord {

inline constexpr int kFieldCount = 54; // 18 of the detector, then 9 for each of gases 0 to 3

// "Nivora_Setting.csv" with the suffix before ".csv".
QString FileName(const QString& suffix);

// False when the suffix holds a character a file name cannot hold (" \ / : | < > * ?) or a control
// character: such a suffix could name a file outside the program folder, or none at all.
bool SuffixIsSafe(const QString& suffix);

// The 54 captions in the interface language.
QStringList HeaderFields();

// The 54 fields of one record. now is the PC clock; the detector's clock is now less the instrument's
// offset. Dates "yyyy/mm/dd hh:nn:ss"; gas values right-aligned in five characters ("*****" for a
// negative value), a longer one whole; nine "-----" for a disabled gas.
QStringList RecordFields(const clsInstrument& instrument, const QDateTime& now);

// One line of fields: joined by ",", a field holding ",", a quote, CR or LF quoted with its quotes
// doubled; no line end.
QString CsvLine(const QStringList& fields);

// The fields of one line read back by the same quoting rule.
QStringList SplitCsvLine(const QString& line);

// Appends one record (CR LF ended, UTF-8) to the file of the suffix in appFolder; a new or empty file
// gets the header first, in the same write. False, with the reason in *reason, for an unsafe suffix, an
// existing file whose header has another number of fields (another program's record), or a file that
// cannot be read or written; the file is then left as it was.
bool Append(const QString& appFolder, const QString& suffix, const clsInstrument& instrument, const QDateTime& now,
            QString* reason = nullptr);

} // namespace SettingsRecord
