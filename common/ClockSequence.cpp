// The clock sequence both programs run.
#include "common/ClockSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "common/PageSource.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QDateTime>

ClockSequence::ClockSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText)
    : m_link(link), m_host(host), m_source(source), m_failedText(failedText)
{
}

bool ClockSequence::Run(clsInstrument& page, const std::function<OleDate()>& now)
{
    // The clock of the detector the user asked for, and of no other that connects meanwhile.
    const quint64 connection = m_link.ConnectionId();
    const QString command = modMain::GetMessage(30821);
    if (m_link.Connected() && !DetectorCheck::StandsForDetector(m_link, m_host, m_source.ReadIdentity(), command,
                                                                modMain::GetMessage(5312), 0))
        return false;
    if (!m_host.Ask(modMain::GetMessage(5309), modMain::GetMessage(5310)))
        return false;
    const uclNvif::WriteTo to(m_link, m_source.ReadIdentity());
    if (!DetectorCheck::ConfirmBeforeWrite(m_link, m_host, command, connection, modMain::GetMessage(5312), 5538).Go())
        return false;
    const QDateTime start = QDateTime::currentDateTime();
    m_host.WriteStarted();
    m_host.Log(modMain::GetMessage(5428), CommandHost::Tone::Progress);
    bool set = m_link.SetDateTime(now ? now() : OleDate::now(), connection);
    const QString sent = modMain::GetMessage(30810, {command, QStringLiteral("HC,W")});
    QString why = set ? QString() : DetectorCheck::WriteKeptBack(m_link, command, sent);
    // A detector swapped between the check and the clock, with the port kept, is found here.
    if (set) {
        why = DetectorCheck::AfterWrite(m_link, command, sent, connection);
        set = why.isEmpty();
    }
    if (set) {
        // Only a clock the detector took makes the detector's clock show the PC's.
        page.setSysDateOffset(OleDate(0.0));
        m_host.Log(modMain::GetMessage(5429), CommandHost::Tone::Progress);
        m_link.AddLog(modMain::GetMessage(
            5537, {clsSerialLog::NowText(), clsSerialLog::ElapsedText(start.secsTo(QDateTime::currentDateTime()))}));
    } else {
        why = CommandStops::LogStop(m_host, CommandStops::Command::Clock, m_link.LastExchange(), m_failedText, why);
        if (!why.isEmpty())
            m_link.AddLog(why);
        m_link.AddLog(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
    }
    m_host.WriteEnded();
    // The box comes once the commands are given back.
    if (set)
        m_host.Inform(modMain::GetMessage(5311), modMain::GetMessage(5312));
    else
        m_host.Refuse(why, modMain::GetMessage(5312));
    return set;
}
