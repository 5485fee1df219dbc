// The logger's detector model on a link that is not connected to anything: which read the instrument rests
// on as reads end, what a read made aside leaves, and the locked gases.
#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/pagelogic/LoggerDetector.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The link enters command mode again: a new connection, the detector met may be another one.
void Reconnect(uclNvif& link)
{
    link.setLinkMode(uclNvif::ModeConnecting);
    link.setLinkMode(uclNvif::ModeCommand);
}

} // namespace

class tst_LoggerDetector : public QObject
{
    Q_OBJECT

private slots:
    // A whole read stands for the detector until the link meets another; one taken in an earlier connection
    // (whether a read stands at all is DetectorCheck's), and one that failed, stand for none. Each change is
    // told once.
    void readStandsInItsConnection()
    {
        uclNvif link;
        Reconnect(link);
        AppContext app;
        LoggerDetector d(link, app.GasLocked);
        QSignalSpy changed(&d, &LoggerDetector::Changed);

        d.ReadWhole(link.ConnectionId());
        QVERIFY(d.DetectorRead());
        QCOMPARE(d.Source().ReadConnection(), std::optional<quint64>(link.ConnectionId()));
        Reconnect(link);
        QVERIFY(!d.DetectorRead());

        const quint64 started = link.ConnectionId();
        Reconnect(link);
        d.ReadWhole(started);
        QVERIFY(!d.DetectorRead());

        d.ReadWhole(link.ConnectionId());
        d.ReadFailed();
        QVERIFY(!d.DetectorRead() && !d.Source().HasSettings());
        QCOMPARE(changed.count(), 4);
    }

    // A read made aside gives its values to the caller and leaves the instrument, what the user typed on it
    // and the read it rests on as they were.
    void readAsideLeavesThePage()
    {
        uclNvif link;
        Reconnect(link);
        AppContext app;
        LoggerDetector d(link, app.GasLocked);
        d.Current().setSerialNo(QStringLiteral("PAGE"));
        d.ReadWhole(link.ConnectionId());
        d.Current().setUserID(QStringLiteral("TYPED"));

        clsInstrument fresh;
        QSignalSpy changed(&d, &LoggerDetector::Changed);
        const bool read = d.ReadAside(fresh, [&] {
            d.Current().setSerialNo(QStringLiteral("FRESH"));
            d.Current().setUserID(QStringLiteral("DETECTOR"));
            d.ReadFailed();
            return true;
        });
        QVERIFY(read);
        QCOMPARE(fresh.SerialNo(), QStringLiteral("FRESH"));
        QCOMPARE(d.Current().SerialNo(), QStringLiteral("PAGE"));
        QCOMPARE(d.Current().UserID(), QStringLiteral("TYPED"));
        QVERIFY(d.DetectorRead());
        QCOMPARE(d.Source().Carry(d.Current()).Edited.size(), size_t(1));
        QCOMPARE(changed.count(), 2);
    }

    // A read switches on every gas the settings lock, whatever the detector said; the others stay as read.
    void readSwitchesLockedGasesOn()
    {
        uclNvif link;
        Reconnect(link);
        AppContext app;
        app.GasLocked = {true, false, true, false, false};
        LoggerDetector d(link, app.GasLocked);
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            d.Current().setGasEnabled(g, g == 3);
        d.ReadWhole(link.ConnectionId());
        QCOMPARE((std::array<bool, 4>{d.Current().GasEnabled(0), d.Current().GasEnabled(1), d.Current().GasEnabled(2),
                                      d.Current().GasEnabled(3)}),
                 (std::array<bool, 4>{true, false, true, true}));
    }

    // A detector switched off leaves nothing read standing and nothing to send, told once like a read.
    void powerOffIsTold()
    {
        uclNvif link;
        Reconnect(link);
        AppContext app;
        LoggerDetector d(link, app.GasLocked);
        d.Current().setCommFlags(-1);
        d.ReadWhole(link.ConnectionId());
        QSignalSpy changed(&d, &LoggerDetector::Changed);
        d.PoweredOff();
        QVERIFY(!d.DetectorRead() && !d.Source().HasSettings());
        QCOMPARE(d.Current().CommFlags(), qint16(0));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(tst_LoggerDetector)
#include "tst_LoggerDetector.moc"
