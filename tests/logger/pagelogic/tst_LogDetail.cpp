// The data page's detail sheets without a window: sheets of folders, events, histories and trend logs from a
// database the test fills.
#include "TrendLogRows.h"

#include "logger/core/DueRules.h"
#include "logger/pagelogic/LogDetail.h"
#include "platform/DateText.h"
#include "platform/StringTable.h"

#include <QTest>

using Rows = QList<QStringList>;

namespace {

// Sixteen hyphens, the text intervalSheet expects for a trend's Station ID and User ID. The alarm
// sheet's serial number expects twenty, so that one is built in place.
const QString kD16(16, u'-');
constexpr Qt::Alignment kLeft = DetailSheet::kLeft;
constexpr Qt::Alignment kCentre = DetailSheet::kCentre;

// Expected dates go through modMain::GeneralDateText, so the tests pin which moment a cell shows
// and not how a date is written. The input must match the pattern exactly; other text gives an
// invalid QDateTime.
QString GD(const QString& iso)
{
    return modMain::GeneralDateText(QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The same idea for the Max and Min Date/Time rows of a trend, whose cells use
// platform::DayTimeText instead of the general date.
QString MD(const QString& iso)
{
    return platform::DayTimeText(QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Copies the sheet's rows into the Rows type, so QCOMPARE has the same type on both sides and can
// take the expected table as a literal.
Rows TextsOf(const DetailSheet& sheet)
{
    Rows rows;
    for (const QStringList& r : sheet.Texts())
        rows << r;
    return rows;
}

// n records, one minute apart from 10:00 on 1 Aug 2009; record i is the i-th oldest.
QString MinuteDate(int i)
{
    // Record 0 is 10:00:00 and record 24 is 10:24:00, so a larger i is a newer record and the
    // tests can work out which record belongs on which row.
    return QDateTime(QDate(2009, 8, 1), QTime(10, 0)).addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Gives the detail table that holds a log's records for the letter ending its key. Letters without
// a case, 'b' among them, fall to Bump.
QString TableOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'V':
        return QStringLiteral("Alarm_Event");
    case u'W':
        return QStringLiteral("Trouble_Event");
    case u'P':
        return QStringLiteral("Power_Event");
    case u'Q':
        return QStringLiteral("SensorHistory");
    case u'H':
        return QStringLiteral("cHistory");
    default:
        return QStringLiteral("Bump");
    }
}

// Gives the Log_Head Types value for a key letter. The two lists are matched by position, so 'V'
// at index 3 gives 5 and 'b' at index 7 gives 10. A new letter needs its number at the same place,
// and the argument must be one of these eight because indexOf answers -1 for others.
int TypesOf(QChar letter)
{
    const QString letters = QStringLiteral("GKHVWPQb");
    const int types[] = {1, 2, 3, 5, 6, 7, 8, 10};
    return types[letters.indexOf(letter)];
}

} // namespace

// Tests in this class share one pattern: make a LogDbFixture, add head and detail rows, call
// LogDetail::BuildLogDetail with a key and the two paths, then check the returned sheet. The
// fixture is local to the test function, so no data row sees records left by an earlier one. The
// language is the state the tests share.
class tst_LogDetail : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each data row, so the Japanese set by one test does not reach the
    // next. cleanupTestCase runs once at the end and drops the explicit language choice.
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    // Qt Test pairs slots by name: keys_data fills the table, then keys runs once for each row of
    // it. A data slot whose name does not match its test is not picked up.
    void keys_data();
    void keys();
    void eventCounts_data();
    void eventCounts();
    void eventCells_data();
    void eventCells();
    void eventLayoutInJapanese();
    void historyCounts_data();
    void historyCounts();
    void historyCells_data();
    void historyCells();
    void noHeadRowReadsNoDetail_data();
    void noHeadRowReadsNoDetail();
    void intervalSheet();
    void intervalTiming_data();
    void intervalTiming();
    void alarmSheet();
    void alarmPoint_data();
    void alarmPoint();
    void alarmPointNotReadThroughALink();
    void databaseFailure_data();
    void databaseFailure();
};

// The key is an identifier, a space and a letter. The letter picks the kind of sheet, and for log
// letters the number in front becomes the selection. No records are stored here, so the log rows
// expect a header with one blank row under it.
void tst_LogDetail::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("logType"); // 0: the selection stays
    QTest::addColumn<qint64>("seqNo");
    QTest::addColumn<bool>("detailEnabled");
    QTest::addColumn<Rows>("texts");

    // The whole sheet of a folder key, whatever its letter or the text before it.
    const Rows folder{{"Property", "Value"}, {"Type", "Folder"}};
    QTest::newRow("alarm events") << "125 V" << 5 << qint64(125) << true
                                  << Rows{{"DateTime", "Gas", "Event"}, {"", "", ""}};
    QTest::newRow("sensor history") << "3 Q" << 8 << qint64(3) << true
                                    << Rows{{"DateTime", "SensorNO", "Gas", "FullScale"}, {"", "", "", ""}};
    QTest::newRow("bump test") << "17 b" << 10 << qint64(17) << true
                               << Rows{{"DateTime", "Gas", "Test Result", "Concentration", "Judge"},
                                       {"", "", "", "", ""}};
    // 3000000000 is above 2147483647, so this row fails if the number passes through a 32-bit
    // integer on its way to SeqNo.
    QTest::newRow("big number") << "3000000000 W" << 6 << qint64(3000000000) << true
                                << Rows{{"DateTime", "Gas/Body", "Event"}, {"", "", ""}};
    QTest::newRow("root") << "0 #" << 0 << qint64(0) << false << folder;
    QTest::newRow("month") << "08/09 M" << 0 << qint64(0) << false << folder;
    QTest::newRow("serial") << "SN0001 S" << 0 << qint64(0) << false << folder;
    QTest::newRow("interval folder") << "08/09 I" << 0 << qint64(0) << false << folder;
    // The literal is split after \x1F because a hex escape takes as many hex digits as follow.
    // Written in one piece, the 0 and 8 of the month would become part of the escape.
    QTest::newRow("bump folder") << QStringLiteral("SN0001\x1F") + "08/09 N" << 0 << qint64(0) << false << folder;
    QTest::newRow("trouble folder") << "08/09 B" << 0 << qint64(0) << false << folder;
    // A letter that is neither a folder nor a log gives the plain Property/Value header and a
    // blank row. The detail stays enabled, unlike for a folder, but nothing is selected.
    QTest::newRow("unknown letter") << "5 Z" << 0 << qint64(0) << true << Rows{{"Property", "Value"}, {"", ""}};
    // The header follows the letter even when the number cannot be read; what is lost is the
    // selection.
    QTest::newRow("not a number") << "x5 V" << 0 << qint64(0) << true
                                  << Rows{{"DateTime", "Gas", "Event"}, {"", "", ""}};
}

void tst_LogDetail::keys()
{
    QFETCH(QString, key);
    QFETCH(int, logType);
    QFETCH(qint64, seqNo);
    QFETCH(bool, detailEnabled);
    QFETCH(Rows, texts);
    LogDbFixture db;
    QVERIFY(db.ok);

    const DetailSheet sheet = LogDetail::BuildLogDetail(key, {db.DatabasePath, db.DataFolder});
    QCOMPARE(TextsOf(sheet), texts);
    // Selects is optional and must be set exactly when the row names a log type. QCOMPARE leaves
    // the function on a mismatch, so the block below runs only when both agree.
    QCOMPARE(sheet.Selects.has_value(), logType != 0);
    if (sheet.Selects) {
        QCOMPARE(sheet.Selects->LogType, logType);
        QCOMPARE(sheet.Selects->SeqNo, seqNo);
    }
    QCOMPARE(sheet.DetailEnabled, detailEnabled);
    // A log without a head row or records is an empty result, not a database error.
    QVERIFY(sheet.Error.isEmpty());
    // Of these rows just the folders switch the detail off, so this checks their layout: the
    // header cell centred and the value left-aligned.
    if (!detailEnabled) {
        QCOMPARE(sheet.Alignment(0, 1), kCentre);
        QCOMPARE(sheet.Alignment(1, 1), kLeft);
    }
}

// Expected row counts include the header. No records still give 2 rows, header and blank; 10
// records give 11. From 11 records on the sheet stays at 11 rows, because the last two become a
// blank row and a count row.
void tst_LogDetail::eventCounts_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("countRow"); // row 10 when the log has more than 10 records

