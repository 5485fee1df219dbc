// The trend search on the Log Browse page and the trend detail window it opens: the marks and cells that
// lead there, the pointer over them, the window's load, views, layout and commands.
#include "BrowseFixture.h"

#include "common/AppContext.h"
#include "logger/print/PrintRequest.h"
#include "logger/pagelogic/LogTextExport.h"
#include "logger/browse/TrendIcons.h"
#include "logger/pagelogic/TrendSearch.h"
#include "logger/browse/frmIntermittence.h"
#include "platform/DateText.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

using namespace browsefixture;

namespace {

// Stands in for the print service of the main window. It copies each request into a list and
// prints nothing, so a test can count and inspect the requests after the trend window is done.
struct RecordingPrint : PrintService
{
    QList<PrintRequest> requests;
    void GoPrinter(const PrintRequest& request) override { requests << request; }
};

// One cell's text and background, as the user sees it.
using Cells = QList<QPair<QString, QColor>>;
// Walks the grid row by row from row 0, so the header row is compared as well. Two grids give
// equal lists only if their texts and background colours agree in the same order.
Cells CellsOf(const platform::Grid& grid)
{
    Cells out;
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            out << qMakePair(grid.TextMatrix(r, c), grid.CellBackColor(r, c));
    return out;
}

// An interval trend of 240 s whose events stand at 10 (WARNING, gas 1), 20 (ALARM, gas 2), 30 (OVER,
// gas 3), 40 (STEL, gas 4) and 200 s (ALARM, gas 2, with no alarm trend near); a reading above full
// scale at 50 s.
IntervalSpec EventTrend()
{
    IntervalSpec spec;
    // Gas 1 cycles through 0 to 6 and gas 4 through 0 to 4, so apart from the one value set below
    // no reading comes near that peak.
    for (int k = 0; k < 240; ++k)
        spec.rows.push_back({float(k % 7), 20.9f, 1.0f, float(k % 5)});
    // Without the override this reading would be 50 % 7 = 1. No event stands at 50 s, so this cell
    // tells an "OVER" made by a reading from the "OVER" made by the event at 30 s.
    spec.rows[50][0] = 130;
    // Each event is a second, a gas index counted from 0 and an event code. Gas index 1 has two
    // events, at 20 s and at 200 s, and MarkOf() takes the first of them.
    spec.events = {{10, 0, -103}, {20, 1, -104}, {30, 2, -107}, {40, 3, -105}, {200, 1, -104}};
    return spec;
}

// The alarm trend whose start (its stored date) is the given second of the interval trend.
AlarmSpec AlarmStartingAt(qint64 second, int rows = 721, qint16 sampling = 0)
{
    AlarmSpec spec;
    // The log begins 360 s before its stored date, because the alarm moment lies 360 s into the
    // record. For second 22 the record begins at 22 - 360 = -338 s, before the interval trend
    // does, and the alarm falls at 22 s. With the default 721 rows the alarm is the middle sample.
    spec.start = At(kStart, second - 360);
    spec.rows = rows;
    spec.sampling = sampling;
    return spec;
}

// What the hook saw of the last window opened, copied out as plain values so that a test can check
// them after the press has returned. Zero calls means that no window was opened.
struct Found
{
    int calls = 0;
    qint32 kind = 0;
    qint64 seqNo = 0;
    qint64 targetSeqNo = 0;
};

} // namespace

// Each test builds a Scene of its own, so the stored logs, the message boxes and the hook start
// fresh. Checks on the trend window run inside the hook, which is called during the press that
// starts the search. A failed QCOMPARE there leaves only the lambda, so the test function goes on,
// with the failure recorded.
class tst_TrendDetail : public QObject
{
    Q_OBJECT

    // The main window shown on the Log Browse page with the interval trend opened, an alarm trend
    // starting at 22 s.
    struct Scene : BrowseFixture
    {
        qint64 interval = 0;
        qint64 alarm = 0;
        Found found;
        RecordingPrint print;

