// Print commands of the main window: what each hands the print window.
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/print/PrintRequest.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include "MainWindowFixture.h"

#include <QPushButton>

namespace {

// Checks what the history page's two print buttons hand to the print service. The window is given
// a service that only records, so each click runs the window's own handling and the test then
// reads the stored requests. One test body runs for both data rows, which pick the grid and the
// button that belong together.
class RecordingService final : public PrintService
{
public:
    QList<PrintRequest> requests;
    void GoPrinter(const PrintRequest& request) override { requests << request; }
};

} // namespace

class tst_frmMainPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }
    void latestLists_data();
    void latestLists();
};

void tst_frmMainPrint::latestLists_data()
{
    QTest::addColumn<bool>("bump");
    QTest::newRow("calibration") << false;
    QTest::newRow("bump test") << true;
}

void tst_frmMainPrint::latestLists()
{
    QFETCH(bool, bump);
    MainWindowFixture f;
    RecordingService service;
    f.window->setPrintService(&service);
    platform::Grid* grid = bump ? f.window->History().vfgBumpHistory : f.window->History().vfgHistory;
    QPushButton* button = bump ? f.window->History().cmdLastBump : f.window->History().cmdLastCal;

    // A list without rows prints nothing.
    grid->setRows(0);
    button->click();
    QVERIFY(service.requests.isEmpty());

    // Otherwise the list as it stands, whatever an earlier request left.
    grid->setCols(9);
    grid->setRows(3);
    button->click();
    // The click on the empty list added nothing, so the one request here, at index 0, comes from
    // the second click.
    QCOMPARE(service.requests.size(), 1);
    QCOMPARE(service.requests[0].DataType, bump ? PrintKind::LastBumpTest : PrintKind::LastCalibration);
    // Compares pointers, so the request must carry the page's own grid and not the other list's.
    QCOMPARE(service.requests[0].Grid, grid);
    QCOMPARE(service.requests[0].PrintType, false);
}

QTEST_MAIN(tst_frmMainPrint)
#include "tst_frmMainPrint.moc"
