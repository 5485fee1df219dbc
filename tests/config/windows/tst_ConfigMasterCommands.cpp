// The master-file commands of the configuration program's main window, with their file dialogs and sounds.
#include "tests/config/core/MasterFileFixture.h"
#include "tests/config/core/PageSetup.h"

#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/MasterFile.h"
#include "config/core/StringTable.h"
#include "config/windows/frmFsDialog.h"
#include "config/windows/frmMain.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/modAddLib.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/sound/Sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using config::ConfigContext;
namespace Master = config::MasterFile;

namespace {

// Opens a real main window whose message boxes, file dialogs and sounds are caught by handlers, so
// a test can set the answer beforehand and read afterwards what the window asked for, showed and
// played.
struct Window
{
    // The three lambdas refer to members declared further down, such as answer and played. That
    // holds because they run only when the window calls out, and the window is made in the
    // constructor's body, after all members exist.
    Window()
        : boxes([this](const platform::MsgRequest& r) {
              shown << r;
              return platform::MsgResult::Yes;
          }),
          dialogs([this](const platform::FileDialogRequest& r) {
              requests << r;
              return answer;
          }),
          sounds([this](const QString& path) { played << path; })
    {
        // Has to come before the window is made, so that a value set on the machine running the
        // tests cannot reach it. The removal holds for the whole process and is not undone.
        qunsetenv(modAddLib::SerialPortVariable);
        app.AppFolder = dir.path();
        w = std::make_unique<config::frmMain>(app, session);
        w->show();
    }

