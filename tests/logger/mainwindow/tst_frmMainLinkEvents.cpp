// The main window's link events, its timer's clocks, the automatic-mode boxes and the download commands
// that need no detector, on in-process link transports.
#include "instrument/clsInstrument.h"
#include "logger/core/DueRules.h"
#include "logger/mainwindow/MenuButton.h"
#include "platform/StringTable.h"
#include "platform/widgets/LampShape.h"
#include "tests/logger/logs/SerialLogLines.h"

#include "InfoLogLines.h"
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using platform::MsgResult;

// Lets QTest store a MsgResult in a data column and QFETCH read it back, as autoLoadBoxes does for
// its "answer" column.
Q_DECLARE_METATYPE(platform::MsgResult)

namespace {

// Every Started begins at noon on this day. Subtracting the 90 seconds used in the clocks rows
// stays within the same date, giving 11:58:30.
const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

// A started window with a fixed clock and its timer stopped (the tests tick it by hand).
struct Started : MainWindowFixture
{
    // The order matters: settings are written and the clock installed before Form_Load runs, so
    // loading already sees both. The timer is stopped only after loading. Without a callback no
    // settings are written here.
    explicit Started(const std::function<void(Settings&)>& settings = {})
    {
        if (settings)
            WriteSettings(settings);
        // The lambda reads the member on each call, so a test moves the window's time by assigning
        // to now. It holds a pointer to this object, so a Started must stay where it was built.
        window->setClock([this] { return now; });
        // QVERIFY returns from the enclosing function when it fails. Inside the lambda that ends
        // only the lambda: the failure is recorded, but the constructor still stops the timer and
        // shows the window.
        [this] { QVERIFY(window->Form_Load()); }();
        window->tmrInter.stop();
        window->show();
    }

    // Enabled flags in button index order. As the command rows below show, 0 is All Download, 1
    // Instruments, 2 log data, 3 Data Clear and 4 Power Off.
    QList<bool> DownEnabled() const
    {
        QList<bool> out;
        for (QPushButton* b : DownButtons(*window))
            out << b->isEnabled();
        return out;
    }
    // Applies the flags from index 0 upwards; buttons beyond the end of a shorter list keep their
    // state.
    void SetDownEnabled(const QList<bool>& states)
    {
        for (int i = 0; i < states.size(); ++i)
            DownButton(*window, i)->setEnabled(states[i]);
    }
    // A log that can't be opened reads as empty, so a test may delete the file first and treat an
    // empty result as "nothing written".
    QString SerialLog() const
    {
        QFile f(window->uclOstrel().LogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Set before the constructor body runs, so the clock lambda has a valid time during Form_Load.
    OleDate now = kNow;
};

} // namespace

// Each test builds its own Started and calls the window's event handlers directly, so no real link
// has to connect or fail.
class tst_frmMainLinkEvents : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every test row. Some checks compare literal English text, so they
    // need this language set.
    void init() { platform::SetLanguage(platform::Language::English); }

