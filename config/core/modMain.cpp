// Start-up values and common helpers of the configuration program.
#include "config/core/modMain.h"

#include "common/BuiltInPasswords.h"
#include "common/SettingRules.h"
#include "config/core/ConfigContext.h"
#include "instrument/NoValue.h"

namespace config::modMain {

namespace {

// One gas with its alarm points and scale; -1 for STEL or TWA: the gas has no such alarm point.
struct GasDefinition
{
    const char* name;
    const char* unit;
    qint16 points;
    float step;
    float fullScale;
    float warning;
    float alarm;
    float stel;
    float twa;
    float autoCal;
};

struct BuiltInAlternative
{
    int channel;
    int variant;
    GasDefinition gas;
};

// "HC " and "CO " carry their trailing blank.
constexpr BuiltInAlternative kBuiltInAlternatives[] = {
    {0, 0, {"CH4", "%LEL", 0, 1.0f, 100.0f, 10.0f, 50.0f, -1.0f, -1.0f, 50.0f}},
    {0, 1, {"HC ", "%LEL", 0, 1.0f, 100.0f, 10.0f, 50.0f, -1.0f, -1.0f, 50.0f}},
    {0, 2, {"CH4", "VOL%", 2, 0.05f, 5.0f, 0.5f, 2.5f, -1.0f, -1.0f, 2.5f}},
    {1, 0, {"OXY", "VOL%", 1, 0.1f, 40.0f, 19.5f, 23.5f, -1.0f, -1.0f, 12.0f}},
    {2, 0, {"H2S", "ppm", 1, 0.5f, 100.0f, 10.0f, 30.0f, 15.0f, 10.0f, 25.0f}},
    {2, 1, {"TOX", "ppm", 1, 0.5f, 100.0f, 10.0f, 30.0f, 15.0f, 10.0f, 25.0f}},
    {3, 0, {"CO ", "ppm", 0, 1.0f, 500.0f, 25.0f, 50.0f, 200.0f, 25.0f, 50.0f}},
    {3, 1, {"TOX", "ppm", 0, 1.0f, 500.0f, 25.0f, 50.0f, 200.0f, 25.0f, 50.0f}},
};

// The default gases of a blank detector. H2S calibrates at 10 here, at 25 in the gas table.
constexpr GasDefinition kDefaultGases[4] = {
    {"CH4", "%LEL", 0, 1.0f, 100.0f, 10.0f, 50.0f, -1.0f, -1.0f, 50.0f},
    {"OXY", "VOL%", 1, 0.1f, 40.0f, 19.5f, 23.5f, -1.0f, -1.0f, 12.0f},
    {"H2S", "ppm", 1, 0.5f, 100.0f, 10.0f, 30.0f, 15.0f, 10.0f, 10.0f},
    {"CO ", "ppm", 0, 1.0f, 500.0f, 25.0f, 50.0f, 200.0f, 25.0f, 50.0f},
};

constexpr std::array<float, 4> kCalibRangeDefaults{50.0f, 12.0f, 25.0f, 50.0f};

// Graph colours of gases 1 to 4 as the toolkit stores them: yellow, light blue, brown, red.
constexpr std::array<qint32, 4> kGraphColors{Settings::Rgb(255, 255, 0), Settings::Rgb(0, 128, 255),
                                             Settings::Rgb(128, 64, 64), Settings::Rgb(255, 0, 0)};

} // namespace

void FillGasTable(GasTable& table)
{
    // The ninth alternative is left as it is: only a settings line ever fills it.
    for (int c = 0; c < GasTable::kChannels; ++c) {
        for (int k = 0; k < GasTable::kAlternatives - 1; ++k) {
            GasTableRow& row = table.Row(c, k);
            row.Enabled = false;
            row.Name.clear();
        }
    }
    for (const BuiltInAlternative& a : kBuiltInAlternatives) {
        GasTableRow& row = table.Row(a.channel, a.variant);
        row.Name = QString::fromLatin1(a.gas.name);
        row.Enabled = true;
        row.Locked = false;
        row.Points = a.gas.points;
        row.Unit = QString::fromLatin1(a.gas.unit);
        row.Warning = a.gas.warning;
        row.Alarm = a.gas.alarm;
        row.Stel = a.gas.stel;
        row.Twa = a.gas.twa;
        row.Digit = a.gas.step;
        row.FullScale = a.gas.fullScale;
        row.AutoCal = a.gas.autoCal;
    }
}

void InitDefaults(ConfigContext& app)
{
    app.GraphColors = kGraphColors;
    app.DisplayFont.Size = 9.0f;
    if (app.ConversionFactor == 0.0f) {
        app.ConversionFactor = 0.05f;
        app.ConvertUnits = false;
    }
    for (size_t g = 0; g < 4; ++g) {
        if (app.CalibRange[g] == 0.0f)
            app.CalibRange[g] = kCalibRangeDefaults[g];
    }
    // A gas without a full scale gets its default: 0, or the -101 (unset) a new instrument holds, else a
    // first start would have no default gases. Any other value, a negative one too, is kept.
    clsInstrument& d = app.DefaultSettings;
    for (int g = 0; g < 4; ++g) {
        if (d.GasFullScale(g) != 0.0f && d.GasFullScale(g) != kNoValue)
            continue;
        const GasDefinition& def = kDefaultGases[g];
        d.setGasName(g, QString::fromLatin1(def.name));
        d.setGasUnit(g, QString::fromLatin1(def.unit));
        d.setGasPoint(g, def.points);
        d.setGasDesit(g, def.step);
        d.setGasFullScale(g, def.fullScale);
        d.setWarning(g, def.warning);
        d.setAlarm(g, def.alarm);
        d.setStel(g, def.stel);
        d.setTwa(g, def.twa);
        d.setAutoCalib(g, def.autoCal);
        d.setGasEnabled(g, true);
        app.AutoCalValues[static_cast<size_t>(g)] = def.autoCal;
        app.GasLocked[static_cast<size_t>(g)] = false;
    }
    if (app.LoginPassword.isEmpty())
        app.LoginPassword = ::modMain::DefaultUserPassword(GetMessage(101));
    for (float& w : app.PrintLineWidths) {
        if (w < 1.0f || w > 100.0f)
            w = 1.0f;
    }
    if (app.CalSpanWaits[1] == 0)
        app.CalSpanWaits[1] = 45;
    if (app.CalSpanWaits[0] == 0)
        app.CalSpanWaits[0] = 90;
    if (app.CalUnitOnWait == 0)
        app.CalUnitOnWait = 45;
    app.CompletelyView = true;
}

void SetStartUpValues(ConfigContext& app)
{
    app.AutoCalValues = {kNoValue, kNoValue, kNoValue, kNoValue};
    FillGasTable(app.GasTable);
    InitDefaults(app);
    app.TrendSearchWindow = {-30, 45};
    app.LinkRetry = 3;
    app.LinkTimeout = 3;
}

void SetGasDefaults(clsInstrument& detector, const GasTable& table, int channel, int variant)
{
    if (channel < 0 || channel >= clsInstrument::kGasCount || !GasTable::InRange(channel, variant))
        return;
    SetGasDefaults(detector, channel, table.Row(channel, variant));
}

void SetGasDefaults(clsInstrument& d, int channel, const GasTableRow& row)
{
    if (channel < 0 || channel >= clsInstrument::kGasCount)
        return;
    d.setGasName(channel, row.Name);
    d.setGasEnabled(channel, true);
    d.setGasPoint(channel, row.Points);
    d.setGasUnit(channel, row.Unit);
    d.setWarning(channel, row.Warning);
    d.setAlarm(channel, row.Alarm);
    // The table's -1 (no such alarm point) is held as the unset -101, as a settings-file read holds it, so
    // the page shows "-----" on every path.
    const auto level = [](float v) { return v == -1.0f ? kNoValue : v; };
    d.setStel(channel, level(row.Stel));
    d.setTwa(channel, level(row.Twa));
    d.setGasDesit(channel, row.Digit);
    d.setGasFullScale(channel, row.FullScale);
    d.setAutoCalib(channel, row.AutoCal);
    // The table keeps no ratio or zero: a chosen gas starts from 0 for both.
    d.setRatio(channel, 0.0f);
    d.setZero(channel, 0);
}

bool IsDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString AppTitle()
{
    return GetMessage(5011);
}

bool CheckAutoCalRange(const clsInstrument& detector, int channel, float concentration)
{
    return SettingRules::AutoCalInRange(detector, channel, concentration);
}

} // namespace config::modMain
