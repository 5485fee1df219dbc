// One calibration or bump-test history of a detector: header, gases, dated results, page parsing, store, reload.
#pragma once

#include "instrument/NoValue.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogRecord.h"

#include "common/AppContext.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class Db;
}

// One gas result of a history row.
struct HistoryCell
{
    float Before = kNoValue; // reading before calibration (or the bump test's first reading); -118 none kept
    float After = kNoValue;
    QString GasName;
    qint16 Judge = 0; // bump tests: 1 fail, 2 pass; 0 none
};

// What a row holds: calibration results (stored in cHistory) or bump-test results (stored in Bump). A row
// holds one kind only, so a page that carries both keeps them in rows of their own.
enum class HistoryKind
{
    Calibration,
    BumpTest,
};

// The labels of one entry's rows in the user's language: "Before" and "After" of a calibration; "Test
// Result", "Concentration" and "Judge" of a bump test. The Log Browse table, the export and paper all
// label their rows with these.
QStringList HistoryRowLabels(HistoryKind kind);

// Rows 0 to 300 of five gas slots, fixed with the record; Dcount says how many rows the parsers have
// filled, DataCount how many the last reload found. Row and slot arguments outside 0 to 300 and 0 to 4
// read -101 (texts empty, dates 0) and a let there does nothing.
class clsHistory : public LogRecord
{
public:
    static constexpr int kRows = 301;
    static constexpr int kSlots = DumpHeader::kSlotCount;
    // AddHistory merges into at most this many rows.
    static constexpr int kAddHistoryRows = 300;

    explicit clsHistory(const AppContext& ctx);

    // Header and gases 0 to 3 cleared, every cell cleared, no rows held, no instrument, Error False, the
    // database path copied from the context. Keeps Key, SeqNo, DataCount, LogNo and gas slot 4.
    void ClearDatas() override;

    // As the family, but a history has no end date: kind 3 reads null and its let does nothing.
    QVariant GasBaseInfo(int kind) const override;
    bool setGasBaseInfo(int kind, const QVariant& value) override;
    QVariant GasListInfo(int gas, int kind) const override;
    bool setGasListInfo(int gas, int kind, const QVariant& value) override;
    bool UsesUnitConversion() const override { return false; }

    const LogHeader& Header() const { return m_head; }
    LogHeader& Header() { return m_head; }
    const GasListRecord& Gas(int slot) const { return m_gases[static_cast<size_t>(slot)]; }
    std::array<GasListRecord, kSlots>& Gases() { return m_gases; }

    // Rows the last reload found.
    qint32 DataCount() const { return m_DataCount; }
    // Rows the parsers filled; the let takes 0 to 301 only.
    qint16 Dcount() const { return m_Dcount; }
    bool setDcount(qint16 v);

    OleDate Dates(int row) const;
    bool setDates(int row, OleDate v);
    float Before(int slot, int row) const;
    bool setBefore(int slot, int row, float v);
    float After(int slot, int row) const;
    bool setAfter(int slot, int row, float v);
    // The judgement as a real; the let rounds to the nearest whole number (a half to the even one).
    float Judge(int slot, int row) const;
    bool setJudge(int slot, int row, float v);
    QString GasName(int slot, int row) const;
    bool setGasName(int slot, int row, const QString& v);
    HistoryKind RowKind(int row) const;

    // Merges one calibration result into the calibration row of the same date (the last such row), or
    // opens a new row. Nothing happens once 300 rows are held. False for a slot outside 0 to 4. The
    // decimals are not used: the value comes scaled.
    bool AddHistory(int slot, OleDate date, float before, float after, const QString& name, int decimals = 0);

    // The page header at pos; pos ends after the lunch-break byte. Ranges are kept as plain numbers; no
    // name, folder id or folder. False (with LastError) for a header that runs past the page or names
    // gas slot 5.
    bool SetHeader(QByteArrayView page, int& pos);
    // One history record at pos (a calibration record 0x60 + slot, 5 bytes, or a bump-test record 0x70 +
    // slot, 6 bytes); pos moves past it. The record joins the row of the page date and its kind at the
    // end of the table, else opens a row. A slot without gas block stores nothing. FE FE reads -118,
    // every other pair is scaled by the slot's decimals; a bump judgement byte gives Judge byte + 1.
    // False (with LastError, pos unchanged) for a type that names no slot 0 to 4, a record that runs past
    // the page, or a 302nd row.
    bool SetData(QByteArrayView page, int& pos);

    // Appends text as one line to "SerialLog.log" in the context's AppFolder. False when it cannot.
    bool SetSerialLog(const QString& text) const;

    // Stores the history: for each kind among its rows (its Sampling's kind when it has none) the
    // detector's Log_Head row of that kind is replaced under its own SeqNo (a new one when there is none)
    // and the rows whose date that SeqNo does not hold yet are added to cHistory or Bump, all in one
    // transaction. False (nothing changed, the reason in LastError) when the store failed or the record
    // has no instrument. Error is not read.
    bool HistoryUpdate();
    bool Update() override { return HistoryUpdate(); }
    // Reads the Log_Head row SeqNo (identities, FolderID, Dates, gas definitions) and its detail rows,
    // newest first, at most 301. A missing database file reads nothing and gives True.
    bool ReLoad() override;

private:
    struct Row
    {
        OleDate date;
        HistoryKind kind = HistoryKind::Calibration;
        std::array<HistoryCell, kSlots> cells;
    };

    const HistoryCell* cell(int slot, int row) const;
    HistoryCell* cell(int slot, int row);
    bool StoreKind(platform::Db& db, HistoryKind kind, QString* error) const;

    LogHeader m_head;
    std::array<GasListRecord, kSlots> m_gases;
    std::array<Row, kRows> m_rows;
    qint32 m_DataCount = 0;
    qint16 m_Dcount = 0;
};
