// Download page commands: the six download buttons with their locking, the memory-image download and the
// imports, the local image import, the automatic-mode boxes, the suffix box and the progress window.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/Importers.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/pagelogic/SettingsRecord.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Runs the download page's commands, from reading the detector to storing its logs. A button click
// passes through cmdDown_Click, which sets m_commandRunning, locks the buttons and hands over to
// the step for that button; the step must unlock or restore them itself. A log download first
// writes the memory image to a file, then closes the progress window and imports from that file.
// The link's cancel flag stops a transfer, while the progress window's own Canceled state tells
// the callers afterwards that the user gave up.
constexpr qint32 kGreen = Settings::Rgb(0, 192, 0);
constexpr qint32 kRed = Settings::Rgb(255, 0, 0);

// Download-page command indexes.
enum DownCommand : int
{
    // The values are positions in m_download->cmdDown, since the click connection passes the
    // button's position on to the switch.
    AllDownload = 0,
    Instruments = 1,
    LogData = 2,
    DataClear = 3,
    PowerOff = 4,
    GetAndSave = 5,
};

constexpr int kOptionMenuButton = 4;
// The dump takes the last block's number and not a count: 1024 blocks run from 0 to 1023.
constexpr int kLastBlock = uclNvif::kDumpBlockCount - 1; // 0x80000 / 512 - 1

QString NowText()
{
    return modMain::GeneralDateText(QDateTime::currentDateTime());
}

// Anything but Yes counts as a refusal.
bool Confirmed(int text, int title, QWidget* parent)
{
    return platform::MessageBoxes::Show(modMain::GetMessage(text), modMain::GetMessage(title),
                                        platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        parent) == platform::MsgResult::Yes;
}

// Holds a flag for the run of a command.
class Running
{
public:
    // Cleared by the destructor, so a return in the middle of a command, as after a refused
    // question, also releases it. It is set to false and not to its earlier value, so callers test
    // the flag before they create one.
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
    // A copy would clear the flag when it dies, while the command is still running.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& m_flag;
};

// The hourglass over the main window while it lives.
class Hourglass
{
public:
    explicit Hourglass(QWidget* window) : m_window(window) { m_window->setCursor(Qt::WaitCursor); }
    ~Hourglass() { m_window->unsetCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    QWidget* m_window;
};

} // namespace

void frmMain::ConnectDownloadCommands()
{
    for (int i = 0; i < static_cast<int>(m_download->cmdDown.size()); ++i)
        connect(m_download->cmdDown[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdDown_Click(i); });
    connect(m_download->cmdInportDat, &QPushButton::clicked, this, &frmMain::cmdInportDat_Click);
    // Only the user's clicks: the window's own check changes never ask.
    for (int i = 0; i < static_cast<int>(m_download->chkAutoLoad.size()); ++i)
        connect(m_download->chkAutoLoad[size_t(i)], &QCheckBox::clicked, this, [this, i] { chkAutoLoad_Click(i); });
    connect(m_download->txtSuffix, &QLineEdit::editingFinished, this, &frmMain::txtSuffix_Validate);
}

// --- Progress window ---

void frmMain::OpenUpload()
{
    // The new window replaces the previous one and with it the previous Canceled state. Its
    // constructor is given m_session.Operation, so a command with an operation of its own sets
    // that first.
    m_upload = std::make_unique<frmUpload>(m_session.Operation, m_app, this);
    m_upload->setLinkHooks(
        {[this] { m_link->setCancel(true); }, [this](const QString& text) { m_link->AddLog(text); }});
    m_upload->show();
    m_uploadOpen = true;
}

// May be called repeatedly: DownloadLogData closes the window and cmdDown_Click does so again. The
// object is kept, because UploadCanceled still asks it after the close.
void frmMain::CloseUpload()
{
    if (!m_upload || !m_uploadOpen)
        return;
    // Cleared before close(), so that Upload() already returns null to anything the closing sets
    // off.
    m_uploadOpen = false;
    m_upload->close();
}

// Null once the window is closed, even though m_upload still holds the object.
frmUpload* frmMain::Upload() const
{
    return m_uploadOpen ? m_upload.get() : nullptr;
}

// Asks m_upload directly and not Upload(), which would lose the answer as soon as the window is
// closed. The answer stays until the next OpenUpload.
bool frmMain::UploadCanceled() const
{
    return m_upload && m_upload->Canceled();
}

