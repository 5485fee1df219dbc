// The Calibration History page on a real database: both lists in their three modes with due colours and
// texts, empty tables, mode switching, the pop-up menu, deletion behind the password, and the selection.
#include "logger/core/DueRules.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/pagelogic/HistoryLists.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include "MainWindowFixture.h"

#include <QItemSelectionModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using HistoryLists::Kind;
using platform::Grid;

// Test tables hold their cells as QVariant, so addColumn and QFETCH can carry Kind and MsgResult
// only as registered meta-types.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(platform::MsgResult)
using Rows = QList<QStringList>;

// A slot ending in _data fills the table for the test of the same name, which then runs once per
// row. The tests share only the language and the default locale set in initTestCase; each builds
// its own Started, so rows, settings and message boxes don't carry over.
class tst_HistoryPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts are English literals, so the language is fixed before the first
        // window is built.
        platform::SetLanguage(platform::Language::English);
        // The lists are compared with day-first dates: 1 May 2024 must read 01/05/2024. The
        // default locale is fixed so that the result doesn't depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    // The default locale belongs to the whole process, so it is put back at the end.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void dueRulesOnWindowClock();
    void calibrationLists_data();
    void calibrationLists();
    void calibrationFullOption_data();
    void calibrationFullOption();
    void bumpLists_data();
    void bumpLists();
    void emptyTables_data();
    void emptyTables();
    void bumpSectionBackAfterRowAdded();
    void unreadableDatabase();
    void modeSwitch_data();
    void modeSwitch();
    void rightClick_data();
    void rightClick();
    void deleteCommand_data();
    void deleteCommand();
    void deleteMatches_data();
    void deleteMatches();
    void deleteFailure();
    void selectionKeptToOneRow_data();
    void selectionKeptToOneRow();
};

namespace {

// Noon, while most stored dates are midnights: the days left then end in .5 and show how the due
// text rounds. Calibrated 1 May with a 90-day limit is due 30 July 00:00, 44.5 days from here.
const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);
// Twenty dashes for a blank serial number and sixteen for a blank user ID, stored as ordinary
// text. The lists show them as they are, and the deletion has to match them.
const QString kSerialDashes(20, QLatin1Char('-'));
const QString kIdDashes(16, QLatin1Char('-'));
// Written in lower case because Colours() compares with QColor::name(), which gives #rrggbb in
// lower case.
const QString kRed = QStringLiteral("#ff0000");
const QString kOrange = QStringLiteral("#ff8000");
const QString kPink = QStringLiteral("#ff40e0");

// One gas of a stored row: name, enable, date (nullptr: NULL), readings (NaN: NULL), decimals.
struct Gas
{
    const char* name;
    // A gas that is not enabled shows dashes instead of its date, readings and due text, whatever
    // is stored for it.
    bool enable;
    const char* date;
    // For a calibration these are the Before, After and AutoCal readings; for a bump test v1 is
    // the result, v2 the concentration, and v3 is not stored.
    double v1, v2, v3;
    // Decimals shown for the readings: 50 reads "50" with 0 and "50.0" with 1.
    int point;
};
// Marks a reading to be stored as NULL. NaN is unequal even to itself, so it must be recognised
// with std::isnan and not with ==.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// One row of either history table. Store() decides by the kind whether the limit and the readings
// go to the calibration or the bump-test columns.
struct Detector
{
    QString serial, user, station;
    // The download time, stored in WriteDates; the lists put the newest first.
    const char* written;
    // Days a calibration or bump test stays good, counted from the gas's own date and not from the
    // download.
    int limit;
    // Index 0 to 3 becomes the column prefix Gas1 to Gas4.
    std::array<Gas, 4> gas;
};

// Turns the NaN mark into a null that still has the type double, so the bound value is NULL and
// not a number.
QVariant Real(double v)
{
    return std::isnan(v) ? QVariant(QMetaType::fromType<double>()) : QVariant(v);
}