        // The order matters: the logs are stored before Open() needs their numbers, and the window
        // has its size and is exposed before the trend is opened, so that cell and mark positions
        // come from a real layout. The view is switched only once a log is open.
        explicit Scene(bool graphView = false, const AlarmSpec& alarmSpec = AlarmStartingAt(22))
        {
            alarm = Store(alarmSpec);
            interval = Store(EventTrend());
            window->setPrintService(&print);
            window->resize(1200, 860);
            window->show();
            // QVERIFY returns from the function it stands in. Inside the lambda a failure ends
            // just the lambda, and the constructor still completes the scene.
            [this] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
            Open(1, interval);
            if (graphView)
                window->Browse().optBrowse[1]->setChecked(true);
            // While a hook is set, the window is handed to it instead of being shown modally, so a
            // press returns without anyone closing a window. Tests that need other checks replace
            // this hook, and then "found" is no longer filled.
            window->Browse().setTrendWindowHook([this](frmIntermittence& w) {
                ++found.calls;
                found.kind = w.Kind();
                found.seqNo = w.Alarm().SeqNo();
                found.targetSeqNo = w.Target().SeqNo;
            });
            QCoreApplication::processEvents();
        }

        // The table cell at the event's second with the text, -1 when there is none.
        QPoint CellOf(qint64 second, const QString& text) const
        {
            // Rows start at 1 to skip the header and columns at 2 to skip the number and the date.
            // The time is compared as a date value from the cell data, not as text, so the lookup
            // also works when dates are shown in Japanese. The result holds the column in x and
            // the row in y.
            const platform::Grid& t = Table();
            for (int r = 1; r < t.Rows(); ++r)
                if (t.CellData(r, 1).toDateTime() == At(kStart, second).toDateTime())
                    for (int c = 2; c < t.Cols(); ++c)
                        if (t.TextMatrix(r, c) == text)
                            return {c, r};
            return {-1, -1};
        }

        // The viewport point of a cell, scrolled into view.
        QPoint PointOf(QPoint cell)
        {
            // visualRect() gives a point outside the viewport for a row that is scrolled away. The
            // row is therefore moved to the top and the events are processed before the rectangle
            // is read. The model index takes row then column, the reverse of the point's x and y.
            Table().setTopRow(cell.y());
            QCoreApplication::processEvents();
            QTableView* view = Table().View();
            return view->visualRect(view->model()->index(cell.y(), cell.x())).center();
        }

        // The search starts on the press and has finished, window or message included, when
        // mousePress() returns. The release only ends the click, and tests that count calls or
        // boxes also prove that it starts nothing more.
        void PressCell(QPoint cell, Qt::MouseButton button = Qt::LeftButton)
        {
            const QPoint at = PointOf(cell);
            QTest::mousePress(Table().View()->viewport(), button, {}, at);
            QTest::mouseRelease(Table().View()->viewport(), button, {}, at);
        }

        void MoveOverCell(QPoint cell)
        {
            const QPoint at = PointOf(cell);
            // The event is sent straight to the viewport, so the handler has run when sendEvent()
            // returns and the result does not depend on where the real pointer is.
            QMouseEvent move(QEvent::MouseMove, at, Table().View()->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Table().View()->viewport(), &move);
        }

        // The picture point of the first mark of a trace.
        QPoint MarkOf(int gas)
        {
            // Refresh() comes first so that the positions belong to the current view. The gas must
            // have at least one event, since the first is read unchecked. For gas 1 that is the
            // event at 20 s, which has an alarm trend near, and not the one at 200 s. The graph
            // answers in twips, which are divided down to the pixels that mouse events use.
            uclMvkGraph& g = Graph();
            g.Refresh();
            const float x = g.xPos(float(g.TraceEvents(gas).Events[0].Seconds));
            const float y = g.MarkY(gas);
            return QPoint(qRound(x / platform::TwipsPerPixelX()), qRound(y / platform::TwipsPerPixelY()));
        }

        void PressMark(int gas, Qt::MouseButton button = Qt::LeftButton)
        {
            const QPoint at = MarkOf(gas);
            QTest::mousePress(Graph().picGraph(), button, {}, at);
            QTest::mouseRelease(Graph().picGraph(), button, {}, at);
        }

