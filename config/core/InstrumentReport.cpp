// Lines the read commands write about a detector.
#include "config/core/InstrumentReport.h"

#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <cmath>

namespace config::InstrumentReport {

namespace {

// The heading and the channel labels (14 characters each) read the same in both languages.
constexpr char kAdcHeading[] = "Nivora Analog to Digital Converter Values List";
constexpr const char* kAdcLabels[] = {"ch0 HC  AMP(L)", "ch1 HC  AMP(H)", "ch2 OXY AMP   ", "ch3 CO  AMP   ",
                                      "ch4 H2S AMP   ", "ch5 TEMP.     ", "ch6 BATT.     ", "ch7 BATT. REF."};

} // namespace

QStringList AdcValueLines(const clsInstrument& instrument)
{
    QStringList lines{QLatin1String(kAdcHeading)};
    for (int ch = 0; ch < 8; ++ch) {
        const double volts = instrument.AnalogValue(ch) / 1000.0;
        // Shown on screen: the decimal separator of the grids.
        lines << QStringLiteral("%1\t: %2V")
                     .arg(QLatin1String(kAdcLabels[ch]),
                          modGasCommon::FormatNumber(volts, modGasCommon::PointFormat(3)));
    }
    return lines;
}

bool ClockIsOff(OleDate sysDateOffset)
{
    return std::fabs(sysDateOffset.value()) > 1.0;
}

} // namespace config::InstrumentReport
