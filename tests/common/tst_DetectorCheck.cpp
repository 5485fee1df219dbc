// Which detector a read and a write stand for, over the real link and the detector simulator, whose "detector"
// control swaps A for B behind the open terminal; and the stop texts, which name what a read reads.
#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"
#include "tests/link/TwoDetectorLine.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/StringTable.h"

#include <QRegularExpression>
#include <QTest>

using DetectorCheck::ReadEnd;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// A sentence a text takes in after a colon goes on in small letters; a whole sentence follows a full stop.
bool NoCapitalAfterColon(const QString& text)
{
    static const QRegularExpression capital(QStringLiteral(":\\s+\\p{Lu}"));
    return !capital.match(text).hasMatch();
}

// A detector whose serial number is blank, as the detector's blank field is held.
const QString kNoSerial = QStringLiteral("set IN --------------------");

// When the rig acts during a read.
enum class During
{
    Nothing,
    Reconnect, // the link meets another detector at the bump-test read
    Silence,   // the detector stops answering once the read is in
};

} // namespace

class tst_DetectorCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    // Two detectors named side by side never read alike: by serial number, then by station and user, then by
    // the dummy serial where only it tells them apart.
    // A write that gave the detector a new serial number and then found another detector at its end names the
    // detector it began on as it was read, not by the serial number it wrote.
    void swappedWriteNamesTheDetectorAsRead()
    {
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        QVERIFY(rig.sim.Control(QStringLiteral("detector B at DW,W")));
        const uclNvif::WriteTo to(rig.link, a);
        clsInstrument page;
        page.setSerialNo(QStringLiteral("NV9999999999"));
        page.setChange_SerialNo(true);
        QCOMPARE(rig.link.SetInstrumentOutcome(&page, uclNvif::Bound(rig.link.ConnectionId())),
                 uclNvif::WriteOutcome::Failed);
        QCOMPARE(rig.link.ScopeBegan()->SerialNo, a->SerialNo);
        QCOMPARE(rig.link.Target()->SerialNo, QStringLiteral("NV9999999999"));
        QVERIFY(rig.link.EndCheck());
        QCOMPARE(rig.link.EndCheck()->Check, uclNvif::Confirmation::Other);
        const QString text = DetectorCheck::StoppedText(rig.link, QStringLiteral("Update"));
        QVERIFY2(updatecases::Says(text, 31122), qPrintable(text));
        QVERIFY2(text.contains(a->SerialNo) && !text.contains(QStringLiteral("NV9999999999")), qPrintable(text));
    }

    // Another detector found after a time in which none answered: what the detector read took went to it, the
    // frame that met the silence may be in it, and the other got nothing. Found with no such time between two
    // frames (by the command's own end check): which one took them is not known. Either way the command failed.
    void swapSaysWhereFramesWent_data()
    {
        QTest::addColumn<bool>("clear"); // Data Clear; else the clock
        QTest::addColumn<int>("delay");  // link ticks before XC,C
        QTest::addColumn<QString>("swap");
        QTest::addColumn<int>("told");
        QTest::addColumn<int>("detail"); // 0: none
        QTest::addColumn<QStringList>("named"); // the frames the text names
        QTest::newRow("the clock into an empty cradle, B after it")
            << false << 0 << QStringLiteral("detector B at HC,W gap 1") << 31129 << 31131 << QStringList{"HC,W"};
        QTest::newRow("B in the wait before XC,C")
            << true << 10 << QStringLiteral("detector B after 1") << 31129 << 31130 << QStringList{"XC,W"};
        QTest::newRow("B takes the clock's frame itself")
            << false << 0 << QStringLiteral("detector B at HC,W") << 31122 << 0 << QStringList{"HC,W"};
        // No wait before XC,C: B took it with no time between, so both frames may have reached either.
        QTest::newRow("B takes XC,C itself")
            << true << 0 << QStringLiteral("detector B at XC,C") << 31122 << 0 << QStringList{"XC,W", "XC,C"};
    }
    void swapSaysWhereFramesWent()
    {
        QFETCH(bool, clear);
        QFETCH(int, delay);
        QFETCH(QString, swap);
        QFETCH(int, told);
        QFETCH(int, detail);
        QFETCH(QStringList, named);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        rig.link.setLinkDelay(qint16(delay));
        const std::optional<DetectorIdentity> a = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(a);
        const uclNvif::WriteTo to(rig.link, a);
        QCOMPARE(rig.link.ConfirmTarget(true).Check, uclNvif::Confirmation::Confirmed);
        QVERIFY(rig.sim.Control(swap));
        const QString command = clear ? QStringLiteral("Data Clear") : Text(30821);
        QVERIFY(!(clear ? rig.link.BodyDataClear(uclNvif::Bound(rig.link.ConnectionId()))
                        : rig.link.SetDateTime(OleDate::now(), uclNvif::Bound(rig.link.ConnectionId()))));
        const QString text = DetectorCheck::StoppedText(rig.link, command);
        QStringList names;
        for (const QString& head : named)
            names << Text(30810, {command, head});
        const QString frames = names.join(Text(30762));
        const QString b = Text(31112, {QStringLiteral("NV2403150002")});
        if (told == 31122) {
            QCOMPARE(text, Text(31122, {command, a->Text(), b, frames}));
            return;
        }
        QCOMPARE(text, Text(31129, {command, a->Text(), b, Text(detail, {frames})}));
        // Nothing that changes a detector reached B.
        QCOMPARE(rig.sim.ReceivedBy(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
    }

    // What a command stopped for its detector tells comes from what left the link: a frame kept back when B came
    // in while the program was held up after the check is told as nothing sent, never as one that may have reached
    // either detector; a check the program's own absence kept breaking says the PC was held up, not that the
    // detector did not answer.
    void stopTellsWhatHappened_data()
    {
        QTest::addColumn<bool>("heldUp"); // else B comes during one stall after the check
        QTest::newRow("B during a stall after the check") << false;
        QTest::newRow("the check broken by stalls past the bound") << true;
    }
    void stopTellsWhatHappened()
    {
        QFETCH(bool, heldUp);
        FakeLinkRig rig;
        TwoDetectorLine line(rig);
        QVERIFY(line.NameA());
        rig.clock.now += 600;
        if (heldUp) {
            line.at = "XZ,R,";
            line.stalls = 1000;
            line.stallMs = 2200;
        } else {
            line.at = "HN,R,";
            line.afterHeard = true;
            line.stallMs = 2000;
            line.swap = true;
        }
        const QString command = Text(30821);
        QVERIFY(!rig.link->SetDateTime(OleDate::fromParts(2024, 6, 15, 12, 0, 0),
                                       uclNvif::Bound(rig.link->ConnectionId())));
        const QString text = DetectorCheck::StoppedText(*rig.link, command);
        const DetectorIdentity a = *rig.link->ScopeBegan();
        if (heldUp) {
            QCOMPARE(text, Text(31121, {command, Text(31139)}));
            return;
        }
        DetectorIdentity b = a;
        b.SerialNo = QStringLiteral("NV2403150002");
        b.StationID = b.UserID = b.DummySerial = QStringLiteral("FIELD-B");
        QCOMPARE(text, Text(31120, {command, DetectorCheck::TextBeside(b, a), DetectorCheck::TextBeside(a, b)}));
    }

    // A read a check may stop at is always told with its name, whatever tables the program has: never "the read
    // of  (HN,R)".
    void readsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("head");
        for (const char* head : {"IN,R", "HN,R", "XS,R", "XZ,R", "VP,R", "HC,R"})
            QTest::newRow(head) << QByteArray(head);
    }
    void readsAreNamed()
    {
        QFETCH(QByteArray, head);
        for (const auto end : {uclNvif::Ending::Unanswered, uclNvif::Ending::Refused}) {
            const QString text = CommandStops::ReadText({head, end, 1}, true, false);
            const QString named = Text(30810, {QString(), QString::fromLatin1(head)});
            QVERIFY2(text.contains(QString::fromLatin1(head)) && !text.contains(QLatin1Char(' ') + named), qPrintable(text));
        }
    }

    void namesTellTwoApart_data()
    {
        QTest::addColumn<QString>("serialB");
        QTest::addColumn<QString>("stationB");
        QTest::addColumn<QString>("dummyB");
        QTest::addColumn<int>("number"); // the text each is named by
        QTest::newRow("another serial number") << QStringLiteral("NV2") << QStringLiteral("ST") << QStringLiteral("D1") << 31112;
        QTest::newRow("same serial, another station") << QStringLiteral("NV1") << QStringLiteral("ST-2") << QStringLiteral("D1") << 31126;
        QTest::newRow("same serial, only the dummy serial differs")
            << QStringLiteral("NV1") << QStringLiteral("ST") << QStringLiteral("D2") << 31128;
    }
    void namesTellTwoApart()
    {
        QFETCH(QString, serialB);
        QFETCH(QString, stationB);
        QFETCH(QString, dummyB);
        QFETCH(int, number);
        DetectorIdentity a;
        a.SerialNo = QStringLiteral("NV1");
        a.StationID = QStringLiteral("ST");
        a.UserID = QStringLiteral("U");
        a.DummySerial = QStringLiteral("D1");
        DetectorIdentity b = a;
        b.SerialNo = serialB;
        b.StationID = stationB;
        b.DummySerial = dummyB;
        const QString textA = DetectorCheck::TextBeside(a, b);
        const QString textB = DetectorCheck::TextBeside(b, a);
        QVERIFY2(textA != textB, qPrintable(textA));
        QVERIFY2(updatecases::Says(textA, number), qPrintable(textA));
        QVERIFY2(updatecases::Says(textB, number), qPrintable(textB));
    }

    // A serial number alone names a detector; without one, the identity fields a read holds.
    void identityOf()
    {
        clsInstrument a;
        a.setSerialNo(QStringLiteral("NV1"));
        a.setUserID(QStringLiteral("USER-A"));
        clsInstrument b = a;
        b.setUserID(QStringLiteral("USER-B"));
        QCOMPARE(DetectorIdentity::Of(a), DetectorIdentity::Of(b));
        QCOMPARE(DetectorIdentity::Of(a).Text(), Text(31112, {QStringLiteral("NV1")}));

        a.setSerialNo(QString());
        b.setSerialNo(QStringLiteral("   "));
        QVERIFY(!DetectorIdentity::Of(a).HasSerial());
        QVERIFY(DetectorIdentity::Of(a) != DetectorIdentity::Of(b));
        b.setUserID(QStringLiteral("USER-A"));
        QCOMPARE(DetectorIdentity::Of(a), DetectorIdentity::Of(b));
        b.setDummySerial(QStringLiteral("S-2"));
        QVERIFY(DetectorIdentity::Of(a) != DetectorIdentity::Of(b));
    }

    // A stopped read names what it reads beside its frame head, never the head alone.
    void readStopNamesTheSetting_data()
    {
        QTest::addColumn<QByteArray>("head");
        for (const char* command : uclNvif::ReadCommandList()) {
            if (*command)
                QTest::newRow(command) << QByteArray(command).left(4);
        }
        QTest::newRow("SO,R") << QByteArrayLiteral("SO,R");
        QTest::newRow("BO,R") << QByteArrayLiteral("BO,R");
        QTest::newRow("a head of no table") << QByteArrayLiteral("ZZ,R");
    }
    void readStopNamesTheSetting()
    {
        QFETCH(QByteArray, head);
        const QString name = QString::fromLatin1(head);
        for (const uclNvif::Ending end : {uclNvif::Ending::Refused, uclNvif::Ending::Unanswered}) {
            const QString text = CommandStops::ReadText({head, end, 1}, true, false);
            QVERIFY2(text.contains(QLatin1Char('(') + name + QLatin1Char(')')), qPrintable(text));
            QVERIFY2(text != Text(end == uclNvif::Ending::Refused ? 30835 : 30836, {name}), qPrintable(text));
        }
    }

    // A read stands only when the detector says the same at its end as at its start and in the read, in
    // one connection: the serial number before the read, the whole identity after it.
    void endRead_data()
    {
        QTest::addColumn<QStringList>("controls"); // on the simulator before the read
        QTest::addColumn<During>("during");
        QTest::addColumn<ReadEnd>("end");
        QTest::addColumn<int>("told");
        QTest::newRow("one detector") << QStringList{} << During::Nothing << ReadEnd::Stands << 0;
        QTest::newRow("B after ten frames") << QStringList{QStringLiteral("detector B after 10")} << During::Nothing
                                            << ReadEnd::Changed << 31110;
        QTest::newRow("B after the first frame")
            << QStringList{QStringLiteral("detector B after 1")} << During::Nothing << ReadEnd::Changed << 31110;
        QTest::newRow("B at the bump test") << QStringList{QStringLiteral("detector B at BO,R")} << During::Nothing
                                            << ReadEnd::Changed << 31110;
        QTest::newRow("B at the last frame") << QStringList{QStringLiteral("detector B after 34")} << During::Nothing
                                             << ReadEnd::Changed << 31110;
        // Neither has a serial number: B's user tells it from A.
        QTest::newRow("B without a serial number")
            << QStringList{QStringLiteral("detector B"), kNoSerial, QStringLiteral("detector A"),
                           kNoSerial, QStringLiteral("detector B after 10")}
            << During::Nothing << ReadEnd::Changed << 31110;
        QTest::newRow("one detector without a serial number")
            << QStringList{kNoSerial} << During::Nothing << ReadEnd::Stands << 0;
        // The opening serial read refused: the read's own identity fields must be the detector's at its end.
        QTest::newRow("the opening serial read refused, B after three frames")
            << QStringList{QStringLiteral("refuse IN,R 1"), QStringLiteral("detector B after 4")} << During::Nothing
            << ReadEnd::Changed << 31110;
        // The opening serial read unanswered: the serial number is left to the end, where B gives its own.
        QTest::newRow("the opening serial read unanswered, B at the end")
            << QStringList{QStringLiteral("fault drop 2"), QStringLiteral("detector B after 35")} << During::Nothing
            << ReadEnd::Changed << 31110;
        // B shares A's serial number but not its station and user: the whole identity tells them apart.
        QTest::newRow("the same serial number, another station, across the read")
            << QStringList{QStringLiteral("detector B"), QStringLiteral("set IN NV2403150001"), QStringLiteral("detector A"),
                           QStringLiteral("detector B after 10")}
            << During::Nothing << ReadEnd::Changed << 31110;
        QTest::newRow("a reconnect") << QStringList{} << During::Reconnect << ReadEnd::ConnectionEnded << 30837;
        QTest::newRow("no answer at the end") << QStringList{} << During::Silence << ReadEnd::NotKnown << 31111;
    }
    void endRead()
    {
        QFETCH(QStringList, controls);
        QFETCH(During, during);
        QFETCH(ReadEnd, end);
        QFETCH(int, told);
        SimRig rig;
        QVERIFY2(rig.Start({}, 1), qPrintable(rig.Failure()));
        for (const QString& c : controls)
            QVERIFY(rig.sim.Control(c));
        if (during == During::Reconnect) {
            QObject::connect(&rig.link, &uclNvif::StsTransmit, &rig.link, [&rig] {
                if (rig.link.LastFrame().contains("BO,R") && rig.link.LinkMode() == uclNvif::ModeCommand) {
                    rig.link.setLinkMode(uclNvif::ModeConnecting);
                    rig.link.setLinkMode(uclNvif::ModeCommand);
                }
            });
        }
        clsInstrument read;
        const DetectorCheck::ReadStart start = DetectorCheck::StartRead(rig.link);
        QVERIFY(rig.link.GetInstrument(&read));
        rig.link.GetLatestBumpHistory(&read);
        rig.link.GetLatestHistory(&read);
        if (during == During::Silence)
            QVERIFY(rig.sim.Control(QStringLiteral("silence on")));
        const DetectorCheck::ReadVerdict verdict = DetectorCheck::EndRead(rig.link, start, read);
        QCOMPARE(verdict.End, end);
        QCOMPARE(verdict.Stands(), told == 0);
        if (told != 0) {
            QVERIFY2(updatecases::Says(verdict.Text, told), qPrintable(verdict.Text));
            QVERIFY2(NoCapitalAfterColon(verdict.Text), qPrintable(verdict.Text));
        }
        if (end == ReadEnd::Stands) {
            // The serial number before the read; after it, the serial number and the identity fields, or without
            // one, the identity reads.
            rig.sim.Get(QStringLiteral("VP"));
            QStringList frames = rig.sim.Received();
            frames.removeAll(QStringLiteral("RC,R,"));
            QCOMPARE(frames.first(), QStringLiteral("IN,R,"));
            const int extra = read.SerialNo().startsWith(u'-') ? 5 : 4;
            QCOMPARE(frames.size(), 1 + 31 + 2 + extra);
            QCOMPARE(frames.last(), QStringLiteral("HN,R,"));
        }
    }

    // Right before a write: the serial number and the identity fields make sure the detector on the line is
    // the one the write names (the one read; with none, whichever is there); nothing is asked once the write's
    // connection has ended (the link then sends none of its frames).
    void beforeWrite_data()
    {
        QTest::addColumn<QString>("control");  // on the simulator before the check
        QTest::addColumn<bool>("readA");       // the page was read from A (else from no detector)
        QTest::addColumn<bool>("otherConnection");
        QTest::addColumn<int>("told");
        QTest::addColumn<QStringList>("frames");
        const QStringList check = {QStringLiteral("IN,R,"), QStringLiteral("XZ,R,"), QStringLiteral("XS,R,"),
                                   QStringLiteral("HN,R,")};
        QTest::newRow("A, read from A") << QString() << true << false << 0 << check;
        // A page that stands for no detector names none: nothing is asked, nothing may be written.
        QTest::newRow("A, read from none") << QString() << false << false << 31127 << QStringList{};
        QTest::newRow("B, read from A") << QStringLiteral("detector B") << true << false << 31120 << check;
        QTest::newRow("B, read from none") << QStringLiteral("detector B") << false << false << 31127 << QStringList{};
        QTest::newRow("no answer") << QStringLiteral("silence on") << true << false << 31121
                                   << QStringList{QStringLiteral("IN,R,")};
        QTest::newRow("a refused serial read") << QStringLiteral("refuse IN,R") << true << false << 31121
                                               << QStringList{QStringLiteral("IN,R,")};
        QTest::newRow("the write's connection ended") << QStringLiteral("detector B") << true << true << 0
                                                      << QStringList{};
    }
    void beforeWrite()
    {
        QFETCH(QString, control);
        QFETCH(bool, readA);
        QFETCH(bool, otherConnection);
        QFETCH(int, told);
        QFETCH(QStringList, frames);
        SimRig rig;
        QVERIFY2(rig.Start({}, 0), qPrintable(rig.Failure()));
        clsInstrument fieldsOfA;
        QVERIFY(rig.link.GetRomNo(&fieldsOfA));
        const DetectorIdentity a = DetectorIdentity::Whole(fieldsOfA);
        QCOMPARE(a.SerialNo, QStringLiteral("NV2403150001"));
        if (!control.isEmpty())
            QVERIFY(rig.sim.Control(control));
        rig.sim.Get(QStringLiteral("VP"));
        const qsizetype before = rig.sim.Received().size();
        const quint64 connection = rig.link.ConnectionId() + (otherConnection ? 1 : 0);
        const uclNvif::WriteTo to(rig.link, readA ? std::optional(a) : std::nullopt);
        const DetectorCheck::WriteStart start = DetectorCheck::BeforeWrite(rig.link, QStringLiteral("Update"), connection);
        QCOMPARE(start.Go(), told == 0);
        if (told != 0) {
            QVERIFY2(updatecases::Says(start.Stop, told), qPrintable(start.Stop));
            QVERIFY2(NoCapitalAfterColon(start.Stop), qPrintable(start.Stop));
        }
        if (told == 0 && !frames.isEmpty())
            QVERIFY(start.OnLine.has_value());
        rig.sim.Get(QStringLiteral("VP"));
        QStringList sent = rig.sim.Received().mid(before);
        sent.removeAll(QStringLiteral("RC,R,"));
        sent.removeAll(QStringLiteral("VP,R,"));
        QCOMPARE(sent, frames);
    }
};

QTEST_MAIN(tst_DetectorCheck)
#include "tst_DetectorCheck.moc"