        void MoveOverMark(int gas)
        {
            const QPoint at = MarkOf(gas);
            QTest::mouseMove(Graph().picGraph(), at);
            // The cursor move above is followed by an event sent directly to the picture, so the
            // handler has seen this point on return whatever the platform did with the move.
            QMouseEvent move(QEvent::MouseMove, at, Graph().picGraph()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(Graph().picGraph(), &move);
        }
    };

private slots:
    void tableCells_data()
    {
        QTest::addColumn<qint64>("second");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("WARNING") << qint64(10) << "WARNING" << true;
        QTest::newRow("ALARM") << qint64(20) << "ALARM" << true;
        QTest::newRow("OVER event") << qint64(30) << "OVER" << true;
        QTest::newRow("STEL") << qint64(40) << "STEL" << false;
        // Shows the same text as the event at 30 s but comes from the reading of 130, so the text
        // alone must not make a cell lead to a trend.
        QTest::newRow("OVER reading, no colour") << qint64(50) << "OVER" << false;
    }
    void tableCells()
    {
        QFETCH(qint64, second);
        QFETCH(QString, text);
        QFETCH(bool, opens);
        Scene s;
        const QPoint cell = s.CellOf(second, text);
        QVERIFY(cell.x() > 0);
        s.MoveOverCell(cell);
        // A cursor made from a picture reports the shape BitmapCursor. A cell that leads nowhere
        // leaves the plain arrow.
        QCOMPARE(s.Table().cursor().shape(), opens ? Qt::BitmapCursor : Qt::ArrowCursor);
        // Any button starts it.
        s.PressCell(cell, Qt::RightButton);
        QCOMPARE(s.found.calls, opens ? 1 : 0);
        QVERIFY(s.boxes.isEmpty());
        if (opens) {
            QCOMPARE(s.found.kind, 2);
            QCOMPARE(s.found.seqNo, s.alarm);
            QCOMPARE(s.found.targetSeqNo, s.alarm);
        }
        // Either the table has no cursor of its own any more or it has one that is not the wait
        // cursor, so the search may not leave the busy pointer behind.
        QVERIFY(!s.Table().testAttribute(Qt::WA_SetCursor) || s.Table().cursor().shape() != Qt::WaitCursor);
    }

    void tableOutsideEventCells()
    {
        Scene s;
        const QPoint alarm = s.CellOf(20, QStringLiteral("ALARM"));
        // The row is that of an event that does open a trend, so only the column can be the reason
        // that nothing happens.
        s.PressCell({0, alarm.y()}); // the "No." column
        s.PressCell({1, alarm.y()}); // the date
        QCOMPARE(s.found.calls, 0);
        QVERIFY(s.boxes.isEmpty());
    }

    // One message per click, and the pointer is the default again after it.
    void notFound()
    {
        Scene s;
        const QPoint cell = s.CellOf(200, QStringLiteral("ALARM"));
        s.PressCell(cell);
        QCOMPARE(s.found.calls, 0);
        QCOMPARE(s.boxes.size(), 1);
        QCOMPARE(s.boxes[0].text, QStringLiteral("Trend data not found"));
        QCOMPARE(s.boxes[0].title, QStringLiteral("Trend search"));
        QCOMPARE(s.boxes[0].icon, platform::MsgIcon::Information);
        QVERIFY(!s.Table().testAttribute(Qt::WA_SetCursor));
        s.PressCell(cell);
        QCOMPARE(s.boxes.size(), 2);
    }

    // On an alarm trend's page the table starts nothing.
    void notAnIntervalTrend()
    {
        Scene s;
        s.Open(2, s.alarm);
        // Row 361 is the header plus 360 samples, so this is the row of the alarm moment, the
        // likeliest one to be taken for an event.
        s.PressCell({2, 361});
        QCOMPARE(s.found.calls, 0);
        QVERIFY(s.boxes.isEmpty());
    }

    void graphMarks_data()
    {
        QTest::addColumn<int>("gas");
        QTest::addColumn<bool>("eventBox");
        QTest::addColumn<bool>("opens");
        QTest::newRow("WARNING") << 0 << true << true;
        QTest::newRow("ALARM") << 1 << true << true;
        QTest::newRow("OVER") << 2 << true << true;
        QTest::newRow("STEL") << 3 << true << false;
        QTest::newRow("Event box off") << 1 << false << false;
    }
    void graphMarks()
    {
        QFETCH(int, gas);
        QFETCH(bool, eventBox);
        QFETCH(bool, opens);
        Scene s(true);
        QVERIFY(s.Graph().isVisible());
        s.window->Browse().chkBrowse[5]->setChecked(eventBox);
        s.MoveOverMark(gas);
        // 99 is the custom pointer and 0 the default. With the Event box off, the pointer stays at
        // the default over the place where the mark would be.
        QCOMPARE(s.Graph().MousePointer(), qint16(opens ? 99 : 0));
        s.PressMark(gas, Qt::MiddleButton);
        QCOMPARE(s.found.calls, opens ? 1 : 0);
        if (opens)
            QCOMPARE(s.found.seqNo, s.alarm);
        // The hover has set the pointer to 99 for marks that open, so this checks that the press
        // puts it back.
        QCOMPARE(s.Graph().MousePointer(), qint16(0));
        QVERIFY(s.boxes.isEmpty());
    }

