// Window-free rules of the Log Browse page: which rows of a trend its table and graph show, the values the
// graph draws, and the colours and cut-offs of event cells.
#pragma once

#include "instrument/OleDate.h"

#include <QtGlobal>

#include <vector>

class clsInterval;

namespace BrowseRows {

// Colours as the settings hold them: red + 256 x green + 65536 x blue; 0 is the grid's own colour.
constexpr qint32 Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Background of an event cell by its code; 0 for a code without a colour of its own.
qint32 GetCodeColor(qint32 code);

// False when the event code ends the interval table at its time: a unit failure other than the flow
// failure, or a sensor failure once a sample row was written.
bool IsListedEvent(qint32 code, qint32 sampleRows);

// The most readings (0 or more, or the over-range code) any enabled gas has among the value rows; 0
// when no gas is enabled.
qint32 CountValidSamples(const clsInterval& log);

// The rows of an interval trend's data table in time order, as the log's merged walk gives them (n > 0
// value row n - 1, n < 0 event row ~n). Sample rows are left out with eventOnly. The table ends at the
// first row later, in whole seconds, than the time of a cutting event (IsListedEvent false).
struct IntervalTableRows
{
    std::vector<qint32> Order;
    bool Cut = false;  // the walk stopped at a row past the cut-off
    OleDate CutOff;    // the cut-off time when Cut
};
IntervalTableRows ListIntervalRows(clsInterval& log, bool eventOnly);

// The value rows an interval-trend graph draws: the first and the last, and every row where a gas value
// differs from the row last drawn or the next row does; at most maxSamples + 1 rows (the graph's
// highest sample index plus one).
std::vector<qint32> GraphSampleRows(const clsInterval& log, qint32 maxSamples);

// What a graph gets for a reading: the number as the tables show it (clamped to a full scale it
// exceeds), or the graph's no-value sample for a status code, a missing reading, a disabled interval gas
// or a reading that shows no number.
float IntervalGraphValue(float reading, bool enabled, float fullScale, int decimals);
// Alarm trends draw every gas, enabled or not; a gas without a full scale (-101) is not clamped.
float AlarmGraphValue(float reading, float fullScale, int decimals);

// Whole seconds from a to b (positive when b is later), as the tables compare times.
qint64 SecondsBetween(OleDate a, OleDate b);

} // namespace BrowseRows
