// The instrument model: blank state, change flags, ClearDatas' keep list of either program, identity texts
// and index rules.
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QTest>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using Read = std::function<QVariant(const clsInstrument&)>;
using Write = std::function<void(clsInstrument&)>;

// What an identity item reads when it has no text: 16 dashes for UserID and StationID, 20 for
// SerialNo and DummySerial. The tests expect them in a new object, after ClearDatas and after a
// setter is given blanks.
const QString kDash16(16, QLatin1Char('-'));
const QString kDash20(20, QLatin1Char('-'));

// Pairs a getter with its name, so that a test can compare lists of raised flags and a failure
// shows which flag was wrong.
struct Flag
{
    // Per-gas names carry the index, as in "Change_Warn(2)". Writer::flag is compared with this
    // text, so both must be spelt the same way.
    QString name;
    std::function<bool(const clsInstrument&)> read;
};

// Every readable change flag: the 25 single ones and ten per gas for gases 0 to 3.
const std::vector<Flag>& allFlags()
{
    // Built once, on first use, by a lambda called on the spot. The order never changes
    // afterwards, and that lets snapshot() results be compared position by position.
    static const std::vector<Flag> flags = [] {
        std::vector<Flag> f;
// The name text and the call come from the same macro argument, so a flag can't be listed under
// another one's name.
#define SINGLE(n) f.push_back({QStringLiteral(#n), [](const clsInstrument& o) { return o.n(); }})
        SINGLE(Change_UserID); SINGLE(Change_StationID); SINGLE(Change_SerialNo); SINGLE(Change_DummySerial);
        SINGLE(Change_AlarmMode); SINGLE(Change_Interval); SINGLE(Change_DispCalLimit); SINGLE(Change_CalLimit);
        SINGLE(Change_CalCheck); SINGLE(Change_BumpFunction); SINGLE(Change_DispBumpLimit); SINGLE(Change_BumpLimit);
        SINGLE(Change_BumpCheck); SINGLE(Change_BumpTime); SINGLE(Change_BumpThreshold); SINGLE(Change_BumpFailAfter);
        SINGLE(Change_BumpFailCalTime); SINGLE(Change_LogOverWrite); SINGLE(Change_LcdBackLight); SINGLE(Change_AlarmO2);
        SINGLE(Change_AutoZero); SINGLE(Change_DemandZero); SINGLE(Change_UserPassword); SINGLE(Change_SpecType);
        SINGLE(Change_UserPassword2);
#undef SINGLE
        // Ten flags for each of four gases join the 25 single ones, 65 in all.
        for (int g = 0; g < 4; ++g) {
// The gas number is captured by value, because the closure is called long after the loop has
// ended.
#define PERGAS(n) f.push_back({QStringLiteral(#n "(%1)").arg(g), [g](const clsInstrument& o) { return o.n(g); }})
            PERGAS(Change_GasPoint); PERGAS(Change_GasEnable); PERGAS(Change_Warn); PERGAS(Change_Alarm);
            PERGAS(Change_Stel); PERGAS(Change_Twa); PERGAS(Change_AutoCal); PERGAS(Change_Zero);
            PERGAS(Change_OverScale); PERGAS(Change_Ratio);
#undef PERGAS
        }
        return f;
    }();
    return flags;
}

// Lists the raised flags in the order of allFlags(). An empty result means that all 65 are down,
// and comparing with a one-element list proves both that this flag is up and that no other is.
QStringList raisedFlags(const clsInstrument& o)
{
    QStringList raised;
    for (const Flag& f : allFlags()) {
        if (f.read(o))
            raised << f.name;
    }
    return raised;
}

// A readable item with its value after ClearDatas; an invalid `blank` means ClearDatas keeps it.
struct Item
{
    QString name;
    Read read;
    QVariant blank;
};

QVariant date(OleDate d) { return d.value(); }

