// The logger's main window: six pages beside a column of six menu buttons, the link to the detector,
// the information log, and the program's life from start-up to shut-down.
//
// Pages with a class of their own own their controls, state and handlers; the window builds them on their
// view frames, lays out the visible one and fills them when their menu button is pressed:
//   InstrumentsPage.h        Instruments page
//   DataPage.h               Data page
//   CalibrationHistoryPage.h Calibration History page
//   OptionPage.h             Option page
//
// The window itself is split over several files, one per concern:
//   frmMain.cpp              construction, events, timer
//   frmMainStartup.cpp       start-up sequence, defaults, database opening
//   frmMainMenu.cpp          menu, activation, restart after power-off, closing, error-log copies
//   frmMainCaptions.cpp      captions from the string table
//   frmMainLayout.cpp        layout of the window and every page (rules in MainLayout.h)
//   frmMainInfoLog.cpp       information log and grid-row fill
//   frmMainDownloadPage.cpp  Download page controls
//   frmMainInstrument.cpp    the connected detector's identity and the Instruments page's mode
//   frmMainBrowsePage.cpp    Log Browse page controls and option handlers
//   frmMainBrowseOpen.cpp    opening a log on the Log Browse page, its tables and graph
//   frmMainBrowseCommands.cpp  the Log Browse page's buttons: print, copy, export, summary, return
//   frmMainDueRules.cpp      due rules on the window's clock
//   frmMainDownload.cpp      download commands, memory-image download and imports, progress window
//   frmMainAutomatic.cpp     instrument download and the automatic sequence on connect
//   frmMainLinkEvents.cpp    link events and the main timer's clocks
#pragma once

#include "instrument/OleDate.h"
#include "link/uclNvif.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/mainwindow/PageHost.h"
#include "logger/trendwindow/BrowseSave.h"
#include "platform/LockFile.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QIODevice;
class clsAlarm;
class clsAlarmEvent;
class clsHistory;
class clsInstrument;
class PrintService;
class frmPassword;
class clsInterval;
class clsPowerEvent;
class clsTroubleEvent;
class uclMvkGraph;
class frmUpload;
class frmIntermittence;
struct AppContext;
namespace LogTextExport {
struct Source;
struct Result;
} // namespace LogTextExport

namespace platform {
class Grid;
class LampShape;
}
class MenuButton;
class CalibrationHistoryPage;
class InstrumentsPage;

class frmMain : public QMainWindow, public PageHost, public OptionPageHost, public DataPageHost
{
    Q_OBJECT
public:
    // Page index of each view frame fraMenu(i).
    enum Page : int
    {
        PageDownload = 0,
        PageInstruments = 1,
        PageData = 2,
        PageBrowse = 3,
        PageHistory = 4,
        PageOption = 5,
    };
    static constexpr int kPages = 6;
    static constexpr int kMenuButtons = 6;
    static constexpr int kExitButton = 5;

    // Design size of the window, and the smallest outer size it may take (twips).
    static constexpr int kDesignWidth = 12285;
    static constexpr int kDesignHeight = 9240;
    static constexpr int kMinWidth = 11640;
    static constexpr int kMinHeight = 8250;

    // Colours as the settings hold them: red + 256 x green + 65536 x blue.
    using Colour = qint32;
    // A lamp's fill and border colours.
    struct LampColours
    {
        Colour Fill = 0;
        Colour Border = 0;
    };

