// Values typed into a gas's warning cell, or written into a master file, against gases of every step,
// full scale and number of decimals: each is refused, or written to the detector as the very number typed.
// Shared by the tests of the check both programs' pages and the master file run.
#pragma once

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "link/modSettingsWrite.h"

#include <QStringList>
#include <QTest>

#include <vector>

struct TypedValueCase
{
    const char* Row;
    const char* Name; // the gas on channel 1
    const char* Unit;
    float FullScale;
    float Step;
    qint16 Decimals;
    const char* Typed;
    const char* Written; // as the write frame carries it; empty: refused
    char Rule;           // refused: 'S' off its step or decimals, 'A' above the full scale
    bool Held = true;    // a single holds the typed number (not so "1999.00001": it holds 1999)
};

inline const std::vector<TypedValueCase>& TypedValueCases()
{
    static const std::vector<TypedValueCase> cases = {
        {"CO 499", "CO", "ppm", 500, 1, 0, "499", "499", 0},
        {"CO 499.0", "CO", "ppm", 500, 1, 0, "499.0", "499", 0},
        {"CO 4.99e2", "CO", "ppm", 500, 1, 0, "4.99e2", "499", 0},
        {"CO full scale", "CO", "ppm", 500, 1, 0, "500", "500", 0},
        {"CO 499.0004", "CO", "ppm", 500, 1, 0, "499.0004", "", 'S'},
        {"CO 499.00000001", "CO", "ppm", 500, 1, 0, "499.00000001", "", 'S', false},
        {"CO 4.995e2", "CO", "ppm", 500, 1, 0, "4.995e2", "", 'S'},
        {"CO 500.0001", "CO", "ppm", 500, 1, 0, "500.0001", "", 'A'},
        {"H2S 99.9", "H2S", "ppm", 100, 0.1f, 1, "99.9", "99.9", 0},
        {"H2S 0.1", "H2S", "ppm", 100, 0.1f, 1, ".1", "0.1", 0},
        {"H2S 99.90009", "H2S", "ppm", 100, 0.1f, 1, "99.90009", "", 'S'},
        {"H2S 99.95", "H2S", "ppm", 100, 0.1f, 1, "99.95", "", 'S'},
        {"2000 1999", "CO", "ppm", 2000, 1, 0, "1999", "1999", 0},
        {"2000 full scale", "CO", "ppm", 2000, 1, 0, "2000", "2000", 0},
        {"2000 1999.002", "CO", "ppm", 2000, 1, 0, "1999.002", "", 'S'},
        {"2000 1999.00001", "CO", "ppm", 2000, 1, 0, "1999.00001", "", 'S', false},
        {"2000 2000.00001", "CO", "ppm", 2000, 1, 0, "2000.00001", "", 'S', false},
        {"CH4 steps of 5, 55", "CH4", "%LEL", 100, 5, 0, "55", "55", 0},
        {"CH4 steps of 5, 57", "CH4", "%LEL", 100, 5, 0, "57", "", 'S'},
        {"CH4 steps of 5, 55.000001", "CH4", "%LEL", 100, 5, 0, "55.000001", "", 'S', false},
        {"OXY 20.9", "OXY", "VOL%", 25, 0.1f, 1, "20.9", "20.9", 0},
        {"OXY 20.95", "OXY", "VOL%", 25, 0.1f, 1, "20.95", "", 'S'},
        {"half steps 10.5", "NH3", "ppm", 50, 0.5f, 1, "10.50", "10.5", 0},
        {"half steps 10.3", "NH3", "ppm", 50, 0.5f, 1, "10.3", "", 'S'},
        {"half steps 10.25", "NH3", "ppm", 50, 0.5f, 1, "10.25", "", 'S'},
        {"hundredths 4.99", "O3", "ppm", 5, 0.01f, 2, "4.99", "4.99", 0},
        {"hundredths 4.999", "O3", "ppm", 5, 0.01f, 2, "4.999", "", 'S'},
        {"steps of 0.005, 0.995", "PH3", "ppm", 1, 0.005f, 3, "0.995", "0.995", 0},
        {"steps of 0.005, 0.996", "PH3", "ppm", 1, 0.005f, 3, "0.996", "", 'S'},
        {"steps of 0.005, 0.9951", "PH3", "ppm", 1, 0.005f, 3, "0.9951", "", 'S'},
    };
    return cases;
}

// One row per case; the column "row" is its index.
inline void TypedValueRows()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < TypedValueCases().size(); ++i)
        QTest::newRow(TypedValueCases()[i].Row) << int(i);
}

// The case's gas on channel 1 of in, switched on, with none of its points set.
inline void LayTypedValueGas(clsInstrument& in, const TypedValueCase& c)
{
    in.setGasName(0, QString::fromLatin1(c.Name));
    in.setGasUnit(0, QString::fromLatin1(c.Unit));
    in.setGasFullScale(0, c.FullScale);
    in.setGasDesit(0, c.Step);
    in.setGasPoint(0, c.Decimals);
    in.setGasEnabled(0, true);
    in.setWarning(0, -101);
    in.setAlarm(0, -101);
    in.setStel(0, -101);
    in.setTwa(0, -101);
    in.setAutoCalib(0, -101);
}

// Gas 1's warning point as the write frame carries it.
inline QString WrittenWarning(const clsInstrument& in)
{
    QStringList problems;
    const std::optional<QByteArray> frame =
        modSettingsWrite::Frame(SettingItems::Of(SettingItem::Warning), in, false, problems);
    return frame ? QString::fromLatin1(*frame).split(QLatin1Char(',')).value(2).trimmed() : problems.join(u' ');
}

// The refusal names the rule the case breaks.
inline bool NamesRule(const QString& why, const TypedValueCase& c)
{
    return why.contains(QLatin1String(c.Rule == 'A' ? ", above its full scale " : ", finer than its step "));
}
