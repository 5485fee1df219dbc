// The logger's English and Japanese string tables, the choice of table by language, and the names its Japanese
// texts insert, which stand without blanks around them.
#include "tests/common/NamedTexts.h"

#include "logger/core/StringTable.h"
#include "logger/core/modMain.h"
#include "messages/SharedStringTable.h"
#include "platform/StringTable.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace {

using Table = std::map<int, QString>;

// A repeated number keeps its first text, because emplace does not overwrite. The map is then
// smaller than the span it came from, which is how numbers() notices a duplicate.
Table toMap(std::span<const platform::StringTableEntry> entries)
{
    Table t;
    for (const auto& e : entries)
        t.emplace(e.number, QString::fromUtf8(e.text));
    return t;
}

// What the logger shows: its own table completed by the shared link code's texts.
Table loggerTexts(platform::Language language)
{
    const bool en = language == platform::Language::English;
    // The logger's own entries go in first and emplace skips a number already present, so for a
    // number in both tables the logger's text would win over the shared one.
    Table t = toMap(en ? modMain::LoggerStringTableEn() : modMain::LoggerStringTableJa());
    for (const auto& [n, text] : toMap(en ? messages::SharedStringTableEn() : messages::SharedStringTableJa()))
        t.emplace(n, text);
    return t;
}

// The markers come back sorted and with repeats kept, so two texts compare equal when they insert
// the same arguments equally often, in whatever order. "~2 of ~1" and "~1: ~2" both give ~1, ~2,
// while a text using ~1 twice gives it twice.
QStringList argumentMarkers(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("~[1-4]"));
    QStringList found;
    for (const auto& m : re.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

// Numbers whose Japanese text has more "~c" markers than the English one.
// sameMarkersInBothTables() compares this set and the next one exactly, so a text that starts or
// stops differing needs a change here too.
const QSet<int> kJapaneseGainsBreak{5309, 5371, 5428, 5430};
const QSet<int> kJapaneseLosesBreak{5356, 5466, 8001};

} // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows of a test from
// the slot with the same name plus "_data". The language and the registered tables belong to the
// process, not to this object, so they carry over from one test to the next unless something
// resets them.
class tst_StringTable : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, and after each row of one with data, so a language set by a
    // test does not reach the next. It leaves the registered tables alone; a test that depends on
    // them can call UseLoggerStringTable() itself.
    void cleanup() { platform::SetLanguage(std::nullopt); }

    // First: nothing is registered yet in this process.
    void loggerTablesRegisteredAtStart();
    void numbers();
    void sameMarkersInBothTables();
    void japaneseSecondsUnit();
    void languageText_data();
    void languageText();
    void languageForLocale_data();
    void languageForLocale();
    void systemLanguageFromEnvironment();
    void missingNumber();
    void noBlankAroundNamesInJapanese();
    void noBlankAroundInsertsInJapanese();
    void oneWordForWarningAndAlarm();
    void fullWidthColonBeforeAReasonInJapanese();
    void japaneseQuotes();
    void oneWordForAutoCal();
    void mendedTexts_data();
    void mendedTexts();
    void commandTexts_data();
    void commandTexts();
    void probeSystemLanguage();
};

// Shows the difference registration makes: with a table holding only number 1, text 99 is missing,
// and after UseLoggerStringTable() it is there. Text 5552 reads the same before and after, so it
// does not depend on the registered table. The last registration also leaves the logger's tables
// in place for the tests that follow.
void tst_StringTable::loggerTablesRegisteredAtStart()
{
    // Reading a text registers nothing of the logger's: the program does that at start. (The test program,
    // like the logger, has registered them already; a program with tables of its own starts here.)
    const platform::StringTableEntry none[] = {{1, "none"}};
    platform::RegisterStringTables(none, none);
    platform::SetLanguage(platform::Language::English);
    // The expected warning has to be announced before the call that logs it. Qt Test also fails
    // the test if the announced message never comes, so this checks that a missing number is
    // reported.
    QTest::ignoreMessage(QtWarningMsg, "String table (English): no text 99");
    QCOMPARE(modMain::GetMessage(99), QString());
    QCOMPARE(modMain::GetMessage(5552, {"x"}), QStringLiteral("W : x"));
    modMain::UseLoggerStringTable();
    QCOMPARE(modMain::GetMessage(99), QStringLiteral("It has already started."));
    QCOMPARE(modMain::GetMessage(5552, {"x"}), QStringLiteral("W : x"));
}

