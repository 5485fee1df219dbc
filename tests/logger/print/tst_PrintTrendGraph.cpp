// The trend graph of a trend report: what the hidden graph holds after it was filled from the trend, and the
// printed graph page.
#include "tests/logger/print/TrendFixture.h"

#include "graph/uclMvkGraph.h"
#include "logger/print/frmPrint.h"
#include "platform/DateText.h"
#include "platform/StringTable.h"
#include "tests/CommaLocaleRun.h"

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QTest>

using namespace printtest;

namespace {

// Builds rows for the four gases from gas 1's readings, with gas 2 fixed at 20.9 and gas 3 at 0.
// Gas 4 is 0 in every row unless its own list is given, and that list must then be at least as
// long as gas1, because both are read with the same index.
std::vector<std::array<float, 4>> Rows(const QList<float>& gas1, const QList<float>& gas4 = {})
{
    std::vector<std::array<float, 4>> rows;
    for (int i = 0; i < gas1.size(); ++i)
        rows.push_back({gas1[i], 20.9f, 0.0f, gas4.isEmpty() ? 0.0f : gas4[i]});
    return rows;
}

// The rows of the trend whose dates the graph's time axis holds.
QList<int> PlottedRows(const uclMvkGraph& graph, OleDate start)
{
    QList<int> rows;
    // An OleDate counts in days, so the difference times 86400 is in seconds, and dividing by 10
    // gives the row for samples ten seconds apart. A point 30 seconds after the start is about
    // 0.000347 days away and gives row 3. Rounding to the nearest whole number absorbs the small
    // error that date arithmetic leaves; plain truncation could turn row 3 into 2.
    for (int n = 0; n < graph.SampleCount(); ++n)
        rows << int(std::lround((graph.valueX(n).value() - start.value()) * 86400.0 / 10.0));
    return rows;
}

} // namespace

// The tests here follow one path: build a trend, hand it to the print window in a request, then
// either fill the hidden graph with LoadTrendGraph and read it back, or run the whole print with
// GoPrinter or Print and measure the PDF. The first way checks data, the second checks what lands
// on paper.
class tst_PrintTrendGraph : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plottedRows_data();
    void plottedRows();
    void plottedValue_data();
    void plottedValue();
    void tracesAndView();
    void alarmFlag_data();
    void alarmFlag();
    void titles_data();
    void titles();
    void sampleCapacity();
    void graphPage();
    void graphBelowHeader_data();
    void graphBelowHeader();
    void widestScaleLabels_data();
    void widestScaleLabels();
    void fillFailure();
    void fullAlarmTrend();
    void commaLocale();
    void commaLocaleTookEffect();
};

