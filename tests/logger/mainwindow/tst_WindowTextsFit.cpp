// The main window at its design size, in both languages: the grids of the Instruments, Data, Calibration
// History and Option pages show every cell text whole and every row without a scroll bar, the data list's
// columns cut none of their texts, the Data page's history sheets show every column, and the Log Browse
// page's tables and summaries show their gas captions whole. At the first size and at the smallest size
// the window allows, in an English, a German and a Japanese locale (each with its system's fonts), the
// Data page's sheets, the Instruments page's tables, Log Browse's tables and the trend detail window's show
// every text whole, scroll only where their texts need it, and every control stays inside its page.
#include "tests/logger/pagelogic/DataPageFixture.h"
#include "ExportCases.h"
#include "MainWindowFixture.h"

#include "instrument/clsInstrument.h"
#include "logger/browse/frmIntermittence.h"
#include "logger/core/modMain.h"
#include "logger/pagelogic/IntermittenceLayout.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/pagelogic/HistoryLists.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/pagelogic/MainLayout.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"
#include "tests/CommaLocaleRun.h"
#include "tests/platform/widgets/TextsFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

class tst_WindowTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        platform::SetLanguage(std::nullopt);
    }
    void pagesAtTheDesignSize_data();
    void pagesAtTheDesignSize();
    void browseHistoryTables_data();
    void browseHistoryTables();
    void dataPageHistories_data();
    void dataPageHistories();
    void browseTrendTables_data();
    void browseTrendTables();
    void commaLocale();
    void commaLocaleTookEffect();
    void smallestSizeInLocales_data();
    void smallestSizeInLocales();
    void localeTookEffect();
    void smallestSize_data();
    void smallestSize();
};

namespace {

const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

// The detector as read over the link, with the longest gas captions of the gas table.
void Connect(frmMain& w)
{
    w.uclOstrel().setStatus(uclNvif::StatusReady);
    w.uclOstrel().setLinkMode(uclNvif::ModeCommand);
    clsInstrument& instrument = w.Detector().Current();
    instrument.setCommFlags(-1);
    instrument.setSerialNo(QStringLiteral("SN-0001"));
    const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
    const char* units[4] = {"%LEL", "VOL%", "ppm", "ppm"};
    const float scales[4] = {100, 40, 100, 500};
    const qint16 points[4] = {0, 1, 1, 0};
    for (int g = 0; g < 4; ++g) {
        instrument.setGasName(g, QString::fromLatin1(names[g]));
        instrument.setGasUnit(g, QString::fromLatin1(units[g]));
        instrument.setGasFullScale(g, scales[g]);
        instrument.setGasPoint(g, points[g]);
        instrument.setGasEnabled(g, true);
        instrument.setWarning(g, 10);
        instrument.setAlarm(g, 20);
        instrument.setAutoCalib(g, 50);
        instrument.setCalibDate(g, OleDate(kNow.value() - 10));
        instrument.setCalibBefore(g, 1);
        instrument.setCalibAfter(g, 2);
        instrument.setBumpDates(g, OleDate(kNow.value() - 3));
    }
    instrument.setCalLimit(90);
    instrument.setBumpLimit(30);
    w.Detector().ReadWhole(w.uclOstrel().ConnectionId());
}

// The latest calibration and bump test of one more detector, with identities of full length.
void StoreLatest(const QString& databasePath)
{
    platform::Db db(databasePath);
    QVERIFY2(db.isOpen(), qPrintable(db.lastError()));
    for (const HistoryLists::Kind kind : {HistoryLists::Kind::Calibration, HistoryLists::Kind::Bump}) {
        const bool cal = kind == HistoryLists::Kind::Calibration;
        QStringList columns{"SeqNo", "SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
        const QVariant seq = db.scalar(
            QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1").arg(QLatin1String(HistoryLists::TableName(kind))));
        QVariantList values{seq, QStringLiteral("SN-0001-ABCDEFGHIJK"), QStringLiteral("USER-0001-ABCDEF"),
                            QStringLiteral("STATION-0001-ABC"), QStringLiteral("2024-06-15 09:00:00"), 90};
        const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
        for (int g = 0; g < 4; ++g) {
            const QString n = QString::number(g + 1);
            columns << "Gas" + n + "Name" << "Gas" + n + "Enable" << "Gas" + n + (cal ? "CalDate" : "BumpDate")
                    << "Gas" + n + "Point";
            values << QString::fromLatin1(names[g]) << true << QStringLiteral("2024-06-01 10:00:00") << 0;
        }
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(QLatin1String(HistoryLists::TableName(kind)), columns.join(','), marks.join(',')),
                         values),
                 qPrintable(db.lastError()));
    }
}

// A list that scrolls (allRows false) only has its texts measured.
void VerifyGrid(const platform::Grid* grid, bool allRows = true)
{
    QVERIFY(grid);
    textsfit::Settle();
    const QStringList cut = textsfit::CutCells(*grid);
    QVERIFY2(cut.isEmpty(), qPrintable(grid->objectName() + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    if (!allRows)
        return;
    const QStringList hidden = textsfit::HiddenParts(*grid);
    QVERIFY2(hidden.isEmpty(),
             qPrintable(grid->objectName() + QStringLiteral(": ") + hidden.join(QStringLiteral("; "))));
}

// Both histories in both languages: the columns "japanese" and "kind".
void AddHistoryRows()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<int>("kind");
    QTest::newRow("English, calibration history") << false << 3;
    QTest::newRow("English, bump tests") << false << 10;
    QTest::newRow("Japanese, calibration history") << true << 3;
    QTest::newRow("Japanese, bump tests") << true << 10;
}

// The window in the row's language at its first size, shown.
void ShowAtFirstSize(browsefixture::BrowseFixture& f, bool japanese)
{
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    f.window->resize(819, 616);
    f.window->show();
}

} // namespace

void tst_WindowTextsFit::pagesAtTheDesignSize_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<bool>("bump");
    QTest::newRow("English") << false << false;
    QTest::newRow("English, bump tests") << false << true;
    QTest::newRow("Japanese") << true << false;
    QTest::newRow("Japanese, bump tests") << true << true;
}