// Inserts one row straight into the table, without the program's own download path. Column names
// and values grow side by side and are joined into one INSERT, so an addition to one list needs
// its partner at the same place in the other. A failed check here marks the test as failed but
// returns only from this function.
void Store(const QString& path, Kind kind, const Detector& d)
{
    platform::Db db(path);
    QVERIFY2(db.isOpen(), qPrintable(db.lastError()));
    const bool cal = kind == Kind::Calibration;
    // A table name can't be bound as a parameter, so it goes into the statement text; the row's
    // values are bound.
    const QString table = QString::fromLatin1(HistoryLists::TableName(kind));
    QStringList columns{"SeqNo", "SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
    // The next free sequence number; COALESCE makes it 1 in an empty table, where MAX gives NULL.
    // Storing the same detector twice therefore gives two separate rows.
    const QVariant seq = db.scalar(QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1").arg(table));
    QVariantList values{seq, d.serial, d.user, d.station, QString::fromLatin1(d.written), d.limit};
    for (int g = 0; g < 4; ++g) {
        const Gas& gas = d.gas[size_t(g)];
        const QString n = QString::number(g + 1);
        columns << "Gas" + n + "Name" << "Gas" + n + "Enable" << "Gas" + n + (cal ? "CalDate" : "BumpDate")
                << "Gas" + n + "Point";
        // Same order as the four columns just added: name, enable, date, decimals. A null date
        // pointer becomes a NULL of type string.
        values << QString::fromLatin1(gas.name) << gas.enable
               << (gas.date ? QVariant(QString::fromLatin1(gas.date)) : QVariant(QMetaType::fromType<QString>()))
               << gas.point;
        // The two tables differ here: three reading columns for a calibration, two for a bump
        // test.
        if (cal) {
            columns << "Gas" + n + "Before" << "Gas" + n + "After" << "Gas" + n + "AutoCal";
            values << Real(gas.v1) << Real(gas.v2) << Real(gas.v3);
        } else {
            columns << "Gas" + n + "Result" << "Gas" + n + "Concentration";
            values << Real(gas.v1) << Real(gas.v2);
        }
    }
    // One question mark per column, so the marks always fit the number of columns whichever kind
    // was built.
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    QVERIFY2(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')), values),
             qPrintable(db.lastError()));
}

// Three detectors, newest download first: the first not due, the second with an overdue gas (under other
// gas names), the third with only an old download and blank identities.
const Detector kCal1{"SN-1", "U1", "S1", "2024-06-10 09:00:00", 90,
                     {{{"CH4", true, "2024-05-01 00:00:00", 0, 50, 50, 0},
                       {"OXY", true, "2024-05-01 00:00:00", 0, 50, 50, 1},
                       {"H2S", true, "2024-05-01 00:00:00", 0, 50, 50, 1},
                       {"CO", true, "2024-05-01 00:00:00", 0, 50, 50, 0}}}};
// Its gases cover four cases. HC was due 31 March and is overdue; OXY is disabled; H2S is due 30
// June 10:00, 14.9 days ahead, so only a margin colours it; CO has the date 1900-01-01, which is
// shown as blank and not as overdue, with -101 and NULL readings that both show as dashes.
const Detector kCal2{"SN-2", "U2", "S2", "2024-06-01 08:00:00", 90,
                     {{{"HC", true, "2024-01-01 00:00:00", 3, 48, 50, 0},
                       {"OXY", false, "2024-01-01 00:00:00", 0, 50, 50, 1},
                       {"H2S", true, "2024-04-01 10:00:00", 0, 50, 50, 1},
                       {"CO", true, "1900-01-01 00:00:00", -101, kNull, -101, 0}}}};
// Its gases are due on 18 August, 63.5 days ahead, so even a 30-day margin leaves them uncoloured.
// Only the download of 2 January stands out, which the date list marks pink and which is not
// enough to enter the time-limit list.
const Detector kCal3{kSerialDashes, kIdDashes, "S3", "2024-01-02 07:00:00", 90,
                     {{{"CH4", true, "2024-05-20 00:00:00", 0, 50, 50, 0},
                       {"OXY", true, "2024-05-20 00:00:00", 0, 50, 50, 1},
                       {"H2S", true, "2024-05-20 00:00:00", 0, 50, 50, 1},
                       {"CO", true, "2024-05-20 00:00:00", 0, 50, 50, 0}}}};

// Two detectors with bump tests: one future-dated and one half-day case, and one due within 28.5 days.
const Detector kBump1{"BSN-1", "BU1", "BS1", "2024-06-12 10:00:00", 30,
                      {{{"CH4", true, "2024-06-20 00:00:00", 48, 50, 0, 0},
                        {"OXY", true, "2024-06-01 00:00:00", 48, 50, 0, 1},
                        {"H2S", false, "2024-06-01 00:00:00", 48, 50, 0, 1},
                        {"CO", true, nullptr, kNull, kNull, 0, 0}}}};
// Due 14 July 00:00, 28.5 days ahead, shown as 28, while OXY of kBump1 with 15.5 days shows as 16:
// halves go to the even number. With no margin nothing here is due, so the time-limit list leaves
// this detector out.
const Detector kBump2{"BSN-2", "BU2", "BS2", "2024-05-01 00:00:00", 30,
                      {{{"CH4", true, "2024-06-14 00:00:00", 48, 50, 0, 0},
                        {"OXY", true, "2024-06-14 00:00:00", 48, 50, 0, 1},
                        {"H2S", true, "2024-06-14 00:00:00", 48, 50, 0, 1},
                        {"CO", true, "2024-06-14 00:00:00", 48, 50, 0, 0}}}};

// A started window with a fixed clock on its own database.
struct Started : MainWindowFixture
{
    // limitDays is the margin in days before the due date in which a gas already counts as due
    // soon; 0 switches that off.
    explicit Started(int limitDays = 0)
    {
        // Set before Form_Load, so that whatever the loading asks of the clock already gets the
        // fixed time.
        window->setClock([] { return kNow; });
        // QVERIFY returns from the function it stands in. Inside this lambda a failed load is
        // recorded and the constructor still goes on to the two settings below.
        [this] { QVERIFY(window->Form_Load()); }();
        app.LimitDays = static_cast<qint16>(limitDays);
        // The tests enter "secret" and "SECRET" as well: the password is accepted whatever the
        // case of its letters.
        app.LoginPassword = QStringLiteral("Secret");
    }

    // On screen (offscreen), laid out at its design size and activated.
    void ShowWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void Add(Kind kind, const Detector& d) { Store(app.DatabasePath, kind, d); }

    // This and the next three accessors pick the calibration or bump-test widget by kind, so that
    // one test body can serve both lists.
    Grid* GridOf(Kind kind) const { return kind == Kind::Calibration ? window->History().vfgHistory : window->History().vfgBumpHistory; }
    // k is the mode: 0 time limit, 1 date, 2 full option.
    QRadioButton* Option(Kind kind, int k) const
    {
        return (kind == Kind::Calibration ? window->History().optHistory : window->History().optBumpHistory)[size_t(k)];
    }
    QPushButton* Print(Kind kind) const { return kind == Kind::Calibration ? window->History().cmdLastCal : window->History().cmdLastBump; }
    QMenu* Menu(Kind kind) const { return kind == Kind::Calibration ? window->History().mnuHistDels : window->History().mnuBumpHistDels; }

    // Chooses the mode with the window activated and refills the list.
    void Show(Kind kind, int mode)
    {
        // Needed first: until the window has been activated, choosing a mode does not build the
        // list.
        window->Form_Activate();
        // Checking a button that is already checked sends no signal, which is the case for mode 0
        // after start-up. That is why the list is also refilled by a direct call below.
        Option(kind, mode)->setChecked(true);
        if (kind == Kind::Calibration)
            window->History().ShowCalHistory();
        else
            window->History().ShowBumpHistory();
    }

    // Counts through a connection of its own, so it sees what is in the database and not what the
    // list shows. The default condition 1 is true for any row; values fill the question marks of
    // the condition in order.
    int Count(Kind kind, const QString& where = QStringLiteral("1"), const QVariantList& values = {}) const
    {
        platform::Db db(app.DatabasePath);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(HistoryLists::TableName(kind)), where), values).toInt();
    }

    // Answers the password dialog of the next deletion: the entry, Continue, and Cancel when it stays open.
    void AnswerPassword(const QString& entry)
    {
        // The delete command waits inside the dialog, so the answer has to be arranged before the
        // command is called. The timer fires once events are processed, which must first happen in
        // the dialog's own loop: processing events between this call and the command would find no
        // dialog and fail the check.
        QTimer::singleShot(0, window.get(), [this, entry] {
            auto* dialog = window->findChild<frmPassword*>();
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(entry);
            dialog->Continue();
            // A wrong or empty entry leaves the dialog open. Without this the command would never
            // return and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
    }
};

// The cells as text from column 0 on; row 0 is the header.
QStringList RowOf(const Grid* grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->Cols(); ++c)
        cells << grid->TextMatrix(row, c);
    return cells;
}

// Includes the header, so a comparison also checks the number of rows: a grid with one blank
// header row differs from a grid with no rows.
Rows AllRows(const Grid* grid)
{
    Rows rows;
    for (int r = 0; r < grid->Rows(); ++r)
        rows << RowOf(grid, r);
    return rows;
}

// Every coloured cell as "row,column=#rrggbb".
QStringList Colours(const Grid* grid)
{
    // Goes row by row, then by column, and the expected lists must be in that order too. The row
    // is the grid's, with the header as 0, and not the number in the "No." column.
    QStringList cells;
    for (int r = 0; r < grid->Rows(); ++r) {
        for (int c = 0; c < grid->Cols(); ++c) {
            const QColor colour = grid->CellBackColor(r, c);
            // A cell without a colour of its own gives an invalid QColor and is left out.
            if (colour.isValid())
                cells << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(colour.name());
        }
    }
    return cells;
}

// Splitting keeps empty parts: "||||OXY" starts with four empty cells, and a bar at the end adds
// an empty last cell.
QStringList Fields(const char* text)
{
    return QString::fromUtf8(text).split('|');
}

QStringList Blank(int columns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << QString();
    return cells;
}

} // namespace

