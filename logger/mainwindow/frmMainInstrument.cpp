// The connected detector as the pages show it: whether it was read, its identity on the Download page,
// and the Instruments page in the mode the link and the Data page's choice give.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "logger/mainwindow/InstrumentsPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool frmMain::DetectorRead()
{
    // Only while the link is connected: after a lost line the status may still read "done".
    return m_link->Connected() && CurrentInstrument().CommFlags() != 0;
}

void frmMain::ShowInstrumentStatus()
{
    const bool shown = !fraMenu[PageDownload]->isHidden();
    fraMenu[PageDownload]->hide();
    clsInstrument& instrument = CurrentInstrument();
    const bool identity = DetectorRead() || m_showingStoredInstrument;
    if (identity)
        m_download->ShowIdentity(instrument.SerialNo(), instrument.StationID(), instrument.UserID());
    else
        m_download->ShowIdentity(QString(), QString(), QString());
    fraMenu[PageDownload]->setVisible(shown);
    m_download->cmdDown[5]->setVisible(shown);
    m_download->txtSuffix->setText(m_app.FactoryRecordSuffix);
}

void frmMain::ShowLinkDown()
{
    m_download->DisableCommands();
    m_options->OnDisconnect();
    m_download->ShowIdentity(QString(), QString(), QString());
    // A stored log's instrument (sample data) stays; only the connected form gives way.
    if (m_instruments->ShownMode() == InstrumentsPage::Mode::Connected)
        ShowInstrumentInfo(CurrentInstrument());
}

void frmMain::ShowInstrumentInfo(clsInstrument& instrument)
{
    using Mode = InstrumentsPage::Mode;
    Mode mode = Mode::Connected;
    if (m_showingStoredInstrument)
        mode = Mode::SampleData;
    else if (instrument.CommFlags() == 0 || !m_link->Connected())
        mode = Mode::NotConnected;
    // A span calibration is running while the operation state is 4.
    InstrumentsPage::SpanRun span;
    span.Running = m_session.Operation == OperationState::SpanCalibration;
    span.Selected = SpanGasSelected;
    span.FailBefore = SpanFailBefore;
    m_instruments->ShowInstrumentInfo(instrument, mode, span);
}
