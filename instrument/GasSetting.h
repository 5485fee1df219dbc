// One gas slot of the instrument model: the gas definition, alarm points, latest calibration and bump
// test, the log summary and the slot's change flags.
#pragma once

#include "instrument/OleDate.h"

#include <QString>

// -101 in a numeric field means "no value"; day -101 is a missing calibration or bump-test date.
struct GasSetting
{
    // The gas definition (GasInfoField).
    QString GasName;            // up to 3 characters, not trimmed
    float GasDesit = 0.0f;      // resolution step of the readings
    qint16 GasPoint = 0;        // decimals of the readings
    QString GasUnit;            // "%LEL", "VOL%", "ppm", ...
    float GasFullScale = 0.0f;
    bool GasEnabled = false;

    // Alarm points.
    float Warning = 0.0f;
    float Alarm = 0.0f;
    float Stel = 0.0f;
    float Twa = 0.0f;

    // Latest calibration.
    OleDate CalibDate;
    float CalibBefore = 0.0f;
    float CalibAfter = 0.0f;
    float AutoCalib = 0.0f;     // auto-calibration gas concentration; -101 is none

    // Latest bump test.
    OleDate BumpDates;
    float BumpResult = 0.0f;
    float BumpConcentration = 0.0f;

    qint16 Zero = 0;
    qint16 OverScale = 0;
    float Ratio = 0.0f;         // from the gas table; never exchanged with the detector

    // Summary of the gas in a stored log.
    float LogMax = 0.0f;
    float LogMin = 0.0f;
    float LogAvr = 0.0f;
    OleDate LogMaxDate;
    OleDate LogMinDate;

    // Change flags: raised by the write accessors of clsInstrument.
    bool Change_GasPoint = false;
    bool Change_GasEnable = false;
    bool Change_Warn = false;
    bool Change_Alarm = false;
    bool Change_Stel = false;
    bool Change_Twa = false;
    bool Change_AutoCal = false;
    bool Change_Zero = false;
    bool Change_OverScale = false;
    bool Change_Ratio = false;
};
