// Texts loaded by number from a program's string tables, the table chosen by the system's language.
#pragma once

#include <QLocale>
#include <QString>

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

// The text of a number in the current language. A number the table lacks gives an empty text,
// a warning naming the number and found = false.
QString StringTableText(int number, bool* found = nullptr);

} // namespace platform
