// Log deletions against a real database and data folder: a file another row still leads to stays, and a
// deletion stopped dead after its commit has its files removed at the next start or deletion.
#include "LogDbFixture.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/StrayFiles.h"
#include "logger/pagelogic/LogDeletion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

constexpr char kChildVariable[] = "NIVORA_TEST_DELETION_CHILD";
const QString kNames = QStringLiteral("iv05140000_A1234");

// An interval trend row of that folder and name.
qint64 AddTrendRow(const LogDbFixture& f, const QString& folderId, const QString& names = kNames)
{
    return f.Add(QStringLiteral("Log_Head"), {{QStringLiteral("Types"), 1},
                                              {QStringLiteral("FolderID"), folderId},
                                              {QStringLiteral("Names"), names},
                                              {QStringLiteral("Dcount"), 1}});
}

QString List(const LogDbFixture& f)
{
    return QDir(f.DataFolder).filePath(QString::fromLatin1(modMain::kPendingRemovalsName));
}

// The child: deletes the interval trend log 1 of the location it is given.
int RunChild(const QString& location)
{
    const QDir dir(location);
    QString why;
    return LogDeletion::DeleteLog(dir.filePath(QStringLiteral("Nivora.mdb")), dir.filePath(QStringLiteral("Data")), 1,
                                  1, &why)
               ? 0
               : 3;
}

QProcess::ExitStatus DeleteInChild(const LogDbFixture& f, const QString& crashAt)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), f.dir.path());
    env.insert(QStringLiteral("NIVORA_CRASH_AT"), crashAt);
    // A deliberate abort is no finding of the sanitizers.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_abort=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(30000))
        return QProcess::NormalExit;
    child.waitForFinished(120000);
    return child.exitStatus();
}

} // namespace

class tst_LogDeletion : public QObject
{
    Q_OBJECT

private slots:
    // Two rows lead to one file: by another FolderID spelling, or through a month folder that is a link to
    // the other's. Deleting one (as a log or as a folder of logs) keeps the file for the other; deleting
    // the other then removes it.
    void keepsAFileAnotherRowLeadsTo_data()
    {
        QTest::addColumn<QString>("otherFolderId");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("spelling, log") << QStringLiteral("03-09") << false << false;
        QTest::newRow("spelling, folder") << QStringLiteral("03-09") << false << true;
        QTest::newRow("linked month, log") << QStringLiteral("04/09") << true << false;
        QTest::newRow("linked month, folder") << QStringLiteral("04/09") << true << true;
    }
    void keepsAFileAnotherRowLeadsTo()
    {
        QFETCH(QString, otherFolderId);
        QFETCH(bool, linked);
        QFETCH(bool, asFolder);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        if (linked)
            QVERIFY(QFile::link(f.DataFolder + QStringLiteral("/09/03"), f.DataFolder + QStringLiteral("/09/04")));
        const qint64 first = AddTrendRow(f, QStringLiteral("03/09"));
        const qint64 other = AddTrendRow(f, otherFolderId);
        const auto remove = [&](qint64 seqNo) {
            QString why;
            QStringList refused;
            const bool done = asFolder ? LogDeletion::DeleteFolder(f.DatabasePath, f.DataFolder,
                                                                   {QStringLiteral("SeqNo = ?"), {seqNo}, true}, &why,
                                                                   &refused)
                                       : LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, &why, &refused);
            QVERIFY2(done, qPrintable(why));
            QCOMPARE(refused, QStringList());
        };
        remove(first);
        QVERIFY(QFileInfo::exists(file));
        remove(other);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(List(f)));
    }

    // A deletion stopped dead after its commit leaves its file only until the next start or deletion; one
    // stopped before its commit keeps its row, and with it its file, for good.
    void stoppedDeletionIsFinishedLater_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("nextIsStart");
        QTest::addColumn<bool>("rowGone");
        QTest::newRow("after commit, start") << QStringLiteral("deletion-after-commit") << true << true;
        QTest::newRow("after commit, deletion") << QStringLiteral("deletion-after-commit") << false << true;
        QTest::newRow("before commit, start") << QStringLiteral("deletion-before-commit") << true << false;
    }
    void stoppedDeletionIsFinishedLater()
    {
        QFETCH(QString, step);
        QFETCH(bool, nextIsStart);
        QFETCH(bool, rowGone);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        const QString spare = f.WriteTrendFile(QStringLiteral("03/09"), QStringLiteral("iv05150000_A1234"), 1, {});
        // A user's file in the month folder, named like a trend file no row names.
        const QString users = f.WriteTrendFile(QStringLiteral("03/09"), QStringLiteral("mine"), 1, {});
        QCOMPARE(AddTrendRow(f, QStringLiteral("03/09")), qint64(1));
        QCOMPARE(AddTrendRow(f, QStringLiteral("03/09"), QStringLiteral("iv05150000_A1234")), qint64(2));

        QCOMPARE(DeleteInChild(f, step), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(List(f)));
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE SeqNo = 1")).toInt(), rowGone ? 0 : 1);

        if (nextIsStart) {
            modMain::RemoveStrayFiles(f.dir.path(), f.DataFolder);
        } else {
            QString why;
            QVERIFY2(LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, 2, &why), qPrintable(why));
            QVERIFY(!QFileInfo::exists(spare));
        }
        QCOMPARE(QFileInfo::exists(file), !rowGone);
        QVERIFY(!QFileInfo::exists(List(f)));
        QVERIFY(QFileInfo::exists(users));
        if (nextIsStart)
            QVERIFY(QFileInfo::exists(spare));
    }

    // A list naming places outside the data folder, or a file a row still names, removes none of them.
    void listRemovesOnlyItsOwnUnnamedFiles()
    {
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString named = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        AddTrendRow(f, QStringLiteral("03-09"));
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/03")));
        QFile victim(outside + QStringLiteral("/03/x.Dat"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        QVERIFY(QFile::link(outside, f.DataFolder + QStringLiteral("/10")));
        QFile list(List(f));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("09/03/iv05140000_A1234.Dat\n10/03/x.Dat\n../outside/03/x.Dat\n");
        list.close();
        QCOMPARE(modMain::RemovePendingRemovals(f.DatabasePath, f.DataFolder), QStringList());
        QVERIFY(QFileInfo::exists(named));
        QVERIFY(victim.exists());
        QVERIFY(!list.exists());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable(kChildVariable);
    if (!child.isEmpty())
        return RunChild(child);
    tst_LogDeletion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LogDeletion.moc"
