// The trend graph view: traces, marks, titles, legend boxes and zoom steps of an interval or alarm trend.
#include "logger/browse/BrowseGraph.h"

#include "graph/uclMvkGraph.h"
#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsInterval.h"
#include "logger/pagelogic/BrowseRows.h"
#include "platform/DateText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace BrowseGraph {

namespace {

// Fills a graph, its legend boxes and its zoom list from one stored interval or alarm log, and
// answers later clicks on them. ShowTrendGraph clears the graph, adds one trace per gas slot, then
// writes titles, points and marks, and applies visibility before it resets the zoom. The traces
// come first because the later steps address them by slot number. Nothing is kept between calls:
// the state of the boxes and the text of the zoom list are read each time.
constexpr int kAlarmSample = 360; // the alarm moment, the 361st row
constexpr int kAlarmMarkText = 5619; // the mark at the alarm moment, in the user's language

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0xFF8000 gives red 0, green
// 128, blue 255. Bits above the lowest 24 are masked off.
QColor Colour(qint32 rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Step 2: one trace per gas slot, in slot order, and the legend boxes' captions and colours.
void Traces(const Controls& c, const LogRecord& log, const std::array<GasListRecord, 4>& gases,
            const std::array<qint32, 4>& colors)
{
    // Disabled gases get a trace too, so that trace number and gas slot stay the same; Visibility
    // hides theirs afterwards.
    for (int g = 0; g < 4; ++g) {
        const GasListRecord& gas = gases[size_t(g)];
        QCheckBox* box = c.Boxes[size_t(g)];
        // The graph draws the readings unconverted, so its legend names them so.
        box->setText(modGasCommon::GasCaption(log, g, true, nullptr));
        QPalette palette = box->palette();
        // Both roles are set so that the caption takes the trace's colour whichever of them the
        // widget style draws it with.
        palette.setColor(QPalette::WindowText, Colour(colors[size_t(g)]));
        palette.setColor(QPalette::ButtonText, Colour(colors[size_t(g)]));
        box->setPalette(palette);
        c.Graph->AddSample(gas.Name, colors[size_t(g)], QStringLiteral("#") + modGasCommon::PointFormat(gas.Point),
                           gas.Full);
        // The marks start as the "Event" box stands, so a rebuild keeps the user's choice.
        c.Graph->setEventVisible(g, c.Boxes[5]->isChecked());
    }
}

// Step 3.
void Titles(uclMvkGraph& graph, qint32 kind, const LogRecord& log, OleDate first, OleDate last)
{
    graph.setTitleTop(modMain::GetMessage(5602, {log.GasBaseInfo(LogHeadKind::Names)}) + QStringLiteral(" - ") +
                      modMain::GetMessage(kind == 1 ? 5624 : 5625));
    graph.setTitleBottom(modMain::GetMessage(
        5603, {platform::MediumDateTimeText(first.toDateTime()), platform::MediumDateTimeText(last.toDateTime())}));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));
}

// Steps 4 and 5: the rows where a value changes, and each gas's event marks (the first the graph holds).
void IntervalSamples(uclMvkGraph& graph, const clsInterval& log, const std::array<GasListRecord, 4>& gases)
{
    const std::vector<qint32> rows = BrowseRows::GraphSampleRows(log, graph.MaxSamples());
    // k numbers the graph's points and rows[k] the log's rows: with rows 0, 7 and 9, log row 7
    // becomes point 1.
    for (size_t k = 0; k < rows.size(); ++k) {
        const IntervalValueRow& row = *log.ValueRow(rows[k]);
        graph.setValueX(int(k), row.DateTimes);
        for (int g = 0; g < 4; ++g) {
            const GasListRecord& gas = gases[size_t(g)];
            graph.setValueY(g, int(k),
                            BrowseRows::IntervalGraphValue(row.GasValue[size_t(g)], gas.Enable, gas.Full, gas.Point));
        }
    }
    for (int g = 0; g < 4; ++g) {
        int n = 0;
        // j walks the log's events while n counts the marks stored, so the graph's limit applies
        // to marks and not to events looked at.
        for (qint32 j = 0; j < log.EventCount() && n < graph.MaxEvents(); ++j) {
            const IntervalEventRow& event = *log.EventRow(j);
            const float code = event.GasEvent[size_t(g)];
            // An event without a value for this gas takes no mark number: a value, no value, then
            // a value give marks 0 and 1 and a count of 2.
            if (code >= kNoValue)
                continue;
            graph.setEventX(g, n, event.DateTimes);
            graph.setEventFlag(g, n, modGasCommon::FormatGasValue(code, gases[size_t(g)].Point));
            ++n;
        }
        graph.setEventCount(g, n);
    }
    graph.setSampleCount(qint32(rows.size()));
}

// Step 6: every row, no thinning.
void AlarmSamples(uclMvkGraph& graph, const clsAlarm& log, const std::array<GasListRecord, 4>& gases)
{
    // Point number and log row are the same here, which lets ShowTrendGraph set the alarm mark by
    // row number.
    for (int r = 0; r < log.DataCount(); ++r) {
        const AlarmSampleRow& row = *log.Row(r);
        graph.setValueX(r, row.DateTimes);
        for (int g = 0; g < 4; ++g) {
            const GasListRecord& gas = gases[size_t(g)];
            graph.setValueY(g, r, BrowseRows::AlarmGraphValue(row.Value[size_t(g)], gas.Full, gas.Point));
        }
    }
    graph.setSampleCount(log.DataCount());
}

