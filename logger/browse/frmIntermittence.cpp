#include "logger/browse/frmIntermittence.h"

#include "common/AppContext.h"
#include "common/forms/frmHelpers.h"
#include "common/forms/frmOpen.h"
#include "graph/uclMvkGraph.h"
#include "instrument/modGasCommon.h"
#include "logger/core/MainCaptions.h"
#include "logger/core/modMain.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/clsInterval.h"
#include "logger/print/PrintRequest.h"
#include "logger/browse/BrowseGraph.h"
#include "logger/pagelogic/BrowseRows.h"
#include "logger/browse/BrowseSave.h"
#include "logger/browse/BrowseSaveDialog.h"
#include "logger/browse/BrowseTables.h"
#include "logger/pagelogic/IntermittenceLayout.h"
#include "logger/pagelogic/LogTextExport.h"
#include "logger/browse/TrendIcons.h"
#include "logger/pagelogic/TrendSearch.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/WaitPointer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

using modMain::GetMessage;
using namespace platform::FormControls;

namespace {

namespace LogTypes = LogHeadRow::LogType;

// Shows the widget again when the scope ends, however it ends.
struct ShownAgain
{
    QWidget* widget;
    ~ShownAgain() { widget->show(); }
};

} // namespace

frmIntermittence::frmIntermittence(const AppContext& app, const TrendSearchTarget& target, const PageState& page,
                                   PrintService* print, QWidget* parent)
    : QDialog(parent), m_app(app), m_target(target), m_page(page), m_printService(print),
      m_alarm(std::make_unique<clsAlarm>(app))
{
    setObjectName(QStringLiteral("frmIntermittence"));
    setModal(true);
    setSizeGripEnabled(true);
    BuildControls();
}

frmIntermittence::~frmIntermittence() = default;

void frmIntermittence::BuildControls()
{
    fraMenu = MakeFrame(this, "fraMenu");
    for (int k = 0; k < 2; ++k) {
        optBrowse[size_t(k)] = MakeOption(fraMenu, Indexed("optBrowse", k).constData());
        Place(optBrowse[size_t(k)], 120 + 975 * k, 240, 855, 252);
        connect(optBrowse[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optBrowse_Click(k);
        });
    }
    optBrowse[0]->setChecked(true);
    chkEvent = MakeCheck(fraMenu, "chkEvent");
    Place(chkEvent, 2070, 240, 1215, 252);
    chkEvent->hide();
    connect(chkEvent, &QCheckBox::toggled, this, [this] { chkEvent_Click(); });
    vfgSummary = new platform::Grid(fraMenu);
    vfgSummary->setObjectName(QStringLiteral("vfgSummary"));
    vfgSummary->hide();
    vfgBrowse = new platform::Grid(fraMenu);
    vfgBrowse->setObjectName(QStringLiteral("vfgBrowse"));
    mvkGraph = new uclMvkGraph(fraMenu);
    mvkGraph->setObjectName(QStringLiteral("mvkGraph"));
    mvkGraph->hide();

    const int widths[7] = {1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (int k = 0; k < 7; ++k) {
        chkBrowse[size_t(k)] = MakeCheck(fraMenu, Indexed("chkBrowse", k).constData());
        Place(chkBrowse[size_t(k)], 120, 0, widths[k], 252);
        chkBrowse[size_t(k)]->hide();
        connect(chkBrowse[size_t(k)], &QCheckBox::toggled, this, [this, k] { chkBrowse_Click(k); });
    }
    chkBrowse[4]->setText(QStringLiteral("Temp"));
    lblTitle1 = MakeLabel(fraMenu, "lblTitle(1)");
    lblTitle1->hide();
    cmbBrowse = new QComboBox(fraMenu);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    Place(cmbBrowse, 0, 0, 1452, 345);
    cmbBrowse->hide();
    connect(cmbBrowse, &QComboBox::activated, this, [this] { cmbBrowse_Click(); });
    for (int k = 0; k < 5; ++k) {
        cmdBrowse[size_t(k)] = MakeButton(fraMenu, Indexed("cmdBrowse", k).constData());
        Place(cmdBrowse[size_t(k)], 0, 240, 1215, 252);
        connect(cmdBrowse[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdBrowse_Click(k); });
    }
    cmdBrowse[1]->hide();

    mvkGraph->setBackColor(m_app.GraphBackColor);
    mvkGraph->setScaleColor(m_app.GraphScaleColor);
    mvkGraph->setCursorColor(m_app.GraphCursorColor);
}

void frmIntermittence::LoadCaptions()
{
    fraMenu->setTitle(GetMessage(5151));
    optBrowse[0]->setText(GetMessage(5152));
    optBrowse[1]->setText(GetMessage(5153));
    for (int g = 0; g < 4; ++g)
        chkBrowse[size_t(g)]->setText(m_app.DefaultSettings.GasName(g));
    chkBrowse[5]->setText(GetMessage(5154));
    chkBrowse[6]->setText(GetMessage(5155));
    lblTitle1->setText(GetMessage(5156));
    lblTitle1->adjustSize();
    const int buttons[5] = {5161, 5157, 5158, 5159, 9101};
    for (size_t k = 0; k < cmdBrowse.size(); ++k)
        cmdBrowse[k]->setText(GetMessage(buttons[k]));
    chkEvent->setText(GetMessage(5160));
}

void frmIntermittence::Form_Load()
{
    const QFont font = modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font());
    modMain::ApplyDisplayFont(this, font);
    QFont bold = fraMenu->font();
    bold.setBold(true);
    fraMenu->setFont(bold);

    setWindowTitle(GetMessage(modMain::kMainWindowTitle) + QStringLiteral(" [") +
                   frmOpen::PartNumberCaption(GetMessage(101)) + QStringLiteral("]"));

    if (m_page.WindowSize.isValid())
        resize(m_page.WindowSize);
    vfgSummary->setVisible(m_page.SummaryShown);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }

    LoadCaptions();
    // The options, boxes and zoom list as large as their texts need in the window's font, at least as
    // designed.
    for (QWidget* control : std::initializer_list<QWidget*>{optBrowse[0], optBrowse[1], chkEvent, cmbBrowse})
        GrowToText(control);
    for (QCheckBox* box : chkBrowse)
        GrowToText(box);

    vfgBrowse->setVisible(m_page.TableSelected);
    mvkGraph->setVisible(m_page.GraphSelected);
    lblTitle1->setVisible(m_page.GraphSelected);
    cmbBrowse->setVisible(m_page.GraphSelected);

    for (size_t k = 0; k < chkBrowse.size(); ++k)
        chkBrowse[k]->setChecked(m_page.Boxes[k]);
    {
        // The view is built once the log is loaded, just below.
        const QSignalBlocker quiet0(optBrowse[0]);
        const QSignalBlocker quiet1(optBrowse[1]);
        optBrowse[0]->setChecked(m_page.TableSelected);
        optBrowse[1]->setChecked(m_page.GraphSelected);
    }
    m_loading = false;

    LoadTrend();
    optBrowse_Click(optBrowse[1]->isChecked() ? 1 : 0);
}

