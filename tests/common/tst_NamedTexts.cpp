// The logger's texts that name a setting or a command: in Japanese no blank stands between an inserted name
// and the Japanese text around it.
#include "tests/common/NamedTexts.h"

#include "logger/core/StringTable.h"

#include <QTest>

class tst_NamedTexts : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void noBlankAroundNamesInJapanese()
    {
        platform::SetLanguage(platform::Language::Japanese);
        int named = 0;
        const QStringList faults = namedtexts::BlanksAroundNames(modMain::LoggerStringTableJa(), &named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk met the names: every item's refusals name it.
        QVERIFY2(named > int(SettingItems::All().size()) * 4, qPrintable(QString::number(named)));
    }

    // The texts a user met, word for word.
    void commandTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using Ending = uclNvif::Ending;
        platform::SetLanguage(platform::Language::Japanese);
        uclNvif::WriteReport refused;
        refused.Stopped = SettingItem::Warning;
        refused.End = Ending::Refused;
        QTest::newRow("warning refused") << CommandStops::WriteText(refused)
                                         << QStringLiteral("本体が注意 (A1,W) を受け付けませんでした。何も書き込んでいません。");
        QTest::newRow("power off refused")
            << CommandStops::CommandText(CommandStops::Command::PowerOff, {"RO,W", Ending::Refused, 1})
            << QStringLiteral("本体が電源オフ (RO,W) を受け付けませんでした。本体の電源は入ったままです。");
        platform::SetLanguage(platform::Language::English);
    }
    void commandTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(tst_NamedTexts)
#include "tst_NamedTexts.moc"
