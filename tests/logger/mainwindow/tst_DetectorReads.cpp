// The logger's reads of the detector without its main window: the download controller and the Option page
// on the connected detector's model, hosts that record what they ask of the window, the link on the
// detector simulator over a pseudo-terminal. The read paths walk the table both programs share.
#include "tests/common/ReadCases.h"
#include "tests/common/SwapCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/logger/mainwindow/PagesRig.h"

#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/MessageLooks.h"
#include "platform/Db.h"
#include "platform/StringTable.h"

#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <limits>

using readcases::Next;
using updatecases::TwoDetectors;

namespace {

// The serial numbers the latest calibration rows are stored under.
QStringList LatestSerials(const QString& databasePath)
{
    platform::Db db(databasePath);
    platform::DbQuery q = db.newQuery();
    QStringList serials;
    if (db.exec(q, QStringLiteral("SELECT SerialNo FROM cLatestHist"))) {
        while (q.next())
            serials << q.value(0).toString();
    }
    if (q.failed())
        serials << QStringLiteral("(the read failed)");
    return serials;
}

// The serial log the link wrote.
QString SerialLog(const uclNvif& link)
{
    QFile file(link.LogPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The part of a message text before its first argument, to find its line whatever the date.
QString Lead(int number)
{
    return modMain::GetMessage(number, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0).trimmed();
}

// Whether a line of the log in red says the text.
bool SaidInRed(const QList<QPair<QString, qint32>>& lines, int number)
{
    return std::any_of(lines.begin(), lines.end(), [number](const QPair<QString, qint32>& line) {
        return line.second == MessageLooks::kRed && updatecases::Says(line.first, number);
    });
}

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
        PagesRig t;
        QVERIFY(t.Open());
        if (!c.Control.isEmpty())
            QVERIFY(t.d.a.Control(c.Control));
        readcases::MeetAnotherAt(t.link, c.MeetAt);
        const quint64 started = t.link.ConnectionId();

        t.downloads.cmdDown_Click(1);
        // A read that met another detector stands for neither: it is no "Complete" either.
        const bool whole = c.Control.isEmpty() && c.MeetAt.isEmpty();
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
        if (c.Logger == Next::Refused) {
            // Told to read first, nothing held, and the page stands for no detector still.
            const QString told = modMain::GetMessage(31127, {modMain::GetMessage(5310)});
            QVERIFY(t.optionHost.lines.contains(qMakePair(told, MessageLooks::kRed)));
            QVERIFY(std::any_of(t.shown.begin(), t.shown.end(), [&](const platform::MsgRequest& b) { return b.text == told; }));
            QCOMPARE(t.window.calls.mid(calls), QStringList{});
            QVERIFY(!t.detector.DetectorRead());
            return;
        }
        // The write held the Download commands and gave them back.
        QCOMPARE(t.window.calls.mid(calls), (QStringList{QStringLiteral("LockOptionMenu"), QStringLiteral("RestoreOptionMenu")}));
        // What the page rests on after the write: the read it was written over, in this connection.
        QVERIFY(t.detector.DetectorRead());
    }

    // Detector B takes A's place behind the open terminal: a read it spans stands for neither detector and
    // leaves nothing shown or stored; a command whose page was read from A sends nothing to B, or says
    // what may have reached which detector when B came between two of its frames.
    void swaps_data() { swapcases::AddRows(true); }

    void swaps()
    {
        QFETCH(int, row);
        const swapcases::Case& c = swapcases::Cases()[row];
        using swapcases::Command;
        PagesRig t;
        QVERIFY(t.Open());
        SimFixture& sim = t.d.a;
        if (c.What == Command::Read) {
            QVERIFY(swapcases::Give(sim, c.Swap));
            t.downloads.cmdDown_Click(1);
            const QStringList texts = t.window.Texts();
            QVERIFY(!texts.contains(modMain::GetMessage(5415)));
            QVERIFY(texts.contains(modMain::GetMessage(5416)));
            QVERIFY2(SaidInRed(t.window.lines, c.Told), qPrintable(texts.join(u'|')));
            QVERIFY(!t.detector.DetectorRead());
            QVERIFY(!t.detector.Source().HasSettings());
            QCOMPARE(t.options.txtOption[0]->text(), QString());
            QCOMPARE(LatestSerials(t.app.DatabasePath), QStringList());
            // A gave the start, B the end: an identity read right before and right after the read.
            QCOMPARE(swapcases::Reads(sim, u'A').value(0), QStringLiteral("IN,R,"));
            QVERIFY(swapcases::EndsWithIdentityRead(sim));
            QVERIFY(t.shown.isEmpty());
            return;
        }

        const bool stands = c.BeforeRead.isEmpty();
        QVERIFY(swapcases::Give(sim, c.BeforeRead));
        t.link.setLinkDelay(c.LinkDelay);
        t.downloads.cmdDown_Click(1);
        QCOMPARE(t.detector.DetectorRead(), stands);
        const QStringList stored = stands ? QStringList{swapcases::kSerialA} : QStringList{};
        QCOMPARE(LatestSerials(t.app.DatabasePath), stored);
        if (c.What == Command::Update)
            t.detector.Current().setWarning(swapcases::kTypedGas, swapcases::kTypedWarning);
        const clsInstrument before = t.detector.Current();
        if (c.AtQuestion)
            t.onQuestion = [&] { QVERIFY(swapcases::Give(sim, c.Swap)); };
        else
            QVERIFY(swapcases::Give(sim, c.Swap));
        t.window.lines.clear();
        switch (c.What) {
        case Command::Update: t.options.cmdOption_Click(0); break;
        case Command::Clock: t.options.cmdOption_Click(1); break;
        case Command::PowerOff: t.downloads.cmdDown_Click(4); break;
        case Command::DataClear: t.downloads.cmdDown_Click(3); break;
        case Command::Read: break;
        }
        QCOMPARE(swapcases::WriteHeads(sim, u'A'), c.ToALogger);
        QVERIFY(swapcases::ToBMatches(swapcases::WriteHeads(sim, u'B'), c));
        // The box says it, and so does a red line where the user is.
        QVERIFY(!t.shown.isEmpty());
        const platform::MsgRequest& box = t.shown.last();
        QCOMPARE(box.icon, platform::MsgIcon::Critical);
        QVERIFY2(updatecases::Says(box.text, c.Told), qPrintable(box.text));
        QVERIFY2(!box.text.startsWith(QLatin1Char(':')), qPrintable(box.text)); // names the command
        const auto& lines =
            c.What == Command::PowerOff || c.What == Command::DataClear ? t.window.lines : t.optionHost.lines;
        QVERIFY(SaidInRed(lines, c.Told));
        QVERIFY(std::none_of(t.shown.begin(), t.shown.end(), [](const platform::MsgRequest& b) {
            return b.text == modMain::GetMessage(5311);
        }));
        // Never told done in green either: no "Data Removal Complete", no "Upload Complete".
        for (const int done : {5434, 5429})
            QVERIFY(!t.window.Texts().contains(modMain::GetMessage(done)) &&
                    !t.optionHost.lines.contains(qMakePair(modMain::GetMessage(done), MessageLooks::kGreen)));
        // The page still holds A's read with what was typed; nothing of B was stored.
        if (stands)
            QCOMPARE(t.detector.Current().SerialNo(), swapcases::kSerialA);
        QCOMPARE(t.detector.Current().Warning(swapcases::kTypedGas), before.Warning(swapcases::kTypedGas));
        QCOMPARE(LatestSerials(t.app.DatabasePath), stored);
        // The serial log ends the command as the box does: never with a "Finished" line.
        const QString log = SerialLog(t.link);
        QVERIFY2(log.contains(box.text.section(u'\n', 0, 0)), qPrintable(log));
        for (const int finished : {5537, 5557, 5507})
            QVERIFY(!log.contains(Lead(finished)));
    }

    // The program held up 2 s right after the command's check heard A's last identity answer, before the command's
    // first changing frame: before its admission (found there) or between its admission and its send (found at the
    // send). Either way the link looks again. With A still in the cradle the command goes through; with B put in
    // meanwhile B gets nothing, and every text says nothing was sent, never that a frame may have reached either.
    void stallAfterTheCheck_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("admission"); // held up before the admission; else between it and the send
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QStringList>("toA"); // A's write heads when it stays
        using swapcases::Command;
        const QList<std::pair<Command, QStringList>> commands = {{Command::Clock, {QStringLiteral("HC,W")}},
                                                                 {Command::Update, {QStringLiteral("A1,W"), QStringLiteral("DW,W")}},
                                                                 {Command::DataClear, {QStringLiteral("XC,W")}}};
        const char* names[] = {"", "Update", "Date/Time Set", "", "Data Clear"};
        for (const auto& [command, heads] : commands) {
            for (const bool admission : {true, false}) {
                const char* at = admission ? "before the admission" : "at the send";
                QTest::addRow("%s, %s, A throughout", names[int(command)], at)
                    << int(command) << admission << false << heads;
                QTest::addRow("%s, %s, B comes", names[int(command)], at)
                    << int(command) << admission << true << QStringList{};
            }
        }
    }
    void stallAfterTheCheck()
    {
        QFETCH(int, command);
        QFETCH(bool, admission);
        QFETCH(bool, swap);
        QFETCH(QStringList, toA);
        using swapcases::Command;
        const auto what = Command(command);
        PagesRig t;
        QVERIFY(t.Open());
        SimFixture& sim = t.d.a;
        t.downloads.cmdDown_Click(1);
        QVERIFY(t.detector.DetectorRead());
        if (what == Command::Update)
            t.detector.Current().setWarning(swapcases::kTypedGas, swapcases::kTypedWarning);
        StallClock clock;
        t.link.setClock(&clock);
        const auto steady = qScopeGuard([&t] { t.link.setClock(nullptr); });
        // The first reading of the clock once the command's check has read HN is the admission's: held up right
        // before it, or right after it.
        quint64 checkFrom = std::numeric_limits<quint64>::max();
        clock.StallWhen(
            [&t, &checkFrom] {
                return t.link.Target() && t.link.LastExchange().Head == "HN,R" &&
                       t.link.LastExchange().Number > checkFrom && t.link.status() == uclNvif::StatusDone;
            },
            2000, admission);
        // After Yes the command's check reads four identity fields of A; B answers whatever comes after them.
        t.onQuestion = [&] {
            checkFrom = t.link.LastExchange().Number;
            if (swap)
                QVERIFY(swapcases::Give(sim, QStringLiteral("detector B after 4")));
        };
        const qsizetype shownBefore = t.shown.size();
        t.window.lines.clear();
        switch (what) {
        case Command::Update: t.options.cmdOption_Click(0); break;
        case Command::Clock: t.options.cmdOption_Click(1); break;
        case Command::DataClear: t.downloads.cmdDown_Click(3); break;
        default: QFAIL("no such row");
        }
        QCOMPARE(clock.Stalls, 1);
        QCOMPARE(swapcases::WriteHeads(sim, u'A'), toA);
        QCOMPARE(swapcases::WriteHeads(sim, u'B'), QStringList{});
        const QList<platform::MsgRequest> boxes = t.shown.mid(shownBefore);
        const bool critical = std::any_of(boxes.begin(), boxes.end(),
                                          [](const platform::MsgRequest& b) { return b.icon == platform::MsgIcon::Critical; });
        QCOMPARE(critical, swap);
        if (!swap)
            return;
        const platform::MsgRequest& box = boxes.last();
        QVERIFY2(updatecases::Says(box.text, 31120), qPrintable(box.text));
        const auto& lines = what == Command::DataClear ? t.window.lines : t.optionHost.lines;
        QVERIFY(SaidInRed(lines, 31120));
        const QString log = SerialLog(t.link);
        for (const int never : {31122, 31123, 31129})
            QVERIFY2(!updatecases::Says(box.text, never) && !SaidInRed(lines, never) && !updatecases::Says(log, never),
                     qPrintable(box.text));
    }
};

QTEST_MAIN(tst_DetectorReads)
#include "tst_DetectorReads.moc"
