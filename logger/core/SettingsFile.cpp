// Reading and writing Nivora.ini, the start-up values it overrides, and the password scrambling.
#include "logger/core/SettingsFile.h"

#include "instrument/clsToken.h"
#include "instrument/modGasCommon.h"
#include "logger/core/AppContext.h"
#include "logger/core/modMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QtDebug>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace modMain {

namespace {

// The built-in user passwords, by interface language ("EN" or any other). The only place they stand;
// like every password they are never logged.
constexpr char kDefaultPasswordEnglish[] = "pmu";
constexpr char kDefaultPasswordOther[] = "Tolsa";

// Scrambled characters are kScrambleOffset + 0 .. + 15 for the low nibble, and from kScrambleOffset up for
// the rest: all printable and above ";" and "'" (0x3B, 0x27), so the line grammar leaves them alone.
constexpr int kScrambleOffset = 'A';

constexpr float kNoValue = -101.0f;

// A line that cannot be applied: it is skipped whole.
struct LineFailure
{
    const char* reason;
};

// A gas of the default instrument when it has no full scale yet.
struct DefaultGas
{
    const char* name;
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

constexpr DefaultGas kDefaultGases[4] = {
    {"CH4", 0, "%LEL", 10.0f, 50.0f, -1.0f, -1.0f, 1.0f, 100.0f, 50.0f},
    {"OXY", 1, "VOL%", 19.5f, 23.5f, -1.0f, -1.0f, 0.1f, 40.0f, 12.0f},
    {"H2S", 1, "ppm", 10.0f, 30.0f, 15.0f, 10.0f, 0.5f, 100.0f, 10.0f},
    {"CO ", 0, "ppm", 25.0f, 50.0f, 200.0f, 25.0f, 1.0f, 500.0f, 100.0f},
};

constexpr std::array<float, 4> kCalibRangeDefaults{50.0f, 12.0f, 25.0f, 50.0f};

// --- Reading ---

// A number in C notation, or in the system's when a file from a machine with a decimal comma is read.
std::optional<double> ParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale::system().toDouble(t, &ok);
    // Qt reads "inf" and "nan", which are no numbers in a settings file: the key's fallback applies.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The values of one line; a value the line lacks reads as the empty text.
class LineValues
{
public:
    explicit LineValues(const clsToken& tokens) : m_tokens(tokens) {}

    QString Text(int i) const { return i < m_tokens.TokenCount() ? m_tokens.Tokens(i) : QString(); }
    bool IsNumber(int i) const { return ParseNumber(Text(i)).has_value(); }
    bool Flag(int i) const { return Text(i).toUpper() == QLatin1String("TRUE"); }

    // Rounded half to even; the fallback when the text is not a number; too wide is a failure.
    template <typename T> T Whole(int i, T fallback) const
    {
        const std::optional<double> v = ParseNumber(Text(i));
        if (!v)
            return fallback;
        const double r = std::nearbyint(*v); // default rounding mode: ties to even
        if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max()))
            throw LineFailure{"a whole number does not fit its width"};
        return static_cast<T>(r);
    }
    qint16 Int16(int i, qint16 fallback) const { return Whole<qint16>(i, fallback); }
    qint32 Int32(int i, qint32 fallback) const { return Whole<qint32>(i, fallback); }

    float Real(int i, float fallback) const
    {
        const std::optional<double> v = ParseNumber(Text(i));
        if (!v)
            return fallback;
        if (!std::isfinite(*v) || std::fabs(*v) > FLT_MAX)
            throw LineFailure{"a real number is beyond single precision"};
        return static_cast<float>(*v);
    }

    qint32 Colour(int i, qint32 fallback) const
    {
        const qint32 c = Int32(i, fallback);
        if (c < 0 || c > 0xFFFFFF)
            throw LineFailure{"a colour is not an RGB value"};
        return c;
    }

private:
    const clsToken& m_tokens;
};

// -1 in a file means the gas has no such alarm point, held as -101.
float NoneForMinusOne(float v)
{
    return v == -1.0f ? kNoValue : v;
}

