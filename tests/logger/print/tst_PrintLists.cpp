// Latest calibration and bump-test lists: layout on a recording target, continuation pages, and the
// printed page of a two-detector list.
#include "PrintFixture.h"

#include "logger/core/DueRules.h"

#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QTest>

using namespace printtest;

namespace {

const QStringList kHeader{"No.",       "SerialNo", "UserID",  "StationID",    "HC(%LEL)",
                          "OXY(VOL%)", "H2S(ppm)", "CO(ppm)", "Last Download"};
// Edges are kept in single precision, as the print window keeps them.
constexpr float kEdges[] = {0, 0.04f, 0.17f, 0.27f, 0.37f, 0.48f, 0.59f, 0.71f, 0.83f, 1.0f};

// Header and `detectors` rows: "1", "SN-0001", ... with date cells; a disabled gas shows "-----".
void FillList(platform::Grid& grid, int detectors)
{
    grid.setRows(detectors + 1);
    grid.setCols(9);
    for (int c = 0; c < 9; ++c)
        grid.setTextMatrix(0, c, kHeader[c]);
    for (int r = 1; r <= detectors; ++r) {
        const QStringList cells{QString::number(r),
                                QStringLiteral("SN-%1").arg(r, 4, 10, QLatin1Char('0')),
                                QStringLiteral("USER-%1").arg(r),
                                QStringLiteral("ST-%1").arg(r),
                                "5/1/24",
                                "5/2/24",
                                r % 2 ? "5/3/24" : "-----",
                                "5/4/24",
                                "6/1/24 9:00:00"};
        for (int c = 0; c < 9; ++c)
            grid.setTextMatrix(r, c, cells[c]);
    }
}

// Every row printed: texts grouped by their y, in order.
QList<QList<Drawn>> Rows(const RecordingTarget& t)
{
    QList<QList<Drawn>> rows;
    for (const Drawn& d : t.texts()) {
        if (d.text.isEmpty())
            continue;
        if (rows.isEmpty() || rows.last().first().y != d.y)
            rows.append(QList<Drawn>());
        rows.last() << d;
    }
    return rows;
}

} // namespace

class tst_PrintLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstPageLayout();
    void headerOnly();
    void continuationPages_data();
    void continuationPages();
    void printedList();
    void continuationOnPaper();
};

void tst_PrintLists::initTestCase()
{
    modMain::UseLoggerStringTable();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void tst_PrintLists::firstPageLayout()
{
    PrintFixture f;
    platform::Grid grid;
    FillList(grid, 2);
    auto w = f.Window();
    w->setRequest(PrintRequest{12, false, 0, nullptr, nullptr, &grid});
    RecordingTarget t(15000, 10000, PrintTarget::kLandscape);
    t.setCurrentY(400);
    t.setDrawWidth(3);
    w->PrintLastBumpTest(t);

    const QList<Drawn> lines = t.lines();
    QCOMPARE(lines.size(), 2);
    // Top rule 30 twips below a twentieth of the height, the whole width, pen 1.
    QCOMPARE(lines[0].y, 10000 / 20 + 30.0);
    QCOMPARE(lines[0].x, 0.0);
    QCOMPARE(lines[0].x2, 15000.0);
    QCOMPARE(lines[0].width, 1.0f);
    // A blank row, then the header, every cell centred between its edges.
    const QList<QList<Drawn>> rows = Rows(t);
    QCOMPARE(rows.size(), 3);
    const double headerY = lines[0].y + 1.1 * kLineHeight;
    for (int c = 0; c < 9; ++c) {
        const Drawn& cell = rows[0][c];
        QCOMPARE(cell.text, kHeader[c]);
        QCOMPARE(cell.y, headerY);
        const double left = kEdges[c] * 15000.0f, right = c == 8 ? 15000 : kEdges[c + 1] * 15000.0f;
        QCOMPARE(cell.x, left + (right - left - kCharWidth * cell.text.size()) / 2);
    }
    // Data: column 0 centred, the others flush left, exactly the grid's texts.
    for (int r = 1; r <= 2; ++r) {
        QCOMPARE(rows[r].size(), 9);
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(rows[r][c].text, grid.TextMatrix(r, c));
            const double left = kEdges[c] * 15000.0f;
            if (c == 0)
                QCOMPARE(rows[r][c].x, (600 - kCharWidth) / 2);
            else
                QCOMPARE(rows[r][c].x, left);
        }
    }
    // The heavy closing rule below the last row, then pen 1 again.
    QCOMPARE(lines[1].width, 4.0f);
    QCOMPARE(lines[1].y, rows[2][0].y + 1.1 * kLineHeight + 30);
    QCOMPARE(t.DrawWidth(), 1.0f);
    QCOMPARE(w->ColumnLeft(9), 15000.0f);
}

