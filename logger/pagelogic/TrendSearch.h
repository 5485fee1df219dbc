// The trend search without a window: which event marks and cells lead to an alarm trend, the stored
// alarm trend of a detector that starts nearest an event, and the hand-over to the trend detail window.
#pragma once

#include "instrument/OleDate.h"

#include <QString>

#include <array>

namespace TrendSearch {

// What a mark or cell under the mouse offers: an alarm event (WARNING, ALARM, OVER), the "MODE" text
// the search also accepts, or nothing.
enum class Trigger { None, Alarm, Mode };

// A graph mark's flag text, matched whole and with case.
Trigger GraphTrigger(const QString& flagText);
// A table cell's text, by its first four characters, with case.
Trigger TableTrigger(const QString& cellText);

// The SeqNo of the alarm trend (Types 2) of serialNo, other than the page's own log, whose start lies in
// [eventTime + window[0] s, eventTime + window[1] s] and nearest the event, less than 600 s away; the
// earliest start wins a tie. -1 when there is none or the database cannot be read.
qint64 FindAlarmTrendNear(const QString& databasePath, const std::array<qint16, 2>& window, qint64 pageSeqNo,
                          const QString& serialNo, OleDate eventTime);

} // namespace TrendSearch

// What the search hands the trend detail window: the kind of log (2, an alarm trend) and its SeqNo.
struct TrendSearchTarget
{
    qint32 Kind = 0;
    qint64 SeqNo = 0;
};
