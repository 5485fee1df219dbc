// The start-up's opening of the log database: each case that cannot go on gives its reason and loses nothing.
#include "logger/core/OpenDatabase.h"

#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/modMain.h"
#include "platform/BoundedWait.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/StringTable.h"

#include "tests/StepClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

using Outcome = modMain::OpenDatabaseResult::Outcome;

QByteArray Hash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs as another user while it lives when the test runs as root, whom no folder permission stops.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser() : m_root(::geteuid() == 0)
    {
        // The group first: while still root it may be changed.
        if (m_root && (::setegid(65534) != 0 || ::seteuid(65534) != 0))
            qFatal("seteuid: %s", std::strerror(errno));
    }
    ~AsOrdinaryUser()
    {
        if (m_root && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("seteuid back: %s", std::strerror(errno));
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_root;
};

// A database of the eleven tables with enough rows of Interval_Data to fill many pages.
void MakeDatabase(const QString& path)
{
    QVERIFY(modMain::CreateDatabase(path));
    QString error;
    QVERIFY2(modMain::UpgradeDatabase(path, &error), qPrintable(error));
    platform::Db db(path);
    platform::DbTransaction tx(db);
    for (int i = 1; i <= 5000; ++i)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes) VALUES (?, 1, ?)"),
                        {i, QStringLiteral("2024-05-01 10:00:00")}));
    QVERIFY(tx.commit());
}

} // namespace