void tst_PrintTrendGraph::initTestCase()
{
    modMain::UseLoggerStringTable();
    // A QLocale made without arguments takes this default, so text formatted that way does not
    // vary with the machine the tests run on. QLocale::system() is not changed by it, which is why
    // the comma run at the end is still needed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_PrintTrendGraph::plottedRows_data()
{
    QTest::addColumn<QList<float>>("gas1");
    QTest::addColumn<QList<float>>("gas4");
    QTest::addColumn<QList<int>>("plotted");
    // A row is kept when it is the first or the last, or when it differs from the row before or
    // after it. Here rows 1 and 4 equal both neighbours and drop out. Keeping both ends of a run
    // makes the curve stay level and then step, instead of sloping across the whole run.
    QTest::newRow("runs") << QList<float>{5, 5, 5, 7, 7, 7, 5} << QList<float>{} << QList<int>{0, 2, 3, 5, 6};
    QTest::newRow("constant") << QList<float>{5, 5, 5, 5, 5} << QList<float>{} << QList<int>{0, 4};
    QTest::newRow("one row") << QList<float>{5} << QList<float>{} << QList<int>{0};
    // Gas 4 is not enabled in this case, and still its change is plotted.
    QTest::newRow("disabled gas changes") << QList<float>{5, 5, 5, 5, 5} << QList<float>{1, 1, 1, 2, 2}
                                          << QList<int>{0, 2, 3, 4};
    // The comparison works on the stored numbers before codes are turned into gaps. Of the three
    // rows holding -104 the middle one drops out, while row 2 stays because the next value
    // differs, although plottedValue shows that such a code has no value to draw.
    QTest::newRow("codes count as values")
        << QList<float>{-104, -104, -104, 5} << QList<float>{} << QList<int>{0, 2, 3};
}

void tst_PrintTrendGraph::plottedRows()
{
    QFETCH(QList<float>, gas1);
    QFETCH(QList<float>, gas4);
    QFETCH(QList<int>, plotted);
    PrintFixture f;
    std::vector<GasDef> gases = FourGases();
    // Switching gas 4 off must hide its trace and nothing more. The "disabled gas changes" case
    // depends on it: the step from 1 to 2 still adds rows 2 and 3 to the plotted rows, while the
    // check on trace 3 below expects it to be hidden.
    gases[3].enable = false;
    const OleDate start = OleDate::fromParts(2024, 5, 1, 8, 0, 0);
    auto log = MakeInterval(f.ctx, Rows(gas1, gas4), gases, start);
    auto w = f.Window();
    // The request holds plain pointers to the trends, so the trend has to outlive the window's use
    // of it. Declaring log before w ensures that, since locals are destroyed in reverse order.
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->LoadTrendGraph();
    QCOMPARE(PlottedRows(w->mvkPrint(), start), plotted);
    QCOMPARE(w->mvkPrint().SampleVisible(3), false);
    QCOMPARE(w->mvkPrint().SampleVisible(0), true);
}

void tst_PrintTrendGraph::plottedValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("full");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<float>("plotted");
    // A reading above the full scale is drawn at the full scale: 150 on a scale of 100 is plotted
    // as 100.
    QTest::newRow("above full scale") << 150.0f << 100.0f << 1 << 100.0f;
    // A full scale of -101 means there is none. The clamp must be skipped then; taken as a real
    // limit, it would pull every reading down to -101.
    QTest::newRow("no full scale, unclamped") << 150.0f << -101.0f << 1 << 150.0f;
    QTest::newRow("no data") << -101.0f << 100.0f << 1 << graph::GraphNoValue;
    QTest::newRow("ALARM code") << -104.0f << 100.0f << 1 << graph::GraphNoValue;
    QTest::newRow("failure code") << -131.0f << 100.0f << 1 << graph::GraphNoValue;
    // Negative numbers are not all codes. -0.5 is a real reading and is plotted as it is, so the
    // test for codes cannot be a plain check for values below 0.
    QTest::newRow("negative reading") << -0.5f << 100.0f << 1 << -0.5f;
    // Values are rounded to the decimals of the gas before they are plotted, so the curve agrees
    // with printed figures: 1.234 with two decimals gives 1.23, and 19.6 with none gives 20.
    QTest::newRow("two decimals") << 1.234f << 100.0f << 2 << 1.23f;
    QTest::newRow("one decimal") << 12.34f << 100.0f << 1 << 12.3f;
    QTest::newRow("no decimals") << 19.6f << 100.0f << 0 << 20.0f;
}

void tst_PrintTrendGraph::plottedValue()
{
    QFETCH(float, value);
    QFETCH(float, full);
    QFETCH(int, decimals);
    QFETCH(float, plotted);
    PrintFixture f;
    std::vector<GasDef> gases = FourGases();
    gases[0].full = full;
    gases[0].point = qint16(decimals);
    auto log = MakeInterval(f.ctx, {{value, 20.9f, 0.0f, 0.0f}}, gases);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->LoadTrendGraph();
    QCOMPARE(w->mvkPrint().SampleCount(), 1);
    // QCOMPARE compares floats with a small relative tolerance, so a rounded value such as 1.23
    // need not match to the last bit.
    QCOMPARE(w->mvkPrint().valueY(0, 0), plotted);
}

