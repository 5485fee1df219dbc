// Interval and alarm trends from reply lines: routing, each parser's fields, samples and events, two passes.
#include "LogsFixture.h"
#include "logger/logs/clsAlarms.h"
#include "logger/logs/clsIntervals.h"
#include "link/clsReplyParser.h"
#include "link/modLinkFrame.h"
#include "tests/link/FakeLinkRig.h"

#include <QtEndian>
#include <QTest>

#include <bit>

namespace {

// Log 01, tag AB: the serial number padded to 12 characters, a number in characters 18 to 21, and
// the sampling digit last. Positions count from the character after the slash.
const QString kAB = QStringLiteral("/01ABSN12345     X1234X0");
// Start line of log 01: 090615 is 15 June 2009 and 123045 is 12:30:45. The digits after them carry
// the interval, here 10 seconds.
const QString kAD = QStringLiteral("/01AD09061512304500100000");
// Run-length text of the samples 0123, FEFE, FFFF.
const QString kThreeSamples = QStringLiteral("$23''\"\"");

// Both passes over the lines, as the reply parser runs them; false when the check refused a line.
template <typename Logs>
bool feed(Logs& logs, const QStringList& lines)
{
    // First pass: check is true, so lines are only examined. One refusal ends the whole feed
    // before anything is stored.
    for (const QString& l : lines) {
        bool check = true;
        if (!logs.SetDatas(l, check))
            return false;
    }
    bool good = true;
    for (const QString& l : lines) {
        bool check = false;
        // SetDatas stands left of && so that it runs for each line, even after one has failed.
        // With the operands swapped, the first failure would skip all later lines.
        good = logs.SetDatas(l, check) && good;
    }
    return good;
}

// Reads one gas from a data file of 24-byte records: an 8-byte date, then four 4-byte floats. Gas
// counts from 1, so gas 2 lies at offset 8 + 4 = 12. An incomplete record at the end is ignored.
QList<float> column(const QByteArray& file, int gas)
{
    QList<float> out;
    for (qsizetype at = 0; at + 24 <= file.size(); at += 24)
        out << std::bit_cast<float>(qFromLittleEndian<quint32>(file.constData() + at + 8 + 4 * (gas - 1)));
    return out;
}

// Record n counts from 1 and begins with its date, so record 3 starts at byte 48. The file must
// hold at least n records.
OleDate dateOf(const QByteArray& file, int n)
{
    return OleDate(std::bit_cast<double>(qFromLittleEndian<quint64>(file.constData() + (n - 1) * 24)));
}

// Here the gas index counts from 0, unlike in column(). Point is the number of decimals the
// samples are read with: 291 with point 1 becomes 29.1.
void nameGas(LogRecord& log, int gas, const QString& name, int point)
{
    log.setGasListInfo(gas, GasListKind::Name, name);
    log.setGasListInfo(gas, GasListKind::Point, point);
}

// Stores every log of the collection under the fixture's detector.
template <typename Logs>
void storeAll(LogsFixture& f, Logs& logs)
{
    for (auto* r : logs.NewEnum()) {
        // Has to come before Update, because a Log_Head row cannot be written without an
        // instrument.
        r->setInstrument(&f.instrument);
        r->Update();
    }
}

} // namespace

