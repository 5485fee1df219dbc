// The download commands and the automatic sequence end to end: the main window's link on a pseudo-terminal
// against the detector simulator serving a memory image built in code.
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/mainwindow/MenuButton.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "logger/core/OpenDatabase.h"
#include "platform/LockFile.h"
#include "tests/StepClock.h"
#include "tests/TimerTicks.h"
#include "tests/common/UpdateCases.h"
#include "tests/logger/logs/DownloadImage.h"
#include "tests/logger/logs/SerialLogLines.h"
#include "tests/logger/pagelogic/SettingsRecordCases.h"

#include "InfoLogLines.h"
#include "MainWindowFixture.h"
#include "SimWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <chrono>
#include <functional>

using dumpimage::DownloadImage;

namespace {

QStringList Numbers(const QList<int>& numbers)
{
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out;
}

QStringList Column(const SimWindow& w, const QString& sql)
{
    platform::Db db(w.app.DatabasePath);
    platform::DbQuery q = db.newQuery();
    QStringList out;
    if (!db.exec(q, sql, {}))
        return {QStringLiteral("query failed")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

qint64 Rows(const SimWindow& w, const QString& table)
{
    return Column(w, QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toLongLong();
}

// What a download left: the rows of every table, and every trend file's bytes by its name.
QStringList Stored(const SimWindow& w)
{
    QStringList stored;
    for (const QString& table : Column(w, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        stored << table + QLatin1Char(' ') + QString::number(Rows(w, table));
    QStringList files;
    const QDir base(w.dir.path());
    QDirIterator it(w.dir.filePath(QString::fromLatin1(modMain::kTrendFolderName)), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files << base.relativeFilePath(path) + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                                                                  QCryptographicHash::Sha1)
                                             .toHex());
    }
    files.sort();
    return stored + files;
}

QList<bool> DownEnabled(const SimWindow& w)
{
    QList<bool> out;
    for (QPushButton* b : DownButtons(*w.window))
        out << b->isEnabled();
    return out;
}

// What the download of DownloadImage stores, as the Log_Head types in store order.
const QStringList kAllTypes{"1", "2", "5", "6", "3", "10", "7"};

// Every numbered serial-log line a download or the automatic sequence writes.
const QList<int> kSequenceLines{5554, 5501, 5517, 5519, 5520, 5521, 5589, 5523, 5525, 5527, 5530, 5531, 5533, 5571,
                                5573, 5575, 5577, 5579, 5581, 5583, 5585, 5587, 5557, 5558, 5510, 5511, 5555};

// The window's timer, and the automatic sequence's quiet wait counted in its ticks.
constexpr int kTickMs = 100;
const QString kAfterClear = QStringLiteral("after XC,W");
constexpr qint64 kQuietTicks = 20;

// The automatic sequence's wait clock in a test: it moves only when the test moves it, and tells each reading.
class SteppedClock final : public platform::WaitClock
{
public:
    qint64 NowMs() override
    {
        if (read)
            read();
        return now;
    }
    qint64 now = 0;
    std::function<void()> read;
};

// A wait clock that moves only when the test moves it and posts an action at its first reading.
class PostingClock final : public platform::WaitClock
{
public:
    qint64 NowMs() override
    {
        if (action)
            QTimer::singleShot(0, std::exchange(action, nullptr));
        return now;
    }
    qint64 now = 0;
    std::function<void()> action;
};

// A serial-log line of the text, up to its first argument.
QString Lead(int number)
{
    return modMain::GetMessage(number, {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

bool NoRedLine(const QTextEdit* log)
{
    for (const InfoLine& line : InfoLines(log))
        if (line.second == kInfoRed)
            return false;
    return true;
}

} // namespace

class tst_frmMainDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // A test in Japanese leaves the next one in English.
    void cleanup() { platform::SetLanguage(platform::Language::English); }

    void completeDownload()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(0);

        // Exactly the logs the image holds.
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        QCOMPARE(Rows(w, QStringLiteral("Interval_Event")), qint64(2));
        QCOMPARE(Rows(w, QStringLiteral("Alarm_Event")), qint64(2));
        QCOMPARE(Rows(w, QStringLiteral("Trouble_Event")), qint64(1));
        QCOMPARE(Rows(w, QStringLiteral("cHistory")), qint64(1));
        QCOMPARE(Rows(w, QStringLiteral("Bump")), qint64(1));
        QCOMPARE(Rows(w, QStringLiteral("Power_Event")), qint64(2));
        // Stamped with the detector just read, whose latest calibration is stored too.
        QCOMPARE(Column(w, QStringLiteral("SELECT SerialNo FROM Log_Head WHERE Types = 7")),
                 QStringList{"NV2403150001"});
        QCOMPARE(Rows(w, QStringLiteral("cLatestHist")), qint64(1));

        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines),
                 Numbers({5554, 5517, 5519, 5523, 5523, 5525, 5530, 5531, 5571, 5573, 5577, 5579, 5583, 5585, 5555}));
        QVERIFY(NoRedLine(w.window->rtbLog));
        QVERIFY(InfoLines(w.window->rtbLog).contains(Line(5459, kInfoGreen)));
        QCOMPARE(DownEnabled(w), QList<bool>(6, true));
        QVERIFY(w.window->cmdInst[4]->isEnabled());
        QVERIFY(AutoBox(*w.window, 0)->isEnabled());
        QVERIFY(w.window->Data().LogTreeStale());
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
        // The fast read: no block of the unused area.
        QCOMPARE(w.Sent("EP,R,0190"), 0);
    }

    void automaticSequence_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("removal off") << false;
        QTest::newRow("removal on") << true;
    }
    void automaticSequence()
    {
        QFETCH(bool, removal);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {}, [&](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = removal;
        }));
        QVERIFY(w.Until([&] { return w.Sent("RO,W,") > 0 && !w.window->Downloads().CommandRunning(); }));

        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        const qsizetype lastBlock = w.IndexOf("EP,R,", true);
        const qsizetype clear = w.IndexOf("XC,W,");
        const qsizetype off = w.IndexOf("RO,W,");
        QVERIFY(lastBlock > 0);
        QCOMPARE(clear >= 0, removal);
        QVERIFY(off > std::max(clear, lastBlock));
        QCOMPARE(w.Sent("RO,W,"), 1);
        // At least 2 s after the last step before the removal and before the power-off.
        QCOMPARE(w.window->tmrInter.interval(), kTickMs);
        if (removal) {
            QVERIFY(clear > lastBlock);
            QVERIFY2(w.QuietBefore(clear) >= kQuietTicks, qPrintable(QString::number(w.QuietBefore(clear))));
        }
        QVERIFY2(w.QuietBefore(off) >= kQuietTicks, qPrintable(QString::number(w.QuietBefore(off))));