    void onConnectEnablesFirstCommands()
    {
        Started f;
        // Without command mode the connect event is ignored, as the next test shows, so the mode
        // has to be set first.
        f.window->uclOstrel().setLinkMode(uclNvif::ModeCommand);
        f.window->uclOstrel_OnConnect();
        QCOMPARE(InfoLines(f.window->rtbLog), QList<InfoLine>{Line(5432, kInfoBlue)});
        // "log data", "Data Clear" and "Get && Save" wait for an instrument download.
        QCOMPARE(f.DownEnabled(), (QList<bool>{true, true, false, false, true, false}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(f.window->Options().cmdOption[size_t(i)]->isEnabled());
        QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(0, 255, 0));
        QCOMPARE(StatusLamp(*f.window, 1)->FillColor(), QColor(0, 255, 0));
        QCOMPARE(StatusLamp(*f.window, 1)->BorderColor(), QColor(0, 192, 0));
    }

    void onConnectWithoutCommandModeDoesNothing()
    {
        Started f;
        f.window->uclOstrel_OnConnect();
        QVERIFY(f.window->rtbLog->toPlainText().isEmpty());
        // As the window started: only "Instruments".
        QCOMPARE(f.DownEnabled(), (QList<bool>{false, true, false, false, false, false}));
    }

    void onDisconnect()
    {
        Started f;
        // Everything is switched on beforehand, so the disabled buttons and hidden lamp checked
        // below can only come from the disconnect event.
        f.SetDownEnabled(QList<bool>(6, true));
        f.window->Options().cmdOption[0]->setEnabled(true);
        StatusLamp(*f.window, 2)->show();
        f.window->uclOstrel_OnDisconnect();
        QCOMPARE(f.DownEnabled(), QList<bool>(6, false));
        QVERIFY(!f.window->Options().cmdOption[0]->isEnabled());
        // A plain disconnect leaves lamp 0 green and only greys lamp 1; a reported link error
        // turns lamp 0 red, as irdaError checks.
        QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(0, 255, 0));
        QCOMPARE(StatusLamp(*f.window, 1)->FillColor(), QColor(160, 160, 160));
        QVERIFY(StatusLamp(*f.window, 2)->isHidden());
        QVERIFY(StatusLabel(*f.window, 9)->isHidden());
        // The automatic-mode boxes now change only their check marks.
        AutoBox(*f.window, 0)->click();
        // The same click while automatic mode is available asks question 5303 (see autoLoadBoxes).
        // Here the box gets its mark, but no question appears and the setting stays off.
        QVERIFY(AutoBox(*f.window, 0)->isChecked());
        QVERIFY(f.boxes.isEmpty());
        QVERIFY(!f.app.AutoLoadEnabled);
    }

