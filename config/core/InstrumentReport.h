// Lines the read commands write about a detector: its A/D converter values and whether its clock is off.
#pragma once

#include "instrument/OleDate.h"

#include <QStringList>

class clsInstrument;

namespace config::InstrumentReport {

// The heading, then "label<TAB>: 0.000V" for A/D channels 0 to 7 (millivolts shown as volts, with the
// system's decimal separator).
QStringList AdcValueLines(const clsInstrument& instrument);

// True when the detector's clock and the PC's differ by more than one day.
bool ClockIsOff(OleDate sysDateOffset);

} // namespace config::InstrumentReport
