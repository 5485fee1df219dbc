// The read, write, power-off and calibration commands, the settings record they append to and the progress
// window.
#include "config/ConfigController.h"

#include "common/forms/frmUpload.h"
#include "config/ConfigContext.h"
#include "config/ConfigSession.h"
#include "config/InstrumentReport.h"
#include "config/SettingsCsv.h"
#include "config/frmCalibration.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "platform/widgets/MessageBoxes.h"

#include <algorithm>

namespace config {

namespace {

QString Elapsed(const QDateTime& start)
{
    return clsSerialLog::ElapsedText(start.secsTo(QDateTime::currentDateTime()));
}

} // namespace

ConfigController::ConfigController(ConfigContext& app, ConfigSession& session, uclNvif& link, ConfigHost& host)
    : m_app(app), m_session(session), m_link(link), m_host(host)
{
    connect(&link, &uclNvif::DumpMessage, this, &ConfigController::OnDumpMessage);
}

ConfigController::~ConfigController()
{
    // The progress window is a window of its own; it never outlives a command, nor the window driving it.
    delete m_upload.data();
}

bool ConfigController::RefuseWhileBusy()
{
    if (!m_busy)
        return false;
    m_host.AddInfo(modMain::GetMessage(30643), ConfigHost::kRed);
    return true;
}

bool ConfigController::Confirmed(int prompt, int title)
{
    return Ask(modMain::GetMessage(prompt), modMain::GetMessage(title));
}

void ConfigController::ShowProgress(int captionNumber, int labelNumber)
{
    delete m_upload.data();
    m_upload = new frmUpload(m_session.Operation(), m_app);
    m_upload->setWindowTitle(modMain::GetMessage(captionNumber));
    m_upload->setUploadText(modMain::GetMessage(labelNumber));
    m_upload->show();
}

void ConfigController::HideProgress()
{
    delete m_upload.data();
}

void ConfigController::OnDumpMessage(const QString& text)
{
    // This program downloads no memory image; the text goes to a progress window that is up.
    if (m_upload) {
        m_upload->setUploadText(text);
        m_upload->repaint();
    }
}

void ConfigController::InstrumentInformation(bool save)
{
    if (RefuseWhileBusy())
        return;
    if (save) {
        // The suffix box's text is the suffix, also when the box still has the focus.
        m_app.FactoryRecordSuffix = m_host.SuffixText();
        if (!SettingsCsv::SuffixIsSafe(m_app.FactoryRecordSuffix)) {
            platform::MessageBoxes::Show(modMain::GetMessage(5382), modMain::AppTitle(), platform::MsgIcon::Critical,
                                         platform::MsgButtons::Ok, m_host.DialogParent());
            m_host.FocusSuffix();
            return;
        }
    }
    {
        BusyGuard guard(*this);
        ShowProgress(6056, 6004);
        if (DownloadInstrument()) {
            m_host.EnableCommands();
            if (save)
                deviceUpdateLog(m_app.DetectorInstrument());
        }
        HideProgress();
    }
    ClockCheck();
}

bool ConfigController::DetectorRead() const
{
    return m_source.ReadInConnection(m_link.ConnectionId());
}

bool ConfigController::DownloadInstrument()
{
    clsInstrument& d = m_app.DetectorInstrument();
    const quint64 connection = m_link.ConnectionId();
    // The read replaces whatever a master file put on the page.
    if (ReadInto(d, [this] { m_host.ApplyGasMask(); })) {
        // A read that spans a reconnect may hold two detectors' values: it stands for neither.
        if (m_link.ConnectionId() == connection)
            m_source.Read(d, connection);
        else
            m_source.Cleared(d);
        return true;
    }
    // The object now holds part of a read: Update must wait for a whole one (or a fresh import).
    m_source.Cleared(d);
    m_host.EnableCommands();
    return false;
}

bool ConfigController::ReadInto(clsInstrument& d, const std::function<void()>& settingsRead)
{
    if (!m_link.Connected()) {
        m_host.AddInfo(modMain::GetMessage(5417), ConfigHost::kRed);
        m_link.AddLog(modMain::GetMessage(5522, {clsSerialLog::NowText()}));
        return false;
    }
    m_host.AddInfo(modMain::GetMessage(5414), ConfigHost::kGreen);
    m_link.AddLog(modMain::GetMessage(5517, {clsSerialLog::NowText()}));
    const QDateTime start = QDateTime::currentDateTime();
    if (m_link.GetInstrument(&d)) {
        d.setCommFlags(-1);
        d.setImportFlag(false);
        if (settingsRead)
            settingsRead();
        m_link.GetLatestHistory(&d);
        m_link.GetLatestBumpHistory(&d);
        ShowAdcValues(d);
        m_host.AddInfo(modMain::GetMessage(5415), ConfigHost::kGreen);
        m_link.AddLog(modMain::GetMessage(5519, {clsSerialLog::NowText(), Elapsed(start)}));
        return true;
    }
    if (m_link.Cancel()) {
        m_host.AddInfo(modMain::GetMessage(5462), ConfigHost::kRed);
        m_link.AddLog(modMain::GetMessage(5589, {clsSerialLog::NowText()}));
        return false;
    }
    // A read that fails is a failure, also when the detector answered some of it.
    m_host.AddInfo(modMain::GetMessage(5416), ConfigHost::kRed);
    m_link.AddLog(modMain::GetMessage(5520));
    if (d.FailLine() == QLatin1String("HC,R"))
        m_host.AddInfo(modMain::GetMessage(5590), ConfigHost::kRed);
    m_link.AddLog(modMain::GetMessage(5521, {clsSerialLog::NowText(), Elapsed(start)}));
    return false;
}

void ConfigController::ShowAdcValues(const clsInstrument& instrument)
{
    for (const QString& line : InstrumentReport::AdcValueLines(instrument))
        m_host.AddInfo(line, ConfigHost::kDarkGreen);
}

void ConfigController::ClockCheck()
{
    if (InstrumentReport::ClockIsOff(m_app.DetectorInstrument().SysDateOffset()))
        m_host.AddInfo(modMain::GetMessage(5591), ConfigHost::kRed);
}

void ConfigController::PowerOff()
{
    if (RefuseWhileBusy())
        return;
    if (!Confirmed(5347, 5348))
        return;
    {
        BusyGuard guard(*this, true);
        if (!m_link.Connected()) {
            m_host.AddInfo(modMain::GetMessage(5409), ConfigHost::kRed);
        } else {
            m_host.AddInfo(modMain::GetMessage(5406), ConfigHost::kGreen);
            const bool acknowledged = m_link.BodyPowerOff();

            // The window starts afresh, whatever the detector said.
            clsInstrument& d = m_app.DetectorInstrument();
            d.setCommFlags(0);
            d.setImportFlag(false);
            d.ClearDatas();
            m_source.Cleared(d);
            m_host.StartAfresh();
            // The fresh start empties the log; the outcome stands at its top.
            if (acknowledged)
                m_host.AddInfo(modMain::GetMessage(5407), ConfigHost::kGreen);
            else
                m_host.AddInfo(modMain::GetMessage(5409), ConfigHost::kRed);
        }
    }
    ClockCheck();
}

void ConfigController::Update()
{
    if (RefuseWhileBusy())
        return;
    m_app.FactoryRecordSuffix = m_host.SuffixText();
    UpdateOptions options;
    options.WriteEverySetting = true;
    options.NoSettingsText = 5472;
    options.FailedText = 5470;
    options.Kinds = &m_app.GasTable;
    UpdateSequence(m_link, m_source, *this, options).Run(m_app.DetectorInstrument());
}

bool ConfigController::ReadDetector(clsInstrument& fresh)
{
    BusyGuard guard(*this);
    ShowProgress(6056, 6004);
    const bool read = ReadInto(fresh, {});
    HideProgress();
    return read;
}

void ConfigController::ShowPage()
{
    m_link.setInstrument(&m_app.DetectorInstrument());
    m_host.ApplyGasMask();
    m_host.EnableCommands();
}

QWidget* ConfigController::BoxParent()
{
    return m_host.DialogParent();
}

void ConfigController::Log(const QString& text, Tone tone)
{
    m_host.AddInfo(text, tone == Tone::Progress ? ConfigHost::kGreen : ConfigHost::kRed);
}

void ConfigController::WriteStarted()
{
    m_writeHold = std::make_unique<BusyGuard>(*this);
    ShowProgress(6057, 6001);
    m_link.AddLog(modMain::GetMessage(5535, {clsSerialLog::NowText()}));
}

void ConfigController::WriteEnded()
{
    HideProgress();
    m_writeHold.reset();
}

void ConfigController::Written(const clsInstrument& page)
{
    deviceUpdateLog(page);
}

void ConfigController::DateTimeSet()
{
    if (RefuseWhileBusy())
        return;
    // The clock of the detector the user asked for, and of no other that connects meanwhile.
    const quint64 connection = m_link.ConnectionId();
    if (!Confirmed(5309, 5310))
        return;
    bool done = false;
    {
        BusyGuard guard(*this);
        ShowProgress(6057, 6001);
        m_link.AddLog(modMain::GetMessage(5535, {clsSerialLog::NowText()}));
        m_host.AddInfo(modMain::GetMessage(5428), ConfigHost::kGreen);
        done = m_link.SetDateTime(m_clock ? m_clock() : OleDate::now(), connection);
        if (done) {
            // The detector's clock now is the PC's.
            m_app.DetectorInstrument().setSysDateOffset(OleDate(0.0));
            m_host.AddInfo(modMain::GetMessage(5429), ConfigHost::kGreen);
        } else {
            m_host.AddInfo(modMain::GetMessage(5471), ConfigHost::kRed);
            if (m_link.WriteCrossed())
                m_host.AddInfo(modMain::GetMessage(30807), ConfigHost::kRed);
        }
        HideProgress();
    }
    // The box comes once the commands are given back.
    if (done)
        Inform(modMain::GetMessage(5311), modMain::GetMessage(5312));
}

void ConfigController::Calibration()
{
    if (RefuseWhileBusy())
        return;
    BusyGuard guard(*this);
    // The window starts and stops the live readings itself; each opening reads the detector afresh.
    frmCalibration window(
        m_app, m_session, m_link, [this](const QString& text, const QColor& colour) { m_host.AddInfo(text, colour); },
        m_host.DialogParent());
    window.exec();
}

void ConfigController::deviceUpdateLog(const clsInstrument& instrument)
{
    QString error;
    if (!SettingsCsv::AppendRecord(m_app.AppFolder, m_app.FactoryRecordSuffix, instrument, QDateTime::currentDateTime(),
                                   instrument.BumpSupported(), &error))
        m_host.AddInfo(modMain::GetMessage(5473, {error}), ConfigHost::kRed);
}

} // namespace config
