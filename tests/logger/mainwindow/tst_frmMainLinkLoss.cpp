// The main window's link port going away and coming back: the simulator's end of the pseudo-terminal
// closes, and a simulator starts again behind the same device name; a port that appears only after the
// start; the window's commands and Instruments page when the port goes in the middle of a download.
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/LampShape.h"
#include "tests/logger/logs/DownloadImage.h"
#include "tests/logger/logs/SerialLogLines.h"
#include "tests/TimerTicks.h"

#include "InfoLogLines.h"
#include "SimWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using dumpimage::DownloadImage;

namespace {

const QColor kLampOn(0, 255, 0);
const QColor kLampOff(160, 160, 160);

QList<bool> DownEnabled(const SimWindow& w)
{
    QList<bool> out;
    for (QPushButton* b : DownButtons(*w.window))
        out << b->isEnabled();
    return out;
}

// A window connected to the simulator through a device link of its own.
bool StartConnected(SimWindow& w)
{
    w.portLink = w.dir.filePath(QStringLiteral("ttyNivora"));
    return w.Start(DownloadImage{}.Build()) && w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000);
}

} // namespace

class tst_frmMainLinkLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void lostPortIsLoggedOnceAndClosed()
    {
        SimWindow w;
        QVERIFY(StartConnected(w));
        uclNvif& link = w.window->uclOstrel();

        w.StopSimulator();
        QVERIFY(w.Until([&] { return !link.PortOpen(); }, 5000));
        // Nothing more is read from the port: ten of the link's ticks later (a look for the device among
        // them) the log still holds the one line.
        QVERIFY(WaitTicks(link.TickTimer(), 10));
        QCOMPARE(SerialLines(w.SerialLog(), {30400, 30401, 5548}), QStringList{QStringLiteral("30400")});
        QVERIFY(!link.PortOpen());
        QVERIFY(!link.Connected());
        QCOMPARE(StatusLamp(*w.window, 0)->FillColor(), kLampOff);
        QCOMPARE(StatusLamp(*w.window, 1)->FillColor(), kLampOff);
        QCOMPARE(DownEnabled(w), QList<bool>(6, false));
    }

    void detectorBackAfterTheAttemptsGaveUp()
    {
        SimWindow w;
        QVERIFY(StartConnected(w));
        uclNvif& link = w.window->uclOstrel();

        // Read, then switched off: the window restarts and opens the port again, but no detector answers.
        w.window->Downloads().cmdDown_Click(1);
        w.window->Downloads().cmdDown_Click(4);
        QVERIFY(w.Until([&] { return InfoLines(w.window->rtbLog).contains(Line(5405, kInfoDarkBlue)); }, 15000));
        QVERIFY(!link.Connected());
        QCOMPARE(DownEnabled(w), QList<bool>(6, false));
        QCOMPARE(StatusLamp(*w.window, 0)->FillColor(), kLampOn);

        // The far end goes away, then a detector is back behind the same device.
        w.StopSimulator();
        QVERIFY(w.Until([&] { return !link.PortOpen(); }, 5000));
        QCOMPARE(StatusLamp(*w.window, 0)->FillColor(), kLampOff);
        w.serial->PowerOn();
        QVERIFY(w.StartSimulator());
        QVERIFY(w.Until([&] { return link.Connected() && DownButton(*w.window, 0)->isEnabled(); }, 10000));
        QCOMPARE(StatusLamp(*w.window, 0)->FillColor(), kLampOn);
        QCOMPARE(StatusLamp(*w.window, 1)->FillColor(), kLampOn);
        QCOMPARE(SerialLines(w.SerialLog(), {30400, 30401}),
                 (QStringList{QStringLiteral("30400"), QStringLiteral("30401")}));
    }

    void portAppearingAfterTheStartIsOpenedAndConnected()
    {
        SimWindow w;
        w.portLink = w.dir.filePath(QStringLiteral("ttyNivora"));
        w.portLater = true;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        uclNvif& link = w.window->uclOstrel();
        const frmMain& window = *w.window;
        QVERIFY(!link.PortOpen());
        QCOMPARE(StatusLamp(window, 0)->FillColor(), kLampOff);
        QCOMPARE(StatusLabel(window, 0)->text(), modMain::GetMessage(30203));

        // Three seconds of the link's ticks without the device: nothing in the serial log.
        const QString quiet = w.SerialLog();
        QVERIFY(w.Until([&] { return link.LinkTicks() >= 30; }, 15000));
        QCOMPARE(w.SerialLog(), quiet);
        QVERIFY(!link.PortOpen());

        // The device appears: opened, one line, the connect sequence, the commands.
        QVERIFY(w.LinkPort());
        QVERIFY(w.Until([&] { return link.Connected() && DownButton(window, 0)->isEnabled(); }, 10000));
        QCOMPARE(StatusLamp(window, 0)->FillColor(), kLampOn);
        QCOMPARE(StatusLamp(window, 1)->FillColor(), kLampOn);
        QCOMPARE(StatusLabel(window, 0)->text(), modMain::GetMessage(5022));
        QCOMPARE(SerialLines(w.SerialLog(), {30402, 30401, 5512}),
                 (QStringList{QStringLiteral("30402"), QStringLiteral("5512")}));
    }

    void portLostDuringCompleteDownload()
    {
        SimWindow w;
        QVERIFY(StartConnected(w));
        uclNvif& link = w.window->uclOstrel();
        QGroupBox* instruments = w.window->fraMenu[frmMain::PageInstruments];
        // The port goes as the first block of the memory image is asked for, the detector already read.
        QString titleWhileReading;
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (!command.startsWith("EP,R") || !titleWhileReading.isEmpty())
                return;
            titleWhileReading = instruments->title();
            QTimer::singleShot(0, [&w] { w.StopSimulator(); });
        };
        w.window->Downloads().cmdDown_Click(0);
        QCOMPARE(titleWhileReading, modMain::GetMessage(5059));

        QVERIFY(!link.PortOpen());
        QVERIFY(!link.Connected());
        QCOMPARE(instruments->title(), modMain::GetMessage(5057));
        QCOMPARE(DownEnabled(w), QList<bool>(6, false));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!w.window->Options().cmdOption[size_t(i)]->isEnabled());
        QCOMPARE(StatusLamp(*w.window, 0)->FillColor(), kLampOff);
        QCOMPARE(StatusLamp(*w.window, 1)->FillColor(), kLampOff);
        QCOMPARE(StatusLabel(*w.window, 0)->text(), modMain::GetMessage(30203));
        QVERIFY(StatusLabel(*w.window, 5)->text().isEmpty());
    }

    // Detector A read and one cell typed on the Option page, the port lost, detector B with other settings
    // behind the same device: nothing of A is shown for B, and Update reads B first, finds it is not the
    // detector the page stands for, and sends it nothing; the user is told.
    void anotherDetectorGetsNothingTypedForA()
    {
        // Oxygen alarms falling and its calibration gas lies below its warning point: Update takes both.
        const QStringList valid = {QStringLiteral("set AT 1"), QStringLiteral("set SA    50, 18.0, 25.0,   50")};
        SimWindow w;
        w.portLink = w.dir.filePath(QStringLiteral("ttyNivora"));
        QVERIFY(w.Start(DownloadImage{}.Build(), valid));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        uclNvif& link = w.window->uclOstrel();
        QGroupBox* instruments = w.window->fraMenu[frmMain::PageInstruments];
        OptionPage& options = w.window->Options();
        w.window->Downloads().cmdDown_Click(1);
        QVERIFY(w.window->Detector().DetectorRead());
        QCOMPARE(instruments->title(), modMain::GetMessage(5059));
        w.window->cmdInst_Click(4);
        QCOMPARE(options.txtOption[0]->text(), QStringLiteral("NV2403150001"));
        platform::Grid* grid = options.vfgOption;
        grid->setRow(4); // H2S
        grid->setCol(1); // warning
        QVERIFY(grid->EditCell());
        grid->setEditText(QStringLiteral("12.5"));
        QVERIFY(grid->FinishEditing());

        w.StopSimulator();
        QVERIFY(w.Until([&] { return !link.Connected(); }, 5000));
        QVERIFY(w.StartSimulator({valid.first(), valid.last(),
                                  QStringLiteral("set GJ CH4   100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,******************"),
                                  QStringLiteral("set A1    20, 19.0, 15.0,*****"),
                                  QStringLiteral("set A2    60, 18.5, 20.0,*****"), QStringLiteral("set IN NV9999000002"),
                                  QStringLiteral("set XZ USER-B")}));
        QVERIFY(w.Until([&] { return link.Connected() && DownButton(*w.window, 0)->isEnabled(); }, 10000));
        // Connected, but not read: no identity, no points, no detector clock.
        QVERIFY(!w.window->Detector().DetectorRead());
        QCOMPARE(instruments->title(), modMain::GetMessage(5057));
        QVERIFY(options.txtOption[0]->text().isEmpty());
        QCOMPARE(grid->TextMatrix(4, 1), QStringLiteral("-----"));
        QVERIFY(WaitTicks(w.window->tmrInter, 2));
        QVERIFY(options.lblOption[6]->text().isEmpty());
        grid->setRow(4);
        grid->setCol(2);
        QVERIFY(!grid->EditCell());

        w.boxes.clear();
        options.cmdOption_Click(0);
        QVERIFY(!w.boxes.isEmpty());
        const QString told = w.boxes.last().text;
        QVERIFY2(told.startsWith(modMain::GetMessage(31120, {modMain::GetMessage(5310)}).section(u',', 0, 0)),
                 qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("NV9999000002")) && told.contains(QLatin1String("NV2403150001")),
                 qPrintable(told));
        w.sim.Get(QStringLiteral("VP"));
        const QStringList received = w.sim.Received();
        // B was read, and nothing written to it.
        QVERIFY(received.indexOf(QRegularExpression(QStringLiteral("^..,R,"))) >= 0);
        QCOMPARE(received.filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
        QCOMPARE(w.sim.Get(QStringLiteral("A1")), QStringLiteral("   20, 19.0, 15.0,*****"));
        // The page still stands for A, not read in this connection: nothing of it shows for B.
        QVERIFY(!w.window->Detector().DetectorRead());
        QVERIFY(options.txtOption[0]->text().isEmpty());
    }
};

QTEST_MAIN(tst_frmMainLinkLoss)
#include "tst_frmMainLinkLoss.moc"
