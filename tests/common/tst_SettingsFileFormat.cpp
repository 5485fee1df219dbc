// The settings files' line grammar both programs share: value kinds, tokens and password scrambling.
#include "common/SettingsFileFormat.h"

#include "instrument/clsToken.h"
#include "messages/Messages.h"
#include "tests/common/ForeignBytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace modMain::SettingsFormat;
using modMain::ScrambleSetting;
using modMain::UnscrambleSetting;

namespace {

bool ApplyCommon(const QString& key, const LineValues& v, Settings& s)
{
    return ApplyCommonLine(key, v, s).value_or(false);
}

QStringList CommonLines(const Settings& s, const QDateTime&)
{
    return LinkLines(s);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The text as UTF-16 in the given byte order, with or without its byte-order mark.
QByteArray Utf16(const QString& text, bool littleEndian, bool mark)
{
    QByteArray out;
    const QString all = mark ? QChar(QChar::ByteOrderMark) + text : text;
    for (const QChar c : all) {
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        const char hi = static_cast<char>(c.unicode() >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

const QString kLines = QStringLiteral("Execute Count\t7\r\nRetry\t5\r\n");
const QString kBuiltIn = QStringLiteral("built-in");
const FileReader kReader{clsToken::kLoggerStoreSize, ApplyCommon, CommonLines};

} // namespace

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
        QTest::newRow("kanji") << QString::fromUtf8("安全中央大阪工場東京佐藤田中一");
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
        // The line grammar must leave the password line alone (no TAB, blank, "'" or ";"); an ASCII password
        // stays printable ASCII.
        for (const QChar c : twice) {
            QVERIFY(c.unicode() > 0x20 && c != QLatin1Char('\'') && c != QLatin1Char(';'));
            QVERIFY(!ascii || c.unicode() < 0x7F);
        }
        bool ok1 = false;
        bool ok2 = false;
        QVERIFY(UnscrambleSetting(UnscrambleSetting(twice, &ok1), &ok2) == text);
        QVERIFY(ok1 && ok2);
        // A character left over at the end is ignored.
        QVERIFY(UnscrambleSetting(once + QLatin1Char('A')) == text);
    }

    // A file that is no text (saved as UTF-16, binary) cannot be read at all: it is told by name, moved aside
    // under a name no earlier kept file has, and the defaults written later never replace it.
    void fileNotTextKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-16 little-endian with its mark") << Utf16(kLines, true, true);
        QTest::newRow("UTF-16 big-endian with its mark") << Utf16(kLines, false, true);
        QTest::newRow("UTF-16 without a mark") << Utf16(kLines, true, false);
        QTest::newRow("binary") << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + kLines.toLatin1();
        QTest::newRow("binary without a NUL") << ForeignBytes::BinaryWithoutNul() + kLines.toLatin1();
        QTest::newRow("lines mostly in another encoding")
            << QByteArray("Station\t\xC4\xE9p\xF4t\r\nUser\t\xC9mile\r\nTimeout\t7\r\n; \xE9t\xE9\r\n");
    }
    void fileNotTextKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        QVERIFY(Write(path + QStringLiteral(".unreadable"), "kept earlier"));
        QVERIFY(Write(path, bytes));

        Settings s;
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read as text")));
        QVERIFY(!ApplyFile(path, clsToken::kLoggerStoreSize, ApplyCommon, kBuiltIn, s, &told).has_value());
        QCOMPARE(s.ExecuteCount, 0);
        QCOMPARE(s.LinkRetry, Settings().LinkRetry);
        const QString kept = path + QStringLiteral(".unreadable-2");
        QCOMPARE(told, QStringList{modMain::GetMessage(30774, {path, kept})});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Read(kept), bytes);
        QCOMPARE(Read(path + QStringLiteral(".unreadable")), QByteArray("kept earlier"));

        // The defaults take the name; the kept file stays.
        QVERIFY(ReplaceFile(path, {QStringLiteral("Execute Count\t1")}, {}, kReader, nullptr));
        QCOMPARE(Read(path), QByteArray("Execute Count\t1\r\n"));
        QCOMPARE(Read(kept), bytes);

