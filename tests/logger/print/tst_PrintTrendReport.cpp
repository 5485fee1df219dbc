// Trend reports as tables: the header block of both trend kinds and the sample tables, on a recording target
// and in PDF files.
#include "tests/logger/print/TrendFixture.h"

#include "logger/core/DueRules.h"
#include "tests/CommaLocaleRun.h"
#include "logger/print/frmPrint.h"
#include "platform/widgets/Grid.h"

#include <QTest>

using namespace printtest;

namespace {

// The distance from one printed row to the next, a tenth more than the height of a line. The
// positions expected in this file are counted in these steps, so a change of row spacing shows up
// in several tests.
constexpr double kPitch = 1.1 * kLineHeight;

// The texts printed on one line (same y), left to right.
QStringList LineAt(const RecordingTarget& t, double y)
{
    // Collects by position and not by drawing order, so a test does not depend on the order in
    // which the cells of a row were printed. Half a unit of tolerance covers rounding and is far
    // less than the distance to the next row.
    QList<Drawn> on;
    for (const Drawn& d : t.texts())
        if (qAbs(d.y - y) < 0.5)
            on << d;
    std::sort(on.begin(), on.end(), [](const Drawn& a, const Drawn& b) { return a.x < b.x; });
    QStringList out;
    for (const Drawn& d : on)
        out << d.text;
    return out;
}

// The line whose first text is label.
QStringList RowLabelled(const RecordingTarget& t, const QString& label)
{
    // A label counts only at the left edge, x = 0, so the same text inside a cell does not match.
    // The first match wins. A missing label gives an empty list, which headerIdentity uses to show
    // that a row was not printed.
    for (const Drawn& d : t.texts())
        if (d.text == label && d.x == 0)
            return LineAt(t, d.y);
    return {};
}

// The browse page's table of an interval trend: header and rows, the gas-1 cell of every fifth row coloured
// as an event.
void FillBrowseGrid(platform::Grid& grid, int rows)
{
    // Row 0 holds the captions, hence one row more than asked for, and the data starts at row 1.
    // With 150 rows the event cells fall on rows 5, 10 and so on up to 150, 30 in all.
    grid.setCols(6);
    grid.setRows(rows + 1);
    const QStringList header{QStringLiteral("No"), QStringLiteral("Date/Time"), QStringLiteral("HC"),
                             QStringLiteral("OXY"), QStringLiteral("H2S"), QStringLiteral("CO")};
    for (int c = 0; c < 6; ++c)
        grid.setTextMatrix(0, c, header[c]);
    for (int r = 1; r <= rows; ++r) {
        const bool event = r % 5 == 0;
        grid.setTextMatrix(r, 0, QString::number(r));
        // The minutes start again after 59, so row 65 has the same time as row 5. That does no
        // harm, because these dates are plain text that is copied and not read back.
        grid.setTextMatrix(r, 1, QStringLiteral("5/1/24 08:%1:00").arg(r % 60, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 2, event ? QStringLiteral("ALARM") : QString::number(r % 40));
        grid.setTextMatrix(r, 3, QStringLiteral("20.9"));
        grid.setTextMatrix(r, 4, QStringLiteral("0.0"));
        grid.setTextMatrix(r, 5, QStringLiteral("0"));
        // The colour sets an event cell apart from a plain one; intervalTableAlignment shows that
        // it also decides where the text sits in its column.
        if (event)
            grid.setCellBackColor(r, 2, QColor(255, 0, 0));
    }
}

} // namespace

// Layout is checked on a recording target, where each text and line keeps its exact position, and
// the finished result in PDF files, where words are read back from the page. The alarm table takes
// its rows from the trend itself, the interval table from a grid that goes with the request.
class tst_PrintTrendReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerShape_data();
    void headerShape();
    void headerCells();
    void headerIdentity_data();
    void headerIdentity();
    void headerOnPaper();
    void alarmTable();
    void alarmTableOnPaper();
    void fullAlarmTrendOnPaper();
    void commaLocale();
    void commaLocaleTookEffect();
    void intervalTableAlignment();
    void intervalTableWithoutGrid();
};