    // The count row has as many cells as the sheet has columns. Three-column sheets split the
    // total over two cells, the two-column power sheet puts it in one, and the sensor sheet pads
    // with two blanks.
    const struct
    {
        const char* letter;
        QStringList countRow;
    } kinds[] = {
        {"V", {"...", "Total", "25 Datas"}},
        {"W", {"...", "Total", "25 Datas"}},
        {"P", {"...", "Total 25 Datas"}},
        {"Q", {"...", "Total 25 Datas", "", ""}},
    };
    for (const auto& k : kinds) {
        QStringList eleven = k.countRow;
        // Derives the row for 11 records from the one for 25: "25 Datas" becomes "11 Datas" and
        // "Total 25 Datas" becomes "Total 11 Datas". The other cells do not contain 25.
        eleven.replaceInStrings(QStringLiteral("25"), QStringLiteral("11"));
        QTest::addRow("%s none", k.letter) << k.letter << 0 << 2 << QStringList();
        QTest::addRow("%s ten", k.letter) << k.letter << 10 << 11 << QStringList();
        // 10 and 11 are the two sides of the limit. Both give 11 rows, but with 11 records the
        // last row is the count and not a record.
        QTest::addRow("%s eleven", k.letter) << k.letter << 11 << 11 << eleven;
        QTest::addRow("%s 25", k.letter) << k.letter << 25 << 11 << k.countRow;
    }
}