void tst_PrintTrendGraph::tracesAndView()
{
    PrintFixture f;
    // The two widths differ on purpose: with equal ones the test could not tell whether the
    // curve's width and the scale's width had been swapped.
    f.ctx.PrintLineWidths = {3.0f, 2.0f};
    auto log = MakeInterval(f.ctx, Rows({1, 2, 3}));
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->LoadTrendGraph();
    const uclMvkGraph& g = w->mvkPrint();
    QCOMPARE(g.SampleDataCount(), 4);
    const QStringList names{QStringLiteral("HC"), QStringLiteral("OXY"), QStringLiteral("H2S"), QStringLiteral("CO")};
    // The format follows each gas's number of decimals: none gives "##0", one gives "##0.0". HC
    // and CO have none, OXY and H2S have one.
    const QStringList formats{QStringLiteral("##0"), QStringLiteral("##0.0"), QStringLiteral("##0.0"),
                              QStringLiteral("##0")};
    for (int t = 0; t < 4; ++t) {
        QCOMPARE(g.ValueName(t), names[t]);
        QCOMPARE(g.ValueColor(t), f.ctx.GraphColors[size_t(t)]);
        QCOMPARE(g.FormatY(t), formats[t]);
        QCOMPARE(g.EventVisible(t), false);
    }
    QCOMPARE(g.Trace(3).FullScale, 150.0f);
    QCOMPARE(g.DrawLineWidth(), 3.0f);
    QCOMPARE(g.ScaleLineWidth(), 2.0f);
    QCOMPARE(g.CursorVisible(), false);
    QVERIFY(g.Font().bold());
    QCOMPARE(g.Zoom(), 1);
    QCOMPARE(g.SharedFlagsVisible(), false);
}

void tst_PrintTrendGraph::alarmFlag_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("flagged");
    // The flag belongs to index 360, the 361st sample, and is set once a sample follows it. With
    // 361 samples that index is the last one and stays unflagged; with 362 it is flagged. The two
    // cases sit on either side of that limit.
    QTest::newRow("361 samples") << 361 << false;
    QTest::newRow("362 samples") << 362 << true;
    QTest::newRow("a full alarm trend") << int(clsAlarm::kSamples) << true;
}

void tst_PrintTrendGraph::alarmFlag()
{
    QFETCH(int, samples);
    QFETCH(bool, flagged);
    PrintFixture f;
    auto log = MakeAlarm(f.ctx, samples);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::AlarmTrend, true, 1, nullptr, log.get(), nullptr});
    w->LoadTrendGraph();
    const uclMvkGraph& g = w->mvkPrint();
    // Every alarm sample is plotted, equal or not.
    QCOMPARE(g.SampleCount(), samples);
    QCOMPARE(g.SharedFlagsVisible(), flagged);
    // Index 360 exists in all the cases, since the shortest trend has 361 samples. The text can
    // therefore be read even where an empty one is expected.
    QCOMPARE(g.SharedFlag(360), flagged ? QStringLiteral("Alarm") : QString());
}

void tst_PrintTrendGraph::titles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sampling");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("titleKind");
    QTest::newRow("interval") << int(PrintKind::IntervalTrend) << 0
                              << QStringLiteral("Data Browse (Tank 3) - Interval Trend")
                              << QStringLiteral("  (Interval Trend)");
    QTest::newRow("alarm") << int(PrintKind::AlarmTrend) << 0 << QStringLiteral("Data Browse (Alarm 1) - Alarm Trend")
                           << QStringLiteral("  (Alarm Trend)");
    // A sampling value of 2 changes how an alarm trend is described, not where its data comes
    // from. The title says "Interval Trend" but still carries the alarm's own name, "Alarm 1".
    QTest::newRow("alarm sampled as interval")
        << int(PrintKind::AlarmTrend) << 2 << QStringLiteral("Data Browse (Alarm 1) - Interval Trend")
        << QStringLiteral("  (Interval Trend)");
}