        const QList<int> expected = removal ? QList<int>{5501, 5517, 5519, 5523, 5523, 5525, 5530, 5531, 5571,
                                                         5573, 5577, 5579, 5583, 5585, 5557, 5510}
                                            : QList<int>{5501, 5517, 5519, 5523, 5523, 5525, 5530, 5531,
                                                         5571, 5573, 5577, 5579, 5583, 5585, 5510};
        const QStringList got = SerialLines(w.SerialLog(), kSequenceLines);
        QVERIFY2(got == Numbers(expected), qPrintable(got.join(QLatin1Char(' '))));
        // The restart after the power-off emptied the log; the summary follows it.
        QCOMPARE(InfoLines(w.window->rtbLog), QList<InfoLine>{Line(5410, kInfoDarkGreen)});
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(AutoBox(*w.window, 0)->isEnabled());
        QCOMPARE(AutoBox(*w.window, 1)->isEnabled(), true);
        QVERIFY(w.window->Data().LogTreeStale());
        QVERIFY(!w.window->Downloads().Upload());
    }

    // Each wait of the sequence (before the removal and before the power-off) ends at the later of 20 ticks
    // of the window's timer and 2 s by the wait clock: the test drives both by hand, the clock a step per
    // tick and a tick each time the wait lets its loop wait, so that neither the machine's pace nor a tick
    // between the wait's end and its next frame changes the count.
    void automaticWaitsOnTicksAndClock_data()
    {
        QTest::addColumn<int>("msPerTick");
        QTest::addColumn<long>("ticks");
        QTest::newRow("ticks of 100 ms") << 100 << 20L;
        QTest::newRow("early ticks: 2 s by the clock") << 50 << 40L;
        QTest::newRow("late ticks: 20 of them") << 250 << 20L;
    }
    void automaticWaitsOnTicksAndClock()
    {
        QFETCH(int, msPerTick);
        QFETCH(long, ticks);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("silence on")}, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
            s.LinkDelay = 1; // the removal's queries at once
        }));
        // The window's timer keeps running but never fires by itself within the test.
        QTimer& timer = w.window->tmrInter;
        timer.start(std::chrono::hours(1));
        SteppedClock clock;
        w.window->Downloads().setWaitClock(clock);
        // A wait begins where it first reads its clock, its tick count just set to 0; it ends at the first
        // frame after it (the check of the detector the removal and the power-off are for), where the ticks it
        // counted are read.
        bool waiting = false;
        clock.read = [&] {
            if (!waiting && w.session.TickCounter == 0)
                waiting = true;
        };
        QList<long> waited;
        w.serial->OnWrite = [&](const QByteArray&) {
            if (waiting) {
                waited << w.session.TickCounter;
                waiting = false;
            }
        };
        // Each time a loop is about to wait for events during the wait, one tick (at most one at a time), the
        // clock moved by its step.
        // The ticking ends with the test, whichever way it ends.
        QObject ticking;
        bool tickPosted = false;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &ticking, [&] {
            if (!waiting || tickPosted)
                return;
            tickPosted = true;
            QMetaObject::invokeMethod(
                &ticking,
                [&] {
                    tickPosted = false;
                    if (!waiting)
                        return;
                    clock.now += msPerTick;
                    Tick(timer);
                },
                Qt::QueuedConnection);
        });
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        QVERIFY(w.Until([&] { return w.Sent("RO,W,") > 0 && !w.window->Downloads().CommandRunning(); }));

        QCOMPARE(waited, (QList<long>{ticks, ticks}));
        QCOMPARE(w.Sent("XC,W,"), 1);
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        QCOMPARE(InfoLines(w.window->rtbLog), QList<InfoLine>{Line(5410, kInfoDarkGreen)});
    }

    // A Delete asked on the Data page while the automatic sequence waits its two seconds before the removal
    // is no part of the download: it is refused before any password is asked, saying why, and the download
    // keeps its stored logs, its removal and its success.
    void deleteDuringTheTwoSecondWaitIsRefused()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("silence on")}, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
            s.LinkDelay = 1;
        }));
        int passwordShown = 0;
        w.window->Data().setPasswordEntry([&](frmPassword& dialog) {
            ++passwordShown;
            dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(w.app.LoginPassword);
            dialog.Continue();
        });
        QTimer& timer = w.window->tmrInter;
        bool asked = false;
        qint64 storedWhenAsked = -1;
        // The first reading of the wait clock begins the first wait: the Delete is posted then, and handled
        // among the events the wait lets run.
        PostingClock clock;
        clock.action = [&] {
            asked = true;
            storedWhenAsked = Rows(w, QStringLiteral("Log_Head"));
            w.window->Data().mnuDelete->setData(QStringLiteral("0 #"));
            w.window->Data().mnuDelete_Click();
        };
        w.window->Downloads().setWaitClock(clock);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            clock.now += kTickMs;
            // A wait's first tick: the rest of its ticks come at once.
            if (asked && w.session.TickCounter == 1)
                timer.setInterval(1);
        });
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (command.startsWith("XC,W,") || command.startsWith("RO,W,"))
                timer.setInterval(kTickMs);
        };
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        QVERIFY(w.Until([&] { return w.Sent("RO,W,") > 0 && !w.window->Downloads().CommandRunning(); }));

        QVERIFY(asked);
        QCOMPARE(passwordShown, 0);
        QCOMPARE(w.boxes.size(), 1);
        QCOMPARE(w.boxes[0].text, modMain::GetMessage(30341, {platform::Db::BusyMessage(w.app.DatabasePath)}));
        QCOMPARE(storedWhenAsked, qint64(kAllTypes.size()));
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        QCOMPARE(w.Sent("XC,W,"), 1);
        QCOMPARE(InfoLines(w.window->rtbLog), QList<InfoLine>{Line(5410, kInfoDarkGreen)});
    }

    void removalOnlyWhenEverythingWasKept_data()
    {
        QTest::addColumn<bool>("spoiled");
        QTest::newRow("a spoiled log") << true;
        QTest::newRow("a refused store") << false;
    }
    void removalOnlyWhenEverythingWasKept()
    {
        QFETCH(bool, spoiled);
        SimWindow w;
        DownloadImage image;
        image.spoiledIntervals = spoiled ? 1 : 0;
        // The detector answers the connect check only once the database is spoiled as the case asks.
        QVERIFY(w.Start(image.Build(), {QStringLiteral("silence on")}, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
        }));
        if (!spoiled) {
            platform::Db db(w.app.DatabasePath);
            QVERIFY(db.exec(QStringLiteral("DROP TABLE Power_Event")));
        }
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        QVERIFY(w.Until([&] { return w.Sent("RO,W,") > 0 && !w.window->Downloads().CommandRunning(); }));

        QCOMPARE(w.Sent("XC,W,"), 0);
        QCOMPARE(w.Sent("RO,W,"), 1);
        QCOMPARE(InfoLines(w.window->rtbLog), (QList<InfoLine>{Line(5411, kInfoRed), Line(5467, kInfoRed)}));
        // A spoiled trend keeps the serial log so far as an error log.
        const QStringList lines = SerialLines(w.WholeSerialLog(), kSequenceLines);
        QVERIFY(lines.contains(spoiled ? QStringLiteral("5527") : QStringLiteral("5587")));
        QCOMPARE(lines.last(), QStringLiteral("5511"));
        QVERIFY(w.SerialLog().contains(QStringLiteral("Data removal skipped")));
        // What could be stored was stored.
        QVERIFY(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")).contains(QStringLiteral("1")));
    }

    void cancelDuringInstrumentRead()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        const QList<bool> before = DownEnabled(w);
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (command.startsWith("GJ,R,"))
                QTimer::singleShot(0, w.window.get(), [&] { w.window->Downloads().Upload()->Cancel(); });
        };
        w.window->Downloads().cmdDown_Click(0);

        QCOMPARE(w.IndexOf("EP,R,"), qsizetype(-1));
        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines), Numbers({5554, 5517, 5589, 5555}));
        QVERIFY(InfoLines(w.window->rtbLog).contains(Line(5462, kInfoRed)));
        QCOMPARE(DownEnabled(w), before);
        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), qint64(0));
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
    }

    void cancelDuringImageRead()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        const QList<bool> before = DownEnabled(w);
        bool canceled = false;
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (command.startsWith("EP,R,") && !canceled) {
                canceled = true;
                QTimer::singleShot(0, w.window.get(), [&] {
                    if (frmUpload* upload = w.window->Downloads().Upload())
                        upload->Cancel();
                });
            }
        };
        w.window->Downloads().cmdDown_Click(0);

        QVERIFY(canceled);
        // No import, one 5555, the buttons as before the click.
        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines), Numbers({5554, 5517, 5519, 5523, 5555}));
        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), qint64(0));
        QVERIFY(!InfoLines(w.window->rtbLog).contains(Line(5418, kInfoGreen)));
        QCOMPARE(DownEnabled(w), before);
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
    }

    void completelyReadAsksForEveryBlock()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {}, [](Settings& s) { s.CompletelyRead = true; }));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(0);
        QCOMPARE(w.Sent("EP,R,0000"), 1);
        QCOMPARE(w.Sent("EP,R,0190"), 1);
        QCOMPARE(w.Sent("EP,R,03FF"), 1);
        QCOMPARE(w.Sent("EP,R,0400"), 0);
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
    }

    // A read the user cancelled leaves a page that stands for no detector: the automatic power-off goes to none,
    // and says so with its box and its red line.
    void automaticSequenceCanceledSwitchesNothingOff()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("silence on")}, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
        }));
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (command.startsWith("GJ,R,"))
                QTimer::singleShot(0, w.window.get(), [&] {
                    if (frmUpload* upload = w.window->Downloads().Upload())
                        upload->Cancel();
                });
        };
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        QVERIFY(w.Until([&] {
            return w.session.Operation() == OperationState::Idle && !w.window->Downloads().CommandRunning() &&
                   w.SerialLog().contains(modMain::GetMessage(5511, {QString()}).trimmed());
        }));

        QCOMPARE(w.IndexOf("EP,R,"), qsizetype(-1));
        QCOMPARE(w.Sent("XC,W,"), 0);
        QCOMPARE(w.Sent("RO,W,"), 0);
        const QString readFirst = modMain::GetMessage(31127, {modMain::GetMessage(30822)});
        QVERIFY(w.SerialLog().contains(readFirst));
        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines), Numbers({5501, 5517, 5589, 5511}));
        // No restart after a power-off: the log keeps the sequence, ending with why.
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QList<InfoLine>{InfoLine{readFirst, kInfoRed}, Line(5411, kInfoRed), Line(5467, kInfoRed)}));
        QVERIFY(std::any_of(w.boxes.begin(), w.boxes.end(), [&](const auto& box) { return box.text == readFirst; }));
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
    }

    void getAndSaveWritesOneRecord()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(5);
        QFile record(QDir(w.app.AppFolder).filePath(QStringLiteral("Nivora_Setting.csv")));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = record.readAll().split('\n');
        // The header, one record, and the end of the last line.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].contains("NV2403150001"));
        QVERIFY(NoRedLine(w.window->rtbLog));
        QCOMPARE(DownEnabled(w), QList<bool>(6, true));
    }

    // The window's record goes to the file its settings' suffix names, stamped with the window's clock.
    void windowWritesWithSuffix()
    {
        using namespace settingsrecordcases;
        MainWindowFixture f;
        f.WriteSettings([](Settings& s) { s.FactoryRecordSuffix = QStringLiteral("_LINE2"); });
        f.window->setClock([] { return OleDate::fromDateTime(kNoon); });
        QVERIFY(f.window->Form_Load());
        QString reason;
        QVERIFY2(f.window->Downloads().deviceUpdateLog(Detector(), &reason), qPrintable(reason));
        QCOMPARE(ReadAll(f.Path(QStringLiteral("Nivora_Setting_LINE2.csv"))), kHeader + Record("2024/06/15 12:00:00"));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("Nivora_Setting.csv"))));
    }

    // A block lost to its time-out is asked for again once the detector says it is still the one the image
    // began with; a block that never comes fails the image after the link's resumes and one more whole try.
    void blockTimeOut_data()
    {
        QTest::addColumn<bool>("never");
        QTest::newRow("lost once: asked for again after the check") << false;
        QTest::newRow("never answered: failed") << true;
    }
    void blockTimeOut()
    {
        QFETCH(bool, never);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {never ? QStringLiteral("block 0 silent") : QStringLiteral("block 0 lost")}));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        int starts = 0;
        QObject::connect(&w.window->uclOstrel(), &uclNvif::DumpMessage, [&](const QString& text) {
            if (text == QLatin1String("Initialize Local Image"))
                ++starts;
        });
        w.window->Downloads().cmdDown_Click(2);

        const int asks = 1 + std::max<int>(w.window->uclOstrel().Retry(), 1);
        QCOMPARE(starts, never ? 2 : 1);
        QCOMPARE(w.Sent("EP,R,0000"), never ? 2 * asks : 2);
        if (!never) {
            const qsizetype first = w.IndexOf("EP,R,0000");
            QCOMPARE(w.NextIndexOf("IN,R,", first), first + 1); // made sure of before it is asked again
        }
        QVERIFY(w.SerialLog().contains(QStringLiteral("= timeout =")));
        const bool failed = InfoLines(w.window->rtbLog).contains(Line(5466, kInfoRed));
        QCOMPARE(failed, never);
        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), never ? qint64(0) : qint64(7));
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
    }

    // A slow detector answers a block only after its resend, and again on its own a few blocks later, in pieces:
    // what the download stores is what a clean one stores.
    void lateCopyStoresWhatACleanDownloadDoes_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("control");
        QTest::newRow("fast read, pieces of 64 bytes") << false << QStringLiteral("again EP,R skip 2 after 3 pieces 64");
        QTest::newRow("complete read, pieces of 64 bytes")
            << true << QStringLiteral("again EP,R skip 141 after 21 pieces 64");
        QTest::newRow("complete read, pieces of 512 bytes")
            << true << QStringLiteral("again EP,R skip 141 after 40 pieces 512");
    }
    void lateCopyStoresWhatACleanDownloadDoes()
    {
        QFETCH(bool, complete);
        QFETCH(QString, control);
        const auto download = [complete](SimWindow& w, const QStringList& controls) {
            if (!w.Start(DownloadImage{}.Build(), controls, [complete](Settings& s) { s.CompletelyRead = complete; }) ||
                !w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000))
                return false;
            w.window->Downloads().cmdDown_Click(0);
            return true;
        };
        SimWindow clean;
        QVERIFY(download(clean, {}));
        SimWindow late;
        QVERIFY(download(late, {control}));
        QVERIFY2(late.SerialLog().contains(modMain::GetMessage(31180, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0)),
                 qPrintable(late.SerialLog()));
        QVERIFY(NoRedLine(late.window->rtbLog));
        QCOMPARE(Column(late, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        const QStringList stored = Stored(clean);
        QVERIFY(!stored.filter(QString::fromLatin1(modMain::kTrendFolderName) + QLatin1Char('/')).isEmpty());
        QCOMPARE(Stored(late), stored);
    }

    // Every block comes a byte long or a byte short, each time it is asked: nothing of the image is stored, the
    // user reads why beside the failure, and the serial log says how the block came and ends the download with
    // its failure line.
    void imageBlocksNeverWhole_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("japanese");
        for (const bool japanese : {false, true}) {
            const char* language = japanese ? ", Japanese" : ", English";
            QTest::newRow(qPrintable(QStringLiteral("513-byte blocks") + language)) << 513 << japanese;
            QTest::newRow(qPrintable(QStringLiteral("511-byte blocks") + language)) << 511 << japanese;
        }
    }
    void imageBlocksNeverWhole()
    {
        QFETCH(int, bytes);
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("block all bytes %1").arg(bytes)}));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->rtbLog->clear();
        w.window->Downloads().cmdDown_Click(2);

        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), qint64(0));
        const QString why = modMain::GetMessage(30973);
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.mid(lines.size() - 2), (QList<InfoLine>{Line(5466, kInfoRed), InfoLine{why, kInfoRed}}));
        const QString log = w.SerialLog();
        // How the first block of the image came, each time.
        QVERIFY2(log.contains(bytes > 512 ? modMain::GetMessage(31136, {0}) : modMain::GetMessage(31153, {0, bytes, 512})),
                 qPrintable(log));
        QCOMPARE(log.count(why), 1);
        QStringList ends = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(ends.size() >= 2);
        QCOMPARE(ends.at(ends.size() - 2).mid(9), why);
        QVERIFY2(ends.last().mid(9).startsWith(Lead(5527)), qPrintable(ends.last()));
        QCOMPARE(w.session.Operation(), OperationState::Idle);
        QVERIFY(!w.window->Downloads().Upload());
    }

    // The automatic sequence stored every log, and a step after it did not succeed: the summary says what was
    // stored and which step failed, never that the download failed.
    void automaticSequenceStoredButAStepFailed_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("summary");
        for (const bool japanese : {false, true}) {
            const char* language = japanese ? ", Japanese" : ", English";
            QTest::newRow(qPrintable(QStringLiteral("Data Clear refused") + language))
                << QStringList{QStringLiteral("refuse XC,W")} << japanese << 30970;
        }
        QTest::newRow("the power-off refused") << QStringList{QStringLiteral("refuse RO,W")} << false << 30971;
        QTest::newRow("both refused") << QStringList{QStringLiteral("refuse XC,W"), QStringLiteral("refuse RO,W nak")}
                                      << false << 30972;
    }
    void automaticSequenceStoredButAStepFailed()
    {
        QFETCH(QStringList, controls);
        QFETCH(bool, japanese);
        QFETCH(int, summary);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), controls, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
        }));
        const bool offRefused = summary != 30970;
        w.serial->OffAfterPowerOff = !offRefused;
        QVERIFY(w.Until([&] { return w.Sent("RO,W,") > 0 && !w.window->Downloads().CommandRunning(); }));

        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        QCOMPARE(w.Sent("XC,C,") == 0, summary != 30971);
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), Line(summary, kInfoRed));
        QVERIFY(!lines.contains(Line(5411, kInfoRed)));
        // A switched-off detector restarted the window: the summary stands alone.
        if (!offRefused)
            QCOMPARE(lines.size(), 1);
        // Data Clear's refusal was told in its box.
        if (summary != 30971)
            QVERIFY(std::any_of(w.boxes.begin(), w.boxes.end(), [](const platform::MsgRequest& b) {
                return b.icon == platform::MsgIcon::Critical &&
                       b.text.startsWith(modMain::GetMessage(30817, {modMain::GetMessage(31150), QStringLiteral("XC,W")}));
            }));
        // The sequence's end line is its failure line, after every other end line of its steps.
        const QString log = w.SerialLog();
        const qsizetype end = log.lastIndexOf(Lead(5511));
        QVERIFY2(end >= 0, qPrintable(log));
        for (const int other : {5510, 5527, 5557, 5558, 5507, 5508})
            QVERIFY2(log.lastIndexOf(Lead(other)) < end, qPrintable(QString::number(other)));
    }

    void closingDuringAWaitSendsNothingMore()
    {
        SimWindow w;
        bool asked = false;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("silence on")}, [](Settings& s) {
            s.AutoLoadEnabled = true;
            s.AutoRemoveEnabled = true;
        }));
        // Closed three ticks of the window's timer into the wait that follows the download.
        qint64 closeAt = -1;
        QObject::connect(w.window->rtbLog, &QTextEdit::textChanged, [&] {
            if (!asked && w.window->rtbLog->toPlainText().contains(modMain::GetMessage(5459).trimmed())) {
                asked = true;
                closeAt = w.ticks + 3;
            }
        });
        QObject::connect(&w.window->tmrInter, &QTimer::timeout, w.window.get(), [&] {
            if (closeAt >= 0 && w.ticks >= closeAt) {
                closeAt = -1;
                w.window->close();
            }
        });
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        QVERIFY(w.Until([&] { return asked && !w.window->Downloads().CommandRunning(); }));

        QVERIFY(!w.window->isVisible());
        QCOMPARE(w.Sent("XC,W,"), 0);
        QCOMPARE(w.Sent("RO,W,"), 0);
        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines).last(), QStringLiteral("5511"));
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
    }

    void powerOff_data()
    {
        QTest::addColumn<QString>("control"); // empty: acknowledged
        QTest::addColumn<bool>("read"); // the page was read first
        QTest::newRow("acknowledged") << QString() << true;
        QTest::newRow("refused with SUB") << QStringLiteral("refuse RO,W") << true;
        QTest::newRow("refused with NAK") << QStringLiteral("refuse RO,W nak") << true;
        QTest::newRow("no read: nothing sent") << QString() << false;
    }
    void powerOff()
    {
        QFETCH(QString, control);
        QFETCH(bool, read);
        const bool acknowledged = control.isEmpty() && read;
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), control.isEmpty() ? QStringList{} : QStringList{control}));
        w.serial->OffAfterPowerOff = acknowledged;
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        if (read)
            w.window->Downloads().cmdDown_Click(1);
        w.window->rtbLog->clear();
        const QList<bool> before = DownEnabled(w);
        const bool optionsBefore = w.window->Options().cmdOption[0]->isEnabled();
        const quint64 connection = w.window->uclOstrel().ConnectionId();
        const qsizetype boxesBefore = w.boxes.size();
        w.window->Downloads().cmdDown_Click(4);
        w.boxes = w.boxes.mid(boxesBefore);

        if (!read) {
            // The page stands for no detector: no question, nothing sent, the user told to read first.
            const QString readFirst = modMain::GetMessage(31127, {modMain::GetMessage(30822)});
            QCOMPARE(w.boxes.size(), 1);
            QCOMPARE(w.boxes[0].text, readFirst);
            QCOMPARE(w.Sent("RO,W,"), 0);
            QVERIFY(InfoLines(w.window->rtbLog).contains(InfoLine{readFirst, kInfoRed}));
            QCOMPARE(DownEnabled(w), before);
            QVERIFY(w.window->uclOstrel().Connected());
            return;
        }
        QCOMPARE(w.boxes[0].text, modMain::GetMessage(5347));
        QVERIFY(w.window->cmdInst[5]->isEnabled());
        if (acknowledged) {
            // Restarted: the log emptied but for the outcome, the buttons wait for the next detector.
            QCOMPARE(w.boxes.size(), 1);
            QCOMPARE(InfoLines(w.window->rtbLog), QList<InfoLine>{Line(5407, kInfoGreen)});
            QCOMPARE(DownEnabled(w), QList<bool>(6, false));
            return;
        }
        // Refused: a box says so where the user is, and the log says it too, with nothing else: the detector
        // answered and is still on.
        const QString why = modMain::GetMessage(
            30834, {modMain::GetMessage(30817, {modMain::GetMessage(30822), QStringLiteral("RO,W")}),
                    modMain::GetMessage(30827)});
        QCOMPARE(w.boxes.size(), 2);
        QCOMPARE(w.boxes[1].text, why);
        QCOMPARE(w.boxes[1].icon, platform::MsgIcon::Critical);
        QCOMPARE(InfoLines(w.window->rtbLog),
                 (QList<InfoLine>{Line(5406, kInfoGreen), InfoLine{why, kInfoRed}}));
        // The link stayed with the detector all along, and the page as it was.
        QVERIFY(w.window->uclOstrel().Connected());
        QCOMPARE(w.window->uclOstrel().ConnectionId(), connection);
        QCOMPARE(DownEnabled(w), before);
        QCOMPARE(w.window->Options().cmdOption[0]->isEnabled(), optionsBefore);
    }

    // Detector B takes A's place behind the open terminal during a download: an image it answered part of
    // stands for no detector and stores nothing; the removal and the power-off go only to the detector the
    // page (and the image just stored) stands for. No "Finished" or "Complete" line in any of them.
    void swapsInTheDownloads_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("removal");
        // Before the sequence; empty: B comes in at the first 2 s wait; kAfterClear: once A took XC,W, in the
        // link delay before XC,C.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("imageStands");
        QTest::addColumn<int>("told");
        QTest::newRow("Complete Download, B among the blocks")
            << false << false << QStringLiteral("detector B at EP,R") << false << 31110;
        QTest::newRow("automatic, B mid-image") << true << true << QStringLiteral("detector B at EP,R") << false << 31120;
        QTest::newRow("automatic, B after the image, before XC,W") << true << true << QString() << true << 31120;
        QTest::newRow("automatic, B before RO,W") << true << false << QString() << true << 31120;
        QTest::newRow("automatic, B in the wait before XC,C") << true << true << kAfterClear << true << 31129;
    }
    void swapsInTheDownloads()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, removal);
        QFETCH(QString, control);
        QFETCH(bool, imageStands);
        QFETCH(int, told);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {QStringLiteral("silence on")}, [&](Settings& s) {
            s.AutoLoadEnabled = automatic;
            s.AutoRemoveEnabled = removal;
            s.LinkDelay = control == kAfterClear ? 10 : 1;
        }));
        PostingClock clock;
        bool afterClear = control == kAfterClear;
        if (control.isEmpty())
            clock.action = [&] { QVERIFY(w.sim.Control(QStringLiteral("detector B"))); };
        else if (!afterClear)
            QVERIFY(w.sim.Control(control));
        w.window->Downloads().setWaitClock(clock);
        QObject::connect(&w.window->tmrInter, &QTimer::timeout, [&] { clock.now += kTickMs; });
        QVERIFY(w.sim.Control(QStringLiteral("silence off")));
        const QString end = modMain::GetMessage(automatic ? 5511 : 5555, {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
        if (automatic) {
            // A lifted out and B set in while the link waits to ask whether the erase is done (a timer: the
            // sequence waits in loops of its own).
            QTimer swapper;
            QObject::connect(&swapper, &QTimer::timeout, [&] {
                if (afterClear && w.Sent("XC,W,") > 0)
                    afterClear = !w.sim.Control(QStringLiteral("detector B"));
            });
            swapper.start(20);
            QVERIFY(w.Until([&] { return w.SerialLog().contains(end) && !w.window->Downloads().CommandRunning(); }));
            QVERIFY(!afterClear);
        } else {
            QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
            w.window->Downloads().cmdDown_Click(0);
        }

        // The settings read stood for A; the image only where one detector answered all of it.
        QCOMPARE(Column(w, QStringLiteral("SELECT SerialNo FROM cLatestHist")), QStringList{"NV2403150001"});
        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), imageStands ? qint64(kAllTypes.size()) : qint64(0));
        // Nothing erased or switched off: B never received a removal or a power-off, nor A once B was in.
        QCOMPARE(w.Sent("XC,W,"), control == kAfterClear ? 1 : 0);
        QCOMPARE(w.sim.ReceivedBy(u'B').filter(QStringLiteral("XC,")), QStringList{});
        QCOMPARE(w.Sent("XC,C,"), 0);
        QCOMPARE(w.Sent("RO,W,"), 0);
        // Told in red where the user looks, in a box where a command was stopped; never as done.
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const InfoLine& l) {
            return l.second == kInfoRed && updatecases::Says(l.first, told);
        }));
        if (told != 31110)
            QVERIFY(std::any_of(w.boxes.begin(), w.boxes.end(), [&](const platform::MsgRequest& b) {
                return b.icon == platform::MsgIcon::Critical && updatecases::Says(b.text, told);
            }));
        const QString log = w.SerialLog();
        QVERIFY(!log.contains(modMain::GetMessage(automatic ? 5510 : 5555, {QStringLiteral("\x01")}).section(u'\x01', 0, 0)));
        QVERIFY(!log.contains(modMain::GetMessage(5557).trimmed()));
        QVERIFY(!log.contains(modMain::GetMessage(5507).trimmed()));
        if (!automatic)
            QVERIFY(!QFile::exists(w.app.DumpFilePath));
    }

    // The detector answered, but refused (SUB or NAK): a failure all the same, said as the other refused commands
    // say it, in the red line, a box and the serial log, ended once there, and never as no response.
    void dataClearRefused_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("japanese");
        for (const bool japanese : {false, true}) {
            const char* language = japanese ? ", Japanese" : ", English";
            QTest::newRow(qPrintable(QStringLiteral("SUB") + language)) << QStringLiteral("refuse XC,W") << japanese;
            QTest::newRow(qPrintable(QStringLiteral("NAK") + language)) << QStringLiteral("refuse XC,W nak") << japanese;
        }
    }
    void dataClearRefused()
    {
        QFETCH(QString, control);
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {control}));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(1);
        w.window->rtbLog->clear();
        w.boxes.clear();
        w.window->Downloads().cmdDown_Click(3);

        const QString why = modMain::GetMessage(
            30834, {modMain::GetMessage(30817, {modMain::GetMessage(31150), QStringLiteral("XC,W")}),
                    modMain::GetMessage(31151)});
        QCOMPARE(InfoLines(w.window->rtbLog),
                 (QList<InfoLine>{Line(5433, kInfoGreen), Line(5435, kInfoRed), InfoLine{why, kInfoRed}}));
        QCOMPARE(w.boxes.size(), 2); // the question, then why
        QCOMPARE(w.boxes[0].text, modMain::GetMessage(5343));
        QCOMPARE(w.boxes[1].text, why);
        QCOMPARE(w.boxes[1].title, modMain::GetMessage(5344));
        QCOMPARE(w.boxes[1].icon, platform::MsgIcon::Critical);
        const QString log = w.SerialLog();
        QCOMPARE(log.count(modMain::GetMessage(5558).trimmed()), 1);
        QCOMPARE(log.count(why), 1);
        QVERIFY(!log.contains(modMain::GetMessage(5557).trimmed()));
        QVERIFY(!log.contains(modMain::GetMessage(5559).trimmed()));
        QCOMPARE(w.Sent("XC,C,"), 0);
    }

    // 5590 follows a failed read only when the detector's clock reply came with a date that is no date; a
    // clock read the detector refused or left unanswered says nothing of a date.
    void improperDetectorClock_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("improper");
        QTest::newRow("a date that is no date") << "set HC 241345093000" << true;
        QTest::newRow("refused") << "refuse HC,R" << false;
        QTest::newRow("no answer from HC,R on") << "mute HC,R" << false;
    }
    void improperDetectorClock()
    {
        QFETCH(QString, control);
        QFETCH(bool, improper);
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build(), {control}));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(1);
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QList<InfoLine> told{Line(5414, kInfoGreen), Line(5416, kInfoRed)};
        if (improper)
            told << Line(5590, kInfoRed);
        QCOMPARE(lines.mid(1), told);
        QCOMPARE(SerialLines(w.SerialLog(), kSequenceLines), Numbers({5517, 5520, 5521}));
        QCOMPARE(DownEnabled(w), (QList<bool>{true, true, false, false, true, false}));
    }

    // Another program holds an exclusive lock on the database over a Complete Download: the run waits once,
    // shows no green "Complete" over the latest calibration it did not store, and says once how many logs
    // were not stored and why, a count the serial log's lines naming each log agree with; the next
    // download, the lock gone, stores everything.
    void heldDatabaseOverCompleteDownload()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        StepClock clock;
        w.window->Downloads().setWaitClock(clock);
        const QString database = w.app.DatabasePath;
        const QString holderName = QStringLiteral("other program");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(database);
            QVERIFY(holder.open());
            QSqlQuery other(holder);
            QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QTest::mouseClick(DownButton(*w.window, 0), Qt::LeftButton);
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
            other = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(holderName);

        QVERIFY2(clock.OneDatabaseWaitSince(0), qPrintable(QString::number(clock.now)));
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QVERIFY(!lines.contains(Line(5415, kInfoGreen)));
        QCOMPARE(lines.count(Line(30952, kInfoRed, {platform::Db::InUseMessage(database)})), 1);
        QCOMPARE(lines.count(Line(30950, kInfoRed, {7, database})), 1);
        // No count per kind beside the run's one.
        const QRegularExpression perKind(QStringLiteral("^\\d+ of \\d+ logs were not stored"));
        for (const InfoLine& line : lines)
            QVERIFY2(!perKind.match(line.first).hasMatch(), qPrintable(line.first));
        // The lines naming each log are in the serial log the last line names, where the copy was kept.
        const QString keptText = modMain::GetMessage(30953, {QStringLiteral("KEPTPATH")});
        const QRegularExpression kept(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(keptText).replace(QStringLiteral("KEPTPATH"), QStringLiteral("(.+)"))));
        const QRegularExpressionMatch keptAs = kept.match(lines.last().first);
        QVERIFY2(keptAs.hasMatch(), qPrintable(lines.last().first));
        QFile copy(keptAs.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(copy.readAll()).count(QStringLiteral(" was not stored: ")), 7);
        QCOMPARE(Rows(w, QStringLiteral("Log_Head")), qint64(0));
        QCOMPARE(Rows(w, QStringLiteral("cLatestHist")), qint64(0));

        QTest::mouseClick(DownButton(*w.window, 0), Qt::LeftButton);
        QCOMPARE(Column(w, QStringLiteral("SELECT Types FROM Log_Head ORDER BY SeqNo")), kAllTypes);
        QCOMPARE(Rows(w, QStringLiteral("cLatestHist")), qint64(1));
    }

    // The database is found damaged while the program runs (here by the Data page's tree): the window says
    // so in red naming it; a Complete Download then stores nothing, neither the latest calibration nor a
    // log, says so without promising the next download, and leaves the file byte for byte; the run leaves
    // its lock file, so the next start checks the whole file and refuses it.
    void damageFoundWhileRunningIsToldAndWritesNothing()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        const QString database = w.app.DatabasePath;
        {
            platform::Db db(database);
            const qint64 page =
                db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Log_Head'")).toLongLong();
            QFile f(database);
            QVERIFY(page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
            QCOMPARE(f.write(QByteArray(32, '\x5A')), qint64(32));
        }
        const QByteArray before = Bytes(database);
        QTest::mouseClick(w.window->cmdInst[2], Qt::LeftButton);
        QVERIFY(!platform::Db::DamageFound(database).isNull());
        QCOMPARE(w.boxes.size(), 1);
        QVERIFY2(w.boxes[0].text.contains(database), qPrintable(w.boxes[0].text));
        const InfoLine told = Line(30956, kInfoRed, {database, platform::Db::DamageFound(database)});
        QCOMPARE(InfoLines(w.window->rtbLog).count(told), 1);

        QTest::mouseClick(w.window->cmdInst[0], Qt::LeftButton);
        QTest::mouseClick(DownButton(*w.window, 0), Qt::LeftButton);
        const QList<InfoLine> lines = InfoLines(w.window->rtbLog);
        QVERIFY(!lines.contains(Line(5415, kInfoGreen)));
        QCOMPARE(lines.count(Line(30951, kInfoRed, {7, database})), 1);
        for (const InfoLine& line : lines)
            QVERIFY2(!line.first.contains(QStringLiteral("next download")), qPrintable(line.first));
        QCOMPARE(Bytes(database), before);

        w.answer = platform::MsgResult::Yes;
        QVERIFY(w.window->close());
        w.window.reset();
        QVERIFY(QFile::exists(modMain::LockFilePath(database)));
        AppContext again;
        again.AppFolder = w.dir.path();
        again.DataLocation = w.dir.path();
        platform::LockFile lock;
        const modMain::OpenDatabaseResult start = modMain::OpenLogDatabase(again, lock);
        QCOMPARE(start.outcome, modMain::OpenDatabaseResult::Outcome::EndProgram);
        QVERIFY2(start.Message.startsWith(QStringLiteral("The database %1 is damaged").arg(database)),
                 qPrintable(start.Message));
        QCOMPARE(Bytes(database), before);
    }

    void unreadBumpTestKeepsTheStoredOne()
    {
        SimWindow w;
        QVERIFY(w.Start(DownloadImage{}.Build()));
        QVERIFY(w.Until([&] { return DownButton(*w.window, 0)->isEnabled(); }, 10000));
        w.window->Downloads().cmdDown_Click(1);
        const QString bump = QStringLiteral("SELECT Gas1BumpDate || ' ' || Gas1Concentration FROM cLatestBumpHist");
        const QStringList stored = Column(w, bump);
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored[0].startsWith(QStringLiteral("2024-03-10 08:00:00")));

        // The latest bump test times out; the latest calibration after it is read (the detector answers again
        // from the frame after it on, which makes sure it is still the one read).
        bool bumpSent = false;
        w.serial->OnWrite = [&](const QByteArray& command) {
            if (command.startsWith("BO,R,")) {
                bumpSent = true;
                QVERIFY(w.sim.Control(QStringLiteral("silence on")));
            } else if (bumpSent) {
                bumpSent = false;
                QVERIFY(w.sim.Control(QStringLiteral("silence off")));
            }
        };
        QVERIFY(w.sim.Control(QStringLiteral(
            "set SO 240402101500  0.0 50.0,240402101500 20.9 20.9,240402101500  0.0 25.0,240402101500    0   50")));
        w.window->Downloads().cmdDown_Click(1);
        QCOMPARE(Column(w, QStringLiteral("SELECT Gas1CalDate FROM cLatestHist")), QStringList{"2024-04-02 10:15:00"});
        QCOMPARE(Column(w, bump), stored);
    }
};

QTEST_MAIN(tst_frmMainDownload)
#include "tst_frmMainDownload.moc"
