// The route every command that changes a detector takes.
#include "common/DetectorCommand.h"

#include "common/DetectorCheck.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <utility>

DetectorCommand::DetectorCommand(uclNvif& link, CommandHost& host, Texts texts)
    : m_link(link), m_host(host), m_texts(std::move(texts))
{
}

DetectorCommand::Outcome DetectorCommand::Run(const std::function<std::optional<DetectorIdentity>()>& page,
                                              const Steps& steps)
{
    // The command's own preparations; then a page that stands for no detector (no read, a read that stood for
    // neither, an emptied page) names none to write to: nothing is asked or sent, and the user is told to read.
    Prepared prepared = steps.Prepare ? steps.Prepare() : Prepared{};
    if (!prepared.Stopped && m_link.Connected() && !page().has_value())
        prepared.Stopped = Stop::Everywhere(modMain::GetMessage(31127, {m_texts.Name}));
    if (prepared.Stopped)
        return Stopped(*prepared.Stopped, steps);
    // The detector connected at the question is the one the command is for, and no other that connects meanwhile.
    const uclNvif::Bound connection(prepared.Connection.value_or(m_link.ConnectionId()));
    if (m_texts.Question != 0 &&
        !m_host.Ask(modMain::GetMessage(m_texts.Question), modMain::GetMessage(m_texts.QuestionTitle)))
        return {};
    if (steps.Begin)
        steps.Begin();
    if (!m_link.Connected() && m_texts.NotConnectedInfo != 0) {
        m_host.Log(modMain::GetMessage(m_texts.NotConnectedInfo), CommandHost::Tone::Failure);
        if (m_texts.NotConnectedLine != 0)
            m_link.AddLog(modMain::GetMessage(m_texts.NotConnectedLine, {clsSerialLog::NowText()}));
        Outcome outcome;
        outcome.Ended = Result::NotConnected;
        return Finish(outcome, steps, std::nullopt);
    }

    // Only to the detector the page stands for, made sure of on the wire now; the link keeps every frame to it
    // after that, and ends the command with its one check that it is still that detector.
    const uclNvif::WriteTo to(m_link, page());
    if (const DetectorCheck::WriteStart start = DetectorCheck::BeforeWrite(m_link, m_texts.Name, connection.Connection);
        !start.Go())
        return Stopped(Stop::Everywhere(start.Stop), steps);
    Outcome outcome;
    outcome.Began = true;
    const Frames frames = steps.Body(connection);
    outcome.Last = m_link.LastExchange().End;
    outcome.Took = !m_link.FramesOfScope().Taken.empty();
    if (frames.Done) {
        outcome.Ended = Result::Done;
        return Finish(outcome, steps, std::nullopt);
    }

    // The link wrote the command's end line; what stopped it is told beside it, in the red line and the box.
    outcome.Ended = Result::Failed;
    const QString swapped = DetectorCheck::StoppedText(m_link, m_texts.Name);
    outcome.Swapped = !swapped.isEmpty();
    const bool sent = outcome.Last != uclNvif::Ending::NotSent;
    const bool refused = outcome.Last == uclNvif::Ending::Refused;
    // What went before the frame that stopped stays beside the change, unless the change alone tells where each
    // frame went: a frame kept back, or a change after a time in which none answered and nothing was refused.
    QString why = outcome.Swapped ? swapped : frames.Why;
    if (outcome.Swapped && m_texts.WhyNamesWritten && sent && (refused || !DetectorCheck::ChangedAfterBreak(m_link)) &&
        !frames.Why.isEmpty())
        why = frames.Why + QLatin1Char('\n') + swapped;
    const bool toldFailed = !m_texts.FailedInfoOnlyIfUnknown || (sent && !refused);
    const QString failed = toldFailed && m_texts.FailedInfo != 0 ? modMain::GetMessage(m_texts.FailedInfo) : QString();
    if (!failed.isEmpty())
        m_host.Log(failed, CommandHost::Tone::Failure);
    if (!why.isEmpty()) {
        m_host.Log(why, CommandHost::Tone::Failure);
        m_link.AddLog(why);
    }
    outcome.Why = why.isEmpty() && m_texts.Shown == Box::Always ? failed.trimmed() : why;
    return Finish(outcome, steps, m_texts.Title);
}

DetectorCommand::Outcome DetectorCommand::Stopped(const Stop& stop, const Steps& steps)
{
    const bool told = !stop.Why.isEmpty();
    if (told && stop.SerialLog) {
        m_link.AddLog(stop.Why);
        if (m_texts.FailedLine != 0)
            m_link.AddLog(modMain::GetMessage(m_texts.FailedLine, {clsSerialLog::NowText()}));
    }
    if (told && stop.RedLine)
        m_host.Log(stop.Why, CommandHost::Tone::Failure);
    Outcome outcome;
    outcome.Ended = Result::NotSent;
    outcome.Why = stop.Why;
    const QString title = stop.Title.isEmpty() ? m_texts.Title : stop.Title;
    return Finish(outcome, steps, stop.Boxed ? std::optional(title) : std::nullopt);
}

DetectorCommand::Outcome DetectorCommand::Finish(Outcome outcome, const Steps& steps,
                                                 const std::optional<QString>& boxTitle)
{
    // The box comes once the program has given its commands back.
    if (steps.End)
        steps.End(outcome);
    if (boxTitle && !outcome.Why.isEmpty() && m_texts.Shown != Box::Caller)
        m_host.Refuse(outcome.Why, *boxTitle);
    return outcome;
}
