// Link port choice: the one USB-serial converter at its line settings, else the IrDA socket; the port is
// opened in both cases.
#include "link/modLinkFrame.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "platform/StringTable.h"

#include "FakeLinkRig.h"
#include "FakeTransport.h"

#include <QTest>

using modAddLib::UsbPortRecord;
Q_DECLARE_METATYPE(UsbPortRecord)

class tst_modLinkPort : public QObject
{
    Q_OBJECT

private slots:
    // choice() compares the box with its English wording, so the language is set before the first
    // test runs.
    void initTestCase() { platform::SetLanguage(platform::Language::English); }
    void choice_data();
    void choice();
    void converterPluggedInLater();
};

namespace {

// The ids are those of the converter; only the path varies, so two such records differ in nothing
// but their device.
UsbPortRecord Converter(const QString& path)
{
    return {0x10C4, 0xEA60, true, path};
}

} // namespace

void tst_modLinkPort::choice_data()
{
    QTest::addColumn<QList<UsbPortRecord>>("ports");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<int>("boxes");

    QTest::newRow("one converter") << QList<UsbPortRecord>{Converter(QStringLiteral("/dev/ttyUSB7"))} << true << 0;
    QTest::newRow("two converters")
        << QList<UsbPortRecord>{Converter(QStringLiteral("/dev/ttyUSB7")), Converter(QStringLiteral("/dev/ttyUSB8"))}
        << false << 1;
    QTest::newRow("none") << QList<UsbPortRecord>{} << false << 0;
    QTest::newRow("another device only")
        << QList<UsbPortRecord>{{0x0403, 0x6001, true, QStringLiteral("/dev/ttyUSB9")}} << false << 0;
}

void tst_modLinkPort::choice()
{
    QFETCH(QList<UsbPortRecord>, ports);
    QFETCH(bool, usb);
    QFETCH(int, boxes);

    // The link takes ownership of both transports, serial first and IrDA second. The raw pointers
    // are only for looking at them while the link lives.
    auto* serial = new FakeTransport;
    auto* irda = new FakeTransport;
    uclNvif link{uclNvifTestKey(), std::unique_ptr<clsTransport>(serial), std::unique_ptr<clsTransport>(irda)};
    QStringList shown;
    const bool chosen = modLinkPort::OpenLinkPort(link, ports, [&shown](const QString& text, const QString& title) {
        // Text and title are joined into one entry, so the size of the list is the number of
        // boxes.
        shown << text + QStringLiteral(" / ") + title;
    });

    QCOMPARE(chosen, usb);
    QCOMPARE(shown.size(), boxes);
    if (boxes)
        QCOMPARE(shown.front(), QStringLiteral("More than one USB Serial Converter is connected / module finder error"));
    QCOMPARE(link.SerialComm(), usb);
    if (usb) {
        // ComNumber gives the same number for the same path, so the port can be checked without
        // fixing a number.
        QCOMPARE(serial->CommPort(), modAddLib::ComNumber(QStringLiteral("/dev/ttyUSB7")));
        QCOMPARE(serial->Settings(), QStringLiteral("921600,n,8,1"));
        QVERIFY(serial->RTSEnable());
        QVERIFY(serial->DTREnable());
        QCOMPARE(serial->Handshaking(), qint16(2));
        QVERIFY(serial->IsOpen());
        QVERIFY(!irda->IsOpen());
    } else {
        // Finding two converters ends like finding none: the IrDA transport is opened, and the box
        // is the only difference.
        QVERIFY(irda->IsOpen());
        QVERIFY(!serial->IsOpen());
    }
}

void tst_modLinkPort::converterPluggedInLater()
{
    // No IrDA socket on this machine: without a converter the serial port stays closed.
    FakeLinkRig rig;
    rig.link->setRetry(3);
    // With opening refused, PortOpen() stays false after the first choice, and the ticks below
    // start from a link without a port.
    rig.serial->SetCanOpen(false);
    QList<UsbPortRecord> ports;
    int boxes = 0;
    // A lister is passed in place of a fixed list. The link asks it again as it ticks, and because
    // it reads ports by reference, assigning to ports below acts as plugging devices in or out.
    const bool chosen = modLinkPort::OpenLinkPort(
        *rig.link, modLinkPort::PortLister([&ports] { return ports; }), [&boxes](const QString&, const QString&) {
            ++boxes;
        });
    QVERIFY(!chosen);
    QVERIFY(!rig.link->PortOpen());

    // Two converters at a look: no box, nothing chosen.
    ports = {Converter(QStringLiteral("/dev/ttyUSB3")), Converter(QStringLiteral("/dev/ttyUSB4"))};
    // Ten ticks of the link's 100 ms timer make a second, time enough for a look at the ports.
    for (int tick = 0; tick < 10; ++tick)
        rig.Tick();
    QVERIFY(!rig.link->SerialComm());
    QCOMPARE(boxes, 0);

    // One converter: within a second it is chosen at its line settings, opened, and the link connects.
    ports = {Converter(QStringLiteral("/dev/ttyUSB4"))};
    // The fake must accept opening before the ticks run, or the converter would be found but its
    // port would stay closed.
    rig.serial->SetCanOpen(true);
    // Ticking stops as soon as the port is open, so the checks below see the link right after
    // opening: connecting, with its first frame written.
    for (int tick = 0; tick < 10 && !rig.serial->IsOpen(); ++tick)
        rig.Tick();
    QVERIFY(rig.serial->IsOpen());
    QVERIFY(rig.link->SerialComm());
    QCOMPARE(rig.serial->CommPort(), modAddLib::ComNumber(QStringLiteral("/dev/ttyUSB4")));
    // The link and the transport must agree on the port number, since the choice was made during a
    // tick and not by a call from here.
    QCOMPARE(rig.link->UsbComPort(), rig.serial->CommPort());
    QCOMPARE(rig.serial->Settings(), QStringLiteral("921600,n,8,1"));
    QVERIFY(rig.serial->RTSEnable() && rig.serial->DTREnable());
    QCOMPARE(rig.serial->Handshaking(), qint16(2));
    QCOMPARE(rig.link->LinkMode(), int(uclNvif::ModeConnecting));
    // The whole list is compared, which also shows that nothing was written while the port was
    // closed.
    QCOMPARE(rig.serial->Written, QByteArrayList{modLinkFrame::BuildFrame("RC,R,", modLinkFrame::EOT)});
    QCOMPARE(boxes, 0);
}

QTEST_GUILESS_MAIN(tst_modLinkPort)
#include "tst_modLinkPort.moc"
