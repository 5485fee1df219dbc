// Reading and writing Nivora.ini, the start-up values it overrides, and the password scrambling.
#include "logger/core/SettingsFile.h"

#include "common/AppContext.h"
#include "common/BuiltInPasswords.h"
#include "common/SettingsFileFormat.h"
#include "instrument/NoValue.h"
#include "instrument/clsToken.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QtDebug>

namespace modMain {

namespace {

using namespace SettingsFormat;

// A gas of the default instrument when it has no full scale yet.
struct DefaultGas
{
    const char* name;
    // Goes hand in hand with step: 0 for the gases with a step of 1.0, 1 for those with 0.1 or
    // 0.5.
    qint16 points;
    const char* unit;
    float warning;
    float alarm;
    float stel; // -1: the gas has no such alarm point
    float twa;
    float step;
    float fullScale;
    float autoCal;
};

// Indexed by gas number 0 to 3, the same index that CalibRange, GasLocked and AutoCalValues use,
// so the order of the rows matters. Names are passed on exactly as they stand here, the trailing
// blank of "CO " included.
constexpr DefaultGas kDefaultGases[4] = {
    {"CH4", 0, "%LEL", 10.0f, 50.0f, -1.0f, -1.0f, 1.0f, 100.0f, 50.0f},
    {"OXY", 1, "VOL%", 19.5f, 23.5f, -1.0f, -1.0f, 0.1f, 40.0f, 12.0f},
    {"H2S", 1, "ppm", 10.0f, 30.0f, 15.0f, 10.0f, 0.5f, 100.0f, 10.0f},
    {"CO ", 0, "ppm", 25.0f, 50.0f, 200.0f, 25.0f, 1.0f, 500.0f, 100.0f},
};

// By gas number as well, but not the autoCal column above: the third gas has 25 here against 10
// there, the fourth 50 against 100. Neither can be derived from the other.
constexpr std::array<float, 4> kCalibRangeDefaults{50.0f, 12.0f, 25.0f, 50.0f};

// Number of the string table text that ReadSettingsFile fills with the file's path and the data
// location in force.
constexpr int kDataLocationUnreadText = 30787;

// --- Reading ---

qint32 Colour(const LineValues& v, int i, qint32 fallback)
{
    const qint32 c = v.Int32(i, fallback);
    // A colour is three bytes, so 0 to 0xFFFFFF (16777215) passes, while -1 or 0x1000000 rejects
    // the line. The throw leaves ApplyLine midway and nothing is undone here: skipping the line
    // whole is up to the caller.
    if (c < 0 || c > 0xFFFFFF)
        throw LineFailure{kBadColour};
    return c;
}

// The keys the logger reads its own way; the rest as both programs do.
bool ApplyLine(const QString& key, const LineValues& v, Settings& s)
{
    // The shared reader goes first. An engaged result means it knew the key, and its bool is the
    // final answer; an empty one leaves the key to the branches below.
    if (const std::optional<bool> used = ApplyCommonLine(key, v, s))
        return *used;
    // The branches compare in capitals, although SettingsLines spells its keys like "Graph Color":
    // key has to arrive in capitals to match.
    if (key == QLatin1String("FONT")) {
        s.DisplayFont.Name = v.Text(1);
        s.DisplayFont.Size = v.Real(2, 9.0f);
        if (s.DisplayFont.Size <= 0.0f)
            throw LineFailure{kBadFontSize};
        s.DisplayFont.Bold = v.Flag(3);
        s.DisplayFont.Italic = v.Flag(4);
        s.DisplayFont.Underline = v.Flag(5);
    } else if (key == QLatin1String("GRAPH COLOR")) {
        // Field positions mirror the "Graph Color" line in SettingsLines: scale, background,
        // cursor, then the four graphs in 4 to 7. Reader and writer have to change together.
        s.GraphScaleColor = Colour(v, 1, 1);
        s.GraphBackColor = Colour(v, 2, Settings::Rgb(240, 240, 240));
        s.GraphCursorColor = Colour(v, 3, Settings::Rgb(64, 64, 255));
        for (int g = 0; g < 4; ++g)
            s.GraphColors[static_cast<size_t>(g)] = v.Int32(4 + g, 0);
    } else if (key == QLatin1String("CALIB. RANGE")) {
        // Read as the reals they are written as.
        for (int g = 0; g < 4; ++g)
            s.CalibRange[static_cast<size_t>(g)] = v.Real(1 + g, 0.0f);
    } else if (key == QLatin1String("DEFAULTVALUE1")) {
        // A reference, so the setters below change the default instrument inside s directly.
        clsInstrument& d = s.DefaultSettings;
        d.setCalLimit(v.Int16(1, 90));
        d.setLcdBackLight(v.Int16(2, 30));
        d.setAlarmMode(v.Int16(3, 1));
        d.setIntervals(v.Int16(4, 5));
        d.setDispCalLimit(v.Flag(5) ? -1 : 0); // on is -1, as the detector's reply stores it
        d.setCalCheck(v.Int16(6, 0));
    } else if (key == QLatin1String("CONV PARAM")) {
        // The fallback of 0.2 belongs to this line alone; without the line, a factor that was 0
        // keeps the 0.05 from InitDefaults.
        s.ConversionFactor = v.Real(1, 0.2f);
        // The second value is not read back: conversion always starts switched off.
        s.ConvertUnits = false;
        s.ConversionUnitNames = {QStringLiteral("%LEL"), QStringLiteral("VOL%")};
    } else if (key == QLatin1String("DATA SELECT")) {
        for (int i = 0; i < 3; ++i)
            s.DataSelect[static_cast<size_t>(i)] = v.Flag(1 + i);
    } else if (key == QLatin1String("SIZE VALUES")) {
        const float state = v.Real(1, 1.0f);
        // The state is read as a real and rounded before the range check, so 1.6 counts as 2 and
        // 2.6 becomes 3 and is refused. Checking before the cast keeps large values from reaching
        // qint16.
        const double rounded = std::nearbyint(static_cast<double>(state));
        if (rounded < 0 || rounded > 2)
            throw LineFailure{kBadWindowState};
        s.MainWindowState = static_cast<qint16>(rounded);
        // Width and height are in twips, 1440 to the inch: the fallbacks make a window of 5 1/3 by
        // 4 inches.
        s.MainWindowWidth = v.Real(2, 7680.0f);
        s.MainWindowHeight = v.Real(3, 5760.0f);
    } else if (key == QLatin1String("COMPLETELY READ")) {
        s.CompletelyRead = v.Flag(1);
    } else if (key == QLatin1String("DATALOCATION")) {
        // Taken as written; whether the folder can be used is only found out when OpenLogDatabase
        // runs.
        s.DataLocation = v.Text(1);
    } else {
        // Tells the caller that neither reader knows this key, as opposed to a bad value, which
        // throws.
        return false;
    }
    return true;
}

// --- Writing ---

QStringList SettingsLines(const Settings& s, const QDateTime& now)
{
    // The time comes in as a parameter, so the function reads no clock itself. A key added to
    // ApplyLine needs its line here too, or the next write no longer carries it.
    QStringList L = LeadingLines(s, LastUpdate(now, QLocale::system()));
    L << KeyLine(QStringLiteral("Graph Color"),
                 {Number(s.GraphScaleColor), Number(s.GraphBackColor), Number(s.GraphCursorColor),
                  Number(s.GraphColors[0]), Number(s.GraphColors[1]), Number(s.GraphColors[2]),
                  Number(s.GraphColors[3])});
    AddGroup(L, "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)");
    L << CalibRangeLine(s);
    L << DefaultValueLines(s, true);
    L << GasLines(s);

    L << QString() << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
      << KeyLine(QStringLiteral("Data Select"), {Bool(s.DataSelect[0]), Bool(s.DataSelect[1]), Bool(s.DataSelect[2])});
    AddGroup(L, "; Formats = Form status , Form width , Form height (Twips value)");
    L << KeyLine(QStringLiteral("Size Values"),
                 {Number(s.MainWindowState), Real(s.MainWindowWidth), Real(s.MainWindowHeight)});
    L << ViewLines(s);
    L << QString() << QStringLiteral(";") << KeyLine(QStringLiteral("Completely Read"), {Bool(s.CompletelyRead)});
    L << QStringLiteral(";") << PasswordLines(s.LoginPassword);
    L << QStringLiteral(";") << KeyLine(QStringLiteral("DataLocation"), {TextValue(s.DataLocation)});
    return L;
}

} // namespace

QString SettingsFilePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QString::fromLatin1(kSettingsFileName));
}

