// The Instruments page in its three modes with the due and span-failure rules, the Option page with its
// checks and locked cells, and the calibration table.
#include "instrument/clsInstrument.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MenuButton.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include "MainWindowFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::Grid;

// Sets up an instrument record, has the main window show it, and compares the grid texts, cell
// colours, headings and locks that come out. Each test builds its own Started window, so no state
// passes between tests. Values go into Detector().Current() and are then shown through
// cmdInst_Click, where 1 opens the Instruments page and 4 the Option page; values set after that
// call need another fill. Without Connect() the pages must show the not-read state, whatever the
// record holds. Channels count from 0 and the grids start with two heading rows, so channel g is
// in row g + 2, but in row g + 1 of the calibration table.
class tst_frmMainPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The expected captions and headings are the
    // English ones, so the string table and the language must be set before a window is built.
    void initTestCase()
    {
        modMain::UseLoggerStringTable();
        platform::SetLanguage(platform::Language::English);
    }

    void instrumentsNotConnected();
    void instrumentsConnected();
    // Qt Test pairs the slots by name: it runs the one ending in _data first, then calls its
    // partner once per row. Renaming one of the two without the other breaks the pair.
    void dueCell_data();
    void dueCell();
    void spanFailureRows();
    void instrumentsSampleData();
    void optionNotRead();
    void optionReadKeepsUnlistedInterval();
    void alarmOrderMarks();
    void lockedCellsRefuseEdits_data();
    void lockedCellsRefuseEdits();
    void checkAlarmOrder_data();
    void checkAlarmOrder();
    void checkAutoCalRange_data();
    void checkAutoCalRange();
    void calibrationTable();
};

namespace {

// Noon keeps offsets of a few hours on the same calendar day. All ages in the tests are subtracted
// from this value in days, so 3.0 / 24 is three hours and 10.0 / 1440 ten minutes.
const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

// A started window with a fixed clock.
struct Started : MainWindowFixture
{
    Started()
    {
        // Set before Form_Load so that loading already sees the fixed time.
        window->setClock([] { return kNow; });
        // QVERIFY leaves the function it stands in by a return. Inside the lambda a failed load is
        // recorded as a test failure, but the constructor and then the test body still run on.
        [this] { QVERIFY(window->Form_Load()); }();
    }

    // The detector as read over the link: the link past its connect sequence and the instrument marked read.
    clsInstrument& Connect()
    {
        // Status, mode and communication flags together make the pages treat the instrument as
        // connected and read. The flag value -1 has all bits set.
        window->uclOstrel().setStatus(uclNvif::StatusReady);
        window->uclOstrel().setLinkMode(uclNvif::ModeCommand);
        clsInstrument& instrument = window->Detector().Current();
        instrument.setCommFlags(-1);
        instrument.setSerialNo(QStringLiteral("SN-0001"));
        instrument.setStationID(QStringLiteral("ST-7"));
        instrument.setUserID(QStringLiteral("USER-A"));
        const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
        const char* units[4] = {"%LEL", "VOL%", "ppm", "ppm"};
        const float scales[4] = {100, 25, 100, 500};
        // Decimal places by channel: they decide whether a value shows as "50" for CH4 or as
        // "50.0" for H2S, and the full scale in the caption follows the same setting.
        const qint16 points[4] = {0, 1, 1, 0};
        for (int g = 0; g < 4; ++g) {
            instrument.setGasName(g, QString::fromLatin1(names[g]));
            instrument.setGasUnit(g, QString::fromLatin1(units[g]));
            instrument.setGasFullScale(g, scales[g]);
            instrument.setGasPoint(g, points[g]);
            instrument.setGasEnabled(g, true);
            instrument.setWarning(g, 10);
            instrument.setAlarm(g, 20);
            instrument.setAutoCalib(g, 50);
            // Ten days old against the limit of 90 set below leaves 80 days, the due figure that
            // instrumentsConnected expects.
            instrument.setCalibDate(g, OleDate(kNow.value() - 10));
            instrument.setCalibBefore(g, 1);
            instrument.setCalibAfter(g, 2);
            // A missing date stands for no bump test yet, so the bump grid's date and due cells
            // stay empty until a test sets one.
            instrument.setBumpDates(g, OleDate::missingDay());
        }
        // Oxygen alarms on a falling concentration; its auto-calibration gas lies below the warning point.
        instrument.setAlarmO2(1);
        // These replace the 10, 20 and 50 that the loop gave channel 1. With those values left in
        // falling mode, the warning would lie below the alarm and the oxygen row would count as
        // out of order.
        instrument.setWarning(1, 19.5f);
        instrument.setAlarm(1, 18);
        instrument.setAutoCalib(1, 12);
        instrument.setCalLimit(90);
        instrument.setBumpLimit(30);
        // Comes after the values are set and takes the connection's id, which ties the record to
        // the link now in use. Tests that change the instrument afterwards do so before the page
        // is filled.
        window->Detector().ReadWhole(window->uclOstrel().ConnectionId());
        return instrument;
    }

