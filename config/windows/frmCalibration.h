// The calibration window: the four gases with a selection box, the auto-calibration concentration and
// the live reading; Zero calibrates all four, Span the selected ones, each behind its progress window. The
// controller reads the gases and runs the calibrations; the window shows them and their result.
#pragma once

#include "config/core/CalibrationRules.h"
#include "instrument/clsInstrument.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;

namespace platform {
class Grid;
}

namespace config {

struct ConfigContext;
class ConfigController;
class ConfigSession;

class frmCalibration : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 7110;
    static constexpr int kHeightTwips = 4020;

    // Load: captions, the grid of what is known now; from now on every reading of the session shows in the
    // grid. The calibrations and the reads are the controller's.
    frmCalibration(ConfigContext& app, ConfigSession& session, ConfigController& controller,
                   QWidget* parent = nullptr);

    // First activation after the load: reads the detector's gases and concentrations into the window's own
    // object and selects every available gas.
    void Activate();

    // cmdCal: 0 Zero, 1 Span, 2 Return.
    void cmdCal_Click(int index);

    // The last calibration was completed by the detector; its result box was shown.
    bool CalibResultReady() const { return m_resultReady; }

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
    void Calibrate(bool span);
    void ShowResult();
    // The session's latest readings into the grid.
    void Refresh_InstMoment();

    ConfigContext& m_app;
    ConfigSession& m_session;
    ConfigController& m_controller;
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