    // Finds the button by its object name, so the name given in the window and this string must
    // stay the same.
    QPushButton* Compare() const { return w->findChild<QPushButton*>(QStringLiteral("cmdCompareMaster")); }
    // Blank lines are dropped, but spaces at the start of a line stay, which is why the success
    // line is expected as " Compare MASTER OK" with its leading space.
    QStringList Log() const { return w->InfoLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Declared first and so destroyed last: the folder and the files in it outlive the window that
    // works with them.
    QTemporaryDir dir;
    ConfigContext app;
    config::ConfigSession session;
    QList<platform::MsgRequest> shown;
    platform::ScopedMessageBoxHandler boxes;
    platform::ScopedFileDialogHandler dialogs;
    platform::ScopedSoundHandler sounds;
    // The path handed back by open and save dialogs alike. Left empty it stands for a cancelled
    // dialog, which is also the state a new Window starts in.
    QString answer;
    QList<platform::FileDialogRequest> requests;
    QStringList played;
    // Declared last so that it is destroyed first, while the context, the session and the handlers
    // it was built with still exist.
    std::unique_ptr<config::frmMain> w;
};

// A master file that sets every line, its password too: a page it fills is stored as the file.
bool WriteWholeMaster(const QString& path)
{
    clsInstrument settings = ValidSettings();
    settings.setUserPassword2(QStringLiteral("1234"));
    return Master::WriteSettingFile(settings, path, false);
}

} // namespace

// The window tests each build a Window of their own. Calling a ..._Click method directly reaches
// the command even when its button is disabled, whereas QTest::mouseClick goes through the button
// and so also tests whether it is enabled.
class tst_ConfigMasterCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. English is the state they start from, so a test that switches
    // the language has to switch it back.
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }
    void compareNeedsAnImport()
    {
        Window t;
        QVERIFY(!t.Compare()->isEnabled());
        // Taken as a yardstick because the window may already have logged lines while starting;
        // the test asks for no new line, not for an empty log.
        const QStringList before = t.Log();
        t.w->cmdCompareMaster_Click();
        QCOMPARE(t.Log(), before);
        QVERIFY(t.played.isEmpty());
    }

    // The all-equal line is one text in both languages.
    void importThenCompare_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }

    void importThenCompare()
    {
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        // A failing QVERIFY or QCOMPARE returns from the test at once, so the language is put back
        // by a guard rather than by a last statement. Being declared before the window, the guard
        // acts after the window is gone.
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        Window t;
        t.answer = t.dir.filePath(QStringLiteral("m.seq"));
        QVERIFY(Master::WriteSettingFile(ValidSettings(), t.answer, false));
        t.w->cmdImportSetting_Click();
        QCOMPARE(t.requests.size(), 1);
        QCOMPARE(t.requests[0].kind, platform::FileDialogRequest::Kind::Open);
        QCOMPARE(t.requests[0].filter, QStringLiteral("All files (*.*)|*.*|Config Data (*.seq)|*.seq|"));
        // Counts from one over the text and pattern pairs of the filter: 2 picks "Config Data
        // (*.seq)", not "All files".
        QCOMPARE(t.requests[0].filterIndex, 2);
        const clsInstrument& d = t.w->Detector();
        QCOMPARE(d.UserID(), QStringLiteral("USER-A"));
        QVERIFY(d.ImportFlag() && d.Change_SerialNo()); // every flag, ready for Update
        QVERIFY(t.w->Master().ImportFlag());
        // The master is what the page gets compared with, so it carries the import flag but not
        // the serial number's change flag, which the page has.
        QVERIFY(!t.w->Master().Change_SerialNo());
        QVERIFY(t.Compare()->isEnabled());

        t.w->cmdCompareMaster_Click();
        QCOMPARE(t.Log().last(), QStringLiteral(" Compare MASTER OK"));
        // Comparing the whole list also proves that a single sound was played, and by its full
        // path beside the test program.
        QCOMPARE(t.played, QStringList{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OK.wav"))});
        // The export dialog starts from the file chosen last.
        t.answer.clear();
        t.w->cmdExportSetting_Click();
        QCOMPARE(t.requests.last().kind, platform::FileDialogRequest::Kind::Save);
        QCOMPARE(t.requests.last().startPath, t.dir.filePath(QStringLiteral("m.seq")));
    }

    void maskSwitchesALockedGasOn()
    {
        Window t;
        // Set after the window is made but before the import, which is the step that fills the
        // page.
        t.app.GasLocked[2] = true;
        t.answer = t.dir.filePath(QStringLiteral("m.seq"));
        QVERIFY(Master::WriteSettingFile(ValidSettings(), t.answer, false));
        t.w->cmdImportSetting_Click();
        // The lock leaves gas 2 enabled on the page, so the page no longer equals the file it was
        // just loaded from, and the comparison below must report the gas.
        QVERIFY(t.w->Detector().GasEnabled(2));
        t.w->cmdCompareMaster_Click();
        QCOMPARE(t.Log().last(), QStringLiteral("Gas <> MASTER"));
        QCOMPARE(t.played.size(), 1);
        QVERIFY(t.played[0].endsWith(QLatin1String("/NG.wav")));
    }

    // A damaged or foreign file changes nothing: not the page, not the master, not the commands; Compare
    // Master stays without a word, and after a good import it keeps comparing with that one. The refusal is
    // said in a box, as every other refusal, and in the log.
    void failedImportChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("importedBefore");
        const QByteArray whole = FileBytes(kValid);
        // The good user ID stands ahead of the bad line. A reader that applied lines one by one
        // would leave NEW-USER on the page before it met the error, and the check on the user ID
        // would show it.
        QTest::newRow("a bad value") << FileBytes(kValid + QStringList{"XZ,W,NEW-USER,", "XP,W,00G1,"}) << false;
        // Values the page would refuse, and a gas kind its channel does not carry.
        QTest::newRow("a CO alarm above full scale") << FileBytes(kValid + QStringList{"A2,W,   50, 18.0,*****,  900,"})
                                                     << false;
        QTest::newRow("an alarm pattern 7, after a good file") << FileBytes(kValid + QStringList{"AP,W,7,"}) << true;
        // Replaces the channel line as a whole, so that the third and the fourth entry both name
        // CO.
        QTest::newRow("CO on the H2S channel")
            << FileBytes(Replaced(kValid, QStringLiteral("GJ,W,CH4   100    1%LEL,OXY  25.0  0.1VOL%,CO    500    1ppm ,"
                                                         "CO    500    1ppm ,")))
            << true;
        // Keeps 12 bytes of the A1 line: the five of "A1,W," and seven more, so the file ends in
        // the middle of a value.
        QTest::newRow("cut inside line 10") << whole.left(whole.indexOf("A1,W,") + 12) << false;
        // Here the cut falls on a line boundary. Each line that is left is whole, and what gives
        // the file away is that the rest is absent.
        QTest::newRow("cut after line 19") << whole.left(whole.indexOf("MP,W,")) << true;
        // Fixed arithmetic rather than random numbers, so each run sees the same bytes. They start
        // 13, 151, 38 and stay between 0 and 250, which mixes control characters and bytes above
        // 127 into the file.
        QByteArray noise(3000, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("foreign bytes") << noise << true;
    }

    // Takes a snapshot of page, master and commands, imports the bad file and compares. With
    // importedBefore set, a good file comes first, so the test also shows that an earlier master
    // survives the refusal.
    void failedImportChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, importedBefore);
        Window t;
        if (importedBefore) {
            clsInstrument other = ValidSettings();
            // A user ID unlike that of the plain valid settings, so that the first file can be
            // told from the rows built on those.
            other.setUserID(QStringLiteral("FIRST"));
            t.answer = t.dir.filePath(QStringLiteral("first.seq"));
            QVERIFY(Master::WriteSettingFile(other, t.answer, false));
            t.w->cmdImportSetting_Click();
            QCOMPARE(t.w->Detector().UserID(), QStringLiteral("FIRST"));
        }
        t.answer = t.dir.filePath(QStringLiteral("bad.seq"));
        QFile file(t.answer);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing flushes the buffered bytes to disk; the import opens the file by its path and
        // would otherwise find it incomplete.
        file.close();
        const clsInstrument pageBefore = t.w->Detector();
        const QString userBefore = pageBefore.UserID();
        const QString masterUserBefore = t.w->Master().UserID();
        const bool updateBefore = t.w->SettingsToWrite();
        // Drops whatever the setup caused, so the count of one below is the refusal alone.
        t.shown.clear();
        t.w->cmdImportSetting_Click();
        QCOMPARE(t.shown.size(), 1);
        QCOMPARE(t.shown[0].text, t.Log().last());
        QCOMPARE(t.shown[0].icon, platform::MsgIcon::Critical);
        QCOMPARE(t.shown[0].title, config::modMain::GetMessage(5228));
        QCOMPARE(t.w->Detector().UserID(), userBefore);
        QCOMPARE(t.w->Detector().Warning(0), pageBefore.Warning(0));
        QCOMPARE(t.w->Master().UserID(), masterUserBefore);
        // The flag and the button must keep the state they had: both off if nothing was loaded
        // before, both on if the first file was.
        QCOMPARE(t.w->Master().ImportFlag(), importedBefore);
        QCOMPARE(t.Compare()->isEnabled(), importedBefore);
        QCOMPARE(t.w->SettingsToWrite(), updateBefore);
        QVERIFY2(t.Log().last().startsWith(QLatin1String("The master file could not be read: ") + t.answer),
                 qPrintable(t.Log().last()));
        // The window must be usable again after the refusal; were it left disabled, no further
        // command could be given.
        QVERIFY(t.w->centralWidget()->isEnabled());
        t.played.clear();
        t.w->cmdCompareMaster_Click();
        if (importedBefore) {
            // Still the first file against the page it filled.
            QCOMPARE(t.Log().last(), QStringLiteral(" Compare MASTER OK"));
        } else {
            QVERIFY(!t.Log().last().contains(QLatin1String("Compare MASTER OK")));
            QVERIFY(t.played.isEmpty());
        }
    }

    void cancelledDialogsDoNothing()
    {
        Window t;
        const QStringList before = t.Log();
        // No answer has been set yet, so this dialog counts as cancelled.
        t.w->cmdImportSetting_Click();
        QCOMPARE(t.requests.size(), 1);
        QCOMPARE(t.Log(), before);
        QVERIFY(!t.w->Master().ImportFlag());
        // Store asks for a file only on a page a master file (or a read) filled.
        const QString loaded = t.dir.filePath(QStringLiteral("m.seq"));
        QVERIFY(Master::WriteSettingFile(ValidSettings(), loaded, false));
        t.answer = loaded;
        t.w->cmdImportSetting_Click();
        t.answer.clear();
        const QStringList afterLoad = t.Log();
        const QByteArray file = ReadAll(loaded);
        t.w->cmdExportSetting_Click();
        // The cancelled import, the good import and the cancelled export make three.
        QCOMPARE(t.requests.size(), 3);
        QCOMPARE(t.requests.last().kind, platform::FileDialogRequest::Kind::Save);
        QCOMPARE(t.Log(), afterLoad);
        // The export dialog starts from the loaded file's path, so a cancel mistaken for a choice
        // could overwrite that very file.
        QCOMPARE(ReadAll(loaded), file);
    }

    void exportWritesThePageOrSaysWhy()
    {
        Window t;
        const QString loaded = t.dir.filePath(QStringLiteral("m.seq"));
        QVERIFY(WriteWholeMaster(loaded));
        t.answer = loaded;
        t.w->cmdImportSetting_Click();
        // The page as the user left it: a user ID typed over the loaded one.
        config::PageSetup::Page(t.w->Controller()).setUserID(QStringLiteral("TYPED"));
        t.answer = t.dir.filePath(QStringLiteral("out.seq"));
        t.w->cmdExportSetting_Click();
        const QByteArray out = ReadAll(t.answer);
        // The typed ID is padded with blanks up to the comma, and lines end in CR LF.
        QVERIFY2(out.startsWith("XZ,W,TYPED           ,\r\nXS,W,"), out.constData());
        // Leaves out the first line, which holds the changed user ID; all the rest must equal the
        // loaded file byte for byte.
        QCOMPARE(out.split('\n').mid(1), ReadAll(loaded).split('\n').mid(1));
        // The parent folders do not exist, which makes the write fail; the export must not create
        // them on the way.
        t.answer = t.dir.filePath(QStringLiteral("no/such/folder/out.seq"));
        t.w->cmdExportSetting_Click();
        QVERIFY(t.Log().last().startsWith(QLatin1String("The master file could not be written: ")));
        QVERIFY(!QFile::exists(t.answer));
    }

    // The blank page of the first start holds no detector's values: Store local file and Detail Settings
    // are out of reach, and asked for all the same they are refused with a line that says why, storing and
    // opening nothing. A loaded master file gives them back.
    void blankPageStoresNothing_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }

    void blankPageStoresNothing()
    {
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        Window t;
        QPushButton* store = t.w->findChild<QPushButton*>(QStringLiteral("cmdExportSetting"));
        QPushButton* detail = t.w->findChild<QPushButton*>(QStringLiteral("cmdFactorySetting"));
        QVERIFY(store && detail);
        QVERIFY(!store->isEnabled() && !detail->isEnabled());
        QVERIFY(t.w->findChild<QPushButton*>(QStringLiteral("cmdImportSetting"))->isEnabled());
        int dialogs = 0;
        // Has to be called before the click it watches. A modal dialog blocks the caller in its
        // own event loop, where the zero timer then fires, counts the dialog and rejects it so
        // that the click can return.
        const auto watchDialog = [this, &dialogs] {
            QTimer::singleShot(0, this, [&dialogs] {
                if (auto* dialog = qobject_cast<config::frmFsDialog*>(QApplication::activeModalWidget())) {
                    ++dialogs;
                    dialog->reject();
                }
            });
        };
        // A usable path rather than an empty one: if a save dialog did open, it would be answered
        // and leave a file for the checks below to find.
        t.answer = t.dir.filePath(QStringLiteral("blank.seq"));
        QTest::mouseClick(store, Qt::LeftButton);
        watchDialog();
        QTest::mouseClick(detail, Qt::LeftButton);
        QVERIFY(t.requests.isEmpty());
        const QStringList before = t.Log();
        // The disabled buttons swallowed the clicks above, so the commands are now called directly
        // to reach their own refusal.
        t.w->cmdExportSetting_Click();
        watchDialog();
        t.w->cmdFactorySetting_Click();
        // With no dialog open, the timers are still waiting. They must run before the count is
        // checked, and before the local counter they refer to goes away.
        QCoreApplication::processEvents();
        QCOMPARE(dialogs, 0);
        QVERIFY(t.requests.isEmpty());
        QVERIFY(!QFile::exists(t.answer));
        // Builds the expected line from the string tables, with the command's own text filled in,
        // so that the same check serves both languages.
        const auto refusal = [](int command) {
            return config::modMain::GetMessage(5476, {config::modMain::GetMessage(command)});
        };
        // Skipping the lines logged earlier leaves the two refusals, in the order of the calls:
        // export first, then detail settings.
        QCOMPARE(t.Log().mid(before.size()), (QStringList{refusal(5229), refusal(5226)}));
        // Unlike a failed import, these refusals go to the log without a box.
        QVERIFY(t.shown.isEmpty());
        // The edit copy of a dialog that was open all the same is not taken.
        clsInstrument edited = t.w->Detector();
        edited.setLcdBackLight(30);
        QVERIFY(!t.w->Controller().ApplyFunctionSettings(edited));
        QVERIFY(t.w->Detector().LcdBackLight() != 30);

        // A master file loaded: both work.
        const QString loaded = t.dir.filePath(QStringLiteral("m.seq"));
        QVERIFY(WriteWholeMaster(loaded));
        t.answer = loaded;
        t.w->cmdImportSetting_Click();
        QVERIFY(store->isEnabled() && detail->isEnabled());
        t.answer = t.dir.filePath(QStringLiteral("stored.seq"));
        QTest::mouseClick(store, Qt::LeftButton);
        // Split into lines so that a failure points to the first line that differs.
        QCOMPARE(ReadAll(t.answer).split('\n'), ReadAll(loaded).split('\n'));
        watchDialog();
        QTest::mouseClick(detail, Qt::LeftButton);
        // No events need processing here: the click returned only after the timer had closed the
        // dialog.
        QCOMPARE(dialogs, 1);
    }

    void soundsLieBesideTheProgram()
    {
        for (const char* name : {"OK.wav", "NG.wav"}) {
            QFile wav(QDir(QStringLiteral(NIVORA_CONFIG_PROGRAM_DIR)).filePath(QLatin1String(name)));
            QVERIFY2(wav.open(QIODevice::ReadOnly), name);
            // The first 44 bytes hold the header: "RIFF" at 0, a four-byte length that is not
            // checked, then "WAVE" and "fmt " from byte 8. The size check below counts sample data
            // from byte 44 on.
            const QByteArray head = wav.read(44);
            QCOMPARE(head.left(4), QByteArray("RIFF"));
            QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
            // Short: under a second of 16-bit mono at 22050 samples a second.
            QVERIFY(wav.size() > 44 && wav.size() < 44 + 2 * 22050);
        }
    }
};

// Supplies main() with an application object and runs the private slots. The moc file included
// after it is needed because a class with Q_OBJECT is defined in this .cpp rather than in a
// header.
QTEST_MAIN(tst_ConfigMasterCommands)
#include "tst_ConfigMasterCommands.moc"
