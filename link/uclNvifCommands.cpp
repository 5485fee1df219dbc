// The link's instrument commands: the settings read and write, the latest calibration and bump test, the
// clock, zero and span calibration, the data clear and the power-off.
#include "link/uclNvif.h"

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/clsReplyParser.h"
#include "link/clsWritePlan.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace {

QString ElapsedSince(const QDateTime& since)
{
    return clsSerialLog::ElapsedText(since.secsTo(QDateTime::currentDateTime()));
}

// One character per gas 1 to 4: "1" calibrates the gas, "0" leaves it out.
bool IsGasFlags(const QString& flags)
{
    if (flags.size() != clsInstrument::kGasCount)
        return false;
    for (QChar c : flags) {
        if (c != u'0' && c != u'1')
            return false;
    }
    return true;
}

// Four result characters, gas 1 first; "0" is a gas that passed.
bool Passed(const QString& result, int gas)
{
    return result.size() == clsInstrument::kGasCount && gas >= 0 && gas < clsInstrument::kGasCount &&
           result.at(gas) == u'0';
}

// A 100 ms tick counted as 150 ms, and two seconds more, for a busy machine whose timer runs late.
int TicksBoundMs(qint32 ticks)
{
    return static_cast<int>(std::min<qint64>(static_cast<qint64>(ticks) * 150 + 2000, INT_MAX));
}

} // namespace

// The instrument a command hands the reply parser; afterwards replies go to the object that was current
// before (the link's own unless the host set one), so that nothing is stored into an instrument a
// command's caller may have let go.
class uclNvif::InstrumentScope
{
public:
    InstrumentScope(uclNvif& link, clsInstrument* instrument) : m_link(link), m_previous(link.m_instrument)
    {
        link.m_instrument = instrument;
    }
    ~InstrumentScope() { m_link.m_instrument = m_previous; }
    InstrumentScope(const InstrumentScope&) = delete;
    InstrumentScope& operator=(const InstrumentScope&) = delete;

private:
    uclNvif& m_link;
    clsInstrument* m_previous;
};

const std::array<const char*, uclNvif::kReadCommandCount>& uclNvif::ReadCommandList()
{
    static const std::array<const char*, kReadCommandCount> list = {
        "VP,R,", "XZ,R,", "XS,R,", "IN,R,", "HN,R,", "HC,R,", "", "AP,R,", "XP,R,", "",      "SD,R,", "SM,R,", "SC,R,",
        "",      "",      "",      "XW,R,", "XT,R,", "",      "", "GJ,R,", "A1,R,", "A2,R,", "AS,R,", "AW,R,", "HA,R,",
        "VS,R,", "",      "SA,R,", "",      "AT,R,", "",      "", "",      "",      "",      "",      "UJ,R,", "",
        "SJ,R,", "SG,R,", "MP,R,", "BJ,R,", "BK,R,", "BL,R,", "", "BU,R,", "BV,R,", "",
    };
    return list;
}

clsReplyParser* uclNvif::Parser() const
{
    return dynamic_cast<clsReplyParser*>(m_handler.get());
}

qint32 uclNvif::ExchangeRelaying(qint32 sendStatus, const QByteArray& commandText, clsInstrument& instrument,
                                 void (uclNvif::*relay)(const QString&))
{
    if (!SettledFor(commandText) || !AdmitFrame(commandText, [&] {
            BeginExchange(commandText);
            m_status = sendStatus;
            DataSend(modLinkFrame::BuildFrame(commandText, modLinkFrame::EOT), true);
        }))
        return m_status;
    const int bound = ExchangeBoundMs();
    const auto answered = [&] {
        const bool ended = WaitUntil(
            [&] {
                // Progress text another writer left in the instrument goes out to the host.
                if (m_status == sendStatus && !instrument.MessageString().isEmpty()) {
                    emit(this->*relay)(instrument.MessageString());
                    instrument.setMessageString(QString());
                }
                return m_status != sendStatus;
            },
            bound);
        if (!ended) {
            m_log.Write(::modMain::GetMessage(30304, {bound}));
            m_status = StatusFailed;
            m_linkGotReply = false;
        }
        return ended;
    };
    AwaitAnswer(sendStatus, commandText, answered);
    EndExchange();
    AfterFrame(commandText);
    return m_status;
}

