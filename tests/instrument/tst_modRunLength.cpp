// Run-length text decodes to upper-case hexadecimal; a malformed text is reported, never guessed at.
#include "instrument/modRunLength.h"

#include <QTest>

class tst_modRunLength : public QObject
{
    Q_OBJECT
private slots:
    // "0" to "?" carry one nibble each and come in pairs; "!" to "'" stand for a whole byte. Two
    // bytes form a group, which the count repeats, so "C!!" gives three times "0000". Characters
    // from "@" upward are count digits.
    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        const QString zeros = QStringLiteral("0000");
        QTest::newRow("nibble pairs") << "0123" << "0123";
        QTest::newRow("nibbles above nine") << "?>:;<=??" << "FEABCDFF";
        QTest::newRow("short codes") << "!\"#$%&'!" << "00FFD1010203FE00";
        QTest::newRow("short code equals pair") << "'?>" << "FEFE";
        QTest::newRow("count of three") << "C!!" << zeros.repeated(3);
        QTest::newRow("count zero drops the group") << "@!!0102" << "0102";
        // Two count digits are read in base 64: "A" is 1 and "B" is 2, so the count is 1 * 64 + 2
        // = 66. The largest is 63 * 64 + 63 = 4095. A third digit starts a new count, so "ABC"
        // means 3.
        QTest::newRow("two-digit count") << "AB!!" << zeros.repeated(66);
        QTest::newRow("largest count") << "\x7f\x7f!!" << zeros.repeated(4095);
        QTest::newRow("third count digit starts anew") << "ABC!!" << zeros.repeated(3);
        QTest::newRow("count between the bytes") << "!C!1234" << zeros.repeated(3) + "1234";
        QTest::newRow("count resets after a group") << "B!!!!" << zeros.repeated(3);
        QTest::newRow("fillers add nothing") << "01 (23)/" << "0123";
        QTest::newRow("control and high chars skipped") << QStringLiteral("01\r\n\u00e923") << "0123";
        QTest::newRow("odd byte dropped") << "012345" << "0123";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("count pair at the end") << "0123AB" << "0123";
    }
    void decode()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        const std::optional<QString> out = modRunLength::RunLengthDecode(text);
        // An empty text decodes to an empty result that is still a value; only a malformed text
        // gives none.
        QVERIFY(out.has_value());
        QCOMPARE(*out, hex);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("pair character last") << "01230";
        // A lone count character at the end is malformed, although a full count pair there is
        // accepted and ignored.
        QTest::newRow("count character last") << "0123A";
        QTest::newRow("second nibble a letter") << "0G12";
        QTest::newRow("second nibble a blank") << "0 12";
        QTest::newRow("second nibble a line end") << "0\r";
        // The literal is split because a hexadecimal escape runs on over all hex digits that
        // follow, and would swallow "5678". The bad nibble comes after a complete group, so output
        // already decoded must be dropped.
        QTest::newRow("bad nibble late in the text") << "0123!!4\x7f" "5678";
    }
    void malformed()
    {
        QFETCH(QString, text);
        QVERIFY(!modRunLength::RunLengthDecode(text).has_value());
    }

    void byteCode_data()
    {
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<QString>("hex");
        QTest::newRow("!") << QChar('!') << "00";
        QTest::newRow("quote") << QChar('"') << "FF";
        QTest::newRow("#") << QChar('#') << "D1";
        QTest::newRow("$") << QChar('$') << "01";
        QTest::newRow("%") << QChar('%') << "02";
        QTest::newRow("&") << QChar('&') << "03";
        QTest::newRow("apostrophe") << QChar('\'') << "FE";
        QTest::newRow("blank") << QChar(' ') << "";
        QTest::newRow("(") << QChar('(') << "";
        QTest::newRow("/") << QChar('/') << "";
        // "0" is half of a pair and no byte by itself, so it gives an empty text just as the
        // fillers do.
        QTest::newRow("pair class") << QChar('0') << "";
    }
    void byteCode()
    {
        QFETCH(QChar, ch);
        QFETCH(QString, hex);
        QCOMPARE(modRunLength::ByteCode(ch), hex);
    }
};

QTEST_GUILESS_MAIN(tst_modRunLength)
#include "tst_modRunLength.moc"
