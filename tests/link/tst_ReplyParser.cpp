// The reply parser over a real link: good or bad for every kind of reply, exactly what it stores, the
// serial-log lines and the events; log lines routed to the collections, listing lines, a derived table,
// and the parser plugged into the exchange engine.
#include "LinkPeer.h"
#include "ChangeFlags.h"
#include "ParserRig.h"
#include "RecordingCollections.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/clsReplyParser.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

using modLinkFrame::BuildFrame;
using modLinkFrame::EOT;
using modLinkFrame::ETB;

namespace {

using Rig = ParserRig;

// Feeds framed replies to the parser and compares the verdict, the stored items, the log lines and
// the events with a table. The first tests call ParseReply directly on a link from ParserRig.
// Further ones route log lines into recording collections, collect listing lines and run a derived
// parser with its own table entries. The last two install the parser as the link's reply handler,
// so that resends, acknowledgements and time-outs take part. A row that expects no change or no
// log entry checks exactly that, since whole snapshots and whole logs are compared.
QByteArray Fields(int count, const QString& prefix)
{
    QStringList fields;
    for (int k = 0; k < count; ++k)
        fields.append(prefix + QString::number(k));
    return fields.join(QLatin1Char(',')).toLatin1();
}

// Single control characters of ASCII. Rows append them to a head such as "XC,W,", so they arrive
// as the reply's content.
const QByteArray kAck("\x06");
const QByteArray kNak("\x15");
const QByteArray kSub("\x1a");
// Not every rejected reply logs a text: A1,R with three fields is refused silently, while GJ,R
// with three fields logs this one. The rows therefore state the log even where it is empty.
const QString kFormatError = QStringLiteral("<<< Format error >>>");
const QString kResponseError = QStringLiteral("<<< Response error >>>");

} // namespace

// Qt Test calls the slot with the _data ending first and then runs its partner once for each row,
// so the two must agree on column names and types.
class tst_ReplyParser : public QObject
{
    Q_OBJECT

private slots:
    void parseReply_data();
    void parseReply();
    void logRouting_data();
    void logRouting();
    void listingLines_data();
    void listingLines();
    void derivedParserExtendsTable();
    void engineUsesParser();
    void clockReadCountsImproperDates_data();
    void clockReadCountsImproperDates();
};

namespace {

// One row of the parser table. setup: "none" (no current instrument), "connected" (command mode) or
// "sent=<frame text>" (the frame the link wrote last).
struct Case
{
    // The omitted fields are expectations too: an empty Changes, Log or Events demands that
    // nothing changed, was logged or was raised. An empty Setup leaves the rig as its constructor
    // made it.
    const char* Name;
    QByteArray Text; // framed with EOT
    bool Good;
    QString Changes = {}; // every item that changes, "name=value;..."
    QString Log = {};     // serial-log entries, "|" between them
    QString Events = {};
    QString Setup = {};
};

// The values go in the order of the addColumn calls, with the setup second, and not in the order
// of the struct. Four of the columns are QString, so two of them swapped would pass the type check
// unnoticed.
void Add(const Case& c)
{
    QTest::newRow(c.Name) << c.Text << c.Setup << c.Good << c.Changes << c.Log << c.Events;
}

// "X(0)=v;X(1)=v;X(2)=v;X(3)=v" for the four gases.
QString AllGases(const char* item, const char* value)
{
    QStringList items;
    // The fifth entry is left out because four-gas replies must not touch it.
    for (int g = 0; g < 4; ++g)
        items.append(QStringLiteral("%1(%2)=%3").arg(QLatin1String(item)).arg(g).arg(QLatin1String(value)));
    return items.join(QLatin1Char(';'));
}

} // namespace

