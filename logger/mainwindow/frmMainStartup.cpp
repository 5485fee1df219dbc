// Start-up of the main window: defaults, settings, database under its lock, fonts, captions, link port,
// window size, serial logs.
#include "logger/mainwindow/frmMain.h"

#include "graph/uclMvkGraph.h"

#include "common/AppContext.h"
#include "common/SerialLogFiles.h"
#include "common/forms/frmHelpers.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/SettingsFile.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/MessageLooks.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QtDebug>

#include <algorithm>
#include <exception>

using namespace platform::FormControls;

namespace {

// Joined to the application folder at the end of Form_Load.
constexpr char kDumpFileName[] = "Nivora.DAT";
// The status line of the database's check after an unclean end.
constexpr int kCheckingReadText = 30957;
// Shown instead of the text above while the check can give no progress figure.
constexpr int kCheckingText = 30958;
constexpr int kCheckPassedText = 30959;
constexpr int kCheckDamagedText = 30960;
constexpr int kCheckNotRunText = 30961;
using MessageLooks::kBoxTitle;
// The smallest size the window starts with (twips).
constexpr int kMinWidth = 11640;
constexpr int kMinHeight = 8250;

// Each start-up step stands alone: one that fails is abandoned and the next one runs.
template <typename Step>
void Guarded(const char* name, Step&& step)
{
    // Only exceptions derived from std::exception are caught; anything else thrown by a step
    // leaves Form_Load as well.
    try {
        step();
    } catch (const std::exception& e) {
        qWarning("Start-up step \"%s\" failed: %s", name, e.what());
    }
}

} // namespace

// Runs the start-up steps in an order they depend on: folder, defaults, settings, database, then
// whatever shows or uses those settings. Returns false only when OpenDatabase says the program
// must end; m_loaded then stays unset.
bool frmMain::Form_Load()
{
    // Comes first because the link's log folder, the serial logs and the dump file path are all
    // built from AppFolder.
    Guarded("folder", [this] { m_app.AppFolder = m_startFolder.isEmpty() ? QDir::currentPath() : m_startFolder; });
    m_firstActivation = true;
    m_app.AutoCalValues.fill(kNoValue);
    Guarded("gas table", [this] { m_app.GasTable.FillDefaults(); });
    Guarded("defaults", [this] { InitDefaults(); });
    // These values are set before the settings are read, so that they cannot overwrite anything
    // the settings file supplies.
    m_app.TrendSearchWindow = {-30, 45};
    m_app.LinkRetry = 3;
    m_app.LinkTimeout = 3;
    Guarded("settings", [this] { ReadSettingsFile(); });
    // Not wrapped in Guarded like its neighbours, because its result decides whether start-up goes
    // on at all.
    if (!OpenDatabase())
        return false;
    Guarded("automatic mode", [this] { SetAutoLoadBoxes(); });
    Guarded("display buttons", [this] { ApplyDisplaySettingsToButtons(); });
    Guarded("display font", [this] { ApplyDisplayFont(); });
    // Captions and fitting share one step: if loading the captions throws, the fitting is skipped
    // too.
    Guarded("captions", [this] {
        LoadCaptions();
        FitDesignToFont();
    });
    // The link gets its retry count, timeout and delay before the next step opens the port.
    Guarded("link", [this] {
        m_link->setRetry(m_app.LinkRetry);
        m_link->setTimeout(m_app.LinkTimeout);
        m_link->setLinkDelay(m_app.LinkDelay);
        m_link->setSerialComm(false);
        m_link->setLogFolder(m_app.AppFolder);
    });
    Guarded("link port", [this] { m_downloads->OpenLinkPort(); });
    Guarded("window size", [this] { ApplyWindowSize(); });
    m_options->Reset();
    // Rotation has to run before DeleteSerialLog, which removes log number 0; the other way round
    // there would be no current log left to rotate. With logging off, only the deletion runs.
    if (m_app.SerialLogEnabled)
        Guarded("serial log rotation", [this] { RotateSerialLogs(); });
    Guarded("serial log", [this] { DeleteSerialLog(); });
    m_download->ShowSuffix(m_app.FactoryRecordSuffix);
    m_app.DumpFilePath = QDir(m_app.AppFolder).filePath(QString::fromLatin1(kDumpFileName));
    m_loaded = true;
    return true;
}