void tst_PrintTrendReport::initTestCase()
{
    modMain::UseLoggerStringTable();
}

void tst_PrintTrendReport::headerShape_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    // An interval trend has five rows more than an alarm trend: average, maximum, minimum and the
    // two rows of dates that belong to the extremes.
    QTest::newRow("interval") << int(PrintKind::IntervalTrend) << 20;
    QTest::newRow("alarm") << int(PrintKind::AlarmTrend) << 15;
}

void tst_PrintTrendReport::headerShape()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    PrintFixture f;
    auto interval = MakeInterval(f.ctx, {{1, 20.9f, 0, 0}});
    auto alarm = MakeAlarm(f.ctx, 3);
    auto w = f.Window();
    w->setRequest(PrintRequest{kind, false, 1, interval.get(), alarm.get(), nullptr});
    RecordingTarget t;
    // Wherever the title ended, the block starts a twentieth of the page down.
    t.setCurrentY(5000);
    w->PrintTrendHeader(t);
    const QList<Drawn> lines = t.lines();
    QCOMPARE(lines.size(), 3);
    const double top = t.ScaleHeight() / 20;
    QCOMPARE(t.texts().first().y, top);
    // The closing line lies below all the rows, and each of the three lines adds 30 twips on the
    // way. Leaving the extra space out of one of them would shift the closing line by 30.
    QCOMPARE(lines[2].y, top + rows * kPitch + 3 * 30);
    QCOMPARE(lines[0].width, 1.0f);
    QCOMPARE(lines[1].width, 1.0f);
    QCOMPARE(lines[2].width, 4.0f);
    // The thick closing line must not leave its width behind, or lines drawn afterwards would be
    // thick as well. The position stays on that line, and the table that follows counts its
    // distance from there.
    QCOMPARE(t.DrawWidth(), 1.0f);
    QCOMPARE(t.CurrentY(), lines[2].y);
}

