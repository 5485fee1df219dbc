// The trend graph of a trend report: the hidden graph control filled from the trend, then drawn on the page
// by the control's own painting.
#include "logger/print/frmPrint.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "graph/uclMvkGraph.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsInterval.h"
#include "logger/print/PrintTarget.h"
#include "platform/DateText.h"
#include "platform/widgets/Twips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The trace index that addresses the graph's shared flags.
constexpr int kSharedFlags = 1000;
// An alarm trend longer than this marks its alarm moment, the middle sample of a full one.
constexpr int kAlarmMomentRows = 361;
constexpr int kAlarmMomentSample = 360;
constexpr int kAlarmMarkText = 5619; // the mark at the alarm moment, in the user's language
// A printed row is 1.1 text heights high; a graph pushed down by its header keeps at least this share of
// the printable height.
constexpr double kRowHeight = 1.1;
constexpr float kLeastHeight = 0.3f;

// What the graph plots for a sample: readings clamped to the full scale and carried with the gas's
// display decimals; no data, codes and words are no value.
float PlottedValue(float v, float full, int decimals)
{
    float shown = v;
    if (v > full && full != kNoValue)
        shown = full;
    else if (!(v > kNoValue))
        return graph::GraphNoValue;
    if (!modGasCommon::ShowsNumber(shown))
        return graph::GraphNoValue;
    return static_cast<float>(modGasCommon::RoundAsShown(shown, decimals));
}

} // namespace

void frmPrint::LoadTrendGraph()
{
    uclMvkGraph& graph = *m_mvkPrint;
    graph.Clear();
    graph.setCursorVisible(false);
    QFont font = graph.Font();
    font.setBold(true);
    graph.picGraph()->setFont(font);
    graph.setDrawLineWidth(m_ctx.PrintLineWidths[0]);
    graph.setScaleLineWidth(m_ctx.PrintLineWidths[1]);

    const bool interval = DataType() == PrintKind::IntervalTrend;
    const LogRecord& log = TrendLog();
    std::array<float, frmPrint::kGases> full{};
    std::array<int, frmPrint::kGases> decimals{};
    for (int g = 0; g < frmPrint::kGases; ++g) {
        full[size_t(g)] = log.GasListInfo(g, GasListKind::Full).toFloat();
        decimals[size_t(g)] = static_cast<qint16>(log.GasListInfo(g, GasListKind::Point).toInt());
        graph.AddSample(log.GasListInfo(g, GasListKind::Name).toString(), m_ctx.GraphColors[size_t(g)],
                        QStringLiteral("#") + modGasCommon::PointFormat(decimals[size_t(g)]), full[size_t(g)]);
        graph.setEventVisible(g, false);
    }

    const int kind = interval || AlarmSampledAsInterval() ? 5624 : 5625;
    graph.setTitleTop(modMain::GetMessage(5602, {log.GasBaseInfo(LogHeadKind::Names).toString()}) +
                      QStringLiteral(" - ") + modMain::GetMessage(kind));
    const int rows = interval ? m_request.IntervalData->DataCount() : m_request.AlarmData->DataCount();
    const auto rowDate = [&](int row) {
        if (interval)
            return m_request.IntervalData->DateTimes(row);
        const AlarmSampleRow* r = m_request.AlarmData->Row(row);
        return r ? r->DateTimes : OleDate();
    };
    graph.setTitleBottom(modMain::GetMessage(5603, {platform::MediumDateTimeText(rowDate(0).toDateTime()),
                                                    platform::MediumDateTimeText(rowDate(rows - 1).toDateTime())}));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));

    int placed = 0;
    const auto place = [&](OleDate when, const std::array<float, frmPrint::kGases>& values) {
        graph.setValueX(placed, when);
        for (int g = 0; g < frmPrint::kGases; ++g)
            graph.setValueY(g, placed, PlottedValue(values[size_t(g)], full[size_t(g)], decimals[size_t(g)]));
        ++placed;
    };
    if (interval) {
        const clsInterval& trend = *m_request.IntervalData;
        const auto valuesOf = [&](int row) {
            std::array<float, frmPrint::kGases> v{};
            const IntervalValueRow* r = trend.ValueRow(row);
            for (int g = 0; g < frmPrint::kGases; ++g)
                v[size_t(g)] = r ? r->GasValue[size_t(g)] : kNoValue;
            return v;
        };
        // Of a run of equal rows only its first and last are plotted: the line stays level between them.
        std::array<float, frmPrint::kGases> last{};
        for (int i = 0; i < rows; ++i) {
            const std::array<float, frmPrint::kGases> values = valuesOf(i);
            const bool plot = i == 0 || i == rows - 1 || values != last || valuesOf(i + 1) != last;
            if (plot) {
                place(trend.DateTimes(i), values);
                last = values;
            }
            if (placed > graph::kMaxSamples)
                break;
        }
    } else {
        const clsAlarm& trend = *m_request.AlarmData;
        // The sample rows, as the browse graph reads them: a reloaded full trend fills row 720 too.
        for (int i = 0; i < rows; ++i) {
            const AlarmSampleRow* row = trend.Row(i);
            if (!row)
                break;
            std::array<float, frmPrint::kGases> values{};
            for (int g = 0; g < frmPrint::kGases; ++g)
                values[size_t(g)] = row->Value[size_t(g)];
            place(row->DateTimes, values);
        }
    }
    graph.setSampleCount(placed);
    for (int g = 0; g < frmPrint::kGases; ++g)
        graph.setSampleVisible(g, log.GasListInfo(g, GasListKind::Enable).toBool());
    if (!interval && rows > kAlarmMomentRows) {
        graph.setEventFlag(kSharedFlags, kAlarmMomentSample, modMain::GetMessage(kAlarmMarkText));
        graph.setEventVisible(kSharedFlags, true);
    }
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0.0f);
    graph.setMaxY(0.0f);
    graph.Refresh();
}

