// The data tree without a window: levels and texts by the grouping boxes, kind order, unique keys, node
// conditions with bound values, and the logs a type folder lists.
#include "DataPageFixture.h"

#include "logger/core/modMain.h"
#include "logger/pagelogic/LogTree.h"
#include "platform/StringTable.h"

#include <QSet>
#include <QTest>

// Reads small log databases into the tree model under a chosen set of grouping boxes and compares
// the result as indented text. Node keys taken from or built for that tree then go through
// GetNodeWhere to a filter and through ReadLogs to rows, so tree, key, condition and listing are
// checked as one chain. A key holds the values of the grouping levels switched on, then the month,
// then a blank and a letter for the kind of node. Tests that pass false to the fixture start
// without logs and add their own, since the expected counts depend on exactly those.
Q_DECLARE_METATYPE(LogTree::Boxes)

namespace {

// Stands in the tree for a user ID that is blank, such as the two blanks stored with log 31.
const QString kD16(16, u'-');
// The longer dash text belongs to the serial number level, for a Null as well as an empty value.
const QString kD20(20, u'-');
// Joins the values inside a node key, so neighbouring values cannot run into each other.
const QChar kSep(0x1F);

// The tree as lines of two blanks per level and the node's text.
QStringList Outline(const LogTree::Model& model)
{
    // Walks depth first from node 0, the root, so the lines come in the order the tree shows them.
    // The root exists even for an empty database, which keeps the first access in range.
    QStringList lines;
    // A named std::function, captured by reference, lets the lambda call itself for the children.
    std::function<void(int, int)> walk = [&](int index, int depth) {
        const LogTree::Node& n = model.Nodes()[size_t(index)];
        lines << QString(2 * depth, u' ') + n.Text;
        for (int c : n.Children)
            walk(c, depth + 1);
    };
    walk(0, 0);
    return lines;
}

// Blanks must match what Outline writes: two per level. A kind folder lies at the number of boxes
// switched on plus 2, so "user only" uses 1 + 2 = 3.
QStringList Indent(int depth, const QStringList& texts)
{
    QStringList lines;
    for (const QString& t : texts)
        lines << QString(2 * depth, u' ') + t;
    return lines;
}

// The order is part of the expectation. Power Events is absent because Read leaves the model
// switch off unless told otherwise.
const QStringList kAugust{"Interval Trend", "BumpTest",       "Alarm Trend",          "Calibration History",
                          "Alarm Events",   "Trouble Events", "Sensor Change History"};

// Opens its own connection to the fixture's file, so the logs must be added before the call. A
// failed read gives a warning and returns the model as it stands; the comparison in the calling
// test then has to catch it.
LogTree::Model Read(const LogDbFixture& db, const LogTree::Boxes& boxes, bool modelSwitch = false)
{
    platform::Db connection(db.DatabasePath);
    LogTree::Model model;
    QString error;
    if (!LogTree::ReadModel(connection, boxes, modelSwitch, QStringLiteral("Nivora Data"), model, &error))
        qWarning("%s", qPrintable(error));
    return model;
}

// Goes the whole way from a key to the number of logs its folder lists. A failed read returns -1,
// which no expected count equals, so an error cannot pass for an empty folder.
qint64 ListedCount(const LogDbFixture& db, const LogTree::Model& model, const QString& key)
{
    platform::Db connection(db.DatabasePath);
    std::vector<LogTree::LogRow> rows;
    // The last character of a key is its letter, so the key must not be empty.
    const QChar letter = key.back();
    if (!LogTree::ReadLogs(connection, LogTree::GetNodeWhere(model, key), letter, rows, nullptr))
        return -1;
    return qint64(rows.size());
}

} // namespace

class tst_LogTree : public QObject
{
    Q_OBJECT

private slots:
    // The expected folder names are English texts, so the language is fixed before the first test
    // and the choice is withdrawn after the last.
    void initTestCase() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }
    void levels_data();
    void levels();
    void keys();
    void powerEventsOnlyWithSwitch();
    void emptyDatabase();
    void joinedValuesDoNotClash();
    void storedValuesSelectTheirLogs();
    void storedBytesSelectTheirLogs_data();
    void storedBytesSelectTheirLogs();
    void nodeWhere_data();
    void nodeWhere();
    void logsOfAFolder();
};