void tst_LogDetail::eventCounts()
{
    QFETCH(QString, letter);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QStringList, countRow);
    LogDbFixture db;
    QVERIFY(db.ok);
    const QChar l = letter.at(0);
    // The value Add returns for the new head row is the log's number. It goes into RelNo of the
    // detail rows and into the key.
    const qint64 log = db.Add(QStringLiteral("Log_Head"), {{"Types", TypesOf(l)}});
    // Another log's records never show.
    const qint64 other = db.Add(QStringLiteral("Log_Head"), {{"Types", TypesOf(l)}});
    // Dated after the log's own records, so if it slipped through it would take row 1 and break
    // the date check, or fill the row that must be blank when the count is 0.
    db.Add(TableOf(l), {{"RelNo", other}, {"Dates", "2010-01-01 00:00:00"}});
    // Stored oldest first, so the order shown is the query's.
    for (int i = 0; i < count; ++i)
        db.Add(TableOf(l), {{"RelNo", log}, {"Dates", MinuteDate(i)}});

    const DetailSheet sheet =
        LogDetail::BuildLogDetail(QString::number(log) + u' ' + l, {db.DatabasePath, db.DataFolder});
    QCOMPARE(sheet.Rows(), rows);
    // Merging is restricted to rows, yet no row of an event list asks for it, so equal
    // neighbouring cells stay separate.
    QVERIFY(sheet.MergeRestrictRows);
    for (int r = 0; r < rows; ++r)
        QVERIFY(!sheet.MergeRow(r));
    // Up to ten records are shown in full; above that, the eight newest. With 25 records row 1 is
    // record 24 at 10:24 and row 8 is record 17 at 10:17.
    const int shown = count > 10 ? 8 : count;
    for (int r = 1; r <= shown; ++r)
        QCOMPARE(sheet.Text(r, 0), GD(MinuteDate(count - r)));
    if (count > 10) {
        // Joining the cells and comparing with an empty string checks the whole row at once, since
        // one filled cell would show up in the result.
        QCOMPARE(sheet.Texts()[9].join(QString()), QString());
        QCOMPARE(sheet.Texts()[10], countRow);
    }
    if (count == 0)
        QCOMPARE(sheet.Texts()[1].join(QString()), QString());
}

void tst_LogDetail::eventCells_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QStringList>("cells");

    // eventCells stores this same moment as Dates in each record, so it is the first cell of all
    // these rows.
    const QString day = GD(QStringLiteral("2009-08-01 00:00:00"));
    QTest::newRow("alarm") << "V" << QVariantMap{{"GasName", "CO"}, {"Alarm_Type", -104}}
                           << QStringList{day, "CO", "ALARM"};
    QTest::newRow("warning") << "V" << QVariantMap{{"GasName", "OXY"}, {"Alarm_Type", -103}}
                             << QStringList{day, "OXY", "WARNING"};
    // -101 has no word in an event list, so the cell stays blank rather than showing the number.
    QTest::newRow("code without a word") << "W" << QVariantMap{{"GasName", "BODY"}, {"Alarm_Type", -101}}
                                         << QStringList{day, "BODY", ""};
    QTest::newRow("trouble") << "W" << QVariantMap{{"GasName", "BODY"}, {"Alarm_Type", -152}}
                             << QStringList{day, "BODY", "Fail(FLOW)"};
    // With neither GasName nor Alarm_Type stored, the cells must be blank and the record must
    // still take its row.
    QTest::newRow("null gas and code") << "W" << QVariantMap{} << QStringList{day, "", ""};
    QTest::newRow("power on") << "P" << QVariantMap{{"Power_Type", 1}} << QStringList{day, "ON"};
    QTest::newRow("power off") << "P" << QVariantMap{{"Power_Type", 0}} << QStringList{day, "OFF"};
    // FullScale is written without needless decimals: 150.0 shows as 150, while 25.5 in the next
    // row keeps its fraction.
    QTest::newRow("sensor") << "Q" << QVariantMap{{"SensorNo", "S-123"}, {"GasName", "CO"}, {"FullScale", 150.0}}
                            << QStringList{day, "S-123", "CO", "150"};
    QTest::newRow("sensor fraction") << "Q" << QVariantMap{{"SensorNo", "7"}, {"GasName", "OXY"}, {"FullScale", 25.5}}
                                     << QStringList{day, "7", "OXY", "25.5"};
}

void tst_LogDetail::eventCells()
{
    QFETCH(QString, letter);
    QFETCH(QVariantMap, record);
    QFETCH(QStringList, cells);
    LogDbFixture db;
    QVERIFY(db.ok);
    const QChar l = letter.at(0);
    const qint64 log = db.Add(QStringLiteral("Log_Head"), {{"Types", TypesOf(l)}});
    // The log number is known only once the head row is stored, so it is added here and not in the
    // data table.
    record[QStringLiteral("RelNo")] = log;
    record[QStringLiteral("Dates")] = QStringLiteral("2009-08-01 00:00:00");
    db.Add(TableOf(l), record);

    const DetailSheet sheet =
        LogDetail::BuildLogDetail(QString::number(log) + u' ' + l, {db.DatabasePath, db.DataFolder});
    // Header and one record, with no blank or count row after it.
    QCOMPARE(sheet.Rows(), 2);
    QCOMPARE(sheet.Texts()[1], cells);
}

