// The Download page's commands: the six download buttons with their locking, the instrument download, the
// memory-image download and the imports, the local image import, the automatic-mode boxes, the suffix box,
// the progress window and the automatic sequence a connecting detector starts.
#include "logger/mainwindow/DownloadController.h"

#include "common/AppContext.h"
#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "common/DetectorCommand.h"
#include "common/PowerOffSequence.h"
#include "common/SerialLogFiles.h"
#include "common/SettingsFileFormat.h"
#include "common/forms/UpdateBoxes.h"
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "logger/core/DueRules.h"
#include "logger/core/InstrumentDb.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "link/modAddLib.h"
#include "link/modLinkPort.h"
#include "logger/logs/Importers.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/DownloadPage.h"
#include "logger/mainwindow/MessageLooks.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "logger/pagelogic/SettingsRecord.h"
#include "platform/BoundedWait.h"
#include "platform/Db.h"
#include "platform/widgets/MessageBoxes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <QtDebug>

#include <cmath>

namespace {

using MessageLooks::kGreen;
using MessageLooks::kRed;
constexpr qint32 kBrown = Settings::Rgb(128, 32, 0);
constexpr qint32 kDarkGreen = Settings::Rgb(32, 128, 0);

// Download-page command indexes.
enum DownCommand : int
{
    AllDownload = 0,
    Instruments = 1,
    LogData = 2,
    DataClear = 3,
    PowerOff = 4,
    GetAndSave = 5,
};

constexpr int kLastBlock = uclNvif::kDumpBlockCount - 1; // 0x80000 / 512 - 1

// A wait of the automatic sequence: 20 ticks of the window's 100 ms timer, and never less than 2 s by the
// wait clock (a coarse timer may fire a little early). The bound, on the steady clock, only matters when
// the timer does not run.
constexpr long kWaitTicks = 20;
constexpr qint64 kWaitMs = 2000;
constexpr int kWaitBoundMs = 10000;

// The detector keeps its data: the download or an import did not succeed.
constexpr int kDataKept = 5467;
// The latest calibration and bump test read from the detector were not stored, with the reason.
constexpr int kLatestNotStoredText = 30952;
// The automatic sequence stored the settings and every log; Data Clear, the power-off or both did not succeed.
constexpr int kStoredClearFailed = 30970;
constexpr int kStoredOffFailed = 30971;
constexpr int kStoredClearAndOffFailed = 30972;
// A memory image that did not come whole: nothing of it was stored.
constexpr int kImageNotWhole = 30973;

QString NowText()
{
    return modMain::GeneralDateText(QDateTime::currentDateTime());
}

QString Elapsed(const QElapsedTimer& since)
{
    return clsSerialLog::ElapsedText(since.elapsed() / 1000);
}

// Holds a flag for the run of a command.
class Running
{
public:
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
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

DownloadController::DownloadController(PageHost& host, AppContext& app, LoggerSession& session, DownloadHost& window,
                                       uclNvif& link, LoggerDetector& detector, DownloadPage& page, DataPage& data)
    : m_host(host), m_app(app), m_session(session), m_window(window), m_link(link), m_detector(detector),
      m_instrument(detector.Current()), m_page(page), m_data(data)
{
    // A read, a failed one, an Update or a power-off changed the connected detector: its identity follows.
    connect(&detector, &LoggerDetector::Changed, this, &DownloadController::ShowInstrumentStatus);
    connect(&page, &DownloadPage::CommandClicked, this, &DownloadController::cmdDown_Click);
    connect(&page, &DownloadPage::ImportClicked, this, &DownloadController::cmdInportDat_Click);
    connect(&page, &DownloadPage::AutoBoxClicked, this, &DownloadController::chkAutoLoad_Click);
    connect(&page, &DownloadPage::SuffixEdited, this, &DownloadController::TakeSuffix);
}

DownloadController::~DownloadController() = default;

void DownloadController::ShowInstrumentStatus()
{
    if (m_detector.DetectorRead())
        m_page.ShowStatus(m_instrument.SerialNo(), m_instrument.StationID(), m_instrument.UserID(),
                          m_app.FactoryRecordSuffix);
    else
        m_page.ShowStatus(QString(), QString(), QString(), m_app.FactoryRecordSuffix);
}

bool DownloadController::OpenLinkPort()
{
    const bool usb = modLinkPort::OpenLinkPort(m_link, [this](const QString& text, const QString& title) {
        platform::MessageBoxes::Show(text, title, platform::MsgIcon::Critical, platform::MsgButtons::Ok,
                                     m_host.DialogParent());
    });
    m_app.UsbComPort = m_link.UsbComPort();
    m_app.UsbLineSettings = modAddLib::UsbLineSettings();
    m_page.ShowPortLamp(m_link.PortOpen());
    return usb;
}

void DownloadController::TakeSuffix(const QString& suffix)
{
    if (!modMain::SettingsFormat::ValueReadsBack(suffix)) {
        // The box goes back first: the box shown below takes the focus and ends the editing again.
        m_page.ShowSuffix(m_app.FactoryRecordSuffix);
        Refuse(modMain::GetMessage(modMain::SettingsFormat::kValueNotKeptText), modMain::GetMessage(30906));
        return;
    }
    m_app.FactoryRecordSuffix = suffix;
}

void DownloadController::Log(int text, qint32 colour)
{
    m_window.AppendInfoLog(modMain::GetMessage(text), colour);
}

void DownloadController::Refuse(const QString& text, const QString& title)
{
    UpdateBoxes::Refuse(text, title, m_host.DialogParent());
}

bool DownloadController::Ask(const QString& text, const QString& title)
{
    return UpdateBoxes::Ask(text, title, m_host.DialogParent());
}

void DownloadController::Inform(const QString& text, const QString& title)
{
    UpdateBoxes::Inform(text, title, m_host.DialogParent());
}

void DownloadController::Log(const QString& text, Tone tone)
{
    m_window.AppendInfoLog(text, tone == Tone::Progress ? kGreen : kRed);
}

bool DownloadController::Confirmed(int text, int title)
{
    return platform::MessageBoxes::Show(modMain::GetMessage(text), modMain::GetMessage(title),
                                        platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        m_host.DialogParent()) == platform::MsgResult::Yes;
}

// --- Progress window ---

void DownloadController::OpenUpload()
{
    m_upload = std::make_unique<frmUpload>(m_session.Operation(), m_app, m_host.DialogParent());
    m_upload->setLinkHooks({[this] { m_link.setCancel(true); }, [this](const QString& text) { m_link.AddLog(text); }});
    m_upload->show();
    m_uploadOpen = true;
}

void DownloadController::CloseUpload()
{
    if (!m_upload || !m_uploadOpen)
        return;
    m_uploadOpen = false;
    m_upload->close();
}

frmUpload* DownloadController::Upload() const
{
    return m_uploadOpen ? m_upload.get() : nullptr;
}

bool DownloadController::UploadCanceled() const
{
    return m_upload && m_upload->Canceled();
}

// --- Settings record and error logs ---

bool DownloadController::deviceUpdateLog(const clsInstrument& instrument, QString* reason)
{
    return SettingsRecord::Append(m_app.AppFolder, m_app.FactoryRecordSuffix, instrument, m_host.Now().toDateTime(),
                                  reason);
}

QString DownloadController::SaveErrorLog()
{
    QString reason;
    QString kept;
    if (modMain::SaveErrorLog(m_app.AppFolder, m_host.Now().toDateTime(), &kept, &reason))
        return kept;
    qWarning().noquote() << reason;
    m_window.AppendInfoLog(reason, kRed);
    return QString();
}

// --- Button states ---

void DownloadController::LockDownloadButtons()
{
    m_window.LockOptionMenu();
    m_page.LockCommands();
}

void DownloadController::RestoreDownloadButtons()
{
    m_window.RestoreOptionMenu();
    m_page.RestoreCommands();
}

void DownloadController::UnlockAfterInstrumentDownload()
{
    // How "log data", "Data Clear" and "Get && Save" first become usable after a connection; a detector
    // that went away meanwhile leaves them disabled.
    m_window.EnableOptionMenu();
    if (m_link.Connected())
        m_page.EnableCommands();
    else
        m_page.RestoreCommands();
}

void DownloadController::AbortAllDownload(LoggerSession::OperationScope& operation)
{
    m_link.AddLog(modMain::GetMessage(5555, {NowText()}));
    m_data.setLogTreeStale(true);
    CloseUpload();
    operation.Finish();
    RestoreDownloadButtons();
}

void DownloadController::CheckClock()
{
    if (std::abs(m_instrument.SysDateOffset().value()) > 1.0)
        Log(5591, kRed);
}

// --- Commands ---

void DownloadController::RunAllDownload(platform::DbRun& run)
{
    auto operation = m_session.Enter(OperationState::AllDownload);
    OpenUpload();
    m_upload->setWindowTitle(modMain::GetMessage(6056));
    m_link.AddLog(modMain::GetMessage(5554, {NowText()}));
    bool ok = DownloadInstrument(run);
    if (UploadCanceled()) {
        AbortAllDownload(operation);
        ok = false;
    } else {
        if (ok) {
            ok = DownloadLogData(run);
            // Canceled keeps its value after the image download closed the window.
            if (UploadCanceled()) {
                AbortAllDownload(operation);
                ok = false;
            }
        }
        if (ok) {
            UnlockAfterInstrumentDownload();
            m_link.AddLog(modMain::GetMessage(5555, {NowText()}));
            m_data.setLogTreeStale(true);
        } else {
            RestoreDownloadButtons();
        }
    }
    CloseUpload();
    operation.Finish();
}

bool DownloadController::RunPowerOff()
{
    using Result = PowerOffSequence::Result;
    PowerOffSequence::Program program;
    program.Hold = [this] { m_window.LockExit(true); };
    program.Released = [this](bool acknowledged) {
        if (acknowledged) {
            // The download buttons stay disabled until the next detector connects.
            m_detector.PoweredOff();
            m_window.RestartAfterPowerOff();
        } else {
            // Not acknowledged: the detector may still be on. The port the power-off released is opened
            // again so that the link can meet it.
            RestoreDownloadButtons();
            OpenLinkPort();
        }
    };
    program.GiveBack = [this](Result result) {
        // Nothing was sent, or the detector refused: it keeps its power and the buttons their state.
        if (result == Result::NotConnected || result == Result::NotSent || result == Result::Refused)
            RestoreDownloadButtons();
        m_window.RestoreOptionMenu();
        m_window.LockExit(false);
    };
    const Result result = PowerOffSequence(m_link, *this, m_detector.Source(), 5408).Run(program);
    if (result == Result::Declined)
        RestoreDownloadButtons();
    return result != Result::Declined && result != Result::Refused;
}

void DownloadController::cmdDown_Click(int index)
{
    if (index < 0 || index >= DownloadPage::kCommands || m_commandRunning)
        return;
    const Running running(m_commandRunning);
    // The command's stores wait at most once for another program's lock.
    platform::DbRun run(m_waitClock);
    LockDownloadButtons();

    switch (index) {
    case AllDownload:
        RunAllDownload(run);
        break;
    case DownCommand::Instruments:
        ReadUnderProgress(run);
        break;
    case LogData: {
        auto operation = m_session.Enter(OperationState::LogDownload);
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        DownloadLogData(run);
        RestoreDownloadButtons();
        CloseUpload();
        operation.Finish();
        break;
    }
    case DataClear:
        // Asked first; answered No, nothing is written and the clock is not looked at.
        if (ClearData(true) == Cleared::Declined) {
            RestoreDownloadButtons();
            return;
        }
        RestoreDownloadButtons();
        break;
    case PowerOff:
        // Declined, or refused by a detector that stays as it was: nothing more is told.
        if (!RunPowerOff())
            return;
        break;
    case GetAndSave:
        OpenUpload();
        m_upload->setWindowTitle(modMain::GetMessage(6056));
        if (DownloadInstrument(run)) {
            UnlockAfterInstrumentDownload();
            QString why;
            if (!deviceUpdateLog(m_instrument, &why))
                m_window.AppendInfoLog(why, kRed);
        } else {
            RestoreDownloadButtons();
        }
        CloseUpload();
        break;
    default:
        break;
    }
    CheckClock();
}

// --- Data clear ---

DownloadController::Cleared DownloadController::ClearData(bool manual)
{
    using Route = DetectorCommand;
    // Named as the texts of a stopped command name it, its boxes titled as its question. Only the detector the
    // page (and the image just stored from it) stands for loses its logs.
    Route::Texts texts;
    texts.Name = CommandStops::CommandName(CommandStops::Command::DataClear);
    texts.Title = modMain::GetMessage(5344);
    texts.FailedLine = 5558;
    texts.FailedInfo = 5435;
    texts.Shown = Route::Box::WithWhy;
    if (manual) {
        texts.Question = 5343;
        texts.QuestionTitle = 5344;
        // With no detector: the red line and the serial log's "no response", nothing sent.
        texts.NotConnectedInfo = 5436;
        texts.NotConnectedLine = 5559;
    }
    Route::Steps steps;
    // By hand, the green line as the frames start. The link ends the serial log's part of it, after its own check
    // that the detector is still the one meant.
    steps.Body = [this, manual](uclNvif::Bound connection) {
        if (manual)
            Log(5433, kGreen);
        Route::Frames frames;
        frames.Done = m_link.BodyDataClear(connection);
        frames.Why = CommandStops::CommandText(CommandStops::Command::DataClear, m_link.LastExchange());
        return frames;
    };
    steps.End = [this](const Route::Outcome& outcome) {
        if (outcome.Ended == Route::Result::Done)
            Log(5434, kGreen);
    };
    const Route::Outcome outcome =
        Route(m_link, *this, texts).Run([this] { return m_detector.Source().ReadIdentity(); }, steps);
    switch (outcome.Ended) {
    case Route::Result::Declined: return Cleared::Declined;
    case Route::Result::Done: return Cleared::Done;
    // Failed, whether or not the detector answered: its data may still be there.
    case Route::Result::Failed: return Cleared::Failed;
    case Route::Result::NotConnected:
    case Route::Result::NotSent: break;
    }
    return Cleared::NotSent;
}

bool DownloadController::PowerOffAutomatically()
{
    using Route = DetectorCommand;
    Route::Texts texts;
    texts.Name = modMain::GetMessage(30822);
    texts.Title = modMain::GetMessage(5348);
    texts.FailedLine = 5508;
    texts.FailedInfo = 5408;
    texts.Shown = Route::Box::WithWhy;
    Route::Steps steps;
    // Only to the detector the page stands for (none, after a read that failed or was cancelled: nothing sent).
    steps.Body = [this](uclNvif::Bound connection) {
        Route::Frames frames;
        frames.Done = m_link.BodyPowerOff(connection);
        frames.Why = CommandStops::CommandText(CommandStops::Command::PowerOff, m_link.LastExchange());
        return frames;
    };
    steps.End = [this](const Route::Outcome& outcome) {
        if (outcome.Ended == Route::Result::Done) {
            m_detector.PoweredOff();
            m_window.RestartAfterPowerOff();
        } else if (outcome.Began) {
            // Not acknowledged: the port the power-off released is opened again for the next detector.
            OpenLinkPort();
        }
    };
    return Route(m_link, *this, texts).Run([this] { return m_detector.Source().ReadIdentity(); }, steps).Ended ==
           Route::Result::Done;
}

// --- Instrument download ---

bool DownloadController::ReadInstrument()
{
    if (m_commandRunning)
        return false;
    const Running running(m_commandRunning);
    platform::DbRun run(m_waitClock);
    LockDownloadButtons();
    const bool read = ReadUnderProgress(run);
    CheckClock();
    return read;
}

bool DownloadController::Hold()
{
    if (m_commandRunning)
        return false;
    m_commandRunning = true;
    LockDownloadButtons();
    return true;
}

void DownloadController::Release()
{
    if (!m_commandRunning)
        return;
    RestoreDownloadButtons();
    m_commandRunning = false;
}

bool DownloadController::ReadUnderProgress(platform::DbRun& run)
{
    OpenUpload();
    m_upload->setWindowTitle(modMain::GetMessage(6056));
    const bool read = DownloadInstrument(run);
    if (read)
        UnlockAfterInstrumentDownload();
    else
        RestoreDownloadButtons();
    CloseUpload();
    return read;
}

bool DownloadController::DownloadInstrument(platform::DbRun& run)
{
    if (!m_link.Connected()) {
        Log(5417, kRed);
        m_link.AddLog(modMain::GetMessage(5522, {NowText()}));
        return false;
    }
    Log(5414, kGreen);
    m_link.AddLog(modMain::GetMessage(5517, {NowText()}));
    QElapsedTimer started;
    started.start();

    const DetectorCheck::ReadStart start = DetectorCheck::StartRead(m_link);
    if (m_link.GetInstrument(&m_instrument)) {
        const bool bumpRead = m_link.GetLatestBumpHistory(&m_instrument);
        const bool calibRead = m_link.GetLatestHistory(&m_instrument);
        // Nothing the read gave is shown or stored unless one detector gave all of it.
        const DetectorCheck::ReadVerdict verdict = DetectorCheck::EndRead(m_link, start, m_instrument);
        if (!verdict.Stands()) {
            m_detector.ReadFailed();
            Log(5416, kRed);
            m_window.AppendInfoLog(verdict.Text, kRed);
            m_link.AddLog(verdict.Text);
            m_link.AddLog(modMain::GetMessage(5520));
            m_link.AddLog(modMain::GetMessage(5521, {NowText(), Elapsed(started)}));
            return false;
        }
        m_instrument.setCommFlags(-1);
        m_detector.ReadWhole(start.Connection);
        QString notStored;
        if (calibRead) {
            // A bump test that could not be read leaves the stored one as it is, never blanks it.
            QString why;
            if (!InstrumentDb::HistoryUpdate(m_instrument, m_app.DatabasePath, bumpRead, &why, &run))
                notStored = modMain::GetMessage(kLatestNotStoredText, {why});
        }
        // The detector was read; a store that did not happen is told in red in place of "Complete".
        if (notStored.isEmpty()) {
            Log(5415, kGreen);
        } else {
            m_link.AddLog(notStored);
            m_window.AppendInfoLog(notStored, kRed);
        }
        m_link.AddLog(modMain::GetMessage(5519, {NowText(), Elapsed(started)}));
        return true;
    }

    // Whatever the read reached now stands in the instrument: it stands for no detector.
    m_detector.ReadFailed();
    if (m_link.Cancel()) {
        Log(5462, kRed);
        m_link.AddLog(modMain::GetMessage(5589, {NowText()}));
        return false;
    }
    // Failed, whether or not the detector answered the last frame.
    Log(5416, kRed);
    // Another detector answered after a silence in the read: it stands for neither, and says so.
    if (const QString why = DetectorCheck::ReadKeptBack(m_link, start); !why.isEmpty()) {
        m_window.AppendInfoLog(why, kRed);
        m_link.AddLog(why);
    }
    m_link.AddLog(modMain::GetMessage(5520));
    if (DetectorCheck::ClockImproper(m_link, start))
        Log(5590, kRed);
    m_link.AddLog(modMain::GetMessage(5521, {NowText(), Elapsed(started)}));
    return false;
}

// --- Memory image and imports ---

bool DownloadController::DownloadLogData(platform::DbRun& run)
{
    const Hourglass hourglass(m_host.DialogParent());
    if (!m_link.Connected()) {
        Log(5422, kRed);
        m_link.AddLog(modMain::GetMessage(5528, {NowText()}));
        return false;
    }
    Log(5465, kGreen);
    m_link.AddLog(modMain::GetMessage(5523, {NowText()}));
    auto operation = m_session.Enter(OperationState::LogDownload);
    if (!Upload())
        OpenUpload();
    m_upload->setWindowTitle(modMain::GetMessage(6056));

    bool ok = false;
    QElapsedTimer started;
    started.start();
    // The image stands for the detector the page was read from, or for the one on the line at its start.
    std::optional<DetectorIdentity> expected = m_detector.Source().ReadIdentity();
    QString notOne;
    bool notWhole = false; // the image failed for good (the serial log says which block, and why)
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Made sure of before the first block, and again after a silence (each attempt starts after one).
        notOne = ImageOnLine(expected);
        if (!notOne.isEmpty())
            break;
        {
            // A block lost to a silence is asked for again once this detector is made sure of; another one
            // ends the image.
            const uclNvif::ReadOf watch(m_link, *expected, true);
            ok = m_app.CompletelyRead ? m_link.GetBinDump(m_app.DumpFilePath, 0, kLastBlock)
                                      : m_link.GetFastBinDump(m_app.DumpFilePath);
            if (!ok)
                notOne = DetectorCheck::KeptBackFrom(m_link, *expected);
        }
        if (!notOne.isEmpty())
            break;
        // And after the last: a swap no block could see.
        if (ok) {
            notOne = ImageOnLine(expected);
            ok = notOne.isEmpty();
        }
        if (ok || !notOne.isEmpty())
            break;
        if (m_link.Cancel() && !m_link.BinaryRetry())
            break; // the user cancelled
        if (!m_link.BinaryRetry() || attempt == 2) {
            notWhole = true;
            break;
        }
        // A block timed out: the whole image once more (the download clears Cancel and BinaryRetry).
        if (frmUpload* window = Upload()) {
            window->setUploadText(QStringLiteral("One more time !"));
            window->repaint();
        }
    }
    CloseUpload();
    // The progress window is closed: the download and the operation it runs inside are over, and the
    // imports cannot be cancelled.
    operation.Finish();
    if (!notOne.isEmpty()) {
        // Nothing of an image that stands for no one detector is stored, nor kept for a later import.
        QFile::remove(m_app.DumpFilePath);
        Log(5466, kRed);
        m_window.AppendInfoLog(notOne, kRed);
        m_link.AddLog(notOne);
        m_link.AddLog(modMain::GetMessage(5527, {NowText(), Elapsed(started)}));
        return false;
    }
    if (notWhole) {
        // Nothing of it is imported: the user reads why beside the failure, the serial log ends the download.
        const QString why = modMain::GetMessage(kImageNotWhole);
        Log(5466, kRed);
        m_window.AppendInfoLog(why, kRed);
        m_link.AddLog(why);
        m_link.AddLog(modMain::GetMessage(5527, {NowText(), Elapsed(started)}));
        return false;
    }
    if (ok)
        ok = ImportLogs(run);
    return ok;
}

QString DownloadController::ImageOnLine(std::optional<DetectorIdentity>& expected)
{
    const quint64 exchanges = m_link.LastExchange().Number;
    const std::optional<DetectorIdentity> said = m_link.IdentityOnLine(expected, true);
    if (!said) {
        const uclNvif::ExchangeReport& check = m_link.LastExchange();
        return modMain::GetMessage(31111, {CommandStops::ReadText(check, check.Number != exchanges, false)});
    }
    if (!expected) {
        expected = said;
        return {};
    }
    // Every field the image stands for: another detector with the same serial number is another one.
    if (!expected->Names(*said))
        return modMain::GetMessage(31110, {DetectorCheck::TextBeside(*expected, *said),
                                           DetectorCheck::TextBeside(*said, *expected)});
    return {};
}

bool DownloadController::ImportLogs(platform::DbRun& run)
{
    Importers::Hooks hooks;
    hooks.InfoLog = [this](const QString& text, qint32 colour) { m_window.AppendInfoLog(text, colour); };
    hooks.TreeStale = [this] { m_data.setLogTreeStale(true); };
    hooks.SaveErrorLog = [this] { return SaveErrorLog(); };
    return Importers::clsLogImport(m_app, m_link, m_instrument, std::move(hooks), &run).ImportAll();
}

void DownloadController::cmdInportDat_Click()
{
    if (m_commandRunning)
        return;
    const Running running(m_commandRunning);
    platform::DbRun run(m_waitClock);
    const Hourglass hourglass(m_host.DialogParent());
    ImportLogs(run);
}

// --- Automatic-mode boxes ---

void DownloadController::ShowAutoSettings()
{
    m_autoBoxesArmed = false;
    m_page.SetAutoBoxChecked(0, m_app.AutoLoadEnabled);
    m_page.SetAutoBoxChecked(1, m_app.AutoRemoveEnabled);
    if (!m_app.AutoLoadEnabled)
        m_page.SetAutoBoxEnabled(1, false);
    m_autoBoxesArmed = true;
}

void DownloadController::chkAutoLoad_Click(int box)
{
    if (!m_autoBoxesArmed || box < 0 || box > 1)
        return;
    m_autoBoxesArmed = false;
    if (box == 0 && m_page.AutoBoxChecked(0)) {
        if (Confirmed(5303, 5304)) {
            m_app.AutoLoadEnabled = true;
            m_page.SetAutoBoxEnabled(1, true);
        } else {
            m_app.AutoLoadEnabled = false;
            m_page.SetAutoBoxEnabled(1, false);
            m_page.SetAutoBoxChecked(0, false);
        }
    } else if (box == 0) {
        if (Confirmed(5305, 5306)) {
            m_app.AutoLoadEnabled = false;
            m_app.AutoRemoveEnabled = false;
            m_page.SetAutoBoxChecked(1, false);
            m_page.SetAutoBoxEnabled(1, false);
        } else {
            m_app.AutoLoadEnabled = true;
            m_page.SetAutoBoxEnabled(1, true);
            m_page.SetAutoBoxChecked(0, true);
        }
    } else if (m_page.AutoBoxChecked(1)) {
        if (Confirmed(5333, 5334)) {
            m_app.AutoRemoveEnabled = true;
        } else {
            m_app.AutoRemoveEnabled = false;
            m_page.SetAutoBoxChecked(1, false);
        }
    } else {
        m_app.AutoRemoveEnabled = false;
    }
    m_autoBoxesArmed = true;
}

// --- The automatic sequence ---

bool DownloadController::WaitTwoSeconds()
{
    m_session.TickCounter = 0;
    const qint64 start = m_waitClock->NowMs();
    platform::WaitFor(
        [&] {
            return m_closed ||
                   (m_session.TickCounter >= kWaitTicks && m_waitClock->NowMs() - start >= kWaitMs);
        },
        kWaitBoundMs);
    return !m_closed;
}

void DownloadController::RunAutomaticMode()
{
    if (m_commandRunning) {
        m_link.AddLog(modMain::GetMessage(30352));
        return;
    }
    m_commandRunning = true;
    // The whole sequence waits at most once for another program's lock on the database.
    platform::DbRun run(m_waitClock);

    m_page.DisableAutoBoxes();
    auto operation = m_session.Enter(OperationState::AutomaticSequence);
    OpenUpload();
    Log(5401, kBrown);
    m_link.AddLog(modMain::GetMessage(5501, {NowText()}));

    bool ok = DownloadInstrument(run) && !UploadCanceled();
    if (ok)
        ok = DownloadLogData(run) && !UploadCanceled();
    // The settings and every log are stored here: what fails after it fails alone.
    const bool stored = ok;
    bool clearFailed = false;
    bool offFailed = false;

    // The detector's data is removed only when every record of it is stored here.
    if (ok && m_app.AutoRemoveEnabled) {
        if (!WaitTwoSeconds()) {
            ok = false;
        } else if (ClearData(false) != Cleared::Done) {
            clearFailed = true;
            ok = false;
        }
    } else if (m_app.AutoRemoveEnabled) {
        m_link.AddLog(modMain::GetMessage(30353));
    }
    if (UploadCanceled())
        ok = false;

    // Power-off whatever happened, unless the window closed meanwhile; only to the detector the page stands
    // for (or, when its read failed, the one on the line now).
    if (!WaitTwoSeconds()) {
        ok = false;
    } else if (!PowerOffAutomatically()) {
        offFailed = true;
        ok = false;
    }

    // The summary comes after the restart of a power-off, which empties the information log.
    if (ok) {
        Log(5410, kDarkGreen);
        m_link.AddLog(modMain::GetMessage(5510, {NowText()}));
    } else {
        m_link.AddLog(modMain::GetMessage(5511, {NowText()}));
        if (stored && (clearFailed || offFailed)) {
            // What was stored, and which step after it did not succeed.
            Log(clearFailed ? (offFailed ? kStoredClearAndOffFailed : kStoredClearFailed) : kStoredOffFailed, kRed);
        } else {
            Log(5411, kRed);
            if (!stored && m_app.AutoRemoveEnabled)
                Log(kDataKept, kRed);
        }
    }

    m_data.setLogTreeStale(true);
    m_page.EnableAutoBoxes();
    CloseUpload();
    operation.Finish();
    m_commandRunning = false;
}
