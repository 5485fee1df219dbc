// The power-off sequence both programs run.
#include "common/PowerOffSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "common/PageSource.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

PowerOffSequence::PowerOffSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText)
    : m_link(link), m_host(host), m_source(source), m_failedText(failedText)
{
}

PowerOffSequence::Result PowerOffSequence::Run(const Program& program)
{
    // The detector connected at the question is the one Power Off is for.
    const quint64 connection = m_link.ConnectionId();
    if (m_link.Connected() && !DetectorCheck::StandsForDetector(m_link, m_host, m_source.ReadIdentity(),
                                                                modMain::GetMessage(30822), modMain::GetMessage(5348),
                                                                5508)) {
        if (program.GiveBack)
            program.GiveBack(Result::NotSent);
        return Result::NotSent;
    }
    if (!m_host.Ask(modMain::GetMessage(5347), modMain::GetMessage(5348)))
        return Result::Declined;
    if (program.Hold)
        program.Hold();

    // Before the first frame.
    Result result = Result::NotConnected;
    QString stop;
    const uclNvif::WriteTo to(m_link, m_source.ReadIdentity());
    if (!m_link.Connected()) {
        m_host.Log(modMain::GetMessage(5409), CommandHost::Tone::Failure);
    } else if (const DetectorCheck::WriteStart target =
                   DetectorCheck::BeforeWrite(m_link, modMain::GetMessage(30822), connection);
               !target.Go()) {
        // Only to the detector the page was read from. The detector is off afterwards: the one frame follows
        // the check at once, and nothing can be asked at its end.
        stop = target.Stop;
        m_host.Log(stop, CommandHost::Tone::Failure);
        m_link.AddLog(stop);
        m_link.AddLog(modMain::GetMessage(5508));
        result = Result::NotSent;
    } else {
        m_host.Log(modMain::GetMessage(5406), CommandHost::Tone::Progress);
        const bool acknowledged = m_link.BodyPowerOff(connection);
        const uclNvif::ExchangeReport report = m_link.LastExchange();
        const bool sent = report.End != uclNvif::Ending::NotSent;
        const bool refused = report.End == uclNvif::Ending::Refused;
        if (sent && !refused && program.Released)
            program.Released(acknowledged);
        if (acknowledged) {
            m_host.Log(modMain::GetMessage(5407), CommandHost::Tone::Progress);
            result = Result::Off;
        } else {
            // A refusal is told as such alone: the detector answered, and is still on.
            const bool unconfirmed = sent && !refused;
            stop =
                CommandStops::LogStop(m_host, CommandStops::Command::PowerOff, report, unconfirmed ? m_failedText : 0);
            result = refused ? Result::Refused : sent ? Result::NotOff : Result::NotSent;
        }
    }

    if (program.GiveBack)
        program.GiveBack(result);
    if (!stop.isEmpty())
        m_host.Refuse(stop, modMain::GetMessage(5348));
    return result;
}
