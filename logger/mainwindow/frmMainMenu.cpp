// The menu column, the window's activation, the restart after the detector was switched off, and closing.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/SettingsFile.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/MessageLooks.h"
#include "platform/Db.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtDebug>

namespace {

using MessageLooks::kBoxTitle;

// The page each menu button shows; the last button closes the window.
constexpr int kPageOfButton[frmMain::kMenuButtons - 1] = {
    frmMain::PageDownload, frmMain::PageInstruments, frmMain::PageData, frmMain::PageHistory, frmMain::PageOption,
};

} // namespace

void frmMain::cmdInst_Click(int index)
{
    if (index < 0 || index >= kMenuButtons)
        return;
    if (index == kExitButton) {
        close();
        return;
    }
    switch (index) {
    case 0:
        m_downloads->ShowInstrumentStatus();
        m_link->setEnabled(true);
        break;
    case 1:
        m_instruments->ShowDetector();
        break;
    case 2:
        cmdInst[2]->setEnabled(false);
        m_data->BuildLogTree();
        m_data->RefreshLogPage();
        cmdInst[2]->setEnabled(true);
        break;
    case 3:
        m_history->ShowCalHistory();
        m_history->ShowBumpHistory();
        break;
    case 4:
        m_options->ShowSettings();
        m_link->setEnabled(true);
        break;
    default:
        break;
    }
    for (QGroupBox* frame : fraMenu)
        frame->hide();
    QGroupBox* page = fraMenu[size_t(kPageOfButton[index])];
    page->show();
    page->update();
    if (index == 2)
        m_data->FocusLogList();
    Form_Resize();
}

void frmMain::Form_Activate()
{
    if (!m_loaded || m_unloaded)
        return;
    if (m_firstActivation) {
        for (QGroupBox* frame : fraMenu) {
            frame->move(0, frame->y());
            frame->hide();
        }
        fraMenu[PageDownload]->show();
        m_link->AddLog(modMain::GetMessage(5541, {modMain::GeneralDateText(Now().toDateTime())}));
        m_firstActivation = false;
        // The window is up: the database left by a run that did not end cleanly is checked now, on a
        // thread of its own.
        if (m_check)
            m_check->Start();
    }
    Form_Resize();
}

void frmMain::RestartAfterPowerOff()
{
    SaveDisplaySettings();
    InitDefaults();
    ReadSettingsFile();
    ApplyDisplaySettingsToButtons();
    ApplyDisplayFont();
    FitDesignToFont();
    m_downloads->ShowInstrumentStatus();
    m_firstActivation = true;
    m_download->EnableAutoBoxes();
    Form_Activate();
    m_downloads->OpenLinkPort();
}

bool frmMain::CloseRefused() const
{
    // The Exit button is locked while closing would cut a step short; a long operation (a download, an
    // import, the automatic sequence), a link command waiting for the detector or a write waiting for the
    // database's check (a deletion's) must end first too.
    return !cmdInst[kExitButton]->isEnabled() || m_session.Operation() != OperationState::Idle || m_link->Busy() ||
           platform::Db::AwaitingCheck();
}

bool frmMain::QueryClose()
{
    const platform::MsgResult answer = platform::MessageBoxes::Show(
        modMain::GetMessage(5373), kBoxTitle, platform::MsgIcon::Question, platform::MsgButtons::YesNo, this);
    if (answer != platform::MsgResult::Yes)
        return false;
    tmrInter.stop();
    return true;
}

void frmMain::Form_Unload()
{
    m_unloaded = true;
    m_downloads->WindowClosed();
    m_link->setTimerEnabled(false);
    SaveDisplaySettings();
    // A run that found the database damaged, or whose check of it did not pass, leaves its lock file, as
    // a run that did not end would: the next start then checks the whole file again.
    if (!platform::Db::DamageFound(m_app.DatabasePath).isNull() ||
        (m_check && m_check->state() != platform::DbFileCheck::State::Passed)) {
        m_lock.Abandon();
        return;
    }
    if (!m_lock.Release())
        qWarning().noquote() << m_lock.LastError();
}

void frmMain::SaveDisplaySettings()
{
    m_options->StoreDisplaySettings();
    // The file also carries the window's state and size and the data page's grouping.
    m_app.MainWindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // The size without title bar and borders, the measure the start-up gives back to resize(): a frame
    // measure here would grow the window by its borders at every start.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_app.MainWindowWidth = static_cast<float>(platform::PixelsToTwipsX(normal.width()));
    m_app.MainWindowHeight = static_cast<float>(platform::PixelsToTwipsY(normal.height()));
    m_data->StoreDataSelect();

    QString reason;
    QString kept;
    if (!modMain::WriteSettingsFile(m_app.AppFolder, m_app, &reason, &kept))
        platform::MessageBoxes::Show(reason, kBoxTitle, platform::MsgIcon::Warning, platform::MsgButtons::Ok, this);
    else if (!kept.isEmpty()) // where the file as it was went, also at exit
        platform::MessageBoxes::Show(kept, kBoxTitle, platform::MsgIcon::Warning, platform::MsgButtons::Ok, this);
}
