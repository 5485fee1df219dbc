// Log Browse page: one stored log as table or graph, with its summary and export commands; the controls
// and the handlers of its options.
#include "logger/browse/BrowsePage.h"

#include "common/AppContext.h"
#include "graph/uclMvkGraph.h"
#include "instrument/clsInstrument.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "logger/logs/clsPowerEvent.h"
#include "logger/logs/clsTroubleEvent.h"
#include "logger/pagelogic/MainLayout.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagekit/PagePlacing.h"
#include "logger/browse/BrowseGraph.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/WaitPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using namespace platform::FormControls;

// Builds and runs a page that shows one stored log as a table or a graph. The constructor creates
// the controls and connects them to the click handlers, which fill or switch the views and hand
// graph work to BrowseGraph. Many of these signals also fire when code changes a control, so the
// option, box and zoom handlers return at once while m_browseBusy is set. m_viewRebuilt tells
// whether a view must still be filled or only shown. Layout measures the controls, lets MainLayout
// work out the arrangement and applies it.
BrowsePage::BrowsePage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session,
                       BrowsePageHost& window, const LoggerDetector& detector, QWidget& opening)
    : m_page(page), m_host(host), m_app(app), m_session(session), m_window(window), m_detector(detector),
      m_opening(opening)
{

    // Neither view is chosen until the first opening selects the table.
    for (int k = 0; k < 2; ++k) {
        optBrowse[size_t(k)] = MakeOption(page, Indexed("optBrowse", k).constData());
        // In the design's units the first option ends at 975 and the second starts at 1095, which
        // leaves a gap of 120.
        Place(optBrowse[size_t(k)], 120 + 975 * k, 240, 855, 252);
        // A change of view toggles both buttons, one off and one on; acting only on the one turned
        // on runs the handler once.
        connect(optBrowse[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optBrowse_Click(k);
        });
    }
    chkEvent = MakeCheck(page, "chkEvent");
    Place(chkEvent, 2070, 240, 1215, 252);
    connect(chkEvent, &QCheckBox::toggled, this, [this] { chkEvent_Click(); });
    chkOutline = MakeCheck(page, "chkOutline");
    Place(chkOutline, 3405, 240, 1455, 252);
    connect(chkOutline, &QCheckBox::toggled, this, [this] { chkOutline_Click(); });
    vfgSummary = new platform::Grid(page);
    vfgSummary->setObjectName(QStringLiteral("vfgSummary"));
    vfgSummary->hide();
    vfgBrowse = new platform::Grid(page);
    vfgBrowse->setObjectName(QStringLiteral("vfgBrowse"));
    mvkGraph = new uclMvkGraph(page);
    mvkGraph->setObjectName(QStringLiteral("mvkGraph"));
    mvkGraph->hide();

    // Layout reads these widths back through SizeOf and then gives the boxes their real places;
    // the position 120, 0 below is provisional.
    const int widths[7] = {1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (int k = 0; k < 7; ++k) {
        chkBrowse[size_t(k)] = MakeCheck(page, Indexed("chkBrowse", k).constData());
        Place(chkBrowse[size_t(k)], 120, 0, widths[k], 252);
        chkBrowse[size_t(k)]->hide();
        connect(chkBrowse[size_t(k)], &QCheckBox::toggled, this, [this, k] { chkBrowse_Click(k); });
    }
    chkBrowse[4]->setText(QStringLiteral("Temp"));
    // The box is already connected, so ticking it can run chkBrowse_Click, which draws on
    // mvkGraph: the graph has to be created before this point.
    chkBrowse[5]->setChecked(true);
    chkBrowse[6]->setChecked(true);
    lblTitle1 = MakeLabel(page, "lblTitle(1)");
    lblTitle1->hide();
    cmbBrowse = new QComboBox(page);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    Place(cmbBrowse, 0, 0, 1452, 345);
    cmbBrowse->hide();
    // The activated signal comes only from a choice by the user. Code that refills the list or
    // sets its index has to run the handler itself.
    connect(cmbBrowse, &QComboBox::activated, this, [this] { cmbBrowse_Click(); });
    for (int k = 0; k < 5; ++k) {
        cmdBrowse[size_t(k)] = MakeButton(page, Indexed("cmdBrowse", k).constData());
        connect(cmdBrowse[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdBrowse_Click(k); });
    }
    cmdBrowse[1]->hide();
    // The trend search: a press on an event mark or cell, and the pointer over them.
    connect(mvkGraph, &uclMvkGraph::MouseDown, this,
            [this](qint16& button, qint16& shift, float& x, float& y) { mvkGraph_MouseDown(button, shift, x, y); });
    connect(mvkGraph, &uclMvkGraph::MouseMove, this,
            [this](qint16& button, qint16& shift, float& x, float& y) { mvkGraph_MouseMove(button, shift, x, y); });
    connect(vfgBrowse, &platform::Grid::MouseDown, this, [this] { vfgBrowse_MouseDown(); });
    connect(vfgBrowse, &platform::Grid::MouseMove, this, [this] { vfgBrowse_MouseMove(); });
}

// The grids, the graph and the zoom list are created as children of the page box, which deletes
// them.
BrowsePage::~BrowsePage() = default;

// The index is not used: the first option's state decides between table and graph.
void BrowsePage::optBrowse_Click(int /*index*/)
{
    if (m_browseBusy)
        return;
    // Held until the handler returns, so it covers the filling of the view and the resize.
    const platform::WaitPointer wait(m_host.DialogParent());
    const qint32 kind = m_logType;
    if (optBrowse[0]->isChecked()) {
        // One flag serves both views: once it is set, a switch changes only what is shown, without
        // reading the log again for the table.
        if (!m_viewRebuilt) {
            ShowLogTable();
            m_viewRebuilt = true;
        }
        mvkGraph->hide();
        vfgBrowse->show();
    } else {
        mvkGraph->show();
        vfgBrowse->hide();
        // Only interval (1) and alarm (2) logs have a trend to build; for another kind the graph
        // is shown as it stands.
        if (kind == 1 || kind == 2) {
            if (!m_viewRebuilt) {
                ShowTrendGraph();
                m_viewRebuilt = true;
            } else {
                // The graph is already built, so only the legend is put back to the log's enabled
                // gases. A trace the user had unticked therefore returns when the graph is chosen
                // again.
                for (int g = 0; g < 4; ++g) {
                    const bool enabled = kind == 1 ? BrowseInterval().Gas(g).Enable : BrowseAlarm().Gas(g).Enable;
                    chkBrowse[size_t(g)]->setChecked(enabled);
                    chkBrowse[size_t(g)]->setVisible(enabled);
                    // Needed beside setChecked, which emits nothing when the box already has that
                    // state.
                    mvkGraph->setSampleVisible(g, enabled);
                }
                chkBrowse[5]->show();
                chkBrowse[6]->show();
            }
        }
        mvkGraph->setFocus();
    }
    // Comes last because the arrangement depends on the view just chosen.
    m_host.Form_Resize();
}

void BrowsePage::chkBrowse_Click(int index)
{
    if (m_browseBusy)
        return;
    if (!mvkGraph)
        return;
    BrowseGraph::BoxClick(*mvkGraph, chkBrowse, index);
}

void BrowsePage::chkEvent_Click()
{
    if (m_browseBusy)
        return;
    ShowLogTable();
    // The condensed option is greyed for as long as only events are listed.
    chkOutline->setEnabled(!chkEvent->isChecked());
}

void BrowsePage::chkOutline_Click()
{
    if (m_browseBusy)
        return;
    // Stored before the log is opened again, so that the new opening can go by it. Unlike the
    // event option, this one reopens the log instead of just refilling the table.
    m_condensedView = chkOutline->isChecked();
    OpenLogBrowse();
    m_host.Form_Resize();
}

void BrowsePage::cmbBrowse_Click()
{
    if (m_browseBusy)
        return;
    BrowseGraph::ZoomClick(*mvkGraph, *cmbBrowse);
}

// Passes on the program's colours for background, scale and cursor; it asks for no redraw itself.
// Trace colours go through SetTraceColour.
void BrowsePage::ApplyGraphColours()
{
    mvkGraph->setBackColor(m_app.GraphBackColor);
    mvkGraph->setScaleColor(m_app.GraphScaleColor);
    mvkGraph->setCursorColor(m_app.GraphCursorColor);
}

void BrowsePage::SetTraceColour(int trace, qint32 colour)
{
    // Redraws only when the graph reports true for the new colour.
    if (mvkGraph->setValueColor(trace, colour))
        mvkGraph->Refresh();
}

void BrowsePage::LoadCaptions()
{
    // Layout measures this label, so it has to fit its caption first.
    lblTitle1->adjustSize();
    // These names stand until a trend is built, when BrowseGraph puts the log's own gas captions
    // in their place.
    const clsInstrument& defaults = m_app.DefaultSettings;
    for (int g = 0; g < 4; ++g)
        chkBrowse[size_t(g)]->setText(defaults.GasName(g));
}

// Has to run before Layout, which takes the controls' current sizes as its input.
void BrowsePage::FitDesignToFont()
{
    // The zoom list too: its text needs more height in some fonts than the design gave it.
    std::vector<QWidget*> boxes{optBrowse[0], optBrowse[1], chkEvent, chkOutline, cmbBrowse};
    boxes.insert(boxes.end(), chkBrowse.begin(), chkBrowse.end());
    for (QWidget* box : boxes)
        GrowToText(box);
}

void BrowsePage::Layout()
{
    MainLayout::BrowseInput in;
    in.Page = SizeOf(m_page);
    in.TableView = optBrowse[0]->isChecked();
    in.GraphView = optBrowse[1]->isChecked();
    // isHidden tells only whether the grid itself was hidden; isVisible would also be false
    // whenever the page around it is not on screen.
    in.SummaryVisible = !vfgSummary->isHidden();
    in.TableOption = SizeOf(optBrowse[0]);
    in.GraphOption = SizeOf(optBrowse[1]);
    in.EventOnly = SizeOf(chkEvent);
    in.Condensed = SizeOf(chkOutline);
    for (size_t k = 0; k < chkBrowse.size(); ++k)
        in.Boxes[k] = SizeOf(chkBrowse[k]);
    in.ZoomLabel = SizeOf(lblTitle1);
    in.Zoom = SizeOf(cmbBrowse);
    in.TableColumns = vfgBrowse->Cols();
    in.SummaryColumns = vfgSummary->Cols();
    const MainLayout::BrowseLayout l = MainLayout::LayOutBrowsePage(in);

    vfgBrowse->setVisible(l.TableShown);
    mvkGraph->setVisible(l.GraphShown);
    // Layout only hides the boxes. Showing them is left to the code that knows which gases are
    // enabled.
    if (l.HideGasBoxes) {
        for (QCheckBox* box : chkBrowse)
            box->hide();
    }
    lblTitle1->setVisible(l.GraphShown);
    cmbBrowse->setVisible(l.GraphShown);
    chkEvent->setVisible(l.TableShown);
    chkOutline->setVisible(l.TableShown);

    Place(optBrowse[0], l.TableOption);
    Place(optBrowse[1], l.GraphOption);
    Place(chkEvent, l.EventOnly);
    Place(chkOutline, l.Condensed);
    // Without a place worked out for it, the summary keeps its old geometry, and its columns are
    // not fitted below either.
    if (l.SummaryPlaced)
        Place(vfgSummary, l.Summary);
    Place(vfgBrowse, l.Table);
    Place(mvkGraph, l.Graph);
    for (size_t k = 0; k < chkBrowse.size(); ++k)
        Place(chkBrowse[k], l.Boxes[k]);
    Place(lblTitle1, l.ZoomLabel);
    Place(cmbBrowse, l.Zoom);
    // Button 1 is left out: the constructor hides it, and it gets no place here.
    for (size_t k : {size_t(4), size_t(3), size_t(2), size_t(0)})
        Place(cmdBrowse[k], l.Buttons[k]);
    // The shares are set first, since fitting the columns to their text starts from these widths.
    PagePlacing::SetWidths(vfgBrowse, l.TableWidths);
    // A gas column's share of the width can be too little for a caption with its range ("CO(1000.0ppm)")
    // in a small window: a column that would cut its text borrows from the others.
    if (l.TableShown)
        vfgBrowse->FitColumnsToText(m_tableMeasuredRows);
    PagePlacing::SetWidths(vfgSummary, l.SummaryWidths);
    if (l.SummaryPlaced)
        vfgSummary->FitColumnsToText();
}