    // Reads as many cells as the grid has columns, so comparing with a full list also checks the
    // column count.
    QStringList Row(const Grid* grid, int row) const
    {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(row, c);
        return cells;
    }
};

} // namespace

void tst_frmMainPages::instrumentsNotConnected()
{
    Started f;
    // A serial number left in the record must not show while nothing is connected; label 3 is
    // expected empty below.
    f.window->Detector().Current().setSerialNo(QStringLiteral("OLD"));
    f.window->cmdInst_Click(1);
    QCOMPARE(f.window->fraMenu[frmMain::PageInstruments]->title(), QStringLiteral("Instrument Information [No connected]"));
    for (int k : {3, 4, 5, 7, 9})
        QVERIFY(f.window->Instruments().lblInst[size_t(k)]->text().isEmpty());
    // isHidden() tells whether the label itself was hidden, and does not depend on the window
    // being on screen.
    for (int k : {6, 7, 8, 9})
        QVERIFY(f.window->Instruments().lblInst[size_t(k)]->isHidden());
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 0), (QStringList{"", "Calibration History", "Calibration History", "Calibration History", "Calibration History", "Calibration History"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 1), (QStringList{"Gas", "Calib.Date", "Before", "After", "A.Cal.", "Cal.Due(Days)"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 2), (QStringList{"CH4(100%LEL)", "", "-----", "-----", "-----", ""}));
    // The default caption gives oxygen a full scale of 40.0, while Connect() sets 25. The caption
    // therefore shows whether a row came from the defaults or from the instrument.
    QCOMPARE(f.Row(f.window->Instruments().vfgBump, 3), (QStringList{"OXY(40.0VOL%)", "", "-----", "-----", ""}));
    // The default CO caption has a space before the bracket. The caption built from a stored name
    // in instrumentsSampleData has none, so the two texts are not interchangeable.
    QCOMPARE(f.Row(f.window->Instruments().vfgInstSensor, 5), (QStringList{"CO (500ppm)", "-----", "-----", "-----", "-----"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgBump, 1), (QStringList{"Gas", "Bump Test Date", "Test Result", "Concentration", "Bump Test Due(Days)"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgInstSensor, 1), (QStringList{"Gas", "Warning", "Alarm", "STEL", "TWA"}));
    // The Download page's identity box is empty too.
    f.window->cmdInst_Click(0);
    QVERIFY(StatusLabel(*f.window, 5)->text().isEmpty());
}

void tst_frmMainPages::instrumentsConnected()
{
    Started f;
    clsInstrument& instrument = f.Connect();
    // Shown as five digits with leading zeros, 123 becoming "00123". The label is filled although
    // it stays hidden.
    instrument.setRomNumber(123);
    instrument.setSUM(QStringLiteral("A1B2"));
    instrument.setGasEnabled(2, false);
    f.window->cmdInst_Click(1);
    QCOMPARE(f.window->fraMenu[frmMain::PageInstruments]->title(), QStringLiteral("Instrument Information [Connected]"));
    QCOMPARE(f.window->Instruments().lblInst[3]->text(), QStringLiteral("SN-0001"));
    QCOMPARE(f.window->Instruments().lblInst[7]->text(), QStringLiteral("00123"));
    QVERIFY(f.window->Instruments().lblInst[7]->isHidden());
    // Formatted by the program's own routine, so the test does not depend on how a log date is
    // written.
    const QString day10 = modMain::FormatLogDate(OleDate(kNow.value() - 10));
    // The due cell is the limit less the age: 90 - 10 = 80. CH4 has no decimal places, so its
    // values show as whole numbers, whereas the oxygen row below shows one decimal.
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 2), (QStringList{"CH4(100%LEL)", day10, "1", "2", "50", "80"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 3), (QStringList{"OXY(25.0VOL%)", day10, "1.0", "2.0", "12.0", "80"}));
    // A disabled gas: dashes, due cells included, no due colour; its alarm points still show.
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 4), (QStringList{"H2S(100.0ppm)", "-----", "-----", "-----", "-----", "-----"}));
    QCOMPARE(f.window->Instruments().vfgInst->CellBackColor(4, 5), QColor());
    QCOMPARE(f.Row(f.window->Instruments().vfgBump, 4), (QStringList{"H2S(100.0ppm)", "-----", "-----", "-----", "-----"}));
    QCOMPARE(f.Row(f.window->Instruments().vfgInstSensor, 4), (QStringList{"H2S(100.0ppm)", "10.0", "20.0", "-----", "-----"}));
    // No bump test yet: its date and due cells stay empty.
    QCOMPARE(f.Row(f.window->Instruments().vfgBump, 2), (QStringList{"CH4(100%LEL)", "", "-----", "-----", ""}));
    f.window->cmdInst_Click(0);
    QCOMPARE(StatusLabel(*f.window, 6)->text(), QStringLiteral("ST-7"));
}

