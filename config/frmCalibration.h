// The calibration window: the four gases with a selection box, the auto-calibration concentration and
// the live reading; Zero calibrates all four, Span the selected ones, each behind its progress window.
#pragma once

#include "common/OperationState.h"
#include "config/CalibrationRules.h"
#include "instrument/clsInstrument.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QPushButton;
class uclNvif;

namespace platform {
class Grid;
}

namespace config {

struct ConfigContext;
class ConfigSession;

class frmCalibration : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 7110;
    static constexpr int kHeightTwips = 4020;

    // Writes a line to the main window's information log.
    using InfoLog = std::function<void(const QString& text, const QColor& colour)>;

    // Load: captions, the grid of what is known now, the live-reading poll on; from now on every reading
    // of the session shows in the grid.
    frmCalibration(ConfigContext& app, ConfigSession& session, uclNvif& link, InfoLog addInfo,
                   QWidget* parent = nullptr);

    // First activation after the load: reads the detector's gases and concentrations into the window's own
    // object and selects every available gas.
    void Activate();

    // cmdCal: 0 Zero, 1 Span, 2 Return.
    void cmdCal_Click(int index);

    // The outcome of a calibration, recorded by its progress window before it closes.
    void SetCalibResult(bool done, const CalibrationRules::GasFlags& results);
    bool CalibResultReady() const { return m_resultReady; }
    QString CalibResultText() const { return m_resultText; }

    // A line in the main window's information log (the progress window reports its failures there).
    void AddInfo(const QString& text, const QColor& colour) const
    {
        if (m_addInfo)
            m_addInfo(text, colour);
    }

    const clsInstrument& CalibInstrument() const { return m_instrument; }
    const CalibrationRules::GasFlags& CalibAvailable() const { return m_available; }
    // The gases chosen for span calibration.
    const CalibrationRules::GasFlags& CalibSelection() const { return m_selection; }
    platform::Grid* Grid() const { return vfgCal; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadCaptions();
    void FillGrid();
    void LayOut();
    void SetColumnWidths();
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void Calibrate(OperationState operation);
    void ShowResult();
    // The session's latest readings into the grid.
    void Refresh_InstMoment();

    ConfigContext& m_app;
    ConfigSession& m_session;
    uclNvif& m_link;
    InfoLog m_addInfo;
    clsInstrument m_instrument{clsInstrument::Variant::Config};
    CalibrationRules::GasFlags m_available{};
    CalibrationRules::GasFlags m_selection{};
    bool m_gridUpdating = false; // code is filling the grid: its edit handlers stand still
    bool m_resultReady = false;
    QString m_resultText;
    bool m_firstActivation = true;
    bool m_returning = false;

    QGroupBox* fraCalibration = nullptr;
    platform::Grid* vfgCal = nullptr;
    std::array<QPushButton*, 3> cmdCal{};
};

} // namespace config
