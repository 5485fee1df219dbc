// Settings files of a line or a few, read over a program's start-up values: the named value afterwards in each
// program, and whether a line was skipped and told. Both programs' settings-file tests run every row against
// their own reader.
#pragma once

#include "common/Settings.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <type_traits>
#include <vector>

// Pairs small settings files with the text a named value should have after reading, separately for
// the logger and the configuration program. SettingsReadRows gives a test one data row for each
// case its program has, carrying only an index into the table. With that index the test finds the
// bytes to read, and SettingsField turns the resulting Settings into text that can be compared
// with the expected string. Field ties the two halves together: a name used in the table needs a
// branch of the same spelling in SettingsField.
struct SettingsReadCase
{
    const char* Row;
    // Raw bytes rather than a QString, so a row can hold a line that is not valid UTF-8, such as
    // the one with the single byte E9. A row given as a plain literal ends at its first NUL.
    QByteArray Content;
    const char* Field;    // a value of Settings, as SettingsField names it
    const char* Logger;   // the value after the logger's start and read (UTF-8); nullptr: no row of the logger's
    const char* Config;   // after the configuration program's; nullptr: no row of its
    // Last and defaulted, so rows without a skipped line can leave it out.
    bool Skipped = false; // a line of it is skipped and told, once
};

inline const std::vector<SettingsReadCase>& SettingsReadCases()
{
    // Many rows set a value first and then spoil it: after "Retry 9" and "Retry x" the expected 3
    // shows that the default was put back, not that the second line was ignored. Rows with a
    // skipped line often end in "Retry 8", so that 8 in the result proves reading went on. The key
    // counts towards the limit of 256: "Retry", 6 and 254 more make 256 and are read, while
    // "Retry" with 256 values makes 257 and is skipped.
    static const std::vector<SettingsReadCase> cases = {
        {"only comments and blanks", ";\r\n\r\n; Retry\t5\r\n\t\r\n", "Link", "3,0,3", "3,0,3"},
        {"key in lower case", "execute count\t7\r\n", "ExecuteCount", "7", "7"},
        {"blank before the key", " Execute Count\t7\r\n", "ExecuteCount", "0", "0"},
        {"two TABs separate like one", "Retry\t\t5\r\n", "Link", "3,0,5", "3,0,5"},
        {"not a number: the default", "Retry\t9\r\nRetry\tx\r\n", "Link", "3,0,3", "3,0,3"},
        {"empty quoted value: the default", "Retry\t9\r\nRetry\t''\r\n", "Link", "3,0,3", "3,0,3"},
        {"comment right after the value", "Retry\t9\r\nRetry\t5;x\r\n", "Link", "3,0,9", "3,0,9"},
        {"later line wins, LF ends", "Delay\t0\nDelay\t12\n", "Link", "3,12,3", "3,12,3"},
        {"delay not a number", "Delay\tslow\r\n", "Link", "3,100,3", "3,100,3"},
        {"rounded half to even", "Timeout\t2.5\r\nRetry\t3.5\r\n", "Link", "2,0,4", "2,0,4"},
        {"suffix without value is ignored", "Factory Record Suffix\t_A\r\nFactory Record Suffix\t\r\n", "Suffix", "_A",
         "_A"},
        {"quoted suffix with TAB and ;", "Factory Record Suffix\t'a\tb;c'\r\n", "Suffix", "a\tb;c", "a\tb;c"},
        {"auto load", "Auto Load Mode\tTrue\tfalse\r\n", "AutoLoad", "true,false", "true,false"},
        {"font", "Font\t'MS Gothic'\t10.5\ttrue\tx\tTRUE\r\n", "Font", "MS Gothic,10.5,true,false,true",
         "MS Gothic,10.5,true,false,true"},
        {"font size not a number", "Font\t'A'\tbig\r\n", "Font", "A,9,false,false,false", "A,9,false,false,false"},
        {"calibration range rounded", "Calib. Range\t12.6\t0.4\tx\r\n", "CalibRange", "12.6,0.4,0,0", "13,0,0,0"},
        {"default values, cal display a number",
         "DefaultValue1\t90\t30\t1\t5\t1\t2\r\nDefaultValue2\t1\t128\t0\t0\t1\t1\r\n", "DefaultValues", "90,0,2,0,1",
         "90,1,2,0,1"},
        {"default values left empty", "DefaultValue1\tx\r\nDefaultValue2\ty\r\n", "DefaultValues", "90,0,0,1,0",
         "90,0,0,1,0"},
        {"gas inst with STEL -1",
         "Gas Inst\t2\t'O2'\tTRUE\tTrue\t1\t'VOL%'\t18\t23.5\t-1\t-1\t0.1\t25\t12\t20.9\t255\r\n", "Gas2",
         "O2,true,true,1,VOL%,18,-101,-101,25,20.9,255", "O2,true,true,1,VOL%,18,-101,-101,25,20.9,255"},
        {"gas inst with an empty name keeps positions", "Gas Inst\t2\t''\tFALSE\tFalse\t2\t'ppm'\t5\r\n", "Gas2",
         ",false,false,2,ppm,5,0,0,0,0,0", ",false,false,2,ppm,5,0,0,0,0,0"},
        {"gas inst without a number is ignored", "Gas Inst\tx\t'ZZZ'\r\n", "Gas2",
         "OXY,true,false,1,VOL%,19.5,-1,-1,40,12,16711680", "OXY,true,false,1,VOL%,19.5,-1,-1,40,12,16744448"},
        {"gas 5 is skipped, reading goes on", "Retry\t7\r\nGas Inst\t5\t'ZZZ'\r\nRetry\t8\r\n", "Link", "3,0,8",
         "3,0,8", true},
        {"a failing value leaves nothing of its line", "Gas Inst\t2\t'NEW'\tFALSE\tFalse\t99999\r\nRetry\t8\r\n",
         "Gas2", "OXY,true,false,1,VOL%,19.5,-1,-1,40,12,16711680", "OXY,true,false,1,VOL%,19.5,-1,-1,40,12,16744448",
         true},
        {"alternative 5/9 is read", "ChgGas\t5\t9\t'XYZ'\tTRUE\tFalse\t1\t'ppm'\t1\t2\t-1\t4\t0.5\t10\t7.5\r\n",
         "Alt 5 9", "XYZ,true,-101,7.5", "XYZ,true,-101,7.5"},
        {"alternative channel 6 is skipped", "ChgGas\t6\t1\t'XYZ'\r\nRetry\t8\r\n", "Link", "3,0,8", "3,0,8", true},
        {"alternative 10 is skipped", "ChgGas\t1\t10\t'XYZ'\r\n", "Alt 1 1", "CH4", "CH4", true},
        {"conversion factor, units stay off", "Conv Param\t0.5\tTrue\r\n", "Conv", "0.5,false", "0.5,false"},
        {"conversion factor not a number", "Conv Param\tabc\r\n", "Conv", "0.2,false", "0.2,false"},
        {"window state 1 becomes normal", "Size Values\t1\t12000\t9000\r\n", "Window", "1,12000,9000", "0,12000,9000"},
        {"window maximised, sizes missing", "Size Values\t2\r\n", "Window", "2,7680,5760", "2,7680,5760"},
        {"negative window height is skipped", "Size Values\t1\t12000\t9000\r\nSize Values\t2\t9000\t-5\r\n", "Window",
         nullptr, "0,12000,9000", true},
        {"calibration waits", "CalUnitOnWait\t60\r\nCalSpanOnWait\tx\r\nCalSpanOffWait\t\t15\r\n", "Waits", "60,120,15",
         "60,120,15"},
        {"trend search", "Trend Search\t-10\r\n", "TrendSearch", "-10,0", "-10,0"},
        {"limit days read", "LIMITDAYS\t30\r\n", "LimitDays", "30", "30"},
        {"execute count too wide is skipped", "Execute Count\t3000000000\r\nRetry\t8\r\n", "Link", "3,0,8", "3,0,8",
         true},
        {"password read", "Nivora\tCEIEGEKE\r\n", "Password", "ab", "ab"},
        {"password that does not unscramble is skipped", "Nivora\t!!!!\r\nRetry\t8\r\n", "Link", "3,0,8", "3,0,8",
         true},
        {"empty password is skipped", "Nivora\t''\r\nRetry\t8\r\n", "Link", "3,0,8", "3,0,8", true},
        {"password of one leftover character is skipped", "Nivora\t'x'\r\nRetry\t8\r\n", "Link", "3,0,8", "3,0,8",
         true},
        {"more than 256 values is skipped",
         QByteArray("Retry") + QByteArray("\t1").repeated(256) + QByteArray("\r\nRetry\t8\r\n"), "Link", "3,0,8",
         "3,0,8", true},
        // The logger's reader takes 51 values (malformedLineSkipped).
        {"256 values read", QByteArray("Retry\t6") + QByteArray("\t1").repeated(254), "Link", nullptr, "3,0,6"},
        {"lower-case key", "timeout\t9", "LinkTimeout", "9", "9"},
        {"not a number", "Timeout\tabc", "LinkTimeout", "3", "3"},
        {"half to even down", "Retry\t2.5", "LinkRetry", "2", "2"},
        {"half to even up", "Retry\t3.5", "LinkRetry", "4", "4"},
        {"missing delay", "Retry\t1", "LinkDelay", "0", "0"},
        {"delay fallback", "Delay\tx", "LinkDelay", "100", "100"},
        {"infinity is no number", "Delay\tinf", "LinkDelay", "100", "100"},
        {"missing value takes fallback", "Font\t'A'\t12\tTrue\tTrue\tTrue\r\nAuto Load Mode\tTrue", "AutoLoad",
         "true,false", "true,false"},
        {"calib range reals", "Calib. Range\t12.5\t1\t2\t3.75", "CalibRange", "12.5,1,2,3.75", "12,1,2,4"},
        {"stel twa -1", "Gas Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t255", "Gas1",
         "CH4,-101,-101", "CH4,-101,-101"},
        {"gas number not a number", "Gas Inst\tX\t'ZZ'\tTRUE", "Gas1", "CH4,-1,-1", "CH4,-1,-1"},
        {"gas inst colour wins",
         "Graph Color\t1\t2\t3\t4\t5\t6\t7\r\nGas "
         "Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t255",
         "GraphColors", "255,5", "255,16744448"},
        {"fifth channel, ninth alternative", "ChgGas\t5\t9\t'NEW'\tTRUE\tFalse\t1\t'ppm'\t1\t2\t-1\t-101\t0.5\t10\t5",
         "ChgGas 5 9", "NEW,-101,-101,true", "NEW,-101,-101,true"},
        {"chggas without channel", "ChgGas\tA\t9\t'NEW'\tTRUE", "ChgGas 5 9", ",0,0,false", ",0,0,false"},
        {"conv param", "Conv Param\t0.1\tTrue", "Conv", "0.1,false", "0.1,false"},
        {"data select", "Data Select\tTrue\tFalse\tTrue", "DataSelect", "true,false,true", "false,false,false"},
        {"empty password skipped", "Nivora\t", "Password", "pmu", "8163"},
        {"limitdays", "LIMITDAYS\t30", "LimitDays", "30", "30"},
        {"cal limit display on is -1", "DefaultValue1\t90\t30\t1\t5\tTrue\t0", "DispCalLimit", "-1", "0"},
        {"cal limit display off", "DefaultValue1\t90\t30\t1\t5\tFalse\t0", "DispCalLimit", "0", "0"},
        {"comments and blanks", ";Timeout\t8\r\n\r\nTimeout\r\n  \r\nTimeout\t5;note\r\nTimeout\t4\t;note",
         "LinkTimeout", "4", "4"},
        {"LF only", "Timeout\t6\nRetry\t6\n", "LinkTimeout", "6", "6"},
        // A line that is not UTF-8 is skipped alone.
        {"single-byte line", "Font\t'Arial'\t9\r\nFont\t'Caf\xE9'\t9", "FontName", "Arial", "Arial", true},
        {"utf-8 file", "Font\t'Caf\xC3\xA9'\t9", "FontName", "Caf\u00E9", "Caf\u00E9"},
    };
    return cases;
}