    // The window with the context it runs on; link is the link control to use (the machine's own
    // serial port and IrDA socket when none is given).
    explicit frmMain(AppContext& app, std::unique_ptr<uclNvif> link = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // --- Start-up (frmMainStartup.cpp) ---
    // The whole start-up sequence. False when the program must end (the message has been shown): the
    // data location cannot be used or another run holds the database.
    bool Form_Load();
    // Where start-up takes AppFolder from; the current folder when empty.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    // --- Menu, activation, restart, closing (frmMainMenu.cpp) ---
    void cmdInst_Click(int index);
    void Form_Activate();
    // After the detector was switched off over the link: back to the start-up state without reloading.
    void RestartAfterPowerOff();
    // Keeps the serial log of a download whose records reported errors (ErrorLogs folder). False, with
    // a red line in the information log, when the copy could not be made.
    bool SaveErrorLog();

    // --- Layout (frmMainLayout.cpp) ---
    void Form_Resize() override;

    // --- Information log and grids (frmMainInfoLog.cpp) ---
    // One line in the colour at the end of the log, whatever the user selected; the log shows it.
    void AppendInfoLog(const QString& text, Colour colour);
    // Writes values into row from startColumn on (dropping what does not fit) and, with fillRest,
    // repeats the last value written up to the last column.
    static void FillGridRow(platform::Grid& grid, int row, int startColumn, bool fillRest, const QVariantList& values);

    // --- Pages filled by their own routines ---
    // The Download page's identity box and the Instruments page (frmMainInstrument.cpp).
    void ShowInstrumentStatus();
    void ShowInstrumentInfo(clsInstrument& instrument);
    // Appends the instrument's settings to the settings record file (the "Get && Save" command). False,
    // with the reason in *reason, when the line was not written.
    bool deviceUpdateLog(const clsInstrument& instrument, QString* reason = nullptr);
    // Log Browse page (frmMainBrowsePage.cpp, frmMainBrowseOpen.cpp): opens the data page's selection.
    void cmdDetail_Click();
    void OpenLogBrowse();
    void ShowLogTable();
    void ShowTrendGraph();
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void chkEvent_Click();
    void chkOutline_Click();
    void cmbBrowse_Click();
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
    // The page's buttons (frmMainBrowseCommands.cpp): 0 print, 1 copy, 2 export, 3 summary, 4 return.
    void cmdBrowse_Click(int index);
    // The opened log as export text with the separator; with a file, an interval trend is written into it
    // line by line and the text is empty.
    LogTextExport::Result MakeLogText(const QString& separator, QIODevice* file);
    // Runs once inside each save while the page refuses other commands (tests).
    void setBrowseSaveHook(std::function<void()> hook) { m_browseSaveHook = std::move(hook); }
    // A save is under way: the page's commands and options and the data page's opening are refused.
    bool BrowseBusy() const { return m_browseBusy; }
    // Message of a save that could not be finished.
    static constexpr int kSaveFailedText = BrowseSave::kSaveFailedText;
    // The information-log line of a close refused while an operation runs.
    static constexpr int kCloseRefusedText = 30202;
    // Trend search (frmMainTrendSearch.cpp): from an event of the opened interval trend to the alarm trend
    // of the same detector that starts nearest it, shown in the trend detail window.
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
    // Due rules on the window's clock and LimitDays (the gas number plays no part; frmMainDueRules.cpp).
    int GetDueState(int gas, OleDate date, int limitDays) const;
    qint32 GetDueColor(OleDate date, int limitDays, bool enabled) const;
    static QString FormatLogDate(OleDate date);
    QString GetDueText(OleDate date, int limitDays) const;

    // --- Download commands (frmMainDownload.cpp) ---
    // A command of the Download page by its button index (0 all, 1 instrument, 2 logs, 3 data clear,
    // 4 power-off, 5 settings record). A click while another command or the automatic sequence runs is
    // refused.
    void cmdDown_Click(int index);
    void cmdInportDat_Click();
    void chkAutoLoad_Click(int index);
    void txtSuffix_Validate();
    void LockDownloadButtons();
    void RestoreDownloadButtons();
    void AbortAllDownload();
    // The detector's memory image read into DumpFilePath, then the six imports. True only when the image
    // was read and every import succeeded.
    bool DownloadLogData();
    // Each True only when its logs were read from the image and stored whole.
    bool ImportIntervalTrends();
    bool ImportAlarmTrends();
    bool ImportAlarmEvents();
    bool ImportTroubleEvents();
    bool ImportHistories();
    bool ImportPowerEvents();
    // The six in order, each whatever the one before did; True only when all six succeeded.
    bool ImportLogs();

    // --- Instrument download and the automatic sequence (frmMainAutomatic.cpp) ---
    // True when the instrument information was read; the latest calibration and bump test are stored too.
    bool DownloadInstrument();
    void ShowInstrument();
    // Download, removal (when asked and everything succeeded) and power-off of a detector that connected.
    void RunAutomaticMode();

    // --- Link events and the main timer (frmMainLinkEvents.cpp) ---
    void uclOstrel_OnConnect();
    void uclOstrel_ConnectRetry(qint16 count);
    void uclOstrel_InstMessage(const QString& text);
    void uclOstrel_InterMessage(const QString& text);
    void uclOstrel_AlarmMessage(const QString& text);
    void uclOstrel_DumpMessage(const QString& text);
    void uclOstrel_OnDisconnect();
    void uclOstrel_IrDAError(qint16 errorNumber);
    // The serial port lost, or open again after a loss.
    void uclOstrel_PortStateChanged(bool open);
    void tmrInter_Timer();

    // The progress window while it is open, else nothing.
    frmUpload* Upload() const;
    // Whether Cancel was pressed on the progress window; kept after it closed, until it opens again.
    bool UploadCanceled() const;
    // A command or the automatic sequence is running.
    bool CommandRunning() const { return m_commandRunning; }

    // --- The pages ---
    InstrumentsPage& Instruments() const { return *m_instruments; }
    CalibrationHistoryPage& History() const { return *m_history; }
    OptionPage& Options() const { return *m_options; }
    DataPage& Data() const { return *m_data; }

    // --- What the pages ask of the window ---
    QWidget* DialogParent() override { return this; }
    PrintService& PrintServiceOf() override;
    bool LinkConnected() const override;
    uclNvif::WriteOutcome RunUpload(const std::function<uclNvif::WriteOutcome(uclNvif&)>& write) override;
    void SetMenuEnabled(bool enabled) override;
    void ShowStoredInstrument(qint64 seqNo) override;
    void AddLinkLog(const QString& line) override;

    // --- State others read ---
    AppContext& Context() const override { return m_app; }
    uclNvif& uclOstrel() const { return *m_link; }
    // The connected detector's instrument, created on first use.
    clsInstrument& CurrentInstrument() override;
    bool FirstActivation() const override { return m_firstActivation; }
    bool AutoLoadClickArmed() const { return m_autoLoadClickArmed; }
    bool ShowingStoredInstrument() const { return m_showingStoredInstrument; }
    void setShowingStoredInstrument(bool showing) { m_showingStoredInstrument = showing; }
    // A detector read over the link: the link past its idle states and the instrument marked read.
    bool DetectorRead() override;
    bool CalibrationTableLive() const { return m_calibrationTableLive; }
    QString ExportFolder() const { return m_exportFolder; }
    const platform::LockFile& DatabaseLock() const { return m_lock; }
    // The visible page, -1 when none is.
    int VisiblePage() const;
    // Where the print commands send their requests: the print window unless set (tests record).
    void setPrintService(PrintService* service) { m_printService = service; }

    // "now" of the due rules and the clock labels; tests fix it.
    void setClock(std::function<OleDate()> clock) { m_clock = std::move(clock); }
    OleDate Now() const override { return m_clock ? m_clock() : OleDate::now(); }

    // Gases chosen for the running span calibration, and the reading a failed span row shows as "Before".
    std::array<bool, 5> SpanGasSelected{};
    std::array<float, 5> SpanFailBefore{};

    // Lamp colours.
    LampColours LampGreen;
    LampColours LampGrey;
    LampColours LampYellow;
    LampColours LampRed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    // ---------------------------------------------------------------------------------------------
    // Controls, by page. Arrays stand for the control arrays of the window design.
    // ---------------------------------------------------------------------------------------------
    QWidget* m_client = nullptr; // the client area all pages lie on
    std::array<QGroupBox*, kPages> fraMenu{};
    std::array<MenuButton*, kMenuButtons> cmdInst{};
    QTimer tmrInter;

    // Download page (frmMainDownloadPage.cpp).
    std::array<QGroupBox*, 4> fraDown{};
    std::array<platform::LampShape*, 4> shpStatus{};
    std::array<QLabel*, 12> lblStatus{}; // 0, 1, 8, 9 lamp captions; 2-4 identity captions; 5-7 values; 11 suffix
    std::array<QLabel*, 2> lblTitle{};   // 0 information-log heading (Download), 1 "Zoom" (Log Browse)
    QTextEdit* rtbLog = nullptr;
    QWidget* fraDown3Ceneter = nullptr;
    std::array<QCheckBox*, 2> chkAutoLoad{};
    std::array<QPushButton*, 6> cmdDown{};
    QPushButton* cmdInportDat = nullptr;
    QWidget* picOptionToMorvath = nullptr;
    QLineEdit* txtSuffix = nullptr;

    // Log Browse page (frmMainBrowsePage.cpp).
    std::array<QRadioButton*, 2> optBrowse{};
    QCheckBox* chkEvent = nullptr;
    QCheckBox* chkOutline = nullptr;
    platform::Grid* vfgSummary = nullptr;
    platform::Grid* vfgBrowse = nullptr;
    uclMvkGraph* mvkGraph = nullptr;
    std::array<QCheckBox*, 7> chkBrowse{};
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};

