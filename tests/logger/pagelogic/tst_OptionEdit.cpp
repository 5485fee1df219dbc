// The Option page's rules without a window: a typed grid cell, the cells that may be edited, and the text an
// identity box keeps.
#include "tests/common/TypedValueCases.h"

#include "instrument/clsInstrument.h"
#include "logger/pagelogic/OptionEdit.h"

#include <QTest>

using OptionEdit::ApplyOptionEdit;

// Runs the Option page's edit rules on plain values, with no window. Most tests pair a slot that
// fills a table with one that runs once per row. ApplyOptionEdit only judges a typed text and
// hands back a value and the text to show; StoreOptionValue then puts a value into the detector,
// so the two are tested apart and joined in typedValues. The grid tests share the detector built
// by Instrument(), made afresh for each row, so no row sees another's changes. CellEditable and
// IdentityText need no detector.
class tst_OptionEdit : public QObject
{
    Q_OBJECT

private slots:
    void applyOptionEdit_data();
    void applyOptionEdit();
    // The rows come from the shared header, so a case added there runs here too.
    void typedValues_data() { TypedValueRows(); }
    void typedValues();
    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }
    void storedValueRaisesItsFlag_data();
    void storedValueRaisesItsFlag();
    void cellEditable_data();
    void cellEditable();
    void identityText_data();
    void identityText();
};

namespace {

// Gas 0: full scale 100, step 5, no decimals, warning 20. Gas 1: "OXY" full scale 25.0, step 0.1, one
// decimal, warning 19.5. Gas 2 has no gas in its slot.
clsInstrument Instrument()
{
    clsInstrument i;
    i.setGasName(0, QStringLiteral("CO"));
    i.setGasFullScale(0, 100.0f);
    i.setGasDesit(0, 5.0f);
    // The decimals decide the shown text: 25 on gas 0 shows as "25", while 18 on gas 1 shows as
    // "18.0".
    i.setGasPoint(0, 0);
    i.setWarning(0, 20.0f);
    i.setGasName(1, QStringLiteral("OXY"));
    i.setGasFullScale(1, 25.0f);
    // 0.1 has no exact float, so the step check has to allow for that: 18 must count as 180 whole
    // steps, while 18.04, at 180.4 steps, must not.
    i.setGasDesit(1, 0.1f);
    i.setGasPoint(1, 1);
    i.setWarning(1, 19.5f);
    // A full scale of -101 is what marks the slot as empty. The same number is the value an
    // emptied cell gives in the rows below.
    i.setGasFullScale(2, -101.0f);
    return i;
}

} // namespace