void tst_PrintTrendGraph::titles()
{
    QFETCH(int, kind);
    QFETCH(int, sampling);
    QFETCH(QString, top);
    QFETCH(QString, titleKind);
    PrintFixture f;
    auto interval = MakeInterval(f.ctx, Rows({1, 2, 3}));
    interval->Header().Sampling = qint16(sampling);
    auto alarm = MakeAlarm(f.ctx, 3);
    alarm->Header().Sampling = qint16(sampling);
    auto w = f.Window();
    // Both trends are handed over together, so the kind alone must decide which is used. Picking
    // the wrong one would show up in the name in the top title.
    w->setRequest(PrintRequest{kind, true, 1, interval.get(), alarm.get(), nullptr});
    w->LoadTrendGraph();
    QCOMPARE(w->mvkPrint().TitleTop(), top);
    QCOMPARE(w->TitleKindText(), titleKind);
    // Both trends have three rows, so index 2 is the last in either case. The expected period is
    // read from the trend itself, which keeps the test independent of the fixture's start times.
    const OleDate first = kind == PrintKind::IntervalTrend ? interval->DateTimes(0) : alarm->DateTimes(0);
    const OleDate last = kind == PrintKind::IntervalTrend ? interval->DateTimes(2) : alarm->DateTimes(2);
    const auto text = [](OleDate d) { return platform::MediumDateTimeText(d.toDateTime()); };
    QCOMPARE(w->mvkPrint().TitleBottom(), QStringLiteral("Sampling Date/Time: %1 to %2").arg(text(first), text(last)));
}

void tst_PrintTrendGraph::sampleCapacity()
{
    PrintFixture f;
    std::vector<std::array<float, 4>> rows;
    // Gas 1 changes from each row to the next (0, 1, up to 49, then 0 again), so no row drops out
    // as a repeat. Whatever is missing from the graph afterwards can only have been cut by its
    // capacity.
    for (int i = 0; i < 20000; ++i)
        rows.push_back({float(i % 50), 20.9f, 0.0f, 0.0f});
    const OleDate start = OleDate::fromParts(2024, 5, 1, 8, 0, 0);
    auto log = MakeInterval(f.ctx, rows, FourGases(), start);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->LoadTrendGraph();
    const uclMvkGraph& g = w->mvkPrint();
    // Of the 20000 rows the first 16361 are kept and the rest cut off. That the sample at index
    // 16360 has the date of row 16360 shows that the graph takes rows in order from the start and
    // does not thin them out over the whole period.
    QCOMPARE(g.SampleCount(), 16361);
    QCOMPARE(g.valueX(16360), log->DateTimes(16360));
    // The bottom title still names the trend's last row.
    const OleDate last = log->DateTimes(19999);
    QVERIFY2(g.TitleBottom().endsWith(platform::MediumDateTimeText(last.toDateTime())), qPrintable(g.TitleBottom()));
}

