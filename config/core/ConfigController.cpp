// The read, Update, Date/Time Set and Power Off commands, the settings record a write appends to, and the
// progress window; calibration and the master files have files of their own.
#include "config/core/ConfigController.h"

#include "common/ClockSequence.h"
#include "common/DetectorCheck.h"
#include "common/PowerOffSequence.h"
#include "common/SettingRules.h"
#include "common/SettingsFileFormat.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/FunctionSettings.h"
#include "config/core/InstrumentReport.h"
#include "config/core/modMain.h"
#include "config/core/SettingsCsv.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsPage.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"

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

ConfigController::~ConfigController() = default;

bool ConfigController::RefuseWhileBusy()
{
    if (!m_busy)
        return false;
    m_host.AddInfo(modMain::GetMessage(30643), InfoLine::Failure);
    return true;
}

void ConfigController::ShowProgress(int captionNumber, int labelNumber)
{
    m_host.OpenProgress(modMain::GetMessage(captionNumber), modMain::GetMessage(labelNumber));
    m_progressShown = true;
}

void ConfigController::HideProgress()
{
    if (m_progressShown)
        m_host.CloseProgress();
    m_progressShown = false;
}

void ConfigController::OnDumpMessage(const QString& text)
{
    // This program downloads no memory image; the text goes to a progress window that is up.
    if (m_progressShown)
        m_host.SetProgressText(text);
}

void ConfigController::ReadSettingsFile()
{
    // A line that cannot be taken costs only its own setting, and the user is told which and why.
    QStringList skipped;
    modMain::ReadSettingsFile(m_app.AppFolder, m_app, &skipped);
    for (const QString& line : skipped)
        m_host.AddInfo(line, InfoLine::Failure);
}

void ConfigController::OpenPage()
{
    m_link.AddLog(modMain::GetMessage(5541, {clsSerialLog::DateTimeText(QDateTime::currentDateTime())}));
    m_master.SetChangeFlags(false);
    m_master.setImportFlag(false);
    m_detector.SetChangeFlags(true);
    m_detector.setImportFlag(true);
    m_link.setInstrument(&m_detector);
    m_link.setStatus(uclNvif::StatusDone);
}

std::optional<QString> ConfigController::ApplyValueEdit(int gas, int col, const QString& text, QString* why)
{
    if (PageStandsForNone())
        return std::nullopt;
    return SettingsPage::ApplyValueEdit(m_detector, gas, col, text, why);
}

bool ConfigController::StoreIdentity(int index, const QString& text)
{
    return !PageStandsForNone() && SettingsPage::StoreIdentity(m_detector, index, text);
}

void ConfigController::SwitchGasOff(int gas, const std::array<bool, 4>& ticked)
{
    if (!PageStandsForNone())
        SettingsPage::SwitchGasOff(m_detector, gas, ticked);
}

void ConfigController::SwitchGasOn(int gas, const GasTableRow& row)
{
    if (!PageStandsForNone())
        SettingsPage::SwitchGasOn(m_app, m_detector, gas, row);
}

bool ConfigController::ApplyFunctionSettings(const clsInstrument& edited)
{
    if (!m_source.HasSettings())
        return false;
    FunctionSettings::CopyInstrument(m_detector, edited, FunctionSettings::CopyMode::ChangedItems);
    return true;
}

bool ConfigController::RefuseWithoutSettings(int captionNumber)
{
    if (m_source.HasSettings())
        return false;
    m_host.AddInfo(modMain::GetMessage(5476, {modMain::GetMessage(captionNumber)}), InfoLine::Failure);
    return true;
}

bool ConfigController::MaySwitchGasOff(int gas) const
{
    return SettingRules::MaySwitchOff(m_app.GasLocked, gas);
}

void ConfigController::ShowChangedPage()
{
    SettingRules::SwitchLockedGasesOn(m_detector, m_app.GasLocked);
    m_host.ShowPage();
}