const std::vector<Item>& allItems()
{
    static const std::vector<Item> items = [] {
        std::vector<Item> v;
        // A default-built QVariant is invalid. The tests ask isValid() to tell "kept by
        // ClearDatas" from a real blank, which may itself be 0, false or an empty string.
        const QVariant keep;
// The getter's result keeps its own type inside the QVariant. That type may differ from the one
// the blank is stored as, which does no harm, since QVariant compares numbers by value.
#define ITEM(n, blank) v.push_back({QStringLiteral(#n), [](const clsInstrument& o) { return QVariant::fromValue(o.n()); }, blank})
        ITEM(Key, QString());
        ITEM(MessageString, QString());
        ITEM(FailLine, keep);
        ITEM(CommFlags, qint16(0));
        ITEM(RomNumber, qint32(0));
        ITEM(SUM, keep);
        ITEM(UserID, kDash16);
        ITEM(StationID, kDash16);
        ITEM(SerialNo, kDash20);
        ITEM(DummySerial, kDash20);
        ITEM(AlarmMode, keep);
        ITEM(Intervals, qint16(0));
        ITEM(DispCalLimit, keep);
        ITEM(CalLimit, qint16(1));
        ITEM(CalCheck, keep);
        ITEM(BumpFunction, qint16(0));
        ITEM(DispBumpLimit, keep);
        ITEM(BumpLimit, keep);
        ITEM(BumpCheck, keep);
        ITEM(BumpTime, keep);
        ITEM(BumpThreshold, keep);
        ITEM(BumpFailAfter, keep);
        ITEM(BumpFailCalTime, keep);
        ITEM(LogOverWrite, keep);
        ITEM(LcdBackLight, keep);
        // The logger's blank is 1 here, the configuration program's is 0. Blanks in this table are
        // the logger's; configBlanks() holds the differences.
        ITEM(AlarmO2, qint16(1));
        ITEM(AutoZero, keep);
        ITEM(DemandZero, keep);
        ITEM(UserPassword, keep);
        ITEM(UserPassword2, keep);
        ITEM(ImportFlag, keep);
        ITEM(SpecType, QString("0"));
        ITEM(FlowValue, keep);
#undef ITEM
        // The instrument's two clock items go back to day 0, whereas the calibration and bump
        // dates of a gas below go back to -101.
        v.push_back({"SysDate", [](const clsInstrument& o) { return date(o.SysDate()); }, 0.0});
        v.push_back({"SysDateOffset", [](const clsInstrument& o) { return date(o.SysDateOffset()); }, 0.0});
        // Indexes 0 to 8 and, in the next loop, 0 to 4 are the whole accepted ranges; one step
        // further throws, as checkedIndexOutsideThrows shows.
        for (int i = 0; i < 9; ++i)
            v.push_back({QString("AnalogValue(%1)").arg(i), [i](const clsInstrument& o) { return QVariant::fromValue(o.AnalogValue(i)); }, keep});
        for (int i = 0; i < 5; ++i)
            v.push_back({QString("LimitValue(%1)").arg(i), [i](const clsInstrument& o) { return QVariant::fromValue(o.LimitValue(i)); }, keep});
        for (int g = 0; g < 5; ++g) {
            // Gases 0 to 3 get -101 as their mark for no value, and a fifth slot exists for the
            // four alarm points alone.
            const QVariant noValue = g < 4 ? QVariant(-101.0f) : keep;  // slot 4 is left alone
#define POINT(n) v.push_back({QString(#n "(%1)").arg(g), [g](const clsInstrument& o) { return QVariant::fromValue(o.n(g)); }, noValue})
            POINT(Warning); POINT(Alarm); POINT(Stel); POINT(Twa);
#undef POINT
        }
        for (int g = 0; g < 4; ++g) {
#define GAS(n, blank) v.push_back({QString(#n "(%1)").arg(g), [g](const clsInstrument& o) { return QVariant::fromValue(o.n(g)); }, blank})
#define GASDATE(n, blank) v.push_back({QString(#n "(%1)").arg(g), [g](const clsInstrument& o) { return date(o.n(g)); }, blank})
            GAS(GasName, QString()); GAS(GasDesit, 0.0f); GAS(GasPoint, qint16(-101)); GAS(GasUnit, QString());
            GAS(GasFullScale, -101.0f); GAS(GasEnabled, false);
            GASDATE(CalibDate, -101.0); GAS(CalibBefore, -101.0f); GAS(CalibAfter, -101.0f); GAS(AutoCalib, -101.0f);
            GASDATE(BumpDates, -101.0); GAS(BumpResult, -101.0f); GAS(BumpConcentration, -101.0f);
            GAS(Zero, qint16(0)); GAS(OverScale, qint16(0)); GAS(Ratio, -101.0f);
            // The log statistics of a gas survive ClearDatas, unlike its calibration and bump
            // results above.
            GAS(LogMax, keep); GAS(LogMin, keep); GAS(LogAvr, keep); GASDATE(LogMaxDate, keep); GASDATE(LogMinDate, keep);
#undef GAS
#undef GASDATE
        }
        return v;
    }();
    return items;
}