void tst_frmMainPages::dueCell_data()
{
    // The column types must match the QFETCH types in dueCell. String literals are stored as
    // QString by Qt Test, and an invalid QColor() stands for a cell with no colour of its own.
    QTest::addColumn<double>("daysAgo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Interval 90 days, due-soon margin 15.
    QTest::newRow("overdue") << 100.0 << "Now" << QColor(255, 0, 0);
    QTest::newRow("due soon") << 80.0 << "Remaining 10 Day" << QColor(255, 128, 0);
    QTest::newRow("not due") << 10.0 << "80" << QColor();
    // 90 - 80.54 leaves 9.46 days, shown as 9. Cutting the age down to 80 whole days first would
    // give 10, so this row guards the order of subtracting and rounding.
    QTest::newRow("80 days 13 hours") << 80.0 + 13.0 / 24 << "Remaining 9 Day" << QColor(255, 128, 0);
    // A date five days ahead adds to the interval: 90 + 5 = 95.
    QTest::newRow("in the future") << -5.0 << "95" << QColor();
    // Such a date counts as no date: the cell stays empty and uncoloured, although by age alone it
    // would be long overdue.
    QTest::newRow("before 2000") << kNow.value() - OleDate::fromParts(1999, 5, 1).value() << "" << QColor();
}

void tst_frmMainPages::dueCell()
{
    QFETCH(double, daysAgo);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    Started f;
    // Must be set before the page is filled, because the colour and the "Remaining" text are
    // chosen during the fill.
    f.app.LimitDays = 15;
    clsInstrument& instrument = f.Connect();
    instrument.setCalibDate(0, OleDate(kNow.value() - daysAgo));
    instrument.setBumpDates(1, OleDate(kNow.value() - daysAgo));
    // Connect() sets a bump limit of 30. Raising it to 90, the calibration limit, lets one
    // expected text and colour serve both grids.
    instrument.setBumpLimit(90);
    f.window->cmdInst_Click(1);
    // Channel 0 carries the calibration date and channel 1 the bump date, hence rows 2 and 3. The
    // due column is the last in both grids: 5 for calibration, 4 for bump tests.
    QCOMPARE(f.window->Instruments().vfgInst->TextMatrix(2, 5), text);
    QCOMPARE(f.window->Instruments().vfgInst->CellBackColor(2, 5), colour);
    QCOMPARE(f.window->Instruments().vfgBump->TextMatrix(3, 4), text);
    QCOMPARE(f.window->Instruments().vfgBump->CellBackColor(3, 4), colour);
}

void tst_frmMainPages::spanFailureRows()
{
    Started f;
    clsInstrument& instrument = f.Connect();
    // The three dates separate the conditions for a failure: channel 0 is selected and old,
    // channel 1 selected but fresh, channel 2 old but not selected. Only the first may be marked.
    instrument.setCalibDate(0, OleDate(kNow.value() - 3.0 / 24)); // selected, three hours old: failed
    instrument.setCalibDate(1, OleDate(kNow.value() - 10.0 / 1440)); // selected, ten minutes old
    instrument.setCalibDate(2, OleDate(kNow.value() - 3.0 / 24)); // not selected
    // The page as a running span calibration fills it.
    InstrumentsPage::SpanRun span;
    span.Running = true;
    span.Selected = {true, true, false, false, false};
    f.window->cmdInst_Click(1);
    // Fills the already open page again, this time with the span state; the click before it filled
    // the page without one.
    f.window->Instruments().ShowInstrumentInfo(instrument, InstrumentsPage::Mode::Connected, span);
    const QStringList failed = f.Row(f.window->Instruments().vfgInst, 2);
    // The stored before and after values, 1 and 2, give way to "0" and "FAIL", while the
    // auto-calibration value 50 stays.
    QCOMPARE(failed.mid(2, 3), (QStringList{"0", "FAIL", "50"}));
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(f.window->Instruments().vfgInst->CellBackColor(2, c), QColor(255, 0, 0));
    // Three hours after calibration almost the whole 90 days remain, so the due rule leaves the
    // cell uncoloured even in a failed row.
    QCOMPARE(f.window->Instruments().vfgInst->CellBackColor(2, 5), QColor()); // the due rule paints its own cell
    QCOMPARE(f.window->Instruments().vfgInst->TextMatrix(3, 3), QStringLiteral("2.0"));
    QCOMPARE(f.window->Instruments().vfgInst->TextMatrix(4, 3), QStringLiteral("2.0"));
    QCOMPARE(f.window->Instruments().vfgInst->CellBackColor(4, 1), QColor());
}

void tst_frmMainPages::instrumentsSampleData()
{
    Started f;
    // A stored log's instrument: gas 1 disabled.
    {
        // The inner block ends this database object's life before the window looks up the stored
        // log.
        platform::Db db(f.app.DatabasePath);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, SerialNo, Gas1Name, Gas1Unit, Gas1Full, Gas1Enable) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {7, QStringLiteral("STORED-1"), QStringLiteral("CO"), QStringLiteral("ppm"), 500.0f, false}));
    }
    // 7 is the SeqNo inserted above; it selects the stored instrument in place of the detector's
    // current one.
    f.window->ShowStoredInstrument(7);
    QCOMPARE(f.window->fraMenu[frmMain::PageInstruments]->title(), QStringLiteral("Instrument Information [Sample data]"));
    QCOMPARE(f.window->Instruments().lblInst[3]->text(), QStringLiteral("STORED-1"));
    // One column fewer than in the connected mode: the calibration grid drops its due column. The
    // bump grid keeps the due heading and leaves the cell below it empty.
    QCOMPARE(f.window->Instruments().vfgInst->Cols(), 5);
    // Every gas is written, disabled or not, and no due cell is filled.
    QCOMPARE(f.Row(f.window->Instruments().vfgInst, 2), (QStringList{"CO(500ppm)", "", "-----", "-----", "-----"}));
    QCOMPARE(f.window->Instruments().vfgBump->TextMatrix(1, 4), QStringLiteral("Bump Test Due(Days)"));
    QCOMPARE(f.window->Instruments().vfgBump->TextMatrix(2, 4), QString());
}

