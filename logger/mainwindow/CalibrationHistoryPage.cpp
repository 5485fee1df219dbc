// Calibration History page: the latest calibration and the latest bump test of every detector, the due
// rules on the window's clock, and the page's commands.
#include "logger/mainwindow/CalibrationHistoryPage.h"

#include "common/AppContext.h"
#include "logger/core/DueRules.h"
#include "logger/core/LoggerSession.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/core/modMain.h"
#include "logger/pagelogic/HistoryLists.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagekit/PagePlacing.h"
#include "logger/print/PrintRequest.h"
#include "platform/Db.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace platform::FormControls;
using HistoryLists::Kind;

namespace {

// Texts of a list that cannot be read and of a deletion that failed, with the reason as "~1".
constexpr int kReadFailedText = 5393;
constexpr int kDeleteFailedText = 5394;

bool IsCalibration(Kind kind)
{
    return kind == Kind::Calibration;
}

void KeepLonger(QString& longest, const QVariant& text)
{
    const QString s = text.toString();
    if (s.size() > longest.size())
        longest = s;
}

// The layout sizes every column but the last, which stretches over the room left. It is never made
// narrower than its heading and its longest text: a narrow window scrolls rather than cut the due texts.
void FitLastColumn(platform::Grid& grid, const QString& longest)
{
    const int last = grid.Cols() - 1;
    const QFontMetrics metrics(grid.View()->font());
    const int widest = std::max(metrics.horizontalAdvance(grid.TextMatrix(0, last)), metrics.horizontalAdvance(longest));
    constexpr int kCellPadding = 12; // pixels: the cell's margins and grid line
    grid.setColWidth(last, platform::PixelsToTwipsX(widest + kCellPadding));
}

void WriteHeader(platform::Grid& grid, const QStringList& fields)
{
    platform::FillGridRow(grid, 0, 0, false, QVariantList(fields.cbegin(), fields.cend()));
}

// What a list's rows leave: the row and column made current, and the longest text of the last column.
struct WrittenList
{
    int LastRow = 0;
    int LastColumn = 0;
    QString Longest;
};

// The full list: a row for each gas of each detector (five rows to a detector), the due cells coloured.
WrittenList WriteFullList(platform::Grid& grid, Kind kind, const std::vector<HistoryLists::LatestRow>& rows,
                          const HistoryLists::DueRules& rules)
{
    using namespace HistoryLists;
    WrittenList written;
    const int n = static_cast<int>(rows.size());
    grid.setRows(5 * n + 1);
    const int dueColumn = DueColumn(kind);
    for (int p = 1; p <= n; ++p) {
        for (int g = 0; g < kGases; ++g) {
            const int row = 5 * p - 4 + g;
            const GasRow cells = MakeGasRow(rows[size_t(p - 1)], p, g, kind, rules);
            platform::FillGridRow(grid, row, 0, false, cells.Texts);
            KeepLonger(written.Longest, cells.Texts.constLast());
            if (cells.DueColour > 0)
                grid.setCellBackColor(row, dueColumn, ToColor(cells.DueColour));
        }
    }
    written.LastRow = 5 * n - 1;
    written.LastColumn = dueColumn;
    return written;
}

// The list of a row a detector, its gases' due cells coloured; in the time-limit mode only the detectors
// with a gas coloured.
WrittenList WriteShortList(platform::Grid& grid, Kind kind, int mode, const std::vector<HistoryLists::LatestRow>& rows,
                           const HistoryLists::DueRules& rules)
{
    using namespace HistoryLists;
    WrittenList written;
    WriteHeader(grid, HeaderFields(kind, mode, &rows.front()));
    const int n = static_cast<int>(rows.size());
    grid.setRows(n + 1);
    int kept = 0;
    for (int p = 1; p <= n; ++p) {
        const ListRow cells = MakeListRow(rows[size_t(p - 1)], p, rules);
        if (mode == ModeTimeLimit && !cells.AnyGasColoured)
            continue;
        const int row = mode == ModeTimeLimit ? kept + 1 : p;
        platform::FillGridRow(grid, row, 0, false, cells.Texts);
        KeepLonger(written.Longest, cells.Texts.constLast());
        for (size_t c = 0; c < cells.Colours.size(); ++c) {
            if (cells.Colours[c] > 0)
                grid.setCellBackColor(row, kFirstGasColumn + int(c), ToColor(cells.Colours[c]));
        }
        ++kept;
        written.LastRow = row;
    }
    if (mode == ModeTimeLimit)
        grid.setRows(kept + 1);
    written.LastColumn = kLastDownloadColumn;
    return written;
}

} // namespace