void tst_PrintTrendReport::headerCells()
{
    PrintFixture f;
    std::vector<GasDef> gases = FourGases();
    // Gas 4 is switched off but still gets limits below. They must not appear: its cells read
    // "-----", while its caption keeps name and full scale.
    gases[3].enable = false;
    auto log = MakeInterval(f.ctx, {{1, 20.9f, 0, 0}}, gases);
    auto& g = log->Gases();
    g[0].Avr = 120.0f;                  // above its full scale of 100
    g[0].Max = -118.0f;                 // no reading: its time reads "-----"
    g[0].MaxDate = OleDate::fromParts(2024, 5, 1, 8, 30, 0);
    g[1].Avr = -101.0f;                 // no value
    g[1].Max = 21.0f;
    g[1].MaxDate = OleDate::noDate();   // no date: "*****"
    g[1].Min = -0.5f;                   // the minimum is not held against the full scale
    g[1].MinDate = OleDate::fromParts(2024, 5, 1, 9, 15, 30);
    g[1].Warning = 19.5f;
    g[2].Avr = -0.5f;                   // below 0
    g[2].Warning = 50.0f;               // one decimal
    g[2].Stel = 15.0f;
    g[2].Twa = 10.0f;
    g[0].Warning = 19.6f;               // no decimals
    g[3].Warning = 35.0f;               // gas 4 is off
    g[3].Stel = 200.0f;
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::IntervalTrend, false, 1, log.get(), nullptr, nullptr});
    RecordingTarget t;
    w->PrintTrendHeader(t);

    // Labels are looked up by message number in the same string table that the printing uses, so
    // this helper finds a row without repeating its wording.
    const auto row = [&](int label) { return RowLabelled(t, modMain::GetMessage(label)); };
    QCOMPARE(row(5750), (QStringList{QStringLiteral("Gas(FullScale)"), QStringLiteral("HC(100%LEL)"),
                                     QStringLiteral("OXY(25.0vol%)"), QStringLiteral("H2S(30.0ppm)"),
                                     QStringLiteral("CO(150ppm)")}));
    // The average is held against both ends of the scale: 120 is above 100 and -0.5 is below 0,
    // and both read "OVER". The code -101 gives "-----", as does the gas that is off.
    QCOMPARE(row(5613), (QStringList{QStringLiteral("Avg"), QStringLiteral("OVER"), QStringLiteral("-----"),
                                     QStringLiteral("OVER"), QStringLiteral("-----")}));
    // Three reasons for a cell without a date: gas 1 has a date, but its maximum of -118 is no
    // reading; gas 2 has a reading but no date; gas 3 was given neither. The first reads "-----",
    // the other two "*****".
    QCOMPARE(row(5663), (QStringList{QStringLiteral("Max Date/Time"), QStringLiteral("-----"), QStringLiteral("*****"),
                                     QStringLiteral("*****"), QStringLiteral("-----")}));
    // The same -0.5 that reads "OVER" as an average is printed as a number here. Sharing one
    // formatting rule between the two rows would break one of them.
    QCOMPARE(row(5615), (QStringList{QStringLiteral("Min"), QStringLiteral("*****"), QStringLiteral("-0.5"),
                                     QStringLiteral("*****"), QStringLiteral("*****")}));
    // Index 0 is the label and index 1 is gas 1, so this picks the cell of gas 2, the gas that was
    // given a minimum and its date.
    QCOMPARE(row(5664).mid(2, 1), QStringList{modMain::FormatMinDate(-0.5f, g[1].MinDate)});
    // Limits are rounded to the decimals of their gas: 19.6 with none becomes 20, and 50 with one
    // becomes 50.0.
    QCOMPARE(row(5642), (QStringList{QStringLiteral("Warning"), QStringLiteral("20"), QStringLiteral("19.5"),
                                     QStringLiteral("50.0"), QStringLiteral("-----")}));
    QCOMPARE(row(5644), (QStringList{QStringLiteral("STEL"), QStringLiteral("*****"), QStringLiteral("*****"),
                                     QStringLiteral("15.0"), QStringLiteral("-----")}));
    QCOMPARE(row(5645), (QStringList{QStringLiteral("TWA"), QStringLiteral("*****"), QStringLiteral("*****"),
                                     QStringLiteral("10.0"), QStringLiteral("-----")}));
    // Gas cells are centred in their columns, labels start at the left edge.
    for (const Drawn& d : t.texts()) {
        // The label column takes 25 % of the width and each gas 15 %, so the cell of gas 2 starts
        // at 40 %. The text has 4 characters, and half of the space left over goes before it.
        if (d.text == QStringLiteral("-0.5"))
            QCOMPARE(d.x, 0.40 * t.ScaleWidth() + (0.15 * t.ScaleWidth() - 4 * kCharWidth) / 2);
    }
}

void tst_PrintTrendReport::headerIdentity_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sampling");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QString>("dateLabel");
    QTest::addColumn<QString>("count");
    // The count of an interval trend is samples plus events: 1000 and 12 give 1012. An alarm trend
    // of three samples shows 3.
    QTest::newRow("interval with end") << int(PrintKind::IntervalTrend) << 0 << true
                                       << QStringLiteral("Sampling Date/Time") << QStringLiteral("1012");
    QTest::newRow("interval without end") << int(PrintKind::IntervalTrend) << 0 << false
                                          << QStringLiteral("Sampling Date/Time") << QStringLiteral("1012");
    QTest::newRow("alarm") << int(PrintKind::AlarmTrend) << 0 << false << QStringLiteral("Alarm Date/Time")
                           << QStringLiteral("3");
    QTest::newRow("alarm sampled as interval") << int(PrintKind::AlarmTrend) << 2 << false
                                               << QStringLiteral("Sampling Date/Time") << QStringLiteral("3");
}

