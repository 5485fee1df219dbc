// The configuration program's string tables: every number its code asks for is in both languages with
// the same markers, its title is its own, its texts take precedence over the shared ones, and the names
// its Japanese texts insert stand without blanks around them.
#include "tests/common/NamedTexts.h"

#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "messages/SharedStringTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace {

using Table = std::map<int, QString>;

Table ToMap(std::span<const platform::StringTableEntry> entries)
{
    Table t;
    for (const auto& e : entries)
        t.emplace(e.number, QString::fromUtf8(e.text));
    return t;
}

// The argument and tab markers of a text. Line breaks may differ: a Japanese text breaks its line where
// the English one runs on ("Update Ready?" against two lines).
QStringList Markers(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("~[0-9tT]"));
    QStringList found;
    for (const auto& m : re.globalMatch(text))
        found << m.captured().toLower();
    found.sort();
    return found;
}

// Every text number the configuration program's sources ask for.
QSet<int> NumbersUsed()
{
    QSet<int> numbers;
    static const QRegularExpression call(QStringLiteral("GetMessage\\((\\d+)"));
    QDirIterator it(QStringLiteral(NIVORA_SOURCE_DIR "/config"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (const auto& m : call.globalMatch(source))
            numbers.insert(m.captured(1).toInt());
        if (source.contains(QLatin1String("AppTitle()")))
            numbers.insert(5011);
    }
    return numbers;
}

} // namespace

