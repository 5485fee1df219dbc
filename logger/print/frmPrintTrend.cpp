// Trend reports on paper: the header block naming the log and each gas's figures, and the sample table.
#include "logger/print/frmPrint.h"

#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsInterval.h"
#include "logger/print/PrintTarget.h"
#include "platform/widgets/Grid.h"

#include <algorithm>
#include <array>

namespace {

// Lays out a trend report on a PrintTarget for two kinds of log, interval and alarm.
// PrintTrendHeader and PrintTrendTable each set the shared column positions and alignments
// themselves, so neither relies on what the other left. Both get their log from TrendLog, which
// throws PrintFailure when the request lacks it. The header reads each gas cell through a
// HeaderGas. The table copies the browse grid's text for an interval log but formats the stored
// samples for an alarm log, and it repeats its column heads whenever BreakPage reports a new page.
constexpr float kHeaderEdges[] = {0.0f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f, 1.0f};
// Left edges as fractions of the printable width; PrintTrendTable adds the full width as an eighth
// edge. At a width of 1000 the number column runs from 0 to 50 and the date column from 50 to 250.
constexpr float kTableEdges[] = {0.0f, 0.05f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f};
constexpr int kTableColumns = 6;
// The row after which an alarm table marks the alarm moment: the middle of a full alarm trend.
constexpr int kAlarmMomentRow = 360;
const QString kFixed = QStringLiteral("*****");

QString TrendDateText(const QVariant& v)
{
    return modMain::GeneralDateText(v.toDateTime());
}

// Both sides are compared as OleDate, so the value goes through the same conversion as the marker
// it is compared with.
bool IsNoDate(const QVariant& v)
{
    return OleDate::fromDateTime(v.toDateTime()) == OleDate::noDate();
}

// A value that does not convert to a number prints as 0.
QString Number(const QVariant& v)
{
    return QString::number(v.toLongLong());
}

// One gas of the log as the header block reads it.
struct HeaderGas
{
    // Borrowed, not copied: a HeaderGas lives only while one cell is made, and the log outlives
    // it.
    const LogRecord& log;
    // Counts from 0, so gas 2 of the printed report has index 1.
    int g;

    bool Enabled() const { return log.GasListInfo(g, GasListKind::Enable).toBool(); }
    float Value(int kind) const { return log.GasListInfo(g, kind).toFloat(); }
    int Decimals() const { return log.GasListInfo(g, GasListKind::Point).toInt(); }
    OleDate Date(int kind) const { return OleDate::fromDateTime(log.GasListInfo(g, kind).toDateTime()); }

    // The gas's value of a kind as its display shows it.
    QString V(int kind) const
    {
        return Enabled() ? modGasCommon::FormatGasValue(Value(kind), Decimals()) : kNoValueShownText;
    }
    // A summary value: beyond 0 … full scale it reads "OVER".
    QString A(int kind) const
    {
        return Enabled() ? modGasCommon::FormatOverValue(Value(kind), Decimals(), Value(GasListKind::Full))
                         : kNoValueShownText;
    }
    QString MaxTime() const
    {
        return Enabled() ? modMain::FormatMaxDate(Value(GasListKind::Max), Date(GasListKind::MaxDate))
                         : kNoValueShownText;
    }
    QString MinTime() const
    {
        return Enabled() ? modMain::FormatMinDate(Value(GasListKind::Min), Date(GasListKind::MinDate))
                         : kNoValueShownText;
    }
};

} // namespace

// Every kind other than IntervalTrend is taken as an alarm trend. The reference points into the
// request's data, which must stay alive while the report is printed.
const LogRecord& frmPrint::TrendLog() const
{
    if (DataType() == PrintKind::IntervalTrend) {
        if (!m_request.IntervalData)
            throw PrintFailure{::modMain::GetMessage(30680)};
        return *m_request.IntervalData;
    }
    if (!m_request.AlarmData)
        throw PrintFailure{::modMain::GetMessage(30681)};
    return *m_request.AlarmData;
}

// Missing alarm data gives false here, not the exception TrendLog throws.
bool frmPrint::AlarmSampledAsInterval() const
{
    return DataType() == PrintKind::AlarmTrend && m_request.AlarmData &&
           m_request.AlarmData->GasBaseInfo(LogHeadKind::Sampling).toInt() == 2;
}

