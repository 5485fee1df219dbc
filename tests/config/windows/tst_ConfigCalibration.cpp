// The configuration program's calibration window and its progress window, offscreen, against the detector
// simulator on a pseudo-terminal, opened as the main window's Calibration opens it: what the window reads and
// shows, what Zero and Span send, and the outcome each leaves in the result box, the information log and the
// serial log.
#include "tests/link/SimFixture.h"

#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/StringTable.h"
#include "config/windows/frmCalibration.h"
#include "config/windows/frmMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

using config::ConfigContext;
using config::frmCalibration;
using config::frmMain;
using platform::MsgRequest;
using platform::MsgResult;

namespace {

QString Text(int number)
{
    return config::modMain::GetMessage(number);
}

// A connected main window on the simulator, whose link the calibration window uses.
struct Rig
{
    Rig()
        : handler([this](const MsgRequest& r) {
              boxes << r;
              return MsgResult::Ok;
          })
    {
    }

    // Connected and read as a user does first (calibration goes only to the detector read); then the
    // detector is given the controls. Sent() counts from there.
    bool Open(const QStringList& controls = {})
    {
        if (!sim.Start())
            return false;
        qputenv(modAddLib::SerialPortVariable, sim.PtyPath().toLocal8Bit());
        app.AppFolder = dir.path();
        w = std::make_unique<frmMain>(app, session);
        w->Link().setClock(&clock);
        w->Link().setTimeout(1);
        w->Link().setCompletionTimeout(3);
        w->show();
        if (!platform::WaitFor([this] { return w->Link().Connected(); }, 5000))
            return false;
        w->cmdDown_Click(1);
        if (!w->Controller().DetectorRead())
            return false;
        for (const QString& c : controls)
            if (!sim.Control(c))
                return false;
        sim.Get(QStringLiteral("VP"));
        m_read = sim.Received().size();
        return true;
    }

    // The main window's Calibration: body runs while its window is open, loaded and activated (so the
    // detector was read); then Return closes the window unless the body did. False when the window did not
    // open or the body failed.
    bool InCalibration(const std::function<void(frmCalibration&)>& body)
    {
        bool opened = false;
        // The window runs its own event loop: the body starts first thing in it, and never once this has
        // returned (the call goes with its context).
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            auto* c = w->findChild<frmCalibration*>();
            if (!c)
                return;
            opened = true;
            c->Activate();
            body(*c);
            if (c->isVisible())
                c->cmdCal_Click(2);
        });
        w->cmdOption_Click(2);
        return opened && !QTest::currentTestFailed();
    }

    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP"));
        QStringList sent = sim.Received().mid(m_read);
        sent.removeAll(QStringLiteral("RC,R,"));
        sent.removeAll(QStringLiteral("DN,R,"));
        return sent;
    }

    QString SerialLog() const
    {
        QFile file(w->Link().LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    ConfigContext app;
    config::ConfigSession session;
    SimFixture sim;
    QList<MsgRequest> boxes;
    platform::ScopedMessageBoxHandler handler;
    PacedClock clock; // before the window: its link goes first
    std::unique_ptr<frmMain> w;
    qsizetype m_read = 0; // frames the detector had received once it was read
};

void Tick(frmCalibration& c, int gas, bool on)
{
    platform::Grid& g = *c.Grid();
    if ((g.CellChecked(gas + 1, 1) == platform::GridCheck::Checked) == on)
        return;
    g.setRow(gas + 1);
    g.setCol(1);
    g.EditCell();
}

} // namespace

