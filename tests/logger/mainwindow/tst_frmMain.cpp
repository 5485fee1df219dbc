// The main window's shell: start-up in a folder of its own (database, lock file, serial logs), captions,
// closing, the restart after power-off, the information log and the grid-row fill.
#include "common/AppContext.h"
#include "common/BuiltInPasswords.h"
#include "instrument/clsInstrument.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/MainCaptions.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/core/SettingsFile.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"
#include "tests/DamagedLeaf.h"
#include "tests/common/ForeignBytes.h"
#include "tests/common/ForeignSettingsLines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "InfoLogLines.h"
#include "MainWindowFixture.h"

using platform::MsgRequest;
using platform::MsgResult;

Q_DECLARE_METATYPE(platform::Language)
Q_DECLARE_METATYPE(platform::MsgResult)

class tst_frmMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { modMain::UseLoggerStringTable(); }
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void startInEmptyFolder();
    void oldDatabaseGetsMissingUpgrades();
    void lockHeldByAnotherProcess();
    void staleLockRewritten();
    void startAfterUncleanEnd_data();
    void startAfterUncleanEnd();
    void deletionWaitsForTheCheck_data();
    void deletionWaitsForTheCheck();
    void missingDataLocation();
    void unreadablePasswordLineToldAtStart();
    void foreignLineCostsOnlyItselfAtStart();
    void binarySettingsFileKeptAtStart();
    void foreignLinesSurviveStartAndExit_data();
    void foreignLinesSurviveStartAndExit();
    void suffixBoxTakesWhatReadsBack();
    void serialLogsAtStart_data();
    void serialLogsAtStart();
    void captions_data();
    void captions();
    void captionTableBindsEveryName_data();
    void captionTableBindsEveryName();
    void captionOfAMissingControlFails();
    void closeRefused_data();
    void closeRefused();
    void closeAnswered_data();
    void closeAnswered();
    void restartAfterPowerOff();
    void windowSizeComesBack();
    void menuShowsPages();
    void layoutFollowsTheClientArea();
    void infoLogLines();
    void fillGridRow_data();
    void fillGridRow();
};

namespace {

using Fixture = MainWindowFixture;

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray OwnLockLines()
{
    return (platform::LockFile::HostName() + QStringLiteral("\r\n") + platform::LockFile::LoginName() +
            QStringLiteral("\r\n"))
        .toUtf8();
}

// A database of a run that did not end cleanly in the fixture's folder: alarm-event logs, enough interval
// rows to fill many pages, a trend file a deletion stopped after its commit still owes removing (returned),
// and the lock file the run left behind.
QString UncleanEndFolder(const Fixture& f, int logs)
{
    const QString database = f.Path(QStringLiteral("Nivora.mdb"));
    const QString data = f.Path(QStringLiteral("Data"));
    const QString owed = QDir(data).filePath(QStringLiteral("09/08/iv_gone.Dat"));
    if (!QDir().mkpath(QFileInfo(owed).path()) || !modMain::CreateDatabase(database) || !modMain::UpgradeDatabase(database))
        return {};
    {
        QFile file(owed);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(48, '\0')) != 48)
            return {};
    }
    platform::Db db(database);
    platform::DbTransaction tx(db);
    for (int i = 1; i <= logs; ++i) {
        if (!db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, SerialNo, StationID, UserID, FolderID, "
                                    "Names, Dates) VALUES (?, 5, 'SN0001', 'ST-A', 'USER1', '08/09', ?, "
                                    "'2009-08-01 10:00:00')"),
                     {i, QStringLiteral("aev%1").arg(i)}) ||
            !db.exec(QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo) VALUES (?, ?)"), {i, i}))
            return {};
    }
    for (int i = 1; i <= 3000; ++i) {
        if (!db.exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes) VALUES (?, 999, ?)"),
                     {i, QStringLiteral("2009-08-01 10:00:00")}))
            return {};
    }
    if (!modMain::MarkPendingRemovals(db, data, {owed}) || !tx.commit())
        return {};
    QFile lock(modMain::LockFilePath(database));
    if (!lock.open(QIODevice::WriteOnly) || lock.write("CRASHED-PC\r\nformer\r\n") < 0)
        return {};
    return owed;
}

qint64 Count(const QString& database, const QString& table)
{
    platform::Db db(database);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// The child's side of lockHeldByAnotherProcess: takes the lock, says so, and holds it until its input ends.
int HoldLock(const char* path)
{
    platform::LockFile lock;
    if (lock.Acquire(QString::fromLocal8Bit(path), {QStringLiteral("CHILDHOST"), QStringLiteral("childuser")}) !=
        platform::LockFile::Result::Acquired)
        return 2;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

} // namespace

void tst_frmMain::startInEmptyFolder()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(f.app.AppFolder, f.dir.path());
    QVERIFY(QFileInfo(f.Path(QStringLiteral("Data"))).isDir());
    QCOMPARE(f.app.DataFolder, f.Path(QStringLiteral("Data")));
    QCOMPARE(f.app.DatabasePath, f.Path(QStringLiteral("Nivora.mdb")));
    QCOMPARE(f.app.DumpFilePath, f.Path(QStringLiteral("Nivora.DAT")));
    QCOMPARE(Content(f.Path(QStringLiteral("Nivora.LCK"))), OwnLockLines());
    QVERIFY(f.window->DatabaseLock().IsHeld());
    {
        platform::Db db(f.app.DatabasePath);
        QVERIFY(db.hasTable(QStringLiteral("SensorHistory")));
        QVERIFY(db.hasColumn(QStringLiteral("cHistory"), QStringLiteral("Gas5SensorNo")));
    }
    // Defaults of the window: lamps, the local import only with -DEBUG, the link at its settings.
    QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(0, 255, 0));
    QCOMPARE(StatusLamp(*f.window, 1)->FillColor(), QColor(160, 160, 160));
    QVERIFY(StatusLamp(*f.window, 2)->isHidden());
    QVERIFY(ImportButton(*f.window)->isHidden());
    QVERIFY(f.window->tmrInter.isActive());
    QCOMPARE(f.window->uclOstrel().Retry(), qint16(3));
    QCOMPARE(f.window->uclOstrel().LogPath(), f.Path(QStringLiteral("SerialLog.log")));
    QCOMPARE(f.app.LoginPassword, QStringLiteral("pmu"));
}

