// The Download page's work with a connected detector: the download commands, the memory-image download
// and the six imports, the progress window, the automatic-mode boxes, the automatic sequence on connect,
// the link port's opening and the detector's identity on the page. The page's buttons drive it; what a read
// or a power-off leaves goes to the detector model, and it asks the window only what a window does through
// DownloadHost.
#pragma once

#include "common/CommandHost.h"
#include "instrument/OleDate.h"
#include "link/uclNvif.h"
#include "logger/core/LoggerSession.h"
#include "logger/mainwindow/OptionPage.h"
#include "platform/BoundedWait.h"

#include <QObject>
#include <QString>

#include <memory>

class DataPage;
class DownloadPage;
class LoggerDetector;
class PageHost;
struct AppContext;
class clsInstrument;
class frmUpload;

namespace platform {
class DbRun;
}

// What the download controller asks of the window beyond the page host: the information log, the window's
// buttons a command holds, and the window's fresh start after a power-off. What a read or a power-off leaves
// goes to the detector model, which tells the pages; stored logs mark the Data page's tree, and the link's
// port is opened again here.
class DownloadHost
{
public:
    // One line in the colour (as the settings hold colours) at the end of the information log.
    virtual void AppendInfoLog(const QString& text, qint32 colour) = 0;
    // The Option menu button while a command runs: locked (the window keeps its state), given back as it
    // was, or made usable after a detector was read.
    virtual void LockOptionMenu() = 0;
    virtual void RestoreOptionMenu() = 0;
    virtual void EnableOptionMenu() = 0;
    // The Exit button locked while the power-off runs, and given back.
    virtual void LockExit(bool locked) = 0;
    // The detector acknowledged the power-off (the model has been told): the window goes back to its
    // start-up state (its log emptied).
    virtual void RestartAfterPowerOff() = 0;

protected:
    ~DownloadHost() = default;
};

class DownloadController : public QObject, public OptionPageDownloads, private CommandHost
{
    Q_OBJECT
public:
    // host gives the clock and the parent of dialogs; app the settings and paths; window hears what came of
    // the commands; detector is the connected detector's model, which the reads fill and the power-off
    // clears; page is the Download page the commands come from and the identity is shown on; data is the
    // Data page whose log tree stored logs make stale.
    DownloadController(PageHost& host, AppContext& app, LoggerSession& session, DownloadHost& window, uclNvif& link,
                       LoggerDetector& detector, DownloadPage& page, DataPage& data);
    ~DownloadController() override;

    // A command of the Download page by its button index (0 all, 1 instrument, 2 logs, 3 data clear,
    // 4 power-off, 5 settings record). A click while another command or the automatic sequence runs is
    // refused.
    void cmdDown_Click(int index);
    // The local memory image imported (debug mode).
    void cmdInportDat_Click();
    // Download, removal (when asked and everything succeeded) and power-off of a detector that connected.
    void RunAutomaticMode();

    // The automatic-mode boxes from the settings; the user's clicks on them ask from now on.
    void ShowAutoSettings();
    // The connected detector's identity (while a read of it stands) and the settings record's suffix on the
    // Download page; also whenever the detector model changes.
    void ShowInstrumentStatus();
    // Opens the link's port (a box over the window when the converter cannot be chosen), keeps the port
    // chosen in the settings and shows the port lamp. True when the USB converter was chosen.
    bool OpenLinkPort();
    // The link went down: from now on the boxes change only their check marks.
    void LinkLost() { m_autoBoxesArmed = false; }
    // The window closed: the automatic sequence's waits end at once.
    void WindowClosed() { m_closed = true; }

    // The "Instruments" command for another page: the connected detector read under the progress window.
    // False when the read failed or another command runs.
    bool ReadInstrument() override;
    // Another page's command that talks to the detector (the Option page's writes): while it runs the
    // Download commands are locked and refused. Hold is false, holding nothing, when one of them runs.
    bool Hold() override;
    void Release() override;
    // Appends the instrument's settings to the settings record file (the "Get && Save" command). False,
    // with the reason in *reason, when the line was not written.
    bool deviceUpdateLog(const clsInstrument& instrument, QString* reason = nullptr);