// Levels run serial number, station, user, month, kind, and a box that is off drops its level. The
// dash entry for a blank user comes before USER1, and O'Brien before ST-A.
void tst_LogTree::levels_data()
{
    QTest::addColumn<LogTree::Boxes>("boxes");
    QTest::addColumn<QStringList>("outline");

    // With no grouping, logs of different stations and users share one month folder, and a kind
    // appears once however many logs it has.
    QTest::newRow("no box") << LogTree::Boxes{false, false, false}
                            << QStringList{"Nivora Data", "  08/09"} + Indent(2, kAugust) +
                                   QStringList{"  09/09", "    Interval Trend", "  10/09", "    Alarm Trend"};
    QTest::newRow("user only") << LogTree::Boxes{false, false, true}
                               << QStringList{"Nivora Data", "  " + kD16, "    08/09", "      Alarm Events", "    10/09",
                                              "      Alarm Trend", "  USER1", "    08/09"} +
                                      Indent(3, kAugust) + QStringList{"    09/09", "      Interval Trend"};
    QTest::newRow("station and user")
        << LogTree::Boxes{false, true, true}
        << QStringList{"Nivora Data", "  O'Brien", "    " + kD16, "      08/09", "        Alarm Events", "      10/09",
                       "        Alarm Trend", "  ST-A", "    USER1", "      08/09"} +
               Indent(4, kAugust) + QStringList{"      09/09", "        Interval Trend"};
    // The logs with the blank user move under SN0002 here, because the serial number is the
    // outermost level.
    QTest::newRow("all three") << LogTree::Boxes{true, true, true}
                               << QStringList{"Nivora Data", "  SN0001", "    ST-A", "      USER1", "        08/09"} +
                                      Indent(5, kAugust) +
                                      QStringList{"        09/09", "          Interval Trend", "  SN0002", "    O'Brien",
                                                  "      " + kD16, "        08/09", "          Alarm Events",
                                                  "        10/09", "          Alarm Trend"};
}

void tst_LogTree::levels()
{
    QFETCH(LogTree::Boxes, boxes);
    QFETCH(QStringList, outline);
    DataPageFixture db;
    QVERIFY(db.ok);
    QCOMPARE(Outline(Read(db, boxes)), outline);
}

// The key of a deeper node repeats the values of the levels above it, which makes it unique
// although the same month occurs under several users.
void tst_LogTree::keys()
{
    DataPageFixture db;
    QVERIFY(db.ok);
    const LogTree::Model all = Read(db, {true, true, true});
    for (const QString& key :
         {QStringLiteral("SN0001 S"), "SN0001" + QString(kSep) + "ST-A T",
          "SN0001" + QString(kSep) + "ST-A" + kSep + "USER1 U", "SN0001" + QString(kSep) + "ST-A" + kSep + "USER1" + kSep + "08/09 M",
          "SN0001" + QString(kSep) + "ST-A" + kSep + "USER1" + kSep + "08/09 I",
          "SN0001" + QString(kSep) + "ST-A" + kSep + "USER1" + kSep + "08/09 N"})
        QVERIFY2(all.Find(key), qPrintable(key));
    // With no box on, the month is the first value, so the same folder has a shorter key than
    // above. A key therefore fits just the grouping it was made with.
    const LogTree::Model none = Read(db, {false, false, false});
    QVERIFY(none.Find(QStringLiteral("08/09 M")));
    QVERIFY(none.Find(QStringLiteral("08/09 B")));
    QCOMPARE(none.Root().Key, QStringLiteral("0 #"));
}

// The second value of a log is its type: 6, 7 and 8 show as Trouble Events, Power Events and
// Sensor Change History.
void tst_LogTree::powerEventsOnlyWithSwitch()
{
    DataPageFixture db(false);
    QVERIFY(db.ok);
    db.AddLog({1, 6, "SN1", "ST", "U", "08/09", "t"});
    db.AddLog({2, 7, "SN1", "ST", "U", "08/09", "p"});
    db.AddLog({3, 8, "SN1", "ST", "U", "08/09", "s"});
    // The single log of this month is of type 7, so the month folder loses its one child when the
    // switch is off but stays in the tree itself.
    db.AddLog({4, 7, "SN1", "ST", "U", "09/09", "p"});
    QCOMPARE(Outline(Read(db, {}, true)),
             (QStringList{"Nivora Data", "  08/09", "    Trouble Events", "    Power Events", "    Sensor Change History",
                          "  09/09", "    Power Events"}));
    // Without the switch a month of power events alone keeps no type folder.
    QCOMPARE(Outline(Read(db, {}, false)),
             (QStringList{"Nivora Data", "  08/09", "    Trouble Events", "    Sensor Change History", "  09/09"}));
}

void tst_LogTree::emptyDatabase()
{
    DataPageFixture db(false);
    QVERIFY(db.ok);
    QCOMPARE(Outline(Read(db, {true, true, true})), QStringList{"Nivora Data"});
}

