// The checks both programs run on a detector's settings before they write them: alarm order, the
// auto-calibration value, a typed point, identity texts, the item checks with the fault they name, what
// Update refuses, and the gas kinds a channel offers.
#include "tests/common/TypedValueCases.h"

#include "common/GasTable.h"
#include "common/SettingRules.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "platform/StringTable.h"

#include <QTest>

#include <array>

using SettingRules::Failure;

namespace {

// Gas 1 "CO" ppm, full scale 100 in steps of 5, warning 20, alarm 40, auto-calibration 50. Gas 2 "OXY" %,
// full scale 25.0 in steps of 0.1, warning 19.5, alarm 18.0 (the "L-LL" alarm type), auto-calibration 18.0.
// Gas 3 "H2S" switched off, full scale 100. Gas 4 "CH4" %LEL, full scale 100, no points, auto-calibration
// 50. Calibration every 90 days, interval 60 s, no password.
clsInstrument Instrument()
{
    // A fresh instrument is built on each call, so changes one row makes to it cannot reach the
    // next row. The Check tests rely on this baseline passing the rules as it stands: a row's
    // expected fault must come from that row's own changes.
    clsInstrument i(clsInstrument::Variant::Config);
    struct Gas
    {
        const char* name;
        const char* unit;
        float fullScale, step;
        qint16 point;
        float warning, alarm, autoCal;
        bool enabled;
    };
    // The columns are name, unit, full scale, step, decimals, warning, alarm, auto-calibration
    // value and enabled. The value -101 means "not set". The decimals decide how a caption and a
    // value are written: 0 gives "CO(100ppm)" and "25", 1 gives "OXY(25.0%)" and "19.0".
    const Gas gases[4] = {
        {"CO", "ppm", 100, 5, 0, 20, 40, 50, true},
        {"OXY", "%", 25, 0.1f, 1, 19.5f, 18, 18, true},
        {"H2S", "ppm", 100, 0.1f, 1, -101, -101, -101, false},
        {"CH4", "%LEL", 100, 1, 0, -101, -101, 50, true},
    };
    for (int g = 0; g < 4; ++g) {
        const Gas& s = gases[g];
        i.setGasName(g, QString::fromLatin1(s.name));
        i.setGasUnit(g, QString::fromLatin1(s.unit));
        i.setGasFullScale(g, s.fullScale);
        i.setGasDesit(g, s.step);
        i.setGasPoint(g, s.point);
        i.setWarning(g, s.warning);
        i.setAlarm(g, s.alarm);
        // STEL and TWA stay unset on all four gases, so a fault on one of them can only come from
        // a row that sets it itself.
        i.setStel(g, -101);
        i.setTwa(g, -101);
        i.setAutoCalib(g, s.autoCal);
        i.setGasEnabled(g, s.enabled);
    }
    // 1 selects L-LL, under which gas 2's alarm may lie below its warning. Without it the
    // baseline's own 19.5 and 18.0 would count as out of order, and the rows that expect no fault
    // would fail.
    i.setAlarmO2(1);
    i.setCalLimit(90);
    i.setLcdBackLight(30);
    i.setIntervals(60);
    i.setUserID(QStringLiteral("USER-1"));
    i.setStationID(QStringLiteral("STATION-1"));
    // Switch off and text empty is a pair the password check accepts. Setting the switch alone to
    // 1 turns the same empty text into a fault.
    i.setUserPassword(0);
    i.setUserPassword2(QString());
    return i;
}

// Applies changes written "Name=value" or "Name(gas)=value" by member name, through the item table.
void Apply(clsInstrument& in, const QStringList& changes)
{
    for (const QString& change : changes) {
        // The split is at the first '=', so a value may hold commas, blanks or a further '='. Each
        // change must contain one.
        const qsizetype eq = change.indexOf(u'=');
        QString name = change.left(eq);
        const QString value = change.mid(eq + 1);
        // Stays 0 for a name without brackets, such as "CalLimit=0". The text and whole-number
        // branches below do not use it.
        int gas = 0;
        if (name.endsWith(u')')) {
            // For "Warning(2)" the text after the bracket is "2)"; dropping its last character
            // leaves "2". The index counts from 0, so this is gas 3. The gas must be read before
            // the next line cuts the brackets off the name.
            gas = name.mid(name.indexOf(u'(') + 1).chopped(1).toInt();
            name = name.left(name.indexOf(u'('));
        }
        // The Latin-1 copy of the name lives until the end of this statement, long enough for the
        // lookup that reads its pointer.
        const SettingItems::Value& v = SettingItems::ValueNamed(name.toLatin1().constData());
        // The table entry decides how the text is stored: a point goes in as a float at the given
        // gas, a text member unchanged, and what is left as a 16-bit integer. Faulty values such
        // as "CalLimit=0" have to arrive as written, since the rows are there to see the checks
        // report them.
        if (v.Wire == SettingItems::Format::Point)
            v.SetNumber(in, gas, value.toFloat());
        else if (std::holds_alternative<SettingItems::Member<QString>>(v.Of))
            v.SetText(in, value);
        else
            v.SetInt(in, qint16(value.toInt()));
    }
}

// Writes the kinds as "Name|Unit" joined by commas, so one string comparison covers names, units,
// order and number at once: CO and H2S in ppm give "CO|ppm,H2S|ppm". An empty list gives an empty
// string, which is how a channel offering nothing is expected.
QString Kinds(const std::vector<SettingRules::GasKind>& kinds)
{
    QStringList out;
    for (const SettingRules::GasKind& k : kinds)
        out << k.Name + u'|' + k.Unit;
    return out.join(u',');
}

// Channel 1 offers "CO " (twice), "H2S" and a nameless alternative, all enabled, and a "NO2" that is not.
// Channel 2 offers "OXY".
GasTable Table()
{
    GasTable t;
    // Writes through the reference into the table itself. Only name, unit and enabled are set; the
    // other fields of a row keep what a new table holds. The blanks in "CO " and "ppm " are
    // deliberate input for the trimming that OfferedKinds is expected to do.
    const auto set = [&t](int channel, int k, const char* name, const char* unit, bool enabled) {
        GasTableRow& row = t.Row(channel, k);
        row.Name = QString::fromLatin1(name);
        row.Unit = QString::fromLatin1(unit);
        row.Enabled = enabled;
    };
    set(0, 0, "CO ", "ppm", true);
    set(0, 1, "H2S", "ppm ", true);
    set(0, 2, "CO", "ppm", true);
    set(0, 3, "", "ppm", true);
    set(0, 4, "NO2", "ppm", false);
    set(1, 0, "OXY", "%", true);
    return t;
}

// A detector carrying "SO2" ppm on channel 1 and "OXY" % on channel 2, the others off.
clsInstrument Connected()
{
    clsInstrument c;
    // Gases 3 and 4 are switched off explicitly, because the rows for "a channel the detector has
    // off" use channel index 2.
    for (int g = 0; g < 4; ++g)
        c.setGasEnabled(g, g < 2);
    c.setGasName(0, QStringLiteral("SO2"));
    c.setGasUnit(0, QStringLiteral("ppm"));
    // SO2 gets a full definition, with a different number in nearly each field, so that
    // offeredTableAddsTheDetectorsGas can tell whether a field was copied to its proper place.
    c.setGasPoint(0, 1);
    c.setGasDesit(0, 0.1f);
    c.setGasFullScale(0, 20);
    c.setWarning(0, 2);
    c.setAlarm(0, 5);
    c.setAutoCalib(0, 10);
    // Channel 2 of Table() already offers this gas with the same unit, so here the detector must
    // add nothing.
    c.setGasName(1, QStringLiteral("OXY"));
    c.setGasUnit(1, QStringLiteral("%"));
    return c;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once for each row, reading its cells with QFETCH by column
// name. A column's type and name must therefore agree in both slots. Each test builds its own
// instrument or table, so the tests do not depend on the order they run in.
class tst_SettingRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each row of a table. The expected messages
    // are English, and a row that switched to Japanese would otherwise leave that language to the
    // rows after it.
    void init() { platform::SetLanguage(platform::Language::English); }
    // Called once after the last test; it replaces the language that init set with no choice at
    // all.
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    // The order rule as rows: a warning may equal its alarm but not exceed it, an unset point
    // passes, and only gas 2 with the alarm type 1 turns the comparison round.
    void alarmOrderOk_data()
    {
        // The index counts from 0, so 1 is the "gas 2" of the row names.
        QTest::addColumn<int>("gas");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("alarm");
        QTest::addColumn<bool>("ok");
        QTest::newRow("warning below alarm") << 0 << 0 << 20.0f << 40.0f << true;
        QTest::newRow("warning at alarm") << 0 << 0 << 30.0f << 30.0f << true;
        QTest::newRow("warning above alarm") << 0 << 0 << 40.0f << 20.0f << false;
        QTest::newRow("warning unset") << 0 << 0 << -101.0f << 20.0f << true;
        // This row shows that -101 is not compared as a number: 50 lies above -101, yet the pair
        // is in order because there is no alarm to exceed.
        QTest::newRow("alarm unset") << 0 << 0 << 50.0f << -101.0f << true;
        QTest::newRow("gas 2 L-LL: alarm below warning") << 1 << 1 << 19.5f << 18.0f << true;
        QTest::newRow("gas 2 L-LL: alarm above warning") << 1 << 1 << 18.0f << 19.5f << false;
        // The same 19.5 and 18.0 that pass with type 1 are out of order with type 0, where gas 2
        // follows the common rule.
        QTest::newRow("gas 2 H-L: as any gas") << 1 << 0 << 19.5f << 18.0f << false;
        // Index 2 is the third gas. It is judged by the common rule although the instrument's
        // alarm type is 1.
        QTest::newRow("L-LL is gas 2's alone") << 2 << 1 << 19.5f << 18.0f << false;
    }
    void alarmOrderOk()
    {
        QFETCH(int, gas);
        QFETCH(int, alarmO2);
        QFETCH(float, warning);
        QFETCH(float, alarm);
        QFETCH(bool, ok);
        clsInstrument in = Instrument();
        // Set for each row, since the fixture itself starts with type 1.
        in.setAlarmO2(qint16(alarmO2));
        in.setWarning(gas, warning);
        in.setAlarm(gas, alarm);
        QCOMPARE(SettingRules::AlarmOrderOk(in, gas), ok);
    }

    // The value must lie at or above the gas's warning, or at or below it for OXY. When the
    // warning is unset, a fixed point takes its place: 10 for channel 1, 25 for channel 4 and 19.5
    // for OXY in these rows. An unset value passes.
    void autoCalInRange_data()
    {
        QTest::addColumn<int>("gas");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("at the warning point") << 0 << "CO" << 20.0f << 20.0f << true;
        QTest::newRow("above it") << 0 << "CO" << 20.0f << 50.0f << true;
        QTest::newRow("below it") << 0 << "CO" << 20.0f << 15.0f << false;
        QTest::newRow("OXY below its warning point") << 1 << "OXY" << 19.5f << 18.0f << true;
        QTest::newRow("OXY above it") << 1 << "OXY" << 19.5f << 20.9f << false;
        // Channel 3 is renamed to OXY here, and 18.0 below 19.5 is then accepted. The reversed
        // rule follows the gas name, not the channel.
        QTest::newRow("OXY by name on any channel") << 2 << "OXY" << 19.5f << 18.0f << true;
        QTest::newRow("unset value") << 0 << "CO" << 20.0f << -101.0f << true;
        QTest::newRow("no warning: channel 1's point 10") << 0 << "CO" << -101.0f << 10.0f << true;
        // With the warning unset the limit is channel 1's 10, so 9.5 fails where the 10.0 of the
        // row above just passes.
        QTest::newRow("no warning: below 10") << 0 << "CO" << -101.0f << 9.5f << false;
        QTest::newRow("no warning: channel 4's point 25") << 3 << "CH4" << -101.0f << 24.0f << false;
        QTest::newRow("no warning: OXY's point 19.5") << 1 << "OXY" << -101.0f << 19.5f << true;
        // Index 4 lies past the last gas. With no gas to judge by, the value is accepted, even 1.0
        // against a warning of 20.
        QTest::newRow("channel 5 takes any") << 4 << "CO" << 20.0f << 1.0f << true;
    }
    void autoCalInRange()
    {
        QFETCH(int, gas);
        QFETCH(QString, name);
        QFETCH(float, warning);
        QFETCH(float, value);
        QFETCH(bool, ok);
        clsInstrument in = Instrument();
        // The row for channel 5 has no gas to set up; its name and warning are left unused and
        // only the index goes to AutoCalInRange.
        if (gas < clsInstrument::kGasCount) {
            in.setGasName(gas, name);
            in.setWarning(gas, warning);
        }
        QCOMPARE(SettingRules::AutoCalInRange(in, gas, value), ok);
    }

    // A typed cell: the value stored and the text shown, or why it is refused.
    void editPoint_data()
    {
        QTest::addColumn<int>("gas");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown"); // refused: why
        // The items travel through the table as plain ints, so the enum needs no registration with
        // Qt's meta-type system; editPoint casts them back.
        const int warning = int(SettingItem::Warning);
        const int alarm = int(SettingItem::Alarm);
        const int stel = int(SettingItem::Stel);
        const int autoCal = int(SettingItem::AutoCalib);
        // 25 is five steps of 5. It also has to pass the later rules: not above the alarm 40, and
        // not above the auto-calibration value 50.
        QTest::newRow("on the step") << 0 << warning << "25" << true << 25.0f << "25";
        // The blanks around the number are ignored, and the accepted value is shown with the gas's
        // one decimal, "19.0", not as it was typed.
        QTest::newRow("with the gas's decimals") << 1 << warning << " 19 " << true << 19.0f << "19.0";
        // Neither 19.9 nor the step 0.1 has an exact binary form, so a plain division of the two
        // floats need not give a whole number. In decimals 19.9 is exactly 199 steps, and the row
        // must be accepted.
        QTest::newRow("on the step, held as a single") << 1 << warning << "19.9" << true << 19.9f << "19.9";
        // The full scale itself is still allowed. H2S has no alarm and no auto-calibration value,
        // so no later rule can refuse the 100.
        QTest::newRow("full scale") << 2 << warning << "100" << true << 100.0f << "100.0";
        // 100.1 breaks two rules, as it is also no multiple of 5. The message names the full
        // scale, which fixes which rule is reported first.
        QTest::newRow("above full scale") << 0 << warning << "100.1" << false << 0.0f
                                          << "Warning of CO(100ppm) is \"100.1\", above its full scale 100";
        // A refusal names the value as typed, not as the gas's decimals would show it.
        QTest::newRow("above full scale, with decimals")
            << 1 << warning << "999" << false << 0.0f << "Warning of OXY(25.0%) is \"999\", above its full scale 25.0";
        QTest::newRow("above full scale, with a sign")
            << 1 << warning << "+499" << false << 0.0f
            << "Warning of OXY(25.0%) is \"+499\", above its full scale 25.0";
        QTest::newRow("above full scale, between blanks")
            << 1 << warning << " 499 " << false << 0.0f
            << "Warning of OXY(25.0%) is \" 499 \", above its full scale 25.0";
        // 5e2 is read as 500 and compared with 25, but the message repeats the four characters'
        // worth of input "5e2" and not the number they stand for.
        QTest::newRow("above full scale, with an exponent")
            << 1 << alarm << "5e2" << false << 0.0f << "Alarm of OXY(25.0%) is \"5e2\", above its full scale 25.0";
        QTest::newRow("above full scale, no decimals, with a sign")
            << 0 << warning << "+150" << false << 0.0f << "Warning of CO(100ppm) is \"+150\", above its full scale 100";
        // Nothing is rounded: a value finer than the step is refused, a hair finer too.
        QTest::newRow("finer than the step")
            << 0 << warning << "28" << false << 0.0f << "Warning of CO(100ppm) is \"28\", finer than its step 5";
        // 25.001 lies next to the valid 25. A comparison with a tolerance would let it through, so
        // the step has to be checked on the decimal digits.
        QTest::newRow("a hair finer than the step") << 0 << warning << "25.001" << false << 0.0f
                                                    << "Warning of CO(100ppm) is \"25.001\", finer than its step 5";
        QTest::newRow("finer than the step, with decimals")
            << 1 << warning << " 18.04 " << false << 0.0f
            << "Warning of OXY(25.0%) is \" 18.04 \", finer than its step 0.1";
        // The step applies to a gas that is switched off as well: 10.25 is not a multiple of 0.1.
        QTest::newRow("finer than the step, a gas switched off")
            << 2 << stel << "10.25" << false << 0.0f << "STEL of H2S(100.0ppm) is \"10.25\", finer than its step 0.1";
        QTest::newRow("finer than the step, with a sign")
            << 1 << warning << "+18.04" << false << 0.0f
            << "Warning of OXY(25.0%) is \"+18.04\", finer than its step 0.1";
        QTest::newRow("finer than the step, with an exponent")
            << 0 << warning << "2.8e1" << false << 0.0f << "Warning of CO(100ppm) is \"2.8e1\", finer than its step 5";
        // Beyond a double's reach, named by the rule it breaks: above the scale, finer than the step, below 0.
        QTest::newRow("beyond a double") << 0 << warning << "1e400" << false << 0.0f
                                         << "Warning of CO(100ppm) is \"1e400\", above its full scale 100";
        // Read as a double, 1e-400 becomes 0, and 0 lies on any step. The refusal shows that the
        // digits typed are judged, not the double they turn into.
        QTest::newRow("below a double's least") << 0 << warning << "1e-400" << false << 0.0f
                                                << "Warning of CO(100ppm) is \"1e-400\", finer than its step 5";
        QTest::newRow("beyond a double, negative")
            << 0 << warning << "-1e400" << false << 0.0f << "Warning of CO(100ppm) is \"-1e400\", below 0";
        // -5 would be a whole number of steps, so its sign is the only thing wrong with it.
        QTest::newRow("negative") << 0 << warning << "-5" << false << 0.0f
                                  << "Warning of CO(100ppm) is \"-5\", below 0";
        QTest::newRow("negative, with decimals")
            << 1 << warning << "-5" << false << 0.0f << "Warning of OXY(25.0%) is \"-5\", below 0";
        QTest::newRow("negative, with an exponent")
            << 1 << autoCal << "-1e1" << false << 0.0f << "Auto Cal. of OXY(25.0%) is \"-1e1\", below 0";
        // The comma is followed by one digit, not by a group of three, so this text is no grouped
        // number and gets the plain "not a number" message, unlike "1,000" below.
        QTest::newRow("comma as the point") << 1 << warning << "18,5" << false << 0.0f
                                            << "Warning of OXY(25.0%) is \"18,5\", not a number";
        QTest::newRow("letters") << 0 << warning << "ten" << false << 0.0f
                                 << "Warning of CO(100ppm) is \"ten\", not a number";
        // Read as the locale reads it, a thousand: neither 1 nor a number the cell takes.
        QTest::newRow("grouped") << 0 << warning << "1,000" << false << 0.0f
                                 << "Warning of CO(100ppm) is \"1,000\", which reads as a number with thousands "
                                    "separators; type it without them";
        // Clearing a cell is a valid edit: it stores -101 and shows five dashes. The next row
        // types those dashes back and gets the same result.
        QTest::newRow("blank unsets") << 0 << warning << "  " << true << -101.0f << "-----";
        QTest::newRow("dashes unset") << 1 << autoCal << "-----" << true << -101.0f << "-----";
        // The order of warning and alarm, judged with the typed value in place.
        QTest::newRow("warning above the alarm")
            << 0 << warning << "45" << false << 0.0f
            << "Warning \"45\" of CO(100ppm) lies above its alarm \"40\"; the warning may "
               "not lie above the alarm";
        // The typed value is the alarm, yet the message still begins with the warning. It always
        // takes the pair in that order, here the stored 20 against the typed 15.
        QTest::newRow("alarm below the warning")
            << 0 << alarm << "15" << false << 0.0f
            << "Warning \"20\" of CO(100ppm) lies above its alarm \"15\"; the warning may "
               "not lie above the alarm";
        QTest::newRow("alarm at the warning") << 0 << alarm << "20" << true << 20.0f << "20";
        // The two quoted numbers are written differently: the typed one as typed, "17", and the
        // stored alarm with the gas's decimal, "18.0".
        QTest::newRow("oxygen warning below its alarm, as typed")
            << 1 << warning << "17" << false << 0.0f
            << "Warning \"17\" of OXY(25.0%) lies below its alarm \"18.0\"; with the OXY alarm type L-LL the warning "
               "may not "
               "lie below the alarm";
        // For OXY the wrong side is above the warning: 19.9 exceeds 19.5. The plus sign survives
        // in the message because the value is the typed one.
        QTest::newRow("auto-cal below the warning, as typed")
            << 1 << autoCal << "+19.9" << false << 0.0f
            << "Auto Cal. \"+19.9\" of OXY(25.0%) does not suit the gas (its warning point is \"19.5\")";
        QTest::newRow("oxygen warning below its alarm")
            << 1 << warning << "17.5" << false << 0.0f
            << "Warning \"17.5\" of OXY(25.0%) lies below its alarm \"18.0\"; with "
               "the OXY alarm type L-LL the warning may not lie below the alarm";
        // The auto-calibration value, and a warning that would leave it below the warning point.
        QTest::newRow("auto-cal below the warning")
            << 0 << autoCal << "15" << false << 0.0f
            << "Auto Cal. \"15\" of CO(100ppm) does not suit the gas (its warning point is \"20\")";
        // The cell edited is the warning, but the fault named is the auto-calibration value it
        // would leave behind: 50 lies below the new warning 60. CH4 has no alarm, so the order
        // rule does not stop the edit first.
        QTest::newRow("warning above the auto-cal")
            << 3 << warning << "60" << false << 0.0f
            << "Auto Cal. \"50\" of CH4(100%LEL) does not suit the gas (its warning point is \"60\")";
        // Accepted as a warning although the same 15 was refused as an auto-calibration value:
        // each item is judged by its own rules, and 15 lies below both the alarm 40 and the
        // auto-calibration value 50.
        QTest::newRow("the same as a point") << 0 << warning << "15" << true << 15.0f << "15";
        QTest::newRow("OXY auto-cal below the warning") << 1 << autoCal << "18" << true << 18.0f << "18.0";
        // Index 4 is past the last gas. The edit is refused with an empty reason, as there is no
        // gas to name.
        QTest::newRow("no gas 5") << 4 << warning << "5" << false << 0.0f << "";
    }
    void editPoint()
    {
        QFETCH(int, gas);
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(float, value);
        QFETCH(QString, shown);
        const SettingRules::PointEdit edit = SettingRules::EditPoint(Instrument(), gas, SettingItem(item), text);
        QCOMPARE(edit.Accepted, accepted);
        // A refused row has only its reason compared; the 0.0f it carries as a value is not looked
        // at.
        if (!accepted) {
            QCOMPARE(edit.Why, shown);
            return;
        }
        QCOMPARE(edit.Value, value);
        QCOMPARE(edit.Shown, shown);
    }

    // A value is written as the very number typed or refused, judged on its decimal text at the gas's
    // decimals; the page check judges a held value by the same rule.
    // A number the locale reads with its group separator is told as such in either language, as typed.
    void groupedPoint_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("why");
        QTest::newRow("English") << false
                                 << "Warning of CO(100ppm) is \"1,000\", which reads as a number with thousands "
                                    "separators; type it without them";
        QTest::newRow("Japanese") << true
                                  << QStringLiteral("CO(100ppm)の注意に入力された「1,000」は桁区切り記号付きの数値と"
                                                    "読めます。桁区切り記号を付けずに入力してください");
    }
    void groupedPoint()
    {
        QFETCH(bool, japanese);
        QFETCH(QString, why);
        // The message for grouped numbers depends on the system's locale. Where the comma is the
        // decimal point, as in German, "1,000" reads as 1 and the rows would not apply.
        if (QLocale::system().groupSeparator() != QStringLiteral(","))
            QSKIP("the comma groups where the point is the decimal point");
        // Overrides the English set by init for this row; init sets it back before the next one.
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const SettingRules::PointEdit edit =
            SettingRules::EditPoint(Instrument(), 0, SettingItem::Warning, QStringLiteral("1,000"));
        QVERIFY(!edit.Accepted);
        QCOMPARE(edit.Why, why);
    }

