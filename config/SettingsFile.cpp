// Reading and writing NivoraUserConfig.ini.
#include "config/SettingsFile.h"

#include "instrument/clsToken.h"
#include "logger/core/BuiltInPasswords.h"
#include "logger/core/SettingsFileFormat.h"

#include <QDir>
#include <QLocale>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace config::modMain {

namespace {

using namespace ::modMain::SettingsFormat;

// The largest window side in twips that the window system takes.
constexpr double kMaxWindowTwips = std::numeric_limits<qint32>::max();

// Takes value i of the line and holds it to 0 up to 2147483647; a length outside, such as -1,
// throws, and ReadSettingsFile then stops at this line.
float WindowLength(const LineValues& v, int i, float fallback)
{
    const float length = v.Real(i, fallback);
    if (length < 0.0f || length > kMaxWindowTwips)
        throw LineFailure{"a window size the window cannot take"};
    return length;
}

// Applies one line whose key (upper case) is key; an unknown key is ignored. Values are applied in order,
// so a failure keeps the values of the line before it.
void ApplyLine(const QString& key, const LineValues& v, Settings& s)
{
    // Token 0 is the key, so values are numbered from 1; the second argument of a number read is
    // its fallback. The positions have to match the order in which SettingsLines writes the line.
    if (key == QLatin1String("EXECUTE COUNT")) {
        s.ExecuteCount = v.Int32(1, 0);
    } else if (key == QLatin1String("SERIAL LOG FILE")) {
        // Only ON, in any case, switches the log on; any other text switches it off.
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
        // Applied field by field: a size that cannot be read leaves the new name in place with the
        // old size and style.
        s.DisplayFont.Name = v.Text(1);
        s.DisplayFont.Size = v.Real(2, 9.0f);
        s.DisplayFont.Bold = v.Flag(3);
        s.DisplayFont.Italic = v.Flag(4);
        s.DisplayFont.Underline = v.Flag(5);
    } else if (key == QLatin1String("LIMITDAYS")) {
        s.LimitDays = v.Int16(1, 0);
    } else if (key == QLatin1String("CALIB. RANGE")) {
        // Whole numbers, kept as reals.
        for (int g = 0; g < 4; ++g)
            s.CalibRange[static_cast<size_t>(g)] = v.Int16(1 + g, 0);
    } else if (key == QLatin1String("DEFAULTVALUE1")) {
        clsInstrument& d = s.DefaultSettings;
        d.setCalLimit(v.Int16(1, 90));
        d.setLcdBackLight(v.Int16(2, 30));
        d.setAlarmMode(v.Int16(3, 1));
        d.setIntervals(v.Int16(4, 5));
        d.setDispCalLimit(v.Int16(5, 0));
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
        s.ConvertUnits = false; // never on in this program, whatever the file says
    } else if (key == QLatin1String("CHGGAS")) {
        ApplyChgGas(v, s);
    } else if (key == QLatin1String("SIZE VALUES")) {
        const qint16 state = v.Int16(1, 0);
        s.MainWindowState = state == 2 ? 2 : 0; // maximised or normal; a minimised window starts normal
        s.MainWindowWidth = WindowLength(v, 2, 7680.0f);
        s.MainWindowHeight = WindowLength(v, 3, 5760.0f);
    } else if (key == QLatin1String("PRT WIDTH")) {
        // Both widths are read before the assignment, so a failing second value leaves the old
        // pair whole.
        s.PrintLineWidths = {v.Real(1, 1.0f), v.Real(2, 1.0f)};
    } else if (key == QLatin1String("NIVORA")) {
        s.LoginPassword = PasswordValue(v);
    } else if (key == QLatin1String("CALUNITONWAIT")) {
        s.CalUnitOnWait = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANONWAIT")) {
        // The two span waits share one array but come from separate lines, slot 0 from
        // CALSPANONWAIT and slot 1 from CALSPANOFFWAIT, so a file with one of the lines leaves the
        // other slot as it was.
        s.CalSpanWaits[0] = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANOFFWAIT")) {
        s.CalSpanWaits[1] = v.Int16(1, 30);
    } else if (key == QLatin1String("COMPLETELY VIEW")) {
        s.CompletelyView = v.Flag(1);
    } else if (key == QLatin1String("TREND SEARCH")) {
        s.TrendSearchWindow[0] = v.Int16(1, 0);
        s.TrendSearchWindow[1] = v.Int16(2, 0);
    }
}

} // namespace

QString SettingsFilePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QString::fromLatin1(kSettingsFileName));
}