class tst_OpenDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    AppContext Context(const QString& location)
    {
        AppContext app;
        app.AppFolder = location;
        app.DataLocation = location;
        return app;
    }

    // Another run holds the database's lock, having written its lines, or bytes over them when there are any:
    // the start ends with the message, without the lock.
    void RefusedWhileHeld(const QStringList& lines, const QByteArray& bytes, bool japanese, const QString& message)
    {
        const QString location =
            m_dir.filePath(QStringLiteral("held-by-%1-%2").arg(QTest::currentDataTag()).arg(japanese));
        QVERIFY(QDir().mkpath(location));
        const QString lockPath = modMain::LockFilePath(QDir(location).filePath(QStringLiteral("Nivora.mdb")));
        platform::LockFile other;
        QCOMPARE(other.Acquire(lockPath, lines), platform::LockFile::Result::Acquired);
        if (!bytes.isEmpty()) {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        AppContext app = Context(location);
        platform::LockFile lock;
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        platform::SetLanguage(platform::Language::English);
        QCOMPARE(result.outcome, Outcome::EndProgram);
        QCOMPARE(result.Message, message);
        QVERIFY(!lock.IsHeld());
    }

private slots:
    void initTestCase()
    {
        modMain::UseLoggerStringTable();
        platform::SetLanguage(platform::Language::English);
    }

    // A read-only location: the folder and the system's reason, nothing made in it, the database as it was.
    void readOnlyLocation_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("empty folder") << false;
        QTest::newRow("folder with its database") << true;
    }
    void readOnlyLocation()
    {
        QFETCH(bool, withDatabase);
        // The folders above must let the other user through.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
        const QString location = m_dir.filePath(QStringLiteral("ro-%1").arg(withDatabase));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        if (withDatabase) {
            QVERIFY(QDir(location).mkdir(QStringLiteral("Data")));
            MakeDatabase(database);
        }
        const QStringList before = QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QByteArray hash = Hash(database);
        QVERIFY(QFile::setPermissions(location, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));

        modMain::OpenDatabaseResult result;
        {
            AsOrdinaryUser user;
            AppContext app = Context(location);
            platform::LockFile lock;
            result = modMain::OpenLogDatabase(app, lock);
            QVERIFY(!lock.IsHeld());
        }
        QCOMPARE(result.outcome, Outcome::EndProgram);
        QCOMPARE(result.Message, modMain::GetMessage(30772, {location, QString::fromLocal8Bit(std::strerror(EACCES))}));
        QCOMPARE(QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(Hash(database), hash);
        QVERIFY(QFile::setPermissions(location, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // Damage is refused when SQLite meets it: after a run that did not end cleanly (its lock file left
    // behind) the whole file is checked, once the window shows, on a thread of its own, and a file whose
    // header is no database's fails the start's first statement. Either way the file is refused with one
    // message naming it, saying once that it is damaged, and not a byte of it changes. After a clean end a
    // damaged page no start-up read touches is left to the statements that meet it, so a large database
    // starts quickly.
    void damagedDatabaseRefused_data()
    {
        QTest::addColumn<bool>("leftBehind");
        QTest::addColumn<qint64>("at"); // -1: the middle page; -2: the page of the pending removals
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("checkedAfterStart"); // found by the check the start leaves to run
        QTest::newRow("page, unclean end") << true << qint64(-1) << true << true;
        QTest::newRow("header, clean end") << false << qint64(0) << true << false;
        QTest::newRow("header, unclean end") << true << qint64(0) << true << false;
        QTest::newRow("page, clean end") << false << qint64(-1) << false << false;
        // The start's own read of the pending removals meets the damage.
        QTest::newRow("pending removals page, clean end") << false << qint64(-2) << true << false;
        // The pending removals are read only after the check, which finds the damage first.
        QTest::newRow("pending removals page, unclean end") << true << qint64(-2) << true << true;
    }
    void damagedDatabaseRefused()
    {
        QFETCH(bool, leftBehind);
        QFETCH(qint64, at);
        QFETCH(bool, refused);
        QFETCH(bool, checkedAfterStart);
        const QString location = m_dir.filePath(QStringLiteral("broken-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        MakeDatabase(database);
        qint64 pendingRemovals = 0;
        {
            platform::Db db(database);
            pendingRemovals =
                db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'PendingRemoval'")).toLongLong();
        }
        {
            QFile f(database);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pageSize = 4096;
            const qint64 pages = f.size() / pageSize;
            QVERIFY(pages > 20 && pendingRemovals > 1);
            // The middle page of the file, a page of Interval_Data, the page of the pending removals, or the
            // file's header: garbage.
            QVERIFY(f.seek(at == -1 ? (pages / 2) * pageSize : at == -2 ? (pendingRemovals - 1) * pageSize : at));
            QCOMPARE(f.write(QByteArray(16, '\xA5')), qint64(16));
        }
        if (leftBehind) {
            QFile lockFile(modMain::LockFilePath(database));
            QVERIFY(lockFile.open(QIODevice::WriteOnly));
            lockFile.write("crashed\r\nrun\r\n");
        }
        const QByteArray hash = Hash(database);

        AppContext app = Context(location);
        platform::LockFile lock;
        modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QCOMPARE(Hash(database), hash);
        if (!refused) {
            QVERIFY2(result.outcome == Outcome::Opened, qPrintable(result.Message));
            QVERIFY(!result.Check);
            QVERIFY(lock.Release());
            return;
        }
        const QString damaged = QStringLiteral("The database %1 is damaged (").arg(database);
        if (checkedAfterStart) {
            // The window may show: nothing has read the whole file yet, and nothing was written.
            QVERIFY2(result.outcome == Outcome::Opened, qPrintable(result.Message));
            QVERIFY(result.Check);
            QCOMPARE(result.Check->state(), platform::DbFileCheck::State::NotStarted);
            QVERIFY(platform::Db::DamageFound(database).isNull());
            QVERIFY(lock.IsHeld());
            // A write before the check passed waits for it, and the check refuses it.
            {
                platform::Db db(database);
                QVERIFY(!db.exec(QStringLiteral("DELETE FROM PendingRemoval")));
                QCOMPARE(db.lastErrorKind(), platform::Db::ErrorKind::Damaged);
            }
            QCOMPARE(result.Check->state(), platform::DbFileCheck::State::Damaged);
            QVERIFY(!result.Check->Findings().isEmpty());
            QCOMPARE(platform::Db::DamageFound(database), result.Check->Findings());
            QCOMPARE(Hash(database), hash);
            // The window leaves the lock file of a run that found damage.
            lock.Abandon();
        } else {
            QCOMPARE(result.outcome, Outcome::EndProgram);
            QVERIFY2(result.Message.startsWith(damaged), qPrintable(result.Message));
            QCOMPARE(result.Message.count(QStringLiteral("damaged")), 1);
        }
        // The lock is given up and its file left, as by a run that did not end: the next start checks the
        // whole file again and refuses it again, whatever the damage.
        QVERIFY(!lock.IsHeld());
        QVERIFY(QFile::exists(modMain::LockFilePath(database)));
        QVERIFY(!QFile::exists(database + QStringLiteral("-journal")));
        platform::LockFile next;
        const modMain::OpenDatabaseResult again = modMain::OpenLogDatabase(app, next);
        QCOMPARE(again.outcome, Outcome::EndProgram);
        QVERIFY2(again.Message.startsWith(damaged), qPrintable(again.Message));
        QCOMPARE(Hash(database), hash);
    }

    // After a run that did not end cleanly the start leaves the whole file's check for later and writes
    // nothing: a staged trend file of a stopped import goes (it is no part of the database), the trend file a
    // deletion still owes removing and its mark stay until the check passed, and not a byte of the database
    // changes.
    void uncleanEndWritesNothingBeforeTheCheck()
    {
        const QString location = m_dir.filePath(QStringLiteral("unclean"));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        const QString data = QDir(location).filePath(QStringLiteral("Data"));
        const QString owed = QDir(data).filePath(QStringLiteral("24/05/iv_gone.Dat"));
        const QString staged = QDir(data).filePath(QStringLiteral("24/05/iv_new.Dat.AbC123.part"));
        QVERIFY(QDir().mkpath(QFileInfo(owed).path()));
        MakeDatabase(database);
        for (const QString& path : {owed, staged}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(24, '\0')), qint64(24));
        }
        {
            platform::Db db(database);
            platform::DbTransaction tx(db);
            QVERIFY(modMain::MarkPendingRemovals(db, data, {owed}));
            QVERIFY(tx.commit());
        }
        {
            QFile lockFile(modMain::LockFilePath(database));
            QVERIFY(lockFile.open(QIODevice::WriteOnly));
            lockFile.write("crashed\r\nrun\r\n");
        }
        const QByteArray hash = Hash(database);
        const auto marks = [&database] {
            return platform::Db(database).scalar(QStringLiteral("SELECT COUNT(*) FROM PendingRemoval")).toInt();
        };

        AppContext app = Context(location);
        platform::LockFile lock;
        modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QVERIFY2(result.outcome == Outcome::Opened, qPrintable(result.Message));
        QVERIFY(lock.IsHeld());
        QVERIFY(!QFileInfo::exists(staged));
        QCOMPARE(Hash(database), hash);
        QVERIFY(QFileInfo::exists(owed));
        QCOMPARE(marks(), 1);
        QVERIFY(result.Check);
        result.Check->Start();
        QVERIFY(platform::WaitFor(
            [&result] { return result.Check->state() != platform::DbFileCheck::State::Running; }, 60000));
        QCOMPARE(result.Check->state(), platform::DbFileCheck::State::Passed);
        QCOMPARE(Hash(database), hash);
        QCOMPARE(modMain::RemoveAfterCheck(app), QStringList{owed});
        QVERIFY(!QFileInfo::exists(owed));
        QCOMPARE(marks(), 0);
        QVERIFY(lock.Release());
    }

    // The lock file is a link to a file outside the data location: the start ends naming it, the file it
    // leads to keeps its bytes, the link stays a link, and the database is as it was.
    void lockFileLinkRefused()
    {
        const QString location = m_dir.filePath(QStringLiteral("linked-lock"));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        MakeDatabase(database);
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\n");
        }
        const QString lockPath = modMain::LockFilePath(database);
        QVERIFY(QFile::link(outside, lockPath));
        const QByteArray hash = Hash(database);
        AppContext app = Context(location);
        platform::LockFile lock;
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QCOMPARE(result.outcome, Outcome::EndProgram);
        QCOMPARE(result.Message, modMain::GetMessage(30955, {lockPath}));
        QVERIFY(!lock.IsHeld());
        QCOMPARE(Hash(outside), QCryptographicHash::hash("keep me\n", QCryptographicHash::Sha256));
        QCOMPARE(QFileInfo(lockPath).symLinkTarget(), outside);
        QCOMPARE(Hash(database), hash);
    }

    // A lock file that refuses the start, in a location without a database yet: the start ends at the lock
    // and makes nothing, neither the folder of the trend files nor the database.
    void lockRefusedMakesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("held by another run") << QStringLiteral("held");
        QTest::newRow("a link") << QStringLiteral("link");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void lockRefusedMakesNothing()
    {
        QFETCH(QString, how);
        const QString location = m_dir.filePath(QStringLiteral("refused-") + how);
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        const QString lockPath = modMain::LockFilePath(database);
        platform::LockFile other;
        if (how == QLatin1String("held"))
            QCOMPARE(other.Acquire(lockPath, {QStringLiteral("HOST"), QStringLiteral("USER")}),
                     platform::LockFile::Result::Acquired);
        else if (how == QLatin1String("link"))
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere.txt")), lockPath));
        else
            QVERIFY(QDir().mkpath(lockPath));
        const auto listing = [&location] {
            return QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        const QStringList before = listing();
        AppContext app = Context(location);
        platform::LockFile lock;
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QCOMPARE(result.outcome, Outcome::EndProgram);
        if (how == QLatin1String("held"))
            QCOMPARE(result.Message, modMain::GetMessage(300, {QStringLiteral("HOST"), QStringLiteral("USER")}));
        QVERIFY(!lock.IsHeld());
        QCOMPARE(listing(), before);
    }

    // A lock held by a run that wrote no name, or only one, or names that cannot be shown as they stand:
    // control and format characters (a right-to-left override) are left out, every escape sequence and control
    // string whole, marks with no letter to sit on too, blanks at either end trimmed, a long name cut after 64
    // characters where a character ends, a long first line still followed by the second; the refusal reads
    // whole, without gaps where the names would stand, in both languages.
    void heldLockNamesWhatItKnows_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("message");
        QTest::newRow("both names") << "HOST" << "USER" << false << "A data base is being used for USER on HOST.";
        QTest::newRow("no names") << "" << "" << false
                                  << "A data base is being used by another run of this program; who holds it is "
                                     "not known.";
        QTest::newRow("blank names") << " " << "\t" << false
                                     << "A data base is being used by another run of this program; who holds it "
                                        "is not known.";
        QTest::newRow("computer only") << "HOST" << "" << false << "A data base is being used on HOST.";
        QTest::newRow("user only") << "" << "USER" << false << "A data base is being used for USER.";
        QTest::newRow("both names, Japanese") << "HOST" << "USER" << true
                                              << QString::fromUtf8("データベースはHOSTのUSERが使用中です。");
        QTest::newRow("no names, Japanese")
            << "" << "" << true
            << QString::fromUtf8("データベースは別に起動しているこのプログラムが使用中です。使用者は不明です。");
        QTest::newRow("computer only, Japanese") << "HOST" << "" << true
                                                 << QString::fromUtf8("データベースはHOSTで使用中です。");
        QTest::newRow("user only, Japanese") << "" << "USER" << true
                                             << QString::fromUtf8("データベースはUSERが使用中です。");
        const auto both = [](const QString& user, const QString& computer, bool japanese) {
            return japanese ? QString::fromUtf8("データベースは%1の%2が使用中です。").arg(computer, user)
                            : QStringLiteral("A data base is being used for %1 on %2.").arg(user, computer);
        };
        const QString nobody = QStringLiteral("A data base is being used by another run of this program; who holds "
                                              "it is not known.");
        const QString nobodyJa = QString::fromUtf8("データベースは別に起動しているこのプログラムが使用中です。使用者は不明です。");
        const QString a63(63, QLatin1Char('a'));
        for (const bool ja : {false, true}) {
            // Each row: computer, user, the sentence.
            const auto add = [&](const char* name, const QString& computer, const QString& user, const QString& message) {
                QTest::addRow("%s%s", name, ja ? ", Japanese" : "") << computer << user << ja << message;
            };
            add("untrimmed names", "  PC-01  ", "   yamada ", both("yamada", "PC-01", ja));
            add("control characters", QStringLiteral("PC\u0001-\u007F01\u0085"), QStringLiteral("\tya\u0007mada"),
                both("yamada", "PC-01", ja));
            add("escape sequences", QStringLiteral("\u001B[2J\u001B[31mPC-01\u001B[0m"),
                QStringLiteral("yamada\u001B[1;5m\u001B"), both("yamada", "PC-01", ja));
            add("OSC ended by BEL", QStringLiteral("\u001B]0;title\u0007PC-01"), QStringLiteral("yamada"),
                both("yamada", "PC-01", ja));
            add("OSC ended by ST", QStringLiteral("PC-01\u001B]2;title\u001B\\"),
                QStringLiteral("\u001B]0;x\u009Cyamada"), both("yamada", "PC-01", ja));
            add("two-character escapes", QStringLiteral("\u001BcPC-01\u001B(B"), QStringLiteral("yamada\u001B7"),
                both("yamada", "PC-01", ja));
            // A device-control string without its terminator runs to the end of the name.
            add("DCS", QStringLiteral("\u001BP1$r0m\u001B\\PC-01"), QStringLiteral("yamada\u001BPq#0;2;0;0;0"),
                both("yamada", "PC-01", ja));
            add("C1 CSI", QStringLiteral("\u009B31mPC-01\u009B0m"), QStringLiteral("yamada\u009B?25l"),
                both("yamada", "PC-01", ja));
            add("C1 strings", QStringLiteral("\u0090data\u009CPC-01\u0098s\u009C"),
                QStringLiteral("\u009D0;t\u0007yamada\u009Fapc\u009C\u009Epm\u009C"), both("yamada", "PC-01", ja));
            add("combining marks only", QStringLiteral("\u0301\u0302"), QStringLiteral(" \u20DD\u0308"),
                ja ? nobodyJa : nobody);
            add("combining marks before the name", QStringLiteral("\u0301PC-01"), QStringLiteral(" \u0308yamada"),
                both("yamada", "PC-01", ja));
            add("right-to-left override", QStringLiteral("PC-01\u202E"), QStringLiteral("\u202Eadamay\u200B"),
                both("adamay", "PC-01", ja));
            add("names of 2,000 and 600 characters", QString(2000, QLatin1Char('P')), QString(600, QChar(0x5C71)),
                both(QString(64, QChar(0x5C71)), QString(64, QLatin1Char('P')), ja));
            add("a computer line of 4,801 characters", QString(4801, QLatin1Char('P')), QStringLiteral("yamada"),
                both("yamada", QString(64, QLatin1Char('P')), ja));
            add("a name of 4,000 characters", QString(4000, QLatin1Char('P')), QString(),
                ja ? QString::fromUtf8("データベースは%1で使用中です。").arg(QString(64, QLatin1Char('P')))
                   : QStringLiteral("A data base is being used on %1.").arg(QString(64, QLatin1Char('P'))));
            add("long name, blanks at the cut", QStringLiteral("PC-01"), QStringLiteral("yamada") + QString(100, u' ') + u'x',
                both("yamada", "PC-01", ja));
            add("surrogate pair at the cut", QStringLiteral("PC-01"), a63 + QString::fromUtf8("😀") + "zzz",
                both(a63 + QString::fromUtf8("😀"), "PC-01", ja));
            add("combining mark at the cut", QStringLiteral("PC-01"), a63 + QStringLiteral("e\u0301zzz"),
                both(a63, "PC-01", ja));
            add("control characters only", QStringLiteral("\u0001\u0002"), QStringLiteral("\u001B[2J\u0007 "),
                ja ? nobodyJa : nobody);
            add("format characters only", QStringLiteral("\u202E\u200B"), QStringLiteral("\uFEFF"), ja ? nobodyJa : nobody);
            add("computer of controls only", QStringLiteral("\u0001 \u0002"), QStringLiteral(" yamada "),
                ja ? QString::fromUtf8("データベースはyamadaが使用中です。")
                   : QStringLiteral("A data base is being used for yamada."));
            add("user of controls only", QStringLiteral(" PC-01 "), QStringLiteral("\u202E"),
                ja ? QString::fromUtf8("データベースはPC-01で使用中です。")
                   : QStringLiteral("A data base is being used on PC-01."));
        }
    }
    void heldLockNamesWhatItKnows()
    {
        QFETCH(QString, computer);
        QFETCH(QString, user);
        QFETCH(bool, japanese);
        QFETCH(QString, message);
        RefusedWhileHeld({computer, user}, QByteArray(), japanese, message);
    }

    // A lock file another program wrote in a single-byte code page: the 8-bit escape sequences and control
    // strings (CSI, OSC, DCS, SOS, PM, APC) are taken out whole as their UTF-8 and 7-bit forms are, what is
    // UTF-8 beside them kept, in both languages.
    void heldLockEightBitNames_data()
    {
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("message");
        // Each byte of the line its code point, as a single-byte code page holds the C1 controls.
        const auto bytes = [](const QString& text) { return text.toLatin1(); };
        const QByteArray yamada = QString::fromUtf8("山田").toUtf8();
        for (const bool ja : {false, true}) {
            const auto both = [&](const QString& user) {
                return ja ? QString::fromUtf8("データベースはPC-01の%1が使用中です。").arg(user)
                          : QStringLiteral("A data base is being used for %1 on PC-01.").arg(user);
            };
            const auto add = [&](const char* name, const QByteArray& computer, const QByteArray& user,
                                 const QString& message) {
                QTest::addRow("8-bit %s%s", name, ja ? ", Japanese" : "") << computer << user << ja << message;
            };
            add("CSI", bytes(QStringLiteral("\u009B31mPC-01\u009B0m")), bytes(QStringLiteral("yamada\u009B?25l")),
                both("yamada"));
            add("OSC ended by BEL", bytes(QStringLiteral("\u009D2;title\u0007PC-01")),
                bytes(QStringLiteral("\u009D0;t\u0007yamada")), both("yamada"));
            add("OSC ended by ST", bytes(QStringLiteral("PC-01\u009D2;title\u009C")),
                bytes(QStringLiteral("\u009D0;x\u001B\\yamada")), both("yamada"));
            add("DCS and SOS", bytes(QStringLiteral("\u00901$r0m\u009CPC-01\u0098s\u009C")),
                bytes(QStringLiteral("yamada\u0090q#0;2")), both("yamada"));
            add("PM and APC", bytes(QStringLiteral("\u009Epm\u009CPC-01")),
                bytes(QStringLiteral("\u009Fapc\u009Cyamada\u009Epm")), both("yamada"));
            add("CSI beside UTF-8", bytes(QStringLiteral("PC-01\u009B1m")),
                bytes(QStringLiteral("\u009B31m")) + yamada + bytes(QStringLiteral("\u009B0m")),
                both(QString::fromUtf8("山田")));
        }
    }
    void heldLockEightBitNames()
    {
        QFETCH(QByteArray, computer);
        QFETCH(QByteArray, user);
        QFETCH(bool, japanese);
        QFETCH(QString, message);
        RefusedWhileHeld({}, computer + "\r\n" + user + "\r\n", japanese, message);
    }

    // Another program holds an exclusive lock on the database over the whole start, with marks of pending
    // removals for the start to read: the start waits once, ends with one message naming the database, and
    // changes nothing.
    void heldDatabaseWaitsOnceAtStart()
    {
        const QString location = m_dir.filePath(QStringLiteral("held"));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        MakeDatabase(database);
        {
            platform::Db db(database);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO PendingRemoval (SeqNo, Entry, Device, Inode, Size, Modified, "
                                           "Changed) VALUES (1, '24/05/gone.Dat', 1, 2, 3, 4, 5)")));
        }
        const QByteArray hash = Hash(database);
        const QString holderName = QStringLiteral("other program");
        modMain::OpenDatabaseResult result;
        StepClock clock;
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(database);
            QVERIFY(holder.open());
            QSqlQuery other(holder);
            QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            {
                platform::DbRun run(&clock);
                AppContext app = Context(location);
                platform::LockFile lock;
                result = modMain::OpenLogDatabase(app, lock, &run);
                QVERIFY(!lock.IsHeld());
            }
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
            other = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(holderName);
        QVERIFY2(clock.OneDatabaseWaitSince(0), qPrintable(QString::number(clock.now)));
        QCOMPARE(result.outcome, Outcome::EndProgram);
        QCOMPARE(result.Message, platform::Db::InUseMessage(database));
        QCOMPARE(Hash(database), hash);
        QVERIFY(!QFile::exists(modMain::LockFilePath(database)));
    }

    // A database path that is a folder holds no log: the start ends naming it, and nothing is made.
    void folderAsDatabaseRefused()
    {
        const QString location = m_dir.filePath(QStringLiteral("folder"));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        QVERIFY(QDir().mkpath(database));
        AppContext app = Context(location);
        platform::LockFile lock;
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QCOMPARE(result.outcome, Outcome::EndProgram);
        QCOMPARE(result.Message, modMain::GetMessage(30375, {database}));
        QVERIFY(!lock.IsHeld());
        QVERIFY(QFileInfo(database).isDir());
        QVERIFY(!QFile::exists(modMain::LockFilePath(database)));
    }

    // An empty database beside a journal of changes to it lost its content: the journal is kept aside
    // whole under another name before the new database is made, and the user is told where.
    void emptyFileWithJournalKeepsIt()
    {
        const QString location = m_dir.filePath(QStringLiteral("journal"));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        const QString journal = database + QStringLiteral("-journal");
        // A hot journal of a real database: its pages as a stopped transaction left them.
        MakeDatabase(database);
        QByteArray journalBytes;
        {
            QFile f(database);
            QVERIFY(f.open(QIODevice::ReadOnly));
            journalBytes = f.readAll();
        }
        {
            QFile j(journal);
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write(journalBytes);
            QFile f(database);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        AppContext app = Context(location);
        platform::LockFile lock;
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        const QString kept = journal + QStringLiteral(".kept");
        QCOMPARE(result.outcome, Outcome::OpenedWithNotice);
        QCOMPARE(result.Message, modMain::GetMessage(30376, {database, kept}));
        QCOMPARE(Hash(kept), QCryptographicHash::hash(journalBytes, QCryptographicHash::Sha256));
        QVERIFY(!QFile::exists(journal));
        // The new database is whole and empty: nothing in it claims a log.
        platform::Db db(database);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        QVERIFY(lock.Release());
    }

    // An empty file holds no log: it becomes a new database with every table.
    void emptyFileTakenAsNew()
    {
        const QString location = m_dir.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(location));
        const QString database = QDir(location).filePath(QStringLiteral("Nivora.mdb"));
        {
            QFile f(database);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        AppContext app = Context(location);
        platform::LockFile lock;
        const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
        QVERIFY2(result.outcome == Outcome::Opened, qPrintable(result.Message));
        platform::Db db(database);
        for (const char* table : {"Log_Head", "Interval_Data", "cHistory", "SensorHistory", "Power_Event"})
            QVERIFY2(db.hasTable(QString::fromLatin1(table)), table);
        QVERIFY(db.hasColumn(QStringLiteral("cHistory"), QStringLiteral("Gas5SensorNo")));
        QVERIFY(lock.Release());
        // The next start finds the database as it was made.
        platform::LockFile again;
        QCOMPARE(modMain::OpenLogDatabase(app, again).outcome, Outcome::Opened);
    }
};

QTEST_GUILESS_MAIN(tst_OpenDatabase)
#include "tst_OpenDatabase.moc"