void tst_HistoryPages::dueRulesOnWindowClock()
{
    // A margin of 30 days, changed to 0 further down on the same window.
    Started f(30);
    // 20 days left of a 90-day limit, within the 30-day margin.
    const OleDate date(kNow.value() - 70);
    // 70 of the 90 days are used up, so 20 are left; that is not overdue but inside the margin of
    // 30.
    QCOMPARE(modMain::GetDueState(date, 90, f.app.LimitDays, f.window->Now()), int(modMain::DueSoon));
    QCOMPARE(modMain::GetDueColor(date, 90, true, f.app.LimitDays, f.window->Now()), modMain::kDueOrange);
    QCOMPARE(modMain::GetDueText(date, 90, f.window->Now()), QStringLiteral("Remaining 20 Day"));
    // 70 days before 15 June is 6 April, written day first.
    QCOMPARE(modMain::FormatLogDate(date), QStringLiteral("06/04/2024 12:00:00"));

    // The clock is read at each call, and the margin as it stands.
    OleDate now = kNow;
    // The lambda refers to the local variable, so each assignment to it moves the window's time
    // without setting the clock again.
    f.window->setClock([&now] { return now; });
    // The date is now 91 days old, one day past the limit of 90: overdue, and the text says "Now"
    // instead of a negative count.
    now = OleDate(kNow.value() + 21);
    QCOMPARE(modMain::GetDueState(date, 90, f.app.LimitDays, f.window->Now()), int(modMain::DueOverdue));
    QCOMPARE(modMain::GetDueColor(date, 90, true, f.app.LimitDays, f.window->Now()), modMain::kDueRed);
    QCOMPARE(modMain::GetDueText(date, 90, f.window->Now()), QStringLiteral("Now"));
    now = kNow;
    // Back to 20 days left, but without a margin that is no longer due soon and has no colour.
    f.app.LimitDays = 0;
    QCOMPARE(modMain::GetDueState(date, 90, f.app.LimitDays, f.window->Now()), int(modMain::DueNot));
    QCOMPARE(modMain::GetDueColor(date, 90, true, f.app.LimitDays, f.window->Now()), modMain::kDueNoColour);
}