void tst_LogDetail::eventLayoutInJapanese()
{
    // init has just set English, so the switch has to come here, before the sheet is built. The
    // texts expected below stay in English; the test pins headers, count row and alignment under
    // the other language.
    platform::SetLanguage(platform::Language::Japanese);
    LogDbFixture db;
    QVERIFY(db.ok);
    const qint64 log = db.Add(QStringLiteral("Log_Head"), {{"Types", 8}});
    // Twelve records exceed the limit of ten, so the sheet also has its count row at row 10.
    for (int i = 0; i < 12; ++i)
        db.Add(QStringLiteral("SensorHistory"),
               {{"RelNo", log}, {"Dates", MinuteDate(i)}, {"SensorNo", "S"}, {"GasName", "CO"}, {"FullScale", 150}});

    const DetailSheet sheet = LogDetail::BuildLogDetail(QString::number(log) + " Q", {db.DatabasePath, db.DataFolder});
    QCOMPARE(sheet.Texts()[0], (QStringList{"DateTime", "SensorNO", "Gas", "FullScale"}));
    QCOMPARE(sheet.Texts()[10], (QStringList{"...", "Total 12 Datas", "", ""}));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(sheet.Alignment(0, c), kCentre);
    // In the sensor sheet the date and the gas are left-aligned, while the full scale is centred
    // like the header.
    QCOMPARE(sheet.Alignment(1, 0), kLeft);
    QCOMPARE(sheet.Alignment(1, 2), kLeft);
    QCOMPARE(sheet.Alignment(1, 3), kCentre);
}

// A history record takes six rows: four gas lines and two blank ones. One record gives 1 + 6 = 7
// rows and two give 1 + 12 = 13. With more, two records are still shown and row 13 holds the
// count, which makes 14.
void tst_LogDetail::historyCounts_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("countRow");

    for (const char* letter : {"H", "b"}) {
        QStringList countRow{"...", "Total", "5", "Datas"};
        // QLatin1String makes this compare the text; two char pointers would compare addresses.
        // The bump sheet has a fifth column, Judge, so its count row needs one more blank cell.
        if (QLatin1String(letter) == QLatin1String("b"))
            countRow << "";
        QTest::addRow("%s none", letter) << letter << 0 << 2 << QStringList();
        QTest::addRow("%s one", letter) << letter << 1 << 7 << QStringList();
        QTest::addRow("%s two", letter) << letter << 2 << 13 << QStringList();
        QTest::addRow("%s five", letter) << letter << 5 << 14 << countRow;
    }
}

void tst_LogDetail::historyCounts()
{
    QFETCH(QString, letter);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QStringList, countRow);
    LogDbFixture db;
    QVERIFY(db.ok);
    const QChar l = letter.at(0);
    // The gas needs a name here: a slot with a blank name shows dashes instead of its reading, and
    // the check on Gas1Before would have nothing to find.
    const qint64 log = db.Add(QStringLiteral("Log_Head"), {{"Types", TypesOf(l)}, {"Gas1Name", "CO"}});
    // Gas1Before holds the record's own index, so the reading tells which record was shown
    // independently of its date.
    for (int i = 0; i < count; ++i)
        db.Add(TableOf(l), {{"RelNo", log}, {"Dates", MinuteDate(i)}, {"Gas1Before", i}});

    const DetailSheet sheet =
        LogDetail::BuildLogDetail(QString::number(log) + u' ' + l, {db.DatabasePath, db.DataFolder});
    QCOMPARE(sheet.Rows(), rows);
    if (count >= 1) {
        QCOMPARE(sheet.Text(1, 0), GD(MinuteDate(count - 1)));
        // Bump test readings carry a trailing space and calibration readings do not. Trimming lets
        // one check serve both letters.
        QCOMPARE(sheet.Text(1, 2).trimmed(), QString::number(count - 1));
        // The date stands on the first of a record's four gas lines; the lines under it leave that
        // cell blank.
        QCOMPARE(sheet.Text(2, 0), QString());
        QCOMPARE(sheet.Texts()[5].join(QString()), QString());
        QCOMPARE(sheet.Texts()[6].join(QString()), QString());
    }
    // The second record starts at row 7, after the header and the six rows of the first.
    if (count >= 2)
        QCOMPARE(sheet.Text(7, 0), GD(MinuteDate(count - 2)));
    // Here 5 records are stored and two shown: row 1 is record 4, row 7 is record 3, and the count
    // row still says 5.
    if (count > 2) {
        QCOMPARE(sheet.Texts()[13], countRow);
        QCOMPARE(sheet.Texts()[11].join(QString()), QString());
    }
    for (int r = 0; r < rows; ++r)
        QVERIFY(!sheet.MergeRow(r));
}

void tst_LogDetail::historyCells_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<Rows>("texts"); // rows 1 to 4 and 7 to 10

    // The newer record comes first in the expected rows although historyCells stores it second.
    const QString newer = GD(QStringLiteral("2009-08-02 09:30:00"));
    const QString older = GD(QStringLiteral("2009-08-01 09:30:00"));
    // The gas cell joins name, full scale and unit, with the scale written to the gas's own
    // decimals: 25.0VOL% for 1, 150ppm when the decimals are Null. A stored -101 shows as five
    // hyphens.
    QTest::newRow("calibration") << "H"
                                 << Rows{
                                        {newer, "OXY(25.0VOL%)", "20.9", "20.9"}, {"", "----(---)", "-----", "-----"},
                                        {"", "CO(150ppm)", "50", "50"},           {"", "H2S(30.0ppm)", "-----", "15.0"},
                                        {older, "OXY(25.0VOL%)", "20.8", "20.9"}, {"", "----(---)", "-----", "-----"},
                                        {"", "CO(150ppm)", "48", "50"},           {"", "H2S(30.0ppm)", "14.0", "15.0"}};
    // The trailing space belongs to a named gas's reading, even when that is five hyphens. The
    // slot without a gas has hyphens and no space, so the two cases stay distinct in the text.
    QTest::newRow("bump test") << "b"
                               << Rows{{newer, "OXY(25.0VOL%)", "20.9 ", "20.9 ", "PASS"},
                                       {"", "----(---)", "-----", "-----", "-----"},
                                       {"", "CO(150ppm)", "50 ", "50 ", "FAIL"},
                                       {"", "H2S(30.0ppm)", "----- ", "15.0 ", "-----"},
                                       {older, "OXY(25.0VOL%)", "20.8 ", "20.9 ", "-----"},
                                       {"", "----(---)", "-----", "-----", "-----"},
                                       {"", "CO(150ppm)", "48 ", "50 ", "PASS"},
                                       {"", "H2S(30.0ppm)", "14.0 ", "15.0 ", "-----"}};
}