void tst_ReplyParser::parseReply_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("events");

    const QString fmt = kFormatError;
    const QString resp = kResponseError;
    // Gases 2 and 3 of another length stay as they were; gas 4 repeats what the instrument holds.
    const QByteArray calib3 = ",x,x,210601120000  7.0  7.0";
    // The comma in front lets these fields be appended to a first gas, making four, or straight to
    // "GJ,R", making three. The asterisks are those Prime gave gases 2 to 4.
    const QByteArray empty18 = ",******************";
    const QByteArray emptyGases = empty18 + empty18 + empty18;

    // Frame preparation.
    Add({"14-character frame", "RC,R,", false, {}, fmt});
    Add({"unknown head", "ZZ,R,1", false});
    // Letters and mode together form the head: VP,R is known, VP,W is not.
    Add({"head in another mode", "VP,W,1", false});
    // One field more than the parser takes; the routing test shows 51 still accepted.
    Add({"52 fields", "IN,R," + Fields(52, QStringLiteral("F")), false});
    Add({"CR separates fields", "A1,R,1\r2\r\r3\r4", true,
        "Warning(0)=1;Warning(1)=2;Warning(2)=3;Warning(3)=4;" + AllGases("Change_Warn", "0")});

    // Connect check.
    Add({"connect", "RC,R,Nivora V1.0", true, "LinkMode=3", modMain::GetMessage(5514).trimmed(), "OnConnect"});
    // Already in command mode, the same answer is good but raises no second OnConnect and logs no
    // message.
    Add({"connect in command mode", "RC,R,Nivora", true, {}, {}, {}, "connected"});
    Add({"connect, another model", "RC,R,Other", false});

    // Identity.
    Add({"VP,R", "VP,R,1234", true, "RomNumber=1234"});
    // 2147483648 is 2 to the power 31, one more than a signed 32-bit number holds.
    Add({"VP,R beyond 32 bits", "VP,R,2147483648", false});
    Add({"VP,R no number", "VP,R,12a", false});
    Add({"VS,R", "VS,R,3f9A", true, "SUM=3f9A"});
    Add({"VS,R not hex", "VS,R,3G", false});
    Add({"IN,R trimmed", "IN,R,  SN123  ", true, "SerialNo=SN123;Change_SerialNo=0"});
    Add({"HN,R", "HN,R,D9", true, "DummySerial=D9;Change_DummySerial=0"});
    Add({"XS,R", "XS,R,S1", true, "StationID=S1;Change_StationID=0"});
    Add({"XZ,R blank", "XZ,R,   ", true, "UserID=----------------;Change_UserID=0"});

    // Clock (the PC clock stands at 2024-03-15 09:30:10).
    Add({"HC,R", "HC,R,240315093000", true, "SysDate=2024-03-15 09:30:00;SysDateOffset=1899-12-30 00:00:10"});
    // The fields read year 24, month 13, day 15. The date is refused, and SysDate and its offset
    // keep their old values.
    Add({"HC,R month 13", "HC,R,241315093000", false, "FailLine=HC,R;ImproperClocks=1",
         "<<< improper date at HC >>> 241315093000"});
    // Ten characters are no date field at all, so the reply is bad without being counted as an
    // improper clock or logged.
    Add({"HC,R ten characters", "HC,R,2403150930", false});

    // A/D values.
    Add({"HA,R", "HA,R,0000,FFFF,8000,7FFF,1,2,3,a", true,
        "AnalogValue(0)=0;AnalogValue(1)=-1;AnalogValue(2)=-32768;AnalogValue(3)=32767;AnalogValue(4)=1;"
        "AnalogValue(5)=2;AnalogValue(6)=3;AnalogValue(7)=10"});
    Add({"HA,R seven fields", "HA,R,1,2,3,4,5,6,7", false, {}, resp});
    // The fields skip the number 5 because the analog values are primed with 5, and a stored 5
    // would not show. The last item is missing from the expected changes, which proves that it was
    // kept.
    Add({"HA,R a field not hex keeps its value", "HA,R,1,2,3,4,6,7,8,XY", true,
        "AnalogValue(0)=1;AnalogValue(1)=2;AnalogValue(2)=3;AnalogValue(3)=4;AnalogValue(4)=6;"
        "AnalogValue(5)=7;AnalogValue(6)=8"});
    // Unlike a field that is not hex, a field that is too long refuses the whole reply, and the
    // seven good fields before it are not stored either.
    Add({"HA,R a field of five digits", "HA,R,1,2,3,4,6,7,8,12345", false});

    // Gas definitions.
    Add({"GJ,R", "GJ,R,CO    500    1ppm " + emptyGases, true,
        "GasName(0)=CO ;GasFullScale(0)=500;GasDesit(0)=1;GasPoint(0)=0;GasUnit(0)=ppm;"
            + AllGases("Change_GasEnable", "0")});
    // The closing blank is missing, which leaves 17 characters instead of the 18 of a gas
    // definition.
    Add({"GJ,R a 17-character field", "GJ,R,CO    500    1ppm" + emptyGases, false});
    Add({"GJ,R full scale no number", "GJ,R,CO    5x0    1ppm " + emptyGases, false});
    Add({"GJ,R three fields", "GJ,R" + emptyGases, false, {}, fmt});

    // Per-gas values.
    Add({"A1,R", "A1,R,12.5,*****,0,100", true,
        "Warning(0)=12.5;Warning(1)=-101;Warning(2)=0;Warning(3)=100;" + AllGases("Change_Warn", "0")});
    // The first field is a proper value, yet no change is expected: one bad field keeps the whole
    // reply from being stored.
    Add({"A1,R a field no value text", "A1,R,1,abc,3,4", false});
    // 1e39 is a valid number text but lies above the largest float, about 3.4e38.
    Add({"A1,R a single overflows", "A1,R,1e39,1,1,1", false});
    Add({"A1,R three fields", "A1,R,1,2,3", false});
    Add({"A2,R", "A2,R,1,1,1,1", true, AllGases("Alarm", "1") + ';' + AllGases("Change_Alarm", "0")});
    Add({"AS,R", "AS,R,1,1,1,1", true, AllGases("Stel", "1") + ';' + AllGases("Change_Stel", "0")});
    Add({"AW,R", "AW,R,1,1,1,1", true, AllGases("Twa", "1") + ';' + AllGases("Change_Twa", "0")});
    // Asterisks stand for no value and are stored as -101, so all four gases change from the
    // primed 50.
    Add({"SA,R", "SA,R,*****,*****,*****,*****", true,
        AllGases("AutoCalib", "-101") + ';' + AllGases("Change_AutoCal", "0")});

    // Options.
    Add({"AP,R half to even", "AP,R,2.5", true, "AlarmMode=2;Change_AlarmMode=0"});
    // One more than the largest 16-bit number, 32767.
    Add({"AP,R beyond 16 bits", "AP,R,32768", false});
    // The range counts after rounding: 32767.5 goes to the even neighbour 32768, which no longer
    // fits.
    Add({"AP,R rounds beyond 16 bits", "AP,R,32767.5", false});
    Add({"AT,R", "AT,R,0", true, "AlarmO2=0;Change_AlarmO2=0"});
    Add({"SM,R blanks around", "SM,R, 2 ", true, "CalCheck=2;Change_CalCheck=0"});
    Add({"XW,R", "XW,R,0", true, "LogOverWrite=0;Change_LogOverWrite=0"});
    // These digits are hexadecimal: 3C is 3 * 16 + 12 = 60.
    Add({"XP,R 003C", "XP,R,003C", true, "Intervals=60;Change_Interval=0"});
    Add({"XP,R 00G1", "XP,R,00G1", false});
    Add({"SC,R 005A", "SC,R,005A", true, "CalLimit=90;Change_CalLimit=0"});
    // Five characters are fine as long as the value fits 16 bits. FFFF is then read as signed,
    // which gives -1; the next row, 1FFFF, needs a 17th bit.
    Add({"XT,R 0FFFF", "XT,R,0FFFF", true, "LcdBackLight=-1;Change_LcdBackLight=0"});
    Add({"XT,R five digits", "XT,R,1FFFF", false});
    // This switch stores -1 for on, while SG,R and MP,R below store a plain 1.
    Add({"SD,R 1", "SD,R,1", true, "DispCalLimit=-1;Change_DispCalLimit=0"});
    Add({"SD,R no number", "SD,R,on", false});
    // A number other than 1 is taken as off here. UJ,R below is stricter and refuses a 2.
    Add({"SJ,R 2", "SJ,R,2", true, "AutoZero=0;Change_AutoZero=0"});
    Add({"SG,R 1", "SG,R,1", true, "DemandZero=1;Change_DemandZero=0"});
    Add({"MP,R 1", "MP,R,1", true, "UserPassword=1;Change_UserPassword=0"});
    Add({"UJ,R 0", "UJ,R,0", true, "SpecType=0;Change_SpecType=0"});
    Add({"UJ,R 2", "UJ,R,2", false});

    // Bump-test options.
    Add({"BV,R", "BV,R,1", true, "BumpFunction=1;Change_BumpFunction=0;BumpSupported=1"});
    Add({"BL,R", "BL,R,5", true, "BumpCheck=5;Change_BumpCheck=0;BumpSupported=1"});
    Add({"BK,R", "BK,R,000F", true, "BumpLimit=15;Change_BumpLimit=0;BumpSupported=1"});
    // Accepted although nothing could be read: no value is stored, the change flag stays raised
    // and BumpSupported does not turn on.
    Add({"BK,R no number", "BK,R,xyz", true});
    Add({"BJ,R", "BJ,R,1", true, "DispBumpLimit=1;Change_DispBumpLimit=0;BumpSupported=1"});
    // The second field, 5, appears nowhere in the expected changes, so BumpThreshold has to keep
    // its primed 2.
    Add({"BU,R 3,5,1,1", "BU,R,3,5,1,1", true,
        "BumpTime=3;Change_BumpTime=0;BumpFailCalTime=1;Change_BumpFailCalTime=0;BumpFailAfter=1;"
        "Change_BumpFailAfter=0;BumpSupported=1"});
    // Too few fields pass as good with nothing stored, whereas four fields with a bad one among
    // them are refused in the next row.
    Add({"BU,R two fields", "BU,R,3,1", true});
    Add({"BU,R a field no number", "BU,R,1,x,1,1", false});

    // Switches of gases 1 to 4.
    Add({"UZ,R 1010", "UZ,R,1010", true, "Zero(0)=1;Zero(2)=1;" + AllGases("Change_Zero", "0")});
    Add({"UZ,R 10x0", "UZ,R,10x0", false});
    Add({"UZ,R 101", "UZ,R,101", false, {}, fmt});
    // The 2 does not count as on: gas 3 keeps its switch, but its change flag is lowered with the
    // others.
    Add({"AO,R 0120", "AO,R,0120", true, "OverScale(1)=1;" + AllGases("Change_OverScale", "0")});

    // Latest calibration and bump test.
    Add({"SO,R", "SO,R,240315093000  0.0 50.0" + calib3, true,
        "CalibDate(0)=2024-03-15 09:30:00;CalibBefore(0)=0;CalibAfter(0)=50"});
    // Date parts out of range are carried over: month 0 of 2000 is December 1999, and day 0 of
    // that is 30 November. The dashes become -101.
    Add({"SO,R date 000000, dashes", "SO,R,000000000000-----  1.5" + calib3, true,
        "CalibDate(0)=1999-11-30 00:00:00;CalibBefore(0)=-101;CalibAfter(0)=1.5"});
    // Hour 25 becomes 01:00 of the next day. The clock reply HC,R is stricter and treats such an
    // hour as an improper date. The 7.0 values repeat the primed ones, so the date alone shows.
    Add({"SO,R hour 25 carries", "SO,R,240315250000  7.0  7.0" + calib3, true, "CalibDate(0)=2024-03-16 01:00:00"});
    // Letters in the date leave the held date alone, but the two values behind it are still
    // stored.
    Add({"SO,R bad date keeps the date", "SO,R,24AB15093000  1.0  2.0" + calib3, true,
        "CalibBefore(0)=1;CalibAfter(0)=2"});
    // Short fields for gases 2 and 3 are skipped, but a short fourth field refuses the reply, and
    // the good first gas is not stored.
    Add({"SO,R fourth field short", "SO,R,240315093000  0.0 50.0,x,x,x", false});
    Add({"SO,R three fields", "SO,R,240315093000  0.0 50.0,x,x", false});
    // Three short fields are accepted here, the fourth included, unlike in SO,R. The word FAIL is
    // stored as -101.
    Add({"BO,R FAIL", "BO,R,240315093000 FAIL 50.0,x,x,x", true,
        "BumpDates(0)=2024-03-15 09:30:00;BumpResult(0)=-101;BumpConcentration(0)=50;BumpSupported=1"});
    Add({"BO,R three fields", "BO,R,240315093000 FAIL 50.0,x,x", true});

    // Live readings.
    Add({"DN,R", "DN,R,12.5,20.9,0,*****", true,
        "LimitValue(0)=12.5;LimitValue(1)=20.9;LimitValue(2)=0;LimitValue(3)=-101", {}, "Densty(12.5,20.9,0,-101)"});
    Add({"DN,R three fields", "DN,R,1,2,3", false, {}, fmt});
    // Neither the limit values nor the Densty event may come from a reply that is only partly
    // readable.
    Add({"DN,R a field no number", "DN,R,1,2,abc,4", false});

    // Without a current instrument.
    Add({"read, no instrument", "AP,R,2", false, {}, {}, {}, "none"});
    Add({"live reading, no instrument", "DN,R,1,2,3,4", false, {}, {}, {}, "none"});
    Add({"echo, no instrument", "AP,W,3", false, {}, {}, {}, "none"});
    // Judged by its ACK alone, this reply needs no instrument, while the reads and echoes above
    // are refused without one.
    Add({"ACK write, no instrument", "RO,W," + kAck, true, {}, {}, {}, "none"});

    // Echo writes (the instrument holds the values just sent).
    Add({"text echo", "XZ,W,USER            ", true});
    // The row above passes with blanks behind USER, so padding is ignored but further characters
    // are not.
    Add({"text echo differs", "XZ,W,USER2", false});
    Add({"number echo", "AP,W,3", true});
    Add({"number echo differs", "AP,W,2", false});
    Add({"hex echo", "XP,W,000A", true});
    // Read as hex, 10 is 16, which differs from the primed interval of 10.
    Add({"hex echo differs", "XP,W,10", false});
    Add({"switch echo", "SJ,W,1", true});
    Add({"switch echo differs", "SJ,W,0", false});
    Add({"switch echo off", "SD,W, 0", true});
    Add({"exact echo", "UJ,W,1", true});
    // SpecType is compared character by character, so the blank that the switch echo above
    // tolerates makes this one fail.
    Add({"exact echo with a blank", "UJ,W, 1", false});
    // Compared with the frame the link wrote last and not with an instrument item, hence the setup
    // that sends it first.
    Add({"frame echo", "HC,W,240315093000", true, {}, {}, {}, "sent=HC,W,240315093000"});
    Add({"frame echo differs", "HC,W,240315093001", false, {}, resp, {}, "sent=HC,W,240315093000"});
    // The echo is checked for form, not against the instrument: the warnings are primed with 50,
    // and 12.5 is accepted all the same.
    Add({"four values", "A1,W,12.5,*****,0,1", true});
    Add({"four values, one not", "A1,W,1,2,x,4", false});
    Add({"UZ,W", "UZ,W,1010", true});
    Add({"UZ,W three characters", "UZ,W,101", false, {}, resp});
    Add({"GJ,W", "GJ,W," + kAck, true});
    Add({"GJ,W refused", "GJ,W," + kSub, false, {}, resp});
    Add({"BU,W refused", "BU,W," + kSub, false, {}, resp});
    Add({"S1,W refused", "S1,W," + kSub, false, {}, resp});

    // ACK writes.
    Add({"XC,W ACK", "XC,W," + kAck, true});
    Add({"XC,W NAK", "XC,W," + kNak, false, {}, resp});
    Add({"DW,W SUB", "DW,W," + kSub, false, {}, resp});

    // Completion replies (ZeroResult and SpanResult start as "1111").
    Add({"XC,C ACK", "XC,C," + kAck, true, "CompletionAck=1"});
    // Good means that the reply was understood, not that the action succeeded. CompletionAck stays
    // off to tell the two apart.
    Add({"XC,C SUB", "XC,C," + kSub, true});
    Add({"UX,C ACK", "UX,C," + kAck, true, "CompletionAck=1"});
    // A refusal empties the result, so the earlier "1111" cannot be mistaken for the outcome of
    // this run.
    Add({"SZ,C SUB", "SZ,C," + kSub, true, "ZeroResult="});
    Add({"SZ,C 0100", "SZ,C," + kAck + " 0100 ", true, "ZeroResult=0100"});
    // An ACK that carries no result is a bad reply, and the old result stays. In the short S2,C
    // row two digits are enough to be good, but they clear the result.
    Add({"SZ,C ACK without a result", "SZ,C," + kAck, false, {}, resp});
    Add({"S2,C 0101", "S2,C," + kAck + "0101", true, "SpanResult=0101"});
    Add({"S2,C short", "S2,C," + kAck + "01", true, "SpanResult="});

    // Heads without content.
    Add({"YK,R", "YK,R,1,2", true});
    Add({"SZ,R four fields", "SZ,R,1,2,3,4", true});
    Add({"S1,R three fields", "S1,R,1,2,3", false, {}, fmt});
}