void tst_frmMainPages::optionNotRead()
{
    Started f;
    clsInstrument& instrument = f.window->Detector().Current();
    instrument.setIntervals(60);
    // Cleared after setting the interval, so a change flag found later can only come from opening
    // the page.
    instrument.ClearChangeFlags();
    f.window->cmdInst_Click(4);
    for (QLineEdit* box : f.window->Options().txtOption)
        QVERIFY(box->text().isEmpty());
    // The box shows 300 while the record holds 60. Filling the page must neither write the
    // displayed value back nor mark the interval as changed.
    QCOMPARE(f.window->Options().cmbInterval->currentText(), QStringLiteral("300"));
    QCOMPARE(instrument.Intervals(), qint16(60));
    QVERIFY(!instrument.Change_Interval());
    const Grid* grid = f.window->Options().vfgOption;
    const QString title = QStringLiteral("Warning and Alarm point");
    QCOMPARE(f.Row(grid, 0), (QStringList{"", title, title, title, title, ""}));
    QCOMPARE(f.Row(grid, 1), (QStringList{"Gas", "Warning", "Alarm", "STEL", "TWA", "Auto Cal."}));
    QCOMPARE(f.Row(grid, 2), (QStringList{"CH4(100%LEL)", "-----", "-----", "-----", "-----", "-----"}));
    for (QPushButton* button : f.window->Options().cmdOption)
        QVERIFY(!button->isEnabled());
    QVERIFY(f.window->Options().cmdOption[2]->isHidden());
    QVERIFY(f.window->Options().cmdOptionDisp[5]->isHidden());
}

