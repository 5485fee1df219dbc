// The two trend logs of the log-detail tests in a log database: an interval trend (SeqNo 57) and an alarm
// trend (SeqNo 9), both in the folder "08/09".
#pragma once

#include "LogDbFixture.h"

// An interval trend of four gases, with last as its last record's date (none when empty).
inline void AddIntervalTrend(const LogDbFixture& db, const QString& last)
{
    db.Add(QStringLiteral("Log_Head"),
           {{"SeqNo", 57},
            {"Types", 1},
            {"Names", "iv01100000_SN0001"},
            {"Dates", "2009-08-01 10:00:00"},
            {"Last", last.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(last)},
            {"SerialNo", "SN0001"},
            {"StationID", ""},
            {"UserID", "  "},
            {"Dcount", 8640},
            {"Interval", 10},
            {"FolderID", "08/09"},
            // Gas 1: a maximum above the full scale.
            {"Gas1Name", "HC"},
            {"Gas1Unit", "%LEL"},
            {"Gas1Full", 100.0},
            {"Gas1Point", 0},
            {"Gas1Enable", 1},
            {"Gas1Avr", 5.0},
            {"Gas1Max", 120.0},
            {"Gas1MaxDate", "2009-08-01 12:00:00"},
            {"Gas1Warning", 10.0},
            {"Gas1Alarm", 50.0},
            // Gas 2: a maximum without a date, and the minimum.
            {"Gas2Name", "OXY"},
            {"Gas2Unit", "VOL%"},
            {"Gas2Full", 25.0},
            {"Gas2Point", 1},
            {"Gas2Enable", 1},
            {"Gas2Avr", 20.9},
            {"Gas2Max", 21.0},
            {"Gas2MaxDate", "1900-01-01 00:00:00"},
            {"Gas2Min", 19.5},
            {"Gas2MinDate", "2009-08-01 13:14:15"},
            {"Gas2Warning", 19.5},
            {"Gas2Alarm", 18.0},
            // Gas 3: switched off.
            {"Gas3Name", "CO"},
            {"Gas3Unit", "ppm"},
            {"Gas3Full", 150.0},
            {"Gas3Point", 0},
            {"Gas3Enable", 0},
            {"Gas3Avr", 3.0},
            {"Gas3Max", 7.0},
            {"Gas3MaxDate", "2009-08-01 11:00:00"},
            {"Gas3Warning", 25.0},
            {"Gas3Alarm", 50.0},
            {"Gas3STEL", 200.0},
            {"Gas3TWA", 25.0},
            // Gas 4: a status word as average, -118 as maximum.
            {"Gas4Name", "H2S"},
            {"Gas4Unit", "ppm"},
            {"Gas4Full", 30.0},
            {"Gas4Point", 1},
            {"Gas4Enable", 1},
            {"Gas4Avr", -104.0},
            {"Gas4Max", -118.0},
            {"Gas4MaxDate", "2009-08-01 11:30:00"},
            {"Gas4Warning", 5.0},
            {"Gas4Alarm", 10.0},
            {"Gas4STEL", 5.0},
            {"Gas4TWA", 1.0}});
}

// An alarm trend of three gases, gas 4 switched off.
inline void AddAlarmTrend(const LogDbFixture& db)
{
    db.Add(QStringLiteral("Log_Head"), {{"SeqNo", 9},
                                        {"Types", 2},
                                        {"Names", "al01100000_SN0001"},
                                        {"Dates", "2009-08-01 10:00:00"},
                                        {"SerialNo", ""},
                                        {"StationID", "ST-A"},
                                        {"UserID", "USER1"},
                                        {"Dcount", 720},
                                        {"Interval", 1},
                                        {"FolderID", "08/09"},
                                        {"Gas1Name", "HC"},
                                        {"Gas1Unit", "%LEL"},
                                        {"Gas1Full", 100.0},
                                        {"Gas1Point", 0},
                                        {"Gas1Enable", 1},
                                        {"Gas1Warning", 10.0},
                                        {"Gas1Alarm", 50.0},
                                        {"Gas2Name", "OXY"},
                                        {"Gas2Unit", "VOL%"},
                                        {"Gas2Full", 25.0},
                                        {"Gas2Point", 1},
                                        {"Gas2Enable", 1},
                                        {"Gas2Warning", 19.5},
                                        {"Gas2Alarm", 18.0},
                                        {"Gas3Name", "CO"},
                                        {"Gas3Unit", "ppm"},
                                        {"Gas3Full", 150.0},
                                        {"Gas3Point", 0},
                                        {"Gas3Enable", 1},
                                        {"Gas3Warning", 25.0},
                                        {"Gas3Alarm", 50.0},
                                        {"Gas3STEL", 200.0},
                                        {"Gas3TWA", 25.0},
                                        {"Gas4Name", ""},
                                        {"Gas4Enable", 0},
                                        {"Gas4Warning", 5.0}});
}

// The alarm trend with its trend file, its month folder moved to another place and a link left in its stead.
inline bool AddAlarmTrendBehindALink(const LogDbFixture& db)
{
    AddAlarmTrend(db);
    db.WriteTrendFile(QStringLiteral("08/09"), QStringLiteral("al01100000_SN0001"), 720, {{361, {12, 20.9f, 3, 4}}});
    const QString outside = db.dir.filePath(QStringLiteral("outside"));
    return QDir().rename(db.DataFolder + QStringLiteral("/09/08"), outside) &&
           QFile::link(outside, db.DataFolder + QStringLiteral("/09/08"));
}