void tst_ReplyParser::parseReply()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, setup);
    QFETCH(bool, good);
    QFETCH(QString, changes);
    QFETCH(QString, log);
    QFETCH(QString, events);

    Rig rig;
    clsReplyParser parser;
    // A fixed PC clock makes the offset exact: 09:30:10 less the detector's 09:30:00 leaves ten
    // seconds, which as an OLE date is 1899-12-30 00:00:10.
    parser.setClock([] { return OleDate::fromParts(2024, 3, 15, 9, 30, 10); });
    // A start value other than empty, so that a reply which clears a result differs from one which
    // leaves it alone.
    parser.setZeroResult(QStringLiteral("1111"));
    parser.setSpanResult(QStringLiteral("1111"));
    if (setup == QLatin1String("none"))
        rig.link->setCurrentInstrument(nullptr);
    if (setup == QLatin1String("connected"))
        rig.link->setLinkMode(uclNvif::ModeCommand);
    // The detector is named before the frame goes out as a write. Cutting the five characters of
    // "sent=" leaves the frame's text.
    if (setup.startsWith(QLatin1String("sent="))) {
        QVERIFY(rig.NameDetector());
        rig.link->setStatus(uclNvif::StatusWrite);
        uclNvifTestPeer::DataSend(*rig.link, BuildFrame(setup.mid(5).toLatin1(), EOT), true);
    }
    // Follows the setup, so that whatever the setup logged does not count for the reply.
    rig.ClearLog();

    QStringList raised;
    // Sender and receiver share a thread, so these slots run inside ParseReply and the list is
    // complete when it returns.
    connect(rig.link.get(), &uclNvif::OnConnect, this, [&raised] { raised.append(QStringLiteral("OnConnect")); });
    connect(rig.link.get(), &uclNvif::Densty, this, [&raised](float a, float b, float c, float d) {
        raised.append(QStringLiteral("Densty(%1,%2,%3,%4)")
                          .arg(QString::number(a), QString::number(b), QString::number(c), QString::number(d)));
    });

    // Taken after the setup as well, otherwise a link mode set there would count as a change made
    // by the reply.
    const auto before = Snapshot(rig.instrument, parser, *rig.link);
    // Has to be a variable, since ParseReply rewrites the frame it is given. The framing adds nine
    // characters, so "RC,R," makes 14, which is below the 15 from which the CR check at the end
    // applies.
    QByteArray frame = BuildFrame(text, EOT);
    QCOMPARE(parser.ParseReply(*rig.link, frame), good);

    QCOMPARE(Changes(before, Snapshot(rig.instrument, parser, *rig.link)), Sorted(changes));
    QCOMPARE(rig.LogLines().join(QLatin1Char('|')), log);
    QCOMPARE(raised.join(QLatin1Char(';')), events);
    // The frame comes back with its CRs as commas.
    if (frame.size() >= 15)
        QVERIFY(!frame.contains('\r'));
}