    // The colour of a graph-colour button and of a lamp, as the settings hold colours.
    static Colour ButtonColour(const QPushButton* button);
    static void setButtonColour(QPushButton* button, Colour colour);
    static void setLamp(platform::LampShape* lamp, const LampColours& colours);

private:
    // Builders of the pages' controls, at their design places.
    void BuildMenu();
    void BuildDownloadPage();
    void BuildBrowsePage();

    // Start-up pieces (frmMainStartup.cpp).
    void Form_Initialize();
    void InitDefaults();
    bool OpenDatabase();
    bool OpenLinkPort();
    // The "Serial Port" lamp as the link port is: lit while it is open, out while it is closed.
    void ShowPortLamp();
    void ApplyDisplayFont();
    void ApplyDisplaySettingsToButtons();
    void ApplyWindowSize();
    void SetAutoLoadBoxes();
    void RotateSerialLogs();
    void DeleteSerialLog();
    void LoadCaptions(); // frmMainCaptions.cpp

    // Closing (frmMainMenu.cpp).
    bool CloseRefused() const;
    bool QueryClose();
    void Form_Unload();
    void SaveDisplaySettings();

    // Design places that follow the display font: value columns right of their captions, the automatic
    // mode's frame high enough for its boxes (frmMainLayout.cpp).
    void FitDesignToFont();