    void typedValues_data() { TypedValueRows(); }
    // Each case goes through two ways in. EditPoint judges the typed text, and where a single can
    // hold the number, Check then judges the same number as a value already stored in the
    // instrument. Both must accept or refuse alike, and name the same rule when they refuse.
    void typedValues()
    {
        QFETCH(int, row);
        // A negative row is no index into the cases but stands for a rerun, which is handed over
        // whole. It has to be caught before the cast to size_t below, which would turn it into a
        // huge index.
        if (row < 0) {
            QVERIFY(RerunTyped(TypedValueCases(), row));
            return;
        }
        const TypedValueCase& c = TypedValueCases()[size_t(row)];
        clsInstrument in(clsInstrument::Variant::Config);
        // Puts the case's gas on the first channel, the index 0 that the edit and the check below
        // use.
        LayTypedValueGas(in, c);
        const SettingRules::PointEdit edit =
            SettingRules::EditPoint(in, 0, SettingItem::Warning, QString::fromLatin1(c.Typed));
        // An empty expected text means that the case must be refused; otherwise it is the text the
        // accepted value has to be written as.
        const bool taken = *c.Written != 0;
        QCOMPARE(edit.Accepted, taken);
        if (taken) {
            // The accepted value takes the whole way through the instrument to the written text,
            // so a digit lost in storing it as a single would show up here.
            in.setWarning(0, edit.Value);
            QCOMPARE(WrittenWarning(in), QString::fromLatin1(c.Written));
        } else {
            // The refusal has to name both the rule broken and the text typed. On failure the
            // message itself is printed, since the row name alone would not show what was wrong
            // with it.
            QVERIFY2(NamesRule(edit.Why, c), qPrintable(edit.Why));
            QVERIFY2(NamesTyped(edit.Why, c), qPrintable(edit.Why));
            // A number a single does not hold is named as typed, not as the single's.
            const QString named = QStringLiteral(" is \"%1\", ").arg(QLatin1String(c.Typed));
            if (!c.Held)
                QVERIFY2(edit.Why.contains(named), qPrintable(edit.Why));
        }
        // A locale's row is of the text as typed there; a held single has no locale.
        if (!c.Held || c.Locale)
            return;
        // QString::toFloat reads by the C locale whatever the system's is, which is why cases tied
        // to a locale have returned by now.
        in.setWarning(0, QString::fromLatin1(c.Typed).toFloat());
        const SettingItem warning = SettingItem::Warning;
        // The braces form a span over the one local variable: its address and a length of 1. The
        // variable is needed because a span refers to its items and does not hold them.
        const std::optional<SettingRules::Fault> fault = SettingRules::Check(in, {&warning, 1});
        // A fault is expected exactly where the edit was refused. If this fails while the checks
        // above pass, the two ways of judging have drifted apart.
        QCOMPARE(fault.has_value(), !taken);
        if (fault)
            QVERIFY(NamesRule(SettingRules::FaultText(*fault), c));
    }

