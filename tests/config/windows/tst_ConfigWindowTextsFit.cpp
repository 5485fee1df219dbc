// The configuration program's window at its design size, in both languages: the settings grid shows
// every cell text whole and every gas row without a scroll bar.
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

#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_MAIN(tst_ConfigWindowTextsFit)
#include "tst_ConfigWindowTextsFit.moc"