void tst_ReplyParser::logRouting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refused"); // calls that return false, "|" between them
    QTest::addColumn<QString>("without"); // a collection the link does not hold
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("calls");

    const QString none;
    // "<collection> check <line>|...|<collection> store <line>|..." for lines routed without refusal.
    const auto routed = [](const char* collection, const QStringList& lines) {
        // The outer loop runs over the passes, so the expected list has every line checked before
        // the first one is stored.
        QStringList calls;
        for (const char* pass : {"check", "store"}) {
            for (const QString& line : lines)
                calls.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(collection), QLatin1String(pass), line));
        }
        return calls.join(QLatin1Char('|'));
    };

    QTest::newRow("DR,R checks every line, then stores") << QByteArray("DR,R,01 240315 093000,L2") << none << none
        << true << routed("Intervals", {QStringLiteral("01 240315 093000"), QStringLiteral("L2")});
    QTest::newRow("DJ,R") << QByteArray("DJ,R,L1") << none << none << true << routed("Alarms", {"L1"});
    QTest::newRow("VE,R") << QByteArray("VE,R,L1") << none << none << true << routed("AlarmEvents", {"L1"});
    QTest::newRow("TV,R") << QByteArray("TV,R,L1") << none << none << true << routed("TroubleEvents", {"L1"});
    QTest::newRow("DO,R") << QByteArray("DO,R,L1") << none << none << true << routed("PowerEvents", {"L1"});
    QTest::newRow("IH,R with gas number 0") << QByteArray("IH,R,H1\rH2") << none << none << true
        << "Historys check H1 gas 0|Historys check H2 gas 0|Historys store H1 gas 0|Historys store H2 gas 0";
    // The refusal of L2 ends the checking pass: L3 is not even checked, and the good L1 is not
    // stored.
    QTest::newRow("refused while checked: nothing stored") << QByteArray("DR,R,L1,L2,L3") << "Intervals check L2"
        << none << false << "Intervals check L1|Intervals check L2";
    // Once storing has begun there is no way back, so L2 is still stored although the reply ends
    // up bad.
    QTest::newRow("refused while stored: the rest still stored") << QByteArray("DR,R,L1,L2") << "Intervals store L1"
        << none << false << routed("Intervals", {"L1", "L2"});
    // Without a collection the lines are dropped and the reply still counts as good.
    QTest::newRow("no collection held") << QByteArray("DR,R,L1") << none << "Intervals" << true << none;

    // 51 lines: the last one is handed over like the others.
    QStringList lines;
    for (int k = 0; k < 51; ++k)
        lines.append(QStringLiteral("L%1").arg(k));
    QTest::newRow("51 lines") << "DR,R," + lines.join(QLatin1Char(',')).toLatin1() << none << none << true
        << routed("Intervals", lines);
    // The reply is refused before a single line is handed over, so no calls are expected.
    QTest::newRow("52 lines") << "DR,R," + Fields(52, QStringLiteral("L")) << none << none << false << none;
}

