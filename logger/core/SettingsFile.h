// The settings file Nivora.ini: start-up values, reader, writer and the password scrambling.
#pragma once

#include "common/Settings.h"

#include <QString>
#include <QStringList>

struct AppContext;

namespace modMain {

inline constexpr char kSettingsFileName[] = "Nivora.ini";

// Nivora.ini in the given program folder.
QString SettingsFilePath(const QString& appFolder);

// The start-up values that the settings file may override: run before ReadSettingsFile and again at the
// restart after the detector was switched off. Conditional values (factor 0, ranges and waits of 0,
// gases without a full scale, an empty password) are set only while unset. language is text 101 of the
// string table ("EN", "JP"); it chooses the built-in user password.
void InitDefaults(Settings& s, const QString& appFolder, const QString& language);
void InitDefaults(AppContext& app);

// Applies Nivora.ini of appFolder to s, line by line. A missing or unreadable file changes nothing and
// gives false; one that is no text (UTF-16, binary) is moved aside under another name first. A malformed
// line (a number too wide, a gas or channel outside the table, a value the window would refuse, a password
// that does not unscramble, binary garbage) is skipped whole and reading goes on. The last password line
// gives the user password; when it cannot be read, the built-in one of the language (text 101: "EN",
// "JP") is in force. A data location line that cannot be read leaves the program folder in force for this
// run, and says so. What was skipped or moved aside is told in *skipped, one line each.
bool ReadSettingsFile(const QString& appFolder, Settings& s, const QString& language, QStringList* skipped = nullptr);
// The same for app.AppFolder in the string table's language.
bool ReadSettingsFile(AppContext& app, QStringList* skipped = nullptr);
// Replaces Nivora.ini of appFolder with the values of s; the old file stays whole until the new one is
// complete. Its "Execute Count" line carries ExecuteCount + 1. The password and data location lines the
// reader could not take go back as they were while their values still stand in for them; an old file with
// another line this write would drop that may not be lost (see ReplaceFile) is kept first under another
// name, told in *kept. A byte-order mark stays at the file's start. False (reason in *error) on failure.
bool WriteSettingsFile(const QString& appFolder, const Settings& s, QString* error = nullptr, QString* kept = nullptr);

} // namespace modMain
