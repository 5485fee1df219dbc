// The alarm-trend logs of one import: filled from the memory image's ten alarm blocks (or reply lines), then stored.
#pragma once

#include "link/LogCollections.h"
#include "link/clsBinaryLogReader.h"
#include "logger/logs/LogCollection.h"
#include "logger/logs/clsAlarm.h"

// Clear removes every record.
class clsAlarms : public LogCollection<clsAlarm>, public clsAlarmTrendLines, public clsBinaryLogReader
{
public:
    explicit clsAlarms(const AppContext& ctx);

    // Reads the written blocks of the alarm-trend area in ring order, one record per block that starts
    // with a log header, keyed by the block's image offset. A header's log number n (0 to 9) names the
    // block 0x10000 + n x 0x3000 whose 720 samples (from byte 384) go to the log's staged trend file,
    // sample i at the alarm moment + (i - 361) x Interval. All ten blocks written (no blank one) is a
    // full ring: all ten are read. A bad block (a log number outside the ten blocks, a header that runs
    // past the block or names gas slot 5, a reading no real can hold, a trend file that cannot be
    // written) spoils only its own log (Error set, a serial-log line) and the scan goes on. False when the
    // image is missing or shorter than a whole image, the area holds nothing, or the image could not be
    // read.
    bool ReadBinaryLog(const QString& path) override;

    // One reply line ("DJ,R"), with "/" heading a line of its own log number and tag (BD, BB, BC, BA,
    // B1 to B6) and other lines carrying samples of the latest one. A failing line of the check pass is
    // added to FailLine after a CR LF.
    bool SetDatas(const QString& line, bool& checkOnly) override;

private:
    QString m_PreviousLogNo;
    QString m_PreviousTag;
};
