// The configuration program's Update with detectors swapped on the port, as a user meets it: the table both
// programs walk (tests/common/UpdateCases.h), then what only this program does with two detectors: a sensor
// switched off on one, a master that changes another's sensors, Compare Master after a swap, the gas choice
// that offers the detector's own gas, a range change, and the commands held while a write runs; and the
// commands stopped on their way to the detector (tests/common/StoppedCases.h), which the logger walks too.
#include "tests/common/StoppedCases.h"
#include "tests/common/SwapCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"

#include "common/GasTable.h"
#include "config/core/CompareMaster.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/MasterFile.h"
#include "config/core/modMain.h"
#include "config/core/SettingsPage.h"
#include "config/core/StringTable.h"
#include "config/windows/frmCalibration.h"
#include "config/windows/frmMain.h"
#include "instrument/clsInstrument.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>

using config::frmMain;
using platform::MsgRequest;
using platform::MsgResult;
using updatecases::Says;
using updatecases::Swap;
using updatecases::TwoDetectors;
using updatecases::Writes;
namespace P = config::SettingsPage;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return config::modMain::GetMessage(number, args);
}

// A text up to its first argument, to find it whatever its arguments.
QString Lead(int number)
{
    return Text(number, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0);
}



int Column(const QString& item)
{
    if (item == QLatin1String("Warning"))
        return P::ColWarning;
    if (item == QLatin1String("Alarm"))
        return P::ColAlarm;
    return P::ColStel;
}

// The main window on detector A through a port link that a swap points at detector B.
struct Rig
{
    Rig()
        : handler([this](const MsgRequest& r) {
              boxes << r;
              if (onBox)
                  onBox(r);
              return r.text.startsWith(Lead(30802)) ? sensorAnswer : MsgResult::Yes;
          })
    {
    }

    bool Open(const QStringList& controls = {})
    {
        if (!d.StartA(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, d.port.toLocal8Bit());
        app.AppFolder = dir.path();
        w = std::make_unique<frmMain>(app, session);
        w->Link().setClock(&clock);
        w->Link().setTimeout(1);
        w->show();
        QApplication::setActiveWindow(w.get());
        return platform::WaitFor([this] { return w->Link().Connected(); }, 5000);
    }

    // Instrument Information, as the button does it.
    bool Read()
    {
        w->cmdDown_Click(1);
        return w->DetectorRead();
    }

    bool Type(const updatecases::Cell& cell)
    {
        platform::Grid& grid = *w->findChild<platform::Grid*>(QStringLiteral("vfgOption"));
        grid.setRow(P::kFirstGasRow + cell.Gas);
        grid.setCol(Column(cell.Item));
        if (!grid.EditCell())
            return false;
        grid.setEditText(cell.Text);
        return grid.FinishEditing();
    }

    void ToggleGas(int gas)
    {
        platform::Grid& grid = *w->findChild<platform::Grid*>(QStringLiteral("vfgOption"));
        grid.setRow(P::kFirstGasRow + gas);
        grid.setCol(P::ColEnable);
        grid.EditCell();
    }

    // B takes A's place on the port.
    bool SwapToB(const QStringList& controls) { return d.SwapToB(w->Link(), controls); }

    // Types into the serial-number box as a user does, over all it held.
    void TypeSerial(const QString& text)
    {
        QApplication::setActiveWindow(w.get());
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtOption(0)"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // The main window's Calibration, body run while its window is open and has read the detector's gases.
    void InCalibration(const std::function<void(config::frmCalibration&)>& body)
    {
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            auto* c = w->findChild<config::frmCalibration*>();
            if (!c)
                return;
            c->Activate();
            body(*c);
            if (c->isVisible())
                c->cmdCal_Click(2);
        });
        w->cmdOption_Click(2);
    }

    QString SerialLog() const
    {
        QFile file(w->Link().LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const MsgRequest& r : boxes)
            texts << r.text;
        return texts;
    }