void ApplyGasInst(const LineValues& v, Settings& s)
{
    if (!v.IsNumber(1))
        return; // no gas number: the line is ignored
    const int n = v.Int16(1, 0);
    if (n < 1 || n > clsInstrument::kGasCount)
        throw LineFailure{"gas number outside 1 to 4"};
    const int g = n - 1;
    clsInstrument& d = s.DefaultSettings;
    d.setGasName(g, v.Text(2));
    d.setGasEnabled(g, v.Flag(3));
    s.GasLocked[static_cast<size_t>(g)] = v.Flag(4);
    d.setGasPoint(g, v.Int16(5, 0));
    d.setGasUnit(g, v.Text(6));
    d.setWarning(g, v.Real(7, 0.0f));
    d.setAlarm(g, v.Real(8, 0.0f));
    d.setStel(g, NoneForMinusOne(v.Real(9, 0.0f)));
    d.setTwa(g, NoneForMinusOne(v.Real(10, 0.0f)));
    d.setGasDesit(g, v.Real(11, 0.0f));
    d.setGasFullScale(g, v.Real(12, 0.0f));
    d.setAutoCalib(g, v.Real(13, 0.0f));
    s.AutoCalValues[static_cast<size_t>(g)] = v.Real(14, 0.0f);
    s.GraphColors[static_cast<size_t>(g)] = v.Int32(15, 0);
}

void ApplyChgGas(const LineValues& v, Settings& s)
{
    if (!v.IsNumber(1) || !v.IsNumber(2))
        return; // no channel or alternative: the line is ignored
    const int channel = v.Int16(1, 0);
    const int alternative = v.Int16(2, 0);
    if (!GasTable::InRange(channel - 1, alternative - 1))
        throw LineFailure{"channel or alternative outside the gas table"};
    GasTableRow& row = s.GasTable.Row(channel - 1, alternative - 1);
    row.Name = v.Text(3);
    row.Enabled = v.Flag(4);
    row.Locked = v.Flag(5);
    row.Points = v.Int16(6, 0);
    row.Unit = v.Text(7);
    row.Warning = v.Real(8, 0.0f);
    row.Alarm = v.Real(9, 0.0f);
    row.Stel = NoneForMinusOne(v.Real(10, 0.0f));
    row.Twa = NoneForMinusOne(v.Real(11, 0.0f));
    row.Digit = v.Real(12, 0.0f);
    row.FullScale = v.Real(13, 0.0f);
    row.AutoCal = v.Real(14, 0.0f);
}

