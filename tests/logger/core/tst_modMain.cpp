// Message markers, identifier dashes, extreme-date read-outs, the key filter and the key cutters.
#include "logger/core/modMain.h"
#include "platform/StringTable.h"

#include <QTest>

// Qt Test pairs each slot ending in _data with the slot of the same name and runs the latter once
// per row, so a renamed slot or column must change in both. The rows are the specification: a new
// case is normally a new row, not new code. The string table and language chosen in initTestCase
// hold for all slots.
class tst_modMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The texts expected in getMessage are English, so the language is fixed here and not left
        // to the machine the test runs on.
        modMain::UseLoggerStringTable();
        platform::SetLanguage(platform::Language::English);
    }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void expandMarkers_data();
    void expandMarkers();
    void getMessage_data();
    void getMessage();
    void blankToDashes_data();
    void blankToDashes();
    void formatExtremeDate_data();
    void formatExtremeDate();
    void extremeDateInTheLocale_data();
    void extremeDateInTheLocale();
    void isInputKey_data();
    void isInputKey();
    void keyCutters_data();
    void keyCutters();
    void localeIds();
};

void tst_modMain::expandMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("line break either case") << "a~cb~Cc" << QVariantList{} << "a\r\nb\r\nc";
    QTest::newRow("tab either case") << "a~tb~Tc" << QVariantList{} << "a\tb\tc";
    QTest::newRow("digit 0 vanishes") << "a~0b" << QVariantList{"X"} << "ab";
    QTest::newRow("other letter vanishes") << "a~xb~Zc" << QVariantList{} << "abc";
    // The second tilde is used up as the first one's marker character. If it opened a marker of
    // its own, the b would vanish as well and leave "a".
    QTest::newRow("tilde pair vanishes") << "a~~b" << QVariantList{} << "ab";
    QTest::newRow("lone tilde at end") << "ab~" << QVariantList{} << "ab";
    // A marker takes one digit, so "~12" is argument 1 followed by a plain 2, and no argument
    // beyond the ninth can be reached.
    QTest::newRow("one digit only") << "~12" << QVariantList{"A"} << "A2";
    QTest::newRow("missing arguments give nothing") << "[~1|~2|~3|~4]" << QVariantList{"A", "B"} << "[A|B||]";
    QTest::newRow("argument order") << "~2 on ~1" << QVariantList{"PC", "ME"} << "ME on PC";
    // Arguments are not scanned again after insertion; otherwise the ~1 and ~c inside this path
    // would be expanded too.
    QTest::newRow("argument tilde kept") << "<~1>" << QVariantList{"C:\\PROGRA~1\\~c"} << "<C:\\PROGRA~1\\~c>";
    QTest::newRow("numbers plain") << "~1 ~2 ~3" << QVariantList{3, 12.5, qint64(-7)} << "3 12.5 -7";
    QTest::newRow("boolean") << "~1/~2" << QVariantList{true, false} << "True/False";
    QTest::newRow("no markers") << "Nivora  - x" << QVariantList{"A"} << "Nivora  - x";
}

void tst_modMain::expandMarkers()
{
    QFETCH(QString, text);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(modMain::ExpandMarkers(text, args), expected);
}

void tst_modMain::getMessage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("5343 lower-case line break") << 5343 << QVariantList{} << "Nivora Data clear\r\nReady?";
    // The two missing gases leave their columns empty, so "Last Download" keeps its place in the
    // heading.
    QTest::newRow("5661 two of four gases")
        << 5661 << QVariantList{"HC", "OXY"} << "No.|SerialNo|UserID|StationID|HC|OXY|||Last Download";
    QTest::newRow("5412 number argument") << 5412 << QVariantList{3} << "Connect Sequence Nivora ...(3)";
    QTest::newRow("6020 tabs") << 6020 << QVariantList{"CO", "12"} << "CO\t12\t\t ... FAIL.";
    QTest::newRow("5001 two blanks kept") << 5001 << QVariantList{} << "Nivora  - Data Logger Management Program";
    QTest::newRow("5676 blanks kept") << 5676 << QVariantList{} << " to ";
}

void tst_modMain::getMessage()
{
    QFETCH(int, number);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(modMain::GetMessage(number, args), expected);
}

void tst_modMain::blankToDashes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    // The kind sets the width for blank text: 0 and 1 give 16 dashes, 2 and 3 give 20, and the
    // other kinds tried here give a single asterisk.
    QTest::newRow("blank serial") << "   " << 2 << QString(20, u'-');
    QTest::newRow("blank sensor serial") << "" << 3 << QString(20, u'-');
    QTest::newRow("blank user") << "" << 0 << QString(16, u'-');
    QTest::newRow("blank station") << " " << 1 << QString(16, u'-');
    QTest::newRow("trimmed") << " AB " << 0 << "AB";
    QTest::newRow("inner blanks kept") << " A B " << 2 << "A B";
    QTest::newRow("folder kind") << "" << 4 << "*";
    QTest::newRow("negative kind") << "" << -1 << "*";
    // A result passed in again comes back unchanged, so applying the function twice does no harm.
    QTest::newRow("dashes stay") << QString(16, u'-') << 0 << QString(16, u'-');
}

void tst_modMain::blankToDashes()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(modMain::BlankToDashes(text, kind), expected);
}

