// The logger's reads of the detector without its main window: the download controller and the Option page
// on the connected detector's model, hosts that record what they ask of the window, the link on the
// detector simulator over a pseudo-terminal. The read paths walk the table both programs share.
#include "tests/common/ReadCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"
#include "tests/logger/browse/PageHosts.h"
#include "tests/logger/mainwindow/RecordingHosts.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/modAddLib.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/DownloadPage.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "platform/BoundedWait.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using readcases::Next;
using updatecases::TwoDetectors;

namespace {

// The controller and the Option page as the window builds them, on detector A behind a port name.
struct Rig
{
    Rig()
    {
        app.AppFolder = dir.path();
        app.DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
        link.setTimeout(1);
        link.setRetry(1);
        link.setSerialComm(false);
        link.setLogFolder(dir.path());
    }
    ~Rig() { qunsetenv(modAddLib::SerialPortVariable); }

    bool Open()
    {
        if (!modMain::CreateDatabase(app.DatabasePath) || !d.StartA({}))
            return false;
        qputenv(modAddLib::SerialPortVariable, d.port.toLocal8Bit());
        return modLinkPort::OpenLinkPort(link, {}) && platform::WaitFor([this] { return link.Connected(); }, 10000);
    }

    QTemporaryDir dir;
    AppContext app;
    TwoDetectors d;
    uclNvif link;
    LoggerDetector detector{link, app.GasLocked};
    LoggerSession session;
    RecordingPageHost host;
    RecordingDownloadHost window;
    QGroupBox downloadFrame;
    QGroupBox optionFrame;
    QLabel logTitle;
    QTextEdit log;
    DownloadPage page{&downloadFrame, &logTitle, &log};
    DownloadController downloads{host, app, session, window, link, detector, page};
    RecordingOptionHost optionHost{downloads};
    OptionPage options{&optionFrame, host, app, session, optionHost, detector, link};
    platform::ScopedMessageBoxHandler boxes{[](const platform::MsgRequest&) { return platform::MsgResult::Yes; }};
};

} // namespace

class tst_DetectorReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    // The Download page's "Instrument Information": afterwards the page rests on the read only when it was
    // whole and made in one connection; the Option page shows the values of such a read alone, and the next
    // Update writes a typed cell straight away, over a fresh read, or not at all.
    void readPaths_data() { readcases::AddRows(); }

    void readPaths()
    {
        QFETCH(int, row);
        const readcases::Case& c = readcases::Cases()[row];
        Rig t;
        QVERIFY(t.Open());
        if (!c.Control.isEmpty())
            QVERIFY(t.d.a.Control(c.Control));
        readcases::MeetAnotherAt(t.link, c.MeetAt);
        const quint64 started = t.link.ConnectionId();

        t.downloads.cmdDown_Click(1);
        const bool whole = c.Control.isEmpty();
        QVERIFY(t.window.Texts().contains(modMain::GetMessage(whole ? 5415 : 5416)));
        QCOMPARE(t.window.calls,
                 (QStringList{QStringLiteral("LockOptionMenu"),
                              whole ? QStringLiteral("EnableOptionMenu") : QStringLiteral("RestoreOptionMenu")}));
        QCOMPARE(t.link.ConnectionId() != started, !c.MeetAt.isEmpty());
        QCOMPARE(t.detector.DetectorRead(), c.Stands);
        QCOMPARE(t.detector.Source().HasSettings(), c.Stands);
        QCOMPARE(t.detector.Source().ReadConnection(),
                 c.Stands ? std::optional<quint64>(t.link.ConnectionId()) : std::nullopt);
        // The model told the Option page: it shows the serial number of a read that stands, and else none.
        QCOMPARE(t.options.txtOption[0]->text(), c.Stands ? t.detector.Current().SerialNo() : QString());
        QVERIFY(!t.detector.Current().SerialNo().isEmpty() || !whole);

        if (!c.Control.isEmpty())
            QVERIFY(t.d.a.Control(QStringLiteral("refuse none")));
        t.detector.Current().setWarning(readcases::kTypedGas, readcases::kTypedWarning);
        const qsizetype before = TwoDetectors::Sent(t.d.a).size();
        t.options.cmdOption_Click(0);
        const QStringList sent = TwoDetectors::Sent(t.d.a).mid(before);
        QVERIFY2(readcases::Sent(sent, c.Logger), qPrintable(sent.join(u'|')));
        QCOMPARE(t.optionHost.reads, c.Logger == Next::ReadThenWrite ? 1 : 0);
        // The write held the Download commands and gave them back.
        QCOMPARE(t.optionHost.holds, (QList<bool>{true, false}));
        // What the page rests on after the write: the read it was written over, in this connection.
        QVERIFY(t.detector.DetectorRead());
    }
};

QTEST_MAIN(tst_DetectorReads)
#include "tst_DetectorReads.moc"
