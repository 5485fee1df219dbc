// The link control's port properties: defaults, the active-transport rule and the saved properties.
#include "FakeLinkRig.h"

#include "link/uclNvif.h"

#include <QSignalSpy>
#include <QTest>

using Rig = FakeLinkRig;

// Sets port properties through the link and checks which of the rig's fake ports took them. Each
// slot builds its own FakeLinkRig, whose flag says whether IrDA can be used, so the slots don't
// depend on one another. Values are read back from rig.link and often from rig.serial too, because
// the two can differ while IrDA is active.
class tst_uclNvifProperties : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutSavedProperties()
    {
        Rig rig(false);
        QCOMPARE(rig.link->CommPort(), qint16(4));
        QVERIFY(!rig.link->DTREnable());
        QVERIFY(!rig.link->RTSEnable());
        QCOMPARE(rig.link->Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(rig.link->Handshaking(), qint16(0));
        QVERIFY(!rig.link->PortOpen());
        QCOMPARE(rig.link->status(), int(uclNvif::StatusIdle));
    }

    void unavailableIrDALeavesEverythingToTheSerialPort()
    {
        Rig rig(false);
        // Asks for IrDA, which this rig lacks, so the settings and the open below must still reach
        // the serial port.
        rig.link->setSerialComm(false);
        QVERIFY(rig.link->setSettings(QStringLiteral("921600,n,8,1")));
        rig.link->setPortOpen(true);
        QCOMPARE(rig.serial->Settings(), QStringLiteral("921600,n,8,1"));
        QVERIFY(rig.serial->IsOpen());
        QVERIFY(rig.link->PortOpen());
    }

    void commPortSetsTheSerialPortReadsTheActiveOne()
    {
        Rig rig(true);
        rig.irda->setCommPort(9);
        // The write goes to the serial port while the read follows the active one: 5 is stored, 9
        // is read, and 5 shows once serial is chosen.
        rig.link->setCommPort(5);
        QCOMPARE(rig.serial->CommPort(), qint16(5));
        QCOMPARE(rig.link->CommPort(), qint16(9));
        rig.link->setSerialComm(true);
        QCOMPARE(rig.link->CommPort(), qint16(5));
    }

    void changesAreAnnounced()
    {
        Rig rig(false);
        QSignalSpy changed(rig.link.get(), &uclNvif::PropertyChanged);
        rig.link->setDTREnable(true);
        rig.link->setRTSEnable(true);
        rig.link->setHandshaking(2);
        QVERIFY(rig.link->setSettings(QStringLiteral("921600,n,8,1")));
        // A refused text must leave neither a notice nor a changed value, so Settings is announced
        // once.
        QVERIFY(!rig.link->setSettings(QStringLiteral("fast")));
        rig.link->setCommPort(3); // no notice
        QStringList names;
        for (const QList<QVariant>& call : changed)
            names << call.first().toString();
        QCOMPARE(names, (QStringList{"DTREnable", "RTSEnable", "Handshaking", "Settings"}));
        QCOMPARE(rig.link->Settings(), QStringLiteral("921600,n,8,1"));
    }

    void savedPropertiesRoundTrip()
    {
        Rig first(false);
        first.link->ReadProperties({{"CommPort", 7}, {"DTREnable", true}, {"Settings", "19200,e,7,2"}});
        const QVariantMap saved = first.link->WriteProperties();
        // A fresh link, so its values can come only from the saved map. RTSEnable, never given to
        // the first link, must arrive as false.
        Rig second(false);
        second.link->ReadProperties(saved);
        QCOMPARE(second.link->WriteProperties(), saved);
        QCOMPARE(second.serial->CommPort(), qint16(7));
        QVERIFY(second.serial->DTREnable());
        QVERIFY(!second.serial->RTSEnable());
        QCOMPARE(second.serial->Settings(), QStringLiteral("19200,e,7,2"));
    }

    void openFailureIsSwallowedAndLogged()
    {
        Rig rig(false);
        rig.serial->SetCanOpen(false);
        rig.link->setPortOpen(true);
        QVERIFY(!rig.link->PortOpen());
        QFile log(rig.link->LogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("no such device"));
    }

    void factCalSlots()
    {
        Rig rig(false);
        rig.link->setFactCal(4, 123456);
        QCOMPARE(rig.link->FactCal(4), 123456);
        // Slot 4 is valid; 5 and -1 must throw, for reading and writing alike.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.link->FactCal(5));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.link->setFactCal(-1, 1));
    }
};

QTEST_GUILESS_MAIN(tst_uclNvifProperties)
#include "tst_uclNvifProperties.moc"
