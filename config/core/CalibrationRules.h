// The calibration window's rules that need no window: which gases can be span-calibrated, the flags sent,
// the result text and the window's layout.
#pragma once

#include <QRectF>
#include <QString>

#include <array>

class clsInstrument;

namespace config::CalibrationRules {

using GasFlags = std::array<bool, 4>;

// A gas can take part in a span calibration when it is enabled and has an auto-calibration concentration.
GasFlags Availability(const clsInstrument& instrument);

// "1" for each gas flagged, "0" for the others, gas 0 first.
QString Flags(const GasFlags& gases);

// One line for each selected gas, in gas order, each ended by CR LF: its name, two blanks and text 5354
// when it passed; text 30839 of its name and its reading with the gas's decimals ("CO(7) Failed") when it
// did not. The reading of a gas that is not available is -101 ("-----").
QString ResultText(const clsInstrument& instrument, const GasFlags& selection, const GasFlags& results,
                   const GasFlags& available, const std::array<float, 4>& readings);

struct Layout
{
    QRectF Frame;
    QRectF Grid; // inside the frame
    std::array<QRectF, 3> Buttons; // inside the frame
};

// The frame 120 in from the client area's corner, the grid at 120, 360 inside it, the three buttons in one
// row 120 under the grid; every length in whole twips.
Layout LayOut(int clientWidth, int clientHeight);

} // namespace config::CalibrationRules
