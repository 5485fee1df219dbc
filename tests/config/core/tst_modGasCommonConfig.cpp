// The configuration program's gas helpers: a settings text read back as a value, and the gas caption.
#include "config/core/modGasCommonConfig.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QLocale>
#include <QTest>

// TextToValue answers a number or a negative code: -102 to -107 for the status words, -101 for a
// text it can't read. GasCaption is checked through SetGasInfo, which fills the slot it reads.
class tst_modGasCommonConfig : public QObject
{
    Q_OBJECT
private slots:
    void textToValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        QTest::newRow("number") << "12.5" << 12.5f;
        QTest::newRow("number with blanks") << "  0.5 " << 0.5f;
        QTest::newRow("negative number") << "-3" << -3.0f;
        // The comma makes the whole text unreadable: it gives neither 12.5 nor the 12 in front of
        // it.
        QTest::newRow("comma is no point") << "12,5" << -101.0f;
        QTest::newRow("warning, leading blank") << " warning" << -103.0f;
        QTest::newRow("over") << "over" << -107.0f;
        QTest::newRow("Normal") << "Normal" << -102.0f;
        QTest::newRow("ALARM") << "ALR" << -104.0f;
        QTest::newRow("stel") << "stel" << -105.0f;
        QTest::newRow("twa") << "TWA" << -106.0f;
        // The logger reads these three as 0; here they name nothing.
        QTest::newRow("MAX") << "MAX" << -101.0f;
        QTest::newRow("MIN") << "min" << -101.0f;
        QTest::newRow("FAIL") << "FAIL" << -101.0f;
        QTest::newRow("empty") << "" << -101.0f;
        QTest::newRow("no value") << "*****" << -101.0f;
        // 1e40 fits a double but lies above the largest float, about 3.4e38, so it has to give
        // -101 and not infinity.
        QTest::newRow("beyond single precision") << "1e40" << -101.0f;
    }
    void textToValue()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QCOMPARE(modGasCommon::Config::TextToValue(text), value);
    }

    void textToValueIgnoresTheLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const float value = modGasCommon::Config::TextToValue(QStringLiteral("19.5"));
        // Put back before the compare, because a failing QCOMPARE returns at once and would leave
        // the German default to later tests.
        QLocale::setDefault(before);
        QCOMPARE(value, 19.5f);
    }

    void gasCaption_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("caption");
        // The caption takes the name, full scale and unit; the step of 1 between them is left out.
        QTest::newRow("whole full scale") << "CH4   100    1%LEL" << "CH4(100%LEL)";
        // The full scale keeps its decimal, 25.0 and not 25.
        QTest::newRow("one decimal") << "OXY  25.0  0.1VOL%" << "OXY(25.0VOL%)";
        QTest::newRow("empty slot") << "******************" << "----(---)";
    }
    void gasCaption()
    {
        QFETCH(QString, definition);
        QFETCH(QString, caption);
        clsInstrument inst(clsInstrument::Variant::Config);
        QVERIFY(modGasCommon::SetGasInfo(definition, inst, 2));
        QCOMPARE(modGasCommon::Config::GasCaption(inst, 2), caption);
    }
};

QTEST_GUILESS_MAIN(tst_modGasCommonConfig)
#include "tst_modGasCommonConfig.moc"
