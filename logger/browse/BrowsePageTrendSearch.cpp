// Log Browse page: the trend search from an event mark of the interval trend's graph or an event cell of
// its table to the alarm trend recorded around it, and the pointer that shows where a click leads there.
#include "logger/browse/BrowsePage.h"

#include "common/AppContext.h"
#include "graph/uclMvkGraph.h"
#include "logger/core/modMain.h"
#include "logger/pagekit/PageHost.h"
#include "logger/logs/clsInterval.h"
#include "logger/browse/TrendIcons.h"
#include "logger/pagelogic/TrendSearch.h"
#include "logger/browse/frmIntermittence.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QRadioButton>

#include <cmath>

namespace {

constexpr qint16 kDefaultPointer = 0;
constexpr qint16 kHourglass = 11;
constexpr qint16 kCustomPointer = 99;

// The graph's mark under (X, Y) twips: its flag text and date, or "" when none is near.
QString MarkAt(const uclMvkGraph& graph, float X, float Y, OleDate& date)
{
    QString flag;
    graph.SearchEvent(graph.xData(X), static_cast<qint32>(std::nearbyint(Y)), date, flag);
    return flag;
}

} // namespace

qint64 BrowsePage::FindAlarmTrendNear(qint64 seqNo, const QString& serialNo, OleDate eventTime) const
{
    return TrendSearch::FindAlarmTrendNear(m_app.DatabasePath, m_app.TrendSearchWindow, seqNo, serialNo, eventTime);
}

void BrowsePage::mvkGraph_MouseDown(qint16 /*Button*/, qint16 /*Shift*/, float X, float Y)
{
    if (!chkBrowse[5]->isChecked()) {
        m_host.DialogParent()->unsetCursor();
        return;
    }
    OleDate date;
    if (TrendSearch::GraphTrigger(MarkAt(*mvkGraph, X, Y, date)) == TrendSearch::Trigger::None)
        return;
    SearchAlarmTrend(date, [this](bool busy) { mvkGraph->setMousePointer(busy ? kHourglass : kDefaultPointer); });
}

void BrowsePage::mvkGraph_MouseMove(qint16 /*Button*/, qint16 /*Shift*/, float X, float Y)
{
    if (!chkBrowse[5]->isChecked()) {
        mvkGraph->setMousePointer(kDefaultPointer);
        return;
    }
    OleDate date;
    switch (TrendSearch::GraphTrigger(MarkAt(*mvkGraph, X, Y, date))) {
    case TrendSearch::Trigger::Alarm:
        mvkGraph->setMouseIcon(TrendIcons::Pointer(QStringLiteral("Alarm0")));
        mvkGraph->setMousePointer(kCustomPointer);
        break;
    case TrendSearch::Trigger::Mode:
        mvkGraph->setMouseIcon(TrendIcons::Pointer(QStringLiteral("Interval0")));
        mvkGraph->setMousePointer(kCustomPointer);
        break;
    case TrendSearch::Trigger::None: mvkGraph->setMousePointer(kDefaultPointer); break;
    }
}

namespace {

// The trigger of the table cell under the mouse: only a coloured event cell of an interval trend's rows.
TrendSearch::Trigger CellTrigger(const platform::Grid& grid, qint32 kind)
{
    const int row = grid.MouseRow();
    const int col = grid.MouseCol();
    if (kind != 1 || row <= 0 || col <= 0)
        return TrendSearch::Trigger::None;
    if (!grid.CellBackColor(row, col).isValid())
        return TrendSearch::Trigger::None;
    return TrendSearch::TableTrigger(grid.TextMatrix(row, col));
}

} // namespace

void BrowsePage::vfgBrowse_MouseDown()
{
    if (CellTrigger(*vfgBrowse, m_logType) == TrendSearch::Trigger::None)
        return;
    // The event time is the date the row keeps beside its text: the text follows the locale and its
    // calendar, the value does not.
    const QDateTime when = vfgBrowse->CellData(vfgBrowse->MouseRow(), 1).toDateTime();
    SearchAlarmTrend(when.isValid() ? OleDate::fromDateTime(when) : OleDate::noDate(), [this](bool busy) {
        if (busy)
            vfgBrowse->setCursor(Qt::WaitCursor);
        else
            vfgBrowse->unsetCursor();
    });
}

void BrowsePage::vfgBrowse_MouseMove()
{
    switch (CellTrigger(*vfgBrowse, m_logType)) {
    case TrendSearch::Trigger::Alarm: vfgBrowse->setCursor(TrendIcons::Pointer(QStringLiteral("AlarmG"))); break;
    case TrendSearch::Trigger::Mode: vfgBrowse->setCursor(TrendIcons::Pointer(QStringLiteral("IntervalG"))); break;
    case TrendSearch::Trigger::None: vfgBrowse->unsetCursor(); break;
    }
}

void BrowsePage::SearchAlarmTrend(OleDate eventTime, const std::function<void(bool busy)>& pointer)
{
    // The hourglass from the search until the message or the window has closed, on every path.
    struct Hourglass
    {
        const std::function<void(bool)>& pointer;
        explicit Hourglass(const std::function<void(bool)>& p) : pointer(p) { pointer(true); }
        ~Hourglass() { pointer(false); }
    };
    qint64 found = -1;
    {
        const Hourglass wait(pointer);
        if (!(eventTime == OleDate::noDate()))
            found = FindAlarmTrendNear(m_seqNo, BrowseInterval().Header().SerialNo, eventTime);
        if (found >= 0) {
            frmIntermittence::PageState page;
            page.TableSelected = optBrowse[0]->isChecked();
            page.GraphSelected = optBrowse[1]->isChecked();
            for (size_t k = 0; k < chkBrowse.size(); ++k)
                page.Boxes[k] = chkBrowse[k]->isChecked();
            page.SummaryShown = !vfgSummary->isHidden();
            page.WindowSize = m_host.DialogParent()->size();
            page.Condensed = m_condensedView;
            frmIntermittence window(m_app, TrendSearchTarget{2, found}, page, &m_host.PrintServiceOf(),
                                    m_host.DialogParent());
            window.setLastExportPath(m_trendExportPath);
            window.Form_Load();
            if (m_trendWindowHook)
                m_trendWindowHook(window);
            else
                window.exec();
            m_trendExportPath = window.LastExportPath();
            return;
        }
    }
    platform::MessageBoxes::Show(modMain::GetMessage(5162), modMain::GetMessage(5163), platform::MsgIcon::Information,
                                 platform::MsgButtons::Ok, m_host.DialogParent());
}
