// NivoraUserConfig.ini: the configuration program's settings between runs, and the access code read
// alone before the access gate.
#pragma once

#include "common/Settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace config::modMain {

inline constexpr char kSettingsFileName[] = "NivoraUserConfig.ini";

// NivoraUserConfig.ini in the given program folder.
QString SettingsFilePath(const QString& appFolder);

enum class ReadResult
{
    NoFile,  // no file (or it cannot be opened): nothing changed
    Read,    // every line applied
    Skipped, // some lines could not be applied: nothing of them is kept, every other line is
};

// Applies NivoraUserConfig.ini of appFolder to s line by line, in file order. A line that cannot be
// applied (a number too wide for its setting, a gas, channel or alternative outside the table, a window
// state or size the window cannot take, a password that does not unscramble, more than 256 values) is
// skipped whole and reading goes on, so writing the file back keeps every setting that was read. Each
// skipped line is told by file, number and reason (never the line's text) in *skipped. The last password
// line gives the access code; when it cannot be read, the built-in code is in force and its told line
// says so.
ReadResult ReadSettingsFile(const QString& appFolder, Settings& s, QStringList* skipped = nullptr);

// The file's lines for the values of s, "Last update" stamped with now in the default locale's form.
QStringList SettingsLines(const Settings& s, const QDateTime& now);

// Replaces NivoraUserConfig.ini of appFolder whole; the old file stays untouched until the new one is
// complete. Its "Execute Count" carries ExecuteCount + 1. A password line the reader could not take goes
// back as it was while the built-in code stands in for it; an old file with another line this write would
// drop that may not be lost (see ReplaceFile) is kept first under another name, told in *kept. A byte-order
// mark stays at the file's start. False, with one line in *error and the log, when the file cannot be
// written.
bool WriteSettingsFile(const QString& appFolder, const Settings& s, const QDateTime& now = QDateTime::currentDateTime(),
                       QString* error = nullptr, QString* kept = nullptr);

// The access code of the gate, from the same password line ReadSettingsFile takes (the last one); the
// built-in code when there is no file or no such line, or that line cannot be read.
QString ReadLoginPassword(const QString& appFolder);

} // namespace config::modMain
