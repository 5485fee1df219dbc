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

void DetectorCommand::StoppedBeforeFrames(const QString& why)
{
    m_link.AddLog(why);
    if (m_texts.FailedLine != 0)
        m_link.AddLog(RouteText(m_texts.FailedLine, {clsSerialLog::NowText()}));
    m_host.Log(why, CommandHost::Tone::Failure);
}

DetectorCommand::Outcome DetectorCommand::Finish(Outcome outcome, const Steps& steps)
{
    // The box comes once the program has given its commands back.
    if (steps.End)
        steps.End(outcome);
    if (outcome.Ended != Result::Done && !outcome.Why.isEmpty() && m_texts.Shown != Box::Caller)
        m_host.Refuse(outcome.Why, m_texts.Title);
    return outcome;
}

DetectorCommand::Outcome DetectorCommand::Run(const std::function<std::optional<DetectorIdentity>()>& page,
                                              const Steps& steps)
{
    Outcome outcome;
    // A page that stands for no detector (no read, a read that stood for neither, an emptied page) names none to
    // write to: nothing is asked or sent, and the user is told to read first.
    if (m_link.Connected() && !(steps.Stands ? steps.Stands() : page().has_value())) {
        outcome.Ended = Result::NotSent;
        outcome.Why = RouteText(31127, {m_texts.Name});
        StoppedBeforeFrames(outcome.Why);
        return Finish(outcome, steps);
    }
    const Prepared prepared = steps.Prepare ? steps.Prepare() : Prepared{};
    if (!prepared.Go) {
        outcome.Ended = Result::NotSent;
        outcome.Why = prepared.Stop;
        if (!outcome.Why.isEmpty())
            StoppedBeforeFrames(outcome.Why);
        return Finish(outcome, steps);
    }
    // The detector connected at the question is the one the command is for, and no other that connects meanwhile.
    const quint64 connection = prepared.Connection.value_or(m_link.ConnectionId());
    if (m_texts.Question != 0 && !m_host.Ask(RouteText(m_texts.Question), RouteText(m_texts.QuestionTitle)))
        return outcome;
    if (steps.Hold)
        steps.Hold();
    if (!m_link.Connected() && m_texts.NotConnectedInfo != 0) {
        m_host.Log(RouteText(m_texts.NotConnectedInfo), CommandHost::Tone::Failure);
        if (m_texts.NotConnectedLine != 0)
            m_link.AddLog(RouteText(m_texts.NotConnectedLine, {clsSerialLog::NowText()}));
        outcome.Ended = Result::NotConnected;
        return Finish(outcome, steps);
    }

    // Only to the detector the page stands for, made sure of on the wire now; the link keeps every frame to it
    // after that, and ends the command with its one check that it is still that detector.
    const uclNvif::WriteTo to(m_link, page());
    if (const DetectorCheck::WriteStart start = DetectorCheck::BeforeWrite(m_link, m_texts.Name, connection);
        !start.Go()) {
        outcome.Ended = Result::NotSent;
        outcome.Why = start.Stop;
        StoppedBeforeFrames(outcome.Why);
        return Finish(outcome, steps);
    }
    if (steps.Begin)
        steps.Begin();
    outcome.Began = true;
    if (steps.Body(connection)) {
        outcome.Ended = Result::Done;
        return Finish(outcome, steps);
    }

    // The link wrote the command's end line; what stopped it is told beside it, in the red line and the box.
    outcome.Ended = Result::Failed;
    const QString swapped = DetectorCheck::StoppedText(m_link, m_texts.Name);
    outcome.Swapped = !swapped.isEmpty();
    const QString why = steps.Why ? steps.Why(swapped) : swapped;
    const int failedInfo = steps.FailedInfo ? steps.FailedInfo() : m_texts.FailedInfo;
    const QString failed = failedInfo != 0 ? RouteText(failedInfo) : QString();
    if (!failed.isEmpty())
        m_host.Log(failed, CommandHost::Tone::Failure);
    if (!why.isEmpty()) {
        m_host.Log(why, CommandHost::Tone::Failure);
        m_link.AddLog(why);
    }
    outcome.Why = why.isEmpty() && m_texts.Shown == Box::Always ? failed.trimmed() : why;
    return Finish(outcome, steps);
}