void frmPrint::PrintTrendGraph(PrintTarget& target)
{
    QPainter* painter = target.GraphPainter();
    if (!painter)
        throw PrintFailure{::modMain::GetMessage(30364)};
    uclMvkGraph& graph = *m_mvkPrint;
    const auto whole = [](float v) { return static_cast<float>(std::lround(v)); };
    const float scaleWidth = static_cast<float>(target.ScaleWidth());
    const float scaleHeight = static_cast<float>(target.ScaleHeight());
    // The graph's place is 40 % to 85 % of the printable height. A header block that ends lower (a taller
    // font, as the Japanese one) moves the top down to a row below the block; the bottom stays.
    float drawTop = whole(0.4f * scaleHeight);
    float drawHeight = whole(0.45f * scaleHeight);
    const double rowHeight = kRowHeight * target.TextHeight(QStringLiteral("W"));
    const float belowHeader = whole(static_cast<float>(target.CurrentY() + rowHeight));
    if (belowHeader > drawTop) {
        drawHeight = std::max(drawTop + drawHeight - belowHeader, whole(kLeastHeight * scaleHeight));
        drawTop = belowHeader;
    }
    const double moved = static_cast<double>(drawTop) - static_cast<double>(whole(0.4f * scaleHeight));
    // The control's own size follows the paper; what is drawn follows the printable area.
    const double tppX = platform::TwipsPerPixelX();
    const double tppY = platform::TwipsPerPixelY();
    graph.setGeometry(static_cast<int>(std::lround(0.02 * target.ScaleWidth() / tppX)),
                      static_cast<int>(std::lround((0.4 * target.ScaleHeight() + moved) / tppY)),
                      static_cast<int>(std::lround(0.95 * target.Width() / tppX)),
                      static_cast<int>(std::lround((0.45 * target.Height() - moved) / tppY)));
    graph.setSetDrawLeft(whole(0.02f * scaleWidth));
    graph.setSetDrawTop(drawTop);
    graph.setSetDrawWidth(whole(0.95f * scaleWidth));
    graph.setSetDrawHeight(drawHeight);
    // The graph writes in its own font on paper as on the screen.
    target.setFont(graph.Font());
    uclMvkGraph::DrawTarget onPaper;
    onPaper.Kind = graph::TargetKind::Printer;
    onPaper.Painter = painter;
    graph.setDrawObj(onPaper);
    graph.Refresh();
    graph.setDrawObj(uclMvkGraph::DrawTarget{});
}
