// The print run on PDF printers: Cancel, the printer put back, orientation per kind, failures that discard
// the document, and the history page's list print from its button to the file.
#include "PrintFixture.h"

#include "logger/print/frmSetPrinter.h"
#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace printtest;

namespace {

// Two detectors in the nine list columns.
void FillList(platform::Grid& grid)
{
    // Row 0 holds the headings, so two detectors take three rows.
    grid.setRows(3);
    grid.setCols(9);
    const QStringList rows[] = {
        {"No.", "SerialNo", "UserID", "StationID", "HC(%LEL)", "OXY(VOL%)", "H2S(ppm)", "CO(ppm)", "Last Download"},
        {"1", "SN-0001", "USER-A", "ST-1", "5/1/24", "5/1/24", "5/1/24", "-----", "6/1/24 9:00:00"},
        {"2", "SN-0002", "USER-B", "ST-2", "4/2/24", "4/2/24", "-----", "4/2/24", "6/2/24 10:30:00"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 9; ++c)
            grid.setTextMatrix(r, c, rows[r][c]);
}

// Takes the place of the printing service and keeps a copy of each request, so a test can look at
// what would be printed without opening a window. The Grid in the copy is still the caller's
// pointer.
class RecordingService final : public PrintService
{
public:
    QList<PrintRequest> requests;
    void GoPrinter(const PrintRequest& request) override { requests << request; }
};

} // namespace

// Most tests send a request through PrintFixture and then look at what is left behind: the PDF
// files, the current printer and the message boxes. The last two cover PrintLatestList, first with
// a recording service and then with the program's own service and its dialog.
class tst_PrintRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cancelPrintsNothing();
    void printerPutBack_data();
    void printerPutBack();
    void orientationIsTheJobsOwn_data();
    void orientationIsTheJobsOwn();
    void failureDiscardsTheDocument_data();
    void failureDiscardsTheDocument();
    void printFolderUnusable_data();
    void printFolderUnusable();
    void keyAbove16Bits();
    void latestListRequest();
    void latestListFromButtonToFile();
};

void tst_PrintRun::initTestCase()
{
    modMain::UseLoggerStringTable();
}

void tst_PrintRun::cancelPrintsNothing()
{
    PrintFixture f({"A", "B"});
    f.printers->setCurrentDeviceName(QStringLiteral("B"));
    // The log exists, so the empty result comes from the Cancel, passed as -1, and not from
    // missing data. With B current, a run that switched to the first printer would be noticed too.
    QVERIFY(f.AddLogHead(1, 7, "SN", "ST", "US", "2024-06-01 09:00:00"));
    QVERIFY(f.Print(PrintRequest{7, false, 1}, -1).isEmpty());
    QCOMPARE(f.OutputFiles(), QStringList());
    QCOMPARE(f.printers->CurrentDeviceName(), QStringLiteral("B"));
    QVERIFY(f.boxes.isEmpty());
}

void tst_PrintRun::printerPutBack_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("after");
    QTest::newRow("another printer") << QStringList{"A", "B"} << "A" << 1 << 0 << "A";
    // The name occurs at 0 and 2, and the later index is the one saved.
    QTest::newRow("two of the current name") << QStringList{"A", "B", "A"} << "A" << 1 << 2 << "A";
    // X is not in the list, so the saved index is -1 and the chosen printer, B, stays current.
    QTest::newRow("current not listed: nothing to put back") << QStringList{"A", "B"} << "X" << 1 << -1 << "B";
}

void tst_PrintRun::printerPutBack()
{
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    QFETCH(int, chosen);
    QFETCH(int, saved);
    QFETCH(QString, after);
    PrintFixture f(names);
    f.printers->setCurrentDeviceName(current);
    QVERIFY(f.AddLogHead(1, 7, "SN", "ST", "US", "2024-06-01 09:00:00"));
    auto w = f.Window(chosen);
    // The index is already saved once the window exists, before a request is set or anything is
    // printed.
    QCOMPARE(int(w->SavedPrinterIndex()), saved);
    w->setRequest(PrintRequest{7, false, 1});
    w->GoPrinter();
    QCOMPARE(f.printers->Files().size(), 1);
    // The printer has to be back when GoPrinter returns, while the window is still alive, and not
    // only once it is destroyed.
    QCOMPARE(f.printers->CurrentDeviceName(), after);
    QVERIFY(f.boxes.isEmpty());
    w.reset();
    // Unloading again changes nothing.
    QCOMPARE(f.printers->CurrentDeviceName(), after);
}