void tst_ReplyParser::logRouting()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, refused);
    QFETCH(QString, without);
    QFETCH(bool, good);
    QFETCH(QString, calls);

    Rig rig;
    RecordingCollections collections;
    // The column uses the same spelling and separator as the recorded calls, so a refusal can be
    // copied from an expected list.
    collections.Record.Refused = refused.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    LogCollections held = collections.All();
    // Clears the pointer in the local copy; the recording collection itself stays alive and would
    // show a stray call.
    if (without == QLatin1String("Intervals"))
        held.Intervals = nullptr;
    clsReplyParser parser;
    parser.setCollections(held);

    QByteArray frame = BuildFrame(text, EOT);
    QCOMPARE(parser.ParseReply(*rig.link, frame), good);
    QCOMPARE(collections.Record.Calls.join(QLatin1Char('|')), calls);
}

namespace {

class RecordingListing : public clsListingLines
{
public:
    void AddListingLine(qint32 address, const QString& digits) override
    {
        // The address is written in decimal, so 0x100 appears as 256.
        Lines.append(QStringLiteral("%1:%2").arg(address).arg(digits));
    }
    QStringList Lines;
};

} // namespace

void tst_ReplyParser::listingLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("good");

    const QByteArray digits40("000102030405060708090A0B0C0D0E0F4142437F");
    // 40 digits are 20 bytes: 16 fill the first line, and the other four start a second line at
    // address 16, filled up with FF.
    QTest::newRow("40 digits, page 1") << "EF,R,0,1,0," + digits40
        << "0:000102030405060708090A0B0C0D0E0F|16:4142437FFFFFFFFFFFFFFFFFFFFFFFFF" << true;
    // A page holds 128 bytes and pages count from 1, so page 3 starts at (3 - 1) * 128 = 256 and
    // page 2 below at 128.
    QTest::newRow("page 3 starts at 0x100") << QByteArray("ES,R,0,3,0,41") << "256:41FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                                            << true;
    QTest::newRow("EP,R text reply") << QByteArray("EP,R,0,2,0,41") << "128:41FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" << true;
    // A page that is no number yields no lines but a good reply, while the numbers 0 and -1 below
    // are refused.
    QTest::newRow("page no number") << QByteArray("EF,R,0,x,0,41") << QString() << true;
    QTest::newRow("page 0 refused") << QByteArray("EF,R,0,0,0,41") << QString() << false;
    QTest::newRow("page -1 refused") << QByteArray("EF,R,0,-1,0,41") << QString() << false;
    QTest::newRow("no data") << QByteArray("EF,R,0,1,0") << QString() << true;
}

