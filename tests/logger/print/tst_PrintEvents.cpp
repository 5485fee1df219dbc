// Event and sensor-history reports from a real log database: every kind's table, the identity block,
// an empty log, and a long log over several pages.
#include "PrintFixture.h"

#include "tests/CommaLocaleRun.h"

#include <QApplication>
#include <QTest>

using namespace printtest;

namespace {

// Printed rows as texts joined by "|", grouped by their y, in order.
QStringList Rows(const RecordingTarget& t)
{
    // A new row starts when y differs from that of the text just before, compared exactly. Only
    // neighbours are compared, so a row drawn in two separate passes would show up twice.
    QList<QList<Drawn>> rows;
    for (const Drawn& d : t.texts()) {
        if (rows.isEmpty() || rows.last().first().y != d.y)
            rows.append(QList<Drawn>());
        rows.last() << d;
    }
    // An empty text still takes its place between the bars, so "1|5/3/24||WARNING" shows a row
    // whose gas cell is blank.
    QStringList out;
    for (const QList<Drawn>& row : rows) {
        QStringList cells;
        for (const Drawn& d : row)
            cells << d.text;
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

constexpr double kWidth = 10000;
// Single precision, as the print window keeps its edges.
constexpr float kEdges[] = {0, 0.1f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};

// Expected x of a centred text: "Property" in column 0, from 0 to 1000, is 800 wide and starts at
// (1000 - 800) / 2 = 100. column + 1 must still be an index of kEdges.
double Centred(int column, const QString& text)
{
    // The products are made in float and only then widened. 0.4f times 10000 rounds to 4000 in
    // float but gives about 4000.00006 in double, enough for QCOMPARE to see a difference.
    const double left = kEdges[column] * float(kWidth), right = kEdges[column + 1] * float(kWidth);
    return left + (right - left - kCharWidth * text.size()) / 2;
}

} // namespace

// Each test builds its own PrintFixture and with it a fresh database, so the tests do not depend
// on their order. Most layouts are checked on a RecordingTarget through PrintEventReport; page
// breaks need a PDF read back as text.
class tst_PrintEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void identityBlock();
    void logWithoutRows();
    void otherKindReadsNothing();
    void longLogOverPages();
    void sensorFullScale_data();
    void sensorFullScale();
    void commaLocale();
    void commaLocaleTookEffect();
};

void tst_PrintEvents::initTestCase()
{
    // Done once before the tests, since the expected headings and event names are compared as
    // exact texts.
    modMain::UseLoggerStringTable();
    // RecordingTarget measures without a font, so a fixed one is of use to the tests that write
    // PDFs.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void tst_PrintEvents::kinds_data()
{
    // kind serves both as Types of the log head and as the kind of the request. The first entry of
    // table is the header row, which kinds() looks for.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("table");
    const QString alarm =
        QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES ");
    // Stored rows 5, 3, 2 and 1 are printed as 1 to 4. Row 4 is the newest but has RelNo 2, so it
    // must not appear. A missing gas name and the type -101 leave blank cells, and a time of
    // midnight is left out after the date.
    QTest::newRow("alarm events, newest first")
        << 5
        << QStringList{alarm + "(1, 1, 4, 'CO', -104, '2024-05-01 08:00:00')",
                       alarm + "(2, 1, 3, 'H2S', -132, '2024-05-02 09:30:00')",
                       // Same moment as row 2: the later stored comes first.
                       alarm + "(3, 1, 1, 'HC', -101, '2024-05-02 09:30:00')",
                       alarm + "(4, 2, 2, 'OXY', -104, '2024-05-09 10:00:00')", // another log
                       alarm + "(5, 1, 2, NULL, -103, '2024-05-03 00:00:00')"}
        << QStringList{"No|Date/Time|Gas|Event", "1|5/3/24||WARNING", "2|5/2/24 09:30:00|HC|",
                       "3|5/2/24 09:30:00|H2S|Fail(Sens.)", "4|5/1/24 08:00:00|CO|ALARM"};
    const QString trouble =
        QStringLiteral("INSERT INTO Trouble_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES ");
    // GasNo 0 goes with the name 'Body', which is printed like a gas name. A NULL type leaves the
    // event blank but keeps the row.
    QTest::newRow("trouble events") << 6
                                    << QStringList{trouble + "(1, 1, 0, 'Body', -150, '2024-05-01 08:00:00')",
                                                   trouble + "(2, 1, 1, 'HC', -130, '2024-05-02 08:00:00')",
                                                   trouble + "(3, 1, 1, 'HC', NULL, '2024-05-03 08:00:00')"}
                                    << QStringList{"No|Date/Time|Gas/Body|Event", "1|5/3/24 08:00:00|HC|",
                                                   "2|5/2/24 08:00:00|HC|Fail(Air)",
                                                   "3|5/1/24 08:00:00|Body|Fail(BATT.)"};
    const QString power = QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES ");
    // 1 prints ON and 0 prints OFF. NULL has to stay blank, so it must not be read as 0.
    QTest::newRow("power events") << 7
                                  << QStringList{power + "(1, 1, 1, '2024-05-01 08:00:00', 1)",
                                                 power + "(2, 1, 2, '2024-05-01 17:00:00', 0)",
                                                 power + "(3, 1, 3, '2024-05-02 08:00:00', NULL)"}
                                  << QStringList{"No|Date/Time|Power", "1|5/2/24 08:00:00|", "2|5/1/24 17:00:00|OFF",
                                                 "3|5/1/24 08:00:00|ON"};
    const QString sensor = QStringLiteral(
        "INSERT INTO SensorHistory (SeqNo, RelNo, UserID, SerialNo, Dates, SensorNo, GasName, FullScale) VALUES ");
    // The one table with five columns. 150 prints without decimals, 25.5 keeps its own, and NULL
    // stays blank instead of becoming 0. The expected 25.5 has a decimal point, so this row relies
    // on a system that writes one.
    QTest::newRow("sensor history")
        << 8
        << QStringList{sensor + "(1, 1, 'U', 'S', '2024-05-01 08:00:00', 'SEN-1', 'CO', 150)",
                       sensor + "(2, 1, 'U', 'S', '2024-05-02 08:00:00', 'SEN-2', 'OXY', 25.5)",
                       sensor + "(3, 1, 'U', 'S', '2024-05-03 08:00:00', NULL, 'HC', NULL)"}
        << QStringList{"No|Date/Time|SensorNO|Gas|FullScale", "1|5/3/24 08:00:00||HC|",
                       "2|5/2/24 08:00:00|SEN-2|OXY|25.5", "3|5/1/24 08:00:00|SEN-1|CO|150"};
}

void tst_PrintEvents::kinds()
{
    QFETCH(int, kind);
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, table);
    PrintFixture f;
    QVERIFY(f.AddLogHead(1, kind, "SN-1", "ST-1", "US-1", "2024-06-01 09:00:00"));
    // A second head of the same kind makes sure that the report goes by the number in the request
    // and not by the kind alone.
    QVERIFY(f.AddLogHead(2, kind, "SN-2", "ST-2", "US-2", "2024-06-01 09:00:00"));
    for (const QString& sql : inserts)
        QVERIFY2(f.Exec(sql), qPrintable(sql));
    auto w = f.Window();
    // The last value is the SeqNo of the log to print, here the first of the two heads.
    w->setRequest(PrintRequest{kind, false, 1});
    RecordingTarget t(kWidth, 14000);
    w->PrintEventReport(t);

    const QStringList rows = Rows(t);
    // The identity block comes first, so the header cannot be row 0, and -1 means that it was not
    // printed. Comparing from there to the end also proves that nothing follows the table.
    const qsizetype header = rows.indexOf(table[0]);
    QVERIFY2(header > 0, qPrintable(rows.join(QLatin1Char('\n'))));
    QCOMPARE(rows.mid(header), table);

    // Header cells centred; in the rows "No" centred, FullScale centred, everything else flush left.
    QList<QList<Drawn>> cells;
    // Groups the texts as Rows() does but keeps the positions, so header is a valid index here
    // too.
    for (const Drawn& d : t.texts()) {
        if (cells.isEmpty() || cells.last().first().y != d.y)
            cells.append(QList<Drawn>());
        cells.last() << d;
    }
    for (qsizetype r = header; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c) {
            const Drawn& d = cells[r][c];
            const bool centred = r == header || c == 0 || (kind == 8 && c == 4);
            // In the header "Date/Time" is 900 wide in a column from 1000 to 4000 and starts at
            // 2050; a date in the rows below starts at 1000.
            QCOMPARE(d.x, centred ? Centred(c, d.text) : double(kEdges[c] * float(kWidth)));
        }
    }
    // One rule under the identity heading, one under the table header.
    QCOMPARE(t.lines().size(), 2);
    // The rule lies 1.1 lines and 30 twips below the top of the row: 264 + 30 = 294.
    QCOMPARE(t.lines()[1].y, cells[header][0].y + 1.1 * kLineHeight + 30);
}