void tst_LogDetail::historyCells()
{
    QFETCH(QString, letter);
    QFETCH(Rows, texts);
    LogDbFixture db;
    QVERIFY(db.ok);
    const QChar l = letter.at(0);
    // Gas 2 has no gas; gas 3's decimals are Null.
    const qint64 log = db.Add(QStringLiteral("Log_Head"), {{"Types", TypesOf(l)},
                                                           {"Gas1Name", "OXY"},
                                                           {"Gas1Unit", "VOL%"},
                                                           {"Gas1Full", 25.0},
                                                           {"Gas1Point", 1},
                                                           {"Gas2Name", " "},
                                                           {"Gas2Unit", "ppm"},
                                                           {"Gas2Full", 100.0},
                                                           {"Gas2Point", 0},
                                                           {"Gas3Name", "CO"},
                                                           {"Gas3Unit", "ppm"},
                                                           {"Gas3Full", 150.0},
                                                           {"Gas4Name", "H2S"},
                                                           {"Gas4Unit", "ppm"},
                                                           {"Gas4Full", 30.0},
                                                           {"Gas4Point", 1}});
    // Gas 2 has readings of 3 and 4 but no name, and they must not appear. Gas 4's -101 stands for
    // no reading before the test, which must also suppress its stored judgement.
    QVariantMap newer{{"RelNo", log},         {"Dates", "2009-08-02 09:30:00"},
                      {"Gas1Before", 20.9},   {"Gas1After", 20.9},
                      {"Gas2Before", 3.0},    {"Gas2After", 4.0},
                      {"Gas3Before", 50.0},   {"Gas3After", 50.0},
                      {"Gas4Before", -101.0}, {"Gas4After", 15.0}};
    QVariantMap older{{"RelNo", log},       {"Dates", "2009-08-01 09:30:00"},
                      {"Gas1Before", 20.8}, {"Gas1After", 20.9},
                      {"Gas3Before", 48.0}, {"Gas3After", 50.0},
                      {"Gas4Before", 14.0}, {"Gas4After", 15.0}};
    if (l == u'b') {
        // Judge 2 pass, 1 fail, anything else none; no reading means no judgement whatever is stored.
        newer.insert({{"Gas1Judge", 2}, {"Gas2Judge", 2}, {"Gas3Judge", 1}, {"Gas4Judge", 2}});
        // Gas 1's judge of 0 and gas 4's unset judge both expect hyphens, while gas 3's 2 expects
        // PASS.
        older.insert({{"Gas1Judge", 0}, {"Gas3Judge", 2}});
    }
    // The older record is stored first, so insertion order cannot produce the newest-first order
    // expected.
    db.Add(TableOf(l), older);
    db.Add(TableOf(l), newer);

    const DetailSheet sheet =
        LogDetail::BuildLogDetail(QString::number(log) + u' ' + l, {db.DatabasePath, db.DataFolder});
    // Header plus two records of six rows. No count row appears, because both records are shown.
    QCOMPARE(sheet.Rows(), 13);
    const Rows all = TextsOf(sheet);
    // Rows 1 to 4 and 7 to 10 are the gas lines of the two records; the blank rows between them
    // are left out of the comparison.
    QCOMPARE(all.mid(1, 4) + all.mid(7, 4), texts);
    for (int c = 0; c < sheet.Cols(); ++c) {
        QCOMPARE(sheet.Alignment(0, c), kCentre);
        // Row 3 is a gas line without a date. Its date and gas columns are left-aligned and the
        // reading columns centred, as on the lines that have a date.
        QCOMPARE(sheet.Alignment(3, c), c < 2 ? kLeft : kCentre);
    }
}

// Without a head row a trend sheet keeps its full height, 18 rows for an interval trend and 14 for
// an alarm trend, whereas event and history sheets shrink to a header and one blank row.
void tst_LogDetail::noHeadRowReadsNoDetail_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("header");
    QTest::newRow("events") << "99 V" << 2 << QStringList{"DateTime", "Gas", "Event"};
    QTest::newRow("calibration") << "99 H" << 2 << QStringList{"DateTime", "Gas", "Before", "After"};
    QTest::newRow("interval trend") << "99 G" << 18 << QStringList{"Property", "Value", "Value", "Value", "Value"};
    QTest::newRow("alarm trend") << "99 K" << 14 << QStringList{"Property", "Value", "Value", "Value", "Value"};
}

