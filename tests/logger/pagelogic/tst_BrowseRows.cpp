// The Log Browse page's window-free rules: valid samples, the interval table's rows and cut-offs, event
// colours, and which rows and values a trend graph gets.
#include "graph/GraphModel.h"
#include "logger/logs/clsInterval.h"
#include "logger/pagelogic/BrowseRows.h"

#include <QTest>

using BrowseRows::Rgb;

namespace {

// Every test time is counted in seconds from this instant. An OleDate's value counts in days, so a
// second is 1/86400 of a day and At(43200) lies half a day after kStart.
const OleDate kStart = OleDate::fromParts(2024, 3, 5, 10, 0, 0);
OleDate At(qint64 seconds) { return OleDate(kStart.value() + double(seconds) / 86400.0); }

using Values = std::array<float, 4>;
using Event = std::array<qint64, 3>; // second, gas, code
using Events = QList<Event>;

// Value rows at the given seconds, and events (second, gas, code).
struct Log
{
    // Declared ahead of log, which is built from it: members are constructed in the order of their
    // declaration and destroyed in reverse, so ctx outlives log.
    AppContext ctx;
    clsInterval log{ctx};

    // Builds the log row by row from (second, four values) pairs, then adds the events and
    // switches the gases. All four gases are on unless the caller says otherwise.
    Log(const QList<QPair<qint64, Values>>& rows, const Events& events = {},
        std::array<bool, 4> enabled = {true, true, true, true})
    {
        log.setDataCount(qint32(rows.size()));
        for (qint32 r = 0; r < qint32(rows.size()); ++r) {
            log.setDateTimes(r, At(rows[r].first));
            for (int g = 0; g < 4; ++g)
                log.setGasValue(g, r, rows[r].second[size_t(g)]);
        }
        // The gas in an event is an index from 0: {1, 1, -104} puts code -104 on the second gas
        // one second after kStart.
        for (const auto& e : events)
            log.AddEvents(int(e[1]), At(e[0]), qint32(e[2]), kStart);
        for (int g = 0; g < 4; ++g)
            log.Gases()[size_t(g)].Enable = enabled[size_t(g)];
    }
};

// Rows at seconds 0, 1, 2 ... with gas 1 taking the values and the other gases fixed.
QList<QPair<qint64, Values>> Gas1(const QList<float>& values)
{
    // Only gas 1 differs between rows, so it alone decides which rows the graph tests expect to be
    // kept.
    QList<QPair<qint64, Values>> rows;
    for (qsizetype k = 0; k < values.size(); ++k)
        rows.append({k, Values{values[k], 20.9f, 0.0f, 0.0f}});
    return rows;
}

} // namespace

// Lets QVariant, and so the test table's columns, hold Events. The macro specialises a Qt template
// and must stand at global scope; the alias also keeps the comma of std::array out of the macro's
// argument.
Q_DECLARE_METATYPE(Events)

class tst_BrowseRows : public QObject
{
    Q_OBJECT

private slots:
    void countValidSamples_data()
    {
        QTest::addColumn<QList<float>>("gas1");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("count");
        QTest::newRow("four readings and gaps") << QList<float>{1, -101, 2, -101, 3, 4, -101} << true << 4;
        // A measured 0 is a reading like any other, so the count is five and not four.
        QTest::newRow("five readings") << QList<float>{1, 2, 3, 4, 0} << true << 5;
        // Of the status codes tried here -107 alone counts as a sample: four readings and one
        // over-range make five.
        QTest::newRow("four and an over-range") << QList<float>{1, 2, -107, 3, 4} << true << 5;
        QTest::newRow("status codes do not count") << QList<float>{1, -104, -103, -102, -106, 2} << true << 2;
        QTest::newRow("disabled gas") << QList<float>{1, 2, 3, 4, 5, 6} << false << 0;
    }
    void countValidSamples()
    {
        QFETCH(QList<float>, gas1);
        QFETCH(bool, enabled);
        QFETCH(int, count);
        QList<QPair<qint64, Values>> rows;
        for (qsizetype k = 0; k < gas1.size(); ++k)
            rows.append({k, Values{gas1[k], 20.9f, 20.9f, 20.9f}}); // readings of disabled gases never count
        // Gas 1 alone follows the enabled column. The others stay off although their 20.9 is a
        // plausible reading, so counting one of them would change the result.
        Log l(rows, {}, {enabled, false, false, false});
        QCOMPARE(BrowseRows::CountValidSamples(l.log), count);
    }

