// The configuration program's function-settings dialog, offscreen: what its rows show, which keys and
// edits they take, and what OK and Cancel leave in the instrument it edits.
#include "tests/common/TypedValueCases.h"

#include "config/core/ConfigContext.h"
#include "config/core/FunctionSettings.h"
#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "config/windows/frmFsDialog.h"
#include "instrument/clsInstrument.h"
#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <algorithm>

using config::ConfigContext;
using config::frmFsDialog;
namespace F = config::FunctionSettings;

namespace {

// Column 0 holds the captions, column 1 the values that are edited, and column 2 the choice lists,
// at width 0.
constexpr int kValueCol = 1;

// A detector's function settings, every flag down.
void Fill(clsInstrument& i)
{
    // Several settings are stored as codes, not as the text shown: AlarmMode 1 shows as Latch,
    // CalCheck 2 as None, BumpTime 2 as 60, BumpThreshold 3 as 40 and BumpFailCalTime 1 as 120.
    // The row tests rely on these very values.
    i.setAlarmMode(1);
    i.setLogOverWrite(0);
    i.setCalLimit(90);
    i.setDispCalLimit(1);
    i.setCalCheck(2);
    i.setAlarmO2(0);
    i.setLcdBackLight(10);
    i.setAutoZero(1);
    i.setDemandZero(0);
    i.setUserPassword(1);
    i.setUserPassword2(QStringLiteral("4321"));
    i.setBumpFunction(1);
    i.setDispBumpLimit(0);
    i.setBumpLimit(30);
    i.setBumpCheck(1);
    i.setBumpTime(2);
    i.setBumpThreshold(3);
    i.setBumpFailCalTime(1);
    i.setBumpFailAfter(0);
    i.setUserID(QStringLiteral("USER-A"));
    // Has to come last: the setters above raise change flags, and Raised() is to report what
    // happens after the fill.
    i.ClearChangeFlags();
}

// The names of the raised flags among those the dialog can touch.
QStringList Raised(const clsInstrument& i)
{
    QStringList r;
    // The order of this table is the order of the result, whatever order the edits were made in,
    // so expected lists must follow it. SerialNo, Warn0 and GasEnable0 stand at the end to show up
    // a flag raised outside the function settings.
    const std::pair<const char*, bool> flags[] = {
        {"AlarmMode", i.Change_AlarmMode()},         {"LogOverWrite", i.Change_LogOverWrite()},
        {"CalLimit", i.Change_CalLimit()},           {"DispCalLimit", i.Change_DispCalLimit()},
        {"CalCheck", i.Change_CalCheck()},           {"AlarmO2", i.Change_AlarmO2()},
        {"LcdBackLight", i.Change_LcdBackLight()},   {"AutoZero", i.Change_AutoZero()},
        {"DemandZero", i.Change_DemandZero()},       {"UserPassword", i.Change_UserPassword()},
        {"UserPassword2", i.Change_UserPassword2()}, {"BumpFunction", i.Change_BumpFunction()},
        {"DispBumpLimit", i.Change_DispBumpLimit()}, {"BumpLimit", i.Change_BumpLimit()},
        {"BumpCheck", i.Change_BumpCheck()},         {"BumpTime", i.Change_BumpTime()},
        {"BumpThreshold", i.Change_BumpThreshold()}, {"BumpFailCalTime", i.Change_BumpFailCalTime()},
        {"BumpFailAfter", i.Change_BumpFailAfter()}, {"UserID", i.Change_UserID()},
        {"SerialNo", i.Change_SerialNo()},           {"Warn0", i.Change_Warn(0)},
        {"GasEnable0", i.Change_GasEnable(0)},
    };
    for (const auto& [name, on] : flags) {
        if (on)
            r << QString::fromLatin1(name);
    }
    return r;
}

// The dialog on its own instrument, shown (so activated) offscreen.
struct Dialog
{
    explicit Dialog(bool bump = true)
    {
        // The instrument is filled before the dialog gets its pointer, since the rows are built
        // from what it holds, bump support included.
        Fill(instrument);
        instrument.setBumpSupported(bump);
        dialog.setInstrument(&instrument);
        dialog.show();
    }