void tst_frmMainPages::optionReadKeepsUnlistedInterval()
{
    Started f;
    clsInstrument& instrument = f.Connect();
    // The list has no entry for 120, so the box falls back to 300. The record must keep 120, or
    // merely opening the page would alter the instrument's setting.
    instrument.setIntervals(120);
    instrument.ClearChangeFlags();
    f.window->cmdInst_Click(4);
    QCOMPARE(f.window->Options().txtOption[0]->text(), QStringLiteral("SN-0001"));
    QCOMPARE(f.window->Options().cmbInterval->currentText(), QStringLiteral("300"));
    QCOMPARE(instrument.Intervals(), qint16(120));
    QVERIFY(!instrument.Change_Interval());
    // Once the instrument is read, the top heading over all five value columns is "Sensor", in
    // place of the title and the blank last cell checked in optionNotRead.
    QCOMPARE(f.Row(f.window->Options().vfgOption, 0).mid(1), QStringList(5, QStringLiteral("Sensor")));
    QCOMPARE(f.Row(f.window->Options().vfgOption, 3), (QStringList{"OXY(25.0VOL%)", "19.5", "18.0", "-----", "-----", "12.0"}));
    // The user's own choice is stored and marked.
    emit f.window->Options().cmbInterval->activated(6);
    QCOMPARE(instrument.Intervals(), qint16(600));
    QVERIFY(instrument.Change_Interval());
}

void tst_frmMainPages::alarmOrderMarks()
{
    Started f;
    clsInstrument& instrument = f.Connect();
    instrument.setWarning(0, 30); // above its alarm point
    instrument.setAutoCalib(3, 5); // below CO's warning point
    f.window->cmdInst_Click(4);
    Grid* grid = f.window->Options().vfgOption;
    // Warning 30 against alarm 20 breaks the order, and both cells of the pair turn red.
    QCOMPARE(grid->CellBackColor(2, 1), QColor(255, 0, 0));
    QCOMPARE(grid->CellBackColor(2, 2), QColor(255, 0, 0));
    // Oxygen has its warning, 19.5, above its alarm, 18, but that is the right order in the
    // falling mode set by Connect().
    QCOMPARE(grid->CellBackColor(3, 1), QColor());
    // The fill marks the order only; the marks routine adds the range check and clears what is mended.
    f.window->Options().MarkOptionErrors();
    QCOMPARE(grid->CellBackColor(5, 5), QColor(255, 0, 0));
    instrument.setWarning(0, 10);
    instrument.setAutoCalib(3, 50);
    f.window->Options().MarkOptionErrors();
    // Columns 3 and 4 are left out because STEL and TWA hold locked cells, which carry the lock
    // colour even when nothing is wrong.
    for (int c : {1, 2, 5})
        for (int r = 2; r <= 5; ++r)
            QCOMPARE(grid->CellBackColor(r, c), QColor());
}

