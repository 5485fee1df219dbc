// Log Browse page: one stored log as table or graph, with its summary, its print, copy and export commands,
// and the trend search from an event of an interval trend to the alarm trend recorded around it.
#pragma once

#include "instrument/OleDate.h"
#include "logger/browse/BrowseSave.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QIODevice;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class LoggerDetector;
class PageHost;
class LoggerSession;
class clsAlarm;
class clsAlarmEvent;
class clsHistory;
class clsInstrument;
class clsInterval;
class clsPowerEvent;
class clsTroubleEvent;
class frmIntermittence;
class uclMvkGraph;
struct AppContext;
namespace LogTextExport {
struct Source;
struct Result;
} // namespace LogTextExport
namespace platform {
class Grid;
}

// What the Log Browse page asks of the window beyond the page host.
class BrowsePageHost
{
public:
    // The Log Browse page becomes the one page shown.
    virtual void ShowBrowsePage() = 0;
    // The "Return" command: back to the Data page through its menu button.
    virtual void ReturnToDataPage() = 0;

protected:
    ~BrowsePageHost() = default;
};

class BrowsePage : public QObject
{
    Q_OBJECT
public:
    // Builds the page's controls on page at their design places; the gases of detector (the connected
    // detector's instrument) are the graph's boxes at an opening; opening is the control that opens a log
    // here from elsewhere, disabled while a save runs.
    BrowsePage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session, BrowsePageHost& window,
               const LoggerDetector& detector, QWidget& opening);
    ~BrowsePage() override;

    // Opens the log (Log_Head Types and SeqNo, as chosen on the data page) and shows the page.
    void cmdDetail_Click(qint32 logType, qint64 seqNo);
    void OpenLogBrowse();
    void ShowLogTable();
    void ShowTrendGraph();
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void chkEvent_Click();
    void chkOutline_Click();
    void cmbBrowse_Click();
    // The opened log: its Log_Head Types and SeqNo; 0 and 0 before the first opening.
    qint32 LogType() const { return m_logType; }
    qint64 SeqNo() const { return m_seqNo; }
    // A large interval trend is shown thinned to its changes. A reload switches it on for a log too large
    // to show whole, never off.
    bool CondensedView() const { return m_condensedView; }
    // Whether a view switch has built its view since the log was opened.
    bool ViewRebuilt() const { return m_viewRebuilt; }
    // How many table and graph builds the page has run.
    int TableBuilds() const { return m_tableBuilds; }
    int GraphBuilds() const { return m_graphBuilds; }
    // The page's record objects, created on first use and kept until the next opening of their kind.
    clsInterval& BrowseInterval();
    clsAlarm& BrowseAlarm();
    clsHistory& BrowseHistory();
    clsAlarmEvent& BrowseAlarmEvents();
    clsTroubleEvent& BrowseTroubleEvents();
    clsPowerEvent& BrowsePowerEvents();
    // The page's buttons: 0 print, 1 copy, 2 export, 3 summary, 4 return.
    void cmdBrowse_Click(int index);
    // The opened log as export text with the separator; with a file, an interval trend is written into it
    // as its lines are made and the text is empty.
    LogTextExport::Result MakeLogText(const QString& separator, QIODevice* file);
    // Runs once inside each save while the page refuses other commands (tests).
    void setBrowseSaveHook(std::function<void()> hook) { m_browseSaveHook = std::move(hook); }
    // A save is under way: the page's commands and options and the data page's opening are refused.
    bool BrowseBusy() const { return m_browseBusy; }
    // Message of a save that could not be finished.
    static constexpr int kSaveFailedText = BrowseSave::kSaveFailedText;
    // Trend search: from an event of the opened interval trend to the alarm trend of the same detector that
    // starts nearest it, shown in the trend detail window.
    void mvkGraph_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void mvkGraph_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void vfgBrowse_MouseDown();
    void vfgBrowse_MouseMove();
    qint64 FindAlarmTrendNear(qint64 seqNo, const QString& serialNo, OleDate eventTime) const;
    // The trend detail window is shown modally; tests get it loaded through this hook instead.
    using TrendWindowHook = std::function<void(frmIntermittence&)>;
    void setTrendWindowHook(TrendWindowHook hook) { m_trendWindowHook = std::move(hook); }
    // The full name of the page's last successful save; empty until the first.
    QString LastExportPath;
    // The trend detail window's last saved file, kept for its next opening.
    const QString& TrendExportPath() const { return m_trendExportPath; }

    // The graph's colours from the settings, and a new trace colour (a trace it does not hold is left alone).
    void ApplyGraphColours();
    void SetTraceColour(int trace, qint32 colour);
    // Captions the string table does not give: the zoom caption's size and the gas names of the boxes.
    void LoadCaptions();
    // The option buttons and check boxes keep their size, but never less than their text.
    void FitDesignToFont();
    // Places the controls by the layout's rules for the page's size.
    void Layout();

    // Controls.
    std::array<QRadioButton*, 2> optBrowse{};
    QCheckBox* chkEvent = nullptr;
    QCheckBox* chkOutline = nullptr;
    platform::Grid* vfgSummary = nullptr;
    platform::Grid* vfgBrowse = nullptr;
    uclMvkGraph* mvkGraph = nullptr;
    std::array<QCheckBox*, 7> chkBrowse{};
    QLabel* lblTitle1 = nullptr; // lblTitle(1), the "Zoom" caption
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};

private:
    // Steps of an opening: the caption naming the log's kind, the commands and options on or off, the
    // reloads of the two trends, the table chosen alone (its graph option off), and the views built (the
    // table alone, or both).
    void SetBrowseCaption(int kindText);
    void EnableBrowseCommands(bool on);
    void EnableBrowseOptions(bool on);
    void OpenIntervalTrend();
    void OpenAlarmTrend();
    void ChooseTableOnly();
    void ShowBrowseViews(bool withGraph);
    // Looks for the alarm trend near the event and shows it; pointer sets the hourglass meanwhile.
    void SearchAlarmTrend(OleDate eventTime, const std::function<void(bool busy)>& pointer);
    LogTextExport::Source BrowseExportSource();
    void BrowsePrint(bool tableView);
    void BrowseCopy(bool tableView);
    bool BrowseSaveFile(bool tableView);
    LogTextExport::Result ExportText(const LogTextExport::Source& source, const QString& separator, QIODevice* file);

    QGroupBox* m_page;
    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    BrowsePageHost& m_window;
    const LoggerDetector& m_detector;
    QWidget& m_opening;
    qint32 m_logType = 0;
    qint64 m_seqNo = 0;
    bool m_condensedView = false;
    QString m_trendExportPath;
    std::unique_ptr<clsInterval> m_browseInterval;
    std::unique_ptr<clsAlarm> m_browseAlarm;
    std::unique_ptr<clsHistory> m_browseHistory;
    std::unique_ptr<clsAlarmEvent> m_browseAlarmEvents;
    std::unique_ptr<clsTroubleEvent> m_browseTroubleEvents;
    std::unique_ptr<clsPowerEvent> m_browsePowerEvents;
    bool m_viewRebuilt = false;
    bool m_browseBusy = false;
    std::function<void()> m_browseSaveHook;
    TrendWindowHook m_trendWindowHook;
    int m_tableBuilds = 0;
    int m_graphBuilds = 0;
    // The rows the layout measures to fit the table's columns to their texts (-1: all, as for a history's
    // few rows); see FitColumnsToText.
    int m_tableMeasuredRows = 0;
};
