// The trend search's rules without a window: triggers, the nearest alarm trend in the search window and the
// detail window's layout.
#include "logger/core/CreateDatabase.h"
#include "logger/pagelogic/IntermittenceLayout.h"
#include "logger/pagelogic/MainLayout.h"
#include "logger/pagelogic/TrendSearch.h"
#include "platform/Db.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using TrendSearch::Trigger;

namespace {

// Checks three sets of rules behind the trend search: which cell texts start a search, which
// stored alarm trend is picked for an event, and where the detail window's parts go. The search
// tests write rows into a fresh database at offsets from this one event time, then ask for the
// nearest match, with -1 meaning none. The layout tests fill an Input, call LayOut once and
// compare the rectangles with worked sums; they need neither a database nor a window.
const OleDate kEvent = OleDate::fromParts(2024, 6, 1, 12, 0, 0);

// Turns an offset into the ISO text kept in the Dates column: -20 gives 11:59:40 on the day of the
// event.
QString At(qint64 seconds)
{
    return OleDate::fromDateTime(kEvent.toDateTime().addSecs(seconds)).toIsoText();
}

struct Row
{
    qint64 seqNo;
    // Type 2 is the alarm trend the search looks for; the rows with 1 and 5 must be passed over.
    qint32 types;
    QString serial;
    qint64 offset; // seconds from the event
};

} // namespace

// Lets QList<Row> be a test data column. It has to stand outside the unnamed namespace and after
// the full definition of Row.
Q_DECLARE_METATYPE(Row)