void tst_PrintTrendGraph::graphPage()
{
    PrintFixture f;
    std::vector<std::array<float, 4>> rows;
    const float gas1[] = {0, 10, 20, 40, 60, 55, 30, 20, 10, 5};
    const float gas2[] = {20.9f, 20.9f, 20.5f, 19.8f, 19.0f, 18.5f, 19.0f, 20.0f, 20.9f, 20.9f};
    for (int i = 0; i < 10; ++i)
        rows.push_back({gas1[i], gas2[i], 0.0f, 0.0f});
    std::vector<GasDef> gases = FourGases();
    // Gases 3 and 4 are off, so the page shows two traces. The stored picture holds the same two;
    // enabling another gas here means writing the picture anew.
    gases[2].enable = false;
    gases[3].enable = false;
    auto log = MakeInterval(f.ctx, rows, gases);
    // The header block prints the end of the sampling period from this field, so it is set to the
    // time of the tenth and last row.
    log->Header().Last = log->DateTimes(9);
    const QString pdf = f.Print(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPageCount(pdf), 1);
    QCOMPARE(PdfPageSize(pdf).toSize(), QSize(595, 842));
    const QString text = PdfPages(pdf).join(QString());
    QVERIFY(text.contains(QStringLiteral("Nivora Data Logger (Interval Trend)")));
    QVERIFY(text.contains(QStringLiteral("Data Browse (Tank 3) - Interval Trend")));
    // The graph lies between 40 % and 85 % of the printable height, below the header block.
    const QList<Word> words = PdfWords(pdf);
    const QList<Word> top = WordsNamed(words, QStringLiteral("Browse"));
    QCOMPARE(top.size(), 1);
    // Word positions are in points from the top of the sheet, while the graph's place is a share
    // of the printable height. With margins of 18 points the printable height is 806, and 40 % of
    // it lies at 18 + 322.4 = 340.4 points; the check allows one point less.
    const double printableHeightPt = 842 - 2 * kMarginPt;
    QVERIFY2(top[0].yMin > kMarginPt + 0.4 * printableHeightPt - 1, qPrintable(QString::number(top[0].yMin)));
    const QList<Word> twa = WordsNamed(words, QStringLiteral("TWA"));
    QVERIFY(!twa.isEmpty());
    QVERIFY(twa[0].yMax < top[0].yMin);

    const QString prefix = f.dir.filePath(QStringLiteral("page"));
    // At 50 dots per inch the picture stays small and fine differences in text smoothing matter
    // little. The tool adds the page number to the prefix, so the single page is read back from
    // "page-1.png".
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), pdf, prefix});
    const QImage page = QImage(prefix + QStringLiteral("-1.png")).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    // With this variable set, the run replaces the stored picture and skips the comparison, so
    // such a run says nothing about whether the page is right. The new picture has to be looked at
    // by eye.
    if (qEnvironmentVariableIsSet("NIVORA_UPDATE_GOLDEN")) {
        page.save(QStringLiteral(NIVORA_TEST_SOURCE_DIR "/data/trend_graph_two_gases.png"));
        QSKIP("golden picture written");
    }
    const QImage golden =
        QImage(QFINDTESTDATA("data/trend_graph_two_gases.png")).convertToFormat(QImage::Format_Grayscale8);
    // The sizes must agree before the loop, which uses the printed page's width and height to
    // index both pictures. A stored picture that could not be loaded has size 0 by 0 and stops the
    // test here as well.
    QCOMPARE(page.size(), golden.size());
    int differing = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* a = page.constScanLine(y);
        const uchar* b = golden.constScanLine(y);
        // A pixel counts as different when its grey level is off by more than 64 of 255, so
        // slightly shifted smoothing at the edges of letters and lines is tolerated.
        for (int x = 0; x < page.width(); ++x)
            differing += qAbs(int(a[x]) - int(b[x])) > 64;
    }
    // Fewer than one pixel in a thousand may differ. An A4 page at 50 dots per inch has about 413
    // by 585 pixels, which puts the limit near 241.
    QVERIFY2(differing < page.width() * page.height() / 1000, qPrintable(QString::number(differing)));
}

void tst_PrintTrendGraph::graphBelowHeader_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("moved");
    // The third case separates font from language: English text in the Japanese font also moves
    // the graph, so the height of the rows decides and not the language.
    QTest::newRow("English") << false << QStringLiteral("DejaVu Sans") << false;
    QTest::newRow("Japanese") << true << QStringLiteral("Noto Sans CJK JP") << true;
    QTest::newRow("English in the Japanese font") << false << QStringLiteral("Noto Sans CJK JP") << true;
}