void tst_PrintTrendReport::headerIdentity()
{
    QFETCH(int, kind);
    QFETCH(int, sampling);
    QFETCH(bool, ended);
    QFETCH(QString, dateLabel);
    QFETCH(QString, count);
    PrintFixture f;
    std::vector<std::array<float, 4>> rows(1000, {1, 20.9f, 0, 0});
    // The trend starts empty and is then filled through AddValue, so the count comes from rows
    // that were really added. Each time is computed from the trend's own start date.
    auto interval = MakeInterval(f.ctx, {});
    for (int i = 0; i < 1000; ++i)
        interval->AddValue(0, RowTime(interval->Header().Dates, i), 1.0f);
    QVERIFY(interval->setEventCount(12));
    const OleDate end = OleDate::fromParts(2024, 5, 1, 10, 46, 30);
    if (ended)
        interval->Header().Last = end;
    auto alarm = MakeAlarm(f.ctx, 3);
    alarm->Header().Sampling = qint16(sampling);
    // A serial number made of dashes is printed as it stands; the header must not treat it as an
    // empty one.
    alarm->Header().SerialNo = QString(20, QLatin1Char('-'));
    auto w = f.Window();
    w->setRequest(PrintRequest{kind, false, 1, interval.get(), alarm.get(), nullptr});
    RecordingTarget t;
    w->PrintTrendHeader(t);

    const bool isInterval = kind == PrintKind::IntervalTrend;
    const OleDate start = isInterval ? interval->Header().Dates : alarm->Header().Dates;
    QString dates = modMain::GeneralDateText(start.toDateTime());
    // Without an end the text stops right after " to ", blank included. The comparison is exact,
    // so trimming that blank in the printing would fail the test.
    if (isInterval)
        dates += QStringLiteral(" to ") + (ended ? modMain::GeneralDateText(end.toDateTime()) : QString());
    QCOMPARE(RowLabelled(t, QStringLiteral("Name")),
             (QStringList{QStringLiteral("Name"), isInterval ? QStringLiteral("Tank 3") : QStringLiteral("Alarm 1")}));
    QCOMPARE(RowLabelled(t, dateLabel), (QStringList{dateLabel, dates}));
    QCOMPARE(RowLabelled(t, QStringLiteral("Data Count")), (QStringList{QStringLiteral("Data Count"), count}));
    QCOMPARE(RowLabelled(t, QStringLiteral("Serial No.")),
             (QStringList{QStringLiteral("Serial No."),
                          isInterval ? QStringLiteral("SN-0042") : QString(20, QLatin1Char('-'))}));
    QCOMPARE(RowLabelled(t, QStringLiteral("Interval Time (sec)")),
             (QStringList{QStringLiteral("Interval Time (sec)"), QStringLiteral("10")}));
    // Only interval trends have the statistics rows.
    QCOMPARE(RowLabelled(t, QStringLiteral("Avg")).isEmpty(), !isInterval);
}

void tst_PrintTrendReport::headerOnPaper()
{
    PrintFixture f;
    auto log = MakeInterval(f.ctx, {{1, 20.9f, 0, 0}, {2, 20.8f, 0, 0}});
    platform::Grid grid;
    FillBrowseGrid(grid, 2);
    const QString pdf = f.Print(PrintRequest{PrintKind::IntervalTrend, false, 1, log.get(), nullptr, &grid});
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPageCount(pdf), 1);
    QStringList lines;
    // Simplifying turns the wide gaps between columns into single blanks, so the expected lines
    // need not know how the cells were spaced.
    for (const QString& l : PdfPages(pdf)[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << l.simplified();
    // The expected texts are beginnings of lines: where a row goes on with dates or figures, the
    // rest is left open. The last two lines show where the table comes from: the second has 20.9
    // as in the grid, although the trend holds 20.8 there.
    const QStringList expected{
        QStringLiteral("Nivora Data Logger (Interval Trend)"),
        QStringLiteral("Property Value"),
        QStringLiteral("Name Tank 3"),
        QStringLiteral("Sampling Date/Time"),
        QStringLiteral("Serial No. SN-0042"),
        QStringLiteral("Station ID ST-7"),
        QStringLiteral("User ID USER-3"),
        QStringLiteral("Data Count 2"),
        QStringLiteral("Interval Time (sec) 10"),
        QStringLiteral("Gas(FullScale) HC(100%LEL) OXY(25.0vol%) H2S(30.0ppm) CO(150ppm)"),
        QStringLiteral("Avg"),
        QStringLiteral("Max"),
        QStringLiteral("Max Date/Time"),
        QStringLiteral("Min"),
        QStringLiteral("Min Date/Time"),
        QStringLiteral("Warning"),
        QStringLiteral("Alarm"),
        QStringLiteral("STEL"),
        QStringLiteral("TWA"),
        QStringLiteral("No Date/Time HC(100%LEL) OXY(25.0vol%) H2S(30.0ppm) CO(150ppm)"),
        QStringLiteral("1 5/1/24 08:01:00 1 20.9 0.0 0"),
        QStringLiteral("2 5/1/24 08:02:00 2 20.9 0.0 0"),
    };
    // Equal counts mean that no line was added or lost, and they also keep the index below within
    // both lists.
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i] + QStringLiteral(" / ") + expected[i]));
}

