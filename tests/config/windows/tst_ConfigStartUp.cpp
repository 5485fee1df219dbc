// Start-up of the configuration program: second copy, splash before the gate, the gate's code check and
// exit question, the main window's minimum size and the settings file written at exit.
#include "common/BuiltInPasswords.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/SettingsFile.h"
#include "config/core/StringTable.h"
#include "config/windows/frmMain.h"
#include "config/windows/frmOpen.h"
#include "config/windows/frmPassword.h"
#include "config/windows/Main.h"
#include "config/windows/modMainForms.h"
#include "platform/BoundedWait.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/SingleInstance.h"
#include "platform/widgets/Twips.h"
#include "tests/PasswordEntry.h"
#include "tests/common/ForeignSettingsLines.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

using config::ConfigContext;
using platform::MsgRequest;
using platform::MsgResult;
namespace cm = config::modMain;

namespace {

// Message boxes answered with one answer, each one recorded.
struct Boxes
{
    explicit Boxes(MsgResult answer = MsgResult::Ok)
        : handler([this](const MsgRequest& r) {
              shown << r;
              return this->answer;
          }),
          answer(answer)
    {
    }
    platform::ScopedMessageBoxHandler handler;
    MsgResult answer;
    QList<MsgRequest> shown;
};

QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            windows << w;
    }
    return windows;
}

void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A gate as Main leaves it, over the given access code.
struct Gate
{
    explicit Gate(const QString& code)
    {
        app.LoginPassword = code;
        gate = new config::frmPassword(app, session, [this] { ++mainShown; });
        gate->setAttribute(Qt::WA_DeleteOnClose);
        gate->show();
        entry = gate->findChild<QLineEdit*>(QStringLiteral("txtPass"));
    }
    ~Gate()
    {
        if (gate) {
            session.OpenPasswordGate(); // close without the question
            gate->close();
            DeleteClosedWindows();
        }
    }
    ConfigContext app;
    config::ConfigSession session;
    QPointer<config::frmPassword> gate;
    QLineEdit* entry = nullptr;
    int mainShown = 0;
};

// The visible windows by name and the hourglass, as they stand ("frmOpen, hourglass").
QString Standing()
{
    QStringList names;
    for (const QWidget* w : VisibleWindows())
        names << w->objectName();
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
        names << QStringLiteral("hourglass");
    return names.isEmpty() ? QStringLiteral("nothing") : names.join(QStringLiteral(", "));
}

// Notes, in order, the splash shown and hidden (with its timer as it stands: a single-shot timer that
// has fired is no longer running) and the gate shown, each with the windows at that moment.
class StartWatch : public QObject
{
public:
    StartWatch() { qApp->installEventFilter(this); }
    ~StartWatch() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const bool shown = event->type() == QEvent::Show;
        if (!shown && event->type() != QEvent::Hide)
            return false;
        if (const auto* splash = qobject_cast<const config::frmOpen*>(object)) {
            const QTimer& timer = splash->Timer();
            seen << QStringLiteral("splash %1, its timer %2 of %3 ms: %4")
                        .arg(shown ? "shown" : "hidden", timer.isActive() ? "running" : "run out")
                        .arg(timer.interval())
                        .arg(Standing());
        } else if (qobject_cast<const config::frmPassword*>(object) && shown) {
            seen << QStringLiteral("gate shown: ") + Standing();
        }
        return false;
    }
};

} // namespace

