// Lines the read and write commands write about a detector: its A/D converter values, whether its clock
// is off, and which setting a refused write stopped at.
#pragma once

#include "instrument/OleDate.h"
#include "link/uclNvif.h"

#include <QStringList>

class clsInstrument;

namespace config::InstrumentReport {

// The heading, then "label<TAB>: 0.000V" for A/D channels 0 to 7 (millivolts shown as volts).
QStringList AdcValueLines(const clsInstrument& instrument);

// True when the detector's clock and the PC's differ by more than one day.
bool ClockIsOff(OleDate sysDateOffset);

// After a write that failed: the setting the detector refused (its caption and frame command) and those
// it took before it, or that it did not take the closing command; empty when the write failed before
// anything was sent.
QString WriteRefusal(const uclNvif::WriteReport& report);

} // namespace config::InstrumentReport
