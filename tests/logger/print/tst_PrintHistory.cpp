// Calibration and bump-test history reports from a real log database: rows of each kind, gas cells and
// judgements, an empty history, a missing one, and a long history whose entries never split over pages.
#include "PrintFixture.h"

#include <QApplication>
#include <QTest>

using namespace printtest;

namespace {

// Printed rows as texts joined by "|", grouped by their y, in order.
QList<QList<Drawn>> Cells(const RecordingTarget& t)
{
    // Keeps the recorded positions as well as the texts, so entries() can check both with the same
    // row numbers; Rows() builds its strings from this.
    QList<QList<Drawn>> rows;
    for (const Drawn& d : t.texts()) {
        // The exact comparison works because the cells of a printed row share one y value.
        if (rows.isEmpty() || rows.last().first().y != d.y)
            rows.append(QList<Drawn>());
        rows.last() << d;
    }
    return rows;
}

QStringList Rows(const RecordingTarget& t)
{
    QStringList out;
    for (const QList<Drawn>& row : Cells(t)) {
        QStringList cells;
        for (const Drawn& d : row)
            cells << d.text;
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A detector's history header: HC (100 %LEL, no decimals), OXY (25.0 VOL%, one), H2S (30 ppm, none), and a
// fourth slot without gas.
bool AddHistoryHead(PrintFixture& f, qint64 seqNo, int types)
{
    // types selects the kind of history, 3 or 10 in these tests. The blank StationID is printed as
    // a line of dashes, and the fourth slot, with a blank name and Enable 0, gets the heading
    // "----(---)".
    return f.Exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, SerialNo, StationID, UserID, Dates, FolderID, "
                                 "Gas1Name, Gas1Full, Gas1Point, Gas1Unit, Gas1Enable, "
                                 "Gas2Name, Gas2Full, Gas2Point, Gas2Unit, Gas2Enable, "
                                 "Gas3Name, Gas3Full, Gas3Point, Gas3Unit, Gas3Enable, "
                                 "Gas4Name, Gas4Full, Gas4Point, Gas4Unit, Gas4Enable) VALUES "
                                 "(?, ?, 'SN-9', ' ', 'US-9', '2024-06-01 09:00:00', '06/24', "
                                 "'HC', 100, 0, '%LEL', 1, 'OXY', 25, 1, 'VOL%', 1, 'H2S', 30, 0, 'ppm', 1, "
                                 "' ', -101, 0, ' ', 0)"),
                  {seqNo, types});
}

// One entry: the four gases' first and second readings (and judgements of a bump test).
bool AddEntry(PrintFixture& f, bool bump, qint64 seqNo, qint64 relNo, const QString& date,
              const std::array<float, 3>& before, const std::array<float, 3>& after, const std::array<int, 3>& judge)
{
    // Column names and values grow side by side, so both must be extended in the same order. relNo
    // is the SeqNo of the head that the entry belongs to.
    QString columns = QStringLiteral("SeqNo, RelNo, Dates");
    QVariantList values{seqNo, relNo, date};
    for (int g = 0; g < 3; ++g) {
        // Only three gases are written. The fourth slot of the head has no gas, and the report
        // shows dashes for it.
        columns += QStringLiteral(", Gas%1Before, Gas%1After").arg(g + 1);
        values << before[g] << after[g];
        // judge is ignored for a calibration, whose insert has no such columns.
        if (bump) {
            columns += QStringLiteral(", Gas%1Judge").arg(g + 1);
            values << judge[g];
        }
    }
    // One question mark per value: 3 + 3 * 2 = 9 for a calibration, 3 + 3 * 3 = 12 for a bump
    // test.
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return f.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(bump ? QStringLiteral("Bump") : QStringLiteral("cHistory"), columns, marks.join(u',')),
                  values);
}

} // namespace

// Each test has its own fixture and database. entries() and withoutEntries() look at recorded
// positions, while missingHistory() and longHistoryKeepsEntriesWhole() go through Print() to see
// the files.
class tst_PrintHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entries_data();
    void entries();
    void withoutEntries();
    void missingHistory();
    void longHistoryKeepsEntriesWhole();
};

