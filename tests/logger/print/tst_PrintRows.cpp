// Page title and table rows on a recording target: alignment codes, row pitch, failures, title line.
#include "PrintFixture.h"

#include "logger/core/DueRules.h"

#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QTest>

using namespace printtest;

// The tests draw on a RecordingTarget, which keeps the drawn texts with their place, font and
// colour, so layout is compared as numbers and no printer is needed. A _data function feeds the
// test of the same name one row at a time.
class tst_PrintRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnAlign_data();
    void columnAlign();
    void rowPitchAndBlankRow();
    void rowFailures_data();
    void rowFailures();
    void title_data();
    void title();
    void titleDateAndFonts();
    void latestListPortraitFont();
};

void tst_PrintRows::initTestCase()
{
    modMain::UseLoggerStringTable();
}

// Code 1 centres: "12.5" is 400 twips wide and starts at 1000 + (2000 - 400) / 2 = 1800. Code 2
// ends the text at 80 % of the column, so it starts at 1000 + 1600 - 400 = 2200. Codes 3 and 4
// look at the text first and then choose a placing.
void tst_PrintRows::columnAlign_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    // Column 1 runs from 1000 to 3000 twips (w = 2000); a character is 100 twips wide.
    QTest::newRow("0 number") << 0 << "12.5" << 1000.0;
    QTest::newRow("1 number") << 1 << "12.5" << 1800.0;
    QTest::newRow("2 number ends at 80 %") << 2 << "12.5" << 2200.0;
    QTest::newRow("3 number right") << 3 << "12.5" << 2200.0;
    // Blanks around a number do not stop it from counting as one, but they do add to its width:
    // six characters start at 2600 - 600 = 2000.
    QTest::newRow("3 padded number") << 3 << " -0.5 " << 2000.0;
    QTest::newRow("3 exponent") << 3 << "1e3" << 2300.0;
    QTest::newRow("3 letters centred") << 3 << "ALARM" << 1750.0;
    QTest::newRow("3 dashes centred") << 3 << "-----" << 1750.0;
    QTest::newRow("4 dashes centred") << 4 << "-----" << 1750.0;
    // Dashes between letters are enough for code 4 to centre the text, while plain letters such as
    // "OVER" stay at the left edge.
    QTest::newRow("4 dashes inside a text") << 4 << "a---b" << 1750.0;
    QTest::newRow("4 number centred") << 4 << "20" << 1900.0;
    QTest::newRow("4 letters left") << 4 << "OVER" << 1000.0;
    // A text wider than its column keeps the formula of its code, so it may start in the column
    // before: 1000 + (2000 - 2500) / 2 = 750 here, and 2600 - 2500 = 100 in the next row.
    QTest::newRow("1 too wide starts left of the edge") << 1 << QString(25, u'x') << 750.0;
    QTest::newRow("2 too wide") << 2 << QString(25, u'9') << 100.0;
    QTest::newRow("0 too wide") << 0 << QString(25, u'x') << 1000.0;
}

void tst_PrintRows::columnAlign()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(double, x);
    PrintFixture f;
    auto w = f.Window();
    RecordingTarget t;
    w->setColumnLeft(0, 0);
    w->setColumnLeft(1, 1000);
    // Only two cells are printed, yet the edge of column 2 is needed: it is the right edge of
    // column 1, whose width the codes work with.
    w->setColumnLeft(2, 3000);
    w->setColumnAlign(0, 0);
    w->setColumnAlign(1, code);
    t.setCurrentY(500);
    w->PrintRow(t, {QStringLiteral("a"), text});
    const QList<Drawn> texts = t.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1].text, text);
    QCOMPARE(texts[1].x, x);
    QCOMPARE(texts[1].y, 500.0);
    // Nothing is cut or wrapped.
    QCOMPARE(texts[0].x, 0.0);
}

void tst_PrintRows::rowPitchAndBlankRow()
{
    PrintFixture f;
    auto w = f.Window();
    RecordingTarget t;
    t.setCurrentY(1000);
    // An empty cell has to move the target down as far as a written one, so blank rows can serve
    // as spacing.
    w->PrintRow(t, {QString()});
    QCOMPARE(t.CurrentY(), 1000 + 1.1 * kLineHeight);
    w->PrintRow(t, {QStringLiteral("x")});
    QCOMPARE(t.CurrentY(), 1000 + 2 * 1.1 * kLineHeight);
    // The codes stay from one row to the next: nothing resets them.
    w->setColumnAlign(3, 4);
    // The row has no cells, but it puts a PrintRow call between setting the code and reading it
    // back.
    w->PrintRow(t, {});
    QCOMPARE(w->ColumnAlign(3), 4);
}

// Eleven cells reach column 10. Flush left it needs just its own left edge and prints; a placing
// that depends on the width also needs an edge to its right and fails. A twelfth cell fails even
// with code 0.
void tst_PrintRows::rowFailures_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("lastCode");
    QTest::addColumn<bool>("fails");
    QTest::newRow("column 10 left") << 11 << 0 << false;
    QTest::newRow("column 10 centred") << 11 << 1 << true;
    // The text in this cell is "c10", which is not a number, so code 3 centres it and needs the
    // width just as code 1 does.
    QTest::newRow("column 10 number code") << 11 << 3 << true;
    QTest::newRow("twelve cells") << 12 << 0 << true;
}

