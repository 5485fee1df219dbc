// Frame bytes, checksum checking and the log's display of control characters.
#include "link/modLinkFrame.h"

#include <QTest>

using namespace modLinkFrame;

class tst_modLinkFrame : public QObject
{
    Q_OBJECT
private slots:
    // The expected bytes are written out by hand, so a mistake in BuildFrame can't hide by
    // appearing on both sides of the comparison.
    void buildFrame_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("hex");
        // A frame is STX, "0001", the text, ETX, two checksum digits and the terminator. The
        // checksum is the negated low byte of the sum from STX to ETX: here the sum is 0x205, its
        // low byte 05, and 0x100 - 0x05 gives "FB", the bytes 46 42.
        QTest::newRow("connect command") << BuildFrame("RC,R,", EOT) << QByteArray("02303030315243 2C522C03464204");
        QTest::newRow("ack after IN,R,") << BuildFrame(AckHead(BuildFrame("IN,R,", EOT)) + ACK, ETB)
                                         << QByteArray("02303030314 94E2C522C0603463317");
        // STX..ETX sums to 0x100: the checksum is "00".
        QTest::newRow("sum multiple of 256") << BuildFrame(":", EOT) << QByteArray("02303030313A03303004");
    }
    void buildFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, hex);
        // Blanks in the expected hex carry no meaning and are removed before comparing.
        QCOMPARE(frame.toHex().toUpper(), hex.replace(' ', "").toUpper());
    }

    void ackHead_data()
    {
        QTest::addColumn<QByteArray>("lastFrame");
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("read") << BuildFrame("IN,R,", EOT) << QByteArray("IN,R,");
        // Five characters are the usual head, as in "IN,R,"; for IH the two digits after it belong
        // to the head as well, while ",02" is left out.
        QTest::newRow("history lines take 7") << BuildFrame("IH,R,01,02", EOT) << QByteArray("IH,R,01");
        QTest::newRow("after an ack frame") << BuildFrame(QByteArray("DR,R,") + ACK, ETB) << QByteArray("DR,R,");
    }
    void ackHead()
    {
        QFETCH(QByteArray, lastFrame);
        QFETCH(QByteArray, head);
        QCOMPARE(AckHead(lastFrame), head);
    }

    void checksumOk_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("ok");
        const QByteArray good = BuildFrame("RC,R,Nivora", EOT);
        QByteArray wrongDigit = good;
        // The last checksum digit stands just before the terminator, at size - 2. Swapping '0' and
        // '1', or putting '0' for another digit, makes sure that it really changes.
        wrongDigit[wrongDigit.size() - 2] = wrongDigit.at(wrongDigit.size() - 2) == '0' ? '1' : '0';
        QByteArray lower = BuildFrame("DN,R,1", EOT); // checksum with a letter digit
        // The text sums to 0x233, so the checksum is "CD"; only these two characters are lowered,
        // since changing the text too would alter the sum.
        lower = lower.left(lower.size() - 3) + lower.mid(lower.size() - 3, 2).toLower() + lower.right(1);
        QTest::newRow("good") << good << true;
        QTest::newRow("good, chained") << BuildFrame("DR,R,line", ETB) << true;
        QTest::newRow("lower-case digits") << lower << true;
        QTest::newRow("wrong digit") << wrongDigit << false;
        // 'b' is one more than 'a', so the sum moves by one while the old digits stay. The length
        // is unchanged, which leaves the checksum as the only reason to refuse.
        QTest::newRow("text changed") << QByteArray(good).replace("Nivora", "Nivorb") << false;
        QTest::newRow("no STX") << good.mid(1) << false;
        QTest::newRow("ETX missing") << QByteArray(good).remove(good.indexOf(ETX), 1) << false;
        QTest::newRow("too short") << QByteArray("\x02\x03") << false;
    }
    void checksumOk()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, ok);
        QCOMPARE(ChecksumOk(frame), ok);
    }

    void showControls_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("frame") << BuildFrame("RC,R,", EOT) << QStringLiteral("[STX]0001RC,R,[ETX]FB[EOT]");
        QTest::newRow("acknowledgements")
            << QByteArray("\x06\x15\x17\x1a\x1b\x05") << QStringLiteral("[ACK][NAK][ETB][SUB][ESC][ENQ]");
        QTest::newRow("CR and LF kept") << QByteArray("a\rb\nc") << QStringLiteral("a\rb\nc");
        // Apart from CR and LF, a control character without a name here appears as two upper-case
        // hex digits in brackets.
        QTest::newRow("tab and others as hex") << QByteArray("\t\x01\x1f") << QStringLiteral("[09][01][1F]");
    }
    void showControls()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        QCOMPARE(ShowControls(text), shown);
    }

    void stripControls()
    {
        // The "0001" and the checksum "2E" are printable and therefore stay. CR goes here,
        // although ShowControls keeps it.
        QCOMPARE(StripControls(BuildFrame(QByteArray("XC,C,") + ACK + "a\rb", EOT)), QByteArray("0001XC,C,ab2E"));
    }

    void isValueText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        // Exactly five stars count as a value text; the row with four shows that the length
        // matters.
        QTest::newRow("no value") << QStringLiteral("*****") << true;
        QTest::newRow("decimal") << QStringLiteral(" 12.5") << true;
        QTest::newRow("negative") << QStringLiteral("-3") << true;
        QTest::newRow("four stars") << QStringLiteral("****") << false;
        QTest::newRow("letters") << QStringLiteral("abc") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void isValueText()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(IsValueText(text), value);
    }
};

QTEST_GUILESS_MAIN(tst_modLinkFrame)
#include "tst_modLinkFrame.moc"
