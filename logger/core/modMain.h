// The logger's string tables and the small helpers every part of the logger uses; the message texts and
// BlankToDashes come from messages/, below the model and the link.
#pragma once

#include "instrument/OleDate.h"
#include "messages/Messages.h"

#include <QString>

namespace modMain {

// Makes the logger's English and Japanese tables the ones GetMessage reads. The program calls it at start,
// before the first text is shown; so does every test of logger code that reads texts.
void UseLoggerStringTable();

// Read-out of the time of a maximum or minimum: "-----" for the value -118, "*****" for the no-date
// 1900-01-01 00:00:00, otherwise "mm/dd hh:nn:ss" with the user's date and time separators, the day
// first where the user's short date puts it first, as every other date beside it.
QString FormatMaxDate(float value, OleDate date);
QString FormatMinDate(float value, OleDate date);

// Cutters of the data page's keys: words separated by blanks, ending in a one-letter type word.
// LeadingNumber: the first word as a whole number; 0 for an empty text. A first word that is not a
// whole number gives 0 and ok = false.
qint32 LeadingNumber(const QString& text, bool* ok = nullptr);
// The text less its last two characters; empty when it has fewer than three.
QString DropLastTwo(const QString& text);
// The last word: the blank-trimmed rest after the last blank between words; the text itself when it has
// no blank.
QString LastWord(const QString& text);

// Windows language and locale identifiers: sub-language * 1024 + primary; sort order 0 above it.
qint32 MakeLanguageId(quint8 primaryLanguage, quint8 subLanguage);
qint32 MakeLocaleId(qint32 languageId);

} // namespace modMain
