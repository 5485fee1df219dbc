// The logger's reads of the detector without its main window: the download controller and the Option page
// on the connected detector's model, hosts that record what they ask of the window, the link on the
// detector simulator over a pseudo-terminal. The read paths walk the table both programs share.
#include "tests/common/ReadCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/logger/mainwindow/PagesRig.h"

#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "platform/StringTable.h"

#include <QLineEdit>
#include <QTest>

using readcases::Next;
using updatecases::TwoDetectors;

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
        PagesRig t;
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
        const qsizetype calls = t.window.calls.size();
        t.options.cmdOption_Click(0);
        const QStringList sent = TwoDetectors::Sent(t.d.a).mid(before);
        QVERIFY2(readcases::Sent(sent, c.Logger), qPrintable(sent.join(u'|')));
        // A fresh read is the Download page's read, which locks the Option menu and opens it after a whole
        // read; the write held the Download commands and gave them back.
        QStringList held;
        if (c.Logger == Next::ReadThenWrite)
            held << QStringLiteral("LockOptionMenu") << QStringLiteral("EnableOptionMenu");
        held << QStringLiteral("LockOptionMenu") << QStringLiteral("RestoreOptionMenu");
        QCOMPARE(t.window.calls.mid(calls), held);
        // What the page rests on after the write: the read it was written over, in this connection.
        QVERIFY(t.detector.DetectorRead());
    }
};

QTEST_MAIN(tst_DetectorReads)
#include "tst_DetectorReads.moc"