    // The alarm trend's own mark ("Alarm") leads nowhere.
    void alarmTrendMark()
    {
        Scene s;
        s.Open(2, s.alarm);
        s.window->Browse().optBrowse[1]->setChecked(true);
        s.Graph().Refresh();
        // The mark of an alarm trend stands 360 s into the log and has one height shared by all
        // traces, hence SharedMarkY() in place of MarkY().
        const float x = s.Graph().xPos(360);
        const QPoint at(qRound(x / platform::TwipsPerPixelX()), qRound(s.Graph().SharedMarkY() / platform::TwipsPerPixelY()));
        QTest::mousePress(s.Graph().picGraph(), Qt::LeftButton, {}, at);
        QCOMPARE(s.found.calls, 0);
        QVERIFY(s.boxes.isEmpty());
    }

    // The Japanese calendar and date texts do not change which log is found.
    void japanese()
    {
        // A default-constructed QLocale is a copy of the current default, kept here to be put back
        // at the end. The inner block makes sure that the scene is gone before that happens.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        {
            Scene s;
            platform::SetLanguage(platform::Language::Japanese);
            // The log is opened again after the language change, so the grid is filled with the
            // Japanese texts before the cell is looked up.
            s.Open(1, s.interval);
            s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
            QCOMPARE(s.found.calls, 1);
            QCOMPARE(s.found.seqNo, s.alarm);
            s.window->Browse().optBrowse[1]->setChecked(true);
            s.PressMark(1);
            QCOMPARE(s.found.calls, 2);
            QCOMPARE(s.found.seqNo, s.alarm);
        }
        QLocale::setDefault(before);
        platform::SetLanguage(platform::Language::English);
    }

    // The window takes over the page's view, boxes and summary, and the main window's size, centred.
    void loadTakesOver_data()
    {
        QTest::addColumn<bool>("graphView");
        QTest::addColumn<bool>("eventBox");
        QTest::addColumn<bool>("cursorBox");
        QTest::addColumn<bool>("summary");
        QTest::newRow("table, summary") << false << true << true << true;
        QTest::newRow("graph, no event") << true << false << true << false;
        QTest::newRow("graph, no cursor, summary") << true << true << false << true;
    }
    void loadTakesOver()
    {
        QFETCH(bool, graphView);
        QFETCH(bool, eventBox);
        QFETCH(bool, cursorBox);
        QFETCH(bool, summary);
        Scene s(graphView);
        s.window->Browse().chkBrowse[5]->setChecked(eventBox);
        s.window->Browse().chkBrowse[6]->setChecked(cursorBox);
        if (summary)
            s.window->Browse().cmdBrowse_Click(3);
        // If no window opened, the checks in the hook would not run and the test would pass
        // without testing anything. The flag, checked after the press, rules that out.
        bool checked = false;
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            checked = true;
            QCOMPARE(w.optBrowse[1]->isChecked(), graphView);
            QCOMPARE(w.optBrowse[0]->isChecked(), !graphView);
            QVERIFY(w.optBrowse[1]->isEnabled());
            QCOMPARE(w.chkBrowse[5]->isChecked(), eventBox);
            QCOMPARE(w.chkBrowse[6]->isChecked(), cursorBox);
            QCOMPARE(w.mvkGraph->CursorVisible(), cursorBox);
            QCOMPARE(w.mvkGraph->EventVisible(1000), eventBox);
            // isHidden() tells the state of the widget itself. isVisible() would be false for
            // every child as long as the window is not on screen.
            QCOMPARE(!w.vfgSummary->isHidden(), summary);
            QCOMPARE(!w.vfgBrowse->isHidden(), !graphView);
            QCOMPARE(!w.mvkGraph->isHidden(), graphView);
            QCOMPARE(!w.cmbBrowse->isHidden(), graphView);
            QCOMPARE(!w.chkBrowse[5]->isHidden(), graphView);
            QVERIFY(w.cmdBrowse[1]->isHidden());
            QVERIFY(w.chkEvent->isHidden());
            QCOMPARE(w.fraMenu->title(), QStringLiteral("Data View(Alarm Trend)"));
            QVERIFY(w.windowTitle().startsWith(QStringLiteral("Nivora  - Data Logger Management Program [P.No.")));
            QVERIFY(!w.fraMenu->isHidden());
            QCOMPARE(w.size(), s.window->size());
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // On a screen 1920 pixels wide whose left edge is 0, a window of 1200 stands at (1920
            // - 1200) / 2 = 360.
            QCOMPARE(w.x(), screen.left() + (screen.width() - w.width()) / 2);
            QCOMPARE(w.y(), screen.top() + (screen.height() - w.height()) / 2);
            // The table is built once during the load, in graph view as well, so that a later
            // switch to the table needs no build.
            QCOMPARE(w.TableBuilds(), 1);
            QCOMPARE(w.Alarm().DataCount(), 721);
            QCOMPARE(w.windowIcon().pixmap(32).toImage(),
                     TrendIcons::Picture(graphView ? QStringLiteral("Alarm0") : QStringLiteral("AlarmG")).toImage());
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
        QVERIFY(checked);
    }

