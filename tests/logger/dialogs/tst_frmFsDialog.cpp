// Factory-settings dialog: edit validation, the key filter of the manufacture number, and the copy back
// of changed items only.
#include "tests/common/TypedValueCases.h"

#include "instrument/clsInstrument.h"
#include "logger/core/SettingsFile.h"
#include "logger/dialogs/frmFsDialog.h"
#include "logger/core/modMain.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

using platform::Grid;
using platform::GridCheck;
using ValueMap = QMap<QString, QString>;

// Each test drives a real, shown dialog through a Fixture, which holds its own instrument, so no
// edit leaks from one test into the next. Edits go either straight into the grid's editor or key
// by key, the latter also passing the key filter. Results are read in three places: the grid cell,
// the dialog's edit copy with its change flags, and the caller's instrument after OK. Grid rows
// are addressed by number throughout, so inserting a row in the dialog shifts the numbers in every
// table here.
class tst_frmFsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Captions and list choices are compared as English text, and copyBack also enters choices
        // by their English names.
        modMain::UseLoggerStringTable();
        platform::SetLanguage(platform::Language::English);
    }
    void gridShowsTheInstrument();
    void validation_data();
    void validation();
    void manufactureNumberKeys();
    // Fills the "row" column that typedWholes fetches: an index into TypedWholeCases(), or a
    // negative number for a run under another locale.
    void typedWholes_data() { TypedWholeRows(); }
    void typedWholes();
    void refusalsNameTheirOwnTexts();
    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }
    void copyBack_data();
    void copyBack();
    void calLimitDisplayThroughSettingsFile_data();
    void calLimitDisplayThroughSettingsFile();
};

namespace {

// The starting point of nearly all tests. The values 5 and 7, which are outside their lists, show
// as empty cells and must survive an OK without edits.
clsInstrument Sample()
{
    clsInstrument i;
    i.setDummySerial(QStringLiteral("ABC"));
    i.setAlarmMode(1);
    i.setLogOverWrite(5); // outside its list
    i.setCalLimit(30);
    i.setDispCalLimit(-1);
    i.setCalCheck(7);     // outside its list
    i.setSpecType(QStringLiteral("1"));
    i.setAlarmO2(0);
    i.setLcdBackLight(10);
    i.setAutoZero(1);
    i.setDemandZero(0);
    i.setUserPassword(1);
    // The user ID and the warning level have no row in the dialog. They are set so that copyBack
    // notices if the copy back touches more than the edited items.
    i.setUserID(QStringLiteral("USER"));
    i.setWarning(0, 10.0f);
    // Must come after the last setter, so that a flag found later was raised by the dialog and not
    // by this setup.
    i.ClearChangeFlags();
    return i;
}

// Turns the instrument into one map, so a single comparison covers changed and unchanged items
// alike. The keys must match those in copyBack_data: a misspelt one would be added to the expected
// map and fail the row.
QMap<QString, QString> Values(const clsInstrument& i)
{
    return {{"DummySerial", i.DummySerial()},
            {"AlarmMode", QString::number(i.AlarmMode())},
            {"LogOverWrite", QString::number(i.LogOverWrite())},
            {"CalLimit", QString::number(i.CalLimit())},
            {"DispCalLimit", QString::number(i.DispCalLimit())},
            {"CalCheck", QString::number(i.CalCheck())},
            {"SpecType", i.SpecType()},
            {"AlarmO2", QString::number(i.AlarmO2())},
            {"LcdBackLight", QString::number(i.LcdBackLight())},
            {"AutoZero", QString::number(i.AutoZero())},
            {"DemandZero", QString::number(i.DemandZero())},
            {"UserPassword", QString::number(i.UserPassword())},
            {"UserID", i.UserID()},
            {"Warning0", QString::number(double(i.Warning(0)))}};
}

// Names come out in the order of the table below, then the gases, whatever the order of the edits.
// Expected lists must follow it, so a limit of 0 gives "DispCalLimit" before "CalLimit".
QStringList RaisedFlags(const clsInstrument& i)
{
    QStringList f;
    // Also lists items the dialog has no row for, such as the station ID and the bump settings, so
    // a flag raised on them by mistake shows up.
    const std::pair<const char*, bool> single[] = {
        {"UserID", i.Change_UserID()}, {"StationID", i.Change_StationID()}, {"SerialNo", i.Change_SerialNo()},
        {"DummySerial", i.Change_DummySerial()}, {"AlarmMode", i.Change_AlarmMode()},
        {"Interval", i.Change_Interval()}, {"DispCalLimit", i.Change_DispCalLimit()},
        {"CalLimit", i.Change_CalLimit()}, {"CalCheck", i.Change_CalCheck()},
        {"BumpFunction", i.Change_BumpFunction()}, {"DispBumpLimit", i.Change_DispBumpLimit()},
        {"BumpLimit", i.Change_BumpLimit()}, {"BumpCheck", i.Change_BumpCheck()}, {"BumpTime", i.Change_BumpTime()},
        {"BumpThreshold", i.Change_BumpThreshold()}, {"BumpFailAfter", i.Change_BumpFailAfter()},
        {"BumpFailCalTime", i.Change_BumpFailCalTime()}, {"LogOverWrite", i.Change_LogOverWrite()},
        {"LcdBackLight", i.Change_LcdBackLight()}, {"AlarmO2", i.Change_AlarmO2()},
        {"AutoZero", i.Change_AutoZero()}, {"DemandZero", i.Change_DemandZero()},
        {"UserPassword", i.Change_UserPassword()}, {"SpecType", i.Change_SpecType()}};
    for (const auto& [name, raised] : single) {
        if (raised)
            f << QString::fromLatin1(name);
    }
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        // Ten flags of a gas fold into one name: a failure tells which gas was touched, not which
        // of its settings.
        if (i.Change_GasPoint(g) || i.Change_GasEnable(g) || i.Change_Warn(g) || i.Change_Alarm(g) ||
            i.Change_Stel(g) || i.Change_Twa(g) || i.Change_AutoCal(g) || i.Change_Zero(g) ||
            i.Change_OverScale(g) || i.Change_Ratio(g))
            f << QStringLiteral("Gas%1").arg(g);
    }
    return f;
}

