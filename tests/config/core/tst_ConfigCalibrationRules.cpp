// The calibration window's rules without a window: the result text and the window's layout.
#include "config/core/CalibrationRules.h"
#include "config/core/StringTable.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QTest>

namespace R = config::CalibrationRules;

// Checks two pure functions of the calibration rules, with no link or detector. The data rows give
// flags per gas, which the test turns into arrays and passes to ResultText with four fixed gases
// and readings, comparing the whole text. The layout test checks one window size against
// rectangles worked out by hand.
class tst_ConfigCalibrationRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts are the English ones, so the language is fixed before any row runs.
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    // Names are the detector's three-character fields, blanks kept.
    void resultText_data()
    {
        // Each flag string has one digit per gas, gas 0 leftmost.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing selected") << "0000" << "1111" << "1111" << "";
        QTest::newRow("all passed") << "1111" << "1111" << "1111"
                                    << "HC   Adjustment Complete.\r\nOXY  Adjustment Complete.\r\n"
                                       "H2S  Adjustment Complete.\r\nCO   Adjustment Complete.\r\n";
        // Gases 0 and 3 also have result 0 but are not selected, so they get no line.
        QTest::newRow("one failed") << "0110" << "0010" << "1111"
                                    << "OXY(20.8) Failed\r\nH2S  Adjustment Complete.\r\n";
        // Dashes stand in place of the reading 3.0, since gas 0 is not available.
        QTest::newRow("failed, not available") << "1000" << "0000" << "0111" << "HC (-----) Failed\r\n";
        // The gas's step sets the decimals: 1.26 at step 0.1 shows as 1.3, 48.6 at step 1 as 49.
        QTest::newRow("decimals of the gas") << "0011" << "0000" << "1111"
                                             << "H2S(1.3) Failed\r\nCO (49) Failed\r\n";
    }
    void resultText()
    {
        QFETCH(QString, selection);
        QFETCH(QString, results);
        QFETCH(QString, available);
        QFETCH(QString, text);
        auto flags = [](const QString& s) {
            R::GasFlags f{};
            for (int i = 0; i < 4; ++i)
                f[size_t(i)] = s.at(i) == u'1';
            return f;
        };
        clsInstrument i(clsInstrument::Variant::Config);
        // Builds an 18-character definition: name 3, a blank, full scale 5, step 5, unit 4.
        // Padding never shortens, so a longer argument would shift the fields after it.
        auto def = [](const char* name, const char* fullScale, const char* step, const char* unit) {
            return QString::fromLatin1(name).leftJustified(3) + QLatin1Char(' ') +
                   QString::fromLatin1(fullScale).rightJustified(5) + QString::fromLatin1(step).rightJustified(5) +
                   QString::fromLatin1(unit).leftJustified(4);
        };
        modGasCommon::SetGasInfo(def("HC", "100", "1", "%LEL"), i, 0);
        modGasCommon::SetGasInfo(def("OXY", "25.0", "0.1", "VOL%"), i, 1);
        modGasCommon::SetGasInfo(def("H2S", "100.0", "0.1", "ppm"), i, 2);
        modGasCommon::SetGasInfo(def("CO", "500", "1", "ppm"), i, 3);
        const std::array<float, 4> readings{3.0f, 20.8f, 1.26f, 48.6f};
        QCOMPARE(R::ResultText(i, flags(selection), flags(results), flags(available), readings), text);
    }

    void layOut()
    {
        const R::Layout l = R::LayOut(6990, 3600);
        QCOMPARE(l.Frame, QRectF(120, 120, 6750, 3360));
        QCOMPARE(l.Grid, QRectF(120, 360, 6510, 2280));
        // slot 2170, gap 135, button 2080 wide, 2640 to 3120 high.
        QCOMPARE(l.Buttons[0], QRectF(120, 2760, 2080, 480));
        // Lefts are 2080 + 135 = 2215 apart; the third button ends at 4550 + 2080 = 6630, the
        // grid's right edge.
        QCOMPARE(l.Buttons[1], QRectF(2335, 2760, 2080, 480));
        QCOMPARE(l.Buttons[2], QRectF(4550, 2760, 2080, 480));
    }
};

QTEST_MAIN(tst_ConfigCalibrationRules)
#include "tst_ConfigCalibrationRules.moc"
