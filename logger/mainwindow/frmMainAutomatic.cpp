// The instrument download with the latest calibration and bump test, and the automatic sequence a
// connecting detector starts: download, removal of its data when everything was kept, power-off.
#include "logger/mainwindow/frmMain.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "platform/BoundedWait.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>

namespace {

constexpr qint32 kGreen = Settings::Rgb(0, 192, 0);
constexpr qint32 kRed = Settings::Rgb(255, 0, 0);
constexpr qint32 kBrown = Settings::Rgb(128, 32, 0);
constexpr qint32 kDarkGreen = Settings::Rgb(32, 128, 0);

// A wait of the automatic sequence: 20 ticks of the 100 ms timer, and never less than 2 s by the clock
// (a coarse timer may fire a little early). The bound only matters when the timer does not run.
constexpr long kWaitTicks = 20;
constexpr qint64 kWaitMs = 2000;
constexpr int kWaitBoundMs = 10000;

// The detector keeps its data: the download or an import did not succeed.
constexpr int kDataKept = 5467;

QString NowText()
{
    return modMain::GeneralDateText(QDateTime::currentDateTime());
}

QString Elapsed(const QElapsedTimer& since)
{
    const qint64 s = since.elapsed() / 1000;
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

} // namespace

bool frmMain::DownloadInstrument()
{
    if (!m_link->Connected()) {
        AppendInfoLog(modMain::GetMessage(5417), kRed);
        m_link->AddLog(modMain::GetMessage(5522, {NowText()}));
        return false;
    }
    AppendInfoLog(modMain::GetMessage(5414), kGreen);
    m_link->AddLog(modMain::GetMessage(5517, {NowText()}));
    QElapsedTimer started;
    started.start();

    clsInstrument& instrument = CurrentInstrument();
    if (m_link->GetInstrument(&instrument)) {
        instrument.setCommFlags(-1);
        ShowInstrument();
        const bool bumpRead = m_link->GetLatestBumpHistory(&instrument);
        if (m_link->GetLatestHistory(&instrument)) {
            // A bump test that could not be read leaves the stored one as it is, never blanks it.
            if (!instrument.HistoryUpdate(m_app.DatabasePath, bumpRead))
                m_link->AddLog(::modMain::GetMessage(30351));
        }
        AppendInfoLog(modMain::GetMessage(5415), kGreen);
        m_link->AddLog(modMain::GetMessage(5519, {NowText(), Elapsed(started)}));
        return true;
    }

    if (m_link->Cancel()) {
        AppendInfoLog(modMain::GetMessage(5462), kRed);
        m_link->AddLog(modMain::GetMessage(5589, {NowText()}));
        return false;
    }
    // Failed, whether or not the detector answered the last frame.
    AppendInfoLog(modMain::GetMessage(5416), kRed);
    m_link->AddLog(modMain::GetMessage(5520));
    if (instrument.FailLine() == QLatin1String("HC,R"))
        AppendInfoLog(modMain::GetMessage(5590), kRed);
    m_link->AddLog(modMain::GetMessage(5521, {NowText(), Elapsed(started)}));
    return false;
}

void frmMain::ShowInstrument()
{
    const int page = std::max(VisiblePage(), 0);
    clsInstrument& instrument = CurrentInstrument();
    for (int g = 0; g < 4; ++g) {
        if (!instrument.GasEnabled(g) && m_app.GasLocked[size_t(g)])
            instrument.setGasEnabled(g, true);
    }
    ShowInstrumentStatus();
    ShowInstrumentInfo(instrument);
    m_options->ShowSettings();
    fraMenu[size_t(page)]->update();
}

bool frmMain::WaitTwoSeconds()
{
    m_session.TickCounter = 0;
    QElapsedTimer waited;
    waited.start();
    platform::WaitFor(
        [&] { return m_unloaded || (m_session.TickCounter >= kWaitTicks && waited.elapsed() >= kWaitMs); },
        kWaitBoundMs);
    return !m_unloaded;
}

void frmMain::RunAutomaticMode()
{
    if (m_commandRunning) {
        m_link->AddLog(::modMain::GetMessage(30352));
        return;
    }
    m_commandRunning = true;

    for (QCheckBox* box : m_download->chkAutoLoad)
        box->setEnabled(false);
    m_session.Operation = OperationState::AutomaticSequence;
    OpenUpload();
    AppendInfoLog(modMain::GetMessage(5401), kBrown);
    m_link->AddLog(modMain::GetMessage(5501, {NowText()}));

    bool ok = DownloadInstrument() && !UploadCanceled();
    if (ok)
        ok = DownloadLogData() && !UploadCanceled();

    // The detector's data is removed only when every record of it is stored here.
    int keptReason = 0; // why the detector keeps its data, repeated under the summary
    if (ok && m_app.AutoRemoveEnabled) {
        if (!WaitTwoSeconds()) {
            ok = false;
        } else if (m_link->BodyDataClear()) {
            AppendInfoLog(modMain::GetMessage(5434), kGreen);
            m_link->AddLog(modMain::GetMessage(5557));
        } else {
            AppendInfoLog(modMain::GetMessage(5435), kRed);
            m_link->AddLog(modMain::GetMessage(5558));
            keptReason = 5435;
            ok = false;
        }
    } else if (m_app.AutoRemoveEnabled) {
        keptReason = kDataKept;
        m_link->AddLog(::modMain::GetMessage(30353));
    }
    if (UploadCanceled())
        ok = false;

    // Power-off whatever happened, unless the window closed meanwhile.
    if (WaitTwoSeconds()) {
        if (m_link->BodyPowerOff()) {
            RestartAfterPowerOff();
        } else {
            // Not acknowledged: the port the power-off released is opened again for the next detector.
            AppendInfoLog(modMain::GetMessage(5408), kRed);
            OpenLinkPort();
            ok = false;
        }
    } else {
        ok = false;
    }

    if (ok) {
        AppendInfoLog(modMain::GetMessage(5410), kDarkGreen);
        m_link->AddLog(modMain::GetMessage(5510, {NowText()}));
    } else {
        m_link->AddLog(modMain::GetMessage(5511, {NowText()}));
        AppendInfoLog(modMain::GetMessage(5411), kRed);
        // Under the summary: the restart after the power-off has emptied the information log.
        if (keptReason != 0)
            AppendInfoLog(modMain::GetMessage(keptReason), kRed);
    }

    m_data->setLogTreeStale(true);
    m_download->EnableAutoBoxes();
    CloseUpload();
    m_session.Operation = OperationState::Idle;
    m_commandRunning = false;
}