// A shown dialog over a caller's instrument.
struct Fixture
{
    // A copy of the start value whose address goes to the dialog. It is declared before the dialog
    // so that it is destroyed after it, and a Fixture must not be moved once built, or the dialog
    // would point at the old place.
    clsInstrument instrument;
    std::unique_ptr<frmFsDialog> dialog;
    Grid* grid = nullptr;

    explicit Fixture(const clsInstrument& start = Sample()) : instrument(start)
    {
        dialog = std::make_unique<frmFsDialog>(QApplication::font());
        dialog->setInstrument(&instrument);
        dialog->show();
        // An unexposed window is only logged; the test goes on and its own checks decide.
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("dialog not exposed");
        grid = dialog->DataGrid();
    }

    // Commits text into the value cell of a row; false when the edit was refused (it is then abandoned).
    bool Edit(int row, const QString& text)
    {
        grid->setRow(row);
        grid->setCol(1);
        // The check box cell has no text to enter: EditCell alone flips it. The word "toggle" can
        // therefore not be used as ordinary cell text.
        if (text == QLatin1String("toggle"))
            return grid->EditCell();
        if (!grid->EditCell())
            return false;
        grid->setEditText(text);
        if (grid->FinishEditing())
            return true;
        // A refused edit leaves the editor open. Cancelling brings the stored text back, which is
        // why "366" in row 4 is followed by "30" in validation_data.
        grid->CancelEditing();
        return false;
    }