// The header block's rows follow the font: where they end below the graph's usual top, the graph begins a
// row below them and keeps its bottom; where they end above it, the graph keeps its place.
void tst_PrintTrendGraph::graphBelowHeader()
{
    QFETCH(bool, japanese);
    QFETCH(QString, family);
    QFETCH(bool, moved);
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(family, 9));
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    // The guard also runs when a check fails and returns early, so font and language do not leak
    // into later tests. It is declared before the fixture and the window and therefore runs after
    // both are gone.
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(appFont);
        platform::SetLanguage(std::nullopt);
    });
    PrintFixture f;
    auto log = MakeInterval(f.ctx, Rows({0, 10, 20, 40, 20, 10}));
    log->Header().Last = log->DateTimes(5);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->GoPrinter();
    QCOMPARE(f.printers->Files().size(), 1);
    const QString pdf = f.printers->Files().last();
    QCOMPARE(PdfPageCount(pdf), 1);
    QVERIFY(f.boxes.isEmpty());

    // The header's last row is the TWA row; its bottom in twips from the printable area's top.
    const QList<Word> words = PdfWords(pdf);
    const QList<Word> twa = WordsNamed(words, QStringLiteral("TWA"));
    QCOMPARE(twa.size(), 1);
    // A point is 20 twips. The margin is taken off first because the graph's coordinates start at
    // the printable area, not at the edge of the sheet.
    const double twaBottom = (twa[0].yMax - kMarginPt) * 20;
    // A4 less the PDF printers' margins of a quarter inch.
    const double scaleHeight = (QPageSize(QPageSize::A4).size(QPageSize::Inch).height() - 0.5) * 1440;
    // The expected place is worked out from the paper. A height of 11.69 inches less 0.5 is
    // 16113.6 twips; 40 % rounds to 6445 and 45 % to 7251, so the usual bottom is at 13696. Top
    // and height are rounded one by one before they are added, as an exact comparison with the
    // graph follows.
    const float usualTop = std::round(0.4f * float(scaleHeight));
    const float usualBottom = usualTop + std::round(0.45f * float(scaleHeight));
    const uclMvkGraph& g = w->mvkPrint();
    QVERIFY2(g.SetDrawTop() > twaBottom, qPrintable(QStringLiteral("%1 %2").arg(g.SetDrawTop()).arg(twaBottom)));
    QCOMPARE(g.SetDrawTop() > usualTop, moved);
    QVERIFY(g.SetDrawTop() >= usualTop);
    // A graph that moves down must shrink by the same amount. Keeping its height instead would
    // push the bottom title further down the page.
    QCOMPARE(g.SetDrawTop() + g.SetDrawHeight(), usualBottom);

    // On paper: the graph's title, at the graph's top, below the header; its bottom title above 85 %.
    const QList<Word> top = WordsNamed(words, QStringLiteral("(Tank"));
    // Words in the PDF are split at spaces, so "(Tank 3)" gives "(Tank" with its bracket. The
    // header block prints the name without brackets, which makes this word mark the graph's title
    // alone.
    QCOMPARE(top.size(), 1);
    QVERIFY2(top[0].yMin > twa[0].yMax, qPrintable(QStringLiteral("%1 %2").arg(top[0].yMin).arg(twa[0].yMax)));
    // Both sides are in twips from the edge of the sheet; the 20 taken off allow for one point of
    // rounding.
    QVERIFY(top[0].yMin * 20 >= kMarginPt * 20 + g.SetDrawTop() - 20);
    double lowest = 0;
    for (const Word& word : words)
        lowest = std::max(lowest, word.yMax);
    QVERIFY2(lowest < kMarginPt + usualBottom / 20 + 1, qPrintable(QString::number(lowest)));
}

void tst_PrintTrendGraph::widestScaleLabels_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("family");
    QTest::newRow("English") << false << QStringLiteral("DejaVu Sans");
    QTest::newRow("Japanese") << true << QStringLiteral("Noto Sans CJK JP");
}

