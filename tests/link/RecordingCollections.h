// Stand-ins for the six log collections: every SetDatas call goes into one shared record, and the calls
// a test names are refused.
#pragma once

#include "link/LogCollections.h"

#include <QStringList>

struct CallRecord
{
    QStringList Calls;   // such as "Intervals check L1"
    QStringList Refused; // calls, written the same way, that return false
};

template <typename Base>
class RecordingLines : public Base
{
public:
    RecordingLines(CallRecord& record, const char* name) : m_record(record), m_name(QString::fromLatin1(name)) {}

    // checkOnly tells the checking pass from the storing pass. It is read and left as it came,
    // although it is passed by reference.
    bool SetDatas(const QString& line, bool& checkOnly) override
    {
        const QString call = m_name + (checkOnly ? QLatin1String(" check ") : QLatin1String(" store ")) + line;
        m_record.Calls.append(call);
        return !m_record.Refused.contains(call);
    }

private:
    CallRecord& m_record;
    QString m_name;
};

class RecordingHistorys : public clsHistoryLines
{
public:
    explicit RecordingHistorys(CallRecord& record) : m_record(record) {}

    bool SetDatas(qint16& gasNo, const QString& line, bool& checkOnly) override
    {
        // The gas number is part of the text, so a refusal for this collection has to name it too,
        // as in "Historys check H1 gas 0".
        const QString call = QStringLiteral("Historys %1 %2 gas %3")
                                 .arg(checkOnly ? QLatin1String("check") : QLatin1String("store"), line)
                                 .arg(gasNo);
        m_record.Calls.append(call);
        return !m_record.Refused.contains(call);
    }

private:
    CallRecord& m_record;
};

struct RecordingCollections
{
    // Declared before the collections, because their initializers bind to it.
    CallRecord Record;
    RecordingLines<clsIntervalLines> Intervals{Record, "Intervals"};
    RecordingLines<clsAlarmTrendLines> Alarms{Record, "Alarms"};
    RecordingHistorys Historys{Record};
    RecordingLines<clsAlarmEventLines> AlarmEvents{Record, "AlarmEvents"};
    RecordingLines<clsTroubleEventLines> TroubleEvents{Record, "TroubleEvents"};
    RecordingLines<clsPowerEventLines> PowerEvents{Record, "PowerEvents"};

    // Hands out pointers to this object's members, so it has to outlive the parser's use of them.
    LogCollections All() { return {&Intervals, &Alarms, &Historys, &AlarmEvents, &TroubleEvents, &PowerEvents}; }
};
