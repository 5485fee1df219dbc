// One alarm-event log of a detector: the event record with the alarm kind's reply-line members.
#pragma once

#include "logger/logs/EventRecord.h"

// Stored under Log_Head Types 5 ("Alarm Events") with Alarm_Event rows, each named by its gas caption.
class clsAlarmEvent : public EventRecord
{
public:
    explicit clsAlarmEvent(const AppContext& ctx);

    // The reply lines CC (gases 4 and 5), CB (serial number and count), C1 to C4 (one event) and CD
    // (log date and time).
    bool SetDataBC(const QString& line, bool checkOnly) { return SetDataGasLine(line, checkOnly); }
    bool SetDataBB(const QString& line, bool checkOnly) { return SetDataSerialLine(line, checkOnly); }
    bool SetDataB0(const QString& line, bool checkOnly) { return SetDataEventLine(line, checkOnly); }
    bool SetDataBD(const QString& line, bool checkOnly) { return SetDataDateLine(line, checkOnly); }
};