void tst_WindowTextsFit::pagesAtTheDesignSize()
{
    QFETCH(bool, japanese);
    QFETCH(bool, bump);
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    DataPageFixture db;
    MainWindowFixture f;
    frmMain& w = *f.window;
    w.Detector().Current().setBumpSupported(bump);
    w.setClock([] { return kNow; });
    QVERIFY(w.Form_Load());
    f.app.DatabasePath = db.DatabasePath;
    f.app.DataFolder = db.DataFolder;
    f.app.DataSelect = {false, false, false};
    for (QCheckBox* box : w.Data().chkLog)
        box->setChecked(false);
    w.resize(819, 616);
    w.show();
    Connect(w);

    w.cmdInst_Click(frmMain::PageInstruments);
    const InstrumentsPage& instruments = w.Instruments();
    QVERIFY(!instruments.vfgInst->TextMatrix(2, 1).isEmpty());
    // The bump table shows exactly when the detector takes bump tests, so its check runs in those rows.
    QCOMPARE(instruments.vfgBump->isVisibleTo(&w), bump);
    for (const platform::Grid* grid : {instruments.vfgInst, instruments.vfgBump, instruments.vfgInstSensor}) {
        if (!grid->isVisibleTo(&w))
            continue;
        VerifyGrid(grid);
        // These short tables show every column without scrolling sideways: a heading wraps instead.
        QVERIFY2(!grid->View()->horizontalScrollBar()->isVisible(), qPrintable(grid->objectName()));
    }

    // The Option page opens in its identity mode: the option grid shows, the calibration table does not.
    w.cmdInst_Click(4); // the menu button of the Option page
    const OptionPage& options = w.Options();
    QVERIFY(!options.vfgOption->TextMatrix(2, 1).isEmpty());
    QVERIFY(options.vfgOption->isVisibleTo(&w));
    VerifyGrid(options.vfgOption);

    w.cmdInst_Click(frmMain::PageData);
    w.Data().tvwLog_NodeClick(w.Data().LogTreeNode(QStringLiteral("08/09 I")));
    QCOMPARE(w.Data().lvwLog->topLevelItemCount(), 3);
    textsfit::Settle();
    VerifyGrid(w.Data().vfgLog, false);
    QStringList cut = textsfit::CutColumns(*w.Data().lvwLog);
    // As for the grids, sideways scrolling is the last resort of a list whose texts together are wider than it.
    int texts = 0;
    for (int c = 0; c < w.Data().lvwLog->columnCount(); ++c)
        texts += std::max(static_cast<const QAbstractItemView*>(w.Data().lvwLog)->sizeHintForColumn(c),
                          w.Data().lvwLog->header()->sectionSizeHint(c));
    if (texts > w.Data().lvwLog->viewport()->width())
        cut.removeAll(QStringLiteral("horizontal scroll bar"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // Both lists of the Calibration History page in their date mode: no text cut, every row in view, and
    // sideways scrolling only where the texts together are wider than the list.
    StoreLatest(db.DatabasePath);
    const CalibrationHistoryPage& history = w.History();
    history.optHistory[1]->setChecked(true);
    history.optBumpHistory[1]->setChecked(true);
    w.cmdInst_Click(3); // the menu button of the Calibration History page
    QVERIFY(history.vfgHistory->Rows() >= 2);
    QVERIFY(history.vfgBumpHistory->Rows() >= 2);
    for (const platform::Grid* grid : {history.vfgHistory, history.vfgBumpHistory}) {
        QVERIFY2(grid->isVisibleTo(&w), qPrintable(grid->objectName()));
        VerifyGrid(grid);
    }
}

void tst_WindowTextsFit::browseHistoryTables_data()
{
    AddHistoryRows();
}

// A history's table has a column per gas headed by its name and range, "OXY(25.0VOL%)" the longest.
void tst_WindowTextsFit::browseHistoryTables()
{
    QFETCH(bool, japanese);
    QFETCH(int, kind);
    browsefixture::BrowseFixture f;
    ShowAtFirstSize(f, japanese);
    f.Open(kind, exportcases::Store(f, kind));
    const platform::Grid& table = f.Table();
    QVERIFY(table.isVisibleTo(f.window.get()));
    QCOMPARE(table.Cols(), 7);
    QCOMPARE(table.TextMatrix(0, 4), QStringLiteral("OXY(25.0VOL%)"));
    VerifyGrid(&table);
}

void tst_WindowTextsFit::dataPageHistories_data()
{
    AddHistoryRows();
}

// A history on the Data page's detail grid: every column in view, the bump test's Judge the last of five,
// and every text whole.
void tst_WindowTextsFit::dataPageHistories()
{
    QFETCH(bool, japanese);
    QFETCH(int, kind);
    browsefixture::BrowseFixture f;
    ShowAtFirstSize(f, japanese);
    const qint64 seqNo = exportcases::Store(f, kind);
    f.window->cmdInst_Click(frmMain::PageData);
    f.window->Data().ShowLogDetail(QStringLiteral("%1 %2").arg(seqNo).arg(QChar(kind == 3 ? u'H' : u'b')));
    const platform::Grid* grid = f.window->Data().vfgLog;
    QCOMPARE(grid->TextMatrix(0, grid->Cols() - 1), kind == 3 ? QStringLiteral("After") : QStringLiteral("Judge"));
    VerifyGrid(grid);
    QVERIFY(!grid->View()->horizontalScrollBar()->isVisible());
}

void tst_WindowTextsFit::browseTrendTables_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<int>("kind");
    QTest::newRow("English, interval trend") << false << 1;
    QTest::newRow("English, alarm trend") << false << 2;
    QTest::newRow("Japanese, interval trend") << true << 1;
    QTest::newRow("Japanese, alarm trend") << true << 2;
}

// A trend whose fourth gas has a wide caption: the Log Browse table's heading and the summary's caption row
// show it whole, and the dates beside it.
void tst_WindowTextsFit::browseTrendTables()
{
    QFETCH(bool, japanese);
    QFETCH(int, kind);
    browsefixture::BrowseFixture f;
    ShowAtFirstSize(f, japanese);
    const GasListRecord wide = browsefixture::Gas("CO", "ppm", 1000, 1);
    qint64 seqNo = 0;
    if (kind == 1) {
        browsefixture::IntervalSpec spec = exportcases::Interval();
        spec.gases[3] = wide;
        seqNo = f.Store(spec);
    } else {
        browsefixture::AlarmSpec spec;
        spec.gases[3] = wide;
        seqNo = f.Store(spec);
    }
    QVERIFY(seqNo > 0);
    f.Open(kind, seqNo);
    f.window->Browse().cmdBrowse_Click(3); // Summary
    const QString caption = commarun::Shown(QStringLiteral("CO(1000.0ppm)"));
    QCOMPARE(f.Table().TextMatrix(0, 5), caption);
    QCOMPARE(f.Summary().TextMatrix(8, 4), caption);
    VerifyGrid(&f.Table(), false);
    VerifyGrid(&f.Summary(), false);
}

void tst_WindowTextsFit::commaLocale()
{
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("browseTrendTables")}));
}