uclNvif::WriteOutcome frmMain::RunUpload(const std::function<uclNvif::WriteOutcome(uclNvif&)>& write)
{
    // A window of its own, separate from m_upload: Upload() and UploadCanceled() do not see it,
    // and a cancel reaches the write through the link alone.
    auto progress = std::make_unique<frmUpload>(m_session.Operation, m_app, this);
    progress->setLinkHooks({[this] { m_link->setCancel(true); }, [this](const QString& line) { m_link->AddLog(line); }});
    progress->show();
    progress->setUploadText(modMain::GetMessage(6001));
    progress->setWindowTitle(modMain::GetMessage(6057));
    m_link->AddLog(modMain::GetMessage(5535, {modMain::GeneralDateText(Now().toDateTime())}));
    AppendInfoLog(modMain::GetMessage(5428), kGreen);
    const uclNvif::WriteOutcome outcome = write(*m_link);
    // A write that had nothing to send is no failure.
    if (outcome == uclNvif::WriteOutcome::Failed)
        AppendInfoLog(modMain::GetMessage(5430), kRed);
    else
        AppendInfoLog(modMain::GetMessage(5429), kGreen);
    progress->close();
    return outcome;
}

// --- Settings record ---

bool frmMain::deviceUpdateLog(const clsInstrument& instrument, QString* reason)
{
    return SettingsRecord::Append(m_app.AppFolder, m_app.FactoryRecordSuffix, instrument, Now().toDateTime(), reason);
}

// --- Button states ---

void frmMain::LockDownloadButtons()
{
    // The state is read before the button is disabled. A second lock without a restore between
    // them would keep "disabled" as the state to return to.
    m_keptOptionButton = cmdInst[kOptionMenuButton]->isEnabled();
    cmdInst[kOptionMenuButton]->setEnabled(false);
    m_download->LockCommands();
}

void frmMain::RestoreDownloadButtons()
{
    cmdInst[kOptionMenuButton]->setEnabled(m_keptOptionButton);
    m_download->RestoreCommands();
}

// Unlike RestoreDownloadButtons, this enables the option button whatever its state was before the
// command.
void frmMain::UnlockAfterInstrumentDownload()
{
    // How "log data", "Data Clear" and "Get && Save" first become usable after a connection; a detector
    // that went away meanwhile leaves them disabled.
    cmdInst[kOptionMenuButton]->setEnabled(true);
    if (m_link->Connected())
        m_download->EnableCommands();
    else
        m_download->RestoreCommands();
}

// The common end of a cancelled full download. The tree is marked stale here too, since the cancel
// may be noticed only after logs were imported.
void frmMain::AbortAllDownload()
{
    m_link->AddLog(modMain::GetMessage(5555, {NowText()}));
    m_data->setLogTreeStale(true);
    CloseUpload();
    m_session.Operation = OperationState::Idle;
    RestoreDownloadButtons();
}

// The limit holds in both directions and excludes 1.0 itself: an offset of -1.5 gives the message,
// 1.0 does not.
void frmMain::CheckClock()
{
    if (std::abs(CurrentInstrument().SysDateOffset().value()) > 1.0)
        AppendInfoLog(modMain::GetMessage(5591), kRed);
}

// --- Commands ---

