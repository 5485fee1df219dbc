// The configuration program's reply checking over a link on fake transports: its own rows (span result,
// calibration-limit display, user password), the rows it drops, and what it keeps of the link's.
#include "LinkPeer.h"
#include "ParserRig.h"

#include "link/clsConfigReplyParser.h"
#include "link/modConfigLink.h"
#include "link/modLinkFrame.h"
#include "messages/Messages.h"

#include <QTest>

using modLinkFrame::BuildFrame;
using modLinkFrame::EOT;

namespace {

const QByteArray kAck("\x06");

// "X(0)=v;...;X(3)=v" for the four gases.
QString AllGases(const char* item, const char* value)
{
    QStringList items;
    for (int g = 0; g < 4; ++g)
        items.append(QStringLiteral("%1(%2)=%3").arg(QLatin1String(item)).arg(g).arg(QLatin1String(value)));
    return items.join(QLatin1Char(';'));
}

} // namespace

class tst_clsConfigReplyParser : public QObject
{
    Q_OBJECT
private slots:
    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("setup"); // "switch=1", "password=<text>", "display=1", "none"
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("changes");

        const auto row = [](const char* name, const QByteArray& text, bool good, const QString& changes = {},
                             const QString& setup = {}) {
            QTest::newRow(name) << text << setup << good << changes;
        };

        // The span command's reply carries the four results (the replies without them: spanStartWithoutResults).
        row("S1,W 0000", "S1,W,0000", true, "SpanResult=0000");
        row("S1,W 0100", "S1,W,0100", true, "SpanResult=0100");
        row("S1,W blanks around", "S1,W, 0010 ", true, "SpanResult=0010");

        // The calibration-limit display: its first character decides, as the other switches read.
        row("SD,R 1", "SD,R,1", true, "DispCalLimit=1;Change_DispCalLimit=0");
        row("SD,R 10", "SD,R,10", true, "DispCalLimit=1;Change_DispCalLimit=0");
        row("SD,R 0", "SD,R,0", true, "DispCalLimit=0;Change_DispCalLimit=0", "display=1");
        row("SD,R -1", "SD,R,-1", true, "DispCalLimit=0;Change_DispCalLimit=0", "display=1");
        row("SD,R leading blank", "SD,R, 1", true, "DispCalLimit=0;Change_DispCalLimit=0", "display=1");
        row("SD,R not a number", "SD,R,x", false, {}, "display=1");
        row("SD,R blank field", "SD,R, ", false);

        // The user password beside its switch, exactly as received.
        row("MP,R with password", "MP,R,1,7305", true,
            "UserPassword=1;UserPassword2=7305;Change_UserPassword=0;Change_UserPassword2=0");
        row("MP,R password with blanks", "MP,R,1, a 5 ", true,
            "UserPassword=1;UserPassword2= a 5 ;Change_UserPassword=0;Change_UserPassword2=0");
        row("MP,R without password", "MP,R,0", true,
            "UserPassword2=;Change_UserPassword=0;Change_UserPassword2=0");
        row("MP,R not a number", "MP,R,x,7305", false);
        row("MP,R without instrument", "MP,R,1,7305", false, {}, "none");

        // The echo of a password write: switch and password as held.
        row("MP,W matches", "MP,W,1,Ab12", true, {}, "switch=1;password=Ab12");
        row("MP,W blanks around", "MP,W, 1 , Ab12 ", true, {}, "switch=1;password=Ab12");
        row("MP,W empty password", "MP,W,0,", true, {}, "password=");
        row("MP,W switch differs", "MP,W,0,Ab12", false, {}, "switch=1;password=Ab12");
        row("MP,W letter case differs", "MP,W,1,ab12", false, {}, "switch=1;password=Ab12");
        row("MP,W password missing", "MP,W,1", false, {}, "switch=1;password=Ab12");
        row("MP,W switch not a number", "MP,W,y,Ab12", false, {}, "password=Ab12");
        row("MP,W without instrument", "MP,W,0,PRIMED", false, {}, "none");

        // Heads this program does not know: refused, nothing changes.
        row("DR,R", "DR,R,01 240315 093000", false);
        row("IH,R", "IH,R,H1", false);
        row("S2,C", "S2,C,0000", false);
        row("S2,W", "S2,W," + kAck, false);
        row("unknown head", "ZZ,R,1", false);