void frmPrint::PrintTrendHeader(PrintTarget& target)
{
    const bool interval = DataType() == PrintKind::IntervalTrend;
    // Fetched before the target is touched, so a request without its log fails with nothing drawn.
    const LogRecord& log = TrendLog();

    const float width = static_cast<float>(target.ScaleWidth());
    for (int i = 0; i < 7; ++i)
        setColumnLeft(i, kHeaderEdges[i] * width);
    setColumnAligns(0);
    target.setForeColor(0);
    // The block has its own place on the page, wherever the title ended.
    target.setCurrentY(target.ScaleHeight() / 20);

    PrintRow(target, {modMain::GetMessage(5604), modMain::GetMessage(5605)});
    Rule(target, 1);
    PrintRow(target, {QString()});

    QString dates = TrendDateText(log.GasBaseInfo(LogHeadKind::Dates));
    qint64 count = 0;
    int dateLabel = 5607;
    if (interval) {
        const QVariant last = log.GasBaseInfo(LogHeadKind::Last);
        // The joining text is added even when the log has no last date; the line then shows the
        // first date and an open end.
        dates += modMain::GetMessage(5676) + (IsNoDate(last) ? QString() : TrendDateText(last));
        // Widened before the addition, so the sum of samples and events is formed in 64 bits.
        count = qint64(m_request.IntervalData->DataCount()) + m_request.IntervalData->EventCount();
    } else {
        // An alarm log sampled like an interval log takes the interval label 5607; other alarm
        // logs take 5616.
        dateLabel = AlarmSampledAsInterval() ? 5607 : 5616;
        count = m_request.AlarmData->DataCount();
    }
    PrintRow(target, {modMain::GetMessage(5606), log.GasBaseInfo(LogHeadKind::Names).toString()});
    PrintRow(target, {modMain::GetMessage(dateLabel), dates});
    PrintRow(target, {modMain::GetMessage(5608), log.GasBaseInfo(LogHeadKind::SerialNo).toString()});
    PrintRow(target, {modMain::GetMessage(5609), log.GasBaseInfo(LogHeadKind::StationID).toString()});
    PrintRow(target, {modMain::GetMessage(5610), log.GasBaseInfo(LogHeadKind::UserID).toString()});
    PrintRow(target, {modMain::GetMessage(5611), QString::number(count)});
    PrintRow(target, {modMain::GetMessage(5612), Number(log.GasBaseInfo(LogHeadKind::Interval))});
    Rule(target, 1);

    // The gas columns change alignment, while column 0 goes back to 0 so that the row labels keep
    // starting at their edge.
    setColumnAligns(1);
    setColumnAlign(0, 0);
    PrintRow(target, {QString()});
    QStringList captions{modMain::GetMessage(5750)};
    // Printed readings are never converted, so neither are their captions.
    for (int g = 0; g < frmPrint::kGases; ++g)
        captions << modGasCommon::GasCaption(log, g, true, nullptr);
    PrintRow(target, captions);

    // A row of a label and one cell per gas; cell(gas) gives the gas's text.
    const auto gasRow = [&](int label, const auto& cell) {
        QStringList cells{modMain::GetMessage(label)};
        for (int g = 0; g < frmPrint::kGases; ++g)
            cells << cell(HeaderGas{log, g});
        PrintRow(target, cells);
    };
    // Some figures exist for one kind of channel only; the others carry a fixed mark.
    const auto only = [](unsigned gasMask, const auto& cell) {
        // The mask has one bit per gas index. With kGas2, which is 2, index 1 gives 2 >> 1 = 1 and
        // prints its figure, while index 0 gives 2 & 1 = 0 and prints the mark. The mask is tested
        // first, so a gas outside it shows the mark whether or not it is enabled.
        return [gasMask, cell](const HeaderGas& gas) { return (gasMask >> gas.g) & 1u ? cell(gas) : kFixed; };
    };
    constexpr unsigned kGas2 = 1u << 1;
    constexpr unsigned kGases3And4 = (1u << 2) | (1u << 3);
    // Average, peak and minimum rows are printed for interval logs alone; the limits below are
    // printed for both kinds.
    if (interval) {
        gasRow(5613, [](const HeaderGas& gas) { return gas.A(GasListKind::Avr); });
        gasRow(5614, [](const HeaderGas& gas) { return gas.A(GasListKind::Max); });
        gasRow(5663, [](const HeaderGas& gas) { return gas.MaxTime(); });
        gasRow(5615, only(kGas2, [](const HeaderGas& gas) { return gas.V(GasListKind::Min); }));
        gasRow(5664, only(kGas2, [](const HeaderGas& gas) { return gas.MinTime(); }));
    }
    gasRow(5642, [](const HeaderGas& gas) { return gas.V(GasListKind::Warning); });
    gasRow(5643, [](const HeaderGas& gas) { return gas.V(GasListKind::Alarm); });
    gasRow(5644, only(kGases3And4, [](const HeaderGas& gas) { return gas.V(GasListKind::Stel); }));
    gasRow(5645, only(kGases3And4, [](const HeaderGas& gas) { return gas.V(GasListKind::Twa); }));

    Rule(target, 4);
    // Code that draws later without setting a width of its own starts from 1.
    target.setDrawWidth(1);
}

