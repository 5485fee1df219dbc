// The Log Browse page over stored logs: opening every kind, the trend tables and graph, history and event
// tables, the page's options, and one build of each view per opening.
#include "BrowseFixture.h"

#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "tests/CommaLocaleRun.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace browsefixture;
using platform::Grid;

namespace {

// Expected dates go through the program's own formatting, so the tests check which moment is shown
// and do not depend on the system's date format.
QString GeneralDate(OleDate d) { return modMain::GeneralDateText(d.toDateTime()); }

const QColor kRed(255, 0, 0);
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;

// An interval trend with n rows of readings of every gas.
IntervalSpec Readings(int n)
{
    // Row k holds CH4 k, OXY 20.9, H2S 1.5 and CO 2k. No two rows are equal, so thinning of equal
    // rows cannot change the counts the tests expect.
    IntervalSpec spec;
    for (int k = 0; k < n; ++k)
        spec.rows.push_back({float(k), 20.9f, 1.5f, float(k * 2)});
    return spec;
}

// Calibration results of CH4 (no decimals) and OXY (one decimal): before and after as raw pairs.
QByteArray Calibration(quint16 ch4Before, quint16 ch4After, quint16 oxyBefore, quint16 oxyAfter)
{
    using dumpimage::Be16;
    // Five bytes for each gas: its code, then the value before and after. The numbers are raw,
    // without a decimal point: 209 shows as 20.9 for OXY, while 10 shows as 10 for CH4.
    return QByteArray(1, char(0x60)) + Be16(ch4Before) + Be16(ch4After) + QByteArray(1, char(0x61)) +
           Be16(oxyBefore) + Be16(oxyAfter);
}

// A bump test of CH4: result, concentration and the judgement byte (0 fail, 1 pass).
QByteArray Bump(quint16 result, quint16 concentration, int judge)
{
    using dumpimage::Be16;
    // Six bytes, one more than a calibration entry, because the judgement follows the two values.
    return QByteArray(1, char(0x70)) + Be16(result) + Be16(concentration) + QByteArray(1, char(judge));
}

// Always 9:30 in March 2024, so records made with different days sort by the day alone.
QByteArray Day(int day) { return dumpimage::DateBytes(24, 3, day, 9, 30, 0); }

// A log of the kind in the fixture's database; its SeqNo.
qint64 StoreKind(BrowseFixture& f, int kind, int sampling)
{
    // Only the alarm trend uses sampling. The event kinds are stored under fixed numbers, 905 to
    // 908, so a second call for the same kind in one fixture would ask for the same SeqNo.
    switch (kind) {
    case 1: return f.Store(Readings(6));
    case 2: {
        AlarmSpec spec;
        spec.sampling = qint16(sampling);
        // The opening test stores a default alarm trend first; this one needs its own name and
        // start to become a log of its own.
        spec.name = QStringLiteral("al_other");
        // An hour later: the same detector's alarm at the same moment would be the stored log again.
        spec.start = At(kStart, 3600);
        return f.Store(spec);
    }
    // Calibration and bump test records share one way of storing; the bytes of the record make the
    // difference.
    case 3: return f.StoreHistory({Calibration(10, 50, 209, 210)}, {Day(1)});
    case 10: return f.StoreHistory({Bump(50, 50, 1)}, {Day(1)});
    case 5:
    case 6:
        return f.StoreRows(900 + kind, kind, kind == 5 ? QStringLiteral("Alarm_Event") : QStringLiteral("Trouble_Event"),
                           {QStringLiteral("Dates"), QStringLiteral("GasName"), QStringLiteral("Alarm_Type")},
                           {{QStringLiteral("2024-03-06 07:00:00"), QStringLiteral("CO"), -104}});
    case 7:
        return f.StoreRows(907, 7, QStringLiteral("Power_Event"), {QStringLiteral("Dates"), QStringLiteral("Power_Type")},
                           {{QStringLiteral("2024-03-06 07:00:00"), 1}});
    case 8:
        return f.StoreRows(908, 8, QStringLiteral("SensorHistory"),
                           {QStringLiteral("Dates"), QStringLiteral("SensorNo"), QStringLiteral("GasName"),
                            QStringLiteral("FullScale")},
                           {{QStringLiteral("2024-03-06 07:00:00"), QStringLiteral("S-77"), QStringLiteral("CO"), 500}});
    // No stored log has this number, so a caller can check for a result above 0.
    default: return -1;
    }
}

} // namespace

// Each test builds its own fixture and so starts with an empty database and a new window. The
// counters TableBuilds and GraphBuilds run on from there over all openings in the test, which is
// why the expected numbers grow from step to step.
class tst_BrowsePage : public QObject
{
    Q_OBJECT

private slots:
    void noSelection();
    void firstOpeningSelectsTheTable();
    void opening_data();
    void opening();
    void intervalTable();
    void eventOnlyAndCondensed();
    void cutOffEndsThePeriod_data();
    void cutOffEndsThePeriod();
    void alarmTrends_data();
    void alarmTrends();
    void alarmTableValues();
    void commaLocale();
    void commaLocaleTookEffect();
    void intervalGraph();
    void graphOptions();
    void calibrationHistory();
    void bumpTest();
    void eventTables_data();
    void eventTables();
    void sensorHistory();
    void oneBuildPerOpening();
    void condensedReloadTicksTheBox();
    void deletedEventLogShowsNoEarlierIdentity();
};