void tst_frmMain::oldDatabaseGetsMissingUpgrades()
{
    Fixture f;
    const QString path = f.Path(QStringLiteral("Nivora.mdb"));
    QVERIFY(modMain::CreateDatabase(path));
    {
        // An older file: no Bump table, no Last column, one stored log.
        platform::Db db(path);
        QVERIFY(db.exec(QStringLiteral("DROP TABLE Bump")));
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE Log_Head DROP COLUMN Last")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names) VALUES (?, ?)"), {7, QStringLiteral("kept")}));
    }
    QVERIFY(f.window->Form_Load());
    QVERIFY(f.boxes.isEmpty());
    platform::Db db(path);
    QVERIFY(db.hasTable(QStringLiteral("Bump")));
    QVERIFY(db.hasTable(QStringLiteral("SensorHistory")));
    QVERIFY(db.hasColumn(QStringLiteral("Log_Head"), QStringLiteral("Last")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Names FROM Log_Head WHERE SeqNo = ?"), {7}).toString(),
             QStringLiteral("kept"));
}

void tst_frmMain::lockHeldByAnotherProcess()
{
    Fixture f;
    const QString lockPath = f.Path(QStringLiteral("Nivora.LCK"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), lockPath});
    QVERIFY(child.waitForStarted(10000));
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("locked"));
    const QByteArray holderFile = Content(lockPath);

    QVERIFY(!f.window->Form_Load());
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.front().text, QStringLiteral("A data base is being used for childuser on CHILDHOST."));
    QCOMPARE(Content(lockPath), holderFile);
    QVERIFY(!f.window->DatabaseLock().IsHeld());
    // Nothing of this run is written at the end: no settings file.
    f.window.reset();
    QVERIFY(!QFile::exists(f.Path(QStringLiteral("Nivora.ini"))));
    QCOMPARE(Content(lockPath), holderFile);

    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
}

void tst_frmMain::staleLockRewritten()
{
    Fixture f;
    WriteFile(f.Path(QStringLiteral("Nivora.LCK")), "GONE-PC\r\nformer\r\n");
    QVERIFY(f.window->Form_Load());
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(Content(f.Path(QStringLiteral("Nivora.LCK"))), OwnLockLines());
}

// The start after a run that did not end cleanly is as quick as a clean one: the window comes before the
// whole database is read, with the check in the status line, and nothing is written before the check has
// passed (the trend file owed removing and its mark stay). The check runs once the window shows: a sound
// file is then finished (the file owed goes) and the lock goes at the end; a damaged one, or one the check
// cannot read (gone meanwhile), is told in a box and in the information log, not a byte of it changes, and
// the run leaves its lock file for the next start to check the file again.
void tst_frmMain::startAfterUncleanEnd_data()
{
    QTest::addColumn<QString>("file"); // "sound", "damaged" (a page no start-up read touches), "gone"
    QTest::newRow("sound") << "sound";
    QTest::newRow("damaged page") << "damaged";
    QTest::newRow("gone before the check") << "gone";
}

void tst_frmMain::startAfterUncleanEnd()
{
    QFETCH(QString, file);
    Fixture f;
    const QString owed = UncleanEndFolder(f, 3);
    QVERIFY(!owed.isEmpty());
    const QString database = f.Path(QStringLiteral("Nivora.mdb"));
    if (file == QLatin1String("damaged"))
        QVERIFY(DamagedLeaf::Damage(database, QStringLiteral("Interval_Data"), 1));
    const QByteArray before = Content(database);

    QVERIFY(f.window->Form_Load());
    QVERIFY(f.boxes.isEmpty());
    const platform::DbFileCheck* check = f.window->DatabaseCheck();
    QVERIFY(check);
    QCOMPARE(check->state(), platform::DbFileCheck::State::NotStarted);
    QVERIFY(platform::Db::DamageFound(database).isNull());
    QCOMPARE(f.window->statusBar()->currentMessage(), modMain::GetMessage(30958));
    QCOMPARE(Content(database), before);
    QVERIFY(QFileInfo::exists(owed));
    QCOMPARE(Content(f.Path(QStringLiteral("Nivora.LCK"))), OwnLockLines());
    const QString kept = f.Path(QStringLiteral("kept.mdb"));
    if (file == QLatin1String("gone"))
        QVERIFY(QFile::rename(database, kept));

    f.window->show();
    QVERIFY(platform::WaitFor([check] { return check->state() != platform::DbFileCheck::State::Running; }, 60000));
    if (file == QLatin1String("sound")) {
        QCOMPARE(check->state(), platform::DbFileCheck::State::Passed);
        QCOMPARE(f.window->statusBar()->currentMessage(), modMain::GetMessage(30959));
        QVERIFY(f.boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(owed));
        QCOMPARE(Count(database, QStringLiteral("PendingRemoval")), qint64(0));
        QVERIFY(f.window->close());
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("Nivora.LCK"))));
        return;
    }
    QString told;
    if (file == QLatin1String("damaged")) {
        QCOMPARE(check->state(), platform::DbFileCheck::State::Damaged);
        QCOMPARE(f.window->statusBar()->currentMessage(), modMain::GetMessage(30960));
        told = modMain::GetMessage(frmMain::kDamageFoundText, {database, check->Findings()});
    } else {
        QCOMPARE(check->state(), platform::DbFileCheck::State::Unchecked);
        QCOMPARE(f.window->statusBar()->currentMessage(), modMain::GetMessage(30961));
        told = platform::Db::UncheckedMessage(database, check->Findings());
        QVERIFY(!QFileInfo::exists(database));
        QVERIFY(QFile::rename(kept, database));
    }
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, told);
    QCOMPARE(f.boxes[0].icon, platform::MsgIcon::Critical);
    QCOMPARE(InfoLines(f.window->rtbLog).count(InfoLine(told, kInfoRed)), 1);
    QCOMPARE(Content(database), before);
    QVERIFY(QFileInfo::exists(owed));
    QVERIFY(f.window->close());
    f.window.reset();
    QCOMPARE(Content(database), before);
    QVERIFY(QFile::exists(f.Path(QStringLiteral("Nivora.LCK"))));
}

