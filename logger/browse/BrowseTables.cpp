// Summary and data tables of the Log Browse page (and of the trend detail window's alarm trend).
#include "logger/browse/BrowseTables.h"

#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "platform/Db.h"
#include "platform/widgets/Grid.h"


#include <memory>
#include <optional>

namespace BrowseTables {

namespace {

using platform::Grid;
using modMain::GetMessage;

const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;
// Stands in cells where a value does not apply to the gas, as opposed to the dashes of a value
// that is absent.
const QString kStars = QStringLiteral("*****");

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. A value of 0 gives an
// invalid QColor, meaning no colour, so black cannot be asked for through this function.
QColor Colour(qint32 rgb)
{
    return rgb == 0 ? QColor() : QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QString GeneralDate(OleDate d)
{
    return modMain::GeneralDateText(d.toDateTime());
}

// A date cell: the general date text, the date itself kept as the cell's value.
void SetDate(Grid& grid, int row, int col, OleDate d)
{
    grid.setTextMatrix(row, col, GeneralDate(d));
    grid.setCellData(row, col, d.toDateTime());
}

void Row(Grid& grid, int row, const QVariantList& values, bool fillRest = false)
{
    platform::FillGridRow(grid, row, 0, fillRest, values);
}

QString GasText(float value, int decimals, const modGasCommon::GasConversion* convert = nullptr)
{
    return modGasCommon::FormatGasValue(value, decimals, convert);
}

// A reading bounded by the full scale: "OVER" outside 0 to the full scale, "-----" without a gas.
QString BoundedText(float value, int decimals, float fullScale, const modGasCommon::GasConversion* convert)
{
    return modGasCommon::FormatOverValue(value, decimals, fullScale, convert);
}

// What gas g follows of convert: only gas 1 is converted.
const modGasCommon::GasConversion* Gas1(const Conversion& convert, int g)
{
    // The pointer leads into the caller's Conversion and lives no longer than that object. The row
    // formatters therefore keep their own copy of the conversion and call this on the copy.
    return g == 0 && convert ? &*convert : nullptr;
}

// The first columns of a trend's data table: "No", "Date/Time" and the four gas captions.
QVariantList TrendHeader(const LogRecord& log, const Conversion& convert)
{
    QVariantList header{GetMessage(5620), GetMessage(5621)};
    for (int g = 0; g < 4; ++g)
        header << modGasCommon::GasCaption(log, g, true, Gas1(convert, g));
    return header;
}

// Rows 1 to 7 of a trend summary after "Property"/"Value": each label with one value for all gases.
void SummaryHead(Grid& grid, const LogRecord& log, const QString& dateLabel, const QString& dateText, qint32 count)
{
    // Entry r of this array becomes grid row r, so its order is the layout of the sheet. Row 2
    // must stay the date row, because IntervalPeriod writes over it later.
    const QVariant values[][2] = {
        {GetMessage(5604), GetMessage(5605)},
        {GetMessage(5606), log.GasBaseInfo(LogHeadKind::Names)},
        {dateLabel, dateText},
        {GetMessage(5608), log.GasBaseInfo(LogHeadKind::SerialNo)},
        {GetMessage(5609), log.GasBaseInfo(LogHeadKind::StationID)},
        {GetMessage(5610), log.GasBaseInfo(LogHeadKind::UserID)},
        {GetMessage(5611), QString::number(count)},
        {GetMessage(5612), log.GasBaseInfo(LogHeadKind::Interval).toString()},
    };
    for (int r = 0; r < 8; ++r)
        Row(grid, r, {values[r][0], values[r][1]}, true);
}

// The frame of a trend summary: merging rows 0 to 7, the grey caption row, the alignment blocks.
void FinishTrendSummary(Grid& grid, int rows)
{
    // Rows 0 to 7 hold one value across the gases, row 8 the gas captions, and the rows from 9 on
    // one value per gas. Callers that want another alignment for single rows must set it after
    // this call, as IntervalSummary does for its date rows.
    grid.setCellAlignment(0, 0, 0, 4, kCentre);
    grid.setCellAlignment(1, 0, 7, 4, kLeft);
    grid.setCellAlignment(8, 1, rows - 1, 4, kCentre);
    for (int c = 1; c <= 4; ++c)
        grid.setCellBackColor(8, c, Colour(kCaptionRowColor));
    for (int r = 0; r < rows; ++r)
        grid.setMergeRow(r, r <= 7);
}

void StartSummary(Grid& grid, int cols, int rows)
{
    // The fixed counts go to 0 before the resize and back to 1 after it, so they never exceed the
    // size while it changes. The merge flags are all switched off here; FinishTrendSummary turns
    // on those of rows 0 to 7.
    grid.Clear();
    grid.setMergeCells(Grid::Merge::RestrictRows);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int r = 0; r < rows; ++r)
        grid.setMergeRow(r, false);
}

QString PeriodText(OleDate start, OleDate end)
{
    QString text = GeneralDate(start) + GetMessage(5676);
    // Without an end date the text stops after the separator, which shows a period with an open
    // end.
    if (!(end == OleDate::noDate()))
        text += GeneralDate(end);
    return text;
}

// Warning, alarm, STEL and TWA rows (from row `first`) of a trend summary; a disabled gas shows dashes.
void LevelRows(Grid& grid, int first, const GasListRecord* gases, const Conversion& convert)
{
    for (int g = 0; g < 4; ++g) {
        const GasListRecord& gas = gases[g];
        const modGasCommon::GasConversion* conv = Gas1(convert, g);
        const int col = g + 1;
        // Chooses between the number and the dashes by the gas's Enable flag. For the first two
        // gases the STEL and TWA rows do not pass through here: they show stars even when the gas
        // is disabled.
        auto value = [&](float v) { return gas.Enable ? GasText(v, gas.Point, conv) : kNoValueShownText; };
        grid.setTextMatrix(first, col, value(gas.Warning));
        grid.setTextMatrix(first + 1, col, value(gas.Alarm));
        grid.setTextMatrix(first + 2, col, g < 2 ? kStars : value(gas.Stel));
        grid.setTextMatrix(first + 3, col, g < 2 ? kStars : value(gas.Twa));
    }
    grid.setTextMatrix(first, 0, GetMessage(5642));
    grid.setTextMatrix(first + 1, 0, GetMessage(5643));
    grid.setTextMatrix(first + 2, 0, GetMessage(5644));
    grid.setTextMatrix(first + 3, 0, GetMessage(5645));
}

void CaptionRow(Grid& grid, int row, const LogRecord& log, const Conversion& convert)
{
    QVariantList values{GetMessage(5750)};
    for (int g = 0; g < 4; ++g)
        values << modGasCommon::GasCaption(log, g, true, Gas1(convert, g));
    Row(grid, row, values);
}

// Formats one row of an interval trend's data table when the grid first shows it.
struct IntervalRowFormatter
{
    // Held as a plain pointer and read whenever the grid asks for a row, so the log must outlive
    // the grid's use of this row source.
    const clsInterval* log;
    // Shared, so that copying the formatter does not copy the whole list of rows.
    std::shared_ptr<const std::vector<qint32>> order;
    std::array<qint16, 4> points{};
    std::array<float, 4> fullScales{};
    Conversion convert;
    bool alignColoured = false;