void tst_ReplyParser::listingLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, lines);
    QFETCH(bool, good);

    Rig rig;
    // Listing replies must work without an instrument, since their lines go to the listing alone.
    rig.link->setCurrentInstrument(nullptr);
    RecordingListing listing;
    clsReplyParser parser;
    parser.setListing(&listing);
    QByteArray frame = BuildFrame(text, EOT);
    QCOMPARE(parser.ParseReply(*rig.link, frame), good);
    QCOMPARE(listing.Lines.join(QLatin1Char('|')), lines);
}

namespace {

// A program's own parser: one head of its own, one standard head judged differently.
class ConfigReplyParser : public clsReplyParser
{
public:
    // Counted on from FirstExtension, so that the new layout does not collide with a standard one.
    static constexpr auto kFlow = static_cast<ReplyLayout>(static_cast<int>(ReplyLayout::FirstExtension) + 1);

    ConfigReplyParser()
    {
        // setEntry adds a head the table does not have and replaces one it has. FL,R is new and
        // YK,R is not, so the table grows by one entry, which the test checks at its end.
        CommandTable().setEntry({"FL,R", ReplyKind::Read, kFlow, ReplyRule::Layout});
        CommandTable().setEntry({"YK,R", ReplyKind::Write, ReplyLayout::None, ReplyRule::Ack});
    }

protected:
    bool ApplyLayout(uclNvif& link, const LinkCommandEntry& entry, const Reply& reply) override
    {
        // Other layouts have to go on to the base class, otherwise standard reads such as AP,R
        // would no longer be stored.
        if (entry.Layout != kFlow)
            return clsReplyParser::ApplyLayout(link, entry, reply);
        bool ok = false;
        // A text that is no 16-bit number leaves ok false: nothing is stored and the reply is
        // judged bad.
        const qint16 flow = reply.Field(0).toShort(&ok);
        if (ok)
            link.CurrentInstrument()->setFlowValue(flow);
        return ok;
    }
};

} // namespace

