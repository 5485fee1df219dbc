// The property sheets of interval and alarm trends, and the readings at an alarm trend's alarm moment.
#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "instrument/modTrendFile.h"
#include "logger/core/modMain.h"
#include "logger/logs/DumpHeader.h"
#include "logger/pagelogic/LogDetail.h"
#include "logger/pagelogic/LogDetailRows.h"
#include "platform/Db.h"

#include <QFile>

namespace LogDetail {

using namespace detail;

namespace {

// Builds the property sheet of an interval or alarm trend from its Log_Head row, and reads the
// four gas values at the alarm record of an alarm trend's file. ShowTrend gets the alarm readings
// first, sizes the sheet, reads the head row and passes both to FillTrend, after which LayOutTrend
// aligns the result. TrendGas is a view of one gas in that row. A missing log or file counts as
// success with "no data" values; false is kept for database failures.
constexpr int kCols = 5;
// Header, seven identity rows, captions, the alarm reading and four limit rows: 1 + 7 + 1 + 1 + 4
// = 14.
constexpr int kAlarmRows = 14;
// As above, but with five rows of statistics in place of the one alarm reading: 18.
constexpr int kIntervalRows = 18;
// Directly follows the seven identity rows, so adding or removing one of those means moving this
// and the row numbers below.
constexpr int kCaptionRow = 8;
// Fixed by the order in which FillTrend writes: average 9, maximum 10, its time 11, minimum 12,
// its time 13.
constexpr int kMaxDateRow = 11;
constexpr int kMinDateRow = 13;
const QString kStars = QStringLiteral("*****");
const QColor kCaptionBack(224, 224, 224);

// One gas column of a trend's Log_Head row.
struct TrendGas
{
    // Only a reference, so a TrendGas must not outlive the row it looks at; it is used as a
    // short-lived temporary.
    const StoredRow& head;
    int gas; // 1 to 4

    bool Enabled() const { return head.Flag(GasColumn(gas, "Enable")); }
    int Decimals() const { return head.Point(GasColumn(gas, "Point")); }
    float FullScale() const { return float(head.Number(GasColumn(gas, "Full"))); }
    float Value(const char* part) const { return float(head.Number(GasColumn(gas, part))); }