void InitDefaults(Settings& s, const QString& appFolder, const QString& language)
{
    // Set unconditionally, like the graph colours, the font size and the two Completely flags. A
    // repeated call therefore overwrites what the file gave, and ReadSettingsFile has to follow to
    // bring it back.
    s.DataLocation = appFolder;
    s.GraphColors = {Settings::Rgb(0, 255, 0), Settings::Rgb(0, 0, 255), Settings::Rgb(255, 128, 0),
                     Settings::Rgb(255, 0, 0)};
    s.DisplayFont.Size = 9.0f;
    // The factor stands for the whole group: a factor other than 0 leaves the switch and the unit
    // names as they are.
    if (s.ConversionFactor == 0.0f) {
        s.ConversionFactor = 0.05f;
        s.ConvertUnits = false;
        s.ConversionUnitNames = {QStringLiteral("%LEL"), QStringLiteral("VOL%")};
    }
    for (size_t g = 0; g < 4; ++g) {
        if (s.CalibRange[g] == 0.0f)
            s.CalibRange[g] = kCalibRangeDefaults[g];
    }
    // A gas without a full scale gets its built-in definition: 0, or the -101 a fresh instrument holds
    // (else a first start would have no gases). Any other value, a negative one too, is kept. The settings
    // file read afterwards still gives back a gas the user emptied.
    clsInstrument& d = s.DefaultSettings;
    for (int g = 0; g < 4; ++g) {
        if (d.GasFullScale(g) != 0.0f && d.GasFullScale(g) != kNoValue)
            continue;
        const DefaultGas& def = kDefaultGases[g];
        d.setGasName(g, QString::fromLatin1(def.name));
        d.setGasEnabled(g, true);
        d.setGasPoint(g, def.points);
        d.setGasUnit(g, QString::fromLatin1(def.unit));
        d.setWarning(g, def.warning);
        d.setAlarm(g, def.alarm);
        d.setStel(g, def.stel);
        d.setTwa(g, def.twa);
        d.setGasDesit(g, def.step);
        d.setGasFullScale(g, def.fullScale);
        d.setAutoCalib(g, def.autoCal);
        // The gas starts unlocked, and its calibration value is stored twice, in the instrument
        // above and in AutoCalValues below; both must agree.
        s.GasLocked[static_cast<size_t>(g)] = false;
        s.AutoCalValues[static_cast<size_t>(g)] = def.autoCal;
    }
    if (s.LoginPassword.isEmpty())
        s.LoginPassword = DefaultUserPassword(language);
    // A width outside 1 to 100 is reset, not clamped: 150 becomes 1, just as 0 does.
    for (float& w : s.PrintLineWidths) {
        if (w < 1.0f || w > 100.0f)
            w = 1.0f;
    }
    if (s.CalUnitOnWait == 0)
        s.CalUnitOnWait = 45;
    if (s.CalSpanWaits[0] == 0)
        s.CalSpanWaits[0] = 90;
    if (s.CalSpanWaits[1] == 0)
        s.CalSpanWaits[1] = 45;
    s.CompletelyView = true;
    s.CompletelyRead = false;
}