    platform::Grid& Grid() const { return *dialog.DataGrid(); }
    QString Shown(int row) const { return Grid().TextMatrix(row, kValueCol); }

    // OK, and the edit copy's changes taken into the instrument as the controller takes them.
    bool Ok()
    {
        // Hides the dialog's own Ok(), which leaves the edits in the edit copy; without the copy
        // below the instrument would stay unchanged even after an accepted dialog.
        if (!dialog.Ok())
            return false;
        // ChangedItems carries over the items whose flag is up in the edit copy and raises the
        // same flags in the instrument, which is what Raised() then reads.
        F::CopyInstrument(instrument, dialog.EditCopy(), F::CopyMode::ChangedItems);
        return true;
    }

    // Opens the value cell's editor; the line editor of a free-entry row, or nullptr for a list row.
    bool Open(int row)
    {
        // EditCell() works on the current cell, so row and column are set first. It returns false
        // where the row takes no edit, such as a bump row without support.
        Grid().setRow(row);
        Grid().setCol(kValueCol);
        return Grid().EditCell();
    }
    QLineEdit* Line() const
    {
        // The grid can hold line editors that are hidden, so the first one not hidden is taken as
        // the open one.
        for (QLineEdit* line : Grid().findChildren<QLineEdit*>()) {
            if (!line->isHidden())
                return line;
        }
        return nullptr;
    }
    // Types into an opened free-entry cell as the user would, key by key.
    QString Type(const QString& keys)
    {
        QLineEdit* line = Line();
        if (!line)
            return QStringLiteral("<no editor>");
        // With the old text selected, the first key replaces it instead of adding to it.
        line->selectAll();
        // Real key events pass through the editor's own limits, so the text returned may be
        // shorter than the keys: 12a3 in the password row comes back as 123.
        QTest::keyClicks(line, keys);
        return line->text();
    }
    // Commits a text in a row: typed into a free-entry row, chosen in a list row. False when refused.
    bool Commit(int row, const QString& text)
    {
        if (!Open(row))
            return false;
        const auto combos = Grid().findChildren<QComboBox*>();
        // A combo box that isn't hidden marks a list row, where the text is chosen through the
        // grid; otherwise the row has a free line editor.
        if (std::any_of(combos.begin(), combos.end(), [](const QComboBox* c) { return !c->isHidden(); })) {
            Grid().setEditText(text);
        } else {
            QLineEdit* line = Line();
            if (!line)
                return false;
            // setText() skips the check on single keys, so a text like 12AB reaches the commit
            // rule whole. Type() is the way to test the keys themselves.
            line->setText(text);
        }
        const bool ok = Grid().FinishEditing();
        // A refused commit leaves the editor open with the refused text. Cancelling closes it, so
        // the cell shows its old value again and the next Open() starts afresh.
        if (!ok)
            Grid().CancelEditing();
        return ok;
    }

    ConfigContext app;
    // Declared before the dialog, which keeps a pointer to it: members are destroyed in reverse
    // order, so the dialog goes first.
    clsInstrument instrument{clsInstrument::Variant::Config};
    frmFsDialog dialog{app};
};

// Types text key by key into a row's value cell as the user does: the first key on the grid opens the editor.
QLineEdit* TypeKeyByKey(Dialog& t, int row, const QString& text)
{
    t.Grid().setRow(row);
    t.Grid().setCol(kValueCol);
    // The view needs an active window to get the keyboard focus, and offscreen nobody clicks the
    // dialog to activate it.
    QApplication::setActiveWindow(&t.dialog);
    t.Grid().View()->setFocus();
    // This key goes to the view, not to an editor, because opening the cell by typing is part of
    // what is tested. The remaining keys go to the line editor it opened; if none opened, the
    // caller gets nullptr and has to check for it.
    QTest::keyClicks(t.Grid().View(), text.left(1));
    QLineEdit* line = t.Line();
    if (line)
        QTest::keyClicks(line, text.mid(1));
    return line;
}

} // namespace

