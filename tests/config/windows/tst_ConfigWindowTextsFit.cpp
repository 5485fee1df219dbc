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

#include <optional>

namespace {

// The window in the language given, shown (at size, where one is given) with its settings page, no detector
// on the line, and boxes answered.
struct ShownWindow
{
    explicit ShownWindow(bool japanese, const QSize& size = {})
    {
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        app.AppFolder = dir.path();
        w.emplace(app, session);
        w->show();
        if (size.isValid())
            w->resize(size);
        w->Link().setStatus(uclNvif::StatusIdle);
        w->ShowSettings();
    }

    platform::ScopedMessageBoxHandler handler{[](const platform::MsgRequest&) { return platform::MsgResult::Ok; }};
    QTemporaryDir dir;
    config::ConfigContext app;
    config::ConfigSession session;
    std::optional<config::frmMain> w;
};

// The captions of the window's shown buttons, labels and frames in the language given, by control name.
QMap<QString, QString> Captions(bool japanese)
{
    ShownWindow shown(japanese);
    const config::frmMain& w = *shown.w;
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
        const ShownWindow shown(japanese, QSize(776, 550));
        textsfit::Settle();
        const auto* grid = shown.w->findChild<platform::Grid*>(QStringLiteral("vfgOption"));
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
