// The same stored value, the same time, the same row label and the same order of rows read alike on the Data
// page, the Log Browse page, in the export and on paper.
#include "BrowseFixture.h"
#include "tests/logger/print/TrendFixture.h"

#include "graph/uclMvkGraph.h"
#include "logger/browse/BrowseGraph.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/pagelogic/LogTextExport.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "tests/CommaLocaleRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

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
    void historyCaptionAndLabel_data();
    void historyCaptionAndLabel();
    void sameSecondOrder_data();
    void sameSecondOrder();
    void alarmMark_data();
    void alarmMark();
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

void tst_ScreenAndPaper::historyCaptionAndLabel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<int>("oxyFull"); // tenths, as the detector keeps it
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    for (const bool japanese : {false, true}) {
        for (const int kind : {3, 10}) {
            const QString label = kind == 3 ? (japanese ? QStringLiteral("校正前") : QStringLiteral("Before"))
                                            : (japanese ? QStringLiteral("テスト結果") : QStringLiteral("Test Result"));
            for (const int full : {255, 250})
                QTest::addRow("%s, %s, %d", japanese ? "Japanese" : "English", kind == 3 ? "calibration" : "bump test",
                              full)
                    << kind << japanese << full
                    << (full == 255 ? QStringLiteral("OXY(25.5VOL%)") : QStringLiteral("OXY(25.0VOL%)")) << label;
        }
    }
}

// A calibration or bump-test history: OXY's full scale with its one decimal on the Data page's detail grid,
// in the Log Browse table and on paper (the system's decimal separator; the export keeps "."), and the
// first row of an entry labelled alike in the table, the export and on paper.
void tst_ScreenAndPaper::historyCaptionAndLabel()
{
    QFETCH(int, kind);
    QFETCH(bool, japanese);
    QFETCH(int, oxyFull);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    browsefixture::BrowseFixture f;
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    const auto restore = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
    using dumpimage::Be16;
    // OXY (slot 1): a calibration from 20.9 to 21.0, or a bump test reading 19.0 of 18.0, passed.
    const QByteArray record = kind == 3 ? QByteArray(1, char(0x61)) + Be16(209) + Be16(210)
                                        : QByteArray(1, char(0x71)) + Be16(190) + Be16(180) + QByteArray(1, char(1));
    const qint64 seqNo = f.StoreHistory({record}, {dumpimage::DateBytes(24, 3, 1, 9, 30, 0)}, quint16(oxyFull));
    QVERIFY(seqNo > 0);
    const QString shown = commarun::Shown(caption);

    f.window->Data().ShowLogDetail(QStringLiteral("%1 %2").arg(seqNo).arg(QChar(kind == 3 ? u'H' : u'b')));
    QCOMPARE(f.window->Data().vfgLog->TextMatrix(2, 1), shown);

    f.Open(kind, seqNo);
    QCOMPARE(f.Table().TextMatrix(0, 4), shown);
    QCOMPARE(f.Table().TextMatrix(1, 2), label);

    clsHistory history(f.app);
    history.setSeqNo(seqNo);
    QVERIFY(history.ReLoad());
    const LogTextExport::Result exported =
        LogTextExport::MakeLogText({kind, seqNo, f.app.DatabasePath, nullptr, nullptr, &history}, {});
    QVERIFY(exported.Ok);
    const QStringList lines = exported.Text.split(QStringLiteral("\r\n"));
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](const QString& l) { return l.contains(QStringLiteral(",CH4(100%LEL),")); });
    QVERIFY2(header != lines.end() && header + 1 != lines.end(), qPrintable(exported.Text));
    QCOMPARE(header->split(u',').value(4), caption);
    QCOMPARE((header + 1)->split(u',').value(2), label);

    platform::PdfPrinterList printers(f.Path(QStringLiteral("out")));
    frmPrint w(f.app, printers);
    w.setRequest(PrintRequest{kind, false, seqNo});
    RecordingTarget paper(10000, 14000);
    w.PrintHistoryReport(paper);
    // The paper's rows: its texts grouped by height; the table's header, then the entry's first row.
    QList<QStringList> rows;
    double y = -1;
    for (const Drawn& d : paper.texts()) {
        if (rows.isEmpty() || d.y != y)
            rows.append(QStringList());
        rows.last() << d.text;
        y = d.y;
    }
    const auto table = std::find_if(rows.begin(), rows.end(),
                                    [](const QStringList& r) { return r.value(3) == QStringLiteral("CH4(100%LEL)"); });
    QVERIFY(table != rows.end());
    QCOMPARE(table->value(4), shown);
    const auto entry =
        std::find_if(table, rows.end(), [](const QStringList& r) { return r.value(0) == QStringLiteral("1"); });
    QVERIFY(entry != rows.end());
    QCOMPARE(entry->value(2), label);
}

void tst_ScreenAndPaper::sameSecondOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QChar>("letter");
    QTest::newRow("alarm events") << 5 << QStringLiteral("Alarm_Event") << QChar(u'V');
    QTest::newRow("trouble events") << 6 << QStringLiteral("Trouble_Event") << QChar(u'W');
}

