// Answer lines of histories and events: cleaning, and which record member takes a line by its tag.
#pragma once

#include <QString>

class EventRecord;
class clsHistory;
class clsPowerEvent;

// Characters are counted from 1. An event line carries its two-digit log number in 1-2 and its tag in
// 3-4; a history line its date yymmdd in 3-8, time hhnnss in 9-14, the readings before and after in 15-19
// and 20-24 and the gas name in 25-34.
namespace HistoryEventLines {

// Answer lines must be longer than this.
constexpr int kShortLine = 20;

// The characters of codes 32 to 126, in their order.
QString CleanLine(const QString& line);

// The two-character log number of a cleaned line, when it is a number.
bool LogNumber(const QString& cleaned, QString& number);

// An alarm-event (letter 'C') or trouble-event ('D') line, cleaned, to its record by the tag: CA/DA user
// and station ID (24 characters), CB/DB serial number and count (16), CC/DC gases 4 and 5 (24), CD/DD
// date (24), C0-C4 (25) / D0-D5 (24) one event. A line shorter than its tag needs is False; any other tag
// is True.
bool RouteEventLine(EventRecord& record, QChar letter, const QString& cleaned, bool checkOnly);
// A power-event line, cleaned: FD (24 characters) one event; any other tag True.
bool RoutePowerLine(clsPowerEvent& record, const QString& cleaned, bool checkOnly);

// One calibration result of gas slot gasNo into its history. An improper date or time sets Error (in both
// passes); in the store pass the result is merged into the row of its date unless the date is improper,
// and an improper line is written to the serial log. True, but False for a slot outside 0 to 4.
bool HistoryLine(clsHistory& record, qint16 gasNo, const QString& line, bool checkOnly);

} // namespace HistoryEventLines
