// Texts loaded by number from a program's string tables, the table chosen by the system's language.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariantList>

#include <optional>
#include <span>

namespace platform {

// One text of a table; the text is UTF-8.
struct StringTableEntry
{
    int number;
    const char* text;
};

enum class Language
{
    English,
    Japanese
};

// Japanese for a Japanese locale, English for every other.
Language LanguageForLocale(const QLocale& locale);

// The override when one is set, otherwise the language of QLocale::system().
Language CurrentLanguage();

// Overrides the system's language (tests, diagnostics); std::nullopt returns to the system's.
void SetLanguage(std::optional<Language> language);

// A program registers its English and Japanese tables once at start; a later call replaces both.
void RegisterStringTables(std::span<const StringTableEntry> english, std::span<const StringTableEntry> japanese);
bool HasStringTables();

// The texts of the code both programs share (the link's log lines and messages). They are read for a
// number the program's tables lack, so a program needs no copy of them; a later call replaces both.
void RegisterSharedStringTables(std::span<const StringTableEntry> english, std::span<const StringTableEntry> japanese);

// The text of a number in the current language, from the program's table, else the shared one. A number
// neither holds gives an empty text, a warning naming the number and found = false.
QString StringTableText(int number, bool* found = nullptr);

// "~c" line break (CR LF), "~t" tab, "~d" argument d (nothing when missing or d is 0), "~" with any other
// character nothing. Marker letters match in either case.
QString ExpandMarkers(const QString& text, const QVariantList& args);

// StringTableText with its markers replaced by the arguments; for a number no table holds, the number and
// the arguments (never an empty text: callers report failures with it).
QString StringTableMessage(int number, const QVariantList& args = {});

} // namespace platform