void tst_HistoryPages::calibrationLists_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("limitDays");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("colours");

    // The heading of the first gas is CH4 even in the list that holds only SN-2, whose first gas
    // is HC.
    const QStringList header = Fields("No.|SerialNo|UserID|StationID|CH4|OXY|H2S|CO|Last Download");
    const QStringList d1 = Fields("1|SN-1|U1|S1|01/05/2024|01/05/2024|01/05/2024|01/05/2024|10/06/2024 09:00:00");
    // Dashes for the disabled OXY, a blank for the CO that has only the 1900 date. H2S shows its
    // time because it isn't midnight; for midnight the date stands alone.
    const QStringList d2 = Fields("2|SN-2|U2|S2|01/01/2024|-----|01/04/2024 10:00:00||01/06/2024 08:00:00");
    const QStringList d3 = QStringList{"3", kSerialDashes, kIdDashes, "S3"} +
                           Fields("20/05/2024|20/05/2024|20/05/2024|20/05/2024|02/01/2024 07:00:00");
    // Only the second detector has a gas due; the third only an old download. Its "No." stays 2.
    QTest::newRow("time limit") << 0 << 0 << Rows{header, d2} << QStringList{"1,4=" + kRed};
    // The margin adds a colour but no row: H2S of SN-2 has 14.9 days left and turns orange, while
    // the nearest gas of the other two has 44.5.
    QTest::newRow("time limit, 30 days margin") << 0 << 30 << Rows{header, d2}
                                                << QStringList{"1,4=" + kRed, "1,6=" + kOrange};
    // The date list leaves nobody out, so SN-2 moves to grid row 2 and its overdue gas from "1,4"
    // to "2,4". Column 8 is the download.
    QTest::newRow("date") << 1 << 0 << Rows{header, d1, d2, d3} << QStringList{"2,4=" + kRed, "3,8=" + kPink};
    QTest::newRow("date, 30 days margin") << 1 << 30 << Rows{header, d1, d2, d3}
                                          << QStringList{"2,4=" + kRed, "2,6=" + kOrange, "3,8=" + kPink};
}

void tst_HistoryPages::calibrationLists()
{
    QFETCH(int, mode);
    QFETCH(int, limitDays);
    QFETCH(Rows, rows);
    QFETCH(QStringList, colours);
    Started f(limitDays);
    // Stored oldest first: the list orders by download.
    f.Add(Kind::Calibration, kCal3);
    // Together with the two calls around it this stores in the order 3, 1, 2, so neither storing
    // order nor its reverse gives the expected list.
    f.Add(Kind::Calibration, kCal1);
    f.Add(Kind::Calibration, kCal2);
    f.Show(Kind::Calibration, mode);

    const Grid* grid = f.window->History().vfgHistory;
    QCOMPARE(AllRows(grid), rows);
    // Compares the whole set of coloured cells, so a colour too many fails as well as one missing.
    QCOMPARE(Colours(grid), colours);
    // The last row written is current, on its last column.
    QCOMPARE(grid->Row(), rows.size() - 1);
    QCOMPARE(grid->Col(), 8);
    QCOMPARE(grid->Selection(), Grid::SelectionMode::ByRow);
    QCOMPARE(grid->Highlight(), Grid::HighLight::Always);
    // No row starts highlighted, so every due colour shows.
    QVERIFY(!grid->View()->selectionModel()->hasSelection());
    // A list with rows is filled without a message.
    QVERIFY(f.boxes.isEmpty());
}

void tst_HistoryPages::calibrationFullOption_data()
{
    QTest::addColumn<int>("limitDays");
    QTest::addColumn<QStringList>("colours");
    // Each detector takes five rows here, four gases and an empty one, so SN-2 starts at row 6
    // after the header. The old download of the third detector leaves no colour, as this mode has
    // no download column.
    QTest::newRow("no margin") << 0 << QStringList{"6,8=" + kRed};
    // Row 8 is H2S, the third gas of SN-2, with 14.9 days left.
    QTest::newRow("30 days margin") << 30 << QStringList{"6,8=" + kRed, "8,8=" + kOrange};
}

void tst_HistoryPages::calibrationFullOption()
{
    QFETCH(int, limitDays);
    QFETCH(QStringList, colours);
    Started f(limitDays);
    f.Add(Kind::Calibration, kCal3);
    f.Add(Kind::Calibration, kCal1);
    f.Add(Kind::Calibration, kCal2);
    f.Show(Kind::Calibration, 2);

    const Grid* grid = f.window->History().vfgHistory;
    // The header and three blocks of five rows: 1 + 3 * 5.
    QCOMPARE(grid->Rows(), 16);
    QCOMPARE(RowOf(grid, 0), Fields("No.|SerialNo|UserID|StationID|Gas|Before|After|A.Cal.|Cal.Due(Days)"));
    // 44.5 days left rounds to the even 44.
    QCOMPARE(RowOf(grid, 1), Fields("1|SN-1|U1|S1|CH4|0|50|50|Remaining 44 Day"));
    // The number and identity stand only in the first row of a detector's block. One decimal is
    // set for OXY, hence 50.0.
    QCOMPARE(RowOf(grid, 2), Fields("||||OXY|0.0|50.0|50.0|Remaining 44 Day"));
    QCOMPARE(RowOf(grid, 6), Fields("2|SN-2|U2|S2|HC|3|48|50|Now"));
    // A disabled gas has dashes in the due column too, while the enabled CO without a real
    // calibration, two rows on, has dashes for the readings and a blank due text.
    QCOMPARE(RowOf(grid, 7), Fields("||||OXY|-----|-----|-----|-----"));
    QCOMPARE(RowOf(grid, 8), Fields("||||H2S|0.0|50.0|50.0|Remaining 15 Day"));
    QCOMPARE(RowOf(grid, 9), Fields("||||CO|-----|-----|-----|"));
    // 63.5 days left rounds up to the even 64.
    QCOMPARE(RowOf(grid, 11), (QStringList{"3", kSerialDashes, kIdDashes, "S3"} + Fields("CH4|0|50|50|Remaining 64 Day")));
    for (int row : {5, 10, 15})
        QCOMPARE(RowOf(grid, row), Blank(9));
    QCOMPARE(Colours(grid), colours);
    // The last gas row is current, not the empty row 15 after it.
    QCOMPARE(grid->Row(), 14);
    QCOMPARE(grid->Col(), 8);
    // This mode selects freely and never highlights, where the other two select by row and always
    // highlight.
    QCOMPARE(grid->Selection(), Grid::SelectionMode::Free);
    QCOMPARE(grid->Highlight(), Grid::HighLight::Never);
}