// The values of all items followed by the state of all flags. Two snapshots are equal only if
// neither a value nor a flag differs, which is how the tests show that a refused write left no
// trace.
QVariantList snapshot(const clsInstrument& o)
{
    QVariantList s;
    for (const Item& i : allItems())
        s << i.read(o);
    for (const Flag& f : allFlags())
        s << f.read(o);
    return s;
}

// Every item holds a value other than its blank one, as after a full read of a detector and a log.
void fillEverything(clsInstrument& o)
{
    o.setKey("key"); o.setMessageString("msg"); o.setFailLine("HC,R"); o.setCommFlags(-1);
    o.setRomNumber(1234); o.setSUM("S1"); o.setUserID("USER"); o.setStationID("ST"); o.setSerialNo("SN");
    // An offset of five minutes: a day has 1440 of them and the date counts in days.
    o.setDummySerial("DS"); o.setSysDate(OleDate(45000.5)); o.setSysDateOffset(OleDate(5.0 / 1440));
    o.setAlarmMode(1); o.setIntervals(60); o.setDispCalLimit(1); o.setCalLimit(30); o.setCalCheck(2);
    o.setBumpFunction(1); o.setDispBumpLimit(1); o.setBumpLimit(7); o.setBumpCheck(2); o.setBumpTime(10);
    o.setBumpThreshold(50); o.setBumpFailAfter(1); o.setBumpFailCalTime(90); o.setLogOverWrite(1);
    o.setLcdBackLight(30); o.setAlarmO2(2); o.setAutoZero(1); o.setDemandZero(1); o.setUserPassword(1);
    o.setSpecType("3"); o.setFlowValue(128); o.setUserPassword2("1234"); o.setImportFlag(true);
    for (int i = 0; i < 9; ++i)
        o.setAnalogValue(i, qint16(100 + i));
    // Runs to slot 4 so that ClearDatas has something to keep there. Warning(4) becomes 10 + 4 =
    // 14, a number setChangeFlagsReachesEveryFlag looks for later.
    for (int i = 0; i < 5; ++i) {
        o.setLimitValue(i, 0.5f + i);
        o.setWarning(i, 10.0f + i); o.setAlarm(i, 20.0f + i); o.setStel(i, 30.0f + i); o.setTwa(i, 40.0f + i);
    }
    for (int g = 0; g < 4; ++g) {
        // The items from GasName to GasEnabled get their values from this one line of text and
        // nowhere else in the fixture. Should it be refused, QVERIFY marks the running test as
        // failed and leaves this function with the rest unfilled.
        QVERIFY(modGasCommon::SetGasInfo("CO    150    1 ppm", o, g));
        o.setCalibDate(g, OleDate(45000)); o.setCalibBefore(g, 1); o.setCalibAfter(g, 2); o.setAutoCalib(g, 50);
        o.setBumpDates(g, OleDate(45001)); o.setBumpResult(g, 3); o.setBumpConcentration(g, 4);
        o.setZero(g, 5); o.setOverScale(g, 6); o.setRatio(g, 1.5f);
        o.setLogMax(g, 7); o.setLogMin(g, 8); o.setLogAvr(g, 9);
        o.setLogMaxDate(g, OleDate(45002)); o.setLogMinDate(g, OleDate(45003));
    }
}

// One call on the model together with the flag it must raise. writeRaisesOnlyItsFlag runs each of
// them on a new object.
struct Writer
{
    QString name;
    Write write;
    QString flag;  // the one flag the write raises; empty for none
};

