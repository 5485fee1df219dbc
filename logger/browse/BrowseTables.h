// The summary and data tables of a stored log, built into the grids a window hands over: trend logs from
// their loaded records, histories from theirs, event logs and sensor histories from the database.
#pragma once

#include "common/Settings.h"
#include "instrument/modGasCommon.h"
#include "logger/pagelogic/BrowseRows.h"

#include <QString>

#include <optional>

class LogRecord;
class clsAlarm;
class clsHistory;
class clsInterval;
namespace platform {
class Grid;
}

namespace BrowseTables {

// Shading and alignment codes of the tables.
inline constexpr qint32 kCaptionRowColor = BrowseRows::Rgb(224, 224, 224);
inline constexpr qint32 kShadedColor = BrowseRows::Rgb(240, 240, 240);
inline constexpr qint32 kAlarmRowColor = BrowseRows::Rgb(255, 0, 0);
// At most this many rows (header included) get the left alignment of coloured cells unless condensed.
inline constexpr int kAlignPassRows = 5400;
// Data row of the alarm moment in an alarm trend's table.
inline constexpr int kAlarmRow = 361;
// A trend or an event log may hold thousands of rows alike, formatted as they come into view: its
// headings, this many first rows and its last stand for them when its columns are fitted to their texts.
inline constexpr int kRowsMeasured = 50;

// The unit conversion gas 1 follows; none when it is switched off. Kept by value: a table formats its rows
// when they are first shown.
using Conversion = std::optional<modGasCommon::GasConversion>;
inline Conversion ConversionOf(const Settings& s)
{
    return s.ConvertUnits ? Conversion(s.UnitConversion()) : std::nullopt;
}

// Summary of an interval trend (18 rows) and of an alarm trend (13 rows).
void IntervalSummary(platform::Grid& summary, const clsInterval& log, const Conversion& convert);
void AlarmSummary(platform::Grid& summary, const clsAlarm& log, const Conversion& convert);
// Summary row 2 of an interval trend with its period ending at end.
void IntervalPeriod(platform::Grid& summary, const clsInterval& log, OleDate end);

// The interval trend's data table in time order, each row formatted when first shown. Returns the rows
// listed, with the cut-off that ended the table.
BrowseRows::IntervalTableRows IntervalData(platform::Grid& data, clsInterval& log, bool eventOnly, bool condensed,
                                           const Conversion& convert);
// The interval trend's data table and, when the table was cut short of a known end, the summary's period
// ending at the cut-off.
void IntervalTable(platform::Grid& data, platform::Grid& summary, clsInterval& log, bool eventOnly, bool condensed,
                   const Conversion& convert);
// The alarm trend's data table, with the alarm moment's row marked red and centred in view.
void AlarmData(platform::Grid& data, const clsAlarm& log, const Conversion& convert);
// Centres the alarm moment's row in the data table's view, as far as the grid's rows allow.
void ScrollToAlarmRow(platform::Grid& data);

// Summary of a history or an event log (5 rows) from the record's header.
void HeaderSummary(platform::Grid& summary, const LogRecord& log);
// Data tables of a calibration history (2 rows an entry) and a bump test (3 rows an entry).
void CalibrationData(platform::Grid& data, const clsHistory& log);
void BumpData(platform::Grid& data, const clsHistory& log);

// Data table of an event log (kinds 5, 6, 7) or a sensor history (kind 8, which writes its summary too),
// read from the database newest first. False, with the grids showing what could be read, when the
// database could not be read.
bool EventData(platform::Grid& data, platform::Grid& summary, const QString& databasePath, qint32 kind,
               qint64 seqNo);

} // namespace BrowseTables