CalibrationHistoryPage::CalibrationHistoryPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session)
    : m_page(page), m_host(host), m_app(app), m_session(session)
{

    fraMenu41 = MakeFrame(page, "fraMenu41");
    fraMenu42 = MakeFrame(page, "fraMenu42");
    for (int k = 0; k < 3; ++k) {
        optHistory[size_t(k)] = MakeOption(fraMenu41, Indexed("optHistory", k).constData());
        optBumpHistory[size_t(k)] = MakeOption(fraMenu42, Indexed("optBumpHistory", k).constData());
        connect(optHistory[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optHistory_Click(k);
        });
        connect(optBumpHistory[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optBumpHistory_Click(k);
        });
    }
    vfgHistory = new platform::Grid(fraMenu41);
    vfgHistory->setObjectName(QStringLiteral("vfgHistory"));
    vfgBumpHistory = new platform::Grid(fraMenu42);
    vfgBumpHistory->setObjectName(QStringLiteral("vfgBumpHistory"));
    // The layout sizes every column but the last; the last takes the share that is left.
    vfgHistory->setExtendLastCol(true);
    vfgBumpHistory->setExtendLastCol(true);
    // The print buttons hand the list to the print window.
    cmdLastCal = MakeButton(fraMenu41, "cmdLastCal");
    cmdLastBump = MakeButton(fraMenu42, "cmdLastBump");
    connect(cmdLastCal, &QPushButton::clicked, this, &CalibrationHistoryPage::cmdLastCal_Click);
    connect(cmdLastBump, &QPushButton::clicked, this, &CalibrationHistoryPage::cmdLastBump_Click);

    mnuHistDels = new QMenu(QStringLiteral("HistoryDeletes"), page);
    mnuHistDels->setObjectName(QStringLiteral("mnuHistDels"));
    mnuHistDel = mnuHistDels->addAction(QStringLiteral("Delete"));
    mnuHistDel->setObjectName(QStringLiteral("mnuHistDel"));
    mnuBumpHistDels = new QMenu(QStringLiteral("BumpHistoryDeletes"), page);
    mnuBumpHistDels->setObjectName(QStringLiteral("mnuBumpHistDels"));
    mnuBumpHistDel = mnuBumpHistDels->addAction(QStringLiteral("Delete"));
    mnuBumpHistDel->setObjectName(QStringLiteral("mnuBumpHistDel"));
    connect(mnuHistDel, &QAction::triggered, this, &CalibrationHistoryPage::mnuHistDel_Click);
    connect(mnuBumpHistDel, &QAction::triggered, this, &CalibrationHistoryPage::mnuBumpHistDel_Click);

    connect(vfgHistory, &platform::Grid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) { vfgHistory_MouseDown(button, pos); });
    connect(vfgBumpHistory, &platform::Grid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) { vfgBumpHistory_MouseDown(button, pos); });
    connect(vfgHistory, &platform::Grid::RowColChange, this, &CalibrationHistoryPage::vfgHistory_SelChange);
    connect(vfgHistory, &platform::Grid::SelChange, this, &CalibrationHistoryPage::vfgHistory_SelChange);
}

// --- The two lists ---

void CalibrationHistoryPage::ShowCalHistory()
{
    ShowHistory(Kind::Calibration);
}

void CalibrationHistoryPage::ShowBumpHistory()
{
    ShowHistory(Kind::Bump);
}

int CalibrationHistoryPage::HistoryMode(Kind kind) const
{
    const std::array<QRadioButton*, 3>& options = IsCalibration(kind) ? optHistory : optBumpHistory;
    for (int k = 0; k < 3; ++k) {
        if (options[size_t(k)]->isChecked())
            return k;
    }
    return -1;
}