void tst_PrintHistory::initTestCase()
{
    // The expected labels and judgements are exact texts, so the table has to be in place before
    // the first report.
    modMain::UseLoggerStringTable();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void tst_PrintHistory::entries_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rows");
    // Ten rows shared by both kinds: the identity block in rows 0 to 5, two blank rows, the table
    // header as row 8 and a blank row 9. The first entry is therefore row 10, and entries() relies
    // on these numbers.
    const QStringList head{"Property||Value",
                           "",
                           "Serial No.||SN-9",
                           "Station ID||----------------",
                           "User ID||US-9",
                           "Last Download||6/1/24 09:00:00",
                           "",
                           "",
                           "No|Date/Time||HC(100%LEL)|OXY(25.0VOL%)|H2S(30ppm)|----(---)",
                           ""};
    // The newer entry comes first although it was stored second. -107 prints OVER, while -101 and
    // -118 print dashes; 0 is a real reading. Decimals follow the gas: 21 becomes 21.0 for OXY,
    // and 25.3 becomes 25 for H2S.
    QTest::newRow("calibration history") << 3
                                         << head + QStringList{"1|5/2/24 10:00:00|Before|OVER|-----|0|-----",
                                                               "||After|50|20.9|25|-----",
                                                               "2|5/1/24|Before|3|20.4|-----|-----",
                                                               "||After|50|21.0|25|-----"};
    // Three lines per entry instead of two. The judgements 2, 1 and 0 print PASS, FAIL and dashes,
    // so the newer entry with {2, 1, 0} reads "PASS|FAIL|-----".
    QTest::newRow("bump test") << 10
                               << head + QStringList{"1|5/2/24 10:00:00|Test Result|OVER|-----|0|-----",
                                                     "||Concentration|50|20.9|25|-----",
                                                     "||Judge|PASS|FAIL|-----|-----",
                                                     "2|5/1/24|Test Result|3|20.4|-----|-----",
                                                     "||Concentration|50|21.0|25|-----",
                                                     "||Judge|-----|PASS|FAIL|-----"};
}

void tst_PrintHistory::entries()
{
    QFETCH(int, kind);
    QFETCH(QStringList, rows);
    PrintFixture f;
    // Decides which table AddEntry fills; the rest of the test is the same for both kinds.
    const bool bump = kind == 10;
    QVERIFY(AddHistoryHead(f, 4, kind));
    QVERIFY(AddEntry(f, bump, 1, 4, "2024-05-01 00:00:00", {3, 20.4f, -118}, {50, 21, 25.3f}, {0, 2, 1}));
    QVERIFY(AddEntry(f, bump, 2, 4, "2024-05-02 10:00:00", {-107, -101, 0}, {50, 20.9f, 25}, {2, 1, 0}));
    auto w = f.Window();
    w->setRequest(PrintRequest{kind, false, 4});
    RecordingTarget t(10000, 14000);
    // A position the report has to ignore: its first row is expected at 14000 / 20 = 700, unlike
    // the event report, which goes on from the current position.
    t.setCurrentY(2000);
    w->PrintHistoryReport(t);
    QCOMPARE(Rows(t), rows);

    const QList<QList<Drawn>> cells = Cells(t);
    // The block starts at a twentieth of the height; labels at the margin, values at a quarter.
    QCOMPARE(cells[0][0].y, 14000 / 20.0);
    // Row 2 is the serial number, whose third text is the value, at 2500.
    QCOMPARE(cells[2][2].x, double(0.25f * 10000.0f));
    // Header centred; entries: number centred, date and label flush left, gas cells centred.
    const float edges[] = {0, 0.05f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f, 1.0f};
    // "OVER" in column 3, from 4000 to 5500, is 400 wide and starts at 4000 + (1500 - 400) / 2 =
    // 4550. The edges are multiplied in float, as in the expected values that are flush left.
    const auto centred = [&](int c, const QString& text) {
        return edges[c] * 10000.0f + (edges[c + 1] * 10000.0f - edges[c] * 10000.0f - kCharWidth * text.size()) / 2;
    };
    // The header has seven cells, and the third is empty. With a width of 0 it is expected in the
    // middle of its column, at 3250.
    for (int c = 0; c < 7; ++c)
        QCOMPARE(cells[8][c].x, centred(c, cells[8][c].text));
    // First line of the newest entry, the only one of its lines that has a number and a date.
    const QList<Drawn>& entry = cells[10];
    QCOMPARE(entry[0].x, centred(0, QStringLiteral("1")));
    QCOMPARE(entry[1].x, double(edges[1] * 10000.0f));
    QCOMPARE(entry[2].x, double(edges[2] * 10000.0f));
    QCOMPARE(entry[3].x, centred(3, QStringLiteral("OVER")));
    // Rules: under the heading, under the header, the heavy closing one.
    const QList<Drawn> lines = t.lines();
    // The entries have no rules between them, so the count stays at three however many there are.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].y, cells[8][0].y + 1.1 * kLineHeight + 30);
    QCOMPARE(lines[2].width, 4.0f);
    // The closing rule keeps the usual distance from the last row: 1.1 * 240 + 30 = 294.
    QCOMPARE(lines[2].y, cells.last()[0].y + 1.1 * kLineHeight + 30);
    // The heavy pen has to be put back, or whatever is drawn next on this target would be four
    // wide as well.
    QCOMPARE(t.DrawWidth(), 1.0f);
}