class tst_ConfigStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    void secondCopyShowsOnlyItsMessage()
    {
        QTemporaryDir dir;
        platform::SingleInstance first(QStringLiteral("NivoraUserConfig"), dir.path());
        QVERIFY(first.TryLock());
        platform::SingleInstance second(QStringLiteral("NivoraUserConfig"), dir.path());

        Boxes boxes;
        ConfigContext app;
        app.AppFolder = dir.path();
        app.DisplayFont.Size = 12.0f;
        config::ConfigSession session;
        int mainShown = 0;
        QVERIFY(!config::Main(app, session, second, [&] { ++mainShown; }));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("It has already started."));
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Nivora - Setup Program for User"));
        QCOMPARE(boxes.shown[0].icon, platform::MsgIcon::Critical);
        QCOMPARE(boxes.shown[0].buttons, platform::MsgButtons::Ok);
        QVERIFY(VisibleWindows().isEmpty());
        QCOMPARE(mainShown, 0);
        QCOMPARE(app.DisplayFont.Size, 12.0f); // nothing else of the start-up ran
        QVERIFY(first.IsLocked());
    }

    // The splash stands alone under the hourglass for its full time; the gate comes after it.
    void gateOpensAfterTheSplash()
    {
        QTemporaryDir dir;
        QFile ini(cm::SettingsFilePath(dir.path()));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("Nivora\tCEIEGEKE\r\n"); // "ab"
        ini.close();
        platform::SingleInstance instance(QStringLiteral("NivoraUserConfig"), dir.path());
        ConfigContext app;
        app.AppFolder = dir.path();
        config::ConfigSession session;
        session.OpenPasswordGate(); // Main closes it

        StartWatch watch;
        int mainShown = 0;
        QPointer<config::frmPassword> gate = config::Main(app, session, instance, [&] { ++mainShown; });

        const auto closeGate = qScopeGuard([&] {
            session.OpenPasswordGate();
            if (gate)
                gate->close();
            DeleteClosedWindows();
        });

        QVERIFY(gate);
        // The splash went only when its own timer of the full time had run out; the gate came after it.
        const QString ms = QString::number(config::frmOpen::kShowMs);
        QCOMPARE(watch.seen, (QStringList{
                                 QStringLiteral("splash shown, its timer running of %1 ms: frmOpen, hourglass").arg(ms),
                                 QStringLiteral("splash hidden, its timer run out of %1 ms: hourglass").arg(ms),
                                 QStringLiteral("gate shown: frmPassword"),
                             }));
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](const QWidget* w) { return w->objectName() == QLatin1String("frmOpen"); }));
        QCOMPARE(VisibleWindows(), QList<QWidget*>{gate.data()});
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(gate->windowTitle(), QStringLiteral("Nivora - Setup Program for User"));
        QCOMPARE(app.LoginPassword, QStringLiteral("ab"));
        QVERIFY(!session.PasswordGateOpen());
        QCOMPARE(app.DisplayFont.Size, 9.0f);
        QCOMPARE(mainShown, 0);
    }

    void codeOpensTheMainWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enterKey");
        QTest::newRow("built-in code, OK") << "8163"
                                           << "8163" << false;
        QTest::newRow("lower-case code typed in upper case") << "ab1"
                                                             << "AB1" << false;
        QTest::newRow("upper-case code typed in lower case, Enter") << "AB 1"
                                                                    << "ab 1" << true;
    }

    void codeOpensTheMainWindow()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, enterKey);
        Boxes boxes;
        Gate g(code);
        QTest::keyClicks(g.entry, typed);
        QCOMPARE(g.entry->displayText(), QString(typed.size(), u'*'));
        if (enterKey)
            QTest::keyClick(g.entry, Qt::Key_Return);
        else
            g.gate->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(g.mainShown, 1);
        QVERIFY(g.session.PasswordGateOpen());
        QVERIFY(boxes.shown.isEmpty()); // no question once passed
        DeleteClosedWindows();
        QVERIFY(!g.gate);
    }

    void wrongCodeKeepsTheGate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("one digit off") << "8164";
        QTest::newRow("leading blank") << " 8163";
        QTest::newRow("longer") << "81630";
    }

    void wrongCodeKeepsTheGate()
    {
        QFETCH(QString, typed);
        Boxes boxes;
        Gate g(QStringLiteral("8163"));
        QTest::keyClicks(g.entry, typed);
        for (int attempt = 0; attempt < 2; ++attempt)
            g.gate->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(boxes.shown.size(), 2); // as many tries as the user likes
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Incorrect Password Entered"));
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Password"));
        QCOMPARE(boxes.shown[0].icon, platform::MsgIcon::Critical);
        QVERIFY(g.gate->isVisible());
        QCOMPARE(g.entry->text(), typed);
        QCOMPARE(g.mainShown, 0);
        QVERIFY(!g.session.PasswordGateOpen());
    }

    void closingAsksFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
    }

    void closingAsksFirst()
    {
        QFETCH(QString, way);
        Boxes boxes(MsgResult::No);
        Gate g(QStringLiteral("8163"));
        const auto tryClose = [&] {
            if (way == QLatin1String("esc"))
                QTest::keyClick(g.entry, Qt::Key_Escape);
            else if (way == QLatin1String("cancel"))
                g.gate->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            else
                g.gate->close();
        };
        tryClose();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("End ?"));
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Nivora"));
        QCOMPARE(boxes.shown[0].icon, platform::MsgIcon::Question);
        QCOMPARE(boxes.shown[0].buttons, platform::MsgButtons::YesNo);
        QVERIFY(g.gate->isVisible()); // No keeps the gate

        boxes.answer = MsgResult::Yes;
        tryClose();
        QCOMPARE(boxes.shown.size(), 2);
        DeleteClosedWindows();
        QVERIFY(!g.gate);
        QCOMPARE(g.mainShown, 0);
        QVERIFY(VisibleWindows().isEmpty());
    }

    // The pause box holds the splash's time: its timer stands still while the box is open, and the
    // splash stays up until that timer has run the rest of its time.
    void pauseHoldsTheSplash()
    {
        config::frmOpen splash;
        int pauses = 0;
        QString underBox;
        platform::ScopedMessageBoxHandler answer([&](const MsgRequest& r) {
            if (r.text == QLatin1String("Pause!!") && r.title == QLatin1String("Pause"))
                ++pauses;
            underBox = QStringLiteral("%1, timer %2")
                           .arg(splash.isVisible() ? "shown" : "hidden", splash.Timer().isActive() ? "running" : "held");
            return MsgResult::Ok;
        });
        StartWatch watch;
        auto* frame = splash.findChild<QFrame*>();
        QVERIFY(frame);
        // The double-click comes once the splash is up and its timer running.
        QTimer::singleShot(0, frame, [frame] { QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(2, 2)); });
        splash.ShowModal();
        QCOMPARE(pauses, 1);
        QCOMPARE(underBox, QStringLiteral("shown, timer held"));
        // Its timer, started again after the box for the rest of its time, ran out before the splash went.
        QCOMPARE(watch.seen.size(), 2);
        QCOMPARE(watch.seen[0], QStringLiteral("splash shown, its timer running of %1 ms: frmOpen")
                                    .arg(config::frmOpen::kShowMs));
        QVERIFY2(watch.seen[1].startsWith(QLatin1String("splash hidden, its timer run out of ")), qPrintable(watch.seen[1]));
        QVERIFY(splash.Timer().interval() <= config::frmOpen::kShowMs);
        QVERIFY(!splash.isVisible());
    }

    // A code the program writes is the one the gate and the settings reader take at the next start, and
    // the one written again at its exit; the built-in code no longer opens the gate.
    void accessCodeSurvivesRestart_data() { AddPasswordRows(); }
    void accessCodeSurvivesRestart()
    {
        QFETCH(QString, password);
        QTemporaryDir dir;
        Boxes boxes;
        {
            Gate g(cm::ReadLoginPassword(dir.path()));
            password = PasswordFor(password, *g.entry);
        }
        ConfigContext app;
        app.AppFolder = dir.path();
        cm::SetStartUpValues(app);
        app.LoginPassword = password;
        QVERIFY(cm::WriteSettingsFile(dir.path(), app));
        const QByteArray written = PasswordLine(cm::SettingsFilePath(dir.path()));

        for (int run = 0; run < 2; ++run) {
            Gate g(cm::ReadLoginPassword(dir.path()));
            QVERIFY(g.app.LoginPassword == password);
            for (const QString& typed : {::modMain::DefaultAccessCode(), password}) {
                g.entry->clear();
                EnterText(g.entry, typed);
                g.gate->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            }
            QCOMPARE(boxes.shown.size(), run + 1); // the built-in code is refused
            QCOMPARE(boxes.shown.last().text, QStringLiteral("Incorrect Password Entered"));
            QCOMPARE(g.mainShown, 1);
            // The main window's load reads the same line, and its exit writes it back.
            g.app.AppFolder = dir.path();
            cm::SetStartUpValues(g.app);
            QStringList told;
            QCOMPARE(cm::ReadSettingsFile(dir.path(), g.app, &told), cm::ReadResult::Read);
            QVERIFY(g.app.LoginPassword == password);
            QVERIFY(cm::WriteSettingsFile(dir.path(), g.app));
            QCOMPARE(PasswordLine(cm::SettingsFilePath(dir.path())), written);
        }
    }

    // The program's own file with lines another program saved in its code page, through the gate, the main
    // window's start, a larger window and the exit: each line the reader could not take is still in the
    // settings file or in the copy of the file as it was, which the user was told of at exit; the rest reads
    // back. The access code stays as it was, never replaced for good by the built-in one.
    void foreignLinesSurviveStartAndExit_data() { ForeignSettingsLines::AddRows(false); }
    void foreignLinesSurviveStartAndExit()
    {
        namespace fsl = ForeignSettingsLines;
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, copies);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        ConfigContext original;
        original.AppFolder = dir.path();
        cm::SetStartUpValues(original);
        original.LoginPassword = fsl::kPassword;
        original.FactoryRecordSuffix = fsl::kSuffix;
        original.DefaultSettings.setGasName(0, fsl::kGasName);
        original.LinkRetry = 7;
        QVERIFY(cm::WriteSettingsFile(dir.path(), original));
        const QString ini = cm::SettingsFilePath(dir.path());
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray own = file.readAll();
        file.close();
        const QByteArray foreign = fsl::Foreign(own, from, to, copies);
        QVERIFY(foreign != own);
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(ini, foreign));
        // What a start takes of the foreign file: the program's file without the lines that turned foreign.
        QTemporaryDir readable;
        QVERIFY(write(cm::SettingsFilePath(readable.path()), fsl::WithoutForeignLines(own, foreign)));
        ConfigContext expected;
        expected.AppFolder = dir.path();
        expected.LoginPassword = cm::ReadLoginPassword(readable.path()); // as the gate leaves it
        cm::SetStartUpValues(expected);
        cm::ReadSettingsFile(readable.path(), expected);

        Boxes boxes(MsgResult::Yes);
        Gate g(cm::ReadLoginPassword(dir.path()));
        EnterText(g.entry, expected.LoginPassword);
        g.gate->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(g.mainShown, 1);
        g.app.AppFolder = dir.path();
        {
            config::frmMain w(g.app, g.session);
            const QString log = w.findChild<QTextEdit*>(QStringLiteral("rtbLog"))->toPlainText();
            QVERIFY2(log.contains(QLatin1String(" skipped: ")), qPrintable(log));
            // The change: the window made larger, which the exit saves. The suffix box waits for a detector.
            w.show();
            w.resize(w.width() + 120, w.height() + 90);
            boxes.shown.clear();
            QVERIFY(w.close());
        }

        const QString kept = ini + QStringLiteral(".unreadable");
        QCOMPARE(QFileInfo::exists(kept), keptAside);
        if (keptAside) {
            QFile keptFile(kept);
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            QCOMPARE(keptFile.readAll(), foreign);
            const QString told = fsl::KeptTold(ini, {30788});
            QVERIFY(std::any_of(boxes.shown.cbegin(), boxes.shown.cend(),
                                [&](const MsgRequest& r) { return r.text == told; }));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> written = file.readAll().split('\n');
        for (const QByteArray& line : fsl::ForeignLines(own, foreign))
            QVERIFY2(keptAside || written.contains(line), line.constData());
        QCOMPARE(cm::ReadLoginPassword(dir.path()), expected.LoginPassword);
        ConfigContext next;
        next.AppFolder = dir.path();
        next.LoginPassword = cm::ReadLoginPassword(dir.path());
        cm::SetStartUpValues(next);
        cm::ReadSettingsFile(dir.path(), next);
        QCOMPARE(next.LoginPassword, expected.LoginPassword);
        QCOMPARE(next.FactoryRecordSuffix, expected.FactoryRecordSuffix);
        QVERIFY(next.MainWindowWidth > expected.MainWindowWidth);
        QCOMPARE(next.MainWindowWidth, g.app.MainWindowWidth);
        QCOMPARE(next.LinkRetry, qint16(7));
        for (int n = 0; n < 4; ++n)
            QCOMPARE(next.DefaultSettings.GasName(n), expected.DefaultSettings.GasName(n));
    }

    // A password line that cannot be read: the gate and the main window take the built-in code, and the
    // window's information log says which line it was.
    void unreadablePasswordLineTold()
    {
        QTemporaryDir dir;
        QFile ini(cm::SettingsFilePath(dir.path()));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // "ab" scrambled twice, then the same line with a character an editor's conversion put in.
        ini.write("Nivora\tCEIEGEKE\r\nRetry\t5\r\nNivora\tCEI?GEKE\r\n");
        ini.close();
        Boxes boxes(MsgResult::Yes);
        Gate g(cm::ReadLoginPassword(dir.path()));
        QCOMPARE(g.app.LoginPassword, QStringLiteral("8163"));
        QTest::keyClicks(g.entry, QStringLiteral("8163"));
        g.gate->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(g.mainShown, 1);

        g.app.AppFolder = dir.path();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line 3 skipped: ")));
        config::frmMain w(g.app, g.session);
        QCOMPARE(g.app.LoginPassword, QStringLiteral("8163"));
        QCOMPARE(g.app.LinkRetry, qint16(5));
        const QString log = w.findChild<QTextEdit*>(QStringLiteral("rtbLog"))->toPlainText();
        const QString told = cm::GetMessage(31000, {cm::SettingsFilePath(dir.path()), 3, cm::GetMessage(30714)});
        QVERIFY2(log.contains(told), qPrintable(log));
        QVERIFY(w.close());
    }

    // One window at a time keeps a minimum size; a second hook and an unhook without hook do nothing.
    void minimumSize()
    {
        QWidget first;
        QWidget second;
        const QSize before = first.minimumSize();
        cm::UnhookWindow(); // nothing hooked: nothing happens
        cm::HookWindow(&first, 300, 200);
        cm::HookWindow(&second, 50, 40);
        QCOMPARE(first.minimumSize(), QSize(300, 200));
        QCOMPARE(second.minimumSize(), QSize(0, 0));
        first.show();
        first.resize(100, 100);
        QCOMPARE(first.size(), QSize(300, 200));
        first.showMaximized();
        QVERIFY(first.isMaximized());
        first.showNormal();
        QCOMPARE(first.minimumSize(), QSize(300, 200));
        cm::UnhookWindow();
        QCOMPARE(first.minimumSize(), before);
        cm::UnhookWindow();
        QCOMPARE(first.minimumSize(), before);
        cm::HookWindow(&second, 50, 40); // free again
        QCOMPARE(second.minimumSize(), QSize(50, 40));
        cm::UnhookWindow();
    }

    // The main window holds at least 11640 x 8250 twips; without a settings file the first exit writes one
    // that holds the access code, scrambled.
    void mainWindowFrame()
    {
        QTemporaryDir dir;
        ConfigContext app;
        app.AppFolder = dir.path();
        app.LoginPassword = cm::ReadLoginPassword(dir.path());
        {
            Boxes boxes(MsgResult::Yes); // "End ?"
            config::ConfigSession session;
            config::frmMain w(app, session);
            QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
            QCOMPARE(w.minimumSize(), QSize(platform::TwipsToPixelsX(11640), platform::TwipsToPixelsY(8250)));
            w.show();
            w.resize(200, 150);
            QVERIFY(w.width() >= platform::TwipsToPixelsX(11640));
            QVERIFY(w.close());
            QCOMPARE(w.minimumSize(), QSize(0, 0)); // unhooked at unload
        }
        QFile ini(cm::SettingsFilePath(dir.path()));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = ini.readAll().split('\n');
        QCOMPARE(lines.size(), 130);
        QCOMPARE(lines[128], QByteArray("Nivora\tJEFEFEHENEJENELE\r"));
        QCOMPARE(lines[8], QByteArray("Execute Count\t1\r"));
    }
};

QTEST_MAIN(tst_ConfigStartUp)
#include "tst_ConfigStartUp.moc"
