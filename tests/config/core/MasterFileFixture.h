// A master file's golden settings and lines, and the file helpers, for the tests of the master file and of
// the main window's master-file commands.
#pragma once

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QFile>
#include <QStringList>

inline constexpr auto kConfig = clsInstrument::Variant::Config;

inline void SetGas(clsInstrument& in, int g, const char* name, const char* unit, float fullScale, float step,
                   qint16 points)
{
    in.setGasName(g, QString::fromLatin1(name));
    in.setGasUnit(g, QString::fromLatin1(unit));
    in.setGasFullScale(g, fullScale);
    in.setGasDesit(g, step);
    in.setGasPoint(g, points);
    in.setGasEnabled(g, true);
}

// A detector's settings with gas 2 disabled, a blank station ID and no user password.
inline clsInstrument MasterSettings()
{
    clsInstrument in(kConfig);
    in.setUserID(QStringLiteral("USER-A"));
    in.setStationID(QString());
    SetGas(in, 0, "CH4", "%LEL", 100, 1, 0);
    SetGas(in, 1, "OXY", "VOL%", 25, 0.1f, 1);
    modGasCommon::SetGasInfo(QStringLiteral("******************"), in, 2);
    SetGas(in, 3, "CO ", "ppm", 500, 1, 0);
    in.setAlarmMode(1);
    in.setDispCalLimit(1);
    in.setCalCheck(0);
    in.setLogOverWrite(1);
    in.setLcdBackLight(30);
    in.setAlarmO2(0);
    const float warning[] = {10, 19.5f, -101, 25}, alarm[] = {50, 18, -101, 50}, stel[] = {-101, -101, -101, 200},
                twa[] = {-101, -101, -101, 25}, autoCal[] = {50, 12, -101, 50};
    for (int g = 0; g < 4; ++g) {
        in.setWarning(g, warning[g]);
        in.setAlarm(g, alarm[g]);
        in.setStel(g, stel[g]);
        in.setTwa(g, twa[g]);
        in.setAutoCalib(g, autoCal[g]);
    }
    in.setCalLimit(180);
    in.setIntervals(60);
    in.setSpecType(QStringLiteral("0"));
    in.setAutoZero(1);
    in.setDemandZero(0);
    in.setUserPassword(0);
    in.setUserPassword2(QString());
    in.setBumpFunction(5); // any non-zero value is "on"
    in.setDispBumpLimit(0);
    in.setBumpLimit(30);
    in.setBumpCheck(2);
    in.setBumpTime(2);
    in.setBumpThreshold(3);
    in.setBumpFailCalTime(1);
    in.setBumpFailAfter(0);
    in.SetChangeFlags(false);
    return in;
}

inline const QStringList kGolden = {
    "XZ,W,USER-A          ,",
    "XS,W,----------------,",
    "GJ,W,CH4   100    1%LEL,OXY  25.0  0.1VOL%,******************,CO    500    1ppm ,",
    "AP,W,1,",
    "SD,W,1,",
    "SM,W,0,",
    "XW,W,1,",
    "XT,W,001E,",
    "AT,W,0,",
    "A1,W,   10, 19.5,*****,   25,",
    "A2,W,   50, 18.0,*****,   50,",
    "AS,W,*****,*****,*****,  200,",
    "AW,W,*****,*****,*****,   25,",
    "SA,W,   50, 12.0,*****,   50,",
    "SC,W,00B4,",
    "XP,W,003C,",
    "UJ,W,0,",
    "SJ,W,1,",
    "SG,W,0,",
    "MP,W,0,,",
};

// The golden settings with oxygen alarming low ("L-LL"), so that its warning 19.5 and alarm 18.0 are in
// order: settings the page accepts, and so a master file that is read.
inline clsInstrument ValidSettings()
{
    clsInstrument in = MasterSettings();
    in.setAlarmO2(1);
    in.SetChangeFlags(false);
    return in;
}
inline QStringList Replaced(QStringList lines, const QString& line)
{
    for (QString& l : lines) {
        if (l.left(2) == line.left(2))
            l = line;
    }
    return lines;
}
inline const QStringList kValid = Replaced(kGolden, QStringLiteral("AT,W,1,"));

inline QByteArray FileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
