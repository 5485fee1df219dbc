// The main window's link port going away and coming back: the simulator's end of the pseudo-terminal
// closes, and a simulator starts again behind the same device name.
#include "platform/StringTable.h"
#include "platform/widgets/LampShape.h"
#include "tests/logger/logs/DownloadImage.h"
#include "tests/logger/logs/SerialLogLines.h"

#include "InfoLogLines.h"
#include "SimWindow.h"

#include <QApplication>
#include <QPushButton>

using dumpimage::DownloadImage;

namespace {

const QColor kLampOn(0, 255, 0);
const QColor kLampOff(160, 160, 160);

QList<bool> DownEnabled(const SimWindow& w)
{
    QList<bool> out;
    for (QPushButton* b : w.window->Download().cmdDown)
        out << b->isEnabled();
    return out;
}

// A window connected to the simulator through a device link of its own.
bool StartConnected(SimWindow& w)
{
    w.portLink = w.dir.filePath(QStringLiteral("ttyNivora"));
    return w.Start(DownloadImage{}.Build()) && w.Until([&] { return w.window->Download().cmdDown[0]->isEnabled(); }, 10000);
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
        // Nothing more is read from the port: a second later the log still holds the one line.
        QTest::qWait(1000);
        QCOMPARE(SerialLines(w.SerialLog(), {30400, 30401, 5548}), QStringList{QStringLiteral("30400")});
        QVERIFY(!link.PortOpen());
        QVERIFY(!link.Connected());
        QCOMPARE(w.window->Download().shpStatus[0]->FillColor(), kLampOff);
        QCOMPARE(w.window->Download().shpStatus[1]->FillColor(), kLampOff);
        QCOMPARE(DownEnabled(w), QList<bool>(6, false));
    }

    void detectorBackAfterTheAttemptsGaveUp()
    {
        SimWindow w;
        QVERIFY(StartConnected(w));
        uclNvif& link = w.window->uclOstrel();

        // Switched off: the window restarts and opens the port again, but no detector answers.
        w.window->cmdDown_Click(4);
        QVERIFY(w.Until([&] { return InfoLines(w.window->rtbLog).contains(Line(5405, kInfoDarkBlue)); }, 15000));
        QVERIFY(!link.Connected());
        QCOMPARE(DownEnabled(w), QList<bool>(6, false));
        QCOMPARE(w.window->Download().shpStatus[0]->FillColor(), kLampOn);

        // The far end goes away, then a detector is back behind the same device.
        w.StopSimulator();
        QVERIFY(w.Until([&] { return !link.PortOpen(); }, 5000));
        QCOMPARE(w.window->Download().shpStatus[0]->FillColor(), kLampOff);
        w.serial->PowerOn();
        QVERIFY(w.StartSimulator());
        QVERIFY(w.Until([&] { return link.Connected() && w.window->Download().cmdDown[0]->isEnabled(); }, 10000));
        QCOMPARE(w.window->Download().shpStatus[0]->FillColor(), kLampOn);
        QCOMPARE(w.window->Download().shpStatus[1]->FillColor(), kLampOn);
        QCOMPARE(SerialLines(w.SerialLog(), {30400, 30401}),
                 (QStringList{QStringLiteral("30400"), QStringLiteral("30401")}));
    }
};

QTEST_MAIN(tst_frmMainLinkLoss)
#include "tst_frmMainLinkLoss.moc"