void tst_BrowsePage::noSelection()
{
    BrowseFixture f;
    // Noted before the attempt, so the check below does not depend on which page the window starts
    // with.
    const int page = f.window->VisiblePage();
    f.Open(0, 0);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("No data selected. Select data to view."));
    QCOMPARE(f.boxes[0].title, QStringLiteral("No view Data"));
    QCOMPARE(f.boxes[0].icon, platform::MsgIcon::Information);
    QCOMPARE(f.window->VisiblePage(), page);
    // The refusal comes before any work: not even an empty table is built.
    QCOMPARE(f.window->Browse().TableBuilds(), 0);

    // Opened with nothing selected, the page offers nothing.
    f.window->Browse().OpenLogBrowse();
    // The count includes the box of the first attempt; the direct opening gives the message once
    // more but does change the page.
    QCOMPARE(f.boxes.size(), 2);
    QCOMPARE(f.window->fraMenu[frmMain::PageBrowse]->title(), QStringLiteral("Data View"));
    QVERIFY(f.window->Browse().optBrowse[0]->isChecked());
    QVERIFY(!f.window->Browse().optBrowse[1]->isEnabled());
    // Print, save and the two commands between and after them are off. Return, index 4, is not
    // part of the loop.
    for (int k = 0; k < 4; ++k)
        QVERIFY(!f.window->Browse().cmdBrowse[size_t(k)]->isEnabled());
    QVERIFY(!f.window->Browse().chkEvent->isEnabled());
    QVERIFY(!f.window->Browse().chkOutline->isEnabled());
}

void tst_BrowsePage::firstOpeningSelectsTheTable()
{
    BrowseFixture f;
    const qint64 seqNo = f.Store(AlarmSpec{});
    // Before the first opening neither view is chosen. The opening has to make the choice itself,
    // and this check shows that it was not made already.
    QVERIFY(!f.window->Browse().optBrowse[0]->isChecked() && !f.window->Browse().optBrowse[1]->isChecked());
    f.Open(2, seqNo);
    QVERIFY(f.window->Browse().optBrowse[0]->isChecked());
    QCOMPARE(f.window->VisiblePage(), int(frmMain::PageBrowse));
    // The default alarm trend has 721 readings; the heading makes 722.
    QCOMPARE(f.Table().Rows(), 722);
    QVERIFY(f.window->cursor().shape() == Qt::ArrowCursor);
}

void tst_BrowsePage::opening_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sampling");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("graph");
    QTest::addColumn<bool>("options");
    QTest::newRow("interval trend") << 1 << 0 << "Data View(Interval Trend)" << true << true;
    QTest::newRow("alarm trend") << 2 << 0 << "Data View(Alarm Trend)" << true << false;
    // The sampling value changes only the caption. Event Only and Condensed stay off as for other
    // alarm trends, so the options follow the kind of log and not the title.
    QTest::newRow("alarm trend, interval sampling") << 2 << 2 << "Data View(Interval Trend)" << true << false;
    QTest::newRow("calibration history") << 3 << 0 << "Data View(Calibration History)" << false << false;
    QTest::newRow("bump test") << 10 << 0 << "Data View(BumpTest)" << false << false;
    QTest::newRow("alarm events") << 5 << 0 << "Data View(Alarm Events)" << false << false;
    QTest::newRow("trouble events") << 6 << 0 << "Data View(Trouble Events)" << false << false;
    QTest::newRow("power events") << 7 << 0 << "Data View(Power Events)" << false << false;
    QTest::newRow("sensor change history") << 8 << 0 << "Data View(Sensor Change History)" << false << false;
}

// Opened while the graph is shown: trends keep the graph, every other kind forces the table.
void tst_BrowsePage::opening()
{
    QFETCH(int, kind);
    QFETCH(int, sampling);
    QFETCH(QString, caption);
    QFETCH(bool, graph);
    QFETCH(bool, options);
    BrowseFixture f;
    // The first log only serves to bring the page into the graph view, so that the second opening
    // has a view to keep or to leave.
    f.Open(2, f.Store(AlarmSpec{}));
    f.window->Browse().optBrowse[1]->setChecked(true);
    const qint64 seqNo = StoreKind(f, kind, sampling);
    // Catches a kind that StoreKind does not know, which would otherwise look like a fault of the
    // page.
    QVERIFY(seqNo > 0);

    f.Open(kind, seqNo);
    QCOMPARE(f.window->fraMenu[frmMain::PageBrowse]->title(), caption);
    QCOMPARE(f.window->Browse().optBrowse[1]->isEnabled(), graph);
    // One expected value serves for enabled and checked: where the graph is allowed it stays
    // chosen, and where it is not the choice must fall back to the table.
    QCOMPARE(f.window->Browse().optBrowse[1]->isChecked(), graph);
    for (int k = 0; k < 4; ++k)
        QVERIFY(f.window->Browse().cmdBrowse[size_t(k)]->isEnabled());
    QCOMPARE(f.window->Browse().chkEvent->isEnabled(), options);
    QCOMPARE(f.window->Browse().chkOutline->isEnabled(), options);
    QVERIFY(!f.window->fraMenu[frmMain::PageBrowse]->isHidden());
    QVERIFY(!f.window->Browse().ViewRebuilt());
    QVERIFY(f.boxes.isEmpty());
}

