// Calibration: the calibration window's live readings, the gases it offers, Zero and Span.
#include "config/core/ConfigController.h"

#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"

namespace config {

void ConfigController::Calibration()
{
    if (RefuseWhileBusy())
        return;
    BusyGuard guard(*this);
    // The live readings run while the window is open; each opening reads the detector afresh.
    m_link.setCancel(false);
    m_link.setRunDensty(true);
    m_host.OpenCalibration();
    m_link.setRunDensty(false);
}

void ConfigController::ReadCalibrationGases(clsInstrument& gases)
{
    gases.ClearDatas();
    m_link.GetGasInfo(&gases);
    m_link.GetAutoCalDensty(&gases);
}

ConfigController::CalibrationResult ConfigController::Zero()
{
    const auto operation = m_session.Enter(OperationState::ZeroCalibration);
    CalibrationResult result;
    // The readings stand still while the detector calibrates.
    m_link.setRunDensty(false);
    // Every gas is zeroed, whatever the selection. The link gives up at its completion bound.
    result.Done = m_link.ZeroCal(QStringLiteral("1111"));
    if (result.Done) {
        for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
            result.Passed[size_t(gas)] = m_link.ZeroStatus(gas);
    } else {
        m_host.AddInfo(modMain::GetMessage(5413), InfoLine::Failure);
        m_link.AddLog(modMain::GetMessage(5516, {clsSerialLog::NowText()}));
    }
    m_link.setRunDensty(true);
    return result;
}

ConfigController::CalibrationResult ConfigController::Span(const CalibrationRules::GasFlags& selection)
{
    const auto operation = m_session.Enter(OperationState::SpanCalibration);
    CalibrationResult result;
    m_link.setRunDensty(false);
    m_link.AddLog(modMain::GetMessage(5515, {clsSerialLog::NowText()}));
    result.Done = m_link.SpanCal(CalibrationRules::Flags(selection));
    if (result.Done) {
        for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
            result.Passed[size_t(gas)] = m_link.SpanStatus(gas);
    } else {
        m_host.AddInfo(modMain::GetMessage(5413), InfoLine::Failure);
    }
    // The detector's newest calibration record, for the settings record and the page.
    m_link.GetLatestHistory(&m_detector);
    m_link.setRunDensty(true);
    return result;
}

} // namespace config