void tst_frmMainPages::lockedCellsRefuseEdits_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    QTest::newRow("gas 1 STEL") << true << 2 << 3 << false;
    QTest::newRow("gas 2 TWA") << true << 3 << 4 << false;
    QTest::newRow("gas 3 STEL") << true << 4 << 3 << true;
    QTest::newRow("gas 1 warning") << true << 2 << 1 << true;
    // A heading cell refuses editing without being painted as locked; the colour check in
    // lockedCellsRefuseEdits leaves it out by testing for row 2 and up.
    QTest::newRow("heading row") << true << 1 << 1 << false;
    // The same cell as in the second row above, now without Connect(): it must stay locked when no
    // instrument has been read.
    QTest::newRow("gas 2 TWA, not read") << false << 3 << 4 << false;
}

void tst_frmMainPages::lockedCellsRefuseEdits()
{
    QFETCH(bool, read);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, editable);
    Started f;
    if (read)
        f.Connect();
    f.window->show();
    f.window->cmdInst_Click(4);
    Grid* grid = f.window->Options().vfgOption;
    // EditCell acts on the current cell, so row and column are chosen first.
    grid->setRow(row);
    grid->setCol(column);
    QCOMPARE(grid->EditCell(), editable);
    // Ends an edit that was opened, so the colour is compared with no editor left active.
    grid->CancelEditing();
    // The lock colour shows the lock; the default background the rest.
    QCOMPARE(grid->CellBackColor(row, column) == grid->BackColorFixed(), row >= 2 && !editable);
}

void tst_frmMainPages::checkAlarmOrder_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<float>("warning");
    QTest::addColumn<float>("alarm");
    QTest::addColumn<int>("alarmO2");
    QTest::addColumn<bool>("ok");
    // Equal points are in order; the rule is warning not above alarm, reversed for oxygen in
    // falling mode.
    QTest::newRow("equal") << 0 << 10.0f << 10.0f << 0 << true;
    QTest::newRow("warning above alarm") << 0 << 20.0f << 10.0f << 0 << false;
    QTest::newRow("oxygen falling") << 1 << 19.5f << 18.0f << 1 << true;
    QTest::newRow("oxygen falling, reversed") << 1 << 18.0f << 19.5f << 1 << false;
    QTest::newRow("oxygen rising") << 1 << 19.5f << 18.0f << 0 << false;
    // The mode value is 1 here too, but the reversal holds for channel 1 alone, so 19.5 over 18 is
    // an error on channel 2.
    QTest::newRow("falling mode on another channel") << 2 << 19.5f << 18.0f << 1 << false;
    // -101 marks a point that is not set, and a pair with such a point passes. Compared as plain
    // numbers, 20 above -101 would fail, so this row proves the exception.
    QTest::newRow("alarm not set") << 0 << 20.0f << -101.0f << 0 << true;
    QTest::newRow("warning not set") << 3 << -101.0f << 5.0f << 0 << true;
}

void tst_frmMainPages::checkAlarmOrder()
{
    QFETCH(int, channel);
    QFETCH(float, warning);
    QFETCH(float, alarm);
    QFETCH(int, alarmO2);
    QFETCH(bool, ok);
    Started f;
    // The check works on the current record alone, so this test needs neither Connect() nor an
    // open page.
    clsInstrument& instrument = f.window->Detector().Current();
    instrument.setWarning(channel, warning);
    instrument.setAlarm(channel, alarm);
    instrument.setAlarmO2(qint16(alarmO2));
    QCOMPARE(f.window->Options().CheckAlarmOrder(channel), ok);
}