    platform::GridRowCells operator()(int index) const
    {
        platform::GridRowCells cells;
        cells.Texts.resize(6);
        cells.Values.resize(2);
        // One signed number names both the kind of row and its index. Value row i is stored as i +
        // 1 and event row i as ~i: 1 is value row 0 and 5 is value row 4, while -1 is event row 0
        // and -4 is event row 3. ListIntervalRows must keep to this coding.
        const qint32 n = (*order)[size_t(index)];
        cells.Texts[0] = QString::number(index + 1);
        if (n > 0) {
            const IntervalValueRow& row = *log->ValueRow(n - 1);
            cells.Texts[1] = GeneralDate(row.DateTimes);
            cells.Values[1] = row.DateTimes.toDateTime();
            for (size_t g = 0; g < 4; ++g)
                cells.Texts[g + 2] = BoundedText(row.GasValue[g], points[g], fullScales[g], Gas1(convert, g));
            // Value rows leave BackColors and Alignments empty; only event rows below size them,
            // for all six columns.
            return cells;
        }
        const IntervalEventRow& row = *log->EventRow(~n);
        cells.Texts[1] = GeneralDate(row.DateTimes);
        cells.Values[1] = row.DateTimes.toDateTime();
        cells.BackColors.resize(6);
        cells.Alignments.resize(6);
        for (size_t g = 0; g < 4; ++g) {
            const float code = row.GasEvent[g];
            // Only codes below kNoValue are looked up for a colour. The text is set in either
            // case, and without the gas conversion or the full scale bound, since the field holds
            // a code and not a reading.
            if (code < kNoValue) {
                cells.BackColors[g + 2] = Colour(BrowseRows::GetCodeColor(qRound(code)));
                // A code whose colour is 0 gives an invalid QColor and so keeps the column's
                // centred alignment; only cells that really have a colour move to the left.
                if (alignColoured && cells.BackColors[g + 2].isValid())
                    cells.Alignments[g + 2] = kLeft;
            }
            cells.Texts[g + 2] = GasText(code, points[g]);
        }
        return cells;
    }
};

// A cell's text is a word (a status or stars), not a number or the dashes of no value.
bool IsWord(const QString& text, bool number)
{
    return !number && text.trimmed() != kNoValueShownText;
}

// Leaves a grid with one fixed caption row and no merging. Callers pass the row count with the
// caption included, so a table without entries has 1 row.
void StartData(Grid& grid, int cols, int rows)
{
    grid.Clear();
    grid.setMergeCells(Grid::Merge::Never);
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
}

// The history tables' shading and alignment; words sit at the left of their cells.
void FinishHistory(Grid& grid, int rowsPerEntry, const std::vector<std::array<bool, 4>>& numbers)
{
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    for (int r = 1; r < rows; ++r) {
        // The last row of each entry stays plain and the others are shaded. With 2 rows per entry,
        // rows 1, 3 and 5 are shaded; with 3, rows 1 and 2 are shaded and row 3 is plain. Column 0
        // is left out.
        const bool shaded = r % rowsPerEntry != 0;
        for (int c = 1; c < cols; ++c)
            grid.setCellBackColor(r, c, shaded ? Colour(kShadedColor) : QColor());
    }
    // The setting for the columns as a whole comes first, so that the columns, the caption row and
    // the single cells set after it can differ from it.
    grid.setColAlignment(-1, kCentre);
    grid.setColAlignment(1, kLeft);
    grid.setColAlignment(2, kLeft);
    grid.setCellAlignment(0, 0, 0, cols - 1, kCentre);
    for (int r = 1; r < rows; ++r) {
        for (int c = 3; c < cols; ++c) {
            // numbers has one entry per data row and one flag per gas, hence r - 1 for the caption
            // row and c - 3 for the number, date and label columns. The caller must size it to the
            // grid's rows less one.
            if (IsWord(grid.TextMatrix(r, c), numbers[size_t(r - 1)][size_t(c - 3)]))
                grid.setCellAlignment(r, c, r, c, kLeft);
        }
    }
}

QVariantList HistoryHeader(const clsHistory& log)
{
    // The third title is empty because that column holds the label of each row within an entry.
    // The gas captions take no conversion, as the history values are shown unconverted too.
    QVariantList header{GetMessage(5620), GetMessage(5621), QString()};
    for (int g = 0; g < 4; ++g)
        header << modGasCommon::GasCaption(log, g, true, nullptr);
    return header;
}

} // namespace

void IntervalSummary(Grid& summary, const clsInterval& log, const Conversion& convert)
{
    // The 18 rows are 0 to 7 for the head, 8 for the captions, 9 to 13 for average, maximum,
    // minimum and their dates, and 14 to 17 for the levels.
    StartSummary(summary, 5, 18);
    const LogHeader& head = log.Header();
    SummaryHead(summary, log, GetMessage(5607), PeriodText(head.Dates, head.Last), log.DataCount() + log.EventCount());
    CaptionRow(summary, 8, log, convert);

    // The order must match the rows filled in the loop below: label k goes to row 9 + k, so the
    // third one, 5663, names the date of the maximum in row 11.
    const int labels[] = {5613, 5614, 5663, 5615, 5664};
    for (int k = 0; k < 5; ++k)
        summary.setTextMatrix(9 + k, 0, GetMessage(labels[k]));
    for (int g = 0; g < 4; ++g) {
        const GasListRecord& gas = log.Gas(g);
        // A maximum of kNoValue is taken to mean that the gas has no readings at all, so the
        // average and the minimum turn to dashes with it.
        const bool shown = gas.Max != kNoValue;
        const modGasCommon::GasConversion* conv = Gas1(convert, g);
        const int col = g + 1;
        auto value = [&](const QString& text) { return shown ? text : kNoValueShownText; };
        summary.setTextMatrix(9, col, value(BoundedText(gas.Avr, gas.Point, gas.Full, conv)));
        summary.setTextMatrix(10, col, value(BoundedText(gas.Max, gas.Point, gas.Full, conv)));
        summary.setTextMatrix(11, col, value(modMain::FormatMaxDate(gas.Max, gas.MaxDate)));
        // Only the oxygen channel (gas 2) has a meaningful minimum.
        summary.setTextMatrix(12, col, g == 1 ? value(GasText(gas.Min, gas.Point)) : kStars);
        summary.setTextMatrix(13, col, g == 1 ? value(modMain::FormatMinDate(gas.Min, gas.MinDate)) : kStars);
    }
    std::array<GasListRecord, 4> gases;
    // LevelRows reads the four gases through one pointer, so they are gathered into an array
    // first.
    for (int g = 0; g < 4; ++g)
        gases[size_t(g)] = log.Gas(g);
    LevelRows(summary, 14, gases.data(), convert);

    FinishTrendSummary(summary, 18);
    // The date rows go to the left. This has to follow FinishTrendSummary, which centres the gas
    // columns from row 8 down.
    summary.setCellAlignment(11, 0, 11, 4, kLeft);
    summary.setCellAlignment(13, 0, 13, 4, kLeft);
}

// Rewrites only the period row, with the log's own start and the given end. The sheet must already
// have been built by IntervalSummary, which would otherwise clear this row again.
void IntervalPeriod(Grid& summary, const clsInterval& log, OleDate end)
{
    Row(summary, 2, {GetMessage(5607), PeriodText(log.Header().Dates, end)}, true);
}

void AlarmSummary(Grid& summary, const clsAlarm& log, const Conversion& convert)
{
    // The 13 rows are those of the interval summary without its statistics, so the levels follow
    // the captions directly in rows 9 to 12.
    StartSummary(summary, 5, 13);
    SummaryHead(summary, log, GetMessage(5616), GeneralDate(log.Header().Dates), log.DataCount());
    CaptionRow(summary, 8, log, convert);
    std::array<GasListRecord, 4> gases;
    for (int g = 0; g < 4; ++g)
        gases[size_t(g)] = log.Gas(g);
    LevelRows(summary, 9, gases.data(), convert);
    FinishTrendSummary(summary, 13);
}

BrowseRows::IntervalTableRows IntervalData(Grid& data, clsInterval& log, bool eventOnly, bool condensed, const Conversion& convert)
{
    BrowseRows::IntervalTableRows rows = BrowseRows::ListIntervalRows(log, eventOnly);
    const int count = int(rows.Order.size());
    // Only the caption row is made here; the data rows come from the row source set below and are
    // formatted on demand, which keeps a long log quick to open.
    StartData(data, 6, 1);
    Row(data, 0, TrendHeader(log, convert));

    IntervalRowFormatter format;
    format.log = &log;
    // The list is copied because rows itself goes back to the caller, while the formatter stays
    // behind in the grid.
    format.order = std::make_shared<const std::vector<qint32>>(rows.Order);
    for (int g = 0; g < 4; ++g) {
        format.points[size_t(g)] = log.Gas(g).Point;
        format.fullScales[size_t(g)] = log.Gas(g).Full;
    }
    format.convert = convert;
    // The count includes the caption row. In a longer table the coloured event cells stay centred,
    // unless the condensed view is asked for.
    format.alignColoured = count + 1 <= kAlignPassRows || condensed;
    data.setRowSource(1, count, format);

    data.setColAlignment(-1, kCentre);
    data.setColAlignment(1, kLeft);
    data.setCellAlignment(0, 0, 0, 5, kCentre);
    return rows;
}

void AlarmData(Grid& data, const clsAlarm& log, const Conversion& convert)
{
    const int count = log.DataCount();
    StartData(data, 6, 1);
    Row(data, 0, TrendHeader(log, convert));
    std::array<qint16, 4> points{};
    std::array<float, 4> fullScales{};
    for (int g = 0; g < 4; ++g) {
        points[size_t(g)] = log.Gas(g).Point;
        fullScales[size_t(g)] = log.Gas(g).Full;
    }
    // With the caption as row 0 the last row number equals count, so the alarm row exists only
    // when count is at least kAlarmRow.
    const bool marked = count + 1 > kAlarmRow;
    // The log is captured by reference and must outlive the grid's use of this row source. The
    // points, full scales and conversion are copied, as the locals and the argument may be gone
    // when a row is first shown.
    data.setRowSource(1, count, [&log, points, fullScales, convert, marked](int index) {
        platform::GridRowCells cells;
        const AlarmSampleRow& row = *log.Row(index);
        cells.Texts.resize(6);
        cells.Texts[0] = QString::number(index + 1);
        cells.Texts[1] = GeneralDate(row.DateTimes);
        cells.Values = {QVariant(), row.DateTimes.toDateTime()};
        for (size_t g = 0; g < 4; ++g)
            cells.Texts[g + 2] = BoundedText(row.Value[g], points[g], fullScales[g], Gas1(convert, g));
        // Grid row numbers are one above the source's index, so the row with index kAlarmRow - 1
        // is marked. The invalid first colour leaves the number column unmarked.
        if (marked && index + 1 == kAlarmRow)
            cells.BackColors = {QColor(), Colour(kAlarmRowColor), Colour(kAlarmRowColor), Colour(kAlarmRowColor),
                                Colour(kAlarmRowColor), Colour(kAlarmRowColor)};
        return cells;
    });
    // Must follow setRowSource: before it the grid has only its caption row to scroll.
    ScrollToAlarmRow(data);
    data.setColAlignment(-1, kCentre);
    data.setColAlignment(1, kLeft);
    data.setCellAlignment(0, 0, 0, 5, kCentre);
}

void IntervalTable(Grid& data, Grid& summary, clsInterval& log, bool eventOnly, bool condensed, const Conversion& convert)
{
    const BrowseRows::IntervalTableRows rows = IntervalData(data, log, eventOnly, condensed, convert);
    // When the list was cut, the summary's period is made to end where the rows end. A log without
    // a last date keeps its open period. The summary must be filled before this call.
    if (rows.Cut && !(log.Header().Last == OleDate::noDate()))
        IntervalPeriod(summary, log, rows.CutOff);
}

void ScrollToAlarmRow(Grid& data)
{
    // With row 1 at the top, the number of the bottom row equals the count of data rows in view,
    // which the next step needs.
    data.setTopRow(1);
    const int bottom = data.BottomRow();
    // The alarm row in the middle of the rows in view, halves to the even row.
    data.setTopRow(int(std::nearbyint(kAlarmRow + 1 - bottom / 2.0)));
}

// A summary sheet of rows item / value under its heading row.
void StartItemSummary(Grid& summary, int rows)
{
    // As in StartSummary, the fixed counts are 0 while the size changes. Clearing first keeps
    // nothing of a trend summary that the same grid may have shown before.
    summary.Clear();
    summary.setMergeCells(Grid::Merge::Never);
    summary.setFixedRows(0);
    summary.setFixedCols(0);
    summary.setCols(2);
    summary.setRows(rows);
    summary.setFixedRows(1);
    summary.setFixedCols(1);
    Row(summary, 0, {GetMessage(5604), GetMessage(5605)});
}

void HeaderSummary(Grid& summary, const LogRecord& log)
{
    StartItemSummary(summary, 5);
    Row(summary, 1, {GetMessage(5608), log.GasBaseInfo(LogHeadKind::SerialNo)});
    Row(summary, 2, {GetMessage(5609), log.GasBaseInfo(LogHeadKind::StationID)});
    Row(summary, 3, {GetMessage(5610), log.GasBaseInfo(LogHeadKind::UserID)});
    summary.setTextMatrix(4, 0, GetMessage(5668));
    const QVariant dates = log.GasBaseInfo(LogHeadKind::Dates);
    // The label in row 4 is written in any case; a date that cannot be converted only leaves its
    // value cell blank.
    if (dates.canConvert<QDateTime>())
        SetDate(summary, 4, 1, OleDate::fromDateTime(dates.toDateTime()));
    summary.setCellAlignment(0, 0, 0, 1, kCentre);
    summary.setCellAlignment(1, 0, 3, 1, kLeft);
}

void CalibrationData(Grid& data, const clsHistory& log)
{
    const int entries = log.DataCount();
    // Each entry takes two rows: entry i fills rows 2i + 1 and 2i + 2, so the third entry (i = 2)
    // stands in rows 5 and 6. Only the first of them carries the number and the date.
    StartData(data, 7, 1 + 2 * entries);
    Row(data, 0, HistoryHeader(log));
    std::vector<std::array<bool, 4>> numbers(size_t(2 * entries));
    const QStringList labels = HistoryRowLabels(HistoryKind::Calibration);
    for (int i = 0; i < entries; ++i) {
        QVariantList before{QString::number(i + 1), QString(), labels[0]};
        QVariantList after{QString(), QString(), labels[1]};
        for (int g = 0; g < 4; ++g) {
            const int point = log.Gas(g).Point;
            before << GasText(log.Before(g, i), point);
            after << GasText(log.After(g, i), point);
            // Noted from the value itself, because FinishHistory sees only the formatted text and
            // could not tell a status word from a number. Index 2i here belongs to grid row 2i +
            // 1.
            numbers[size_t(2 * i)][size_t(g)] = modGasCommon::ShowsNumber(log.Before(g, i));
            numbers[size_t(2 * i + 1)][size_t(g)] = modGasCommon::ShowsNumber(log.After(g, i));
        }
        Row(data, 2 * i + 1, before);
        // Comes after Row, which writes an empty text into the date column and would wipe the
        // date.
        SetDate(data, 2 * i + 1, 1, log.Dates(i));
        Row(data, 2 * i + 2, after);
    }
    FinishHistory(data, 2, numbers);
}

void BumpData(Grid& data, const clsHistory& log)
{
    const int entries = log.DataCount();
    // Three rows per entry, for result, concentration and judgement: the third entry (i = 2) fills
    // rows 7, 8 and 9.
    StartData(data, 7, 1 + 3 * entries);
    Row(data, 0, HistoryHeader(log));
    std::vector<std::array<bool, 4>> numbers(size_t(3 * entries));
    const QStringList labels = HistoryRowLabels(HistoryKind::BumpTest);
    for (int i = 0; i < entries; ++i) {
        QVariantList result{QString::number(i + 1), QString(), labels[0]};
        QVariantList concentration{QString(), QString(), labels[1]};
        QVariantList judge{QString(), QString(), labels[2]};
        for (int g = 0; g < 4; ++g) {
            const int point = log.Gas(g).Point;
            result << GasText(log.Before(g, i), point);
            concentration << GasText(log.After(g, i), point);
            const int j = qRound(log.Judge(g, i));
            // Only 2 and 1 are judgements; another code shows dashes. The flags of this row stay
            // false from the vector's initialisation, so FinishHistory puts PASS and FAIL at the
            // left as words, while the dashes stay centred.
            judge << (j == 2 ? QStringLiteral("PASS") : j == 1 ? QStringLiteral("FAIL") : kNoValueShownText);
            numbers[size_t(3 * i)][size_t(g)] = modGasCommon::ShowsNumber(log.Before(g, i));
            numbers[size_t(3 * i + 1)][size_t(g)] = modGasCommon::ShowsNumber(log.After(g, i));
        }
        Row(data, 3 * i + 1, result);
        SetDate(data, 3 * i + 1, 1, log.Dates(i));
        Row(data, 3 * i + 2, concentration);
        Row(data, 3 * i + 3, judge);
    }
    FinishHistory(data, 3, numbers);
}

namespace {

// An event table's columns beside its number and date: the table they are read from, their titles and
// their fields.
struct EventLayout
{
    // The fields in columns must match labels in number and order, since ReadEventRows reads as
    // many fields after the date as there are labels.
    const char* table;
    QStringList labels;
    const char* columns;
};

// The layout of an event log's kind (5 to 8); none for another kind.
std::optional<EventLayout> EventLayoutOf(qint32 kind)
{
    switch (kind) {
    case 5: return EventLayout{"Alarm_Event", {QStringLiteral("Gas"), QStringLiteral("Event")}, "GasName, Alarm_Type"};
    case 6:
        return EventLayout{"Trouble_Event", {QStringLiteral("Gas/Body"), QStringLiteral("Event")}, "GasName, Alarm_Type"};
    case 7: return EventLayout{"Power_Event", {QStringLiteral("Power")}, "Power_Type"};
    case 8:
        return EventLayout{"SensorHistory",
                           {QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
                           "SensorNo, GasName, FullScale"};
    default: return std::nullopt;
    }
}

// An event log as read: its head's identity and date, and its rows' texts.
struct EventRows
{
    struct Line
    {
        QStringList cells;
        // The date's numeric value as a double, or invalid when the text could not be read as a
        // date; EventData then leaves the cell blank.
        QVariant date;
    };
    std::vector<Line> lines;
    bool headFound = false;
    QString serial, user;
    QVariant headDate;
};

// Reads the log's head and its rows whole, so that the grid is sized once; false when a read failed.
bool ReadEventRows(const QString& databasePath, const EventLayout& layout, qint32 kind, qint64 seqNo, EventRows& rows)
{
    platform::Db db(databasePath);
    platform::DbQuery head = db.newQuery();
    bool ok = db.isOpen()
              && db.exec(head, QStringLiteral("SELECT SeqNo, SerialNo, UserID, Dates FROM Log_Head WHERE SeqNo = ?"), {seqNo});
    // A log without a head is not a failure: the result is true, with headFound false and no
    // lines. Only a database that does not open or a query that fails gives false.
    const bool found = ok && head.next();
    ok = ok && !head.failed();
    if (!found)
        return ok;
    rows.headFound = true;
    rows.serial = head.value(1).toString();
    rows.user = head.value(2).toString();
    rows.headDate = head.value(3);
    const qint64 key = head.value(0).toLongLong();
    platform::DbQuery q = db.newQuery();
    ok = db.exec(q,
                 QStringLiteral("SELECT Dates, %1 FROM %2 WHERE RelNo = ? %3")
                     .arg(QLatin1String(layout.columns), QLatin1String(layout.table), QLatin1String(kNewestFirst)),
                 {key});
    while (ok && q.next()) {
        EventRows::Line line;
        bool dateOk = false;
        const OleDate at = OleDate::fromIsoText(q.value(0).toString(), &dateOk);
        if (dateOk)
            line.date = QVariant::fromValue(at.value());
        // Field 0 is the date read above, so field c belongs to label c - 1.
        for (int c = 1; c <= int(layout.labels.size()); ++c) {
            const QVariant v = q.value(c);
            QString text;
            if (v.isNull())
                text.clear();
            else if (kind == 5 || kind == 6)
                text = c == 2 ? modGasCommon::StatusShortText(v.toInt()) : v.toString();
            else if (kind == 7)
                text = v.toInt() != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
            else if (c == 3) // the full scale, written as the print writes it
                text = modGasCommon::FormatNumber(v.toDouble(), QString());
            else
                text = v.toString();
            line.cells << text;
        }
        rows.lines.push_back(std::move(line));
    }
    // A read that breaks off midway also gives false, but the lines read until then stay in rows
    // and EventData still shows them.
    return ok && !q.failed();
}

// The sensor history's summary: the detector's serial number and user, and the log's date.
void SensorSummary(Grid& summary, const EventRows& rows)
{
    StartItemSummary(summary, 4);
    Row(summary, 1, {GetMessage(5608), rows.serial});
    Row(summary, 2, {GetMessage(5610), rows.user});
    summary.setTextMatrix(3, 0, GetMessage(5668));
    bool dateOk = false;
    const OleDate at = OleDate::fromIsoText(rows.headDate.toString(), &dateOk);
    // The date cell stays empty when no head was found or its date could not be read.
    if (rows.headFound && dateOk)
        SetDate(summary, 3, 1, at);
    summary.setCellAlignment(0, 0, 0, 1, kCentre);
    summary.setCellAlignment(1, 0, 3, 1, kLeft);
}

} // namespace

bool EventData(Grid& data, Grid& summary, const QString& databasePath, qint32 kind, qint64 seqNo)
{
    const std::optional<EventLayout> layout = EventLayoutOf(kind);
    // An unknown kind returns before either grid is touched, so both keep what they showed.
    if (!layout)
        return false;
    const int cols = 2 + int(layout->labels.size());
    QVariantList header{GetMessage(5620), GetMessage(5621)};
    for (const QString& label : layout->labels)
        header << label;

    EventRows rows;
    // The result is only kept for the return value: the table is built even after a failed read,
    // with the lines that were read or with the caption row alone.
    const bool ok = ReadEventRows(databasePath, *layout, kind, seqNo, rows);
    // Only the sensor history has its summary written here; for the other kinds the summary grid
    // is left as it is.
    if (kind == 8)
        SensorSummary(summary, rows);

    const std::vector<EventRows::Line>& lines = rows.lines;
    StartData(data, cols, 1 + int(lines.size()));
    Row(data, 0, header);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int r = int(i) + 1;
        QVariantList values{QString::number(r), QString()};
        for (const QString& cell : lines[i].cells)
            values << cell;
        Row(data, r, values);
        // Set after Row for the same reason as in the history tables: Row has just put an empty
        // text into column 1.
        if (lines[i].date.isValid())
            SetDate(data, r, 1, OleDate(lines[i].date.toDouble()));
    }
    data.setColAlignment(-1, kLeft);
    data.setColAlignment(0, kCentre);
    // Column 4 is the sensor history's full scale, centred as a number among the texts at the
    // left.
    if (kind == 8)
        data.setColAlignment(4, kCentre);
    data.setCellAlignment(0, 0, 0, cols - 1, kCentre);
    return ok;
}

} // namespace BrowseTables
