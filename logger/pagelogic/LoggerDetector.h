// The logger's detector as its pages see it: the connected detector's instrument with the read it rests on,
// the stored detector a log names, and the gases the settings lock on. The download controller reads into
// it and clears it at a power-off; the pages and the Download page's identity show it again when it tells
// them it changed.
#pragma once

#include "common/PageSource.h"
#include "instrument/clsInstrument.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class uclNvif;

class LoggerDetector : public QObject
{
    Q_OBJECT
public:
    // link tells the connection a read stands for; locked is the settings' GasLocked, read at each read.
    LoggerDetector(const uclNvif& link, const std::array<bool, 5>& locked);

    // The connected detector's instrument: what the last read left, with what the user typed since.
    clsInstrument& Current() { return m_current; }
    const clsInstrument& Current() const { return m_current; }
    // Which read the instrument rests on, and what the user typed since.
    PageSource& Source() { return m_source; }
    // The instrument holds a read of the detector connected now, made in this connection: a read made
    // before the last connect or disconnect may be another detector's.
    bool DetectorRead() const;

    // A read made in connection filled the instrument whole and stands for the detector connected now
    // (DetectorCheck::EndRead said so): the locked gases are switched on, and the page rests on it.
    void ReadWhole(quint64 connection);
    // A read failed: what it left in the instrument stands for no detector.
    void ReadFailed();
    // Runs read, which fills the instrument, and gives fresh what it left there; the instrument and what
    // it rests on are then as they were, for the command that asked to decide what they become.
    bool ReadAside(clsInstrument& fresh, const std::function<bool()>& read);
    // The instrument was changed outside a read (an Update laid a fresh read over it).
    void Replaced() { emit Changed(); }
    // The detector went off: nothing read stands, and nothing is sent again.
    void PoweredOff();

    // The detector stored for the log of seqNo, for the Instruments page.
    const clsInstrument& LoadStored(qint64 seqNo, const QString& databasePath);

signals:
    // The instrument or the read it rests on changed: the pages show it again.
    void Changed();

private:
    const uclNvif& m_link;
    const std::array<bool, 5>& m_locked;
    clsInstrument m_current;
    clsInstrument m_stored;
    PageSource m_source;
};
