// Download page: link lamps, the connected detector's identity, the automatic mode and the download
// commands. The information log lies on the page too, but the window keeps it: the page only places it.
#pragma once

#include "common/Settings.h"

#include <QObject>
#include <QtGlobal>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;
namespace platform {
class LampShape;
}

class DownloadPage : public QObject
{
    Q_OBJECT
public:
    // Lamps by index: serial port, connected, calibration unit, calibration gas.
    static constexpr int kLamps = 4;
    static constexpr int kCommands = 6;
    // A lamp's fill and border colours, as the settings hold colours (red + 256 x green + 65536 x blue).
    struct LampColours
    {
        qint32 Fill = 0;
        qint32 Border = 0;
    };
    // A lamp lit, out, and showing a fault.
    static constexpr LampColours kLampGreen{Settings::Rgb(0, 255, 0), Settings::Rgb(0, 192, 0)};
    static constexpr LampColours kLampGrey{Settings::Rgb(160, 160, 160), Settings::Rgb(128, 128, 128)};
    static constexpr LampColours kLampRed{Settings::Rgb(254, 0, 0), Settings::Rgb(192, 0, 0)};
    // The "Serial Port" lamp's caption while the port is open, and while there is none.
    static constexpr int kPortCaption = 5022;
    static constexpr int kNoPortCaption = 30203;

    // Builds the page's controls on page at their design places; logTitle and log are the window's
    // information log with its heading, already on the page.
    DownloadPage(QGroupBox* page, QLabel* logTitle, QWidget* log);

    // Places the controls, and the information log, by the layout's rules for the page's size.
    void Layout();
    // Design places that follow the display font: lamp captions as wide as their texts, identity values
    // right of their captions, the automatic mode's frame high enough for its boxes.
    void FitDesignToFont();
    // After the captions were loaded: the identity captions size themselves to their texts.
    void LoadCaptions();

    // The connected detector's identity; empty texts clear it.
    void ShowIdentity(const QString& serialNo, const QString& stationId, const QString& userId);
    // The identity as ShowIdentity, the settings record's suffix, and "Get && Save" shown while the page is.
    void ShowStatus(const QString& serialNo, const QString& stationId, const QString& userId,
                    const QString& suffix);
    // Hides the calibration unit's and gas's lamps with their captions.
    void HideCalibrationLamps();
    // The "Serial Port" lamp lit while the port is open, out (its caption saying so) while there is none;
    // the lamps after it move when the caption's width changes.
    void ShowPortLamp(bool open);
    // Every command and both automatic-mode boxes disabled, the commands' enabled states kept; RestoreCommands gives
    // the commands those states back and the boxes as EnableAutoBoxes leaves them.
    void LockCommands();
    void RestoreCommands();
    // Every command disabled, also for a RestoreCommands still to come (the detector went away).
    void DisableCommands();
    // Every command usable, and the automatic-mode boxes as EnableAutoBoxes leaves them.
    void EnableCommands();
    // The automatic download box usable; the removal box only while the download box is ticked.
    void EnableAutoBoxes();

    void SetLamp(int lamp, const LampColours& colours);
    // The first commands a connected detector offers: "All Download", "Instruments" and "Power Off".
    void EnableFirstCommands();
    // The "Get && Save" command shown with the page or hidden; the local image import shown or hidden.
    void ShowSettingsRecordCommand(bool shown);
    void ShowImportCommand(bool shown);
    // The suffix of the settings record.
    void ShowSuffix(const QString& suffix);

    // The automatic-mode boxes: 0 download on connect, 1 removal after it.
    bool AutoBoxChecked(int box) const;
    void SetAutoBoxChecked(int box, bool checked);
    void SetAutoBoxEnabled(int box, bool enabled);
    void DisableAutoBoxes();

signals:
    // The user's clicks and edits; the page's own changes never raise them.
    void CommandClicked(int index);
    void ImportClicked();
    void AutoBoxClicked(int box);
    void SuffixEdited(const QString& suffix);

private:
    // Controls. Arrays stand for the control arrays of the window design.
    std::array<QGroupBox*, 4> fraDown{};
    std::array<platform::LampShape*, kLamps> shpStatus{};
    std::array<QLabel*, 12> lblStatus{}; // 0, 1, 8, 9 lamp captions; 2-4 identity captions; 5-7 values; 11 suffix
    QWidget* fraDown3Ceneter = nullptr;
    std::array<QCheckBox*, 2> chkAutoLoad{};
    std::array<QPushButton*, kCommands> cmdDown{};
    QPushButton* cmdInportDat = nullptr;
    QWidget* picOptionToMorvath = nullptr;
    QLineEdit* txtSuffix = nullptr;

    QGroupBox* m_page;
    QLabel* m_logTitle;
    QWidget* m_log;
    std::array<bool, 6> m_keptCommands{};
};
