// The same stored value and the same time read alike on the Data page, the Log Browse page and on paper.
#include "BrowseFixture.h"
#include "tests/logger/print/TrendFixture.h"

#include "graph/uclMvkGraph.h"
#include "logger/browse/BrowseGraph.h"
#include "logger/mainwindow/DataPage.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "tests/CommaLocaleRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QTest>

using namespace printtest;

class tst_ScreenAndPaper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullScale_data();
    void fullScale();
    void titleDate_data();
    void titleDate();
    void commaLocale();
    void commaLocaleTookEffect();
};

void tst_ScreenAndPaper::initTestCase()
{
    modMain::UseLoggerStringTable();
}

void tst_ScreenAndPaper::fullScale_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one decimal") << 25.5 << QStringLiteral("25.5");
    // The detector's single-precision 25.1, as a database holds it: 25.100000381469727.
    QTest::newRow("single precision") << double(25.1f) << QStringLiteral("25.1");
    QTest::newRow("whole") << 100.0 << QStringLiteral("100");
    QTest::newRow("below one") << 0.5 << QStringLiteral("0.5");
}

// A sensor history's full scale on the Data page's detail grid, in the Log Browse page's table and in the
// printed report: one text, with the system's decimal separator.
void tst_ScreenAndPaper::fullScale()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    const QString expected = commarun::Shown(shown);
    browsefixture::BrowseFixture f;
    const qint64 seqNo = f.StoreRows(
        1, 8, QStringLiteral("SensorHistory"),
        {QStringLiteral("Dates"), QStringLiteral("SensorNo"), QStringLiteral("GasName"), QStringLiteral("FullScale")},
        {{QStringLiteral("2024-05-01 08:00:00"), QStringLiteral("SEN-1"), QStringLiteral("OXY"), stored}});
    QCOMPARE(seqNo, 1);

    f.window->Data().ShowLogDetail(QStringLiteral("1 Q"));
    QCOMPARE(f.window->Data().vfgLog->TextMatrix(1, 3), expected);

    f.Open(8, seqNo);
    QCOMPARE(f.Table().TextMatrix(1, 4), expected);

    platform::PdfPrinterList printers(f.Path(QStringLiteral("out")));
    frmPrint w(f.app, printers);
    w.setRequest(PrintRequest{8, false, 1});
    RecordingTarget paper(10000, 14000);
    w.PrintEventReport(paper);
    QVERIFY(!paper.texts().isEmpty());
    QCOMPARE(paper.texts().last().text, expected);
}

void tst_ScreenAndPaper::titleDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << false
                             << QStringLiteral("06-May-24 09:00:00") << QStringLiteral("06-May-24 09:00:50");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << false
                            << QStringLiteral("06-Mai-24 09:00:00") << QStringLiteral("06-Mai-24 09:00:50");
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << true
                              << QStringLiteral("24/05/06 09:00:00") << QStringLiteral("24/05/06 09:00:50");
}

// The bottom title of the screen graph and of the printed graph of one trend: the same medium date.
void tst_ScreenAndPaper::titleDate()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, japanese);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QLocale before;
    QLocale::setDefault(locale);
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        platform::SetLanguage(std::nullopt);
    });
    PrintFixture f;
    std::vector<std::array<float, 4>> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({float(i), 20.9f, 0.0f, 0.0f});
    auto log = MakeInterval(f.ctx, rows, FourGases(), OleDate::fromParts(2024, 5, 6, 9, 0, 0));

    uclMvkGraph screen;
    std::array<QCheckBox, 7> boxes;
    QComboBox zoom;
    BrowseGraph::Controls controls;
    controls.Graph = &screen;
    for (size_t k = 0; k < boxes.size(); ++k)
        controls.Boxes[k] = &boxes[k];
    controls.Zoom = &zoom;
    BrowseGraph::ShowTrendGraph(controls, 1, log.get(), nullptr, {0, 0, 0, 0});

    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->LoadTrendGraph();

    const QString title = modMain::GetMessage(5603, {first, last});
    QCOMPARE(screen.TitleBottom(), title);
    QCOMPARE(w->mvkPrint().TitleBottom(), title);
}

void tst_ScreenAndPaper::commaLocale()
{
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("fullScale")}));
}

void tst_ScreenAndPaper::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

QTEST_MAIN(tst_ScreenAndPaper)
#include "tst_ScreenAndPaper.moc"