// Only an interval table needs the browse grid; an alarm table is built from the log and prints
// without one. Both checks come before the first drawing call.
void frmPrint::PrintTrendTable(PrintTarget& target)
{
    const bool interval = DataType() == PrintKind::IntervalTrend;
    const LogRecord& log = TrendLog();
    const platform::Grid* grid = m_request.Grid;
    if (interval && !grid)
        throw PrintFailure{::modMain::GetMessage(30682)};

    const float width = static_cast<float>(target.ScaleWidth());
    for (int i = 0; i < 7; ++i)
        setColumnLeft(i, kTableEdges[i] * width);
    setColumnLeft(7, width);
    setColumnAligns(1);
    target.setForeColor(0);
    PrintRow(target, {QString()});
    PrintRow(target, {QString()});

    QStringList header{modMain::GetMessage(5620), modMain::GetMessage(5621)};
    for (int g = 0; g < frmPrint::kGases; ++g)
        header << modGasCommon::GasCaption(log, g, true, nullptr);
    // Rows change the alignments, so the heads set theirs again each time; otherwise heads on a
    // new page would take those of the last row printed. For an alarm log the date column is then
    // switched to 0 for the rows that follow.
    const auto printHeader = [&] {
        setColumnAligns(1);
        PrintRow(target, header);
        Rule(target, 1);
        if (!interval)
            setColumnAlign(1, 0);
    };
    printHeader();

    if (interval) {
        // Grid row 0 is skipped, since the heads come from printHeader. A grid of one row
        // therefore prints heads and no data.
        const int rows = grid->Rows() - 1;
        const int columns = std::min(grid->Cols(), int(kColumns));
        for (int r = 1; r <= rows; ++r) {
            // Cells the browse page coloured for an event start at their column's edge, as on the screen.
            for (int c = 0; c < columns; ++c)
                setColumnAlign(c, grid->CellBackColor(r, c).isValid() ? 0 : 1);
            QStringList cells;
            for (int c = 0; c < kTableColumns; ++c)
                cells << grid->TextMatrix(r, c);
            PrintRow(target, cells);
            if (BreakPage(target, r == rows))
                printHeader();
        }
        return;
    }

    // Not null here: interval logs have returned above, and for the other kinds TrendLog has
    // already thrown if the data was absent.
    const clsAlarm& alarm = *m_request.AlarmData;
    // Read once, as decimals and full scale belong to the gas and not to the sample.
    std::array<int, frmPrint::kGases> decimals{};
    std::array<float, frmPrint::kGases> full{};
    for (int g = 0; g < frmPrint::kGases; ++g) {
        decimals[size_t(g)] = alarm.GasListInfo(g, GasListKind::Point).toInt();
        full[size_t(g)] = alarm.GasListInfo(g, GasListKind::Full).toFloat();
    }
    const int rows = alarm.DataCount();
    for (int i = 0; i < rows; ++i) {
        // The sample rows, as the browse table reads them: a reloaded full trend fills row 720 too.
        const AlarmSampleRow* row = alarm.Row(i);
        // The table ends at the first row the log cannot give, even if its count promises more.
        if (!row)
            break;
        QStringList cells{QString::number(i + 1), modMain::GeneralDateText(row->DateTimes.toDateTime())};
        for (int g = 0; g < frmPrint::kGases; ++g)
            cells << modGasCommon::FormatOverValue(row->Value[size_t(g)], decimals[size_t(g)], full[size_t(g)]);
        PrintRow(target, cells);
        // The index counts from 0, so the line goes under the sample numbered 361, and a trend of
        // 360 samples or fewer gets none. It is drawn before BreakPage so that it stays on the
        // page of its row.
        if (i == kAlarmMomentRow) {
            const double y = target.CurrentY();
            target.setCurrentX(0);
            target.Line(0, y, target.ScaleWidth(), y);
        }
        if (BreakPage(target, i == rows - 1))
            printHeader();
    }
}
