// One power-event log of a detector: when it was switched on and off, from image blocks or answer lines.
#pragma once

#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogRecord.h"

#include "common/AppContext.h"

#include <QByteArrayView>
#include <QString>

#include <array>


// One switching of the detector.
struct PowerEventEntry
{
    qint32 LogCnt = 0; // the detector's counter; 0 from an answer line
    OleDate Dates = OleDate::noDate();
    bool Flags = false; // True: switched on
};

// Entries 0 to 1024 are fixed with the record; DataCount says how many are filled. The accessors reach
// entries 0 to 1023: another index reads 0, the date 0 or False, and a let does nothing. Nothing of the
// power-event path fills the header or the gases: they keep their cleared values unless set by a let
// or a reload.
class clsPowerEvent : public LogRecord
{
public:
    static constexpr int kEntries = 1025;
    static constexpr int kAccessible = 1024;
    // A memory-image block: counter (2, big-endian), date (6), power byte; 256 bytes in the image.
    static constexpr int kBlockSize = 256;
    static constexpr int kBlockUsed = 9;

    explicit clsPowerEvent(const AppContext& ctx);

    // Error False, SeqNo 0, no entries, header and gases 0 to 3 cleared (LogNo kept), entries 0 to 1023
    // back to 0, 1900-01-01 and off, the database path copied from the context. Keeps Key and Instrument.
    void ClearDatas() override;

    // As the family, but a power-event log has no end date: kind 3 reads null and its let does nothing.
    QVariant GasBaseInfo(int kind) const override;
    bool setGasBaseInfo(int kind, const QVariant& value) override;
    QVariant GasListInfo(int gas, int kind) const override;
    bool setGasListInfo(int gas, int kind, const QVariant& value) override;
    bool UsesUnitConversion() const override { return false; }

    const LogHeader& Header() const { return m_head; }
    const GasListRecord& Gas(int slot) const { return m_gases[static_cast<size_t>(slot)]; }

    qint32 DataCount() const { return m_DataCount; }
    // Below 1024 the count as given, 1024 and above 1024. False, count unchanged, for a negative value.
    bool setDataCount(qint32 v);
    qint32 LogCnt(int entry) const;
    bool setLogCnt(int entry, qint32 v);
    OleDate Dates(int entry) const;
    bool setDates(int entry, OleDate v);
    bool Flags(int entry) const;
    bool setFlags(int entry, bool v);

    // One image block into the next entry: counter, date (1900-01-01 when the bytes form none), on when
    // the power byte is 1. False (with LastError) for a block shorter than 9 bytes or a full table.
    bool SetData(QByteArrayView block);
    // One answer line into the next entry: date yymmdd 5-10, time hhnnss 11-16 (a calendar date of 2000
    // to 2099 and a time of day), "1111" in 17-20 for on. An improper date or time sets Error, keeps the
    // entry with the date 0 and writes "<<< improper date in SetDataF0() >>> " and the line to the serial
    // log. With checkOnly nothing is written. False (with LastError) only for a full table.
    bool SetDataF0(const QString& line, bool checkOnly);

    // Stores the entries when there are any, under the detector's power-event Log_Head row (identity of
    // the Instrument, Types 7): made at the first store, dated anew by every store. An entry is new
    // unless a row of that header has its date (to the second) and its on/off. One transaction. False
    // (nothing changed, the reason in LastError) when the store failed or the record has no instrument.
    bool Update() override;
    // Reads header and gases 0 to 3 of Log_Head row SeqNo, whatever its Types; entries stay as they are.
    // A missing database file reads nothing and gives True.
    bool ReLoad() override;

    // Appends text as one line to "SerialLog.log" in the context's AppFolder. False when it cannot.
    bool SetSerialLog(const QString& text) const;

private:
    LogHeader m_head;
    std::array<GasListRecord, DumpHeader::kSlotCount> m_gases;
    std::array<PowerEventEntry, kEntries> m_entries;
    qint32 m_DataCount = 0;
};