void tst_PrintEvents::identityBlock()
{
    PrintFixture f;
    // No events are stored for this log, so the report consists of the block alone. The blanks
    // around "ST 3" must survive, and the midnight date prints without a time.
    QVERIFY(f.AddLogHead(3, 5, "SN-3", " ST 3 ", "US-3", "2024-06-01 00:00:00"));
    auto w = f.Window();
    w->setRequest(PrintRequest{5, false, 3});
    RecordingTarget t(kWidth, 14000);
    t.setCurrentY(500);
    w->PrintEventReport(t);
    // Two blank rows from where the title left off, the heading, a rule, a blank row, the identities as
    // stored, two blank rows.
    QCOMPARE(Rows(t), (QStringList{"", "", "Property||Value", "", "Serial No.||SN-3", "Station ID|| ST 3 ",
                                   "User ID||US-3", "Last Download||6/1/24", "", ""}));
    const QList<Drawn> texts = t.texts();
    // The first blank row takes the position set above, so the report goes on from there and does
    // not start at a place of its own.
    QCOMPARE(texts[0].y, 500.0);
    // Index 2 follows the two blank rows. Each row of the block draws three texts with an empty
    // one in the middle, hence 4 for "Value", 6 for the first label and 8 for its value.
    QCOMPARE(texts[2].x, Centred(0, QStringLiteral("Property")));
    // Column 2 runs from 4000 to 5500 and the text is 500 wide, so it starts at 4500.
    QCOMPARE(texts[4].x, Centred(2, QStringLiteral("Value")));
    const Drawn& label = texts[6];
    QCOMPARE(label.text, QStringLiteral("Serial No."));
    QCOMPARE(label.x, 0.0);
    QCOMPARE(texts[8].x, double(0.4f * float(kWidth)));
    QCOMPARE(t.lines().size(), 1);
    QCOMPARE(t.lines()[0].y, texts[2].y + 1.1 * kLineHeight + 30);
}

