// The logger's main window: six pages beside a column of six menu buttons, the link to the detector,
// the information log, and the program's life from start-up to shut-down.
//
// Pages with a class of their own own their controls, state and handlers; the window builds them on their
// view frames, lays out the visible one and fills them when their menu button is pressed:
//   DownloadPage.h           Download page
//   InstrumentsPage.h        Instruments page
//   DataPage.h               Data page
//   CalibrationHistoryPage.h Calibration History page
//   BrowsePage.h             Log Browse page
//   OptionPage.h             Option page
//
// The window itself is split over several files, one per concern:
//   frmMain.cpp              construction, events, timer
//   frmMainStartup.cpp       start-up sequence, defaults, database opening
//   frmMainMenu.cpp          menu, activation, restart after power-off, closing, error-log copies
//   frmMainCaptions.cpp      captions from the string table
//   frmMainLayout.cpp        layout of the window and every page (rules in MainLayout.h)
//   frmMainInfoLog.cpp       information log and grid-row fill
//   frmMainInstrument.cpp    the connected detector's identity and the Instruments page's mode
//   frmMainDueRules.cpp      due rules on the window's clock
//   frmMainDownload.cpp      download commands, memory-image download and imports, progress window
//   frmMainAutomatic.cpp     instrument download and the automatic sequence on connect
//   frmMainLinkEvents.cpp    link events and the main timer's clocks
#pragma once

#include "instrument/OleDate.h"
#include "link/uclNvif.h"
#include "logger/browse/BrowsePage.h"
#include "logger/core/LoggerSession.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/DownloadPage.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/pagekit/PageHost.h"
#include "logger/print/PrintRequest.h"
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

class frmMain : public QMainWindow, public PageHost, public OptionPageHost, public DataPageHost,
                public BrowsePageHost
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

    // The window with the settings and paths it runs on and the run state it keeps; link is the link
    // control to use (the machine's own serial port and IrDA socket when none is given).
    frmMain(AppContext& app, LoggerSession& session, std::unique_ptr<uclNvif> link = {}, QWidget* parent = nullptr);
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
    // The information-log line of a close refused while an operation runs.
    static constexpr int kCloseRefusedText = 30202;
    // The "Serial Port" lamp's caption while the port is open, and while there is none.
    static constexpr int kPortCaption = 5022;
    static constexpr int kNoPortCaption = 30203;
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
    DownloadPage& Download() const { return *m_download; }
    InstrumentsPage& Instruments() const { return *m_instruments; }
    CalibrationHistoryPage& History() const { return *m_history; }
    OptionPage& Options() const { return *m_options; }
    DataPage& Data() const { return *m_data; }
    BrowsePage& Browse() const { return *m_browse; }

    // --- What the pages ask of the window ---
    QWidget* DialogParent() override { return this; }
    PrintService& PrintServiceOf() override;
    bool LinkConnected() const override;
    uclNvif::WriteOutcome RunUpload(const std::function<uclNvif::WriteOutcome(uclNvif&)>& write) override;
    void SetMenuEnabled(bool enabled) override;
    void ShowStoredInstrument(qint64 seqNo) override;
    void AddLinkLog(const QString& line) override;
    void ShowBrowsePage() override;
    void ReturnToDataPage() override { cmdInst_Click(PageData); }
    QWidget* BrowseOpeningControl() override;

    // --- State others read ---
    const AppContext& Context() const override { return m_app; }
    Settings& EditSettings() override;
    LoggerSession& Session() const override { return m_session; }
    uclNvif& uclOstrel() const { return *m_link; }
    // The connected detector's instrument, created on first use.
    clsInstrument& CurrentInstrument() override;
    bool FirstActivation() const override { return m_firstActivation; }
    bool AutoLoadClickArmed() const { return m_autoLoadClickArmed; }
    bool ShowingStoredInstrument() const { return m_showingStoredInstrument; }
    void setShowingStoredInstrument(bool showing) { m_showingStoredInstrument = showing; }
    // A detector read over the link: the link past its idle states and the instrument marked read.
    bool DetectorRead() override;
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

    // The information log, on the Download page (frmMainInfoLog.cpp).
    QLabel* lblTitle0 = nullptr; // lblTitle(0), the information-log heading
    QTextEdit* rtbLog = nullptr;

    // The colour of a graph-colour button and of a lamp, as the settings hold colours.
    static Colour ButtonColour(const QPushButton* button);
    static void setButtonColour(QPushButton* button, Colour colour);
    static void setLamp(platform::LampShape* lamp, const LampColours& colours);

private:
    // Builders of the pages' controls, at their design places.
    void BuildMenu();
    void BuildInfoLog();

    // Start-up pieces (frmMainStartup.cpp).
    void InitDefaults();
    bool OpenDatabase();
    bool OpenLinkPort();
    // The "Serial Port" lamp as the link port is: lit while it is open, out (its caption saying so) while
    // there is none.
    void ShowPortLamp();
    // The link is down: every command that needs a detector disabled (also once a running command
    // restores its buttons), the Instruments page and the identity in their not-connected form.
    void ShowLinkDown();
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

    clsInstrument& StoredInstrument();

    AppContext& m_app;
    LoggerSession& m_session;
    std::unique_ptr<uclNvif> m_link;
    std::unique_ptr<clsInstrument> m_currentInstrument;
    platform::LockFile m_lock;
    std::function<OleDate()> m_clock;
    PrintService* m_printService = nullptr;
    WindowPrintService m_windowPrint{m_app};
    QString m_startFolder;

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_firstActivation = true;
    bool m_autoLoadClickArmed = false;
    bool m_showingStoredInstrument = false;
    std::unique_ptr<clsInstrument> m_storedInstrument;

    std::unique_ptr<DownloadPage> m_download;
    std::unique_ptr<InstrumentsPage> m_instruments;
    std::unique_ptr<CalibrationHistoryPage> m_history;
    std::unique_ptr<OptionPage> m_options;
    std::unique_ptr<DataPage> m_data;
    std::unique_ptr<BrowsePage> m_browse;

    std::unique_ptr<frmUpload> m_upload;
    bool m_uploadOpen = false;
    bool m_commandRunning = false;
    // The enabled state of cmdInst(4) LockDownloadButtons kept.
    bool m_keptOptionButton = false;
};
