// Whom a frame changes: the link sends a write or completion frame only to the detector a WriteTo scope names,
// made sure of on the wire since the last silence, reconnect or identity change; a read of a ReadOf scope
// goes on after a silence only with the detector it began with.
#include "link/uclNvif.h"

#include "instrument/clsInstrument.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"

#include <utility>

namespace {

// "XC,W,…" or "XC,C,…": a frame that changes or erases the detector.
bool ChangesDetector(const QByteArray& commandText)
{
    return commandText.size() >= 5 && commandText.at(2) == ',' && commandText.at(4) == ',' &&
           (commandText.at(3) == 'W' || commandText.at(3) == 'C');
}

// The identity field an identity write sets, or nothing for any other frame.
QString* IdentityField(DetectorIdentity& id, const QByteArray& commandText)
{
    const QByteArray head = commandText.left(4);
    if (head == "IN,W")
        return &id.SerialNo;
    if (head == "HN,W")
        return &id.DummySerial;
    if (head == "XS,W")
        return &id.StationID;
    if (head == "XZ,W")
        return &id.UserID;
    return nullptr;
}

QString WrittenValue(const QByteArray& commandText)
{
    return DetectorIdentity::OrBlank(QString::fromLatin1(commandText.mid(5)).trimmed());
}

// The detector on the line is the one expected: the ROM number counts only where one is expected.
bool Matches(const DetectorIdentity& expected, const DetectorIdentity& onLine)
{
    DetectorIdentity said = onLine;
    if (expected.RomNumber == 0)
        said.RomNumber = 0;
    return said == expected;
}

} // namespace

uclNvif::WriteTo::WriteTo(uclNvif& link, std::optional<DetectorIdentity> expected) : m_link(link)
{
    link.m_targetScope = true;
    link.m_target = std::move(expected);
    link.m_confirmed = false;
    link.m_targetStop = {};
}

uclNvif::WriteTo::~WriteTo()
{
    m_link.m_targetScope = false;
    m_link.m_target.reset();
    m_link.m_confirmed = false;
}

uclNvif::ReadOf::ReadOf(uclNvif& link, const DetectorIdentity& expected) : m_link(link)
{
    link.m_readOf = expected;
    // Made sure of right before the scope: the caller has just read it.
    link.m_confirmed = true;
    link.m_confirmedIn = link.m_connection;
    link.m_targetStop = {};
}

uclNvif::ReadOf::~ReadOf()
{
    m_link.m_readOf.reset();
    m_link.m_confirmed = false;
}

bool uclNvif::ReadIdentityEntries(clsInstrument& into, bool withSerial, bool withRom)
{
    for (const char* command : {"VP,R,", "XZ,R,", "XS,R,", "IN,R,", "HN,R,"}) {
        const QByteArray text(command);
        if ((text == "VP,R," && !withRom) || (text == "IN,R," && !withSerial))
            continue;
        if (!ReadAndWait(text, into)) {
            m_status = StatusReady;
            return false;
        }
    }
    return true;
}

std::optional<DetectorIdentity> uclNvif::IdentityOnLine(const std::optional<DetectorIdentity>& like, bool whole)
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return std::nullopt;
    const bool checking = std::exchange(m_checking, true);
    std::optional<DetectorIdentity> said;
    clsInstrument read;
    if (!like || like->HasSerial()) {
        if (!ReadAndWait("IN,R,", read)) {
            m_status = StatusReady;
        } else if (m_lastReceivedFrame.contains(modLinkFrame::SUB)) {
            // A refusal is no blank serial number: two detectors that refuse it would pass for each other.
            m_lastExchange.End = Ending::Refused;
        } else if (!DetectorIdentity::OrBlank(read.SerialNo()).isEmpty()) {
            if (!whole || ReadIdentityEntries(read, false, false))
                said = whole ? DetectorIdentity::Whole(read) : DetectorIdentity::Of(read);
        } else {
            // No serial number to go by: the fields a read holds tell the detector.
            clsInstrument fields;
            if (ReadIdentityEntries(fields, true, true))
                said = DetectorIdentity::Whole(fields);
        }
    } else {
        clsInstrument fields;
        if (ReadIdentityEntries(fields, true, true))
            said = DetectorIdentity::Whole(fields);
    }
    m_checking = checking;
    return said;
}

