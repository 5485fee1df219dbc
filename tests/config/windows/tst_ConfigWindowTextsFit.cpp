// The configuration program's window at its design size, in both languages: the settings grid shows
// every cell text whole and every gas row without a scroll bar, and no caption stays English in Japanese.
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "config/windows/frmMain.h"
#include "link/uclNvif.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "tests/platform/widgets/TextsFit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The captions of the window's shown buttons, labels and frames in the language given, by control name.
QMap<QString, QString> Captions(bool japanese)
{
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    platform::ScopedMessageBoxHandler handler([](const platform::MsgRequest&) { return platform::MsgResult::Ok; });
    QTemporaryDir dir;
    config::ConfigContext app;
    app.AppFolder = dir.path();
    config::ConfigSession session;
    config::frmMain w(app, session);
    w.show();
    w.Link().setStatus(uclNvif::StatusIdle);
    w.ShowSettings();
    QMap<QString, QString> captions;
    for (const QWidget* control : w.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&w))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            captions.insert(control->objectName(), button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            captions.insert(control->objectName(), label->text());
        else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
            captions.insert(control->objectName(), frame->title());
    }
    return captions;
}

} // namespace

class tst_ConfigWindowTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { config::UseStringTables(); }
    void cleanup() { platform::SetLanguage(std::nullopt); }

    void settingsGridAtTheDesignSize_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }

    void settingsGridAtTheDesignSize()
    {
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        platform::ScopedMessageBoxHandler handler([](const platform::MsgRequest&) { return platform::MsgResult::Ok; });
        QTemporaryDir dir;
        config::ConfigContext app;
        app.AppFolder = dir.path();
        config::ConfigSession session;
        config::frmMain w(app, session);
        w.show();
        w.resize(776, 550);
        w.Link().setStatus(uclNvif::StatusIdle);
        w.ShowSettings();
        textsfit::Settle();
        const auto* grid = w.findChild<platform::Grid*>(QStringLiteral("vfgOption"));
        QVERIFY(grid);
        QCOMPARE(grid->TextMatrix(5, 0).left(2), QStringLiteral("CO"));
        const QStringList cut = textsfit::CutCells(*grid);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        const QStringList hidden = textsfit::HiddenParts(*grid);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral("; "))));
    }

    // A caption with English words that reads the same in Japanese was left English.
    void noEnglishCaptionInJapanese()
    {
        const QMap<QString, QString> english = Captions(false);
        const QMap<QString, QString> japanese = Captions(true);
        QVERIFY(japanese.contains(QStringLiteral("cmdCompareMaster")));
        static const QRegularExpression word(QStringLiteral("[A-Za-z][a-z]"));
        QStringList left;
        for (auto it = japanese.cbegin(); it != japanese.cend(); ++it) {
            if (it.value() == english.value(it.key()) && it.value().contains(word))
                left << it.key() + QStringLiteral(" '") + it.value() + QLatin1Char('\'');
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(tst_ConfigWindowTextsFit)
#include "tst_ConfigWindowTextsFit.moc"
