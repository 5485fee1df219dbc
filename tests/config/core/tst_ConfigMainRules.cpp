// The main window's rules that need no window: layout, command enabling, the order of warning and alarm,
// the edit of a gas value cell, the A/D list and the clock check.
#include "config/core/CommandStates.h"
#include "config/core/ConfigContext.h"
#include "config/core/GasSelLayout.h"
#include "config/core/InstrumentReport.h"
#include "config/core/MainWindowLayout.h"
#include "config/core/modMain.h"
#include "config/core/SettingsPage.h"
#include "config/core/StringTable.h"
#include "instrument/clsInstrument.h"

#include <QTest>

using config::ConfigContext;
namespace L = config::MainWindowLayout;
namespace P = config::SettingsPage;

Q_DECLARE_METATYPE(QRectF)

namespace {

// The start-up settings, and a detector holding the default gases of the configuration program: CH4 0-100
// step 1, OXY 0-40 step 0.1, H2S 0-100 step 0.5, CO 0-500 step 1.
struct DefaultGases
{
    // The gas table handed to SetGasDefaults lives in app, so the start-up values go in before the
    // loop. The loop fills gas indexes 0 to 3, which the rows below use in the order CH4, OXY,
    // H2S, CO.
    DefaultGases()
    {
        config::modMain::SetStartUpValues(app);
        for (int g = 0; g < 4; ++g)
            config::modMain::SetGasDefaults(d, app.GasTable, g, 0);
    }

    ConfigContext app;
    clsInstrument d{clsInstrument::Variant::Config};
};

} // namespace