// A deletion made as soon as the window shows after an unclean end waits for the check: when the status
// line says the check has passed, every log is still stored; then they are deleted. The program does not
// end while the deletion waits, whether asked by the Exit button or by the window's close, and says why on
// the Data page the user is on: in a box, in the user's language, as well as in the information log.
void tst_frmMain::deletionWaitsForTheCheck_data()
{
    QTest::addColumn<platform::Language>("language");
    QTest::addColumn<bool>("exitButton");
    QTest::addColumn<QString>("refusal");
    const QString english =
        QStringLiteral("The program cannot end while an operation is running. Wait until it has finished.");
    const QString japanese = QStringLiteral("処理の実行中は終了できません。処理が終わるまでお待ちください。");
    using L = platform::Language;
    QTest::newRow("Exit button, English") << L::English << true << english;
    QTest::newRow("window close, English") << L::English << false << english;
    QTest::newRow("Exit button, Japanese") << L::Japanese << true << japanese;
    QTest::newRow("window close, Japanese") << L::Japanese << false << japanese;
}

void tst_frmMain::deletionWaitsForTheCheck()
{
    QFETCH(platform::Language, language);
    QFETCH(bool, exitButton);
    QFETCH(QString, refusal);
    Fixture f;
    QVERIFY(!UncleanEndFolder(f, 3).isEmpty());
    const QString database = f.Path(QStringLiteral("Nivora.mdb"));
    platform::SetLanguage(language);
    QVERIFY(f.window->Form_Load());
    // The built-in password of the session's language.
    f.window->Data().setPasswordEntry([&f](frmPassword& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(f.app.LoginPassword);
        dialog.Continue();
    });
    // What the status line said while the deletion ran, with the logs stored then.
    bool deleting = false;
    QList<std::pair<QString, qint64>> saidWhileDeleting;
    std::optional<bool> closedWhileDeleting;
    int pageWhenRefused = -1;
    qsizetype boxesBefore = 0;
    connect(f.window->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& text) {
        if (!deleting)
            return;
        saidWhileDeleting.append({text, Count(database, QStringLiteral("Log_Head"))});
        if (closedWhileDeleting)
            return;
        pageWhenRefused = f.window->VisiblePage();
        boxesBefore = f.boxes.size();
        if (exitButton) {
            QTest::mouseClick(f.window->cmdInst[frmMain::kExitButton], Qt::LeftButton);
            closedWhileDeleting = !f.window->isVisible();
        } else {
            closedWhileDeleting = f.window->close();
        }
    });
    f.window->resize(1000, 700);
    f.window->show();
    f.window->cmdInst_Click(frmMain::PageData);
    QTreeWidget* tree = f.window->Data().tvwLog;
    QTreeWidgetItem* root = f.window->Data().LogTreeNode(QStringLiteral("0 #"));
    QVERIFY(root);
    f.window->Data().tvwLog_MouseDown(Qt::RightButton, tree->visualItemRect(root).center());
    f.window->Data().mnuDeletes->hide();
    deleting = true;
    f.window->Data().mnuDelete_Click();
    deleting = false;
    QCOMPARE(f.window->DatabaseCheck()->state(), platform::DbFileCheck::State::Passed);
    QVERIFY(!saidWhileDeleting.isEmpty());
    QCOMPARE(saidWhileDeleting.last(), std::make_pair(modMain::GetMessage(30959), qint64(3)));
    for (const auto& [text, logs] : saidWhileDeleting)
        QVERIFY2(logs == 3, qPrintable(text));
    QCOMPARE(Count(database, QStringLiteral("Log_Head")), qint64(0));
    QCOMPARE(Count(database, QStringLiteral("Alarm_Event")), qint64(0));
    QCOMPARE(closedWhileDeleting, std::optional<bool>(false));
    QVERIFY(f.window->isVisible());
    QCOMPARE(pageWhenRefused, int(frmMain::PageData));
    // The refusal in one box on the page the user is on, and nothing else asked meanwhile.
    QCOMPARE(f.boxes.size(), boxesBefore + 1);
    const platform::MsgRequest& told = f.boxes[boxesBefore];
    QCOMPARE(told.text, refusal);
    QCOMPARE(told.icon, platform::MsgIcon::Warning);
    QCOMPARE(told.buttons, platform::MsgButtons::Ok);
    QCOMPARE(told.title, QStringLiteral("Nivora"));
    for (const platform::MsgRequest& box : std::as_const(f.boxes))
        QVERIFY2(box.text != modMain::GetMessage(5373), qPrintable(box.text));
    const InfoLine refused(refusal, kInfoRed);
    QCOMPARE(InfoLines(f.window->rtbLog).count(refused), 1);
    QVERIFY(f.window->DatabaseLock().IsHeld());
}

