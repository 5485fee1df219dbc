// The graph's tables: trace slots, guarded writes, time points in whole seconds and what Clear keeps.
#include "graph/GraphModel.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <utility>

using graph::GraphModel;

// Checks how GraphModel stores what a host writes: which indexes its setters take, ignore or
// refuse, which counts they raise, and what its getters return afterwards. Each test works on a
// fresh model. Many add four traces first, because the trace count decides whether an index means
// a trace, the spare slot or the shared flags. Entry 0 of the time axis has to be set before other
// dates, since their seconds are counted from it. The last tests feed a hand-made layout to the
// position conversions and check the rounding helper bit by bit.
class tst_GraphModel : public QObject
{
    Q_OBJECT

private slots:
    void limits();
    void addSampleFillsSlotsInCallOrder();
    void clearEmptiesTablesKeepsAxisAndWindow();
    void guardedWritesPastTheLastTrace();
    void sampleIndexes();
    void eventIndexesAndCount();
    void sharedFlagsPastTheLastTrace();
    void flagsKeepTheirWords();
    void seconds_data();
    void seconds();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void readOnlyMembers();
    void conversionsFollowTheLayout();
};

namespace {

const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);

// An OleDate counts days, hence the division by 86400 seconds.
OleDate After(double seconds)
{
    return OleDate(kStart.value() + seconds / 86400.0);
}

// The traces take slots 0 to 3, which leaves index 4 as the spare slot that the tests below write
// to.
void AddFour(GraphModel& m)
{
    for (const char* name : {"CH4", "OXY", "H2S", "CO"})
        m.AddSample(QString::fromLatin1(name));
}

} // namespace

void tst_GraphModel::limits()
{
    QCOMPARE(GraphModel::MaxSamples(), 16360);
    QCOMPARE(GraphModel::MaxEvents(), 2048);
    QCOMPARE(graph::GraphNoValue, -0.01f);
    GraphModel m;
    // An empty model already reports one trace, and the first AddSample leaves the count at 1. The
    // count alone can't tell none from one; the index AddSample returns tells where a trace went.
    QCOMPARE(m.SampleDataCount(), 1);
    QCOMPARE(m.SlotCount(), 2);  // slot 0 and the spare slot
    QCOMPARE(m.Zoom(), 1);
    QCOMPARE(m.SetDrawWidth(), 1000.0f);
    QCOMPARE(m.SetDrawHeight(), 1000.0f);
    QCOMPARE(m.DrawLineWidth(), 1.0f);
    QCOMPARE(m.AutoRedraw(), true);
    QCOMPARE(m.EventVisible(1000), false);
}

void tst_GraphModel::addSampleFillsSlotsInCallOrder()
{
    GraphModel m;
    QCOMPARE(m.AddSample(QStringLiteral("CO"), graph::Rgb(1, 2, 3)), 0);
    QCOMPARE(m.SampleDataCount(), 1);
    QCOMPARE(m.AddSample(QStringLiteral("H2S"), 0, QStringLiteral("#0.0"), 5.0f), 1);
    QCOMPARE(m.SampleDataCount(), 2);
    QCOMPARE(m.SlotCount(), 3);
    QCOMPARE(m.ValueColor(0), graph::Rgb(1, 2, 3));
    QCOMPARE(m.FormatY(0), QString());  // an empty pattern stays empty until a read-out fills it
    QCOMPARE(m.FormatY(1), QStringLiteral("#0.0"));
    QCOMPARE(m.Trace(1).FullScale, 5.0f);
    QVERIFY(m.SampleVisible(1));
    QVERIFY(!m.EventVisible(1));

    // A gas without a name keeps its place: the next trace does not overwrite it.
    m.Clear();
    // The place is taken by the call and not by the name, so an empty name still uses up slot 0.
    QCOMPARE(m.AddSample(QString()), 0);
    QCOMPARE(m.AddSample(QStringLiteral("OXY")), 1);
    QVERIFY(m.setValueY(1, 0, 20.9f));
    QCOMPARE(m.ValueName(0), QString());
    QCOMPARE(m.ValueName(1), QStringLiteral("OXY"));
    QCOMPARE(m.valueY(1, 0), 20.9f);
    QCOMPARE(m.valueY(0, 0), 0.0f);
}