// Each writer stores the value the item already holds: a flag is raised even when nothing changed.
const std::vector<Writer>& allWriters()
{
    static const std::vector<Writer> writers = [] {
        std::vector<Writer> w;
// Reads the item and writes the same value back through the setter whose name is "set" plus the
// item's name, so the value can't change and just the flag can.
#define SAME(n, flag) w.push_back({QStringLiteral("set" #n), [](clsInstrument& o) { o.set##n(o.n()); }, flag})
        SAME(UserID, "Change_UserID"); SAME(StationID, "Change_StationID"); SAME(SerialNo, "Change_SerialNo");
        SAME(DummySerial, "Change_DummySerial"); SAME(AlarmMode, "Change_AlarmMode");
        SAME(DispCalLimit, "Change_DispCalLimit"); SAME(CalLimit, "Change_CalLimit"); SAME(CalCheck, "Change_CalCheck");
        SAME(BumpFunction, "Change_BumpFunction"); SAME(DispBumpLimit, "Change_DispBumpLimit");
        SAME(BumpLimit, "Change_BumpLimit"); SAME(BumpCheck, "Change_BumpCheck"); SAME(BumpTime, "Change_BumpTime");
        SAME(BumpThreshold, "Change_BumpThreshold"); SAME(BumpFailAfter, "Change_BumpFailAfter");
        SAME(BumpFailCalTime, "Change_BumpFailCalTime"); SAME(LogOverWrite, "Change_LogOverWrite");
        SAME(LcdBackLight, "Change_LcdBackLight"); SAME(AlarmO2, "Change_AlarmO2"); SAME(AutoZero, "Change_AutoZero");
        SAME(DemandZero, "Change_DemandZero"); SAME(UserPassword, "Change_UserPassword");
        SAME(SpecType, "Change_SpecType"); SAME(UserPassword2, "Change_UserPassword2");
        SAME(Intervals, ""); // the exception: an equal value is no change
        SAME(Key, ""); SAME(MessageString, ""); SAME(FailLine, ""); SAME(CommFlags, ""); SAME(RomNumber, "");
        SAME(SUM, ""); SAME(SysDate, ""); SAME(SysDateOffset, ""); SAME(FlowValue, ""); SAME(ImportFlag, "");
#undef SAME
        // A new object holds 0, so 60 is a real change and the flag must follow. Together with the
        // Intervals line above this covers both sides of the exception.
        w.push_back({"setIntervals different", [](clsInstrument& o) { o.setIntervals(60); }, "Change_Interval"});
// Gas 2 is used so that a setter raising the flag of gas 0, or of all gases, is caught by the
// index in the expected name.
#define SAMEGAS(n, flag) w.push_back({QStringLiteral("set" #n "(2)"), [](clsInstrument& o) { o.set##n(2, o.n(2)); }, flag})
        // Some flags are not named like their item: GasEnabled goes with Change_GasEnable, Warning
        // with Change_Warn, AutoCalib with Change_AutoCal.
        SAMEGAS(GasPoint, "Change_GasPoint(2)"); SAMEGAS(GasEnabled, "Change_GasEnable(2)");
        SAMEGAS(Warning, "Change_Warn(2)"); SAMEGAS(Alarm, "Change_Alarm(2)"); SAMEGAS(Stel, "Change_Stel(2)");
        SAMEGAS(Twa, "Change_Twa(2)"); SAMEGAS(AutoCalib, "Change_AutoCal(2)"); SAMEGAS(Zero, "Change_Zero(2)");
        SAMEGAS(OverScale, "Change_OverScale(2)"); SAMEGAS(Ratio, "Change_Ratio(2)");
        SAMEGAS(GasName, ""); SAMEGAS(GasDesit, ""); SAMEGAS(GasUnit, ""); SAMEGAS(GasFullScale, "");
        SAMEGAS(CalibDate, ""); SAMEGAS(CalibBefore, ""); SAMEGAS(CalibAfter, ""); SAMEGAS(BumpDates, "");
        SAMEGAS(BumpResult, ""); SAMEGAS(BumpConcentration, ""); SAMEGAS(LogMax, ""); SAMEGAS(LogMin, "");
        SAMEGAS(LogAvr, ""); SAMEGAS(LogMaxDate, ""); SAMEGAS(LogMinDate, ""); SAMEGAS(AnalogValue, "");
        SAMEGAS(LimitValue, "");
#undef SAMEGAS
        // Slot 4's alarm points are stored, but their flags are out of reach.
        w.push_back({"setWarning(4)", [](clsInstrument& o) { o.setWarning(4, 5.0f); }, ""});
        w.push_back({"setTwa(4)", [](clsInstrument& o) { o.setTwa(4, 5.0f); }, ""});
        // Flags written directly by callers.
        w.push_back({"setChange_BumpTime", [](clsInstrument& o) { o.setChange_BumpTime(true); }, "Change_BumpTime"});
        // The flag setters take the index first and then the state, and leave other gases' flags
        // as they are.
        w.push_back({"setChange_Stel(3)", [](clsInstrument& o) { o.setChange_Stel(3, true); }, "Change_Stel(3)"});
        return w;
    }();
    return writers;
}

