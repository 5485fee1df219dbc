// The instrument commands against the detector simulator on a pseudo-terminal: the settings read, the
// settings write and its refusals, the clock, data clear, zero and span calibration, power-off and the
// initial settings.
#include "ChangeFlags.h"
#include "MessageLead.h"
#include "TargetRig.h"

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "link/clsReplyParser.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/BoundedWait.h"
#include "tests/TimerTicks.h"

#include <QTest>

namespace {

using Rig = TargetRig;

// Every flag the settings write consults, raised.
void RaiseWriteFlags(clsInstrument& i)
{
    // The flags in kChangeFlags belong to the whole instrument and are reached through member
    // pointers. The per-gas setters take a gas index, so the loop after this one raises them by
    // hand. The flags go up directly, not through the value setters, so the values stay as they
    // were read.
    for (const ChangeFlag& flag : kChangeFlags)
        (i.*flag.Set)(true);
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        i.setChange_GasEnable(g, true);
        i.setChange_Warn(g, true);
        i.setChange_Alarm(g, true);
        i.setChange_Stel(g, true);
        i.setChange_Twa(g, true);
        i.setChange_AutoCal(g, true);
    }
}

// The names of the raised change flags a write or the initial settings look at.
QStringList RaisedFlags(const clsInstrument& i)
{
    // The order of this list is part of the tests: first the order of kChangeFlags, then the order
    // of the GAS lines, with the gases ascending within each. Change_GasEnable raised for gas 2
    // comes out as "Change_GasEnable(2)". Expected lists must be written in the same order.
    QStringList raised;
    for (const ChangeFlag& flag : kChangeFlags) {
        if ((i.*flag.Get)())
            raised << QString::fromLatin1(flag.Name);
    }
    // clang-format off
#define GAS(X) for (int g = 0; g < clsInstrument::kGasCount; ++g) if (i.X(g)) raised << QStringLiteral(#X "(%1)").arg(g)
    GAS(Change_GasEnable); GAS(Change_Warn); GAS(Change_Alarm); GAS(Change_Stel); GAS(Change_Twa);
    // Zero and OverScale are looked at here although the per-gas loop of RaiseWriteFlags does not
    // raise them, so a test also notices when one of them goes up unasked.
    GAS(Change_AutoCal); GAS(Change_Zero); GAS(Change_OverScale);
#undef GAS
    // clang-format on
    return raised;
}

// Cuts each frame to its code, direction and both commas, so "XP,W,003C" becomes "XP,W,". Tests
// that care only for which frames went out, and in what order, need not repeat the data.
QStringList Heads(const QStringList& frames)
{
    QStringList heads;
    for (const QString& f : frames)
        heads << f.left(5);
    return heads;
}

// The order counts: writeAllFlagsRoundTrip expects the write frames in exactly this sequence. DW
// is left out because it closes the write and has no setting to compare; the test appends it
// itself.
const QStringList kSettingCodes = {"XZ", "XS", "IN", "HN", "GJ", "AP", "SD", "SM", "BV", "BJ", "BK", "BL", "XW", "XT",
                                   "AT", "A1", "A2", "AS", "AW", "SA", "SC", "XP", "UJ", "SJ", "SG", "MP", "BU"};

} // namespace