// Puts settings and pages into their starting state before the settings file is read. The settings
// defaults have a guard of their own, so a failure there still lets the lamps and pages be reset;
// a failure further down abandons the rest of this method.
void frmMain::InitDefaults()
{
    Guarded("settings defaults", [this] { modMain::InitDefaults(m_app); });
    ApplyDisplaySettingsToButtons();
    tmrInter.start();
    // Lamp 0 alone starts green; the loop begins at 1 so as not to overwrite it.
    m_download->SetLamp(0, DownloadPage::kLampGreen);
    for (int k = 1; k < DownloadPage::kLamps; ++k)
        m_download->SetLamp(k, DownloadPage::kLampGrey);
    rtbLog->clear();
    m_options->OnDisconnect();
    m_download->HideCalibrationLamps();
    m_data->setLogTreeStale(true);
    m_history->SelectFirstModes();
    m_download->ShowImportCommand(m_session.DebugMode);
}

void frmMain::ReadSettingsFile()
{
    // A line that cannot be taken costs only its own setting, and the user is told which and why.
    QStringList skipped;
    modMain::ReadSettingsFile(m_app, &skipped);
    for (const QString& line : skipped)
        AppendInfoLog(line, MessageLooks::kRed);
}

// Opens the database and tells the user of any outcome but a plain success: a warning when it
// opened with a notice, a critical box otherwise. Only EndProgram makes it return false, so other
// troubles let start-up continue.
bool frmMain::OpenDatabase()
{
    modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(m_app, m_lock);
    // After a run that did not end cleanly the file is checked once the window shows (Form_Activate).
    m_check = std::move(result.Check);
    // There may be no check at all. When there is one, its end is hooked up before its state is
    // first shown.
    if (m_check) {
        m_check->setWhenEnded([this] { DatabaseCheckEnded(); });
        ShowDatabaseCheck();
    }
    using Outcome = modMain::OpenDatabaseResult::Outcome;
    if (result.outcome == Outcome::Opened)
        return true;
    const platform::MsgIcon icon =
        result.outcome == Outcome::OpenedWithNotice ? platform::MsgIcon::Warning : platform::MsgIcon::Critical;
    platform::MessageBoxes::Show(result.Message, kBoxTitle, icon, platform::MsgButtons::Ok, this);
    return result.outcome != Outcome::EndProgram;
}

void frmMain::ShowDatabaseCheck()
{
    if (!m_check)
        return;
    QString text;
    // A read share of 0.5 shows as 50; a share of 1.0 would give 100 and is cut to 99.
    switch (m_check->state()) {
    case platform::DbFileCheck::State::NotStarted:
    case platform::DbFileCheck::State::Running:
        // A check still running has not read everything: never 100 %.
        if (const std::optional<double> read = m_check->Progress())
            text = modMain::GetMessage(kCheckingReadText, {std::min(int(*read * 100), 99)});
        else
            text = modMain::GetMessage(kCheckingText);
        break;
    case platform::DbFileCheck::State::Passed:
        text = modMain::GetMessage(kCheckPassedText);
        break;
    case platform::DbFileCheck::State::Damaged:
        text = modMain::GetMessage(kCheckDamagedText);
        break;
    case platform::DbFileCheck::State::Unchecked:
        text = modMain::GetMessage(kCheckNotRunText);
        break;
    }
    // The message is replaced only when its text changed, so repeated calls during a check do not
    // touch the status bar needlessly.
    if (statusBar()->currentMessage() != text)
        statusBar()->showMessage(text);
}