void tst_LogTree::joinedValuesDoNotClash()
{
    DataPageFixture db(false);
    QVERIFY(db.ok);
    // Station and user joined without a separator would give "ABCD" for both logs, and the two
    // folders would share one key.
    db.AddLog({1, 5, "SN1", "AB", "CD", "08/09", "x"});
    db.AddLog({2, 5, "SN1", "ABC", "D", "08/09", "y"});
    const LogTree::Model model = Read(db, {true, true, true});
    QCOMPARE(Outline(model), (QStringList{"Nivora Data", "  SN1", "    AB", "      CD", "        08/09", "          Alarm Events",
                                          "    ABC", "      D", "        08/09", "          Alarm Events"}));
    const QString first = "SN1" + QString(kSep) + "AB" + kSep + "CD" + kSep + "08/09 E";
    const QString second = "SN1" + QString(kSep) + "ABC" + kSep + "D" + kSep + "08/09 E";
    // One log from each key shows that the conditions stay apart too, not just the texts.
    QCOMPARE(ListedCount(db, model, first), 1);
    QCOMPARE(ListedCount(db, model, second), 1);
}

void tst_LogTree::storedValuesSelectTheirLogs()
{
    DataPageFixture db(false);
    QVERIFY(db.ok);
    // A Null and an empty serial number both show as dashes; a padded one shows trimmed.
    db.AddLog({1, 5, QVariant(QMetaType::fromType<QString>()), "ST", "U", "08/09", "null"});
    // Stored differently from the Null above but shown with the same dashes, so text alone cannot
    // tell the two folders apart.
    db.AddLog({2, 5, "", "ST", "U", "08/09", "empty"});
    db.AddLog({3, 5, "SN9 ", "ST", "U", "08/09", "padded"});
    db.AddLog({4, 5, "SN9 ", "ST", "U", "08/09", "padded2"});
    const LogTree::Model model = Read(db, {true, false, false});
    QCOMPARE(Outline(model), (QStringList{"Nivora Data", "  " + kD20, "    08/09", "      Alarm Events", "  " + kD20,
                                          "    08/09", "      Alarm Events", "  SN9", "    08/09", "      Alarm Events"}));
    // Every folder lists the logs of its own stored value.
    const std::vector<LogTree::Node>& nodes = model.Nodes();
    // Collected from the model instead of written out, since two of the three folders cannot be
    // told apart by what is shown.
    QStringList typeFolders;
    for (const LogTree::Node& n : nodes) {
        if (n.Letter == u'E')
            typeFolders << n.Key;
    }
    QCOMPARE(typeFolders.size(), 3);
    // A set drops duplicates, so a size of 3 proves that the keys differ.
    QCOMPARE(QSet<QString>(typeFolders.begin(), typeFolders.end()).size(), 3);
    QCOMPARE(ListedCount(db, model, typeFolders[0]), 1);
    QCOMPARE(ListedCount(db, model, typeFolders[1]), 1);
    // Both padded logs are found through the stored "SN9 " with its blank, although the folder
    // shows "SN9".
    QCOMPARE(ListedCount(db, model, typeFolders[2]), 2);
}

// Values the database reads back otherwise than it holds them, or changes when given back, in any grouping
// column: U+FFFE and U+FFFF (both read as U+FFFD, so shown alike), a broken byte, a leading U+FEFF (kept
// when read, dropped when given), and an overlong form, which the database reads as the proper value beside
// it. Each stored value has its own folder, which lists its own log; a plain value beside them keeps its
// plain condition.
void tst_LogTree::storedBytesSelectTheirLogs_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<LogTree::Boxes>("boxes");
    QTest::newRow("serial number") << "SerialNo" << LogTree::Boxes{true, false, false};
    QTest::newRow("station") << "StationID" << LogTree::Boxes{false, true, false};
    QTest::newRow("user") << "UserID" << LogTree::Boxes{false, false, true};
    // With all three boxes on, the odd value sits at the deepest grouping level, below three
    // ordinary ones.
    QTest::newRow("month") << "FolderID" << LogTree::Boxes{true, true, true};
}