void tst_BrowsePage::intervalTable()
{
    BrowseFixture f;
    IntervalSpec spec;
    // The 130 lies above the CH4 full scale of 100 and shows as OVER; the -101 of OXY is a code
    // for which the cell shows dashes.
    spec.rows = {{12, 20.9f, 3.5f, 0}, {130, -101, 3.5f, 0}, {12, 20.9f, 3.5f, 0}};
    // An event gives the index of its reading, the gas and a code. Both belong to reading 1, so
    // they share one row of the table: ALARM under OXY and CAL ON under CO.
    spec.events = {{1, 1, -104}, {1, 3, -170}};
    GasListRecord& ch4 = spec.gases[0];
    ch4.Max = 130;
    ch4.Avr = 40;
    ch4.MaxDate = At(kStart, 1);
    GasListRecord& oxy = spec.gases[1];
    oxy.Max = 20.9f;
    oxy.Avr = 20.9f;
    oxy.Min = 18.5f;
    oxy.MinDate = At(kStart, 2);
    // A maximum without a date must give asterisks in the summary and not a made-up day.
    oxy.MaxDate = OleDate::noDate();
    spec.gases[3].Enable = false; // its statistics still show, its levels not
    spec.gases[3].Max = 3;
    f.Open(1, f.Store(spec));

    // Three readings only: no graph.
    QVERIFY(!f.window->Browse().optBrowse[1]->isEnabled());
    const Grid& t = f.Table();
    // Heading, three readings and the one row for both events.
    QCOMPARE(t.Rows(), 5);
    QCOMPARE(f.Row(t, 0), (QStringList{"No", "Date/Time", "CH4(100%LEL)", "OXY(25.0VOL%)", "H2S(30.0ppm)", "CO(500ppm)"}));
    QCOMPARE(f.Row(t, 1), (QStringList{"1", GeneralDate(kStart), "12", "20.9", "3.5", "0"}));
    QCOMPARE(f.Row(t, 2), (QStringList{"2", GeneralDate(At(kStart, 1)), "OVER", "-----", "3.5", "0"}));
    // The event row carries the time of reading 1 and gets a number of its own, so the third
    // reading moves on to number 4.
    QCOMPARE(f.Row(t, 3), (QStringList{"3", GeneralDate(At(kStart, 1)), "-----", "ALARM", "-----", "CAL ON"}));
    QCOMPARE(f.Row(t, 4)[0], QStringLiteral("4"));
    // The event cell is coloured and at the left; a code without a colour and an over-range sample are not.
    QCOMPARE(t.CellBackColor(3, 3), kRed);
    QCOMPARE(t.CellAlignment(3, 3), kLeft);
    QVERIFY(!t.CellBackColor(3, 5).isValid());
    QCOMPARE(t.CellAlignment(3, 5), kCentre);
    QVERIFY(!t.CellBackColor(2, 2).isValid());
    QCOMPARE(t.CellAlignment(1, 1), kLeft);
    QCOMPARE(t.CellAlignment(1, 0), kCentre);
    QCOMPARE(t.CellAlignment(0, 1), kCentre);
    // Readers take the date from the cell's value, not from its text.
    QCOMPARE(t.CellData(3, 1).toDateTime(), At(kStart, 1).toDateTime());

    const Grid& s = f.Summary();
    QCOMPARE(s.Rows(), 18);
    // The name stands in all four gas columns, and the merged range below makes them appear as one
    // cell.
    QCOMPARE(f.Row(s, 1).mid(1), QStringList(4, spec.name));
    // The rectangle is column, row, width and height in cells: from column 1 of row 1, four
    // columns wide and one row high.
    QCOMPARE(s.MergedRange(1, 1), QRect(1, 1, 4, 1));
    // The log has no end date, so the period stays open after "to".
    QCOMPARE(s.TextMatrix(2, 1), GeneralDate(kStart) + QStringLiteral(" to "));
    QCOMPARE(s.TextMatrix(6, 1), QStringLiteral("4"));
    QCOMPARE(f.Row(s, 8), (QStringList{"Gas(FullScale)", "CH4(100%LEL)", "OXY(25.0VOL%)", "H2S(30.0ppm)", "CO(500ppm)"}));
    QCOMPARE(s.CellBackColor(8, 1), QColor(224, 224, 224));
    // One cell wide: the gas headings must not be merged, even where neighbours could have equal
    // text.
    QCOMPARE(s.MergedRange(8, 1), QRect(1, 8, 1, 1));
    QCOMPARE(f.Row(s, 9), (QStringList{"Avg", "40", "20.9", "-----", "-----"}));
    // 130 is over the full scale here as well. CO is disabled and still shows its stored 3,
    // whereas its levels further down are dashes.
    QCOMPARE(f.Row(s, 10), (QStringList{"Max", "OVER", "20.9", "-----", "3"}));
    QCOMPARE(f.Row(s, 11), (QStringList{"Max Date/Time", "03/05 10:00:01", "*****", "-----", "*****"}));
    QCOMPARE(f.Row(s, 12), (QStringList{"Min", "*****", "18.5", "*****", "*****"}));
    QCOMPARE(f.Row(s, 13), (QStringList{"Min Date/Time", "*****", "03/05 10:00:02", "*****", "*****"}));
    QCOMPARE(f.Row(s, 14), (QStringList{"Warning", "10", "2.5", "3.0", "-----"}));
    // Asterisks mark a level the gas does not have; dashes mark one that is not available because
    // the gas is disabled.
    QCOMPARE(f.Row(s, 16), (QStringList{"STEL", "*****", "*****", "7.5", "-----"}));
    QCOMPARE(f.Row(s, 17), (QStringList{"TWA", "*****", "*****", "3.8", "-----"}));
    // Alignment follows the content: a date stands at the left, while asterisks in the same column
    // are centred.
    QCOMPARE(s.CellAlignment(11, 1), kLeft);
    QCOMPARE(s.CellAlignment(12, 1), kCentre);
}