// Applies one line whose key (upper case) is key; an unknown key is ignored.
void ApplyLine(const QString& key, const LineValues& v, Settings& s)
{
    if (key == QLatin1String("EXECUTE COUNT")) {
        s.ExecuteCount = v.Int32(1, 0);
    } else if (key == QLatin1String("SERIAL LOG FILE")) {
        s.SerialLogEnabled = v.Text(1).toUpper() == QLatin1String("ON");
    } else if (key == QLatin1String("FACTORY RECORD SUFFIX")) {
        s.FactoryRecordSuffix = v.Text(1);
    } else if (key == QLatin1String("TIMEOUT")) {
        s.LinkTimeout = v.Int16(1, 3);
    } else if (key == QLatin1String("DELAY")) {
        s.LinkDelay = v.Int16(1, 100);
    } else if (key == QLatin1String("RETRY")) {
        s.LinkRetry = v.Int16(1, 3);
    } else if (key == QLatin1String("AUTO LOAD MODE")) {
        s.AutoLoadEnabled = v.Flag(1);
        s.AutoRemoveEnabled = v.Flag(2);
    } else if (key == QLatin1String("FONT")) {
        s.DisplayFont.Name = v.Text(1);
        s.DisplayFont.Size = v.Real(2, 9.0f);
        if (s.DisplayFont.Size <= 0.0f)
            throw LineFailure{"a font size is not positive"};
        s.DisplayFont.Bold = v.Flag(3);
        s.DisplayFont.Italic = v.Flag(4);
        s.DisplayFont.Underline = v.Flag(5);
    } else if (key == QLatin1String("GRAPH COLOR")) {
        s.GraphScaleColor = v.Colour(1, 1);
        s.GraphBackColor = v.Colour(2, Settings::Rgb(240, 240, 240));
        s.GraphCursorColor = v.Colour(3, Settings::Rgb(64, 64, 255));
        for (int g = 0; g < 4; ++g)
            s.GraphColors[static_cast<size_t>(g)] = v.Int32(4 + g, 0);
    } else if (key == QLatin1String("LIMITDAYS")) {
        s.LimitDays = v.Int16(1, 0);
    } else if (key == QLatin1String("CALIB. RANGE")) {
        // Read as the reals they are written as.
        for (int g = 0; g < 4; ++g)
            s.CalibRange[static_cast<size_t>(g)] = v.Real(1 + g, 0.0f);
    } else if (key == QLatin1String("DEFAULTVALUE1")) {
        clsInstrument& d = s.DefaultSettings;
        d.setCalLimit(v.Int16(1, 90));
        d.setLcdBackLight(v.Int16(2, 30));
        d.setAlarmMode(v.Int16(3, 1));
        d.setIntervals(v.Int16(4, 5));
        d.setDispCalLimit(v.Flag(5) ? 1 : 0); // the detector's code: 1 on, 0 off
        d.setCalCheck(v.Int16(6, 0));
    } else if (key == QLatin1String("DEFAULTVALUE2")) {
        clsInstrument& d = s.DefaultSettings;
        d.setLogOverWrite(v.Int16(1, 1));
        d.setFlowValue(v.Int16(2, 128));
        d.setAlarmO2(v.Int16(3, 1));
        d.setAutoZero(v.Int16(4, 0));
        d.setDemandZero(v.Int16(5, 1));
        d.setUserPassword(v.Int16(6, 0));
    } else if (key == QLatin1String("GAS INST")) {
        ApplyGasInst(v, s);
    } else if (key == QLatin1String("CONV PARAM")) {
        s.ConversionFactor = v.Real(1, 0.2f);
        // The second value is not read back: conversion always starts switched off.
        s.ConvertUnits = false;
        s.ConversionUnitNames = {QStringLiteral("%LEL"), QStringLiteral("VOL%")};
    } else if (key == QLatin1String("CHGGAS")) {
        ApplyChgGas(v, s);
    } else if (key == QLatin1String("CALUNITONWAIT")) {
        s.CalUnitOnWait = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANONWAIT")) {
        s.CalSpanWaits[0] = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANOFFWAIT")) {
        s.CalSpanWaits[1] = v.Int16(1, 30);
    } else if (key == QLatin1String("DATA SELECT")) {
        for (int i = 0; i < 3; ++i)
            s.DataSelect[static_cast<size_t>(i)] = v.Flag(1 + i);
    } else if (key == QLatin1String("SIZE VALUES")) {
        const float state = v.Real(1, 1.0f);
        const double rounded = std::nearbyint(static_cast<double>(state));
        if (rounded < 0 || rounded > 2)
            throw LineFailure{"a window state other than 0, 1 or 2"};
        s.MainWindowState = static_cast<qint16>(rounded);
        s.MainWindowWidth = v.Real(2, 7680.0f);
        s.MainWindowHeight = v.Real(3, 5760.0f);
    } else if (key == QLatin1String("PRT WIDTH")) {
        s.PrintLineWidths = {v.Real(1, 1.0f), v.Real(2, 1.0f)};
    } else if (key == QLatin1String("COMPLETELY VIEW")) {
        s.CompletelyView = v.Flag(1);
    } else if (key == QLatin1String("TREND SEARCH")) {
        s.TrendSearchWindow = {v.Int16(1, 0), v.Int16(2, 0)};
    } else if (key == QLatin1String("COMPLETELY READ")) {
        s.CompletelyRead = v.Flag(1);
    } else if (key == QLatin1String("NIVORA")) {
        bool ok1 = false;
        bool ok2 = false;
        const QString password = UnscrambleSetting(UnscrambleSetting(v.Text(1), &ok1), &ok2);
        if (!ok1 || !ok2)
            throw LineFailure{"the password does not unscramble"};
        s.LoginPassword = password;
    } else if (key == QLatin1String("DATALOCATION")) {
        s.DataLocation = v.Text(1);
    }
}