    // Does not ask Enabled, so a gas that is switched off keeps its caption above the dashes.
    QString Caption() const
    {
        return modGasCommon::GasCaptionOf(head.Text(GasColumn(gas, "Name")), head.Text(GasColumn(gas, "Unit")),
                                          FullScale(), Decimals());
    }
    // A reading: its text, and "OVER" for a number outside 0 to the full scale.
    QString Reading(float value) const
    {
        // Tested first, so numbers stored for a disabled gas do not appear as readings.
        if (!Enabled())
            return kNoValueShownText;
        return modGasCommon::FormatOverValue(value, Decimals(), FullScale());
    }
    // A limit is formatted without the "OVER" check that Reading applies.
    QString Level(const char* part) const
    {
        return Enabled() ? modGasCommon::FormatGasValue(Value(part), Decimals()) : kNoValueShownText;
    }
    QString MaxTime() const
    {
        return Enabled() ? modMain::FormatMaxDate(Value("Max"), head.Date(GasColumn(gas, "MaxDate"))) : kNoValueShownText;
    }
    QString MinTime() const
    {
        return Enabled() ? modMain::FormatMinDate(Value("Min"), head.Date(GasColumn(gas, "MinDate"))) : kNoValueShownText;
    }
};

// A label and one cell per gas.
void GasRow(DetailSheet& sheet, int row, int label, const QStringList& cells)
{
    sheet.FillRow(row, 0, false, QStringList{modMain::GetMessage(label)} + cells);
}

// Calls cell for gases 1 to 4 in order, so that gas n lands in column n once GasRow has put the
// label in column 0.
template <typename F> QStringList PerGas(const StoredRow& head, F cell)
{
    QStringList cells;
    for (int g = 1; g <= 4; ++g)
        cells << cell(TrendGas{head, g});
    return cells;
}

void FillTrend(DetailSheet& sheet, bool alarm, const StoredRow& head, const std::array<float, 4>& alarmPoints)
{
    const OleDate start = head.Date(QStringLiteral("Dates"));
    QString when = GeneralDate(start);
    if (!alarm) {
        when += modMain::GetMessage(5676);
        // A Null or unreadable end date leaves the start and the separator standing alone.
        const OleDate last = head.Date(QStringLiteral("Last"));
        if (!(last == OleDate::noDate()))
            when += GeneralDate(last);
    }
    const std::pair<int, QString> identity[] = {
        {5606, head.Text(QStringLiteral("Names"))},
        {alarm ? 5616 : 5607, when},
        {5608, modMain::BlankToDashes(head.Text(QStringLiteral("SerialNo")), modMain::kSerialNo)},
        {5609, modMain::BlankToDashes(head.Text(QStringLiteral("StationID")), modMain::kStationId)},
        {5610, modMain::BlankToDashes(head.Text(QStringLiteral("UserID")), modMain::kUserId)},
        {5611, head.WholeText(QStringLiteral("Dcount"))},
        {5612, head.WholeText(QStringLiteral("Interval"))},
    };
    // Counts from 1 to 7 over the identity rows and ends at kCaptionRow.
    int row = 1;
    for (const auto& [label, value] : identity)
        sheet.FillRow(row++, 0, true, {modMain::GetMessage(label), value});

    GasRow(sheet, kCaptionRow, 5750, PerGas(head, [](const TrendGas& g) { return g.Caption(); }));
    // The counter runs on through both branches, so the four shared limit rows land on 10 to 13
    // for an alarm trend and on 14 to 17 for an interval trend.
    row = kCaptionRow + 1;
    if (alarm) {
        // Gases count from 1 and the array from 0, hence the minus one.
        GasRow(sheet, row++, 5605,
               PerGas(head, [&](const TrendGas& g) { return g.Reading(alarmPoints[size_t(g.gas - 1)]); }));
    } else {
        GasRow(sheet, row++, 5613, PerGas(head, [](const TrendGas& g) { return g.Reading(g.Value("Avr")); }));
        GasRow(sheet, row++, 5614, PerGas(head, [](const TrendGas& g) { return g.Reading(g.Value("Max")); }));
        GasRow(sheet, row++, 5663, PerGas(head, [](const TrendGas& g) { return g.MaxTime(); }));
        // Only gas 2 (oxygen) keeps a minimum.
        GasRow(sheet, row++, 5615, {kStars, TrendGas{head, 2}.Level("Min"), kStars, kStars});
        GasRow(sheet, row++, 5664, {kStars, TrendGas{head, 2}.MinTime(), kStars, kStars});
    }
    GasRow(sheet, row++, 5642, PerGas(head, [](const TrendGas& g) { return g.Level("Warning"); }));
    GasRow(sheet, row++, 5643, PerGas(head, [](const TrendGas& g) { return g.Level("Alarm"); }));
    // STEL and TWA belong to gases 3 and 4 only.
    GasRow(sheet, row++, 5644, {kStars, kStars, TrendGas{head, 3}.Level("STEL"), TrendGas{head, 4}.Level("STEL")});
    GasRow(sheet, row++, 5645, {kStars, kStars, TrendGas{head, 3}.Level("TWA"), TrendGas{head, 4}.Level("TWA")});
}

// Must run after the sheet has its final size, because the ranges come from Cols() and Rows().
void LayOutTrend(DetailSheet& sheet, bool alarm)
{
    const int last = sheet.Cols() - 1;
    for (int c = 1; c <= last; ++c) {
        sheet.setColAlignment(c, kLeft);
        sheet.setBackColor(kCaptionRow, c, kCaptionBack);
    }
    sheet.setColAlignment(-1, kLeft);
    sheet.setCellAlignment(0, 0, 0, last, kCentre);
    sheet.setCellAlignment(kCaptionRow, 1, sheet.Rows() - 1, last, kCentre);
    if (!alarm) {
        // The line above centred everything from the caption row down; the two time rows are set
        // back to left here, so this has to come after it.
        sheet.setCellAlignment(kMaxDateRow, 0, kMaxDateRow, last, kLeft);
        sheet.setCellAlignment(kMinDateRow, 0, kMinDateRow, last, kLeft);
    }
    // Merging stays on for rows 1 to 7, whose single value stands for the whole log. From the
    // caption row down it is off, so equal readings of neighbouring gases remain separate cells.
    for (int r = 1; r < sheet.Rows(); ++r)
        sheet.setMergeRow(r, r < kCaptionRow);
}

} // namespace

namespace detail {

bool ShowTrend(DetailSheet& sheet, bool alarm, std::optional<qint64> seqNo, platform::Db& db, const QString& dataFolder,
               QString* error)
{
    std::array<float, 4> points{};
    // An interval trend passes these on as they are, and FillTrend does not read them for it.
    points.fill(float(modGasCommon::NoData));
    if (alarm && seqNo) {
        if (!ReadAlarmPointValues(*seqNo, db, dataFolder, points, error, &sheet.Refused))
            return false;
        // Stored before the next query, so the readings survive if that one fails.
        sheet.AlarmPoints = points;
    }
    sheet.setCols(kCols);
    // Sized before the head row is looked up: a log that is not stored shows the header over empty
    // rows.
    sheet.setRows(alarm ? kAlarmRows : kIntervalRows);
    sheet.MergeRestrictRows = true;
    sheet.setText(0, 0, modMain::GetMessage(5604));
    sheet.FillRow(0, 1, true, {modMain::GetMessage(5605)});
    sheet.setMergeRow(0, true);

    std::optional<StoredRow> head;
    // Asks for all columns because TrendGas puts its column names together from the gas number
    // while the sheet is filled.
    if (seqNo && !ReadHead(db, *seqNo, QStringLiteral("*"), head, error))
        return false;
    if (!head)
        return true;
    FillTrend(sheet, alarm, *head, points);
    LayOutTrend(sheet, alarm);
    return true;
}

} // namespace detail

bool ReadAlarmPointValues(qint64 seqNo, platform::Db& db, const QString& dataFolder, std::array<float, 4>& values,
                          QString* error, QStringList* refused)
{
    // Done first, so each early return below leaves "no data" in all four values.
    values.fill(float(modGasCommon::NoData));
    std::optional<StoredRow> head;
    QString reason;
    // FolderID is fetched by its stored bytes under its own name, so StoredRow::Text gives its
    // strict text for the path check.
    if (!ReadHead(db, seqNo,
                  QStringLiteral("%1 AS FolderID, Names").arg(platform::StoredBytes(QStringLiteral("FolderID"))), head,
                  &reason)) {
        // The caller may pass no error pointer, so the reason is collected locally and copied on
        // request.
        if (error)
            *error = reason;
        return false;
    }
    if (!head)
        return true;
    QString refusal;
    const QString path = DumpHeader::StoredTrendFilePath(dataFolder, head->Text(QStringLiteral("FolderID")),
                                                         head->Text(QStringLiteral("Names")), &refusal);
    if (path.isEmpty()) {
        // A row leading out of the data folder is not read through: its values stay "no data".
        if (refused)
            *refused << refusal;
        return true;
    }
    QFile file(path);
    // A file that cannot be opened is no failure of the call; the log's sheet is still worth
    // showing.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // With 360 records there is no alarm record and nothing is read; 361 is just enough.
    if (modTrendFile::DatedRecordCount(file.size()) < kAlarmRecord)
        return true;
    for (qint16 gas = 1; gas <= 4; ++gas) {
        // A gas whose bytes lie past the end of the file reads as no data.
        float value = float(modGasCommon::NoData);
        // Set again so the result does not depend on what a failed call left in value.
        if (!modTrendFile::GetTrendValue(kAlarmRecord, file, gas, value))
            value = float(modGasCommon::NoData);
        values[size_t(gas - 1)] = value;
    }
    return true;
}

// Runs the same path check as ReadAlarmPointValues but keeps just the refusal text; the path is
// dropped and no file is opened.
bool TrendFileRefusal(qint64 seqNo, platform::Db& db, const QString& dataFolder, QString& refusal, QString* error)
{
    refusal.clear();
    std::optional<StoredRow> head;
    QString reason;
    if (!ReadHead(db, seqNo,
                  QStringLiteral("Types, %1 AS FolderID, Names").arg(platform::StoredBytes(QStringLiteral("FolderID"))),
                  head, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // A log that is not stored gives 0 and a Null type gives -101. Neither is 1 or 2, so the
    // refusal stays empty for both.
    const int types = head ? int(head->Number(QStringLiteral("Types"))) : 0;
    // A trend log named by blanks has no file to refuse.
    if ((types == 1 || types == 2) && !head->Text(QStringLiteral("Names")).trimmed().isEmpty())
        DumpHeader::StoredTrendFilePath(dataFolder, head->Text(QStringLiteral("FolderID")),
                                        head->Text(QStringLiteral("Names")), &refusal);
    return true;
}

} // namespace LogDetail