void tst_BrowsePage::eventOnlyAndCondensed()
{
    BrowseFixture f;
    IntervalSpec spec = Readings(6);
    // A warning of CH4 at reading 2 and a failure of the H2S sensor at reading 4. Readings 0 to 4
    // remain, five in number, and the sixth is dropped; with two event rows and the heading that
    // makes eight rows.
    spec.events = {{2, 0, -103}, {4, 2, -132}};
    f.Open(1, f.Store(spec));
    // The sensor failure after the first samples ends the table at its second.
    QCOMPARE(f.Table().Rows(), 1 + 5 + 2);

    f.window->Browse().chkEvent->setChecked(true);
    // The heading and the two events; the readings are left out and the events are numbered anew
    // from 1.
    QCOMPARE(f.Table().Rows(), 3);
    QCOMPARE(f.Row(f.Table(), 1).mid(0, 3), (QStringList{"1", GeneralDate(At(kStart, 2)), "WARNING"}));
    QCOMPARE(f.Row(f.Table(), 2)[0], QStringLiteral("2"));
    // Condensed thins readings, and with Event Only there are none to thin, so the box is off
    // until the readings return.
    QVERIFY(!f.window->Browse().chkOutline->isEnabled());

    f.window->Browse().chkEvent->setChecked(false);
    QCOMPARE(f.Table().Rows(), 1 + 5 + 2);
    QVERIFY(f.window->Browse().chkOutline->isEnabled());
}

void tst_BrowsePage::cutOffEndsThePeriod_data()
{
    QTest::addColumn<bool>("endDate");
    QTest::newRow("log with an end date") << true;
    QTest::newRow("log without one") << false;
}

// A battery failure at the first sample's second: that sample and the event row, then nothing.
void tst_BrowsePage::cutOffEndsThePeriod()
{
    QFETCH(bool, endDate);
    BrowseFixture f;
    IntervalSpec spec;
    spec.rows = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    // The failure belongs to reading 0, one second before the second reading, which must therefore
    // disappear.
    spec.events = {{0, 0, -150}};
    // An end date 100 seconds after the start, well past the failure, so that the summary can show
    // which of the two it uses.
    spec.last = endDate ? At(kStart, 100) : OleDate::noDate();
    f.Open(1, f.Store(spec));
    // Heading, first reading and event row.
    QCOMPARE(f.Table().Rows(), 3);
    QCOMPARE(f.Table().TextMatrix(2, 2), QStringLiteral("Fail(BATT.)"));
    // With an end date the period is drawn in to the moment of the failure; without one the end
    // stays empty and is not filled in.
    QCOMPARE(f.Summary().TextMatrix(2, 1),
             GeneralDate(kStart) + QStringLiteral(" to ") + (endDate ? GeneralDate(kStart) : QString()));
    // The period is repeated in the last column, like the name, because the row is one merged
    // cell.
    QCOMPARE(f.Summary().TextMatrix(2, 4), f.Summary().TextMatrix(2, 1));
}

void tst_BrowsePage::alarmTrends_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QStringList>("zoom");
    // The alarm stands at the 361st reading, the middle of a full trend of 721: 360 before it and
    // 360 after.
    QTest::newRow("721") << 721 << true << true << QStringList{"1", "3", "5", "10", "20", "30", "50"};
    // The shortest trend that still reaches the alarm row: the table colours it, but the graph
    // sets its mark only for the full trend.
    QTest::newRow("361") << 361 << true << false << QStringList{"1", "3", "5", "10", "20", "30"};
    QTest::newRow("360") << 360 << false << false << QStringList{"1", "3", "5", "10", "20", "30"};
    // Five readings are the fewest that give a graph, and then only one zoom step is left; with
    // four there is neither.
    QTest::newRow("5") << 5 << false << false << QStringList{"1"};
    QTest::newRow("4") << 4 << false << false << QStringList{};
}

void tst_BrowsePage::alarmTrends()
{
    QFETCH(int, rows);
    QFETCH(bool, red);
    QFETCH(bool, mark);
    QFETCH(QStringList, zoom);
    BrowseFixture f;
    f.window->show();
    AlarmSpec spec;
    spec.rows = rows;
    f.Open(2, f.Store(spec));

    const Grid& t = f.Table();
    QCOMPARE(t.Rows(), rows + 1);
    // For the short trends row 361 lies outside the grid, and asking for its colour must simply
    // give an invalid one.
    QCOMPARE(t.CellBackColor(361, 1).isValid(), red);
    if (red) {
        // Date and the four gases are coloured, the number column is not.
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(t.CellBackColor(361, c), kRed);
        QVERIFY(!t.CellBackColor(361, 0).isValid());
        QVERIFY(!t.CellBackColor(360, 1).isValid());
        QVERIFY(t.TopRow() <= 361 && t.BottomRow() >= 361);
    } else {
        // Scrolled towards the alarm row as far as the rows allow.
        QCOMPARE(t.BottomRow(), rows);
    }
    if (rows == 721) {
        // The alarm row stands in the middle of the rows in view.
        const int middle = (t.TopRow() + t.BottomRow()) / 2;
        // One row of tolerance, since an even number of visible rows has no exact middle: rows 352
        // to 369 give 721 / 2 = 360.
        QVERIFY2(qAbs(middle - 361) <= 1, qPrintable(QStringLiteral("%1 to %2").arg(t.TopRow()).arg(t.BottomRow())));
    }
    QCOMPARE(f.window->Browse().optBrowse[1]->isEnabled(), rows >= 5);
    // The graph is prepared by the opening even though the table is shown, but not when there are
    // too few readings for it.
    QCOMPARE(f.window->Browse().GraphBuilds(), rows >= 5 ? 1 : 0);
    if (rows >= 5) {
        QCOMPARE(f.ZoomSteps(), zoom);
        QCOMPARE(f.Graph().SampleCount(), rows);
        // Index 4 comes after the gases 0 to 3, so the alarm mark belongs to no single gas.
        // Samples count from 0: sample 360 is table row 361.
        QCOMPARE(f.Graph().EventFlag(4, 360), mark ? QStringLiteral("Alarm") : QString());
        QCOMPARE(f.Graph().TitleTop(), QStringLiteral("Data Browse (al05100000_A1234) - Alarm Trend"));
    }
}