// Scales up to "1000.0" and "130.0" left of the plot and from "-100.0" and up to "1000.0" right of it: on the
// page every label is a word of its own, clear of the frame and its ticks and of every other label.
void tst_PrintTrendGraph::widestScaleLabels()
{
    QFETCH(bool, japanese);
    QFETCH(QString, family);
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(family, 9));
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(appFont);
        platform::SetLanguage(std::nullopt);
    });
    PrintFixture f;
    const std::vector<GasDef> gases = {{QStringLiteral("HC"), 1000.0f, 1, QStringLiteral("ppm")},
                                       {QStringLiteral("OXY"), 130.0f, 1, QStringLiteral("vol%")},
                                       {QStringLiteral("H2S"), 100.0f, 1, QStringLiteral("ppm")},
                                       {QStringLiteral("CO"), 1000.0f, 1, QStringLiteral("ppm")}};
    std::vector<std::array<float, 4>> rows;
    // The rows swing between two values so that all four scales have to reach far. Gas 3 goes from
    // 5 to -100 to force a scale below 0, while 830 and 100 stay inside the full scales of 1000
    // and 130 and are not clamped.
    for (int i = 0; i < 6; ++i)
        rows.push_back({830.0f * float(i % 2), 100.0f * float(i % 2), i % 2 ? -100.0f : 5.0f, 830.0f * float(i % 2)});
    auto log = MakeInterval(f.ctx, rows, gases);
    log->Header().Last = log->DateTimes(5);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, true, 1, log.get(), nullptr, nullptr});
    w->GoPrinter();
    QCOMPARE(f.printers->Files().size(), 1);
    const uclMvkGraph& g = w->mvkPrint();
    // These ranges are the precondition for what follows. If a scale ended lower, its labels would
    // be narrower, and finding them clear of each other would prove nothing about the widest case.
    QCOMPARE(g.MaxY(0), 1000.0f);
    QCOMPARE(g.MaxY(1), 130.0f);
    QCOMPARE(g.MinY(2), -100.0f);

    // The scale labels: numbers with one decimal beside the frame's height, in points on the paper.
    const double frameLeft = PaperX(g.PlotLeft());
    const double frameRight = PaperX(g.PlotLeft() + g.PlotWidth());
    const double frameTop = kMarginPt + g.PlotTop() / 20.0;
    const double frameBottom = kMarginPt + (g.PlotTop() + g.PlotHeight()) / 20.0;
    // The length of a tick on paper: 4 times 15 twips is 60 twips, or 3 points. Labels must keep
    // clear of the frame by more than this.
    const double tick = 4 * 15 / 20.0;
    // The anchors make the pattern refuse labels that run together: "1000.0" matches,
    // "1000.0130.0" does not.
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d$"));
    QList<Word> labels;
    QStringList seen;
    for (const Word& word : PdfWords(f.printers->Files().last())) {
        const double middle = (word.yMin + word.yMax) / 2;
        // Words are picked by their vertical middle, with 4 points to spare so that the labels at
        // the top and bottom ends of the scales are included. Words that lie wholly between the
        // frame's sides are left out; one that crosses a side is kept and then tested.
        if (middle < frameTop - 4 || middle > frameBottom + 4 || (word.xMin >= frameLeft && word.xMax <= frameRight))
            continue;
        QVERIFY2(number.match(word.text).hasMatch(), qPrintable(word.text)); // not two labels run together
        labels << word;
        seen << word.text;
    }
    // Four scales with 11 labels each make 44. The count would expose a label that was dropped or
    // merged, which the pairwise check below could not notice.
    QCOMPARE(labels.size(), 4 * 11);
    for (const QString& widest : {QStringLiteral("1000.0"), QStringLiteral("130.0"), QStringLiteral("-100.0")})
        QVERIFY2(seen.contains(widest), qPrintable(seen.join(u' ')));
    for (const Word& a : labels) {
        QVERIFY2(a.xMax < frameLeft - tick || a.xMin > frameRight + tick, qPrintable(a.text));
        for (const Word& b : labels) {
            // Labels are told apart by address, not by text, because HC and CO share a full scale
            // of 1000 and so print the same figures at different places.
            if (&a == &b)
                continue;
            // Two labels are apart if they are separated in at least one direction. Side by side
            // there must be a real gap, while one above the other may touch.
            const bool apart = a.xMax < b.xMin || b.xMax < a.xMin || a.yMax <= b.yMin || b.yMax <= a.yMin;
            QVERIFY2(apart, qPrintable(a.text + QStringLiteral(" touches ") + b.text));
        }
    }
}

