// The read, write, power-off and calibration commands, the settings record they append to and the progress
// window.
#include "config/ConfigController.h"

#include "common/SettingRules.h"
#include "common/forms/frmUpload.h"
#include "config/ConfigContext.h"
#include "config/ConfigSession.h"
#include "config/InstrumentReport.h"
#include "config/SettingsCsv.h"
#include "config/SettingsPage.h"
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
    return platform::MessageBoxes::Show(modMain::GetMessage(prompt), modMain::GetMessage(title),
                                        platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        m_host.DialogParent()) == platform::MsgResult::Yes;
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

bool ConfigController::DownloadInstrument()
{
    clsInstrument& d = m_app.DetectorInstrument();
    // The read replaces whatever a master file put on the page.
    if (ReadDetector(d, [this] { m_host.ApplyGasMask(); })) {
        m_source.Read(d);
        return true;
    }
    // The object now holds part of a read: Update must wait for a whole one (or a fresh import).
    m_source.Cleared(d);
    m_host.EnableCommands();
    return false;
}

bool ConfigController::ReadDetector(clsInstrument& d, const std::function<void()>& settingsRead)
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

bool ConfigController::ReadBeforeUpdate()
{
    BusyGuard guard(*this);
    ShowProgress(6056, 6004);
    clsInstrument& d = m_app.DetectorInstrument();
    // What the user typed and the master file set, counted before the read replaces the page.
    const PageSource::Carried carried = m_source.Carry(d);
    clsInstrument fresh(clsInstrument::Variant::Config);
    bool read = ReadDetector(fresh, {});
    if (read) {
        // The gas kinds the page carries over change this detector's gas types only to kinds its channels
        // offer: judged on what the write would hold, against the detector as just read.
        clsInstrument laid = fresh;
        for (const auto* cells : {&carried.Master, &carried.Edited})
            for (const SettingCell& cell : *cells)
                if (cell.Item == SettingItem::GasInfo)
                    PageSource::CopyCell(cell, laid, d);
        if (const int g = SettingRules::FirstGasNotOffered(laid, m_app.GasTable, &fresh); g >= 0) {
            const QString gas = (laid.GasName(g).trimmed() + QLatin1Char(' ') + laid.GasUnit(g).trimmed()).trimmed();
            QStringList offered;
            for (const SettingRules::GasKind& k : SettingRules::OfferedKinds(m_app.GasTable, &fresh, g))
                offered << (k.Name + QLatin1Char(' ') + k.Unit).trimmed();
            m_host.AddInfo(modMain::GetMessage(30751, {g + 1, gas, offered.join(modMain::GetMessage(30762))}),
                           ConfigHost::kRed);
            read = false;
        }
    }
    if (read) {
        m_source.Read(fresh);
        m_source.LayOver(carried, fresh, d);
        d = fresh;
        m_link.setInstrument(&d);
        m_link.setStatus(uclNvif::StatusDone);
        m_host.ApplyGasMask();
        m_host.EnableCommands();
    }
    HideProgress();
    return read;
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
    // The blank page, or one left half-filled by a failed read, would overwrite the detector with nothing
    // real; a read of it or an imported master file may be written.
    if (!m_source.HasSettings() || !m_link.Connected()) {
        m_host.AddInfo(modMain::GetMessage(5472), ConfigHost::kRed);
        return;
    }
    // A page that does not rest on a read of this detector in this connection (a master loaded without a
    // read, a detector connected since the read) is read afresh first: the detector keeps its identity and
    // every value neither the master file nor the user set.
    const bool readAfresh = !m_source.ReadInThisConnection();
    if (readAfresh && !ReadBeforeUpdate())
        return;
    clsInstrument& d = m_app.DetectorInstrument();
    d.SetChangeFlags(true);
    // The identity just read is this detector's own: it is written back only when the user typed another.
    if (readAfresh) {
        d.setChange_SerialNo(m_source.Carries(SettingItem::SerialNo));
        d.setChange_DummySerial(m_source.Carries(SettingItem::DummySerial));
    }
    bool inOrder = true;
    bool autoCal = true;
    bool anyGas = false;
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        inOrder = SettingsPage::CheckAlarmOrder(d, g) && inOrder;
        autoCal = modMain::CheckAutoCalRange(m_app, g, d.AutoCalib(g)) && autoCal;
        anyGas = anyGas || d.GasEnabled(g);
    }
    const auto refuse = [this](int prompt, int title) {
        platform::MessageBoxes::Show(modMain::GetMessage(prompt), modMain::GetMessage(title),
                                     platform::MsgIcon::Critical, platform::MsgButtons::Ok, m_host.DialogParent());
    };
    if (!inOrder)
        return refuse(5361, 5362);
    if (!autoCal)
        return refuse(5380, 5381);
    if (!anyGas)
        return refuse(5365, 5366);
    if (!Confirmed(5309, 5310))
        return;

    m_app.FactoryRecordSuffix = m_host.SuffixText();
    RunWrite([&] { return m_link.SetInstrument(&d); }, [&] { deviceUpdateLog(d); },
             [this] {
                 m_host.AddInfo(modMain::GetMessage(5470), ConfigHost::kRed);
                 // Which setting the detector refused, and what it took before it.
                 if (const QString refusal = InstrumentReport::WriteRefusal(m_link.LastWrite()); !refusal.isEmpty())
                     m_host.AddInfo(refusal, ConfigHost::kRed);
             });
}

void ConfigController::DateTimeSet()
{
    if (RefuseWhileBusy())
        return;
    if (!Confirmed(5309, 5310))
        return;
    RunWrite([this] { return m_link.SetDateTime(m_clock ? m_clock() : OleDate::now()); },
             // The detector's clock now is the PC's.
             [this] { m_app.DetectorInstrument().setSysDateOffset(OleDate(0.0)); },
             [this] { m_host.AddInfo(modMain::GetMessage(5471), ConfigHost::kRed); });
}

void ConfigController::RunWrite(const std::function<bool()>& write, const std::function<void()>& written,
                                const std::function<void()>& failed)
{
    bool done = false;
    {
        BusyGuard guard(*this);
        ShowProgress(6057, 6001);
        m_link.AddLog(modMain::GetMessage(5535, {clsSerialLog::NowText()}));
        m_host.AddInfo(modMain::GetMessage(5428), ConfigHost::kGreen);
        done = write();
        if (done) {
            written();
            m_host.AddInfo(modMain::GetMessage(5429), ConfigHost::kGreen);
        } else {
            failed();
        }
        HideProgress();
    }
    // The box comes once the commands are given back.
    if (done) {
        platform::MessageBoxes::Show(modMain::GetMessage(5311), modMain::GetMessage(5312),
                                     platform::MsgIcon::Information, platform::MsgButtons::Ok, m_host.DialogParent());
    }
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