void tst_frmMainPages::checkAutoCalRange_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("warning");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("ok");
    // Without a warning point a fixed lower limit applies, 25 for CO on channel 3, and the limit
    // itself is allowed. With a warning point set, that point becomes the limit, as in the rows
    // for 50.
    QTest::newRow("CO, no warning, 25") << 3 << "CO" << -101.0f << 25.0f << true;
    QTest::newRow("CO, no warning, 24.9") << 3 << "CO" << -101.0f << 24.9f << false;
    QTest::newRow("CO, warning 50, 50") << 3 << "CO" << 50.0f << 50.0f << true;
    QTest::newRow("CO, warning 50, 60") << 3 << "CO" << 50.0f << 60.0f << true;
    QTest::newRow("CO, warning 50, 40") << 3 << "CO" << 50.0f << 40.0f << false;
    // For OXY the limit is an upper one: 19.5 passes and 20.9 fails. A warning of 18 replaces the
    // fixed limit, so 19.5 then fails.
    QTest::newRow("OXY, no warning, 19.5") << 1 << "OXY" << -101.0f << 19.5f << true;
    QTest::newRow("OXY, no warning, 20.9") << 1 << "OXY" << -101.0f << 20.9f << false;
    QTest::newRow("OXY, warning 18, 18") << 1 << "OXY" << 18.0f << 18.0f << true;
    QTest::newRow("OXY, warning 18, 19.5") << 1 << "OXY" << 18.0f << 19.5f << false;
    // The direction follows the gas name and the fixed limit follows the channel: OXY on channel 2
    // is still checked from above, but against 10 instead of 19.5.
    QTest::newRow("OXY on channel 2: from above, limit 10") << 2 << "OXY" << -101.0f << 10.0f << true;
    QTest::newRow("OXY on channel 2, 10.5") << 2 << "OXY" << -101.0f << 10.5f << false;
    // An unset value passes although -101 lies below the warning point of 10.
    QTest::newRow("not set") << 0 << "CH4" << 10.0f << -101.0f << true;
}

void tst_frmMainPages::checkAutoCalRange()
{
    QFETCH(int, channel);
    QFETCH(QString, name);
    QFETCH(float, warning);
    QFETCH(float, value);
    QFETCH(bool, ok);
    Started f;
    clsInstrument& instrument = f.window->Detector().Current();
    // The name must be set because it decides whether the limit is a lower or an upper one.
    instrument.setGasName(channel, name);
    instrument.setWarning(channel, warning);
    QCOMPARE(f.window->Options().CheckAutoCalRange(channel, value), ok);
}

void tst_frmMainPages::calibrationTable()
{
    Started f;
    // Enabled without Connect(), so the tick in the "Use" cell can be checked while the instrument
    // still counts as not read.
    f.window->Detector().Current().setGasEnabled(0, true);
    f.window->cmdInst_Click(4);
    const Grid* grid = f.window->Options().vfgCal;
    QCOMPARE(f.Row(grid, 0), (QStringList{"Gas", "Use", "Auto Cal.", "Current Reading"}));
    // Not read: default captions, dashes, every "Use" and "Auto Cal." cell locked.
    QCOMPARE(f.Row(grid, 1), (QStringList{"CH4(100%LEL)", "", "-----", ""}));
    QCOMPARE(grid->CellChecked(1, 1), platform::GridCheck::Checked);
    for (int r = 1; r <= 4; ++r) {
        // Both grids use the option grid's fixed background as the lock colour, so the comparison
        // takes it from there.
        QCOMPARE(grid->CellBackColor(r, 1), f.window->Options().vfgOption->BackColorFixed());
        QCOMPARE(grid->CellBackColor(r, 2), f.window->Options().vfgOption->BackColorFixed());
    }

    // Read, gas 3 disabled: its "Use" cell is locked and unticked, its value still shown and open.
    clsInstrument& instrument = f.Connect();
    instrument.setGasEnabled(2, false);
    // The page is already open, so the fill is called directly to bring in the values that
    // Connect() and the line above have changed.
    f.window->Options().ShowSettings();
    QCOMPARE(f.Row(grid, 3), (QStringList{"H2S(100.0ppm)", "", "50.0", ""}));
    QCOMPARE(grid->CellChecked(3, 1), platform::GridCheck::Unchecked);
    QCOMPARE(grid->CellBackColor(3, 1), f.window->Options().vfgOption->BackColorFixed());
    QCOMPARE(grid->CellBackColor(3, 2), QColor());
    // Oxygen is enabled, so its "Use" cell is ticked and, with the instrument read, no longer
    // locked.
    QCOMPARE(grid->CellChecked(2, 1), platform::GridCheck::Checked);
    QCOMPARE(grid->CellBackColor(2, 1), QColor());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_frmMainPages)
#include "tst_frmMainPages.moc"