// QTest pairs each slot with the slot of the same name ending in _data and runs it once per row. A
// row's values must be streamed in the order of the addColumn calls and with exactly their types,
// which is why widths are written 20000.0 and not 20000.
class tst_ConfigMainRules : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once, before the first test function. The language is chosen before the
    // string tables are put to use, so the tests do not depend on the language of the machine.
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    // The expected numbers follow from margins of 150. The status frame starts at half the client
    // height plus 75 and ends 150 above the bottom: for a height of 12000 that is 6075 and 6075 +
    // 5775 = 11850; for 7800 it is 3975 and 7650.
    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QRectF>("status");
        // The grid is placed relative to the status frame, 150 in from its left, right and bottom.
        // In the wide row that gives 19700 - 300 = 19400 for the width and 5775 - 1920 - 150 =
        // 3705 for the height.
        QTest::addColumn<QRectF>("grid");
        // The first column takes a share of the grid that depends on the language: 15 % in the
        // English row (2910 of 19400) and 13 % in the Japanese one (1404 of 10800). Each of the
        // next five gets a sixth of the rest, cut to a whole number: (19400 - 2910) / 6 gives
        // 2748. The last column is fixed at 100.
        QTest::addColumn<QList<int>>("columns");
        // Neighbouring command frames are 150 apart and the third ends 150 before the right edge.
        // Wide: 10076 + 3158 + 150 = 13384, and 16692 + 3158 = 19850. Narrow: 8895 + 2355 = 11250
        // of 11400.
        QTest::addColumn<QList<double>>("commandLefts");
        QTest::addColumn<double>("commandWidth");
        QTest::addColumn<QRectF>("log");
        // Wide: the command frames share the upper right half.
        QTest::newRow("wide, English") << 20000.0 << 12000.0 << "EN" << QRectF(150, 6075, 19700, 5775)
                                       << QRectF(150, 1920, 19400, 3705)
                                       << QList<int>{2910, 2748, 2748, 2748, 2748, 2748, 100}
                                       << QList<double>{10076, 13384, 16692} << 3158.0
                                       << QRectF(150, 1170, 9776, 4755);
        // Narrow: each command frame keeps its button column plus 300; the log on the left gets narrower.
        QTest::newRow("narrow, Japanese") << 11400.0 << 7800.0 << "JP" << QRectF(150, 3975, 11100, 3675)
                                          << QRectF(150, 1920, 10800, 1605)
                                          << QList<int>{1404, 1566, 1566, 1566, 1566, 1566, 100}
                                          << QList<double>{3885, 6390, 8895} << 2355.0
                                          << QRectF(150, 1170, 3585, 2655);
        // For a language the layout has no column shares for, the list of widths comes back empty,
        // while every rectangle equals that of the narrow row.
        QTest::newRow("other language keeps the columns")
            << 11400.0 << 7800.0 << "XX" << QRectF(150, 3975, 11100, 3675) << QRectF(150, 1920, 10800, 1605)
            << QList<int>{} << QList<double>{3885, 6390, 8895} << 2355.0 << QRectF(150, 1170, 3585, 2655);
    }

    void layout()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, language);
        L::Input in;
        in.ClientWidth = width;
        in.ClientHeight = height;
        in.Language = language;
        const L::Result r = L::LayOut(in);
        QTEST(r.fraStatus, "status");
        QTEST(r.vfgOption, "grid");
        // QTEST compares only equal types, so the widths are copied into the QList<int> that the
        // data column holds.
        QTEST(QList<int>(r.ColumnWidths.begin(), r.ColumnWidths.end()), "columns");
        QFETCH(QList<double>, commandLefts);
        QFETCH(double, commandWidth);
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(r.fraCommand[n].left(), commandLefts[n]);
            QCOMPARE(r.fraCommand[n].width(), commandWidth);
            QCOMPARE(r.fraCommand[n].top(), 150.0);
            // The command frames end 150 above the settings frame.
            QCOMPARE(r.fraCommand[n].bottom(), r.fraStatus.top() - 150);
            // The content of a command frame is centred in it: half the frame's width less half
            // the content's. The content widths are the defaults of Input, which this test does
            // not set.
            QCOMPARE(r.InCommandLeft[n], commandWidth / 2 - in.InCommandWidth[n] / 2);
        }
        // The frame on the left fills what the command frames leave over: 150 of margin on its
        // left and 150 of gap before the first command frame, hence the 300. Wide: 10076 - 300 =
        // 9776, the width of the log too.
        QCOMPARE(r.fraTransStatus, QRectF(150, 150, commandLefts[0] - 300, 615));
        // Lamps spread evenly over the status frame, each label 60 right of its lamp.
        QCOMPARE(r.LampLeft.front(), 150.0);
        // The first and last lamps are pinned by their left edges, at 150 and at the frame's width
        // less 150. In the narrow row the last one is at 3585 - 150 = 3435.
        QCOMPARE(r.LampLeft.back(), r.fraTransStatus.width() - 150);
        QCOMPARE(r.LabelLeft[1], r.LampLeft[1] + 260);
        QTEST(r.rtbLog, "log");
    }

    // Width and height are raised independently, to at least 11640 and 8250. A dimension that is
    // already large enough passes through unchanged, as 9000 and 12000 do here.
    void clampOuterSize()
    {
        QCOMPARE(L::ClampOuterSize(QSizeF(9000, 9000)), QSizeF(11640, 9000));
        QCOMPARE(L::ClampOuterSize(QSizeF(12000, 8000)), QSizeF(12000, 8250));
    }

    // An option is the inner width divided by the number of columns plus 0.1, and starts 60
    // further right than its column: with three columns 6690 / 3.1 is about 2158, so the third
    // begins near 4376. With two rows the second lies a third of the frame's height lower: (2500 -
    // 400 - 360) / 3 = 580, so its top is 820.
    void gasChoiceLayout_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("innerHeight");
        // Scale is the real height over the height laid out: 2000 / 2500 = 0.8, and 1.0 once the
        // real height reaches 2500.
        QTest::addColumn<double>("scaleY");
        QTest::addColumn<QRectF>("last"); // the last offered option, in units
        // The design size is lower than 2500: laid out in 2500 units and drawn smaller.
        QTest::newRow("three in a row") << 3 << 1 << 2000.0 << 0.8 << QRectF(6690.0 / 3.1 * 2 + 60, 240, 6690 / 3.1, 300);
        QTest::newRow("six in two rows") << 3 << 2 << 2000.0 << 0.8
                                         << QRectF(6690.0 / 3.1 * 2 + 60, (2500.0 - 400 - 360) / 3 + 240, 6690 / 3.1, 300);
        QTest::newRow("tall enough") << 2 << 1 << 3000.0 << 1.0 << QRectF(6690.0 / 2.1 + 60, 240, 6690 / 2.1, 300);
    }

    void gasChoiceLayout()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(double, innerHeight);
        namespace G = config::GasSelLayout;
        G::Input in;
        in.InnerWidth = 6690;
        in.InnerHeight = innerHeight;
        in.ButtonHeight = 400;
        in.OptionHeight = 300;
        in.Columns = columns;
        in.Rows = rows;
        const G::Result r = G::LayOut(in);
        QCOMPARE(r.ScaleX, 1.0);
        QTEST(r.ScaleY, "scaleY");
        const double height = std::max(innerHeight, 2500.0);
        // The 360 is a gap of 180 above the buttons and another below them. At a height of 2500
        // the frame is 1740 high, the buttons run from 1920 to 2320, and 180 remain.
        QCOMPARE(r.Frame, QRectF(0, 0, 6690, height - 400 - 360));
        QCOMPARE(r.Buttons.size(), size_t(2));
        // The two buttons share the width in halves, each inset by 30 on both sides: the second
        // starts at 3345 + 30 = 3375 and is 3285 wide.
        QCOMPARE(r.Buttons[1], QRectF(6690.0 / 2 + 30, r.Frame.height() + 180, 6690.0 / 2 - 60, 400));
        // The result has eight option slots whatever the grid of choices. Slots are filled row by
        // row, so the last offered one is columns * rows - 1, and the slot after it must be an
        // empty rectangle.
        QCOMPARE(r.Options.size(), size_t(8));
        QTEST(r.Options[size_t(columns * rows - 1)], "last");
        QVERIFY(r.Options[size_t(columns * rows)].isEmpty());
    }

    // The rows amount to these rules: SettingsInput needs settings; ReadCommands, DateTime and
    // Suffix need a connection; Calibration needs both; Update needs the connection, the settings
    // and the read flag together.
    void enableCommands_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("read"); // read from the detector or imported from a master file
        // SettingsInput, ReadCommands, DateTime, Update, Calibration, Suffix
        QTest::addColumn<QList<bool>>("states");
        QTest::newRow("not connected, nothing") << false << false << false
                                                << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("not connected, imported") << false << true << false
                                                 << QList<bool>{true, false, false, false, false, false};
        QTest::newRow("not connected, after a read") << false << true << true
                                                     << QList<bool>{true, false, false, false, false, false};
        QTest::newRow("connected, nothing") << true << false << false
                                            << QList<bool>{false, true, true, false, false, true};
        QTest::newRow("connected, blank page") << true << true << false
                                                                << QList<bool>{true, true, true, false, true, true};
        QTest::newRow("connected, read or imported") << true << true << true << QList<bool>{true, true, true, true, true, true};
    }

    void enableCommands()
    {
        QFETCH(bool, connected);
        QFETCH(bool, settings);
        QFETCH(bool, read);
        const config::CommandStates s = config::EnableCommands(connected, settings, read);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // of macro arguments.
        QTEST((QList<bool>{s.SettingsInput, s.ReadCommands, s.DateTime, s.Update, s.Calibration, s.Suffix}), "states");
        // File commands stay enabled in every row, even with no detector and no settings.
        QVERIFY(s.FileCommands);
        // Detail Settings and Store local file: a page a read or a master file filled, connected or not.
        QCOMPARE(s.PageCommands, read);
    }

    // A value of -101 means unset, and an unset level is not held to any order. The "alarm unset"
    // row shows this best: 30 above -101 would count as falling if the numbers were simply
    // compared. For gas 1 with alarmO2 at 1 the rule is reversed, so the alarm has to lie below
    // the warning.
    void checkAlarmOrder_data()
    {
        QTest::addColumn<int>("gas");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("alarm");
        QTest::addColumn<bool>("inOrder");
        QTest::newRow("rising") << 0 << 0 << 10.0f << 50.0f << true;
        QTest::newRow("equal") << 3 << 0 << 25.0f << 25.0f << true;
        QTest::newRow("falling") << 0 << 0 << 50.0f << 10.0f << false;
        QTest::newRow("warning unset") << 2 << 0 << -101.0f << 10.0f << true;
        QTest::newRow("alarm unset") << 2 << 0 << 30.0f << -101.0f << true;
        QTest::newRow("oxygen H-L, falling") << 1 << 0 << 19.5f << 18.0f << false;
        QTest::newRow("oxygen L-LL, falling") << 1 << 1 << 19.5f << 18.0f << true;
        QTest::newRow("oxygen L-LL, rising") << 1 << 1 << 18.0f << 19.5f << false;
        QTest::newRow("L-LL is for oxygen only") << 2 << 1 << 30.0f << 10.0f << false;
    }

    void checkAlarmOrder()
    {
        QFETCH(int, gas);
        QFETCH(int, alarmO2);
        QFETCH(float, warning);
        QFETCH(float, alarm);
        // A new detector for each row keeps the oxygen mode and the levels of one row from
        // reaching the next.
        clsInstrument d(clsInstrument::Variant::Config);
        d.setAlarmO2(static_cast<qint16>(alarmO2));
        d.setWarning(gas, warning);
        d.setAlarm(gas, alarm);
        QTEST(P::CheckAlarmOrder(d, gas), "inOrder");
    }

    // For a refused entry "shown" is unused and "stored" is the default that must survive. The
    // limits 0 and full scale are themselves allowed. Dashes and blanks store -101 and show as
    // five dashes. The decimals shown follow the gas: 30 becomes "30.0" for H2S with step 0.5,
    // while 500 stays "500" for CO with step 1.
    void applyValueEdit_data()
    {
        QTest::addColumn<int>("gas");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("stored");
        QTest::newRow("on the step") << 2 << int(P::ColWarning) << "12.5" << true << "12.5" << 12.5f;
        QTest::newRow("finer than the step") << 2 << int(P::ColWarning) << "12.37" << false << "" << 10.0f;
        QTest::newRow("warning above the alarm") << 2 << int(P::ColWarning) << "60" << false << "" << 10.0f;
        QTest::newRow("whole number, decimals shown") << 2 << int(P::ColAlarm) << "30" << true << "30.0" << 30.0f;
        QTest::newRow("full scale") << 3 << int(P::ColStel) << "500" << true << "500" << 500.0f;
        QTest::newRow("zero") << 2 << int(P::ColTwa) << "0" << true << "0.0" << 0.0f;
        QTest::newRow("above full scale") << 2 << int(P::ColWarning) << "100.5" << false << "" << 10.0f;
        QTest::newRow("negative") << 2 << int(P::ColWarning) << "-1" << false << "" << 10.0f;
        QTest::newRow("two dashes") << 2 << int(P::ColWarning) << "--" << true << "-----" << -101.0f;
        QTest::newRow("five dashes") << 2 << int(P::ColStel) << "-----" << true << "-----" << -101.0f;
        QTest::newRow("blank") << 0 << int(P::ColAlarm) << "  " << true << "-----" << -101.0f;
        QTest::newRow("letters") << 2 << int(P::ColWarning) << "abc" << false << "" << 10.0f;
        QTest::newRow("comma is no point") << 2 << int(P::ColWarning) << "12,5" << false << "" << 10.0f;
        // The auto-cal value is checked against the warning level of the same gas. For H2S, whose
        // warning is 10, 5 is refused and 40 taken.
        QTest::newRow("auto-cal below the warning level") << 2 << int(P::ColAutoCal) << "5" << false << "" << 25.0f;
        QTest::newRow("auto-cal above it") << 2 << int(P::ColAutoCal) << "40" << true << "40.0" << 40.0f;
        // For oxygen the check runs the other way, so the value must not be above the warning. 12
        // is also the value already stored, so this row shows that an accepted entry raises its
        // change flag even when the number stays the same.
        QTest::newRow("oxygen auto-cal below its warning") << 1 << int(P::ColAutoCal) << "12" << true << "12.0" << 12.0f;
        QTest::newRow("oxygen auto-cal above its warning") << 1 << int(P::ColAutoCal) << "20.9" << false << "" << 12.0f;
    }

    void applyValueEdit()
    {
        QFETCH(int, gas);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(float, stored);
        DefaultGases page;
        clsInstrument& d = page.d;
        // The flags are cleared after the defaults are filled in, so that a flag found up
        // afterwards can only come from the edit under test.
        d.ClearChangeFlags();
        // An empty optional means the entry was refused; otherwise it holds the text for the cell.
        // That is why the text is compared only for a taken entry: an empty optional must not be
        // dereferenced.
        const std::optional<QString> shown = P::ApplyValueEdit(d, gas, col, text);
        QCOMPARE(shown.has_value(), taken);
        if (taken)
            QTEST(*shown, "shown");
        // The array is indexed by the distance from ColWarning, so its order must match the column
        // order: warning, alarm, STEL, TWA, auto-cal. The flags below rely on the same order; a
        // column inserted among these five has to be added to both.
        const float values[] = {d.Warning(gas), d.Alarm(gas), d.Stel(gas), d.Twa(gas), d.AutoCalib(gas)};
        QCOMPARE(values[col - P::ColWarning], stored);
        // What was stored carries its flag; a refused entry leaves every flag down.
        const bool flags[] = {d.Change_Warn(gas), d.Change_Alarm(gas), d.Change_Stel(gas), d.Change_Twa(gas),
                              d.Change_AutoCal(gas)};
        QCOMPARE(flags[col - P::ColWarning], taken);
    }

    // Auto-cal values are carried from the detector to the application settings gas by gas. An
    // unset one (-101) is passed over, so the number kept there before remains instead of being
    // overwritten by the marker.
    void keepAutoCalValues()
    {
        DefaultGases page;
        page.d.setAutoCalib(1, -101.0f);
        page.d.setAutoCalib(2, 40.0f);
        P::KeepAutoCalValues(page.app, page.d);
        QCOMPARE(page.app.AutoCalValues[1], 12.0f); // the default settings' value
        QCOMPARE(page.app.AutoCalValues[2], 40.0f);
    }

    void adcValueLines()
    {
        clsInstrument d(clsInstrument::Variant::Config);
        const qint16 values[] = {1234, 0, 2500, 12, 999, 3300, 4095, 1};
        for (int ch = 0; ch < 8; ++ch)
            d.setAnalogValue(ch, values[ch]);
        const QStringList lines = config::InstrumentReport::AdcValueLines(d);
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QStringLiteral("Nivora Analog to Digital Converter Values List"));
        QCOMPARE(lines[1], QStringLiteral("ch0 HC  AMP(L)\t: 1.234V"));
        QCOMPARE(lines[4], QStringLiteral("ch3 CO  AMP   \t: 0.012V"));
        QCOMPARE(lines[8], QStringLiteral("ch7 BATT. REF.\t: 0.001V"));
    }

    // The argument is the difference between two clocks in days, not a date; a positive one means
    // behind. Its sign does not matter to the result: a difference of one day is still accepted,
    // two days either way are not.
    void clockIsOff_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<bool>("off");
        QTest::newRow("same") << 0.0 << false;
        QTest::newRow("one day") << 1.0 << false;
        QTest::newRow("two days behind") << 2.0 << true;
        QTest::newRow("two days ahead") << -2.0 << true;
    }

    void clockIsOff()
    {
        QFETCH(double, days);
        QTEST(config::InstrumentReport::ClockIsOff(OleDate(days)), "off");
    }
};

// The guiless main creates a QCoreApplication only, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_GUILESS_MAIN(tst_ConfigMainRules)
#include "tst_ConfigMainRules.moc"