void tst_LogDetail::noHeadRowReadsNoDetail()
{
    QFETCH(QString, key);
    QFETCH(int, rows);
    QFETCH(QStringList, header);
    LogDbFixture db;
    QVERIFY(db.ok);
    // Stray rows under no log and under the missing log's number.
    for (qint64 relNo : {0, 99}) {
        db.Add(QStringLiteral("Alarm_Event"), {{"RelNo", relNo}, {"Dates", MinuteDate(0)}, {"GasName", "CO"}});
        db.Add(QStringLiteral("cHistory"), {{"RelNo", relNo}, {"Dates", MinuteDate(0)}, {"Gas1Before", 1.0}});
    }

    const DetailSheet sheet = LogDetail::BuildLogDetail(key, {db.DatabasePath, db.DataFolder});
    QCOMPARE(sheet.Rows(), rows);
    const Rows all = TextsOf(sheet);
    QCOMPARE(all.first(), header);
    // For the trend sheets this covers the caption column as well: without a head even the row
    // labels are left out.
    for (int r = 1; r < rows; ++r)
        QCOMPARE(all[r].join(QString()), QString());
    QVERIFY(sheet.Error.isEmpty());
}

void tst_LogDetail::intervalSheet()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    // The date passed in is the end of the sampling and reappears in the Date/Time row.
    AddIntervalTrend(db, QStringLiteral("2009-08-02 10:00:00"));

    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("57 G"), {db.DatabasePath, db.DataFolder});
    QVERIFY(sheet.Selects);
    QCOMPARE(sheet.Selects->LogType, 1);
    QCOMPARE(sheet.Selects->SeqNo, qint64(57));
    // The four alarm readings belong to alarm trends; an interval trend must leave them unset.
    QVERIFY(!sheet.AlarmPoints);
    const QString when = GD(QStringLiteral("2009-08-01 10:00:00")) + " to " + GD(QStringLiteral("2009-08-02 10:00:00"));
    // Values that hold for the whole log are repeated in the four gas columns. Those rows are
    // marked for merging, so the equal cells can appear as one.
    auto spread = [](const char* label, const QString& value) {
        return QStringList{label, value, value, value, value};
    };
    // The figures agree with each other: 8640 samples 10 seconds apart are 86400 seconds, the 24
    // hours between the two dates. Hyphens and asterisks are different placeholders and both are
    // pinned, cell by cell.
    const Rows expected{
        spread("Property", "Value"),
        spread("Name", "iv01100000_SN0001"),
        spread("Sampling Date/Time", when),
        spread("Serial No.", "SN0001"),
        spread("Station ID", kD16),
        spread("User ID", kD16),
        spread("Data Count", "8640"),
        spread("Interval Time (sec)", "10"),
        {"Gas(FullScale)", "HC(100%LEL)", "OXY(25.0VOL%)", "CO(150ppm)", "H2S(30.0ppm)"},
        {"Avg", "5", "20.9", "-----", "ALARM"},
        {"Max", "OVER", "21.0", "-----", "-----"},
        {"Max Date/Time", MD("2009-08-01 12:00:00"), "*****", "-----", "-----"},
        {"Min", "*****", "19.5", "*****", "*****"},
        {"Min Date/Time", "*****", MD("2009-08-01 13:14:15"), "*****", "*****"},
        {"Warning", "10", "19.5", "-----", "5.0"},
        {"Alarm", "50", "18.0", "-----", "10.0"},
        {"STEL", "*****", "*****", "-----", "5.0"},
        {"TWA", "*****", "*****", "-----", "1.0"},
    };
    QCOMPARE(TextsOf(sheet), expected);

    // Layout: grey captions, identity rows merged, the gas block centred but its two time rows.
    for (int c = 0; c < 5; ++c) {
        // Row 8 names the gases. Its four gas cells are grey, while the caption cell keeps the
        // default, an invalid QColor.
        QCOMPARE(sheet.BackColor(8, c), c == 0 ? QColor() : QColor(224, 224, 224));
        QCOMPARE(sheet.BackColor(9, c), QColor());
        QCOMPARE(sheet.Alignment(0, c), kCentre);
        QCOMPARE(sheet.Alignment(1, c), kLeft);
        QCOMPARE(sheet.Alignment(11, c), kLeft);
        QCOMPARE(sheet.Alignment(13, c), kLeft);
        QCOMPARE(sheet.Alignment(12, c), c == 0 ? kLeft : kCentre);
        QCOMPARE(sheet.Alignment(17, c), c == 0 ? kLeft : kCentre);
    }
    QVERIFY(sheet.MergeRestrictRows);
    // Rows 0 to 7 hold one value across the gas columns. From row 8 on the columns belong to
    // separate gases, and merging there would join two gases that happen to have equal values.
    for (int r = 0; r < 18; ++r)
        QCOMPARE(sheet.MergeRow(r), r < 8);
}

// An end of 1900-01-01 00:00:00 counts as no end, and the text then stops after " to " with its
// trailing space. A real end at midnight must still be printed and not be taken for a missing one.
void tst_LogDetail::intervalTiming_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("shown");
    const QString start = GD(QStringLiteral("2009-08-01 10:00:00"));
    QTest::newRow("no end") << "1900-01-01 00:00:00" << start + " to ";
    QTest::newRow("null end") << "" << start + " to ";
    QTest::newRow("end at midnight") << "2009-08-03 00:00:00"
                                     << start + " to " + GD(QStringLiteral("2009-08-03 00:00:00"));
}

