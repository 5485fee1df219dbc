// The sample detector's logs written into a memory image, and the simulator's settings that go with them.
#pragma once

#include "modSampleDetector.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

namespace modSampleImage {

// The memory image holding the logs; empty when they do not fit its areas.
QByteArray Image(const modSampleDetector::Logs& logs);

// Control lines of the simulator that give it the sample detector's settings: identity, the clock, the latest
// calibration and bump test of the logs, and clean-air live readings. The gases, their alarm points and
// calibration gases are the simulator's own.
QStringList ControlLines(const modSampleDetector::Logs& logs, const QDateTime& clock);

} // namespace modSampleImage