    // OK, and the edit copy's changes copied back into the caller's instrument.
    bool Ok()
    {
        if (!dialog->Ok())
            return false;
        // The dialog works on its own edit copy, which is still readable after Ok() because the
        // Fixture keeps the dialog object alive. A refused OK returns earlier and leaves the
        // instrument alone.
        dialog->CopyInstrument(instrument, dialog->EditCopy(), frmFsDialog::CopyMode::ChangedItems);
        return true;
    }

    QLineEdit* Editor() const
    {
        // Looks the editor up afresh on each call, so call it again after reopening a cell.
        // isHidden() tells whether the line itself was hidden, regardless of whether its parents
        // are on screen. The result is null when no editor is open.
        for (QLineEdit* line : grid->findChildren<QLineEdit*>()) {
            if (!line->isHidden())
                return line;
        }
        return nullptr;
    }
};

} // namespace

void tst_frmFsDialog::gridShowsTheInstrument()
{
    Fixture f;
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Nivora Factory Setting"));
    // The designed size, 5565 x 5985 twips; the grid and the buttons inside it.
    QCOMPARE(f.dialog->size(), QSize(platform::TwipsToPixelsX(5565), platform::TwipsToPixelsY(5985)));
    // Only direct children, because geometry() is relative to the parent: a nested widget's
    // position could not be compared with the dialog's rectangle.
    for (const QWidget* w : f.dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY(f.dialog->rect().contains(w->geometry()));
    // Twelve items plus row 0, so the item in row r is entry r - 1 of the lists below.
    QCOMPARE(f.grid->Rows(), 13);
    QCOMPARE(f.grid->Cols(), 3);
    QCOMPARE(f.grid->ColWidth(0), qRound(f.grid->WidthTwips() * 0.6));
    // The last column has no width and so is out of sight; it holds the choices of a list row,
    // separated by bars, as checked for row 6 below.
    QCOMPARE(f.grid->ColWidth(2), 0);
    const QStringList captions{"Manufacture number", "Alarm pattern", "Logger Over Write",
                               "Calibration Time Limit(0-365days)", "Cal.Limit Display", "Cal.Limit Check",
                               "Destination", "OXY Alarm type", "LCD Backlight Time(0-60sec)",
                               "Auto Zero Adjustment", "Zero Adjustment on demand", "Enable User Password"};
    // Rows 3 and 6 are empty because their values are outside their lists. Row 5 is empty because
    // it is a check box, whose state is checked separately.
    const QStringList values{"ABC", "Latch", "", "30", "", "", "Foreign", "H-L", "10", "On", "Off", "On"};
    for (int r = 1; r <= 12; ++r) {
        QCOMPARE(f.grid->TextMatrix(r, 0), captions[r - 1]);
        QCOMPARE(f.grid->TextMatrix(r, 1), values[r - 1]);
    }
    QCOMPARE(f.grid->CellChecked(5, 1), GridCheck::Checked);
    QCOMPARE(f.grid->TextMatrix(6, 2), QStringLiteral("Confirm to use|Can't use||None"));
    // The edit copy starts without flags.
    QVERIFY(RaisedFlags(f.dialog->EditCopy()).isEmpty());
}

void tst_frmFsDialog::validation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored"); // the cell afterwards
    QTest::newRow("cal limit 0") << 4 << "0" << true << "0";
    QTest::newRow("cal limit 365") << 4 << "365" << true << "365";
    // A whole number is taken as typed or not at all: nothing is rounded.
    QTest::newRow("cal limit 364.5 is no whole number") << 4 << "364.5" << false << "30";
    // Accepted because its value is whole, and the cell is rewritten as "364" instead of keeping
    // the typed form.
    QTest::newRow("cal limit 364.0") << 4 << "364.0" << true << "364";
    QTest::newRow("cal limit 365.5") << 4 << "365.5" << false << "30";
    QTest::newRow("cal limit 366") << 4 << "366" << false << "30";
    QTest::newRow("cal limit -1") << 4 << "-1" << false << "30";
    QTest::newRow("cal limit text") << 4 << "abc" << false << "30";
    QTest::newRow("cal limit empty") << 4 << "" << false << "30";
    QTest::newRow("cal limit blanks") << 4 << "   " << false << "30";
    QTest::newRow("backlight 60") << 9 << "60" << true << "60";
    QTest::newRow("backlight 61") << 9 << "61" << false << "10";
    QTest::newRow("backlight text") << 9 << "1O" << false << "10";
    QTest::newRow("backlight empty") << 9 << "" << false << "10";
    QTest::newRow("serial 20 characters") << 1 << "ABCDEFGHIJ0123456789" << true << "ABCDEFGHIJ0123456789";
    // The edit field cuts the text at 20 characters before it is validated, so the edit succeeds
    // and only the X is lost.
    QTest::newRow("serial 21 characters never get in") << 1 << "ABCDEFGHIJ0123456789X" << true
                                                        << "ABCDEFGHIJ0123456789";
    // The text is set directly and bypasses the key filter, so the check made on committing must
    // refuse the underscore itself.
    QTest::newRow("serial pasted underscore") << 1 << "AB_C" << false << "ABC";
    QTest::newRow("serial empty") << 1 << "" << true << "";
    QTest::newRow("list row empty") << 8 << "" << true << "";
}