    void codeColours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("colour");
        QTest::newRow("NORMAL") << -102 << Rgb(64, 192, 128);
        QTest::newRow("WARNING") << -103 << Rgb(255, 128, 0);
        QTest::newRow("ALARM") << -104 << Rgb(255, 0, 0);
        QTest::newRow("STEL") << -105 << Rgb(255, 192, 192);
        QTest::newRow("TWA") << -106 << Rgb(192, 128, 192);
        QTest::newRow("OVER") << -107 << Rgb(255, 64, 64);
        // The five Fail codes share one grey, while -137 further down, though it lies among them
        // in number, expects 0. A plain range test from -130 to -157 would therefore be wrong.
        QTest::newRow("Fail(Air)") << -130 << Rgb(128, 128, 128);
        QTest::newRow("Fail(Ext.)") << -136 << Rgb(128, 128, 128);
        QTest::newRow("Fail(BATT.)") << -150 << Rgb(128, 128, 128);
        QTest::newRow("Fail(FLOW)") << -152 << Rgb(128, 128, 128);
        QTest::newRow("Fail(CLO.)") << -157 << Rgb(128, 128, 128);
        QTest::newRow("-137") << -137 << 0;
        QTest::newRow("CAL ON") << -170 << 0;
        QTest::newRow("no data") << -101 << 0;
    }
    void codeColours()
    {
        QFETCH(int, code);
        QFETCH(int, colour);
        QCOMPARE(BrowseRows::GetCodeColor(code), colour);
    }

    void listedEvents_data()
    {
        // The second argument is the number of samples already passed. It matters for -132, which
        // is listed at 0 samples and no longer at 1.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("listed");
        QTest::newRow("-132 before a sample") << -132 << 0 << true;
        QTest::newRow("-132 after a sample") << -132 << 1 << false;
        // These codes are refused even with no sample before them, the case in which -132 is
        // listed. -152 is left out of the run of numbers because it is listed, as the row below
        // the loop checks.
        for (int code : {-150, -151, -153, -154, -155, -156, -157})
            QTest::addRow("%d", code) << code << 0 << false;
        QTest::newRow("-152 flow") << -152 << 3 << true;
        QTest::newRow("-104") << -104 << 3 << true;
        QTest::newRow("-101") << -101 << 3 << true;
    }
    void listedEvents()
    {
        QFETCH(int, code);
        QFETCH(int, samples);
        QFETCH(bool, listed);
        QCOMPARE(BrowseRows::IsListedEvent(code, samples), listed);
    }

    // Samples and events in time order (a sample before an event of the same second), Event Only, and the
    // table's end one row after a cutting event's second.
    void intervalRows_data()
    {
        QTest::addColumn<QList<qint64>>("samples"); // seconds
        QTest::addColumn<Events>("events");
        QTest::addColumn<bool>("eventOnly");
        // A positive entry n is the n-th sample and a negative entry -n the n-th event, both
        // counted from 1, since a 0 could not carry a sign.
        QTest::addColumn<QList<qint32>>("order");
        QTest::addColumn<qint64>("cutOff"); // second of the cutting event; -1: the walk ran to its end
        // Sample 2 and the event share second 1 and the sample goes first, which gives 1, 2, -1,
        // 3.
        QTest::newRow("merged") << QList<qint64>{0, 1, 2} << Events{{1, 1, -104}} << false
                                << QList<qint32>{1, 2, -1, 3} << qint64(-1);
        // The -132 at second 2 does not cut here, although samples lie at 0 and 1: in Event Only
        // no sample is listed, so none counts as having come before it.
        QTest::newRow("event only") << QList<qint64>{0, 1, 2} << Events{{1, 1, -104}, {2, 0, -132}} << true
                                    << QList<qint32>{-1, -2} << qint64(-1);
        // The cutting event still gets its own entry, -1, after the sample of its second; the
        // samples at 10 and 20 are dropped.
        QTest::newRow("battery cuts after its second")
            << QList<qint64>{0, 10, 20} << Events{{0, 0, -150}} << false << QList<qint32>{1, -1} << qint64(0);
        // Both samples of second 5 are kept ahead of the event, and the one at second 6 is the
        // first to go.
        QTest::newRow("same second still follows")
            << QList<qint64>{0, 5, 5, 6} << Events{{5, 2, -155}} << false << QList<qint32>{1, 2, 3, -1} << qint64(5);
        QTest::newRow("-132 before any sample")
            << QList<qint64>{10, 20} << Events{{0, 3, -132}} << false << QList<qint32>{-1, 1, 2} << qint64(-1);
        QTest::newRow("-132 after a sample")
            << QList<qint64>{0, 20} << Events{{10, 3, -132}} << false << QList<qint32>{1, -1} << qint64(10);
        QTest::newRow("-152 never cuts")
            << QList<qint64>{0, 20} << Events{{10, 3, -152}} << false << QList<qint32>{1, -1, 2} << qint64(-1);
        QTest::newRow("cut ends the events too")
            << QList<qint64>{0} << Events{{5, 0, -157}, {6, 1, -104}} << true << QList<qint32>{-1} << qint64(5);
    }
    void intervalRows()
    {
        QFETCH(QList<qint64>, samples);
        QFETCH(Events, events);
        QFETCH(bool, eventOnly);
        QFETCH(QList<qint32>, order);
        QFETCH(qint64, cutOff);
        QList<QPair<qint64, Values>> rows;
        for (qint64 s : samples)
            rows.append({s, Values{1, 2, 3, 4}});
        Log l(rows, events);
        const BrowseRows::IntervalTableRows listed = BrowseRows::ListIntervalRows(l.log, eventOnly);
        QCOMPARE(QList<qint32>(listed.Order.begin(), listed.Order.end()), order);
        // The -1 in cutOff means no cut, so CutOff is compared only when Cut is set.
        QCOMPARE(listed.Cut, cutOff >= 0);
        if (listed.Cut)
            QCOMPARE(listed.CutOff, At(cutOff));
    }

    void graphRows_data()
    {
        QTest::addColumn<QList<float>>("gas1");
        QTest::addColumn<QList<qint32>>("rows");
        // The first and last row of each run of equal values stay, so a line drawn through them
        // keeps its flat stretches. Row 1, inside the run of 1s, is the only one dropped.
        QTest::newRow("A A A B B C") << QList<float>{1, 1, 1, 2, 2, 3} << QList<qint32>{0, 2, 3, 4, 5};
        QTest::newRow("all equal") << QList<float>{7, 7, 7, 7} << QList<qint32>{0, 3};
        QTest::newRow("one row") << QList<float>{7} << QList<qint32>{0};
        // Each run is only two rows long, so both of its ends are kept and nothing is dropped.
        QTest::newRow("code to code") << QList<float>{-104, -104, -103, -103} << QList<qint32>{0, 1, 2, 3};
    }
    void graphRows()
    {
        QFETCH(QList<float>, gas1);
        QFETCH(QList<qint32>, rows);
        Log l(Gas1(gas1));
        const std::vector<qint32> kept = BrowseRows::GraphSampleRows(l.log, graph::kMaxSamples);
        QCOMPARE(QList<qint32>(kept.begin(), kept.end()), rows);
    }

    // A log that changes at every row stops at the graph's 16,361 samples.
    void graphRowsStopAtTheGraphsCapacity()
    {
        // One row more than the graph holds. k % 7 differs from row to row, so no row can be
        // dropped as a repeat; rows 0 to 16360 fill the graph and row 16361 is left out.
        QList<float> values;
        for (int k = 0; k < 16362; ++k)
            values << float(k % 7);
        Log l(Gas1(values));
        const std::vector<qint32> kept = BrowseRows::GraphSampleRows(l.log, graph::kMaxSamples);
        QCOMPARE(int(kept.size()), 16361);
        QCOMPARE(kept.back(), 16360);
    }

    void graphValues_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<float>("reading");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<float>("value");
        const float gap = graph::GraphNoValue;
        QTest::newRow("reading as shown") << false << 12.46f << true << 100.0f << 1 << 12.5f;
        // The float nearest to 2.675 is slightly smaller, about 2.67499995, so rounding its exact
        // value would give 2.67. The expected 2.68 needs the decimal reading to be rounded.
        QTest::newRow("half away from zero") << false << 2.675f << true << 100.0f << 2 << 2.68f;
        // A count of 5 decimals is treated like 0, so 3.6 becomes 4.
        QTest::newRow("more decimals than shown") << false << 3.6f << true << 100.0f << 5 << 4.0f;
        QTest::newRow("above full scale") << false << 130.0f << true << 100.0f << 0 << 100.0f;
        QTest::newRow("measured zero") << false << 0.0f << true << 100.0f << 0 << 0.0f;
        QTest::newRow("no value") << false << -101.0f << true << 100.0f << 0 << gap;
        QTest::newRow("status code") << false << -104.0f << true << 100.0f << 0 << gap;
        QTest::newRow("disabled interval gas") << false << 12.0f << false << 100.0f << 0 << gap;
        // A full scale of -101 means there is none: the reading passes unclamped instead of being
        // pulled down to -101.
        QTest::newRow("interval without full scale") << false << 12.0f << true << -101.0f << 0 << 12.0f;
        QTest::newRow("raw reading shows no number") << false << 65535.0f << true << -101.0f << 0 << gap;
        // The same reading with the gas off is a gap in an interval trend, but an alarm trend
        // draws it.
        QTest::newRow("alarm: disabled gas drawn") << true << 12.0f << false << 100.0f << 0 << 12.0f;
        QTest::newRow("alarm: above full scale") << true << 30.04f << true << 25.0f << 1 << 25.0f;
        QTest::newRow("alarm: no full scale, no clamp") << true << 12.5f << true << -101.0f << 1 << 12.5f;
        QTest::newRow("alarm: status code") << true << -107.0f << true << 25.0f << 1 << gap;
    }
    void graphValues()
    {
        QFETCH(bool, alarm);
        QFETCH(float, reading);
        QFETCH(bool, enabled);
        QFETCH(float, fullScale);
        QFETCH(int, decimals);
        QFETCH(float, value);
        // AlarmGraphValue takes no enabled flag, so in the alarm rows that column has no effect on
        // the result.
        const float got = alarm ? BrowseRows::AlarmGraphValue(reading, fullScale, decimals)
                                : BrowseRows::IntervalGraphValue(reading, enabled, fullScale, decimals);
        QCOMPARE(got, value);
    }
};

QTEST_GUILESS_MAIN(tst_BrowseRows)
#include "tst_BrowseRows.moc"
