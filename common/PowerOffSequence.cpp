// The power-off sequence both programs run.
#include "common/PowerOffSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorIdentity.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

PowerOffSequence::PowerOffSequence(uclNvif& link, CommandHost& host, int failedText)
    : m_link(link), m_host(host), m_failedText(failedText)
{
}

bool PowerOffSequence::Ask()
{
    m_connection = m_link.ConnectionId();
    return m_host.Ask(modMain::GetMessage(5347), modMain::GetMessage(5348));
}

PowerOffSequence::Result PowerOffSequence::SwitchOff(const std::function<void(bool)>& afterwards)
{
    if (!m_link.Connected()) {
        m_host.Log(modMain::GetMessage(5409), CommandHost::Tone::Failure);
        return Result::NotConnected;
    }
    // Only to the detector the page was read from. The detector is off afterwards: the one frame follows
    // the check at once, and nothing can be asked at its end.
    if (const DetectorCheck::WriteStart target =
            DetectorCheck::BeforeWrite(m_link, m_host.ReadFrom(), modMain::GetMessage(30822), m_connection);
        !target.Go()) {
        m_stop = target.Stop;
        m_host.Log(m_stop, CommandHost::Tone::Failure);
        return Result::NotSent;
    }
    m_host.Log(modMain::GetMessage(5406), CommandHost::Tone::Progress);
    const bool acknowledged = m_link.BodyPowerOff(m_connection);
    const uclNvif::ExchangeReport report = m_link.LastExchange();
    const bool sent = report.End != uclNvif::Ending::NotSent;
    if (sent && afterwards)
        afterwards(acknowledged);
    if (acknowledged) {
        m_host.Log(modMain::GetMessage(5407), CommandHost::Tone::Progress);
        return Result::Off;
    }
    if (sent)
        m_host.Log(modMain::GetMessage(m_failedText), CommandHost::Tone::Failure);
    const QString why = CommandStops::CommandText(CommandStops::Command::PowerOff, report);
    m_stop = why.isEmpty() ? modMain::GetMessage(m_failedText).trimmed() : why;
    if (!why.isEmpty())
        m_host.Log(why, CommandHost::Tone::Failure);
    return sent ? Result::NotOff : Result::NotSent;
}

void PowerOffSequence::ShowStop()
{
    if (!m_stop.isEmpty())
        m_host.Refuse(m_stop, modMain::GetMessage(5348));
    m_stop.clear();
}