void tst_frmMain::missingDataLocation()
{
    Fixture f;
    const QString missing = f.Path(QStringLiteral("no-such-folder"));
    f.WriteSettings([&missing](Settings& s) { s.DataLocation = missing; });
    const QByteArray settings = Content(f.Path(QStringLiteral("Nivora.ini")));
    QVERIFY(!f.window->Form_Load());
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.front().text, missing + QStringLiteral(" is to confirm that you can access it."));
    f.window.reset();
    QCOMPARE(Content(f.Path(QStringLiteral("Nivora.ini"))), settings);
    QVERIFY(!QFileInfo::exists(missing));
}

// The user learns at start that the password line could not be read and the built-in password guards the
// deletions; the rest of the file is read.
void tst_frmMain::unreadablePasswordLineToldAtStart()
{
    Fixture f;
    // "ab" scrambled twice, one character changed by an editor's conversion.
    WriteFile(f.Path(QStringLiteral("Nivora.ini")), "Retry\t5\r\nNivora\tCEI?GEKE\r\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line 2 skipped: ")));
    QVERIFY(f.window->Form_Load());
    QCOMPARE(f.app.LoginPassword, modMain::DefaultUserPassword(QStringLiteral("EN")));
    QCOMPARE(f.app.LinkRetry, qint16(5));
    const QString told =
        modMain::GetMessage(31000, {modMain::SettingsFilePath(f.dir.path()), 2, modMain::GetMessage(30714)});
    const QString log = f.window->rtbLog->toPlainText();
    QVERIFY2(log.contains(told), qPrintable(log));
}

// The program's own file with a line in another encoding added: the password and the data location are
// read, the database opens in the data location, only that line is told, and the exit writes both back.
void tst_frmMain::foreignLineCostsOnlyItselfAtStart()
{
    Fixture f;
    const QString location = f.Path(QString::fromUtf8("データ"));
    QVERIFY(QDir().mkpath(location));
    const QString password = QString::fromUtf8("安全");
    f.WriteSettings([&](Settings& s) {
        s.LoginPassword = password;
        s.DataLocation = location;
    });
    const QString ini = modMain::SettingsFilePath(f.dir.path());
    const QByteArray bytes = Content(ini);
    const qsizetype foreignLine = bytes.count('\n') + 1;
    WriteFile(ini, bytes + ForeignBytes::kLatin1Comment + "\r\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line %1 skipped: ").arg(foreignLine)));
    QVERIFY(f.window->Form_Load());
    QCOMPARE(f.app.LoginPassword, password);
    QCOMPARE(f.app.DatabasePath, QDir(location).filePath(QStringLiteral("Nivora.mdb")));
    QVERIFY(!QFileInfo::exists(f.Path(QStringLiteral("Nivora.mdb"))));
    const QString log = f.window->rtbLog->toPlainText();
    QVERIFY2(log.contains(modMain::GetMessage(30720, {ini, foreignLine, modMain::GetMessage(30776)})), qPrintable(log));

    f.answer = platform::MsgResult::Yes;
    QVERIFY(f.window->close());
    Settings next;
    QStringList told;
    QVERIFY(modMain::ReadSettingsFile(f.dir.path(), next, QStringLiteral("EN"), &told));
    QCOMPARE(told, QStringList());
    QCOMPARE(next.LoginPassword, password);
    QCOMPARE(next.DataLocation, location);
}

// Binary data without a NUL in the settings file's place is kept aside at start, told, and never written over.
void tst_frmMain::binarySettingsFileKeptAtStart()
{
    Fixture f;
    const QByteArray binary = ForeignBytes::BinaryWithoutNul();
    const QString ini = modMain::SettingsFilePath(f.dir.path());
    WriteFile(ini, binary);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read as text")));
    QVERIFY(f.window->Form_Load());
    const QString kept = ini + QStringLiteral(".unreadable");
    const QString log = f.window->rtbLog->toPlainText();
    QVERIFY2(log.contains(modMain::GetMessage(30774, {ini, kept})), qPrintable(log));
    f.answer = platform::MsgResult::Yes;
    QVERIFY(f.window->close());
    QCOMPARE(Content(kept), binary);
    QVERIFY(Content(ini).startsWith(";"));
}

// The program's own file with lines another program saved in its code page, through a start, a suffix typed
// in and the exit: each line the reader could not take is still in the settings file or in the copy of the
// file as it was, which the user was told of at exit; the rest reads back. The password and the data
// location stay as they were, never replaced for good by the defaults that stand in for them.
void tst_frmMain::foreignLinesSurviveStartAndExit_data()
{
    ForeignSettingsLines::AddRows(true);
}

