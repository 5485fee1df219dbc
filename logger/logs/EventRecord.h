// The alarm-event and trouble-event records: one implementation, the two kinds told apart by a traits table.
#pragma once

#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogHeadRow.h"
#include "logger/logs/LogRecord.h"

#include "common/AppContext.h"

#include <QByteArrayView>
#include <QString>

#include <array>

namespace platform {
class Db;
}

// One event of a log: which gas (slot 0 to 4; 15 the detector itself in trouble logs), when, and the
// event as a status code.
struct EventEntry
{
    qint16 GasNo = 0;
    OleDate Dates;
    qint16 Events = 0;
};

// How alarm events and trouble events differ.
struct EventTraits
{
    qint32 types;                   // Log_Head Types
    LogHeadRow::RowClass rowClass;  // columns written and read back
    const char* headName;           // Log_Head Names
    const char* table;              // detail table
    const char* namePrefix;         // log name from a date line
    int lastGasDigit;               // gas digits 1 to this of an event line
    bool body;                      // GasNo 15 is the detector itself
    bool clearDatesNow;             // ClearDatas dates the entries now (and keeps their gases)
    bool captionWithScale;          // detail GasName: name(full scale unit), else the plain name
    bool firstStoreQueries;         // a store that creates the header still looks for stored entries
    bool timeOfDay;                 // a date line's time must be a time of day (else it carries over)
};

// Entries 0 to 1024 are fixed with the record; DataCount says how many are the log's. The accessors
// reach entries 0 to 1023: another index reads Dates now, Events and GasNo 0, and a let does nothing.
class EventRecord : public LogRecord
{
public:
    static constexpr int kEntries = 1025;
    static constexpr int kAccessible = 1024;
    static constexpr qint16 kBody = 15;

    // SeqNo 0, no entries, header and gases 0 to 3 cleared (LogNo kept), entries 0 to 1023 reset as the
    // kind does, the database path copied from the context. Keeps Key, Error and gas slot 4.
    void ClearDatas() override;

    // As the family, but an event log has no end date: kind 3 reads null and its let does nothing.
    QVariant GasBaseInfo(int kind) const override;
    bool setGasBaseInfo(int kind, const QVariant& value) override;
    QVariant GasListInfo(int gas, int kind) const override;
    bool setGasListInfo(int gas, int kind, const QVariant& value) override;
    bool UsesUnitConversion() const override { return false; }

    const LogHeader& Header() const { return m_head; }
    LogHeader& Header() { return m_head; }
    const GasListRecord& Gas(int slot) const { return m_gases[static_cast<size_t>(slot)]; }
    std::array<GasListRecord, DumpHeader::kSlotCount>& Gases() { return m_gases; }
    const EventTraits& Traits() const { return m_traits; }

    qint32 DataCount() const { return m_DataCount; }
    OleDate Dates(int entry) const;
    bool setDates(int entry, OleDate v);
    qint16 Events(int entry) const;
    bool setEvents(int entry, qint16 v);
    qint16 GasNo(int entry) const;
    bool setGasNo(int entry, qint16 v);

    // Whether an entry's gas number names a gas of this kind of log: slots 0 to 4, and 15 in trouble logs.
    bool NamesGas(qint16 gasNo) const;

    // The page header at pos; pos ends after the lunch-break byte. Ranges as plain numbers; no name,
    // folder id or folder. False (with LastError) for a header that runs past the page or names slot 5.
    bool SetHeader(QByteArrayView page, int& pos);
    // One 2-byte event record at pos (0x70 + gas, status number) into the next entry, dated with the
    // page date; pos moves on by 2. A gas byte that names no gas of the log (0x70 to 0x73, and 0x7F in
    // trouble logs) is skipped with one serial-log line. False (with LastError, pos unchanged) for a
    // record that runs past the page or a full entry table.
    bool SetData(QByteArrayView page, int& pos);

    // Reply lines (characters counted from 1). With checkOnly the line is only tested and nothing is
    // written, except that a bad date line sets Error in both passes.
    // The fourth and fifth gas (slots 3 and 4): name pieces 5-7, 18-20, 31-33, 44-46, full scale 47-51,
    // step 52-56; name 57-60, full scale 61-65, step 66-70. "***" ("****") or blanks: no gas. False for a
    // line under 69 characters or a gas whose numbers are not numbers (slot 3 then stays as it was).
    bool SetDataGasLine(const QString& line, bool checkOnly);
    // Serial number 5-16 (written before the count is tested), entry count 18-21. False when the count
    // is no number or negative.
    bool SetDataSerialLine(const QString& line, bool checkOnly);
    // Gas digit 4, status number 5-6 into entry 0; the count becomes 1. False for a gas digit that names
    // no gas (0, or above the kind's last digit, or no digit).
    bool SetDataEventLine(const QString& line, bool checkOnly);
    // Log date yymmdd 5-10 and time hhnnss 11-16 into Dates; Names and FolderID from them. An improper
    // date (a calendar date of 2000 to 2099) or time sets Error and keeps the earlier Dates; a time past
    // the day carries over unless the kind asks for a time of day. Always True.
    bool SetDataDateLine(const QString& line, bool checkOnly);

    // Stores the entries when there are any: the detector's Log_Head row of the kind is created at the
    // first store and afterwards only dated anew; each entry not stored yet (same gas, date and event)
    // becomes a detail row; an entry whose gas names no gas is skipped with a serial-log line. One
    // transaction. False (nothing changed, reason in LastError) when the store failed or the record has
    // no instrument.
    bool Update() override;
    // Reads the header and the gas definitions of Log_Head row SeqNo, whatever its Types; the entries
    // stay as they are. A missing database file reads nothing and gives True.
    bool ReLoad() override;

    // Appends text as one line to "SerialLog.log" in the context's AppFolder. False when it cannot.
    bool SetSerialLog(const QString& text) const;

protected:
    EventRecord(const AppContext& ctx, const EventTraits& traits);

    // Trouble logs' DataCount let: 0 to 1024 (larger values give 1024). False for a negative value.
    bool setCount(qint32 v);
    // The entry for DateTimes: entries 0 to 1023, else the date 0.
    OleDate EntryDate(int entry) const;

private:
    bool StoreEntries(platform::Db& db, qint64 seqNo, bool created, QString* error) const;
    QString StoredGasName(qint16 gasNo) const;

    const EventTraits& m_traits;
    LogHeader m_head;
    std::array<GasListRecord, DumpHeader::kSlotCount> m_gases;
    std::array<EventEntry, kEntries> m_entries;
    qint32 m_DataCount = 0;
};