void tst_StringTable::numbers()
{
    // The sizes are taken from the raw tables, before any map drops a duplicate. A number used
    // twice would leave the merged map one short, for example 862 against 863, and fail the
    // comparison below. Adding or removing a text means changing the expected totals.
    const std::size_t enSize = modMain::LoggerStringTableEn().size() + messages::SharedStringTableEn().size();
    const std::size_t jaSize = modMain::LoggerStringTableJa().size() + messages::SharedStringTableJa().size();
    QCOMPARE(enSize, std::size_t(863));
    QCOMPARE(jaSize, std::size_t(864));
    const Table enMap = loggerTexts(platform::Language::English);
    const Table jaMap = loggerTexts(platform::Language::Japanese);
    QCOMPARE(enMap.size(), enSize); // no number twice, neither in one table nor in both
    QCOMPARE(jaMap.size(), jaSize);
    // The shared tables hold equally many numbers in both languages, so the one text by which
    // Japanese exceeds English (864 against 863) is in the logger's own table.
    QCOMPARE(toMap(messages::SharedStringTableEn()).size(), toMap(messages::SharedStringTableJa()).size());

    // The map is walked in ascending order of number, so the list is already sorted when it is
    // compared.
    QList<int> extra;
    for (const auto& [n, text] : jaMap) {
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(n)));
        if (!enMap.count(n))
            extra << n;
    }
    QCOMPARE(extra, QList<int>{9100});
    QCOMPARE(jaMap.at(9100), QStringLiteral("frmIntermittence"));
    // The opposite direction: each English number must exist in Japanese as well. Together with
    // the single extra number above, this fixes the two sets of numbers completely.
    for (const auto& entry : enMap)
        QVERIFY2(jaMap.count(entry.first), qPrintable(QString::number(entry.first)));
    // The map is ordered by number, so its first and last keys are the lowest and highest numbers
    // in use.
    QCOMPARE(enMap.begin()->first, 99);
    QCOMPARE(enMap.rbegin()->first, 31500);
}