void tst_PrintRun::orientationIsTheJobsOwn_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("latest calibration") << 4 << true;
    QTest::newRow("latest bump test") << 12 << true;
    QTest::newRow("alarm events") << 5 << false;
    QTest::newRow("power events") << 7 << false;
}

void tst_PrintRun::orientationIsTheJobsOwn()
{
    QFETCH(int, dataType);
    QFETCH(bool, landscape);
    PrintFixture f;
    // Types 5 and 7 print from a log and types 4 and 12 from the grid. Each row gets both, so one
    // request serves all four.
    QVERIFY(f.AddLogHead(1, dataType, "SN", "ST", "US", "2024-06-01 09:00:00"));
    platform::Grid grid;
    FillList(grid);
    PrintRequest request{dataType, false, 1};
    request.Grid = &grid;
    const QString pdf = f.Print(request);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPageCount(pdf), 1);
    const QSizeF size = PdfPageSize(pdf);
    QCOMPARE(size.width() > size.height(), landscape);
    // A4 either way.
    QCOMPARE(qRound(std::max(size.width(), size.height())), 842);
    // The next job on the same printer starts upright again.
    const QString next = f.Print(PrintRequest{5, false, 1});
    QVERIFY(!next.isEmpty());
    QVERIFY(PdfPageSize(next).width() < PdfPageSize(next).height());
}

void tst_PrintRun::failureDiscardsTheDocument_data()
{
    QTest::addColumn<bool>("databaseThere");
    QTest::addColumn<QString>("text");
    QTest::newRow("database missing") << false << "The report could not be printed.";
    // No log is added in this test, so key 77 finds nothing even with the database in place.
    QTest::newRow("no such log") << true << "Data not found";
}

void tst_PrintRun::failureDiscardsTheDocument()
{
    QFETCH(bool, databaseThere);
    QFETCH(QString, text);
    PrintFixture f({"A", "B"});
    if (!databaseThere)
        f.ctx.DatabasePath = f.dir.filePath(QStringLiteral("gone/Nivora.mdb"));
    // The job goes to B, so finding A current at the end shows that the printer is put back after
    // a failure as well.
    QVERIFY(f.Print(PrintRequest{5, false, 77}, 1).isEmpty());
    // Not even the title page stays behind.
    QCOMPARE(f.OutputFiles(), QStringList());
    QCOMPARE(f.boxes.size(), 1);
    // Only the start is compared, because the system's or database's own words may follow. With
    // the database missing, the folder name "gone" must appear in them.
    QVERIFY2(f.boxes[0].text.startsWith(text), qPrintable(f.boxes[0].text));
    QCOMPARE(f.boxes[0].title, QStringLiteral("Print"));
    QCOMPARE(f.boxes[0].icon, platform::MsgIcon::Critical);
    if (!databaseThere)
        QVERIFY(f.boxes[0].text.contains(QStringLiteral("gone")));
    QCOMPARE(f.printers->CurrentDeviceName(), QStringLiteral("A"));
}

void tst_PrintRun::printFolderUnusable_data()
{
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::addColumn<int>("error");
    // A missing folder and a file standing where the folder should be give different system
    // errors, and the message must carry the right one.
    QTest::newRow("folder gone") << false << ENOENT;
    QTest::newRow("a file in its place") << true << ENOTDIR;
}