void tst_ReplyParser::derivedParserExtendsTable()
{
    Rig rig;
    ConfigReplyParser parser;
    const auto parse = [&](const QByteArray& text) {
        QByteArray frame = BuildFrame(text, EOT);
        return parser.ParseReply(*rig.link, frame);
    };
    QVERIFY(parse("FL,R,12"));
    QCOMPARE(rig.instrument.FlowValue(), qint16(12));
    // The standard table accepts YK,R with any of the tested content; under the replaced entry it
    // takes an ACK.
    QVERIFY(!parse("YK,R,1"));
    QVERIFY(parse("YK,R," + kAck));
    QVERIFY(parse("AP,R,2"));
    QCOMPARE(rig.instrument.AlarmMode(), qint16(2));
    QCOMPARE(parser.CommandTable().size(), qsizetype(LinkCommandTable::Standard().size() + 1));
}

void tst_ReplyParser::engineUsesParser()
{
    Rig rig;
    auto owned = std::make_unique<clsReplyParser>();
    // The link takes ownership in the next line, so this plain pointer is kept for reaching the
    // parser afterwards.
    clsReplyParser* parser = owned.get();
    rig.link->setReplyHandler(std::move(owned));
    RecordingCollections collections;
    parser->setCollections(collections.All());

    // A bad reply is asked for again; the good one ends the exchange.
    rig.link->setStatus(uclNvif::StatusRead);
    uclNvifTestPeer::DataSend(*rig.link, BuildFrame("XP,R,", EOT), true);
    // G is no hex digit, so the reply is bad: the link writes the request a second time and goes
    // on reading.
    rig.serial->Inject(BuildFrame("XP,R,00G1", EOT));
    QCOMPARE(rig.serial->WrittenCount("XP,R,"), 2);
    QCOMPARE(rig.link->status(), qint32(uclNvif::StatusRead));
    rig.serial->Inject(BuildFrame("XP,R,003C", EOT));
    QCOMPARE(rig.link->status(), qint32(uclNvif::StatusDone));
    QCOMPARE(rig.instrument.Intervals(), qint16(60));

    // A reply in two frames: each is judged and routed on its own, the first acknowledged.
    rig.link->setStatus(uclNvif::StatusRead);
    uclNvifTestPeer::DataSend(*rig.link, BuildFrame("DR,R,", EOT), true);
    // ETB marks a frame that more will follow. The link answers it with an ACK under the same head
    // and waits for the frame that ends in EOT.
    rig.serial->Inject(BuildFrame("DR,R,L1", ETB));
    QCOMPARE(rig.serial->Written.last(), BuildFrame(QByteArray("DR,R,") + '\x06', ETB));
    rig.serial->Inject(BuildFrame("DR,R,L2", EOT));
    QCOMPARE(rig.link->status(), qint32(uclNvif::StatusDone));
    // Checking before storing holds within one frame only: L1 is already stored when L2 comes to
    // be checked.
    QCOMPARE(collections.Record.Calls.join(QLatin1Char('|')),
        QStringLiteral("Intervals check L1|Intervals store L1|Intervals check L2|Intervals store L2"));
}

