// The pages when the link goes down: the Download and Option pages' commands, the identity box and the
// Instruments page in their not-connected form.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/InstrumentsPage.h"

void frmMain::ShowLinkDown()
{
    m_download->DisableCommands();
    m_options->OnDisconnect();
    m_download->ShowIdentity(QString(), QString(), QString());
    // A stored log's instrument (sample data) stays; only the connected form gives way.
    if (m_instruments->ShownMode() == InstrumentsPage::Mode::Connected)
        m_instruments->ShowDetector();
    // The Option page shows a detector's values only while they stand for the one connected.
    m_options->ShowSettings();
}