void frmIntermittence::LoadTrend()
{
    const ShownAgain frame{fraMenu};
    fraMenu->hide();
    for (int g = 0; g < 4; ++g)
        chkBrowse[size_t(g)]->setChecked(m_page.Boxes[size_t(g)]);

    m_kind = m_target.Kind;
    const auto caption = [this](int kindText) {
        fraMenu->setTitle(GetMessage(5151) + QLatin1Char('(') + GetMessage(kindText) + QLatin1Char(')'));
    };
    const auto commands = [this] {
        for (int k = 0; k < 4; ++k)
            cmdBrowse[size_t(k)]->setEnabled(true);
    };
    const auto graphOffered = [this](bool offered) {
        if (!offered) {
            const QSignalBlocker quiet(optBrowse[0]);
            optBrowse[0]->setChecked(true);
        }
        optBrowse[1]->setEnabled(offered);
        ShowTable();
        if (offered)
            ShowGraph();
    };

    if (m_kind == LogTypes::AlarmTrend) {
        m_alarm->ClearDatas();
        commands();
        chkEvent->setEnabled(false);
        m_alarm->setSeqNo(m_target.SeqNo);
        m_alarm->ReLoad();
        caption(m_alarm->Header().Sampling == 2 ? 5624 : 5625);
        graphOffered(m_alarm->DataCount() >= 5);
    } else if (m_kind == LogTypes::IntervalTrend) {
        if (!m_interval)
            m_interval = std::make_unique<clsInterval>(m_app);
        m_interval->ClearDatas();
        commands();
        chkEvent->setEnabled(true);
        m_interval->setSeqNo(m_target.SeqNo);
        m_interval->setCondensed(m_page.Condensed);
        m_interval->ReLoad();
        caption(5624);
        graphOffered(BrowseRows::CountValidSamples(*m_interval) >= 5);
    }
}

void frmIntermittence::SetViewIcon()
{
    const bool intervalLike =
        m_kind == LogTypes::IntervalTrend || (m_kind == LogTypes::AlarmTrend && m_alarm->Header().Sampling == 2);
    const bool table = optBrowse[0]->isChecked();
    const QString name = intervalLike ? QStringLiteral("Interval") : QStringLiteral("Alarm");
    setWindowIcon(QIcon(TrendIcons::Picture(name + (table ? QStringLiteral("G") : QStringLiteral("0")))));
}

