// The gate's state: scopes, target, confirmation and the line's silences and quiet time.
#include "link/clsLinkGate.h"

#include <algorithm>
#include <utility>

clsLinkGate::clsLinkGate()
{
    m_lastRan = m_lastHeard = m_lastBusy = Now();
}

void clsLinkGate::setClock(platform::WaitClock* clock)
{
    m_clock = clock;
    m_lastRan = m_lastHeard = m_lastBusy = Now();
    m_quietCounted = false;
}

qint64 clsLinkGate::Now() const
{
    return m_clock ? m_clock->NowMs() : m_steady.NowMs();
}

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

void clsLinkGate::OpenRead(const DetectorIdentity& expected, quint64 connection, bool whole)
{
    m_readOf = expected;
    m_readWhole = whole;
    Confirm(connection, m_silences);
}

void clsLinkGate::CloseRead()
{
    m_readOf.reset();
    m_readWhole = false;
    m_confirmed = false;
}

void clsLinkGate::Silence()
{
    ++m_silences;
    m_confirmed = false;
}

qint64 clsLinkGate::Ran()
{
    const qint64 now = Now();
    Ran(now);
    return now;
}

void clsLinkGate::Ran(qint64 now)
{
    // A reading older than the last run (an event taken before one it set off) adds nothing.
    if (now - m_lastRan > kQuietMs) {
        ++m_stalls;
        Silence();
        // The quiet time up to now is this silence.
        m_quietCounted = true;
    }
    m_lastRan = std::max(m_lastRan, now);
}

void clsLinkGate::Heard(qint64 now)
{
    Ran(now);
    m_lastHeard = std::max(m_lastHeard, now);
    m_quietCounted = false;
}

bool clsLinkGate::QuietForBound(qint64 now) const
{
    return now - m_lastHeard >= kQuietMs;
}

void clsLinkGate::Observe(bool outstanding, qint64 now)
{
    // The absence first, by the same reading: time the program was held up is never the line's quiet time.
    Ran(now);
    // An exchange outstanding keeps the line busy for the confirmation, though nothing is heard on it: its
    // time-out judges the silence. What was last heard stays what it was (the quiet wait after a time-out
    // measures from it).
    if (outstanding) {
        m_lastBusy = std::max(m_lastBusy, now);
        m_quietCounted = false;
        return;
    }
    if (!m_quietCounted && now - std::max(m_lastHeard, m_lastBusy) > kQuietMs) {
        m_quietCounted = true;
        Silence();
    }
}

void clsLinkGate::Changed()
{
    m_changeSent = true;
    m_changedAt = m_silences;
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
                                        std::optional<quint64> binding, qint64 now)
{
    Observe(false, now);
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