    QStringList LogLines() const { return w->InfoLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    QTemporaryDir dir;
    updatecases::TwoDetectors d;
    config::ConfigContext app;
    config::ConfigSession session;
    QList<MsgRequest> boxes;
    std::function<void(const MsgRequest&)> onBox;
    MsgResult sensorAnswer = MsgResult::Yes;
    platform::ScopedMessageBoxHandler handler;
    PacedClock clock; // before the window: its link goes first
    std::unique_ptr<frmMain> w;
};

void CheckFrames(const QStringList& got, const QStringList& want, bool exact, const char* who)
{
    const QStringList frames = updatecases::Collapsed(got);
    if (exact || want.isEmpty()) {
        QVERIFY2(frames == want, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(who), frames.join(u'|'))));
        return;
    }
    for (const QString& f : want)
        QVERIFY2(frames.contains(f),
                 qPrintable(QStringLiteral("%1 lacks %2: %3").arg(QLatin1String(who), f, frames.join(u'|'))));
    QCOMPARE(frames.last(), want.last());
}

} // namespace

class tst_ConfigUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    void twoDetectors_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < updatecases::Cases().size(); ++i)
            QTest::newRow(updatecases::Cases()[i].Name) << i;
    }

    void twoDetectors()
    {
        QFETCH(int, row);
        const updatecases::Case& c = updatecases::Cases()[row];
        Rig t;
        QVERIFY(t.Open(c.RefuseOnA.isEmpty() ? QStringList{} : QStringList{c.RefuseOnA}));
        QVERIFY(t.Read());
        for (const updatecases::Cell& cell : c.Typed)
            QVERIFY2(t.Type(cell), qPrintable(cell.Item));
        if (c.WriteAFirst) {
            t.w->cmdOption_Click(0);
            QCOMPARE(t.boxes.last().text, Text(5311));
        }
        if (c.When == Swap::BeforeUpdate)
            QVERIFY(t.SwapToB(c.B));
        bool swapped = false;
        if (c.When == Swap::AtQuestion) {
            t.onBox = [&](const MsgRequest& r) {
                if (r.text == Text(5309) && !swapped)
                    swapped = t.SwapToB(c.B);
            };
        }
        if (c.When == Swap::DuringWrite) {
            // The link meets another detector once A has taken the first write frame.
            uclNvif& link = t.w->Link();
            QObject::connect(&link, &uclNvif::StsTransmit, &link, [&] {
                if (!swapped && link.LinkGotReply() == false && link.LastFrame().contains(",W,")) {
                    swapped = true;
                    link.setLinkMode(uclNvif::ModeConnecting);
                    link.setLinkMode(uclNvif::ModeCommand);
                }
            });
        }
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        if (c.When == Swap::AtQuestion || c.When == Swap::DuringWrite)
            QVERIFY(swapped);
        if (c.When == Swap::DuringWrite)
            QVERIFY(t.SwapToB(c.B));

        CheckFrames(t.d.WritesToA(), c.ToAConfig, c.WriteAFirst ? false : c.ConfigExact, "A");
        if (c.When != Swap::None)
            CheckFrames(Writes(TwoDetectors::Sent(t.d.b)), c.ToBConfig, c.ConfigExact, "B");
        const QString told = t.boxes.isEmpty() ? QString() : t.boxes.last().text;
        if (c.Told == 5311) {
            QCOMPARE(told, Text(5311));
        } else {
            QVERIFY2(Says(told, c.Told), qPrintable(told + u'\n' + t.LogLines().join(u'\n')));
            QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
            // The information log says it too.
            QVERIFY2(t.LogLines().join(u'\n').contains(told), qPrintable(t.LogLines().join(u'\n')));
        }
    }

    void stoppedCommands_data() { stoppedcases::AddRows(false); }

    void stoppedCommands()
    {
        using namespace stoppedcases;
        QFETCH(int, row);
        const Case& c = Cases()[row];
        Rig t;
        QVERIFY(t.Open());
        uclNvif& link = t.w->Link();
        link.setPowerOffTicks(1);
        QVERIFY(t.Read());
        if (c.What == Command::Update)
            t.TypeSerial(kTypedSerial);
        Walk walk(c, link, t.d, [&t](const QStringList& controls) { return t.SwapToB(controls); });
        QVERIFY(walk.Arrange());
        if (c.How == Stop::SwapAtQuestion && c.What != Command::Span) {
            t.onBox = [&](const MsgRequest& r) {
                if (r.text == Text(walk.Question()))
                    walk.AtQuestion();
            };
        }
        t.boxes.clear();
        switch (c.What) {
        case Command::Update: t.w->cmdOption_Click(0); break;
        case Command::Clock: t.w->cmdOption_Click(1); break;
        case Command::PowerOff: t.w->cmdDown_Click(4); break;
        case Command::Span:
            t.InCalibration([&](config::frmCalibration& window) {
                walk.AtQuestion();
                t.boxes.clear();
                window.cmdCal_Click(1);
                // No verdict per gas: only the reason.
                QVERIFY(!window.CalibResultReady());
            });
            break;
        }
        walk.CheckWrites(c.ToAConfig);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!t.boxes.isEmpty());
        const QString told = t.boxes.last().text;
        walk.CheckTold(told, c.ToldConfig.isEmpty() ? c.Told : c.ToldConfig);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
        QVERIFY2(t.LogLines().join(u'\n').contains(told), qPrintable(t.LogLines().join(u'\n')));
        if (c.SerialEnd != 0)
            QVERIFY2(t.SerialLog().contains(Lead(c.SerialEnd)), qPrintable(t.SerialLog()));
    }

    // Detector B takes A's place behind the open terminal, as the user meets it in the window: clicked
    // commands, a typed cell; the read it spans says so in red and leaves no "Complete"; a command sends
    // nothing to B, or says what may have reached which detector.
    void swaps_data() { swapcases::AddRows(false); }

    void swaps()
    {
        using swapcases::Command;
        QFETCH(int, row);
        const swapcases::Case& c = swapcases::Cases()[row];
        Rig t;
        QVERIFY(t.Open());
        uclNvif& link = t.w->Link();
        link.setPowerOffTicks(1);
        link.setRetry(1);
        SimFixture& sim = t.d.a;
        const auto click = [&t](const char* name) {
            QApplication::setActiveWindow(t.w.get());
            QPushButton* button = t.w->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        };
        if (c.What == Command::Read) {
            QVERIFY(swapcases::Give(sim, c.Swap));
            click("cmdDown(1)");
            const QString log = t.LogLines().join(u'\n');
            QVERIFY2(!log.contains(Text(5415).trimmed()), qPrintable(log));
            QVERIFY2(Says(log, c.Told), qPrintable(log));
            QVERIFY(!t.w->DetectorRead());
            QVERIFY(t.boxes.isEmpty());
            return;
        }
        QVERIFY(swapcases::Give(sim, c.BeforeRead));
        click("cmdDown(1)");
        QCOMPARE(t.w->DetectorRead(), c.BeforeRead.isEmpty());
        if (c.What == Command::Update)
            QVERIFY(t.Type({swapcases::kTypedGas, QStringLiteral("Warning"), QStringLiteral("11.0")}));
        bool swapped = false;
        if (c.AtQuestion) {
            t.onBox = [&](const MsgRequest& r) {
                if (!swapped && r.buttons == platform::MsgButtons::YesNo)
                    swapped = swapcases::Give(sim, c.Swap);
            };
        } else {
            swapped = swapcases::Give(sim, c.Swap);
        }
        t.boxes.clear();
        switch (c.What) {
        case Command::Update: click("cmdOption(0)"); break;
        case Command::Clock: click("cmdOption(1)"); break;
        case Command::PowerOff: click("cmdDown(4)"); break;
        case Command::Read:
        case Command::DataClear: break; // the logger's alone: not among this program's rows
        }
        QVERIFY(swapped);
        const QStringList toA = swapcases::WriteHeads(sim, u'A');
        QVERIFY2(swapcases::WritesMatch(toA, c.ToAConfig, c.ToAConfig.isEmpty()), qPrintable(toA.join(u'|')));
        const QStringList toB = swapcases::WriteHeads(sim, u'B');
        QVERIFY2(swapcases::ToBMatches(toB, c), qPrintable(toB.join(u'|')));
        QVERIFY(!t.boxes.isEmpty());
        const QString told = t.boxes.last().text;
        QVERIFY2(Says(told, c.Told), qPrintable(told));
        QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
        QVERIFY2(t.LogLines().join(u'\n').contains(told), qPrintable(t.LogLines().join(u'\n')));
        QVERIFY(!t.BoxTexts().contains(Text(5311)));
    }

    // The program held up 2 s right after the command's check heard A's last identity answer, before the first
    // changing frame: before its admission (found there) or between its admission and its send (found at the
    // send). Either way the link looks again. With A still in the cradle the command goes through; with B put in
    // meanwhile B gets nothing, and the box and the log say nothing was sent, never that a frame may have reached
    // either detector.
    void stallAfterTheCheck_data()
    {
        QTest::addColumn<bool>("update");    // else Date/Time Set
        QTest::addColumn<bool>("admission"); // held up before the admission; else between it and the send
        QTest::addColumn<bool>("swap");
        for (const bool update : {true, false}) {
            for (const bool admission : {true, false}) {
                for (const bool swap : {false, true})
                    QTest::addRow("%s, %s, %s", update ? "Update" : "Date/Time Set",
                                  admission ? "before the admission" : "at the send", swap ? "B comes" : "A throughout")
                        << update << admission << swap;
            }
        }
    }
    void stallAfterTheCheck()
    {
        QFETCH(bool, update);
        QFETCH(bool, admission);
        QFETCH(bool, swap);
        Rig t;
        QVERIFY(t.Open());
        uclNvif& link = t.w->Link();
        link.setRetry(1);
        SimFixture& sim = t.d.a;
        const auto click = [&t](const char* name) {
            QApplication::setActiveWindow(t.w.get());
            QPushButton* button = t.w->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        };
        click("cmdDown(1)");
        QVERIFY(t.w->DetectorRead());
        if (update)
            QVERIFY(t.Type({swapcases::kTypedGas, QStringLiteral("Warning"), QStringLiteral("11.0")}));
        StallClock clock;
        link.setClock(&clock);
        const auto paced = qScopeGuard([&] { link.setClock(&t.clock); });
        // The first reading of the clock once the command's check has read HN is the admission's: held up right
        // before it, or right after it.
        quint64 checkFrom = std::numeric_limits<quint64>::max();
        clock.StallWhen(
            [&link, &checkFrom] {
                return link.Target() && link.LastExchange().Head == "HN,R" && link.LastExchange().Number > checkFrom &&
                       link.status() == uclNvif::StatusDone;
            },
            2000, admission);
        // After Yes the command's check reads four identity fields of A; B answers whatever comes after them.
        bool asked = false;
        t.onBox = [&](const MsgRequest& r) {
            if (!asked && r.buttons == platform::MsgButtons::YesNo) {
                asked = true;
                checkFrom = link.LastExchange().Number;
                if (swap)
                    QVERIFY(swapcases::Give(sim, QStringLiteral("detector B after 4")));
            }
        };
        t.boxes.clear();
        click(update ? "cmdOption(0)" : "cmdOption(1)");
        QVERIFY(asked);
        QCOMPARE(clock.Stalls, 1);
        const QStringList toA = swapcases::WriteHeads(sim, u'A');
        QCOMPARE(swapcases::WriteHeads(sim, u'B'), QStringList{});
        const bool critical = std::any_of(t.boxes.begin(), t.boxes.end(),
                                          [](const MsgRequest& r) { return r.icon == platform::MsgIcon::Critical; });
        QCOMPARE(critical, swap);
        if (!swap) {
            QVERIFY2(toA.contains(update ? QStringLiteral("DW,W") : QStringLiteral("HC,W")), qPrintable(toA.join(u'|')));
            return;
        }
        QCOMPARE(toA, QStringList{});
        const QString told = t.boxes.last().text;
        QVERIFY2(Says(told, 31120), qPrintable(told));
        const QString log = t.LogLines().join(u'\n');
        QVERIFY2(log.contains(told), qPrintable(log));
        for (const int never : {31122, 31123, 31129})
            QVERIFY2(!Says(told, never) && !Says(log, never), qPrintable(log));
    }

    // A gas switched off on A's page, then A back in the cradle with its settings changed elsewhere: with the
    // same gas Update asks first (No writes nothing); with another gas on that channel it stops, naming both.
    void sensorSwitchedOffThenB_data()
    {
        QTest::addColumn<QString>("firstGas"); // B's first gas
        QTest::addColumn<bool>("yes");         // the answer to the sensor question
        QTest::addColumn<int>("told");
        QTest::newRow("B carries HC too: asked, No") << QStringLiteral("HC ") << false << 0;
        QTest::newRow("B carries HC too: asked, Yes") << QStringLiteral("HC ") << true << 5311;
        QTest::newRow("B carries CH4 there: stopped") << QStringLiteral("CH4") << true << 30801;
    }

    void sensorSwitchedOffThenB()
    {
        QFETCH(QString, firstGas);
        QFETCH(bool, yes);
        QFETCH(int, told);
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.Read());
        t.ToggleGas(0);
        QVERIFY(!t.w->Detector().GasEnabled(0));
        QVERIFY(t.SwapToB(updatecases::kOtherPointsOnly +
                          QStringList{QStringLiteral("set GJ %1   100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,"
                                                     "******************")
                                          .arg(firstGas)}));
        t.sensorAnswer = yes ? MsgResult::Yes : MsgResult::No;
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        const QStringList toB = Writes(TwoDetectors::Sent(t.d.b));
        if (told == 30801) {
            QVERIFY2(toB.isEmpty(), qPrintable(toB.join(u'|')));
            QVERIFY2(Says(t.boxes.last().text, 30801), qPrintable(t.boxes.last().text));
            QVERIFY(t.boxes.last().text.contains(QLatin1String("HC %LEL")) &&
                    t.boxes.last().text.contains(QLatin1String("CH4 %LEL")));
            return;
        }
        QVERIFY(t.boxes.size() >= 1);
        QCOMPARE(t.boxes[0].text, Text(30802, {Text(30805, {1, QStringLiteral("HC %LEL")})}));
        QCOMPARE(t.boxes[0].title, Text(30803));
        if (!yes) {
            QCOMPARE(t.boxes.size(), 1);
            QVERIFY2(toB.isEmpty(), qPrintable(toB.join(u'|')));
            return;
        }
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY2(toB.contains(QStringLiteral(
                     "GJ,W,******************,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,******************")),
                 qPrintable(toB.join(u'|')));
        QCOMPARE(toB.last(), QStringLiteral("DW,W,"));
    }

    // A master whose gases differ from the detector's: Update lists the channels it would change and asks;
    // No writes nothing, Yes writes the master.
    void masterChangesSensors_data()
    {
        QTest::addColumn<QStringList>("b");     // B's controls; empty: A stays
        QTest::addColumn<int>("gasesOff");      // the master's last gases switched off
        QTest::addColumn<QStringList>("lines"); // the question's lines
        QTest::addColumn<bool>("yes");
        const QStringList redefined = {QStringLiteral("set GJ CH4   100    1%LEL,OXY  25.0  0.1VOL%,CO    500    1ppm ,"
                                                      "******************")};
        const QStringList changes = {Text(30804, {1, QStringLiteral("CH4 %LEL"), QStringLiteral("HC %LEL")}),
                                     Text(30804, {3, QStringLiteral("CO ppm"), QStringLiteral("H2S ppm")}),
                                     Text(30806, {4, QStringLiteral("CO ppm")})};
        QTest::newRow("B's gases redefined: No") << redefined << 0 << changes << false;
        QTest::newRow("B's gases redefined: Yes") << redefined << 0 << changes << true;
        QTest::newRow("a two-gas master on a four-gas detector: No")
            << QStringList{} << 2
            << QStringList{Text(30805, {3, QStringLiteral("H2S ppm")}), Text(30805, {4, QStringLiteral("CO ppm")})}
            << false;
    }

    void masterChangesSensors()
    {
        QFETCH(QStringList, b);
        QFETCH(int, gasesOff);
        QFETCH(QStringList, lines);
        QFETCH(bool, yes);
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.Read());
        clsInstrument master = t.w->Detector();
        for (int g = clsInstrument::kGasCount - gasesOff; g < clsInstrument::kGasCount; ++g) {
            master.setGasEnabled(g, false);
            master.setWarning(g, -101.0f);
            master.setAlarm(g, -101.0f);
            master.setStel(g, -101.0f);
            master.setTwa(g, -101.0f);
            master.setAutoCalib(g, -101.0f);
        }
        const QString path = t.dir.filePath(QStringLiteral("master.seq"));
        QVERIFY(config::MasterFile::WriteSettingFile(master, path, true));
        {
            platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest&) { return path; });
            t.w->cmdImportSetting_Click();
        }
        QVERIFY(t.w->MasterImported());
        SimFixture* detector = &t.d.a;
        if (!b.isEmpty()) {
            QVERIFY(t.SwapToB(b));
            detector = &t.d.b;
        }
        const qsizetype before = Writes(TwoDetectors::Sent(*detector)).size();
        t.sensorAnswer = yes ? MsgResult::Yes : MsgResult::No;
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        const QStringList writes = Writes(TwoDetectors::Sent(*detector)).mid(before);
        QVERIFY(!t.boxes.isEmpty());
        QCOMPARE(t.boxes[0].text, Text(30802, {lines.join(u'\n')}));
        if (!yes) {
            QCOMPARE(t.boxes.size(), 1);
            QVERIFY2(writes.isEmpty(), qPrintable(writes.join(u'|')));
            // Asked again next time: the page did not take the change.
            t.boxes.clear();
            t.w->cmdOption_Click(0);
            QCOMPARE(t.boxes.value(0).text, Text(30802, {lines.join(u'\n')}));
            return;
        }
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY2(writes.contains(QStringLiteral(
                     "GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,CO    500    1ppm ")),
                 qPrintable(writes.join(u'|')));
        // The detector keeps its own identity.
        QVERIFY(writes.filter(QRegularExpression(QStringLiteral("^(IN|HN),W,"))).isEmpty());
    }

    // Compare Master compares the detector connected now: after a swap it reads B first.
    void compareMasterAfterASwap()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.Read());
        const QString path = t.dir.filePath(QStringLiteral("master.seq"));
        QVERIFY(config::MasterFile::WriteSettingFile(t.w->Detector(), path, true));
        {
            platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest&) { return path; });
            t.w->cmdImportSetting_Click();
        }
        t.w->cmdCompareMaster_Click();
        QVERIFY2(t.LogLines().endsWith(QString::fromLatin1(config::CompareMaster::kAllEqual)),
                 qPrintable(t.LogLines().join(u'\n')));

        QVERIFY(t.SwapToB(updatecases::kOtherPoints));
        const qsizetype reads = TwoDetectors::Sent(t.d.b).size();
        const qsizetype lines = t.LogLines().size();
        t.w->cmdCompareMaster_Click();
        QVERIFY2(TwoDetectors::Sent(t.d.b).size() > reads, "nothing reached B");
        const QStringList said = t.LogLines().mid(lines);
        QVERIFY2(said.contains(Text(5650) + QLatin1String(" <> MASTER")) &&
                     said.contains(Text(5651) + QLatin1String(" <> MASTER")),
                 qPrintable(said.join(u'\n')));
        QVERIFY(!said.contains(QString::fromLatin1(config::CompareMaster::kAllEqual)));
        // The page keeps the master laid over it.
        QVERIFY(t.w->MasterImported());
    }

    // A channel switched off by mistake can be switched back to the detector's own gas, table or not.
    void gasChoiceOffersTheDetectorsOwnGas()
    {
        Rig t;
        QVERIFY(t.Open(
            {QStringLiteral("set GJ HC    100    1%LEL,OXY  25.0  0.1VOL%,NH3 100.0  0.1ppm ,******************")}));
        QVERIFY(t.Read());
        QCOMPARE(t.w->Detector().GasName(2).trimmed(), QStringLiteral("NH3"));
        t.ToggleGas(2);
        QVERIFY(!t.w->Detector().GasEnabled(2));
        QStringList offered;
        t.w->setGasChoice([&](int channel, const GasTable& table) -> std::optional<int> {
            std::optional<int> own;
            for (int k = 0; k < 8; ++k) {
                const GasTableRow& row = table.Row(channel, k);
                if (!row.Enabled)
                    continue;
                offered << row.Name.trimmed();
                if (row.Name.trimmed() == QLatin1String("NH3"))
                    own = k;
            }
            return own;
        });
        t.ToggleGas(2);
        QCOMPARE(offered, (QStringList{QStringLiteral("H2S"), QStringLiteral("TOX"), QStringLiteral("NH3")}));
        const clsInstrument& d = t.w->Detector();
        QVERIFY(d.GasEnabled(2));
        QCOMPARE(d.GasName(2).trimmed(), QStringLiteral("NH3"));
        QCOMPARE(d.GasFullScale(2), 100.0f);
        QCOMPARE(d.Warning(2), 10.0f);
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY(Writes(TwoDetectors::Sent(t.d.a))
                    .contains(QStringLiteral(
                        "GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,NH3 100.0  0.1ppm ,******************")));
    }

    // A site's gas table offers CO in a second range. Chosen on A's page, Update on B counts it as a sensor
    // change to ask about, and stops at any of B's own points that range refuses.
    void rangeChangedOnAThenB_data()
    {
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<int>("told");
        QTest::newRow("B's STEL above the new full scale: stopped")
            << QStringList{QStringLiteral("set AS *****,*****,  5.0,  400")} << 30900;
        QTest::newRow("B's points suit the range: asked, then written") << QStringList{} << 5311;
    }
    void rangeChangedOnAThenB()
    {
        QFETCH(QStringList, b);
        QFETCH(int, told);
        Rig t;
        QVERIFY(t.Open());
        GasTableRow& site = t.app.GasTable.Row(3, GasTable::kAlternatives - 1);
        site = t.app.GasTable.Row(3, 0);
        site.FullScale = 300.0f;
        QVERIFY(t.Read());
        t.w->setGasChoice([](int, const GasTable& table) -> std::optional<int> {
            for (int k = 0; k < GasTable::kAlternatives; ++k) {
                if (table.Row(3, k).Enabled && table.Row(3, k).FullScale == 300.0f)
                    return k;
            }
            return std::nullopt;
        });
        t.ToggleGas(3);
        t.ToggleGas(3);
        QCOMPARE(t.w->Detector().GasFullScale(3), 300.0f);
        QVERIFY(t.SwapToB(b));
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        const QStringList toB = Writes(TwoDetectors::Sent(t.d.b));
        QVERIFY(!t.boxes.isEmpty());
        if (told != 5311) {
            QVERIFY2(toB.isEmpty(), qPrintable(toB.join(u'|')));
            QVERIFY2(Says(t.boxes.last().text, told), qPrintable(t.boxes.last().text));
            QCOMPARE(t.boxes.size(), 1);
            return;
        }
        const QString change = Text(30840, {4, QStringLiteral("CO ppm"), Text(30841, {500, 1}), Text(30841, {300, 1})});
        QCOMPARE(t.boxes[0].text, Text(30802, {change}));
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY2(toB.contains(QStringLiteral(
                     "GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,CO    300    1ppm ")),
                 qPrintable(toB.join(u'|')));
    }

    // While a write runs, another command is refused before it sends anything.
    void commandsHeldWhileWriting()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.Read());
        uclNvif& link = t.w->Link();
        bool tried = false;
        QObject::connect(&link, &uclNvif::StsTransmit, &link, [&] {
            if (tried || !link.LastFrame().contains(",W,"))
                return;
            tried = true;
            t.w->cmdDown_Click(1);
            t.w->cmdOption_Click(1);
        });
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        QVERIFY(tried);
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY(t.LogLines().contains(Text(30643)));
        const QStringList sent = TwoDetectors::Sent(t.d.a);
        QVERIFY2(sent.filter(QStringLiteral("HC,W,")).isEmpty(), qPrintable(sent.join(u'|')));
    }
};

QTEST_MAIN(tst_ConfigUpdate)
#include "tst_ConfigUpdate.moc"
