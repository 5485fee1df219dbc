// A fixed detector and clock for the settings record of "Get && Save", and the record the logger writes of
// them, byte for byte.
#pragma once

#include "instrument/OleDate.h"
#include "instrument/clsInstrument.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

namespace settingsrecordcases {

// Describes one detector twice, through setters in Detector() and as the literal text of Record(),
// so that a written settings file can be compared byte for byte. The two must change together, and
// the columns of kHeader must keep the order of the fields in Record(). ReadAll fetches the bytes
// of a file for the comparison.
inline const QDateTime kNoon(QDate(2024, 6, 15), QTime(12, 0, 0));

// Gas 3 is switched off; gas 4 holds a value too long for five characters.
inline clsInstrument Detector()
{
    clsInstrument i;
    i.setSerialNo(QStringLiteral("NV2403150001"));
    i.setDummySerial(QStringLiteral("DUMMY-0001"));
    i.setStationID(QStringLiteral("STATION-7"));
    i.setUserID(QStringLiteral("USER-A"));
    // These codes appear as words in Record(): alarm mode 1 as Latch, calibration check 0 as
    // "Confirm to use", specification "0" as Domestic, oxygen alarm 1 as L-LL, and the switches as
    // ON or OFF.
    i.setAlarmMode(1);
    i.setCalLimit(90);
    i.setDispCalLimit(1);
    i.setCalCheck(0);
    i.setIntervals(60);
    i.setLogOverWrite(0);
    i.setSpecType(QStringLiteral("0"));
    i.setAlarmO2(1);
    i.setLcdBackLight(30);
    i.setAutoZero(1);
    i.setDemandZero(0);
    i.setUserPassword(1);
    const OleDate calibrated = OleDate::fromParts(2024, 3, 1, 10, 20, 30);
    struct Gas
    {
        const char* name;
        qint16 point;
        float warning, alarm, stel, twa, autoCal, before, after;
    };
    // The point is the number of decimals: with 1 an alarm of 18 is expected as " 18.0", with 0 a
    // warning of 10 as "   10". A value of -101 is expected as five asterisks.
    const Gas gases[4] = {
        {"HC", 0, 10, 50, -101, -101, 50, 0, 50},
        {"OXY", 1, 19.5f, 18, -101, -101, 18, 20.9f, 18.1f},
        {"H2S", 1, 10, 15, 5, 1, 25, 0, 25},
        // A value too long for five characters.
        {"CO", 0, 25, 50, 200, 25, 50, 0, 123456},
    };
    for (int g = 0; g < 4; ++g) {
        const Gas& s = gases[g];
        i.setGasName(g, QString::fromLatin1(s.name));
        i.setGasPoint(g, s.point);
        // Index 2 is H2S. It has a name and values like the others, yet Record() expects dashes in
        // all nine of its fields, so being switched off must win over the stored values.
        i.setGasEnabled(g, g != 2);
        i.setWarning(g, s.warning);
        i.setAlarm(g, s.alarm);
        i.setStel(g, s.stel);
        i.setTwa(g, s.twa);
        i.setAutoCalib(g, s.autoCal);
        i.setCalibDate(g, calibrated);
        i.setCalibBefore(g, s.before);
        i.setCalibAfter(g, s.after);
    }
    return i;
}

// Eighteen general columns, then the same nine for each of the four gases, 54 in all.
inline const QByteArray kHeader =
    "PC Date/Time,Nivora Date/Time,Serial No.,Manufacture number,Station ID,User ID,Alarm pattern,"
    "Cal.Interval(Days),Cal.Limit Display,Cal.Limit Check,Interval Trend Time (Sec),Logger Over Write,Destination,"
    "OXY Alarm type,LCD Backlight Time(0-60sec),Auto Zero Adjustment,Zero Adjustment on demand,"
    "Enable User Password"
    ",Gas,Warning,Alarm,STEL,TWA,Auto Cal.,Last Calibration Date,Before Last Calibration,After Last Calibration"
    ",Gas,Warning,Alarm,STEL,TWA,Auto Cal.,Last Calibration Date,Before Last Calibration,After Last Calibration"
    ",Gas,Warning,Alarm,STEL,TWA,Auto Cal.,Last Calibration Date,Before Last Calibration,After Last Calibration"
    ",Gas,Warning,Alarm,STEL,TWA,Auto Cal.,Last Calibration Date,Before Last Calibration,After Last Calibration"
    "\r\n";

// The record of Detector() with the PC's and the detector's clock.
inline QByteArray Record(const char* clock)
{
    // The same clock text fills both date columns. The last field, 123456, is wider than the usual
    // five characters and is expected whole, not cut.
    return QByteArray(clock) + "," + clock +
           ",NV2403150001,DUMMY-0001,STATION-7,USER-A,Latch,90,ON,Confirm to use,60,OFF,Domestic,L-LL,30,ON,OFF,ON"
           ",HC,   10,   50,*****,*****,   50,2024/03/01 10:20:30,    0,   50"
           ",OXY, 19.5, 18.0,*****,*****, 18.0,2024/03/01 10:20:30, 20.9, 18.1"
           ",-----,-----,-----,-----,-----,-----,-----,-----,-----"
           ",CO,   25,   50,  200,   25,   50,2024/03/01 10:20:30,    0,123456"
           "\r\n";
}

inline QByteArray ReadAll(const QString& path)
{
    // Opened without text mode, so the "\r\n" line ends stay as they are on disk. A file that
    // cannot be opened gives the same empty result as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace settingsrecordcases