void tst_PrintTrendReport::alarmTable()
{
    PrintFixture f;
    auto log = MakeAlarm(f.ctx, clsAlarm::kSamples);
    auto w = f.Window();
    w->setRequest(PrintRequest{PrintKind::AlarmTrend, false, 1, nullptr, log.get(), nullptr});
    RecordingTarget t;
    t.setCurrentY(3000);
    w->PrintTrendTable(t);

    // Numbers 1 to 720 once each, in order; a new page repeats title and header.
    QList<int> numbers;
    int pages = 1;
    int headersOnPage = 0;
    double row361 = -1;
    // The drawings are walked through in the order in which they were made, so a page break closes
    // the count of the page before it. Numbers are recognised by place, not by look: a text counts
    // if it is centred in the first column, which is 5 % of the width.
    for (const Drawn& d : t.drawn) {
        if (d.kind == Drawn::Page) {
            QCOMPARE(headersOnPage, 1);
            ++pages;
            headersOnPage = 0;
        } else if (d.kind == Drawn::Text && d.text == QStringLiteral("Date/Time")) {
            ++headersOnPage;
        } else if (d.kind == Drawn::Text && !d.text.isEmpty() && d.text != QStringLiteral("No") && qAbs(d.x - (0.05 * t.ScaleWidth() - d.text.size() * kCharWidth) / 2) < 1) {
            numbers << d.text.toInt();
            if (d.text == QStringLiteral("361"))
                row361 = d.y;
        }
    }
    // No page break follows the last page, so its header count is checked here, after the loop.
    QCOMPARE(headersOnPage, 1);
    QVERIFY(pages > 2);
    QCOMPARE(numbers.size(), clsAlarm::kSamples);
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers[i], i + 1);
    // The table starts two rows below where the header block ended.
    for (const Drawn& d : t.texts()) {
        // The first text that is not empty belongs to the table's caption row, as empty cells may
        // come before it. From 3000 it must lie two row steps down.
        if (!d.text.isEmpty()) {
            QCOMPARE(d.y, 3000 + 2 * kPitch);
            break;
        }
    }
    // A line right under row 361 (at the position after it, not 30 twips lower).
    int marks = 0;
    // Equal y at both ends means a horizontal line. It marks the moment of the alarm: row 361 is
    // the sample at index 360, the same one that carries the flag in the trend graph.
    for (const Drawn& d : t.lines())
        marks += qAbs(d.y - (row361 + kPitch)) < 0.5 && d.y == d.y2;
    QCOMPARE(marks, 1);
    // No closing rule: the last drawing is the last row.
    QVERIFY(t.drawn.back().kind == Drawn::Text);
}