void ConfigController::InstrumentInformation(bool save)
{
    if (RefuseWhileBusy())
        return;
    if (save) {
        // The suffix box's text is the suffix, also when the box still has the focus.
        if (!TakeSuffix())
            return;
        if (!SettingsCsv::SuffixIsSafe(m_app.FactoryRecordSuffix)) {
            m_host.Refuse(modMain::GetMessage(5382), modMain::AppTitle());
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
                deviceUpdateLog(m_detector);
        }
        HideProgress();
    }
    ClockCheck();
}

bool ConfigController::DetectorRead() const
{
    return m_source.ReadInConnection(m_link.ConnectionId());
}

bool ConfigController::PageShowsSettings() const
{
    return SettingsPage::ShowsSettings(m_link.status(), m_detector);
}

bool ConfigController::DownloadInstrument()
{
    clsInstrument& d = m_detector;
    // The read replaces whatever a master file put on the page; it stands for the detector read (ReadInto
    // keeps nothing of a read that does not).
    if (ReadInto(d, [this, &d] {
            m_source.Read(d, m_link.ConnectionId());
            ShowChangedPage();
        }))
        return true;
    // The object now holds part of a read: Update must wait for a whole one (or a fresh import).
    m_source.Cleared(d);
    m_host.EnableCommands();
    return false;
}

bool ConfigController::ReadInto(clsInstrument& d, const std::function<void()>& settingsRead)
{
    if (!m_link.Connected()) {
        m_host.AddInfo(modMain::GetMessage(5417), InfoLine::Failure);
        m_link.AddLog(modMain::GetMessage(5522, {clsSerialLog::NowText()}));
        return false;
    }
    m_host.AddInfo(modMain::GetMessage(5414), InfoLine::Progress);
    m_link.AddLog(modMain::GetMessage(5517, {clsSerialLog::NowText()}));
    const QDateTime start = QDateTime::currentDateTime();
    const DetectorCheck::ReadStart begun = DetectorCheck::StartRead(m_link);
    if (m_link.GetInstrument(&d)) {
        m_link.GetLatestHistory(&d);
        m_link.GetLatestBumpHistory(&d);
        // Nothing the read gave is shown or kept unless one detector gave all of it.
        const DetectorCheck::ReadVerdict verdict = DetectorCheck::EndRead(m_link, begun, d);
        if (!verdict.Stands()) {
            m_host.AddInfo(modMain::GetMessage(5416), InfoLine::Failure);
            m_host.AddInfo(verdict.Text, InfoLine::Failure);
            m_link.AddLog(verdict.Text);
            m_link.AddLog(modMain::GetMessage(5520));
            m_link.AddLog(modMain::GetMessage(5521, {clsSerialLog::NowText(), Elapsed(start)}));
            return false;
        }
        d.setCommFlags(-1);
        d.setImportFlag(false);
        if (settingsRead)
            settingsRead();
        ShowAdcValues(d);
        m_host.AddInfo(modMain::GetMessage(5415), InfoLine::Progress);
        m_link.AddLog(modMain::GetMessage(5519, {clsSerialLog::NowText(), Elapsed(start)}));
        return true;
    }
    if (m_link.Cancel()) {
        m_host.AddInfo(modMain::GetMessage(5462), InfoLine::Failure);
        m_link.AddLog(modMain::GetMessage(5589, {clsSerialLog::NowText()}));
        return false;
    }
    // A read that fails is a failure, also when the detector answered some of it.
    m_host.AddInfo(modMain::GetMessage(5416), InfoLine::Failure);
    // Another detector answered after a silence in the read: it stands for neither, and says so.
    if (const QString why = DetectorCheck::ReadKeptBack(m_link, begun); !why.isEmpty()) {
        m_host.AddInfo(why, InfoLine::Failure);
        m_link.AddLog(why);
    }
    m_link.AddLog(modMain::GetMessage(5520));
    if (DetectorCheck::ClockImproper(m_link, begun))
        m_host.AddInfo(modMain::GetMessage(5590), InfoLine::Failure);
    m_link.AddLog(modMain::GetMessage(5521, {clsSerialLog::NowText(), Elapsed(start)}));
    return false;
}

