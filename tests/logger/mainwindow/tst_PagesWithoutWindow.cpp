// The Data and Log Browse pages without the main window, on a stored database: what they ask of the window
// through their hosts, and the connected detector's gases the Log Browse page starts its graph with.
#include "tests/logger/mainwindow/RecordingHosts.h"
#include "tests/logger/pagelogic/DataPageFixture.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/browse/BrowsePage.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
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
    uclNvif link;
    LoggerDetector detector{link, app.GasLocked};
    LoggerSession session;
    RecordingPageHost host;
    RecordingDataHost dataHost;
    RecordingBrowseHost browseHost;
    QGroupBox dataFrame;
    QGroupBox browseFrame;
    DataPage data{&dataFrame, host, app, session, dataHost};
    BrowsePage browse{&browseFrame, host, app, session, browseHost, detector};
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

    // Opening a log shows the Log Browse page through the window, its graph boxes set as the connected
    // detector's gases are; "Return" goes back through the window.
    void browsePageAsksTheWindow()
    {
        Pages p;
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            p.detector.Current().setGasEnabled(g, g != 1);
        p.browse.cmdDetail_Click(1, 11);
        QVERIFY2(p.boxes.isEmpty(), qPrintable(p.boxes.isEmpty() ? QString() : p.boxes[0].text));
        QCOMPARE(p.browseHost.shown, 1);
        QVERIFY(p.host.layouts > 0);
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            QCOMPARE(p.browse.chkBrowse[size_t(g)]->isChecked(), g != 1);

        p.browse.cmdBrowse[4]->click();
        QCOMPARE(p.browseHost.returned, 1);
        QCOMPARE(p.browseHost.shown, 1);
    }
};

QTEST_MAIN(tst_PagesWithoutWindow)
#include "tst_PagesWithoutWindow.moc"
