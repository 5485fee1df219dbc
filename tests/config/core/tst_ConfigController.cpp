// The configuration program's commands without their window: a host that records what they ask of it, the
// link on the detector simulator over a pseudo-terminal.
#include "tests/common/ReadCases.h"
#include "tests/common/SwapCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/config/core/PageSetup.h"
#include "tests/link/SimFixture.h"

#include "common/PageSource.h"
#include "config/core/CalibrationRules.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigController.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "instrument/clsInstrument.h"
#include "link/modConfigLink.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

using config::ConfigController;
using config::ConfigHost;
using config::InfoLine;
namespace R = config::CalibrationRules;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return config::modMain::GetMessage(number, args);
}

// A box the commands showed: its kind, text and title.
struct Box
{
    enum Kind
    {
        Refusal,
        Question,
        Completion,
    };
    Kind kind = Refusal;
    QString text;
    QString title;
};

// Records what the commands ask of the window; every question is answered Yes.
class RecordingHost final : public ConfigHost
{
public:
    void AddInfo(const QString& text, InfoLine kind) override { lines << qMakePair(text, kind); }
    void Refuse(const QString& text, const QString& title) override { boxes << Box{Box::Refusal, text, title}; }
    bool Ask(const QString& text, const QString& title) override
    {
        boxes << Box{Box::Question, text, title};
        if (onQuestion)
            onQuestion();
        return true;
    }
    void Inform(const QString& text, const QString& title) override { boxes << Box{Box::Completion, text, title}; }
    void OpenProgress(const QString& caption, const QString&) override { progress << caption; }
    void SetProgressText(const QString&) override {}
    void CloseProgress() override {}
    QString ChooseMasterFile(bool) override
    {
        ++fileChoices;
        return masterFile;
    }
    QString SuffixText() const override { return QString(); }
    void FocusSuffix() override {}
    void ShowPage() override { ++pageShown; }
    void EnableCommands() override {}
    void EnableCompareMaster() override {}
    void HoldCommands(bool held, bool hourglass) override { holds << qMakePair(held, hourglass); }
    void OpenCalibration() override
    {
        if (calibrationWindow)
            calibrationWindow();
    }
    void SaveSettings() override {}
    void ResetWindow() override {}
    void ApplySettings() override {}
    void OpenLinkPort() override {}

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& line : lines)
            texts << line.first;
        return texts;
    }

    QList<QPair<QString, InfoLine>> lines;
    QList<QPair<bool, bool>> holds;
    QList<Box> boxes;
    QStringList progress; // the captions of the progress windows opened
    QString masterFile;
    int fileChoices = 0;
    int pageShown = 0;
    // What the user does in the calibration window while it is open.
    std::function<void()> calibrationWindow;
    // What the user does while a question is open.
    std::function<void()> onQuestion;
};

// A controller with its link connected to the simulator, as the window sets them up.
struct Rig
{
    Rig()
    {
        config::modMain::FillGasTable(app.GasTable);
        config::modMain::InitDefaults(app);
        app.AppFolder = dir.path();
        modConfigLink::Install(link);
        link.setTimeout(1);
        link.setClock(&clock);
        link.setSerialComm(false);
        link.setLogFolder(dir.path());
    }

    bool Open(const QStringList& controls = {})
    {
        if (!sim.StartWith(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, sim.PtyPath().toLocal8Bit());
        return modLinkPort::OpenLinkPort(link, {}) && platform::WaitFor([this] { return link.Connected(); }, 5000);
    }

    // Frames the detector received, without the link's polls, once it has reported all of them.
    // From here on Sent() lists only what comes after.
    void MarkSent()
    {
        sim.Get(QStringLiteral("VP"));
        mark = sim.Received().size();
    }

    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP"));
        QStringList sent = sim.Received().mid(mark);
        sent.removeAll(QStringLiteral("RC,R,"));
        return sent;
    }