void tst_HistoryPages::bumpLists_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("limitDays");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("currentCol");

    const QStringList header = Fields("No.|SerialNo|UserID|StationID|CH4|OXY|H2S|CO|Last Download");
    // CH4 carries a date five days ahead of the clock. H2S is disabled and shows dashes; CO has no
    // date at all and stays blank.
    const QStringList b1 = Fields("1|BSN-1|BU1|BS1|20/06/2024|01/06/2024|-----||12/06/2024 10:00:00");
    const QStringList b2 = Fields("2|BSN-2|BU2|BS2|14/06/2024|14/06/2024|14/06/2024|14/06/2024|01/05/2024");
    // A test dated in the future counts as due, so CH4 of BSN-1 is red and brings its detector
    // into this list. BSN-2 has nothing due and is missing.
    QTest::newRow("time limit") << 0 << 0 << Rows{header, b1} << QStringList{"1,4=" + kRed} << 1 << 8;
    // Inside the 30 days are OXY of BSN-1 with 15.5 days left and all four gases of BSN-2 with
    // 28.5. The disabled and the undated gas get no colour.
    QTest::newRow("date, 30 days margin")
        << 1 << 30 << Rows{header, b1, b2}
        << QStringList{"1,4=" + kRed, "1,5=" + kOrange, "2,4=" + kOrange, "2,5=" + kOrange, "2,6=" + kOrange,
                       "2,7=" + kOrange}
        << 2 << 8;
    // Two detectors: the header, rows 1 to 4 and 6 to 9, rows 5 and 10 empty; the last gas row is current.
    const Rows full{Fields("No.|SerialNo|UserID|StationID|Gas|Test Result|Concentration|Bump Test Due(Days)"),
                    Fields("1|BSN-1|BU1|BS1|CH4|48|50|Now"),
                    Fields("||||OXY|48.0|50.0|Remaining 16 Day"),
                    Fields("||||H2S|-----|-----|-----"),
                    Fields("||||CO|-----|-----|"),
                    Blank(8),
                    Fields("2|BSN-2|BU2|BS2|CH4|48|50|Remaining 28 Day"),
                    Fields("||||OXY|48.0|50.0|Remaining 28 Day"),
                    Fields("||||H2S|48.0|50.0|Remaining 28 Day"),
                    Fields("||||CO|48|50|Remaining 28 Day"),
                    Blank(8)};
    // Eight columns, as a bump test has no A.Cal. reading, so the due text is in column 7. The
    // last gas row is 9, before the empty row 10.
    QTest::newRow("full option") << 2 << 0 << full << QStringList{"1,7=" + kRed} << 9 << 7;
}

void tst_HistoryPages::bumpLists()
{
    QFETCH(int, mode);
    QFETCH(int, limitDays);
    QFETCH(Rows, rows);
    QFETCH(QStringList, colours);
    QFETCH(int, currentRow);
    QFETCH(int, currentCol);
    Started f(limitDays);
    // The older download is stored first and still has to come second in the list.
    f.Add(Kind::Bump, kBump2);
    f.Add(Kind::Bump, kBump1);
    f.Show(Kind::Bump, mode);

    const Grid* grid = f.window->History().vfgBumpHistory;
    QCOMPARE(AllRows(grid), rows);
    QCOMPARE(Colours(grid), colours);
    QCOMPARE(grid->Row(), currentRow);
    QCOMPARE(grid->Col(), currentCol);
    QVERIFY(!grid->View()->selectionModel()->hasSelection());
    QVERIFY(!f.window->History().BumpHistoryEmpty());
}

void tst_HistoryPages::emptyTables_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("calibrationHeader");
    QTest::addColumn<QStringList>("bumpHeader");
    // With an empty table the two list modes leave even the headings blank; full option has fixed
    // headings and shows them.
    QTest::newRow("time limit") << 0 << Blank(9) << Blank(9);
    QTest::newRow("date") << 1 << Blank(9) << Blank(9);
    QTest::newRow("full option") << 2 << Fields("No.|SerialNo|UserID|StationID|Gas|Before|After|A.Cal.|Cal.Due(Days)")
                                 << Fields("No.|SerialNo|UserID|StationID|Gas|Test Result|Concentration|Bump Test Due(Days)");
}

