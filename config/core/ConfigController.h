// The configuration program's work with the connected detector and with master files: Instrument Information
// and Information Get & Save, Update with its fresh read, Date/Time Set, Power Off, Calibration with its Zero
// and Span, and Load, Store and Compare master. It holds what the program edits: the detector's settings as
// the page shows them, the loaded master's, and which read the page rests on. The main window's buttons drive
// it; what it needs of the window goes through ConfigHost. It opens no window itself.
#pragma once

#include "common/CommandStops.h"
#include "common/PageSource.h"
#include "common/UpdateSequence.h"
#include "config/core/CalibrationRules.h"
#include "instrument/clsInstrument.h"
#include "instrument/OleDate.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class uclNvif;
struct GasTableRow;

namespace config {

struct ConfigContext;
class ConfigSession;

// What a line of the information log says; the window gives each kind its colour.
enum class InfoLine
{
    Progress,  // a step begun or done
    Failure,   // a refusal, a failure, a value out of order
    Values,    // values the detector reported (its A/D converter)
    Match,     // the master and the detector agree
    Connected, // a detector connected
    Message,   // a message of the detector or the link
};

// What the commands need of the window that drives them. The window answers (a file, a text, Yes or No),
// so the commands ask through an interface rather than signals.
class ConfigHost
{
public:
    // Appends one line to the information log.
    virtual void AddInfo(const QString& text, InfoLine kind) = 0;
    // A box: a refusal (critical), a question (Yes/No; true for Yes), a completion (information).
    virtual void Refuse(const QString& text, const QString& title) = 0;
    virtual bool Ask(const QString& text, const QString& title) = 0;
    virtual void Inform(const QString& text, const QString& title) = 0;
    // The progress window of a command: opened with its caption and line, given another line, closed.
    virtual void OpenProgress(const QString& caption, const QString& text) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    virtual void CloseProgress() = 0;
    // The master file the user chose to load (save false) or store; empty: none.
    virtual QString ChooseMasterFile(bool save) = 0;
    // The suffix box's text as it stands, also while the box still has the focus; the focus to the box.
    virtual QString SuffixText() const = 0;
    virtual void FocusSuffix() = 0;
    // The page shows the detector's settings again, the suffix box the record suffix.
    virtual void ShowPage() = 0;
    // The commands follow the link and the page.
    virtual void EnableCommands() = 0;
    // Compare Master may be used from now on.
    virtual void EnableCompareMaster() = 0;
    // The window's commands out of reach while one runs (with the hourglass if asked), or given back.
    virtual void HoldCommands(bool held, bool hourglass) = 0;
    // The calibration window, until the user returns from it; its buttons run Zero and Span.
    virtual void OpenCalibration() = 0;
    // The settings file written with the window's size and the port as they are now.
    virtual void SaveSettings() = 0;
    // The lamps, the clock and the information log as at the load.
    virtual void ResetWindow() = 0;
    // The window takes the display font and the record suffix of the settings as they are now.
    virtual void ApplySettings() = 0;
    // The link's port opened again as at the load; a box says why it cannot be.
    virtual void OpenLinkPort() = 0;

protected:
    ~ConfigHost() = default;
};

class ConfigController : public QObject, private UpdateHost
{
    Q_OBJECT
public:
    ConfigController(ConfigContext& app, ConfigSession& session, uclNvif& link, ConfigHost& host);
    ~ConfigController() override;

    // Each command returns when it has ended. A command asked for while another runs is refused.
    // Instrument Information; with save, Information Get & Save (the settings record gets the read).
    void InstrumentInformation(bool save);
    void PowerOff();
    void Update();
    void DateTimeSet();
    // The calibration window with the detector's live readings on, until the user returns from it.
    void Calibration();
    // Master files: Load local file, Store local file, Compare Master.
    void LoadMasterFile();
    void StoreMasterFile();
    void CompareWithMaster();

    // The calibration window's work. The gases it offers: the detector's gases and auto-calibration
    // concentrations read afresh into gases (cleared first); a read that fails leaves them empty or unset.
    void ReadCalibrationGases(clsInstrument& gases);
    // Whether the detector completed a calibration, and for each gas whether it passed; when it did not, why
    // (the information log has it too; empty when the link could not say).
    struct CalibrationResult
    {
        bool Done = false;
        CalibrationRules::GasFlags Passed{};
        QString Stop;
    };
    // Zero calibration of every gas, whatever the selection. Both calibrations go only to the detector whose
    // gases the calibration window read.
    CalibrationResult Zero();
    // Span calibration of the selected gases; the detector's newest calibration record follows into the page.
    CalibrationResult Span(const CalibrationRules::GasFlags& selection);

    // The settings file read over what the context holds (at the load, and after a power-off); the log says
    // which lines it could not take.
    void ReadSettingsFile();
    // The page opens for editing, as at the start: the serial log notes it, every setting of the detector's
    // object is to be written, the master's flags are cleared, and the link works on the page's object.
    void OpenPage();

    // A command runs.
    bool Busy() const { return m_busy; }
    // A command asked for while another runs: refused, and the log says why.
    bool RefuseWhileBusy();
    // The suffix box's text becomes the suffix when the settings file can keep it; otherwise it is refused,
    // the rule told and the focus put on the box.
    bool TakeSuffix();