// Qt Test runs each private slot as a test of its own and calls it once per row of the slot named
// like it with _data. Each test builds its own rig, so simulator controls, retry counts and logs
// do not carry over to the next.
class tst_uclNvifCommands : public QObject
{
    Q_OBJECT
private slots:
    void readsInOrder_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("GetInstrument") << true;
        QTest::newRow("GetRomNo") << false;
    }
    void readsInOrder()
    {
        QFETCH(bool, whole);
        Rig rig;
        QVERIFY(rig.Start());
        // A user ID set only for this test, so that finding it in the object later shows it came
        // over the line.
        QVERIFY(rig.sim.Control(QStringLiteral("set XZ FROM THE SIM")));
        clsInstrument inst;
        // A value put in before the read. GetRomNo does not ask for the warning, so if 77 is gone
        // afterwards the read must have cleared the object first.
        inst.setWarning(0, 77.0f);
        QVERIFY(whole ? rig.link.GetInstrument(&inst) : rig.link.GetRomNo(&inst));

        QStringList expected;
        // Takes entries 0 to 47 of the command list for the whole read and 0 to 4 for the short
        // one. Empty entries send no frame and are skipped, which leaves 31 of 48 and 5 of 5.
        for (int e = 0; e <= (whole ? 47 : 4); ++e)
            if (*uclNvif::ReadCommandList()[static_cast<size_t>(e)])
                expected << QString::fromLatin1(uclNvif::ReadCommandList()[static_cast<size_t>(e)]);
        // The expected frames come from the program's own list, so this count is the independent
        // check: an entry added or dropped there would otherwise change both sides alike.
        QCOMPARE(expected.size(), whole ? 31 : 5);
        QCOMPARE(rig.Sent(), expected);

        QCOMPARE(inst.UserID(), QStringLiteral("FROM THE SIM"));
        QCOMPARE(inst.RomNumber(), 117);
        QCOMPARE(inst.SerialNo(), QStringLiteral("NV2403150001"));
        if (!whole) {
            QCOMPARE(inst.Warning(0), clsInstrument().Warning(0)); // cleared, not read
            return;
        }
        QCOMPARE(inst.SysDate(), OleDate::fromParts(2024, 3, 15, 9, 30, 0));
        QCOMPARE(inst.Intervals(), qint16(60));
        QCOMPARE(inst.CalLimit(), qint16(90));
        QCOMPARE(inst.GasName(1), QStringLiteral("OXY"));
        QCOMPARE(inst.GasPoint(1), qint16(1));
        QCOMPARE(inst.GasFullScale(3), 500.0f);
        QCOMPARE(inst.Warning(0), 10.0f);
        QCOMPARE(inst.Warning(1), 19.5f);
        QCOMPARE(inst.Stel(0), -101.0f);
        QCOMPARE(inst.AutoCalib(2), 25.0f);
        QCOMPARE(inst.AnalogValue(7), qint16(-1));
        QCOMPARE(inst.SUM(), QStringLiteral("5A3C"));
        QCOMPARE(inst.BumpThreshold(), qint16(3));
        QCOMPARE(inst.DispCalLimit(), qint16(-1));
        QVERIFY(inst.BumpSupported());
        // Setters raise change flags: in writeWithoutBumpSupport a single setIntervals is enough
        // to send a row. A read must therefore end with all of them down, or the next write would
        // send back values nobody changed.
        QVERIFY(RaisedFlags(inst).isEmpty());
    }

    void readRefusedMidwayStopsThere()
    {
        Rig rig;
        QVERIFY(rig.Start());
        // The simulator takes the code with its direction, so only the read of the gas definitions
        // is refused.
        QVERIFY(rig.sim.Control(QStringLiteral("refuse GJ,R")));
        clsInstrument inst;
        inst.setWarning(0, 77.0f);
        QVERIFY(!rig.link.GetInstrument(&inst));
        QCOMPARE(rig.link.status(), int(uclNvif::StatusFailed));
        const QStringList sent = rig.Sent();
        // 13 reads, then the gas definitions asked twice (one resend), nothing after them.
        QCOMPARE(sent.size(), 15);
        QCOMPARE(sent.mid(13), (QStringList{"GJ,R,", "GJ,R,"}));
        QCOMPARE(inst.Intervals(), qint16(60));
        // The object is cleared before the first read, so a failed read does not bring back the
        // old values. What lies at or behind the refused command equals a fresh object, and the 77
        // set above is gone.
        QCOMPARE(inst.GasName(0), clsInstrument().GasName(0));
        QCOMPARE(inst.Warning(0), clsInstrument().Warning(0));
        // The failing read names itself, so that the window can say which one it was.
        QCOMPARE(inst.FailLine(), QStringLiteral("GJ,R"));
    }

    void latestHistories()
    {
        Rig rig;
        QVERIFY(rig.Start());
        clsInstrument inst;
        QVERIFY(rig.link.GetLatestHistory(&inst));
        QCOMPARE(inst.CalibDate(0), OleDate::fromParts(2024, 3, 1, 10, 15, 0));
        QCOMPARE(inst.CalibAfter(0), 50.0f);
        QVERIFY(rig.link.GetLatestBumpHistory(&inst));
        QCOMPARE(inst.BumpResult(3), -101.0f); // "FAIL"
        QCOMPARE(inst.BumpConcentration(1), 20.9f);

        // A stale cancel does not stop the next read; a refused one leaves the link ready.
        rig.link.setCancel(true);
        QVERIFY(rig.sim.Control(QStringLiteral("refuse SO,R")));
        QVERIFY(!rig.link.GetLatestHistory(&inst));
        // Unlike a refused GetInstrument, which ends in StatusFailed, a refused history read
        // leaves the status ready.
        QCOMPARE(rig.link.status(), int(uclNvif::StatusReady));
        // One frame from the successful read at the start, then the refused one and its single
        // resend.
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("SO,R,")), 3);
    }

    void writeAllFlagsRoundTrip()
    {
        Rig rig;
        QVERIFY(rig.Start());
        clsInstrument inst;
        QVERIFY(rig.link.GetInstrument(&inst));
        QMap<QString, QString> before;
        // Text settings are padded with blanks to their field width, so both sides of the later
        // comparison are trimmed.
        for (const QString& code : kSettingCodes)
            before[code] = rig.sim.Get(code).trimmed();
        // The read's frames stay in the rig's list. Its length now marks where the write's frames
        // begin.
        const qsizetype reads = rig.Sent().size();

        inst.setBumpSupported(true);
        // This has to follow the read, which leaves all flags down. Since the values are
        // untouched, whatever the simulator holds after the write must equal what it held before.
        RaiseWriteFlags(inst);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Written);

        QStringList expected;
        for (const QString& code : kSettingCodes)
            expected << code + QStringLiteral(",W,");
        // DW follows the last settings row. It is sent even when only one row was written, as
        // writeWithoutBumpSupport shows.
        expected << QStringLiteral("DW,W,");
        const QStringList written = rig.Sent().mid(reads);
        QCOMPARE(Heads(written), expected);
        // Numbers travel as four hexadecimal digits: the interval of 60 is 003C.
        QVERIFY(written.contains(QStringLiteral("XP,W,003C")));
        QVERIFY(written.contains(QStringLiteral("XZ,W,USER-A          ")));
        // Written back exactly as the detector gave them.
        for (const QString& code : kSettingCodes)
            QCOMPARE(rig.sim.Get(code).trimmed(), before[code]);
        // A successful write does not lower every flag. These stay raised, so an outcome of
        // Written must not be read as "no flag is left". The flags of the other rows sent are
        // down.
        QCOMPARE(RaisedFlags(inst), (QStringList{"Change_BumpTime", "Change_BumpThreshold", "Change_BumpFailAfter",
                                                 "Change_BumpFailCalTime", "Change_GasEnable(0)", "Change_GasEnable(1)",
                                                 "Change_GasEnable(2)", "Change_GasEnable(3)"}));
        QVERIFY(rig.Log().contains(MessageLead(5537)));
    }

    void writeWithoutBumpSupport()
    {
        Rig rig;
        QVERIFY(rig.Start());
        clsInstrument inst;
        // No read comes first: the object is fresh and has no bump support. Only the two flags
        // raised by these setters can lead to rows.
        inst.setIntervals(60);
        inst.setBumpLimit(30);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Written);
        QCOMPARE(rig.Sent(), (QStringList{"XP,W,003C", "DW,W,"}));
        // The bump limit is held back without bump support. The write still counts as Written, and
        // the flag stays up.
        QCOMPARE(RaisedFlags(inst), QStringList{"Change_BumpLimit"});
    }

    void refusedThirdWrite()
    {
        Rig rig;
        QVERIFY(rig.Start());
        // IN is the third row to go out, so the refusal falls between two rows already taken and
        // two not yet tried.
        QVERIFY(rig.sim.Control(QStringLiteral("refuse IN,W")));
        clsInstrument inst;
        inst.setUserID(QStringLiteral("NEW USER"));
        inst.setStationID(QStringLiteral("NEW STATION"));
        inst.setSerialNo(QStringLiteral("NEW SERIAL"));
        inst.setAlarmMode(2);
        inst.setIntervals(120);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Failed);
        // The refused row goes out twice, the second time as its resend. Neither the later rows
        // nor the closing DW follow.
        QCOMPARE(Heads(rig.Sent()), (QStringList{"XZ,W,", "XS,W,", "IN,W,", "IN,W,"}));
        // Flags are lowered row by row. The user and station ID were taken and are down; the
        // refused serial number and the two rows behind it keep theirs, so another write would
        // start with what is still open.
        QCOMPARE(RaisedFlags(inst), (QStringList{"Change_SerialNo", "Change_AlarmMode", "Change_Interval"}));
        // There is no rollback: a row the detector took stays in force although the write as a
        // whole failed and DW was never sent.
        QCOMPARE(rig.sim.Get(QStringLiteral("XZ")).trimmed(), QStringLiteral("NEW USER"));
        QCOMPARE(rig.sim.Get(QStringLiteral("IN")), QStringLiteral("NV2403150001"));
        QVERIFY(rig.Log().contains(MessageLead(5538)));
    }

    // A write is bound to its connection: once the link has left it (another detector may be on the line),
    // no write frame leaves, neither the next row nor a resend, and the report says so.
    void writeBoundToItsConnection_data()
    {
        QTest::addColumn<QString>("changeIn"); // the frame in whose wait the connection changes; empty: before
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<uclNvif::Ending>("end"); // of the row that stopped the write
        QTest::addColumn<bool>("crossed");        // a frame was kept back for the binding
        QTest::newRow("changed before the write")
            << QString() << QString() << QStringList{} << QStringList{} << uclNvif::Ending::NotSent << true;
        // The change comes while XS waits, but its answer still arrives, so the row counts as
        // written. The alarm mode would be the third row, and it is the one kept back.
        QTest::newRow("changed after two rows were taken")
            << QStringLiteral("XS,W,") << QString() << QStringList{"XZ,W,", "XS,W,"} << QStringList{"XZ", "XS"}
            << uclNvif::Ending::NotSent << true;
        // The row went out before the change: the detector may hold it. The resend waits for the identity
        // read, which no detector answers.
        QTest::newRow("changed while a row waits: no more resends")
            << QStringLiteral("XZ,W,") << QStringLiteral("silence on") << QStringList{"XZ,W,"} << QStringList{}
            << uclNvif::Ending::Unconfirmed << false;
    }

    void writeBoundToItsConnection()
    {
        QFETCH(QString, changeIn);
        QFETCH(QString, control);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, written);
        QFETCH(uclNvif::Ending, end);
        QFETCH(bool, crossed);
        Rig rig;
        QVERIFY(rig.Start());
        // Two resends would be allowed. That XZ,W still appears only once in the last case is
        // therefore due to the changed connection and not to a used-up retry count.
        rig.link.setRetry(2);
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(control));
        const quint64 connection = rig.link.ConnectionId();
        bool changed = false;
        // Leaving command mode and entering it again gives the link a new connection number. The
        // flag goes up first, so a signal raised during the switch cannot start a second one.
        const auto reconnect = [&] {
            changed = true;
            rig.link.setLinkMode(uclNvif::ModeConnecting);
            rig.link.setLinkMode(uclNvif::ModeCommand);
        };
        if (changeIn.isEmpty())
            reconnect();
        // The link's line activity while it waits for the frame's answer (or resends it).
        QObject::connect(&rig.link, &uclNvif::StsTransmit, &rig.link, [&] {
            // LastFrame picks the moment: with "XS,W," nothing happens while the first row waits,
            // and the change comes only once the second is on the line. Without the check of
            // changed, each further signal during that wait would change the connection again.
            if (!changed && !changeIn.isEmpty() && rig.link.LastFrame().contains(changeIn.toLatin1()))
                reconnect();
        });
        clsInstrument inst;
        inst.setUserID(QStringLiteral("NEW USER"));
        inst.setStationID(QStringLiteral("NEW STATION"));
        inst.setAlarmMode(2);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(connection)), uclNvif::WriteOutcome::Failed);
        // Makes sure the change really took place. If the signal never came at the chosen frame,
        // the checks below would judge an ordinary write.
        QVERIFY(changed && rig.link.ConnectionId() != connection);
        // The simulator has to answer again before the second write, and before the identity is
        // read for it.
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(QStringLiteral("silence off")));
        QCOMPARE(Heads(rig.Sent()), sent);
        const uclNvif::WriteReport& report = rig.link.LastWrite();
        QCOMPARE(rig.link.WriteCrossed(), crossed);
        QVERIFY(report.Stopped.has_value() && !report.Closing);
        QCOMPARE(report.End, end);
        // The report holds setting items, turned into their command codes here for the comparison.
        // Sent and written differ on purpose: in the silent case XZ went out but was never
        // confirmed, so it is in the first list and not in the second.
        QStringList took;
        for (const SettingItem item : report.Written)
            took << QLatin1String(SettingItems::Of(item).Command);
        QCOMPARE(took, written);
        // What was not written keeps its flag.
        QVERIFY(inst.Change_AlarmMode());
        QCOMPARE(rig.Log().contains(MessageLead(30809)), crossed);
        // A write bound to the connection the link is in goes out, to the detector named anew (an unanswered
        // user ID may have changed the one it had, as a program reading it again would find).
        rig.to.emplace(rig.link, rig.link.IdentityOnLine(std::nullopt, true));
        // The first write left flags raised, at least that of the alarm mode. Without clearing
        // them those rows would go out too, and the frames would not be just XP and DW.
        inst.ClearChangeFlags();
        inst.setIntervals(600);
        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Written);
        // WriteCrossed speaks of the latest write only: one that goes through takes back what the
        // stopped one reported.
        QVERIFY(!rig.link.WriteCrossed());
        // Skips the frames of the first write. 600 is 0258 in hexadecimal.
        QCOMPARE(rig.Sent().mid(sent.size()), (QStringList{"XP,W,0258", "DW,W,"}));
    }

    // How a command the detector did not complete ended, told apart: a reply refusing it, no reply while the
    // detector stayed, or no frame sent at all.
    void endings_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("head");
        QTest::addColumn<uclNvif::Ending>("end");
        using E = uclNvif::Ending;
        QTest::newRow("write refused") << "write" << "refuse XS,W" << "XS,W" << E::Refused;
        // The mute control drops the answers to this one command, while the rest of the detector
        // keeps answering.
        QTest::newRow("write unanswered") << "write" << "mute XS,W" << "XS,W" << E::Unanswered;
        QTest::newRow("read refused") << "read" << "refuse HC,R" << "HC,R" << E::Refused;
        QTest::newRow("read unanswered") << "read" << "mute A1,R" << "A1,R" << E::Unanswered;
        QTest::newRow("clock refused") << "clock" << "refuse HC,W" << "HC,W" << E::Refused;
        // Silence alone ends as Unanswered. It takes silence together with a changed connection to
        // end as Unconfirmed, as in writeBoundToItsConnection.
        QTest::newRow("clock unanswered") << "clock" << "silence on" << "HC,W" << E::Unanswered;
        // No frame leaves for this date, yet the exchange is recorded under HC,W with its own
        // ending. Failed here means the value could not be sent, not that the detector turned it
        // down.
        QTest::newRow("clock of year 2100") << "clock 2100" << "" << "HC,W" << E::Failed;
        QTest::newRow("span refused") << "span" << "refuse S1,W" << "S1,W" << E::Refused;
        QTest::newRow("span unanswered") << "span" << "silence on" << "S1,W" << E::Unanswered;
        QTest::newRow("power-off refused") << "power-off" << "refuse RO,W" << "RO,W" << E::Refused;
        QTest::newRow("power-off unanswered") << "power-off" << "silence on" << "RO,W" << E::Unanswered;
    }
    void endings()
    {
        QFETCH(QString, command);
        QFETCH(QString, control);
        QFETCH(QString, head);
        QFETCH(uclNvif::Ending, end);
        Rig rig;
        QVERIFY(rig.Start());
        rig.link.setPowerOffTicks(1);
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(control));
        // Exchanges are numbered upwards. Comparing with this number at the end shows that
        // LastExchange describes the command under test and is not left from connecting, even
        // where nothing was sent.
        const quint64 before = rig.link.LastExchange().Number;
        clsInstrument inst;
        // Starts as true so that the final check only passes if the chosen branch really ran a
        // command and got false back.
        bool done = true;
        if (command == QLatin1String("write")) {
            // Three rows, with the stop expected at the middle one: the user ID is written, the
            // station ID ends the write, and the interval is never tried.
            inst.setUserID(QStringLiteral("NEW USER"));
            inst.setStationID(QStringLiteral("NEW STATION"));
            inst.setIntervals(120);
            done = rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())) ==
                   uclNvif::WriteOutcome::Written;
            const uclNvif::WriteReport& report = rig.link.LastWrite();
            QCOMPARE(report.Stopped, std::optional<SettingItem>(SettingItem::StationID));
            QCOMPARE(report.End, end);
            QCOMPARE(report.Written, std::vector<SettingItem>{SettingItem::UserID});
        } else if (command == QLatin1String("read")) {
            done = rig.link.GetInstrument(&inst);
        } else if (command.startsWith(QLatin1String("clock"))) {
            const int year = command.endsWith(QLatin1String("2100")) ? 2100 : 2024;
            done = rig.link.SetDateTime(OleDate::fromParts(year, 6, 15, 12, 0, 0),
                                        uclNvif::Bound(rig.link.ConnectionId()));
        } else if (command == QLatin1String("span")) {
            done = rig.link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId()));
        } else {
            done = rig.link.BodyPowerOff(uclNvif::Bound(rig.link.ConnectionId()));
        }
        QVERIFY(!done);
        QCOMPARE(QString::fromLatin1(rig.link.LastExchange().Head), head);
        QCOMPARE(rig.link.LastExchange().End, end);
        QVERIFY(rig.link.LastExchange().Number > before);
    }

    // A slow line: the detector's answer to the first send comes after the time-out, in one write with its
    // answer to the next frame (the identity read that makes sure of the detector before a resend, or the resend
    // itself). An answer belongs to its request: the late one fills no other request, is dropped, and the frame
    // goes out again; nothing the detector sent twice is taken twice.
    void lateAnswerIsTakenOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("sent");
        // The frame carries two digits each for year, month, day, hour, minute and second, so noon
        // on 15 June 2024 is 240615120000. The expected lists hold the frame and its resend but no
        // identity read.
        QTest::newRow("clock, late echo during the check")
            << "clock" << QStringList{"late HC,W"} << QStringList{"HC,W,240615120000", "HC,W,240615120000"};
        QTest::newRow("settings write, late echo during the check")
            << "write" << QStringList{"late XP,W"} << QStringList{"XP,W,0078", "XP,W,0078", "DW,W,"};
        // GetRomNo makes five reads. Only the first appears twice; the other four follow once
        // each, so the late reply did not put them out of step.
        QTest::newRow("read, late reply with a garbled second one")
            << "read" << QStringList{"late VP,R", "fault checksum 1"}
            << QStringList{"VP,R,", "VP,R,", "XZ,R,", "XS,R,", "IN,R,", "HN,R,"};
    }
    void lateAnswerIsTakenOnce()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, sent);
        Rig rig;
        QVERIFY(rig.Start());
        // Allows exactly one resend. If the late answer were taken for the answer to another
        // request, there would be no further attempt to make up for it.
        rig.link.setRetry(1);
        for (const QString& control : controls)
            QVERIFY(rig.sim.Control(control));
        clsInstrument inst;
        if (command == QLatin1String("clock")) {
            QVERIFY(rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0),
                                         uclNvif::Bound(rig.link.ConnectionId())));
            QCOMPARE(rig.sim.Get(QStringLiteral("HC")), QStringLiteral("240615120000"));
        } else if (command == QLatin1String("write")) {
            inst.setIntervals(120);
            QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                     uclNvif::WriteOutcome::Written);
            QCOMPARE(rig.sim.Get(QStringLiteral("XP")), QStringLiteral("0078"));
        } else {
            QVERIFY(rig.link.GetRomNo(&inst));
            // A reply credited to the wrong request would show up here as a wrong serial or ROM
            // number.
            QCOMPARE(inst.SerialNo(), QStringLiteral("NV2403150001"));
            QCOMPARE(inst.RomNumber(), 117);
        }
        QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::Done);
        QCOMPARE(rig.Sent(), sent);
        // The late answer is logged as unexpected and dropped. It must not be logged as a response
        // error, which is how a wrong answer to the frame itself is reported, for example a
        // refused clock.
        QVERIFY(rig.Log().contains(QStringLiteral("<<< Unexpected reply >>>")));
        QVERIFY(!rig.Log().contains(QStringLiteral("<<< Response error >>>")));
    }

    // The power-off too goes only to the detector it was asked for; the line stays as it is.
    void powerOffBoundToItsConnection()
    {
        Rig rig;
        QVERIFY(rig.Start());
        // Taken before the mode changes, which give the link a new number. The command below is
        // thus bound to a connection that no longer exists.
        const quint64 connection = rig.link.ConnectionId();
        rig.link.setLinkMode(uclNvif::ModeConnecting);
        rig.link.setLinkMode(uclNvif::ModeCommand);
        QVERIFY(!rig.link.BodyPowerOff(uclNvif::Bound(connection)));
        QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::NotSent);
        QVERIFY(rig.Sent().isEmpty());
        // An unanswered power-off releases the port, but this one never left. The detector now on
        // the line is not affected, so the port stays open.
        QVERIFY(rig.link.PortOpen());
        QVERIFY(rig.link.Connected());
    }

    // The clock too goes only to the detector it was asked for.
    void clockBoundToItsConnection()
    {
        Rig rig;
        QVERIFY(rig.Start());
        const quint64 connection = rig.link.ConnectionId();
        rig.link.setLinkMode(uclNvif::ModeConnecting);
        rig.link.setLinkMode(uclNvif::ModeCommand);
        QVERIFY(!rig.link.SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0), uclNvif::Bound(connection)));
        // The clock command sets this mark as well, so it is not limited to SetInstrumentOutcome.
        QVERIFY(rig.link.WriteCrossed());
        QCOMPARE(rig.link.LastExchange().End, uclNvif::Ending::NotSent);
        QVERIFY(rig.Sent().isEmpty());
    }

    void valueDoesNotFit_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("UserID of 17 characters") << "UserID" << QVariant(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        QTest::newRow("SerialNo of 21 characters") << "SerialNo" << QVariant(QStringLiteral("123456789012345678901"));
        // Commas separate the parts of a frame, so one inside a value would be read as a
        // separator.
        QTest::newRow("StationID with a comma") << "StationID" << QVariant(QStringLiteral("NORTH,2"));
        QTest::newRow("UserID with a CR") << "UserID" << QVariant(QStringLiteral("AB\rCD"));
        // A hexadecimal escape runs on as long as hexadecimal digits follow. Z is none, so the
        // character is 01 and the text has three characters.
        QTest::newRow("DummySerial with a control character") << "DummySerial" << QVariant(QStringLiteral("A\x01Z"));
        QTest::newRow("UserID outside ASCII") << "UserID" << QVariant(QStringLiteral("M\u00FCLLER"));
        QTest::newRow("warning of six digits") << "Warning" << QVariant(123456.0f);
        // The decimals matter here: the test sets the gas point to 2 for this row, which makes the
        // value 1000.00.
        QTest::newRow("full scale 1000 with two decimals") << "FullScale" << QVariant(1000.0f);
        QTest::newRow("gas name of four letters") << "GasName" << QVariant(QStringLiteral("ABCD"));
        QTest::newRow("gas unit of five letters") << "GasUnit" << QVariant(QStringLiteral("mg/m3"));
    }
    void valueDoesNotFit()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        Rig rig;
        QVERIFY(rig.Start());
        clsInstrument inst;
        // A well-formed gas 1 and two good items around the bad one.
        inst.setGasEnabled(0, true);
        // Gas 1 must be valid in every other respect, or the write might fail for a reason other
        // than the value under test.
        inst.setGasName(0, QStringLiteral("CO"));
        inst.setGasFullScale(0, 500.0f);
        inst.setGasDesit(0, 1.0f);
        inst.setGasUnit(0, QStringLiteral("ppm"));
        inst.setAlarmMode(1);
        inst.setIntervals(60);
        if (item == QLatin1String("UserID"))
            inst.setUserID(value.toString());
        else if (item == QLatin1String("StationID"))
            inst.setStationID(value.toString());
        else if (item == QLatin1String("SerialNo"))
            inst.setSerialNo(value.toString());
        else if (item == QLatin1String("DummySerial"))
            inst.setDummySerial(value.toString());
        else if (item == QLatin1String("Warning"))
            inst.setWarning(0, value.toFloat());
        else if (item == QLatin1String("FullScale")) {
            // Replaces the one decimal this gas has by default in the test only for the full-scale
            // row; the 500 set above is overwritten too.
            inst.setGasPoint(0, 2);
            inst.setGasFullScale(0, value.toFloat());
        } else if (item == QLatin1String("GasName"))
            inst.setGasName(0, value.toString());
        else if (item == QLatin1String("GasUnit"))
            inst.setGasUnit(0, value.toString());
        // Taken after the last setter, so it includes the flag of the bad value as well as those
        // of the good ones.
        const QStringList flags = RaisedFlags(inst);

        QCOMPARE(rig.link.SetInstrumentOutcome(&inst, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Failed);
        // All values are checked before the first frame. The good alarm mode and interval are not
        // sent either, in contrast to a refusal by the detector, which leaves the earlier rows
        // written.
        QVERIFY(rig.Sent().isEmpty());
        QCOMPARE(RaisedFlags(inst), flags);
        const QString log = rig.Log();
        QVERIFY(log.contains(QStringLiteral("Not written: ")));
        QVERIFY(log.contains(MessageLead(5538)));
        QVERIFY(!log.contains(MessageLead(5536)));
    }

    void clock_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("held");
        // Month, day, minute and second have one digit each, so the expected 240305140709 also
        // shows that they are filled up with zeros.
        const QDateTime march(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
        QTest::newRow("echoed") << march << false << true << "240305140709";
        // A refused clock is recognised by its echo: the simulator answers with the time it still
        // holds, 15 March 2024 09:30:00, and since that differs from the time sent, the result is
        // false.
        QTest::newRow("echo of the old clock") << march << true << false << "240315093000";
        QTest::newRow("year 2100 does not fit")
            << QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC) << false << false << "240315093000";
    }
    void clock()
    {
        QFETCH(QDateTime, when);
        QFETCH(bool, refused);
        QFETCH(bool, result);
        QFETCH(QString, held);
        Rig rig;
        QVERIFY(rig.Start());
        if (refused)
            QVERIFY(rig.sim.Control(QStringLiteral("refuse HC,W")));
        QCOMPARE(rig.link.SetDateTime(OleDate::fromDateTime(when), uclNvif::Bound(rig.link.ConnectionId())), result);
        QCOMPARE(rig.sim.Get(QStringLiteral("HC")), held);
        const QStringList sent = rig.Sent();
        // Nothing was sent for this date, so the check must end here: first() may not be called on
        // an empty list.
        if (when.date().year() == 2100) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.first(), QStringLiteral("HC,W,240305140709"));
        if (refused)
            QVERIFY(rig.Log().contains(QStringLiteral("<<< Response error >>>")));
    }

    void dataClear_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("queries");
        // The first two queries are answered with SUB and the third with ACK, which makes three. A
        // refused start brings no query at all.
        QTest::newRow("SUB twice, then ACK") << "busy XC 2" << 600 << true << 3;
        QTest::newRow("refused") << "refuse XC,W" << 600 << false << 0;
        // The number of queries within the one second depends on timing, so -1 tells the test not
        // to count them and to look for the time-out in the log.
        QTest::newRow("never finishes") << "busy XC 1000" << 1 << false << -1;
    }
    void dataClear()
    {
        QFETCH(QString, control);
        QFETCH(int, timeoutSeconds);
        QFETCH(bool, result);
        QFETCH(int, queries);
        Rig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.sim.Control(control));
        rig.link.setLinkDelay(1);
        rig.link.setCompletionTimeout(timeoutSeconds);
        rig.link.setCancel(true); // left from an earlier operation
        QCOMPARE(rig.link.BodyDataClear(uclNvif::Bound(rig.link.ConnectionId())), result);
        const QStringList sent = rig.Sent();
        // The start of the clear goes out once, even when refused. The settings rows and reads are
        // sent again after a refusal; this command is not.
        QCOMPARE(sent.count(QStringLiteral("XC,W,")), 1);
        if (queries >= 0)
            QCOMPARE(sent.count(QStringLiteral("XC,C,")), queries);
        else
            QVERIFY(rig.Log().contains(QStringLiteral("did not report the end of the data clear")));
        QVERIFY(rig.Log().contains(MessageLead(result ? 5557 : 5558)));
    }

    void zeroCalibration()
    {
        Rig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.sim.Control(QStringLiteral("busy SZ 2")));
        // One digit per gas, where 0 is a pass. With 0100 only the second gas, index 1, fails.
        QVERIFY(rig.sim.Control(QStringLiteral("result SZ 0100")));
        QVERIFY(rig.link.ZeroCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())));
        QCOMPARE(rig.Sent(), (QStringList{"SZ,W,1111", "SZ,C,", "SZ,C,", "SZ,C,"}));
        QList<bool> passed;
        // Asks one index below and one above the four gases as well. Both must give false, so a
        // caller with a wrong index never sees a pass.
        for (int gas = -1; gas <= 4; ++gas)
            passed << rig.link.ZeroStatus(gas);
        QCOMPARE(passed, (QList<bool>{false, true, false, true, true, false}));

        // A refused start: the earlier result no longer counts.
        QVERIFY(rig.sim.Control(QStringLiteral("refuse SZ,W")));
        QVERIFY(!rig.link.ZeroCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())));
        // Gas 0 had passed in the run before, so false here shows that the new start discarded
        // that result.
        QVERIFY(!rig.link.ZeroStatus(0));
        QVERIFY(rig.Log().contains(MessageLead(5516)));

        // Flags that are not one "0" or "1" per gas are never sent.
        QVERIFY(!rig.link.ZeroCal(QStringLiteral("11,1"), uclNvif::Bound(rig.link.ConnectionId())));
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("SZ,W,11,1")), 0);
    }

    void zeroCalibrationTimesOut()
    {
        Rig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.sim.Control(QStringLiteral("busy SZ 1000")));
        rig.link.setCompletionTimeout(1);
        QVERIFY(!rig.link.ZeroCal(QStringLiteral("1000"), uclNvif::Bound(rig.link.ConnectionId())));
        QVERIFY(rig.Log().contains(QStringLiteral("did not finish the zero calibration")));
    }

    void spanResultIsThisSpans()
    {
        Rig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.sim.Control(QStringLiteral("result S2 0100")));
        QVERIFY(rig.link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())));
        // The result comes from the detector by itself as S2, separate from the answer to S1, and
        // may arrive after SpanCal has returned. Hence the wait instead of a direct check.
        QVERIFY(platform::WaitFor([&] { return rig.link.SpanStatus(0); }, 3000));
        // Only meaningful after the wait for gas 0: before the result has arrived, every gas gives
        // false.
        QVERIFY(!rig.link.SpanStatus(1));

        // This span brings no result: the last one is not shown as its own.
        QVERIFY(rig.sim.Control(QStringLiteral("result S2 none")));
        QVERIFY(rig.link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())));
        // Gives a result two ticks of the link's timer to show up. Checked at once, the statuses
        // could be false merely because nothing had been processed yet.
        QVERIFY(WaitTicks(rig.link.TickTimer(), 2));
        for (int gas = 0; gas < 4; ++gas)
            QVERIFY(!rig.link.SpanStatus(gas));
    }

    // The span result the detector sends on its own right behind its answer to the span start is the span's,
    // whether it comes in the same write or in pieces while the end check's reads are out.
    void spanResultBehindItsStart_data()
    {
        QTest::addColumn<int>("split"); // bytes per piece the detector writes (0: one write)
        QTest::newRow("in one burst") << 0;
        QTest::newRow("in pieces") << 7;
        QTest::newRow("byte by byte") << 1;
    }
    void spanResultBehindItsStart()
    {
        QFETCH(int, split);
        Rig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.sim.Control(QStringLiteral("result S2 0000")));
        if (split > 0)
            QVERIFY(rig.sim.Control(QStringLiteral("split %1").arg(split)));
        QVERIFY(rig.link.SpanCal(QStringLiteral("1111"), uclNvif::Bound(rig.link.ConnectionId())));
        // Waits for the last gas, then expects the other three without further waiting, so a
        // result arriving in pieces must be taken as a whole.
        QVERIFY(platform::WaitFor([&] { return rig.link.SpanStatus(3); }, 1000));
        for (int gas = 0; gas < 4; ++gas)
            QVERIFY(rig.link.SpanStatus(gas));
    }

    // The port is released for a detector that took the power-off or may have (no answer); one that refused
    // is still on and answering: the link stays connected to it.
    void powerOff_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<bool>("released");
        QTest::newRow("acknowledged") << QString() << true << true;
        // The return value and the state of the port are separate: here the call gives false and
        // the port is closed all the same. A caller has to ask PortOpen to know whether the link
        // is still there.
        QTest::newRow("unanswered") << "mute RO,W" << false << true;
        QTest::newRow("refused with SUB") << "refuse RO,W" << false << false;
        QTest::newRow("refused with NAK") << "refuse RO,W nak" << false << false;
    }
    void powerOff()
    {
        QFETCH(QString, control);
        QFETCH(bool, acknowledged);
        QFETCH(bool, released);
        Rig rig;
        QVERIFY(rig.Start());
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(control));
        rig.link.setPowerOffTicks(2);
        const quint64 connection = rig.link.ConnectionId();
        QCOMPARE(rig.link.BodyPowerOff(uclNvif::Bound(rig.link.ConnectionId())), acknowledged);
        QCOMPARE(rig.link.PortOpen(), !released);
        QCOMPARE(rig.link.Connected(), !released);
        if (released)
            QCOMPARE(rig.link.status(), int(uclNvif::StatusIdle));
        else
            QCOMPARE(rig.link.ConnectionId(), connection);
        QVERIFY(rig.Log().contains(MessageLead(acknowledged ? 5507 : 5508)));
    }
};

// Runs the tests under a QCoreApplication, which needs no display but provides the event loop for
// timers and signals. The moc file is included because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(tst_uclNvifCommands)
#include "tst_uclNvifCommands.moc"
