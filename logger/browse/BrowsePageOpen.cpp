// Log Browse page: opening the data page's selection, its record objects, and the table and graph builds.
#include "logger/browse/BrowsePage.h"

#include "common/AppContext.h"
#include "graph/uclMvkGraph.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/pagekit/PageHost.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "logger/logs/clsPowerEvent.h"
#include "logger/logs/clsTroubleEvent.h"
#include "logger/browse/BrowseGraph.h"
#include "logger/pagelogic/BrowseRows.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "logger/browse/BrowseTables.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WaitPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using modMain::GetMessage;

namespace {

// Log kinds of the page.
namespace LogTypes = LogHeadRow::LogType;

void NoSelectionBox(QWidget* parent)
{
    platform::MessageBoxes::Show(GetMessage(5301), GetMessage(5302), platform::MsgIcon::Information,
                                 platform::MsgButtons::Ok, parent);
}

// Puts a widget back as it was when the scope is left, whatever way it is left.
struct VisibilityRestored
{
    // Aggregate initialisation fills the members in this order, so the caller's isHidden() is read
    // before its later hide() call; the destructor then puts that state back on a normal exit and
    // on an exception alike.
    QWidget* widget;
    bool shown;
    ~VisibilityRestored() { widget->setVisible(shown); }
};

// A page's record object, made on first use.
template <typename Record>
Record& MadeOnce(std::unique_ptr<Record>& record, const AppContext& app)
{
    // Later calls get the same object back, so what an opening loads into it is what the table,
    // graph, print and copy read afterwards.
    if (!record)
        record = std::make_unique<Record>(app);
    return *record;
}

} // namespace

clsInterval& BrowsePage::BrowseInterval()
{
    return MadeOnce(m_browseInterval, m_app);
}

clsAlarm& BrowsePage::BrowseAlarm()
{
    return MadeOnce(m_browseAlarm, m_app);
}

clsHistory& BrowsePage::BrowseHistory()
{
    return MadeOnce(m_browseHistory, m_app);
}

clsAlarmEvent& BrowsePage::BrowseAlarmEvents()
{
    return MadeOnce(m_browseAlarmEvents, m_app);
}

clsTroubleEvent& BrowsePage::BrowseTroubleEvents()
{
    return MadeOnce(m_browseTroubleEvents, m_app);
}

clsPowerEvent& BrowsePage::BrowsePowerEvents()
{
    return MadeOnce(m_browsePowerEvents, m_app);
}

// Stores the choice, lets OpenLogBrowse load the log and build its views, and only then shows and
// sizes the page. A refused call leaves the previously opened log and its identity untouched.
void BrowsePage::cmdDetail_Click(qint32 logType, qint64 seqNo)
{
    // A running save reads the opened log: it is not reloaded under it.
    if (m_browseBusy)
        return;
    if (logType == 0) {
        NoSelectionBox(m_host.DialogParent());
        return;
    }
    m_logType = logType;
    m_seqNo = seqNo;
    // The first opening since start-up chooses the table; the opening builds it.
    if (!optBrowse[0]->isChecked() && !optBrowse[1]->isChecked()) {
        // Set before setChecked, because directly connected slots run inside that call and must
        // already find the view marked as built.
        m_viewRebuilt = true;
        optBrowse[0]->setChecked(true);
    }
    // Taken anew from the setting at each opening, so thinning forced on one large log does not
    // carry over to the next.
    m_condensedView = !m_app.CompletelyView;
    OpenLogBrowse();
    m_window.ShowBrowsePage();
    m_host.Form_Resize();
    // Scrolling needs the rows and the header that OpenLogBrowse loaded. Sampling 2, which
    // OpenAlarmTrend also captions like an interval trend, starts at the first data row; other
    // alarm trends start at the alarm row.
    if (m_logType == LogTypes::AlarmTrend) {
        if (BrowseAlarm().Header().Sampling == 2)
            vfgBrowse->setTopRow(1);
        else
            BrowseTables::ScrollToAlarmRow(*vfgBrowse);
    }
}

void BrowsePage::SetBrowseCaption(int kindText)
{
    m_page->setTitle(GetMessage(5151) + QLatin1Char('(') + GetMessage(kindText) + QLatin1Char(')'));
}

void BrowsePage::EnableBrowseCommands(bool on)
{
    // Stops before button 4, the return command, so the page can still be left when no log is
    // open.
    for (int k = 0; k < 4; ++k)
        cmdBrowse[size_t(k)]->setEnabled(on);
}

void BrowsePage::EnableBrowseOptions(bool on)
{
    chkEvent->setEnabled(on);
    chkOutline->setEnabled(on);
}