void InitDefaults(AppContext& app)
{
    // The context itself serves as the Settings to fill. AppFolder and the string table must be
    // ready by now, since text 101 picks the built-in password.
    InitDefaults(app, app.AppFolder, GetMessage(101));
}

bool ReadSettingsFile(const QString& appFolder, Settings& s, const QString& language, QStringList* skipped)
{
    // The same built-in password that InitDefaults sets, handed on for the case that the file's
    // own cannot be read.
    const QString builtIn = DefaultUserPassword(language);
    const QString path = SettingsFilePath(appFolder);
    // Only whether ApplyFile gave a result counts here; the result itself is dropped.
    const bool read = ApplyFile(path, clsToken::kLoggerStoreSize, ApplyLine, builtIn, s, skipped).has_value();
    // Where this run's logs go instead is said in so many words: the logs at the saved location stay unseen.
    if (s.UnreadDataLocation) {
        const QString told = GetMessage(kDataLocationUnreadText, {path, s.DataLocation});
        // Logged even when the caller passed no list for skipped lines.
        qWarning().noquote() << told;
        if (skipped)
            skipped->append(told);
    }
    return read;
}

bool ReadSettingsFile(AppContext& app, QStringList* skipped)
{
    return ReadSettingsFile(app.AppFolder, app, GetMessage(101), skipped);
}

bool WriteSettingsFile(const QString& appFolder, const Settings& s, QString* error, QString* kept)
{
    // ReplaceFile gets the new lines, the unread ones to put back, and the reader and writer
    // themselves. ApplyLine and SettingsLines must therefore stay a matching pair.
    return ReplaceFile(SettingsFilePath(appFolder), SettingsLines(s, QDateTime::currentDateTime()),
                       UnreadLines(s, true), {clsToken::kLoggerStoreSize, ApplyLine, SettingsLines}, error, kept);
}

} // namespace modMain
