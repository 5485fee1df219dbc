// The settings files' line grammar both programs share: value kinds, tokens and password scrambling.
#include "common/SettingsFileFormat.h"

#include "instrument/clsToken.h"

#include <QTest>

#include <algorithm>
#include <optional>

using namespace modMain::SettingsFormat;
using modMain::ScrambleSetting;
using modMain::UnscrambleSetting;

class tst_SettingsFileFormat : public QObject
{
    Q_OBJECT

private slots:
    // TAB separates, ";" starts a comment, "'" quotes; a value's kind decides what a text reads as.
    void lineValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<bool>("flag1");
        QTest::addColumn<int>("int16"); // value 1 as a 16-bit number, fallback -7; -99 when it is too wide
        QTest::newRow("number") << QStringLiteral("Retry\t5") << QStringLiteral("5") << false << 5;
        QTest::newRow("half to even") << QStringLiteral("Retry\t2.5") << QStringLiteral("2.5") << false << 2;
        QTest::newRow("flag any case") << QStringLiteral("X\ttRuE") << QStringLiteral("tRuE") << true << -7;
        QTest::newRow("quoted with tab") << QStringLiteral("X\t'a\tb'") << QStringLiteral("a\tb") << false << -7;
        QTest::newRow("comment ends the line")
            << QStringLiteral("Retry\t9\t;note") << QStringLiteral("9") << false << 9;
        QTest::newRow("missing value") << QStringLiteral("Retry") << QString() << false << -7;
        QTest::newRow("too wide") << QStringLiteral("Retry\t70000") << QStringLiteral("70000") << false << -99;
    }
    void lineValues()
    {
        QFETCH(QString, line);
        QFETCH(QString, text1);
        QFETCH(bool, flag1);
        QFETCH(int, int16);
        clsToken tokens;
        SetUpTokenizer(tokens);
        QVERIFY(tokens.setSource(line));
        const LineValues v(tokens);
        QCOMPARE(v.Text(1), text1);
        QCOMPARE(v.Flag(1), flag1);
        int read = -99;
        try {
            read = v.Int16(1, -7);
        } catch (const LineFailure& f) {
            QCOMPARE(f.reason, kNumberTooWide);
        }
        QCOMPARE(read, int16);
    }

    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("C notation") << QStringLiteral("1.5") << true << 1.5;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("word") << QStringLiteral("abc") << false << 0.0;
        QTest::newRow("infinite") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("not a number") << QStringLiteral("nan") << false << 0.0;
    }
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = ParseNumber(text);
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*read, value);
    }

    void scrambleRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QString printable;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            printable += QChar(c);
        QString reversed = printable;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("empty") << QString();
        QTest::newRow("printable ASCII") << printable;
        QTest::newRow("printable ASCII reversed") << reversed;
        QTest::newRow("non-ASCII") << QStringLiteral("P\u00E4ssw\u00F6rd \u65E5\u672C \U0001F511");
    }
    void scrambleRoundTrip()
    {
        QFETCH(QString, text);
        const QString once = ScrambleSetting(text);
        const QString twice = ScrambleSetting(once);
        QCOMPARE(once.size(), text.size() * 2);
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x7F;
        // The line grammar must leave the password line alone; an ASCII password stays printable ASCII.
        for (const QChar c : twice) {
            QVERIFY(c.category() != QChar::Other_Control && !c.isSpace());
            QVERIFY(c != QLatin1Char('\'') && c != QLatin1Char(';'));
            QVERIFY(!ascii || (c.unicode() > 0x20 && c.unicode() < 0x7F));
        }
        bool ok1 = false;
        bool ok2 = false;
        QVERIFY(UnscrambleSetting(UnscrambleSetting(twice, &ok1), &ok2) == text);
        QVERIFY(ok1 && ok2);
        // A character left over at the end is ignored.
        QVERIFY(UnscrambleSetting(once + QLatin1Char('A')) == text);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFileFormat)
#include "tst_SettingsFileFormat.moc"
