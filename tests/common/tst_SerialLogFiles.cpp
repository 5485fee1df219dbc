// Serial log files: rotation of the numbered copies and error copies of the current log.
#include "common/SerialLogFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SerialLogFiles : public QObject
{
    Q_OBJECT

private slots:
    void rotation_data();
    void rotation();
    void rotationStopsAtFailure();
    void errorCopies();
    void errorCopyWithoutLog();
    void errorCopyFolderCannotBeMade();
};

namespace {

// Writes each present file with its own name as content, so a move can be traced: "0" is
// "SerialLog.log", "3" is "SerialLog3.log".
void WriteFiles(const QString& folder, const QString& present)
{
    for (const QString& n : present.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QFile file(modMain::SerialLogPath(folder, n.toInt()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(n.toLatin1());
    }
}

// "number=content" for every file 0..10 that exists, in number order.
QString Contents(const QString& folder)
{
    QStringList out;
    for (int n = 0; n <= 10; ++n) {
        QFile file(modMain::SerialLogPath(folder, n));
        if (file.open(QIODevice::ReadOnly))
            out << QStringLiteral("%1=%2").arg(n).arg(QString::fromLatin1(file.readAll()));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

void tst_SerialLogFiles::rotation_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("after");

    QTest::newRow("nothing") << "" << "";
    QTest::newRow("current only") << "0" << "1=0";
    QTest::newRow("full set: copy 9 dropped")
        << "0 1 2 3 4 5 6 7 8 9" << "1=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8";
    QTest::newRow("gap at 2 moves up") << "0 1 3" << "1=0 2=1 4=3";
    QTest::newRow("copy 9 alone stays") << "9" << "9=9";
    QTest::newRow("copies without current") << "1 2" << "2=1 3=2";
}

void tst_SerialLogFiles::rotation()
{
    QFETCH(QString, present);
    QFETCH(QString, after);
    QTemporaryDir dir;
    WriteFiles(dir.path(), present);
    QString error;
    QVERIFY2(modMain::RotateSerialLogs(dir.path(), &error), qPrintable(error));
    QCOMPARE(Contents(dir.path()), after);
}

void tst_SerialLogFiles::rotationStopsAtFailure()
{
    // A folder with a file in it in the place of copy 9 cannot be deleted: copy 8 stays, and the current
    // log is not moved either.
    QTemporaryDir dir;
    WriteFiles(dir.path(), QStringLiteral("0 8"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("SerialLog9.log")));
    QFile inside(dir.filePath(QStringLiteral("SerialLog9.log/inside")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    QString error;
    QVERIFY(!modMain::RotateSerialLogs(dir.path(), &error));
    QVERIFY(error.contains(QStringLiteral("SerialLog9.log")));
    QCOMPARE(Contents(dir.path()), QStringLiteral("0=0 8=8"));
}

void tst_SerialLogFiles::errorCopies()
{
    QTemporaryDir dir;
    // The folder name ends in a separator: no doubled separator in the target.
    const QString folder = dir.path() + QLatin1Char('/');
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 2));
    QStringList targets;
    for (int i = 0; i < 3; ++i) {
        WriteFiles(dir.path(), QStringLiteral("0"));
        QString target;
        QString error;
        QVERIFY2(modMain::SaveErrorLog(folder, when, &target, &error), qPrintable(error));
        QVERIFY(!QFile::exists(modMain::SerialLogPath(dir.path(), 0)));
        targets << target;
    }
    const QString base = dir.path() + QStringLiteral("/ErrorLogs/SerialLog_20240307_090502");
    QCOMPARE(targets, (QStringList{base + ".log", base + "_1.log", base + "_2.log"}));
    for (const QString& target : targets)
        QVERIFY(QFile::exists(target));
}

void tst_SerialLogFiles::errorCopyWithoutLog()
{
    QTemporaryDir dir;
    QString target = QStringLiteral("stale");
    QVERIFY(modMain::SaveErrorLog(dir.path(), QDateTime::currentDateTime(), &target));
    QVERIFY(target.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ErrorLogs"))).isDir());
    QCOMPARE(QDir(dir.filePath(QStringLiteral("ErrorLogs"))).entryList(QDir::Files).size(), 0);
}

void tst_SerialLogFiles::errorCopyFolderCannotBeMade()
{
    // A file named ErrorLogs stands in the way: failure, and the log stays where it was.
    QTemporaryDir dir;
    WriteFiles(dir.path(), QStringLiteral("0"));
    QFile blocker(dir.filePath(QStringLiteral("ErrorLogs")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!modMain::SaveErrorLog(dir.path(), QDateTime::currentDateTime(), nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFile::exists(modMain::SerialLogPath(dir.path(), 0)));
}

QTEST_GUILESS_MAIN(tst_SerialLogFiles)
#include "tst_SerialLogFiles.moc"