void tst_HistoryPages::emptyTables()
{
    QFETCH(int, mode);
    QFETCH(QStringList, calibrationHeader);
    QFETCH(QStringList, bumpHeader);
    Started f;
    f.ShowWindow();
    // Both lists are put in the same mode before the page is opened, so one command fills them
    // both.
    f.window->History().optHistory[size_t(mode)]->setChecked(true);
    f.window->History().optBumpHistory[size_t(mode)]->setChecked(true);
    // Drops whatever the start and the mode changes put up, so that only the boxes of opening the
    // page are counted.
    f.boxes.clear();
    f.window->cmdInst_Click(3);

    // One box, for the calibration list only.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("Calibration data not found."));
    QCOMPARE(f.boxes[0].title, QStringLiteral("Data not found"));
    QCOMPARE(f.boxes[0].icon, platform::MsgIcon::Critical);
    QCOMPARE(f.boxes[0].buttons, platform::MsgButtons::Ok);
    QCOMPARE(AllRows(f.window->History().vfgHistory), Rows{calibrationHeader});
    QCOMPARE(AllRows(f.window->History().vfgBumpHistory), Rows{bumpHeader});
    // Without bump tests the calibration section takes the page.
    QVERIFY(f.window->History().BumpHistoryEmpty());
    // isHidden tells whether the frame itself was hidden; isVisible would also be false just
    // because a parent isn't shown.
    QVERIFY(f.window->History().fraMenu42->isHidden());
    QVERIFY(f.window->History().fraMenu41->height() > f.window->fraMenu[frmMain::PageHistory]->height() * 3 / 4);
}

void tst_HistoryPages::bumpSectionBackAfterRowAdded()
{
    Started f;
    f.ShowWindow();
    f.window->cmdInst_Click(3);
    // With no bump test stored the section starts out hidden, so its return below is a real
    // change.
    QVERIFY(f.window->History().fraMenu42->isHidden());

    // A later download stores a bump test: the next refill shows the section again.
    f.Add(Kind::Bump, kBump1);
    f.window->cmdInst_Click(3);
    QVERIFY(!f.window->History().BumpHistoryEmpty());
    QVERIFY(!f.window->History().fraMenu42->isHidden());
    // The header and one row. The list is still in the time-limit mode of start-up, and kBump1 is
    // in it because of its future-dated CH4.
    QCOMPARE(f.window->History().vfgBumpHistory->Rows(), 2);
    QVERIFY(f.window->History().fraMenu41->height() < f.window->fraMenu[frmMain::PageHistory]->height() * 3 / 4);

    // Deleting the last one hides it at once.
    f.window->History().vfgBumpHistory->setRow(1);
    f.AnswerPassword(QStringLiteral("SECRET"));
    f.window->History().mnuBumpHistDel_Click();
    QCOMPARE(f.Count(Kind::Bump), 0);
    QVERIFY(f.window->History().BumpHistoryEmpty());
    QVERIFY(f.window->History().fraMenu42->isHidden());
}

void tst_HistoryPages::unreadableDatabase()
{
    Started f;
    f.Add(Kind::Calibration, kCal1);
    // Fills the list first, so that there is something for the failed refill to clear.
    f.Show(Kind::Calibration, 1);
    f.app.DatabasePath = f.Path(QStringLiteral("missing/Nivora.mdb"));
    f.boxes.clear();
    f.window->History().ShowCalHistory();

    // The reason is shown, never the "not found" of an empty table; the list is left empty.
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY2(f.boxes[0].text.startsWith(QStringLiteral("The history list could not be read.\r\n")), qPrintable(f.boxes[0].text));
    // The fixed first line with its line break is 37 characters long, so more than 40 means that a
    // reason follows it.
    QVERIFY(f.boxes[0].text.size() > 40);
    QCOMPARE(f.boxes[0].title, QStringLiteral("Last Calibration"));
    QCOMPARE(f.boxes[0].icon, platform::MsgIcon::Critical);
    // One blank header row remains, with the nine columns of the list.
    QCOMPARE(AllRows(f.window->History().vfgHistory), Rows{Blank(9)});
}

void tst_HistoryPages::modeSwitch_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("header4"); // header of column 4 after the rebuild
    QTest::addColumn<bool>("printEnabled");
    for (Kind kind : {Kind::Calibration, Kind::Bump}) {
        const char* name = kind == Kind::Calibration ? "calibration" : "bump";
        QTest::addRow("%s time limit", name) << kind << 0 << "CH4" << true;
        QTest::addRow("%s date", name) << kind << 1 << "CH4" << true;
        // Printing is off in full option only.
        QTest::addRow("%s full option", name) << kind << 2 << "Gas" << false;
    }
}

void tst_HistoryPages::modeSwitch()
{
    QFETCH(Kind, kind);
    QFETCH(int, mode);
    QFETCH(QString, header4);
    QFETCH(bool, printEnabled);
    Started f;
    f.Add(kind, kind == Kind::Calibration ? kCal1 : kBump1);
    Grid* grid = f.GridOf(kind);
    // At start-up mode 0 is chosen and both prints are enabled; the lists are not built.
    QVERIFY(f.Option(kind, 0)->isChecked());
    QVERIFY(f.Print(kind)->isEnabled());

    // Before the first activation a mode switch only sets the print button.
    f.Option(kind, (mode + 1) % 3)->setChecked(true);
    // The detour over the next mode makes sure the wanted button really changes. For mode 0, which
    // is checked at start-up, it goes to 1 and back; setting 0 alone would send no signal.
    f.Option(kind, mode)->setChecked(true);
    // No list was built, not even a header, though the print button below already follows the
    // mode.
    QCOMPARE(grid->Rows(), 0);
    QCOMPARE(f.Print(kind)->isEnabled(), printEnabled);

    f.window->Form_Activate();
    f.Option(kind, (mode + 1) % 3)->setChecked(true);
    f.Option(kind, mode)->setChecked(true);
    // With kCal1 nothing is due, so its time-limit list has no detector; the heading is still
    // filled because the table isn't empty.
    QCOMPARE(grid->TextMatrix(0, 4), header4);
    QCOMPARE(grid->Cols(), mode == 2 && kind == Kind::Bump ? 8 : 9);
    QCOMPARE(f.Print(kind)->isEnabled(), printEnabled);
}

