// The lock file: taken once, its holder's lines left alone, stale files rewritten, deleted only by its holder.
#include "platform/LockFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::LockFile;

class tst_LockFile : public QObject
{
    Q_OBJECT

private slots:
    void takenAndWritten();
    void secondTakerSeesHolder();
    void staleFileRewritten();
    void releaseDeletesOnlyOwnFile();
    void unwritableFolderFails();
};

namespace {

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void tst_LockFile::takenAndWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    LockFile lock;
    QCOMPARE(lock.Acquire(path, {QStringLiteral("HOST"), QStringLiteral("user")}), LockFile::Result::Acquired);
    QVERIFY(lock.IsHeld());
    QCOMPARE(Content(path), QByteArray("HOST\r\nuser\r\n"));
}

void tst_LockFile::secondTakerSeesHolder()
{
    // Two openings conflict even within one process: the lock belongs to the open file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    LockFile first;
    QCOMPARE(first.Acquire(path, {QStringLiteral("PC-A"), QStringLiteral("alice")}), LockFile::Result::Acquired);
    LockFile second;
    QCOMPARE(second.Acquire(path, {QStringLiteral("PC-B"), QStringLiteral("bob")}), LockFile::Result::Held);
    QVERIFY(!second.IsHeld());
    QCOMPARE(second.HolderLines(), (QStringList{QStringLiteral("PC-A"), QStringLiteral("alice")}));
    QCOMPARE(Content(path), QByteArray("PC-A\r\nalice\r\n"));
    // Giving up a lock never taken leaves the holder's file in place.
    QVERIFY(second.Release());
    QVERIFY(QFile::exists(path));
}

void tst_LockFile::staleFileRewritten()
{
    // Left behind by a run that died: nobody holds it, so it is simply taken and rewritten.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("OLD-PC\r\nsomeone-with-a-long-name\r\n");
    }
    LockFile lock;
    QCOMPARE(lock.Acquire(path, {QStringLiteral("NEW"), QStringLiteral("me")}), LockFile::Result::Acquired);
    QCOMPARE(Content(path), QByteArray("NEW\r\nme\r\n"));
}

void tst_LockFile::releaseDeletesOnlyOwnFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    LockFile lock;
    QCOMPARE(lock.Acquire(path, {QStringLiteral("H"), QStringLiteral("U")}), LockFile::Result::Acquired);
    QVERIFY(lock.Release());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!lock.IsHeld());
    // Once released, the next taker gets it at once.
    LockFile next;
    QCOMPARE(next.Acquire(path, {QStringLiteral("H2"), QStringLiteral("U2")}), LockFile::Result::Acquired);
}

void tst_LockFile::unwritableFolderFails()
{
    LockFile lock;
    QCOMPARE(lock.Acquire(QStringLiteral("/nonexistent-folder/Nivora.LCK"), {QStringLiteral("H"), QStringLiteral("U")}),
             LockFile::Result::Failed);
    QVERIFY(!lock.LastError().isEmpty());
    QCOMPARE(lock.HolderLines(), (QStringList{QString(), QString()}));
}

QTEST_GUILESS_MAIN(tst_LockFile)
#include "tst_LockFile.moc"
