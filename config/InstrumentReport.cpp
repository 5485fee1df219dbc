// Lines the read commands write about a detector.
#include "config/InstrumentReport.h"

#include "config/modMain.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"

#include <cmath>

namespace config::InstrumentReport {

namespace {

// Channel labels, 14 characters each.
constexpr const char* kAdcLabels[] = {"ch0 HC  AMP(L)", "ch1 HC  AMP(H)", "ch2 OXY AMP   ", "ch3 CO  AMP   ",
                                      "ch4 H2S AMP   ", "ch5 TEMP.     ", "ch6 BATT.     ", "ch7 BATT. REF."};

// An item as the user knows it: its first value's caption and its frame command, "Serial No." and "IN,W".
QString Caption(SettingItem item)
{
    // Relies on the item having at least one part, since front() on an empty container is
    // undefined.
    return modMain::GetMessage(SettingItems::Of(item).Parts().front().Compare.Caption);
}

QString Command(SettingItem item)
{
    return QLatin1String(SettingItems::Of(item).Command) + QStringLiteral(",W");
}

} // namespace

// A refused item is reported ahead of a refused closing, so if both are set only the item is
// named. With neither set the result is an empty string.
QString WriteRefusal(const uclNvif::WriteReport& report)
{
    QStringList written;
    for (const SettingItem item : report.Written)
        written << QStringLiteral("%1 (%2)").arg(Caption(item), Command(item));
    const QString list = written.join(modMain::GetMessage(30762));
    if (report.Refused) {
        // With nothing written before the refusal, a separate message without the list is used.
        if (written.isEmpty())
            return modMain::GetMessage(30761, {Caption(*report.Refused), Command(*report.Refused)});
        return modMain::GetMessage(30760, {Caption(*report.Refused), Command(*report.Refused), list});
    }
    if (report.ClosingRefused)
        return modMain::GetMessage(30763, {list});
    return {};
}

QStringList AdcValueLines(const clsInstrument& instrument)
{
    QStringList lines{QStringLiteral("Nivora Analog to Digital Converter Values List")};
    // The bound must match the number of entries in kAdcLabels, which is indexed by channel.
    for (int ch = 0; ch < 8; ++ch) {
        // Scaled by 1000 and shown with three decimals: a reading of 2500 is listed as 2.500V.
        const double volts = instrument.AnalogValue(ch) / 1000.0;
        lines << QStringLiteral("%1\t: %2V").arg(QLatin1String(kAdcLabels[ch])).arg(volts, 0, 'f', 3);
    }
    return lines;
}

bool ClockIsOff(OleDate sysDateOffset)
{
    // The sign does not matter, so -1.5 counts as off just like 1.5, while exactly 1.0 does not.
    return std::fabs(sysDateOffset.value()) > 1.0;
}

} // namespace config::InstrumentReport
