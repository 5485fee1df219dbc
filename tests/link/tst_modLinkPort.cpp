// Link port choice: the one USB-serial converter at its line settings, else the IrDA socket; the port is
// opened in both cases.
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "platform/StringTable.h"

#include "FakeTransport.h"

#include <QTest>

using modAddLib::UsbPortRecord;
Q_DECLARE_METATYPE(UsbPortRecord)

class tst_modLinkPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }
    void choice_data();
    void choice();
};

namespace {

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

    auto* serial = new FakeTransport;
    auto* irda = new FakeTransport;
    uclNvif link{std::unique_ptr<clsTransport>(serial), std::unique_ptr<clsTransport>(irda)};
    modAddLib::SetUsbSettings();
    QStringList shown;
    const bool chosen = modLinkPort::OpenLinkPort(link, ports, [&shown](const QString& text, const QString& title) {
        shown << text + QStringLiteral(" / ") + title;
    });

    QCOMPARE(chosen, usb);
    QCOMPARE(shown.size(), boxes);
    if (boxes)
        QCOMPARE(shown.front(), QStringLiteral("More than one USB Serial Converter is connected / module finder error"));
    QCOMPARE(link.SerialComm(), usb);
    if (usb) {
        QCOMPARE(serial->CommPort(), modAddLib::ComNumber(QStringLiteral("/dev/ttyUSB7")));
        QCOMPARE(serial->Settings(), QStringLiteral("921600,n,8,1"));
        QVERIFY(serial->RTSEnable());
        QVERIFY(serial->DTREnable());
        QCOMPARE(serial->Handshaking(), qint16(2));
        QVERIFY(serial->IsOpen());
        QVERIFY(!irda->IsOpen());
    } else {
        QVERIFY(irda->IsOpen());
        QVERIFY(!serial->IsOpen());
    }
}

QTEST_GUILESS_MAIN(tst_modLinkPort)
#include "tst_modLinkPort.moc"
