// The sample detector downloaded by the logger from the simulator, by the fast and by the complete read:
// every log of every kind it holds is stored, with its dates, under the detector that was read.
#include "tools/sample/modSampleImage.h"

#include "instrument/clsInstrument.h"
#include "instrument/modBinaryDump.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "tests/logger/mainwindow/InfoLogLines.h"
#include "tests/logger/mainwindow/SimWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace modSampleDetector;

namespace {

// Whole seconds only, in the form the date columns are compared in: 20 May 2024 at five past nine
// gives "2024-05-20 09:05:00". The fields are zero-padded and run from year to second, so sorting
// these texts as strings also sorts them by time.
QString Text(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Each row's columns joined by "|", in the order the query gives.
QStringList Rows(const SimWindow& w, const QString& sql)
{
    platform::Db db(w.app.DatabasePath);
    platform::DbQuery q = db.newQuery();
    QStringList out;
    // A failed query becomes a row of its own, so the comparison fails and shows the SQL. An empty
    // list could pass for a table that is rightly empty.
    if (!db.exec(q, sql, {}))
        return {QStringLiteral("query failed: ") + sql};
    while (q.next()) {
        QStringList columns;
        for (int c = 0; c < q.record().count(); ++c)
            columns << q.value(c).toString();
        out << columns.join(QLatin1Char('|'));
    }
    return out;
}

// Takes a copy, so the expected list keeps its order. Only the interval events need this: they are
// gathered trend by trend, while the query returns them by date. The other lists must already run
// by date as the logs give them.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// What the logs hold, as the rows a download must store (dates, and gas numbers or counters beside them).
struct Expected
{
    QStringList IntervalStarts, AlarmMoments, IntervalEvents, AlarmEvents, TroubleEvents, Calibrations, BumpTests,
        PowerEvents;

    explicit Expected(const Logs& logs)
    {
        for (const IntervalTrend& t : logs.IntervalTrends) {
            IntervalStarts << Text(t.Start);
            for (const TrendEvent& e : t.Events)
                IntervalEvents << Text(e.When);
        }
        for (const AlarmTrend& a : logs.AlarmTrends)
            AlarmMoments << Text(a.Moment);
        // Both kinds share one layout, and the pairs hold pointers, so the rows land in the
        // members themselves. A record takes the date of its page: a page with slots 0 and 2 gives
        // two rows of the same date, ending in "|0" and "|2".
        for (const auto& [pages, out] : {std::pair{&logs.AlarmEvents, &AlarmEvents}, std::pair{&logs.TroubleEvents, &TroubleEvents}})
            for (const EventLog& page : *pages)
                for (const TrendEvent& e : page.Records)
                    *out << Text(page.When) + QLatin1Char('|') + QString::number(e.Slot);
        // Both branches are members of the same type, so the choice yields the list itself and not
        // a copy.
        for (const Test& t : logs.Tests)
            (t.Bump ? BumpTests : Calibrations) << Text(t.When);
        for (const PowerEvent& p : logs.PowerEvents)
            PowerEvents << Text(p.When) + QLatin1Char('|') + QString::number(p.Counter);
    }
};

} // namespace

class tst_SampleDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        // Each download row opens and destroys its own window; closing one must not quit the
        // application before the next row runs.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void sampleLiesInTheWeeksBeforeTheClock()
    {
        // A fixed day keeps the bounds below the same whenever the test runs: the trends start no
        // earlier than 29 April, the tests no earlier than 8 April at 09:30.
        const QDateTime clock(QDate(2024, 5, 20), QTime(9, 30));
        const Logs logs = MakeLogs(clock.date());
        // Three weeks of working days, every kind of log.
        QCOMPARE(logs.IntervalTrends.size(), 15);
        QVERIFY(!logs.AlarmTrends.isEmpty() && !logs.AlarmEvents.isEmpty() && !logs.TroubleEvents.isEmpty());
        QVERIFY(logs.PowerEvents.size() == 2 * logs.IntervalTrends.size());
        QVERIFY(logs.IntervalTrends.first().Start >= QDateTime(clock.date().addDays(-21), QTime(0, 0)));
        // Nothing is dated on the clock's own day. Looking only at the last entry is enough as
        // long as the list runs by date.
        QVERIFY(logs.PowerEvents.last().When < QDateTime(clock.date(), QTime(0, 0)));
        QVERIFY(logs.Tests.first().When >= clock.addDays(-42));
        // The same day, the same image: a second download that day stores nothing new.
        const QByteArray image = modSampleImage::Image(logs);
        QCOMPARE(image.size(), modBinaryDump::kImageSize);
        QCOMPARE(modSampleImage::Image(MakeLogs(clock.date())), image);
        QVERIFY(modSampleImage::Image(MakeLogs(clock.date().addDays(1))) != image);
    }