// Step 8: the legend boxes of the enabled gases ticked and shown, the others unticked and hidden.
void Visibility(const Controls& c, const std::array<GasListRecord, 4>& gases)
{
    for (int g = 0; g < 4; ++g) {
        const bool enabled = gases[size_t(g)].Enable;
        c.Boxes[size_t(g)]->setChecked(enabled);
        c.Boxes[size_t(g)]->setVisible(enabled);
        // Set directly as well, because setChecked emits its signal only when the state changes.
        c.Graph->setSampleVisible(g, enabled);
    }
    // These two boxes are only ever shown here; hiding them is left to the caller.
    if (c.GraphSelected || c.BoxesAlwaysShown) {
        c.Boxes[5]->show();
        c.Boxes[6]->show();
    }
}

// A template because the two log classes are read alike, through Gas(slot).
template <typename Log>
std::array<GasListRecord, 4> GasesOf(const Log& log)
{
    std::array<GasListRecord, 4> gases;
    for (int g = 0; g < 4; ++g)
        gases[size_t(g)] = log.Gas(g);
    return gases;
}

} // namespace

void ShowTrendGraph(const Controls& c, qint32 kind, const clsInterval* interval, const clsAlarm* alarm,
                    const std::array<qint32, 4>& colors)
{
    uclMvkGraph& graph = *c.Graph;
    graph.Clear();
    graph.setCursorVisible(c.Boxes[6]->isChecked());
    QFont font = graph.Font();
    font.setBold(true);
    graph.picGraph()->setFont(font);

    // A kind whose log pointer is null takes neither branch and ends as an empty graph, like an
    // unknown kind.
    if (kind == 1 && interval) {
        const std::array<GasListRecord, 4> gases = GasesOf(*interval);
        Traces(c, *interval, gases, colors);
        Titles(graph, kind, *interval, interval->DateTimes(0), interval->DateTimes(interval->DataCount() - 1));
        IntervalSamples(graph, *interval, gases);
        Visibility(c, gases);
    } else if (kind == 2 && alarm) {
        const std::array<GasListRecord, 4> gases = GasesOf(*alarm);
        Traces(c, *alarm, gases, colors);
        const int last = std::max(0, alarm->DataCount() - 1);
        Titles(graph, kind, *alarm, alarm->Row(0)->DateTimes, alarm->Row(last)->DateTimes);
        AlarmSamples(graph, *alarm, gases);
        Visibility(c, gases);
        // The mark needs at least one row after the alarm moment: a log of 361 rows gets none, one
        // of 362 gets it at row 360.
        if (alarm->DataCount() > kAlarmSample + 1) {
            // The trace count is one past the last trace's number, and that place holds the flags
            // that belong to no single trace.
            const int shared = graph.SampleDataCount();
            graph.setEventFlag(shared, kAlarmSample, modMain::GetMessage(kAlarmMarkText));
            graph.setEventVisible(shared, c.Boxes[5]->isChecked());
        }
    }

    // Step 9: zoom steps the sample count allows, the first chosen, the whole range in view.
    {
        // Clearing and refilling would otherwise signal index changes for a half-built list. The
        // block ends with the braces, before the handler is run on purpose below.
        const QSignalBlocker quiet(c.Zoom);
        c.Zoom->clear();
        c.Zoom->addItem(QStringLiteral("1"));
        const qint32 s = graph.SampleCount();
        for (int step : {3, 5, 10, 20, 30, 50}) {
            // A step is offered only above ten samples per unit of zoom: 120 samples give 1, 3, 5
            // and 10, while exactly 100 stop at 5.
            if (s > step * 10)
                c.Zoom->addItem(QString::number(step));
        }
        c.Zoom->setCurrentIndex(0);
    }
    // Calling an empty std::function throws, so a window may leave the handler out.
    if (c.ZoomClick)
        c.ZoomClick();
    // Set after the handler, so that these values stand whatever it did; limits of 0 and 0 ask for
    // the whole range.
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0.0f);
    graph.setMaxY(0.0f);
    graph.Refresh();
}

void RedrawShown(uclMvkGraph& graph)
{
    // A hidden graph is left alone, so a click handled while the table is in view does not move
    // the focus.
    if (graph.isVisible()) {
        graph.Refresh();
        graph.setFocus();
    }
}

void BoxClick(uclMvkGraph& graph, const std::array<QCheckBox*, 7>& boxes, int index)
{
    const bool on = boxes[size_t(index)]->isChecked();
    if (index <= 4) {
        graph.setSampleVisible(index, on);
        // A gas ticked again while "Event" is unticked gets its trace back without its marks.
        graph.setEventVisible(index, on && boxes[5]->isChecked());
    } else if (index == 5) {
        for (int i = 0; i < graph.SampleDataCount(); ++i)
            graph.setEventVisible(i, on);
        // Past every trace: the shared flags, which carry an alarm trend's alarm mark.
        graph.setEventVisible(1000, on);
    } else if (index == 6) {
        graph.setCursorVisible(on);
    }
    RedrawShown(graph);
}

void ZoomClick(uclMvkGraph& graph, const QComboBox& zoom)
{
    // The zoom comes from the entry's text, not its position: the third entry, "5", means zoom 5.
    // Text that is no number gives 0.
    graph.setZoom(static_cast<qint16>(zoom.currentText().toInt()));
    RedrawShown(graph);
}

} // namespace BrowseGraph