// Goes through the file line by line and lets ApplyLine change s directly. A setting whose line is
// absent keeps what s held on entry, so the caller has to fill in defaults first. NoFile leaves s
// unchanged; Stopped leaves it with the lines before the failure applied and the later ones not.
ReadResult ReadSettingsFile(const QString& appFolder, Settings& s)
{
    const QString path = SettingsFilePath(appFolder);
    const std::optional<QStringList> lines = ReadLines(path);
    if (!lines)
        return ReadResult::NoFile;

    clsToken tokens(clsToken::kConfigStoreSize);
    SetUpTokenizer(tokens);
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const char* failure = nullptr;
        if (!tokens.setSource(lines->at(i))) {
            failure = "more than 256 values";
        } else if (tokens.TokenCount() >= 2) {
            try {
                ApplyLine(tokens.Tokens(0).toUpper(), LineValues(tokens), s);
            } catch (const LineFailure& f) {
                // Only the pointer is kept after the exception is gone, so a reason has to be a
                // string literal or other lasting text.
                failure = f.reason;
            }
        }
        if (failure) {
            // Only the line number and reason: a line may hold the password.
            qWarning().noquote() << QStringLiteral("%1 line %2: %3; the rest of the file is not read.")
                                        .arg(path)
                                        .arg(i + 1)
                                        .arg(QLatin1String(failure));
            return ReadResult::Stopped;
        }
    }
    return ReadResult::Read;
}

// Builds the whole file from s in a fixed order: comment lines, which start with ";", and key
// lines. A key may differ in case from the one ApplyLine compares, as it is upper-cased on
// reading, but has to be the same word for word, or the setting is written and never read back.
QStringList SettingsLines(const Settings& s, const QDateTime& now)
{
    QStringList L = HeaderLines(LastUpdate(now, QLocale()));
    L << LinkLines(s);
    AddGroup(L, "; Formats = Autoload enable, Auto remove data enable");
    L << AutoLoadLine(s);
    AddGroup(L, "; Formats = Name , Size , Bold , Italic , Underline (Font setting)");
    L << FontLine(s.DisplayFont);
    AddGroup(L, "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4");
    // This program keeps no graph colours of its own: the line is written for the file's other readers.
    L << QStringLiteral("Graph Color\t0\t0\t0\t0\t1\t0\t0");
    AddGroup(L, "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)");
    L << CalibRangeLine(s);

    // The six values of each line stand in the order ApplyLine reads them, CalLimit as value 1 to
    // CalCheck as value 6. A new value can go only at the end, and in both places, or existing
    // files would be read with shifted values.
    const clsInstrument& d = s.DefaultSettings;
    L << QString() << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.") << QStringLiteral(";")
      << QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc")
      << KeyLine(QStringLiteral("DefaultValue1"),
                 {Number(d.CalLimit()), Number(d.LcdBackLight()), Number(d.AlarmMode()), Number(d.Intervals()),
                  Number(d.DispCalLimit()), Number(d.CalCheck())})
      << QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword")
      << KeyLine(QStringLiteral("DefaultValue2"),
                 {Number(d.LogOverWrite()), Number(d.FlowValue()), Number(d.AlarmO2()), Number(d.AutoZero()),
                  Number(d.DemandZero()), Number(d.UserPassword())});
    L << GasInstLines(s);
    L << QString() << ConvParamLine(s);
    L << QString() << ChgGasLines(s);
    L << CalibrationTimerLines(s);

    // ApplyLine has no branch for the Data Select key, so the fixed values written here are
    // ignored on reading.
    L << QString() << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
      << QStringLiteral("Data Select\tFalse\tFalse\tFalse");
    AddGroup(L, "; Formats = Form status , Form Width , Form Height (Twips value)");
    L << KeyLine(QStringLiteral("Size Values"),
                 {Number(s.MainWindowState), Real(s.MainWindowWidth), Real(s.MainWindowHeight)});
    AddGroup(L, "; Formats = Printing Data Line Width, Printing Scale Line Width");
    L << PrintWidthLine(s);
    AddGroup(L, "; Format = True or False");
    L << CompletelyViewLine(s);
    AddGroup(L, "; ; Format = Before Event , After Event");
    L << TrendSearchLine(s);
    // Last in the file: ReadSettingsFile stops at a line that fails, and a password line it cannot
    // take then costs no other setting.
    L << QString() << QStringLiteral(";") << PasswordLine(s.LoginPassword);
    return L;
}

// The lines come from s alone: comments or unknown keys someone added to the existing file are not
// carried over.
bool WriteSettingsFile(const QString& appFolder, const Settings& s, const QDateTime& now, QString* error)
{
    return ReplaceFile(SettingsFilePath(appFolder), SettingsLines(s, now), error);
}

// Gets the password without a Settings object and does not depend on the rest of the file: a line
// that would stop ReadSettingsFile is passed over here. The default code is the answer when there
// is no file, no password line, or when the last one fails or gives an empty text.
QString ReadLoginPassword(const QString& appFolder)
{
    QString code;
    if (const std::optional<QStringList> lines = ReadLines(SettingsFilePath(appFolder))) {
        clsToken tokens(clsToken::kConfigStoreSize);
        SetUpTokenizer(tokens);
        for (const QString& line : *lines) {
            if (!tokens.setSource(line) || tokens.TokenCount() < 2 ||
                tokens.Tokens(0).toUpper() != QLatin1String("NIVORA"))
                continue;
            // The last password line counts, also when it is the one that fails.
            try {
                code = PasswordValue(LineValues(tokens));
            } catch (const LineFailure&) {
                // Without this, the password of an earlier line would count again.
                code.clear();
            }
        }
    }
    return code.isEmpty() ? ::modMain::DefaultAccessCode() : code;
}

} // namespace config::modMain