void frmIntermittence::optBrowse_Click(int /*index*/)
{
    if (m_loading)
        return;
    const platform::WaitPointer wait(this);
    if (optBrowse[0]->isChecked()) {
        mvkGraph->hide();
        vfgBrowse->show();
    } else {
        vfgBrowse->hide();
        mvkGraph->show();
        ShowGraph();
    }
    SetViewIcon();
    Form_Resize();
}

void frmIntermittence::chkBrowse_Click(int index)
{
    BrowseGraph::BoxClick(*mvkGraph, chkBrowse, index);
}

void frmIntermittence::chkEvent_Click()
{
    if (m_loading)
        return;
    ShowTable();
}

void frmIntermittence::cmbBrowse_Click()
{
    BrowseGraph::ZoomClick(*mvkGraph, *cmbBrowse);
}

void frmIntermittence::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The table was built before the window had its size: the alarm moment's row is centred again in
    // the view as the window opens.
    if (!event->spontaneous() && m_kind == LogTypes::AlarmTrend && !m_shownOnce) {
        Form_Resize();
        BrowseTables::ScrollToAlarmRow(*vfgBrowse);
    }
    m_shownOnce = true;
}

void frmIntermittence::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmIntermittence::Form_Resize()
{
    if (isMinimized() || !fraMenu)
        return;
    // The minimum is an outer size: the frame the window system draws counts.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize minimum(platform::TwipsToPixelsX(IntermittenceLayout::kMinOuterWidth) - frameExtra.width(),
                        platform::TwipsToPixelsY(IntermittenceLayout::kMinOuterHeight) - frameExtra.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if ((width() < minimum.width() || height() < minimum.height()) && !isMaximized() && !isFullScreen())
        resize(std::max(width(), minimum.width()), std::max(height(), minimum.height()));

    IntermittenceLayout::Input in;
    in.Client = QSizeF(platform::PixelsToTwipsX(width()), platform::PixelsToTwipsY(height()));
    in.GraphView = optBrowse[1]->isChecked();
    in.SummaryShown = !vfgSummary->isHidden();
    in.TableOption = SizeOf(optBrowse[0]);
    in.GraphOption = SizeOf(optBrowse[1]);
    in.EventOnly = SizeOf(chkEvent);
    for (const QCheckBox* box : chkBrowse)
        in.BoxHeight = std::max(in.BoxHeight, SizeOf(box).height());
    in.ZoomLabelWidth = SizeOf(lblTitle1).width();
    in.ZoomHeight = std::max(SizeOf(lblTitle1).height(), SizeOf(cmbBrowse).height());
    in.SummaryColumns = vfgSummary->Cols();
    const IntermittenceLayout::Layout l = IntermittenceLayout::LayOut(in);

    Place(fraMenu, l.Frame);
    if (l.HideBoxes) {
        for (QCheckBox* box : chkBrowse)
            box->hide();
    }
    lblTitle1->setVisible(l.ZoomShown);
    cmbBrowse->setVisible(l.ZoomShown);
    for (size_t k = 0; k < optBrowse.size(); ++k)
        Move(optBrowse[k], l.Options[k].x(), l.Options[k].y());
    Move(chkEvent, l.EventOnly.x(), l.EventOnly.y());
    if (in.SummaryShown)
        Place(vfgSummary, l.Summary);
    Place(vfgBrowse, l.Table);
    Place(mvkGraph, l.Graph);
    for (size_t k = 0; k < chkBrowse.size(); ++k)
        Move(chkBrowse[k], l.Boxes[k].x(), l.Boxes[k].y());
    Move(lblTitle1, l.ZoomLabel.x(), l.ZoomLabel.y());
    Move(cmbBrowse, l.Zoom.x(), l.Zoom.y());
    for (size_t k : {size_t(4), size_t(3), size_t(2), size_t(0)})
        Place(cmdBrowse[k], l.Buttons[k]);
    for (const auto& [column, twips] : l.TableWidths)
        vfgBrowse->setColWidth(column, twips);
    for (const auto& [column, twips] : l.SummaryWidths)
        vfgSummary->setColWidth(column, twips);
    // The last gas column has no share of its own and a share can be too little for a caption with its
    // range ("CO(1000.0ppm)"): as on the Log Browse page, a column that would cut its text borrows from
    // the others.
    if (!in.GraphView)
        vfgBrowse->FitColumnsToText(BrowseTables::kRowsMeasured);
    if (in.SummaryShown)
        vfgSummary->FitColumnsToText();
}

