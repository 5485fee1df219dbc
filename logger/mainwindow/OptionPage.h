// Option page: display font and graph colours, the detector's identity, interval and alarm points, and
// the calibration table, with the commands that write them to the detector.
#pragma once

#include "common/UpdateSequence.h"
#include "instrument/OleDate.h"
#include "link/uclNvif.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class LoggerDetector;
class PageHost;
class LoggerSession;
struct AppContext;
class clsInstrument;
class frmUpload;
namespace platform {
class Grid;
}

// What the Option page asks of the window beyond the page host: the information log the writes report to.
class OptionPageHost
{
public:
    // One line in the colour (as the settings hold colours) at the end of the information log.
    virtual void AppendInfoLog(const QString& text, qint32 colour) = 0;

protected:
    ~OptionPageHost() = default;
};

// What the Option page asks of the Download page's commands: the read of the detector an Update starts with,
// under the Download page's progress window, and the Download commands held while a write runs.
class OptionPageDownloads
{
public:
    // The connected detector read under the progress window; false when the read failed or another command
    // runs.
    virtual bool ReadInstrument() = 0;
    // The Download commands locked and refused from now on; false, holding nothing, when one of them runs.
    virtual bool Hold() = 0;
    virtual void Release() = 0;

protected:
    ~OptionPageDownloads() = default;
};

class OptionPage : public QObject, private UpdateHost
{
    Q_OBJECT
public:
    // Colours as the settings hold them: red + 256 x green + 65536 x blue.
    using Colour = qint32;

    // Builds the page's controls on page at their design places; detector is the connected detector's
    // model the page shows and edits, link the link its writes go over; downloads reads the detector for
    // an Update under the Download page's progress window and holds the Download commands while a write runs.
    OptionPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session, OptionPageHost& window,
               LoggerDetector& detector, uclNvif& link, OptionPageDownloads& downloads);
    ~OptionPage() override;

    // Identity mode, the clocks' tag at now: the page as the window starts.
    void Reset();
    // The commands that need the detector (Update, Date/Time and Calibration) follow the link: on when it
    // connects, off when it is lost.
    void OnConnect();
    void OnDisconnect();

    // The identity boxes, the interval, the alarm grid and the calibration table from the detector.
    void ShowSettings();
    // True when the warning and alarm points of the channel are in order (unset points pass).
    bool CheckAlarmOrder(int channel);
    // True when value is an acceptable auto-calibration concentration for the channel (unset passes).
    bool CheckAutoCalRange(int channel, float value);
    // Red marks on the option grid's cells that fail the checks; the others back to the default.
    void MarkOptionErrors();
    void ShowCalibrationTable();
    // The PC's and the detector's clocks; linkIdle: no detector to read a clock from.
    void ShowClocks(bool linkIdle);

    // What the user typed and has not left yet goes into the instrument: the identity boxes store every
    // edit as it is made, so only an open cell of the alarm grid is left. False when the grid refused the
    // cell's text: its editor stays open with it, a box names the rule it breaks, and the command that
    // asked does not act.
    bool CommitEdits();

    // "Update" (0) and "Date/Time Set" (1), each after CommitEdits; display font (0) and trace colours of
    // gases 1 to 4 (1 to 4). Other indexes do nothing.
    void cmdOption_Click(int index);
    void cmdOptionDisp_Click(int index);

    // The display font and trace colours of the settings on the buttons, and back into the settings.
    void ShowDisplaySettings();
    void StoreDisplaySettings();

    // Captions the string table's list does not name, and the places that follow the display font.
    void LoadCaptions();
    void FitDesignToFont();
    // Places the controls by the layout's rules for the page's size.
    void Layout();

    // The colour of a graph-colour button, as the settings hold colours.
    static Colour ButtonColour(const QPushButton* button);
    static void setButtonColour(QPushButton* button, Colour colour);

    // Controls.
    std::array<QGroupBox*, 3> fraOption{}; // 0 font and colours, 1 identity, 2 calibration
    QWidget* fraOptionCenter0 = nullptr;
    QWidget* fraOptionCenter1 = nullptr;
    std::array<QPushButton*, 7> cmdOptionDisp{}; // 0 font, 1-4 graph colours, 5 factory settings, 6 memory dump
    std::array<QLabel*, 9> lblOption{};
    std::array<QLineEdit*, 3> txtOption{};
    QComboBox* cmbInterval = nullptr;
    QComboBox* cmbIntermittence = nullptr;
    std::array<QPushButton*, 4> cmdOption{};
    platform::Grid* vfgCal = nullptr;
    std::array<QPushButton*, 3> cmdCal{};
    platform::Grid* vfgOption = nullptr;

signals:
    // A trace colour the user chose; a graph on the window shows it at once.
    void GraphColourChanged(int trace, OptionPage::Colour colour);

private:
    using CellSet = std::set<std::pair<int, int>>;
    void LockCell(platform::Grid& grid, CellSet& locks, int row, int column);
    void cmbInterval_Click(int index);
    void vfgOption_BeforeEdit(int row, int column, bool& cancel);
    void vfgCal_BeforeEdit(int row, int column, bool& cancel);

    void ConnectOptionCommands();
    void txtOption_Validate(int index);
    void vfgOption_ValidateEdit(int row, int column, bool& cancel);
    void UpdateInstrument();
    void SetDetectorClock();

    // What "Update" and "Date/Time Set" show (UpdateHost): the Download page's read, the pages, boxes,
    // information-log lines and the write under a progress window of its own with its start in the serial log.
    bool ReadDetector(clsInstrument& fresh) override;
    void ShowPage() override;
    void Refuse(const QString& text, const QString& title) override;
    bool Ask(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;
    void Log(const QString& text, Tone tone) override;
    void WriteStarted() override;
    void WriteEnded() override;
    void Written(const clsInstrument&) override {}
    void OpenProgress();

    QGroupBox* m_page;
    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    OptionPageHost& m_window;
    LoggerDetector& m_detector;
    uclNvif& m_link;
    OptionPageDownloads& m_downloads;
    bool m_optionGridFilling = false;
    std::unique_ptr<frmUpload> m_progress; // the progress window of a write
    bool m_holding = false;                // the Download commands are held for the write
    // Cells no edit may change, by grid; their colour only shows it.
    CellSet m_optionLocks;
    CellSet m_calibrationLocks;
};