    // Download commands, progress window and link events (frmMainDownload.cpp, frmMainLinkEvents.cpp).
    void ConnectDownloadCommands();
    void ConnectLinkEvents();
    void UnlockAfterInstrumentDownload();
    void CheckClock();
    // Loads the progress window anew (caption, text and Cancel by OperationState) and shows it.
    void OpenUpload();
    void CloseUpload();
    // Lets events run for 2 s counted in ticks of tmrInter. False when the window closed meanwhile.
    bool WaitTwoSeconds();

    // Page layouts (frmMainLayout.cpp).
    void LayoutDownloadPage();
    void LayoutBrowsePage();

    clsInstrument& StoredInstrument();

    AppContext& m_app;
    std::unique_ptr<uclNvif> m_link;
    std::unique_ptr<clsInstrument> m_currentInstrument;
    platform::LockFile m_lock;
    std::function<OleDate()> m_clock;
    PrintService* m_printService = nullptr;
    QString m_startFolder;

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_firstActivation = true;
    bool m_autoLoadClickArmed = false;
    bool m_showingStoredInstrument = false;
    bool m_calibrationTableLive = false;
    QString m_exportFolder;
    std::unique_ptr<clsInstrument> m_storedInstrument;

    // Log Browse page.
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
    // Looks for the alarm trend near the event and shows it; pointer is the control whose pointer is the
    // hourglass meanwhile.
    void SearchAlarmTrend(OleDate eventTime, const std::function<void(bool busy)>& pointer);
    LogTextExport::Source BrowseExportSource();
    void BrowsePrint(bool tableView);
    void BrowseCopy(bool tableView);
    bool BrowseSaveFile(bool tableView);
    LogTextExport::Result ExportText(const LogTextExport::Source& source, const QString& separator, QIODevice* file);
    int m_tableBuilds = 0;
    int m_graphBuilds = 0;

    std::unique_ptr<InstrumentsPage> m_instruments;
    std::unique_ptr<CalibrationHistoryPage> m_history;
    std::unique_ptr<OptionPage> m_options;
    std::unique_ptr<DataPage> m_data;

    std::unique_ptr<frmUpload> m_upload;
    bool m_uploadOpen = false;
    bool m_commandRunning = false;
    // Enabled states LockDownloadButtons kept: cmdInst(4), then cmdDown(0) to cmdDown(5).
    bool m_keptOptionButton = false;
    std::array<bool, 6> m_keptDownButtons{};
};
