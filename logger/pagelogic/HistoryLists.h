// The latest calibration and bump test of every detector: reading and deleting the stored rows, and the
// cell texts and colours of the history lists, without a window.
#pragma once

#include "instrument/NoValue.h"
#include "instrument/OleDate.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <vector>

namespace HistoryLists {

enum class Kind
{
    Calibration, // cLatestHist
    Bump,        // cLatestBumpHist
};

// List modes: the option buttons' indexes.
enum Mode : int
{
    ModeTimeLimit = 0, // detectors with a gas overdue or due soon
    ModeDate = 1,      // every detector
    ModeFull = 2,      // five rows per detector: one per gas, then an empty one
};

constexpr int kGases = 4;
constexpr int kListColumns = 9;
constexpr int kFirstGasColumn = 4;
constexpr int kLastDownloadColumn = 8;
// Days after which a download counts as old, and the colour of its "Last Download" cell.
constexpr int kDownloadLimitDays = 91;
constexpr qint32 kOldDownloadColour = 255 + 256 * 64 + 65536 * 224;

const char* TableName(Kind kind);
// Column count of the full-option mode and the column of its due text.
int FullColumns(Kind kind);
int DueColumn(Kind kind);
// Readings shown in the full-option mode: before, after, auto-calibration concentration (calibration);
// result, test-gas concentration (bump test).
int Readings(Kind kind);

struct GasEntry
{
    QString Name;
    bool Enable = false;
    OleDate Date = OleDate::noDate(); // GasNCalDate or GasNBumpDate
    std::array<float, 3> Values{kNoValue, kNoValue, kNoValue};
    qint16 Point = kNoValue;
};

struct LatestRow
{
    // Identity texts as shown: trimmed, blank ones as dashes.
    QString SerialNo;
    QString UserID;
    QString StationID;
    OleDate WriteDates = OleDate::noDate();
    int Limit = kNoValue; // CalLimit or BumpLimit
    std::array<GasEntry, kGases> Gas;
};

// Every row of the kind's table, newest download first. Empty values read as no date, -101, an empty
// name and a disabled gas. False, with the reason, when the file or the table cannot be read.
bool ReadLatestRows(const QString& databasePath, Kind kind, std::vector<LatestRow>& rows, QString* reason);

// Deletes every row of the serial number and user ID, whatever its station ID. Both are compared as
// given; the values are bound, never part of the statement. False, with the reason, on failure.
bool DeleteLatestRows(const QString& databasePath, Kind kind, const QString& serialNo, const QString& userId,
                      QString* reason);

// The due rules as the lists apply them: "now" is read afresh at each rule.
struct DueRules
{
    std::function<OleDate()> Now;
    int SoonDays = 0; // LimitDays

    qint32 Colour(OleDate date, int limitDays, bool enabled) const;
    QString Text(OleDate date, int limitDays) const;
};

// The header fields of a mode: the gas names of newest, the first row, in the list modes.
QStringList HeaderFields(Kind kind, int mode, const LatestRow* newest);

// A detector's row in the time-limit and date modes: the nine texts, and the colours of the columns 4 to 8
// (0: none). A detector with none of its gas dates coloured is left out of the time-limit mode.
struct ListRow
{
    QVariantList Texts;
    std::array<qint32, kListColumns - kFirstGasColumn> Colours{};
    bool AnyGasColoured = false;
};
ListRow MakeListRow(const LatestRow& row, int position, const DueRules& rules);

// A gas row (gas 0 to 3) of the full-option mode: its texts and the colour of its due text.
struct GasRow
{
    QVariantList Texts;
    qint32 DueColour = 0;
};
GasRow MakeGasRow(const LatestRow& row, int position, int gas, Kind kind, const DueRules& rules);

} // namespace HistoryLists