void tst_BrowsePage::alarmTableValues()
{
    // "OVER" is decided on the value, never on its text: a decimal comma changes nothing but the text.
    BrowseFixture f;
    AlarmSpec spec;
    // Special values stand in the first and last row, and 1.0 fills the rest. In the first row
    // 30.5 exceeds the OXY scale of 25.0, 12.34 rounds to 12.3 and -104 is the alarm code. In the
    // last, 0.04 rounds to 0.0 and 501 exceeds the CO scale of 500 by the smallest whole step.
    spec.value = [](int r, int g) {
        const std::array<float, 4> first{12.0f, 30.5f, 12.34f, -104.0f};
        const std::array<float, 4> last{100.4f, 24.96f, 0.04f, 501.0f};
        return r == 0 ? first[size_t(g)] : r == 720 ? last[size_t(g)] : 1.0f;
    };
    f.Open(2, f.Store(spec));
    const Grid& t = f.Table();
    QCOMPARE(t.Rows(), 722);
    using commarun::Shown;
    // Shown gives the number as the current run writes it, so the same line holds with a decimal
    // point and with a comma.
    QCOMPARE(f.Row(t, 1), (QStringList{"1", GeneralDate(kStart), "12", "OVER", Shown("12.3"), "ALARM"}));
    // Rounded as shown first: 100.4 shows 100 and 24.96 shows 25.0, both at their full scale.
    QCOMPARE(f.Row(t, 721), (QStringList{"721", GeneralDate(At(kStart, 720)), "100", Shown("25.0"), Shown("0.0"), "OVER"}));
}

void tst_BrowsePage::commaLocale()
{
    // Without this the comma run could start another comma run, and so on without end.
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("alarmTableValues")}));
}

