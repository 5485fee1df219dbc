// Finding the USB-serial converter and the COM numbers that stand for device paths.
#include "link/modAddLib.h"

#include "messages/Messages.h"

#include <QTest>

using modAddLib::UsbPortRecord;

namespace {
// Both ids are hexadecimal and match the 0x10C4 and 0xEA60 of the converter records below.
constexpr char kIdentifier[] = "VID_10C4&PID_EA60";
}

class tst_modAddLib : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this before each test function and each data row. A value left by
    // environmentNamesTheConverter, or set in the shell that starts the test, could otherwise
    // supply the port instead of the records passed in.
    void init() { qunsetenv(modAddLib::SerialPortVariable); }

    void findUsbPort_data()
    {
        QTest::addColumn<QList<UsbPortRecord>>("ports");
        QTest::addColumn<QString>("found"); // device path of the one converter, empty for none
        QTest::addColumn<int>("boxes");
        const UsbPortRecord converter{0x10C4, 0xEA60, true, QStringLiteral("/dev/ttyUSB3")};
        const UsbPortRecord other{0x0403, 0x6001, true, QStringLiteral("/dev/ttyUSB0")};
        const UsbPortRecord builtIn{0, 0, false, QStringLiteral("/dev/ttyS0")};
        QTest::newRow("none") << QList<UsbPortRecord>{other, builtIn} << QString() << 0;
        QTest::newRow("one among others")
            << QList<UsbPortRecord>{other, converter, builtIn} << QStringLiteral("/dev/ttyUSB3") << 0;
        QTest::newRow("two converters") << QList<UsbPortRecord>{converter,
                                                                {0x10C4, 0xEA60, true, QStringLiteral("/dev/ttyUSB4")}}
                                        << QString() << 1;
    }
    void findUsbPort()
    {
        QFETCH(QList<UsbPortRecord>, ports);
        QFETCH(QString, found);
        QFETCH(int, boxes);
        QStringList shown;
        // The result has two levels: an empty optional for an identifier that can't be read, and 0
        // for a search that did not end at exactly one converter, whether it met none or two.
        const std::optional<qint16> port =
            modAddLib::FindUsbPort(QString::fromLatin1(kIdentifier), ports,
                                   [&](const QString& text, const QString& title) { shown << text << title; });
        QVERIFY(port);
        QCOMPARE(*port, found.isEmpty() ? qint16(0) : modAddLib::ComNumber(found));
        QCOMPARE(modAddLib::ComDevicePath(*port), found);
        // A box adds its text and its title to the list, so one box makes two entries.
        QCOMPARE(shown.size(), boxes * 2);
        if (boxes > 0)
            QCOMPARE(shown, (QStringList{modMain::GetMessage(20014), modMain::GetMessage(20015)}));
    }

    void malformedIdentifierKeepsThePort()
    {
        const QList<UsbPortRecord> one{{0x10C4, 0xEA60, true, QStringLiteral("/dev/ttyUSB7")}};
        const std::optional<qint16> before = modAddLib::FindUsbPort(QString::fromLatin1(kIdentifier), one, {});
        QVERIFY(before && *before > 0);
        // The empty optional differs from 0, so a caller can keep the port it has instead of
        // taking this for "no converter".
        QVERIFY(!modAddLib::FindUsbPort(QStringLiteral("USB\\10C4"), one, {}));
    }

    void environmentNamesTheConverter()
    {
        qputenv(modAddLib::SerialPortVariable, "/dev/pts/42");
        const std::optional<qint16> port = modAddLib::FindUsbPort(QString::fromLatin1(kIdentifier), {});
        QVERIFY(port);
        QCOMPARE(modAddLib::ComDevicePath(*port), QStringLiteral("/dev/pts/42"));
    }

    void comNumbers()
    {
        // The number itself is not fixed here, only that it is positive, stays the same for a
        // path, differs between paths and leads back to its path.
        const qint16 n = modAddLib::ComNumber(QStringLiteral("/dev/ttyACM9"));
        QVERIFY(n > 0);
        QCOMPARE(modAddLib::ComNumber(QStringLiteral("/dev/ttyACM9")), n);
        QVERIFY(modAddLib::ComNumber(QStringLiteral("/dev/ttyACM8")) != n);
        QCOMPARE(modAddLib::ComDevicePath(n), QStringLiteral("/dev/ttyACM9"));
        QCOMPARE(modAddLib::ComDevicePath(0), QString());
        // A number with no path behind it falls back to the ttyS name one lower: 200 gives
        // ttyS199.
        QCOMPARE(modAddLib::ComDevicePath(200), QStringLiteral("/dev/ttyS199")); // never handed out
    }

    void usbSettings() { QCOMPARE(modAddLib::UsbLineSettings(), QStringLiteral("921600,n,8,1")); }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output must be included after it for the
// test to link.
QTEST_GUILESS_MAIN(tst_modAddLib)
#include "tst_modAddLib.moc"