void tst_frmMain::foreignLinesSurviveStartAndExit()
{
    namespace fsl = ForeignSettingsLines;
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, copies);
    QFETCH(bool, keptAside);
    Fixture f;
    const QString location = f.Path(fsl::kLocationName);
    QVERIFY(QDir().mkpath(location));
    f.WriteSettings([&](Settings& s) {
        s.LoginPassword = fsl::kPassword;
        s.DataLocation = location;
        s.FactoryRecordSuffix = fsl::kSuffix;
        s.DefaultSettings.setGasName(0, fsl::kGasName);
        s.LinkRetry = 7;
    });
    const QString ini = modMain::SettingsFilePath(f.dir.path());
    const QByteArray own = Content(ini);
    const QByteArray foreign = fsl::Foreign(own, from, to, copies);
    QVERIFY(foreign != own);
    WriteFile(ini, foreign);
    // What a start takes of the foreign file: the program's file without the lines that turned foreign.
    QTemporaryDir readable;
    WriteFile(modMain::SettingsFilePath(readable.path()), fsl::WithoutForeignLines(own, foreign));
    Settings expected;
    modMain::InitDefaults(expected, f.dir.path(), QStringLiteral("EN"));
    QVERIFY(modMain::ReadSettingsFile(readable.path(), expected, QStringLiteral("EN")));

    QVERIFY(f.window->Form_Load());
    QVERIFY(f.window->rtbLog->toPlainText().contains(QLatin1String(" skipped: ")));
    QCOMPARE(f.app.DataLocation, expected.DataLocation);
    auto* box = NamedControl<QLineEdit>(*f.window, QStringLiteral("txtSuffix"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("_neu"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.app.FactoryRecordSuffix, QStringLiteral("_neu"));
    f.boxes.clear();
    f.answer = platform::MsgResult::Yes;
    QVERIFY(f.window->close());

    const QString kept = ini + QStringLiteral(".unreadable");
    QCOMPARE(QFileInfo::exists(kept), keptAside);
    if (keptAside) {
        QCOMPARE(Content(kept), foreign);
        const QString told = fsl::KeptTold(ini, {30788});
        QVERIFY(std::any_of(f.boxes.cbegin(), f.boxes.cend(), [&](const MsgRequest& r) { return r.text == told; }));
    }
    const QList<QByteArray> written = Content(ini).split('\n');
    for (const QByteArray& line : fsl::ForeignLines(own, foreign))
        QVERIFY2(keptAside || written.contains(line), line.constData());
    Settings next;
    modMain::InitDefaults(next, f.dir.path(), QStringLiteral("EN"));
    modMain::ReadSettingsFile(f.dir.path(), next, QStringLiteral("EN"));
    QCOMPARE(next.LoginPassword, expected.LoginPassword);
    QCOMPARE(next.DataLocation, expected.DataLocation);
    QCOMPARE(next.FactoryRecordSuffix, QStringLiteral("_neu"));
    QCOMPARE(next.LinkRetry, qint16(7));
    for (int g = 0; g < 4; ++g)
        QCOMPARE(next.DefaultSettings.GasName(g), expected.DefaultSettings.GasName(g));
}

// The suffix box takes a typed U+FFFD, which the settings file reads back, and refuses a pasted line break,
// DEL or C1 control with the rule told: the box shows the suffix again.
void tst_frmMain::suffixBoxTakesWhatReadsBack()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    auto* box = NamedControl<QLineEdit>(*f.window, QStringLiteral("txtSuffix"));
    box->setFocus();
    for (const QChar c : QStringLiteral("_\uFFFD"))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(f.app.FactoryRecordSuffix, QStringLiteral("_\uFFFD"));

    // DEL and the C1 controls too: the settings file's reader takes them for damage.
    const QStringList refused{QStringLiteral("a\nb"), QStringLiteral("a\u007F"), QStringLiteral("\u009B2J")};
    for (qsizetype i = 0; i < refused.size(); ++i) {
        QGuiApplication::clipboard()->setText(refused[i]);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), refused[i]);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f.boxes.size(), i + 1);
        QCOMPARE(f.boxes[i].text, modMain::GetMessage(31300));
        QCOMPARE(box->text(), QStringLiteral("_\uFFFD"));
        QCOMPARE(f.app.FactoryRecordSuffix, QStringLiteral("_\uFFFD"));
    }

    QVERIFY(f.window->close());
    Settings next;
    QVERIFY(modMain::ReadSettingsFile(f.dir.path(), next, QStringLiteral("EN")));
    QCOMPARE(next.FactoryRecordSuffix, QStringLiteral("_\uFFFD"));
}

void tst_frmMain::serialLogsAtStart_data()
{
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("rotation on") << true << QStringList{"SerialLog1.log", "SerialLog2.log"};
    QTest::newRow("rotation off") << false << QStringList{"SerialLog1.log"};
}

void tst_frmMain::serialLogsAtStart()
{
    QFETCH(bool, rotate);
    QFETCH(QStringList, after);
    Fixture f;
    f.WriteSettings([rotate](Settings& s) { s.SerialLogEnabled = rotate; });
    WriteFile(f.Path(QStringLiteral("SerialLog.log")), "current");
    WriteFile(f.Path(QStringLiteral("SerialLog1.log")), "previous");
    QVERIFY(f.window->Form_Load());
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("SerialLog*.log")}, QDir::Files, QDir::Name), after);
}

void tst_frmMain::captions_data()
{
    QTest::addColumn<platform::Language>("language");
    QTest::addColumn<QString>("partNumber");
    QTest::newRow("English") << platform::Language::English << QStringLiteral(NIVORA_PART_NUMBER);
    QTest::newRow("Japanese") << platform::Language::Japanese << QStringLiteral(NIVORA_PART_NUMBER_JP);
}

