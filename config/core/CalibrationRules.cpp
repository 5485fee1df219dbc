// The calibration window's rules.
#include "config/core/CalibrationRules.h"

#include "config/core/modMain.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::CalibrationRules {

// Works out which gases can be calibrated, encodes a gas choice as text, words the outcome and
// places the window's parts. Each function depends only on its arguments and the message texts.
// The flags share one index, the gas number, so Availability's result can be passed on to
// ResultText. A concentration of 0 counts as present; a negative one does not.
GasFlags Availability(const clsInstrument& instrument)
{
    GasFlags available{};
    for (int g = 0; g < clsInstrument::kGasCount; ++g)
        available[size_t(g)] = instrument.GasEnabled(g) && instrument.AutoCalib(g) >= 0.0f;
    return available;
}

QString Flags(const GasFlags& gases)
{
    QString flags;
    for (const bool on : gases)
        flags += on ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

QString ResultText(const clsInstrument& instrument, const GasFlags& selection, const GasFlags& results,
                   const GasFlags& available, const std::array<float, 4>& readings)
{
    QString text;
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const size_t i = size_t(g);
        if (!selection[i])
            continue;
        if (results[i]) {
            text += instrument.GasName(g) + QStringLiteral("  ") + modMain::GetMessage(5354);
        } else {
            // Without this swap an unavailable gas would show whatever number its readings slot
            // holds.
            const float reading = available[i] ? readings[i] : kNoValue;
            text += modMain::GetMessage(
                30839, {instrument.GasName(g), modGasCommon::FormatGasValue(reading, instrument.GasPoint(g))});
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

Layout LayOut(int clientWidth, int clientHeight)
{
    Layout l;
    l.Frame = QRectF(120, 120, clientWidth - 240, clientHeight - 240);
    const int frameWidth = clientWidth - 240;
    const int frameHeight = clientHeight - 240;
    l.Grid = QRectF(120, 360, frameWidth - 240, frameHeight - 1080);
    const int gridWidth = frameWidth - 240;
    const int slot = gridWidth / 3;
    const int gap = slot / 16;
    // Three buttons share two gaps, so each gives up two thirds of one. A client width of 11000
    // gives slot 3506, gap 219 and button width 3360; the last button ends at 10638, within the
    // grid's right edge at 10640.
    const int buttonWidth = slot - gap * 2 / 3;
    const int buttonTop = 360 + (frameHeight - 1080) + 120;
    // The frame height cancels out, so the buttons are 480 high whatever the window's size.
    const int buttonHeight = frameHeight - (360 + (frameHeight - 1080)) - 240;
    int left = 120;
    for (QRectF& button : l.Buttons) {
        button = QRectF(left, buttonTop, buttonWidth, buttonHeight);
        left += buttonWidth + gap;
    }
    return l;
}

} // namespace config::CalibrationRules