QString DecodeFile(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A file from the older program is in a single-byte code page: keep every byte as a character.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// --- Writing ---

QString Real(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back the same
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

QString FontSize(float v)
{
    QString t = QString::number(static_cast<double>(v), 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QString Bool(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString BoolUpper(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A text must not break its line.
QString OneLine(QString t)
{
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QString Quoted(const QString& t)
{
    return QLatin1Char('\'') + OneLine(t) + QLatin1Char('\'');
}

QString KeyLine(const QString& key, const QStringList& values)
{
    return key + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
}

QStringList SettingsLines(const Settings& s, const QDateTime& now)
{
    const QString num = QStringLiteral("%1");
    auto n = [&num](qint64 v) { return num.arg(v); };
    QStringList L;
    L << QStringLiteral(";") << QStringLiteral(";            Nivora Data logger program")
      << QStringLiteral(";      Last update = ") + QLocale::system().toString(now.date(), QLocale::ShortFormat) +
             QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral(";         Delimiter is tab,comma(,) character")
      << QStringLiteral(";           This file is changed set menu") << QStringLiteral(";") << QStringLiteral(";")
      << QString();

    L << KeyLine(QStringLiteral("Execute Count"), {n(qint64(s.ExecuteCount) + 1)})
      << KeyLine(QStringLiteral("Serial Log File"), {s.SerialLogEnabled ? QStringLiteral("ON") : QStringLiteral("OFF")})
      << KeyLine(QStringLiteral("Factory Record Suffix"), {OneLine(s.FactoryRecordSuffix)})
      << KeyLine(QStringLiteral("IrCOMM Num"), {n(s.UsbComPort)})
      << KeyLine(QStringLiteral("COMM Settings"), {OneLine(s.UsbLineSettings)})
      // 0 is no usable value: the link's own defaults are written instead.
      << KeyLine(QStringLiteral("Timeout"), {n(s.LinkTimeout == 0 ? 3 : s.LinkTimeout)})
      << KeyLine(QStringLiteral("Delay"), {n(s.LinkDelay == 0 ? 300 : s.LinkDelay)})
      << KeyLine(QStringLiteral("Retry"), {n(s.LinkRetry == 0 ? 3 : s.LinkRetry)});

    auto group = [&L](const char* comment) {
        L << QString() << QStringLiteral(";") << QString::fromLatin1(comment) << QStringLiteral(";");
    };
    group("; Formats = Autoload enable, Auto remove data enable");
    L << KeyLine(QStringLiteral("Auto Load Mode"), {Bool(s.AutoLoadEnabled), Bool(s.AutoRemoveEnabled)});
    group("; Formats = Name , Size , Bold , Italic , Underline (Font setting)");
    const DisplayFontSetting& f = s.DisplayFont;
    L << KeyLine(QStringLiteral("Font"),
                 {Quoted(f.Name), FontSize(f.Size), Bool(f.Bold), Bool(f.Italic), Bool(f.Underline)});
    group("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4");
    L << KeyLine(QStringLiteral("Graph Color"),
                 {n(s.GraphScaleColor), n(s.GraphBackColor), n(s.GraphCursorColor), n(s.GraphColors[0]),
                  n(s.GraphColors[1]), n(s.GraphColors[2]), n(s.GraphColors[3])});
    group("; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)");
    L << KeyLine(QStringLiteral("Calib. Range"),
                 {Real(s.CalibRange[0]), Real(s.CalibRange[1]), Real(s.CalibRange[2]), Real(s.CalibRange[3])});

    const clsInstrument& d = s.DefaultSettings;
    L << QString() << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.") << QStringLiteral(";")
      << QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc")
      << KeyLine(QStringLiteral("DefaultValue1"), {n(d.CalLimit()), n(d.LcdBackLight()), n(d.AlarmMode()),
                                                   n(d.Intervals()), Bool(d.DispCalLimit() != 0), n(d.CalCheck())})
      << QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword")
      << KeyLine(QStringLiteral("DefaultValue2"), {n(d.LogOverWrite()), n(d.FlowValue()), n(d.AlarmO2()),
                                                   n(d.AutoZero()), n(d.DemandZero()), n(d.UserPassword())});

    L << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.")
      << QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
                        "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor")
      << QStringLiteral(";");
    for (int g = 0; g < 4; ++g) {
        const auto i = static_cast<size_t>(g);
        L << KeyLine(QStringLiteral("Gas Inst"),
                     {n(g + 1), Quoted(d.GasName(g)), BoolUpper(d.GasEnabled(g)), Bool(s.GasLocked[i]),
                      n(d.GasPoint(g)), Quoted(d.GasUnit(g)), Real(d.Warning(g)), Real(d.Alarm(g)), Real(d.Stel(g)),
                      Real(d.Twa(g)), Real(d.GasDesit(g)), Real(d.GasFullScale(g)), Real(d.AutoCalib(g)),
                      Real(s.AutoCalValues[i]), n(s.GraphColors[i])});
    }

    L << QString() << KeyLine(QStringLiteral("Conv Param"), {Real(s.ConversionFactor), Bool(s.ConvertUnits)});

    L << QString() << QStringLiteral(";") << QStringLiteral(";Changed Gas Lists")
      << QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , "
                        "TWA , Digit , FullSacle , AutoCal")
      << QStringLiteral(";");
    for (int g = 0; g < 4; ++g) {
        L << QStringLiteral("; GasNo %1").arg(g + 1);
        for (int k = 0; k < 8; ++k) {
            const GasTableRow& r = s.GasTable.Row(g, k);
            L << KeyLine(QStringLiteral("ChgGas"),
                         {n(g + 1), n(k + 1), Quoted(r.Name), BoolUpper(r.Enabled), Bool(r.Locked), n(r.Points),
                          Quoted(r.Unit), Real(r.Warning), Real(r.Alarm), Real(r.Stel), Real(r.Twa), Real(r.Digit),
                          Real(r.FullScale), Real(r.AutoCal)});
        }
    }

    L << QStringLiteral(";")
      << QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time.")
      << KeyLine(QStringLiteral("CalUnitOnWait"), {n(s.CalUnitOnWait)})
      << QStringLiteral("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time.")
      << KeyLine(QStringLiteral("CalSpanOnWait"), {n(s.CalSpanWaits[0])})
      << QStringLiteral("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time.")
      << KeyLine(QStringLiteral("CalSpanOffWait"), {n(s.CalSpanWaits[1])});

    L << QString() << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
      << KeyLine(QStringLiteral("Data Select"), {Bool(s.DataSelect[0]), Bool(s.DataSelect[1]), Bool(s.DataSelect[2])});
    group("; Formats = Form status , Form width , Form height (Twips value)");
    L << KeyLine(QStringLiteral("Size Values"),
                 {n(s.MainWindowState), Real(s.MainWindowWidth), Real(s.MainWindowHeight)});
    group("; Formats = Printing Data Line Width, Printing Scale Line Width");
    L << KeyLine(QStringLiteral("Prt Width"), {Real(s.PrintLineWidths[0]), Real(s.PrintLineWidths[1])});
    group("; Format = True or False");
    L << KeyLine(QStringLiteral("Completely View"), {Bool(s.CompletelyView)});
    group("; ; Format = Before Event , After Event");
    L << KeyLine(QStringLiteral("Trend Search"), {n(s.TrendSearchWindow[0]), n(s.TrendSearchWindow[1])});
    L << QString() << QStringLiteral(";") << KeyLine(QStringLiteral("Completely Read"), {Bool(s.CompletelyRead)});
    L << QStringLiteral(";") << KeyLine(QStringLiteral("Nivora"), {ScrambleSetting(ScrambleSetting(s.LoginPassword))});
    L << QStringLiteral(";") << KeyLine(QStringLiteral("DataLocation"), {OneLine(s.DataLocation)});
    return L;
}

} // namespace

QString SettingsFilePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QString::fromLatin1(kSettingsFileName));
}

void InitDefaults(Settings& s, const QString& appFolder, const QString& language)
{
    s.DataLocation = appFolder;
    s.GraphColors = {Settings::Rgb(0, 255, 0), Settings::Rgb(0, 0, 255), Settings::Rgb(255, 128, 0),
                     Settings::Rgb(255, 0, 0)};
    s.DisplayFont.Size = 9.0f;
    if (s.ConversionFactor == 0.0f) {
        s.ConversionFactor = 0.05f;
        s.ConvertUnits = false;
        s.ConversionUnitNames = {QStringLiteral("%LEL"), QStringLiteral("VOL%")};
    }
    for (size_t g = 0; g < 4; ++g) {
        if (s.CalibRange[g] <= 0.0f)
            s.CalibRange[g] = kCalibRangeDefaults[g];
    }
    // A gas without a full scale (a fresh instrument holds -101) gets its built-in definition.
    clsInstrument& d = s.DefaultSettings;
    for (int g = 0; g < 4; ++g) {
        if (d.GasFullScale(g) > 0.0f)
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
        s.GasLocked[static_cast<size_t>(g)] = false;
        s.AutoCalValues[static_cast<size_t>(g)] = def.autoCal;
    }
    if (s.LoginPassword.isEmpty()) {
        // An unreadable language text counts as English.
        const bool english = language.isEmpty() || language == QLatin1String("EN");
        s.LoginPassword = QString::fromLatin1(english ? kDefaultPasswordEnglish : kDefaultPasswordOther);
    }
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

void ApplyConversion(const Settings& s)
{
    modGasCommon::GasConversion& c = modGasCommon::Conversion();
    c.ConversionFactor = s.ConversionFactor;
    c.ConvertUnits = s.ConvertUnits;
    c.ConversionUnitNames = s.ConversionUnitNames;
}

void InitDefaults(AppContext& app)
{
    InitDefaults(app, app.AppFolder, GetMessage(101));
    ApplyConversion(app);
}

bool ReadSettingsFile(const QString& appFolder, Settings& s)
{
    const QString path = SettingsFilePath(appFolder);
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const QStringList lines = DecodeFile(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    file.close();

    clsToken tokens(clsToken::kLoggerStoreSize);
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the line number and reason are logged: a line may hold the password.
        if (!tokens.setSource(lines[i])) {
            qWarning().noquote() << QStringLiteral("%1 line %2 skipped: too many values.").arg(path).arg(i + 1);
            continue;
        }
        if (tokens.TokenCount() < 2)
            continue;
        // Applied to a copy, so a line that fails half-way leaves nothing of itself behind.
        Settings work = s;
        try {
            ApplyLine(tokens.Tokens(0).toUpper(), LineValues(tokens), work);
        } catch (const LineFailure& failure) {
            qWarning().noquote()
                << QStringLiteral("%1 line %2 skipped: %3.").arg(path).arg(i + 1).arg(QLatin1String(failure.reason));
            continue;
        }
        s = std::move(work);
    }
    return true;
}

bool WriteSettingsFile(const QString& appFolder, const Settings& s, QString* error)
{
    const QString path = SettingsFilePath(appFolder);
    const QString text =
        SettingsLines(s, QDateTime::currentDateTime()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        const QString reason = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        qWarning().noquote() << reason;
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

void ReadSettingsFile()
{
    ReadSettingsFile(App().AppFolder, App());
    ApplyConversion(App());
}

void WriteSettingsFile()
{
    WriteSettingsFile(App().AppFolder, App());
}

QString ScrambleSetting(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype p = 0; p < text.size(); ++p) {
        const int v = text.at(p).unicode() + static_cast<int>(p);
        out += QChar(kScrambleOffset + v % 16);
        out += QChar(kScrambleOffset + v / 16);
    }
    return out;
}

QString UnscrambleSetting(const QString& text, bool* ok)
{
    QString out;
    out.reserve(text.size() / 2);
    // A single character left over at the end is ignored.
    for (qsizetype k = 0; k + 1 < text.size(); k += 2) {
        const int a = text.at(k).unicode() - kScrambleOffset;
        const int b = text.at(k + 1).unicode() - kScrambleOffset;
        const qint64 v = ((qint64(b) * 16) | (a & 15)) - k / 2;
        if (v < 0 || v > 0xFFFF) {
            if (ok)
                *ok = false;
            return QString();
        }
        out += QChar(static_cast<char16_t>(v));
    }
    if (ok)
        *ok = true;
    return out;
}

} // namespace modMain