// Runs as the check's own end callback, so m_check must be set here; unlike ShowDatabaseCheck it
// does not test for null.
void frmMain::DatabaseCheckEnded()
{
    ShowDatabaseCheck();
    switch (m_check->state()) {
    case platform::DbFileCheck::State::Passed:
        // The flag goes up before the busy test: if a database run is under way, the removals are
        // not done now but stay recorded as due.
        m_removalsDue = true;
        if (!platform::DbRun::Busy())
            RemoveAfterCheck();
        break;
    case platform::DbFileCheck::State::Damaged:
        // The information log has it already, from the damage heard.
        platform::MessageBoxes::Show(modMain::GetMessage(kDamageFoundText, {m_check->Path(), m_check->Findings()}),
                                     kBoxTitle, platform::MsgIcon::Critical, platform::MsgButtons::Ok, this);
        break;
    case platform::DbFileCheck::State::Unchecked: {
        const QString told = platform::Db::UncheckedMessage(m_check->Path(), m_check->Findings());
        AppendInfoLog(told, MessageLooks::kRed);
        platform::MessageBoxes::Show(told, kBoxTitle, platform::MsgIcon::Critical, platform::MsgButtons::Ok, this);
        break;
    }
    default:
        break;
    }
}

// Lowers the flag before the work, so a removal that throws does not leave it set.
void frmMain::RemoveAfterCheck()
{
    m_removalsDue = false;
    for (const QString& removed : modMain::RemoveAfterCheck(m_app))
        qInfo().noquote() << QStringLiteral("Removed the file %1 a deletion still owed.").arg(removed);
}

void frmMain::SetAutoLoadBoxes()
{
    m_downloads->ShowAutoSettings();
    m_data->ShowDataSelect();
}

// Called twice during start-up: from InitDefaults with the default settings, then from Form_Load
// once the file has been read.
void frmMain::ApplyDisplaySettingsToButtons()
{
    m_options->ShowDisplaySettings();
    m_browse->ApplyGraphColours();
}

void frmMain::ApplyDisplayFont()
{
    const QFont font = modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font());
    // Must run before the loop, which builds each bold font from the font the frame has by then
    // and so keeps the display font's family and size.
    modMain::ApplyDisplayFont(this, font);
    // The view frames' captions stand out; the controls inside keep the display font.
    for (QGroupBox* frame : fraMenu) {
        QFont bold = frame->font();
        bold.setBold(true);
        frame->setFont(bold);
    }
}

void frmMain::ApplyWindowSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The settings hold the window size in twips, so the screen is converted too and pixels return
    // only in resize().
    const QRect area = screen->geometry();
    const double screenWidth = platform::PixelsToTwipsX(area.width());
    const double screenHeight = platform::PixelsToTwipsY(area.height());
    double width = m_app.MainWindowWidth;
    double height = m_app.MainWindowHeight;
    // On the first run the size comes from the screen: 1920 x 1080 pixels at 15 twips each are
    // 28800 x 16200 twips, giving 23040 x 9720. A screen 600 pixels high would give 5400, so 8250
    // is used.
    if (m_app.ExecuteCount == 1) {
        width = 0.8 * screenWidth > kMinWidth ? 0.8 * screenWidth : kMinWidth;
        height = 0.6 * screenHeight > kMinHeight ? 0.6 * screenHeight : kMinHeight;
    }
    // Sizes taken from the settings pass through the same lower bound, so a stored 0 still opens a
    // usable window.
    width = std::max<double>(width, kMinWidth);
    height = std::max<double>(height, kMinHeight);
    resize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
    // Centred after the resize, since it uses the window's new size; area.left() and area.top()
    // matter when the primary screen does not start at 0,0.
    move(area.left() + (area.width() - frameGeometry().width()) / 2,
         area.top() + (area.height() - frameGeometry().height()) / 2);
    // Maximised last, so the window has a normal size and place to return to.
    if (m_app.MainWindowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// A failure is logged and shown to the user but not thrown, so start-up carries on.
void frmMain::RotateSerialLogs()
{
    QString reason;
    if (!modMain::RotateSerialLogs(m_app.AppFolder, &reason)) {
        qWarning().noquote() << reason;
        AppendInfoLog(reason, MessageLooks::kRed);
    }
}

void frmMain::DeleteSerialLog()
{
    QString reason;
    // The wait for the file to disappear is bounded by kFileGoneBoundMs; a failure is only
    // reported.
    if (!modMain::DeleteAndWait(modMain::SerialLogPath(m_app.AppFolder, 0), modMain::kFileGoneBoundMs, &reason)) {
        qWarning().noquote() << reason;
        AppendInfoLog(reason, MessageLooks::kRed);
    }
}
