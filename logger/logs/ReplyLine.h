// Field readers shared by the trend logs' reply-line parsers: cleaning, numbers, dates, run-length samples.
#pragma once

#include "instrument/OleDate.h"
#include "logger/logs/LogRecord.h"

#include <QString>

#include <optional>

namespace ReplyLine {

// The line without characters below code 32 or above 127.
QString CleanLine(const QString& line);

// count characters from the 1-based position (fewer at the end of the text, none beyond it).
inline QString Chars(const QString& text, int from, int count) { return text.mid(from - 1, count); }

// Two characters that are digits, as their number in value; false (value untouched) for any other text.
bool TwoDigits(const QString& text, int& value);

// A text that forms a decimal number.
bool IsNumber(const QString& text);

// A text that forms a number (blanks around it allowed) as the nearest whole number, a half to the even
// neighbour; nothing for any other text.
std::optional<qint64> WholeNumber(const QString& text);

// yy mm dd (two digits each, the year from 2000) as a calendar date; nothing unless it is one.
std::optional<OleDate> StrictDate(const QString& yy, const QString& mm, const QString& dd);
// hh nn ss as a time of day in seconds; nothing unless it is one.
std::optional<int> StrictTime(const QString& hh, const QString& nn, const QString& ss);

// The date of year 2000 + yy, month mm, day dd, a month or day past its range carrying on into the next
// month or year (month 13 of 2013 is January 2014), at 00:00:00.
OleDate CarriedDate(qint64 yy, qint64 mm, qint64 dd);

// date moved on by seconds (exact to the second).
OleDate AddSeconds(OleDate date, qint64 seconds);

// One sample of a run-length line: four hexadecimal digits (the last group of a line may be shorter).
// "FEFE" -118 and "FFFF" -101; a gas without name reads -101; otherwise the group as a positive number
// times 0.1 to the gas's decimals. Nothing for a group that is no hexadecimal number.
std::optional<float> SampleReading(const QString& group, bool gasNamed, int decimals);

// The serial-log line of a parser failure: "<<< error catch in <parser>() >>> " number ":" description.
QString ErrorCatchLine(const char* parser, int number, const QString& description);

// Failure numbers of the sample and event parsers.
namespace Failure {
constexpr int NoSampleTag = 1;    // a continuation line before any sample head line
constexpr int BadSampleText = 2;  // run-length text that does not decode, or a group that is no number
constexpr int TrendFile = 3;      // the trend file cannot be opened or written
constexpr int EventRowsFull = 4;  // no room for one more event row
} // namespace Failure


// The start line (AD, BD), 1-based positions: 5-6 year in the century, 7-8 month, 9-10 day, 11-12 hour,
// 13-14 minute, 15-16 second, 17-20 interval. In the store pass the proper parts go into header (Dates,
// Interval). True when date, time and interval are all proper.
bool ReadStartLine(const QString& text, bool checkOnly, LogHeader& header);

// The definitions of gases 4 and 5 (AC, BC), at least 69 characters: gas 4 name pieces at 5-7, 18-20,
// 31-33, 44-46, full scale 47-51, step 52-56; gas 5 name 57-60, full scale 61-65, step 66-70. "***" or
// blanks (gas 4), "****" or blanks (gas 5) disable the gas. In the store pass the gases are set. False
// when the line is short, gas 5 is defined but not numeric, or gas 4 is defined but not numeric (then
// after gas 5 has been read).
bool ReadGasDefinitions(const QString& text, bool checkOnly, GasListRecord& gas4, GasListRecord& gas5);

} // namespace ReplyLine
