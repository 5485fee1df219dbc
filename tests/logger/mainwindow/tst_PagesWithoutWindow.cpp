// The logger's pages without the main window. The Data page on a stored database: what it asks of the window
// through its host (the Log Browse page's counterpart lies with the page's tests). Every page and the
// download controller on the simulator: a read and a power-off reach the pages through the detector model
// alone.
#include "tests/logger/browse/StoredPageRig.h"
#include "tests/logger/mainwindow/PagesRig.h"
#include "tests/logger/mainwindow/RecordingHosts.h"
#include "tests/logger/pagelogic/DataPageFixture.h"

#include "common/AppContext.h"
#include "logger/mainwindow/DataPage.h"
#include "platform/StringTable.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Pages : StoredPageRig
{
    RecordingDataHost dataHost;
    QGroupBox dataFrame;
    uclNvif link;
    DataPage data{&dataFrame, host, app, session, dataHost, link};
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

    // A read fills the Download page's identity, the Instruments page and the Option page through the model
    // alone. A power-off the detector takes clears the model, which tells the same pages, before the window
    // is asked to start afresh; one it does not answer leaves the window alone, and the controller opens the
    // port again and lights its lamp.
    void readAndPowerOffReachThePages_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("the detector takes the power-off") << true;
        QTest::newRow("the detector does not answer it") << false;
    }

    void readAndPowerOffReachThePages()
    {
        QFETCH(bool, answered);
        PagesRig t;
        QVERIFY(t.Open());
        t.link.setPowerOffTicks(1);
        QLabel* serial = t.DownloadControl<QLabel>(QStringLiteral("lblStatus(5)"));
        platform::LampShape* portLamp = t.DownloadControl<platform::LampShape>(QStringLiteral("shpStatus(0)"));
        QVERIFY(serial && portLamp);

        t.downloads.cmdDown_Click(1);
        const QString serialNo = t.detector.Current().SerialNo();
        QVERIFY(t.detector.DetectorRead() && !serialNo.isEmpty());
        QCOMPARE(serial->text(), serialNo);
        QCOMPARE(t.instruments.ShownMode(), InstrumentsPage::Mode::Connected);
        QCOMPARE(t.instruments.lblInst[3]->text(), serialNo);
        QCOMPARE(t.options.txtOption[0]->text(), serialNo);

        if (!answered)
            QVERIFY(t.d.a.Control(QStringLiteral("mute RO,W")));
        t.page.SetLamp(0, DownloadPage::kLampGrey);
        t.window.calls.clear();
        // What the window had been asked when the model told its change.
        QList<QStringList> toldAfter;
        QObject::connect(&t.detector, &LoggerDetector::Changed, &t.detector,
                         [&] { toldAfter << t.window.calls; });
        t.downloads.cmdDown_Click(4);

        if (answered) {
            QCOMPARE(toldAfter, (QList<QStringList>{{QStringLiteral("LockOptionMenu"), QStringLiteral("LockExit 1")}}));
            QCOMPARE(t.window.calls.count(QStringLiteral("RestartAfterPowerOff")), 1);
            QVERIFY(!t.detector.DetectorRead());
            QCOMPARE(t.detector.Current().CommFlags(), qint16(0));
            QCOMPARE(serial->text(), QString());
            QCOMPARE(t.instruments.ShownMode(), InstrumentsPage::Mode::NotConnected);
            QCOMPARE(t.instruments.lblInst[3]->text(), QString());
            QCOMPARE(t.options.txtOption[0]->text(), QString());
            // The port stays released until the window's fresh start opens it.
            QVERIFY(!t.link.PortOpen());
        } else {
            QVERIFY(toldAfter.isEmpty());
            QCOMPARE(t.window.calls.count(QStringLiteral("RestartAfterPowerOff")), 0);
            QVERIFY(t.link.PortOpen());
            QCOMPARE(portLamp->FillColor(), QColor(0, 255, 0));
        }
        QCOMPARE(t.window.calls.last(), QStringLiteral("LockExit 0"));
    }
};

QTEST_MAIN(tst_PagesWithoutWindow)
#include "tst_PagesWithoutWindow.moc"