void tst_frmMain::captions()
{
    QFETCH(platform::Language, language);
    QFETCH(QString, partNumber);
    platform::SetLanguage(language);
    Fixture f;
    QVERIFY(f.window->Form_Load());

    QCOMPARE(f.window->windowTitle(), modMain::GetMessage(5001) + QStringLiteral(" [P.No.") + partNumber + "]");
    // Every captioned control and the text number it reads.
    const std::pair<const char*, int> expected[] = {
        {"cmdInst(0)", 5002}, {"cmdInst(1)", 5003}, {"cmdInst(2)", 5004}, {"cmdInst(3)", 5009},
        {"cmdInst(4)", 5006}, {"cmdInst(5)", 5007}, {"fraMenu(0)", 5002}, {"fraDown(0)", 5021},
        {"lblStatus(0)", 5022}, {"lblStatus(1)", 5023}, {"lblTitle(0)", 5012}, {"fraDown(3)", 5025},
        {"lblStatus(2)", 5026}, {"lblStatus(3)", 5027}, {"lblStatus(4)", 5028}, {"lblStatus(11)", 5048},
        {"fraDown(1)", 5032}, {"chkAutoLoad(0)", 5033}, {"chkAutoLoad(1)", 5034}, {"fraDown(2)", 5035},
        {"cmdDown(0)", 5036}, {"cmdDown(1)", 5037}, {"cmdDown(2)", 5038}, {"cmdDown(3)", 5040},
        {"cmdDown(4)", 5041}, {"cmdDown(5)", 5047}, {"fraMenu(1)", 5051}, {"fraInst", 5052},
        {"lblInst(0)", 5053}, {"lblInst(1)", 5054}, {"lblInst(2)", 5055}, {"lblInst(6)", 5056},
        {"lblInst(8)", 5060}, {"fraMenu(2)", 5101}, {"chkLog(0)", 5102}, {"chkLog(1)", 5104},
        {"chkLog(2)", 5103}, {"cmdDetail", 5005}, {"cmdLogInst", 5025}, {"fraMenu(3)", 5151},
        {"optBrowse(0)", 5152}, {"optBrowse(1)", 5153}, {"chkBrowse(5)", 5154}, {"chkBrowse(6)", 5155},
        {"lblTitle(1)", 5156}, {"cmdBrowse(0)", 5161}, {"cmdBrowse(1)", 5157}, {"cmdBrowse(2)", 5158},
        {"cmdBrowse(3)", 5159}, {"cmdBrowse(4)", 9101}, {"chkEvent", 5160}, {"chkOutline", 5164},
        {"fraMenu(4)", 5254}, {"fraMenu41", 5254}, {"optHistory(0)", 5251}, {"optHistory(1)", 5252},
        {"optHistory(2)", 5253}, {"cmdLastCal", 5161}, {"fraMenu42", 5258}, {"optBumpHistory(0)", 5255},
        {"optBumpHistory(1)", 5256}, {"optBumpHistory(2)", 5257}, {"cmdLastBump", 5161}, {"fraMenu(5)", 5201},
        {"fraOption(0)", 5202}, {"cmdOptionDisp(1)", 5204}, {"cmdOptionDisp(2)", 5204}, {"cmdOptionDisp(3)", 5204},
        {"cmdOptionDisp(4)", 5204}, {"fraOption(1)", 5208}, {"lblOption(0)", 5209}, {"lblOption(1)", 5210},
        {"lblOption(2)", 5211}, {"lblOption(3)", 5212}, {"lblOption(4)", 5213}, {"lblOption(7)", 5223},
        {"lblOption(8)", 5224}, {"cmdOption(0)", 5214}, {"cmdOption(1)", 5215}, {"cmdOption(2)", 5216},
        {"cmdOption(3)", 5221}, {"fraOption(2)", 5216}, {"cmdCal(0)", 5218}, {"cmdCal(1)", 5219},
        {"cmdCal(2)", 5220},
    };
    for (const auto& [name, number] : expected) {
        const QWidget* control = f.window->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QString caption;
        if (const auto* frame = qobject_cast<const QGroupBox*>(control))
            caption = frame->title();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            caption = label->text();
        QVERIFY2(!caption.isEmpty(), name);
        // What the control shows: "&&" is one "&" (as in "Get & Save"); a lone "&" would mark a key and vanish.
        QString shown = caption;
        if (!qobject_cast<const QLabel*>(control)) {
            QVERIFY2(!QString(caption).remove(QStringLiteral("&&")).contains(u'&'), name);
            shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        }
        QCOMPARE(shown, modMain::GetMessage(number));
    }
    // The browse page's gas boxes carry the default gases; the calibration grid's headings one per field.
    for (int g = 0; g < 4; ++g)
        QCOMPARE(f.window->Browse().chkBrowse[size_t(g)]->text(), f.app.DefaultSettings.GasName(g));
    QCOMPARE(f.window->Browse().chkBrowse[0]->text(), QStringLiteral("CH4"));
    const QStringList headings = modMain::GetMessage(5217).split(QLatin1Char('|'));
    QCOMPARE(f.window->Options().vfgCal->Cols(), int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(f.window->Options().vfgCal->TextMatrix(0, c), headings[c]);
    // Captions the table leaves at their design texts.
    QCOMPARE(f.window->Browse().chkBrowse[4]->text(), QStringLiteral("Temp"));
    QCOMPARE(StatusLabel(*f.window, 8)->text(), QStringLiteral("Cal.Unit"));
}

void tst_frmMain::captionTableBindsEveryName_data()
{
    captions_data();
}

// Every name of the window's caption table is a control of the window that shows a caption.
void tst_frmMain::captionTableBindsEveryName()
{
    QFETCH(platform::Language, language);
    platform::SetLanguage(language);
    Fixture f;
    QVERIFY(f.window->Form_Load());
    QVERIFY(!modMain::MainWindowCaptionNumbers().empty());
    QCOMPARE(f.window->UnboundCaptions(), QStringList());
}

// A name that no control bears, or that a control without a caption bears, is reported, and the others
// are still set.
void tst_frmMain::captionOfAMissingControlFails()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    const modMain::CaptionNumber table[] = {{"cmdNowhere", 5002}, {"rtbLog", 5012}, {"lblStatus(1)", 5022}};
    QTest::ignoreMessage(QtWarningMsg, "Caption of cmdNowhere: no control of that name shows a caption.");
    QTest::ignoreMessage(QtWarningMsg, "Caption of rtbLog: no control of that name shows a caption.");
    QCOMPARE(frmMain::BindCaptions(*f.window, table), (QStringList{"cmdNowhere", "rtbLog"}));
    QCOMPARE(StatusLabel(*f.window, 1)->text(), modMain::GetMessage(5022));
}

