// The link's events on the main window (connection lamps, buttons, relayed texts, the automatic sequence on
// connect), what the download controller asks of the window, and the 100 ms timer with the Option page's PC
// and detector clocks.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/MessageLooks.h"
#include "platform/widgets/MessageBoxes.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using MessageLooks::kGreen;
using MessageLooks::kRed;
constexpr qint32 kBlue = Settings::Rgb(0, 0, 255);
constexpr qint32 kDarkBlue = Settings::Rgb(0, 0, 192);

// Windows Sockets errors of the IrDA socket that make the port unusable: timed out, address in use.
constexpr qint16 kSocketTimedOut = 10060;
constexpr qint16 kAddressInUse = 10048;

constexpr int kOptionMenuButton = 4;

// Lamps of the Download page.
constexpr int kPortLamp = 0;
constexpr int kConnectedLamp = 1;

} // namespace

void frmMain::LockOptionMenu()
{
    m_keptOptionButton = cmdInst[kOptionMenuButton]->isEnabled();
    cmdInst[kOptionMenuButton]->setEnabled(false);
}

void frmMain::RestoreOptionMenu()
{
    cmdInst[kOptionMenuButton]->setEnabled(m_keptOptionButton);
}

void frmMain::EnableOptionMenu()
{
    cmdInst[kOptionMenuButton]->setEnabled(true);
}

void frmMain::LockExit(bool locked)
{
    cmdInst[kExitButton]->setEnabled(!locked);
}

void frmMain::ConnectLinkEvents()
{
    uclNvif* link = m_link.get();
    // The link raises OnConnect while it handles the connect reply; the handler, which may run the whole
    // automatic sequence, runs once the link has finished with that reply.
    connect(link, &uclNvif::OnConnect, this, &frmMain::uclOstrel_OnConnect, Qt::QueuedConnection);
    connect(link, &uclNvif::ConnectRetry, this, &frmMain::uclOstrel_ConnectRetry);
    connect(link, &uclNvif::InstMessage, this, &frmMain::uclOstrel_InstMessage);
    connect(link, &uclNvif::InterMessage, this, &frmMain::uclOstrel_InterMessage);
    connect(link, &uclNvif::AlarmMessage, this, &frmMain::uclOstrel_AlarmMessage);
    connect(link, &uclNvif::DumpMessage, this, &frmMain::uclOstrel_DumpMessage);
    connect(link, &uclNvif::OnDisconnect, this, &frmMain::uclOstrel_OnDisconnect);
    connect(link, &uclNvif::IrDAError, this, &frmMain::uclOstrel_IrDAError);
    connect(link, &uclNvif::PortStateChanged, this, &frmMain::uclOstrel_PortStateChanged);
}

void frmMain::uclOstrel_OnConnect()
{
    if (!m_link->Connected())
        return;
    // Another detector may stand before the adapter now: the link counts a new connection, for which
    // nothing read before stands.
    if (m_instruments->ShownMode() == InstrumentsPage::Mode::Connected)
        m_instruments->ShowDetector();
    m_downloads->ShowInstrumentStatus();
    m_options->ShowSettings();
    AppendInfoLog(modMain::GetMessage(5432), kBlue);
    m_download->SetLamp(kPortLamp, DownloadPage::kLampGreen);
    m_download->SetLamp(kConnectedLamp, DownloadPage::kLampGreen);
    if (m_app.AutoLoadEnabled) {
        m_downloads->RunAutomaticMode();
    } else {
        // "log data" and "Data Clear" wait for an instrument download.
        m_download->EnableFirstCommands();
    }
    m_options->OnConnect();
}

void frmMain::uclOstrel_ConnectRetry(qint16 count)
{
    AppendInfoLog(modMain::GetMessage(5412, {count}), kGreen);
}

void frmMain::uclOstrel_InstMessage(const QString& text)
{
    AppendInfoLog(text, kDarkBlue);
}

void frmMain::uclOstrel_InterMessage(const QString& text)
{
    AppendInfoLog(text, kDarkBlue);
}

void frmMain::uclOstrel_AlarmMessage(const QString& text)
{
    AppendInfoLog(text, kDarkBlue);
}

void frmMain::uclOstrel_DumpMessage(const QString& text)
{
    if (frmUpload* window = m_downloads->Upload()) {
        window->setUploadText(text);
        window->repaint();
    }
}

void frmMain::uclOstrel_OnDisconnect()
{
    // A dropped line leaves the port open; a lost port is closed already.
    m_download->ShowPortLamp(m_link->PortOpen());
    m_download->SetLamp(kConnectedLamp, DownloadPage::kLampGrey);
    ShowLinkDown();
    // From now on the automatic-mode boxes change only their check marks.
    m_downloads->LinkLost();
    m_download->HideCalibrationLamps();
}

void frmMain::uclOstrel_IrDAError(qint16 errorNumber)
{
    if (errorNumber != kSocketTimedOut && errorNumber != kAddressInUse)
        return;
    const QString text = modMain::GetMessage(5371);
    AppendInfoLog(text, kRed);
    m_download->SetLamp(kPortLamp, DownloadPage::kLampRed);
    m_download->SetLamp(kConnectedLamp, DownloadPage::kLampGrey);
    platform::MessageBoxes::Show(text, modMain::GetMessage(5372), platform::MsgIcon::Critical, platform::MsgButtons::Ok,
                                 this);
}

void frmMain::uclOstrel_PortStateChanged(bool open)
{
    m_download->ShowPortLamp(m_link->PortOpen());
    // The link may have chosen a converter plugged in after the start.
    m_app.UsbComPort = m_link->UsbComPort();
    if (!open)
        m_download->SetLamp(kConnectedLamp, DownloadPage::kLampGrey);
}

void frmMain::tmrInter_Timer()
{
    // The automatic sequence's waits count these ticks.
    ++m_session.TickCounter;
    if (m_check && m_check->state() == platform::DbFileCheck::State::Running)
        ShowDatabaseCheck();
    if (m_removalsDue && !platform::DbRun::Busy())
        RemoveAfterCheck();
    if (fraMenu[PageOption]->isHidden())
        return;
    // The detector clock is known only from a read of the detector connected now.
    m_options->ShowClocks(m_link->status() == uclNvif::StatusIdle || !m_detector.DetectorRead());
}