    // A log of 4 rows opens as a table with Graph disabled; one of sampling 2 reads "Interval Trend".
    void smallAndIntervalSampled()
    {
        {
            // The page is in graph view, yet the window has to fall back to the table. The log is
            // still found although it ends after 4 samples, because the search goes by the stored
            // date.
            Scene s(true, AlarmStartingAt(22, 4));
            bool checked = false;
            s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
                checked = true;
                QVERIFY(w.optBrowse[0]->isChecked());
                QVERIFY(!w.optBrowse[1]->isEnabled());
                // The header row plus 4 samples.
                QCOMPARE(w.vfgBrowse->Rows(), 5);
                QVERIFY(!w.vfgBrowse->isHidden());
                QCOMPARE(w.GraphBuilds(), 0);
            });
            s.PressMark(1);
            QVERIFY(checked);
        }
        Scene s(false, AlarmStartingAt(22, 721, 2));
        bool checked = false;
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            checked = true;
            QCOMPARE(w.fraMenu->title(), QStringLiteral("Data View(Interval Trend)"));
            QCOMPARE(w.windowIcon().pixmap(32).toImage(), TrendIcons::Picture(QStringLiteral("IntervalG")).toImage());
            w.optBrowse[1]->setChecked(true);
            QCOMPARE(w.windowIcon().pixmap(32).toImage(), TrendIcons::Picture(QStringLiteral("Interval0")).toImage());
            QVERIFY(w.MakeExportText(QStringLiteral(",")).startsWith(QStringLiteral("Nivora Data Sample (Interval Trend)\r\n")));
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
        QVERIFY(checked);
    }

    // Switching views builds the graph at every switch to Graph and the table never; the grids are the
    // page's for the same log, cell by cell.
    void viewsAndGrids()
    {
        Scene s;
        s.window->Browse().cmdBrowse_Click(3); // summary shown
        Cells summary;
        Cells table;
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            // The builds done by the load are taken as the base, so the counts below cover only
            // the switches made here: two to Graph, and two to the table that build nothing.
            const int tables = w.TableBuilds();
            const int graphs = w.GraphBuilds();
            w.optBrowse[1]->setChecked(true);
            w.cmbBrowse->setCurrentIndex(2);
            w.cmbBrowse_Click();
            w.optBrowse[0]->setChecked(true);
            w.optBrowse[1]->setChecked(true);
            QCOMPARE(w.GraphBuilds(), graphs + 2);
            QCOMPARE(w.TableBuilds(), tables);
            QCOMPARE(w.cmbBrowse->currentText(), QStringLiteral("1"));
            QCOMPARE(w.mvkGraph->SampleCount(), 721);
            w.optBrowse[0]->setChecked(true);
            QVERIFY(w.chkBrowse[5]->isHidden());
            QVERIFY(w.cmbBrowse->isHidden());
            // Copied here because the window is not available after the press. The page then opens
            // the same log and its grids are compared with these copies.
            summary = CellsOf(*w.vfgSummary);
            table = CellsOf(*w.vfgBrowse);
            QCOMPARE(w.vfgBrowse->CellBackColor(361, 1), QColor(255, 0, 0));
            // Shown, the alarm moment's row stands in the middle of the view.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The tolerance of 1 covers the integer division: rows 345 to 377 give 361, and rows
            // 345 to 376 give 360.
            const int middle = (w.vfgBrowse->TopRow() + w.vfgBrowse->BottomRow()) / 2;
            QVERIFY2(qAbs(middle - 361) <= 1, qPrintable(QString::number(middle)));
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
        QVERIFY(!table.isEmpty());
        s.Open(2, s.alarm);
        QCOMPARE(summary, CellsOf(s.Summary()));
        QCOMPARE(table, CellsOf(s.Table()));
    }

    // The layout keeps the minimum outer size and lays out the grids by the summary.
    void layout()
    {
        Scene s;
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.resize(200, 150);
            QCoreApplication::processEvents();
            // resize() sets the size without the window frame, while the minimum is meant for the
            // outer size, so the frame's share is added before comparing. At 15 twips to a pixel
            // the minimum is 776 by 550 pixels.
            const QSize frameExtra = w.frameGeometry().size() - w.geometry().size();
            QCOMPARE(w.width() + frameExtra.width(), platform::TwipsToPixelsX(11640));
            QCOMPARE(w.height() + frameExtra.height(), platform::TwipsToPixelsY(8250));
            const int top = w.vfgBrowse->y();
            // The page's summary was hidden, so the window starts without it. Button 3 shows it
            // and the data grid has to move down to make room.
            w.cmdBrowse_Click(3);
            QVERIFY(!w.vfgSummary->isHidden());
            QVERIFY(w.vfgBrowse->y() > top);
            // The data grid keeps its bottom 120 above the frame's.
            QVERIFY(qAbs(w.fraMenu->height() - (w.vfgBrowse->y() + w.vfgBrowse->height()) -
                         platform::TwipsToPixelsY(120)) <= 1);
            w.cmdBrowse_Click(4);
            QVERIFY(w.isHidden());
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
    }

    // Print sends the window's kind without a SeqNo; the save proposes the window's own last file and
    // writes the whole text and one more line end.
    void commands()
    {
        Scene s;
        const QString appFolder = s.app.AppFolder;
        QList<platform::FileDialogRequest> asked;
        QString answer = s.Path(QStringLiteral("page.csv"));
        // The handler reads "answer" by reference, so assigning to it decides what the next dialog
        // returns. Each request is recorded before the answer is given, so cancelled dialogs are
        // counted too. Filter 2 is the choice that gives tab-separated text, as the expected text
        // below shows.
        const platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest& request) {
            asked << request;
            if (request.chosenFilterIndex)
                *request.chosenFilterIndex = 2;
            return answer;
        });
        // The page has saved before; the window keeps a path of its own.
        s.window->Browse().cmdBrowse_Click(2);
        QCOMPARE(asked.size(), 1);
        answer = s.Path(QStringLiteral("first.csv"));
        QString expected;
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            w.cmdBrowse_Click(0);
            w.optBrowse[1]->setChecked(true);
            w.cmdBrowse_Click(0);
            w.optBrowse[0]->setChecked(true);
            w.cmdBrowse_Click(2);
            expected = LogTextExport::MakeExportText(w.Alarm(), QStringLiteral("\t")) + QStringLiteral("\r\n");
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
        QCOMPARE(s.print.requests.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const PrintRequest& r = s.print.requests[k];
            QCOMPARE(r.DataType, 2);
            QCOMPARE(r.SeqNo, qint64(0));
            // The first request was sent from the table view and the second from the graph, which
            // is what PrintType tells apart.
            QCOMPARE(r.PrintType, k == 1);
            QVERIFY(r.AlarmData);
            QVERIFY(!r.IntervalData);
        }
        QCOMPARE(asked.size(), 2);
        // The page has just saved to page.csv, but the window's first proposal is still the
        // default name in the application folder.
        QCOMPARE(QDir::fromNativeSeparators(asked[1].startPath), appFolder + QStringLiteral("/Sample.csv"));
        QFile file(answer);
        // Opened without the Text flag, so that the line ends are compared exactly as they were
        // written.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);
        // The page keeps the path after the window has gone, and this is how the next window can
        // propose it.
        QCOMPARE(s.window->Browse().TrendExportPath(), answer);

        // A second opening proposes the window's last file, with the extension of the view.
        s.window->Browse().setTrendWindowHook([&](frmIntermittence& w) {
            w.optBrowse[1]->setChecked(true);
            answer.clear(); // cancelled
            w.cmdBrowse_Click(2);
        });
        s.PressCell(s.CellOf(20, QStringLiteral("ALARM")));
        QCOMPARE(asked.size(), 3);
        // Folder and base name come from first.csv, and the extension changes to bmp because the
        // window is in graph view.
        QCOMPARE(asked[2].startPath, s.Path(QStringLiteral("first.bmp")));
    }

    // A log that cannot be loaded still opens the frame: the window shows what there is, no blank window.
    void missingLog()
    {
        Scene s;
        // The window is built directly, with no search and no hook, so the test has to call
        // Form_Load() itself before there is anything to check. No log is stored under the number
        // 9999.
        frmIntermittence w(s.app, TrendSearchTarget{2, 9999},
                           frmIntermittence::PageState{false, true, {}, false, QSize(900, 700), false});
        w.Form_Load();
        QVERIFY(!w.fraMenu->isHidden());
        QCOMPARE(w.Alarm().DataCount(), 0);
        QVERIFY(w.optBrowse[0]->isChecked());
        QVERIFY(!w.optBrowse[1]->isEnabled());
        // Only the header row is left.
        QCOMPARE(w.vfgBrowse->Rows(), 1);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    // Asked for an interval trend, the window shows it as the page does.
    void intervalKind()
    {
        Scene s;
        // Taken from the page while it still shows the interval trend. The window gets the page's
        // condensed state as well, so both tables are built under the same conditions.
        const Cells summary = CellsOf(s.Summary());
        const Cells table = CellsOf(s.Table());
        frmIntermittence w(s.app, TrendSearchTarget{1, s.interval},
                           frmIntermittence::PageState{true,
                                                       false,
                                                       {true, true, true, true, false, true, true},
                                                       true,
                                                       s.window->size(),
                                                       s.window->Browse().CondensedView()});
        w.Form_Load();
        QCOMPARE(w.Kind(), 1);
        QVERIFY(w.chkEvent->isEnabled());
        QVERIFY(w.optBrowse[1]->isEnabled());
        QCOMPARE(w.fraMenu->title(), QStringLiteral("Data View(Interval Trend)"));
        QCOMPARE(CellsOf(*w.vfgSummary), summary);
        QCOMPARE(CellsOf(*w.vfgBrowse), table);
        QVERIFY(w.MakeExportText(QStringLiteral(",")).startsWith(QStringLiteral("Nivora Data Sample (Interval Trend)")));
    }

    // Shown for real: the search waits until Return closes the window.
    void modalReturn()
    {
        Scene s;
        s.window->Browse().setTrendWindowHook({});
        bool closed = false;
        // Worked out before the timer starts, because PointOf() processes events.
        const QPoint at = s.PointOf(s.CellOf(20, QStringLiteral("ALARM")));
        QTimer poll;
        // The press below does not return while the window is open, so nothing after it can close
        // the window. The timer fires inside the window's own event loop and does it from there.
        // It checks every 10 ms until the active modal widget is a visible trend window, and it
        // stops before the click so that it cannot act twice.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = qobject_cast<frmIntermittence*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            poll.stop();
            w->cmdBrowse[4]->click();
            closed = true;
        });
        poll.start(10);
        QTest::mousePress(s.Table().View()->viewport(), Qt::LeftButton, {}, at);
        // Had no window opened, the press would have returned at once with the flag still false.
        QVERIFY(closed);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!s.Table().testAttribute(Qt::WA_SetCursor));
    }
};

// Creates the QApplication that the widgets need and runs the private slots, feeding each one from
// its _data slot where there is one. The moc file is included after it because the class with
// Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_TrendDetail)
#include "tst_TrendDetail.moc"