// Several gases alarming in one second: the four places list the entries of that second in one order, the
// one stored last first, as they list the seconds newest first.
void tst_ScreenAndPaper::sameSecondOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QChar, letter);
    browsefixture::BrowseFixture f;
    const qint64 seqNo = f.StoreRows(1, kind, table,
                                     {QStringLiteral("Dates"), QStringLiteral("GasName"), QStringLiteral("Alarm_Type")},
                                     {{QStringLiteral("2024-05-01 10:00:04"), QStringLiteral("OXY"), -104},
                                      {QStringLiteral("2024-05-01 10:00:05"), QStringLiteral("CO"), -104},
                                      {QStringLiteral("2024-05-01 10:00:05"), QStringLiteral("HC"), -104}});
    QCOMPARE(seqNo, 1);
    const QStringList expected{QStringLiteral("HC"), QStringLiteral("CO"), QStringLiteral("OXY")};
    // The gas names of a place in reading order.
    const auto gases = [&expected](const QStringList& texts) {
        QStringList found;
        for (const QString& t : texts) {
            if (expected.contains(t))
                found << t;
        }
        return found;
    };
    const auto cells = [](const platform::Grid& grid) {
        QStringList texts;
        for (int r = 0; r < grid.Rows(); ++r) {
            for (int c = 0; c < grid.Cols(); ++c)
                texts << grid.TextMatrix(r, c);
        }
        return texts;
    };

    f.window->Data().ShowLogDetail(QStringLiteral("1 %1").arg(letter));
    QCOMPARE(gases(cells(*f.window->Data().vfgLog)), expected);

    f.Open(kind, seqNo);
    QCOMPARE(gases(cells(f.Table())), expected);

    const LogTextExport::Result exported =
        LogTextExport::MakeLogText({kind, seqNo, f.app.DatabasePath, nullptr, nullptr, nullptr}, {});
    QVERIFY(exported.Ok);
    QCOMPARE(gases(exported.Text.split(QRegularExpression(QStringLiteral("[,\r\n]")))), expected);

    platform::PdfPrinterList printers(f.Path(QStringLiteral("out")));
    frmPrint w(f.app, printers);
    w.setRequest(PrintRequest{kind, false, seqNo});
    RecordingTarget paper(10000, 14000);
    w.PrintEventReport(paper);
    QStringList printed;
    for (const Drawn& d : paper.texts())
        printed << d.text;
    QCOMPARE(gases(printed), expected);
}

void tst_ScreenAndPaper::alarmMark_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("mark");
    QTest::newRow("English") << false << QStringLiteral("Alarm");
    QTest::newRow("Japanese") << true << QString::fromUtf8("警報");
}

// A full alarm trend's mark at its alarm moment, in the user's language: on the Log Browse page's graph and on
// the printed graph.
void tst_ScreenAndPaper::alarmMark()
{
    QFETCH(bool, japanese);
    QFETCH(QString, mark);
    const QFont appFont = QApplication::font();
    // A font with kana and kanji, so that the paper holds the Japanese text.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(appFont);
        platform::SetLanguage(std::nullopt);
    });
    {
        browsefixture::BrowseFixture f(japanese ? platform::Language::Japanese : platform::Language::English);
        f.Open(2, f.Store(browsefixture::AlarmSpec{}));
        f.window->Browse().optBrowse[1]->setChecked(true);
        QCOMPARE(f.Graph().SharedFlag(360), mark);
        QVERIFY(f.Graph().SharedFlagsVisible());
    }

    PrintFixture f;
    auto log = MakeAlarm(f.ctx, clsAlarm::kSamples);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::AlarmTrend, true, 1, nullptr, log.get(), nullptr});
    w->GoPrinter();
    QCOMPARE(f.printers->Files().size(), 1);
    QCOMPARE(w->mvkPrint().SharedFlag(360), mark);
    // Below the graph's top title, which names the log "Alarm 1" (the page's title above it names the kind), the
    // mark is the one word of its text, and no English word stands in for it.
    const QList<Word> words = PdfWords(f.printers->Files().last());
    const QList<Word> titles = WordsNamed(words, QStringLiteral("(Alarm"));
    QCOMPARE(titles.size(), 2);
    const double graphTitle = std::max(titles[0].yMax, titles[1].yMax);
    const auto inGraph = [&](const QString& text) {
        QList<Word> found;
        for (const Word& word : WordsNamed(words, text)) {
            if (word.yMin > graphTitle)
                found << word;
        }
        return found;
    };
    QCOMPARE(inGraph(mark).size(), 1);
    if (japanese)
        QCOMPARE(inGraph(QStringLiteral("Alarm")).size(), 0);
}

void tst_ScreenAndPaper::commaLocale()
{
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("fullScale"), QStringLiteral("historyCaptionAndLabel")}));
}

void tst_ScreenAndPaper::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

QTEST_MAIN(tst_ScreenAndPaper)
#include "tst_ScreenAndPaper.moc"
