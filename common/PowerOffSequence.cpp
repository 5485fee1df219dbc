// The power-off sequence both programs run.
#include "common/PowerOffSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCommand.h"
#include "common/PageSource.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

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
    Result result = Result::NotSent;
    Route::Steps steps;
    steps.Begin = program.Hold;
    // The detector is off afterwards: the one frame follows the check at once, and nothing can be asked at its end.
    steps.Body = [&](uclNvif::Bound connection) {
        m_host.Log(modMain::GetMessage(5406), CommandHost::Tone::Progress);
        Route::Frames frames;
        frames.Done = m_link.BodyPowerOff(connection);
        const uclNvif::ExchangeReport report = m_link.LastExchange();
        const bool sent = report.End != uclNvif::Ending::NotSent;
        const bool refused = report.End == uclNvif::Ending::Refused;
        if (sent && !refused && program.Released)
            program.Released(frames.Done);
        result = frames.Done ? Result::Off : refused ? Result::Refused : sent ? Result::NotOff : Result::NotSent;
        frames.Why = CommandStops::CommandText(CommandStops::Command::PowerOff, report);
        // A refusal is told as such alone: the detector answered, and is still on.
        frames.FailedLine = result == Result::NotOff;
        return frames;
    };
    steps.End = [&](const Route::Outcome& outcome) {
        if (outcome.Ended == Route::Result::Done)
            m_host.Log(modMain::GetMessage(5407), CommandHost::Tone::Progress);
        if (outcome.Ended == Route::Result::NotConnected)
            result = Result::NotConnected;
        if (program.GiveBack)
            program.GiveBack(result);
    };
    const Route::Outcome outcome = Route(m_link, m_host, texts).Run([this] { return m_source.ReadIdentity(); }, steps);
    return outcome.Ended == Route::Result::Declined ? Result::Declined : result;
}
