// The configuration program's commands without their window: a host that records what they ask of it, the
// link on the detector simulator over a pseudo-terminal.
#include "tests/link/SimFixture.h"

#include "common/PageSource.h"
#include "config/ConfigContext.h"
#include "config/ConfigController.h"
#include "config/ConfigSession.h"
#include "config/StringTable.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/modConfigLink.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using config::ConfigController;
using config::ConfigHost;
using platform::MsgRequest;
using platform::MsgResult;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return config::modMain::GetMessage(number, args);
}

// Records what the commands ask of the window.
class RecordingHost final : public ConfigHost
{
public:
    void AddInfo(const QString& text, const QColor& colour) override { lines << qMakePair(text, colour); }
    QWidget* DialogParent() override { return nullptr; }
    QString ChooseMasterFile(bool) override { return masterFile; }
    QString SuffixText() const override { return QString(); }
    void FocusSuffix() override {}
    void ApplyGasMask() override { ++pageShown; }
    void EnableCommands() override {}
    void MasterLoaded() override {}
    void HoldCommands(bool held, bool hourglass) override { holds << qMakePair(held, hourglass); }
    void StartAfresh() override {}

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& line : lines)
            texts << line.first;
        return texts;
    }

    QList<QPair<QString, QColor>> lines;
    QList<QPair<bool, bool>> holds;
    QString masterFile;
    int pageShown = 0;
};

// A controller with its link connected to the simulator, as the window sets them up.
struct Rig
{
    Rig()
        : boxes([this](const MsgRequest& r) {
              asked << r;
              return MsgResult::Yes;
          }),
          dialogs([this](const platform::FileDialogRequest&) {
              ++fileDialogs;
              return QString();
          })
    {
        config::modMain::FillGasTable(app.GasTable);
        config::modMain::InitDefaults(app);
        app.AppFolder = dir.path();
        modConfigLink::Install(link);
        link.setTimeout(1);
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
    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP"));
        QStringList sent = sim.Received();
        sent.removeAll(QStringLiteral("RC,R,"));
        return sent;
    }

    QTemporaryDir dir;
    config::ConfigContext app;
    config::ConfigSession session;
    SimFixture sim;
    uclNvif link;
    RecordingHost host;
    ConfigController controller{app, session, link, host};
    QList<MsgRequest> asked;
    int fileDialogs = 0;
    platform::ScopedMessageBoxHandler boxes;
    platform::ScopedFileDialogHandler dialogs;
};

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
        QCOMPARE(t.host.lines[lines.indexOf(refused)].second, ConfigHost::kRed);
        lines.removeOne(refused);
        QCOMPARE(lines, readLines);
        QVERIFY(t.asked.isEmpty());
        QCOMPARE(t.fileDialogs, 0);
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, false}, {false, false}}));
        QVERIFY(!t.controller.Busy());
        QCOMPARE(t.Sent().mid(readFrames.size()), readFrames);
    }

    // Update on a page that does not rest on a read in this connection reads the detector first; when that
    // read fails or finds a gas the detector cannot take, nothing is written, nobody is asked, and the page
    // and what it rests on stay as they were.
    void updateWhoseFreshReadFailsLeavesThePage_data()
    {
        QTest::addColumn<QString>("control"); // simulator control before Update
        QTest::addColumn<QString>("gasName"); // the page's first gas as the user left it
        QTest::addColumn<QString>("line");    // how the log's line of it begins
        QTest::addColumn<bool>("box"); // the stop is also told in a box
        QTest::newRow("the read is refused") << QStringLiteral("refuse GJ,R") << QString() << Text(5416) << false;
        QTest::newRow("a gas the detector does not offer")
            << QString() << QStringLiteral("XYZ")
            << Text(30800, {Text(30751, {1, QStringLiteral("XYZ %LEL"), QStringLiteral("\x01")})})
                   .section(QLatin1Char('\x01'), 0, 0)
            << true;
    }

    void updateWhoseFreshReadFailsLeavesThePage()
    {
        QFETCH(QString, control);
        QFETCH(QString, gasName);
        QFETCH(bool, box);
        QFETCH(QString, line);
        Rig t;
        QVERIFY(t.Open());
        t.controller.InstrumentInformation(false);
        QVERIFY(t.controller.DetectorRead());
        clsInstrument& page = t.app.DetectorInstrument();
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
        // Nobody is asked anything; a stop is told.
        QCOMPARE(t.asked.size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(t.asked[0].icon, platform::MsgIcon::Critical);
            QVERIFY(t.asked[0].text.startsWith(line));
        }
        QVERIFY(SamePage(page, before));
        QCOMPARE(page.UserID(), QStringLiteral("TYPED"));
        QCOMPARE(t.host.pageShown, shown);
        QVERIFY(!t.controller.DetectorRead() && t.controller.Source().HasSettings());
        QCOMPARE(t.host.holds, (QList<QPair<bool, bool>>{{true, false}, {false, false}}));
    }
};

QTEST_MAIN(tst_ConfigController)
#include "tst_ConfigController.moc"