void tst_OptionEdit::applyOptionEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("gas");
    QTest::addColumn<bool>("accepted");
    // The value and the shown text count only for accepted rows; refused rows carry 0 and "" as
    // fillers.
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("shown");
    using namespace OptionEdit;
    QTest::newRow("25 on step 5") << "25" << int(ColWarning) << 0 << true << 25.0f << "25";
    // Nothing is rounded to the step: a value off it is refused.
    QTest::newRow("27 is off step 5") << "27" << int(ColAlarm) << 0 << false << 0.0f << "";
    // 27 is 5.4 steps and 28 is 5.6, so together they would expose rounding in either direction,
    // to 25 or to 30.
    QTest::newRow("28 is off step 5") << "28" << int(ColStel) << 0 << false << 0.0f << "";
    QTest::newRow("a half step") << "22.5" << int(ColTwa) << 0 << false << 0.0f << "";
    QTest::newRow("blanks around a number") << " 40 " << int(ColWarning) << 0 << true << 40.0f << "40";
    // The upper limit is inclusive: 100 passes here, and 150 below fails although it is 30 whole
    // steps.
    QTest::newRow("full scale itself") << "100" << int(ColWarning) << 0 << true << 100.0f << "100";
    QTest::newRow("0") << "0" << int(ColWarning) << 0 << true << 0.0f << "0";
    QTest::newRow("decimals of the gas") << "18" << int(ColStel) << 1 << true << 18.0f << "18.0";
    QTest::newRow("finer than the gas's step") << "18.04" << int(ColStel) << 1 << false << 0.0f << "";
    // 15 is three whole steps and under full scale, so the warning of 20 is what refuses it.
    QTest::newRow("alarm below the warning") << "15" << int(ColAlarm) << 0 << false << 0.0f << "";
    QTest::newRow("alarm above the warning") << "25" << int(ColAlarm) << 0 << true << 25.0f << "25";
    QTest::newRow("above full scale") << "150" << int(ColWarning) << 0 << false << 0.0f << "";
    QTest::newRow("negative") << "-1" << int(ColWarning) << 0 << false << 0.0f << "";
    QTest::newRow("letters") << "abc" << int(ColWarning) << 0 << false << 0.0f << "";
    // If the comma were dropped as a group separator, this would read as 25 and pass every rule of
    // gas 0.
    QTest::newRow("comma as the point") << "2,5" << int(ColWarning) << 0 << false << 0.0f << "";
    QTest::newRow("no gas in the slot") << "5" << int(ColWarning) << 2 << false << 0.0f << "";
    // Clearing a cell is an accepted edit that gives -101 and shows dashes. Blanks, "--" and the
    // shown dashes themselves mean the same, so a cell left as displayed can be entered again.
    QTest::newRow("empty") << "" << int(ColWarning) << 0 << true << -101.0f << "-----";
    QTest::newRow("blanks") << "   " << int(ColAutoCal) << 0 << true << -101.0f << "-----";
    QTest::newRow("--") << "--" << int(ColAlarm) << 0 << true << -101.0f << "-----";
    QTest::newRow("dashes shown before") << "-----" << int(ColAutoCal) << 1 << true << -101.0f << "-----";
    // For CO the Auto Cal. value may not lie below the warning: 15 fails against 20, and 20 itself
    // passes.
    QTest::newRow("Auto Cal. below the warning") << "15" << int(ColAutoCal) << 0 << false << 0.0f << "";
    QTest::newRow("Auto Cal. at the warning") << "20" << int(ColAutoCal) << 0 << true << 20.0f << "20";
    // For OXY the limit is turned round. 20.9 is on the 0.1 step and below full scale 25.0, but
    // above the warning of 19.5, so it fails; 18 passes.
    QTest::newRow("Auto Cal. of OXY above the warning") << "20.9" << int(ColAutoCal) << 1 << false << 0.0f << "";
    QTest::newRow("Auto Cal. of OXY below the warning") << "18" << int(ColAutoCal) << 1 << true << 18.0f << "18.0";
    QTest::newRow("warning below Auto Cal. limit is no matter") << "15" << int(ColWarning) << 0 << true << 15.0f
                                                                 << "15";
    QTest::newRow("gas column") << "25" << int(ColGas) << 0 << false << 0.0f << "";
    QTest::newRow("past the last column") << "25" << 6 << 0 << false << 0.0f << "";
    // Gas numbers are grid rows less 2: row 2 is gas 0, so the title rows 1 and 0 arrive as -1 and
    // -2. They must be refused before they are used as an index.
    QTest::newRow("heading row of titles") << "25" << int(ColWarning) << -1 << false << 0.0f << "";
    // An empty text is otherwise accepted, so the gas check has to cover clearing as well as
    // numbers.
    QTest::newRow("heading row 0, cleared") << "" << int(ColWarning) << -2 << false << 0.0f << "";
}

void tst_OptionEdit::applyOptionEdit()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, gas);
    QFETCH(bool, accepted);
    QFETCH(float, value);
    QFETCH(QString, shown);
    // Being const, the detector cannot be changed by the edit; the result is all the caller gets.
    const clsInstrument instrument = Instrument();
    const OptionEdit::EditResult result = ApplyOptionEdit(instrument, text, column, gas);
    QCOMPARE(result.accepted, accepted);
    if (!accepted)
        return;
    QCOMPARE(result.value, value);
    QCOMPARE(result.shownText, shown);
}

// A typed value is written as the very number typed, or refused.
void tst_OptionEdit::typedValues()
{
    QFETCH(int, row);
    // A negative row is not a case but a rerun of the program. It has to leave here, because
    // size_t would turn it into a huge index.
    if (row < 0) {
        QVERIFY(RerunTyped(TypedValueCases(), row));
        return;
    }
    const TypedValueCase& c = TypedValueCases()[size_t(row)];
    clsInstrument instrument;
    LayTypedValueGas(instrument, c);
    const OptionEdit::EditResult result =
        ApplyOptionEdit(instrument, QString::fromLatin1(c.Typed), OptionEdit::ColWarning, 0);
    // An empty Written marks a case that must be refused. Its first character is read directly, so
    // the pointer may not be null.
    QCOMPARE(result.accepted, *c.Written != 0);
    if (!result.accepted) {
        // A refusal must tell the user both which rule was broken and what was typed.
        QVERIFY2(NamesRule(result.why, c), qPrintable(result.why));
        QVERIFY2(NamesTyped(result.why, c), qPrintable(result.why));
        return;
    }
    OptionEdit::StoreOptionValue(instrument, OptionEdit::ColWarning, 0, result.value);
    // Comparing the written text, not the float, shows a digit lost or added on the way out.
    QCOMPARE(WrittenWarning(instrument), QString::fromLatin1(c.Written));
}