void ConfigController::ShowAdcValues(const clsInstrument& instrument)
{
    for (const QString& line : InstrumentReport::AdcValueLines(instrument))
        m_host.AddInfo(line, InfoLine::Values);
}

void ConfigController::ClockCheck()
{
    if (InstrumentReport::ClockIsOff(m_detector.SysDateOffset()))
        m_host.AddInfo(modMain::GetMessage(5591), InfoLine::Failure);
}

void ConfigController::PowerOff()
{
    if (RefuseWhileBusy())
        return;
    std::unique_ptr<BusyGuard> guard;
    PowerOffSequence::Program program;
    program.Hold = [this, &guard] { guard = std::make_unique<BusyGuard>(*this, true); };
    program.Released = [this](bool) {
        // The program starts afresh, as at its load, whatever the detector said: the settings file keeps
        // the window as it is and is read again over the start-up defaults, the page opens blank. The
        // fresh start empties the log; the outcome follows at its top.
        m_detector.setCommFlags(0);
        m_detector.setImportFlag(false);
        m_detector.ClearDatas();
        // The page stands for no detector now: its cells stay read-only until a read or a master file.
        m_source.Cleared(m_detector);
        m_host.SaveSettings();
        modMain::InitDefaults(m_app);
        m_host.ResetWindow();
        ReadSettingsFile();
        m_host.ApplySettings();
        OpenPage();
        m_host.ShowPage();
        m_host.OpenLinkPort();
    };
    program.GiveBack = [&guard](PowerOffSequence::Result) { guard.reset(); };
    using Result = PowerOffSequence::Result;
    const Result result = PowerOffSequence(m_link, *this, m_source, 5409).Run(program);
    // Declined, or refused by a detector that stays as it was: nothing more is told.
    if (result == Result::Declined || result == Result::Refused)
        return;
    ClockCheck();
}

bool ConfigController::TakeSuffix()
{
    const QString suffix = m_host.SuffixText();
    if (!::modMain::SettingsFormat::ValueReadsBack(suffix)) {
        m_host.Refuse(modMain::GetMessage(::modMain::SettingsFormat::kValueNotKeptText), modMain::AppTitle());
        m_host.FocusSuffix();
        return false;
    }
    m_app.FactoryRecordSuffix = suffix;
    return true;
}

void ConfigController::Update()
{
    if (RefuseWhileBusy() || !TakeSuffix())
        return;
    UpdateOptions options;
    options.WriteEverySetting = true;
    options.NoSettingsText = 5472;
    options.FailedText = 5470;
    options.Kinds = &m_app.GasTable;
    UpdateSequence(m_link, m_source, *this, options).Run(m_detector);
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
    m_link.setInstrument(&m_detector);
    ShowChangedPage();
    m_host.EnableCommands();
}

void ConfigController::Refuse(const QString& text, const QString& title)
{
    m_host.Refuse(text, title);
}

bool ConfigController::Ask(const QString& text, const QString& title)
{
    return m_host.Ask(text, title);
}

void ConfigController::Inform(const QString& text, const QString& title)
{
    m_host.Inform(text, title);
}

void ConfigController::Log(const QString& text, Tone tone)
{
    m_host.AddInfo(text, tone == Tone::Progress ? InfoLine::Progress : InfoLine::Failure);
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
    ClockSequence(m_link, *this, m_source, 5471).Run(m_detector, m_clock);
}

void ConfigController::deviceUpdateLog(const clsInstrument& instrument)
{
    QString error;
    if (!SettingsCsv::AppendRecord(m_app.AppFolder, m_app.FactoryRecordSuffix, instrument, QDateTime::currentDateTime(),
                                   instrument.BumpSupported(), &error))
        m_host.AddInfo(modMain::GetMessage(5473, {error}), InfoLine::Failure);
}

} // namespace config
