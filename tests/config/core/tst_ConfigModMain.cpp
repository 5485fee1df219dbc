// The configuration program's common helpers: key filter, dashes, gas choice, start-up defaults, digits,
// title and the auto-calibration check.
#include "common/BuiltInPasswords.h"
#include "config/core/ConfigContext.h"
#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "instrument/modGasCommon.h"

#include <QTest>

using config::ConfigContext;
namespace cm = config::modMain;

// Calls the helpers of config::modMain directly and compares what they return or leave in a
// ConfigContext or clsInstrument. Where a test has a slot ending in _data, Qt Test runs the test
// once for each row that slot adds. The tests build their own context, table or detector, so the
// one thing they share is the interface language: initTestCase sets it and cleanup puts it back
// after each run. The gas tests depend on order too, since SetGasDefaults copies from a table that
// FillGasTable must have filled first.
class tst_ConfigModMain : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. appTitle expects the English text without setting a
    // language itself, so it relies on this and on cleanup.
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }
    // Qt Test calls this after each test function and each data row, also when a failed check left
    // the function early. The Japanese set in initDefaults and appTitle therefore can't reach the
    // next test.
    void cleanup() { platform::SetLanguage(platform::Language::English); }

    void isInputKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passes");
        // 8 is backspace, the one control code in this list. The letters are both ends and a
        // middle one of each range.
        for (const int k : std::initializer_list<int>{8, ' ', '*', '-', '0', '7', '9', 'A', 'K', 'Z', 'a', 'k', 'z'})
            QTest::addRow("%d passes", k) << k << true;
        // Most of these sit right beside an accepted range: '/' (47) and ':' (58) around the
        // digits, '@' (64) and '[' (91) around the capitals, '`' (96) and '{' (123) around the
        // small letters. A bound that is off by one fails here.
        for (const int k :
             std::initializer_list<int>{0, 9, 13, 31, '.', '_', '{', '/', ':', '@', '[', '`', '!', 127, 200})
            QTest::addRow("%d refused", k) << k << false;
    }

    void isInputKey()
    {
        QFETCH(int, key);
        QFETCH(bool, passes);
        QCOMPARE(cm::IsInputKey(key), passes);
    }

    // The kind decides how many dashes stand for a blank text: 16 for kinds 0 and 1, 20 for kinds
    // 2 and 3.
    void blankToDashes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("result");
        QTest::newRow("blanks, serial number") << "   " << 2 << QString(20, u'-');
        QTest::newRow("empty, dummy serial") << "" << 3 << QString(20, u'-');
        QTest::newRow("empty, user ID") << "" << 0 << QString(16, u'-');
        QTest::newRow("blanks, station ID") << " " << 1 << QString(16, u'-');
        // Text that remains after trimming is not filled up: " ab " gives two characters, not
        // sixteen.
        QTest::newRow("trimmed, user ID") << " ab " << 0 << "ab";
        QTest::newRow("trimmed, dummy serial") << " ab " << 3 << "ab";
        QTest::newRow("only blanks are trimmed") << "\tx " << 1 << "\tx";
    }

    void blankToDashes()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, result);
        QCOMPARE(cm::BlankToDashes(text, kind), result);
    }

    void setGasDefaults()
    {
        ConfigContext app;
        // Puts the built-in alternatives into the table that SetGasDefaults reads below.
        cm::FillGasTable(app.GasTable);
        clsInstrument d(clsInstrument::Variant::Config);
        // Starts from the opposite of what is expected, so that the enabled switch and the zero of
        // 0 checked below must come from SetGasDefaults.
        d.setGasEnabled(2, false);
        d.setZero(2, 7);
        // Drops the marks set so far; those found below then belong to SetGasDefaults alone.
        d.ClearChangeFlags();
        // Both numbers count from 0: the third gas takes the second alternative of its channel,
        // TOX.
        cm::SetGasDefaults(d, app.GasTable, 2, 1);
        QCOMPARE(d.GasName(2), QStringLiteral("TOX"));
        QVERIFY(d.GasEnabled(2));
        QCOMPARE(d.GasPoint(2), qint16(1));
        QCOMPARE(d.GasUnit(2), QStringLiteral("ppm"));
        QCOMPARE(d.Warning(2), 10.0f);
        QCOMPARE(d.Alarm(2), 30.0f);
        QCOMPARE(d.Stel(2), 15.0f);
        QCOMPARE(d.Twa(2), 10.0f);
        QCOMPARE(d.GasDesit(2), 0.5f);
        QCOMPARE(d.GasFullScale(2), 100.0f);
        QCOMPARE(d.AutoCalib(2), 25.0f);
        QCOMPARE(d.Ratio(2), 0.0f);
        QCOMPARE(d.Zero(2), qint16(0));
        // Every setting of the gas is marked for the next write, and only that gas.
        QVERIFY(d.Change_GasEnable(2) && d.Change_GasPoint(2) && d.Change_Warn(2) && d.Change_Alarm(2));
        QVERIFY(d.Change_Stel(2) && d.Change_Twa(2) && d.Change_AutoCal(2) && d.Change_Ratio(2) && d.Change_Zero(2));
        QVERIFY(!d.Change_Warn(1) && !d.Change_GasEnable(3));

        // A gas of the table without STEL and TWA (-1 there) holds them unset, shown "-----".
        cm::SetGasDefaults(d, app.GasTable, 0, 0);
        QCOMPARE(d.Stel(0), -101.0f);
        QCOMPARE(d.Twa(0), -101.0f);
        QCOMPARE(modGasCommon::FormatGasValue(d.Stel(0), d.GasPoint(0)), QStringLiteral("-----"));

        // Outside the detector's four gases or the table: nothing changes.
        d.ClearChangeFlags();
        // 4 is one past the last gas, alternative 9 one past the ninth (index 8), and -1 lies
        // before the first gas.
        cm::SetGasDefaults(d, app.GasTable, 4, 0);
        cm::SetGasDefaults(d, app.GasTable, 0, 9);
        cm::SetGasDefaults(d, app.GasTable, -1, 0);
        // The flags stand for the values: the valid call above marked them for its gas, so clear
        // flags on all four gases show that none of the three calls wrote.
        for (int g = 0; g < 4; ++g)
            QVERIFY(!d.Change_GasEnable(g) && !d.Change_Warn(g));
    }

    // The built-in alternatives replace names and switches of alternatives 1 to 8; the ninth stays.
    void fillGasTable()
    {
        GasTable table;
        // No built-in alternative exists for this place, so what is left of the row shows what
        // clearing alone does.
        table.Row(4, 3) = {QStringLiteral("OLD"), true, false, 0, QStringLiteral("ppm"), 1, 2, 3, 4, 1, 10, 5};
        table.Row(0, 8) = {QStringLiteral("NIN"), true, true, 0, QStringLiteral("ppm"), 1, 2, 3, 4, 1, 10, 5};
        cm::FillGasTable(table);
        QVERIFY(!table.Row(4, 3).Enabled);
        QCOMPARE(table.Row(4, 3).Name, QString());
        QCOMPARE(table.Row(4, 3).Unit, QStringLiteral("ppm")); // only name and switch are cleared
        QCOMPARE(table.Row(0, 8).Name, QStringLiteral("NIN"));
        QVERIFY(table.Row(0, 8).Enabled);
        // Counts indexes 0 to 7 only; the ninth alternative, still enabled, would otherwise make
        // the sum 9.
        int enabled = 0;
        for (int c = 0; c < GasTable::kChannels; ++c) {
            for (int k = 0; k < 8; ++k)
                enabled += table.Row(c, k).Enabled ? 1 : 0;
        }
        // Three for channel 0, one for channel 1 and two each for channels 2 and 3.
        QCOMPARE(enabled, 8);
        // The first alternative of this channel is also named CH4 but in %LEL, so a name alone
        // doesn't identify a row; unit and decimal places tell them apart.
        const GasTableRow& vol = table.Row(0, 2);
        QCOMPARE(vol.Name, QStringLiteral("CH4"));
        QCOMPARE(vol.Unit, QStringLiteral("VOL%"));
        QCOMPARE(vol.Points, qint16(2));
        QCOMPARE(vol.Digit, 0.05f);
        QVERIFY(!vol.Locked);
    }

    // Only a full scale of 0 or the unset -101 takes the default gas; any other value, negative too, stays.
    void defaultGasByFullScale_data()
    {
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<bool>("filled");
        QTest::newRow("0") << 0.0f << true;
        QTest::newRow("-101 (unset)") << -101.0f << true;
        QTest::newRow("-5") << -5.0f << false;
        QTest::newRow("30") << 30.0f << false;
    }
    void defaultGasByFullScale()
    {
        QFETCH(float, fullScale);
        QFETCH(bool, filled);
        ConfigContext app;
        clsInstrument& d = app.DefaultSettings;
        // A name other than the slot's default, H2S, shows whether InitDefaults replaced the gas.
        d.setGasName(2, QStringLiteral("HCN"));
        d.setGasFullScale(2, fullScale);
        cm::InitDefaults(app);
        QCOMPARE(d.GasName(2), filled ? QStringLiteral("H2S") : QStringLiteral("HCN"));
        QCOMPARE(d.GasFullScale(2), filled ? 100.0f : fullScale);
    }

    // Default gases fill slots without a full scale (unset or 0) and leave the others; an empty user
    // password takes the built-in one of the interface language.
    void initDefaults()
    {
        ConfigContext app;
        clsInstrument& d = app.DefaultSettings;
        // Slot 1 has a full scale of 0 and slot 2 a real one, while slots 0 and 3 keep what a new
        // context holds. Slots 0, 1 and 3 are filled and slot 2 is left alone.
        d.setGasFullScale(1, 0.0f);
        d.setGasName(2, QStringLiteral("HCN"));
        d.setGasFullScale(2, 30.0f);
        app.GasLocked = {true, true, true, true, true};
        app.CalibRange = {0.0f, 5.0f, 0.0f, 0.0f};
        // One width too small and one too large; both come back as 1.
        app.PrintLineWidths = {0.5f, 101.0f};
        app.CalSpanWaits = {0, 0};
        app.CalUnitOnWait = 0;
        app.CompletelyView = false;
        app.ConversionFactor = 0.0f;
        cm::InitDefaults(app);
        QCOMPARE(d.GasName(0), QStringLiteral("CH4"));
        QCOMPARE(d.GasName(1), QStringLiteral("OXY"));
        QCOMPARE(d.GasFullScale(1), 40.0f);
        QCOMPARE(d.GasName(2), QStringLiteral("HCN"));
        QCOMPARE(d.AutoCalib(3), 50.0f);
        QCOMPARE(app.AutoCalValues[0], 50.0f);
        // Filling a slot also unlocks it: 0, 1 and 3 lose their lock, while the kept slot 2 and
        // the fifth entry stay locked.
        QCOMPARE(app.GasLocked, (std::array<bool, 5>{false, false, true, false, true}));
        // Replaced entry by entry: the 5 stays and only the zeros take their defaults.
        QCOMPARE(app.CalibRange, (std::array<float, 4>{50.0f, 5.0f, 25.0f, 50.0f}));
        QCOMPARE(app.PrintLineWidths, (std::array<float, 2>{1.0f, 1.0f}));
        QCOMPARE(app.CalSpanWaits, (std::array<qint16, 2>{90, 45}));
        QCOMPARE(app.CalUnitOnWait, qint16(45));
        QVERIFY(app.CompletelyView);
        QCOMPARE(app.ConversionFactor, 0.05f);
        QCOMPARE(app.LoginPassword, ::modMain::DefaultUserPassword(QStringLiteral("EN")));

        // The first InitDefaults filled the password, and a filled one is kept, so it must be
        // emptied before the Japanese one can be taken.
        app.LoginPassword.clear();
        platform::SetLanguage(platform::Language::Japanese);
        cm::InitDefaults(app);
        QCOMPARE(app.LoginPassword, ::modMain::DefaultUserPassword(QStringLiteral("JP")));
        // If both languages had the same password, the check before this one would pass even with
        // the language ignored.
        QVERIFY(app.LoginPassword != ::modMain::DefaultUserPassword(QStringLiteral("EN")));
        app.LoginPassword = QStringLiteral("kept");
        cm::InitDefaults(app);
        QCOMPARE(app.LoginPassword, QStringLiteral("kept"));
    }

    void isDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        // An empty text counts as digits, so a caller that needs at least one digit must test for
        // that itself.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("all ten") << "0123456789" << true;
        QTest::newRow("letter") << "12a" << false;
        QTest::newRow("sign") << "-1" << false;
        QTest::newRow("blank") << "1 " << false;
        QTest::newRow("slash, below 0") << "/" << false;
        QTest::newRow("colon, above 9") << ":" << false;
        // U+FF11 is a digit to Unicode, and QChar::isDigit would accept it; only the ASCII digits
        // may pass.
        QTest::newRow("full-width digit") << QStringLiteral("\uFF11") << false;
    }

    void isDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(cm::IsDigits(text), digits);
    }

    void appTitle()
    {
        QCOMPARE(cm::AppTitle(), QStringLiteral("Nivora - Setup Program for User"));
        // No reload is needed between the two calls: the title follows the language in force when
        // it is asked for.
        platform::SetLanguage(platform::Language::Japanese);
        QCOMPARE(cm::AppTitle(), QStringLiteral("Nivora 設定ﾌﾟﾛｸﾞﾗﾑ for User"));
    }

    // For the gas named OXY the concentration must not exceed the warning, for other gases it must
    // not be below it; equal passes both ways. An unset concentration of -101 is accepted.
    void checkAutoCalRange_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("concentration");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("OXY at its warning") << 1 << "OXY" << 18.0f << 18.0f << true;
        QTest::newRow("OXY below") << 1 << "OXY" << 18.0f << 12.0f << true;
        QTest::newRow("OXY above") << 1 << "OXY" << 18.0f << 20.9f << false;
        QTest::newRow("CH4 above") << 0 << "CH4" << 10.0f << 50.0f << true;
        QTest::newRow("CH4 at its warning") << 0 << "CH4" << 10.0f << 10.0f << true;
        QTest::newRow("CH4 below") << 0 << "CH4" << 10.0f << 5.0f << false;
        QTest::newRow("unset concentration") << 0 << "CH4" << 10.0f << -101.0f << true;
        QTest::newRow("zero warning counts") << 2 << "H2S" << 0.0f << 0.0f << true;
        // The name decides, not the channel: "oxy" on channel 1 follows the rule of the other
        // gases, and 12 is below 18.
        QTest::newRow("oxygen in lower case is another gas") << 1 << "oxy" << 18.0f << 12.0f << false;
        // An unset warning is replaced by a limit for the channel: 19.5 for channel 1, 10 for
        // channel 2 and 25 for channel 3, as the rows on both sides of it show. Here 9.9 is just
        // too low.
        QTest::newRow("unset warning, channel 0") << 0 << "CH4" << -101.0f << 9.9f << false;
        QTest::newRow("unset warning, channel 1") << 1 << "OXY" << -101.0f << 19.5f << true;
        QTest::newRow("unset warning, channel 1 above") << 1 << "OXY" << -101.0f << 19.6f << false;
        QTest::newRow("unset warning, channel 2") << 2 << "H2S" << -101.0f << 10.0f << true;
        QTest::newRow("unset warning, channel 3") << 3 << "CO " << -101.0f << 25.0f << true;
        QTest::newRow("unset warning, channel 3 below") << 3 << "CO " << -101.0f << 24.9f << false;
        QTest::newRow("channel outside the detector") << 5 << "" << 0.0f << 0.0f << true;
    }

    void checkAutoCalRange()
    {
        QFETCH(int, channel);
        QFETCH(QString, gas);
        QFETCH(float, warning);
        QFETCH(float, concentration);
        QFETCH(bool, acceptable);
        clsInstrument d(clsInstrument::Variant::Config);
        // The row for channel 5 gets no name or warning, since the detector has only gases 0 to 3.
        if (channel < 4) {
            d.setGasName(channel, gas);
            d.setWarning(channel, warning);
        }
        QCOMPARE(cm::CheckAutoCalRange(d, channel, concentration), acceptable);
    }
};

QTEST_MAIN(tst_ConfigModMain)
#include "tst_ConfigModMain.moc"