void tst_BrowsePage::commaLocaleTookEffect()
{
    // The table test also passes when numbers are written with a point, so it would not notice a
    // locale that failed to load. This check makes that visible.
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

void tst_BrowsePage::intervalGraph()
{
    BrowseFixture f;
    IntervalSpec spec;
    // A A A B B C in gas 1, CO disabled; 2,049 ALARM events of OXY.
    for (float v : {5.0f, 5.0f, 5.0f, 140.0f, 140.0f, 7.25f})
        spec.rows.push_back({v, 20.9f, 1.5f, 3.0f});
    // CH4 gets one decimal here, so 7.25 is plotted as 7.3 and its scale reads 100.0 in the
    // legend.
    spec.gases[0].Point = 1;
    spec.gases[3].Enable = false;
    // The events are spread over the six readings, all for OXY, one more than the graph keeps for
    // a gas.
    for (int k = 0; k < 2049; ++k)
        spec.events.push_back({k % 6, 1, -104});
    // A single event of another gas, which must not be lost or counted with the 2,049 of OXY.
    spec.events.push_back({3, 2, -170});
    const qint64 seqNo = f.Store(spec);
    f.Open(1, seqNo);
    QVERIFY(f.window->Browse().optBrowse[1]->isEnabled());
    f.window->Browse().optBrowse[1]->setChecked(true);

    uclMvkGraph& g = f.Graph();
    QCOMPARE(g.SampleDataCount(), 4);
    // Of the three equal readings the middle one is left out: A A A B B C becomes A A B B C, five
    // samples from six.
    QCOMPARE(g.SampleCount(), 5);
    QCOMPARE(g.valueY(0, 0), 5.0f);
    // Sample 2 is the first B, with the stored value 140.
    QCOMPARE(g.valueY(0, 2), 100.0f); // drawn at the full scale
    QCOMPARE(g.valueY(0, 4), 7.3f);   // rounded as shown
    // A disabled gas has no value at any position, so nothing is drawn, though 3.0 is stored for
    // it.
    QCOMPARE(g.valueY(3, 0), graph::GraphNoValue);
    // The second sample is the third reading, two seconds after the start, which shows that a run
    // keeps its first and last reading with their own times.
    QCOMPARE(g.valueX(1), At(kStart, 2));
    QCOMPARE(g.ValueName(1), QStringLiteral("OXY"));
    QCOMPARE(g.FormatY(0), QStringLiteral("##0.0"));
    // The graph stops at 2,048 events for a gas; the 2,049th is dropped without harm to the
    // others.
    QCOMPARE(g.EventCount(1), 2048);
    QCOMPARE(g.EventFlag(1, 0), QStringLiteral("ALARM"));
    QCOMPARE(g.EventCount(2), 1);
    QCOMPARE(g.EventFlag(2, 0), QStringLiteral("CAL ON"));
    QCOMPARE(g.TitleTop(), QStringLiteral("Data Browse (iv05100000_A1234) - Interval Trend"));
    QVERIFY(g.TitleBottom().startsWith(QStringLiteral("Sampling Date/Time: ")));
    // The title gives the time of the sixth reading, five seconds after 10:00:00, although only
    // five samples are drawn.
    QVERIFY(g.TitleBottom().endsWith(QStringLiteral(" 10:00:05")));
    // The legend follows the log: disabled gases unticked and hidden.
    QCOMPARE(f.window->Browse().chkBrowse[0]->text(), QStringLiteral("CH4(100.0%LEL)"));
    QVERIFY(f.window->Browse().chkBrowse[0]->isChecked());
    QVERIFY(!f.window->Browse().chkBrowse[3]->isChecked());
    QVERIFY(f.window->Browse().chkBrowse[3]->isHidden());
    QVERIFY(!g.SampleVisible(3));
    // Boxes 5 and 6 switch the event flags and the cursor. They belong to no gas, so a disabled
    // gas must not hide them.
    QVERIFY(!f.window->Browse().chkBrowse[5]->isHidden());
    QVERIFY(!f.window->Browse().chkBrowse[6]->isHidden());
}

void tst_BrowsePage::graphOptions()
{
    BrowseFixture f;
    f.window->show();
    f.Open(2, f.Store(AlarmSpec{}));
    f.window->Browse().optBrowse[1]->setChecked(true);
    uclMvkGraph& g = f.Graph();
    QVERIFY(g.EventVisible(0) && g.SharedFlagsVisible());

    // One box rules the flags of all four gases and the shared ones together.
    f.window->Browse().chkBrowse[5]->setChecked(false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!g.EventVisible(i));
    QVERIFY(!g.SharedFlagsVisible());
    // Switching a gas off and on again brings back its curve, but must not bring back its flags
    // while the flag box is off.
    f.window->Browse().chkBrowse[0]->setChecked(false);
    f.window->Browse().chkBrowse[0]->setChecked(true);
    QVERIFY(g.SampleVisible(0));
    QVERIFY(!g.EventVisible(0));

    f.window->Browse().chkBrowse[6]->setChecked(false);
    QVERIFY(!g.CursorVisible());

    // Found by its text, because the steps offered depend on the length of the log and the
    // position of "10" could change.
    const int ten = f.window->Browse().cmbBrowse->findText(QStringLiteral("10"));
    f.window->Browse().cmbBrowse->setCurrentIndex(ten);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user. The signal is therefore sent by hand.
    emit f.window->Browse().cmbBrowse->activated(ten);
    QCOMPARE(g.Zoom(), 10);

    // After the first switch since the opening, switches only show the views already built.
    f.window->Browse().optBrowse[0]->setChecked(true);
    f.window->Browse().optBrowse[1]->setChecked(true);
    // The table was built by the opening and is still valid, so going back to it costs nothing.
    QCOMPARE(f.window->Browse().TableBuilds(), 1);
    // One build by the opening and one by the first switch to the graph; the second switch adds
    // none.
    QCOMPARE(f.window->Browse().GraphBuilds(), 2);
    QVERIFY(f.window->cursor().shape() == Qt::ArrowCursor);
}

void tst_BrowsePage::calibrationHistory()
{
    BrowseFixture f;
    const QByteArray calOn = dumpimage::ByteList({0xFE, 0xFE});
    // The third record has only CH4, with the two special bytes where the value before belongs. It
    // must show dashes before and 60 after, and dashes for the missing OXY.
    const QByteArray third = QByteArray(1, char(0x60)) + calOn + dumpimage::Be16(60);
    f.Open(3, f.StoreHistory({Calibration(10, 50, 209, 210), Calibration(11, 51, 208, 209), third},
                             {Day(1), Day(2), Day(3)}));
    const Grid& t = f.Table();
    // The heading and two rows, Before and After, for each of three records.
    QCOMPARE(t.Rows(), 7);
    QCOMPARE(t.Cols(), 7);
    // Columns are kept for four gases; the two places without a gas get a heading of dashes.
    QCOMPARE(f.Row(t, 0), (QStringList{"No", "Date/Time", "", "CH4(100%LEL)", "OXY(25.0VOL%)", "----(---)", "----(---)"}));
    // Newest first.
    QCOMPARE(f.Row(t, 1).mid(0, 5), (QStringList{"1", GeneralDate(OleDate::fromParts(2024, 3, 3, 9, 30)), "Before", "-----", "-----"}));
    // Number and date stand only in the first row of a pair.
    QCOMPARE(f.Row(t, 2).mid(0, 4), (QStringList{"", "", "After", "60"}));
    // The oldest record comes last: the third pair begins in row 5.
    QCOMPARE(f.Row(t, 5).mid(0, 5), (QStringList{"3", GeneralDate(OleDate::fromParts(2024, 3, 1, 9, 30)), "Before", "10", "20.9"}));
    QCOMPARE(t.CellData(5, 1).toDateTime(), OleDate::fromParts(2024, 3, 1, 9, 30).toDateTime());
    for (int r = 1; r <= 6; ++r) {
        QVERIFY(!t.CellBackColor(r, 0).isValid());
        // Odd rows are the Before rows. Shading them, and not the After rows, makes each pair easy
        // to follow.
        QCOMPARE(t.CellBackColor(r, 3).isValid(), r % 2 == 1);
    }
    // A place without a gas is shaded like the others, so the band runs across the whole table.
    QCOMPARE(t.CellBackColor(1, 6), QColor(240, 240, 240));
    QCOMPARE(t.CellAlignment(1, 3), kCentre);
    QCOMPARE(t.CellAlignment(5, 4), kCentre);
    QCOMPARE(t.CellAlignment(5, 2), kLeft);
    QCOMPARE(t.CellAlignment(0, 2), kCentre);

    const Grid& s = f.Summary();
    QCOMPARE(s.Rows(), 5);
    QCOMPARE(f.Row(s, 1), (QStringList{"Serial No.", "A1234"}));
    QCOMPARE(s.TextMatrix(4, 0), QStringLiteral("Last Download"));
}

void tst_BrowsePage::bumpTest()
{
    BrowseFixture f;
    // The second test is a day newer and failed, so it has to stand first, with its result of 40
    // against a concentration of 50.
    f.Open(10, f.StoreHistory({Bump(50, 50, 1), Bump(40, 50, 0)}, {Day(1), Day(2)}));
    const Grid& t = f.Table();
    // The heading and three rows for each test: result, concentration and judgement.
    QCOMPARE(t.Rows(), 7);
    QCOMPARE(f.Row(t, 1).mid(2, 3), (QStringList{"Test Result", "40", "-----"}));
    QCOMPARE(f.Row(t, 2).mid(2, 2), (QStringList{"Concentration", "50"}));
    QCOMPARE(f.Row(t, 3).mid(2, 3), (QStringList{"Judge", "FAIL", "-----"}));
    QCOMPARE(f.Row(t, 6).mid(2, 2), (QStringList{"Judge", "PASS"}));
    // Rows 1, 2, 4 and 5 are shaded, and 3 and 6, the judgements, are not. Column 4 shows dashes,
    // so the shading does not depend on a value.
    for (int r = 1; r <= 6; ++r)
        QCOMPARE(t.CellBackColor(r, 4).isValid(), r % 3 != 0);
    QCOMPARE(t.CellAlignment(6, 3), kLeft);   // a word
    QCOMPARE(t.CellAlignment(6, 4), kCentre); // dashes
    QCOMPARE(t.CellAlignment(4, 3), kCentre); // a number
}

void tst_BrowsePage::eventTables_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // The rows are put into the database in the order given here, which differs between the cases.
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("first"); // columns 2 on of the newest row
    QTest::addColumn<QStringList>("second");
    const QStringList events{"Dates", "GasName", "Alarm_Type"};
    // Stored oldest first, so the table must turn the order round. The code -101 has no event
    // text, and its cell stays empty while the row itself is kept.
    QTest::newRow("alarm events") << 5 << "Alarm_Event" << events
                                  << QList<QVariantList>{{"2024-03-06 07:00:00", "CO", -104},
                                                         {"2024-03-06 07:30:00", "H2S", -101}}
                                  << QStringList{"No", "Date/Time", "Gas", "Event"} << QStringList{"H2S", ""}
                                  << QStringList{"CO", "ALARM"};
    // Stored newest first. Together with the case above this shows that the order comes from the
    // dates and not from the order of storing.
    QTest::newRow("trouble events") << 6 << "Trouble_Event" << events
                                    << QList<QVariantList>{{"2024-03-06 07:00:00", "Body", -150},
                                                           {"2024-03-06 06:00:00", "OXY", -132}}
                                    << QStringList{"No", "Date/Time", "Gas/Body", "Event"}
                                    << QStringList{"Body", "Fail(BATT.)"} << QStringList{"OXY", "Fail(Sens.)"};
    // Power_Type 1 reads ON and 0 reads OFF; this kind has no gas and so one column less.
    QTest::newRow("power events") << 7 << "Power_Event" << QStringList{"Dates", "Power_Type"}
                                  << QList<QVariantList>{{"2024-03-06 07:00:00", 1}, {"2024-03-06 08:00:00", 0}}
                                  << QStringList{"No", "Date/Time", "Power"} << QStringList{"OFF"}
                                  << QStringList{"ON"};
}