void tst_WindowTextsFit::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

void tst_WindowTextsFit::smallestSizeInLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << QStringLiteral("en_US.UTF-8");
    QTest::newRow("German") << QStringLiteral("de_DE.UTF-8");
    QTest::newRow("Japanese") << QStringLiteral("ja_JP.UTF-8");
}

void tst_WindowTextsFit::smallestSizeInLocales()
{
    if (commarun::Active() || !commarun::RunLocale().isEmpty())
        QSKIP("this is a run in one locale");
    QFETCH(QString, locale);
    QVERIFY(commarun::RerunIn(locale, {QStringLiteral("localeTookEffect"), QStringLiteral("smallestSize")}));
}

void tst_WindowTextsFit::localeTookEffect()
{
    if (commarun::RunLocale().isEmpty())
        QSKIP("only in a locale run");
    QVERIFY2(commarun::RunLocaleTookEffect(), qPrintable(QLocale::system().name()));
}

void tst_WindowTextsFit::smallestSize_data()
{
    // "data" (the Data page's sheet), "browse" (table), "graph", "detail" (the trend detail window),
    // "instruments" (the Instruments page with bump tests)
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("kind");
    const std::pair<int, const char*> kinds[] = {{1, "interval trend"},  {2, "alarm trend"},    {3, "calibration history"},
                                                 {10, "bump tests"},     {5, "alarm events"},   {6, "trouble events"},
                                                 {7, "power events"},    {8, "sensor history"}};
    for (const auto& [kind, name] : kinds)
        QTest::addRow("Data page, %s", name) << QStringLiteral("data") << kind;
    for (const auto& [kind, name] : kinds)
        QTest::addRow("Log Browse, %s", name) << QStringLiteral("browse") << kind;
    QTest::newRow("Log Browse, alarm trend graph") << QStringLiteral("graph") << 2;
    QTest::newRow("trend detail window, alarm trend") << QStringLiteral("detail") << 2;
    QTest::newRow("Instruments page") << QStringLiteral("instruments") << 0;
}