void BrowsePage::ChooseTableOnly()
{
    // The opening builds its views itself right after, so the switch to the table only shows it.
    if (!optBrowse[0]->isChecked()) {
        m_viewRebuilt = true;
        optBrowse[0]->setChecked(true);
    }
    // Disabled only after the table has been chosen, so the disabled graph option is not left as
    // the current one. ShowBrowseViews(true) enables it again for a later log.
    optBrowse[1]->setEnabled(false);
}

void BrowsePage::ShowBrowseViews(bool withGraph)
{
    if (withGraph) {
        // An earlier log may have disabled the option. The user's choice of view is kept: with the
        // graph chosen, ShowLogTable fills only the summary.
        optBrowse[1]->setEnabled(true);
        ShowLogTable();
        ShowTrendGraph();
        return;
    }
    ChooseTableOnly();
    ShowLogTable();
}

// Loads the record with the wanted thinning, takes back the thinning the reload settled on, and
// offers the graph only if enough valid samples came in.
void BrowsePage::OpenIntervalTrend()
{
    SetBrowseCaption(5624);
    clsInterval& log = BrowseInterval();
    log.ClearDatas();
    EnableBrowseCommands(true);
    EnableBrowseOptions(true);
    {
        // Showing the setting is no user's change: it does not reopen the log.
        const QSignalBlocker quiet(chkOutline);
        chkOutline->setChecked(m_condensedView);
    }
    log.setSeqNo(m_seqNo);
    log.setCondensed(m_condensedView);
    log.ReLoad();
    // The reload can turn thinning on by itself. Asked for false on a too large log, it reports
    // true here, and the block below ticks the box that was cleared above.
    m_condensedView = log.Condensed();
    if (m_condensedView && !chkOutline->isChecked()) {
        // A log too large to show whole was thinned by the reload: the box says so.
        const QSignalBlocker quiet(chkOutline);
        chkOutline->setChecked(true);
    }
    // Four valid samples give the table alone, five give the table and the graph.
    ShowBrowseViews(BrowseRows::CountValidSamples(log) >= 5);
}

void BrowsePage::OpenAlarmTrend()
{
    clsAlarm& log = BrowseAlarm();
    log.ClearDatas();
    EnableBrowseCommands(true);
    EnableBrowseOptions(false);
    log.setSeqNo(m_seqNo);
    log.ReLoad();
    // The caption has to wait for the reload, since it depends on the sampling kind in the loaded
    // header.
    SetBrowseCaption(log.Header().Sampling == 2 ? 5624 : 5625);
    ShowBrowseViews(log.DataCount() >= 5);
}

void BrowsePage::OpenLogBrowse()
{
    // Checked here as well as in cmdDetail_Click, because this method is public and can be called
    // without passing through it.
    if (m_browseBusy)
        return;
    const platform::WaitPointer wait(m_host.DialogParent());
    QGroupBox* page = m_page;
    {
        // The page stays hidden while controls change and views are built. The inner scope ends
        // before the flag below is reset, and a page that was hidden before stays hidden.
        const VisibilityRestored frame{page, !page->isHidden()};
        page->hide();

        // Only the first four boxes follow the detector's gases; the remaining ones keep their
        // state from log to log.
        for (int g = 0; g < 4; ++g)
            chkBrowse[size_t(g)]->setChecked(m_detector.Current().GasEnabled(g));

        const qint32 kind = m_logType;
        switch (kind) {
        // cmdDetail_Click turns type 0 away, so this serves a direct call made before the first
        // opening.
        case 0:
            page->setTitle(GetMessage(5151));
            ChooseTableOnly();
            EnableBrowseCommands(false);
            EnableBrowseOptions(false);
            NoSelectionBox(m_host.DialogParent());
            break;
        case LogTypes::IntervalTrend: OpenIntervalTrend(); break;
        case LogTypes::AlarmTrend: OpenAlarmTrend(); break;
        case LogTypes::Calibration:
        case LogTypes::BumpTest: {
            SetBrowseCaption(kind == LogTypes::Calibration ? 5673 : 5678);
            clsHistory& log = BrowseHistory();
            log.ClearDatas();
            EnableBrowseCommands(true);
            EnableBrowseOptions(false);
            log.setSeqNo(m_seqNo);
            log.ReLoad();
            ShowBrowseViews(false);
            break;
        }
        case LogTypes::AlarmEvents:
        case LogTypes::TroubleEvents:
        case LogTypes::PowerEvents: {
            SetBrowseCaption(kind == LogTypes::AlarmEvents ? 5627 : kind == LogTypes::TroubleEvents ? 5628 : 5629);
            EnableBrowseCommands(true);
            EnableBrowseOptions(false);
            // The three records have different types, so each branch is cast to the shared base to
            // give the conditional one reference type.
            LogRecord& log = kind == LogTypes::AlarmEvents     ? static_cast<LogRecord&>(BrowseAlarmEvents())
                             : kind == LogTypes::TroubleEvents ? static_cast<LogRecord&>(BrowseTroubleEvents())
                                                               : static_cast<LogRecord&>(BrowsePowerEvents());
            // Cleared first, so that a log deleted since it was chosen never shows an earlier log's identity.
            log.ClearDatas();
            log.setSeqNo(m_seqNo);
            log.ReLoad();
            ShowBrowseViews(false);
            break;
        }
        case LogTypes::SensorHistory:
            SetBrowseCaption(5630);
            EnableBrowseCommands(true);
            EnableBrowseOptions(false);
            ShowBrowseViews(false);
            break;
        default:
            break;
        }
    }
    // Cleared last, because choosing the table during the opening may have set it; from here on it
    // tells only of view switches made after the opening.
    m_viewRebuilt = false;
}