    // A whole number typed in a locale: taken where its decimals are 0, else refused naming the text.
    void typedWholes_data() { TypedWholeRows(); }
    void typedWholes()
    {
        QFETCH(int, row);
        // As in typedValues, a negative row is a rerun and not an index.
        if (row < 0) {
            QVERIFY(RerunTyped(TypedWholeCases(), row));
            return;
        }
        const TypedWholeCase& c = TypedWholeCases()[size_t(row)];
        const QString caption = QStringLiteral("Calibration Time Limit(1-365days)");
        const SettingRules::WholeEdit edit = SettingRules::EditWhole(caption, QString::fromLatin1(c.Typed), 1, 365);
        // Taken is the number expected, or negative when the text must be refused. The allowed
        // range starts at 1, so a negative number cannot be a real result.
        QCOMPARE(edit.Accepted, c.Taken >= 0);
        if (edit.Accepted) {
            QCOMPARE(edit.Value, c.Taken);
            return;
        }
        // The caption given to EditWhole has to open the message unchanged, including its own
        // brackets and digits.
        QVERIFY2(NamesRule(edit.Why, c) && NamesTyped(edit.Why, c) && edit.Why.startsWith(caption),
                 qPrintable(edit.Why));
    }

    // One row for each shared case, carrying its index; the texts themselves stay in the table and
    // are fetched there by the test.
    void unjudgedTexts_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < UnjudgedCases().size(); ++i)
            QTest::newRow(UnjudgedCases()[i].Row) << int(i);
    }
    // Sends each text through the three places that accept typed input, EditWhole, EditPoint and
    // CheckGasText. All three must refuse it, and the two edits must quote it unchanged as "not a
    // number".
    void unjudgedTexts()
    {
        QFETCH(int, row);
        const QString& typed = UnjudgedCases()[size_t(row)].Typed;
        platform::SetLanguage(platform::Language::English);
        const QString quoted = QLatin1Char('"') + typed + QLatin1Char('"');
        // The range 0 to 10 plays no part in the result: the text must be refused as no number
        // before a range can be considered.
        const SettingRules::WholeEdit whole = SettingRules::EditWhole(QStringLiteral("Limit"), typed, 0, 10);
        QVERIFY(!whole.Accepted);
        QVERIFY(whole.Why == QStringLiteral("Limit is %1, not a number").arg(quoted));
        const TypedValueCase co{"CO", "CO", "ppm", 500, 1, 0, "", "", 0};
        clsInstrument in(clsInstrument::Variant::Config);
        // EditPoint and CheckGasText need a gas to judge against, so a plain CO with no decimals
        // is laid on channel 1 first.
        LayTypedValueGas(in, co);
        const SettingRules::PointEdit point = SettingRules::EditPoint(in, 0, SettingItem::Warning, typed);
        QVERIFY(!point.Accepted);
        // Only the end of the message is compared, because its beginning names the item and the
        // gas, which are not the subject here.
        QVERIFY(point.Why.endsWith(QStringLiteral(" is %1, not a number").arg(quoted)));
        QVERIFY(SettingRules::CheckGasText(in, SettingItem::Warning, 0, typed).has_value());
    }

    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }

    // The order of the refusals for a range of 1 to 365: no number, grouped, not whole, out of
    // range. The rows quote the text as typed in each of these messages.
    void editWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("why"); // empty: taken
        QTest::addColumn<int>("value");
        QTest::newRow("365") << "365" << false << "" << 365;
        QTest::newRow("between blanks") << " 7 " << false << "" << 7;
        // 1.8e2 is 180, a whole number in spite of its decimal point, so the text must be judged
        // by its value and not by its characters.
        QTest::newRow("with an exponent") << "1.8e2" << false << "" << 180;
        QTest::newRow("366") << "366" << false << "Limit is \"366\"; it must lie between 1 and 365" << 0;
        // Counts as the whole number 0: the zero after the point does no harm, and the refusal is
        // for the range.
        QTest::newRow("0.0") << "0.0" << false << "Limit is \"0.0\"; it must lie between 1 and 365" << 0;
        QTest::newRow("-1") << "-1" << false << "Limit is \"-1\"; it must lie between 1 and 365" << 0;
        QTest::newRow("decimals") << "30.25" << false << "Limit is \"30.25\", not a whole number" << 0;
        QTest::newRow("grouped") << "1,000" << false
                                 << "Limit is \"1,000\", which reads as a number with thousands separators; type it "
                                    "without them"
                                 << 0;
        QTest::newRow("letters") << "3O" << false << "Limit is \"3O\", not a number" << 0;
        // An empty text is refused here, whereas EditPoint takes a blank cell as "unset". A
        // whole-number setting has no unset state to fall back on.
        QTest::newRow("empty") << "" << false << "Limit is \"\", not a number" << 0;
        // The caption comes from the caller and is inserted as given, so "Limit" stays English
        // within the Japanese sentence.
        QTest::newRow("decimals, Japanese")
            << "30.25" << true << QStringLiteral("Limitに入力された「30.25」は整数ではありません") << 0;
        QTest::newRow("grouped, Japanese")
            << "1,000" << true
            << QStringLiteral("Limitに入力された「1,000」は桁区切り記号付きの数値と読めます。"
                              "桁区切り記号を付けずに入力してください")
            << 0;
    }
    void editWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, japanese);
        QFETCH(QString, why);
        QFETCH(int, value);
        if (QLocale::system().groupSeparator() != QStringLiteral(","))
            QSKIP("the comma groups where the point is the decimal point");
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const SettingRules::WholeEdit edit = SettingRules::EditWhole(QStringLiteral("Limit"), text, 1, 365);
        QCOMPARE(edit.Why, why);
        // Accepted and an empty reason must go together, so a caller may rely on either one.
        QCOMPARE(edit.Accepted, why.isEmpty());
        if (edit.Accepted)
            QCOMPARE(edit.Value, value);
    }

    // The first column is the number of the text box. Box 0 takes up to 20 characters and box 2 up
    // to 16, with one row at each limit and one just past it. Letters, digits, blanks, '-' and '*'
    // are accepted in these rows; a comma, an underscore, a letter outside ASCII and a control
    // character are refused.
    void identityText_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("kept");
        QTest::newRow("upper-cased") << 2 << "user-a 7*" << true << true << "USER-A 7*";
        QTest::newRow("as typed") << 1 << "north-2" << false << true << "north-2";
        QTest::newRow("serial number of 20") << 0 << "NV2403150001ABCDEFGH" << true << true << "NV2403150001ABCDEFGH";
        QTest::newRow("serial number of 21") << 0 << "NV2403150001ABCDEFGHI" << true << false << "";
        QTest::newRow("user ID of 16") << 2 << "ABCDEFGHIJKLMNOP" << true << true << "ABCDEFGHIJKLMNOP";
        QTest::newRow("user ID of 17") << 2 << "ABCDEFGHIJKLMNOPQ" << true << false << "";
        QTest::newRow("comma") << 1 << "NORTH,2" << true << false << "";
        // Typed without upper-casing and still refused, so the character itself is the reason and
        // not its case.
        QTest::newRow("underscore") << 2 << "A_B" << false << false << "";
        QTest::newRow("letter outside ASCII") << 2 << "M\u00FCLLER" << true << false << "";
        QTest::newRow("backspace") << 2 << "AB\bC" << true << false << "";
        // An empty text is acceptable: the box may be left blank.
        QTest::newRow("empty") << 1 << "" << true << true << "";
        // Index 3 belongs to no box, and even a harmless "A" is refused.
        QTest::newRow("no box 4") << 3 << "A" << true << false << "";
    }
    void identityText()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, upperCase);
        QFETCH(bool, ok);
        QFETCH(QString, kept);
        // IdentityText changes its argument: an accepted text is left in the form to be kept,
        // upper-cased on request. That is why the text is compared only after this call, and only
        // when it was accepted.
        QCOMPARE(SettingRules::IdentityText(box, text, upperCase), ok);
        if (ok)
            QCOMPARE(text, kept);
    }

    // The whole-page check of the given items: the first fault in the order of the item table.
    void check_data()
    {
        using S = SettingItem;
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<QStringList>("changes");
        // The columns from here on are the parts of a Fault in the order check() compares them. A
        // gas of -1 marks a setting the detector holds once, not per gas.
        QTest::addColumn<int>("why");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("gas");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // The password switch is not in this list. The rows that turn it on still find their
        // fault, because the password text's item looks at the switch as well.
        const QList<int> all{int(S::UserID), int(S::StationID), int(S::CalLimit), int(S::LcdBackLight),
                             int(S::Warning), int(S::Alarm), int(S::AutoCalib), int(S::Intervals),
                             int(S::UserPasswordText)};
        const int none = int(Failure::None);
        QTest::newRow("all in order") << all << QStringList() << none << "" << -1 << 0.0 << 0.0 << 0.0;
        // For a range fault, low and high carry the limits themselves, here 1 and 365, and the
        // value is the one held.
        QTest::newRow("below the range") << all << QStringList{"CalLimit=0"} << int(Failure::OutOfRange)
                                         << "CalLimit" << -1 << 0.0 << 1.0 << 365.0;
        QTest::newRow("above the range") << all << QStringList{"LcdBackLight=61"} << int(Failure::OutOfRange)
                                         << "LcdBackLight" << -1 << 61.0 << 0.0 << 60.0;
        // Check looks only at the items it is given. The calibration limit of 0 is a fault, but
        // nobody asked for it.
        QTest::newRow("an item not asked for") << QList<int>{int(S::Alarm)} << QStringList{"CalLimit=0"} << none
                                               << "" << -1 << 0.0 << 0.0 << 0.0;
        // 45 is refused because it is not one of the intervals offered, not because it is too
        // small or too large; there are no limits to report, so both stay 0.
        QTest::newRow("interval not offered") << all << QStringList{"Intervals=45"} << int(Failure::Interval)
                                              << "Intervals" << -1 << 45.0 << 0.0 << 0.0;
        // For an identity fault the high limit is the greatest length, 16, and the value stays 0,
        // even though the comma and not the length is at fault here.
        QTest::newRow("user ID with a comma") << all << QStringList{"UserID=A,B"} << int(Failure::Identity)
                                              << "UserID" << -1 << 0.0 << 0.0 << 16.0;
        QTest::newRow("station ID of 17") << all << QStringList{"StationID=ABCDEFGHIJKLMNOPQ"}
                                          << int(Failure::Identity) << "StationID" << -1 << 0.0 << 0.0 << 16.0;
        // Lower case passes the check. Upper-casing belongs to typing in the box, and a text that
        // was read from a detector must not fail because of it.
        QTest::newRow("lower case as read") << all << QStringList{"UserID=user a"} << none << "" << -1 << 0.0
                                            << 0.0 << 0.0;
        // The text is checked although the switch is off: empty is fine then, three digits are
        // not.
        QTest::newRow("password of three digits") << all << QStringList{"UserPassword2=123"}
                                                  << int(Failure::Password) << "UserPassword2" << -1 << 0.0 << 0.0
                                                  << 0.0;
        QTest::newRow("no password, switched on") << all << QStringList{"UserPassword=1"} << int(Failure::Password)
                                                  << "UserPassword2" << -1 << 0.0 << 0.0 << 0.0;
        // Asking for the switch alone is enough to check the text, and the fault is named after
        // the text "UserPassword2", where it has to be corrected.
        QTest::newRow("the switch's item checks the text")
            << QList<int>{int(S::UserPassword)} << QStringList{"UserPassword2=12a4"} << int(Failure::Password)
            << "UserPassword2" << -1 << 0.0 << 0.0 << 0.0;
        // The password is a text of four digits, so its leading zeros count: as a number 0042
        // would be 42.
        QTest::newRow("four digits, switched on") << all << QStringList{"UserPassword=1", "UserPassword2=0042"}
                                                  << none << "" << -1 << 0.0 << 0.0 << 0.0;
        // The alarm is raised too, to keep 150 and 160 in order. Both exceed the scale of 100, and
        // the warning is reported because it comes first in the table.
        QTest::newRow("above the full scale") << all << QStringList{"Warning(0)=150", "Alarm(0)=160"}
                                              << int(Failure::AboveScale) << "Warning" << 0 << 150.0 << 0.0
                                              << 100.0;
        // Gas 3 is switched off, so 150 against its full scale of 100 is no fault. The next two
        // rows show that the order of its points is still checked.
        QTest::newRow("a gas switched off is not scaled") << all << QStringList{"Warning(2)=150", "Alarm(2)=160"}
                                                          << none << "" << -1 << 0.0 << 0.0 << 0.0;
        // The fault belongs to the alarm, so the value is 10, and low and high both hold the
        // warning 20 that it was compared with.
        QTest::newRow("alarm below warning") << all << QStringList{"Alarm(0)=10"} << int(Failure::AlarmOrder)
                                             << "Alarm" << 0 << 10.0 << 20.0 << 20.0;
        QTest::newRow("order of a gas switched off") << all << QStringList{"Warning(2)=30", "Alarm(2)=20"}
                                                     << int(Failure::AlarmOrder) << "Alarm" << 2 << 20.0 << 30.0
                                                     << 30.0;
        // The order fault is reported for the alarm only. A caller of Check who asks just for the
        // warnings gets no word of it; CheckAt behaves differently, as its first row shows.
        QTest::newRow("the order is the alarm item's")
            << QList<int>{int(S::Warning)} << QStringList{"Alarm(0)=10"} << none << "" << -1 << 0.0 << 0.0 << 0.0;
        QTest::newRow("auto-cal below warning") << all << QStringList{"AutoCalib(0)=15"} << int(Failure::AutoCal)
                                                << "AutoCalib" << 0 << 15.0 << 20.0 << 20.0;
        // CH4 has no warning, so channel 4's fixed point of 25 is the limit: 20 falls short, and
        // 25 is reported as low and high.
        QTest::newRow("auto-cal by channel 4's point") << all << QStringList{"AutoCalib(3)=20"}
                                                       << int(Failure::AutoCal) << "AutoCalib" << 3 << 20.0 << 25.0
                                                       << 25.0;
        // The alarm change is listed first, but the user ID is reported, so neither the order of
        // the changes nor the kind of fault decides which one comes out.
        QTest::newRow("table order: user ID first") << all << QStringList{"Alarm(0)=10", "UserID=A_B"}
                                                    << int(Failure::Identity) << "UserID" << -1 << 0.0 << 0.0
                                                    << 16.0;
    }
    void check()
    {
        QFETCH(QList<int>, items);
        QFETCH(QStringList, changes);
        QFETCH(int, why);
        QFETCH(QString, name);
        QFETCH(int, gas);
        QFETCH(double, value);
        QFETCH(double, low);
        QFETCH(double, high);
        clsInstrument in = Instrument();
        Apply(in, changes);
        // The table carries ints, and Check takes the items themselves, so they are converted one
        // by one.
        std::vector<SettingItem> asked;
        for (int item : items)
            asked.push_back(SettingItem(item));
        const std::optional<SettingRules::Fault> fault = SettingRules::Check(in, asked);
        // No fault is mapped to Failure::None, so a row expecting none and a row expecting a
        // certain fault go through one comparison.
        QCOMPARE(fault ? int(fault->Why) : int(Failure::None), why);
        if (!fault)
            return;
        QCOMPARE(QString::fromLatin1(fault->Name), name);
        QCOMPARE(fault->Gas, gas);
        QCOMPARE(fault->Value, value);
        QCOMPARE(fault->Low, low);
        QCOMPARE(fault->High, high);
    }

    // One item at one gas, as a cell carried from one detector to another.
    void checkAt_data()
    {
        using S = SettingItem;
        QTest::addColumn<int>("item");
        // The gas asked about, as opposed to the last column, which is the gas the fault should
        // name.
        QTest::addColumn<int>("at");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("why");
        QTest::addColumn<int>("gas");
        const int none = int(Failure::None);
        // Unlike Check, this reports the order for the warning item too: 50 lies above the alarm
        // 40. A single cell has to be judged with the others it affects, as no later item will
        // catch it.
        QTest::newRow("warning judges the order") << int(S::Warning) << 0 << QStringList{"Warning(0)=50"}
                                                  << int(Failure::AlarmOrder) << 0;
        // The alarm goes up to 80 so that the order holds. What remains is the auto-calibration
        // value 50, now below the warning 60.
        QTest::newRow("warning judges the auto-cal value")
            << int(S::Warning) << 0 << QStringList{"Warning(0)=60", "Alarm(0)=80"} << int(Failure::AutoCal) << 0;
        // The same fault on gas 1 must not show when gas 2 is asked about.
        QTest::newRow("another gas's fault") << int(S::Warning) << 1 << QStringList{"Warning(0)=50"} << none << -1;
        QTest::newRow("above the scale at that gas") << int(S::Stel) << 0 << QStringList{"Stel(0)=101"}
                                                     << int(Failure::AboveScale) << 0;
        QTest::newRow("above the scale at another") << int(S::Stel) << 1 << QStringList{"Stel(0)=101"} << none
                                                    << -1;
        // 20 lies above OXY's warning 19.5, the wrong side for this gas.
        QTest::newRow("auto-cal at that gas") << int(S::AutoCalib) << 1 << QStringList{"AutoCalib(1)=20"}
                                              << int(Failure::AutoCal) << 1;
        // The gas index means nothing for a setting held once: the range is checked all the same,
        // and the fault names no gas.
        QTest::newRow("an item held once") << int(S::CalLimit) << 2 << QStringList{"CalLimit=400"}
                                           << int(Failure::OutOfRange) << -1;
        // An index that matches no gas widens the check to all of them. The fault lies on gas 3,
        // which is switched off, and is found there.
        QTest::newRow("no such gas: all four") << int(S::Alarm) << 7 << QStringList{"Warning(2)=20", "Alarm(2)=10"}
                                               << int(Failure::AlarmOrder) << 2;
    }
    void checkAt()
    {
        QFETCH(int, item);
        QFETCH(int, at);
        QFETCH(QStringList, changes);
        QFETCH(int, why);
        QFETCH(int, gas);
        clsInstrument in = Instrument();
        Apply(in, changes);
        const std::optional<SettingRules::Fault> fault = SettingRules::CheckAt(in, SettingItem(item), at);
        QCOMPARE(fault ? int(fault->Why) : int(Failure::None), why);
        // The expected gas is compared only if there is a fault; the -1 in the rows without one
        // has nothing to be compared with.
        if (fault)
            QCOMPARE(fault->Gas, gas);
    }

    // The fault names the gas as the page does, its caption with the full scale's decimals, and writes the
    // values with the gas's decimals, or with the digits they hold where those decimals would hide them.
    void faultText_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("text");
        // Covers the empty fault: the test passes a default Fault when Check finds none, and its
        // text must be empty.
        QTest::newRow("nothing fails") << QStringList() << false << "";
        QTest::newRow("above the full scale")
            << QStringList{"Warning(1)=30"} << false << "Warning of OXY(25.0%) is \"30.0\", above its full scale 25.0";
        // With the gas's single decimal 19.55 would be rounded to a value that lies on the step,
        // and the message would contradict itself. The digits held are shown instead.
        QTest::newRow("finer than the step") << QStringList{"Warning(1)=19.55"} << false
                                             << "Warning of OXY(25.0%) is \"19.55\", finer than its step 0.1";
        QTest::newRow("finer than the step, no decimals")
            << QStringList{"Alarm(0)=42"} << false << "Alarm of CO(100ppm) is \"42\", finer than its step 5";
        // The same without decimals: 42.5 would appear as a whole number.
        QTest::newRow("a fraction the decimals would hide")
            << QStringList{"Alarm(0)=42.5"} << false << "Alarm of CO(100ppm) is \"42.5\", finer than its step 5";
        QTest::newRow("out of order")
            << QStringList{"Alarm(0)=15"} << false
            << "Warning \"20\" of CO(100ppm) lies above its alarm \"15\"; the warning may not lie "
               "above the alarm";
        // Here the stored 19.8 lies above the warning 19.5, which the L-LL type does not allow. It
        // is on the step of 0.1, so the order is the first rule it breaks.
        QTest::newRow("out of the falling order")
            << QStringList{"Alarm(1)=19.8"} << false
            << "Warning \"19.5\" of OXY(25.0%) lies below its alarm \"19.8\"; with the "
               "OXY alarm type L-LL the warning may not lie below the alarm";
        QTest::newRow("out of order, Japanese") << QStringList{"Alarm(0)=15"} << true
                                                << QStringLiteral("CO(100ppm)の注意「20」が警報「15」を超えています。"
                                                                  "注意は警報以下にしてください");
        QTest::newRow("auto-cal") << QStringList{"AutoCalib(1)=20"} << false
                                  << "Auto Cal. \"20.0\" of OXY(25.0%) does not suit the gas (its warning point is "
                                     "\"19.5\")";
        QTest::newRow("Japanese") << QStringList{"Warning(1)=30"} << true
                                  << QStringLiteral("OXY(25.0%)の注意が「30.0」で、フルスケール25.0を超えています");
    }
    void faultText()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, japanese);
        QFETCH(QString, text);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        clsInstrument in = Instrument();
        Apply(in, changes);
        // Only the three kinds of points are asked for, so the text under test always concerns a
        // gas.
        const std::vector<SettingItem> items{SettingItem::Warning, SettingItem::Alarm, SettingItem::AutoCalib};
        const std::optional<SettingRules::Fault> fault = SettingRules::Check(in, items);
        // value_or turns "no fault" into a default Fault, so the first row needs no branch of its
        // own.
        QCOMPARE(SettingRules::FaultText(fault.value_or(SettingRules::Fault{})), text);
    }

    void checkUpdate_data()
    {
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("alarm");
        QTest::addColumn<float>("autoCal");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("refusal");
        using R = SettingRules::UpdateRefusal;
        // The three values go to the last channel, while enabled applies to the first.
        QTest::newRow("in order") << 10.0f << 20.0f << 50.0f << true << int(R::None);
        // Unset points and an unset auto-calibration value do not stand in the way of an update.
        QTest::newRow("points not set, Auto Cal. not set") << -101.0f << -101.0f << -101.0f << true << int(R::None);
        QTest::newRow("warning above alarm") << 30.0f << 20.0f << 50.0f << true << int(R::AlarmOrder);
        QTest::newRow("Auto Cal. below warning") << 10.0f << 20.0f << 5.0f << true << int(R::AutoCal);
        QTest::newRow("no gas enabled") << 10.0f << 20.0f << 50.0f << false << int(R::NoSensor);
        // The order check comes first, then the range check, then the sensors, whatever else is wrong.
        QTest::newRow("all three wrong") << 30.0f << 20.0f << 5.0f << false << int(R::AlarmOrder);
        QTest::newRow("range and sensors wrong") << 10.0f << 20.0f << 5.0f << false << int(R::AutoCal);
    }
    void checkUpdate()
    {
        QFETCH(float, warning);
        QFETCH(float, alarm);
        QFETCH(float, autoCal);
        QFETCH(bool, enabled);
        QFETCH(int, refusal);
        clsInstrument instrument;
        // Clears the points on each channel first, so that only the values placed on the last one
        // can cause a refusal. The name CO keeps the common rules in force, not those of OXY.
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            instrument.setGasName(g, QStringLiteral("CO"));
            instrument.setWarning(g, -101.0f);
            instrument.setAlarm(g, -101.0f);
            instrument.setAutoCalib(g, -101.0f);
        }
        // The faults sit on the last channel, disabled or not: every channel is checked.
        instrument.setWarning(3, warning);
        instrument.setAlarm(3, alarm);
        instrument.setAutoCalib(3, autoCal);
        // This is the only switch the test touches. The row without a gas enabled therefore relies
        // on a new instrument starting with its gases off.
        instrument.setGasEnabled(0, enabled);
        QCOMPARE(int(SettingRules::CheckUpdate(instrument)), refusal);
    }

    void offeredKinds_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("kinds");
        // Five alternatives shrink to two: "CO " and "CO" are one kind once trimmed, the nameless
        // one is dropped, and NO2 is not enabled.
        QTest::newRow("the table: enabled, named, once, trimmed") << false << 0 << "CO|ppm,H2S|ppm";
        QTest::newRow("the detector's gas first") << true << 0 << "SO2|ppm,CO|ppm,H2S|ppm";
        // OXY with "%" stands in the table and on the detector, and must be listed once.
        QTest::newRow("the detector's gas already offered") << true << 1 << "OXY|%";
        // Neither source contributes here: the table has no entry for the third channel and the
        // detector has its gas off.
        QTest::newRow("a channel the detector has off") << true << 2 << "";
        QTest::newRow("no such channel") << true << 5 << "";
    }
    void offeredKinds()
    {
        QFETCH(bool, connected);
        QFETCH(int, channel);
        QFETCH(QString, kinds);
        const clsInstrument detector = Connected();
        // A null pointer stands for "no detector connected"; otherwise the detector's gas joins
        // the list.
        QCOMPARE(Kinds(SettingRules::OfferedKinds(Table(), connected ? &detector : nullptr, channel)), kinds);
    }

    void firstGasNotOffered_data()
    {
        QTest::addColumn<QString>("gas1");
        QTest::addColumn<QString>("gas2");
        QTest::addColumn<bool>("gas2On");
        QTest::addColumn<bool>("connected");
        // The expected result is the index of the gas from 0, or -1 when nothing is wrong.
        QTest::addColumn<int>("first");
        // The trailing blank in "CO " must not keep the name from matching the trimmed kind.
        QTest::newRow("all offered") << "CO " << "OXY" << true << false << -1;
        QTest::newRow("gas 2 not offered") << "CO" << "CO" << true << false << 1;
        // The gas of the row above, which channel 2 does not offer, is ignored once it is switched
        // off.
        QTest::newRow("not offered, but off") << "CO" << "CO" << false << false << -1;
        // Both gases fail, and the lower index is reported. NO2 does stand in the table, but is
        // not enabled there.
        QTest::newRow("gas 1 before gas 2") << "NO2" << "CO" << true << false << 0;
        QTest::newRow("offered by the detector") << "SO2" << "OXY" << true << true << -1;
        QTest::newRow("the detector's gas, no detector") << "SO2" << "OXY" << true << false << 0;
    }
    void firstGasNotOffered()
    {
        QFETCH(QString, gas1);
        QFETCH(QString, gas2);
        QFETCH(bool, gas2On);
        QFETCH(bool, connected);
        QFETCH(int, first);
        clsInstrument page;
        for (int g = 0; g < 4; ++g)
            page.setGasEnabled(g, g < 2);
        page.setGasName(0, gas1);
        page.setGasUnit(0, QStringLiteral("ppm"));
        page.setGasName(1, gas2);
        // A kind is a name together with its unit, so OXY needs "%" to match the entry on channel
        // 2.
        page.setGasUnit(1, gas2 == QLatin1String("OXY") ? QStringLiteral("%") : QStringLiteral("ppm"));
        // Has to come after the loop above, which switches the first two gases on.
        page.setGasEnabled(1, gas2On);
        const clsInstrument detector = Connected();
        QCOMPARE(SettingRules::FirstGasNotOffered(page, Table(), connected ? &detector : nullptr), first);
    }

    // The detector's own gas stands in the first alternative that is not enabled, with its definition.
    void offeredTableAddsTheDetectorsGas()
    {
        const clsInstrument detector = Connected();
        const GasTable offered = SettingRules::OfferedTable(Table(), &detector, 0);
        // Alternatives 0 to 3 are enabled, the nameless one included, so 4 is the first that is
        // free. It held NO2, which the detector's gas replaces.
        const GasTableRow& own = offered.Row(0, 4);
        QCOMPARE(own.Name, QStringLiteral("SO2"));
        QCOMPARE(own.Unit, QStringLiteral("ppm"));
        QVERIFY(own.Enabled);
        // The added gas must not come in as locked, since a locked gas may not be switched off.
        QVERIFY(!own.Locked);
        QCOMPARE(own.Points, qint16(1));
        QCOMPARE(own.Digit, 0.1f);
        QCOMPARE(own.FullScale, 20.0f);
        QCOMPARE(own.Warning, 2.0f);
        QCOMPARE(own.Alarm, 5.0f);
        QCOMPARE(own.AutoCal, 10.0f);
        // The alternatives before it keep their names as they were, with the blank in "CO "
        // untouched; trimming is left to OfferedKinds.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(offered.Row(0, k).Name, Table().Row(0, k).Name);
        // The kinds are read from the new table without a detector, so SO2 stands last, at its
        // place in the table, and not first as it does when OfferedKinds adds it itself.
        QCOMPARE(Kinds(SettingRules::OfferedKinds(offered, nullptr, 0)), QStringLiteral("CO|ppm,H2S|ppm,SO2|ppm"));
    }

    // With alternatives 0 to 7 enabled the detector's gas takes the place of the last one.
    void offeredTableFull()
    {
        // A new table, not the shared fixture, since eight enabled alternatives are needed.
        GasTable table;
        for (int k = 0; k < 8; ++k) {
            table.Row(0, k).Name = QStringLiteral("G%1").arg(k);
            table.Row(0, k).Enabled = true;
        }
        const clsInstrument detector = Connected();
        const GasTable offered = SettingRules::OfferedTable(table, &detector, 0);
        // G7 gives way to SO2, while G6 before it stays.
        QCOMPARE(offered.Row(0, 7).Name, QStringLiteral("SO2"));
        QCOMPARE(offered.Row(0, 6).Name, QStringLiteral("G6"));
        // The gas must not be put into a ninth place instead: alternative 8 stays as it was, not
        // enabled.
        QVERIFY(!offered.Row(0, 8).Enabled);
    }

    void offeredTableUnchanged_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("channel");
        QTest::newRow("no detector") << false << 0;
        QTest::newRow("the detector's gas already offered") << true << 1;
        QTest::newRow("a channel the detector has off") << true << 2;
        QTest::newRow("no such channel") << true << 5;
    }
    void offeredTableUnchanged()
    {
        QFETCH(bool, connected);
        QFETCH(int, channel);
        const clsInstrument detector = Connected();
        const GasTable table = Table();
        const GasTable offered = SettingRules::OfferedTable(table, connected ? &detector : nullptr, channel);
        // Goes through the whole table, not just the channel asked for, so an entry changed on
        // another channel would be noticed too.
        for (int c = 0; c < GasTable::kChannels; ++c) {
            for (int k = 0; k < GasTable::kAlternatives; ++k) {
                QCOMPARE(offered.Row(c, k).Name, table.Row(c, k).Name);
                QCOMPARE(offered.Row(c, k).Enabled, table.Row(c, k).Enabled);
            }
        }
    }

    // A locked gas is switched on wherever it is off and may not be switched off; the others are left as
    // they are and may be.
    void lockedGases()
    {
        clsInstrument detector;
        // All gases start off, so one that is on afterwards can only have been switched on by the
        // call.
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            detector.setGasEnabled(g, false);
        // The array has five places, and the loop below reads as many of them as the instrument
        // has gases.
        const std::array<bool, 5> locked{false, true, false, true, false};
        SettingRules::SwitchLockedGasesOn(detector, locked);
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            // With the gases off at the start, the enabled ones must now match the locked ones
            // exactly; a gas that is not locked stays off.
            QCOMPARE(detector.GasEnabled(g), locked[size_t(g)]);
            QCOMPARE(SettingRules::MaySwitchOff(locked, g), !locked[size_t(g)]);
        }
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because a class with Q_OBJECT that is declared in a .cpp file needs its
// meta-object code in the same file.
QTEST_GUILESS_MAIN(tst_SettingRules)
#include "tst_SettingRules.moc"
