// Message texts below the logger: the shared link texts are there without any program table, a program's
// table comes first, and a number nobody holds is an empty text with a warning.
#include "messages/Messages.h"
#include "messages/SharedStringTable.h"
#include "platform/StringTable.h"

#include <QtTest>

namespace {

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

QTEST_GUILESS_MAIN(tst_Messages)
#include "tst_Messages.moc"