    QString SerialLog() const
    {
        QFile file(link.LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    config::ConfigContext app;
    config::ConfigSession session;
    SimFixture sim;
    PacedClock clock; // before the link: it goes first
    uclNvif link;
    RecordingHost host;
    ConfigController controller{app, session, link, host};
    qsizetype mark = 0;
};

R::GasFlags Flags(const QString& ones)
{
    R::GasFlags flags{};
    for (int i = 0; i < 4; ++i)
        flags[size_t(i)] = ones.at(i) == u'1';
    return flags;
}

using Command = void (ConfigController::*)();

// Every cell of the pages is the same.
bool SamePage(const clsInstrument& a, const clsInstrument& b)
{
    const auto cells = PageSource::Cells();
    return std::all_of(cells.begin(), cells.end(), [&](const SettingCell& c) { return PageSource::SameCell(c, a, b); });
}

} // namespace

class tst_ConfigController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    // A command asked for while a read runs is refused before it asks the user anything or sends a frame;
    // the read goes on and ends as it would have.
    void commandAskedWhileOneRunsIsRefused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("Update") << Command(&ConfigController::Update);
        QTest::newRow("Date/Time Set") << Command(&ConfigController::DateTimeSet);
        QTest::newRow("Power Off") << Command(&ConfigController::PowerOff);
        QTest::newRow("Calibration") << Command(&ConfigController::Calibration);
        QTest::newRow("Load master") << Command(&ConfigController::LoadMasterFile);
        QTest::newRow("Store master") << Command(&ConfigController::StoreMasterFile);
        QTest::newRow("Compare master") << Command(&ConfigController::CompareWithMaster);
    }

    void commandAskedWhileOneRunsIsRefused()
    {
        QFETCH(Command, command);
        Rig t;
        QVERIFY(t.Open());
        // A read on its own, for the frames and log lines a read gives.
        t.controller.InstrumentInformation(false);
        const QStringList readFrames = t.Sent();
        const QStringList readLines = t.host.Texts();
        QVERIFY(readLines.contains(Text(5415)));
        t.host.lines.clear();
        t.host.holds.clear();

        bool asked = false;
        QTimer::singleShot(0, &t.controller, [&] {
            asked = t.controller.Busy();
            (t.controller.*command)();
        });
        t.controller.InstrumentInformation(false);
        QVERIFY(asked);
        const QString refused = Text(30643);
        QStringList lines = t.host.Texts();
        QCOMPARE(lines.count(refused), 1);
        QCOMPARE(t.host.lines[lines.indexOf(refused)].second, InfoLine::Failure);
        lines.removeOne(refused);
        QCOMPARE(lines, readLines);
        QVERIFY(t.host.boxes.isEmpty());
        QCOMPARE(t.host.fileChoices, 0);
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, false}, {false, false}}));
        QVERIFY(!t.controller.Busy());
        QCOMPARE(t.Sent().mid(readFrames.size()), readFrames);
    }

    // "Instrument Information": afterwards the page rests on the read only when it was whole and made in
    // one connection; the next Update writes a typed cell straight away, or refuses a page that holds no
    // settings.
    void readPaths_data() { readcases::AddRows(); }

    void readPaths()
    {
        QFETCH(int, row);
        const readcases::Case& c = readcases::Cases()[row];
        Rig t;
        QVERIFY(t.Open(updatecases::kEveryDetector));
        if (!c.Control.isEmpty())
            QVERIFY(t.sim.Control(c.Control));
        readcases::MeetAnotherAt(t.link, c.MeetAt);
        const quint64 started = t.link.ConnectionId();

        t.controller.InstrumentInformation(false);
        // A read that met another detector stands for neither: it is no "Complete" either.
        QVERIFY(t.host.Texts().contains(Text(c.Control.isEmpty() && c.MeetAt.isEmpty() ? 5415 : 5416)));
        QCOMPARE(t.link.ConnectionId() != started, !c.MeetAt.isEmpty());
        QCOMPARE(t.controller.DetectorRead(), c.Stands);
        QCOMPARE(t.controller.Source().HasSettings(), c.Stands);
        QCOMPARE(t.controller.Source().ReadConnection(),
                 c.Stands ? std::optional<quint64>(t.link.ConnectionId()) : std::nullopt);

        if (!c.Control.isEmpty())
            QVERIFY(t.sim.Control(QStringLiteral("refuse none")));
        config::PageSetup::Page(t.controller).setWarning(readcases::kTypedGas, readcases::kTypedWarning);
        const qsizetype before = t.Sent().size();
        t.host.lines.clear();
        t.controller.Update();
        const QStringList sent = t.Sent().mid(before);
        QVERIFY2(readcases::Sent(sent, c.Config), qPrintable(sent.join(u'|')));
        QCOMPARE(t.host.Texts().contains(Text(5472)), c.Config == readcases::Next::Refused);
    }

    // Update on a page that does not rest on a read in this connection reads the detector first; when that
    // read fails or finds a gas the detector cannot take, nothing is written, nobody is asked, and the page
    // and what it rests on stay as they were.
    void updateWhoseFreshReadFailsLeavesThePage_data()
    {
        QTest::addColumn<QString>("control"); // simulator control before Update
        QTest::addColumn<QString>("gasName"); // the page's first gas as the user left it
        QTest::addColumn<QString>("line");    // how the log's line of it begins
        QTest::addColumn<QString>("told");    // how the box that tells the stop begins
        const QString stopped = Text(30800, {Text(30835, {QStringLiteral("\x01")})}).section(QLatin1Char('\x01'), 0, 0);
        QTest::newRow("the read is refused") << QStringLiteral("refuse GJ,R") << QString() << Text(5416) << stopped;
        const QString notOffered =
            Text(30800, {Text(31500, {QStringLiteral("XYZ(100%LEL)"), 1, QStringLiteral("\x01")})})
                .section(QLatin1Char('\x01'), 0, 0);
        QTest::newRow("a gas the detector does not offer")
            << QString() << QStringLiteral("XYZ") << notOffered << notOffered;
    }

    void updateWhoseFreshReadFailsLeavesThePage()
    {
        QFETCH(QString, control);
        QFETCH(QString, gasName);
        QFETCH(QString, told);
        QFETCH(QString, line);
        Rig t;
        QVERIFY(t.Open());
        t.controller.InstrumentInformation(false);
        QVERIFY(t.controller.DetectorRead());
        clsInstrument& page = config::PageSetup::Page(t.controller);
        page.setUserID(QStringLiteral("TYPED"));
        if (!gasName.isEmpty())
            page.setGasName(0, gasName);
        // The link went down and came up again: another detector may stand there now.
        t.link.setLinkMode(uclNvif::ModeConnecting);
        t.link.setLinkMode(uclNvif::ModeCommand);
        if (!control.isEmpty())
            QVERIFY(t.sim.Control(control));
        const clsInstrument before = page;
        const qsizetype sentBefore = t.Sent().size();
        const int shown = t.host.pageShown;
        t.host.holds.clear();

        t.controller.Update();
        const QStringList sent = t.Sent().mid(sentBefore);
        QVERIFY2(!sent.isEmpty() && sent.filter(QRegularExpression(QStringLiteral("^..,W,"))).isEmpty(),
                 qPrintable(sent.join(u'|')));
        const QStringList lines = t.host.Texts();
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(line); }),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(!t.host.Texts().contains(Text(5428)));
        // Nobody is asked anything; the stop is told in a box and in the log.
        QCOMPARE(t.host.boxes.size(), 1);
        QCOMPARE(t.host.boxes[0].kind, Box::Refusal);
        QVERIFY2(t.host.boxes[0].text.startsWith(told), qPrintable(t.host.boxes[0].text));
        QVERIFY(lines.contains(t.host.boxes[0].text));
        QVERIFY(SamePage(page, before));
        QCOMPARE(page.UserID(), QStringLiteral("TYPED"));
        QCOMPARE(t.host.pageShown, shown);
        QVERIFY(!t.controller.DetectorRead() && t.controller.Source().HasSettings());
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, false}, {false, false}}));
    }
    // Calibration runs in the controller while the calibration window is open, the other commands held and
    // the live readings on until it closes. The window's gases are read afresh; Zero calibrates every gas
    // whatever is selected, a span the gases selected, with the newest calibration record after it. Each
    // comes back with every gas's result; the result text lists the gases selected for span.
    void calibration_data()
    {
        QTest::addColumn<bool>("span");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero all") << false << "0101" << "result SZ 0000" << "SZ,W,1111" << "1111"
                                  << "OXY  Adjustment Complete.\r\nCO   Adjustment Complete.\r\n";
        QTest::newRow("zero, oxygen failed") << false << "1111" << "result SZ 0100" << "SZ,W,1111" << "1011"
                                             << "HC   Adjustment Complete.\r\nOXY(20.4) Failed\r\n"
                                                "H2S  Adjustment Complete.\r\nCO   Adjustment Complete.\r\n";
        QTest::newRow("span of a selection") << true << "0101" << "result S1 0100" << "S1,W,0101" << "1011"
                                             << "OXY(20.4) Failed\r\nCO   Adjustment Complete.\r\n";
    }

    void calibration()
    {
        QFETCH(bool, span);
        QFETCH(QString, selection);
        QFETCH(QString, control);
        QFETCH(QString, frame);
        QFETCH(QString, passed);
        QFETCH(QString, text);
        Rig t;
        QVERIFY(t.Open({control}));
        t.controller.InstrumentInformation(false); // calibration goes only to the detector read
        QVERIFY(t.controller.DetectorRead());
        t.host.lines.clear();
        t.host.holds.clear();
        t.host.boxes.clear();
        t.host.progress.clear();
        t.MarkSent();
        t.session.SetLiveGasValues({1.0f, 20.4f, 2.0f, 48.0f});
        clsInstrument gases(clsInstrument::Variant::Config);
        ConfigController::CalibrationResult result;
        bool readingsOn = false;
        t.host.calibrationWindow = [&] {
            readingsOn = t.link.RunDensty();
            t.controller.ReadCalibrationGases(gases);
            result = span ? t.controller.Span(Flags(selection)) : t.controller.Zero();
        };
        t.controller.Calibration();
        QVERIFY(readingsOn);
        QVERIFY(!t.link.RunDensty());
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, false}, {false, false}}));
        QCOMPARE(t.session.Operation(), OperationState::Idle);

        const QStringList sent = t.Sent();
        QVERIFY2(sent.contains(QStringLiteral("GJ,R,")) && sent.contains(QStringLiteral("SA,R,")),
                 qPrintable(sent.join(u'|')));
        QVERIFY2(sent.contains(frame), qPrintable(sent.join(u'|')));
        QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^S[Z1],W,"))).size(), 1);
        if (span)
            QVERIFY(sent.lastIndexOf(QStringLiteral("SO,R,")) > sent.indexOf(frame));
        QVERIFY(result.Done);
        QCOMPARE(result.Passed, Flags(passed));
        QVERIFY(t.host.Texts().isEmpty());
        const QString shown =
            R::ResultText(gases, Flags(selection), result.Passed, R::Availability(gases), t.session.LiveGasValues());
        QCOMPARE(shown, text);
    }

    // A span stands only with the four results the detector computed, carried in the span command's reply.
    // A reply without them is a span not done: no gas has a verdict and the red lines say why in the user's
    // language. NAK, SUB, an empty or a short field are a span refused, and no newest calibration record is
    // asked for; an ACK alone is the span taken without a result, which may have been done: the newest record
    // is read.
    void spanReplies_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("passed"); // empty: not done
        QTest::addColumn<bool>("taken");     // not done, the detector took it without a result
        QTest::newRow("result") << "result S1 0100" << false << "1011" << false;
        QTest::newRow("NAK") << "refuse S1,W nak" << false << "" << false;
        QTest::newRow("NAK, Japanese") << "refuse S1,W nak" << true << "" << false;
        QTest::newRow("SUB") << "refuse S1,W" << false << "" << false;
        QTest::newRow("ACK alone") << "result S1 none" << false << "" << true;
        QTest::newRow("ACK alone, Japanese") << "result S1 none" << true << "" << true;
        QTest::newRow("empty field, shorter than any reply") << "result S1 empty" << false << "" << false;
        QTest::newRow("three characters") << "result S1 010" << false << "" << false;
        QTest::newRow("five characters") << "result S1 01000" << false << "" << false;
        QTest::newRow("an empty field before four") << "result S1 ,R000" << false << "" << false;
        QTest::newRow("four letters") << "result S1 ABCD" << false << "" << false;
    }
    void spanReplies()
    {
        QFETCH(QString, control);
        QFETCH(bool, japanese);
        QFETCH(QString, passed);
        QFETCH(bool, taken);
        Rig t;
        QVERIFY(t.Open({control}));
        t.controller.InstrumentInformation(false); // calibration goes only to the detector read
        QVERIFY(t.controller.DetectorRead());
        t.host.lines.clear();
        t.host.holds.clear();
        t.host.boxes.clear();
        t.host.progress.clear();
        t.MarkSent();
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        const ConfigController::CalibrationResult result = t.controller.Span(Flags(QStringLiteral("1111")));
        const QStringList sent = t.Sent();
        QVERIFY2(sent.contains(QStringLiteral("S1,W,1111")), qPrintable(sent.join(u'|')));
        if (!passed.isEmpty()) {
            QVERIFY(result.Done);
            QCOMPARE(result.Passed, Flags(passed));
            QVERIFY(result.Stop.isEmpty());
            QVERIFY(t.host.lines.isEmpty());
            QVERIFY(sent.lastIndexOf(QStringLiteral("SO,R,")) > sent.indexOf(QStringLiteral("S1,W,1111")));
            // The serial log ends the span it began, once.
            QCOMPARE(t.SerialLog().count(QStringLiteral("---Calibration Upload Finished---")), 1);
            QCOMPARE(t.SerialLog().count(QStringLiteral("---Calibration Upload Failed---")), 0);
            return;
        }
        QVERIFY(!result.Done);
        QCOMPARE(result.Passed, Flags(QStringLiteral("0000")));
        const QString why = taken ? Text(30834, {Text(30845, {Text(30823), QStringLiteral("S1,W")}), Text(30830)})
                                  : Text(30834, {Text(30817, {Text(30823), QStringLiteral("S1,W")}), Text(30829)});
        QCOMPARE(result.Stop, why);
        QCOMPARE(t.host.lines,
                 (QList<QPair<QString, InfoLine>>{{Text(5413), InfoLine::Failure}, {why, InfoLine::Failure}}));
        if (japanese && taken)
            QVERIFY2(why.startsWith(QStringLiteral("本体はスパン校正（S1,W）に応答しましたが、結果を返しませんでした。")),
                     qPrintable(why));
        else if (japanese)
            QVERIFY2(why.startsWith(QStringLiteral("本体がスパン校正（S1,W）を受け付けませんでした。")), qPrintable(why));
        QVERIFY2(sent.contains(QStringLiteral("SO,R,")) == taken, qPrintable(sent.join(u'|')));
        // The serial log ends it once, in the session's language.
        const auto lead = [](int number) { return Text(number, {QStringLiteral("\x01")}).section(u'\x01', 0, 0); };
        if (japanese)
            QVERIFY2(lead(5516).startsWith(QStringLiteral("---校正書き込み失敗---")), qPrintable(lead(5516)));
        QCOMPARE(t.SerialLog().count(lead(5516)), 1);
        QCOMPARE(t.SerialLog().count(lead(31133)), 0);
    }

    // A Power Off the detector refuses (with SUB or NAK) leaves it connected and the page as it was: only the
    // refusal is told, in the log and its box; the program does not start afresh.
    void powerOffRefused_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("SUB") << "refuse RO,W";
        QTest::newRow("NAK") << "refuse RO,W nak";
    }
    void powerOffRefused()
    {
        QFETCH(QString, control);
        Rig t;
        // A detector clock days off the PC's: the refusal alone is told all the same.
        QVERIFY(t.Open({control, QStringLiteral("set HC 240301101500")}));
        t.link.setPowerOffTicks(1);
        t.controller.InstrumentInformation(false);
        QVERIFY(t.controller.DetectorRead());
        QVERIFY(std::abs(t.controller.Detector().SysDateOffset().value()) > 1.0);
        const clsInstrument before = t.controller.Detector();
        const quint64 connection = t.link.ConnectionId();
        const int shown = t.host.pageShown;
        t.host.lines.clear();
        t.host.boxes.clear();
        t.host.holds.clear();
        t.controller.PowerOff();
        const QString why = Text(30834, {Text(30817, {Text(30822), QStringLiteral("RO,W")}), Text(30827)});
        QCOMPARE(t.host.lines, (QList<QPair<QString, InfoLine>>{{Text(5406), InfoLine::Progress},
                                                                 {why, InfoLine::Failure}}));
        QCOMPARE(t.host.boxes.size(), 2);
        QCOMPARE(t.host.boxes[1].text, why);
        QVERIFY(t.link.Connected());
        QCOMPARE(t.link.ConnectionId(), connection);
        QVERIFY(t.controller.DetectorRead());
        QVERIFY(SamePage(t.controller.Detector(), before));
        QCOMPARE(t.host.pageShown, shown);
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, true}, {false, true}}));
    }

    // A span the detector does not answer is a failure: the information log says so and why, the serial log
    // has its start, the newest calibration record is asked for all the same (the span may have been done),
    // and no gas passed.
    // Detector B takes A's place behind the open terminal: a read it spans stands for neither detector and
    // leaves nothing shown or kept; a command whose page was read from A sends nothing to B, or says what may
    // have reached which detector when B came between two of its frames.
    void swaps_data() { swapcases::AddRows(false); }

    void swaps()
    {
        QFETCH(int, row);
        const swapcases::Case& c = swapcases::Cases()[row];
        using swapcases::Command;
        Rig t;
        // One resend, so that a frame that found the cradle empty is sent again to the detector put in.
        t.link.setRetry(1);
        QVERIFY(t.Open(updatecases::kEveryDetector));
        if (c.What == Command::Read) {
            QVERIFY(swapcases::Give(t.sim, c.Swap));
            t.controller.InstrumentInformation(true);
            const QStringList texts = t.host.Texts();
            QVERIFY(!texts.contains(Text(5415)));
            QVERIFY(texts.contains(Text(5416)));
            QVERIFY2(std::any_of(t.host.lines.begin(), t.host.lines.end(),
                                 [&](const QPair<QString, InfoLine>& l) {
                                     return l.second == InfoLine::Failure && updatecases::Says(l.first, c.Told);
                                 }),
                     qPrintable(texts.join(u'|')));
            QVERIFY(!t.controller.DetectorRead());
            QVERIFY(!t.controller.Source().HasSettings());
            // Information Get & Save keeps no settings record of it.
            QVERIFY(QDir(t.dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files).isEmpty());
            QCOMPARE(swapcases::Reads(t.sim, u'A').value(0), QStringLiteral("IN,R,"));
            QVERIFY(swapcases::EndsWithIdentityRead(t.sim));
            QVERIFY(t.host.boxes.isEmpty());
            return;
        }

        QVERIFY(swapcases::Give(t.sim, c.BeforeRead));
        t.controller.InstrumentInformation(false);
        QCOMPARE(t.controller.DetectorRead(), c.BeforeRead.isEmpty());
        if (c.What == Command::Update)
            config::PageSetup::Page(t.controller).setWarning(swapcases::kTypedGas, swapcases::kTypedWarning);
        const clsInstrument before = t.controller.Detector();
        if (c.AtQuestion)
            t.host.onQuestion = [&] { QVERIFY(swapcases::Give(t.sim, c.Swap)); };
        else
            QVERIFY(swapcases::Give(t.sim, c.Swap));
        t.host.lines.clear();
        t.host.boxes.clear();
        switch (c.What) {
        case Command::Update: t.controller.Update(); break;
        case Command::Clock: t.controller.DateTimeSet(); break;
        case Command::PowerOff: t.controller.PowerOff(); break;
        case Command::Read:
        case Command::DataClear: break;
        }
        const QStringList toA = swapcases::WriteHeads(t.sim, u'A');
        QVERIFY2(swapcases::WritesMatch(toA, c.ToAConfig, c.ToAConfig.isEmpty()), qPrintable(toA.join(u'|')));
        const QStringList toB = swapcases::WriteHeads(t.sim, u'B');
        QVERIFY2(swapcases::ToBMatches(toB, c), qPrintable(toB.join(u'|')));
        // B keeps its own serial number: it never passes for A.
        QCOMPARE(t.sim.Get(QStringLiteral("IN")).trimmed(), swapcases::kSerialB);
        // The box says it, and so does a red line where the user is.
        QVERIFY(!t.host.boxes.isEmpty());
        const Box& box = t.host.boxes.last();
        QCOMPARE(box.kind, Box::Refusal);
        QVERIFY2(updatecases::Says(box.text, c.Told), qPrintable(box.text));
        QVERIFY(std::any_of(t.host.lines.begin(), t.host.lines.end(), [&](const QPair<QString, InfoLine>& l) {
            return l.second == InfoLine::Failure && updatecases::Says(l.first, c.Told);
        }));
        QVERIFY(std::none_of(t.host.boxes.begin(), t.host.boxes.end(),
                             [](const Box& b) { return b.kind == Box::Completion; }));
        // The page still holds A's read with what was typed, and the settings record nothing.
        QCOMPARE(t.controller.Detector().SerialNo(), swapcases::kSerialA);
        QCOMPARE(t.controller.Detector().Warning(swapcases::kTypedGas), before.Warning(swapcases::kTypedGas));
        QVERIFY(QDir(t.dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files).isEmpty());
    }

    // Zero and span go only to the detector the page was read from: with B in A's place behind the open
    // terminal nothing is sent and the calibration window is told why; B put in while the zero waits for its
    // result gets nothing, and the text says the zero went to A; B coming in at the span's frame itself, with
    // no time in which none answered, is found at its end: which detector took it is not known. No result is
    // claimed. A page that stands for no detector (a read that stood for neither) sends nothing and says so. The
    // serial log ends each calibration once, with its failure line.
    void calibrationSwaps_data()
    {
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("beforeRead");
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("toA");
        QTest::addColumn<QString>("toB");
        QTest::addColumn<int>("told");
        const QString spoiled = QStringLiteral("detector B after 10");
        QTest::newRow("zero, B in before") << true << QString() << QStringLiteral("detector B") << QString() << QString()
                                           << 31120;
        QTest::newRow("span, B in before") << false << QString() << QStringLiteral("detector B") << QString() << QString()
                                           << 31120;
        // The check's four identity reads and the zero itself, then B.
        QTest::newRow("zero, B in the wait for its result")
            << true << QString() << QStringLiteral("detector B after 5") << QStringLiteral("SZ,W") << QString() << 31129;
        QTest::newRow("span, B at its frame") << false << QString() << QStringLiteral("detector B at S1,W") << QString()
                                              << QStringLiteral("S1,W") << 31122;
        QTest::newRow("zero after a read that stood for neither") << true << spoiled << QString() << QString()
                                                                  << QString() << 31127;
        QTest::newRow("span after a read that stood for neither") << false << spoiled << QString() << QString()
                                                                  << QString() << 31127;
    }

    void calibrationSwaps()
    {
        QFETCH(bool, zero);
        QFETCH(QString, beforeRead);
        QFETCH(QString, swap);
        QFETCH(QString, toA);
        QFETCH(QString, toB);
        QFETCH(int, told);
        Rig t;
        QVERIFY(t.Open(updatecases::kEveryDetector));
        if (!beforeRead.isEmpty())
            QVERIFY(t.sim.Control(beforeRead));
        t.controller.InstrumentInformation(false);
        QCOMPARE(t.controller.DetectorRead(), beforeRead.isEmpty());
        const clsInstrument before = t.controller.Detector();
        if (!swap.isEmpty())
            QVERIFY(t.sim.Control(swap));
        t.host.lines.clear();
        const qsizetype logFrom = t.SerialLog().size();
        const ConfigController::CalibrationResult result =
            zero ? t.controller.Zero() : t.controller.Span(Flags(QStringLiteral("1111")));
        QVERIFY(!result.Done);
        QCOMPARE(result.Passed, Flags(QStringLiteral("0000")));
        QVERIFY2(updatecases::Says(result.Stop, told), qPrintable(result.Stop));
        QCOMPARE(t.host.lines.last(), qMakePair(result.Stop, InfoLine::Failure));
        QCOMPARE(swapcases::WriteHeads(t.sim, u'A'), toA.isEmpty() ? QStringList() : QStringList{toA});
        QCOMPARE(swapcases::WriteHeads(t.sim, u'B'), toB.isEmpty() ? QStringList() : QStringList{toB});
        // B's calibration record never reaches the page read from A.
        QCOMPARE(t.controller.Detector().CalibDate(0), before.CalibDate(0));
        // Told in the serial log too, and ended there once; a span started only where its frame went.
        const QString log = t.SerialLog().mid(logFrom);
        QVERIFY2(log.contains(result.Stop), qPrintable(log));
        QCOMPARE(log.count(QStringLiteral("---Calibration Upload Failed---")), 1);
        QCOMPARE(log.count(QStringLiteral("---Calibration Upload Finished---")), 0);
        const bool sent = !toA.isEmpty() || !toB.isEmpty();
        QCOMPARE(log.count(QStringLiteral("---Calibration Upload Started---")), !zero && sent ? 1 : 0);
    }

    void spanNotCompletedIsAFailure()
    {
        Rig t;
        QVERIFY(t.Open());
        t.controller.InstrumentInformation(false); // calibration goes only to the detector read
        QVERIFY(t.controller.DetectorRead());
        t.host.lines.clear();
        t.host.holds.clear();
        t.host.boxes.clear();
        t.host.progress.clear();
        t.MarkSent();
        // The detector stops answering at the span itself, after it said which detector it is.
        QVERIFY(t.sim.Control(QStringLiteral("mute S1,W")));
        const ConfigController::CalibrationResult result = t.controller.Span(Flags(QStringLiteral("1111")));
        QVERIFY(!result.Done);
        QCOMPARE(result.Passed, Flags(QStringLiteral("0000")));
        const QString why = Text(30834, {Text(30818, {Text(30823), QStringLiteral("S1,W")}), Text(30830)});
        QCOMPARE(result.Stop, why);
        QCOMPARE(t.host.lines,
                 (QList<QPair<QString, InfoLine>>{{Text(5413), InfoLine::Failure}, {why, InfoLine::Failure}}));
        QVERIFY(t.SerialLog().contains(QStringLiteral("---Calibration Upload Started---")));
        const QStringList sent = t.Sent();
        QVERIFY2(sent.lastIndexOf(QStringLiteral("SO,R,")) > sent.indexOf(QStringLiteral("S1,W,1111")),
                 qPrintable(sent.join(u'|')));
        QCOMPARE(t.session.Operation(), OperationState::Idle);
        QVERIFY(t.host.boxes.isEmpty());
    }
};

QTEST_MAIN(tst_ConfigController)
#include "tst_ConfigController.moc"