void tst_frmMain::closeRefused_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("exit button disabled") << "exit";
    QTest::newRow("download running") << "download";
    QTest::newRow("automatic sequence running") << "automatic";
    QTest::newRow("link command waiting") << "link";
}

void tst_frmMain::closeRefused()
{
    QFETCH(QString, why);
    Fixture f;
    QVERIFY(f.window->Form_Load());
    f.window->show();
    std::optional<uclNvif::CommandLock> command;
    std::optional<LoggerSession::OperationScope> operation;
    if (why == QLatin1String("exit"))
        f.window->cmdInst[frmMain::kExitButton]->setEnabled(false);
    else if (why == QLatin1String("download"))
        operation.emplace(f.session, OperationState::LogDownload);
    else if (why == QLatin1String("automatic"))
        operation.emplace(f.session, OperationState::AutomaticSequence);
    else
        command.emplace(f.window->uclOstrel());

    QVERIFY(!f.window->close());
    QVERIFY(f.window->isVisible());
    QVERIFY(f.boxes.isEmpty());
    // Refused, and the information log says why.
    QCOMPARE(f.window->rtbLog->toPlainText().split(u'\n', Qt::SkipEmptyParts).last(),
             modMain::GetMessage(frmMain::kCloseRefusedText));
    QVERIFY(f.window->tmrInter.isActive());
    QVERIFY(f.window->DatabaseLock().IsHeld());
    QVERIFY(!QFile::exists(f.Path(QStringLiteral("Nivora.ini"))));
}

void tst_frmMain::closeAnswered_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("Yes") << MsgResult::Yes;
    QTest::newRow("No") << MsgResult::No;
}

void tst_frmMain::closeAnswered()
{
    QFETCH(MsgResult, answer);
    Fixture f;
    f.WriteSettings([](Settings& s) { s.ExecuteCount = 4; }); // the file says 5
    QVERIFY(f.window->Form_Load());
    f.window->show();
    f.answer = answer;
    // The Exit button closes through the same question.
    f.window->cmdInst[frmMain::kExitButton]->click();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.front().text, QStringLiteral("End ?"));
    QCOMPARE(f.boxes.front().title, QStringLiteral("Nivora"));
    QCOMPARE(f.boxes.front().buttons, platform::MsgButtons::YesNo);
    const bool closed = answer == MsgResult::Yes;
    QCOMPARE(f.window->isVisible(), !closed);
    QCOMPARE(f.window->tmrInter.isActive(), !closed);
    QCOMPARE(f.ExecuteCountInFile(), closed ? 6 : 5);
    QCOMPARE(QFile::exists(f.Path(QStringLiteral("Nivora.LCK"))), !closed);
    QCOMPARE(f.window->DatabaseLock().IsHeld(), !closed);
}

void tst_frmMain::restartAfterPowerOff()
{
    Fixture f;
    f.WriteSettings([](Settings& s) { s.ExecuteCount = 2; });
    QVERIFY(f.window->Form_Load());
    f.window->show();
    f.window->cmdInst_Click(4);
    f.window->AppendInfoLog(QStringLiteral("downloaded"), Settings::Rgb(0, 192, 0));
    f.window->Detector().Current().setCommFlags(-1);
    f.window->Download().SetLamp(0, DownloadPage::kLampGrey);
    QFile::remove(f.Path(QStringLiteral("SerialLog.log")));
    f.irda->Close();
    const qint32 before = f.ExecuteCountInFile();

    // As the download controller does after an acknowledged power-off: the model first, then the window.
    f.window->Detector().PoweredOff();
    f.window->RestartAfterPowerOff();

    QVERIFY(f.window->rtbLog->toPlainText().isEmpty());
    QCOMPARE(f.window->VisiblePage(), int(frmMain::PageDownload));
    QCOMPARE(f.window->Detector().Current().CommFlags(), qint16(0));
    QCOMPARE(StatusLamp(*f.window, 0)->FillColor(), QColor(0, 255, 0));
    QVERIFY(!f.window->FirstActivation());
    QVERIFY(QString::fromUtf8(Content(f.Path(QStringLiteral("SerialLog.log")))).contains(QStringLiteral("Serial Port Standby. Date = ")));
    // The settings were written and read back: the counter in the file has grown by one.
    QCOMPARE(f.ExecuteCountInFile(), before + 1);
    QCOMPARE(f.app.ExecuteCount, before + 1);
    QVERIFY(f.irda->IsOpen());
}

// The size saved at the end is the size the next start gives the window: it never grows by its frame.
void tst_frmMain::windowSizeComesBack()
{
    QSize saved;
    Settings kept;
    kept.ExecuteCount = 4;
    for (int start = 0; start < 3; ++start) {
        Fixture f;
        f.WriteSettings([&](Settings& s) {
            s.ExecuteCount = kept.ExecuteCount;
            s.MainWindowWidth = kept.MainWindowWidth;
            s.MainWindowHeight = kept.MainWindowHeight;
            s.MainWindowState = kept.MainWindowState;
        });
        QVERIFY(f.window->Form_Load());
        f.window->show();
        if (start == 0) {
            f.window->resize(platform::TwipsToPixelsX(13000), platform::TwipsToPixelsY(9000));
            QTRY_COMPARE(f.window->width(), platform::TwipsToPixelsX(13000));
            saved = f.window->size();
        } else {
            QCOMPARE(f.window->size(), saved);
        }
        QVERIFY(f.window->close());
        QVERIFY(modMain::ReadSettingsFile(f.dir.path(), kept, QStringLiteral("EN")));
    }
}