void tst_HistoryPages::rightClick_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("menu");
    for (Kind kind : {Kind::Calibration, Kind::Bump}) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            for (int mode : {0, 1, 2}) {
                // Only the right button opens the menu, and not in full option, where a row is one
                // gas and not a whole detector.
                QTest::addRow("%s, button %d, mode %d", kind == Kind::Calibration ? "calibration" : "bump", int(button), mode)
                    << kind << button << mode << (button == Qt::RightButton && mode != 2);
            }
        }
    }
}

void tst_HistoryPages::rightClick()
{
    QFETCH(Kind, kind);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, mode);
    QFETCH(bool, menu);
    Started f;
    // Two detectors listed in every mode.
    f.Add(kind, kind == Kind::Calibration ? kCal2 : kBump1);
    // The same detector again gets a sequence number of its own and is listed as a second one.
    // kCal2 and kBump1 both have a gas due, so the time-limit list shows them too.
    f.Add(kind, kind == Kind::Calibration ? kCal2 : kBump1);
    f.ShowWindow();
    f.window->cmdInst_Click(3);
    f.Option(kind, mode)->setChecked(true);
    Grid* grid = f.GridOf(kind);
    // The refill leaves the last row current, so the press on row 1 below has to move it.
    QCOMPARE(grid->Row(), mode == 2 ? 9 : 2);

    // A press on the first detector's serial number: that row is current when the menu opens.
    int rowAtMenu = -1;
    // Read while the menu is about to show, because its commands act on the current row: the row
    // must have moved before the menu opens, not after. It stays -1 if the menu never opens.
    connect(f.Menu(kind), &QMenu::aboutToShow, this, [&rowAtMenu, grid] { rowAtMenu = grid->Row(); });
    QTableView* view = grid->View();
    // The position is taken from the cell's rectangle in the viewport's coordinates, so it holds
    // whatever the column widths.
    QTest::mousePress(view->viewport(), button, {}, view->visualRect(grid->Model()->index(1, 1)).center());
    QCOMPARE(f.Menu(kind)->isVisible(), menu);
    QCOMPARE(rowAtMenu, menu ? 1 : -1);
    f.Menu(kind)->hide();
}

void tst_HistoryPages::deleteCommand_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<platform::MsgResult>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    for (Kind kind : {Kind::Calibration, Kind::Bump}) {
        const char* name = kind == Kind::Calibration ? "calibration" : "bump";
        // The answer would be Yes, so a row that survives shows that the question was never
        // reached and not that it was refused.
        QTest::addRow("%s, wrong password", name) << kind << "wrong" << platform::MsgResult::Yes << false << false;
        QTest::addRow("%s, no password", name) << kind << "" << platform::MsgResult::Yes << false << false;
        QTest::addRow("%s, No", name) << kind << "secret" << platform::MsgResult::No << true << false;
        QTest::addRow("%s, Yes", name) << kind << "SECRET" << platform::MsgResult::Yes << true << true;
    }
}

void tst_HistoryPages::deleteCommand()
{
    QFETCH(Kind, kind);
    QFETCH(QString, password);
    QFETCH(platform::MsgResult, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    const bool cal = kind == Kind::Calibration;
    Started f;
    f.Add(kind, cal ? kCal1 : kBump1);
    f.Add(kind, cal ? kCal2 : kBump2);
    // The date list shows all detectors, due or not, so both rows are there to choose from.
    f.Show(kind, 1);
    Grid* grid = f.GridOf(kind);
    // The calibration case deletes row 1 while the refill left row 2 current; the bump-test case
    // deletes row 2 itself.
    const int row = cal ? 1 : 2; // another row than the refill left current, and that row
    // Taken from the grid, so the check follows the row that the user would see.
    const QString serial = grid->TextMatrix(row, 1);
    grid->setRow(row);
    // An opening from before must not count: the rows with a wrong or empty password still have to
    // end without a deletion.
    f.session.OpenPasswordGate(); // closed before the dialog
    f.answer = answer;
    f.boxes.clear();
    f.AnswerPassword(password);
    if (cal)
        f.window->History().mnuHistDel_Click();
    else
        f.window->History().mnuBumpHistDel_Click();

    // Searched by its Yes and No buttons and not by position, since other boxes may stand before
    // it.
    const auto confirmation = std::find_if(f.boxes.cbegin(), f.boxes.cend(), [](const platform::MsgRequest& r) {
        return r.buttons == platform::MsgButtons::YesNo;
    });
    QCOMPARE(confirmation != f.boxes.cend(), asked);
    if (asked) {
        QCOMPARE(confirmation->text, (cal ? QStringLiteral("Delete History : SerialNo=") : QStringLiteral("Delete Bump History : SerialNo=")) + serial);
        QCOMPARE(confirmation->title, cal ? QStringLiteral("Delete History") : QStringLiteral("Delete Bump History"));
        QCOMPARE(confirmation->icon, platform::MsgIcon::Information);
    }
    // Checked for this serial number and then for the whole table: the right row goes, and no
    // other.
    QCOMPARE(f.Count(kind, QStringLiteral("SerialNo = ?"), {serial}), deleted ? 0 : 1);
    QCOMPARE(f.Count(kind), deleted ? 1 : 2);
    // The list is rebuilt without the detector.
    QCOMPARE(grid->Rows(), deleted ? 2 : 3);
    QCOMPARE(grid->TextMatrix(1, 1) == serial || grid->TextMatrix(2, 1) == serial, !deleted);
}

void tst_HistoryPages::deleteMatches_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("stations");
    QTest::addColumn<bool>("emptyCells"); // the grid's cells emptied before the deletion
    // The dashes are matched like any other stored text.
    QTest::newRow("blank identities by their dashes") << kSerialDashes << kIdDashes << QStringList{"S3"} << false;
    QTest::newRow("empty cells match the dashes") << kSerialDashes << kIdDashes << QStringList{"S3"} << true;
    // An apostrophe would end a text literal early if the identity were put into the SQL
    // unescaped.
    QTest::newRow("apostrophes") << "O'Brien-7" << "it's me" << QStringList{"S'1"} << false;
    // The station takes no part in the match: rows with the same serial number and user are
    // deleted together.
    QTest::newRow("two stations both go") << "SN-9" << "U9" << QStringList{"S1", "S2"} << false;
}

