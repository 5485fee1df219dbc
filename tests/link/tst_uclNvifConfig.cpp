// The configuration program's link against the detector simulator on a pseudo-terminal: its settings
// write (order, three passes for the alarm points and auto-calibration values, refusals), the gas and
// auto-calibration reads, the span result and a password that never reaches the serial log.
#include "ChangeFlags.h"
#include "MessageLead.h"
#include "TargetRig.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/modConfigLink.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>

namespace {

constexpr auto kConfig = clsInstrument::Variant::Config;

// The same rig with the configuration program's link.
struct Rig : TargetRig
{
    // Install has to run before the base start, so the link is already the configuration program's
    // when the rig begins talking to the simulator. The controls are simulator commands and are
    // passed on unchanged.
    bool Start(const QStringList& controls = {})
    {
        modConfigLink::Install(link);
        return TargetRig::Start(controls);
    }

    // A configuration object holding what the detector holds, no flag raised; the frames sent so far.
    bool Read(clsInstrument& inst, qsizetype& reads)
    {
        const bool ok = link.GetInstrument(&inst);
        // The count is taken after the read, so Sent().mid(reads) later yields just the frames of
        // the write under test.
        reads = Sent().size();
        return ok;
    }
};

// The names of every raised change flag of the configuration object.
QStringList RaisedFlags(const clsInstrument& i)
{
    // The order is fixed: the table's flags, then the second password, then each per-gas flag with
    // its gases ascending. QCOMPARE on string lists is order-sensitive, so the expected lists in
    // this file have to be built in the same order.
    QStringList raised;
    for (const ChangeFlag& flag : kChangeFlags) {
        if ((i.*flag.Get)())
            raised << QString::fromLatin1(flag.Name);
    }
    if (i.Change_UserPassword2())
        raised << QStringLiteral("Change_UserPassword2");
    // clang-format off
#define GAS(X) for (int g = 0; g < clsInstrument::kGasCount; ++g) if (i.X(g)) raised << QStringLiteral(#X "(%1)").arg(g)
    // The macro uses the local names i and raised, and builds the text from its argument:
    // GAS(Change_Warn) with the flag of gas 0 up adds "Change_Warn(0)".
    GAS(Change_GasEnable); GAS(Change_GasPoint); GAS(Change_Warn); GAS(Change_Alarm); GAS(Change_Stel);
    GAS(Change_Twa); GAS(Change_AutoCal); GAS(Change_Zero); GAS(Change_OverScale); GAS(Change_Ratio);
#undef GAS
    // clang-format on
    return raised;
}

// What a read leaves raised: the gas definitions store the decimals through their setter and lower only
// the gas-enable flags.
QStringList AfterRead()
{
    QStringList flags;
    for (int g = 0; g < clsInstrument::kGasCount; ++g)
        flags << QStringLiteral("Change_GasPoint(%1)").arg(g);
    return flags;
}

// Keeps the two-letter item, the direction and both commas: "A1,W,   12, 19.5, 10.0,   25" becomes
// "A1,W,". The closing "DW,W," is just five characters long and stays whole.
QStringList Heads(const QStringList& frames)
{
    QStringList heads;
    for (const QString& f : frames)
        heads << f.left(5);
    return heads;
}

// Flags no write of this program lowers: the bump settings are answered without an echo, and the
// decimals, zero, over-range and ratio have no write of their own.
QStringList NeverLowered()
{
    // Follows the order of RaisedFlags, with the single flags first and then the per-gas ones item
    // by item. Sorting the names differently would fail the comparison although the same flags are
    // up.
    QStringList flags{"Change_BumpTime", "Change_BumpThreshold", "Change_BumpFailAfter", "Change_BumpFailCalTime"};
    for (const char* item : {"Change_GasPoint", "Change_Zero", "Change_OverScale", "Change_Ratio"})
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            flags << QStringLiteral("%1(%2)").arg(QLatin1String(item)).arg(g);
    return flags;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Every test builds its own Rig, so a simulator
// setting from one row does not reach the next.
class tst_uclNvifConfig : public QObject
{
    Q_OBJECT
private slots:
    void writesEverySettingInItsOrder()
    {
        Rig rig;
        // The oxygen alarm type and auto-calibration value this golden was made with; the write sends what
        // it read, whether the page would take it or not.
        QVERIFY2(rig.Start({QStringLiteral("set MP 1,Q7x9"), QStringLiteral("set AT 0"),
                            QStringLiteral("set SA    50, 20.9, 25.0,   50")}),
                 qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        qsizetype reads = 0;
        QVERIFY(rig.Read(inst, reads));
        // These checks show that the read really took over the simulator's state, including the MP
        // value set above. Otherwise a wrong golden frame could come from the read as well as from
        // the write.
        QCOMPARE(inst.UserPassword(), qint16(1));
        QCOMPARE(inst.UserPassword2(), QStringLiteral("Q7x9"));
        QCOMPARE(inst.DispCalLimit(), qint16(1));
        QVERIFY(inst.BumpSupported());
        QCOMPARE(RaisedFlags(inst), AfterRead());

        // Raises the flags without changing a value, so the write has to send back what was just
        // read.
        inst.SetChangeFlags(true);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Written);
        // Compared character by character, padding included: the user ID fills 16 characters, and
        // gas values are right-aligned in five. "DW,W," comes last; the refusal test shows that it
        // is not sent when the run breaks off.
        const QStringList golden = {
            "XZ,W,USER-A          ",
            "XS,W,STATION-7       ",
            "IN,W,NV2403150001        ",
            "HN,W,DUMMY-0001          ",
            "GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,CO    500    1ppm ",
            "AP,W,1",
            "SD,W,1",
            "SC,W,005A",
            "SM,W,1",
            "BV,W,1",
            "BJ,W,1",
            "BK,W,001E",
            "BL,W,0",
            "XW,W,0",
            "XT,W,000A",
            "AT,W,0",
            "A1,W,   10, 19.5, 10.0,   25",
            "A2,W,   50, 18.0, 15.0,   50",
            "SA,W,   50, 20.9, 25.0,   50",
            "AS,W,*****,*****,  5.0,  200",
            "AW,W,*****,*****,  1.0,   25",
            "XP,W,003C",
            "UJ,W,0",
            "SJ,W,1",
            "SG,W,0",
            "MP,W,1,Q7x9",
            "BU,W,2,3,1,0",
            "DW,W,",
        };
        QCOMPARE(rig.Sent().mid(reads), golden);
        // An exact comparison catches both errors: a flag left up although its echo matched, and a
        // flag lowered although nothing confirmed it.
        QCOMPARE(RaisedFlags(inst), NeverLowered());

        const QString log = rig.Log();
        // Needed ahead of the next check. indexOf gives -1 for a missing text, and any position of
        // the second message would then count as later.
        QVERIFY(log.indexOf(MessageLead(5536)) >= 0);
        QVERIFY(log.indexOf(MessageLead(5537)) > log.indexOf(MessageLead(5536)));
        // The password went to the detector and into the instrument, never into the serial log.
        QVERIFY(!log.contains(QStringLiteral("Q7x9")));
        // The absence of the password alone would also hold if the MP frames were not logged.
        // These two lines prove that they are logged, with the leading 1 readable and both the
        // password and what follows ETX masked.
        QVERIFY(log.contains(QStringLiteral("MP,R,1,****[ETX]****")));
        QVERIFY(log.contains(QStringLiteral("MP,W,1,****[ETX]****")));
    }

    void alteredEchoIsSentAgain_data()
    {
        QTest::addColumn<QString>("keep");
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<bool>("warnStays");
        // The first pass sends the three flagged items. A2 and SA are echoed as sent and drop out,
        // so passes two and three repeat A1 alone. After the third pass the run goes on to the
        // closing DW.
        QTest::newRow("echo altered every time: three passes")
            << "keep A1,W" << QStringList{"A1,W,", "A2,W,", "SA,W,", "A1,W,", "A1,W,", "DW,W,"} << true;
        // The trailing 1 limits the altered echo to the first A1 write; the second is echoed as
        // sent and lowers the flag.
        QTest::newRow("echo altered once: two passes")
            << "keep A1,W 1" << QStringList{"A1,W,", "A2,W,", "SA,W,", "A1,W,", "DW,W,"} << false;
        QTest::newRow("echo as sent: one pass") << "keep none" << QStringList{"A1,W,", "A2,W,", "SA,W,", "DW,W,"}
                                               << false;
    }
    void alteredEchoIsSentAgain()
    {
        QFETCH(QString, keep);
        QFETCH(QStringList, heads);
        QFETCH(bool, warnStays);
        Rig rig;
        QVERIFY2(rig.Start({keep}), qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        qsizetype reads = 0;
        QVERIFY(rig.Read(inst, reads));
        // One change in each of three frames, so a repeat of A1 can be told from a repeat of the
        // whole group. A frame carries the values of all four gases: the 12 travels with the
        // unchanged 19.5, 10.0 and 25.
        inst.setWarning(0, 12.0f);
        inst.setAlarm(0, 55.0f);
        inst.setAutoCalib(2, 30.0f);

        // The outcome is Written even in the row whose echo never matches. There, only the flag
        // still raised tells that the warning point was not taken.
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Written);
        const QStringList sent = rig.Sent().mid(reads);
        QCOMPARE(Heads(sent), heads);
        QCOMPARE(sent.first(), QStringLiteral("A1,W,   12, 19.5, 10.0,   25"));
        QStringList raised = AfterRead();
        if (warnStays)
            raised << QStringLiteral("Change_Warn(0)");
        QCOMPARE(RaisedFlags(inst), raised);
        // Asks the simulator for what it holds, independently of echo and flags: with the echo
        // altered every time it still has the old 10, otherwise the new 12.
        QCOMPARE(rig.sim.Get(QStringLiteral("A1")), warnStays ? QStringLiteral("   10, 19.5, 10.0,   25")
                                                              : QStringLiteral("   12, 19.5, 10.0,   25"));
        QCOMPARE(rig.sim.Get(QStringLiteral("A2")), QStringLiteral("   55, 18.0, 15.0,   50"));
    }

    void refusedThirdWriteEndsTheRun()
    {
        Rig rig;
        QVERIFY2(rig.Start({QStringLiteral("refuse IN,W")}), qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        qsizetype reads = 0;
        QVERIFY(rig.Read(inst, reads));
        inst.setSerialNo(QStringLiteral("NV2499999999"));
        inst.SetChangeFlags(true);
        // Taken after all flags are raised, then reduced by the two items written ahead of the
        // serial number. What remains, the serial number's own flag included, must still be up
        // after the failure.
        QStringList kept = RaisedFlags(inst);
        kept.removeAll(QStringLiteral("Change_UserID"));
        kept.removeAll(QStringLiteral("Change_StationID"));

        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Failed);
        // The refused frame is sent a second time before the run is given up. Nothing follows it,
        // neither the later settings nor the closing DW.
        QCOMPARE(Heads(rig.Sent().mid(reads)), (QStringList{"XZ,W,", "XS,W,", "IN,W,", "IN,W,"}));
        QCOMPARE(RaisedFlags(inst), kept);
        const QString log = rig.Log();
        QVERIFY(log.contains(MessageLead(5538)));
        QVERIFY(!log.contains(MessageLead(5537)));
    }

    void nothingFlaggedSendsNothing()
    {
        Rig rig;
        QVERIFY2(rig.Start(), qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        qsizetype reads = 0;
        QVERIFY(rig.Read(inst, reads));
        // The decimals flags left by the read are still raised here, but they have no write of
        // their own, so they do not count as something to send.
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::NothingToWrite);
        QCOMPARE(rig.Sent().size(), reads);
        const QString log = rig.Log();
        // An empty run still logs the same pair of messages as a successful one, though no frame
        // goes out.
        QVERIFY(log.indexOf(MessageLead(5536)) >= 0);
        QVERIFY(log.indexOf(MessageLead(5537)) > log.indexOf(MessageLead(5536)));
        QVERIFY(!log.contains(MessageLead(5538)));
    }

    void valueThatDoesNotFitRefusesTheWrite_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("password with a comma") << "password";
        QTest::newRow("warning 100.00 in a five-character field") << "warning";
        QTest::newRow("user ID of 17 characters") << "user";
    }
    void valueThatDoesNotFitRefusesTheWrite()
    {
        QFETCH(QString, item);
        Rig rig;
        QVERIFY2(rig.Start(), qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        qsizetype reads = 0;
        QVERIFY(rig.Read(inst, reads));
        // With everything flagged, valid settings stand ahead of the bad one in the sending order;
        // the password comes almost last. That no frame is sent at all shows that the values are
        // checked before the first write.
        inst.SetChangeFlags(true);
        if (item == QLatin1String("password"))
            inst.setUserPassword2(QStringLiteral("Q7,9"));
        else if (item == QLatin1String("warning")) {
            // Two decimals turn 100.0 into "100.00", six characters for a field of five. With the
            // decimals as read, none for this gas, the same value would fit.
            inst.setGasPoint(0, 2);
            inst.setWarning(0, 100.0f);
        } else {
            // 17 letters, one more than the 16-character field holds.
            inst.setUserID(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        }
        const QStringList flags = RaisedFlags(inst);

        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Failed);
        QCOMPARE(rig.Sent().size(), reads);
        QCOMPARE(RaisedFlags(inst), flags);
        const QString log = rig.Log();
        QVERIFY(log.contains(QStringLiteral("Not written: ")));
        QVERIFY(log.contains(MessageLead(5538)));
        // A refusal of this kind comes before the message that opens a run, unlike a refusal by
        // the detector, which is logged after frames have gone out.
        QVERIFY(!log.contains(MessageLead(5536)));
        QVERIFY(!log.contains(QStringLiteral("Q7,9")));
    }

    void gasInfoAndAutoCalibration_data()
    {
        QTest::addColumn<bool>("gas");
        QTest::addColumn<QString>("fault");
        QTest::newRow("GJ,R answered") << true << QString();
        QTest::newRow("GJ,R unanswered") << true << "silence on";
        QTest::newRow("SA,R answered") << false << QString();
        QTest::newRow("SA,R unanswered") << false << "silence on";
    }
    void gasInfoAndAutoCalibration()
    {
        QFETCH(bool, gas);
        QFETCH(QString, fault);
        const bool answered = fault.isEmpty();
        Rig rig;
        QVERIFY2(rig.Start(), qPrintable(rig.Failure()));
        // The silence starts only after the rig is up, so it affects the read under test and not
        // the start.
        if (!answered)
            QVERIFY(rig.sim.Control(fault));
        // The link's own instrument differs from the one handed to the read. The checks at the end
        // show that it is still the current one afterwards and that none of the gas data landed in
        // it.
        clsInstrument home(kConfig);
        rig.link.setInstrument(&home);
        rig.link.setInstrument(nullptr); // ignored
        clsInstrument inst(kConfig);
        // Starting values the simulator does not hold for gas 1, which it reports as OXY with a
        // 12.0 span gas. Afterwards a replaced, a cleared and an untouched value can be told
        // apart.
        QVERIFY(modGasCommon::SetGasInfo(QStringLiteral("CO    500    1ppm "), inst, 1));
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            inst.setAutoCalib(g, 5.0f);

        // A progress text left in the instrument while the read waits reaches the host once.
        QSignalSpy messages(&rig.link, &uclNvif::InstMessage);
        // StsTransmit may come more than once during a read. std::exchange returns the old value
        // and stores false, so only the first signal sets the text, and a second InstMessage would
        // mean the link had repeated it.
        bool once = true;
        connect(&rig.link, &uclNvif::StsTransmit, this, [&] {
            if (std::exchange(once, false))
                inst.setMessageString(QStringLiteral("Reading"));
        });

        const bool ok = gas ? rig.link.GetGasInfo(&inst) : rig.link.GetAutoCalDensty(&inst);
        QCOMPARE(ok, answered);
        QCOMPARE(rig.link.status(), answered ? qint32(uclNvif::StatusDone) : qint32(uclNvif::StatusReady));
        QCOMPARE(rig.link.CurrentInstrument(), &home);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Reading"));
        QVERIFY(inst.MessageString().isEmpty());
        if (gas) {
            // An unanswered read does not leave the old data standing: the name is empty, the gas
            // disabled and the full scale -101, the cleared value. The auto-calibration value
            // belongs to the other read and keeps its 5.0.
            QCOMPARE(inst.GasName(1), answered ? QStringLiteral("OXY") : QString());
            QCOMPARE(inst.GasEnabled(3), answered);
            QCOMPARE(inst.GasFullScale(1), answered ? 25.0f : -101.0f);
            QCOMPARE(inst.AutoCalib(1), 5.0f);
        } else {
            // The reverse case: the auto-calibration values are replaced or cleared to -101, while
            // the gas definition set above survives, name padding included.
            QCOMPARE(inst.AutoCalib(1), answered ? 12.0f : -101.0f); // the simulator's oxygen span gas
            QCOMPARE(inst.AutoCalib(3), answered ? 50.0f : -101.0f);
            QCOMPARE(inst.GasName(1), QStringLiteral("CO "));
        }
        QCOMPARE(home.GasName(1), QString());
    }

    void spanResultComesWithTheSpanReply_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("passed");
        // The last argument has one digit per gas, 1 for passed. The simulator's result digits run
        // the other way, 0 for passed, so "0100" is expected as "1011".
        const auto row = [](const char* name, std::initializer_list<const char*> controls, bool done, const char* passed) {
            QStringList list;
            for (const char* c : controls)
                list << QLatin1String(c);
            QTest::newRow(name) << list << done << QString::fromLatin1(passed);
        };
        row("all passed", {"result S1 0000"}, true, "1111");
        row("gas 2 failed", {"result S1 0100"}, true, "1011");
        // No four results the detector computed: it did no span, and no gas has a result.
        row("no result", {"result S1 none"}, false, "0000");
        row("three characters", {"result S1 010"}, false, "0000");
        row("five characters", {"result S1 01000"}, false, "0000");
        // A reply with nothing after its head is shorter than any the link reads: refused all the same.
        row("empty field", {"result S1 empty"}, false, "0000");
        // Four good digits do follow, but not in the first field; they must not be picked up from
        // there.
        row("an empty field before four", {"result S1 ,0100"}, false, "0000");
        // The length is right, so a check of the length alone would accept this one.
        row("four letters", {"result S1 R000"}, false, "0000");
        row("SUB", {"refuse S1,W"}, false, "0000");
        row("NAK", {"refuse S1,W nak"}, false, "0000");
        // The verdicts are the span's own reply's: a frame right behind it answers nothing and changes none.
        row("all passed, a damaged frame behind", {"result S1 0000", "result S1then 0X"}, true, "1111");
        row("all passed, SUB behind", {"result S1 0000", "result S1then sub"}, true, "1111");
        row("all passed, a second result behind", {"result S1 0000", "result S1then 1111"}, true, "1111");
    }
    void spanResultComesWithTheSpanReply()
    {
        QFETCH(QStringList, controls);
        QFETCH(bool, done);
        QFETCH(QString, passed);
        Rig rig;
        QVERIFY2(rig.Start(controls), qPrintable(rig.Failure()));
        QCOMPARE(rig.link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())), done);
        // The rows without a usable result must end as Refused, which keeps them apart from other
        // ways an exchange can fail.
        QCOMPARE(rig.link.LastExchange().End, done ? uclNvif::Ending::Done : uclNvif::Ending::Refused);
        QString status;
        // Joins the verdicts into one string in gas order. After a refused span it must read
        // "0000", so no gas counts as passed without a result.
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            status += rig.link.SpanStatus(g) ? u'1' : u'0';
        QCOMPARE(status, passed);
    }

    void readClearsWithTheProgramsDefaults()
    {
        Rig rig;
        QVERIFY2(rig.Start(), qPrintable(rig.Failure()));
        clsInstrument inst(kConfig);
        // Values that differ from the defaults, so the clearing done by the read can be seen.
        inst.setBumpThreshold(2);
        inst.setUserPassword2(QStringLiteral("9999"));
        inst.setImportFlag(true);
        QVERIFY(rig.link.GetRomNo(&inst));
        // Even a read of one item resets the rest of the instrument: the threshold returns to 4
        // and the password to its default. The import flag is exempt and stays set.
        QCOMPARE(inst.BumpThreshold(), qint16(4));
        QCOMPARE(inst.UserPassword2(), clsInstrument::DefaultUserPassword());
        QCOMPARE(inst.ImportFlag(), true);
        QCOMPARE(inst.SerialNo(), QStringLiteral("NV2403150001"));
        // No decimals flags here, unlike after a full read, because this read stores no gas
        // definitions.
        QVERIFY(RaisedFlags(inst).isEmpty());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_uclNvifConfig)
#include "tst_uclNvifConfig.moc"