std::optional<DetectorIdentity> uclNvif::FieldsOnLine()
{
    CommandLock lock(*this);
    if (!lock.Acquired())
        return std::nullopt;
    const bool checking = std::exchange(m_checking, true);
    clsInstrument fields;
    std::optional<DetectorIdentity> said;
    if (ReadIdentityEntries(fields, false, true)) {
        DetectorIdentity id;
        id.RomNumber = fields.RomNumber();
        id.UserID = DetectorIdentity::OrBlank(fields.UserID());
        id.StationID = DetectorIdentity::OrBlank(fields.StationID());
        id.DummySerial = DetectorIdentity::OrBlank(fields.DummySerial());
        said = id;
    }
    m_checking = checking;
    return said;
}

uclNvif::TargetReport uclNvif::ConfirmTarget(bool fresh)
{
    TargetReport report;
    if (!m_targetScope) {
        report.Check = Confirmation::NoTarget;
        return report;
    }
    if (!fresh && m_confirmed && m_confirmedIn == m_connection && m_target)
        return report;
    const quint64 before = m_lastExchange.Number;
    report.OnLine = IdentityOnLine(m_target, true);
    report.ReadRan = m_lastExchange.Number != before;
    if (!report.OnLine) {
        report.Check = Confirmation::NotKnown;
        report.Read = m_lastExchange;
        m_confirmed = false;
        return report;
    }
    if (!m_target)
        m_target = report.OnLine;
    if (!Matches(*m_target, *report.OnLine)) {
        report.Check = Confirmation::Other;
        m_confirmed = false;
        return report;
    }
    m_confirmed = true;
    m_confirmedIn = m_connection;
    return report;
}

void uclNvif::KeepBack(const QByteArray& commandText, const TargetReport& why)
{
    m_targetStop = why;
    m_lastExchange = {commandText.left(4), Ending::NotSent, m_lastExchange.Number + 1};
    m_log.Write(::modMain::GetMessage(why.Check == Confirmation::NoTarget ? 31124 : 31125,
                                      {QString::fromLatin1(commandText)}));
    m_status = StatusFailed;
    m_linkGotReply = false;
}

bool uclNvif::AdmitFrame(const QByteArray& commandText)
{
    if (m_checking)
        return true;
    if (!ChangesDetector(commandText)) {
        // A read of a ReadOf scope after a silence: only with the detector the read began with.
        if (!m_readOf || (m_confirmed && m_confirmedIn == m_connection) || !Connected())
            return true;
        TargetReport report;
        const quint64 before = m_lastExchange.Number;
        const DetectorIdentity& expected = *m_readOf;
        report.OnLine = expected.HasSerial() ? IdentityOnLine(expected, false) : FieldsOnLine();
        report.ReadRan = m_lastExchange.Number != before;
        if (!report.OnLine) {
            report.Check = Confirmation::NotKnown;
            report.Read = m_lastExchange;
        } else if (expected.HasSerial() ? report.OnLine->SerialNo != expected.SerialNo
                                        : !Matches(expected, report.OnLine->Fields())) {
            report.Check = Confirmation::Other;
        } else {
            m_confirmed = true;
            m_confirmedIn = m_connection;
            return true;
        }
        KeepBack(commandText, report);
        return false;
    }
    if (!m_targetScope) {
        TargetReport report;
        report.Check = Confirmation::NoTarget;
        KeepBack(commandText, report);
        emit Refused(::modMain::GetMessage(31124, {QString::fromLatin1(commandText)}));
        return false;
    }
    // A frame of a connection that has ended never leaves: the binding says so where it would.
    if ((m_writeBoundTo && *m_writeBoundTo != m_connection) || !Connected())
        return true;
    const TargetReport report = ConfirmTarget();
    if (report.Check == Confirmation::Confirmed)
        return true;
    KeepBack(commandText, report);
    return false;
}

void uclNvif::AfterFrame(const QByteArray& commandText)
{
    if (m_checking)
        return;
    // A silence may be a detector leaving the cradle: whoever answers next is made sure of again.
    if (m_exchangeSilent || (m_lastExchange.End != Ending::Done && m_lastExchange.End != Ending::Refused))
        m_confirmed = false;
    if (!m_target || m_lastExchange.End != Ending::Done)
        return;
    DetectorIdentity changed = *m_target;
    QString* field = IdentityField(changed, commandText);
    if (!field)
        return;
    const QString value = WrittenValue(commandText);
    if (*field == value)
        return;
    // The detector now says what the write left; an identity write ends what was made sure of.
    *field = value;
    if (field == &changed.SerialNo && !value.isEmpty())
        changed.RomNumber = 0;
    m_target = changed;
    m_confirmed = false;
}