void frmMain::cmdDown_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(m_download->cmdDown.size()) || m_commandRunning)
        return;
    const Running running(m_commandRunning);
    // Running releases only the flag. Each path below must deal with the buttons itself, also
    // those that return early.
    LockDownloadButtons();

    switch (index) {
    case AllDownload: {
        m_session.Operation = OperationState::AllDownload;
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        m_link->AddLog(modMain::GetMessage(5554, {NowText()}));
        bool ok = DownloadInstrument();
        // Tested before the result, so a cancelled run ends in AbortAllDownload even if the
        // instrument download reported success.
        if (UploadCanceled()) {
            AbortAllDownload();
            ok = false;
        } else {
            if (ok) {
                ok = DownloadLogData();
                // Canceled keeps its value after the image download closed the window.
                if (UploadCanceled()) {
                    AbortAllDownload();
                    ok = false;
                }
            }
            // Reached with ok set only when the instrument, the image and its imports all
            // succeeded. A failure without a cancel puts the buttons back as they were.
            if (ok) {
                UnlockAfterInstrumentDownload();
                m_link->AddLog(modMain::GetMessage(5555, {NowText()}));
                m_data->setLogTreeStale(true);
            } else {
                RestoreDownloadButtons();
            }
        }
        CloseUpload();
        m_session.Operation = OperationState::Idle;
        break;
    }
    case DownCommand::Instruments:
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        if (DownloadInstrument())
            UnlockAfterInstrumentDownload();
        else
            RestoreDownloadButtons();
        CloseUpload();
        break;
    case LogData:
        m_session.Operation = OperationState::LogDownload;
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        DownloadLogData();
        RestoreDownloadButtons();
        CloseUpload();
        m_session.Operation = OperationState::Idle;
        break;
    case DataClear:
        if (!Confirmed(5343, 5344, this)) {
            RestoreDownloadButtons();
            // Returns past the clock check at the end, as no command was carried out.
            return;
        }
        if (!m_link->Connected()) {
            AppendInfoLog(modMain::GetMessage(5436), kRed);
        } else {
            AppendInfoLog(modMain::GetMessage(5433), kGreen);
            if (m_link->BodyDataClear()) {
                AppendInfoLog(modMain::GetMessage(5434), kGreen);
                RestoreDownloadButtons();
                break;
            }
            // Failed, whether or not the detector answered: its data may still be there.
            AppendInfoLog(modMain::GetMessage(5435), kRed);
        }
        // Shared by the missing connection and the failed removal; the successful one has left the
        // switch above.
        m_link->AddLog(modMain::GetMessage(5559));
        RestoreDownloadButtons();
        break;
    case PowerOff:
        if (!Confirmed(5347, 5348, this)) {
            RestoreDownloadButtons();
            return;
        }
        if (!m_link->Connected()) {
            AppendInfoLog(modMain::GetMessage(5409), kRed);
            RestoreDownloadButtons();
            break;
        }
        // Keeps the exit button disabled until the power-off and the reopening of the port are
        // done.
        cmdInst[kExitButton]->setEnabled(false);
        AppendInfoLog(modMain::GetMessage(5406), kGreen);
        if (m_link->BodyPowerOff()) {
            // The download buttons stay disabled until the next detector connects.
            RestartAfterPowerOff();
        } else {
            // Not acknowledged: the detector may still be on. The port the power-off released is opened
            // again so that the link can meet it, without the restart's "Complete" line.
            AppendInfoLog(modMain::GetMessage(5408), kRed);
            RestoreDownloadButtons();
            OpenLinkPort();
        }
        // Needed for the acknowledged power-off, which skips RestoreDownloadButtons and would
        // otherwise leave the option button locked.
        cmdInst[kOptionMenuButton]->setEnabled(m_keptOptionButton);
        cmdInst[kExitButton]->setEnabled(true);
        break;
    case GetAndSave:
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        if (DownloadInstrument()) {
            UnlockAfterInstrumentDownload();
            QString why;
            // A record that cannot be written only adds its reason to the information log; the
            // download still counts and the buttons stay unlocked.
            if (!deviceUpdateLog(CurrentInstrument(), &why))
                AppendInfoLog(why, kRed);
        } else {
            RestoreDownloadButtons();
        }
        CloseUpload();
        break;
    default:
        break;
    }
    // Runs after each command that left the switch by break, whether it succeeded or not.
    CheckClock();
}

// --- Memory image and imports ---

bool frmMain::DownloadLogData()
{
    const Hourglass hourglass(this);
    if (!m_link->Connected()) {
        AppendInfoLog(modMain::GetMessage(5422), kRed);
        m_link->AddLog(modMain::GetMessage(5528, {NowText()}));
        return false;
    }
    AppendInfoLog(modMain::GetMessage(5465), kGreen);
    m_link->AddLog(modMain::GetMessage(5523, {NowText()}));
    m_session.Operation = OperationState::LogDownload;
    // A caller's open window is used further; otherwise this opens one. Either way m_upload is set
    // from here on.
    if (!Upload())
        OpenUpload();
    m_upload->setWindowTitle(modMain::GetMessage(6056));

    bool ok = false;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // CompletelyRead asks for every block from 0 to kLastBlock; otherwise the link's fast dump
        // is used. Both write to the same file.
        ok = m_app.CompletelyRead ? m_link->GetBinDump(m_app.DumpFilePath, 0, kLastBlock)
                                  : m_link->GetFastBinDump(m_app.DumpFilePath);
        if (ok)
            break;
        // Cancel counts as the user's only without BinaryRetry. With both set it is a timed-out
        // block, which goes on to the retry below.
        if (m_link->Cancel() && !m_link->BinaryRetry())
            break; // the user cancelled
        // Failure is reported at once when no retry was asked for, otherwise after the second
        // attempt. For example, a timeout in attempt 1 reports nothing and repeats, and another in
        // attempt 2 ends here.
        if (!m_link->BinaryRetry() || attempt == 2) {
            AppendInfoLog(modMain::GetMessage(5466), kRed);
            break;
        }
        // A block timed out: the whole image once more (the download clears Cancel and BinaryRetry).
        if (frmUpload* window = Upload()) {
            window->setUploadText(QStringLiteral("One more time !"));
            window->repaint();
        }
    }
    CloseUpload();
    // Also ends the operation a caller had set, so nothing after this may rely on AllDownload or
    // AutomaticSequence still being in force.
    m_session.Operation = OperationState::Idle;
    // The progress window is closed: the imports cannot be cancelled.
    if (ok)
        ok = ImportLogs();
    return ok;
}

