// Life cycle of the configuration program's main window: load, start-up defaults, activation, the clock,
// the link's events, the command buttons and what the commands ask of the window, the exit.
#include "config/windows/frmMain.h"

#include "common/forms/UpdateBoxes.h"
#include "common/forms/frmHelpers.h"
#include "common/forms/frmUpload.h"
#include "common/SerialLogFiles.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/SettingsFile.h"
#include "config/windows/frmCalibration.h"
#include "config/windows/frmFsDialog.h"
#include "config/windows/modMainForms.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/modAddLib.h"
#include "link/modConfigLink.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QtDebug>

#include <algorithm>

namespace config {

namespace {

QString GeneralDate(const QDateTime& when)
{
    return clsSerialLog::DateTimeText(when);
}

const QString kMasterFilter = QStringLiteral("All files (*.*)|*.*|Config Data (*.seq)|*.seq|");

} // namespace

frmMain::frmMain(ConfigContext& app, ConfigSession& session, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_session(session)
{
    setObjectName(QStringLiteral("frmMain"));
    m_link = std::make_unique<uclNvif>();
    modConfigLink::Install(*m_link);
    m_controller = std::make_unique<ConfigController>(m_app, m_session, *m_link, static_cast<ConfigHost&>(*this));
    BuildForm();
    ConnectLink();
    Load();
}

frmMain::~frmMain()
{
    // The progress window is a window of its own; it never outlives the window that opened it.
    delete m_upload.data();
    // Children that lose the focus while they are taken down must not call back into a window that is gone.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

void frmMain::ConnectLink()
{
    uclNvif* link = m_link.get();
    connect(link, &uclNvif::OnConnect, this, &frmMain::OnConnect);
    connect(link, &uclNvif::Densty, this, &frmMain::OnDensty);
    connect(link, &uclNvif::OnDisconnect, this, &frmMain::OnDisconnect);
    connect(link, &uclNvif::IrDAError, this, &frmMain::OnIrDAError);
    connect(link, &uclNvif::ConnectRetry, this,
            [this](qint16 count) { AddInfo(modMain::GetMessage(5412, {count}), InfoLine::Progress); });
    for (auto signal : {&uclNvif::InstMessage, &uclNvif::InterMessage, &uclNvif::AlarmMessage})
        connect(link, signal, this, [this](const QString& text) { AddInfo(text, InfoLine::Message); });
    connect(link, &uclNvif::Refused, this, [this](const QString& reason) { AddInfo(reason, InfoLine::Failure); });

    connect(&tmrInter, &QTimer::timeout, this, &frmMain::ClockTick);
    for (size_t i = 0; i < cmdDown.size(); ++i) {
        if (cmdDown[i])
            connect(cmdDown[i], &QPushButton::clicked, this, [this, i] { cmdDown_Click(static_cast<int>(i)); });
    }
    for (size_t i = 0; i < cmdOption.size(); ++i)
        connect(cmdOption[i], &QPushButton::clicked, this, [this, i] { cmdOption_Click(static_cast<int>(i)); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdImportSetting, &QPushButton::clicked, this, &frmMain::cmdImportSetting_Click);
    connect(cmdExportSetting, &QPushButton::clicked, this, &frmMain::cmdExportSetting_Click);
    connect(cmdCompareMaster, &QPushButton::clicked, this, &frmMain::cmdCompareMaster_Click);
    connect(cmdFactorySetting, &QPushButton::clicked, this, &frmMain::cmdFactorySetting_Click);
    connect(txtSuffix, &QLineEdit::editingFinished, this, &frmMain::SuffixValidate);
    // What the user typed or pasted, also where the filter changed its case: the box's modified state does
    // not survive a validator that changes the text.
    for (size_t i = 0; i < txtOption.size(); ++i)
        connect(txtOption[i], &QLineEdit::textEdited, this, [this, i] { m_idEdited[i] = true; });
}

void frmMain::Load()
{
    modMain::HookWindow(this, platform::TwipsToPixelsX(kMinWidthTwips), platform::TwipsToPixelsY(kMinHeightTwips));
    if (m_app.AppFolder.isEmpty())
        m_app.AppFolder = QDir::currentPath();
    m_firstActivation = true;
    modMain::SetStartUpValues(m_app);
    ResetWindow();
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font()));
    m_controller->ReadSettingsFile();
    LoadCaptions();

    m_link->setRetry(m_app.LinkRetry);
    m_link->setTimeout(m_app.LinkTimeout);
    m_link->setSerialComm(false);
    m_link->setLogFolder(m_app.AppFolder);
    OpenLinkPort();

    // Window size: the first run takes a share of the screen, every run is centred.
    QSizeF outer(m_app.MainWindowWidth, m_app.MainWindowHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (m_app.ExecuteCount == 1) {
        outer = QSizeF(std::max(0.8 * platform::PixelsToTwipsX(area.width()), double(kMinWidthTwips)),
                       std::max(0.6 * platform::PixelsToTwipsY(area.height()), double(kMinHeightTwips)));
    }
    outer = QSizeF(std::max(outer.width(), double(kMinWidthTwips)), std::max(outer.height(), double(kMinHeightTwips)));
    resize(platform::TwipsToPixelsX(outer.width()), platform::TwipsToPixelsY(outer.height()));
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    if (m_app.MainWindowState == 2)
        setWindowState(Qt::WindowMaximized);

    m_clockTag = GeneralDate(QDateTime::currentDateTime());
    fraStatus->show();

    if (m_app.SerialLogEnabled) {
        QString reason;
        if (!::modMain::RotateSerialLogs(m_app.AppFolder, &reason))
            qWarning("The serial logs were not rotated: %s", qPrintable(reason));
    }
    QString reason;
    if (!::modMain::DeleteAndWait(::modMain::SerialLogPath(m_app.AppFolder, 0), ::modMain::kFileGoneBoundMs, &reason))
        qWarning("The last serial log stays: %s", qPrintable(reason));

    txtSuffix->setText(m_app.FactoryRecordSuffix);
    // Commands this program never offers.
    cmdDown[2]->hide();
    cmdFRAMDump->hide();
    cmdOption[3]->hide();
}

void frmMain::ResetWindow()
{
    tmrInter.setInterval(100);
    tmrInter.start();
    LampOn = {QColor(0, 255, 0), QColor(0, 192, 0)};
    LampOff = {QColor(160, 160, 160), QColor(128, 128, 128)};
    LampError = {QColor(254, 0, 0), QColor(192, 0, 0)};
    SetLamp(shpStatus[0], LampOn);
    for (size_t i = 1; i < shpStatus.size(); ++i)
        SetLamp(shpStatus[i], LampOff);
    rtbLog->clear();
    EnableCommands();
    for (const size_t i : {2u, 3u}) {
        shpStatus[i]->hide();
        lblStatus[i]->hide();
    }
}

void frmMain::OpenLinkPort()
{
    modLinkPort::OpenLinkPort(*m_link, [](const QString& text, const QString& title) {
        platform::MessageBoxes::Show(text, title, platform::MsgIcon::Critical);
    });
}

void frmMain::SaveSettings()
{
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_app.MainWindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    m_app.MainWindowWidth = static_cast<float>(platform::PixelsToTwipsX(normal.width()));
    m_app.MainWindowHeight = static_cast<float>(platform::PixelsToTwipsY(normal.height()));
    m_app.UsbComPort = m_link->UsbComPort();
    m_app.UsbLineSettings = modAddLib::UsbLineSettings();
    QString error;
    QString kept;
    if (!modMain::WriteSettingsFile(m_app.AppFolder, m_app, QDateTime::currentDateTime(), &error, &kept))
        AddInfo(error, InfoLine::Failure);
    // Where the file as it was went: in a box, as the log is gone at exit.
    if (!kept.isEmpty())
        platform::MessageBoxes::Show(kept, modMain::AppTitle(), platform::MsgIcon::Warning, platform::MsgButtons::Ok,
                                     this);
}

void frmMain::Activate()
{
    if (m_firstActivation) {
        m_controller->OpenPage();
        ShowSettings();
        LayOut();
        m_firstActivation = false;
    }
    LayOut();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Activate();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Activate();
}

void frmMain::ClockTick()
{
    const QDateTime now = QDateTime::currentDateTime();
    // A detector clock is known only from a read of the detector connected now.
    if (m_link->status() == uclNvif::StatusIdle || !m_link->Connected() || !DetectorRead()) {
        lblOption[5]->setText(GeneralDate(now));
        lblOption[6]->clear();
        return;
    }
    const QString text = GeneralDate(now);
    if (text == m_clockTag)
        return;
    m_clockTag = text;
    lblOption[5]->setText(text);
    const OleDate detector(OleDate::fromDateTime(now).value() - Detector().SysDateOffset().value());
    lblOption[6]->setText(GeneralDate(detector.toDateTime()));
}

bool frmMain::CommitEdits()
{
    if (m_controller->Busy())
        return true;
    for (size_t i = 0; i < txtOption.size(); ++i)
        IdValidate(static_cast<int>(i));
    if (vfgOption->FinishEditing())
        return true;
    // The command does nothing while the cell holds what it refuses; the user is told which rule.
    Refuse(vfgOption->EditRefusal(), modMain::GetMessage(30906));
    return false;
}

void frmMain::cmdDown_Click(int index)
{
    if (!CommitEdits())
        return;
    switch (index) {
    case 1: m_controller->InstrumentInformation(false); break;
    case 4: m_controller->PowerOff(); break;
    case 5: m_controller->InstrumentInformation(true); break;
    default: break;
    }
}

void frmMain::cmdOption_Click(int index)
{
    if (!CommitEdits())
        return;
    switch (index) {
    case 0: m_controller->Update(); break;
    case 1: m_controller->DateTimeSet(); break;
    case 2: m_controller->Calibration(); break;
    default: break;
    }
}

void frmMain::cmdImportSetting_Click()
{
    if (!CommitEdits())
        return;
    m_controller->LoadMasterFile();
}

void frmMain::cmdExportSetting_Click()
{
    if (!CommitEdits())
        return;
    m_controller->StoreMasterFile();
}

void frmMain::cmdCompareMaster_Click()
{
    if (!CommitEdits())
        return;
    m_controller->CompareWithMaster();
}

void frmMain::cmdFactorySetting_Click()
{
    if (m_controller->RefuseWhileBusy() || m_controller->RefuseWithoutSettings(5226) || !CommitEdits())
        return;
    {
        // The dialog edits a copy, which the controller takes on OK; nothing goes to the detector before
        // Update.
        frmFsDialog dialog(m_app, this);
        dialog.setInstrument(&m_controller->Detector());
        if (dialog.exec() == QDialog::Accepted)
            m_controller->ApplyFunctionSettings(dialog.EditCopy());
    }
    ShowSettings();
}

void frmMain::OnConnect()
{
    if (!m_link->Connected())
        return;
    // Another detector may stand before the adapter now: the link counts a new connection, and Update reads
    // the detector before it writes.
    AddInfo(modMain::GetMessage(5432), InfoLine::Connected);
    SetLamp(shpStatus[0], LampOn);
    SetLamp(shpStatus[1], LampOn);
    EnableCommands();
}

void frmMain::OnDensty(float gas1, float gas2, float gas3, float gas4)
{
    // A calibration window that is open hears of them through the session.
    m_session.SetLiveGasValues({gas1, gas2, gas3, gas4});
}

void frmMain::OnDisconnect()
{
    SetLamp(shpStatus[0], LampOn);
    SetLamp(shpStatus[1], LampOff);
    EnableCommands();
    for (const size_t i : {2u, 3u}) {
        shpStatus[i]->hide();
        lblStatus[i]->hide();
    }
}

void frmMain::OnIrDAError(qint16 errorNumber)
{
    // Only a socket time-out or an address in use leaves the port unusable.
    if (errorNumber != 10060 && errorNumber != 10048)
        return;
    AddInfo(modMain::GetMessage(5371), InfoLine::Failure);
    SetLamp(shpStatus[0], LampError);
    SetLamp(shpStatus[1], LampOff);
    platform::MessageBoxes::Show(modMain::GetMessage(5371), modMain::GetMessage(5372), platform::MsgIcon::None,
                                 platform::MsgButtons::Ok, this);
}

void frmMain::Refuse(const QString& text, const QString& title)
{
    UpdateBoxes::Refuse(text, title, this);
}

bool frmMain::Ask(const QString& text, const QString& title)
{
    return UpdateBoxes::Ask(text, title, this);
}

void frmMain::Inform(const QString& text, const QString& title)
{
    UpdateBoxes::Inform(text, title, this);
}

void frmMain::OpenProgress(const QString& caption, const QString& text)
{
    delete m_upload.data();
    m_upload = new frmUpload(m_session.Operation(), m_app);
    m_upload->setWindowTitle(caption);
    m_upload->setUploadText(text);
    m_upload->show();
}

void frmMain::SetProgressText(const QString& text)
{
    if (m_upload) {
        m_upload->setUploadText(text);
        m_upload->repaint();
    }
}

void frmMain::CloseProgress()
{
    delete m_upload.data();
}

QString frmMain::ChooseMasterFile(bool save)
{
    platform::FileDialogRequest request;
    request.kind = save ? platform::FileDialogRequest::Kind::Save : platform::FileDialogRequest::Kind::Open;
    // Both commands share one dialog: each starts from the file either chose last.
    request.startPath = m_masterPath.isEmpty() ? m_app.AppFolder : m_masterPath;
    request.filter = kMasterFilter;
    request.filterIndex = 2;
    const QString path = platform::FileDialogs::Show(request, this);
    if (!path.isEmpty())
        m_masterPath = path;
    return path;
}

QString frmMain::SuffixText() const
{
    return txtSuffix->text();
}

void frmMain::FocusSuffix()
{
    txtSuffix->setFocus();
}

void frmMain::ShowPage()
{
    ResetSuffix();
    ShowSettings();
}

void frmMain::EnableCompareMaster()
{
    cmdCompareMaster->setEnabled(true);
}

void frmMain::HoldCommands(bool held, bool hourglass)
{
    centralWidget()->setEnabled(!held);
    if (!hourglass)
        return;
    if (held)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMain::OpenCalibration()
{
    // The window starts and stops nothing on the link itself; the controller runs its reads and calibrations.
    frmCalibration window(m_app, m_session, *m_controller, this);
    window.exec();
}

void frmMain::ApplySettings()
{
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font()));
    ResetSuffix();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Never in the middle of a command: the detector and the files would be left half done.
    if (m_controller->Busy()) {
        AddInfo(modMain::GetMessage(kCloseRefusedText), InfoLine::Failure);
        event->ignore();
        return;
    }
    if (platform::MessageBoxes::Show(modMain::GetMessage(5373), QStringLiteral("Nivora"), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo, this) != platform::MsgResult::Yes) {
        event->ignore();
        return;
    }
    // Unload.
    modMain::UnhookWindow();
    m_link->setTimerEnabled(false);
    SaveSettings();
    event->accept();
}

} // namespace config
