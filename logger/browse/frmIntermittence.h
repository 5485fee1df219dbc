// The trend detail window: the alarm trend the trend search found, shown modally as table or graph with
// its summary, zoom, print and export, the Log Browse page's options taken over when it loads.
#pragma once

#include "logger/logs/clsAlarm.h"
#include "logger/pagelogic/TrendSearch.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <array>
#include <memory>

struct AppContext;
class PrintService;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsInterval;
class uclMvkGraph;
namespace platform {
class Grid;
}

class frmIntermittence : public QDialog
{
    Q_OBJECT
public:
    // What the window takes over from the Log Browse page when it loads.
    struct PageState
    {
        bool TableSelected = true;
        bool GraphSelected = false;
        std::array<bool, 7> Boxes{}; // chkBrowse(0..6)
        bool SummaryShown = false;
        QSize WindowSize;            // the main window's size
        bool Condensed = false;      // a large interval trend is thinned to its changes
    };

    // target: the log the window loads. print: where the Print button sends its request; the program's
    // print window when null.
    frmIntermittence(const AppContext& app, const TrendSearchTarget& target, const PageState& page,
                     PrintService* print = nullptr, QWidget* parent = nullptr);
    ~frmIntermittence() override;

    // The load: captions, size and place, the page's view and boxes, then the target's log.
    void Form_Load();
    void LoadTrend();
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void chkEvent_Click();
    void cmbBrowse_Click();
    void Form_Resize();
    void ShowGraph();
    void ShowTable();
    // 0 print, 1 copy (hidden), 2 export, 3 summary, 4 return.
    void cmdBrowse_Click(int index);
    // The whole export text of the loaded log.
    QString MakeExportText(const QString& separator) const;

    static void FillGridRow(platform::Grid& grid, int row, int startColumn, bool fillRest, const QVariantList& values);
    // The full name of the window's last saved file, which its owner keeps from one window to the next.
    const QString& LastExportPath() const { return m_lastExportPath; }
    void setLastExportPath(const QString& path) { m_lastExportPath = path; }

    // The log the window was made for, and the kind loaded (the target's at the load) and the log.
    const TrendSearchTarget& Target() const { return m_target; }
    qint32 Kind() const { return m_kind; }
    const clsAlarm& Alarm() const { return *m_alarm; }
    int TableBuilds() const { return m_tableBuilds; }
    int GraphBuilds() const { return m_graphBuilds; }

    // Controls by their design names.
    QGroupBox* fraMenu = nullptr;
    std::array<QRadioButton*, 2> optBrowse{};
    std::array<QCheckBox*, 7> chkBrowse{};
    QCheckBox* chkEvent = nullptr;
    QLabel* lblTitle1 = nullptr; // lblTitle(1), "Zoom"
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};
    platform::Grid* vfgSummary = nullptr;
    platform::Grid* vfgBrowse = nullptr;
    uclMvkGraph* mvkGraph = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LoadCaptions();
    void SetViewIcon();
    void BrowsePrint(bool tableView);
    void BrowseCopy(bool tableView);
    bool BrowseSaveFile(bool tableView);
    PrintService& PrintServiceOf();

    const AppContext& m_app;
    TrendSearchTarget m_target;
    PageState m_page;
    QString m_lastExportPath;
    PrintService* m_printService = nullptr;
    std::unique_ptr<PrintService> m_windowPrint; // the print window, when no service was given
    std::unique_ptr<clsAlarm> m_alarm;
    std::unique_ptr<clsInterval> m_interval; // only once an interval trend is asked for
    qint32 m_kind = 0;
    bool m_shownOnce = false;
    bool m_loading = true; // until the load has set the view options
    int m_tableBuilds = 0;
    int m_graphBuilds = 0;
};