    // The progress window while it is open, else nothing.
    frmUpload* Upload() const;
    // Whether Cancel was pressed on the progress window; kept after it closed, until it opens again.
    bool UploadCanceled() const;
    // A command or the automatic sequence is running.
    bool CommandRunning() const { return m_commandRunning; }

    // The clock the automatic sequence's 2 s floor and the database's one wait of a command are measured
    // by: the steady clock unless a test gives its own, which must outlive the controller's use of it.
    void setWaitClock(platform::WaitClock& clock) { m_waitClock = &clock; }

private:
    // Each command's database work is part of the run the command made (run).
    bool DownloadInstrument(platform::DbRun& run);
    // All Download: the settings, then the logs, each step stopped by Cancel.
    void RunAllDownload(platform::DbRun& run);
    // Power Off by its button: false when it was declined, or refused by a detector that stays as it was.
    bool RunPowerOff();
    // Data Clear, by the button (manual) or in the automatic sequence: sent only to the detector the page
    // stands for, made sure of on the wire; otherwise the box and the red line say why.
    enum class Cleared
    {
        Declined, // No to the question
        Done,
        NotSent, // no detector, another one, or none known, is on the line
        Failed,  // refused, unanswered, or kept back by the link partway
    };
    Cleared ClearData(bool manual);
    // The automatic sequence's power-off, to the detector the page stands for only; true when it took it.
    bool PowerOffAutomatically();
    // Whom the memory image stands for: the page's detector by its whole identity (none: the one on the line at
    // the image's start). ImageOnLine makes sure of it on the wire, every identity field (taking the first
    // answer for none): empty when it is the one, else why the image stands for no one detector.
    QString ImageOnLine(std::optional<DetectorIdentity>& expected);
    // The read under the progress window, the Download buttons as the outcome leaves them.
    bool ReadUnderProgress(platform::DbRun& run);
    // The detector's memory image read into DumpFilePath, then the six imports. True only when the image
    // was read and every import succeeded.
    bool DownloadLogData(platform::DbRun& run);
    // The six imports in order, each whatever the one before did; True only when all six succeeded.
    bool ImportLogs(platform::DbRun& run);
    // Keeps the serial log of a download whose records reported errors (ErrorLogs folder): the copy's name,
    // empty (and the reason in the information log) when it could not be kept.
    QString SaveErrorLog();
    void chkAutoLoad_Click(int box);
    void LockDownloadButtons();
    void RestoreDownloadButtons();
    void UnlockAfterInstrumentDownload();
    void AbortAllDownload(LoggerSession::OperationScope& operation);
    void CheckClock();
    // Loads the progress window anew (caption, text and Cancel by OperationState) and shows it.
    void OpenUpload();
    void CloseUpload();
    // Lets events run for 20 ticks of the window's timer and at least 2 s by the wait clock. False when
    // the window closed meanwhile.
    bool WaitTwoSeconds();
    bool Confirmed(int text, int title);
    // The suffix box's text becomes the suffix when the settings file can keep it; otherwise the box shows
    // the suffix again and the rule is told.
    void TakeSuffix(const QString& suffix);
    void Log(int text, qint32 colour);

    // What Power Off shows (CommandHost): boxes over the window and information-log lines; it opens no
    // progress window.
    void Refuse(const QString& text, const QString& title) override;
    bool Ask(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;
    void Log(const QString& text, Tone tone) override;
    void WriteStarted() override {}
    void WriteEnded() override {}

    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    DownloadHost& m_window;
    uclNvif& m_link;
    LoggerDetector& m_detector;
    clsInstrument& m_instrument;
    DownloadPage& m_page;
    DataPage& m_data;
    std::unique_ptr<frmUpload> m_upload;
    bool m_uploadOpen = false;
    bool m_commandRunning = false;
    bool m_autoBoxesArmed = false;
    bool m_closed = false;
    platform::SteadyClock m_steadyClock;
    platform::WaitClock* m_waitClock = &m_steadyClock;
};
