// The reply parser over a link on fake transports: a primed instrument as the link's current one, every item
// of it and of the parser's results as a snapshot, and the serial log as lines.
#pragma once

#include "ChangeFlags.h"
#include "FakeLinkRig.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/clsReplyParser.h"
#include "link/uclNvif.h"

#include <QFile>
#include <QMap>
#include <QStringList>

// Makes everything a parsed reply can change comparable as text. Prime fills an instrument with
// known values, and ParserRig makes that instrument the link's current one. A test takes one
// Snapshot before the parse call and one after it. Changes reduces the pair to the items that
// differ, and Sorted brings a hand-written expectation into an order that can be compared with it.
// The Text overloads give each kind of value one spelling, so expected strings must follow their
// format.
inline QString Text(const QString& v) { return v; }
// Narrower integers such as the qint16 AlarmMode arrive here by integral promotion, which ranks
// above a conversion to float or bool.
inline QString Text(int v) { return QString::number(v); }
// QString::number keeps six significant digits, so 12.5 reads "12.5", 50 reads "50", and a
// difference beyond the sixth digit does not show as a change.
inline QString Text(float v) { return QString::number(v); }
inline QString Text(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
inline QString Text(OleDate v) { return v.toIsoText(); }

// Every item of the instrument, the parser's result fields, BumpSupported and LinkMode as "name" -> value.
inline QMap<QString, QString> Snapshot(const clsInstrument& i, const clsReplyParser& parser, const uclNvif& link)
{
    // QMap iterates in key order, which is what gives Changes its name order.
    QMap<QString, QString> s;
// The key is the getter's own spelling, so renaming a getter on the instrument also renames the
// item in the expected strings.
#define ONE(X) s.insert(QStringLiteral(#X), Text(i.X()))
    ONE(RomNumber); ONE(SUM); ONE(UserID); ONE(StationID); ONE(SerialNo); ONE(DummySerial); ONE(SpecType);
    ONE(SysDate); ONE(SysDateOffset); ONE(FailLine); ONE(MessageString); ONE(AlarmMode); ONE(Intervals);
    ONE(DispCalLimit); ONE(CalLimit); ONE(CalCheck); ONE(BumpFunction); ONE(DispBumpLimit); ONE(BumpLimit);
    ONE(BumpCheck); ONE(BumpTime); ONE(BumpThreshold); ONE(BumpFailAfter); ONE(BumpFailCalTime);
    ONE(LogOverWrite); ONE(LcdBackLight); ONE(AlarmO2); ONE(AutoZero); ONE(DemandZero); ONE(UserPassword);
    ONE(FlowValue); ONE(UserPassword2); ONE(Change_UserPassword2);
#undef ONE
    // Prime raises the flags of this same table, so a flag added to it is both raised and watched
    // without a change here.
    for (const ChangeFlag& flag : kChangeFlags)
        s.insert(QString::fromLatin1(flag.Name), Text((i.*flag.Get)()));
// The index becomes part of the key, as in "Warning(0)", counted from 0 although the gases are
// spoken of as 1 to 4.
#define IDX(X, n) for (int k = 0; k < (n); ++k) s.insert(QStringLiteral(#X "(%1)").arg(k), Text(i.X(k)))
    IDX(GasName, 5); IDX(GasDesit, 5); IDX(GasPoint, 5); IDX(GasUnit, 5); IDX(GasFullScale, 5);
    IDX(GasEnabled, 5); IDX(CalibDate, 5); IDX(CalibBefore, 5); IDX(CalibAfter, 5); IDX(AutoCalib, 5);
    IDX(BumpDates, 5); IDX(BumpResult, 5); IDX(BumpConcentration, 5); IDX(Zero, 5); IDX(OverScale, 5);
    IDX(Ratio, 5); IDX(Warning, 5); IDX(Alarm, 5); IDX(Stel, 5); IDX(Twa, 5);
    IDX(Change_GasPoint, 4); IDX(Change_GasEnable, 4); IDX(Change_Warn, 4); IDX(Change_Alarm, 4);
    IDX(Change_Stel, 4); IDX(Change_Twa, 4); IDX(Change_AutoCal, 4); IDX(Change_Zero, 4);
    IDX(Change_OverScale, 4); IDX(Change_Ratio, 4);
    IDX(AnalogValue, 9); IDX(LimitValue, 5);
#undef IDX
    // These results live in the parser, so a completion reply that stores nothing in the
    // instrument still shows up as a change.
    s.insert(QStringLiteral("ZeroResult"), parser.ZeroResult());
    s.insert(QStringLiteral("SpanResult"), parser.SpanResult());
    s.insert(QStringLiteral("SpanAckedWithoutResult"), Text(parser.SpanAckedWithoutResult()));
    s.insert(QStringLiteral("ImproperClocks"), QString::number(parser.ImproperClocks()));
    s.insert(QStringLiteral("CompletionAck"), Text(parser.CompletionAck()));
    s.insert(QStringLiteral("BumpSupported"), Text(i.BumpSupported()));
    s.insert(QStringLiteral("LinkMode"), Text(link.LinkMode()));
    return s;
}

// "a=1;b=2" of the items whose value differs, in name order.
inline QString Changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A store of the value already held is invisible here, which is why Prime picks values
        // that the test replies differ from. A key missing from before compares as an empty text.
        if (before.value(it.key()) != it.value())
            changed.append(it.key() + QLatin1Char('=') + it.value());
    }
    return changed.join(QLatin1Char(';'));
}