void tst_PrintTrendReport::alarmTableOnPaper()
{
    PrintFixture f;
    std::vector<GasDef> gases = FourGases();
    // A gas without full scale and name stands for an unused channel. Its caption becomes
    // "----(---)", and all of its cells read "-----".
    gases[3].full = -101.0f;
    gases[3].name.clear();
    auto log = MakeAlarm(f.ctx, 4, gases);
    log->setValue(0, 0, 12.34f); // one decimal is wanted for gas 1 below
    log->Gases()[0].Point = 1;
    // The arguments are gas, row and value. Rows 1 to 3 of gas 1 cover the special cases in turn:
    // above the full scale gives "OVER", the code -104 gives "ALARM", and -101 gives "-----".
    log->setValue(0, 1, 150.0f);
    log->setValue(0, 2, -104.0f);
    log->setValue(0, 3, -101.0f);
    const QString pdf = f.Print(PrintRequest{PrintKind::AlarmTrend, false, 1, nullptr, log.get(), nullptr});
    QVERIFY(!pdf.isEmpty());
    const QString text = PdfPages(pdf).join(QString());
    QStringList rows;
    for (const QString& l : text.split(QLatin1Char('\n')))
        rows << l.simplified();
    const auto date = [&](int i) { return modMain::GeneralDateText(log->DateTimes(i).toDateTime()); };
    // Numbers carry the system's separator; "OVER" is decided on the value, whatever the separator.
    using commarun::Shown;
    QVERIFY(rows.contains(Shown(QStringLiteral("No Date/Time HC(100.0%LEL) OXY(25.0vol%) H2S(30.0ppm) ----(---)"))));
    // The decimal separator is put into the pattern before the date is filled in, so the text of
    // the date stays as the system wrote it.
    QVERIFY(rows.contains(Shown(QStringLiteral("1 %1 12.3 0.0 0.0 -----")).arg(date(0))));
    QVERIFY(rows.contains(Shown(QStringLiteral("2 %1 OVER 1.0 1.0 -----")).arg(date(1))));
    QVERIFY(rows.contains(Shown(QStringLiteral("3 %1 ALARM 2.0 2.0 -----")).arg(date(2))));
    QVERIFY(rows.contains(Shown(QStringLiteral("4 %1 ----- 3.0 3.0 -----")).arg(date(3))));
}

void tst_PrintTrendReport::fullAlarmTrendOnPaper()
{
    // A reloaded full alarm trend: 721 samples, the last one read from the row after the getters' 720.
    PrintFixture f;
    std::vector<GasDef> gases = FourGases();
    // Gas 1 gets one decimal and gas 3 none, so rounding shows in the last row: 12.34 is printed
    // as 12.3 and 20 without a decimal.
    gases[0].point = 1;
    gases[2].point = 0;
    gases[3].full = -101.0f;
    gases[3].name.clear();
    constexpr int last = clsAlarm::kRows - 1;
    auto log = MakeStoredAlarm(f.ctx, [](int r, int g) {
        const std::array<float, 4> end{12.34f, 150.0f, 20.0f, -101.0f};
        const std::array<float, 4> other{float(r % 20), 20.9f, 0.0f, -101.0f};
        // The last row differs from the pattern in the first three gases. If row 720 were skipped
        // or an earlier row were printed in its place, the line numbered 721 could not match.
        return r == last ? end[size_t(g)] : other[size_t(g)];
    }, gases);
    QVERIFY(log);
    QCOMPARE(log->DataCount(), 721);
    const QString pdf = f.Print(PrintRequest{PrintKind::AlarmTrend, false, 1, nullptr, log.get(), nullptr});
    QVERIFY(!pdf.isEmpty());
    QStringList rows;
    for (const QString& l : PdfPages(pdf).join(QString()).split(QLatin1Char('\n')))
        rows << l.simplified();
    // Dates are read through Row, because index 720 lies beyond the 720 rows that the plain
    // getters serve.
    const auto date = [&](int i) { return modMain::GeneralDateText(log->Row(i)->DateTimes.toDateTime()); };
    QCOMPARE(date(last), modMain::GeneralDateText(QDateTime(QDate(2024, 5, 2), QTime(11, 0, 0))));
    using commarun::Shown;
    QVERIFY(rows.contains(Shown(QStringLiteral("1 %1 0.0 20.9 0 -----")).arg(date(0))));
    // Printed numbers are one higher than the index: number 720 is row 719, and 719 % 20 gives the
    // 19.0 of gas 1.
    QVERIFY(rows.contains(Shown(QStringLiteral("720 %1 19.0 20.9 0 -----")).arg(date(719))));
    // 150 is far above the full scale of gas 2, so the extra row also goes through the check for
    // "OVER". If the line is missing, the failure text lists the lines that contain this number.
    QVERIFY2(rows.contains(Shown(QStringLiteral("721 %1 12.3 OVER 20 -----")).arg(date(last))),
             qPrintable(rows.filter(QStringLiteral("721 ")).join(QLatin1Char('|'))));
    // The header block counts every sample.
    QVERIFY(rows.contains(QStringLiteral("Data Count 721")));
}

