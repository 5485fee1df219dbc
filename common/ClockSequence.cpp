// The clock sequence both programs run.
#include "common/ClockSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCommand.h"
#include "common/PageSource.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

ClockSequence::ClockSequence(uclNvif& link, CommandHost& host, const PageSource& source, int failedText)
    : m_link(link), m_host(host), m_source(source), m_failedText(failedText)
{
}

bool ClockSequence::Run(clsInstrument& page, const std::function<OleDate()>& now)
{
    DetectorCommand::Texts texts;
    texts.Name = modMain::GetMessage(30821);
    texts.Title = modMain::GetMessage(5312);
    texts.Question = 5309;
    texts.QuestionTitle = 5310;
    texts.FailedLine = 5538;
    texts.FailedInfo = m_failedText;
    DetectorCommand::Steps steps;
    // The progress window and the green line as the frames start. The clock goes out as the PC's at each frame the
    // link sends, and the link checks the detector at its end.
    steps.Body = [this, &now](uclNvif::Bound connection) {
        m_host.WriteStarted();
        m_host.Log(modMain::GetMessage(5428), CommandHost::Tone::Progress);
        DetectorCommand::Frames frames;
        frames.Done = m_link.SetDateTime(now ? now : [] { return OleDate::now(); }, connection);
        frames.Why = CommandStops::CommandText(CommandStops::Command::Clock, m_link.LastExchange());
        return frames;
    };
    steps.End = [this, &page](const DetectorCommand::Outcome& outcome) {
        if (outcome.Ended == DetectorCommand::Result::Done) {
            // Only a clock the detector took makes the detector's clock show the PC's.
            page.setSysDateOffset(OleDate(0.0));
            m_host.Log(modMain::GetMessage(5429), CommandHost::Tone::Progress);
        }
        if (outcome.Began)
            m_host.WriteEnded();
    };
    const DetectorCommand::Outcome outcome =
        DetectorCommand(m_link, m_host, texts).Run([this] { return m_source.ReadIdentity(); }, steps);
    if (outcome.Ended != DetectorCommand::Result::Done)
        return false;
    m_host.Inform(modMain::GetMessage(5311), modMain::GetMessage(5312));
    return true;
}