class tst_ConfigCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    void gasWithoutConcentrationStandsStill()
    {
        Rig t;
        QVERIFY(t.Open({QStringLiteral("set SA    50, 20.9,*****,   50")}));
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            const platform::Grid& g = *c.Grid();
            QCOMPARE(g.Rows(), 5);
            QCOMPARE(g.TextMatrix(0, 3), QStringLiteral("Current Reading"));
            QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("HC (100%LEL)"));
            QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("20.9"));
            QCOMPARE(g.CellBackColor(2, 2), QColor(192, 255, 255));
            // H2S is enabled but has no concentration.
            QVERIFY(c.CalibInstrument().GasEnabled(2));
            QVERIFY(!c.CalibAvailable()[2]);
            QCOMPARE(g.CellChecked(3, 1), platform::GridCheck::Unchecked);
            QCOMPARE(g.CellBackColor(3, 1), QColor(192, 192, 192));
            QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("-----"));
            QCOMPARE(c.CalibSelection(), (std::array<bool, 4>{true, true, false, true}));
            Tick(c, 2, true);
            QCOMPARE(g.CellChecked(3, 1), platform::GridCheck::Unchecked);
            QVERIFY(!c.CalibSelection()[2]);
            // Live readings: the unavailable gas shows none.
            t.w->Link().setRunDensty(false); // the readings below stay as they are
            t.session.SetLiveGasValues({12.0f, 20.9f, 5.5f, 3.0f});
            QCOMPARE(g.TextMatrix(2, 3), QStringLiteral("20.9"));
            QCOMPARE(g.TextMatrix(3, 3), QStringLiteral("-----"));
            QCOMPARE(g.TextMatrix(4, 3), QStringLiteral("3"));
            t.w->Link().setRunDensty(true);
            QVERIFY(t.w->Link().RunDensty());
        }));
    }

    void refusedGasInfoLeavesNothingToSpan()
    {
        Rig t;
        QVERIFY(t.Open({QStringLiteral("refuse GJ,R")}));
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            const platform::Grid& g = *c.Grid();
            for (int row = 1; row <= 4; ++row) {
                QCOMPARE(g.TextMatrix(row, 0), QStringLiteral("----(---)"));
                QCOMPARE(g.CellBackColor(row, 1), QColor(192, 192, 192));
                QCOMPARE(g.TextMatrix(row, 2), QStringLiteral("-----"));
            }
            c.cmdCal_Click(1);
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].text, Text(5345));
            QCOMPARE(t.boxes[0].title, Text(5346));
            QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Critical);
            QVERIFY(!t.Sent().contains(QStringLiteral("S1,W,0000")));
            // Zero still runs, for every gas.
            c.cmdCal_Click(0);
            QVERIFY(t.Sent().contains(QStringLiteral("SZ,W,1111")));
        }));
        QCOMPARE(t.session.Operation(), OperationState::Idle);
    }

    void zeroCalibratesAllFour()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            Tick(c, 0, false);
            Tick(c, 2, false);
            c.cmdCal_Click(0);
            QVERIFY(t.Sent().contains(QStringLiteral("SZ,W,1111")));
            QVERIFY(c.CalibResultReady());
            // Only the gases selected for span are listed.
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].title, Text(5355));
            QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Information);
            QCOMPARE(t.boxes[0].text, QStringLiteral("OXY  Adjustment Complete.\r\nCO   Adjustment Complete.\r\n"));
            QVERIFY(t.w->Link().RunDensty());
        }));
    }

    void spanSendsTheSelection()
    {
        Rig t;
        QVERIFY(t.Open({QStringLiteral("result S1 0100")}));
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            Tick(c, 0, false);
            Tick(c, 2, false);
            QCOMPARE(c.CalibSelection(), (std::array<bool, 4>{false, true, false, true}));
            t.w->Link().setRunDensty(false); // the readings below stay as they are
            t.session.SetLiveGasValues({1.0f, 20.4f, 2.0f, 48.0f});
            c.cmdCal_Click(1);
            const QStringList sent = t.Sent();
            QVERIFY(sent.contains(QStringLiteral("S1,W,0101")));
            // The newest calibration record follows the span.
            QVERIFY(sent.indexOf(QStringLiteral("SO,R,")) > sent.indexOf(QStringLiteral("S1,W,0101")));
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].text, QStringLiteral("OXY(20.4) Failed\r\nCO   Adjustment Complete.\r\n"));
            QVERIFY(t.SerialLog().contains(QStringLiteral("---Calibration Upload Started---")));
            QVERIFY(t.w->Link().RunDensty());
        }));
    }

    void refusedZeroIsAFailure()
    {
        Rig t;
        QVERIFY(t.Open({QStringLiteral("refuse SZ,W")}));
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            c.cmdCal_Click(0);
            QVERIFY(!c.CalibResultReady());
            // No verdict per gas: a box with the reason, which the log has too.
            const QString why = config::modMain::GetMessage(
                30834, {config::modMain::GetMessage(30817, {Text(30824), QStringLiteral("SZ,W")}), Text(30831)});
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].text, why);
            QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Critical);
            QVERIFY(t.w->InfoLogText().contains(why));
            QCOMPARE(t.SerialLog().count(QStringLiteral("---Calibration Upload Failed---")), 1);
            QVERIFY(t.w->InfoLogText().contains(Text(5413)));
            QVERIFY(t.w->findChild<QTextEdit*>()->toHtml().contains(QStringLiteral("#ff0000")));
            QVERIFY(t.w->Link().RunDensty());
        }));
    }

    void zeroThatNeverCompletesEnds()
    {
        Rig t;
        // The detector stays busy far longer than the link waits.
        QVERIFY(t.Open({QStringLiteral("busy SZ 1000")}));
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            c.cmdCal_Click(0);
            QVERIFY(!c.CalibResultReady());
            QVERIFY(t.boxes.isEmpty());
            QVERIFY(t.w->InfoLogText().contains(Text(5413)));
            // One end line, as for a zero refused at its start.
            QCOMPARE(t.SerialLog().count(QStringLiteral("---Calibration Upload Failed---")), 1);
            QVERIFY(t.w->Link().RunDensty());
        }));
    }

    void returnStopsThePollAndReopeningReadsAgain()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            Tick(c, 1, false);
            c.cmdCal_Click(2);
            QVERIFY(!c.isVisible());
        }));
        QVERIFY(!t.w->Link().RunDensty());
        QVERIFY(t.InCalibration([&](frmCalibration& again) {
            QCOMPARE(t.Sent().count(QStringLiteral("GJ,R,")), 2);
            QCOMPARE(t.Sent().count(QStringLiteral("SA,R,")), 2);
            QCOMPARE(again.CalibSelection(), (std::array<bool, 4>{true, true, true, true}));
            again.cmdCal_Click(2);
        }));
    }

    // The window hears the readings from the session it was made with, whatever it is called; readings after
    // it is gone reach nothing.
    void readingsComeThroughTheSession()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.InCalibration([&](frmCalibration& c) {
            t.w->Link().setRunDensty(false); // only the readings below
            c.setObjectName(QStringLiteral("another name"));
            t.session.SetLiveGasValues({3.0f, 20.5f, 1.0f, 12.0f});
            QCOMPARE(c.Grid()->TextMatrix(2, 3), QStringLiteral("20.5"));
            QCOMPARE(c.Grid()->TextMatrix(4, 3), QStringLiteral("12"));
        }));
        // The sanitizers catch a window that is gone and still listens.
        t.session.SetLiveGasValues({3.0f, 20.4f, 1.0f, 12.0f});
    }

    void mainWindowOpensTheWindowAndPassesReadings()
    {
        Rig t;
        QVERIFY(t.Open());
        t.w->cmdDown_Click(1);
        auto* button = t.w->findChild<QPushButton*>(QStringLiteral("cmdOption(2)"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QString reading;
        QTimer::singleShot(0, this, [&] {
            auto* c = qobject_cast<frmCalibration*>(QApplication::activeModalWidget());
            if (!c)
                return;
            c->Activate();
            // The poll's next reading reaches the window through the main window.
            platform::WaitFor([&] { return c->Grid()->TextMatrix(2, 3) == QStringLiteral("20.9"); }, 5000);
            reading = c->Grid()->TextMatrix(2, 3);
            c->cmdCal_Click(2);
        });
        button->click();
        QCOMPARE(reading, QStringLiteral("20.9"));
        QVERIFY(!t.w->Link().RunDensty());
    }
};

QTEST_MAIN(tst_ConfigCalibration)
#include "tst_ConfigCalibration.moc"
