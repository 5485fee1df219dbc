// The gate's state: scopes, target, confirmation and the line's silences and quiet time.
#include "link/clsLinkGate.h"

#include <utility>

void clsLinkGate::OpenWrite(std::optional<DetectorIdentity> expected)
{
    m_writeScope = true;
    m_target = std::move(expected);
    m_confirmed = false;
    m_changeSent = false;
}

void clsLinkGate::CloseWrite()
{
    m_writeScope = false;
    m_target.reset();
    m_confirmed = false;
}

void clsLinkGate::Retarget(const DetectorIdentity& changed)
{
    m_target = changed;
    m_confirmed = false;
}

void clsLinkGate::OpenRead(const DetectorIdentity& expected, quint64 connection)
{
    m_readOf = expected;
    Confirm(connection, m_silences);
}

void clsLinkGate::CloseRead()
{
    m_readOf.reset();
    m_confirmed = false;
}

void clsLinkGate::Silence()
{
    ++m_silences;
    m_confirmed = false;
}

void clsLinkGate::Changed()
{
    m_changeSent = true;
    m_changedAt = m_silences;
}

void clsLinkGate::Tick(bool outstanding)
{
    if (outstanding) {
        m_quietTicks = 0;
        return;
    }
    // Once per quiet time: the count stops at the bound until the line is heard again.
    if (m_quietTicks < kQuietTicks && ++m_quietTicks == kQuietTicks)
        Silence();
}

void clsLinkGate::Confirm(quint64 connection, quint64 silences)
{
    // A silence after the check's first read: what it read may be two detectors' answers.
    if (silences != m_silences) {
        m_confirmed = false;
        return;
    }
    m_confirmed = true;
    m_confirmedIn = connection;
    m_confirmedAt = silences;
}

bool clsLinkGate::Fresh(quint64 connection) const
{
    return m_confirmed && m_confirmedIn == connection && m_confirmedAt == m_silences;
}

clsLinkGate::Verdict clsLinkGate::Admit(bool changes, quint64 connection, bool commandMode,
                                        std::optional<quint64> binding) const
{
    if (!changes) {
        // A read changes nothing; one of a read scope goes on only with the detector the read began with.
        if (!m_readOf || !commandMode || Fresh(connection))
            return Verdict::Send;
        return Verdict::Check;
    }
    if (!m_writeScope || !m_target)
        return Verdict::NoTarget;
    if (binding && *binding != connection)
        return Verdict::Crossed;
    if (!commandMode)
        return Verdict::NotConnected;
    return Fresh(connection) ? Verdict::Send : Verdict::Check;
}