void tst_LogTree::storedBytesSelectTheirLogs()
{
    QFETCH(QString, column);
    QFETCH(LogTree::Boxes, boxes);
    DataPageFixture db(false);
    QVERIFY(db.ok);
    // The literals are split before a following digit because a hex escape takes in as many hex
    // digits as follow it: "\xBE1" would be one escape, not a byte and a "1".
    const QList<QByteArray> stored{"A\xEF\xBF\xBE" "1", "A\xEF\xBF\xBF" "1", "A\xFF" "1", "\xEF\xBB\xBF" "A1",
                                   "A\xE0\x83\xA9" "1", "A\xC3\xA9" "1", "A1"};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        db.AddLog({i + 1, 5, "SN1", "ST", "U", "08/09", QStringLiteral("log%1").arg(i + 1)});
        // The log is added with ordinary values first and then overwritten. The bytes are bound as
        // a blob, and the cast turns them into text without changing them. The column name is put
        // in by arg because SQL cannot bind names.
        QVERIFY(platform::Db(db.DatabasePath)
                    .exec(QStringLiteral("UPDATE Log_Head SET %1 = CAST(? AS TEXT) WHERE SeqNo = ?").arg(column),
                          {stored[i], i + 1}));
    }
    const LogTree::Model model = Read(db, boxes);
    QStringList typeFolders;
    for (const LogTree::Node& n : model.Nodes()) {
        if (n.Letter == u'E')
            typeFolders << n.Key;
    }
    // The logs share one kind, so the number of type folders equals the number of distinct stored
    // values; two values merged into one folder would make it smaller than 7.
    QCOMPARE(typeFolders.size(), stored.size());
    platform::Db connection(db.DatabasePath);
    QSet<qint64> listed;
    int byBytes = 0;
    for (const QString& key : typeFolders) {
        const LogTree::NodeFilter filter = LogTree::GetNodeWhere(model, key);
        // Counts the folders whose condition compares the column's raw bytes instead of its text.
        byBytes += filter.sql.contains(QStringLiteral("CAST(%1 AS BLOB) = ?").arg(column)) ? 1 : 0;
        std::vector<LogTree::LogRow> rows;
        QVERIFY(LogTree::ReadLogs(connection, filter, u'E', rows, nullptr));
        QCOMPARE(rows.size(), size_t(1));
        listed.insert(rows[0].SeqNo);
    }
    // With one row per folder, seven different numbers mean that no two folders listed the same
    // log.
    QCOMPARE(listed, (QSet<qint64>{1, 2, 3, 4, 5, 6, 7}));
    // Five of the seven values need the comparison by bytes; the other two must keep the ordinary
    // condition.
    QCOMPARE(byBytes, 5);
}

void tst_LogTree::nodeWhere_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // The root names no value to select by, so it gives no condition, just as an unknown key does.
    QTest::newRow("root") << "0 #" << false << "" << QVariantList{};
    QTest::newRow("unknown") << "SN0003 S" << false << "" << QVariantList{};
    // Conditions run from the kind outwards, and the values must stand in the same order as the
    // question marks. IS instead of = also lets a bound Null match.
    QTest::newRow("interval folder") << "SN0001" + QString(kSep) + "08/09 I" << true
                                     << "Types = ? AND FolderID IS ? AND SerialNo IS ?"
                                     << QVariantList{1, "08/09", "SN0001"};
    // A folder above the month is limited by its own level alone, so it covers all its months and
    // kinds.
    QTest::newRow("serial") << "SN0002 S" << true << "SerialNo IS ?" << QVariantList{"SN0002"};
}

void tst_LogTree::nodeWhere()
{
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    DataPageFixture db;
    QVERIFY(db.ok);
    const LogTree::NodeFilter filter = LogTree::GetNodeWhere(Read(db, {true, false, false}), key);
    QCOMPARE(filter.found, found);
    QCOMPARE(filter.sql, sql);
    QCOMPARE(filter.values, values);
}

void tst_LogTree::logsOfAFolder()
{
    DataPageFixture db;
    QVERIFY(db.ok);
    const LogTree::Model model = Read(db, {false, true, false});
    platform::Db connection(db.DatabasePath);
    // A station with a quote lists only its own logs.
    std::vector<LogTree::LogRow> rows;
    // The quote in the station name travels as a bound value, so it cannot end a string inside the
    // SQL.
    QVERIFY(LogTree::ReadLogs(connection, LogTree::GetNodeWhere(model, "O'Brien" + QString(kSep) + "08/09 E"), u'E',
                              rows, nullptr));
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].SeqNo, 31);
    // The row keeps the stored blanks; the dashes belong to the tree's text.
    QCOMPARE(rows[0].UserID, QStringLiteral("  "));
    // An alarm-trend folder leaves out alarm trends of sampling 2; names come trimmed.
    QVERIFY(LogTree::ReadLogs(connection, LogTree::GetNodeWhere(model, "ST-A" + QString(kSep) + "08/09 A"), u'A', rows,
                              nullptr));
    // The vector still held a row from the read before, so a size of 1 also shows that ReadLogs
    // replaces its content instead of appending.
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].SeqNo, 15);
    // A key no longer in the tree lists nothing and reads nothing.
    QVERIFY(LogTree::ReadLogs(connection, LogTree::GetNodeWhere(model, QStringLiteral("gone I")), u'I', rows, nullptr));
    // Rows left from the previous folder must be gone, even though the filter was not found and
    // the call still returned true.
    QVERIFY(rows.empty());
}

QTEST_MAIN(tst_LogTree)
#include "tst_LogTree.moc"