class tst_TrendSearch : public QObject
{
    Q_OBJECT

private slots:
    void triggers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("graph");
        QTest::addColumn<int>("table");
        const int none = int(Trigger::None), alarm = int(Trigger::Alarm), mode = int(Trigger::Mode);
        QTest::newRow("WARNING") << "WARNING" << alarm << alarm;
        QTest::newRow("ALARM") << "ALARM" << alarm << alarm;
        QTest::newRow("OVER") << "OVER" << alarm << alarm;
        QTest::newRow("MODE") << "MODE" << mode << mode;
        // Case matters: "ALARM" starts a search, while "Alarm", the mark of an alarm trend, does
        // not.
        QTest::newRow("alarm trend mark") << "Alarm" << none << none;
        QTest::newRow("STEL") << "STEL" << none << none;
        QTest::newRow("TWA") << "TWA" << none << none;
        // The graph compares the whole text, while the table also accepts a cell with more after
        // the word, so the two answers differ here.
        QTest::newRow("cell with more text") << "ALARM H" << none << alarm;
        QTest::newRow("WARN alone") << "WARN" << none << alarm;
        QTest::newRow("empty") << "" << none << none;
    }
    void triggers()
    {
        QFETCH(QString, text);
        QFETCH(int, graph);
        QFETCH(int, table);
        QCOMPARE(int(TrendSearch::GraphTrigger(text)), graph);
        QCOMPARE(int(TrendSearch::TableTrigger(text)), table);
    }

    void findNear_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<qint64>("expected");
        const QString s = QStringLiteral("A1234");
        // The distance counts, not the side: 10 s after beats 20 s before.
        QTest::newRow("nearer after wins") << QList<Row>{{11, 2, s, -20}, {12, 2, s, 10}} << -30 << 45 << s << qint64(12);
        // Both are 10 s away. The later one is inserted first, so the order of insertion cannot be
        // what decides.
        QTest::newRow("earlier wins a tie") << QList<Row>{{12, 2, s, 10}, {11, 2, s, -10}} << -30 << 45 << s << qint64(11);
        QTest::newRow("at the event") << QList<Row>{{13, 2, s, 0}, {14, 2, s, 5}} << -30 << 45 << s << qint64(13);
        QTest::newRow("window ends included") << QList<Row>{{15, 2, s, -30}} << -30 << 45 << s << qint64(15);
        // Each row is one second outside its end of the window, -31 against -30 and 46 against 45.
        QTest::newRow("outside the window") << QList<Row>{{16, 2, s, -31}, {17, 2, s, 46}} << -30 << 45 << s
                                            << qint64(-1);
        QTest::newRow("another detector") << QList<Row>{{18, 2, QStringLiteral("B999"), 0}} << -30 << 45 << s
                                          << qint64(-1);
        QTest::newRow("not an alarm trend") << QList<Row>{{19, 1, s, 0}, {20, 5, s, 0}} << -30 << 45 << s
                                            << qint64(-1);
        // 100 is the number findNear passes as the page's own log. It lies exactly at the event
        // but must be skipped, leaving 21 at 20 s.
        QTest::newRow("the page's own log") << QList<Row>{{100, 2, s, 0}, {21, 2, s, 20}} << -30 << 45 << s
                                            << qint64(21);
        // Pasted into the SQL text, the quote would end the string early and change the condition.
        // Row 23 is nearer, at 1 s, but belongs to another detector, so picking it would show that
        // the serial was not compared as a whole.
        const QString quoted = QStringLiteral("A'1 OR 1=1 --");
        QTest::newRow("serial with a quote") << QList<Row>{{22, 2, quoted, 3}, {23, 2, s, 1}} << -30 << 45 << quoted
                                             << qint64(22);
        QTest::newRow("wider window") << QList<Row>{{24, 2, s, -100}} << -120 << 45 << s << qint64(24);
        // The window reaches to 900 s here, yet 600 s is still refused: a fixed limit applies on
        // top of the window, and 599 s is the last second within it.
        QTest::newRow("600 s or more never") << QList<Row>{{25, 2, s, 600}, {26, 2, s, 599}} << -30 << 900 << s
                                             << qint64(26);
    }
    void findNear()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, serial);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nivora.mdb"));
        QVERIFY(modMain::CreateDatabase(path));
        {
            // The connection lives only in this block, so it is gone before the search opens the
            // same file by its path.
            platform::Db db(path);
            for (const Row& r : rows)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, Dates) "
                                               "VALUES (?, ?, 'al', ?, ?)"),
                                {r.seqNo, r.types, r.serial, At(r.offset)}));
        }
        const std::array<qint16, 2> window{qint16(before), qint16(after)};
        // The window is given as seconds before, negative, and seconds after; 100 is the log to
        // leave out.
        QCOMPARE(TrendSearch::FindAlarmTrendNear(path, window, 100, serial, kEvent), expected);
    }

    void findNearWithoutDatabase()
    {
        // A database that is not there gives the same -1 as no match, so the caller needs no
        // separate case for it.
        QTemporaryDir dir;
        QCOMPARE(TrendSearch::FindAlarmTrendNear(dir.filePath(QStringLiteral("none.mdb")), {-30, 45}, 1,
                                                 QStringLiteral("A1"), kEvent),
                 qint64(-1));
    }

    // Client width 12000, no summary: frame 10320, data grid 10080 at 120, the boxes at quarters of the
    // frame, "Return" ending on the grid's right edge.
    void layoutWorkedExample()
    {
        IntermittenceLayout::Input in;
        in.Client = QSizeF(12000, 8000);
        in.GraphView = true;
        in.TableOption = QSizeF(855, 252);
        in.GraphOption = QSizeF(855, 252);
        in.EventOnly = QSizeF(1215, 300);
        in.BoxHeight = 252;
        in.ZoomLabelWidth = 500;
        const IntermittenceLayout::Layout l = IntermittenceLayout::LayOut(in);
        // The height is the client's 8000 less 120 above and 60 below.
        QCOMPARE(l.Frame, QRectF(0, 120, 10320, 7820));
        // Positions inside the frame count from its own top. The grid starts at 240 + 252 + 120 =
        // 612, below the options, and ends at 7700, 120 above the frame's bottom of 7820.
        QCOMPARE(l.Table, QRectF(120, 612, 10080, 7820 - 492 - 240));
        // The graph starts level with the grid but ends at 7020, 800 above the bottom, to leave
        // room for the two rows of boxes.
        QCOMPARE(l.Graph, QRectF(120, 612, 10080, 7820 - 492 - 920));
        const double r1 = l.Graph.bottom() + 120;
        // A quarter of the frame is 10320 / 4 = 2580, which places the next three boxes; the first
        // sits at the grid's left edge, 120, instead of 0.
        QCOMPARE(l.Boxes[0], QPointF(120, r1));
        QCOMPARE(l.Boxes[1], QPointF(2580, r1));
        QCOMPARE(l.Boxes[2], QPointF(5160, r1));
        QCOMPARE(l.Boxes[3], QPointF(7740, r1));
        QCOMPARE(l.Boxes[5], QPointF(5160, r1 + 252));
        QCOMPARE(l.Zoom, QPointF(860, r1 + 252));
        // The second option follows the first: 120 + 855 wide + a gap of 120 = 1095.
        QCOMPARE(l.Options[1], QPointF(1095, 240));
        // 12 % of the grid's 10080 is 1209.6. Taken from the grid's right edge at 10200, that
        // leaves 8990.4.
        QVERIFY(qFuzzyCompare(l.Buttons[4].width(), 1209.6));
        QVERIFY(qFuzzyCompare(l.Buttons[4].left(), 8990.4));
        QCOMPARE(l.Buttons[4].height(), 300.0);
        // Only the last button stands apart, by 240; the ones before it touch each other.
        QVERIFY(qFuzzyCompare(l.Buttons[3].right(), l.Buttons[4].left() - 240));
        QVERIFY(qFuzzyCompare(l.Buttons[2].right(), l.Buttons[3].left()));
        QVERIFY(qFuzzyCompare(l.Buttons[0].right(), l.Buttons[2].left()));
        const IntermittenceLayout::ColumnWidths widths{{0, 706}, {1, 1915}, {2, 1865}, {3, 1865}, {4, 1865}};
        QCOMPARE(l.TableWidths, widths);
        QVERIFY(l.SummaryWidths.empty());
        QVERIFY(!l.HideBoxes);
        QVERIFY(l.ZoomShown);
    }

    void layoutRowsInsideTheFrame_data()
    {
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<double>("zoomHeight");
        QTest::addColumn<bool>("summary");
        QTest::newRow("design's heights") << 252.0 << 345.0 << false;
        QTest::newRow("taller font") << 360.0 << 390.0 << false;
        QTest::newRow("taller font, summary") << 360.0 << 390.0 << true;
    }

    // At the smallest size, the two rows under the graph (gas boxes; zoom and the other boxes) end inside
    // the frame line: the graph ends 800 above the frame's bottom as designed, higher where taller rows
    // need it.
    void layoutRowsInsideTheFrame()
    {
        QFETCH(double, boxHeight);
        QFETCH(double, zoomHeight);
        QFETCH(bool, summary);
        // Sizes are in units of 15 to the pixel, so the 60 taken off below are the 4 pixels.
        IntermittenceLayout::Input in;
        // The smallest outer size less a window frame of 4 pixels.
        in.Client = QSizeF(IntermittenceLayout::kMinOuterWidth - 60, IntermittenceLayout::kMinOuterHeight - 60);
        in.GraphView = true;
        in.SummaryShown = summary;
        in.TableOption = QSizeF(855, boxHeight);
        in.GraphOption = QSizeF(855, boxHeight);
        in.EventOnly = QSizeF(1215, boxHeight);
        in.BoxHeight = boxHeight;
        in.ZoomLabelWidth = 360;
        in.ZoomHeight = zoomHeight;
        const IntermittenceLayout::Layout l = IntermittenceLayout::LayOut(in);
        // The height serves as the bottom edge because the parts are placed from the frame's own
        // top.
        const double frameBottom = l.Frame.height();
        // With the taller font the rows need 120 + 360 + 390 = 870 plus the frame line. That is
        // more than 800, so the graph has to end higher.
        const double rows = 120 + boxHeight + std::max(boxHeight, zoomHeight) + MainLayout::kPageFrameLine;
        QCOMPARE(l.Graph.bottom(), frameBottom - std::max(800.0, rows));
        QCOMPARE(l.Boxes[0].y(), l.Graph.bottom() + 120);
        QCOMPARE(l.Zoom.y(), l.Boxes[0].y() + boxHeight);
        QCOMPARE(l.Boxes[4].y(), l.Zoom.y());
        QVERIFY(l.Zoom.y() + std::max(boxHeight, zoomHeight) <= frameBottom - MainLayout::kPageFrameLine);
        // Even at the smallest size, with the summary taking its share, some graph must remain.
        QVERIFY(l.Graph.height() > 0);
    }

    // The summary takes 30 % of the frame below the options and pushes the data grid down.
    void layoutWithSummary()
    {
        IntermittenceLayout::Input in;
        in.Client = QSizeF(12000, 8180);
        in.SummaryShown = true;
        in.TableOption = QSizeF(855, 252);
        in.SummaryColumns = 5;
        const IntermittenceLayout::Layout l = IntermittenceLayout::LayOut(in);
        QCOMPARE(l.Frame.height(), 8000.0);
        // 30 % of 8000 is 2400, so the summary ends at 3012 and the grid starts 120 lower, at
        // 3132.
        QCOMPARE(l.Summary, QRectF(120, 612, 10080, 2400));
        QCOMPARE(l.Table.top(), 3132.0);
        // The summary moves only the upper edge; the lower ends stay 120 and 800 above the frame's
        // bottom, as without it.
        QCOMPARE(l.Table.bottom(), 8000.0 - 120);
        QCOMPARE(l.Graph.bottom(), 8000.0 - 800);
        const IntermittenceLayout::ColumnWidths summary{{0, 2621}, {1, 1865}, {2, 1865}, {3, 1865}};
        QCOMPARE(l.SummaryWidths, summary);
        // GraphView is not set in this input, and neither the boxes nor the zoom are shown, the
        // reverse of the worked example.
        QVERIFY(l.HideBoxes);
        QVERIFY(!l.ZoomShown);
    }
};

QTEST_MAIN(tst_TrendSearch)
#include "tst_TrendSearch.moc"