void tst_HistoryPages::deleteMatches()
{
    QFETCH(QString, serial);
    QFETCH(QString, user);
    QFETCH(QStringList, stations);
    QFETCH(bool, emptyCells);
    Started f;
    // Neighbours that share one of the two identifiers stay.
    Detector sameSerial = kCal1;
    // This neighbour has the serial number but user U1, the next one the user but serial number
    // SN-1. A deletion that looked at one identifier alone would take one of them too.
    sameSerial.serial = serial;
    f.Add(Kind::Calibration, sameSerial);
    Detector sameUser = kCal1;
    sameUser.user = user;
    f.Add(Kind::Calibration, sameUser);
    for (const QString& station : stations) {
        Detector d = kCal2;
        d.serial = serial;
        d.user = user;
        d.station = station;
        // Later than the neighbours' 10 June, which puts the detector in row 1.
        d.written = "2024-06-14 00:00:00"; // listed first
        f.Add(Kind::Calibration, d);
    }
    f.Show(Kind::Calibration, 1);
    Grid* grid = f.window->History().vfgHistory;
    QCOMPARE(grid->TextMatrix(1, 1), serial);
    grid->setRow(1);
    if (emptyCells) {
        // The cells are emptied in the grid only, the database keeps the dashes. An empty cell and
        // one with nothing but spaces must both still find the row.
        grid->setTextMatrix(1, 1, QString());
        grid->setTextMatrix(1, 2, QStringLiteral("   "));
    }
    f.AnswerPassword(QStringLiteral("secret"));
    f.window->History().mnuHistDel_Click();

    QCOMPARE(f.Count(Kind::Calibration, QStringLiteral("SerialNo = ? AND UserID = ?"), {serial, user}), 0);
    // The two neighbours are left, however many stations went.
    QCOMPARE(f.Count(Kind::Calibration), 2);
    QCOMPARE(grid->Rows(), 3);
}

void tst_HistoryPages::deleteFailure()
{
    Started f;
    f.Add(Kind::Calibration, kCal1);
    f.Show(Kind::Calibration, 1);
    f.window->History().vfgHistory->setRow(1);
    {
        // A connection of its own, closed at the end of the block before the command runs.
        platform::Db db(f.app.DatabasePath);
        QVERIFY(db.exec(QStringLiteral("DROP TABLE cLatestHist")));
    }
    f.boxes.clear();
    f.AnswerPassword(QStringLiteral("secret"));
    f.window->History().mnuHistDel_Click();

    // The confirmation, the failed deletion with its reason, then the rebuild that cannot read the table.
    QCOMPARE(f.boxes.size(), 3);
    QVERIFY2(f.boxes[1].text.startsWith(QStringLiteral("The history could not be deleted.\r\n")), qPrintable(f.boxes[1].text));
    // The reason names the missing table, so the database's own error reaches the user.
    QVERIFY(f.boxes[1].text.contains(QStringLiteral("cLatestHist")));
    QCOMPARE(f.boxes[1].title, QStringLiteral("Delete History"));
    QCOMPARE(f.boxes[1].icon, platform::MsgIcon::Critical);
    QVERIFY(f.boxes[2].text.startsWith(QStringLiteral("The history list could not be read.")));
}

void tst_HistoryPages::selectionKeptToOneRow_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("mode");
    // The end of the selection expected after asking for rows 2 to 5.
    QTest::addColumn<int>("rowSel");
    // The calibration list pulls the end back to the current row, 2, in full option as well, where
    // the grid would otherwise select freely.
    QTest::newRow("calibration, date") << Kind::Calibration << 1 << 2;
    QTest::newRow("calibration, full option") << Kind::Calibration << 2 << 2;
    // The bump-test list keeps what the user selects; its commands act on the current row.
    QTest::newRow("bump, date") << Kind::Bump << 1 << 5;
}

void tst_HistoryPages::selectionKeptToOneRow()
{
    QFETCH(Kind, kind);
    QFETCH(int, mode);
    QFETCH(int, rowSel);
    Started f;
    // Six rows, so that row 5 exists even in the date list, which has one row per detector.
    for (int i = 0; i < 6; ++i)
        f.Add(kind, kind == Kind::Calibration ? kCal1 : kBump2);
    f.Show(kind, mode);
    Grid* grid = f.GridOf(kind);
    // The current row comes first, as the start of the selection; setting the other end then
    // stretches it to row 5.
    grid->setRow(2);
    grid->setRowSel(5);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->RowSel(), rowSel);
}

// Supplies main() with the application object that widgets need. The class is declared in this
// source file, so its generated moc code has to be included below, after the declaration.
QTEST_MAIN(tst_HistoryPages)
#include "tst_HistoryPages.moc"
