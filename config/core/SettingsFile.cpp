// Reading and writing NivoraUserConfig.ini.
#include "config/core/SettingsFile.h"

#include "common/BuiltInPasswords.h"
#include "common/SettingsFileFormat.h"
#include "instrument/clsToken.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <limits>

namespace config::modMain {

namespace {

using namespace ::modMain::SettingsFormat;

// The largest window side in twips that the window system takes.
constexpr double kMaxWindowTwips = std::numeric_limits<qint32>::max();

float WindowLength(const LineValues& v, int i, float fallback)
{
    const float length = v.Real(i, fallback);
    if (length < 0.0f || length > kMaxWindowTwips)
        throw LineFailure{kBadWindowSize};
    return length;
}

// The keys this program reads its own way; the rest as the logger does.
bool ApplyLine(const QString& key, const LineValues& v, Settings& s)
{
    if (const std::optional<bool> used = ApplyCommonLine(key, v, s))
        return *used;
    if (key == QLatin1String("FONT")) {
        s.DisplayFont.Name = v.Text(1);
        s.DisplayFont.Size = v.Real(2, 9.0f);
        s.DisplayFont.Bold = v.Flag(3);
        s.DisplayFont.Italic = v.Flag(4);
        s.DisplayFont.Underline = v.Flag(5);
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
    } else if (key == QLatin1String("CONV PARAM")) {
        s.ConversionFactor = v.Real(1, 0.2f);
        s.ConvertUnits = false; // never on in this program, whatever the file says
    } else if (key == QLatin1String("SIZE VALUES")) {
        const qint16 state = v.Int16(1, 0);
        s.MainWindowState = state == 2 ? 2 : 0; // maximised or normal; a minimised window starts normal
        s.MainWindowWidth = WindowLength(v, 2, 7680.0f);
        s.MainWindowHeight = WindowLength(v, 3, 5760.0f);
    } else if (key != QLatin1String("GRAPH COLOR") && key != QLatin1String("DATA SELECT")) {
        // Those two are written anew with fixed values for the file's other readers, never read back.
        return false;
    }
    return true;
}

} // namespace

QString SettingsFilePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QString::fromLatin1(kSettingsFileName));
}

ReadResult ReadSettingsFile(const QString& appFolder, Settings& s, QStringList* skipped)
{
    const QString builtIn = ::modMain::DefaultAccessCode();
    const std::optional<bool> whole =
        ApplyFile(SettingsFilePath(appFolder), clsToken::kConfigStoreSize, ApplyLine, builtIn, s, skipped);
    return !whole ? ReadResult::NoFile : *whole ? ReadResult::Read : ReadResult::Skipped;
}

QStringList SettingsLines(const Settings& s, const QDateTime& now)
{
    QStringList L = LeadingLines(s, LastUpdate(now, QLocale()));
    // This program keeps no graph colours of its own: the line is written for the file's other readers.
    L << QStringLiteral("Graph Color\t0\t0\t0\t0\t1\t0\t0");
    AddGroup(L, "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)");
    L << CalibRangeLine(s);
    L << DefaultValueLines(s, false);
    L << GasLines(s);

    L << QString() << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
      << QStringLiteral("Data Select\tFalse\tFalse\tFalse");
    AddGroup(L, "; Formats = Form status , Form Width , Form Height (Twips value)");
    L << KeyLine(QStringLiteral("Size Values"),
                 {Number(s.MainWindowState), Real(s.MainWindowWidth), Real(s.MainWindowHeight)});
    L << ViewLines(s);
    L << QString() << QStringLiteral(";") << PasswordLines(s.LoginPassword);
    return L;
}

bool WriteSettingsFile(const QString& appFolder, const Settings& s, const QDateTime& now, QString* error,
                       QString* kept)
{
    return ReplaceFile(SettingsFilePath(appFolder), SettingsLines(s, now), UnreadLines(s, false),
                       {clsToken::kConfigStoreSize, ApplyLine, SettingsLines}, error, kept);
}

QString ReadLoginPassword(const QString& appFolder)
{
    // The line the settings reader takes when the main window loads.
    const QString builtIn = ::modMain::DefaultAccessCode();
    return FilePassword(SettingsFilePath(appFolder), clsToken::kConfigStoreSize, builtIn).value_or(builtIn);
}

} // namespace config::modMain
