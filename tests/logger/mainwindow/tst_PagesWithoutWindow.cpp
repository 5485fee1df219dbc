// The Data page without the main window, on a stored database: what it asks of the window through its host.
// The Log Browse page's counterpart lies with the page's tests.
#include "tests/logger/browse/PageHosts.h"
#include "tests/logger/mainwindow/RecordingHosts.h"
#include "tests/logger/pagelogic/DataPageFixture.h"

#include "common/AppContext.h"
#include "logger/mainwindow/DataPage.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Pages
{
    DataPageFixture db;
    AppContext app = [this] {
        AppContext a;
        a.DatabasePath = db.DatabasePath;
        a.DataFolder = db.DataFolder;
        return a;
    }();
    LoggerSession session;
    RecordingPageHost host;
    RecordingDataHost dataHost;
    QGroupBox dataFrame;
    DataPage data{&dataFrame, host, app, session, dataHost};
    QList<platform::MsgRequest> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MsgRequest& r) {
        boxes << r;
        return platform::MsgResult::Ok;
    }};
};

} // namespace

class tst_PagesWithoutWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    // A grouping box rebuilds the tree with the window's menu locked meanwhile; the stored detector of the
    // chosen log is the window's to show, and nothing is asked without a chosen log.
    void dataPageAsksTheWindow()
    {
        Pages p;
        p.data.chkLog[0]->setChecked(true);
        p.data.chkLog_Click(0);
        QCOMPARE(p.dataHost.menu, (QList<bool>{false, true}));
        QVERIFY(p.data.tvwLog->topLevelItemCount() > 0);

        p.data.cmdLogInst_Click();
        QVERIFY(p.dataHost.stored.isEmpty());
        QCOMPARE(p.boxes.size(), 1);

        QVERIFY(p.data.lvwLog->topLevelItemCount() > 0);
        p.data.lvwLog->setCurrentItem(p.data.lvwLog->topLevelItem(0));
        p.data.setSelectedLog(1, 12);
        p.data.cmdLogInst_Click();
        QCOMPARE(p.dataHost.stored, QList<qint64>{12});
    }
};

QTEST_MAIN(tst_PagesWithoutWindow)
#include "tst_PagesWithoutWindow.moc"