    void irdaError_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        QTest::newRow("10060 timed out") << 10060 << true;
        QTest::newRow("10048 address in use") << 10048 << true;
        QTest::newRow("10054 other") << 10054 << false;
    }
    void irdaError()
    {
        QFETCH(int, code);
        QFETCH(bool, shown);
        Started f;
        // The handler takes a 16-bit code; all three values lie below 32767, so the cast loses
        // nothing.
        f.window->uclOstrel_IrDAError(qint16(code));
        QCOMPARE(f.boxes.size(), shown ? 1 : 0);
        // For a code that isn't reported, the log stays empty and lamp 0 keeps the green it had
        // after loading.
        if (!shown) {
            QVERIFY(f.window->rtbLog->toPlainText().isEmpty());
            QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(0, 255, 0));
            return;
        }
        QCOMPARE(InfoLines(f.window->rtbLog), QList<InfoLine>{Line(5371, kInfoRed)});
        // The box repeats the text of the log line, and its title is the message with the next
        // number.
        QCOMPARE(f.boxes[0].text, modMain::GetMessage(5371));
        QCOMPARE(f.boxes[0].title, modMain::GetMessage(5372));
        QCOMPARE(f.boxes[0].buttons, platform::MsgButtons::Ok);
        QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(254, 0, 0));
        QCOMPARE(StatusLamp(*f.window, 1)->FillColor(), QColor(160, 160, 160));
    }

    void relayedTexts()
    {
        Started f;
        f.window->uclOstrel_ConnectRetry(2);
        f.window->uclOstrel_InstMessage(QStringLiteral("inst"));
        f.window->uclOstrel_AlarmMessage(QStringLiteral("alarm"));
        QCOMPARE(InfoLines(f.window->rtbLog), (QList<InfoLine>{Line(5412, kInfoGreen, {2}),
                                                               {QStringLiteral("inst"), kInfoDarkBlue},
                                                               {QStringLiteral("alarm"), kInfoDarkBlue}}));
        // The comparison above builds its expected line from the string table too. This literal
        // check proves that the retry count really lands in the text.
        QCOMPARE(Line(5412, kInfoGreen, {2}).first, QStringLiteral("Connect Sequence Nivora ...(2)"));
    }

    void clocks_data()
    {
        QTest::addColumn<bool>("pageShown");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("behindSeconds");
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QString>("detector");
        QTest::addColumn<bool>("read"); // the detector read in this connection
        // Expected times go through the same formatting function as other date texts, so the rows
        // don't depend on a spelled-out date format.
        const QString pc = modMain::GeneralDateText(kNow.toDateTime());
        // "before" is the marker that the test puts in both labels; finding it again means neither
        // was touched.
        QTest::newRow("page hidden") << false << int(uclNvif::StatusReady) << 0 << QStringLiteral("before")
                                     << QStringLiteral("before") << true;
        // With an idle link the PC time still runs, but the detector time is cleared, even though
        // an offset is known.
        QTest::newRow("link idle") << true << int(uclNvif::StatusIdle) << 90 << pc << QString() << true;
        // The offset is taken off the PC time: 12:00:00 less 90 seconds shows 11:58:30.
        QTest::newRow("detector 90 s behind") << true << int(uclNvif::StatusReady) << 90 << pc
                                              << modMain::GeneralDateText(kNow.toDateTime().addSecs(-90)) << true;
        // An offset alone isn't enough: until the detector has been read in this connection its
        // time stays blank.
        QTest::newRow("connected, not read") << true << int(uclNvif::StatusReady) << 90 << pc << QString() << false;
    }
    void clocks()
    {
        QFETCH(bool, pageShown);
        QFETCH(int, status);
        QFETCH(int, behindSeconds);
        QFETCH(QString, pc);
        QFETCH(QString, detector);
        QFETCH(bool, read);
        Started f;
        if (pageShown)
            f.window->cmdInst_Click(4);
        f.window->uclOstrel().setStatus(status);
        // A detector connected and read in this connection.
        f.window->uclOstrel().setLinkMode(uclNvif::ModeCommand);
        // The offset is counted in days, so seconds are divided by 86400; 90 seconds is about
        // 0.00104 of a day.
        f.window->Detector().Current().setSysDateOffset(OleDate(behindSeconds / 86400.0));
        // The read is recorded under the current connection's id, which is what sets this case
        // apart from "connected, not read".
        if (read)
            f.window->Detector().ReadWhole(f.window->uclOstrel().ConnectionId());
        // A marker text separates a label left alone ("before") from one that was cleared (empty).
        f.window->Options().lblOption[5]->setText(QStringLiteral("before"));
        f.window->Options().lblOption[6]->setText(QStringLiteral("before"));
        f.session.TickCounter = 0;
        // All three ticks fall in the same fixed second. The counter must still reach 3, also when
        // the page is hidden.
        for (int i = 0; i < 3; ++i)
            f.window->tmrInter_Timer();
        QCOMPARE(f.session.TickCounter, 3L);
        QCOMPARE(f.window->Options().lblOption[5]->text(), pc);
        QCOMPARE(f.window->Options().lblOption[6]->text(), detector);
        // Only the "detector 90 s behind" row goes on from here.
        if (!pageShown || status == uclNvif::StatusIdle || !read)
            return;
        // Once a second: within the same second the labels are left alone.
        f.window->Options().lblOption[5]->setText(QStringLiteral("same second"));
        f.window->tmrInter_Timer();
        QCOMPARE(f.window->Options().lblOption[5]->text(), QStringLiteral("same second"));
        // One second later, 12:00:01. The window sees it through the clock lambda, so the next
        // tick must rewrite the label.
        f.now = OleDate(kNow.value() + 1.0 / 86400);
        f.window->tmrInter_Timer();
        QCOMPARE(f.window->Options().lblOption[5]->text(), modMain::GeneralDateText(f.now.toDateTime()));
    }

    void autoLoadBoxes_data()
    {
        QTest::addColumn<bool>("loadBefore");
        QTest::addColumn<bool>("removeBefore");
        QTest::addColumn<int>("box");
        QTest::addColumn<MsgResult>("answer");
        // The number is the message asked; the box title is the message after it, so 5303 is
        // paired with 5304.
        QTest::addColumn<int>("question"); // 0: none asked
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("loadChecked");
        QTest::addColumn<bool>("removeChecked");
        // In every row the remove box is enabled exactly when automatic loading ends up on, and
        // both check marks match their settings.
        QTest::addColumn<bool>("removeEnabled");
        QTest::newRow("load on, yes") << false << false << 0 << MsgResult::Yes << 5303 << true << false << true << false
                                      << true;
        QTest::newRow("load on, no") << false << false << 0 << MsgResult::No << 5303 << false << false << false << false
                                     << false;
        // Agreeing to switch loading off also switches removal off, unchecks it and disables its
        // box.
        QTest::newRow("load off, yes") << true << true << 0 << MsgResult::Yes << 5305 << false << false << false
                                       << false << false;
        // The click has already toggled the box when the question is asked, so declining must put
        // the mark back.
        QTest::newRow("load off, no") << true << true << 0 << MsgResult::No << 5305 << true << true << true << true
                                      << true;
        QTest::newRow("remove on, yes") << true << false << 1 << MsgResult::Yes << 5333 << true << true << true << true
                                        << true;
        QTest::newRow("remove on, no") << true << false << 1 << MsgResult::No << 5333 << true << false << true << false
                                       << true;
        // Switching removal off asks nothing, so the Yes in this row is never used.
        QTest::newRow("remove off") << true << true << 1 << MsgResult::Yes << 0 << true << false << true << false
                                    << true;
    }
    void autoLoadBoxes()
    {
        QFETCH(bool, loadBefore);
        QFETCH(bool, removeBefore);
        QFETCH(int, box);
        QFETCH(MsgResult, answer);
        QFETCH(int, question);
        QFETCH(bool, load);
        QFETCH(bool, remove);
        QFETCH(bool, loadChecked);
        QFETCH(bool, removeChecked);
        QFETCH(bool, removeEnabled);
        Started f([&](Settings& s) {
            s.AutoLoadEnabled = loadBefore;
            s.AutoRemoveEnabled = removeBefore;
        });
        // Must be set before the click, because the question is answered while click() is still
        // running.
        f.answer = answer;
        AutoBox(*f.window, box)->click();
        QCOMPARE(f.boxes.size(), question ? 1 : 0);
        if (question) {
            QCOMPARE(f.boxes[0].text, modMain::GetMessage(question));
            QCOMPARE(f.boxes[0].title, modMain::GetMessage(question + 1));
            QCOMPARE(f.boxes[0].buttons, platform::MsgButtons::YesNo);
        }
        QCOMPARE(f.app.AutoLoadEnabled, load);
        QCOMPARE(f.app.AutoRemoveEnabled, remove);
        QCOMPARE(AutoBox(*f.window, 0)->isChecked(), loadChecked);
        QCOMPARE(AutoBox(*f.window, 1)->isChecked(), removeChecked);
        QCOMPARE(AutoBox(*f.window, 1)->isEnabled(), removeEnabled);
        // The next click asks again.
        f.boxes.clear();
        // Whichever state the row ended in, this click must ask exactly once. It would fail if
        // restoring a check mark left the box's handling switched off.
        f.answer = MsgResult::No;
        AutoBox(*f.window, 0)->click();
        QCOMPARE(f.boxes.size(), 1);
    }

    void declinedCommandsChangeNothing_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("question");
        QTest::newRow("Data Clear") << 3 << 5343;
        QTest::newRow("Power Off") << 4 << 5347;
    }
    void declinedCommandsChangeNothing()
    {
        QFETCH(int, command);
        QFETCH(int, question);
        Started f;
        // Three days is beyond the one-day limit tested in clockCheck, so a clock check after the
        // declined command would add a warning line.
        f.window->Detector().Current().setSysDateOffset(OleDate(3.0));
        f.SetDownEnabled({true, true, false, true, true, false});
        f.answer = MsgResult::No;
        // Removes whatever loading may have logged, so that only the command's own output counts.
        QFile::remove(f.window->uclOstrel().LogPath());
        f.window->Downloads().cmdDown_Click(command);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, modMain::GetMessage(question));
        QCOMPARE(f.boxes[0].title, modMain::GetMessage(question + 1));
        // No clock check after a declined command, nothing written, the buttons as they were.
        QVERIFY(f.window->rtbLog->toPlainText().isEmpty());
        QVERIFY(f.SerialLog().isEmpty());
        QCOMPARE(f.DownEnabled(), (QList<bool>{true, true, false, true, true, false}));
        QVERIFY(AutoBox(*f.window, 0)->isEnabled());
    }

    void commandsWithoutDetector_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<InfoLine>>("lines");
        QTest::addColumn<QList<int>>("serial");
        QTest::newRow("Data Clear") << 3 << QList<InfoLine>{Line(5436, kInfoRed)} << QList<int>{5559};
        // Power Off fails with a red line in the window but writes none of the watched numbers to
        // the serial log.
        QTest::newRow("Power Off") << 4 << QList<InfoLine>{Line(5409, kInfoRed)} << QList<int>{};
        QTest::newRow("Instruments") << 1 << QList<InfoLine>{Line(5417, kInfoRed)} << QList<int>{5522};
        QTest::newRow("log data") << 2 << QList<InfoLine>{Line(5422, kInfoRed)} << QList<int>{5528};
        // The full download logs its own 5554, then the instrument step's 5522, and stops there:
        // 5528 of the log data step never follows.
        QTest::newRow("All Download") << 0 << QList<InfoLine>{Line(5417, kInfoRed)} << QList<int>{5554, 5522};
    }
    void commandsWithoutDetector()
    {
        QFETCH(int, command);
        QFETCH(QList<InfoLine>, lines);
        QFETCH(QList<int>, serial);
        Started f;
        f.SetDownEnabled({true, true, true, true, true, false});
        QFile::remove(f.window->uclOstrel().LogPath());
        // Data Clear and Power Off ask first. No answer is set here, so these rows rely on the
        // fixture's default answer letting the command proceed.
        f.window->Downloads().cmdDown_Click(command);
        QCOMPARE(InfoLines(f.window->rtbLog), lines);
        QStringList numbers;
        for (int n : serial)
            numbers << QString::number(n);
        // Only the listed numbers are compared, in order. 5555 is watched although no row expects
        // it, so its appearance would fail the test.
        QCOMPARE(SerialLines(f.SerialLog(), {5554, 5555, 5522, 5528, 5559}), numbers);
        QCOMPARE(f.DownEnabled(), (QList<bool>{true, true, true, true, true, false}));
        QVERIFY(f.window->cmdInst[5]->isEnabled());
        // A failed command must leave no running state behind: the operation is idle again, with
        // neither an upload nor a command marked as active.
        QCOMPARE(f.session.Operation(), OperationState::Idle);
        QVERIFY(!f.window->Downloads().Upload());
        QVERIFY(!f.window->Downloads().CommandRunning());
    }

    void clockCheck_data()
    {
        QTest::addColumn<double>("offsetDays");
        QTest::addColumn<bool>("warned");
        // The limit itself is still accepted; a warning needs more than one day.
        QTest::newRow("exactly one day ahead") << 1.0 << false;
        // One second past the limit, with a negative sign: the size of the offset counts, not its
        // direction.
        QTest::newRow("a day and a second behind") << -(1.0 + 1.0 / 86400) << true;
        QTest::newRow("two days ahead") << 2.0 << true;
    }
    void clockCheck()
    {
        QFETCH(double, offsetDays);
        QFETCH(bool, warned);
        Started f;
        f.window->Detector().Current().setSysDateOffset(OleDate(offsetDays));
        // The command fails for lack of a detector, yet the clock check still runs afterwards, so
        // the warning 5591 comes second. A declined command skips that check.
        f.window->Downloads().cmdDown_Click(1);
        QList<InfoLine> lines{Line(5417, kInfoRed)};
        if (warned)
            lines << Line(5591, kInfoRed);
        QCOMPARE(InfoLines(f.window->rtbLog), lines);
    }

    void localImportWithoutImage()
    {
        Started f;
        f.window->Downloads().cmdInportDat_Click();
        const QList<InfoLine> lines = InfoLines(f.window->rtbLog);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], Line(5466, kInfoRed));
        // Only this part of the second line is fixed by the test; the rest of its wording is free.
        QVERIFY(lines[1].first.contains(QStringLiteral("nothing was imported")));
    }
};

// Creates the application object that widgets need and runs the private slots. Because the
// Q_OBJECT class is defined in a .cpp, its moc output has to be included after it.
QTEST_MAIN(tst_frmMainLinkEvents)
#include "tst_frmMainLinkEvents.moc"
