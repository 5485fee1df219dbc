// What the reply parser needs of the six log collections: one SetDatas per collection kind, with a
// check-only pass before the storing pass.
#pragma once

#include <QString>
#include <QtGlobal>

// One log line in a collection's own line format. With checkOnly true the line is only checked (the
// collection may still create the record it routes to); with checkOnly false it is stored. True when
// the line is good.
class clsLogLines
{
public:
    virtual ~clsLogLines() = default;
    virtual bool SetDatas(const QString& line, bool& checkOnly) = 0;

protected:
    clsLogLines() = default;
    clsLogLines(const clsLogLines&) = default;
    clsLogLines& operator=(const clsLogLines&) = default;
};

// Distinct types, so that one collection cannot be handed in the place of another.
class clsIntervalLines : public clsLogLines {};    // interval-trend lines (DR,R)
class clsAlarmTrendLines : public clsLogLines {};  // alarm-trend lines (DJ,R)
class clsAlarmEventLines : public clsLogLines {};  // alarm-event lines (VE,R)
class clsTroubleEventLines : public clsLogLines {}; // trouble-event lines (TV,R)
class clsPowerEventLines : public clsLogLines {};  // power-event lines (DO,R)

// Calibration-history lines (IH,R) carry the gas number they belong to.
class clsHistoryLines
{
public:
    virtual ~clsHistoryLines() = default;
    virtual bool SetDatas(qint16& gasNo, const QString& line, bool& checkOnly) = 0;

protected:
    clsHistoryLines() = default;
    clsHistoryLines(const clsHistoryLines&) = default;
    clsHistoryLines& operator=(const clsHistoryLines&) = default;
};

// The collections the link holds: the ones last handed to the memory-image download; none until then.
// Not owned.
struct LogCollections
{
    clsIntervalLines* Intervals = nullptr;
    clsAlarmTrendLines* Alarms = nullptr;
    clsHistoryLines* Historys = nullptr;
    clsAlarmEventLines* AlarmEvents = nullptr;
    clsTroubleEventLines* TroubleEvents = nullptr;
    clsPowerEventLines* PowerEvents = nullptr;
};
