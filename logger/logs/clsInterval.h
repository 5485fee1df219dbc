// One interval-trend log in memory: header, gases, event and value rows, image parsing, store and reload.
#pragma once

#include "logger/logs/TrendRecord.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <limits>
#include <vector>

namespace platform {
class Db;
}
namespace modTrendFile {
class TrendFileWriter;
}

// A value row: samples of one moment in row form (filled by the reload and by AddValue).
struct IntervalValueRow
{
    OleDate DateTimes;
    OleDate StartTime;
    std::array<float, 5> GasValue{}; // gas cells 0 to 4
    qint32 RowNo = 0;
};

// An event row: the status codes of the gases at one moment, -101 for no event of a gas.
struct IntervalEventRow
{
    qint64 RowSeqNo = 0;
    OleDate DateTimes;
    std::array<float, 5> GasEvent{};
    OleDate BaseDate; // the log's start
};

// Row tables have fixed capacities (value rows 0 to 54000, event rows 0 to 2048); the counts say how many
// leading rows are in use. Rows are allocated as they come into use, never the whole table at once, and
// ClearDatas keeps their contents (only the counts go back to 0).
//
// Index rules: a row outside 0 to count - 1 reads empty (tagged getters) or the date value 0, and a let
// there does nothing; a gas cell index outside 0 to 4 does the same. GasListInfo serves gases 0 to 3 only.
class clsInterval : public TrendRecord
{
public:
    static constexpr qint32 kValueRows = 54001;
    static constexpr qint32 kEventRows = 2049;
    // Above this many rows a reload always thins (the value table's last index).
    static constexpr qint32 kCondenseAbove = 54000;

    explicit clsInterval(const AppContext& ctx);
    ~clsInterval() override;

    // Back to the defaults: header and gases 0 to 3 cleared (LogNo kept), counts 0, sample counters of
    // slots 0 to 3 at 0, Key, SeqNo, Error and Duplicate cleared, the database path copied from the
    // context. Keeps LogNo, ValueCount, BaseDate, SampleTag, the merge cursors, slot 4, the Instrument and
    // the rows' contents. A trend file the image read left unstored is deleted.
    void ClearDatas() override;

    QVariant GasBaseInfo(int kind) const override { return m_head.Info(kind); }
    bool setGasBaseInfo(int kind, const QVariant& value) override { return m_head.setInfo(kind, value); }
    QVariant GasListInfo(int gas, int kind) const override;
    bool setGasListInfo(int gas, int kind, const QVariant& value) override;
    bool UsesUnitConversion() const override { return true; }

    // Puts an event of gas (0 to 4) into the event rows: the last row of that exact time whose cell of
    // the gas is free (-101), else a new row with cells 0 to 3 at -101. The row index; -1 (nothing
    // changed) for a gas outside 0 to 4 or a full table.
    qint32 AddEvents(int gas, OleDate time, qint32 code, OleDate baseDate);
    // Whether a new status code may replace a stored one.
    static bool priorityEvent(qint32 newCode, float stored);
    // As AddEvents on the value rows: reuses the last row of that time whatever its cells hold.
    qint32 AddValue(int gas, OleDate time, float value);

    qint32 EventCount() const { return m_EventCount; }
    // Takes 0 to 2049 (the table's capacity); False and unchanged otherwise.
    bool setEventCount(qint32 v);
    qint32 DataCount() const { return m_DataCount; }
    // Takes 0 to 53999 only; False and unchanged otherwise.
    bool setDataCount(qint32 v);
    qint32 ValueCount() const { return m_ValueCount; }
    void setValueCount(qint32 v) { m_ValueCount = v; }

    QVariant GasEvent(int gas, qint32 row) const;
    bool setGasEvent(int gas, qint32 row, const QVariant& value);
    QVariant GasValue(int gas, qint32 row) const;
    bool setGasValue(int gas, qint32 row, const QVariant& value);
    OleDate StartTime(qint32 row) const;
    void setStartTime(qint32 row, OleDate v);
    OleDate DateTimes(qint32 row) const;
    void setDateTimes(qint32 row, OleDate v);
    OleDate EventDateTimes(qint32 row) const;
    void setEventDateTimes(qint32 row, OleDate v);
    // Whole rows for readers that walk many of them; nothing outside the rows in use.
    const IntervalValueRow* ValueRow(qint32 row) const;
    const IntervalEventRow* EventRow(qint32 row) const;

    OleDate BaseDate() const { return m_BaseDate; }
    void setBaseDate(OleDate v) { m_BaseDate = v; }