// Writers at a gas index outside 0 to 3: none may store or raise anything.
void writeEveryGasItem(clsInstrument& o, int gas)
{
    // Warning, Alarm, Stel and Twa are missing on purpose from these calls: their setters accept
    // slot 4 and throw beyond it, while those listed here ignore a bad index without a word.
    o.setGasName(gas, "CO "); o.setGasDesit(gas, 1); o.setGasPoint(gas, 1); o.setGasUnit(gas, "ppm");
    o.setGasFullScale(gas, 150); o.setGasEnabled(gas, true); o.setCalibDate(gas, OleDate(45000));
    o.setCalibBefore(gas, 1); o.setCalibAfter(gas, 2); o.setAutoCalib(gas, 50); o.setBumpDates(gas, OleDate(45001));
    o.setBumpResult(gas, 3); o.setBumpConcentration(gas, 4); o.setZero(gas, 5); o.setOverScale(gas, 6);
    o.setRatio(gas, 1.5f); o.setLogMax(gas, 7); o.setLogMin(gas, 8); o.setLogAvr(gas, 9);
    o.setLogMaxDate(gas, OleDate(45002)); o.setLogMinDate(gas, OleDate(45003));
    // The flag setters, those of the alarm points included, follow the silent rule, so they can be
    // called here with any index.
    o.setChange_GasPoint(gas, true); o.setChange_GasEnable(gas, true); o.setChange_Warn(gas, true);
    o.setChange_Alarm(gas, true); o.setChange_Stel(gas, true); o.setChange_Twa(gas, true);
    o.setChange_AutoCal(gas, true); o.setChange_Zero(gas, true); o.setChange_OverScale(gas, true);
    o.setChange_Ratio(gas, true);
}

// What ClearDatas gives the configuration program's object where it differs from the logger's.
const QMap<QString, QVariant>& configBlanks()
{
    // The keys must match the names in allItems(). A key that matches no item is never looked up,
    // and its item would then be tested against the logger's blank.
    static const QMap<QString, QVariant> blanks = {
        {"AlarmMode", qint16(0)},     {"DispCalLimit", qint16(0)},  {"CalCheck", qint16(0)},
        {"LogOverWrite", qint16(0)},  {"LcdBackLight", qint16(0)},  {"AlarmO2", qint16(0)},
        {"AutoZero", qint16(0)},      {"DemandZero", qint16(0)},    {"UserPassword", qint16(0)},
        {"UserPassword2", "7305"},    {"DispBumpLimit", qint16(0)}, {"BumpLimit", qint16(30)},
        {"BumpCheck", qint16(0)},     {"BumpTime", qint16(0)},      {"BumpThreshold", qint16(4)},
        {"BumpFailAfter", qint16(1)}, {"BumpFailCalTime", qint16(0)},
    };
    return blanks;
}

QVariant configBlank(const Item& item)
{
    // Falls back to the logger's entry where the two programs agree. CalLimit gives 1 for both;
    // FlowValue has no blank in either table and is kept.
    return configBlanks().value(item.name, item.blank);
}

} // namespace

