// The logger's main window: six pages beside a column of six menu buttons, the link to the detector,
// the information log, and the program's life from start-up to shut-down.
//
// Pages with a class of their own own their controls, state and handlers; the window builds them on their
// view frames, lays out the visible one and fills them when their menu button is pressed:
//   DownloadPage.h           Download page; its commands, the imports, the progress window and the
//   DownloadController.h     automatic sequence on connect are the controller's, which the page drives
//   InstrumentsPage.h        Instruments page
//   DataPage.h               Data page
//   CalibrationHistoryPage.h Calibration History page
//   BrowsePage.h             Log Browse page
//   OptionPage.h             Option page
//
// The window itself is split over several files, one per concern:
//   frmMain.cpp              construction, events, what the pages ask of the window
//   frmMainStartup.cpp       start-up sequence, defaults, database opening and its check after an unclean end
//   frmMainMenu.cpp          menu, activation, restart after power-off, closing
//   frmMainCaptions.cpp      captions from the string table
//   frmMainLayout.cpp        layout of the window and every page (rules in MainLayout.h)
//   frmMainInfoLog.cpp       information log
//   frmMainInstrument.cpp    the pages when the link goes down
//   frmMainLinkEvents.cpp    link events, what the download controller asks of the window, and the main
//                            timer's clocks
//
// The pages and the controller are given at construction what they work on (the detector model, the link,
// the controller, the Data page) and listen to the model themselves; the window is asked only for what a
// window does: boxes' parent, layout, the information log, menu locks, showing a page, prints.
#pragma once

#include "instrument/OleDate.h"
#include "link/uclNvif.h"
#include "logger/browse/BrowsePage.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/MainCaptions.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/DownloadPage.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "logger/print/PrintRequest.h"
#include "platform/Db.h"
#include "platform/LockFile.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <utility>

class QGroupBox;
class QLabel;
class QTextEdit;
class QWidget;
class clsInstrument;
class MenuButton;
class CalibrationHistoryPage;
class InstrumentsPage;
struct AppContext;

class frmMain : public QMainWindow, public PageHost, public OptionPageHost, public DataPageHost,
                public BrowsePageHost, public DownloadHost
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

    // Colours as the settings hold them: red + 256 x green + 65536 x blue.
    using Colour = qint32;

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
    void RestartAfterPowerOff() override;

    // --- Captions (frmMainCaptions.cpp) ---
    // Sets each caption of the table on the control of its name under window; the names of the table that
    // no control there bears, or only one that shows no caption.
    static QStringList BindCaptions(QWidget& window, std::span<const modMain::CaptionNumber> table);
    // The names of the window's caption table that the last caption load found no control for.
    const QStringList& UnboundCaptions() const { return m_unboundCaptions; }

    // --- Layout (frmMainLayout.cpp) ---
    void Form_Resize() override;

    // --- Information log (frmMainInfoLog.cpp) ---
    // One line in the colour at the end of the log, whatever the user selected; the log shows it.
    void AppendInfoLog(const QString& text, Colour colour) override;

    // The information-log line of a close refused while an operation runs; a box too when the log is hidden.
    static constexpr int kCloseRefusedText = 30202;
    // The database was found damaged in this run, with SQLite's words.
    static constexpr int kDamageFoundText = 30956;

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

    // --- The pages, and the Download page's commands ---
    DownloadPage& Download() const { return *m_download; }
    DownloadController& Downloads() const { return *m_downloads; }
    InstrumentsPage& Instruments() const { return *m_instruments; }
    CalibrationHistoryPage& History() const { return *m_history; }
    OptionPage& Options() const { return *m_options; }
    DataPage& Data() const { return *m_data; }
    BrowsePage& Browse() const { return *m_browse; }

    // --- What the pages ask of the window ---
    QWidget* DialogParent() override { return this; }
    PrintService& PrintServiceOf() override;
    void SetMenuEnabled(bool enabled) override;
    void ShowStoredInstrument(qint64 seqNo) override;
    void ShowBrowsePage() override;
    void ReturnToDataPage() override { cmdInst_Click(PageData); }

    // --- State others read ---
    uclNvif& uclOstrel() const { return *m_link; }
    // The connected detector's instrument, the read it rests on and the stored detector of a log.
    LoggerDetector& Detector() { return m_detector; }
    bool FirstActivation() const override { return m_firstActivation; }
    const platform::LockFile& DatabaseLock() const { return m_lock; }
    // The whole-file check of the database after a run that did not end cleanly; none after a clean end.
    const platform::DbFileCheck* DatabaseCheck() const { return m_check.get(); }
    // The visible page, -1 when none is.
    int VisiblePage() const;
    // Where the print commands send their requests: the print window unless set (tests record).
    void setPrintService(PrintService* service) { m_printService = service; }

    // "now" of the due rules and the clock labels; tests fix it.
    void setClock(std::function<OleDate()> clock) { m_clock = std::move(clock); }
    OleDate Now() const override { return m_clock ? m_clock() : OleDate::now(); }

    // The window's own controls; the pages own theirs.
    QWidget* m_client = nullptr; // the client area all pages lie on
    std::array<QGroupBox*, kPages> fraMenu{};
    std::array<MenuButton*, kMenuButtons> cmdInst{};
    QTimer tmrInter;
    // The information log, on the Download page (frmMainInfoLog.cpp).
    QLabel* lblTitle0 = nullptr; // lblTitle(0), the information-log heading
    QTextEdit* rtbLog = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Builders of the pages' controls, at their design places.
    void BuildMenu();
    void BuildInfoLog();

    // Start-up pieces (frmMainStartup.cpp).
    void InitDefaults();
    // Reads Nivora.ini; each line it skipped, and a file it had to move aside, goes to the information log.
    void ReadSettingsFile();
    bool OpenDatabase();
    // The database's whole-file check in the status line: its progress, then what it found.
    void ShowDatabaseCheck();
    void DatabaseCheckEnded();
    // What the start left for after the check, once no command has the database.
    void RemoveAfterCheck();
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

    // Link events and what the download controller asks of the window (frmMainLinkEvents.cpp).
    void ConnectLinkEvents();
    void LockOptionMenu() override;
    void RestoreOptionMenu() override;
    void EnableOptionMenu() override;
    void LockExit(bool locked) override;

    AppContext& m_app;
    LoggerSession& m_session;
    std::unique_ptr<uclNvif> m_link;
    LoggerDetector m_detector;
    platform::LockFile m_lock;
    std::unique_ptr<platform::DbFileCheck> m_check;
    bool m_removalsDue = false;
    std::function<OleDate()> m_clock;
    PrintService* m_printService = nullptr;
    WindowPrintService m_windowPrint{m_app};
    QString m_startFolder;

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_firstActivation = true;

    std::unique_ptr<DownloadPage> m_download;
    std::unique_ptr<InstrumentsPage> m_instruments;
    std::unique_ptr<CalibrationHistoryPage> m_history;
    std::unique_ptr<OptionPage> m_options;
    std::unique_ptr<DataPage> m_data;
    std::unique_ptr<BrowsePage> m_browse;
    std::unique_ptr<DownloadController> m_downloads;
    // The enabled state of cmdInst(4) the controller's lock kept.
    bool m_keptOptionButton = false;
    QStringList m_unboundCaptions;
    // Damage found in a database is told in this window's log while the window lives.
    std::unique_ptr<platform::DbDamageListening> m_damageHeard;
};
