// The Log Browse page without the main window, on a stored database: what it asks of the window through its
// host, and the connected detector's gases it starts its graph with.
#include "tests/logger/browse/StoredPageRig.h"
#include "tests/logger/pagelogic/ConnectedDetector.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "logger/browse/BrowsePage.h"
#include "logger/core/LoggerSession.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

struct Page : StoredPageRig
{
    ConnectedDetector connected{app};
    RecordingBrowseHost browseHost;
    QGroupBox browseFrame;
    QWidget opening; // the Data page's "View Data" in the window
    BrowsePage browse{&browseFrame, host, app, session, browseHost, connected.detector, opening};
};

} // namespace

class tst_BrowsePageWithoutWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    // Opening a log shows the Log Browse page through the window, its graph boxes set as the connected
    // detector's gases are; "Return" goes back through the window.
    void browsePageAsksTheWindow()
    {
        Page p;
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            p.connected.detector.Current().setGasEnabled(g, g != 1);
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

QTEST_MAIN(tst_BrowsePageWithoutWindow)
#include "tst_BrowsePageWithoutWindow.moc"
