// The logger's record in the settings record file (instrument/SettingsRecordFile.h): one line of 54
// fields per detector read with "Get && Save", under a header of captions in the interface language that
// a new file starts with.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class clsInstrument;

namespace SettingsRecord {

inline constexpr int kFieldCount = 54; // 18 of the detector, then 9 for each of gases 0 to 3

// The 54 captions in the interface language.
QStringList HeaderFields();

// The 54 fields of one record. now is the PC clock; the detector's clock is now less the instrument's
// offset. Dates "yyyy/mm/dd hh:nn:ss"; gas values right-aligned in five characters ("*****" for a
// negative value), a longer one whole; nine "-----" for a disabled gas.
QStringList RecordFields(const clsInstrument& instrument, const QDateTime& now);

// Appends one record to the file of the suffix in appFolder by the rules of SettingsRecordFile::Append
// (header for a new or empty file, fields quoted where needed, a file of another field count refused).
bool Append(const QString& appFolder, const QString& suffix, const clsInstrument& instrument, const QDateTime& now,
            QString* reason = nullptr);

} // namespace SettingsRecord