// The detector's clock read over the link, as the detector answers it: only a reply holding a date that is no
// date counts as an improper clock (the count the "improper date" text goes by); a read the detector refused, one
// whose answer is no date field at all and one it left unanswered do not.
void tst_ReplyParser::clockReadCountsImproperDates_data()
{
    QTest::addColumn<QByteArray>("answer"); // the detector's answer to every clock read; empty: none
    QTest::addColumn<bool>("improper");
    QTest::newRow("a date") << QByteArray("HC,R,240315093000") << false;
    QTest::newRow("month 13") << QByteArray("HC,R,241315093000") << true;
    // Refused as a clock although the calibration dates carry such an hour into the next day.
    QTest::newRow("hour 25") << QByteArray("HC,R,240315253000") << true;
    QTest::newRow("letters for digits") << QByteArray("HC,R,24031509300A") << true;
    QTest::newRow("refused with SUB") << QByteArray("HC,R,") + kSub << false;
    QTest::newRow("refused with NAK") << QByteArray("HC,R,") + kNak << false;
    QTest::newRow("ten characters") << QByteArray("HC,R,2403150930") << false;
    // An empty answer keeps the fake detector silent, so this row ends by time-out.
    QTest::newRow("no answer") << QByteArray() << false;
}

void tst_ReplyParser::clockReadCountsImproperDates()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, improper);
    Rig rig;
    auto owned = std::make_unique<clsReplyParser>();
    const clsReplyParser* parser = owned.get();
    rig.link->setReplyHandler(std::move(owned));
    rig.link->setTimeout(1);
    // Other frames get an empty answer, which means silence.
    rig.serial->Answer = [&answer](const QByteArray& frame) {
        return frame.contains("HC,R,") && !answer.isEmpty() ? BuildFrame(answer, EOT) : QByteArray();
    };
    rig.ClearLog();
    rig.link->setStatus(uclNvif::StatusRead);
    uclNvifTestPeer::DataSend(*rig.link, BuildFrame("HC,R,", EOT), true);
    // The answers come as events; the time-outs and resends run on the rig's ticks.
    for (int tick = 0; tick < 1000 && rig.link->status() == uclNvif::StatusRead; ++tick) {
        // The events come first so that a waiting answer is handled before time moves on. The
        // status is looked at again because that answer may have ended the read. The bound of 1000
        // ticks keeps a stuck read from hanging the test.
        QCoreApplication::processEvents();
        if (rig.link->status() == uclNvif::StatusRead)
            rig.Tick();
    }
    QVERIFY(rig.link->status() != uclNvif::StatusRead);
    // Without this the rows that expect no improper clock would pass even if no read had gone out.
    QVERIFY(rig.serial->WrittenCount("HC,R,") > 0);
    // Compared with zero and not with one, because a bad reply is asked for again and each
    // repeated answer may count anew.
    QCOMPARE(parser->ImproperClocks() > 0, improper);
    QCOMPARE(rig.instrument.FailLine() == QLatin1String("HC,R"), improper);
    QCOMPARE(rig.LogLines().filter(QStringLiteral("<<< improper date at HC >>>")).isEmpty(), !improper);
}

// The loop above needs an application object for its events but no windows.
QTEST_GUILESS_MAIN(tst_ReplyParser)
#include "tst_ReplyParser.moc"