// At the first size, then made as small as the window lets a user make it, in the run's locale (Japanese
// texts in a Japanese one): every heading and cell text whole, sideways scrolling only where the texts
// side by side are wider than the grid (never on the Data page's history and event sheets), and every
// control of the page inside its frame.
void tst_WindowTextsFit::smallestSize()
{
    if (commarun::RunLocale().isEmpty())
        QSKIP("runs in each locale's run");
    QFETCH(QString, view);
    QFETCH(int, kind);
    const bool japanese = commarun::RunLocale().startsWith(QLatin1String("ja"));
    browsefixture::BrowseFixture f(japanese ? platform::Language::Japanese : platform::Language::English);
    frmMain& w = *f.window;
    qint64 seqNo = 0;
    if (view == QLatin1String("graph")) {
        seqNo = f.Store(browsefixture::AlarmSpec{});
    } else if (view == QLatin1String("detail")) {
        // The fourth gas with the widest caption of a trend table.
        browsefixture::AlarmSpec spec;
        spec.gases[3] = browsefixture::Gas("CO", "ppm", 1000, 1);
        seqNo = f.Store(spec);
    } else if (view == QLatin1String("data") && kind == 10) {
        // More bump tests than the sheet shows: it ends with their count, and scrolls down.
        using namespace exportcases;
        seqNo = f.StoreHistory({Bump(50, 50, 1), Bump(20, 50, 0), Bump(48, 50, 1)}, {Day(3), Day(4), Day(5)});
    } else if (view != QLatin1String("instruments")) {
        seqNo = exportcases::Store(f, kind);
    }
    QVERIFY(seqNo > 0 || view == QLatin1String("instruments"));
    w.resize(819, 616);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    std::vector<const platform::Grid*> grids;
    bool allRows = false; // every row in view too, not only the texts
    const QWidget* page = nullptr;
    QWidget* sized = &w;
    std::unique_ptr<frmIntermittence> detail;
    if (view == QLatin1String("data")) {
        const char letters[11] = {0, 'G', 'K', 'H', 0, 'V', 'W', 'P', 'Q', 0, 'b'};
        w.cmdInst_Click(frmMain::PageData);
        w.Data().ShowLogDetail(QStringLiteral("%1 %2").arg(seqNo).arg(QChar(letters[kind])));
        QVERIFY(w.Data().vfgLog->Rows() > 1);
        grids = {w.Data().vfgLog};
        page = w.Data().vfgLog->parentWidget();
    } else if (view == QLatin1String("instruments")) {
        w.Detector().Current().setBumpSupported(true);
        Connect(w);
        w.cmdInst_Click(frmMain::PageInstruments);
        const InstrumentsPage& instruments = w.Instruments();
        grids = {instruments.vfgInst, instruments.vfgBump, instruments.vfgInstSensor};
        allRows = true;
        page = instruments.vfgInst->parentWidget();
    } else if (view == QLatin1String("detail")) {
        // Opened from a page showing the table and the summary, at the main window's size.
        frmIntermittence::PageState state;
        state.SummaryShown = true;
        state.WindowSize = w.size();
        detail = std::make_unique<frmIntermittence>(f.app, TrendSearchTarget{2, seqNo}, state, nullptr, &w);
        detail->Form_Load();
        detail->show();
        QVERIFY(QTest::qWaitForWindowExposed(detail.get()));
        QVERIFY(detail->vfgBrowse->TextMatrix(0, 5).startsWith(QLatin1String("CO(1000")));
        grids = {detail->vfgBrowse, detail->vfgSummary};
        page = detail->fraMenu;
        sized = detail.get();
    } else {
        f.Open(kind, seqNo);
        BrowsePage& browse = w.Browse();
        if (view == QLatin1String("graph")) {
            QVERIFY(browse.optBrowse[1]->isEnabled());
            browse.optBrowse[1]->setChecked(true);
            QVERIFY(f.Graph().isVisibleTo(&w));
            QVERIFY(browse.cmbBrowse->isVisibleTo(&w));
        } else {
            grids = {&f.Table()};
            if (kind <= 2) {
                browse.cmdBrowse_Click(3); // Summary
                grids.push_back(&f.Summary());
            }
        }
        page = f.Table().parentWidget();
    }

    for (const bool smallest : {false, true}) {
        if (smallest) {
            sized->resize(1, 1);
            // The smallest size is the outer one: the window system's frame counts.
            QCOMPARE(sized->frameGeometry().size(),
                     QSize(platform::TwipsToPixelsX(MainLayout::kMinOuterWidth),
                           platform::TwipsToPixelsY(MainLayout::kMinOuterHeight)));
        }
        textsfit::Settle();
        const QString size = smallest ? QStringLiteral("smallest size") : QStringLiteral("first size");
        for (const platform::Grid* grid : grids) {
            if (!grid->isVisibleTo(sized)) {
                // The bump table shows only for a detector that takes bump tests.
                QVERIFY2(view == QLatin1String("instruments") && grid != w.Instruments().vfgInst, qPrintable(size));
                continue;
            }
            // Long sheets and tables scroll down; their texts are measured.
            VerifyGrid(grid, allRows);
            if (QTest::currentTestFailed()) {
                qWarning("at the %s", qPrintable(size));
                return;
            }
            // The width as the user sees the grid: headings on the lines they may take, the frame and the
            // vertical scroll bar its rows bring. The Data page's history and event sheets get what they need
            // from the tree beside them.
            const int needs = grid->WidthNeeded();
            const bool mayScroll = needs > grid->width() && !(view == QLatin1String("data") && kind >= 3);
            QVERIFY2(!grid->View()->horizontalScrollBar()->isVisible() || mayScroll,
                     qPrintable(QStringLiteral("%1 at the %2: scrolls sideways, its texts need %3 of %4")
                                    .arg(grid->objectName(), size)
                                    .arg(needs)
                                    .arg(grid->width())));
        }
        const QRect inside = page->contentsRect();
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisibleTo(page))
                QVERIFY2(inside.contains(control->geometry()),
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the page's %6,%7 %8x%9 at the %10")
                                        .arg(control->objectName())
                                        .arg(control->x())
                                        .arg(control->y())
                                        .arg(control->width())
                                        .arg(control->height())
                                        .arg(inside.x())
                                        .arg(inside.y())
                                        .arg(inside.width())
                                        .arg(inside.height())
                                        .arg(size)));
        }
        // The tree that gave the sheet width still shows its grouping boxes whole.
        if (view == QLatin1String("data"))
            QVERIFY2(w.Data().fraLog->contentsRect().contains(w.Data().fraLogCenter->geometry()), qPrintable(size));
    }
    static_assert(IntermittenceLayout::kMinOuterWidth == MainLayout::kMinOuterWidth &&
                  IntermittenceLayout::kMinOuterHeight == MainLayout::kMinOuterHeight);
}

QTEST_MAIN(tst_WindowTextsFit)
#include "tst_WindowTextsFit.moc"