    // Merge of value and event rows in time order. setGetOrder sets both cursors; getOrder gives n > 0
    // for value row n - 1, -m for event row m - 1, 0 when both are done. At equal seconds the value row
    // comes first.
    void setGetOrder(qint32 start);
    qint32 getOrder();
    // Among value (event) rows start to count - 1 later than date: the earliest, the highest index among
    // equals; -1 when none.
    qint32 SerchDatas(OleDate date, qint32 start) const;
    qint32 SerchEvent(OleDate date, qint32 start) const;
    // The nearest row after date in getOrder's coding; 0 for a date outside 1998-01-01 to 2199-01-01
    // (both excluded) or when none. At equal seconds the event row wins.
    qint32 SerchValue(OleDate date) const;

    // The header at pos of page (the page, indexed from 0); pos ends after the lunch-break byte. False,
    // with LastError, for a header that runs past the page, names gas slot 5, or whose trend folder
    // cannot be made.
    bool SetHeader(QByteArrayView page, int& pos);

    // What one data record of the image did: applied; skipped (only this record is lost: a gas slot above
    // 4, a value no real can hold, an offset that needs an interval of 0, a full event table); bad (the
    // log is spoilt: the record runs past the page, or the trend file could not be written).
    enum class DataResult
    {
        Applied,
        Skipped,
        Bad,
    };
    // The 4-byte data record at pos (advanced by 4 unless bad): a sample run written to file as the
    // samples n of its gas at Dates + n x Interval, or an event placed after the latest sample of its
    // gas (slot 15: gases 1 to 4; a slot without gas block is passed over).
    DataResult SetData(QByteArrayView page, int& pos, modTrendFile::TrendFileWriter& file);
    // The trailer whose marker is at pos: gas summaries and the end time; pos ends after the end date.
    // False (with LastError, pos unchanged) for a trailer that runs past the page, names slot 5, or sums
    // up a slot whose gas block is missing.
    bool SetTrailer(QByteArrayView page, int& pos);

    // Reply lines of the interval-trend download, each the record text (log number and tag first, the
    // "/" removed). AD: start (a strict calendar date and time) and interval; an improper one sets Error
    // and, when stored, writes a serial-log line; the store pass names the log, makes its folders and
    // asks whether it is stored already (Duplicate). AE to AI: a gas's average and peak with its time.
    // AC: gases 4 and 5. A0 to A7: A1 to A5 events of gases 1 to 5 (24 characters or more) and the
    // samples of the continuation lines that follow (A0, A6 and A7 keep none; A5 only counts them). A
    // failure while storing samples or events sets Error and writes "<<< error catch in SetDataA0() >>> ".
    bool SetDataAD(const QString& text, bool checkOnly);
    bool SetDataAE(const QString& text, bool checkOnly);
    bool SetDataAC(const QString& text, bool checkOnly);
    bool SetDataA0(const QString& text, bool checkOnly, bool continuation);

    bool Update() override;
    // Reads the stored log, thinned to its changes when Condensed is set; a log too large to show whole
    // sets it first.
    bool ReLoad() override;
    bool Condensed() const { return m_condensed; }
    void setCondensed(bool condensed) { m_condensed = condensed; }

protected:
    std::vector<IntervalValueRow> m_values; // grows to kValueRows at most
    std::vector<IntervalEventRow> m_events; // grows to kEventRows at most
    qint32 m_DataCount = 0;
    qint32 m_ValueCount = 0;
    qint32 m_EventCount = 0;
    qint32 m_ValueCursor = 0;
    qint32 m_EventCursor = 0;
    OleDate m_BaseDate;
    bool m_eventsOverflowLogged = false;
    bool m_condensed = false;

private:
    // The date of sample n at Dates + n x Interval. The gases of a log repeat the same sample numbers,
    // so the recent dates are kept, and each is worked out once.
    OleDate sampleDate(qint32 n);
    struct SampleDate
    {
        qint32 n = std::numeric_limits<qint32>::min(); // none kept
        OleDate date;
    };
    std::vector<SampleDate> m_sampleDates;
    double m_sampleDatesStart = 0; // Dates and Interval the kept dates belong to
    qint64 m_sampleDatesInterval = -1;

    QString NamePrefix() const override;
    bool PlaceSample(qint32 n, qint32& record, OleDate& time) const override;
    bool StoreDetailRows(platform::Db& db, qint64 seqNo, QString* error) const;
    IntervalValueRow& valueRow(qint32 row);
    IntervalEventRow& eventRow(qint32 row);
};