void tst_PrintTrendReport::commaLocale()
{
    // The comma run must not start a further run of itself.
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("alarmTableOnPaper"), QStringLiteral("fullAlarmTrendOnPaper")}));
}

void tst_PrintTrendReport::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

void tst_PrintTrendReport::intervalTableAlignment()
{
    PrintFixture f;
    auto log = MakeInterval(f.ctx, {{1, 20.9f, 0, 0}});
    platform::Grid grid;
    // The trend has a single row and the grid 150. Since the table is copied from the grid, this
    // is enough to fill several pages.
    FillBrowseGrid(grid, 150);
    const QString pdf = f.Print(PrintRequest{PrintKind::IntervalTrend, false, 1, log.get(), nullptr, &grid});
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPageCount(pdf);
    QVERIFY(pages >= 3);
    const QList<Word> words = PdfWords(pdf);
    // The printable width in twips: 595 points of A4 less both margins, times 20. Column edges are
    // shares of this width.
    const double scaleWidth = (595 - 2 * kMarginPt) * 20;
    // The coloured event cells start at their column's edge; the plain readings are centred.
    const QList<Word> events = WordsNamed(words, QStringLiteral("ALARM"));
    QCOMPARE(events.size(), 30);
    // Number and date columns together take 25 % of the width, so the column of gas 1 starts
    // there. One point of difference is allowed.
    for (const Word& w : events)
        QVERIFY2(qAbs(w.xMin - PaperX(0.25 * scaleWidth)) < 1.0, qPrintable(QString::number(w.xMin)));
    for (const Word& w : WordsNamed(words, QStringLiteral("20.9"))) {
        // The column of gas 2 runs from 40 % to 55 % of the width, which puts its middle at 47.5
        // %.
        const double centre = (w.xMin + w.xMax) / 2;
        QVERIFY2(qAbs(centre - PaperX(0.475 * scaleWidth)) < 1.0, qPrintable(QString::number(centre)));
    }
    // Each page has the header row once; later pages place it a tenth of the width down.
    for (int p = 1; p <= pages; ++p) {
        QList<Word> headers;
        for (const Word& w : WordsNamed(words, QStringLiteral("OXY(25.0vol%)")))
            if (w.page == p)
                headers << w;
        // The first page has the gas captions in the header block too.
        QCOMPARE(headers.size(), p == 1 ? 2 : 1);
        // On later pages the distance from the top is a tenth of the printable width, not of the
        // height. With margins of 18 points that is 55.9 points below the margin, or 73.9 from the
        // edge of the sheet.
        if (p > 1)
            QVERIFY2(qAbs(headers[0].yMin - (kMarginPt + 0.1 * scaleWidth / 20)) < 1.5,
                     qPrintable(QString::number(headers[0].yMin)));
    }
}

void tst_PrintTrendReport::intervalTableWithoutGrid()
{
    // An interval table can only be copied from the browse page's grid: without it nothing is printed.
    PrintFixture f;
    auto log = MakeInterval(f.ctx, {{1, 20.9f, 0, 0}});
    const QString pdf = f.Print(PrintRequest{PrintKind::IntervalTrend, false, 1, log.get(), nullptr, nullptr});
    QVERIFY(pdf.isEmpty());
    QCOMPARE(f.OutputFiles(), QStringList());
    // The print must not end silently: exactly one message box tells the user, and no output file
    // is left behind.
    QCOMPARE(f.boxes.size(), 1);
}

QTEST_MAIN(tst_PrintTrendReport)
#include "tst_PrintTrendReport.moc"