// Newest first, numbered from 1, under a SeqNo no 16-bit number holds.
void tst_BrowsePage::eventTables()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QStringList, header);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    BrowseFixture f;
    // Another log's rows must not show.
    QVERIFY(f.StoreRows(40000, kind, table, columns, rows) == 40000);
    // Holds a copy of the first row under the next number, so a query that ignored the number
    // would give a third event.
    QVERIFY(f.StoreRows(40001, kind, table, columns, {rows[0]}) == 40001);
    // 40000 is above 32,767, the largest signed 16-bit number, and would turn negative if it were
    // stored in one on the way.
    f.Open(kind, 40000);
    const Grid& t = f.Table();
    QCOMPARE(t.Rows(), 3);
    QCOMPARE(f.Row(t, 0), header);
    // Number and date are skipped here and checked below.
    QCOMPARE(f.Row(t, 1).mid(2), first);
    QCOMPARE(f.Row(t, 2).mid(2), second);
    QCOMPARE(f.Row(t, 1)[0], QStringLiteral("1"));
    // Compared as values, so the order is tested without relying on the date text.
    QVERIFY(t.CellData(1, 1).toDateTime() > t.CellData(2, 1).toDateTime());
    QCOMPARE(t.CellAlignment(1, 0), kCentre);
    QCOMPARE(t.CellAlignment(1, 2), kLeft);
    QCOMPARE(f.Row(f.Summary(), 1), (QStringList{"Serial No.", "B777"}));
    QCOMPARE(f.Row(f.Summary(), 2), (QStringList{"Station ID", "ST-9"}));
}