// The rows of one program (&SettingsReadCase::Logger or ::Config), each by its index in the column "row".
inline void SettingsReadRows(const char* SettingsReadCase::*program)
{
    // QTest needs the column declared before the first row is added, and a test must fetch it as
    // int under this same name.
    QTest::addColumn<int>("row");
    // The index counts the whole table, not just the rows of one program, so it has gaps where a
    // case is left out and still finds the right case in SettingsReadCases().
    for (size_t i = 0; i < SettingsReadCases().size(); ++i) {
        // Only nullptr leaves a case out; an empty expected string would still add a row. The cast
        // matters because QTest checks the type of the streamed value against the column, and
        // size_t is not int.
        if (SettingsReadCases()[i].*program)
            QTest::newRow(SettingsReadCases()[i].Row) << int(i);
    }
}

// A value of s by its name, for the cases: several values joined by ",", a single as its seven digits show it.
inline QString SettingsField(const Settings& s, const QString& name)
{
    // The gas accessors count from 0, so the line "Gas Inst 2" is looked up with index 1.
    const clsInstrument& d = s.DefaultSettings;
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    // Seven digits hide the error of widening a float: 20.9 held as a float is about 20.8999996
    // and prints as 20.9. Integers must take the other branch, as a colour such as 16744448 has
    // eight digits and would come out as 1.674445e+07.
    const auto n = [](auto v) {
        if constexpr (std::is_floating_point_v<decltype(v)>)
            return QString::number(double(v), 'g', 7);
        else
            return QString::number(v);
    };
    // Nothing is quoted or escaped, so the order of the values in each branch is part of what the
    // table expects.
    const auto join = [](const QStringList& values) { return values.join(QLatin1Char(',')); };
    if (name == QLatin1String("ExecuteCount"))
        return n(s.ExecuteCount);
    if (name == QLatin1String("Suffix"))
        return s.FactoryRecordSuffix;
    // The order is timeout, delay, retry: "Delay 12" alone gives "3,12,3". The start delay is 0,
    // but a delay that is not a number gives 100.
    if (name == QLatin1String("Link"))
        return join({n(s.LinkTimeout), n(s.LinkDelay), n(s.LinkRetry)});
    if (name == QLatin1String("LinkTimeout"))
        return n(s.LinkTimeout);
    if (name == QLatin1String("LinkRetry"))
        return n(s.LinkRetry);
    if (name == QLatin1String("LinkDelay"))
        return n(s.LinkDelay);
    if (name == QLatin1String("AutoLoad"))
        return join({b(s.AutoLoadEnabled), b(s.AutoRemoveEnabled)});
    if (name == QLatin1String("Font"))
        return join({s.DisplayFont.Name, n(s.DisplayFont.Size), b(s.DisplayFont.Bold), b(s.DisplayFont.Italic),
                     b(s.DisplayFont.Underline)});
    if (name == QLatin1String("FontName"))
        return s.DisplayFont.Name;
    // The logger keeps fractions and the configuration program rounds to whole numbers, half to
    // even: 12.6 becomes 13, 12.5 becomes 12 and 3.75 becomes 4.
    if (name == QLatin1String("CalibRange"))
        return join({n(s.CalibRange[0]), n(s.CalibRange[1]), n(s.CalibRange[2]), n(s.CalibRange[3])});
    if (name == QLatin1String("DefaultValues"))
        return join({n(d.CalLimit()), n(d.DispCalLimit()), n(d.CalCheck()), n(d.AlarmO2()), n(d.UserPassword())});
    // The programs read this value differently. The logger turns True into -1 and the number 1
    // into 0; the configuration program turns True into 0 and keeps 1.
    if (name == QLatin1String("DispCalLimit"))
        return n(d.DispCalLimit());
    // A -1 for STEL or TWA in the file is expected as -101, while -1 in the result means the start
    // value was left alone, as when the gas number is not a number.
    if (name == QLatin1String("Gas1"))
        return join({d.GasName(0), n(d.Stel(0)), n(d.Twa(0))});
    // The last value is the graph colour, which the same Gas Inst line sets. The programs start
    // with different colours here, 16711680 and 16744448, so rows that leave gas 2 untouched
    // expect different texts.
    if (name == QLatin1String("Gas2"))
        return join({d.GasName(1), b(d.GasEnabled(1)), b(s.GasLocked[1]), n(d.GasPoint(1)), d.GasUnit(1),
                     n(d.Warning(1)), n(d.Stel(1)), n(d.Twa(1)), n(d.GasFullScale(1)), n(s.AutoCalValues[1]),
                     n(s.GraphColors[1])});
    // Shows which line wins: the 255 of the Gas Inst line replaces the first colour in both
    // programs. The second is 5 in the logger, taken from the Graph Color line, but stays at its
    // start value in the configuration program.
    if (name == QLatin1String("GraphColors"))
        return join({n(s.GraphColors[0]), n(s.GraphColors[1])});
    if (name == QLatin1String("Alt 5 9")) {
        // Channel 5, alternative 9, counted from 0. These are the highest numbers accepted; the
        // table expects channel 6 and alternative 10 to be skipped.
        const GasTableRow& r = s.GasTable.Row(4, 8);
        return join({r.Name, b(r.Enabled), n(r.Stel), n(r.AutoCal)});
    }
    // The same table row as "Alt 5 9", but with TWA in place of the auto-calibration value and the
    // enabled flag last, so the expected texts of the two names cannot be exchanged.
    if (name == QLatin1String("ChgGas 5 9")) {
        const GasTableRow& r = s.GasTable.Row(4, 8);
        return join({r.Name, n(r.Stel), n(r.Twa), b(r.Enabled)});
    }
    // Stays at the start name CH4 when a line for alternative 10 of channel 1 is skipped, which
    // shows that the line did not land on the first alternative.
    if (name == QLatin1String("Alt 1 1"))
        return s.GasTable.Row(0, 0).Name;
    // The flag is expected to stay false even where the line says True; only the factor is taken
    // from the file.
    if (name == QLatin1String("Conv"))
        return join({n(s.ConversionFactor), b(s.ConvertUnits)});
    // Only the logger takes these flags from the file; the configuration program is expected to
    // leave all three false.
    if (name == QLatin1String("DataSelect"))
        return join({b(s.DataSelect[0]), b(s.DataSelect[1]), b(s.DataSelect[2])});
    // State 1 stays 1 in the logger and becomes 0 in the configuration program. A line with a
    // negative height is dropped whole, so its state 2 is not kept either and the earlier line's
    // values remain.
    if (name == QLatin1String("Window"))
        return join({n(s.MainWindowState), n(s.MainWindowWidth), n(s.MainWindowHeight)});
    if (name == QLatin1String("Waits"))
        return join({n(s.CalUnitOnWait), n(s.CalSpanWaits[0]), n(s.CalSpanWaits[1])});
    if (name == QLatin1String("TrendSearch"))
        return join({n(s.TrendSearchWindow[0]), n(s.TrendSearchWindow[1])});
    if (name == QLatin1String("LimitDays"))
        return n(s.LimitDays);
    // Compared in its unscrambled form. When the line has no value, each program is expected to
    // keep its own start password.
    if (name == QLatin1String("Password"))
        return s.LoginPassword;
    // No row expects this text, so a misspelt Field fails its comparison instead of passing
    // unnoticed. Names are matched with their case.
    return QStringLiteral("(unknown field)");
}