void tst_LogDetail::intervalTiming()
{
    QFETCH(QString, last);
    QFETCH(QString, shown);
    LogDbFixture db;
    QVERIFY(db.ok);
    AddIntervalTrend(db, last);
    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("57 G"), {db.DatabasePath, db.DataFolder});
    // Columns 1 and 4 are the two ends of the repeated value, so a row filled only in part is
    // noticed.
    QCOMPARE(sheet.Text(2, 1), shown);
    QCOMPARE(sheet.Text(2, 4), shown);
}

void tst_LogDetail::alarmSheet()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    AddAlarmTrend(db);
    // The records on both sides of 361 hold 1s and 2s, so a position wrong by one shows up in the
    // Value row. The file name is the one the sheet shows as the log's Name.
    db.WriteTrendFile(QStringLiteral("08/09"), QStringLiteral("al01100000_SN0001"), 720,
                      {{360, {1, 1, 1, 1}}, {361, {12.0f, 20.9f, 3.0f, 4.0f}}, {362, {2, 2, 2, 2}}});

    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("9 K"), {db.DatabasePath, db.DataFolder});
    QVERIFY(sheet.Selects);
    QCOMPARE(sheet.Selects->LogType, 2);
    QCOMPARE(sheet.Selects->SeqNo, qint64(9));
    auto spread = [](const char* label, const QString& value) {
        return QStringList{label, value, value, value, value};
    };
    // The Value row comes from record 361 of the file. Gas 4 has no name, so its column shows
    // hyphens although 4.0 is stored for it. This sheet has no Avg, Max or Min rows, hence 14 rows
    // and not 18.
    const Rows expected{
        spread("Property", "Value"),
        spread("Name", "al01100000_SN0001"),
        spread("Alarm Date/Time", GD(QStringLiteral("2009-08-01 10:00:00"))),
        spread("Serial No.", QString(20, u'-')),
        spread("Station ID", "ST-A"),
        spread("User ID", "USER1"),
        spread("Data Count", "720"),
        spread("Interval Time (sec)", "1"),
        {"Gas(FullScale)", "HC(100%LEL)", "OXY(25.0VOL%)", "CO(150ppm)", "----(---)"},
        {"Value", "12", "20.9", "3", "-----"},
        {"Warning", "10", "19.5", "25", "-----"},
        {"Alarm", "50", "18.0", "50", "-----"},
        {"STEL", "*****", "*****", "200", "-----"},
        {"TWA", "*****", "*****", "25", "-----"},
    };
    QCOMPARE(TextsOf(sheet), expected);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(sheet.BackColor(8, c), c == 0 ? QColor() : QColor(224, 224, 224));
        QCOMPARE(sheet.Alignment(9, c), c == 0 ? kLeft : kCentre);
        QCOMPARE(sheet.Alignment(13, c), c == 0 ? kLeft : kCentre);
    }
    for (int r = 0; r < 14; ++r)
        QCOMPARE(sheet.MergeRow(r), r < 8);
}

// Each row gives the four floats stored at record 361, the texts of the Value row and the numbers
// in AlarmPoints. Texts and numbers are listed apart because they can differ for the same reading.
void tst_LogDetail::alarmPoint_data()
{
    using Values = std::array<float, 4>;
    QTest::addColumn<int>("records"); // -1: no file
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<QVariantList>("stored"); // at record 361
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QVariantList>("points");

    auto list = [](const Values& v) { return QVariantList{v[0], v[1], v[2], v[3]}; };
    // A stored 0 means no value and becomes -101, while -100 stands for a reading of zero and
    // becomes 0. 151 is over CO's full scale of 150, so the text is OVER but the number stays. The
    // unnamed gas 4 shows hyphens and still keeps its 4.
    QTest::newRow("no value, zero, over")
        << 720 << 0 << list({0.0f, -100.0f, 151.0f, 4.0f}) << QStringList{"-----", "0.0", "OVER", "-----"}
        << list({-101.0f, 0.0f, 151.0f, 4.0f});
    // Status codes become words in the text and pass unchanged into AlarmPoints.
    QTest::newRow("status word") << 720 << 0 << list({-104.0f, -103.0f, -107.0f, 1.0f})
                                 << QStringList{"ALARM", "WARNING", "OVER", "-----"}
                                 << list({-104.0f, -103.0f, -107.0f, 1.0f});
    // 150 equals the full scale and is still shown as a number, so OVER starts above it. A reading
    // of -5 shows as OVER too, with its number kept.
    QTest::newRow("negative reading") << 720 << 0 << list({-5.0f, 20.9f, 150.0f, 1.0f})
                                      << QStringList{"OVER", "20.9", "150", "-----"}
                                      << list({-5.0f, 20.9f, 150.0f, 1.0f});
    // Records count from 1 here: a file of 360 ends just before the one needed, so the four gases
    // have no value.
    QTest::newRow("360 records") << 360 << 0 << list({12.0f, 20.9f, 3.0f, 4.0f})
                                 << QStringList{"-----", "-----", "-----", "-----"}
                                 << list({-101.0f, -101.0f, -101.0f, -101.0f});
    // Sixteen bytes beyond record 360 reach through gas 2 but not gas 3. What is complete is used,
    // and the rest counts as no value.
    QTest::newRow("record 361 cut after gas 2")
        << 360 << 16 << list({12.0f, 20.9f, 3.0f, 4.0f}) << QStringList{"12", "20.9", "-----", "-----"}
        << list({12.0f, 20.9f, -101.0f, -101.0f});
    QTest::newRow("no file") << -1 << 0 << list({12.0f, 20.9f, 3.0f, 4.0f})
                             << QStringList{"-----", "-----", "-----", "-----"}
                             << list({-101.0f, -101.0f, -101.0f, -101.0f});
}

