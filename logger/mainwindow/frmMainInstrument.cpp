// The connected detector as the pages show it: whether it was read, its identity on the Download page,
// the Instruments page in the mode the link and the Data page's choice give, and the Option page.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/InstrumentsPage.h"

#include <QGroupBox>

#include <algorithm>

bool frmMain::ReadInstrument()
{
    return m_downloads->ReadInstrument();
}

bool frmMain::HoldLinkCommands()
{
    return m_downloads->Hold();
}

void frmMain::ReleaseLinkCommands()
{
    m_downloads->Release();
}

void frmMain::ShowInstrumentStatus()
{
    const bool shown = !fraMenu[PageDownload]->isHidden();
    fraMenu[PageDownload]->hide();
    const clsInstrument& instrument = m_detector.Current();
    const bool identity = m_detector.DetectorRead() || m_showingStoredInstrument;
    if (identity)
        m_download->ShowIdentity(instrument.SerialNo(), instrument.StationID(), instrument.UserID());
    else
        m_download->ShowIdentity(QString(), QString(), QString());
    fraMenu[PageDownload]->setVisible(shown);
    m_download->ShowSettingsRecordCommand(shown);
    m_download->ShowSuffix(m_app.FactoryRecordSuffix);
}

void frmMain::ShowLinkDown()
{
    m_download->DisableCommands();
    m_options->OnDisconnect();
    m_download->ShowIdentity(QString(), QString(), QString());
    // A stored log's instrument (sample data) stays; only the connected form gives way.
    if (m_instruments->ShownMode() == InstrumentsPage::Mode::Connected)
        ShowInstrumentInfo(m_detector.Current());
    // The Option page shows a detector's values only while they stand for the one connected.
    m_options->ShowSettings();
}

void frmMain::ShowInstrumentInfo(const clsInstrument& instrument)
{
    using Mode = InstrumentsPage::Mode;
    Mode mode = Mode::Connected;
    if (m_showingStoredInstrument)
        mode = Mode::SampleData;
    else if (!m_detector.DetectorRead())
        mode = Mode::NotConnected;
    // The logger runs no span calibration: no gas shows a span failure.
    m_instruments->ShowInstrumentInfo(instrument, mode, InstrumentsPage::SpanRun{});
}

void frmMain::ShowInstrument()
{
    const int page = std::max(VisiblePage(), 0);
    ShowInstrumentStatus();
    ShowInstrumentInfo(m_detector.Current());
    fraMenu[size_t(page)]->update();
}