        // The link's rows stay.
        row("BV,R numeric", "BV,R,1", true, "BumpFunction=1;Change_BumpFunction=0;BumpSupported=1");
        row("BV,R not numeric", "BV,R,x", true);
        row("A1,R no value", "A1,R,*****,1.5,2,3", true,
            "Warning(0)=-101;Warning(1)=1.5;Warning(2)=2;Warning(3)=3;" + AllGases("Change_Warn", "0"));
        row("A1,R with a word", "A1,R, warning,1,2,3", false);
        row("SA,R", "SA,R,50,20.9,*****,100", true,
            "AutoCalib(1)=20.9;AutoCalib(2)=-101;AutoCalib(3)=100;" + AllGases("Change_AutoCal", "0"));
        row("SD,W echo", "SD,W,1", true, {}, "display=1");
    }
    void parseReply()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, setup);
        QFETCH(bool, good);
        QFETCH(QString, changes);

        ParserRig rig;
        clsConfigReplyParser parser;
        parser.setSpanResult(QStringLiteral("1111"));
        for (const QString& step : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString value = step.section(QLatin1Char('='), 1);
            if (step == QLatin1String("none"))
                rig.link->setCurrentInstrument(nullptr);
            else if (step.startsWith(QLatin1String("switch=")))
                rig.instrument.setUserPassword(static_cast<qint16>(value.toInt()));
            else if (step.startsWith(QLatin1String("password=")))
                rig.instrument.setUserPassword2(value);
            else if (step.startsWith(QLatin1String("display=")))
                rig.instrument.setDispCalLimit(static_cast<qint16>(value.toInt()));
        }
        rig.ClearLog();

        const auto before = Snapshot(rig.instrument, parser, *rig.link);
        QByteArray frame = BuildFrame(text, EOT);
        QCOMPARE(parser.ParseReply(*rig.link, frame), good);
        QCOMPARE(Sorted(Changes(before, Snapshot(rig.instrument, parser, *rig.link))), Sorted(changes));
        // Every row of this parser decides without a line of its own.
        QCOMPARE(rig.LogLines(), QStringList());
    }

    // A span command's reply without the four results the detector computed is a span not done: no result
    // stands (not even one left from before), and the serial log has the response error. An ACK alone is told
    // apart: the detector took the command without a result, which is no refusal.
    void spanStartWithoutResults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ackOnly");
        QTest::newRow("NAK") << QByteArray("S1,W,\x15") << false;
        QTest::newRow("SUB") << QByteArray("S1,W,\x1a") << false;
        QTest::newRow("no field, ACK only") << QByteArray("S1,W," + kAck) << true;
        QTest::newRow("3 characters") << QByteArray("S1,W,000") << false;
        QTest::newRow("5 characters") << QByteArray("S1,W,00000") << false;
        QTest::newRow("NAK before four characters") << QByteArray("S1,W,\x15" "0000") << false;
        QTest::newRow("an empty field before four") << QByteArray("S1,W,,R000") << false;
        QTest::newRow("four letters") << QByteArray("S1,W,ABCD") << false;
        QTest::newRow("four characters, not digits") << QByteArray("S1,W,0 0*") << false;
    }
    void spanStartWithoutResults()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ackOnly);
        ParserRig rig;
        clsConfigReplyParser parser;
        parser.setSpanResult(QStringLiteral("1111"));
        rig.ClearLog();
        QByteArray frame = BuildFrame(text, EOT);
        QVERIFY(!parser.ParseReply(*rig.link, frame));
        QCOMPARE(parser.SpanResult(), QString());
        QCOMPARE(parser.SpanAckedWithoutResult(), ackOnly);
        QCOMPARE(rig.LogLines(), QStringList{QStringLiteral("<<< Response error >>>")});
        // The next span start with its results is no ACK alone.
        QByteArray results = BuildFrame("S1,W,0000", EOT);
        QVERIFY(parser.ParseReply(*rig.link, results));
        QVERIFY(!parser.SpanAckedWithoutResult());
    }

    void tableHoldsItsHeads()
    {
        const clsConfigReplyParser parser;
        QCOMPARE(parser.CommandTable().size(), qsizetype(106));
        QCOMPARE(LinkCommandTable::Standard().size(), size_t(114));
        for (const char* head : {"YA,R", "YV,R", "UG,W", "EP,R", "RC,R", "DN,R", "BO,R", "DW,W", "S1,R"})
            QVERIFY2(parser.CommandTable().Find(head), head);
    }

    // The reply checking in the engine: a wrong checksum never reaches it, and every frame is kept.
    void engineKeepsTheChecksumCheckAndTheLastFrame()
    {
        ParserRig rig;
        modConfigLink::Install(*rig.link);
        QVERIFY(dynamic_cast<clsConfigReplyParser*>(rig.link->Parser()));
        QVERIFY(rig.link->LastReceivedFrame().isEmpty());

        rig.link->setStatus(uclNvif::StatusRead);
        uclNvifTestPeer::DataSend(*rig.link, BuildFrame("MP,R,", EOT), true);
        QByteArray wrong = BuildFrame("MP,R,1,4321", EOT);
        wrong[wrong.size() - 2] = wrong.at(wrong.size() - 2) == '0' ? '1' : '0';
        rig.serial->Inject(wrong);
        QCOMPARE(rig.instrument.UserPassword2(), QStringLiteral("PRIMED"));
        QCOMPARE(rig.link->LastReceivedFrame(), wrong);
        QCOMPARE(rig.serial->WrittenCount("MP,R,"), 2); // asked again

        // A reply with line breaks: kept as the parser left it, CRs made commas.
        rig.serial->Inject(BuildFrame("MP,R,1\r4321", EOT));
        QCOMPARE(rig.link->status(), qint32(uclNvif::StatusDone));
        QCOMPARE(rig.instrument.UserPassword2(), QStringLiteral("4321"));
        QCOMPARE(rig.link->LastReceivedFrame(), QByteArray(BuildFrame("MP,R,1\r4321", EOT)).replace('\r', ','));

        // Sending leaves it alone.
        uclNvifTestPeer::DataSend(*rig.link, BuildFrame("VP,R,", EOT), true);
        QVERIFY(rig.link->LastReceivedFrame().contains("MP,R,1,4321"));
    }

    // Both serial-log lines of a password frame hide the password and its checksum; the detector and the
    // instrument get it whole.
    void passwordNeverLogged_data()
    {
        QTest::addColumn<bool>("config");
        QTest::newRow("configuration link") << true;
        QTest::newRow("logger link") << false;
    }
    void passwordNeverLogged()
    {
        QFETCH(bool, config);
        ParserRig rig;
        if (config)
            modConfigLink::Install(*rig.link);
        const QByteArray reply = BuildFrame("MP,R,1,Zq81", EOT);
        const QByteArray sent = BuildFrame("MP,W,1,Zq81", EOT);
        rig.link->setStatus(uclNvif::StatusRead);
        uclNvifTestPeer::DataSend(*rig.link, BuildFrame("MP,R,", EOT), true);
        rig.serial->Inject(reply);
        QCOMPARE(rig.link->LastReceivedFrame(), reply);
        QCOMPARE(rig.instrument.UserPassword2(), config ? QStringLiteral("Zq81") : QStringLiteral("PRIMED"));
        QVERIFY(rig.NameDetector());
        rig.link->setStatus(uclNvif::StatusWrite);
        uclNvifTestPeer::DataSend(*rig.link, sent, true);
        rig.serial->Inject(sent);
        QCOMPARE(rig.serial->Written.last(), sent);
        QCOMPARE(rig.link->LastReceivedFrame(), sent);

        QVERIFY(!rig.Log().contains(QStringLiteral("Zq81")));
        const QString shownReply = QStringLiteral("[STX]0001MP,R,1,****[ETX]****[EOT]");
        const QString shownWrite = QStringLiteral("[STX]0001MP,W,1,****[ETX]****[EOT]");
        QCOMPARE(rig.LogLines().filter(QStringLiteral("MP,")),
                 (QStringList{modMain::GetMessage(5552, {QStringLiteral("[STX]0001MP,R,[ETX]****[EOT]")}),
                              modMain::GetMessage(5549, {shownReply}), modMain::GetMessage(5552, {shownWrite}),
                              modMain::GetMessage(5549, {shownWrite})}));
    }

    void hidePassword_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("shown");
        const QByteArray stx("\x02"), etx("\x03"), eot("\x04");
        QTest::newRow("switch alone") << BuildFrame("MP,W,1", EOT) << stx + "0001MP,W,1" + etx + "****" + eot;
        QTest::newRow("empty password") << BuildFrame("MP,W,0,", EOT) << stx + "0001MP,W,0,****" + etx + "****" + eot;
        QTest::newRow("password with comma")
            << BuildFrame("MP,R,1,ab,cd", EOT) << stx + "0001MP,R,1,****" + etx + "****" + eot;
        QTest::newRow("broken frame") << QByteArray(stx + "0001MP,R,1,7305" + eot) << stx + "0001MP,R,****" + eot;
        QTest::newRow("other head") << BuildFrame("XP,W,1,7305", EOT) << BuildFrame("XP,W,1,7305", EOT);
    }
    void hidePassword()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, shown);
        QCOMPARE(modLinkFrame::HidePassword(frame), shown);
    }

    // Over the IrDA socket a refused frame gets only its "R : " line on the configuration link.
    void refusedIrDAFrameLine_data()
    {
        QTest::addColumn<bool>("config");
        QTest::addColumn<int>("lines");
        QTest::newRow("configuration link: none") << true << 0;
        QTest::newRow("logger link: one") << false << 1;
    }
    void refusedIrDAFrameLine()
    {
        QFETCH(bool, config);
        QFETCH(int, lines);
        FakeLinkRig rig(true);
        if (config)
            modConfigLink::Install(*rig.link);
        rig.link->setSerialComm(false);
        QVERIFY(rig.irda->Open());
        rig.link->setRetry(0);
        clsInstrument instrument(clsInstrument::Variant::Config);
        rig.link->setCurrentInstrument(&instrument);
        rig.link->setStatus(uclNvif::StatusRead);
        uclNvifTestPeer::DataSend(*rig.link, BuildFrame("SD,R,", EOT), true);
        rig.irda->Inject(BuildFrame("SD,R,x", EOT));
        QCOMPARE(rig.link->status(), qint32(uclNvif::StatusFailed));
        QCOMPARE(rig.Log().count(QStringLiteral(" < ")), lines);
        QCOMPARE(rig.Log().count(QStringLiteral("SD,R,x")), 1 + lines);
    }
};

QTEST_GUILESS_MAIN(tst_clsConfigReplyParser)
#include "tst_clsConfigReplyParser.moc"
