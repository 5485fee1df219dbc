// The configuration program's main window: link lamps and clocks, the information log, the read, write and
// setting commands, and the settings page of the connected detector. The commands' work and what they edit
// lie in ConfigController, which the buttons drive; the rules that need no window live beside it
// (MainWindowLayout, CommandStates, SettingsPage); the handlers here are thin.
#pragma once

#include "config/core/ConfigController.h"
#include "instrument/OleDate.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class GasTable;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class clsInstrument;
class frmUpload;
class uclNvif;

namespace platform {
class Grid;
class LampShape;
} // namespace platform

namespace config {

struct ConfigContext;
class ConfigSession;

class frmMain : public QMainWindow, private ConfigHost
{
    Q_OBJECT
public:
    // The window's least size while the user drags its border (twips).
    static constexpr int kMinWidthTwips = 11640;
    static constexpr int kMinHeightTwips = 8250;
    // The information-log line of a close refused while a command runs.
    static constexpr int kCloseRefusedText = 30202;

    // Load: start-up values, the settings file, captions, the link and its port, the window's size, the
    // serial logs. The link is this machine's serial port (tests point NIVORA_SERIAL_PORT at a simulator).
    frmMain(ConfigContext& app, ConfigSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    uclNvif& Link() const { return *m_link; }
    // What the page shows, and the master file loaded last (the controller's, which takes the page's edits).
    const clsInstrument& Detector() const { return m_controller->Detector(); }
    // The controller the window drives: its commands and what they edit.
    ConfigController& Controller() { return *m_controller; }
    const clsInstrument& Master() const { return m_controller->Master(); }

    // Activation: the first one after the load opens the settings page for editing (ConfigController::OpenPage,
    // as a power-off does again) and fills it; every one lays the window out.
    void Activate();

    // Appends one line in the colour of its kind to the information log, whatever the user has selected there.
    void AddInfo(const QString& text, InfoLine kind) override;
    QString InfoLogText() const;

    // What the user typed and has not left yet goes into Detector: the identity boxes (a text the
    // filter refuses is said and put back, as on leaving the box) and an open grid cell. False when the
    // grid refused the cell's text: its editor stays open with it, a box names the rule it breaks, and the
    // command that asked does not act.
    // Every command of the window calls it first; while a command runs it leaves the page alone.
    bool CommitEdits();

    // Commands: cmdDown 1 Instrument Information, 4 Power Off, 5 Information Get & Save; cmdOption 0
    // Update, 1 Date/Time Set, 2 Calibration. Each returns when it has ended. A command asked for while
    // another runs is refused (see ConfigController).
    void cmdDown_Click(int index);
    void cmdOption_Click(int index);
    // Master files: Load local file, Store local file, Compare Master.
    void cmdImportSetting_Click();
    void cmdExportSetting_Click();
    void cmdCompareMaster_Click();
    // Factory Setting: the function-settings dialog on Detector, then the page shows what it changed.
    void cmdFactorySetting_Click();
    bool Busy() const { return m_controller->Busy(); }

    // Settings page.
    void ShowSettings();
    void MarkOptionErrors();
    void EnableCommands() override;
    void ResetSuffix();

    // The page rests on a read of the detector connected now, in this connection.
    bool DetectorRead() const { return m_controller->DetectorRead(); }
    // The page holds a master file imported since the last read or power off.
    bool MasterImported() const { return m_controller->Source().MasterImported(); }
    // Update may start: the page was read from a detector or imported from a master file, never the blank
    // page of the first start. What it writes rests on a read of the connected detector (see Update).
    bool SettingsToWrite() const { return m_controller->Source().HasSettings(); }

    // Hooks of the modal dialogs this window opens, so that tests can answer them; empty: the dialog.
    // The gas choice returns the chosen alternative of the channel among those offered, or nothing for Cancel.
    using GasChoice = std::function<std::optional<int>(int channel, const GasTable& offered)>;
    void setGasChoice(GasChoice choice) { m_gasChoice = std::move(choice); }
    // The PC's clock that "Date/Time" sets the detector's to; empty: the system clock.
    void setClock(std::function<OleDate()> clock) { m_controller->setClock(std::move(clock)); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Building the designed window (frmMainForm.cpp).
    void BuildForm();
    // The three command frames with their buttons, and the identity fields above the settings grid.
    void BuildCommandFrames(QWidget* central);
    void BuildIdentityFields();
    QPushButton* Button(QWidget* parent, const QString& name);

    // Life cycle (frmMain.cpp).
    void Load();
    void ClockTick();
    void ConnectLink();
    void OnConnect();
    void OnDensty(float gas1, float gas2, float gas3, float gas4);
    void OnDisconnect();
    void OnIrDAError(qint16 errorNumber);

    // Layout, captions, input filters (frmMainLayout.cpp).
    void LayOut();
    void LoadCaptions();
    void IdValidate(int index);
    // An identity text refused: the information log says why.
    void SayIdRefused(int index, const QString& text);
    void SuffixValidate();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Settings page and grid (frmMainSettings.cpp).
    void SetUpGrid();
    // The page's fields and grid from the detector's settings, the grid's edit handlers standing still.
    void FillPage();
    void cmbInterval_Click();
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    std::optional<int> ChooseGas(int channel, const GasTable& offered);

    // What the commands ask of the window (frmMain.cpp).
    void Refuse(const QString& text, const QString& title) override;
    bool Ask(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;
    void OpenProgress(const QString& caption, const QString& text) override;
    void SetProgressText(const QString& text) override;
    void CloseProgress() override;
    QString ChooseMasterFile(bool save) override;
    QString SuffixText() const override;
    void FocusSuffix() override;
    void ShowPage() override;
    void EnableCompareMaster() override;
    void HoldCommands(bool held, bool hourglass) override;
    void OpenCalibration() override;
    void SaveSettings() override;
    void ResetWindow() override;
    void ApplySettings() override;
    void OpenLinkPort() override;

    ConfigContext& m_app;
    ConfigSession& m_session;
    std::unique_ptr<uclNvif> m_link;
    std::unique_ptr<ConfigController> m_controller;
    QPointer<frmUpload> m_upload; // a command's progress window, a window of its own
    QTimer tmrInter;
    GasChoice m_gasChoice;
    bool m_firstActivation = true;
    bool m_gridUpdating = false; // code is filling the grid: its edit handlers stand still
    std::array<bool, 3> m_idEdited{}; // the user changed the identity box since the page filled it or took it
    QString m_masterPath; // the master file either file command chose last
    QString m_clockTag; // the Tag of lblOption(5): the time the clocks last changed together

    // Status frame, log, commands.
    QGroupBox* fraTransStatus = nullptr;
    std::array<platform::LampShape*, 4> shpStatus{};
    std::array<QLabel*, 4> lblStatus{};
    QLabel* lblTitle = nullptr;
    QTextEdit* rtbLog = nullptr;
    std::array<QGroupBox*, 3> fraCommand{};
    std::array<QWidget*, 3> fraInCommand{};
    std::array<QPushButton*, 6> cmdDown{};
    QPushButton* cmdFRAMDump = nullptr;
    QLabel* lblSuffix = nullptr;
    QLineEdit* txtSuffix = nullptr;
    std::array<QPushButton*, 4> cmdOption{};
    QPushButton* cmdImportSetting = nullptr;
    QPushButton* cmdExportSetting = nullptr;
    QPushButton* cmdFactorySetting = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCompareMaster = nullptr;

    // Settings page.
    QGroupBox* fraStatus = nullptr;
    QWidget* fraIdentity = nullptr; // the fields above the grid
    std::array<QLineEdit*, 3> txtOption{};
    std::array<QLabel*, 8> lblOption{};
    QComboBox* cmbInterval = nullptr;
    std::array<QLabel*, 10> lblInst{};
    platform::Grid* vfgOption = nullptr;

    // Lamp colours: fill and border.
    struct LampColours
    {
        QColor Fill;
        QColor Border;
    };
    LampColours LampOn;
    LampColours LampOff;
    LampColours LampError;
    static void SetLamp(platform::LampShape* lamp, const LampColours& colours);
};

} // namespace config
