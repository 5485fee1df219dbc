// The power-off sequence both programs run.
#include "common/PowerOffSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCommand.h"
#include "common/PageSource.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

namespace {

// The power-off's result as the route ended it.
PowerOffSequence::Result PowerOffResult(const DetectorCommand::Outcome& outcome)
{
    using Result = PowerOffSequence::Result;
    switch (outcome.Ended) {
    case DetectorCommand::Result::Declined:
        return Result::Declined;
    case DetectorCommand::Result::NotConnected:
        return Result::NotConnected;
    case DetectorCommand::Result::NotSent:
        return Result::NotSent;
    case DetectorCommand::Result::Done:
        return Result::Off;
    case DetectorCommand::Result::Failed:
        break;
    }
    // The frame went unanswered, or the detector went before it answered: it may still be on.
    return outcome.Last == uclNvif::Ending::Refused   ? Result::Refused
           : outcome.Last == uclNvif::Ending::NotSent ? Result::NotSent
                                                      : Result::NotOff;
}

} // namespace

PowerOffSequence::PowerOffSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText)
    : m_link(link), m_host(host), m_source(source), m_failedText(failedText)
{
}

PowerOffSequence::Result PowerOffSequence::Run(const Program& program)
{
    using Route = DetectorCommand;
    Route::Texts texts;
    texts.Name = modMain::GetMessage(30822);
    texts.Title = modMain::GetMessage(5348);
    texts.Question = 5347;
    texts.QuestionTitle = 5348;
    texts.FailedLine = 5508;
    texts.NotConnectedInfo = 5409;
    texts.FailedInfo = m_failedText;
    // A refusal is told as such alone: the detector answered, and is still on.
    texts.FailedInfoOnlyIfUnknown = true;
    Route::Steps steps;
    steps.Begin = program.Hold;
    // The detector is off afterwards: the one frame follows the check at once, and nothing can be asked at its end.
    steps.Body = [&](uclNvif::Bound connection) {
        m_host.Log(modMain::GetMessage(5406), CommandHost::Tone::Progress);
        Route::Frames frames;
        frames.Done = m_link.BodyPowerOff(connection);
        const uclNvif::ExchangeReport report = m_link.LastExchange();
        if (report.End != uclNvif::Ending::NotSent && report.End != uclNvif::Ending::Refused && program.Released)
            program.Released(frames.Done);
        frames.Why = CommandStops::CommandText(CommandStops::Command::PowerOff, report);
        return frames;
    };
    steps.End = [&](const Route::Outcome& outcome) {
        if (outcome.Ended == Route::Result::Done)
            m_host.Log(modMain::GetMessage(5407), CommandHost::Tone::Progress);
        if (program.GiveBack)
            program.GiveBack(PowerOffResult(outcome));
    };
    return PowerOffResult(Route(m_link, m_host, texts).Run([this] { return m_source.ReadIdentity(); }, steps));
}
