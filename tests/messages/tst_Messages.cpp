// Message texts below the logger: the shared link texts are there without any program table, a program's
// table comes first, and a number nobody holds is an empty text with a warning.
#include "messages/Messages.h"
#include "messages/SharedStringTable.h"
#include "platform/StringTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every text number the link's and the model's sources name: as GetMessage's argument, as the two sides of
// a choice in its argument, or assigned to a variable named message.
QSet<int> NumbersUsedBelowTheLogger()
{
    static const QRegularExpression call(QStringLiteral("GetMessage\\((\\d+)"));
    static const QRegularExpression choice(QStringLiteral("GetMessage\\([^,)]*\\? (\\d+) : (\\d+)"));
    static const QRegularExpression chosen(QStringLiteral("message = (\\d{4,5});"));
    QSet<int> numbers;
    for (const char* folder : {"/link", "/instrument"}) {
        QDirIterator it(QStringLiteral(NIVORA_SOURCE_DIR) + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(f.readAll());
            for (const QRegularExpression* re : {&call, &choice, &chosen}) {
                for (const auto& m : re->globalMatch(source)) {
                    for (int i = 1; i <= re->captureCount(); ++i) {
                        if (!m.captured(i).isEmpty())
                            numbers.insert(m.captured(i).toInt());
                    }
                }
            }
        }
    }
    return numbers;
}

// A program's own table that also holds one of the shared numbers.
constexpr platform::StringTableEntry kProgramEn[] = {{101, "EN"}, {5552, "Sent ~1"}};
constexpr platform::StringTableEntry kProgramJa[] = {{101, "JP"}};

} // namespace

class tst_Messages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::SetLanguage(std::nullopt); }

    // In this order: nothing is registered when the first runs.
    void sharedTextsWithoutProgramTables_data();
    void sharedTextsWithoutProgramTables();
    void programTableComesFirst();
    void everyNumberBelowTheLoggerIsShared();
};

void tst_Messages::sharedTextsWithoutProgramTables_data()
{
    QTest::addColumn<platform::Language>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    using L = platform::Language;
    QTest::newRow("sent frame") << L::English << 5552 << QVariantList{"RC,R,"} << "W : RC,R,";
    QTest::newRow("dump finished") << L::English << 5570 << QVariantList{"t", "3"}
                                   << "--- Dump List Download Finished. ---(t[Time = 3])\r\n";
    QTest::newRow("converter box") << L::English << 20014 << QVariantList{}
                                   << "More than one USB Serial Converter is connected";
    QTest::newRow("Japanese") << L::Japanese << 5550 << QVariantList{"t"} << "Nivora ...接続しました。 日時 = t";
    // A skipped password line: the built-in password is in force, in both languages alike.
    const QVariantList skipped{"Nivora.ini", 2, "x"};
    QTest::newRow("password line skipped")
        << L::English << 31000 << skipped
        << "Nivora.ini line 2 skipped: x. It is the password line, so the built-in password is in force.";
    QTest::newRow("password line skipped, Japanese")
        << L::Japanese << 31000 << skipped
        << "Nivora.iniの2行目を読み飛ばしました：x。パスワードの行のため、組み込みのパスワードが有効です。";
}

void tst_Messages::sharedTextsWithoutProgramTables()
{
    QFETCH(platform::Language, language);
    QFETCH(int, number);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QVERIFY(!platform::HasStringTables());
    platform::SetLanguage(language);
    QCOMPARE(modMain::GetMessage(number, args), expected);
}

void tst_Messages::programTableComesFirst()
{
    platform::RegisterStringTables(kProgramEn, kProgramJa);
    platform::SetLanguage(platform::Language::English);
    QCOMPARE(modMain::GetMessage(101), QStringLiteral("EN"));
    QCOMPARE(modMain::GetMessage(5552, {"x"}), QStringLiteral("Sent x"));
    QCOMPARE(modMain::GetMessage(5549, {"x"}), QStringLiteral("R : x"));
    platform::SetLanguage(platform::Language::Japanese);
    QCOMPARE(modMain::GetMessage(5552, {"x"}), QStringLiteral("W : x"));
    QTest::ignoreMessage(QtWarningMsg, "String table (Japanese): no text 99");
    QCOMPARE(modMain::GetMessage(99), QString());
}

// The link and the model find every text they ask for without any program's table.
void tst_Messages::everyNumberBelowTheLoggerIsShared()
{
    QSet<int> en;
    QSet<int> ja;
    for (const auto& e : messages::SharedStringTableEn())
        en.insert(e.number);
    for (const auto& e : messages::SharedStringTableJa())
        ja.insert(e.number);
    QCOMPARE(ja, en);
    const QSet<int> used = NumbersUsedBelowTheLogger();
    QVERIFY(used.contains(5552) && used.contains(5508) && used.contains(5548) && used.contains(20015));
    for (const int n : used)
        QVERIFY2(en.contains(n), qPrintable(QString::number(n)));
}

QTEST_GUILESS_MAIN(tst_Messages)
#include "tst_Messages.moc"