void tst_LogDetail::alarmPoint()
{
    QFETCH(int, records);
    QFETCH(int, extraBytes);
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, shown);
    QFETCH(QVariantList, points);
    LogDbFixture db;
    QVERIFY(db.ok);
    AddAlarmTrend(db);
    // A count of -1 skips the write, so the trend has its database row but no file behind it.
    if (records >= 0)
        db.WriteTrendFile(QStringLiteral("08/09"), QStringLiteral("al01100000_SN0001"), records,
                          {{361, {stored[0].toFloat(), stored[1].toFloat(), stored[2].toFloat(), stored[3].toFloat()}}},
                          extraBytes);

    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("9 K"), {db.DatabasePath, db.DataFolder});
    QCOMPARE(sheet.Texts()[9].mid(1), shown);
    // AlarmPoints must be set even without a file or record; a missing value is marked by -101
    // inside it, not by an unset optional.
    QVERIFY(sheet.AlarmPoints);
    for (int g = 0; g < 4; ++g)
        QCOMPARE((*sheet.AlarmPoints)[size_t(g)], points[g].toFloat());
}

// A month folder that is a link to another place is not read through: no data, and the sheet says why.
void tst_LogDetail::alarmPointNotReadThroughALink()
{
    LogDbFixture db;
    QVERIFY(db.ok);
    // Making the link is part of the setup and may fail, so it is verified first; otherwise the
    // checks below would run on an ordinary folder.
    QVERIFY(AddAlarmTrendBehindALink(db));

    const DetailSheet sheet = LogDetail::BuildLogDetail(QStringLiteral("9 K"), {db.DatabasePath, db.DataFolder});
    // The cells look the same as for a missing file. What tells the two cases apart is the one
    // message in Refused.
    QCOMPARE(sheet.Texts()[9].mid(1), (QStringList{"-----", "-----", "-----", "-----"}));
    QVERIFY(sheet.AlarmPoints);
    QCOMPARE((*sheet.AlarmPoints)[1], -101.0f);
    QCOMPARE(sheet.Refused.size(), 1);
    QVERIFY(sheet.Refused[0].contains(QStringLiteral("neither read nor deleted")));
}

// Covers a database that is not there and tables that are gone. The log number is 5 in each key,
// so the test can check that the selection survives the failure.
void tst_LogDetail::databaseFailure_data()
{
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<QString>("key");
    QTest::newRow("no database") << true << "5 V";
    QTest::newRow("events table gone") << false << "5 V";
    QTest::newRow("history table gone") << false << "5 H";
    QTest::newRow("trend head gone") << false << "5 K";
}

void tst_LogDetail::databaseFailure()
{
    QFETCH(bool, missingFile);
    QFETCH(QString, key);
    LogDbFixture db;
    QVERIFY(db.ok);
    // The head row exists, so for the event and history keys the lookup of the log succeeds and
    // the failure comes from the dropped detail table.
    db.Add(QStringLiteral("Log_Head"), {{"SeqNo", 5}, {"Types", 5}});
    {
        // The inner block closes this connection before BuildLogDetail opens the same database.
        platform::Db conn(db.DatabasePath);
        if (key.endsWith(u'K'))
            QVERIFY(conn.exec(QStringLiteral("DROP TABLE Log_Head")));
        else
            QVERIFY(conn.exec(QStringLiteral("DROP TABLE Alarm_Event")) &&
                    conn.exec(QStringLiteral("DROP TABLE cHistory")));
    }
    // This name is not created by the test, so the check at the end can tell whether opening a
    // missing database made a new file.
    const QString path = missingFile ? db.dir.filePath(QStringLiteral("none.mdb")) : db.DatabasePath;

    const DetailSheet sheet = LogDetail::BuildLogDetail(key, {path, db.DataFolder});
    QVERIFY(!sheet.Error.isEmpty());
    // On failure the sheet falls back to the plain Property/Value header with a blank row, even
    // for letters that have a header of their own.
    QCOMPARE(TextsOf(sheet), (Rows{{"Property", "Value"}, {"", ""}}));
    QVERIFY(sheet.DetailEnabled);
    // The selection comes from the key and not from the database, so it must be there although
    // nothing could be read.
    QVERIFY(sheet.Selects);
    QCOMPARE(sheet.Selects->SeqNo, qint64(5));
    QVERIFY(!QFileInfo::exists(db.dir.filePath(QStringLiteral("none.mdb"))));
}

// Supplies main and runs the slots. The moc include after it is needed because a class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_LogDetail)
#include "tst_LogDetail.moc"