void tst_frmFsDialog::validation()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    Fixture f;
    QCOMPARE(f.Edit(row, text), accepted);
    QCOMPARE(f.grid->TextMatrix(row, 1), stored);
    // A valid calibration limit always counts as changed; a 0 unticks the display box.
    QCOMPARE(f.dialog->EditCopy().Change_CalLimit(), row == 4 && accepted);
    // Checked for every row, so a serial or backlight edit that disturbed the box would fail too.
    // Sample() starts it ticked, and only an accepted 0 in row 4 clears it.
    QCOMPARE(f.grid->CellChecked(5, 1), row == 4 && text == QLatin1String("0") ? GridCheck::Unchecked
                                                                                : GridCheck::Checked);
}

void tst_frmFsDialog::manufactureNumberKeys()
{
    Fixture f;
    QList<int> beeps;
    f.grid->setRow(1);
    f.grid->setCol(1);
    QVERIFY(f.grid->EditCell());
    QLineEdit* editor = f.Editor();
    QVERIFY(editor);
    // The editor opens with the stored "ABC", which would otherwise stand before the typed keys.
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("ab_c.d e*-"));
    QCOMPARE(editor->text(), QStringLiteral("abcd e*-")); // underscore and full stop dropped
    QVERIFY(f.grid->FinishEditing());

    // With twelve or more characters stored, typing and backspace still work up to the field's 20.
    QVERIFY(f.Edit(1, QStringLiteral("ABCDEFGHIJKL")));
    f.grid->setRow(1);
    QVERIFY(f.grid->EditCell());
    editor = f.Editor();
    // Puts the cursor at the end without selecting anything, so Backspace removes just the L. That
    // leaves 11 characters; of the 15 letters typed next, nine fit, L to T, and U to Z are dropped
    // at 20.
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("LMNOPQRSTUVWXYZ"));
    QCOMPARE(editor->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QVERIFY(f.grid->FinishEditing());
    QCOMPARE(f.grid->TextMatrix(1, 1), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

namespace {

// Types text key by key into a row's value cell as the user does: the first key on the grid opens the editor.
QLineEdit* TypeKeyByKey(Fixture& f, int row, const QString& text)
{
    f.grid->setRow(row);
    f.grid->setCol(1);
    // Keyboard focus needs an active window, so this comes before setFocus().
    QApplication::setActiveWindow(f.dialog.get());
    f.grid->View()->setFocus();
    // The editor exists only after this key. For "365" the 3 goes to the grid's view and "65" to
    // the editor found next; if the key opened none, the result is null and the caller must check
    // it.
    QTest::keyClicks(f.grid->View(), text.left(1));
    QLineEdit* editor = f.Editor();
    if (editor)
        QTest::keyClicks(editor, text.mid(1));
    return editor;
}

// The dialog's whole-number rows: the calibration time limit (0 to 365 days) and the backlight (0 to 60 s).
struct WholeCell
{
    // Both limits are inclusive and repeat the dialog's own, so they have to change together with
    // it.
    int Row, Low, High;
    // The getter that reads this row's item from an instrument, so one loop can serve both rows.
    qint16 (clsInstrument::*Held)() const;
};
constexpr WholeCell kWholeCells[] = {{4, 0, 365, &clsInstrument::CalLimit}, {9, 0, 60, &clsInstrument::LcdBackLight}};

} // namespace

// Each whole-number row typed key by key, then Return: the text stands as typed, sign, exponent and
// separator and all; the number is taken where it reads as a whole number in the row's range, or the cell
// stays open with the text and says why, naming it.
void tst_frmFsDialog::typedWholes()
{
    QFETCH(int, row);
    if (row < 0) {
        // A negative row stands for a whole run under another locale; its outcome is all that is
        // checked here, and the loop below is skipped.
        QVERIFY(RerunTyped(TypedWholeCases(), row));
        return;
    }
    const TypedWholeCase& c = TypedWholeCases()[size_t(row)];
    const QString typed = QString::fromLatin1(c.Typed);
    for (const WholeCell& cell : kWholeCells) {
        // Worked out per cell, because the range decides: 100 would be taken as a time limit but
        // refused as a backlight time.
        const WholeOutcome outcome = OutcomeIn(c, cell.Low, cell.High);
        Fixture f;
        const qint16 before = (f.instrument.*cell.Held)();
        QLineEdit* editor = TypeKeyByKey(f, cell.Row, typed);
        QVERIFY(editor);
        // Nothing is filtered or corrected while typing; the text is judged only on Return.
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (!outcome.Taken) {
            QVERIFY(f.grid->IsEditing());
            QCOMPARE(f.grid->EditText(), typed);
            const QString why = f.grid->EditRefusal();
            // The reason has to give the rule with its range, repeat the typed text and begin with
            // the row's caption, so the user can tell which cell is meant.
            QVERIFY2(NamesRule(why, c, cell.Low, cell.High) && NamesTyped(why, c) &&
                         why.startsWith(f.grid->TextMatrix(cell.Row, 0)),
                     qPrintable(why));
            QCOMPARE(QToolTip::text(), why);
            // Cancelled with the editor still open: the pending text must not reach the
            // instrument.
            f.dialog->Cancel();
            QCOMPARE((f.instrument.*cell.Held)(), before);
            continue;
        }
        QVERIFY(!f.grid->IsEditing());
        // The cell shows the plain number, whatever sign, exponent or separator was typed; the
        // instrument receives it only through f.Ok() below.
        QCOMPARE(f.grid->TextMatrix(cell.Row, 1), QString::number(outcome.Value));
        QVERIFY(f.Ok());
        QCOMPARE((f.instrument.*cell.Held)(), qint16(outcome.Value));
    }
}

// Texts refused one after another in one cell, in German: each tip names the text just typed.
void tst_frmFsDialog::refusalsNameTheirOwnTexts()
{
    bool passed = false;
    // True means the checks ran in another run under German and passed holds their result. In that
    // inner run the call returns false and the loop below does the work.
    if (RerunUnder(QStringLiteral("de_DE"), passed)) {
        QVERIFY(passed);
        return;
    }
    for (const WholeCell& cell : kWholeCells) {
        Fixture f;
        // Any key would do: this one only opens the editor, and the first selectAll() replaces it.
        QLineEdit* editor = TypeKeyByKey(f, cell.Row, QStringLiteral("x"));
        QVERIFY(editor);
        for (const QString& typed : RefusedRunTexts()) {
            // The refused text is still in the editor, so without selecting it the next one would
            // be appended. One editor serves the whole series because no text is accepted, which
            // the IsEditing() check confirms each time.
            editor->selectAll();
            QTest::keyClicks(editor, typed);
            QCOMPARE(editor->text(), typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QVERIFY(f.grid->IsEditing());
            const QString why = f.grid->EditRefusal();
            // The quotes are part of the search, so a tip left over from a longer text that merely
            // contains this one does not pass.
            QVERIFY2(why.contains(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(why));
            QCOMPARE(QToolTip::text(), why);
        }
        f.dialog->Cancel();
    }
}

void tst_frmFsDialog::copyBack_data()
{
    QTest::addColumn<QStringList>("edits"); // "row=text"; "5=toggle" toggles the box
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<ValueMap>("changed");

    using Map = QMap<QString, QString>;
    QTest::newRow("OK without edits: values outside their lists stay, no flag")
        << QStringList{} << true << QStringList{} << Map{};
    // Committing a limit raises its flag even when the number is the same, so the flag is expected
    // while no value changes.
    QTest::newRow("same cal limit retyped") << QStringList{"4=30"} << true << QStringList{"CalLimit"} << Map{};
    QTest::newRow("cal limit 0 clears the display")
        << QStringList{"4=0"} << true << QStringList{"DispCalLimit", "CalLimit"}
        << Map{{"CalLimit", "0"}, {"DispCalLimit", "0"}};
    // The choices of row 6 are "Confirm to use|Can't use||None", and the position counted from 0
    // is what gets stored: the empty entry is third, hence 2.
    QTest::newRow("empty entry of the check list is None")
        << QStringList{"6="} << true << QStringList{"CalCheck"} << Map{{"CalCheck", "2"}};
    QTest::newRow("out-of-list value set to a choice")
        << QStringList{"3=On"} << true << QStringList{"LogOverWrite"} << Map{{"LogOverWrite", "1"}};
    // Row 3 has no empty entry, so an empty cell matches no choice and the stored 5 stays without
    // a flag.
    QTest::newRow("out-of-list value committed empty is no choice")
        << QStringList{"3="} << true << QStringList{} << Map{};
    QTest::newRow("English first choices read back as 0")
        << QStringList{"2=Reset", "6=Confirm to use", "7=Domestic"} << true
        << QStringList{"AlarmMode", "CalCheck", "SpecType"}
        << Map{{"AlarmMode", "0"}, {"CalCheck", "0"}, {"SpecType", "0"}};
    QTest::newRow("same choice again changes nothing") << QStringList{"10=On", "8=H-L"} << true << QStringList{}
                                                       << Map{};
    // "abc" differs from the stored "ABC" only in case and must still count as a change.
    QTest::newRow("serial compared exactly")
        << QStringList{"1=abc"} << true << QStringList{"DummySerial"} << Map{{"DummySerial", "abc"}};
    QTest::newRow("backlight") << QStringList{"9=15"} << true << QStringList{"LcdBackLight"}
                               << Map{{"LcdBackLight", "15"}};
    QTest::newRow("display box unticked") << QStringList{"5=toggle"} << true << QStringList{"DispCalLimit"}
                                          << Map{{"DispCalLimit", "0"}};
    // The value goes from -1 to 0 and back, and the step in between must not leave a flag behind.
    QTest::newRow("display box ticked twice") << QStringList{"5=toggle", "5=toggle"} << true << QStringList{}
                                              << Map{};
    // Edited in the order 11, 12, 8, but the flags are listed in the order of RaisedFlags.
    QTest::newRow("several rows")
        << QStringList{"11=On", "12=Off", "8=L-LL"} << true << QStringList{"AlarmO2", "DemandZero", "UserPassword"}
        << Map{{"AlarmO2", "1"}, {"DemandZero", "1"}, {"UserPassword", "0"}};
    QTest::newRow("Cancel after edits") << QStringList{"4=100", "2=Reset", "1=XYZ"} << false << QStringList{}
                                        << Map{};
}

void tst_frmFsDialog::copyBack()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, ok);
    QFETCH(QStringList, flags);
    // The alias is needed because the comma in QMap<QString, QString> would split the macro's
    // argument.
    QFETCH(ValueMap, changed);

    Fixture f;
    // Taken before the edits; the row's changes are then laid over it, so items the row does not
    // mention are expected to keep their values.
    QMap<QString, QString> expected = Values(f.instrument);
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        expected[it.key()] = it.value();

    for (const QString& edit : edits) {
        // Splits at the first equals sign: "4=30" is row 4 with "30", and "6=" commits an empty
        // text.
        const int at = int(edit.indexOf(QLatin1Char('=')));
        QVERIFY2(f.Edit(edit.left(at).toInt(), edit.mid(at + 1)), qPrintable(edit));
    }
    if (ok)
        QVERIFY(f.Ok());
    else
        f.dialog->Cancel();
    // OK and Cancel must both close the dialog; they differ in what reaches the instrument.
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(Values(f.instrument), expected);
    QCOMPARE(RaisedFlags(f.instrument), flags);
}

// The display of the calibration limit as the settings file holds it, through the dialog and back into the
// file: on is -1 in the instrument, "True" in the file.
void tst_frmFsDialog::calLimitDisplayThroughSettingsFile_data()
{
    QTest::addColumn<QString>("start"); // the file's flag, or a value put into the instrument directly
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("written");
    QTest::newRow("on, switched off") << "True" << true << 0 << true << "False";
    QTest::newRow("on, left alone") << "True" << false << -1 << false << "True";
    QTest::newRow("off, switched on") << "False" << true << -1 << true << "True";
    // Any number in this column goes into the instrument directly. It shows that 1 ticks the box
    // just as -1 does, since one toggle gives 0.
    QTest::newRow("1 counts as on, switched off") << "1" << true << 0 << true << "False";
}

void tst_frmFsDialog::calLimitDisplayThroughSettingsFile()
{
    QFETCH(QString, start);
    QFETCH(bool, toggle);
    QFETCH(int, value);
    QFETCH(bool, flag);
    QFETCH(QString, written);

    QTemporaryDir dir;
    Settings s;
    modMain::InitDefaults(s, dir.path(), QStringLiteral("EN"));
    bool direct = false;
    // Tells the two kinds of start apart: "1" converts and is put in directly, while "True" and
    // "False" do not and go through the file.
    const qint16 value0 = qint16(start.toShort(&direct));
    {
        // The inner block closes the file, and so writes out its buffer, before ReadSettingsFile
        // opens it.
        QFile file(modMain::SettingsFilePath(dir.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DefaultValue1\t90\t30\t1\t5\t" + (direct ? QByteArray("True") : start.toLatin1()) + "\t0\r\n");
    }
    QVERIFY(modMain::ReadSettingsFile(dir.path(), s, QStringLiteral("EN")));
    if (direct)
        s.DefaultSettings.setDispCalLimit(value0);
    // Reading the file and the direct setter may leave flags behind; cleared here, the flag
    // checked below can only come from the dialog.
    s.DefaultSettings.ClearChangeFlags();

    Fixture f(s.DefaultSettings);
    if (toggle)
        QVERIFY(f.Edit(5, QStringLiteral("toggle")));
    QVERIFY(f.Ok());
    QCOMPARE(f.instrument.DispCalLimit(), qint16(value));
    QCOMPARE(f.instrument.Change_DispCalLimit(), flag);

    // The Fixture worked on a copy, so its result has to be put back before the settings are
    // written.
    s.DefaultSettings = f.instrument;
    QVERIFY(modMain::WriteSettingsFile(dir.path(), s));
    QFile file(modMain::SettingsFilePath(dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared with a list of one entry, so the line must occur exactly once, and its other fields
    // must come back as they were written above.
    const QStringList line = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n")).filter("DefaultValue1");
    QCOMPARE(line, QStringList{"DefaultValue1\t90\t30\t1\t5\t" + written + "\t0"});
}

// Creates a full QApplication, which the widgets, fonts and tool tips used here require.
QTEST_MAIN(tst_frmFsDialog)
#include "tst_frmFsDialog.moc"