void tst_OptionEdit::storedValueRaisesItsFlag_data()
{
    QTest::addColumn<int>("column");
    using namespace OptionEdit;
    QTest::newRow("Warning") << int(ColWarning);
    QTest::newRow("Alarm") << int(ColAlarm);
    QTest::newRow("STEL") << int(ColStel);
    QTest::newRow("TWA") << int(ColTwa);
    QTest::newRow("Auto Cal.") << int(ColAutoCal);
}

void tst_OptionEdit::storedValueRaisesItsFlag()
{
    QFETCH(int, column);
    clsInstrument instrument = Instrument();
    const float before = OptionEdit::OptionValue(instrument, column, 2);
    // Building the detector goes through setters too, so the flags are cleared after it and before
    // the store; those seen below then come from the store alone.
    instrument.ClearChangeFlags();
    // Gas 3 is left unset by Instrument(), yet 42 is expected back unchanged: the rules are
    // applied in ApplyOptionEdit, not when storing.
    OptionEdit::StoreOptionValue(instrument, column, 3, 42.0f);
    QCOMPARE(OptionEdit::OptionValue(instrument, column, 3), 42.0f);
    // The order must follow the column numbers from ColWarning to ColAutoCal, since the loop finds
    // each flag by its column's distance from ColWarning.
    const bool flags[5] = {instrument.Change_Warn(3), instrument.Change_Alarm(3), instrument.Change_Stel(3),
                           instrument.Change_Twa(3), instrument.Change_AutoCal(3)};
    for (int c = OptionEdit::ColWarning; c <= OptionEdit::ColAutoCal; ++c)
        QCOMPARE(flags[c - OptionEdit::ColWarning], c == column);
    // Another gas keeps its value and flags.
    QCOMPARE(OptionEdit::OptionValue(instrument, column, 2), before);
    QVERIFY(!instrument.Change_Warn(2) && !instrument.Change_Alarm(2) && !instrument.Change_AutoCal(2));
}

void tst_OptionEdit::cellEditable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("editable");
    QTest::newRow("gas 1 warning") << 2 << 1 << false << true;
    QTest::newRow("gas 4 Auto Cal.") << 5 << 5 << false << true;
    QTest::newRow("locked") << 2 << 3 << true << false;
    QTest::newRow("heading row 0") << 0 << 1 << false << false;
    QTest::newRow("titles row 1") << 1 << 2 << false << false;
    QTest::newRow("gas caption") << 3 << 0 << false << false;
    // The four gases fill rows 2 to 5, so row 6 is the first one past them.
    QTest::newRow("below the grid") << 6 << 1 << false << false;
}

void tst_OptionEdit::cellEditable()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, locked);
    QFETCH(bool, editable);
    QCOMPARE(OptionEdit::CellEditable(row, column, locked), editable);
}

void tst_OptionEdit::identityText_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("kept");
    // Box 0 is the serial number, 1 the station ID and 2 the user ID. Small letters are changed
    // rather than refused; blank, hyphen, digit and asterisk stay.
    QTest::newRow("letters upper-cased") << 2 << "user-a 7*" << true << "USER-A 7*";
    QTest::newRow("serial number of 20") << 0 << "NV2403150001ABCDEFGH" << true << "NV2403150001ABCDEFGH";
    QTest::newRow("serial number of 21") << 0 << "NV2403150001ABCDEFGHI" << false << "";
    QTest::newRow("station ID of 16") << 1 << "ABCDEFGHIJKLMNOP" << true << "ABCDEFGHIJKLMNOP";
    QTest::newRow("station ID of 17") << 1 << "ABCDEFGHIJKLMNOPQ" << false << "";
    // At 7 characters this is well within the 16 allowed, so the comma itself is the reason for
    // refusal.
    QTest::newRow("comma") << 1 << "NORTH,2" << false << "";
    QTest::newRow("underscore") << 2 << "A_B" << false << "";
    QTest::newRow("letter outside ASCII") << 2 << "M\u00FCLLER" << false << "";
    QTest::newRow("backspace character") << 2 << "AB\bC" << false << "";
    QTest::newRow("empty") << 2 << "" << true << "";
}

void tst_OptionEdit::identityText()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, kept);
    // The call rewrites the text it is given, which is why the same variable is compared
    // afterwards, and only when it was accepted.
    QCOMPARE(OptionEdit::IdentityText(box, text), ok);
    if (ok)
        QCOMPARE(text, kept);
}

QTEST_GUILESS_MAIN(tst_OptionEdit)
#include "tst_OptionEdit.moc"
