// Calibration: the calibration window's live readings, the gases it offers, Zero and Span.
#include "config/core/ConfigController.h"

#include "common/CommandStops.h"
#include "common/DetectorCommand.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsReplyParser.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"

namespace config {

namespace {

// The span start was answered with an acknowledgement alone, no results: the detector took it and told nothing
// of how it went. The link ends that exchange as one the reply checking refused; the detector refused nothing.
bool SpanTakenWithoutResult(const uclNvif& link)
{
    const uclNvif::ExchangeReport& last = link.LastExchange();
    const clsReplyParser* parser = link.Parser();
    return last.Head == "S1,W" && last.End == uclNvif::Ending::Refused && parser && parser->SpanAckedWithoutResult();
}

} // namespace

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

ConfigController::CalibrationResult ConfigController::Calibrate(bool span, const CalibrationRules::GasFlags& selection)
{
    using Route = DetectorCommand;
    CalibrationResult result;
    // The readings stand still while the detector calibrates.
    m_link.setRunDensty(false);
    Route::Texts texts;
    texts.Name = modMain::GetMessage(span ? 30823 : 30824);
    texts.Title = modMain::GetMessage(5355);
    texts.FailedLine = 5516;
    texts.FailedInfo = 5413;
    // The calibration window shows the reason, once its progress window has closed.
    texts.Shown = Route::Box::Caller;
    Route::Steps steps;
    // Bound to the connection the calibration window read the detector in.
    steps.Prepare = [this] { return Route::Prepared(m_calibrationConnection); };
    // Zero: every gas, whatever the selection; the link gives up at its completion bound. Each ends with the
    // link's check that the detector is still the one the page was read from, and the calibration's end line.
    steps.Body = [this, span, &selection](uclNvif::Bound connection) {
        Route::Frames frames;
        frames.Done = span ? m_link.SpanCal(CalibrationRules::Flags(selection), connection)
                           : m_link.ZeroCal(QStringLiteral("1111"), connection);
        if (span && SpanTakenWithoutResult(m_link))
            frames.Why = modMain::GetMessage(
                30834, {modMain::GetMessage(30845, {modMain::GetMessage(30823), QStringLiteral("S1,W")}),
                        modMain::GetMessage(30830)});
        else
            frames.Why = CommandStops::CommandText(span ? CommandStops::Command::Span : CommandStops::Command::Zero,
                                                   m_link.LastExchange());
        return frames;
    };
    const Route::Outcome outcome = Route(m_link, *this, texts).Run([this] { return m_source.ReadIdentity(); }, steps);
    result.Done = outcome.Ended == Route::Result::Done;
    result.Stop = outcome.Why;
    // The verdicts are the calibration's own result: what came after it (the end check's reads) answers none.
    if (result.Done) {
        for (int gas = 0; gas < clsInstrument::kGasCount; ++gas)
            result.Passed[size_t(gas)] = span ? m_link.SpanStatus(gas) : m_link.ZeroStatus(gas);
    }
    return result;
}

ConfigController::CalibrationResult ConfigController::Zero()
{
    const auto operation = m_session.Enter(OperationState::ZeroCalibration);
    const CalibrationResult result = Calibrate(false, {});
    m_link.setRunDensty(true);
    return result;
}

ConfigController::CalibrationResult ConfigController::Span(const CalibrationRules::GasFlags& selection)
{
    const auto operation = m_session.Enter(OperationState::SpanCalibration);
    const quint64 connection = m_calibrationConnection.value_or(m_link.ConnectionId());
    const CalibrationResult result = Calibrate(true, selection);
    // The detector's newest calibration record, for the settings record and the page: of a span that may
    // have been done (not one refused or never sent), and never into a page read from another detector.
    const uclNvif::Ending end = m_link.LastExchange().End;
    const bool mayBeDone = result.Done || end == uclNvif::Ending::Unanswered || SpanTakenWithoutResult(m_link);
    const std::optional<quint64> pageRead = m_source.ReadConnection();
    if (mayBeDone && m_link.ConnectionId() == connection && (!pageRead || *pageRead == connection))
        m_link.GetLatestHistory(&m_detector);
    m_link.setRunDensty(true);
    return result;
}

} // namespace config
