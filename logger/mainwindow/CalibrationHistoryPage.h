// Calibration History page: the latest calibration and the latest bump test of every detector, each list
// in the mode of its option buttons, with the due rules on the window's clock and the page's commands.
#pragma once

#include <QObject>

#include <array>

class QGroupBox;
class QMenu;
class QAction;
class QPoint;
class QPushButton;
class QRadioButton;
class PageHost;
class LoggerSession;
struct AppContext;
namespace platform {
class Grid;
}
namespace HistoryLists {
enum class Kind;
}

class CalibrationHistoryPage : public QObject
{
    Q_OBJECT
public:
    // Builds the page's controls on page at their design places.
    CalibrationHistoryPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session);

    // The two lists in the mode of their option buttons.
    void ShowCalHistory();
    void ShowBumpHistory();
    // The page's commands: mode choice, the pop-up menu of a list, deletion of the current row's detector
    // behind the password, and the calibration list's selection kept to one row.
    void optHistory_Click(int index);
    void optBumpHistory_Click(int index);
    void vfgHistory_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void vfgBumpHistory_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void mnuHistDel_Click();
    void mnuBumpHistDel_Click();
    void vfgHistory_SelChange();
    // Print buttons of the two lists.
    void cmdLastCal_Click();
    void cmdLastBump_Click();
    // Both lists back to their first mode (start-up).
    void SelectFirstModes();

    // Set once the bump-test list was found without rows; the page then shows one list.
    bool BumpHistoryEmpty() const { return m_bumpHistoryEmpty; }
    void setBumpHistoryEmpty(bool empty) { m_bumpHistoryEmpty = empty; }

    // Places the controls by the layout's rules for the page's size.
    void Layout();

    // Controls.
    QGroupBox* fraMenu41 = nullptr;
    QGroupBox* fraMenu42 = nullptr;
    std::array<QRadioButton*, 3> optHistory{};
    std::array<QRadioButton*, 3> optBumpHistory{};
    platform::Grid* vfgHistory = nullptr;
    platform::Grid* vfgBumpHistory = nullptr;
    QPushButton* cmdLastCal = nullptr;
    QPushButton* cmdLastBump = nullptr;
    QMenu* mnuHistDels = nullptr; // pop-up menus with their one command, "Delete"
    QAction* mnuHistDel = nullptr;
    QMenu* mnuBumpHistDels = nullptr;
    QAction* mnuBumpHistDel = nullptr;

private:
    void ShowHistory(HistoryLists::Kind kind);
    void HistoryMode_Click(HistoryLists::Kind kind, int index);
    void HistoryMouseDown(HistoryLists::Kind kind, Qt::MouseButton button, const QPoint& pos);
    void DeleteHistoryRow(HistoryLists::Kind kind);
    int HistoryMode(HistoryLists::Kind kind) const;

    QGroupBox* m_page;
    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    bool m_historyGridBusy = false;
    bool m_bumpHistoryEmpty = false;
};
