// What the alarm and the interval trend share: header, gases, the staged trend file, and the reply-line
// steps of their download from the start line to the samples in the trend file.
#pragma once

#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogRecord.h"

#include "common/AppContext.h"

#include <QString>

#include <array>
#include <memory>

class TrendFileStage;

class TrendRecord : public LogRecord
{
public:
    static constexpr int kCells = 5;

    ~TrendRecord() override;

    const LogHeader& Header() const { return m_head; }
    LogHeader& Header() { return m_head; }
    const GasListRecord& Gas(int slot) const { return m_gases[static_cast<size_t>(slot)]; }
    std::array<GasListRecord, DumpHeader::kSlotCount>& Gases() { return m_gases; }

    bool Duplicate() const { return m_Duplicate; }
    void setDuplicate(bool v) { m_Duplicate = v; }
    // The samples counted of gas cell slot (0 to 4); 0 for another slot.
    qint32 SampleIndex(int slot) const;
    QString SampleTag() const { return m_SampleTag; }

    // The trend file the image read or the reply lines write for this log until the store puts it in place.
    TrendFileStage& Stage() { return *m_stage; }
    // Spoils the log: Error set, reason kept, its staged trend file deleted.
    void Spoil(const QString& reason);
    // Appends text as one line to "SerialLog.log" in the context's AppFolder.
    void SetSerialLog(const QString& text) const;

protected:
    // What differs between the two trends' lines: the Log_Head Types, the parsers the serial log names
    // ("SetDataAD", "SetDataA0") and the start line as a note about early samples names it.
    struct Lines
    {
        qint32 types;
        const char* startParser;
        const char* sampleParser;
        const char* startLineName;
    };
    TrendRecord(const AppContext& ctx, const Lines& lines);

    // The prefix of the log's name ("iv", "al").
    virtual QString NamePrefix() const = 0;
    // Where sample n of a gas goes: its record number in the trend file and its time. False when the
    // sample is counted but not kept.
    virtual bool PlaceSample(qint32 n, qint32& record, OleDate& time) const = 0;

    // The start line (AD, BD): date, time and interval; an improper one sets Error and, when stored,
    // writes a serial-log line. The store pass names the log, makes its folders and asks whether it is
    // stored already (Duplicate). False when the folder cannot be made or the question not answered.
    bool ReadStart(const QString& text, bool checkOnly);
    // A continuation line's samples of the gas the last sample line named, through PlaceSample into the
    // trend file; a fifth gas is only counted. A failure sets Error and writes the parser's error catch.
    bool ReadSamples(const QString& text, bool checkOnly);
    // Error set, description kept and written to the serial log as the sample parser's error catch.
    bool SampleFailure(int number, const QString& description);

    LogHeader m_head;
    std::array<GasListRecord, DumpHeader::kSlotCount> m_gases;
    std::array<qint32, kCells> m_SampleIndex{};
    bool m_Duplicate = false;
    QString m_SampleTag;
    std::unique_ptr<TrendFileStage> m_stage;
    bool m_orphanSamplesLogged = false;

private:
    bool CheckDuplicate(bool& duplicate);

    Lines m_lines;
};
