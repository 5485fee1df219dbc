// The route every command that changes a detector takes.
#include "common/DetectorCommand.h"

#include "common/DetectorCheck.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <utility>

namespace {

QString RouteText(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

} // namespace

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
        prepared.Stopped = Stop{RouteText(31127, {m_texts.Name})};
    if (prepared.Stopped)
        return Stopped(*prepared.Stopped, steps);
    // The detector connected at the question is the one the command is for, and no other that connects meanwhile.
    const uclNvif::Bound connection(prepared.Connection.value_or(m_link.ConnectionId()));
    if (m_texts.Question != 0 && !m_host.Ask(RouteText(m_texts.Question), RouteText(m_texts.QuestionTitle)))
        return {};
    if (steps.Begin)
        steps.Begin();
    Outcome outcome;
    if (!m_link.Connected() && m_texts.NotConnectedInfo != 0) {
        m_host.Log(RouteText(m_texts.NotConnectedInfo), CommandHost::Tone::Failure);
        if (m_texts.NotConnectedLine != 0)
            m_link.AddLog(RouteText(m_texts.NotConnectedLine, {clsSerialLog::NowText()}));
        outcome.Ended = Result::NotConnected;
        return Finish(outcome, steps, std::nullopt);
    }

    // Only to the detector the page stands for, made sure of on the wire now; the link keeps every frame to it
    // after that, and ends the command with its one check that it is still that detector.
    const uclNvif::WriteTo to(m_link, page());
    if (const DetectorCheck::WriteStart start = DetectorCheck::BeforeWrite(m_link, m_texts.Name, connection.Connection);
        !start.Go())
        return Stopped(Stop{start.Stop}, steps);
    outcome.Began = true;
    const Frames frames = steps.Body(connection);
    if (frames.Done) {
        outcome.Ended = Result::Done;
        return Finish(outcome, steps, std::nullopt);
    }

    // The link wrote the command's end line; what stopped it is told beside it, in the red line and the box.
    outcome.Ended = Result::Failed;
    const QString swapped = DetectorCheck::StoppedText(m_link, m_texts.Name);
    outcome.Swapped = !swapped.isEmpty();
    QString why = outcome.Swapped ? swapped : frames.Why;
    if (outcome.Swapped && frames.WhyBesideSwap && !frames.Why.isEmpty())
        why = frames.Why + QLatin1Char('\n') + swapped;
    const QString failed = frames.FailedLine && m_texts.FailedInfo != 0 ? RouteText(m_texts.FailedInfo) : QString();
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
    if (told && (stop.Told & Stop::InSerialLog)) {
        m_link.AddLog(stop.Why);
        if (m_texts.FailedLine != 0)
            m_link.AddLog(RouteText(m_texts.FailedLine, {clsSerialLog::NowText()}));
    }
    if (told && (stop.Told & Stop::InRedLine))
        m_host.Log(stop.Why, CommandHost::Tone::Failure);
    Outcome outcome;
    outcome.Ended = Result::NotSent;
    outcome.Why = stop.Why;
    std::optional<QString> boxTitle;
    if (stop.Told & Stop::InBox)
        boxTitle = stop.Title.isEmpty() ? m_texts.Title : stop.Title;
    return Finish(outcome, steps, boxTitle);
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