    void download_data()
    {
        QTest::addColumn<bool>("completely");
        QTest::newRow("fast read") << false;
        QTest::newRow("complete read") << true;
    }

    void download()
    {
        QFETCH(bool, completely);
        // Read once for both the logs and the control lines, so a run that crosses midnight cannot
        // give them different days.
        QDateTime clock = QDateTime::currentDateTime();
        clock = clock.addMSecs(-clock.time().msec());
        const Logs logs = MakeLogs(clock.date());
        const Expected expected(logs);

        SimWindow w;
        QVERIFY(w.Start(modSampleImage::Image(logs), modSampleImage::ControlLines(logs, clock),
                        [completely](Settings& s) { s.CompletelyRead = completely; }));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        // The slot is called directly and the tables are queried right after, so everything must
        // be stored by the time it returns.
        w.window->Downloads().cmdDown_Click(0);

        // Every log of every kind, read without a fault.
        for (const InfoLine& line : InfoLines(w.window->rtbLog))
            QVERIFY2(line.second != kInfoRed, qPrintable(line.first));
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates FROM Log_Head WHERE Types = 1 ORDER BY Dates")), expected.IntervalStarts);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates FROM Log_Head WHERE Types = 2 ORDER BY Dates")), expected.AlarmMoments);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Datetimes FROM Interval_Event ORDER BY Datetimes")),
                 Sorted(expected.IntervalEvents));
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates, GasNo FROM Alarm_Event ORDER BY Dates")), expected.AlarmEvents);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates, GasNo FROM Trouble_Event ORDER BY Dates")), expected.TroubleEvents);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates FROM cHistory ORDER BY Dates")), expected.Calibrations);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates FROM Bump ORDER BY Dates")), expected.BumpTests);
        QCOMPARE(Rows(w, QStringLiteral("SELECT Dates, LogCnt FROM Power_Event ORDER BY Dates")), expected.PowerEvents);
        // 10 comes last because the types sort as numbers; as text it would follow 1.
        QCOMPARE(Rows(w, QStringLiteral("SELECT DISTINCT Types FROM Log_Head ORDER BY Types")),
                 (QStringList{"1", "2", "3", "5", "6", "7", "10"}));

        // One detector: the one read, whose latest calibration and bump test are those of its history.
        const Identity id = modSampleDetector::DetectorIdentity();
        // DISTINCT leaves a single row only if every log head carries the same three values.
        QCOMPARE(Rows(w, QStringLiteral("SELECT DISTINCT SerialNo, StationID, UserID FROM Log_Head")),
                 QStringList{QString::fromLatin1(id.SerialNo + '|' + id.StationId + '|' + id.UserId)});
        // The expected list was just matched against rows sorted by date, so its last entry is the
        // latest. The comparison also demands exactly one row.
        QCOMPARE(Rows(w, QStringLiteral("SELECT Gas1CalDate FROM cLatestHist")), QStringList{expected.Calibrations.last()});
        QCOMPARE(Rows(w, QStringLiteral("SELECT Gas1BumpDate FROM cLatestBumpHist")), QStringList{expected.BumpTests.last()});

        // The simulator's gases are the ones the logs were written with.
        const clsInstrument& detector = w.window->Detector().Current();
        for (int g = 0; g < kGasCount; ++g) {
            const Gas& gas = Gases()[static_cast<size_t>(g)];
            // Gas values are held as scaled whole numbers: with one decimal the unit is 10, so 195
            // stands for 19.5. The division is done in double and then narrowed, because QCOMPARE
            // needs both sides to be float.
            const double unit = std::pow(10.0, gas.Decimals);
            QCOMPARE(detector.GasName(g).trimmed(), QString::fromLatin1(gas.Name));
            QCOMPARE(detector.GasFullScale(g), static_cast<float>(gas.Full / unit));
            QCOMPARE(detector.Warning(g), static_cast<float>(gas.Warning / unit));
            QCOMPARE(detector.Alarm(g), static_cast<float>(gas.Alarm / unit));
        }
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_SampleDownload)
#include "tst_SampleDownload.moc"