// A unit of seconds reads as the configuration program writes it in Japanese: "(秒)" in captions, "~1秒"
// in messages.
void tst_StringTable::japaneseSecondsUnit()
{
    // Two forms are caught, whatever their case: "sec" inside one pair of parentheses, as in
    // "(0-60 sec)", and "sec" after a marker, as in "~1 sec". The [^)]* stops at the first closing
    // parenthesis, so a "sec" further along the text does not count as part of an earlier pair.
    static const QRegularExpression englishSeconds(QStringLiteral("\\([^)]*sec\\)|~\\d\\s*sec"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // This loop reads the tables directly and needs no language set. The exact texts below go
    // through GetMessage(), which does.
    for (const auto& [n, text] : loggerTexts(platform::Language::Japanese))
        QVERIFY2(!englishSeconds.match(text).hasMatch(), qPrintable(QStringLiteral("%1 %2").arg(n).arg(text)));
    platform::SetLanguage(platform::Language::Japanese);
    QCOMPARE(modMain::GetMessage(5223), QStringLiteral("インターバルトレンド間隔 (秒)"));
    QCOMPARE(modMain::GetMessage(5612), QStringLiteral("インターバル時間 (秒)"));
    QCOMPARE(modMain::GetMessage(8023), QStringLiteral("LCDバックライト時間(0-60秒)"));
    // The argument takes the place of the marker with nothing added, so "30" must stand directly
    // against 秒 in the result.
    QCOMPARE(modMain::GetMessage(6009, {QStringLiteral("30")}),
             QStringLiteral("本体に清浄空気を流しています。30秒お待ちください"));
    QCOMPARE(modMain::GetMessage(6011, {QStringLiteral("30")}),
             QStringLiteral("本体に校正ガスを流しています。30秒お待ちください"));
    QCOMPARE(modMain::GetMessage(6014, {QStringLiteral("30")}),
             QStringLiteral("校正ガスを停止しました。清浄空気でパージしています。30秒お待ちください"));
}

// Goes through the English numbers and compares each text with its Japanese counterpart. Argument
// markers, "~t" and "|" must agree in number for every text; "~c" may differ, but only for the
// numbers listed at the top.
void tst_StringTable::sameMarkersInBothTables()
{
    const Table en = loggerTexts(platform::Language::English);
    const Table ja = loggerTexts(platform::Language::Japanese);
    // The "$" alternative matches a "~" that ends the text and then captures nothing, so a
    // dangling marker is found as well.
    static const QRegularExpression anyMarker(QStringLiteral("~(.|$)"));
    QSet<int> gains;
    QSet<int> loses;
    for (const auto& [n, enText] : en) {
        // at() throws if the Japanese table lacks the number; numbers() is the test that reports
        // such a gap by its number.
        const QString jaText = ja.at(n);
        const QByteArray where = QByteArray::number(n);
        // Only the markers the tables use, and no "~" at the end.
        for (const QString& text : {enText, jaText}) {
            // An empty capture needs its own check, because contains() is true for an empty string
            // and would let a "~" at the end through. Lower-casing accepts "~C" and "~T" along
            // with "~c" and "~t".
            for (const auto& m : anyMarker.globalMatch(text))
                QVERIFY2(QStringLiteral("1234ct").contains(m.captured(1).toLower()) && !m.captured(1).isEmpty(),
                         where.constData());
            QVERIFY2(!text.contains(QChar::ReplacementCharacter), where.constData());
        }
        // Word order differs between the languages, so only which arguments are inserted and how
        // often is compared, not where they stand.
        QVERIFY2(argumentMarkers(jaText.toLower()) == argumentMarkers(enText.toLower()), where.constData());
        QVERIFY2(jaText.count(QStringLiteral("~t"), Qt::CaseInsensitive) ==
                     enText.count(QStringLiteral("~t"), Qt::CaseInsensitive),
                 where.constData());
        // Grid headers and file filters are split at "|".
        QVERIFY2(jaText.count(u'|') == enText.count(u'|'), where.constData());
        // Differences are collected instead of failing at once, since some are intended. Only
        // their direction is recorded, so a listed text may differ by one break or by several.
        const auto enBreaks = enText.count(QStringLiteral("~c"), Qt::CaseInsensitive);
        const auto jaBreaks = jaText.count(QStringLiteral("~c"), Qt::CaseInsensitive);
        if (jaBreaks > enBreaks)
            gains << n;
        else if (jaBreaks < enBreaks)
            loses << n;
    }
    // Exact equality works both ways: a new difference fails, and so does a listed number whose
    // texts have come to agree.
    QCOMPARE(gains, kJapaneseGainsBreak);
    QCOMPARE(loses, kJapaneseLosesBreak);
}

void tst_StringTable::languageText_data()
{
    QTest::addColumn<platform::Language>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << platform::Language::English << "EN"
                             << "frmMain_Msgbox";
    // Text 101 differs between the languages and so shows which table answered. The title is the
    // same in both.
    QTest::newRow("Japanese") << platform::Language::Japanese << "JP"
                              << "frmMain_Msgbox";
}

void tst_StringTable::languageText()
{
    QFETCH(platform::Language, language);
    QFETCH(QString, code);
    QFETCH(QString, title);
    platform::SetLanguage(language);
    QCOMPARE(platform::CurrentLanguage(), language);
    QCOMPARE(modMain::GetMessage(101), code);
    QCOMPARE(modMain::GetMessage(5300), title);
    // Only the end of the text is compared, so the row needs no wording for each language. The
    // integer 3 must appear as "3" inside the parentheses.
    QCOMPARE(modMain::GetMessage(5412, {3}).right(3), QStringLiteral("(3)"));
}

void tst_StringTable::languageForLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<platform::Language>("language");
    // The rows cover Japanese with and without a territory, and several other locales, "C" among
    // them, which must all give English.
    QTest::newRow("ja_JP") << "ja_JP" << platform::Language::Japanese;
    QTest::newRow("ja") << "ja" << platform::Language::Japanese;
    QTest::newRow("en_US") << "en_US" << platform::Language::English;
    QTest::newRow("de_DE") << "de_DE" << platform::Language::English;
    QTest::newRow("zh_CN") << "zh_CN" << platform::Language::English;
    QTest::newRow("C") << "C" << platform::Language::English;
}

void tst_StringTable::languageForLocale()
{
    QFETCH(QString, locale);
    QFETCH(platform::Language, language);
    QCOMPARE(platform::LanguageForLocale(QLocale(locale)), language);
}

// The language is read in a separate process, so nothing this process has already set or read can
// influence it. The child runs probeSystemLanguage() and compares text 101 with the code passed to
// it, "JP" or "EN".
void tst_StringTable::systemLanguageFromEnvironment()
{
    // A child of this test reads the system language as a freshly started program would.
    for (const auto& [lang, expected] : {std::pair{"ja_JP.UTF-8", "JP"}, std::pair{"en_GB.UTF-8", "EN"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables can take precedence over LANG. If the calling environment had LC_ALL
        // set, for instance, it would decide the language and both rounds would see the same one.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        env.insert(QStringLiteral("NIVORA_LANGUAGE_PROBE"), QString::fromLatin1(expected));
        QProcess child;
        child.setProcessEnvironment(env);
        // Starts this same test program. A function name as argument makes Qt Test run only that
        // function, so the child does not start children of its own.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probeSystemLanguage")});
        // False after 60 seconds, and also if the child could not be started.
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
        // The exit code is not enough: a skipped test also ends with 0. If the expected code did
        // not reach the child, the probe would skip itself, and only this PASS line tells the two
        // apart.
        QVERIFY2(out.contains("PASS   : tst_StringTable::probeSystemLanguage()"), out.constData());
    }
}

void tst_StringTable::missingNumber()
{
    platform::SetLanguage(platform::Language::Japanese);
    QTest::ignoreMessage(QtWarningMsg, "String table (Japanese): no text 5010");
    // Starts as true, so the false checked below can only have been written by the call.
    bool found = true;
    QCOMPARE(platform::StringTableText(5010, &found), QString());
    QVERIFY(!found);
    QTest::ignoreMessage(QtWarningMsg, "String table (Japanese): no text 32767");
    // Arguments given for a missing number do not turn up in the result; it stays empty.
    QCOMPARE(modMain::GetMessage(32767, {"x"}), QString());
    // 9100 is in the Japanese table only.
    QVERIFY(!modMain::GetMessage(9100).isEmpty());
    platform::SetLanguage(platform::Language::English);
    QTest::ignoreMessage(QtWarningMsg, "String table (English): no text 9100");
    QCOMPARE(modMain::GetMessage(9100), QString());
}

// The texts that name a setting or a command, with the logger's names: in Japanese no blank stands between
// an inserted name and the Japanese text around it.
void tst_StringTable::noBlankAroundNamesInJapanese()
{
    modMain::UseLoggerStringTable();
    platform::SetLanguage(platform::Language::Japanese);
    // Counts the names the check came across. A check that met none would find no faults either,
    // so the count is tested as well, against a minimum that grows with the number of setting
    // items.
    int named = 0;
    const QStringList faults = namedtexts::BlanksAroundNames(modMain::LoggerStringTableJa(), &named);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The walk met the names: every item's refusals name it.
    QVERIFY2(named > int(SettingItems::All().size()) * 4, qPrintable(QString::number(named)));
}

// Every Japanese text the logger shows that inserts something (a name, a number, a file): no blank between
// the insert and the Japanese text around it.
void tst_StringTable::noBlankAroundInsertsInJapanese()
{
    // Guards against an empty pass in the same way, here with a fixed minimum of more than 200
    // inserts.
    int inserts = 0;
    const QStringList faults =
        namedtexts::BlanksAroundInserts(modMain::LoggerStringTableJa(), messages::SharedStringTableJa(), &inserts);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(inserts > 200, qPrintable(QString::number(inserts)));
}

// The order and auto-calibration refusals name warning, alarm and the OXY alarm type as the grid does.
void tst_StringTable::oneWordForWarningAndAlarm()
{
    modMain::UseLoggerStringTable();
    platform::SetLanguage(platform::Language::Japanese);
    // The check takes no arguments, so the table and the language have to be set beforehand.
    const QStringList faults = namedtexts::OtherWordsForWarningAndAlarm();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// A Japanese text joins its reason or detail with "："; the sampling period on a graph is a label.
void tst_StringTable::fullWidthColonBeforeAReasonInJapanese()
{
    int joined = 0;
    // 5603 is handed over as the exception. The count of joined texts must exceed 60, so the check
    // cannot succeed merely by finding nothing to examine.
    const QStringList faults = namedtexts::HalfWidthColonsInJapanese(modMain::LoggerStringTableJa(),
                                                                     messages::SharedStringTableJa(), {5603}, &joined);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(joined > 60, qPrintable(QString::number(joined)));
}

// A Japanese text quotes a value with 「」, never with ASCII or typographic quotes.
void tst_StringTable::japaneseQuotes()
{
    int quoted = 0;
    const QStringList faults =
        namedtexts::OtherQuotesInJapanese({modMain::LoggerStringTableJa(), messages::SharedStringTableJa()}, &quoted);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(quoted > 20, qPrintable(QString::number(quoted)));
}

// The auto-calibration value's checks name it as its column does, in both languages.
void tst_StringTable::oneWordForAutoCal()
{
    modMain::UseLoggerStringTable();
    // The name is checked against the column in each language separately, so the language is set
    // before each call.
    for (const platform::Language language : {platform::Language::English, platform::Language::Japanese}) {
        platform::SetLanguage(language);
        const QStringList faults = namedtexts::OtherWordsForAutoCal();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
}

// The shared texts that quote a value, name the auto-calibration value or tell of a held-up PC, word for word.
void tst_StringTable::mendedTexts_data()
{
    QTest::addColumn<platform::Language>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    using L = platform::Language;
    QTest::newRow("file name suffix") << L::Japanese << 30300 << QVariantList{"a/b"}
                                      << QStringLiteral(
                                             "ファイル名の接尾語「a/b」にファイル名に使えない文字があります。");
    QTest::newRow("statement not prepared")
        << L::Japanese << 30394 << QVariantList{"SELECT 1"} << QStringLiteral("SQL文「SELECT 1」を準備できません:");
    QTest::newRow("statement failed") << L::Japanese << 30395 << QVariantList{"SELECT 1"}
                                      << QStringLiteral("SQL文「SELECT 1」が失敗しました:");
    QTest::newRow("listing line") << L::Japanese << 30636 << QVariantList{"0100", "ZZ"}
                                  << QStringLiteral("リスト行を受け付けません：アドレス0100、データ「ZZ」。");
    QTest::newRow("listing command") << L::Japanese << 30642 << QVariantList{"r1"}
                                     << QStringLiteral("リストコマンド「r1」は受け付けません：英大文字2文字です。");
    QTest::newRow("identity characters")
        << L::Japanese << 30755 << QVariantList{QStringLiteral("ユーザーID"), 16}
        << QStringLiteral("ユーザーIDは使えません。英字 A-Z、数字、空白、「*」、「-」を16文字以内で入力してください");
    // The arguments are the value, the gas and the warning point, in that order. The English text
    // shows "15" before the gas and the Japanese text shows it after, so this row and the next
    // would reveal markers that were swapped in one language.
    QTest::newRow("auto-cal against the warning")
        << L::Japanese << 30903 << QVariantList{"15", "CO(100ppm)", "20"}
        << QStringLiteral("CO(100ppm)の自動校正「15」がガスに合いません（注意は「20」）");
    QTest::newRow("auto-cal against the warning, English")
        << L::English << 30903 << QVariantList{"15", "CO(100ppm)", "20"}
        << QStringLiteral("Auto Cal. \"15\" of CO(100ppm) does not suit the gas (its warning point is \"20\")");
    QTest::newRow("held up before a frame")
        << L::Japanese << 31137 << QVariantList{"x"}
        << QStringLiteral("本体の確認中にパソコンが何度も止まったため、送信しませんでした。x");
    QTest::newRow("held up before a frame, English")
        << L::English << 31137 << QVariantList{"x"}
        << QStringLiteral(
               "A frame was not sent: the PC was held up again and again while it made sure of the detector. x");
    QTest::newRow("held up in a check")
        << L::Japanese << 31139 << QVariantList{}
        << QStringLiteral("本体の確認中にパソコンが何度も止まったため、確認を終えられませんでした。"
                          "本体はすべてに応答していたかもしれません。");
}

void tst_StringTable::mendedTexts()
{
    QFETCH(platform::Language, language);
    QFETCH(int, number);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    // The tables are registered here too, so a row also works when it is run on its own.
    modMain::UseLoggerStringTable();
    platform::SetLanguage(language);
    QCOMPARE(modMain::GetMessage(number, args), expected);
}

// Texts a user met, word for word.
void tst_StringTable::commandTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using Ending = uclNvif::Ending;
    modMain::UseLoggerStringTable();
    platform::SetLanguage(platform::Language::Japanese);
    // Only the setting that stopped the write and the ending are filled in; the other fields keep
    // their defaults. The expected text says that nothing was written.
    uclNvif::WriteReport refused;
    refused.Stopped = SettingItem::Warning;
    refused.End = Ending::Refused;
    QTest::newRow("warning refused") << CommandStops::WriteText(refused)
                                     << QStringLiteral("本体が注意（A1,W）を受け付けませんでした。何も書き込んでいません。");
    QTest::newRow("power off refused")
        << CommandStops::CommandText(CommandStops::Command::PowerOff, {"RO,W", Ending::Refused, 1})
        << QStringLiteral("本体が電源オフ（RO,W）を受け付けませんでした。本体の電源は入ったままです。");
    // The data page's deletion: the word for a folder as its other texts write it, a log's name in 「」.
    QTest::newRow("folder deletion question")
        << modMain::GetMessage(5339) << QStringLiteral("フォルダー内のデータを削除します。\r\nよろしいですか？");
    QTest::newRow("folder deletion title") << modMain::GetMessage(5340) << QStringLiteral("フォルダー内のデータの削除");
    QTest::newRow("damaged folder id")
        << modMain::GetMessage(30691, {QStringLiteral("iv01")})
        << QStringLiteral("保存済みのログ「iv01」は壊れています。フォルダーIDにフォルダー名に使えない文字があるため、"
                          "トレンドファイルは読み込みも削除もしません。");
    QTest::newRow("folder id outside")
        << modMain::GetMessage(30671, {QStringLiteral("iv01"), QStringLiteral("../23"), QStringLiteral("/data")})
        << QStringLiteral("保存済みのログ「iv01」（フォルダー「../23」）のトレンドファイルはデータフォルダー/dataの外になる"
                          "ため、読み込みも削除もしません。");
    QTest::newRow("one more refused log")
        << modMain::GetMessage(30694)
        << QStringLiteral("このほかに1件の保存済みのログについても、トレンドファイルの読み込みと削除を行いません。"
                          "このログはシリアルログに記録されています。");
    // A stop joins its reason with the full-width colon.
    QTest::newRow("frame not written")
        << modMain::GetMessage(30302, {QStringLiteral("RC,W")}) << QStringLiteral("フレームを送信できませんでした：RC,W。");
    // 2100/01/01 is the first day after the range the text names, 2000 to 2099. The row checks
    // only the wording, since GetMessage() just inserts the date it is given.
    QTest::newRow("clock outside the years")
        << modMain::GetMessage(30305, {QStringLiteral("2100/01/01")})
        << QStringLiteral("書き込みません：時刻2100/01/01は本体が保持できる2000年～2099年の範囲外です。");
    // "10x1" has the right length of four but contains a character other than 0 and 1, so the text
    // has to name both conditions.
    QTest::newRow("gas flags") << modMain::GetMessage(30309, {QStringLiteral("10x1")})
                               << QStringLiteral("送信しません：ガスフラグ「10x1」が0または1の4文字ではありません。");
    // The blank in the expected text stands between two inserts, not between an insert and
    // Japanese text.
    QTest::newRow("not written") << modMain::GetMessage(30312, {QStringLiteral("a"), QStringLiteral("b")})
                                 << QStringLiteral("書き込みません：a b");
    QTest::newRow("data folder")
        << modMain::GetMessage(30772, {QStringLiteral("/data"), QStringLiteral("x")})
        << QStringLiteral("データフォルダー/dataに書き込めません：x");
    QTest::newRow("print folder")
        << modMain::GetMessage(30778, {QStringLiteral("/print"), QStringLiteral("x")})
        << QStringLiteral("印刷フォルダー/printを使用できません：x");
    QTest::newRow("sensor change line")
        << modMain::GetMessage(30804, {1, QStringLiteral("CO"), QStringLiteral("H2S")})
        << QStringLiteral("チャンネル1：COがH2Sになります");
    QTest::newRow("unsent write") << modMain::GetMessage(30809, {QStringLiteral("x")})
                                  << QStringLiteral("接続が切れた本体あての書き込みは送信しませんでした：x");
    // The count is an argument here, while 30694 above is a separate text for exactly one log,
    // with the 1 written into it and a different last sentence.
    QTest::newRow("more refused logs")
        << modMain::GetMessage(30693, {2})
        << QStringLiteral("このほかに2件の保存済みのログについても、トレンドファイルの読み込みと削除を行いません。"
                          "各ログはシリアルログに記録されています。");
    // The rows already hold finished strings, so the language can be released before any of them
    // runs.
    platform::SetLanguage(std::nullopt);
}

void tst_StringTable::commandTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Does its work only in the child process started by systemLanguageFromEnvironment(). In an
// ordinary run the variable is not set and the test skips itself.
void tst_StringTable::probeSystemLanguage()
{
    const QString expected = qEnvironmentVariable("NIVORA_LANGUAGE_PROBE");
    if (expected.isEmpty())
        QSKIP("runs only as the child of systemLanguageFromEnvironment");
    // No SetLanguage() call belongs here: the text must come from the language found in the
    // environment, and a forced one would make the comparison meaningless.
    modMain::UseLoggerStringTable();
    QCOMPARE(modMain::GetMessage(101), expected);
}

// The tests need no window system, so a core application is enough. It is still required, because
// applicationFilePath() in systemLanguageFromEnvironment() depends on an application object.
QTEST_GUILESS_MAIN(tst_StringTable)
#include "tst_StringTable.moc"
