// The Data page's detail grid in the window: a sheet applied to a grid, a log shown through the main window,
// and the refusal of a linked folder in the serial log.
#include "tests/logger/pagelogic/TrendLogRows.h"

#include "common/AppContext.h"
#include "logger/core/LoggerSession.h"
#include "logger/mainwindow/DetailSheetGrid.h"
#include "logger/mainwindow/frmMain.h"
#include "logger/pagelogic/LogDetail.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "tests/link/FakeTransport.h"

#include <QPushButton>
#include <QTest>

class tst_DataPageDetail : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void sheetInGrid();
    void mainWindowShowsDetail();
    void linkedFolderRefusedInSerialLog();
};

void tst_DataPageDetail::sheetInGrid()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    AddIntervalTrend(db, QStringLiteral("2009-08-02 10:00:00"));
    platform::Grid grid;
    // What a former display left behind goes.
    grid.setCols(7);
    grid.setRows(30);
    grid.setTextMatrix(20, 6, QStringLiteral("old"));
    grid.setCellBackColor(9, 2, Qt::red);

    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("57 G"), {db.DatabasePath, db.DataFolder});
    ApplyDetailSheet(sheet, grid);
    QCOMPARE(grid.Rows(), 18);
    QCOMPARE(grid.Cols(), 5);
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(grid.TextMatrix(r, c), sheet.Text(r, c));
            QCOMPARE(grid.CellAlignment(r, c), sheet.Alignment(r, c));
        }
    }
    QCOMPARE(grid.CellBackColor(8, 1), QColor(224, 224, 224));
    QVERIFY(!grid.CellBackColor(9, 2).isValid());
    // Identity values span the gas columns; equal gas cells stay apart.
    QCOMPARE(grid.MergedRange(3, 2), QRect(1, 3, 4, 1));
    QCOMPARE(grid.MergedRange(0, 1), QRect(1, 0, 4, 1));
    QCOMPARE(grid.MergedRange(10, 3), QRect(3, 10, 1, 1));
    QCOMPARE(grid.MergedRange(16, 1), QRect(1, 16, 1, 1));
}

void tst_DataPageDetail::mainWindowShowsDetail()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    AddAlarmTrend(db);
    db.WriteTrendFile(QStringLiteral("08/09"), QStringLiteral("al01100000_SN0001"), 720, {{361, {12, 20.9f, 3, 4}}});
    AppContext app;
    LoggerSession session;
    app.DatabasePath = db.DatabasePath;
    app.DataFolder = db.DataFolder;
    QList<platform::MsgRequest> boxes;
    platform::ScopedMessageBoxHandler handler([&boxes](const platform::MsgRequest& request) {
        boxes << request;
        return platform::MsgResult::Ok;
    });
    frmMain window(app, session,
                   std::make_unique<uclNvif>(uclNvifTestKey(), std::make_unique<FakeTransport>(),
                                             std::make_unique<FakeTransport>()));

    window.Data().ShowLogDetail(QStringLiteral("9 K"));
    QCOMPARE(window.Data().SelectedLogType(), 2);
    QCOMPARE(window.Data().SelectedSeqNo(), qint64(9));
    QVERIFY(window.Data().cmdDetail->isEnabled());
    QCOMPARE(window.Data().vfgLog->Rows(), 14);
    QCOMPARE(window.Data().vfgLog->TextMatrix(9, 1), QStringLiteral("12"));
    QCOMPARE(window.Data().AlarmPointValues[1], 20.9f);

    // A folder keeps the selection and disables the buttons.
    window.Data().ShowLogDetail(QStringLiteral("08/09 M"));
    QCOMPARE(window.Data().SelectedLogType(), 2);
    QCOMPARE(window.Data().SelectedSeqNo(), qint64(9));
    QVERIFY(!window.Data().cmdDetail->isEnabled());
    QVERIFY(!window.Data().cmdLogInst->isEnabled());
    QCOMPARE(window.Data().vfgLog->Rows(), 2);
    QCOMPARE(window.Data().vfgLog->TextMatrix(1, 1), QStringLiteral("Folder"));
    QVERIFY(boxes.isEmpty());

    // The database gone: one critical box, the bare frame, the buttons on.
    app.DatabasePath = db.dir.filePath(QStringLiteral("gone.mdb"));
    window.Data().ShowLogDetail(QStringLiteral("12 V"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, platform::MsgIcon::Critical);
    QVERIFY(!boxes[0].text.isEmpty());
    QCOMPARE(window.Data().vfgLog->Rows(), 2);
    QCOMPARE(window.Data().vfgLog->TextMatrix(0, 0), QStringLiteral("Property"));
    QVERIFY(window.Data().cmdDetail->isEnabled());
    QCOMPARE(window.Data().SelectedLogType(), 5);
    QCOMPARE(window.Data().SelectedSeqNo(), qint64(12));
}

// A month folder that is a link to another place is not read through: the Data page shows no alarm point,
// and the refusal goes to the serial log when the page shows the log and when it reads its points.
void tst_DataPageDetail::linkedFolderRefusedInSerialLog()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    QVERIFY(AddAlarmTrendBehindALink(db));

    AppContext app;
    LoggerSession session;
    app.DatabasePath = db.DatabasePath;
    app.DataFolder = db.DataFolder;
    frmMain window(app, session,
                   std::make_unique<uclNvif>(uclNvifTestKey(), std::make_unique<FakeTransport>(),
                                             std::make_unique<FakeTransport>()));
    window.uclOstrel().setLogFolder(db.dir.path());
    window.Data().ShowLogDetail(QStringLiteral("9 K"));
    window.Data().ReadAlarmPointValues(9);
    QCOMPARE(window.Data().AlarmPointValues[1], -101.0f);
    QFile log(window.uclOstrel().LogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("neither read nor deleted")), 2);
}

QTEST_MAIN(tst_DataPageDetail)
#include "tst_DataPageDetail.moc"