void tst_modMain::formatExtremeDate_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("expected");

    const double valid = OleDate::fromParts(2024, 3, 5, 7, 8, 9).value();
    // -118 marks a missing extreme and is tested before the date: the dashes appear with a valid
    // date and with none. The asterisks need a real value whose date is missing.
    QTest::newRow("no extreme, valid date") << -118.0f << valid << "-----";
    QTest::newRow("no extreme, no date") << -118.0f << OleDate::noDate().value() << "-----";
    QTest::newRow("no date") << 12.5f << OleDate::noDate().value() << "*****";
    // Dates count in days, so 1e-9 is under a tenth of a millisecond and still means no date. The
    // next row is one second off, about 1.2e-5 days, and must already print as a date.
    QTest::newRow("no date within a rounding") << 12.5f << OleDate::noDate().value() + 1e-9 << "*****";
    QTest::newRow("date") << 12.5f << valid << "03/05 07:08:09";
    QTest::newRow("one second after no date")
        << 0.0f << OleDate::fromParts(1900, 1, 1, 0, 0, 1).value() << "01/01 00:00:01";
    QTest::newRow("afternoon, -101 is a value")
        << -101.0f << OleDate::fromParts(2031, 12, 31, 23, 59, 59).value() << "12/31 23:59:59";
}

void tst_modMain::formatExtremeDate()
{
    QFETCH(float, value);
    QFETCH(double, date);
    QFETCH(QString, expected);
    // The maximum and minimum read-outs share each row, so a change to the format of one has to be
    // made in the other.
    QCOMPARE(modMain::FormatMaxDate(value, OleDate(date)), expected);
    QCOMPARE(modMain::FormatMinDate(value, OleDate(date)), expected);
}

void tst_modMain::extremeDateInTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // 5 March: the day first where the locale's short date puts it first, as the dates beside it.
    QTest::newRow("American English") << "en_US" << "03/05 07:08:09";
    QTest::newRow("German dot, day first") << "de_DE" << "05.03 07:08:09";
    // The separator of the time follows the locale too, not just the order and separator of the
    // date.
    QTest::newRow("Finnish dots, day first") << "fi_FI" << "05.03 07.08.09";
    QTest::newRow("Japanese, month first") << "ja_JP" << "03/05 07:08:09";
    QTest::newRow("C has no date separator") << "C" << "03/05 07:08:09";
}

void tst_modMain::extremeDateInTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString text = modMain::FormatMaxDate(1.0f, OleDate::fromParts(2024, 3, 5, 7, 8, 9));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the foreign locale set for the tests after it.
    QLocale::setDefault(before);
    QCOMPARE(text, expected);
}

void tst_modMain::isInputKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");

    const QList<int> yes{8, ' ', '*', '-', '0', '9', 'A', 'Z', 'a', 'z'};
    // Mostly the direct neighbours of the accepted ranges: '/' and ':' around the digits, '@' and
    // '[' around the capitals, '`' and '{' around the small letters. 0xE9 and 0x3042 are letters
    // outside ASCII and are refused as well.
    const QList<int> no{0, 13, 127, '_', '.', '/', ':', '@', '[', '`', '{', '+', 0xE9, 0x3042, -1};
    for (int k : yes)
        QTest::addRow("accept %d", k) << k << true;
    for (int k : no)
        QTest::addRow("refuse %d", k) << k << false;
}

void tst_modMain::isInputKey()
{
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QCOMPARE(modMain::IsInputKey(key), accepted);
}

void tst_modMain::keyCutters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("leading");
    QTest::addColumn<bool>("leadingOk");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("last");

    QTest::newRow("number and type") << "123 G" << 123 << true << "123"
                                     << "G";
    QTest::newRow("several words") << "7 2024 05 M" << 7 << true << "7 2024 05"
                                   << "M";
    // DropLastTwo counts characters and does not trim: "5  X" loses the X and one blank, and the
    // other blank stays.
    QTest::newRow("double blank") << "5  X" << 5 << true << "5 "
                                  << "X";
    QTest::newRow("trailing blank") << "9 X " << 9 << true << "9 "
                                    << "X";
    QTest::newRow("two characters") << "AB" << 0 << false << ""
                                    << "AB";
    QTest::newRow("three characters") << "1 F" << 1 << true << "1"
                                      << "F";
    // An empty key reads as 0 with ok set, unlike "AB", which gives 0 with ok cleared.
    QTest::newRow("empty") << "" << 0 << true << ""
                           << "";
    QTest::newRow("not a number") << "x G" << 0 << false << "x"
                                  << "G";
    // The number exceeds a 32-bit int, so it reads as 0 with ok cleared, while DropLastTwo still
    // returns its digits as text.
    QTest::newRow("too big") << "99999999999 G" << 0 << false << "99999999999"
                             << "G";
}

void tst_modMain::keyCutters()
{
    QFETCH(QString, key);
    QFETCH(int, leading);
    QFETCH(bool, leadingOk);
    QFETCH(QString, dropped);
    QFETCH(QString, last);

    // Starts as the opposite of the expected result, so a LeadingNumber that does not write ok
    // fails the test.
    bool ok = !leadingOk;
    QCOMPARE(modMain::LeadingNumber(key, &ok), leading);
    QCOMPARE(ok, leadingOk);
    QCOMPARE(modMain::DropLastTwo(key), dropped);
    QCOMPARE(modMain::LastWord(key), last);
}

void tst_modMain::localeIds()
{
    // The user-default language is primary 0, sub-language 1.
    QCOMPARE(modMain::MakeLanguageId(0, 1), 0x400);
    // The sub-language sits above ten bits of primary language: 1 * 0x400 + 0 is 0x400, and with
    // primary 0x11 it is 0x411. The locale id equals the language id here.
    QCOMPARE(modMain::MakeLocaleId(modMain::MakeLanguageId(0, 1)), 0x400);
    QCOMPARE(modMain::MakeLanguageId(0x11, 1), 0x411);
}

// Creates a QCoreApplication only, so the test runs without a display but cannot create widgets.
QTEST_GUILESS_MAIN(tst_modMain)
#include "tst_modMain.moc"