void CalibrationHistoryPage::ShowHistory(Kind kind)
{
    using namespace HistoryLists;
    platform::Grid& grid = IsCalibration(kind) ? *vfgHistory : *vfgBumpHistory;
    const int mode = HistoryMode(kind);
    if (mode < 0) {
        // No mode chosen: the list keeps what it shows.
        m_host.Form_Resize();
        return;
    }

    grid.setRedraw(false);
    const bool full = mode == ModeFull;
    grid.Clear();
    grid.setCols(full ? FullColumns(kind) : kListColumns);
    grid.setRows(1);
    if (full) {
        WriteHeader(grid, HeaderFields(kind, mode, nullptr));
        grid.setSelection(platform::Grid::SelectionMode::Free);
        grid.setHighlight(platform::Grid::HighLight::Never);
    } else {
        grid.setSelection(platform::Grid::SelectionMode::ByRow);
        grid.setHighlight(platform::Grid::HighLight::Always);
    }

    std::vector<LatestRow> rows;
    QString reason;
    if (!ReadLatestRows(m_app.DatabasePath, kind, rows, &reason)) {
        FitLastColumn(grid, {});
        grid.setRedraw(true);
        m_host.Form_Resize();
        platform::MessageBoxes::Show(modMain::GetMessage(kReadFailedText, {reason}),
                                     modMain::GetMessage(IsCalibration(kind) ? 5254 : 5258),
                                     platform::MsgIcon::Critical, platform::MsgButtons::Ok, m_host.DialogParent());
        return;
    }
    // Each refill says again whether there are bump tests: ones stored later bring the section back.
    if (!IsCalibration(kind))
        m_bumpHistoryEmpty = rows.empty();
    if (rows.empty()) {
        FitLastColumn(grid, {});
        grid.setRedraw(true);
        m_host.Form_Resize();
        if (IsCalibration(kind))
            platform::MessageBoxes::Show(modMain::GetMessage(5352), modMain::GetMessage(5353), platform::MsgIcon::Critical,
                                         platform::MsgButtons::Ok, m_host.DialogParent());
        return;
    }

    const DueRules rules{[this] { return m_host.Now(); }, m_app.LimitDays};
    const WrittenList written = full ? WriteFullList(grid, kind, rows, rules) : WriteShortList(grid, kind, mode, rows, rules);
    const int lastRow = written.LastRow;
    const int lastColumn = written.LastColumn;
    FitLastColumn(grid, written.Longest);
    // The last row written becomes the current one (a Delete names it); the list still opens at its
    // top-left corner, the newest detector and its identity in sight, also when it is shown later.
    if (lastRow > 0) {
        QTableView* view = grid.View();
        const bool autoScroll = view->hasAutoScroll();
        view->setAutoScroll(false);
        grid.setRow(lastRow);
        grid.setCol(lastColumn);
        // The row stays current but is not highlighted: a highlight would hide its due colours, the
        // reason the list is looked at. A row the user picks is highlighted as usual.
        const bool busy = std::exchange(m_historyGridBusy, true);
        view->selectionModel()->clearSelection();
        m_historyGridBusy = busy;
        view->setAutoScroll(autoScroll);
    }
    grid.setRedraw(true);
    grid.View()->verticalScrollBar()->setValue(0);
    grid.View()->horizontalScrollBar()->setValue(0);
    m_host.Form_Resize();
}

void CalibrationHistoryPage::SelectFirstModes()
{
    optHistory[0]->setChecked(true);
    optBumpHistory[0]->setChecked(true);
}

void CalibrationHistoryPage::Layout()
{
    MainLayout::HistoryInput in;
    in.Page = SizeOf(m_page);
    in.PageOrigin = PlaceOf(m_page).topLeft();
    in.BumpHistoryEmpty = m_bumpHistoryEmpty;
    in.ModeHeight = SizeOf(optHistory[0]).height();
    in.CalibrationColumns = vfgHistory->Cols();
    in.BumpColumns = vfgBumpHistory->Cols();
    const MainLayout::HistoryLayout l = MainLayout::LayOutHistoryPage(in);

    const auto apply = [](const MainLayout::HistoryFrameLayout& f, QGroupBox* frame,
                          const std::array<QRadioButton*, 3>& modes, platform::Grid* grid, QPushButton* print) {
        Place(frame, f.Frame);
        for (size_t k = 0; k < modes.size(); ++k)
            PagePlacing::PlaceText(modes[k], f.Modes[k]);
        Place(grid, f.Grid);
        PagePlacing::SetWidths(grid, f.GridWidths);
        // The shares are the English texts'; longer ones (the Japanese headings) borrow from the columns
        // with room to spare, so that the list only scrolls sideways when its texts cannot fit side by side.
        grid->FitColumnsToText();
        Place(print, f.Print);
    };
    apply(l.Calibration, fraMenu41, optHistory, vfgHistory, cmdLastCal);
    if (l.BumpShown)
        apply(l.Bump, fraMenu42, optBumpHistory, vfgBumpHistory, cmdLastBump);
    fraMenu42->setVisible(l.BumpShown);
}

// --- Commands ---

void CalibrationHistoryPage::cmdLastCal_Click()
{
    PrintLatestList(m_host.PrintServiceOf(), *vfgHistory, PrintKind::LastCalibration);
}