namespace {

Importers::clsLogImport MakeImport(frmMain& window)
{
    // The hooks hold the window by reference. The importer is used up within the calling
    // expression, so it does not outlive the window.
    Importers::Hooks hooks;
    hooks.InfoLog = [&window](const QString& text, qint32 colour) { window.AppendInfoLog(text, colour); };
    hooks.TreeStale = [&window] { window.Data().setLogTreeStale(true); };
    hooks.SaveErrorLog = [&window] { return window.SaveErrorLog(); };
    return Importers::clsLogImport(window.Context(), window.uclOstrel(), window.CurrentInstrument(), std::move(hooks));
}

} // namespace

bool frmMain::ImportIntervalTrends()
{
    return MakeImport(*this).Import(Importers::LogKind::IntervalTrends);
}

bool frmMain::ImportAlarmTrends()
{
    return MakeImport(*this).Import(Importers::LogKind::AlarmTrends);
}

bool frmMain::ImportAlarmEvents()
{
    return MakeImport(*this).Import(Importers::LogKind::AlarmEvents);
}

bool frmMain::ImportTroubleEvents()
{
    return MakeImport(*this).Import(Importers::LogKind::TroubleEvents);
}

bool frmMain::ImportHistories()
{
    return MakeImport(*this).Import(Importers::LogKind::Histories);
}

bool frmMain::ImportPowerEvents()
{
    return MakeImport(*this).Import(Importers::LogKind::PowerEvents);
}

bool frmMain::ImportLogs()
{
    return MakeImport(*this).ImportAll();
}

// Imports from the image without asking for a connection, so it also works with no detector
// present. The shared flag keeps it from running alongside a download.
void frmMain::cmdInportDat_Click()
{
    if (m_commandRunning)
        return;
    const Running running(m_commandRunning);
    const Hourglass hourglass(this);
    ImportLogs();
}

// --- Automatic-mode boxes and the suffix ---

void frmMain::chkAutoLoad_Click(int index)
{
    if (!m_autoLoadClickArmed || index < 0 || index >= static_cast<int>(m_download->chkAutoLoad.size()))
        return;
    // Disarmed while a question is open and the boxes are being corrected, so a further click in
    // that time is ignored. Every branch below must reach the line that arms it again.
    m_autoLoadClickArmed = false;
    QCheckBox* load = m_download->chkAutoLoad[0];
    QCheckBox* remove = m_download->chkAutoLoad[1];
    // The click has already changed the box, so isChecked() gives the wanted state and a refusal
    // has to put the old one back.
    if (index == 0 && load->isChecked()) {
        if (Confirmed(5303, 5304, this)) {
            m_app.AutoLoadEnabled = true;
            remove->setEnabled(true);
        } else {
            m_app.AutoLoadEnabled = false;
            remove->setEnabled(false);
            load->setChecked(false);
        }
    } else if (index == 0) {
        if (Confirmed(5305, 5306, this)) {
            m_app.AutoLoadEnabled = false;
            // Removal depends on automatic download, so switching the download off also clears and
            // disables the removal box.
            m_app.AutoRemoveEnabled = false;
            remove->setChecked(false);
            remove->setEnabled(false);
        } else {
            m_app.AutoLoadEnabled = true;
            remove->setEnabled(true);
            load->setChecked(true);
        }
    } else if (remove->isChecked()) {
        if (Confirmed(5333, 5334, this)) {
            m_app.AutoRemoveEnabled = true;
        } else {
            m_app.AutoRemoveEnabled = false;
            remove->setChecked(false);
        }
    } else {
        // Switching removal off asks nothing; only switching it on, which lets data be deleted
        // from the detector, needs a confirmation.
        m_app.AutoRemoveEnabled = false;
    }
    m_autoLoadClickArmed = true;
}

// Runs when editing ends, by Enter or loss of focus, and not at each key. The text is taken over
// unchecked, an empty one included.
void frmMain::txtSuffix_Validate()
{
    m_app.FactoryRecordSuffix = m_download->txtSuffix->text();
}
