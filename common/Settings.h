// The process-wide settings values of both programs, with their start-up values. The logger keeps them in
// Nivora.ini, the configuration program in NivoraUserConfig.ini; each file holds the values its program uses.
#pragma once

#include "common/GasTable.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The display font that every form copies to its controls.
struct DisplayFontSetting
{
    QString Name;
    float Size = 9.0f; // points, up to four decimals
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// A value whose line in the settings file could not be read: the line as it was, and the value that stands
// in for it this run. While the value is still the stand-in, the writer writes the line back as it was
// after the value's own line, so the file reads as before and a default never takes its place for good.
struct UnreadSetting
{
    QByteArray Line;
    QString StandIn;
};

struct Settings
{
    // Colours are 32-bit RGB as the toolkit stores them: red + 256 x green + 65536 x blue.
    static constexpr qint32 Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

    qint32 ExecuteCount = 0; // how often the file was written; 1 sizes the main window on first run
    bool SerialLogEnabled = false;
    QString FactoryRecordSuffix; // suffix of the settings CSV file name

    // Link timing.
    qint16 LinkTimeout = 3; // seconds
    qint16 LinkDelay = 0;   // link ticks before each data-clear completion query
    qint16 LinkRetry = 3;

    bool AutoLoadEnabled = false;
    bool AutoRemoveEnabled = false;

    DisplayFontSetting DisplayFont;
    // Trace colours of gases 1 to 4.
    std::array<qint32, 4> GraphColors{Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 128, 0), Rgb(255, 0, 0)};

    qint16 LimitDays = 0; // due-soon margin of the history views
    std::array<float, 4> CalibRange{50.0f, 12.0f, 25.0f, 50.0f};

    // Default instrument offered by the Option page, and the per-gas values kept beside it.
    clsInstrument DefaultSettings;
    std::array<bool, 5> GasLocked{};                                        // per channel: the gas kind is fixed
    std::array<float, 4> AutoCalValues{kNoValue, kNoValue, kNoValue, kNoValue};

    float ConversionFactor = 0.05f; // unit conversion of gas 1
    bool ConvertUnits = false;
    std::array<QString, 2> ConversionUnitNames{QStringLiteral("%LEL"), QStringLiteral("VOL%")};
    // The conversion the texts of gas 1 follow, as the formatting functions take it.
    modGasCommon::GasConversion UnitConversion() const
    {
        return {ConversionFactor, ConvertUnits, ConversionUnitNames};
    }

    ::GasTable GasTable; // alternative gases per channel

    // Calibration timers, seconds.
    qint16 CalUnitOnWait = 45;
    std::array<qint16, 2> CalSpanWaits{90, 45}; // span valve on -> span calibration; unit off -> span valve off

    std::array<float, 2> PrintLineWidths{1.0f, 1.0f}; // data lines, frame and scales
    bool CompletelyView = true;
    std::array<qint16, 2> TrendSearchWindow{-30, 45}; // seconds before and after an event
    bool CompletelyRead = false;
    QString LoginPassword; // asked before deletions; empty until InitDefaults gives the built-in one
    QString DataLocation;  // folder of the log database; InitDefaults sets the program folder
    // Set by the reader when the last password or data location line of the file could not be read.
    std::optional<UnreadSetting> UnreadPassword;
    std::optional<UnreadSetting> UnreadDataLocation;

    // Window values the file carries for the main window, which applies them itself.
    qint32 GraphScaleColor = 1;                 // frame, grid and axis texts
    qint32 GraphBackColor = Rgb(240, 240, 240); // plot background
    qint32 GraphCursorColor = Rgb(64, 64, 255); // cursor line
    std::array<bool, 3> DataSelect{};           // chkLog: "Serial No.", "Station ID", "User ID"
    qint16 MainWindowState = 0;                 // 0 normal, 1 minimized, 2 maximized
    float MainWindowWidth = 12285.0f;           // twips
    float MainWindowHeight = 9240.0f;           // twips

    // The link's USB converter of this run, recorded for the reader of the file only.
    qint32 UsbComPort = 0;
    QString UsbLineSettings = QStringLiteral("921600,n,8,1");
};