void tst_BrowsePage::sensorHistory()
{
    BrowseFixture f;
    f.StoreRows(908, 8, QStringLiteral("SensorHistory"),
                {QStringLiteral("Dates"), QStringLiteral("SensorNo"), QStringLiteral("GasName"), QStringLiteral("FullScale")},
                {{QStringLiteral("2024-03-06 07:00:00"), QStringLiteral("S-77"), QStringLiteral("CO"), 500},
                 {QVariant(), QVariant(), QStringLiteral("H2S"), 30}});
    // The second record has neither date nor sensor number. It must still be listed, after the
    // dated one, and not be dropped.
    f.Open(8, 908);
    const Grid& s = f.Summary();
    // Heading, serial number, user and last download; this kind shows the user where the event
    // logs show the station.
    QCOMPARE(s.Rows(), 4);
    QCOMPARE(f.Row(s, 1), (QStringList{"Serial No.", "B777"}));
    QCOMPARE(f.Row(s, 2), (QStringList{"User ID", "USER-9"}));
    QCOMPARE(s.TextMatrix(3, 0), QStringLiteral("Last Download"));
    const Grid& t = f.Table();
    QCOMPARE(f.Row(t, 0), (QStringList{"No", "Date/Time", "SensorNO", "Gas", "FullScale"}));
    QCOMPARE(f.Row(t, 1).mid(2), (QStringList{"S-77", "CO", "500"}));
    // Nulls show empty cells.
    QCOMPARE(f.Row(t, 2), (QStringList{"2", "", "", "H2S", "30"}));
    // The full scale is a number and stands in the centre, even though the stored columns beside
    // it are texts.
    QCOMPARE(t.CellAlignment(1, 4), kCentre);
}

void tst_BrowsePage::oneBuildPerOpening()
{
    BrowseFixture f;
    const qint64 interval = f.Store(Readings(6));
    const qint64 history = f.StoreHistory({Calibration(10, 50, 209, 210)}, {Day(1)});
    f.Open(1, interval);
    // The opening builds both views, the one in sight and the graph behind it.
    QCOMPARE(f.window->Browse().TableBuilds(), 1);
    QCOMPARE(f.window->Browse().GraphBuilds(), 1);
    f.window->Browse().optBrowse[1]->setChecked(true);
    // The first switch after an opening builds the graph a second time; later ones reuse it.
    QCOMPARE(f.window->Browse().GraphBuilds(), 2);
    // Forced back to the table: built once, not also by the switch.
    f.Open(3, history);
    // One more than before. The change back from the graph view would also ask for a table, and
    // the opening has to keep that from becoming a second build.
    QCOMPARE(f.window->Browse().TableBuilds(), 2);
    QVERIFY(f.window->Browse().optBrowse[0]->isChecked());
    // Event Only rebuilds the table; Condensed reopens the log, the table and graph built once each.
    f.Open(1, interval);
    QCOMPARE(f.window->Browse().TableBuilds(), 3);
    f.window->Browse().chkOutline->setChecked(!f.window->Browse().chkOutline->isChecked());
    // The new state of Condensed applies to the loaded data, so the whole log is opened again, but
    // only once.
    QCOMPARE(f.window->Browse().TableBuilds(), 4);
    // The sum so far: first opening 1, switch 2, nothing for the history, second interval opening
    // 3, Condensed 4.
    QCOMPARE(f.window->Browse().GraphBuilds(), 4);
}

// A log too large to show whole is thinned by its reload: "Condensed" says so, without reopening it.
void tst_BrowsePage::condensedReloadTicksTheBox()
{
    BrowseFixture f;
    IntervalSpec spec;
    // Whole division gives CH4 the same value for 1,000 readings at a time, from 0 to 54. That
    // makes 54 full runs and one single reading at the end, so at most 109 rows remain when only
    // the ends of runs are kept.
    for (int k = 0; k < 54001; ++k)
        spec.rows.push_back({float(k / 1000), 20.9f, 0, 0});
    f.Open(1, f.Store(spec));
    QVERIFY(f.window->Browse().CondensedView());
    // The box is ticked by the page itself. If that tick acted like a user's click, it would open
    // the log again and the build count below would be 2.
    QVERIFY(f.window->Browse().chkOutline->isChecked());
    QCOMPARE(f.window->Browse().TableBuilds(), 1);
    // Runs of equal rows keep their first and last rows.
    QCOMPARE(f.Table().Rows(), 1 + f.window->Browse().BrowseInterval().DataCount());
    QVERIFY(f.Table().Rows() < 200);
    // Rows are numbered as shown, so the second row is 2 although it holds the 1,000th reading.
    QCOMPARE(f.Table().TextMatrix(2, 0), QStringLiteral("2"));
    // The end of the first run: reading 999, counted from 0, with its own time and not that of the
    // run's start.
    QCOMPARE(f.Table().CellData(2, 1).toDateTime(), At(kStart, 999).toDateTime());
}

void tst_BrowsePage::deletedEventLogShowsNoEarlierIdentity()
{
    BrowseFixture f;
    const qint64 seqNo = StoreKind(f, 5, 0);
    f.Open(5, seqNo);
    // Shows that the identity was really there before, so its absence after the deletion means
    // something.
    QCOMPARE(f.Summary().TextMatrix(1, 1), QStringLiteral("B777"));
    {
        platform::Db db(f.app.DatabasePath);
        // The block closes this connection before the page reads the database again.
        QVERIFY(db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}));
    }
    f.Open(5, seqNo);
    // The summary must not keep the serial number of the earlier opening. For a log that is gone
    // it shows twenty dashes.
    QCOMPARE(f.Summary().TextMatrix(1, 1), QString(20, QLatin1Char('-')));
    // Only the heading is left.
    QCOMPARE(f.Table().Rows(), 1);
}

QTEST_MAIN(tst_BrowsePage)
#include "tst_BrowsePage.moc"
