// One alarm-trend log in memory: 720 samples around its alarm moment, from the image or reply lines.
#pragma once

#include "logger/logs/TrendRecord.h"

#include <QByteArrayView>
#include <QString>

#include <array>

namespace modTrendFile {
class TrendFileWriter;
}
namespace platform {
class Db;
}

// One sample of a reloaded alarm trend.
struct AlarmSampleRow
{
    OleDate DateTimes;
    std::array<float, 5> Value{}; // gases 1 to 5
    qint32 RowNo = 0;
};

// Samples from the image or reply lines go straight to the log's trend file (staged until the store);
// the sample rows serve the views after a reload. The header has no end time (Last).
class clsAlarm : public TrendRecord
{
public:
    static constexpr int kSamples = 720;     // rows 0 to 719 reach the getters
    static constexpr int kRows = kSamples + 1; // the reload may fill row 720 too
    static constexpr int kAlarmSample = 361; // sample 361 lies at the alarm moment

    explicit clsAlarm(const AppContext& ctx);
    ~clsAlarm() override;

    // Header and gases 0 to 3 cleared (LogNo kept), sample counters of slots 0 to 3 at 0, DataCount 0,
    // rows 0 to 719 with row number and gases 1 to 4 at 0. Keeps slot 4, its counter, SampleTag, the
    // Instrument, the row times, every gas-5 value and row 720. A staged trend file is deleted.
    void ClearDatas() override;

    // As the interval trend's, but kind 3 (end time) is null and never let.
    QVariant GasBaseInfo(int kind) const override;
    bool setGasBaseInfo(int kind, const QVariant& value) override;
    QVariant GasListInfo(int gas, int kind) const override;
    bool setGasListInfo(int gas, int kind, const QVariant& value) override;
    bool UsesUnitConversion() const override { return true; }


    qint32 DataCount() const { return m_DataCount; }
    // A value below 720 (negative ones too) is taken as it is; 720 or more stores 720.
    void setDataCount(qint32 v) { m_DataCount = v < kSamples ? v : kSamples; }
    // Rows 0 to 719; outside them the date value 0 and 0, and a let does nothing.
    OleDate DateTimes(int row) const;
    void setDateTimes(int row, OleDate v);
    float Value(int gas, int row) const;
    void setValue(int gas, int row, float v);
    const AlarmSampleRow* Row(int row) const { return row >= 0 && row < kRows ? &m_rows[static_cast<size_t>(row)] : nullptr; }

    // The header at pos of the block; pos ends after the lunch-break byte. Names start with "al".
    bool SetHeader(QByteArrayView block, int& pos);
    // One 16-byte sample at pos (advanced by 16): gases 1 to 4 from bytes 2 to 9 at Dates + offset x
    // Interval, each into the next record of its gas. False (with LastError) when the sample runs past
    // the block, a value no real can hold, or the trend file refused it.
    bool SetData(QByteArrayView block, int& pos, modTrendFile::TrendFileWriter& file, int offset);

    // Reply lines of the alarm-trend download, each the line after its "/" (log number and tag first).
    bool SetDataBD(const QString& text, bool checkOnly);
    bool SetDataBB(const QString& text, bool checkOnly);
    bool SetDataBC(const QString& text, bool checkOnly);
    bool SetDataB0(const QString& text, bool checkOnly, bool continuation);

    bool Update() override;
    bool ReLoad() override;

private:
    QString NamePrefix() const override;
    bool PlaceSample(qint32 n, qint32& record, OleDate& time) const override;
    bool StoreDetailRows(platform::Db& db, qint64 seqNo, QString* error) const;

    std::array<AlarmSampleRow, kRows> m_rows{};
    qint32 m_DataCount = 0;
};