// A log head without events is still worth a page: the identities are printed, the table header is
// left out, and no message appears.
void tst_PrintEvents::logWithoutRows()
{
    PrintFixture f;
    QVERIFY(f.AddLogHead(1, 6, "SN-1", "ST-1", "US-1", "2024-06-01 09:00:00"));
    const QString pdf = f.Print(PrintRequest{6, false, 1});
    QVERIFY(!pdf.isEmpty());
    const QString text = PdfPages(pdf).join(QString());
    QVERIFY(text.contains(QStringLiteral("SN-1")));
    QVERIFY(!text.contains(QStringLiteral("Date/Time")));
    QVERIFY(f.boxes.isEmpty());
}

void tst_PrintEvents::otherKindReadsNothing()
{
    PrintFixture f;
    // Points into a folder that the fixture does not create, so this report has to manage without
    // the log database.
    f.ctx.DatabasePath = f.dir.filePath(QStringLiteral("none/Nivora.mdb"));
    auto w = f.Window();
    w->setRequest(PrintRequest{9, false, 1});
    RecordingTarget t;
    w->PrintEventReport(t);
    // Kind 9 has no table here, and what remains is two blank rows without a rule.
    QCOMPARE(Rows(t), (QStringList{"", ""}));
    QVERIFY(t.lines().isEmpty());
}