// Unlike an event log without rows, an empty history still prints its table header and closing
// rule.
void tst_PrintHistory::withoutEntries()
{
    PrintFixture f;
    QVERIFY(AddHistoryHead(f, 4, 3));
    auto w = f.Window();
    w->setRequest(PrintRequest{3, false, 4});
    RecordingTarget t(10000, 14000);
    w->PrintHistoryReport(t);
    // Identity block, header, its rule, one blank row, the closing rule.
    QCOMPARE(Rows(t).size(), 10);
    QCOMPARE(t.lines().size(), 3);
    // The single blank row sets the closing rule 294 below the one under the header.
    QCOMPARE(t.lines()[2].y, t.lines()[1].y + 1.1 * kLineHeight + 30);
}

// There is no head with number 5 at all. That must end in one message and an empty path, whereas a
// head without entries is still printed.
void tst_PrintHistory::missingHistory()
{
    PrintFixture f;
    QVERIFY(f.Print(PrintRequest{10, false, 5}).isEmpty());
    // Hidden and partial files are listed too, so the cancelled print may not leave a trace in the
    // folder.
    QCOMPARE(f.OutputFiles(), QStringList());
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("Data not found"));
}

void tst_PrintHistory::longHistoryKeepsEntriesWhole()
{
    PrintFixture f;
    // 40000 is above 32767, so the log number would be lost if it passed through a signed 16-bit
    // integer on its way to the query.
    QVERIFY(AddHistoryHead(f, 40000, 10));
    const OleDate start = OleDate::fromParts(2024, 1, 1, 8, 0, 0);
    // One entry a day: i = 1 is 2 January and i = 40 is 10 February. With the newest first, the
    // entry of 2 January is printed as number 40.
    for (int i = 1; i <= 40; ++i)
        QVERIFY(AddEntry(f, true, i, 40000, OleDate(start.value() + i).toIsoText(), {1, 20.9f, 0}, {50, 18, 25},
                         {2, 2, 2}));
    const QString pdf = f.Print(PrintRequest{10, false, 40000});
    QVERIFY(!pdf.isEmpty());
    const QStringList pages = PdfPages(pdf);
    // The history has to break at least once, or the check for whole entries would prove nothing.
    QVERIFY(pages.size() >= 2);
    QList<int> numbers;
    // Matches the first line of an entry, the only one with a number. The gap inside "Test Result"
    // may be wider than one blank in the text that pdftotext lays out.
    const QRegularExpression result(QStringLiteral("^\\s*(\\d+)\\s+\\d+/\\d+/24 08:00:00\\s+Test\\s+Result\\b"));
    for (const QString& page : pages) {
        const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines[0].simplified().startsWith(QStringLiteral("Nivora Data Logger (Bump Test)")));
        // Exactly once per page: the table header is repeated after a break but not within a page.
        QCOMPARE(page.count(QStringLiteral("HC(100%LEL)")), 1);
        int results = 0, concentrations = 0, judges = 0;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = result.match(line);
            if (m.hasMatch()) {
                ++results;
                numbers << m.captured(1).toInt();
            }
            // startsWith gives a bool, which adds 1 or 0.
            concentrations += line.simplified().startsWith(QStringLiteral("Concentration"));
            judges += line.simplified().startsWith(QStringLiteral("Judge"));
        }
        // Whole entries on every page.
        QVERIFY(results > 0);
        // An entry split by a page break would leave unequal counts, such as five results but four
        // judgements on the page where it starts.
        QCOMPARE(concentrations, results);
        QCOMPARE(judges, results);
    }
    // The numbers are gathered over the pages, so a lost or repeated entry at a break shows here
    // even if each page is whole in itself.
    QCOMPARE(numbers.size(), 40);
    for (int i = 0; i < 40; ++i)
        QCOMPARE(numbers[i], i + 1);
    // The heavy rule ends the last page, which holds the last entry.
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("\\b40\\s+1/2/24 08:00:00"))));
}

// moc's output is included after this because the class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(tst_PrintHistory)
#include "tst_PrintHistory.moc"
