// Qt's own texts follow the program's language: Japanese buttons and dialogs in a Japanese run.
#include "platform/QtTranslations.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QTest>

class tst_QtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void japaneseInstalled();
    void englishNeedsNone();
};

void tst_QtTranslations::cleanup()
{
    platform::SetLanguage(std::nullopt);
}

void tst_QtTranslations::japaneseInstalled()
{
    platform::SetLanguage(platform::Language::Japanese);
    QVERIFY(platform::InstallQtTranslations());
    // The standard buttons and the file dialog read their texts through these contexts.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QVERIFY(QCoreApplication::translate("QFileDialog", "File &name:") != QStringLiteral("File &name:"));
}

void tst_QtTranslations::englishNeedsNone()
{
    platform::SetLanguage(platform::Language::English);
    QVERIFY(!platform::InstallQtTranslations());
}

QTEST_GUILESS_MAIN(tst_QtTranslations)
#include "tst_QtTranslations.moc"