        // Such a file that turns up between the read and the write is kept aside by the write as well.
        QVERIFY(Write(path, bytes));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read as text")));
        QVERIFY(ReplaceFile(path, {QStringLiteral("Execute Count\t2")}, {}, kReader, nullptr));
        QCOMPARE(Read(path + QStringLiteral(".unreadable-3")), bytes);
        QCOMPARE(Read(path), QByteArray("Execute Count\t2\r\n"));
    }

    // Of the password lines the last one counts. When it cannot be read, the built-in password is in force and
    // its told line says it was the password line; one before it is an ordinary skipped line.
    void passwordLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("told"); // "text number, line, reason number" each
        const QString builtIn = kBuiltIn;
        QTest::newRow("last line unreadable") << QByteArray("Nivora\tCEIEGEKE\r\nNivora\t!!!!\r\n") << builtIn
                                              << QStringList{"31000,2,30714"};
        QTest::newRow("earlier line unreadable")
            << QByteArray("Nivora\t!!!!\r\nRetry\t9999999\r\nNivora\tCEIEGEKE\r\n") << "ab"
            << QStringList{"30720,1,30714", "30720,2,30710"};
        QTest::newRow("empty") << QByteArray("Retry\t1\r\nNivora\t''\r\n") << builtIn << QStringList{"31000,2,30779"};
        QTest::newRow("control character") << QByteArray("Retry\t1\r\nNivora\tCE\x01IGEKE\r\n") << builtIn
                                           << QStringList{"31000,2,30776"};
        QTest::newRow("too many values") << QByteArray("Nivora") + QByteArray("\tCEIEGEKE").repeated(60) << builtIn
                                         << QStringList{"31000,1,30719"};
        // "安全" scrambled twice holds U+00A0 and U+0096: text in a UTF-8 line; the same bytes one a character
        // are no UTF-8, and the line is no text.
        QTest::newRow("kanji, UTF-8") << QByteArray("Nivora\tKEK\xC2\xA0MEK\xC2\x96\r\n") << QString::fromUtf8("安全")
                                      << QStringList{};
        QTest::newRow("the same bytes a character each")
            << QByteArray("Retry\t1\r\nNivora\tKEK\xA0MEK\x96\r\n") << builtIn << QStringList{"31000,2,30776"};
        QTest::newRow("no password line") << QByteArray("Retry\t1\r\n") << "before" << QStringList{};
    }
    void passwordLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        QVERIFY(Write(path, content));
        Settings s;
        s.LoginPassword = QStringLiteral("before");
        QStringList skipped;
        QCOMPARE(ApplyFile(path, clsToken::kLoggerStoreSize, ApplyCommon, kBuiltIn, s, &skipped),
                 std::optional<bool>(told.isEmpty()));
        QCOMPARE(s.LoginPassword, password);
        QStringList expected;
        for (const QString& t : told) {
            const QStringList n = t.split(QLatin1Char(','));
            expected << modMain::GetMessage(n[0].toInt(), {path, n[1].toInt(), modMain::GetMessage(n[2].toInt())});
        }
        QCOMPARE(skipped, expected);
    }

    // A line of binary garbage is skipped and told like any line that cannot be applied; the others are read.
    void garbageLineTold_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("control bytes with a TAB") << QByteArray("\x01\x02\tx\x1B[2J");
        QTest::newRow("control bytes alone") << QByteArray("\x03\x04\x05");
        QTest::newRow("bytes no text has") << QByteArray("\xFF\xFE\x81\x90\tExecute Count");
    }
    void garbageLineTold()
    {
        QFETCH(QByteArray, garbage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        QVERIFY(Write(path, "Execute Count\t7\r\n" + garbage + "\r\nRetry\t5\r\n"));
        Settings s;
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line 2 skipped: ")));
        QCOMPARE(ApplyFile(path, clsToken::kLoggerStoreSize, ApplyCommon, kBuiltIn, s, &told), std::optional<bool>(false));
        QCOMPARE(told, QStringList{modMain::GetMessage(30720, {path, 2, modMain::GetMessage(kNotText)})});
        QCOMPARE(s.ExecuteCount, 7);
        QCOMPARE(s.LinkRetry, qint16(5));
    }
    // A line in another encoding beside lines of this program's (UTF-8, non-ASCII) is skipped and told alone:
    // the others, the password line among them, are read as they were written.
    void foreignLineToldAlone_data()
    {
        QTest::addColumn<QByteArray>("foreign");
        QTest::newRow("Latin-1 comment") << ForeignBytes::kLatin1Comment;
        QTest::newRow("Latin-1 value") << QByteArray("Factory Record Suffix\tcaf\xE9");
        QTest::newRow("Shift-JIS value") << QByteArray("Factory Record Suffix\t\x88\xC0\x91\x53");
        QTest::newRow("cut UTF-8 sequence") << QByteArray("Retry\t9\xE5\xAE");
        QTest::newRow("encoded surrogate") << QByteArray("Retry\t9\xED\xA0\x80");
    }
    void foreignLineToldAlone()
    {
        QFETCH(QByteArray, foreign);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        const QString password = QString::fromUtf8("安全");
        const QString suffix = QString::fromUtf8("_データ");
        QStringList lines{KeyLine(QStringLiteral("Factory Record Suffix"), {TextValue(suffix)}),
                          QStringLiteral("Retry\t5")};
        lines << PasswordLines(password);
        QVERIFY(Write(path, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n" + foreign + "\r\n"));

        for (const int size : {clsToken::kLoggerStoreSize, clsToken::kConfigStoreSize}) {
            Settings s;
            QStringList told;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" 4 ")));
            QCOMPARE(ApplyFile(path, size, ApplyCommon, kBuiltIn, s, &told), std::optional<bool>(false));
            QCOMPARE(told, QStringList{modMain::GetMessage(30720, {path, 4, modMain::GetMessage(kNotText)})});
            QCOMPARE(s.LoginPassword, password);
            QCOMPARE(s.FactoryRecordSuffix, suffix);
            QCOMPARE(s.LinkRetry, qint16(5));
            // The gate reads the same password.
            QCOMPARE(FilePassword(path, size, kBuiltIn), std::optional<QString>(password));
        }
        QVERIFY(QFile::exists(path));
    }

    // What a text value may hold so that it reads back from the file; the writers' form of the value, read
    // back, gives the value exactly when the rule lets it through.
    void valueReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("replacement character") << QStringLiteral("a\uFFFDb") << true;
        QTest::newRow("noncharacter U+FFFE") << QStringLiteral("a\uFFFEb") << true;
        QTest::newRow("noncharacter U+FDD0") << QStringLiteral("\uFDD0") << true;
        QTest::newRow("noncharacter U+10FFFF") << QStringLiteral("x\U0010FFFF") << true;
        QTest::newRow("kanji folder") << QString::fromUtf8("/srv/安全/データ") << true;
        QTest::newRow("emoji") << QStringLiteral("\U0001F511") << true;
        QTest::newRow("DEL") << QStringLiteral("a\u007Fb") << false;
        QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << false;
        QTest::newRow("CSI (U+009B)") << QStringLiteral("\u009B2J") << false;
        QTest::newRow("last before and first after DEL and C1") << QStringLiteral("~\u00A0") << true;
        QTest::newRow("TAB, quote and semicolon") << QStringLiteral("a\tb'c;d") << true;
        QTest::newRow("blanks around") << QStringLiteral(" a ") << true;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
        QTest::newRow("control character") << QStringLiteral("a\u0001b") << false;
        QTest::newRow("escape") << QStringLiteral("\u001B[2J") << false;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + QLatin1Char('a') << false;
        QTest::newRow("lone low surrogate") << QString(QChar(0xDD11)) << false;
    }
    void valueReadsBack()
    {
        QFETCH(QString, value);
        QFETCH(bool, readsBack);
        QCOMPARE(ValueReadsBack(value), readsBack);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        Settings written;
        written.FactoryRecordSuffix = value;
        QVERIFY(ReplaceFile(path, LinkLines(written), {}, kReader, nullptr));
        Settings s;
        // A line the reader cannot take is told on the console; that is not what is looked at here.
        ApplyFile(path, clsToken::kConfigStoreSize, ApplyCommon, kBuiltIn, s);
        QCOMPARE(s.FactoryRecordSuffix == value, readsBack);
    }

    // The password is kept scrambled: every text reads back, whatever it holds.
    void passwordReadsBack_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("replacement character") << QStringLiteral("a\uFFFDb");
        QTest::newRow("noncharacters") << QStringLiteral("\uFFFE\uFFFF\uFDD0");
        QTest::newRow("line break and control") << QStringLiteral("a\r\n\u0001");
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QLatin1Char('a');
        QTest::newRow("kanji") << QString::fromUtf8("安全");
    }
    void passwordReadsBack()
    {
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.ini"));
        QVERIFY(ReplaceFile(path, QStringList{QStringLiteral("Retry\t5")} << PasswordLines(password), {}, kReader, nullptr));
        Settings s;
        QStringList told;
        QCOMPARE(ApplyFile(path, clsToken::kLoggerStoreSize, ApplyCommon, kBuiltIn, s, &told), std::optional<bool>(true));
        QVERIFY(s.LoginPassword == password);
        QCOMPARE(told, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFileFormat)
#include "tst_SettingsFileFormat.moc"
