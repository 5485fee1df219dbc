// Log Browse page: one stored log as table or graph, with its summary and export commands; the controls
// and the handlers of its options.
#include "logger/mainwindow/frmMain.h"

#include "graph/uclMvkGraph.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsInterval.h"
#include "logger/trendwindow/BrowseGraph.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/WaitPointer.h"

#include <QComboBox>

using namespace platform::FormControls;

// Creates the browse page's controls and connects each to its handler; the handlers then swap,
// redraw or filter the two views of the selected log, the table vfgBrowse and the graph mvkGraph.
// m_app.SelectedLogType tells them which kind of log is open, and m_viewRebuilt whether a view has
// yet to be filled. Every option, check and zoom handler returns at once while m_browseBusy is
// set, so the window can change these controls itself without starting a redraw.
void frmMain::BuildBrowsePage()
{
    QGroupBox* page = fraMenu[PageBrowse];

    // Neither view is chosen until the first opening selects the table.
    for (int k = 0; k < 2; ++k) {
        optBrowse[size_t(k)] = MakeOption(page, Indexed("optBrowse", k).constData());
        // Edges at 120 and 1095 with a width of 855 leave a gap of 120, and the same gap puts
        // chkEvent at 2070 and chkOutline at 3405. A changed width moves all that follow.
        Place(optBrowse[size_t(k)], 120 + 975 * k, 240, 855, 252);
        // Both options report a change of choice, one going off and one coming on; only the one
        // coming on may run the handler, or each switch would run it twice.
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

    const int widths[7] = {1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (int k = 0; k < 7; ++k) {
        chkBrowse[size_t(k)] = MakeCheck(page, Indexed("chkBrowse", k).constData());
        Place(chkBrowse[size_t(k)], 120, 0, widths[k], 252);
        chkBrowse[size_t(k)]->hide();
        connect(chkBrowse[size_t(k)], &QCheckBox::toggled, this, [this, k] { chkBrowse_Click(k); });
    }
    chkBrowse[4]->setText(QStringLiteral("Temp"));
    // setChecked emits toggled, so these two lines already reach chkBrowse_Click when m_browseBusy
    // is clear. The graph and all seven boxes must therefore exist before them.
    chkBrowse[5]->setChecked(true);
    chkBrowse[6]->setChecked(true);
    lblTitle[1] = MakeLabel(page, "lblTitle(1)");
    lblTitle[1]->hide();
    cmbBrowse = new QComboBox(page);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    Place(cmbBrowse, 0, 0, 1452, 345);
    cmbBrowse->hide();
    // activated comes from the user's choice only, so filling the list or setting its index in
    // code starts no zoom.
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
    // The data page's "View Data" opens its selection here.
    connect(m_data->cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
}

// The index is ignored: the state of optBrowse[0] decides between table and graph. With
// m_viewRebuilt clear the chosen view is filled and the flag set; with it set, the call only swaps
// what is visible.
void frmMain::optBrowse_Click(int /*index*/)
{
    if (m_browseBusy)
        return;
    const platform::WaitPointer wait(this);
    const qint32 kind = m_app.SelectedLogType;
    if (optBrowse[0]->isChecked()) {
        if (!m_viewRebuilt) {
            ShowLogTable();
            m_viewRebuilt = true;
        }
        mvkGraph->hide();
        vfgBrowse->show();
    } else {
        mvkGraph->show();
        vfgBrowse->hide();
        // Kinds 1 and 2 have a trend to draw; for another kind the graph is shown without being
        // filled.
        if (kind == 1 || kind == 2) {
            if (!m_viewRebuilt) {
                ShowTrendGraph();
                m_viewRebuilt = true;
            } else {
                for (int g = 0; g < 4; ++g) {
                    const bool enabled = kind == 1 ? BrowseInterval().Gas(g).Enable : BrowseAlarm().Gas(g).Enable;
                    chkBrowse[size_t(g)]->setChecked(enabled);
                    chkBrowse[size_t(g)]->setVisible(enabled);
                    // Set explicitly because setChecked reports nothing when the box already has
                    // that state, and the handler behind it would then not run.
                    mvkGraph->setSampleVisible(g, enabled);
                }
                chkBrowse[5]->show();
                chkBrowse[6]->show();
            }
        }
        mvkGraph->setFocus();
    }
    Form_Resize();
}

void frmMain::chkBrowse_Click(int index)
{
    if (m_browseBusy)
        return;
    if (!mvkGraph)
        return;
    BrowseGraph::BoxClick(*mvkGraph, chkBrowse, index);
}

// Redraws the table at once, whatever m_viewRebuilt says. The outline box is disabled as long as
// events are checked.
void frmMain::chkEvent_Click()
{
    if (m_browseBusy)
        return;
    ShowLogTable();
    chkOutline->setEnabled(!chkEvent->isChecked());
}

void frmMain::chkOutline_Click()
{
    if (m_browseBusy)
        return;
    // Stored before the log is opened again, so that the reopening runs with the new choice.
    m_app.CondensedView = chkOutline->isChecked();
    OpenLogBrowse();
    Form_Resize();
}

void frmMain::cmbBrowse_Click()
{
    if (m_browseBusy)
        return;
    BrowseGraph::ZoomClick(*mvkGraph, *cmbBrowse);
}