void tst_PrintRows::rowFailures()
{
    QFETCH(int, cells);
    QFETCH(int, lastCode);
    QFETCH(bool, fails);
    PrintFixture f;
    auto w = f.Window();
    w->setColumnAligns(0);
    w->setColumnAlign(10, lastCode);
    RecordingTarget t;
    QStringList row;
    for (int i = 0; i < cells; ++i)
        row << QStringLiteral("c%1").arg(i);
    bool failed = false;
    // Only PrintFailure counts as the expected failure. An exception of another type leaves the
    // test function instead of being taken for a pass.
    try {
        w->PrintRow(t, row);
    } catch (const PrintFailure&) {
        failed = true;
    }
    QCOMPARE(failed, fails);
}

void tst_PrintRows::title_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("kind");
    QTest::newRow("1") << 1 << "  (Interval Trend)";
    QTest::newRow("2") << 2 << "  (Alarm Trend)";
    QTest::newRow("3") << 3 << "  (Calibration History)";
    QTest::newRow("4") << 4 << "  (Last Calibration)";
    QTest::newRow("5") << 5 << "  (Alarm Event)";
    QTest::newRow("6") << 6 << "  (Trouble Event)";
    QTest::newRow("7") << 7 << "  (Power Event)";
    QTest::newRow("8") << 8 << "  (Sensor History)";
    QTest::newRow("10") << 10 << "  (Bump Test)";
    QTest::newRow("12") << 12 << "  (Last Bump Test)";
    QTest::newRow("9 has none") << 9 << "";
}

void tst_PrintRows::title()
{
    QFETCH(int, dataType);
    QFETCH(QString, kind);
    PrintFixture f;
    auto w = f.Window();
    w->setDataType(dataType);
    RecordingTarget t;
    w->PrintTitle(t);
    QList<Drawn> texts;
    // Empty texts are left out, so type 9 must give two texts, title and date, and the other types
    // three.
    for (const Drawn& d : t.texts())
        if (!d.text.isEmpty())
            texts << d;
    QCOMPARE(texts.size(), kind.isEmpty() ? 2 : 3);
    QCOMPARE(texts[0].text, QStringLiteral("Nivora Data Logger"));
    QCOMPARE(texts[0].x, 10.0);
    QCOMPARE(texts[0].y, 10.0);
    if (!kind.isEmpty()) {
        QCOMPARE(texts[1].text, kind);
        // The kind starts where the title ends: "Nivora Data Logger" has 18 characters and begins
        // at 10.
        QCOMPARE(texts[1].x, 10 + 18 * kCharWidth);
    }
}

void tst_PrintRows::titleDateAndFonts()
{
    PrintFixture f;
    auto w = f.Window();
    w->setDataType(5);
    RecordingTarget t(11000, 15000);
    // Another colour is set beforehand, so finding 0 on the title below shows that PrintTitle
    // chooses its own.
    t.setForeColor(255);
    w->PrintTitle(t);
    const QList<Drawn> texts = t.texts();
    QCOMPARE(texts.size(), 3);
    const Drawn& date = texts[2];
    QCOMPARE(date.text, modMain::GeneralDateText(f.now.toDateTime()));
    QVERIFY(date.text.contains(QStringLiteral("12:34:56")));
    // The date ends 300 twips inside the right edge, on the title's line.
    QCOMPARE(date.x + kCharWidth * date.text.size(), 11000.0 - 300);
    QCOMPARE(date.y, 10.0);
    QCOMPARE(texts[0].font.pointSizeF(), 12.0);
    QVERIFY(texts[0].font.bold());
    QCOMPARE(texts[0].color, 0);
    QCOMPARE(date.font.pointSizeF(), 9.0);
    QVERIFY(date.font.bold());
    QCOMPARE(texts[0].font.family(), w->font().family());
    // Left with 9-point plain type at the left edge of the next line.
    QCOMPARE(t.FontSize(), 9.0);
    QVERIFY(!t.Font().bold());
    QCOMPARE(t.CurrentX(), 0.0);
    QCOMPARE(t.CurrentY(), 10 + kLineHeight);
}

void tst_PrintRows::latestListPortraitFont()
{
    PrintFixture f;
    platform::Grid grid;
    grid.setRows(2);
    grid.setCols(9);
    grid.setTextMatrix(0, 0, QStringLiteral("No."));
    grid.setTextMatrix(1, 0, QStringLiteral("1"));
    auto w = f.Window();
    QFont own = w->font();
    // The window gets 10 points and the target 9, so the size found tells which one was used: 10 *
    // 0.65 = 6.5 upright, the target's 9 in landscape.
    own.setPointSizeF(10);
    w->setFont(own);
    PrintRequest request;
    request.DataType = 4;
    request.Grid = &grid;
    w->setRequest(request);
    // A printer that stayed upright prints the list at 0.65 times the window's own size.
    for (const int orientation : {PrintTarget::kPortrait, PrintTarget::kLandscape}) {
        RecordingTarget t(10000, 14000, orientation);
        t.setFontSize(9);
        w->PrintLastCalibration(t);
        const QList<Drawn> texts = t.texts();
        // No heading reads "1", so the first match is the cell of the data row.
        const auto one = std::find_if(texts.begin(), texts.end(), [](const Drawn& d) { return d.text == "1"; });
        QVERIFY(one != texts.end());
        QCOMPARE(one->font.pointSizeF(), orientation == PrintTarget::kPortrait ? 6.5 : 9.0);
    }
    // Without a grid there is nothing to copy: the run stops.
    w->setRequest(PrintRequest{4});
    RecordingTarget t;
    QVERIFY_THROWS_EXCEPTION(PrintFailure, w->PrintLastCalibration(t));
}

QTEST_MAIN(tst_PrintRows)
#include "tst_PrintRows.moc"