// Lets a test list its items in reading order, such as a value followed by its flag. Empty pieces
// are dropped, so an empty expectation stays empty and matches "nothing changed".
inline QString Sorted(const QString& list)
{
    QStringList items = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    items.sort();
    return items.join(QLatin1Char(';'));
}

// A detector with distinct values everywhere and every change flag raised, so that each store shows.
inline void Prime(clsInstrument& i)
{
    i.setRomNumber(7);
    i.setSUM(QStringLiteral("ABCD"));
    i.setUserID(QStringLiteral("USER"));
    i.setStationID(QStringLiteral("STATION"));
    i.setSerialNo(QStringLiteral("SERIAL"));
    i.setDummySerial(QStringLiteral("DUMMY"));
    i.setSpecType(QStringLiteral("1"));
    i.setSysDate(OleDate::fromParts(2020, 1, 1));
    // The echo tests treat primed values as the values just sent: "AP,W,3" has to match this 3,
    // and "XP,W,000A" has to match the interval of 10 set below.
    i.setAlarmMode(3);
    i.setAlarmO2(1);
    i.setCalCheck(1);
    i.setLogOverWrite(1);
    i.setCalLimit(30);
    i.setIntervals(10);
    i.setLcdBackLight(5);
    i.setDispCalLimit(0);
    i.setAutoZero(1);
    i.setDemandZero(0);
    i.setUserPassword(0);
    i.setUserPassword2(QStringLiteral("PRIMED"));
    i.setBumpFunction(0);
    i.setBumpCheck(0);
    i.setBumpLimit(0);
    i.setDispBumpLimit(0);
    i.setBumpTime(2);
    i.setBumpThreshold(2);
    i.setBumpFailCalTime(0);
    i.setBumpFailAfter(0);
    // One real gas and three blank ones: the GJ,R test sends a new first gas and the same
    // asterisks for the others, so just the first gas's items change.
    modGasCommon::SetGasInfo(QStringLiteral("O2   25.0  0.1VOL%"), i, 0);
    for (int g = 1; g < 4; ++g)
        modGasCommon::SetGasInfo(QStringLiteral("******************"), i, g);
    // The calibration test repeats this moment for gas 4 as 210601120000 with 7.0 and 7.0, and so
    // expects no change there.
    const OleDate calibrated = OleDate::fromParts(2021, 6, 1, 12, 0, 0);
    for (int g = 0; g < 4; ++g) {
        i.setWarning(g, 50);
        i.setAlarm(g, 50);
        i.setStel(g, 50);
        i.setTwa(g, 50);
        i.setAutoCalib(g, 50);
        i.setCalibDate(g, calibrated);
        i.setCalibBefore(g, 7);
        i.setCalibAfter(g, 7);
        i.setBumpDates(g, calibrated);
        i.setBumpResult(g, 7);
        i.setBumpConcentration(g, 7);
        // The flags start raised because an accepted reply lowers them. Had they started lowered,
        // "Change_Warn(0)=0" could not be seen as a change.
        for (auto flag : {&clsInstrument::setChange_GasPoint, &clsInstrument::setChange_GasEnable,
                 &clsInstrument::setChange_Warn, &clsInstrument::setChange_Alarm, &clsInstrument::setChange_Stel,
                 &clsInstrument::setChange_Twa, &clsInstrument::setChange_AutoCal, &clsInstrument::setChange_Zero,
                 &clsInstrument::setChange_OverScale, &clsInstrument::setChange_Ratio})
            (i.*flag)(g, true);
    }
    // The fifth entry gets a value of its own, so a four-gas reply that ran one index too far
    // would show.
    i.setWarning(4, 99);
    i.setAlarm(4, 99);
    i.setStel(4, 99);
    i.setTwa(4, 99);
    for (int k = 0; k < clsInstrument::kAnalogCount; ++k)
        i.setAnalogValue(k, 5);
    for (int k = 0; k < clsInstrument::kLimitCount; ++k)
        i.setLimitValue(k, 7);
    for (const ChangeFlag& flag : kChangeFlags)
        (i.*flag.Set)(true);
}

// A link on fake transports, its timer off, its serial log in a temporary folder; the instrument primed.
struct ParserRig : FakeLinkRig
{
    ParserRig()
    {
        link->setSerialComm(true);
        link->setPortOpen(true);
        link->setRetry(3);
        Prime(instrument);
        // The link is given the address of the rig's own instrument. Tests that need a link
        // without one set it back to null afterwards.
        link->setCurrentInstrument(&instrument);
    }

    // The serial-log entries without their time, empty lines left out.
    QStringList LogLines() const
    {
        QStringList lines;
        // The split leaves an empty piece behind a closing line break, so empty lines are skipped.
        // Cutting the time makes the result independent of when the test runs.
        for (const QString& line : Log().split(QStringLiteral("\r\n"))) {
            if (!line.isEmpty())
                lines.append(line.mid(9)); // "hh:nn:ss "
        }
        return lines;
    }
    // Called after the setup and before the step under test, so that LogLines holds the entries of
    // that step alone.
    void ClearLog() const { QFile::remove(link->LogPath()); }

    clsInstrument instrument;
};