// Most tests push lines through feed() into a fresh collection and look at the record; some go on
// to storeAll() and check the database row and data file. One test sends a whole reply through
// clsReplyParser instead, to show that it makes the same two passes.
class tst_ReplyLines : public QObject
{
    Q_OBJECT
private slots:
    void intervalStart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("names");
        // The name is built from "iv", the day 15, the time 123045 and the serial number. Year and
        // month are left to the folder.
        QTest::newRow("start and interval") << kAD << false << QStringLiteral("iv15123045_SN12345");
        QTest::newRow("month 13") << QStringLiteral("/01AD09131512304500100000") << true << QString();
        QTest::newRow("no date at all") << QStringLiteral("/01ADxx061512304500100000") << true << QString();
        QTest::newRow("hour 24") << QStringLiteral("/01AD09061524304500100000") << true << QString();
        QTest::newRow("no interval") << QStringLiteral("/01AD0906151230450x100000") << true << QString();
    }
    void intervalStart()
    {
        QFETCH(QString, line);
        QFETCH(bool, error);
        QFETCH(QString, names);
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        // Must succeed even for the bad dates: an improper start marks the record with Error but
        // does not refuse the line. kAB goes first because the name needs its serial number.
        QVERIFY(feed(logs, {kAB, line}));
        // The key is the log number from the line followed by " L".
        clsInterval* r = logs.Item(QStringLiteral("01 L"));
        QVERIFY(r);
        QCOMPARE(r->Error(), error);
        QCOMPARE(r->Header().Names, names);
        if (!error) {
            QCOMPARE(r->Header().Dates, OleDate::fromParts(2009, 6, 15, 12, 30, 45));
            QCOMPARE(r->Header().Interval, 10);
            QCOMPARE(r->Header().FolderID, QStringLiteral("06/09"));
            // The folder on disk is year then month, the reverse of FolderID, which is month then
            // year.
            QVERIFY(QFileInfo(f.ctx->DataFolder + QStringLiteral("/09/06")).isDir());
            QVERIFY(!r->Duplicate());
        } else {
            QCOMPARE(f.SerialLog(), QStringLiteral("<<< improper date in SetDataAD() >>> ") + line.mid(1) + QStringLiteral("\r\n"));
        }
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("gas");
        QTest::addColumn<int>("peakKind");
        QTest::addColumn<float>("peak");
        QTest::addColumn<QDateTime>("peakTime");
        QTest::addColumn<float>("min");
        const auto at = [](int y, int m, int d, int h, int n) { return QDateTime(QDate(y, m, d), QTime(h, n), Qt::UTC); };
        // After the tag come the average 005.0, the peak 012.5, the day 130615 and the time
        // 103000. AE belongs to gas index 0.
        QTest::newRow("AE") << QStringLiteral("/01AE005.0012.5130615103000") << true << 0 << int(GasListKind::Max) << 12.5f
                            << at(2013, 6, 15, 10, 30) << -101.0f;
        // Without a time the valid day is dropped too, leaving 1900-01-01 00:00. The minimum stays
        // at the 7.0 set beforehand, since AG brings only a maximum.
        QTest::newRow("AG, no peak time") << QStringLiteral("/01AG005.0012.5130615******") << true << 1
                                          << int(GasListKind::Max) << 12.5f << at(1900, 1, 1, 0, 0) << 7.0f;
        // Without a day the time is kept and put on 1900-01-01.
        QTest::newRow("AE, no peak day") << QStringLiteral("/01AE005.0012.5******103000") << true << 0
                                         << int(GasListKind::Max) << 12.5f << at(1900, 1, 1, 10, 30) << -101.0f;
        QTest::newRow("AF, the minimum of gas 2") << QStringLiteral("/01AF001.0000.5130615103000") << true << 1
                                                  << int(GasListKind::Min) << 0.5f << at(2013, 6, 15, 10, 30) << 0.5f;
        // Month 13 of 2013 rolls over into January 2014. This differs from the start line, where
        // month 13 is an error.
        QTest::newRow("AH, month 13 carries on") << QStringLiteral("/01AH005.0012.5131315103000") << true << 2
                                                 << int(GasListKind::Max) << 12.5f << at(2014, 1, 15, 10, 30) << -101.0f;
        // Letters in the day refuse the line in the first pass, so the peak, too, stays at its
        // initial -101.
        QTest::newRow("AI, a peak day of letters") << QStringLiteral("/01AI005.0012.51306xx103000") << false << 3
                                                   << int(GasListKind::Max) << -101.0f << at(1900, 1, 1, 0, 0) << -101.0f;
    }
    void summaries()
    {
        QFETCH(QString, line);
        QFETCH(bool, passes);
        QFETCH(int, gas);
        QFETCH(int, peakKind);
        QFETCH(float, peak);
        QFETCH(QDateTime, peakTime);
        QFETCH(float, min);
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        // Set on gas index 1 only. AF must replace this value with 0.5, and AG must leave it
        // alone.
        logs.ItemOrAdd(QStringLiteral("01 L"))->setGasListInfo(1, GasListKind::Min, 7.0f);
        QCOMPARE(feed(logs, {line}), passes);
        const clsInterval* r = logs.Item(QStringLiteral("01 L"));
        QCOMPARE(r->GasListInfo(gas, peakKind).toFloat(), peak);
        QCOMPARE(r->GasListInfo(gas, peakKind == int(GasListKind::Max) ? GasListKind::MaxDate : GasListKind::MinDate)
                     .toDateTime(),
                 peakTime);
        QCOMPARE(r->GasListInfo(gas, GasListKind::Min).toFloat(), min);
        if (passes) {
            QCOMPARE(r->GasListInfo(gas, GasListKind::Avr).toFloat(), line.contains(QLatin1String("AF")) ? 1.0f : 5.0f);
            QCOMPARE(logs.FailLine(), QString());
        } else {
            // A refused line is recorded without its slash and with a line break in front.
            QCOMPARE(logs.FailLine(), QStringLiteral("\r\n") + line.mid(1));
        }
    }

    void samplesAndEvents()
    {
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        clsInterval* r = logs.ItemOrAdd(QStringLiteral("01 L"));
        // The names must be in place before the samples arrive, since a gas without a name reads
        // differently.
        nameGas(*r, 0, QStringLiteral("CH4"), 1);
        nameGas(*r, 1, QStringLiteral("H2S"), 0);
        // Gas 3 has no name: its samples read -101, but FEFE stays -118.
        const QString event = QStringLiteral("/01A202") + QString(17, QLatin1Char('0')) + QStringLiteral("0005");
        // A head line such as /01A1 chooses where the sample lines after it go, so the order of
        // this list matters. No line with the tag A4 is among them.
        QVERIFY(feed(logs, {kAB, kAD, QStringLiteral("/01A1"), kThreeSamples, QStringLiteral("/01A2"),
                            QStringLiteral("!!$$\"\""), event, QStringLiteral("/01A3"), kThreeSamples,
                            QStringLiteral("/01A6"), kThreeSamples, QStringLiteral("/01A5"), kThreeSamples}));
        QVERIFY2(!r->Error(), qPrintable(r->LastError()));
        QCOMPARE(r->SampleIndex(4), 3);
        storeAll(f, logs);
        const QByteArray file = f.DataFile(QStringLiteral("09/06/iv15123045_SN12345.Dat"));
        // 0123 is hexadecimal for 291, which one decimal turns into 29.1. FEFE reads as -118 and
        // FFFF as -101, whatever the decimals.
        QCOMPARE(column(file, 1), (QList<float>{29.1f, -118.0f, -101.0f}));
        // "$$" is 0101, hexadecimal for 257, and this gas has no decimals.
        QCOMPARE(column(file, 2), (QList<float>{-100.0f, 257.0f, -101.0f}));
        QCOMPARE(column(file, 3), (QList<float>{-101.0f, -118.0f, -101.0f}));
        // Gas 4 was sent no samples, so its place in each record holds 0.
        QCOMPARE(column(file, 4), (QList<float>{0.0f, 0.0f, 0.0f}));
        // The first sample is dated one interval after the start: 12:30:45 plus 10 s. The third
        // follows at 30 s, which is 12:31:15.
        QCOMPARE(dateOf(file, 1), OleDate::fromParts(2009, 6, 15, 12, 30, 55));
        QCOMPARE(dateOf(file, 3), OleDate::fromParts(2009, 6, 15, 12, 31, 15));
        // The A2 event lies 3 samples x 10 s + 5 s after the start.
        QCOMPARE(f.Column(QStringLiteral("Interval_Event"), QStringLiteral("Datetimes || ' ' || Gas2Event")),
                 QStringList{"2009-06-15 12:31:20 -104"});
    }

    void routing()
    {
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        // A head line without a log number of its own goes on the latest line's log and tag.
        QVERIFY(feed(logs, {QStringLiteral("/01A3"), QStringLiteral("/9912")}));
        QCOMPARE(logs.Count(), 1);
        QCOMPARE(logs.Item(1)->SampleTag(), QStringLiteral("A3"));
        // A tag of no parser passes at any length and only makes its record.
        QVERIFY(feed(logs, {QStringLiteral("/02A9")}));
        QCOMPARE(logs.Count(), 2);
        // AB of 16 characters: no sampling digit, the sampling stays.
        clsInterval* r = logs.Item(QStringLiteral("02 L"));
        // Set to 3 beforehand, so that a default written by the short line would be noticed.
        r->setGasBaseInfo(LogHeadKind::Sampling, 3);
        QVERIFY(feed(logs, {QStringLiteral("/02ABSN7         ")}));
        QCOMPARE(r->Header().SerialNo, QStringLiteral("SN7"));
        QCOMPARE(r->Header().Sampling, qint16(3));
        // AA with a blank user ID.
        QVERIFY(feed(logs, {QStringLiteral("/02AA          STATION  1")}));
        QCOMPARE(r->GasBaseInfo(LogHeadKind::UserID).toString(), QString(16, QLatin1Char('-')));
        // The two spaces inside the station ID must survive; only an ID that is blank throughout
        // is replaced by dashes.
        QCOMPARE(r->GasBaseInfo(LogHeadKind::StationID).toString(), QStringLiteral("STATION  1"));
        // AC with gases 4 and 5 switched off.
        r->setGasListInfo(3, GasListKind::Enable, true);
        // Asterisks instead of a name switch a gas off. They stand at offset 5 for gas 4 and at 5
        // + 3 + 49 = 57 for gas 5, counting the slash as 0.
        const QString ac = QStringLiteral("/02AC***") + QString(49, QLatin1Char(' ')) + QStringLiteral("****")
                           + QString(9, QLatin1Char(' '));
        QCOMPARE(ac.size(), 70);
        QVERIFY(feed(logs, {ac}));
        QVERIFY(!r->Gas(3).Enable);
        QVERIFY(!r->Gas(4).Enable);
    }

    void gasDefinitions()
    {
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        // Gas 4 "CO" in four pieces, full scale 500, step 0.5; gas 5 "HCN " 30.0 and 0.1.
        QString ac = QStringLiteral("/01AC") + QString(69, QLatin1Char(' '));
        ac.replace(5, 3, QStringLiteral("C  "));
        ac.replace(18, 3, QStringLiteral("O  "));
        // Padded on the right, while the other numbers are padded on the left. Both forms must be
        // read.
        ac.replace(47, 5, QStringLiteral("500  "));
        ac.replace(52, 5, QStringLiteral("  0.5"));
        ac.replace(57, 4, QStringLiteral("HCN "));
        ac.replace(61, 5, QStringLiteral(" 30.0"));
        ac.replace(66, 5, QStringLiteral("  0.1"));
        QVERIFY(feed(logs, {ac}));
        const clsInterval* r = logs.Item(1);
        // The pieces are joined before the end is trimmed: "C  " and "O  " keep the two spaces
        // between them. Gas 5's name comes in one piece and keeps its trailing space.
        QCOMPARE(r->Gas(3).Name, QStringLiteral("C  O"));
        QCOMPARE(r->Gas(3).Full, 500.0f);
        // A step of 0.5 needs one decimal, hence point 1.
        QCOMPARE(r->Gas(3).Point, qint16(1));
        QVERIFY(r->Gas(3).Enable);
        QCOMPARE(r->Gas(4).Name, QStringLiteral("HCN "));
        QCOMPARE(r->Gas(4).Desit, 0.1f);
        // A defined gas 5 that is no number fails the line; so does a short line.
        ac.replace(61, 5, QStringLiteral("  x  "));
        QVERIFY(!feed(logs, {ac}));
        // Cut at 60, the line ends before the full scale of gas 5, which starts at offset 61.
        QVERIFY(!feed(logs, {ac.left(60)}));
    }

    void twoPassesThroughTheReplyParser_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("failLine");
        // The lines of the reply are separated by commas after the "DR,R," head. The last one,
        // /01AX, has a tag of no parser and must not spoil the result.
        QTest::newRow("every line good") << QByteArray("DR,R,") + kAB.toLatin1() + "," + kAD.toLatin1() + ",/01A1,$23'',/01AX"
                                         << true << QString();
        // The bad line stands second, with good ones before and after it, to show that a single
        // refusal holds back the whole reply.
        QTest::newRow("one short start line") << QByteArray("DR,R,") + kAB.toLatin1() + ",/01AD0906,/01A1,$23''" << false
                                              << QStringLiteral("\r\n01AD0906");
    }
    void twoPassesThroughTheReplyParser()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, good);
        QFETCH(QString, failLine);
        LogsFixture f;
        clsIntervals logs(*f.ctx);
        FakeLinkRig rig;
        clsReplyParser parser;
        LogCollections refs;
        // Only the interval collection is handed to the parser, as the replies here carry only
        // interval lines.
        refs.Intervals = &logs;
        parser.setCollections(refs);
        QByteArray frame = modLinkFrame::BuildFrame(reply, modLinkFrame::EOT);
        QCOMPARE(parser.ParseReply(*rig.link, frame), good);
        QCOMPARE(logs.FailLine(), failLine);
        const clsInterval* r = logs.Item(QStringLiteral("01 L"));
        // The record exists even when the reply is refused, because the checking pass already
        // creates it for the log number.
        QVERIFY(r);
        if (good) {
            QCOMPARE(r->Header().SerialNo, QStringLiteral("SN12345"));
            storeAll(f, logs);
            QCOMPARE(f.RowCount(QStringLiteral("Log_Head")), qint64(1));
            QCOMPARE(f.DataFiles(), QStringList{QStringLiteral("09/06/iv15123045_SN12345.Dat")});
        } else {
            // The check refused a line: not one line was stored.
            QCOMPARE(r->Header().SerialNo, QString(20, QLatin1Char('-')));
            QCOMPARE(r->Header().Names, QString());
            QCOMPARE(r->SampleIndex(0), 0);
        }
    }

    void alarmStart_data()
    {
        QTest::addColumn<QString>("serialLine");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("names");
        // The last digit of the BB line is the sampling, and it picks the start of the name: 0
        // gives "al", 1 gives "iv".
        QTest::newRow("sampling 0: an alarm trend") << QStringLiteral("/03BBSN12345     X1234X0")
                                                    << QStringLiteral("/03BD0906151230450001000")
                                                    << QStringLiteral("al15123045_SN12345");
        QTest::newRow("sampling 1: named as an interval trend") << QStringLiteral("/03BBSN12345     X1234X1")
                                                                << QStringLiteral("/03BD0906151230450001000")
                                                                << QStringLiteral("iv15123045_SN12345");
        QTest::newRow("month 13") << QStringLiteral("/03BBSN12345     X1234X0")
                                  << QStringLiteral("/03BD0913151230450001000") << QString();
    }
    void alarmStart()
    {
        QFETCH(QString, serialLine);
        QFETCH(QString, line);
        QFETCH(QString, names);
        LogsFixture f;
        clsAlarms logs(*f.ctx);
        QVERIFY(feed(logs, {serialLine, line}));
        const clsAlarm* r = logs.Item(QStringLiteral("03 L"));
        QCOMPARE(r->Header().Names, names);
        // An empty expected name also stands for the improper date, so one column drives both
        // checks.
        QCOMPARE(r->Error(), names.isEmpty());
        if (names.isEmpty()) {
            QCOMPARE(f.SerialLog(), QStringLiteral("<<< improper date in SetDataBD() >>> ") + line.mid(1) + QStringLiteral("\r\n"));
        } else {
            QCOMPARE(r->Header().Dates, OleDate::fromParts(2009, 6, 15, 12, 30, 45));
            QCOMPARE(r->Header().Interval, 1);
            QVERIFY(QFileInfo(f.ctx->DataFolder + QStringLiteral("/09/06")).isDir());
        }
    }

    void alarmSamples_data()
    {
        QTest::addColumn<int>("sampling");
        QTest::addColumn<bool>("named");
        QTest::newRow("named gas") << 0 << true;
        QTest::newRow("gas without name") << 0 << false;
        QTest::newRow("sampling 2") << 2 << true;
    }
    void alarmSamples()
    {
        QFETCH(int, sampling);
        QFETCH(bool, named);
        LogsFixture f;
        clsAlarms logs(*f.ctx);
        clsAlarm* r = logs.ItemOrAdd(QStringLiteral("03 L"));
        if (named)
            nameGas(*r, 0, QStringLiteral("CH4"), 1);
        // This survives the feed because the BB line below ends at its second X, without a
        // sampling digit. With a digit there, the case would test that digit instead.
        r->setGasBaseInfo(LogHeadKind::Sampling, sampling);
        // 541 samples: 0123, FEFE, FFFF, then 0101 538 times.
        const QString samples = kThreeSamples + QString(538 * 2, QLatin1Char('$'));
        QVERIFY(feed(logs, {QStringLiteral("/03BBSN12345     X1234X"), QStringLiteral("/03BD0906151230450001000"),
                            QStringLiteral("/03B1"), samples, QStringLiteral("/03B6"), kThreeSamples}));
        QVERIFY(!r->Error());
        storeAll(f, logs);
        // A log sampled in intervals is named as an interval trend.
        const QByteArray file = f.DataFile(sampling == 2 ? QStringLiteral("09/06/iv15123045_SN12345.Dat")
                                                         : QStringLiteral("09/06/al15123045_SN12345.Dat"));
        const OleDate alarm = OleDate::fromParts(2009, 6, 15, 12, 30, 45);
        if (sampling == 2) {
            // Samples 361 to 540 become records 1 to 180, each with its own time.
            QCOMPARE(file.size(), 180 * 24);
            QCOMPARE(dateOf(file, 1), alarm);
            // Sample 361 is one of the repeated 0101, thus 257 or 25.7 with one decimal. A 29.1
            // here would mean that the file began with sample 1.
            QCOMPARE(column(file, 1).first(), 25.7f);
        } else {
            QCOMPARE(file.size(), 541 * 24);
            // Without a name the measured value turns into -101, but the -118 for FEFE stays.
            QCOMPARE(column(file, 1).mid(0, 3),
                     named ? (QList<float>{29.1f, -118.0f, -101.0f}) : (QList<float>{-101.0f, -118.0f, -101.0f}));
            // Samples are one second apart and the alarm belongs to record 361, so the first lies
            // 360 s earlier, at 12:24:45.
            QCOMPARE(dateOf(file, 1), OleDate::fromDateTime(alarm.toDateTime().addSecs(-360)));
            QCOMPARE(dateOf(file, 361), alarm);
        }
    }

    void alarmLineChecks()
    {
        LogsFixture f;
        clsAlarms logs(*f.ctx);
        // A tag of no parser passes here as well and still makes the record for its log number.
        QVERIFY(feed(logs, {QStringLiteral("/04XY")}));
        QCOMPARE(logs.Count(), 1);
        QVERIFY(feed(logs, {QStringLiteral("/04BA          STATION   ")}));
        QCOMPARE(logs.Item(1)->GasBaseInfo(LogHeadKind::UserID).toString(), QString(16, QLatin1Char('-')));
        // The serial-number line needs a number in characters 18 to 21; a start line needs 23 characters.
        QVERIFY(!feed(logs, {QStringLiteral("/04BBSN12345     X12x4X0")}));
        // Only 19 characters without the slash, four short of what is needed.
        QVERIFY(!feed(logs, {QStringLiteral("/04BD090615123045000")}));
        // The refused lines of both feeds are collected in order; the second does not replace the
        // first.
        QCOMPARE(logs.FailLine(), QStringLiteral("\r\n04BBSN12345     X12x4X0\r\n04BD090615123045000"));
    }

    void neverTakesAnotherStoredLogsFile()
    {
        LogsFixture f;
        clsIntervals intervals(*f.ctx);
        QVERIFY(feed(intervals, {kAB, QStringLiteral("/01AD09061512304500010000"), QStringLiteral("/01A1"), kThreeSamples}));
        storeAll(f, intervals);
        const QString file = QStringLiteral("09/06/iv15123045_SN12345.Dat");
        // Kept in memory so that the file can be compared byte for byte after the second log was
        // tried.
        const QByteArray before = f.DataFile(file);
        QCOMPARE(before.size(), 3 * 24);
        // An alarm trend of the same second, named "iv" by its sampling.
        clsAlarms alarms(*f.ctx);
        // Same second, same serial number, and sampling 1 for the prefix "iv": the name becomes
        // iv15123045_SN12345 again, although log number and collection differ.
        QVERIFY(feed(alarms, {QStringLiteral("/03BBSN12345     X1234X1"), QStringLiteral("/03BD0906151230450001000"),
                              QStringLiteral("/03B1"), kThreeSamples}));
        storeAll(f, alarms);
        // The clash shows as an error on the alarm record. The single row with type 1 and the
        // unchanged file prove that nothing of it was stored.
        QVERIFY(alarms.Item(1)->Error());
        QCOMPARE(f.Column(QStringLiteral("Log_Head"), QStringLiteral("Types")), QStringList{"1"});
        QCOMPARE(f.DataFile(file), before);
        QCOMPARE(f.DataFiles(), QStringList{file});
    }
};

QTEST_GUILESS_MAIN(tst_ReplyLines)
#include "tst_ReplyLines.moc"