// Tests the clsInstrument model through three tables: allFlags() and allItems() read it,
// allWriters() writes to it. The slots build an object, often load it with fillEverything(), act
// on it, and compare values, raised flags or whole snapshots. The first part covers the logger's
// object, which is the default, and the part for the configuration program repeats the blank and
// clearing checks with configBlank(). An item or flag added to the model needs its entry in the
// tables, and a value in the fixture that differs from its blank.
class tst_clsInstrument : public QObject
{
    Q_OBJECT
private slots:
    void bumpSupportedStartsFalse() { QVERIFY(!clsInstrument().BumpSupported()); }
    // Support belongs to the one detector: whole copies take it, clearing the values keeps it.
    void bumpSupportedStaysWithItsInstrument()
    {
        clsInstrument detector;
        detector.setBumpSupported(true);
        QVERIFY(!clsInstrument().BumpSupported());
        // The copy takes the support along, while a new object made after setting it stays
        // without: the state belongs to the object and is not shared by the class.
        const clsInstrument copy = detector;
        QVERIFY(copy.BumpSupported());
        detector.ClearDatas();
        QVERIFY(detector.BumpSupported());
    }

    // A new object must equal one just cleared. Items that ClearDatas keeps have no blank in the
    // table, so nothing is claimed about their starting value here.
    void newObjectIsBlank()
    {
        const clsInstrument o;
        for (const Item& i : allItems()) {
            if (i.blank.isValid())
                QVERIFY2(i.read(o) == i.blank, qPrintable(i.name));
        }
        QCOMPARE(raisedFlags(o), QStringList());
    }

    void writeRaisesOnlyItsFlag_data()
    {
        QTest::addColumn<int>("index");
        // Each writer becomes a row of its own, so a failure names the setter and the others still
        // run. Only the index travels through the data table; the slot fetches the writer itself.
        for (size_t i = 0; i < allWriters().size(); ++i)
            QTest::newRow(qPrintable(allWriters()[i].name)) << int(i);
    }
    void writeRaisesOnlyItsFlag()
    {
        QFETCH(int, index);
        const Writer& w = allWriters()[size_t(index)];
        clsInstrument o;
        w.write(o);
        // The object is new, so no flag was up before the write, and the comparison also catches a
        // second flag raised by mistake.
        QCOMPARE(raisedFlags(o), w.flag.isEmpty() ? QStringList() : QStringList{w.flag});
        o.ClearChangeFlags();
        QCOMPARE(raisedFlags(o), QStringList());
    }