void tst_PrintEvents::longLogOverPages()
{
    PrintFixture f;
    QVERIFY(f.AddLogHead(1, 5, "SN-1", "ST-1", "US-1", "2024-06-01 09:00:00"));
    {
        // A single transaction holds the 120 inserts. The block closes this connection before the
        // print opens the database.
        platform::Db db(f.ctx.DatabasePath);
        QVERIFY(db.beginTransaction());
        const OleDate start = OleDate::fromParts(2024, 5, 1, 8, 0, 0);
        for (int i = 1; i <= 120; ++i) {
            // An OleDate counts days, so i / 1440 moves on by i minutes. Row 120 falls on 10:00:00
            // and, being the newest, is printed as number 1.
            const OleDate at(start.value() + i / 1440.0);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                           "VALUES (?, 1, 1, 'CO', -104, ?)"),
                            {i, at.toIsoText()}));
        }
        QVERIFY(db.commit());
    }
    const QString pdf = f.Print(PrintRequest{5, false, 1});
    QVERIFY(!pdf.isEmpty());
    const QStringList pages = PdfPages(pdf);
    // A lower bound instead of an exact count, as the rows per page depend on the font. Three
    // pages give one in the middle that has neither the start nor the end of the log.
    QVERIFY(pages.size() >= 3);
    QCOMPARE(PdfPageCount(pdf), pages.size());
    // Anchored at both ends, so a row counts only if its four cells stand alone on one line. The
    // number is captured to check the order across the pages.
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+5/1/24 \\d\\d:\\d\\d:00\\s+CO\\s+ALARM\\s*$"));
    QList<int> numbers;
    for (int p = 0; p < pages.size(); ++p) {
        // Empty lines are dropped, which makes the title the first entry of each page.
        const QStringList lines = pages[p].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines[0].simplified().startsWith(QStringLiteral("Nivora Data Logger (Alarm Event)")));
        // The identity block is on the first page only; the table header is on every page before its rows.
        QCOMPARE(pages[p].contains(QStringLiteral("Serial No.")), p == 0);
        qsizetype header = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // simplified() turns the column gaps into single blanks. The first match on the page
            // is kept, so each row found is measured against the topmost header.
            if (lines[i].simplified() == QStringLiteral("No Date/Time Gas Event") && header < 0)
                header = i;
            const QRegularExpressionMatch m = row.match(lines[i]);
            if (m.hasMatch()) {
                QVERIFY2(header >= 0 && header < i, qPrintable(pages[p]));
                numbers << m.captured(1).toInt();
            }
        }
        QVERIFY(header >= 0);
    }
    // Every number once, in order; the last page ends with the last row, and no page follows it.
    QCOMPARE(numbers.size(), 120);
    for (int i = 0; i < 120; ++i)
        QCOMPARE(numbers[i], i + 1);
    // The last line with text has to be row 120, so no footer or further text may follow it.
    // Without a match captured(1) is empty and the check fails.
    QVERIFY(row.match(pages.last().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last()).captured(1) == "120");
    // The newest event is row 1.
    QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral("\\b1\\s+5/1/24 10:00:00"))));
}

void tst_PrintEvents::sensorFullScale_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("whole") << 150.0 << QStringLiteral("150");
    QTest::newRow("one decimal") << 25.5 << QStringLiteral("25.5");
    QTest::newRow("two decimals") << 0.25 << QStringLiteral("0.25");
}

// The sensor history's full scale is a plain number written as every printed number is: with the system's
// decimal separator.
void tst_PrintEvents::sensorFullScale()
{
    QFETCH(double, stored);
    QFETCH(QString, printed);
    PrintFixture f;
    QVERIFY(f.AddLogHead(1, 8, "SN-1", "ST-1", "US-1", "2024-06-01 09:00:00"));
    QVERIFY(f.Exec(QStringLiteral("INSERT INTO SensorHistory (SeqNo, RelNo, UserID, SerialNo, Dates, SensorNo, "
                                  "GasName, FullScale) VALUES (1, 1, 'U', 'S', '2024-05-01 08:00:00', 'SEN-1', "
                                  "'OXY', ?)"),
                   {stored}));
    auto w = f.Window();
    w->setRequest(PrintRequest{8, false, 1});
    RecordingTarget t(kWidth, 14000);
    w->PrintEventReport(t);
    const QList<Drawn> texts = t.texts();
    QVERIFY(!texts.isEmpty());
    // The log has a single row and full scale is its last column, so the last text drawn is the
    // cell in question.
    const Drawn& last = texts.last();
    QCOMPARE(last.text, commarun::Shown(printed));
    // Centred by the text as it was printed, not by the number stored.
    QCOMPARE(last.x, Centred(4, last.text));
}

// Runs sensorFullScale once more under the comma setting. The skip keeps that second run from
// starting another one.
void tst_PrintEvents::commaLocale()
{
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("sensorFullScale")}));
}

// Confirms that the system does write a comma in the comma run, the condition for which
// sensorFullScale is repeated.
void tst_PrintEvents::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

// The class with Q_OBJECT is defined in a .cpp, so the output of moc has to be included at its
// end.
QTEST_MAIN(tst_PrintEvents)
#include "tst_PrintEvents.moc"
