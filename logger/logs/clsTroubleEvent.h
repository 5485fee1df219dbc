// One trouble-event log of a detector: the event record with the trouble kind's members.
#pragma once

#include "logger/logs/EventRecord.h"

// Stored under Log_Head Types 6 ("Trouble Events", no LogNo) with Trouble_Event rows named by the plain
// gas name, "Body" for the detector itself (gas number 15). Its entries that no parser fills carry the
// time the record was made.
class clsTroubleEvent : public EventRecord
{
public:
    explicit clsTroubleEvent(const AppContext& ctx);

    // An entry's date; the date 0 outside entries 0 to 1023.
    OleDate DateTimes(int entry) const { return EntryDate(entry); }
    bool setDateTimes(int entry, OleDate v) { return setDates(entry, v); }
    // 0 to 1024 (larger values give 1024). False, and the count unchanged, for a negative value.
    bool setDataCount(qint32 v) { return setCount(v); }

    // The reply lines DC (gases 4 and 5), DB (serial number and count), D1 to D5 (one event) and DD (log
    // date and a time of day).
    bool SetDataDC(const QString& line, bool checkOnly) { return SetDataGasLine(line, checkOnly); }
    bool SetDataDB(const QString& line, bool checkOnly) { return SetDataSerialLine(line, checkOnly); }
    bool SetDataD0(const QString& line, bool checkOnly) { return SetDataEventLine(line, checkOnly); }
    bool SetDataDD(const QString& line, bool checkOnly) { return SetDataDateLine(line, checkOnly); }
};
