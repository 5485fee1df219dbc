/*
 * Keeps the connected detector's instrument together with the record of the read behind it. A
 * whole read, a failed one or a power-off updates both before Changed goes out, so a slot finds
 * them in step. The stored detector is a separate instrument, loaded without a signal.
 */
#include "logger/pagelogic/LoggerDetector.h"

#include "common/SettingRules.h"
#include "link/uclNvif.h"
#include "logger/core/InstrumentDb.h"

LoggerDetector::LoggerDetector(const uclNvif& link, const std::array<bool, 5>& locked) : m_link(link), m_locked(locked)
{
}

bool LoggerDetector::DetectorRead() const
{
    return m_link.Connected() && m_source.ReadInConnection(m_link.ConnectionId());
}

void LoggerDetector::ReadWhole(quint64 connection)
{
    SettingRules::SwitchLockedGasesOn(m_current, m_locked);
    m_source.Read(m_current, connection);
    emit Changed();
}

void LoggerDetector::ReadFailed()
{
    m_source.Cleared(m_current);
    emit Changed();
}

bool LoggerDetector::ReadAside(clsInstrument& fresh, const std::function<bool()>& read)
{
    const clsInstrument page = m_current;
    const PageSource kept = m_source;
    const bool done = read();
    // Must come before the restore, which overwrites what read left in m_current.
    fresh = m_current;
    m_current = page;
    m_source = kept;
    emit Changed();
    return done;
}

void LoggerDetector::PoweredOff()
{
    m_current.setCommFlags(0);
    m_source.Cleared(m_current);
    emit Changed();
}

const clsInstrument& LoggerDetector::LoadStored(qint64 seqNo, const QString& databasePath)
{
    InstrumentDb::LoadDatabase(m_stored, seqNo, databasePath);
    return m_stored;
}