void tst_PrintLists::headerOnly()
{
    PrintFixture f;
    platform::Grid grid;
    FillList(grid, 0);
    auto w = f.Window();
    w->setRequest(PrintRequest{4, false, 0, nullptr, nullptr, &grid});
    RecordingTarget t(15000, 10000, PrintTarget::kLandscape);
    w->PrintLastCalibration(t);
    QCOMPARE(Rows(t).size(), 1);
    QCOMPARE(t.lines().size(), 2);
    QCOMPARE(t.lines()[1].y, t.lines()[0].y + 2 * 1.1 * kLineHeight + 30);
}

void tst_PrintLists::continuationPages_data()
{
    QTest::addColumn<int>("detectors");
    QTest::addColumn<int>("pages");
    // On a 4000-twip page a row that ends past 3800 twips is the last of its page: 12 rows on the first
    // page, 8 on each further one.
    QTest::newRow("last row past 95 %: no page after it") << 12 << 1;
    QTest::newRow("one more row: a second page") << 13 << 2;
    QTest::newRow("second page full to its last row") << 20 << 2;
    QTest::newRow("five pages") << 40 << 5;
}

void tst_PrintLists::continuationPages()
{
    QFETCH(int, detectors);
    QFETCH(int, pages);
    PrintFixture f;
    platform::Grid grid;
    FillList(grid, detectors);
    auto w = f.Window();
    w->setRequest(PrintRequest{4, false, 0, nullptr, nullptr, &grid});
    RecordingTarget t(15000, 4000, PrintTarget::kLandscape);
    w->PrintLastCalibration(t);

    // Walk the drawing: after each new page come the title, the header a tenth of the width down, a rule.
    QStringList numbers;
    int pagesSeen = 1;
    for (size_t i = 0; i < t.drawn.size(); ++i) {
        const Drawn& d = t.drawn[i];
        if (d.kind == Drawn::Page) {
            ++pagesSeen;
            QVERIFY(i + 1 < t.drawn.size());
            QCOMPARE(t.drawn[i + 1].text, QStringLiteral("Nivora Data Logger"));
            QCOMPARE(t.drawn[i + 2].text, QStringLiteral("  (Last Calibration)"));
            const Drawn& header = t.drawn[i + 4];
            QCOMPARE(header.text, QStringLiteral("No."));
            QCOMPARE(header.y, 0.1 * 15000);
            const Drawn& rule = t.drawn[i + 4 + 9];
            QCOMPARE(rule.kind, Drawn::Line);
            QCOMPARE(rule.width, 1.0f);
            QCOMPARE(rule.y, 0.1 * 15000 + 1.1 * kLineHeight + 30);
            // The row before the break ended past 95 % of the height.
            QVERIFY(t.drawn[i - 1].y + 1.1 * kLineHeight > 0.95 * 4000);
        } else if (d.kind == Drawn::Text && d.x == (600 - kCharWidth * d.text.size()) / 2 && d.text != "No.") {
            numbers << d.text;
        }
    }
    QStringList expected;
    for (int r = 1; r <= detectors; ++r)
        expected << QString::number(r);
    QCOMPARE(numbers, expected);
    QCOMPARE(pagesSeen, pages);
    // The document ends with the closing rule, never with a page of its own.
    QCOMPARE(t.drawn.back().kind, Drawn::Line);
    QCOMPARE(t.drawn.back().width, 4.0f);
}