void tst_frmMain::menuShowsPages()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    f.window->show();
    QCOMPARE(f.window->VisiblePage(), int(frmMain::PageDownload));
    const int pages[] = {frmMain::PageDownload, frmMain::PageInstruments, frmMain::PageData, frmMain::PageHistory,
                         frmMain::PageOption};
    for (int i = 0; i < 5; ++i) {
        f.window->cmdInst[size_t(i)]->click();
        QCOMPARE(f.window->VisiblePage(), pages[i]);
        QVERIFY(f.window->cmdInst[size_t(i)]->isEnabled());
    }
    // The only box: the Calibration History page says that the new database holds no calibration.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, modMain::GetMessage(5352));
}

void tst_frmMain::layoutFollowsTheClientArea()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    f.window->show();
    f.window->resize(platform::TwipsToPixelsX(14000), platform::TwipsToPixelsY(9000));
    QTRY_COMPARE(f.window->m_client->width(), platform::TwipsToPixelsX(14000));
    f.window->Form_Resize();
    // View frames from the left edge and 120 down; the menu column 120 right of them, down to 60 above
    // the bottom, as the view frames are.
    const QRect page = f.window->fraMenu[frmMain::PageDownload]->geometry();
    QCOMPARE(page.topLeft(), QPoint(0, platform::TwipsToPixelsY(120)));
    const QRect first = f.window->cmdInst[0]->geometry();
    const QRect last = f.window->cmdInst[frmMain::kExitButton]->geometry();
    QCOMPARE(first.left() - (page.left() + page.width()), platform::TwipsToPixelsX(120));
    QCOMPARE(first.width(), platform::TwipsToPixelsX(0.12 * 14000));
    QVERIFY(qAbs((last.top() + last.height()) - (page.top() + page.height())) <= 1);
    // The visible page is laid out: the information log takes 0.6 of the page's width.
    QVERIFY(qAbs(f.window->rtbLog->width() - int(0.6 * page.width())) <= 1);
    // The window does not go below its least outer size.
    f.window->resize(100, 100);
    QTRY_VERIFY(f.window->frameGeometry().width() >= platform::TwipsToPixelsX(11640) - 1);
    QVERIFY(f.window->frameGeometry().height() >= platform::TwipsToPixelsY(8250) - 1);
}

void tst_frmMain::infoLogLines()
{
    Fixture f;
    QVERIFY(f.window->Form_Load());
    QTextEdit* log = f.window->rtbLog;
    f.window->AppendInfoLog(QStringLiteral("first"), Settings::Rgb(0, 192, 0));
    // The user selects part of the first line: the next line still goes at the end and replaces nothing.
    QTextCursor selection(log->document());
    selection.setPosition(1);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    log->setTextCursor(selection);
    f.window->AppendInfoLog(QStringLiteral("second"), Settings::Rgb(255, 0, 0));
    f.window->AppendInfoLog(modMain::ExpandMarkers(QStringLiteral("third~c"), {}), Settings::Rgb(0, 0, 192));
    f.window->AppendInfoLog(QString(), Settings::Rgb(0, 0, 255));

    // A text that ends in a line break leaves an empty line; an empty text adds one.
    QCOMPARE(log->toPlainText(), QStringLiteral("first\nsecond\nthird\n\n\n"));
    QTextBlock block = log->document()->begin();
    for (const QColor& colour : {QColor(0, 192, 0), QColor(255, 0, 0), QColor(0, 0, 192)}) {
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), colour);
        block = block.next();
    }
    QCOMPARE(log->textCursor().position(), log->document()->characterCount() - 1);
    QVERIFY(!log->textCursor().hasSelection());
}

void tst_frmMain::fillGridRow_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("fillRest");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("row");

    const QVariantList ab{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("repeat") << 1 << true << ab << QStringList{"x0", "A", "B", "B", "B", "B"};
    QTest::newRow("no repeat") << 1 << false << ab << QStringList{"x0", "A", "B", "x3", "x4", "x5"};
    QTest::newRow("too many values") << 4 << true << QVariantList{1, 2.5, 3, 4} << QStringList{"x0", "x1", "x2", "x3", "1", "2.5"};
    QTest::newRow("start at the last column") << 5 << true << ab << QStringList{"x0", "x1", "x2", "x3", "x4", "A"};
    QTest::newRow("start beyond the columns") << 6 << true << ab << QStringList{"x0", "x1", "x2", "x3", "x4", "x5"};
    QTest::newRow("nothing to write, repeat blank") << 3 << true << QVariantList{} << QStringList{"x0", "x1", "x2", "", "", ""};
}

void tst_frmMain::fillGridRow()
{
    QFETCH(int, start);
    QFETCH(bool, fillRest);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, row);
    platform::Grid grid;
    grid.setRows(3);
    grid.setCols(6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("x%1").arg(c));
    platform::FillGridRow(grid, 1, start, fillRest, values);
    QStringList got;
    for (int c = 0; c < grid.Cols(); ++c)
        got << grid.TextMatrix(1, c);
    QCOMPARE(got, row);
    QCOMPARE(grid.Cols(), 6);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("x1"));
    QCOMPARE(grid.TextMatrix(2, 5), QStringLiteral("x5"));
}

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--hold-lock") == 0)
        return HoldLock(argv[2]);
    QApplication app(argc, argv);
    tst_frmMain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmMain.moc"