    // What the program edits: the detector's settings as read, edited and written back, and the settings
    // of the master file loaded last. Only the controller's methods change them.
    const clsInstrument& Detector() const { return m_detector; }

    // The page's edits of the detector's settings, by the settings page's rules (SettingsPage); an emptied
    // page takes none of its cells (nullopt, false, nothing changed).
    void SetInterval(qint16 seconds) { m_detector.setIntervals(seconds); }
    std::optional<QString> ApplyValueEdit(int gas, int col, const QString& text, QString* why);
    bool StoreIdentity(int index, const QString& text);
    void SwitchGasOff(int gas, const std::array<bool, 4>& ticked);
    void SwitchGasOn(int gas, const GasTableRow& row);
    // The function-settings dialog's edit copy after OK: the items flagged in it are copied into the
    // detector's settings, raising their flags there, for the next Update. A page that rests on no read or
    // master file takes none of them (false).
    bool ApplyFunctionSettings(const clsInstrument& edited);
    // Detail Settings and Store local file work on a page a read or a master file filled: on any other (the
    // blank page, one a Power Off or a failed read left) the command is refused, and the log says why;
    // captionNumber names the command.
    bool RefuseWithoutSettings(int captionNumber);
    // Whether the user may switch the gas off: a locked gas stays on.
    bool MaySwitchGasOff(int gas) const;
    const clsInstrument& Master() const { return m_master; }
    // Where the page's values came from.
    const PageSource& Source() const { return m_source; }
    // The page rests on a read of the detector connected now, in this connection.
    bool DetectorRead() const;
    // The page shows settings: a detector is linked and the page was read or imported.
    bool PageShowsSettings() const;
    // No read and no master file fills the page (none yet, a read that stood for neither, a Power Off emptied
    // it): it stands for no detector, and what is typed on it would belong to none, so it takes no edits.
    bool PageStandsForNone() const { return !m_source.HasSettings(); }

    // The PC's clock that Date/Time Set sets the detector's to; empty: the system clock.
    void setClock(std::function<OleDate()> clock) { m_clock = std::move(clock); }

private:
    class BusyGuard;
    // Tests lay out a page as a read or a load would leave it.
    friend struct PageSetup;

    bool DownloadInstrument();
    // Reads the connected detector into target (settings, latest calibration and bump test), with the
    // read's lines in both logs. False when the detector is not connected or the read failed.
    // settingsRead runs once the settings are in, before the latest calibration and bump test.
    bool ReadInto(clsInstrument& target, const std::function<void()>& settingsRead);
    void ShowAdcValues(const clsInstrument& instrument);
    void ClockCheck();
    // Appends the instrument's settings to the settings record file; the log says when it could not.
    void deviceUpdateLog(const clsInstrument& instrument);
    // The page object changed: locked gases on, then the page shows it.
    void ShowChangedPage();
    // Zero (every gas) or span (of the selection), through the route every changing command takes: only to
    // the detector the page was read from, made sure of before and at its end; why it stopped in the result.
    CalibrationResult Calibrate(bool span, const CalibrationRules::GasFlags& selection);

    // What Update shows (UpdateHost): the fresh read under the progress window, the page, boxes, log lines,
    // the write under the progress window with the commands held, and the settings record of a write.
    bool ReadDetector(clsInstrument& fresh) override;
    void ShowPage() override;
    void Refuse(const QString& text, const QString& title) override;
    bool Ask(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;
    void Log(const QString& text, Tone tone) override;
    void WriteStarted() override;
    void WriteEnded() override;
    void Written(const clsInstrument& page) override;

    // The progress window of a command.
    void ShowProgress(int captionNumber, int labelNumber);
    void HideProgress();
    void OnDumpMessage(const QString& text);

    ConfigContext& m_app;
    ConfigSession& m_session;
    uclNvif& m_link;
    ConfigHost& m_host;
    clsInstrument m_detector{clsInstrument::Variant::Config};
    clsInstrument m_master{clsInstrument::Variant::Config};
    PageSource m_source; // where the page's values came from
    std::function<OleDate()> m_clock;
    // The connection the calibration window read its gases in; none: the calibrations go to the detector
    // connected when they start.
    std::optional<quint64> m_calibrationConnection;
    bool m_busy = false;
    bool m_progressShown = false;
    std::unique_ptr<BusyGuard> m_writeHold; // the commands held while a write runs
};

// Keeps the window's commands out of reach while one runs, and gives them back on every way out.
class ConfigController::BusyGuard
{
public:
    explicit BusyGuard(ConfigController& controller, bool hourglass = false)
        : m_controller(controller), m_hourglass(hourglass)
    {
        if (controller.m_busy)
            return;
        m_acquired = true;
        controller.m_busy = true;
        controller.m_host.HoldCommands(true, m_hourglass);
    }
    ~BusyGuard()
    {
        if (!m_acquired)
            return;
        m_controller.m_host.HoldCommands(false, m_hourglass);
        m_controller.m_busy = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    ConfigController& m_controller;
    bool m_acquired = false;
    bool m_hourglass = false;
};

} // namespace config