    // One row per item. The data function is shared with the configuration program's test, which
    // is possible because both go through the same list.
    void clearDatasKeepsExactlyItsKeepList_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < allItems().size(); ++i)
            QTest::newRow(qPrintable(allItems()[i].name)) << int(i);
    }
    void clearDatasKeepsExactlyItsKeepList()
    {
        QFETCH(int, index);
        const Item& item = allItems()[size_t(index)];
        clsInstrument filled;
        fillEverything(filled);
        // The filled object is copied before clearing and serves as the reference: a kept item is
        // compared with it, a cleared one with its blank.
        clsInstrument cleared = filled;
        cleared.ClearDatas();
        if (item.blank.isValid()) {
            // If the fixture's value equalled the blank, the check below would pass even if
            // ClearDatas did nothing for the item.
            QVERIFY2(item.read(filled) != item.blank, "the fixture must fill the item");
            QCOMPARE(item.read(cleared), item.blank);
        } else {
            QCOMPARE(item.read(cleared), item.read(filled));
        }
    }

    void clearDatasLowersEveryFlag()
    {
        clsInstrument o;
        fillEverything(o);
        // Shows that there is something to lower. The setters called directly in the fixture raise
        // at least 57 flags: 25 single ones and eight for each of four gases.
        QVERIFY(raisedFlags(o).size() > 50);
        o.ClearDatas();
        QCOMPARE(raisedFlags(o), QStringList());
    }

    void identityTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user trimmed") << 0 << "  AB12  " << "AB12";
        QTest::newRow("user blank") << 0 << "   " << kDash16;
        QTest::newRow("station empty") << 1 << "" << kDash16;
        QTest::newRow("station inner blanks kept") << 1 << " A  B " << "A  B";
        // Longer than the 20 dashes of an empty serial number: that length is no limit, and the
        // text is stored uncut.
        QTest::newRow("serial 25 characters") << 2 << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRSTUVWXY";
        QTest::newRow("serial blank") << 2 << " " << kDash20;
        QTest::newRow("dummy serial blank") << 3 << "  " << kDash20;
    }
    // Blanks at both ends are dropped first; if nothing remains, the dashes take the place of the
    // text. The flag goes up in either case, also when the result equals what a new object already
    // holds.
    void identityTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        clsInstrument o;
        switch (kind) {
        case 0: o.setUserID(input); QCOMPARE(o.UserID(), expected); QVERIFY(o.Change_UserID()); break;
        case 1: o.setStationID(input); QCOMPARE(o.StationID(), expected); QVERIFY(o.Change_StationID()); break;
        case 2: o.setSerialNo(input); QCOMPARE(o.SerialNo(), expected); QVERIFY(o.Change_SerialNo()); break;
        default: o.setDummySerial(input); QCOMPARE(o.DummySerial(), expected); QVERIFY(o.Change_DummySerial()); break;
        }
    }

    void gasIndexOutsideIsInert_data()
    {
        QTest::addColumn<int>("gas");
        // The rows take the two indexes next to the valid range, 0 to 3, one more above it, and
        // the ends of the 16-bit range.
        QTest::newRow("-32768") << -32768;
        QTest::newRow("-1") << -1;
        QTest::newRow("4") << 4;
        QTest::newRow("5") << 5;
        QTest::newRow("32767") << 32767;
    }
    void gasIndexOutsideIsInert()
    {
        QFETCH(int, gas);
        clsInstrument o;
        fillEverything(o);
        // The fixture has raised most flags. With them lowered first, one raised by a write at a
        // bad index shows in the second snapshot.
        o.ClearChangeFlags();
        const QVariantList before = snapshot(o);
        writeEveryGasItem(o, gas);
        QCOMPARE(snapshot(o), before);
        // Reads give the type's zero value, slot 4 included although its alarm points are filled.
        QCOMPARE(o.GasName(gas), QString());
        QCOMPARE(o.GasPoint(gas), qint16(0));
        QCOMPARE(o.GasFullScale(gas), 0.0f);
        QCOMPARE(o.GasEnabled(gas), false);
        QCOMPARE(o.CalibDate(gas).value(), 0.0);
        QCOMPARE(o.LogMax(gas), 0.0f);
        QCOMPARE(o.Change_Warn(gas), false);
    }

    void slotFourReachableOnlyByAlarmPoints()
    {
        clsInstrument o;
        o.setWarning(4, 5.0f);
        QCOMPARE(o.Warning(4), 5.0f);
        // Two rules meet at slot 4: the alarm points have storage there, while the other gas items
        // ignore the write and read back as empty. The flag of the alarm point can't be reached
        // there and reads false.
        o.setGasName(4, "CO");
        QCOMPARE(o.GasName(4), QString());
        QCOMPARE(o.Change_Warn(4), false);
        // The edges of the checked ranges are inside.
        o.setAnalogValue(8, 7);
        QCOMPARE(o.AnalogValue(8), qint16(7));
        o.setLimitValue(4, 1.5f);
        QCOMPARE(o.LimitValue(4), 1.5f);
    }

    // --- The configuration program's object ---

    void configObjectIsBlank()
    {
        const clsInstrument o(clsInstrument::Variant::Config);
        QCOMPARE(o.ModelVariant(), clsInstrument::Variant::Config);
        for (const Item& i : allItems()) {
            if (configBlank(i).isValid())
                QVERIFY2(i.read(o) == configBlank(i), qPrintable(i.name));
        }
        // ClearDatas keeps this item, so the loop above passes over it; its starting value is
        // checked separately.
        QCOMPARE(o.ImportFlag(), false);
        QCOMPARE(raisedFlags(o), QStringList());
    }

    // Reuses the rows of the logger's test. Qt Test finds a slot's data by the name with _data
    // added, so this small function is needed.
    void configClearDatas_data() { clearDatasKeepsExactlyItsKeepList_data(); }
    void configClearDatas()
    {
        QFETCH(int, index);
        const Item& item = allItems()[size_t(index)];
        clsInstrument filled(clsInstrument::Variant::Config);
        fillEverything(filled);
        filled.setBumpFailAfter(0); // the fixture's 1 is this program's blank
        clsInstrument cleared = filled;
        cleared.ClearDatas();
        // Neither copying nor clearing may turn the object into the logger's kind, or its next
        // ClearDatas would use the other keep list.
        QCOMPARE(cleared.ModelVariant(), clsInstrument::Variant::Config);
        const QVariant blank = configBlank(item);
        if (blank.isValid()) {
            QVERIFY2(item.read(filled) != blank, "the fixture must fill the item");
            QCOMPARE(item.read(cleared), blank);
        } else {
            QCOMPARE(item.read(cleared), item.read(filled));
        }
        QCOMPARE(raisedFlags(cleared), QStringList());
    }

    void setChangeFlagsReachesEveryFlag_data()
    {
        QTest::addColumn<bool>("value");
        QTest::newRow("raise") << true;
        QTest::newRow("lower") << false;
    }
    void setChangeFlagsReachesEveryFlag()
    {
        QFETCH(bool, value);
        clsInstrument o(clsInstrument::Variant::Config);
        fillEverything(o);
        // All flags are first put in the opposite state, so that each must be moved by the second
        // call. A flag that SetChangeFlags forgot would otherwise pass one of the two rows with
        // the state it already had.
        o.SetChangeFlags(!value);
        o.SetChangeFlags(value);
        for (const Flag& f : allFlags())
            QVERIFY2(f.read(o) == value, qPrintable(f.name));
        // Slot 4 is no gas of the detector's: out of reach as before.
        QCOMPARE(o.Change_Warn(4), false);
        // The 14 comes from the fixture's 10 + 4: changing flags leaves the stored values alone,
        // slot 4 included.
        QCOMPARE(o.Warning(4), 14.0f);
        o.ClearChangeFlags();
        QCOMPARE(raisedFlags(o), QStringList());
    }

    void defaultUserPasswordOfABlankConfiguration()
    {
        QCOMPARE(clsInstrument::DefaultUserPassword(), QStringLiteral("7305"));
        clsInstrument config(clsInstrument::Variant::Config);
        clsInstrument logger;
        QCOMPARE(config.UserPassword2(), QStringLiteral("7305"));
        config.setUserPassword2(QStringLiteral("0042"));
        logger.setUserPassword2(QStringLiteral("5555"));
        config.ClearDatas();
        QCOMPARE(config.UserPassword2(), QStringLiteral("7305"));
        // The same call treats the two programs differently: the configuration's object goes back
        // to the default password, the logger's keeps the one it was given.
        logger.ClearDatas();
        QCOMPARE(logger.UserPassword2(), QStringLiteral("5555"));
    }

    void checkedIndexOutsideThrows_data()
    {
        QTest::addColumn<int>("index");
        // The numbers are positions in the access list of checkedIndexOutsideThrows, so both lists
        // must keep the same order and length.
        QTest::newRow("read Warning(5)") << 0;
        QTest::newRow("write Warning(5)") << 1;
        QTest::newRow("write Alarm(-1)") << 2;
        QTest::newRow("read Stel(-1)") << 3;
        QTest::newRow("write Twa(5)") << 4;
        QTest::newRow("read AnalogValue(9)") << 5;
        QTest::newRow("write AnalogValue(-1)") << 6;
        QTest::newRow("read LimitValue(5)") << 7;
        QTest::newRow("write LimitValue(5)") << 8;
    }
    void checkedIndexOutsideThrows()
    {
        QFETCH(int, index);
        // Each entry goes just past one end of a checked range: 0 to 4 for the alarm points and
        // LimitValue, 0 to 8 for AnalogValue.
        static const std::vector<Write> access = {
            [](clsInstrument& o) { (void)o.Warning(5); },
            [](clsInstrument& o) { o.setWarning(5, 1.0f); },
            [](clsInstrument& o) { o.setAlarm(-1, 1.0f); },
            [](clsInstrument& o) { (void)o.Stel(-1); },
            [](clsInstrument& o) { o.setTwa(5, 1.0f); },
            [](clsInstrument& o) { (void)o.AnalogValue(9); },
            [](clsInstrument& o) { o.setAnalogValue(-1, 1); },
            [](clsInstrument& o) { (void)o.LimitValue(5); },
            [](clsInstrument& o) { o.setLimitValue(5, 1.0f); },
        };
        clsInstrument o;
        fillEverything(o);
        const QVariantList before = snapshot(o);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, access[size_t(index)](o));
        // A call that throws must have checked its index before storing or raising anything, so
        // the object is the same as before.
        QCOMPARE(snapshot(o), before);
    }
};

QTEST_GUILESS_MAIN(tst_clsInstrument)
#include "tst_clsInstrument.moc"
