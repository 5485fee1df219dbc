// Calibration: the calibration window's live readings, the gases it offers, Zero and Span.
#include "config/core/ConfigController.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"

namespace config {

void ConfigController::NoteStop(CalibrationResult& result, CommandStops::Command command)
{
    result.Stop = CommandStops::CommandText(command, m_link.LastExchange());
    if (!result.Stop.isEmpty())
        m_host.AddInfo(result.Stop, InfoLine::Failure);
}

void ConfigController::Calibration()
{
    if (RefuseWhileBusy())
        return;
    BusyGuard guard(*this);
    // The live readings run while the window is open; each opening reads the detector afresh.
    m_link.setCancel(false);
    m_link.setRunDensty(true);
    m_host.OpenCalibration();
    m_calibrationConnection.reset();
    m_link.setRunDensty(false);
}

void ConfigController::ReadCalibrationGases(clsInstrument& gases)
{
    m_calibrationConnection = m_link.ConnectionId();
    gases.ClearDatas();
    m_link.GetGasInfo(&gases);
    m_link.GetAutoCalDensty(&gases);
}

bool ConfigController::ConfirmCalibration(CalibrationResult& result, const QString& command, quint64 connection)
{
    // Only to the detector the page was read from, made sure of on the wire right before the first frame.
    const DetectorCheck::WriteStart start = DetectorCheck::BeforeWrite(m_link, command, connection);
    if (start.Go())
        return true;
    result.Stop = start.Stop;
    m_host.AddInfo(result.Stop, InfoLine::Failure);
    return false;
}

void ConfigController::CheckAfterCalibration(CalibrationResult& result, quint64 connection, const QString& command,
                                             const QString& head)
{
    result.Stop = DetectorCheck::AfterWrite(m_link, command, modMain::GetMessage(30810, {command, head}), connection);
    if (result.Stop.isEmpty())
        return;
    // Which detector calibrated is not known: no result is claimed, and the serial log says so too.
    result.Done = false;
    m_host.AddInfo(result.Stop, InfoLine::Failure);
    m_link.AddLog(result.Stop);
    m_link.AddLog(modMain::GetMessage(5516, {clsSerialLog::NowText()}));
}

ConfigController::CalibrationResult ConfigController::Zero()
{
    const auto operation = m_session.Enter(OperationState::ZeroCalibration);
    CalibrationResult result;
    // The readings stand still while the detector calibrates.
    m_link.setRunDensty(false);
    const QString command = modMain::GetMessage(30824);
    const quint64 connection = m_calibrationConnection.value_or(m_link.ConnectionId());
    const uclNvif::WriteTo to(m_link, m_source.ReadIdentity());
    if (!ConfirmCalibration(result, command, connection)) {
        m_link.setRunDensty(true);
        return result;
    }
    // Every gas is zeroed, whatever the selection. The link gives up at its completion bound.
    result.Done = m_link.ZeroCal(QStringLiteral("1111"), connection);
    if (result.Done)
        CheckAfterCalibration(result, connection, command, QStringLiteral("SZ,W"));
    if (result.Done) {
        for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
            result.Passed[size_t(gas)] = m_link.ZeroStatus(gas);
    } else if (result.Stop.isEmpty()) {
        // The link ends the serial log's part of it.
        m_host.AddInfo(modMain::GetMessage(5413), InfoLine::Failure);
        result.Stop = DetectorCheck::WriteKeptBack(m_link, command, modMain::GetMessage(30810, {command, QStringLiteral("SZ,W")}));
        if (result.Stop.isEmpty())
            NoteStop(result, CommandStops::Command::Zero);
        else
            m_host.AddInfo(result.Stop, InfoLine::Failure);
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
    const QString command = modMain::GetMessage(30823);
    const quint64 connection = m_calibrationConnection.value_or(m_link.ConnectionId());
    const uclNvif::WriteTo to(m_link, m_source.ReadIdentity());
    if (!ConfirmCalibration(result, command, connection)) {
        m_link.setRunDensty(true);
        return result;
    }
    result.Done = m_link.SpanCal(CalibrationRules::Flags(selection), connection);
    const uclNvif::Ending end = m_link.LastExchange().End;
    // The verdicts are the span's own result: whatever comes during the end check (a refusal, a second
    // result) is no answer to it.
    std::array<bool, clsInstrument::kGasCount> passed{};
    for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
        passed[size_t(gas)] = m_link.SpanStatus(gas);
    if (result.Done)
        CheckAfterCalibration(result, connection, command, QStringLiteral("S1,W"));
    if (result.Done) {
        for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
            result.Passed[size_t(gas)] = passed[size_t(gas)];
        // The serial log ends what it began, as it does for a span that failed.
        m_link.AddLog(modMain::GetMessage(31133, {clsSerialLog::NowText()}));
    } else if (result.Stop.isEmpty()) {
        m_host.AddInfo(modMain::GetMessage(5413), InfoLine::Failure);
        NoteStop(result, CommandStops::Command::Span);
    }
    // The detector's newest calibration record, for the settings record and the page: of a span that may
    // have been done (not one refused or never sent), and never into a page read from another detector.
    const bool mayBeDone =
        (end == uclNvif::Ending::Done && result.Stop.isEmpty()) || end == uclNvif::Ending::Unanswered;
    const std::optional<quint64> pageRead = m_source.ReadConnection();
    if (mayBeDone && m_link.ConnectionId() == connection && (!pageRead || *pageRead == connection))
        m_link.GetLatestHistory(&m_detector);
    m_link.setRunDensty(true);
    return result;
}

} // namespace config