void tst_PrintTrendGraph::fillFailure()
{
    // A graph request without its trend ends before the printer is chosen, with the print-failure box.
    PrintFixture f;
    bool asked = false;
    // The window is built by hand so that the test can put in its own chooser, which records being
    // called. The flag is captured by reference and must outlive the window.
    auto w = std::make_unique<frmPrint>(f.ctx, *f.printers);
    w->setPrinterChooser([&asked](platform::PrinterList&, const QFont&) {
        asked = true;
        return 0;
    });
    w->setRequest(PrintRequest{PrintKind::AlarmTrend, true, 1, nullptr, nullptr, nullptr});
    w->GoPrinter();
    QVERIFY(!asked);
    QCOMPARE(f.OutputFiles(), QStringList());
    QCOMPARE(f.boxes.size(), 1);
    // The start of the message is enough to recognise the box; what follows the first 20
    // characters is left unchecked.
    QVERIFY(f.boxes[0].text.startsWith(modMain::GetMessage(frmPrint::kPrintFailedText).left(20)));
}

void tst_PrintTrendGraph::fullAlarmTrend()
{
    // A reloaded full alarm trend: the graph holds all 721 samples and its period ends at the last.
    PrintFixture f;
    constexpr int last = clsAlarm::kRows - 1;
    auto log = MakeStoredAlarm(f.ctx, [](int r, int g) {
        // The pattern r % 20 would give 0 in row 720. The four end values are all different from 0
        // and from each other, so reading the wrong row or mixing up two gases cannot pass
        // unnoticed.
        const std::array<float, 4> end{12.0f, 20.7f, 3.5f, 40.0f};
        return r == last ? end[size_t(g)] : float(r % 20);
    });
    QVERIFY(log);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::AlarmTrend, true, 1, nullptr, log.get(), nullptr});
    w->LoadTrendGraph();
    const uclMvkGraph& g = w->mvkPrint();
    QCOMPARE(g.SampleCount(), 721);
    // The date is taken through Row, which also reaches the extra row after the 720 that the plain
    // getters cover.
    const OleDate end = log->Row(last)->DateTimes;
    QCOMPARE(end.toDateTime(), QDateTime(QDate(2024, 5, 2), QTime(11, 0, 0)));
    QCOMPARE(g.valueX(last), end);
    QCOMPARE(g.valueY(0, last), 12.0f);
    QCOMPARE(g.valueY(1, last), 20.7f);
    QCOMPARE(g.valueY(2, last), 3.5f);
    QCOMPARE(g.valueY(3, last), 40.0f);
    QVERIFY2(g.TitleBottom().endsWith(QStringLiteral(" to 02-May-24 11:00:00")), qPrintable(g.TitleBottom()));
}

void tst_PrintTrendGraph::commaLocale()
{
    // Leaving here during the comma run keeps that run from starting yet another one.
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("plottedValue"), QStringLiteral("fullAlarmTrend")}));
}

void tst_PrintTrendGraph::commaLocaleTookEffect()
{
    // This guards the comma run itself: if the system still wrote a point, the repeated tests
    // would pass without having met a comma at all.
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

QTEST_MAIN(tst_PrintTrendGraph)
#include "tst_PrintTrendGraph.moc"
