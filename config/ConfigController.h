// The configuration program's work with the connected detector and with master files: Instrument Information
// and Information Get & Save, Update with its fresh read, Date/Time Set, Power Off, Calibration, and Load,
// Store and Compare master. The main window's buttons drive it; what it needs of the window goes through
// ConfigHost.
#pragma once

#include "common/PageSource.h"
#include "common/forms/UpdateBoxes.h"
#include "instrument/OleDate.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsInstrument;
class frmUpload;
class uclNvif;

namespace config {

struct ConfigContext;
class ConfigSession;

// What the commands need of the window that drives them.
class ConfigHost
{
public:
    // Colours of the information log.
    static inline const QColor kBlue{0, 0, 255};
    static inline const QColor kGreen{0, 192, 0};
    static inline const QColor kDarkBlue{0, 0, 192};
    static inline const QColor kRed{255, 0, 0};
    static inline const QColor kBrightGreen{0, 255, 0};
    static inline const QColor kDarkGreen{0, 128, 64};

    // Appends one line in its colour to the information log.
    virtual void AddInfo(const QString& text, const QColor& colour) = 0;
    // The parent of the message boxes and windows the commands open.
    virtual QWidget* DialogParent() = 0;
    // The master file the user chose to load (save false) or store; empty: none.
    virtual QString ChooseMasterFile(bool save) = 0;
    // The suffix box's text as it stands, also while the box still has the focus; the focus to the box.
    virtual QString SuffixText() const = 0;
    virtual void FocusSuffix() = 0;
    // The page shows the detector's object again, its locked gases enabled.
    virtual void ApplyGasMask() = 0;
    // The commands follow the link and the page.
    virtual void EnableCommands() = 0;
    // A master file was loaded: it may be compared from now on.
    virtual void MasterLoaded() = 0;
    // The window's commands out of reach while one runs (with the hourglass if asked), or given back.
    virtual void HoldCommands(bool held, bool hourglass) = 0;
    // The detector was powered off: the window starts afresh, as at its load.
    virtual void StartAfresh() = 0;

protected:
    ~ConfigHost() = default;
};

class ConfigController : public QObject, private UpdateBoxes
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
    void Calibration();
    // Master files: Load local file, Store local file, Compare Master.
    void LoadMasterFile();
    void StoreMasterFile();
    void CompareWithMaster();

    // A command runs.
    bool Busy() const { return m_busy; }
    // A command asked for while another runs: refused, and the log says why.
    bool RefuseWhileBusy();

    // Where the page's values came from.
    const PageSource& Source() const { return m_source; }
    // The page rests on a read of the detector connected now, in this connection.
    bool DetectorRead() const;

    // The PC's clock that Date/Time Set sets the detector's to; empty: the system clock.
    void setClock(std::function<OleDate()> clock) { m_clock = std::move(clock); }

private:
    class BusyGuard;

    bool DownloadInstrument();
    // Reads the connected detector into target (settings, latest calibration and bump test), with the
    // read's lines in both logs. False when the detector is not connected or the read failed.
    // settingsRead runs once the settings are in, before the latest calibration and bump test.
    bool ReadInto(clsInstrument& target, const std::function<void()>& settingsRead);
    void ShowAdcValues(const clsInstrument& instrument);
    void ClockCheck();
    // Appends the instrument's settings to the settings record file; the log says when it could not.
    void deviceUpdateLog(const clsInstrument& instrument);
    // The user answered Yes to the question.
    bool Confirmed(int prompt, int title);

    // What Update shows (UpdateHost): the fresh read under the progress window, the page, boxes, log lines,
    // the write under the progress window with the commands held, and the settings record of a write.
    bool ReadDetector(clsInstrument& fresh) override;
    void ShowPage() override;
    QWidget* BoxParent() override;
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
    QPointer<frmUpload> m_upload;
    std::function<OleDate()> m_clock;
    bool m_busy = false;
    PageSource m_source; // where the page's values came from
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