// Most tests build their own Dialog, edit cells through its grid, end with OK or Cancel, and then
// compare the instrument's values and raised flags. Because each Dialog has a freshly filled
// instrument, no edit carries over from one test to the next. The language is shared by the whole
// program, so a test that changes it has to set it back.
class tst_ConfigFsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare literal English captions and list items, so the language is fixed here
        // whatever the machine's own is.
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    void rowsShowTheInstrument()
    {
        Dialog t;
        const platform::Grid& g = t.Grid();
        // One heading row and 19 settings, so a row number equals the setting's number, counted
        // from 1.
        QCOMPARE(g.Rows(), 20);
        QCOMPARE(g.Cols(), 3);
        QCOMPARE(g.TextMatrix(0, 0), QString());
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("Alarm pattern"));
        QCOMPARE(g.TextMatrix(19, 0), QStringLiteral("Calibration after Bump Test Failed"));
        QCOMPARE(t.Shown(1), QStringLiteral("Latch"));
        QCOMPARE(t.Shown(2), QStringLiteral("Off"));
        QCOMPARE(t.Shown(3), QStringLiteral("90"));
        QCOMPARE(t.Shown(5), QStringLiteral("None"));
        QCOMPARE(t.Shown(6), QStringLiteral("H-L"));
        QCOMPARE(t.Shown(7), QStringLiteral("10"));
        // The mask stands for the stored 4321; the loop at the end looks for those digits in all
        // cells, the hidden column included.
        QCOMPARE(t.Shown(11), QStringLiteral("****"));
        QCOMPARE(t.Shown(14), QStringLiteral("30"));
        QCOMPARE(t.Shown(15), QStringLiteral("Can't use"));
        // The bump rows show the value behind the code: 2 gives 60 here, then 3 gives 40 and 1
        // gives 120.
        QCOMPARE(t.Shown(16), QStringLiteral("60"));
        QCOMPARE(t.Shown(17), QStringLiteral("40"));
        QCOMPARE(t.Shown(18), QStringLiteral("120"));
        // The choice lists stay hidden; rows 5 and 15 offer exactly the three checks.
        QCOMPARE(g.ColWidth(2), 0);
        QCOMPARE(g.TextMatrix(5, 2), QStringLiteral("Confirm to use|Can't use|None"));
        QCOMPARE(g.TextMatrix(15, 2), g.TextMatrix(5, 2));
        QCOMPARE(g.TextMatrix(3, 2), QString());
        // The password never stands in the grid.
        for (int row = 0; row < g.Rows(); ++row) {
            for (int col = 0; col < g.Cols(); ++col)
                QVERIFY(!g.TextMatrix(row, col).contains(QStringLiteral("4321")));
        }
    }

    void commitRule_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        // Each number row is tried at its bounds and one step outside: 1 to 365 for the
        // calibration limit, 0 to 60 for the backlight, 0 to 30 for the bump limit. Zero is thus
        // refused in row 3 but taken in rows 7 and 14.
        QTest::newRow("limit 0") << 3 << "0" << false;
        QTest::newRow("limit 1") << 3 << "1" << true;
        QTest::newRow("limit 365") << 3 << "365" << true;
        QTest::newRow("limit 366") << 3 << "366" << false;
        QTest::newRow("limit blank") << 3 << "  " << false;
        QTest::newRow("backlight 0") << 7 << "0" << true;
        QTest::newRow("backlight 60") << 7 << "60" << true;
        QTest::newRow("backlight 61") << 7 << "61" << false;
        QTest::newRow("bump limit 0") << 14 << "0" << true;
        QTest::newRow("bump limit 30") << 14 << "30" << true;
        QTest::newRow("bump limit 31") << 14 << "31" << false;
        QTest::newRow("password 3 digits") << 11 << "123" << false;
        QTest::newRow("password 4 digits") << 11 << "1234" << true;
        QTest::newRow("password letters") << 11 << "12AB" << false;
        QTest::newRow("list item") << 2 << "On" << true;
    }
    void commitRule()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        Dialog t;
        const QString before = t.Shown(row);
        QCOMPARE(t.Commit(row, text), taken);
        // A refused text must leave the shown value alone. A password that was taken shows as the
        // mask, and other rows show the text itself.
        if (!taken)
            QCOMPARE(t.Shown(row), before);
        else if (row == F::kPasswordRow)
            QCOMPARE(t.Shown(row), QStringLiteral("****"));
        else
            QCOMPARE(t.Shown(row), text);
    }

    void typedKeys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // The password row filters while typing: the letter is dropped and the digits around it
        // stay, and a fifth digit finds no room.
        QTest::newRow("password drops a letter") << 11 << "12a3" << "123";
        QTest::newRow("password drops a fifth digit") << 11 << "12345" << "1234";
        // A number row takes every key as typed, in its case: the commit judges the whole text.
        QTest::newRow("limit takes every key") << 3 << "1-2x0" << "1-2x0";
        QTest::newRow("limit keeps its separators") << 3 << "18,0.5x" << "18,0.5x";
        QTest::newRow("backlight keeps its blank") << 7 << " 45" << " 45";
        QTest::newRow("backlight keeps its exponent") << 7 << "2e1" << "2e1";
        QTest::newRow("bump limit keeps its sign") << 14 << "-5" << "-5";
    }
    void typedKeys()
    {
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        Dialog t;
        QVERIFY(t.Open(row));
        QCOMPARE(t.Type(keys), text);
        // What is typed in the password row is not shown.
        if (row == F::kPasswordRow)
            QCOMPARE(t.Line()->echoMode(), QLineEdit::Password);
        // The texts here may be unfit to commit, so the editor is closed without trying.
        t.Grid().CancelEditing();
    }

    // Each whole-number row typed key by key, then Return: every key stands as typed, so "-5" is never 5,
    // "1e3" never 13 and "180,0" never 1800; the number is taken where it reads as a whole number in the row's
    // range, or the cell stays open with the text and says why, naming it.
    void typedWholes_data() { TypedWholeRows(); }
    void typedWholes()
    {
        QFETCH(int, row);
        // A negative row is no index into the cases but stands for a run under another locale,
        // handed to RerunTyped(). It has to return before the lookup below, where the cast to
        // size_t would turn it into a huge index.
        if (row < 0) {
            QVERIFY(RerunTyped(TypedWholeCases(), row));
            return;
        }
        const TypedWholeCase& c = TypedWholeCases()[size_t(row)];
        const QString typed = QString::fromLatin1(c.Typed);
        struct Cell
        {
            int Row, Low, High;
            // A pointer to the getter lets one loop read three different settings; Flag is the
            // name Raised() gives for the same setting.
            qint16 (clsInstrument::*Held)() const;
            const char* Flag;
        };
        const Cell cells[] = {{3, 1, 365, &clsInstrument::CalLimit, "CalLimit"},
                              {7, 0, 60, &clsInstrument::LcdBackLight, "LcdBackLight"},
                              {14, 0, 30, &clsInstrument::BumpLimit, "BumpLimit"}};
        for (const Cell& cell : cells) {
            // The outcome is worked out for each range, since one text can differ by row: 61 is
            // inside 1 to 365 but outside 0 to 60 and 0 to 30.
            const WholeOutcome outcome = OutcomeIn(c, cell.Low, cell.High);
            // A new dialog for each cell, so the flag check at the end sees this one edit alone.
            Dialog t;
            const qint16 before = (t.instrument.*cell.Held)();
            QLineEdit* line = TypeKeyByKey(t, cell.Row, typed);
            QVERIFY(line);
            // Checked before Return, so a key swallowed during typing can't be mistaken for a
            // verdict of the commit.
            QCOMPARE(line->text(), typed);
            QTest::keyClick(line, Qt::Key_Return);
            if (!outcome.Taken) {
                QVERIFY(t.Grid().IsEditing());
                QCOMPARE(t.Grid().EditText(), typed);
                const QString why = t.Grid().EditRefusal();
                // The reason has to open with the row's caption and name both the rule with its
                // bounds and the typed text; the tooltip must carry the same words.
                QVERIFY2(NamesRule(why, c, cell.Low, cell.High) && NamesTyped(why, c) &&
                             why.startsWith(F::Caption(cell.Row)),
                         qPrintable(why));
                QCOMPARE(QToolTip::text(), why);
                t.dialog.Cancel();
                QCOMPARE((t.instrument.*cell.Held)(), before);
                QCOMPARE(Raised(t.instrument), QStringList());
                continue;
            }
            QVERIFY(!t.Grid().IsEditing());
            // The cell shows the number as read, not the keys as typed, so another spelling of the
            // same value ends up in plain digits.
            QCOMPARE(t.Shown(cell.Row), QString::number(outcome.Value));
            QVERIFY(t.Ok());
            QCOMPARE((t.instrument.*cell.Held)(), qint16(outcome.Value));
            // Exactly one flag: committing a row must not mark its neighbours for sending.
            QCOMPARE(Raised(t.instrument), QStringList{QString::fromLatin1(cell.Flag)});
        }
    }

    // Texts refused one after another in one cell, in German: each tip names the text just typed.
    void refusalsNameTheirOwnTexts()
    {
        bool passed = false;
        // When this returns true, the test has already run elsewhere and passed holds its result,
        // so the body is skipped. When it returns false, the body below runs here.
        if (RerunUnder(QStringLiteral("de_DE"), passed)) {
            QVERIFY(passed);
            return;
        }
        for (const int row : {3, 7, 14}) {
            Dialog t;
            // The x just opens the editor; the loop selects and replaces it before the first
            // Return.
            QLineEdit* line = TypeKeyByKey(t, row, QStringLiteral("x"));
            QVERIFY(line);
            for (const QString& typed : RefusedRunTexts()) {
                // The editor stays open after each refusal, so all texts go through the same one.
                // A reason kept from the text before would fail the check for the new text in
                // quotes.
                line->selectAll();
                QTest::keyClicks(line, typed);
                QCOMPARE(line->text(), typed);
                QTest::keyClick(line, Qt::Key_Return);
                QVERIFY(t.Grid().IsEditing());
                const QString why = t.Grid().EditRefusal();
                QVERIFY2(why.contains(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(why));
                QCOMPARE(QToolTip::text(), why);
            }
            t.dialog.Cancel();
        }
    }

    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }

    void bumpRowsStandStillWithoutSupport()
    {
        Dialog t(false);
        platform::Grid& g = t.Grid();
        // Rows 12 to 19 are the bump rows. Without support they have the fixed cells' colour and
        // EditCell() refuses them.
        for (int row = F::kFirstBumpRow; row < F::kRows; ++row) {
            QCOMPARE(g.CellBackColor(row, kValueCol), g.BackColorFixed());
            QVERIFY2(!t.Open(row), qPrintable(QString::number(row)));
        }
        // They keep their values, and OK leaves them alone.
        QCOMPARE(t.Shown(16), QStringLiteral("60"));
        // An edit above the bump rows gives OK something to carry over, so the flag list shows
        // that AlarmMode went through and no bump setting came with it.
        QVERIFY(t.Commit(1, QStringLiteral("Reset")));
        QVERIFY(t.Ok());
        QCOMPARE(Raised(t.instrument), QStringList{QStringLiteral("AlarmMode")});
        QCOMPARE(t.instrument.BumpTime(), qint16(2));

        // The counterpart: with support the same row has another colour and opens, so the refusal
        // above comes from the missing support.
        Dialog supported(true);
        QVERIFY(supported.Grid().CellBackColor(12, kValueCol) != supported.Grid().BackColorFixed());
        QVERIFY(supported.Open(12));
    }

    void okWithoutEditsChangesNothing()
    {
        Dialog t;
        // Showing the values and closing with OK must not count as an edit, although the helper
        // still runs the copy of changed items.
        QVERIFY(t.Ok());
        QCOMPARE(Raised(t.instrument), QStringList());
        QCOMPARE(t.dialog.result(), int(QDialog::Accepted));
    }

    void cancelAfterEditsChangesNothing()
    {
        Dialog t;
        // One edit of each kind, a list row, the password and a number row. All three are taken by
        // the grid, so what Cancel drops are valid edits held in the edit copy.
        QVERIFY(t.Commit(16, QStringLiteral("90")));
        QVERIFY(t.Commit(11, QStringLiteral("9999")));
        QVERIFY(t.Commit(3, QStringLiteral("100")));
        t.dialog.Cancel();
        QCOMPARE(Raised(t.instrument), QStringList());
        QCOMPARE(t.instrument.BumpTime(), qint16(2));
        QCOMPARE(t.instrument.UserPassword2(), QStringLiteral("4321"));
        QCOMPARE(t.instrument.CalLimit(), qint16(90));
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
    }

    void okCopiesBackWhatChanged()
    {
        Dialog t;
        QVERIFY(t.Commit(16, QStringLiteral("90")));
        QVERIFY(t.Commit(6, QStringLiteral("L-LL")));
        // The same number committed again still goes to the detector; the same list item does not.
        QVERIFY(t.Commit(3, QStringLiteral("90")));
        // Row 14 already holds 30 and row 1 already shows Latch. The number still raises its flag,
        // the list item doesn't, and so BumpLimit is in the list below and AlarmMode isn't.
        QVERIFY(t.Commit(14, QStringLiteral("30")));
        QVERIFY(t.Commit(1, QStringLiteral("Latch")));
        QVERIFY(t.Ok());
        // 90 is stored as code 3, as L-LL is stored as 1 in the next line.
        QCOMPARE(t.instrument.BumpTime(), qint16(3));
        QCOMPARE(t.instrument.AlarmO2(), qint16(1));
        QCOMPARE(t.instrument.CalLimit(), qint16(90));
        // The order is that of the table in Raised(), not that of the commits above, which began
        // with BumpTime.
        QCOMPARE(Raised(t.instrument),
                 (QStringList{"CalLimit", "AlarmO2", "BumpLimit", "BumpTime"}));
        // The untouched password stays as it was.
        QCOMPARE(t.instrument.UserPassword2(), QStringLiteral("4321"));
    }

    void typedPasswordIsStored()
    {
        Dialog t;
        QVERIFY(t.Open(F::kPasswordRow));
        // Goes by keys, unlike Commit(), so the password passes the row's key filter as well as
        // the commit rule.
        QCOMPARE(t.Type(QStringLiteral("5678")), QStringLiteral("5678"));
        QVERIFY(t.Grid().FinishEditing());
        QCOMPARE(t.Shown(F::kPasswordRow), QStringLiteral("****"));
        QVERIFY(t.Ok());
        QCOMPARE(t.instrument.UserPassword2(), QStringLiteral("5678"));
        QCOMPARE(Raised(t.instrument), QStringList{QStringLiteral("UserPassword2")});
    }

    void maskCommittedUnchangedKeepsThePassword()
    {
        Dialog t;
        // The mask isn't four digits, yet it is taken, because it is what the cell already shows.
        // It must be read as no change: storing it would replace 4321 by four stars.
        QVERIFY(t.Commit(F::kPasswordRow, QStringLiteral("****")));
        QVERIFY(t.Ok());
        QCOMPARE(t.instrument.UserPassword2(), QStringLiteral("4321"));
        QCOMPARE(Raised(t.instrument), QStringList());
    }

    void valueOutsideItsListStays()
    {
        // Built by hand, since the Dialog helper hands over its instrument at once and leaves no
        // moment to put in the odd value first.
        ConfigContext app;
        clsInstrument i(clsInstrument::Variant::Config);
        Fill(i);
        i.setBumpSupported(true);
        // No list item stands for code 7, so the cell is empty.
        i.setBumpTime(7);
        // setBumpTime() has just raised the flag that the last check wants down.
        i.ClearChangeFlags();
        frmFsDialog dialog(app);
        dialog.setInstrument(&i);
        dialog.show();
        QCOMPARE(dialog.DataGrid()->TextMatrix(16, kValueCol), QString());
        // GridValue() gives 0 for a text outside the bump list, so reading the blank cell back on
        // OK would turn 7 into 0. The value survives because an untouched row isn't read back.
        QVERIFY(dialog.Ok());
        F::CopyInstrument(i, dialog.EditCopy(), F::CopyMode::ChangedItems);
        QCOMPARE(i.BumpTime(), qint16(7));
        QVERIFY(!i.Change_BumpTime());
    }

    void gridValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("reset") << 1 << "reset" << 0;
        QTest::newRow("latch") << 1 << "Latch" << 1;
        // Blanks around the text and the case of its letters don't matter.
        QTest::newRow("off") << 2 << " off " << 0;
        QTest::newRow("on") << 2 << "On" << 1;
        QTest::newRow("confirm") << 5 << "Confirm to use" << 0;
        QTest::newRow("can't") << 15 << "CAN'T USE" << 1;
        QTest::newRow("none") << 5 << "None" << 2;
        QTest::newRow("h-l") << 6 << "H-L" << 0;
        QTest::newRow("l-ll") << 6 << "L-LL" << 1;
        QTest::newRow("bump 60") << 16 << "60" << 2;
        QTest::newRow("bump 90") << 16 << "90" << 3;
        // In a bump list an unknown text gives 0, unlike the -1 below for a row that has no list.
        QTest::newRow("bump other") << 16 << "75" << 0;
        QTest::newRow("threshold 50") << 17 << "50" << 4;
        QTest::newRow("fail cal 120") << 18 << "120" << 1;
        QTest::newRow("number row") << 3 << "12" << -1;
        QTest::newRow("password row") << 11 << "1234" << -1;
        // The last row is 19, so 20 must be answered with -1 and not looked up.
        QTest::newRow("outside") << 20 << "On" << -1;
    }
    void gridValue()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(F::GridValue(row, text), value);
    }

    void copyOfChangedItemsOnly()
    {
        clsInstrument source(clsInstrument::Variant::Config);
        clsInstrument destination(clsInstrument::Variant::Config);
        // Both sides start from the same fill with their flags down, so any difference afterwards
        // comes from the four setters below.
        Fill(source);
        Fill(destination);
        source.setBumpThreshold(4);
        source.setWarning(0, 12.5f);
        source.setAlarm(1, 33.0f); // copied by its flag
        source.setAutoCalib(2, 40.0f); // never copied by its flag
        F::CopyInstrument(destination, source, F::CopyMode::ChangedItems);
        QCOMPARE(destination.BumpThreshold(), qint16(4));
        QCOMPARE(destination.Warning(0), 12.5f);
        QCOMPARE(destination.Alarm(1), 33.0f);
        // Fill() sets no AutoCalib, so 40 could have got here only through the copy.
        QVERIFY(destination.AutoCalib(2) != 40.0f);
        // The copy raises the flags in the destination too, so a changed item stays marked there;
        // UserID, equal and unflagged, stays down.
        QVERIFY(destination.Change_BumpThreshold() && destination.Change_Warn(0));
        QVERIFY(!destination.Change_AutoCal(2) && !destination.Change_UserID());
    }

    void japaneseCaptions()
    {
        // Set before the dialog is made, so that its title, captions and list items are built in
        // Japanese.
        platform::SetLanguage(platform::Language::Japanese);
        Dialog t;
        QCOMPARE(t.dialog.windowTitle(), QStringLiteral("Nivora 詳細設定"));
        QCOMPARE(t.Grid().TextMatrix(1, 0), QStringLiteral("警報パターン"));
        QCOMPARE(t.Shown(1), QStringLiteral("自己保持"));
        // This item reads the same in both languages, while Latch in the row above is translated.
        QCOMPARE(t.Shown(2), QStringLiteral("Off"));
        // initTestCase() sets English just once for the whole program, so this test has to restore
        // it.
        platform::SetLanguage(platform::Language::English);
    }
};

QTEST_MAIN(tst_ConfigFsDialog)
#include "tst_ConfigFsDialog.moc"