void tst_GraphModel::clearEmptiesTablesKeepsAxisAndWindow()
{
    GraphModel m;
    AddFour(m);
    m.setValueX(0, kStart);
    m.setValueX(1, After(60));
    m.setValueY(2, 1, 7.0f);
    // Index 1000 is past the last trace, so this flag and the switch below belong to the shared
    // row. Clear removes the flag but leaves the switch on.
    m.setEventFlag(1000, 5, QStringLiteral("A"));
    m.setEventVisible(1000, true);
    m.setSampleCount(2);
    m.setMinX(10);
    m.setMaxX(50);
    m.setCursorSample(1);
    m.setLabelOffset(-4);
    m.setTitleTop(QStringLiteral("top"));

    m.Clear();
    QCOMPARE(m.SampleDataCount(), 1);
    QCOMPARE(m.SlotCount(), 2);
    QCOMPARE(m.SampleCount(), 0);
    QCOMPARE(m.CursorSample(), 0.0f);
    QCOMPARE(m.LabelOffset(), 0.0f);
    QCOMPARE(m.SharedFlag(5), QString());
    QCOMPARE(m.Trace(0).LastSample, 0);
    QCOMPARE(m.valueY(0, 1), 0.0f);
    // Kept: the time axis, the window, the zoom, the titles and the shared flags' switch.
    QCOMPARE(m.valueX(1), After(60));
    // The seconds survive together with the dates, so a host can add new traces to the old axis
    // without writing it again.
    QCOMPARE(m.TimePoint(1).Seconds, 60);
    QCOMPARE(m.MinX(), 10.0f);
    QCOMPARE(m.MaxX(), 50.0f);
    QCOMPARE(m.Zoom(), 1);
    QCOMPARE(m.TitleTop(), QStringLiteral("top"));
    QVERIFY(m.SharedFlagsVisible());
    // The first trace after Clear takes slot 0 again.
    QCOMPARE(m.AddSample(QStringLiteral("CO")), 0);
}

void tst_GraphModel::guardedWritesPastTheLastTrace()
{
    GraphModel m;
    AddFour(m);
    // Index 4 is the spare slot: writes there are ignored without a complaint.
    QVERIFY(!m.setValueY(4, 0, 1.0f));
    QCOMPARE(m.Trace(4).Values[0], 0.0f);
    QVERIFY(!m.setMinY(4, 3.0f));
    QVERIFY(!m.setMaxY(4, 3.0f));
    QVERIFY(!m.setSampleVisible(4, true));
    QVERIFY(!m.setValueName(4, QStringLiteral("X")));
    QVERIFY(!m.setValueColor(4, 99));
    QCOMPARE(m.ValueName(4), QString());
    QCOMPARE(m.ValueColor(7), 0);
    QCOMPARE(m.MaxY(4), 0.0f);
    QVERIFY(!m.SampleVisible(4));
    // The pattern and the event count reach the spare slot.
    QVERIFY(m.setFormatY(4, QStringLiteral("#0")));
    QCOMPARE(m.FormatY(4), QStringLiteral("#0"));
    QVERIFY(m.setEventCount(4, 3));
    QCOMPARE(m.EventCount(4), 3);

    // Outside the table altogether: refused and reported, never stored.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("FormatY.*5"));
    QVERIFY(!m.setFormatY(5, QStringLiteral("#0")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("valueY.*-1"));
    QVERIFY(!m.setValueY(-1, 0, 1.0f));
}

void tst_GraphModel::sampleIndexes()
{
    GraphModel m;
    AddFour(m);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("valueY.*16361"));
    QVERIFY(!m.setValueY(0, 16361, 1.0f));
    // MaxSamples is itself a valid index: 16360 is accepted and 16361 is the first one refused.
    // Events differ, as their last index is 2047, one below MaxEvents.
    QVERIFY(m.setValueY(0, 16360, 2.0f));
    QCOMPARE(m.Trace(0).LastSample, 16360);
    QVERIFY(m.setValueY(0, 3, 4.0f));
    QCOMPARE(m.Trace(0).LastSample, 16360);  // only raised

    m.setValueX(0, kStart);
    QVERIFY(m.setValueX(16360, After(10)));
    QCOMPARE(m.valueX(16360), After(10));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("valueX.*16361"));
    QVERIFY(!m.setValueX(16361, After(10)));

    m.setSampleCount(5);
    // setDataX stops one entry earlier than setValueX, which took the same index above. The
    // refused write changes neither the date nor the count.
    QVERIFY(!m.setDataX(16360, After(20)));  // ignored
    QCOMPARE(m.valueX(16360), After(10));
    QCOMPARE(m.SampleCount(), 5);
    QVERIFY(m.setDataX(10, After(30)));
    // The count becomes the index just written, 10, and not the index plus one.
    QCOMPARE(m.SampleCount(), 10);
    QCOMPARE(m.DataX(10), After(30));
    QVERIFY(m.setDataX(3, After(5)));
    QCOMPARE(m.SampleCount(), 10);  // never lowered
}