bool uclNvif::PauseTicks(qint32 ticks)
{
    m_linkTicks = 0;
    if (ticks > 0)
        WaitUntil([this, ticks] { return m_linkTicks >= ticks || m_cancel; }, TicksBoundMs(ticks));
    return !m_cancel;
}

// --- Reads ---

bool uclNvif::ReadEntries(clsInstrument* instrument, int lastEntry)
{
    if (!instrument)
        return false;
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    InstrumentScope scope(*this, instrument);
    m_cancel = false;
    m_commandOk = true;
    instrument->ClearDatas();
    instrument->setFailLine(QString());
    for (int entry = 0; entry <= lastEntry; ++entry) {
        const QByteArray command = ReadCommandList()[static_cast<size_t>(entry)];
        if (command.isEmpty())
            continue;
        // The first read that fails ends the sequence; status keeps what ended it, FailLine its head
        // ("HC,R") unless the reply checking named the failing item itself.
        if (ExchangeRelaying(StatusRead, command, *instrument, &uclNvif::InstMessage) != StatusDone) {
            if (instrument->FailLine().isEmpty())
                instrument->setFailLine(QString::fromLatin1(command.left(4)));
            return false;
        }
    }
    return true;
}

bool uclNvif::GetInstrument(clsInstrument* instrument)
{
    return ReadEntries(instrument, 47);
}

bool uclNvif::GetRomNo(clsInstrument* instrument)
{
    return ReadEntries(instrument, 4);
}

bool uclNvif::GetLatest(clsInstrument* instrument, const QByteArray& commandText)
{
    if (!instrument)
        return false;
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    InstrumentScope scope(*this, instrument);
    m_cancel = false;
    m_commandOk = true;
    if (ExchangeRelaying(StatusRead, commandText, *instrument, &uclNvif::InterMessage) == StatusDone && m_commandOk)
        return true;
    m_status = StatusReady;
    return false;
}

bool uclNvif::GetLatestHistory(clsInstrument* instrument)
{
    return GetLatest(instrument, "SO,R,");
}

bool uclNvif::GetLatestBumpHistory(clsInstrument* instrument)
{
    return GetLatest(instrument, "BO,R,");
}

bool uclNvif::GetSerialNo(clsInstrument* instrument)
{
    if (!instrument)
        return false;
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    if (ReadAndWait("IN,R,", *instrument))
        return true;
    m_status = StatusReady;
    return false;
}

// --- Settings write ---