void tst_PrintLists::printedList()
{
    PrintFixture f;
    platform::Grid grid;
    FillList(grid, 2);
    const QString pdf = f.Print(PrintRequest{4, false, 0, nullptr, nullptr, &grid});
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPageCount(pdf), 1);
    // Text order: title, header, the detectors in the grid's order.
    const QStringList lines = PdfPages(pdf)[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines[0].simplified(),
             QStringLiteral("Nivora Data Logger (Last Calibration) ") + modMain::GeneralDateText(f.now.toDateTime()));
    QVERIFY(lines[1].simplified().startsWith(QStringLiteral("No. SerialNo UserID StationID HC(%LEL) OXY(VOL%)")));
    QVERIFY(lines[2].simplified().startsWith(QStringLiteral("1 SN-0001 USER-1 ST-1 5/1/24 5/2/24 5/3/24 5/4/24")));
    QVERIFY(lines[3].simplified().startsWith(QStringLiteral("2 SN-0002 USER-2 ST-2 5/1/24 5/2/24 ----- 5/4/24")));

    // The title's date ends 300 twips inside the right edge of the printable area (A4 landscape).
    const QList<Word> words = PdfWords(pdf);
    const QList<Word> time = WordsNamed(words, QStringLiteral("12:34:56"));
    QCOMPARE(time.size(), 1);
    const double scaleWidth = (842 - 2 * kMarginPt) * 20;
    QVERIFY2(qAbs(time[0].xMax - PaperX(scaleWidth - 300)) < 1.0, qPrintable(QString::number(time[0].xMax)));
    // Row pitch: 1.1 times the height of a line of 9-point type.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(platform::PdfPrinterList::kResolution);
    const double lineHeightPt = QFontMetricsF(QFont(QStringLiteral("DejaVu Sans"), 9), &printer).height() * 72.0 /
                                platform::PdfPrinterList::kResolution;
    const QList<Word> first = WordsNamed(words, QStringLiteral("SN-0001"));
    const QList<Word> second = WordsNamed(words, QStringLiteral("SN-0002"));
    QVERIFY(qAbs((second[0].yMin - first[0].yMin) - 1.1 * lineHeightPt) < 0.1);

    // The page as a picture, against the one kept with the tests.
    const QString prefix = f.dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), pdf, prefix});
    const QImage page = QImage(prefix + QStringLiteral("-1.png")).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    const QString goldenPath = QFINDTESTDATA("data/latest_list_two_detectors.png");
    if (qEnvironmentVariableIsSet("NIVORA_UPDATE_GOLDEN")) {
        page.save(QStringLiteral(NIVORA_TEST_SOURCE_DIR "/data/latest_list_two_detectors.png"));
        QSKIP("golden picture written");
    }
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(page.size(), golden.size());
    int differing = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* a = page.constScanLine(y);
        const uchar* b = golden.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            differing += qAbs(int(a[x]) - int(b[x])) > 64;
    }
    QVERIFY2(differing < page.width() * page.height() / 1000, qPrintable(QString::number(differing)));
}

void tst_PrintLists::continuationOnPaper()
{
    PrintFixture f;
    platform::Grid grid;
    FillList(grid, 60);
    const QString pdf = f.Print(PrintRequest{12, false, 0, nullptr, nullptr, &grid});
    const int pages = PdfPageCount(pdf);
    QVERIFY(pages >= 2);
    const QList<Word> words = PdfWords(pdf);
    const double scaleWidth = (842 - 2 * kMarginPt) * 20;
    for (int p = 1; p <= pages; ++p) {
        QList<Word> headers;
        for (const Word& w : WordsNamed(words, QStringLiteral("SerialNo")))
            if (w.page == p)
                headers << w;
        QCOMPARE(headers.size(), 1);
        if (p > 1)
            QVERIFY2(qAbs(headers[0].yMin - (kMarginPt + 0.1 * scaleWidth / 20)) < 1.5,
                     qPrintable(QString::number(headers[0].yMin)));
    }
    // Every detector once, the last one on the last page.
    for (int r = 1; r <= 60; ++r)
        QCOMPARE(WordsNamed(words, QStringLiteral("SN-%1").arg(r, 4, 10, QLatin1Char('0'))).size(), 1);
    QCOMPARE(WordsNamed(words, QStringLiteral("SN-0060"))[0].page, pages);
}

QTEST_MAIN(tst_PrintLists)
#include "tst_PrintLists.moc"
