// Master settings files (".seq"): one write-command text per group of settings, each followed by ",", as
// the link would send them; serial numbers and the closing command are not kept.
#pragma once

#include <QString>
#include <QStringList>

class clsInstrument;

namespace config::MasterFile {

// The file's lines for the instrument: 20 lines, then the five bump-test lines while bumpSupported. Every
// line whatever the change flags; the bump-test switches as "1" or "0". Empty, with the reasons in
// *problems, when a value does not fit its field.
QStringList Lines(const clsInstrument& instrument, bool bumpSupported, QStringList* problems = nullptr);

// Writes the lines, each ended by CR LF, whole or not at all: an existing file stays as it was when
// anything fails. False with the reason in *error.
bool WriteSettingFile(const clsInstrument& instrument, const QString& path, bool bumpSupported,
                      QString* error = nullptr);

// Reads a master file into the instrument through its setters, so that exactly the settings the file
// holds carry their flags (an interval equal to the one held leaves its flag as it was); what the file
// does not hold keeps its value and flag. Fields are separated by "," alone, ";" ends a line's data, blanks
// belong to the fields; numbers are written with "."; the head is read in any case. A line of a kind it
// does not know, an empty line, and a line short of the fields its kind needs are passed over. The object
// changes only when the whole file was read: a file that cannot be read or a value that cannot be
// converted leaves it untouched and gives false with the reason (and the line number) in *error.
bool ReadSettingFile(clsInstrument& instrument, const QString& path, QString* error = nullptr);

} // namespace config::MasterFile
