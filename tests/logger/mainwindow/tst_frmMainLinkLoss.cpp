// The main window's link port going away and coming back: the simulator's end of the pseudo-terminal
// closes, and a simulator starts again behind the same device name; a port that appears only after the
// start; the window's commands and Instruments page when the port goes in the middle of a download.
#include "platform/StringTable.h"
#include "platform/widgets/LampShape.h"
#include "tests/logger/logs/DownloadImage.h"
#include "tests/logger/logs/SerialLogLines.h"
#include "tests/TimerTicks.h"

#include "InfoLogLines.h"
#include "SimWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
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

        // Switched off: the window restarts and opens the port again, but no detector answers.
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
};

QTEST_MAIN(tst_frmMainLinkLoss)
#include "tst_frmMainLinkLoss.moc"