void tst_GraphModel::eventIndexesAndCount()
{
    GraphModel m;
    AddFour(m);
    // Before the axis has its entry 0 an event counts from nothing: no seconds, no count.
    QVERIFY(m.setEventX(1, 3, After(30)));
    QCOMPARE(m.TraceEvents(1).Events[3].Seconds, 0);
    QCOMPARE(m.EventCount(1), 0);

    m.setValueX(0, kStart);
    QVERIFY(m.setEventX(1, 2047, After(90)));
    QCOMPARE(m.EventX(1, 2047), After(90));
    QCOMPARE(m.TraceEvents(1).Events[2047].Seconds, 90);
    // Index 2048 is refused for dates and flags alike, and reading a flag there gives an empty
    // string.
    QVERIFY(!m.setEventX(1, 2048, After(91)));
    QVERIFY(m.setEventFlag(1, 2047, QStringLiteral("AL")));
    QVERIFY(!m.setEventFlag(1, 2048, QStringLiteral("AL")));
    QCOMPARE(m.EventFlag(1, 2047), QStringLiteral("AL"));
    QCOMPARE(m.EventFlag(1, 2048), QString());

    QVERIFY(m.setEventCount(2, 2));
    QVERIFY(m.setEventX(2, 5, After(50)));
    // Writing event 5 raises the count from 2 to 5, the index itself; the later write at index 1
    // leaves it there.
    QCOMPARE(m.EventCount(2), 5);
    QVERIFY(m.setEventX(2, 1, After(10)));
    QCOMPARE(m.EventCount(2), 5);
}

void tst_GraphModel::sharedFlagsPastTheLastTrace()
{
    GraphModel m;
    AddFour(m);
    // With four traces, index 4 and index 1000 both reach the one shared row. The boundary is the
    // trace count, so the same small index can mean a trace once more have been added.
    QVERIFY(m.setEventFlag(1000, 360, QStringLiteral("Alarm")));
    QCOMPARE(m.EventFlag(1000, 360), QStringLiteral("Alarm"));
    QCOMPARE(m.EventFlag(4, 360), QStringLiteral("Alarm"));
    QCOMPARE(m.SharedFlag(360), QStringLiteral("Alarm"));
    QCOMPARE(m.TraceEvents(0).EventFlag[360], QString());
    QVERIFY(!m.setEventFlag(1000, 2048, QStringLiteral("late")));
    QCOMPARE(m.SharedFlag(2048), QString());

    QVERIFY(m.setEventVisible(1000, true));
    QVERIFY(m.SharedFlagsVisible());
    QVERIFY(!m.EventVisible(0));
    QVERIFY(m.EventVisible(4));
}

void tst_GraphModel::flagsKeepTheirWords()
{
    // Twelve words in turns, each as its own copy; marks and the shared row alike. Every mark keeps its
    // word, and an empty flag clears one.
    GraphModel m;
    AddFour(m);
    // arg() builds a new string at each call, so equal words arrive as separate copies. Since 5
    // and 12 share no factor, word(n * 5) also runs through all twelve, but in another order: W0,
    // W5, W10, W3.
    const auto word = [](int n) { return QStringLiteral("W%1").arg(n % 12); };
    for (int n = 0; n < 60; ++n) {
        QVERIFY(m.setEventFlag(0, n, word(n)));
        QVERIFY(m.setEventFlag(1000, n, word(n * 5)));
    }
    // Reading starts only after all the writes, so that a later word replacing an earlier one
    // would show.
    for (int n = 0; n < 60; ++n) {
        QCOMPARE(m.EventFlag(0, n), word(n));
        QCOMPARE(m.SharedFlag(n), word(n * 5));
    }
    QVERIFY(m.setEventFlag(2, 2, QStringLiteral("AL")));
    QVERIFY(m.setEventFlag(2, 2, QString()));
    QCOMPARE(m.EventFlag(2, 2), QString());
}

void tst_GraphModel::seconds_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("90 minutes") << 5400.0 << 5400;
    // 0.4 and 0.6 keep clear of the half, because the day fraction behind After is not exact
    // enough to test a tie. The year's 31,622,400 seconds fit easily in an int.
    QTest::newRow("0.4 s") << 0.4 << 0;
    QTest::newRow("0.6 s") << 0.6 << 1;
    QTest::newRow("before entry 0") << -3.0 << -3;
    QTest::newRow("a year") << 366.0 * 86400 << 366 * 86400;
}