void CalibrationHistoryPage::cmdLastBump_Click()
{
    PrintLatestList(m_host.PrintServiceOf(), *vfgBumpHistory, PrintKind::LastBumpTest);
}

void CalibrationHistoryPage::optHistory_Click(int index)
{
    HistoryMode_Click(Kind::Calibration, index);
}

void CalibrationHistoryPage::optBumpHistory_Click(int index)
{
    HistoryMode_Click(Kind::Bump, index);
}

void CalibrationHistoryPage::HistoryMode_Click(Kind kind, int index)
{
    // The grids are built when the page is first opened, not while the window starts.
    if (!m_host.FirstActivation())
        ShowHistory(kind);
    (IsCalibration(kind) ? cmdLastCal : cmdLastBump)->setEnabled(index == 0 || index == 1);
}

void CalibrationHistoryPage::vfgHistory_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    HistoryMouseDown(Kind::Calibration, button, pos);
}

void CalibrationHistoryPage::vfgBumpHistory_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    HistoryMouseDown(Kind::Bump, button, pos);
}

void CalibrationHistoryPage::HistoryMouseDown(Kind kind, Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton)
        return;
    const int mode = HistoryMode(kind);
    if (mode != HistoryLists::ModeTimeLimit && mode != HistoryLists::ModeDate)
        return;
    platform::Grid& grid = IsCalibration(kind) ? *vfgHistory : *vfgBumpHistory;
    // The row under the mouse becomes current first, so that Delete names the row clicked. The header
    // lies on its own view over the table's top: a press there changes nothing.
    QWidget* viewport = grid.View()->viewport();
    QWidget* under = grid.childAt(pos);
    if (under == viewport || viewport->isAncestorOf(under)) {
        const int row = grid.View()->rowAt(viewport->mapFrom(&grid, pos).y());
        if (row > 0)
            grid.setRow(row);
    }
    (IsCalibration(kind) ? mnuHistDels : mnuBumpHistDels)->popup(grid.mapToGlobal(pos));
}

void CalibrationHistoryPage::mnuHistDel_Click()
{
    DeleteHistoryRow(Kind::Calibration);
}

void CalibrationHistoryPage::mnuBumpHistDel_Click()
{
    DeleteHistoryRow(Kind::Bump);
}

void CalibrationHistoryPage::DeleteHistoryRow(Kind kind)
{
    const bool calibration = IsCalibration(kind);
    platform::Grid& grid = calibration ? *vfgHistory : *vfgBumpHistory;
    if (grid.Row() <= 0)
        return;
    // Asked from an event while a download runs: refused before any question (the deletion would be).
    if (platform::DbRun::Busy()) {
        platform::MessageBoxes::Show(modMain::GetMessage(kDeleteFailedText, {platform::Db::BusyMessage(m_app.DatabasePath)}),
                                     modMain::GetMessage(calibration ? 5358 : 5383), platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, m_host.DialogParent());
        return;
    }
    m_session.ClosePasswordGate();
    {
        frmPassword password(m_app, m_session, m_host.DialogParent());
        password.exec();
    }
    if (!m_session.SpendPassword())
        return;
    const QString title = modMain::GetMessage(calibration ? 5358 : 5383);
    const platform::MsgResult answer =
        platform::MessageBoxes::Show(modMain::GetMessage(calibration ? 5357 : 5382, {grid.TextMatrix(grid.Row(), 1)}),
                                     title, platform::MsgIcon::Information, platform::MsgButtons::YesNo, m_host.DialogParent());
    if (answer != platform::MsgResult::Yes)
        return;

    // The stored identifiers are dashes where blank; an empty cell names them too.
    const int row = grid.Row();
    const QString serialNo = modMain::BlankToDashes(grid.TextMatrix(row, 1), modMain::kSerialNo);
    const QString userId = modMain::BlankToDashes(grid.TextMatrix(row, 2), modMain::kUserId);
    QString reason;
    if (!HistoryLists::DeleteLatestRows(m_app.DatabasePath, kind, serialNo, userId, &reason))
        platform::MessageBoxes::Show(modMain::GetMessage(kDeleteFailedText, {reason}), title, platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, m_host.DialogParent());
    ShowHistory(kind);
}

void CalibrationHistoryPage::vfgHistory_SelChange()
{
    // The correction below raises the notification again.
    if (m_historyGridBusy)
        return;
    m_historyGridBusy = true;
    vfgHistory->setRowSel(vfgHistory->Row());
    m_historyGridBusy = false;
}