uclNvif::WriteOutcome uclNvif::SetInstrumentOutcome(clsInstrument* instrument, Bound connection)
{
    if (!instrument) {
        m_log.Write(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
        return WriteOutcome::Failed;
    }
    CommandLock lock(*this);
    if (!lock.Acquired())
        return WriteOutcome::Failed;
    InstrumentScope scope(*this, instrument);
    const WriteBinding binding(*this, connection.Connection);
    m_cancel = false;
    m_commandOk = true;
    m_lastWrite = {};
    m_endCheck.reset();
    const QDateTime start = QDateTime::currentDateTime();

    // Every value is checked first: a write refused halfway would leave the detector half set.
    QStringList problems;
    const std::vector<WriteStage> stages = m_writePlan->Stages(*instrument, instrument->BumpSupported(), problems);
    if (!problems.isEmpty()) {
        for (const QString& problem : problems) {
            m_log.Write(problem);
            emit Refused(problem);
        }
        m_log.Write(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
        m_commandOk = false;
        m_lastWrite.End = Ending::Failed;
        return WriteOutcome::Failed;
    }

    m_log.Write(modMain::GetMessage(5536, {clsSerialLog::NowText()}));
    bool sequence = true;
    bool written = false;
    for (const WriteStage& stage : stages) {
        std::vector<bool> done(stage.Rows.size(), false);
        for (int pass = 0; sequence && pass < stage.Passes; ++pass) {
            for (size_t r = 0; r < stage.Rows.size(); ++r) {
                if (done[r])
                    continue;
                const modSettingsWrite::WriteRow& row = stage.Rows[r];
                // The first write that is not acknowledged ends the sequence; later rows keep their flags.
                if (Exchange(StatusWrite, row.Text) != StatusDone) {
                    m_lastWrite.Stopped = row.Item;
                    m_lastWrite.End = m_lastExchange.End;
                    sequence = false;
                    break;
                }
                written = true;
                if (std::find(m_lastWrite.Written.begin(), m_lastWrite.Written.end(), row.Item) ==
                    m_lastWrite.Written.end())
                    m_lastWrite.Written.push_back(row.Item);
                // An echo that differs from the frame sent: the detector took another value, try again.
                if (stage.EchoMustMatch && m_lastReceivedFrame != modLinkFrame::BuildFrame(row.Text, modLinkFrame::EOT))
                    continue;
                done[r] = true;
                if (row.LowerFlags)
                    row.LowerFlags(*instrument);
            }
        }
        if (!sequence)
            break;
    }
    // The closing frame tells the detector to take the new settings.
    if (sequence && written && Exchange(StatusWrite, "DW,W,") != StatusDone) {
        m_lastWrite.Closing = true;
        m_lastWrite.End = m_lastExchange.End;
        sequence = false;
    }

    // Once anything reached the detector: the one on the line is still the one meant, before the end line.
    if (!m_lastWrite.Written.empty() && !CheckAtEnd())
        sequence = false;
    if (sequence)
        m_log.Write(modMain::GetMessage(5537, {clsSerialLog::NowText(), ElapsedSince(start)}));
    else
        m_log.Write(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
    m_commandOk = sequence && written;
    if (!sequence)
        return WriteOutcome::Failed;
    return written ? WriteOutcome::Written : WriteOutcome::NothingToWrite;
}

// --- Clock ---

bool uclNvif::SetDateTime(OleDate date, Bound connection)
{
    return SetDateTime([date] { return date; }, connection);
}

namespace {

// Two year digits: a year outside 2000 to 2099 would be read back as another one.
bool ClockFits(const QDateTime& when)
{
    return when.isValid() && when.date().year() >= 2000 && when.date().year() <= 2099;
}

// Year, month, day, hour, minute, second, two digits each; the detector echoes the whole frame.
QByteArray ClockText(const QDateTime& when)
{
    return "HC,W," + when.toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
}

} // namespace

bool uclNvif::SetDateTime(const std::function<OleDate()>& now, Bound connection)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    const WriteBinding binding(*this, connection.Connection);
    m_cancel = false;
    m_endCheck.reset();
    const QDateTime start = QDateTime::currentDateTime();
    const OleDate date = now();
    QDateTime when = date.toDateTime();
    if (!ClockFits(when)) {
        m_log.Write(::modMain::GetMessage(30305, {date.toIsoText()}));
        m_lastExchange = {"HC,W", Ending::Failed, m_lastExchange.Number + 1};
        m_log.Write(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
        return false;
    }
    m_linkTicks = 0;
    // Every frame of the exchange carries the time it leaves at: one sent again after a time-out, a damaged
    // answer or a check would set the clock behind by as long as it waited. A time that no longer fits keeps
    // the last one that did.
    const Retext previous = std::exchange(m_retext, {"HC,W", [&now, &when] {
        const QDateTime again = now().toDateTime();
        if (ClockFits(again))
            when = again;
        return ClockText(when);
    }});
    const bool set = Exchange(StatusWrite, ClockText(when)) == StatusDone && CheckAtEnd();
    m_retext = previous;
    if (set)
        m_log.Write(modMain::GetMessage(5537, {clsSerialLog::NowText(), ElapsedSince(start)}));
    else
        m_log.Write(modMain::GetMessage(5538, {clsSerialLog::NowText()}));
    return set;
}

// --- Data clear and power-off ---

bool uclNvif::DataClearSequence()
{
    if (Exchange(StatusWrite, "XC,W,") != StatusDone)
        return false;
    clsReplyParser* parser = Parser();
    if (!parser)
        return false;
    parser->setCompletionAck(false);
    // Measured by the link's clock, as its quiet times are.
    const qint64 began = m_gate.NowMs();
    // Ask until the detector reports the end with ACK (SUB: still erasing).
    for (;;) {
        if (!PauseTicks(m_linkDelay))
            return false;
        if (m_gate.NowMs() - began > static_cast<qint64>(m_completionTimeout) * 1000) {
            m_log.Write(::modMain::GetMessage(30306, {m_completionTimeout}));
            return false;
        }
        if (Exchange(StatusWrite, "XC,C,") != StatusDone)
            return false;
        if (parser->CompletionAck())
            return true;
    }
}

bool uclNvif::BodyDataClear(Bound connection)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    const WriteBinding binding(*this, connection.Connection);
    m_commandOk = true;
    m_cancel = false;
    m_endCheck.reset();
    m_log.Write(modMain::GetMessage(5556));
    // The detector on the line is still the one meant, before the end line.
    m_commandOk = DataClearSequence() && CheckAtEnd();
    m_log.Write(modMain::GetMessage(m_commandOk ? 5557 : 5558));
    return m_commandOk;
}

bool uclNvif::BodyPowerOff(Bound connection)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    const WriteBinding binding(*this, connection.Connection);
    m_commandOk = true;
    m_cancel = false;
    m_log.Write(modMain::GetMessage(5506));
    const bool acknowledged = Exchange(StatusWrite, "RO,W,") == StatusDone;
    // Meant for a detector that is gone: the one on the line now keeps its power and its port. A detector
    // that refused is still on and still answering: the link stays with it.
    if (m_lastExchange.End == Ending::NotSent || m_lastExchange.End == Ending::Refused) {
        m_log.Write(modMain::GetMessage(5508));
        m_commandOk = false;
        return false;
    }

    // The port is released whatever the answer: the detector may be off already. It stays closed until the
    // host opens it again.
    m_portWanted = false;
    if (m_serial->IsOpen())
        m_serial->Close();
    m_irda->Close();
    PauseTicks(m_powerOffTicks);
    setLinkMode(ModeNone);
    m_status = StatusIdle;
    // The IrDA socket listens for the next detector; a serial port is opened again by the host.
    if (!m_serialComm && m_irda->Available() && !m_irda->Open())
        m_log.Write(::modMain::GetMessage(30307, {m_irda->LastError()}));

    m_log.Write(modMain::GetMessage(acknowledged ? 5507 : 5508));
    m_commandOk = acknowledged;
    return acknowledged;
}

// --- Calibration ---

bool uclNvif::StartCalibration(const QString& gasFlags, const QByteArray& head,
                               void (clsReplyParser::*clearResult)(const QString&))
{
    m_commandOk = true;
    m_cancel = false;
    m_endCheck.reset();
    // A result left from an earlier calibration must not count for this one.
    if (clsReplyParser* parser = Parser())
        (parser->*clearResult)(QString());
    if (IsGasFlags(gasFlags))
        return true;
    m_log.Write(::modMain::GetMessage(30309, {gasFlags}));
    m_lastExchange = {head, Ending::Failed, m_lastExchange.Number + 1};
    m_commandOk = false;
    return false;
}

bool uclNvif::ZeroCal(const QString& gasFlags, Bound connection)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    const WriteBinding binding(*this, connection.Connection);
    if (!StartCalibration(gasFlags, "SZ,W", &clsReplyParser::setZeroResult))
        return false;
    clsReplyParser* parser = Parser();
    if (Exchange(StatusWrite, "SZ,W," + gasFlags.toLatin1()) != StatusDone) {
        m_log.Write(modMain::GetMessage(5516, {clsSerialLog::NowText()}));
        m_commandOk = false;
        return false;
    }
    const qint64 began = m_gate.NowMs();
    // Ask once a second until the detector gives its four results (SUB: still calibrating).
    for (;;) {
        if (!PauseTicks(10)) {
            m_commandOk = false;
            break;
        }
        if (m_gate.NowMs() - began > static_cast<qint64>(m_completionTimeout) * 1000) {
            m_log.Write(::modMain::GetMessage(30310, {m_completionTimeout}));
            m_commandOk = false;
            break;
        }
        if (Exchange(StatusWrite, "SZ,C,") != StatusDone) {
            m_commandOk = false;
            break;
        }
        if (parser && parser->ZeroResult().size() == clsInstrument::kGasCount) {
            // The result is the detector's meant only when it is still the one on the line.
            m_commandOk = CheckAtEnd();
            break;
        }
    }
    // One end line, however it ended.
    m_log.Write(modMain::GetMessage(m_commandOk ? 31133 : 5516, {clsSerialLog::NowText()}));
    return m_commandOk;
}

