// The gas table's row access and its built-in gases.
#include "common/GasTable.h"

#include <stdexcept>

namespace {

// The rows below fill these fields by position, and the last seven are all floats, so two values
// swapped in a row still compile. OXY reads as full scale 40, step 0.1, warning 19.5, alarm 18.
struct BuiltInGas
{
    int channel;
    int alternative;
    const char* name;
    qint16 points;
    const char* unit;
    float fullScale;
    float digit;
    float warning;
    float alarm;
    float stel;
    float twa;
    float autoCal;
};

// -1 for STEL or TWA: the gas has no such alarm point.
constexpr BuiltInGas kBuiltInGases[] = {
    {0, 0, "CH4", 0, "%LEL", 100.0f, 1.0f, 10.0f, 50.0f, -1.0f, -1.0f, 10.0f},
    {0, 1, "HC ", 0, "%LEL", 100.0f, 1.0f, 10.0f, 50.0f, -1.0f, -1.0f, 10.0f},
    {1, 0, "OXY", 1, "VOL%", 40.0f, 0.1f, 19.5f, 18.0f, -1.0f, -1.0f, 12.0f},
    {2, 0, "H2S", 1, "ppm", 100.0f, 0.5f, 10.0f, 30.0f, 15.0f, 10.0f, 10.0f},
    {2, 1, "TOX", 1, "ppm", 100.0f, 0.5f, 10.0f, 30.0f, 15.0f, 10.0f, 10.0f},
    {3, 0, "CO ", 0, "ppm", 500.0f, 1.0f, 25.0f, 50.0f, 200.0f, 25.0f, 100.0f},
    {3, 1, "TOX", 0, "ppm", 500.0f, 1.0f, 25.0f, 50.0f, 200.0f, 25.0f, 100.0f},
};

} // namespace

GasTableRow& GasTable::Row(int channel, int alternative)
{
    // The test has to come before the casts: a negative index turned into size_t becomes a huge
    // one.
    if (!InRange(channel, alternative))
        throw std::out_of_range("gas table row outside 5 channels x 9 alternatives");
    return m_rows[static_cast<size_t>(channel)][static_cast<size_t>(alternative)];
}

const GasTableRow& GasTable::Row(int channel, int alternative) const
{
    // The cast only shares the range check; the other overload changes nothing, and the row goes
    // out as const again.
    return const_cast<GasTable*>(this)->Row(channel, alternative);
}

void GasTable::FillDefaults()
{
    // The ninth alternative is left as it is: only a settings line ever fills it.
    for (auto& channel : m_rows) {
        // Only name and flag are reset. An alternative without a built-in gas keeps its old
        // numbers, so Enabled has to be looked at before them.
        for (int k = 0; k < kAlternatives - 1; ++k) {
            channel[static_cast<size_t>(k)].Enabled = false;
            channel[static_cast<size_t>(k)].Name.clear();
        }
    }
    // This must follow the clearing loop, which would wipe these names and flags. Channel 4 has no
    // built-in gas and ends with alternatives 0 to 7 disabled.
    for (const BuiltInGas& g : kBuiltInGases) {
        GasTableRow& row = Row(g.channel, g.alternative);
        row.Name = QString::fromLatin1(g.name);
        row.Enabled = true;
        row.Locked = false;
        row.Points = g.points;
        row.Unit = QString::fromLatin1(g.unit);
        row.Warning = g.warning;
        row.Alarm = g.alarm;
        row.Stel = g.stel;
        row.Twa = g.twa;
        row.Digit = g.digit;
        row.FullScale = g.fullScale;
        row.AutoCal = g.autoCal;
    }
}
