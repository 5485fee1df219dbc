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
    const qint32 status = m_link->status();
    return status != 0 && status != 1 && CurrentInstrument().CommFlags() != 0;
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

void frmMain::ShowInstrumentInfo(clsInstrument& instrument)
{
    using Mode = InstrumentsPage::Mode;
    Mode mode = Mode::Connected;
    const qint32 status = m_link->status();
    if (m_showingStoredInstrument)
        mode = Mode::SampleData;
    else if (instrument.CommFlags() == 0 || status == 0 || status == 1)
        mode = Mode::NotConnected;
    // A span calibration is running while the operation state is 4.
    InstrumentsPage::SpanRun span;
    span.Running = m_app.OperationState == 4;
    span.Selected = SpanGasSelected;
    span.FailBefore = SpanFailBefore;
    m_instruments->ShowInstrumentInfo(instrument, mode, span);
}