void tst_GraphModel::seconds()
{
    QFETCH(double, offset);
    QFETCH(int, expected);
    GraphModel m;
    m.AddSample(QStringLiteral("CO"));
    m.setValueX(0, kStart);
    m.setValueX(7, After(offset));
    QCOMPARE(m.TimePoint(7).Seconds, expected);
    // An event's date must turn into seconds just as an axis entry's does, or marks and curves
    // would drift apart.
    m.setEventX(0, 4, After(offset));
    QCOMPARE(m.TraceEvents(0).Events[4].Seconds, expected);
    // Entry 0 is always second 0, whatever its date.
    m.setValueX(0, After(offset));
    QCOMPARE(m.TimePoint(0).Seconds, 0);
}

void tst_GraphModel::readOnlyMembers()
{
    // The setters for the test switch, the trace count and the two steps take a value and drop it.
    // The pattern of the time axis is different: it can be read back through ScaleXFormat.
    GraphModel m;
    m.AddSample(QStringLiteral("CO"));
    QCOMPARE(m.TestDisp(), false);
    m.setTestDisp(true);
    QCOMPARE(m.TestDisp(), false);
    m.setSampleDataCount(9);
    QCOMPARE(m.SampleDataCount(), 1);
    m.setPosXStp(5);
    QCOMPARE(m.PosXStp(), 0.0f);
    m.setPosYStp(0, 5);
    QCOMPARE(m.PosYStp(0), 0.0f);
    m.setFormatX(QStringLiteral("hh:nn"));
    QCOMPARE(m.ScaleXFormat(), QStringLiteral("hh:nn"));
}

void tst_GraphModel::conversionsFollowTheLayout()
{
    GraphModel m;
    m.AddSample(QStringLiteral("CO"));
    // The layout is filled in by hand, so the conversions are tested without CalcLayout and with
    // round numbers.
    graph::GraphLayout l;
    l.PlotLeft = 1000;
    l.PlotTop = 200;
    l.PlotWidth = 6000;
    l.PlotHeight = 3000;
    l.MinX = 100;
    l.MaxX = 700;
    l.XFactor = 10;
    // In order: lower end, upper end, step and factor. The factor fits the rest, as 3000 / (25 -
    // -5) = 100.
    l.Slots = {graph::SlotScale{-5, 25, 3, 100}};
    m.ApplyLayout(l);
    QCOMPARE(m.FormatX(), QStringLiteral("mm/dd hh:nn:ss"));
    QCOMPARE(m.xPos(100), 1000.0f);
    // 1000 + (400 - 100) * 10 = 4000, and xData takes the same way back.
    QCOMPARE(m.xPos(400), 4000.0f);
    QCOMPARE(m.xData(4000), 400.0f);
    // Heights grow downwards, so the lower end sits at the bottom, 200 + 3000 = 3200, and the
    // upper end 30 * 100 above it, at 200.
    QCOMPARE(m.yPos(-5), 3200.0f);
    QCOMPARE(m.yPos(25), 200.0f);
    QCOMPARE(m.yData(200), 25.0f);
    QCOMPARE(m.MinY(0), -5.0f);
    QCOMPARE(m.PosYStp(0), 3.0f);

    // Without a factor the conversions back give the window's and the range's lower ends.
    l.XFactor = 0;
    l.Slots = {graph::SlotScale{-5, -5, 0, 0}};
    m.ApplyLayout(l);
    QCOMPARE(m.xData(4000), 100.0f);
    QCOMPARE(m.yData(200), -5.0f);
}

void tst_GraphModel::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // Halves go to the even neighbour, also beyond 2^51, where halves are the last fractions left; a
    // negative zero keeps its sign.
    const double whole = 2251799813685248.0; // 2^51
    // 2.5000000000000004 and -3.4999999999999996 are the doubles next to a half and must not be
    // taken for ties. Just below 2^51 the tie lies between an odd number and 2^51, so it goes up;
    // 2^51 + 0.5 goes down to 2^51.
    const std::pair<double, double> rows[] = {{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-2.5, -2.0}, {0.3, 0.0},
                                              {-0.3, -0.0}, {12345.5, 12346.0}, {12346.5, 12346.0},
                                              {2.5000000000000004, 3.0}, {-3.4999999999999996, -3.0},
                                              {whole - 0.5, whole}, {whole + 0.5, whole}, {whole + 1.5, whole + 2},
                                              {1e300, 1e300}};
    for (const auto& [x, expected] : rows)
        QTest::addRow("%.17g", x) << x << expected;
}

void tst_GraphModel::roundsHalvesToEven()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    // Comparing bits tells -0.0 from 0.0 and allows no tolerance; QCOMPARE on doubles would accept
    // both differences.
    QCOMPARE(std::bit_cast<quint64>(graph::RoundHalfEven(x)), std::bit_cast<quint64>(expected));
}

// The model needs neither fonts nor a window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_GraphModel)
#include "tst_GraphModel.moc"