// A PDF printer whose folder cannot be used: the message names the folder and the system's reason.
void tst_PrintRun::printFolderUnusable()
{
    QFETCH(bool, fileInItsPlace);
    QFETCH(int, error);
    PrintFixture f({"A"});
    QVERIFY(f.AddLogHead(1, 5, "SN", "ST", "US", "2024-06-01 09:00:00"));
    // The path is taken before the folder is removed, because the same path is needed for the file
    // in its place and for the expected message.
    const QString folder = f.printers->Folder();
    QVERIFY(QDir(folder).removeRecursively());
    if (fileInItsPlace) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(f.Print(PrintRequest{5, false, 1}).isEmpty());
    QCOMPARE(f.boxes.size(), 1);
    // The expected reason is built from the same message table and the system's text for the error
    // code, so no wording is fixed here.
    const QString reason = modMain::GetMessage(30778, {folder, QString::fromLocal8Bit(std::strerror(error))});
    QVERIFY2(f.boxes[0].text.contains(reason), qPrintable(f.boxes[0].text));
    // The run must not clear the way for itself: a file in the folder's place is still there
    // afterwards, and no file appears where the folder was removed.
    QCOMPARE(QFileInfo(folder).isFile(), fileInItsPlace);
}

// 40000 is above 32767, the largest signed 16-bit number; cut to that size it would become -25536
// and match no log. The key has to survive both in the request and in the lookup of the event
// rows.
void tst_PrintRun::keyAbove16Bits()
{
    PrintFixture f;
    QVERIFY(f.AddLogHead(40000, 7, "SN-40000", "ST", "US", "2024-06-01 09:00:00"));
    // RelNo carries the key of the log head, which ties this event to the log added above.
    QVERIFY(
        f.Exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (1, 40000, 1, "
                              "'2024-05-31 08:00:00', 1)")));
    const QString pdf = f.Print(PrintRequest{7, false, 40000});
    QVERIFY(!pdf.isEmpty());
    const QString text = PdfPages(pdf).join(QString());
    QVERIFY(text.contains(QStringLiteral("SN-40000")));
    QVERIFY(text.contains(QStringLiteral("ON")));
}

void tst_PrintRun::latestListRequest()
{
    RecordingService service;
    platform::Grid grid;
    grid.setRows(0);
    QVERIFY(!PrintLatestList(service, grid, 4));
    QVERIFY(service.requests.isEmpty());
    // One row, the header alone, is enough for a request; only a grid without rows is turned down,
    // and then the service is not called.
    grid.setRows(1);
    QVERIFY(PrintLatestList(service, grid, 12));
    QCOMPARE(service.requests.size(), 1);
    const PrintRequest& r = service.requests[0];
    QCOMPARE(r.DataType, 12);
    QCOMPARE(r.Grid, &grid);
    QCOMPARE(r.SeqNo, qint64(0));
    QVERIFY(!r.IntervalData && !r.AlarmData);
}

void tst_PrintRun::latestListFromButtonToFile()
{
    // The program's own service: the printer list dialog on the program's list of PDF printers.
    QTemporaryDir dir;
    // The PDF goes to a fresh temporary folder, which is why the first file name can be foretold
    // below.
    qputenv("NIVORA_PRINT_TO_PDF", dir.path().toUtf8());
    platform::Grid grid;
    FillList(grid);
    bool dialogSeen = false;
    // PrintLatestList does not return while the dialog is open, so the answer is prepared
    // beforehand: the timer fires in the dialog's own event loop and presses OK from there.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<frmSetPrinter*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            QCOMPARE(dialog->cmbList()->currentText(), QStringLiteral("PDF"));
            dialog->cmdOk()->click();
        }
    });
    AppContext app;
    WindowPrintService service(app);
    QVERIFY(PrintLatestList(service, grid, 4));
    // If no such dialog was active when the timer fired, the flag is still false and the test
    // fails here.
    QVERIFY(dialogSeen);
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("Print0001.pdf")});
    const QString pdf = dir.filePath(files[0]);
    QVERIFY(PdfPageSize(pdf).width() > PdfPageSize(pdf).height());
    // Line breaks and runs of blanks from the PDF text become single blanks, so the title can be
    // compared as one string.
    const QString text = PdfPages(pdf).join(QString()).simplified();
    QVERIFY(text.startsWith(QStringLiteral("Nivora Data Logger (Last Calibration)")));
    QVERIFY(text.contains(QStringLiteral("SN-0002")));
}

// Supplies main() and the application object, without which the dialog could not be shown.
QTEST_MAIN(tst_PrintRun)
#include "tst_PrintRun.moc"