class tst_ConfigStringTable : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::SetLanguage(std::nullopt); }

    void everyNumberInBothTables()
    {
        const Table en = ToMap(config::ConfigStringTableEn());
        const Table ja = ToMap(config::ConfigStringTableJa());
        QCOMPARE(en.size(), config::ConfigStringTableEn().size()); // no number twice
        QCOMPARE(ja.size(), config::ConfigStringTableJa().size());
        const QSet<int> used = NumbersUsed();
        QVERIFY(used.contains(99) && used.contains(7101) && used.contains(101));
        // A number this program's tables lack is read from the shared code's own texts.
        Table enRead = ToMap(messages::SharedStringTableEn());
        Table jaRead = ToMap(messages::SharedStringTableJa());
        for (const auto& [n, text] : en)
            enRead[n] = text;
        for (const auto& [n, text] : ja)
            jaRead[n] = text;
        for (const int n : used) {
            QVERIFY2(enRead.count(n) && jaRead.count(n), qPrintable(QString::number(n)));
            QVERIFY2(!enRead.at(n).isEmpty() && !jaRead.at(n).isEmpty(), qPrintable(QString::number(n)));
            QCOMPARE(Markers(jaRead.at(n)), Markers(enRead.at(n)));
        }
        for (const auto& [n, text] : en)
            QVERIFY2(ja.count(n), qPrintable(QString::number(n)));
        for (const auto& [n, text] : ja)
            QVERIFY2(en.count(n), qPrintable(QString::number(n)));
    }

    void registeredTexts_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("language EN") << false << 101 << "EN";
        QTest::newRow("language JP") << true << 101 << "JP";
        QTest::newRow("own title") << false << 5011 << "Nivora - Setup Program for User";
        QTest::newRow("own title, Japanese") << true << 5011 << QStringLiteral("Nivora 設定ﾌﾟﾛｸﾞﾗﾑ for User");
        QTest::newRow("own exit question over the logger's")
            << true << 5373 << QStringLiteral("ﾌﾟﾛｸﾞﾗﾑを終了してよろしいですか？");
        QTest::newRow("own wrong-code text over the logger's")
            << true << 7101 << QStringLiteral("ﾊﾟｽﾜｰﾄﾞが合いません。");
        QTest::newRow("a text the link shares") << false << 5552 << "W : ~1";
        // Values quoted with 「」, the auto-calibration value named as its column.
        QTest::newRow("no hexadecimal number") << true << 30383 << QStringLiteral("「~1」は4桁の16進数ではありません");
        QTest::newRow("no gas definition") << true << 30384 << QStringLiteral("「~1」はガス定義ではありません");
        QTest::newRow("identity characters")
            << true << 30703
            << QStringLiteral(
                   "~1：「~2」は使えません。英字 A-Z、数字、空白、「*」、「-」を~3文字以内で入力してください。");
        QTest::newRow("no alarm point")
            << true << 30750
            << QStringLiteral("「~1」は警報点ではありません。0 以上の数値か、無しを表す「*****」にしてください");
        QTest::newRow("auto-cal against the warning")
            << false << 30903 << "Auto Cal. \"~1\" of ~2 does not suit the gas (its warning point is \"~3\")";
    }

    void registeredTexts()
    {
        QFETCH(bool, japanese);
        QFETCH(int, number);
        QFETCH(QString, text);
        config::UseStringTables();
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        QCOMPARE(platform::StringTableText(number), text);
    }

    // The texts that name a setting or a command, with this program's names: in Japanese no blank stands
    // between an inserted name and the Japanese text around it.
    void noBlankAroundNamesInJapanese()
    {
        config::UseStringTables();
        platform::SetLanguage(platform::Language::Japanese);
        int named = 0;
        const QStringList faults = namedtexts::BlanksAroundNames(config::ConfigStringTableJa(), &named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(named > int(SettingItems::All().size()) * 4, qPrintable(QString::number(named)));
    }

    // Every Japanese text this program shows that inserts something (a name, a number, a file): no blank
    // between the insert and the Japanese text around it.
    void noBlankAroundInsertsInJapanese()
    {
        int inserts = 0;
        const QStringList faults =
            namedtexts::BlanksAroundInserts(config::ConfigStringTableJa(), messages::SharedStringTableJa(), &inserts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(inserts > 120, qPrintable(QString::number(inserts)));
    }

    // A Japanese text joins its reason or detail with "：".
    void fullWidthColonBeforeAReasonInJapanese()
    {
        int joined = 0;
        const QStringList faults = namedtexts::HalfWidthColonsInJapanese(config::ConfigStringTableJa(),
                                                                         messages::SharedStringTableJa(), {}, &joined);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(joined > 40, qPrintable(QString::number(joined)));
    }

    // A Japanese text quotes a value with 「」, never with ASCII or typographic quotes.
    void japaneseQuotes()
    {
        int quoted = 0;
        const QStringList faults = namedtexts::OtherQuotesInJapanese(
            {config::ConfigStringTableJa(), messages::SharedStringTableJa()}, &quoted);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(quoted > 25, qPrintable(QString::number(quoted)));
    }

    // The auto-calibration value's checks name it as its column does, in both languages.
    void oneWordForAutoCal()
    {
        config::UseStringTables();
        for (const platform::Language language : {platform::Language::English, platform::Language::Japanese}) {
            platform::SetLanguage(language);
            const QStringList faults = namedtexts::OtherWordsForAutoCal();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    // The order and auto-calibration refusals name warning, alarm and the OXY alarm type as the grid does.
    void oneWordForWarningAndAlarm()
    {
        config::UseStringTables();
        platform::SetLanguage(platform::Language::Japanese);
        const QStringList faults = namedtexts::OtherWordsForWarningAndAlarm();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Where this program's Japanese table holds a number the shared Japanese table holds too, its text is
    // Japanese as well: the English one there would stand in front of the shared Japanese (a serial-log line in
    // English in a Japanese session).
    void noEnglishOverSharedJapanese()
    {
        const Table en = ToMap(config::ConfigStringTableEn());
        const Table ja = ToMap(config::ConfigStringTableJa());
        const Table sharedEn = ToMap(messages::SharedStringTableEn());
        const Table sharedJa = ToMap(messages::SharedStringTableJa());
        QStringList shadows;
        for (const auto& [n, text] : ja) {
            const auto shared = sharedJa.find(n);
            if (shared != sharedJa.end() && shared->second != sharedEn.at(n) && en.count(n) && text == en.at(n))
                shadows << QString::number(n);
        }
        QCOMPARE(shadows, QStringList{});
    }

    // The logger's own texts are not this program's.
    void loggerTextsStayOut()
    {
        config::UseStringTables();
        platform::SetLanguage(platform::Language::English);
        QTest::ignoreMessage(QtWarningMsg, "String table (English): no text 5343");
        bool found = true;
        QCOMPARE(platform::StringTableText(5343, &found), QString());
        QVERIFY(!found);
    }
};

QTEST_GUILESS_MAIN(tst_ConfigStringTable)
#include "tst_ConfigStringTable.moc"
