// The settings record file "Nivora_Setting<suffix>.csv" that both programs append to: its name, the
// quoting of its fields, and the append that never mixes records of another field count into a file.
// Each program builds its own header and record fields.
#pragma once

#include <QString>
#include <QStringList>

namespace SettingsRecordFile {

// "Nivora_Setting.csv" with the suffix before ".csv".
QString FileName(const QString& suffix);

// False when the suffix holds a character a file name cannot hold (" \ / : | < > * ?) or a control
// character: such a suffix could name a file outside the program folder, or none at all.
bool SuffixIsSafe(const QString& suffix);

// One line of fields: joined by ",", a field holding ",", a quote, CR or LF quoted with its quotes
// doubled; no line end. Other fields are written as they stand.
QString CsvLine(const QStringList& fields);

// The fields of one line read back by the same quoting rule.
QStringList SplitCsvLine(const QString& line);

// Appends record (CR LF ended, UTF-8) to the file of the suffix in appFolder; a new or empty file gets
// header first, in the same write. False, with the reason in *reason, for an unsafe suffix, an existing
// file whose header has another number of fields than header (the other program's record), or a file
// that cannot be read or written; the file is then left as it was.
bool Append(const QString& appFolder, const QString& suffix, const QStringList& header, const QStringList& record,
            QString* reason = nullptr);

} // namespace SettingsRecordFile