// Fills the summary for whichever view is chosen, and the data table only while the table option
// is checked.
void BrowsePage::ShowLogTable()
{
    const platform::WaitPointer wait(m_host.DialogParent());
    ++m_tableBuilds;
    struct RedrawAgain
    {
        platform::Grid& grid;
        // Runs on the early return below too, and if a table builder throws, so the grid is never
        // left with its redraw off.
        ~RedrawAgain()
        {
            grid.setRedraw(true);
            grid.Refresh();
        }
    } redraw{*vfgBrowse};

    const qint32 kind = m_logType;
    const BrowseTables::Conversion convert = BrowseTables::ConversionOf(m_app);
    switch (kind) {
    case LogTypes::IntervalTrend: BrowseTables::IntervalSummary(*vfgSummary, BrowseInterval(), convert); break;
    case LogTypes::AlarmTrend: BrowseTables::AlarmSummary(*vfgSummary, BrowseAlarm(), convert); break;
    case LogTypes::Calibration:
    case LogTypes::BumpTest: BrowseTables::HeaderSummary(*vfgSummary, BrowseHistory()); break;
    case LogTypes::AlarmEvents: BrowseTables::HeaderSummary(*vfgSummary, BrowseAlarmEvents()); break;
    case LogTypes::TroubleEvents: BrowseTables::HeaderSummary(*vfgSummary, BrowseTroubleEvents()); break;
    case LogTypes::PowerEvents: BrowseTables::HeaderSummary(*vfgSummary, BrowsePowerEvents()); break;
    default: break;
    }
    if (!optBrowse[0]->isChecked())
        return;
    vfgBrowse->setRedraw(false);
    // Calibration and bump test tables have all their rows measured for column widths; longer
    // kinds only the first kRowsMeasured setting's worth.
    m_tableMeasuredRows =
        kind == LogTypes::Calibration || kind == LogTypes::BumpTest ? -1 : BrowseTables::kRowsMeasured;
    switch (kind) {
    case LogTypes::IntervalTrend:
        // The summary grid is passed in already filled by the first switch, so the two switches
        // must keep their order.
        BrowseTables::IntervalTable(*vfgBrowse, *vfgSummary, BrowseInterval(), chkEvent->isChecked(), m_condensedView,
                                    convert);
        break;
    case LogTypes::AlarmTrend: BrowseTables::AlarmData(*vfgBrowse, BrowseAlarm(), convert); break;
    case LogTypes::Calibration: BrowseTables::CalibrationData(*vfgBrowse, BrowseHistory()); break;
    case LogTypes::BumpTest: BrowseTables::BumpData(*vfgBrowse, BrowseHistory()); break;
    case LogTypes::AlarmEvents:
    case LogTypes::TroubleEvents:
    case LogTypes::PowerEvents:
    case LogTypes::SensorHistory:
        // Event kinds are read by database path and sequence number rather than from a record
        // object, which is why the sensor history opens without one.
        BrowseTables::EventData(*vfgBrowse, *vfgSummary, m_app.DatabasePath, kind, m_seqNo);
        break;
    default: break;
    }
}

void BrowsePage::ShowTrendGraph()
{
    ++m_graphBuilds;
    BrowseGraph::Controls controls;
    controls.Graph = mvkGraph;
    controls.Boxes = chkBrowse;
    controls.Zoom = cmbBrowse;
    controls.GraphSelected = optBrowse[1]->isChecked();
    controls.ZoomClick = [this] { cmbBrowse_Click(); };
    const qint32 kind = m_logType;
    // At most one of the two record pointers is set; for kinds other than the two trends both are
    // null.
    BrowseGraph::ShowTrendGraph(controls, kind, kind == LogTypes::IntervalTrend ? &BrowseInterval() : nullptr,
                                kind == LogTypes::AlarmTrend ? &BrowseAlarm() : nullptr, m_app.GraphColors);
}