void frmIntermittence::ShowGraph()
{
    ++m_graphBuilds;
    BrowseGraph::Controls controls;
    controls.Graph = mvkGraph;
    controls.Boxes = chkBrowse;
    controls.Zoom = cmbBrowse;
    controls.GraphSelected = optBrowse[1]->isChecked();
    controls.BoxesAlwaysShown = true;
    controls.ZoomClick = [this] { cmbBrowse_Click(); };
    BrowseGraph::ShowTrendGraph(controls, m_kind, m_kind == LogTypes::IntervalTrend ? m_interval.get() : nullptr,
                                m_kind == LogTypes::AlarmTrend ? m_alarm.get() : nullptr, m_app.GraphColors);
}

void frmIntermittence::ShowTable()
{
    const platform::WaitPointer wait(this);
    ++m_tableBuilds;
    const BrowseTables::Conversion convert = BrowseTables::ConversionOf(m_app);
    if (m_kind == LogTypes::AlarmTrend) {
        BrowseTables::AlarmSummary(*vfgSummary, *m_alarm, convert);
        BrowseTables::AlarmData(*vfgBrowse, *m_alarm, convert);
    } else if (m_kind == LogTypes::IntervalTrend && m_interval) {
        BrowseTables::IntervalSummary(*vfgSummary, *m_interval, convert);
        BrowseTables::IntervalTable(*vfgBrowse, *vfgSummary, *m_interval, chkEvent->isChecked(),
                                    m_interval->Condensed(), convert);
    }
    vfgBrowse->Refresh();
}

void frmIntermittence::FillGridRow(platform::Grid& grid, int row, int startColumn, bool fillRest,
                                   const QVariantList& values)
{
    platform::FillGridRow(grid, row, startColumn, fillRest, values);
}

PrintService& frmIntermittence::PrintServiceOf()
{
    if (!m_printService) {
        m_windowPrint = std::make_unique<WindowPrintService>(m_app);
        m_printService = m_windowPrint.get();
    }
    return *m_printService;
}

void frmIntermittence::cmdBrowse_Click(int index)
{
    const bool tableView = optBrowse[0]->isChecked();
    bool done = true;
    switch (index) {
    case 0: BrowsePrint(tableView); break;
    case 1: BrowseCopy(tableView); break;
    case 2: done = BrowseSaveFile(tableView); break;
    case 3:
        vfgSummary->setVisible(vfgSummary->isHidden());
        Form_Resize();
        break;
    case 4:
        close();
        return;
    default: return;
    }
    if (done && !tableView)
        BrowseGraph::RedrawShown(*mvkGraph);
}

void frmIntermittence::BrowsePrint(bool tableView)
{
    PrintRequest request;
    request.PrintType = !tableView;
    request.DataType = m_kind;
    if (m_kind == LogTypes::IntervalTrend) {
        request.IntervalData = m_interval.get();
        if (tableView)
            request.Grid = vfgBrowse;
    } else {
        request.AlarmData = m_alarm.get();
    }
    PrintServiceOf().GoPrinter(request);
}

QString frmIntermittence::MakeExportText(const QString& separator) const
{
    if (m_kind == LogTypes::AlarmTrend)
        return LogTextExport::MakeExportText(*m_alarm, separator);
    if (m_kind == LogTypes::IntervalTrend && m_interval) {
        LogTextExport::Source source;
        source.LogType = LogTypes::IntervalTrend;
        source.SeqNo = m_interval->SeqNo();
        source.DatabasePath = m_app.DatabasePath;
        source.Interval = m_interval.get();
        LogTextExport::Options options;
        options.Separator = separator;
        return LogTextExport::MakeLogText(source, options).Text;
    }
    return {};
}

void frmIntermittence::BrowseCopy(bool tableView)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (tableView)
        clipboard->setText(MakeExportText(QStringLiteral("\t")));
    else
        clipboard->setImage(mvkGraph->Picture());
}

bool frmIntermittence::BrowseSaveFile(bool tableView)
{
    const BrowseSaveDialog::Choice choice =
        BrowseSaveDialog::AskPath(this, m_lastExportPath, m_app.AppFolder, !tableView);
    if (choice.Result != BrowseSaveDialog::Choice::Outcome::Chosen)
        return choice.Result == BrowseSaveDialog::Choice::Outcome::Kept;
    QString error;
    bool written = false;
    if (tableView) {
        // The whole text at once and one more line end.
        const QByteArray bytes =
            (MakeExportText(BrowseSave::SeparatorOf(choice.FilterIndex)) + QStringLiteral("\r\n")).toUtf8();
        written = BrowseSave::WriteWhole(choice.Path, [&](QIODevice& file, QString& why) {
            if (file.write(bytes) == bytes.size())
                return true;
            why = file.errorString();
            return false;
        }, error);
    } else {
        written = BrowseSaveDialog::WriteBitmap(choice.Path, mvkGraph->Picture(), error);
    }
    if (!written) {
        BrowseSaveDialog::ReportFailure(this, choice.Path, error);
        return false;
    }
    m_lastExportPath = choice.Path;
    return true;
}