bool uclNvif::SpanCal(const QString& gasFlags, Bound connection)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    const WriteBinding binding(*this, connection.Connection);
    if (!StartCalibration(gasFlags, "S1,W", &clsReplyParser::setSpanResult))
        return false;
    m_log.Write(modMain::GetMessage(5515, {clsSerialLog::NowText()}));
    // Its verdicts are what its own reply carried: the end check's reads are no answer to it. The result the
    // detector sends on its own behind the answer may come while they are out.
    const bool started = Exchange(StatusWrite, "S1,W," + gasFlags.toLatin1()) == StatusDone;
    m_resultOwed = started;
    m_commandOk = started && CheckAtEnd();
    m_resultOwed = false;
    m_log.Write(modMain::GetMessage(m_commandOk ? 31133 : 5516, {clsSerialLog::NowText()}));
    return m_commandOk;
}

// --- Reads for the calibration window ---

bool uclNvif::ReadAndWait(const QByteArray& commandText, clsInstrument& instrument)
{
    InstrumentScope scope(*this, &instrument);
    m_cancel = false;
    instrument.setFailLine(QString());
    return ExchangeRelaying(StatusRead, commandText, instrument, &uclNvif::InstMessage) == StatusDone;
}

bool uclNvif::GetGasInfo(clsInstrument* instrument)
{
    if (!instrument)
        return false;
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    if (ReadAndWait("GJ,R,", *instrument))
        return true;
    // No answer: the instrument shows no gas rather than what it held before.
    m_status = StatusReady;
    for (int g = 0; g < clsInstrument::kGasCount; ++g)
        modGasCommon::SetGasInfo(QStringLiteral("******************"), *instrument, g);
    return false;
}

bool uclNvif::GetAutoCalDensty(clsInstrument* instrument)
{
    if (!instrument)
        return false;
    CommandLock lock(*this);
    if (!lock.Acquired())
        return false;
    if (ReadAndWait("SA,R,", *instrument))
        return true;
    m_status = StatusReady;
    for (int g = 0; g < clsInstrument::kGasCount; ++g)
        instrument->setAutoCalib(g, static_cast<float>(modGasCommon::NoData));
    return false;
}

bool uclNvif::ZeroStatus(int gas) const
{
    const clsReplyParser* parser = Parser();
    return parser && Passed(parser->ZeroResult(), gas);
}

bool uclNvif::SpanStatus(int gas) const
{
    const clsReplyParser* parser = Parser();
    return parser && Passed(parser->SpanResult(), gas);
}
