// The lock file: taken once, its holder's lines left alone, stale files rewritten, deleted only by its holder.
#include "platform/LockFile.h"

#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

#include <sys/stat.h>
#include <unistd.h>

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
    void notAFileLeftAlone_data();
    void notAFileLeftAlone();
    void longLinesReadWhole_data();
    void longLinesReadWhole();
    void eightBitBytesReadAlone_data();
    void eightBitBytesReadAlone();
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

// Whatever stands at the lock file's name other than a regular file of its own (a link to a file outside,
// a link to nothing, a second name of an outside file, a pipe, a folder) is neither followed nor opened for
// writing: the taking fails naming it, the outside file keeps its bytes and the name stays what it was.
void tst_LockFile::notAFileLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"link to a file outside", "link to nothing", "second name", "pipe", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_LockFile::notAFileLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString path = dir.filePath(QStringLiteral("data/Nivora.LCK"));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("vm\r\nroot\r\n");
    }
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("link to a file outside"))
        QVERIFY(QFile::link(outside, path));
    else if (kind == QLatin1String("link to nothing"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("none.txt")), path));
    else if (kind == QLatin1String("second name"))
        QCOMPARE(::link(QFile::encodeName(outside).constData(), name.constData()), 0);
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path));
    struct stat before{};
    QCOMPARE(::lstat(name.constData(), &before), 0);

    LockFile lock;
    QCOMPARE(lock.Acquire(path, {QStringLiteral("HOST"), QStringLiteral("user")}), LockFile::Result::NotAFile);
    QVERIFY(!lock.IsHeld());
    QCOMPARE(lock.LastError(), platform::StringTableMessage(30955, {path}));
    QVERIFY(lock.LastError().contains(path));
    QCOMPARE(Content(outside), QByteArray("vm\r\nroot\r\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none.txt"))));
    struct stat after{};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // Read as a holder's lines, it gives nothing of the file it leads to.
    bool read = true;
    QCOMPARE(LockFile::ReadLines(path, 2, &read), (QStringList{QString(), QString()}));
    QVERIFY(!read);
}

void tst_LockFile::longLinesReadWhole_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("secondRead"); // the line after it too
    QTest::newRow("4,801 letters") << QString(4801, QLatin1Char('P')) << true;
    QTest::newRow("2,000 kanji") << QString(2000, QChar(0x5C71)) << true;
    // Lines past any bound: cut where a character ends, never inside a kanji's bytes or before a mark.
    QTest::newRow("100,000 kanji") << QString(100000, QChar(0x5C71)) << false;
    QTest::newRow("letters with their marks") << QStringLiteral("e\u0301").repeated(50000) << false;
    QTest::newRow("signs of two halves") << QString::fromUtf8("\U0001F600").repeated(50000) << false;
}

// A holder's first line of thousands of characters is read whole and the second after it; a line longer
// than the read's bound is cut there where a whole character ends.
void tst_LockFile::longLinesReadWhole()
{
    QFETCH(QString, first);
    QFETCH(bool, secondRead);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(first.toUtf8() + "\r\nyamada\r\n");
    }
    bool read = false;
    const QStringList lines = LockFile::ReadLines(path, 2, &read);
    QVERIFY(read);
    QCOMPARE(lines.size(), 2);
    if (secondRead) {
        QCOMPARE(lines, (QStringList{first, QStringLiteral("yamada")}));
        return;
    }
    const QString cut = lines[0];
    QVERIFY2(cut.size() >= 16384, qPrintable(QString::number(cut.size())));
    QVERIFY(cut.size() < first.size());
    QCOMPARE(cut, first.left(cut.size()));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    graphemes.setPosition(cut.size());
    QVERIFY(graphemes.isAtBoundary());
    QCOMPARE(lines[1], QString());
}

void tst_LockFile::eightBitBytesReadAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    // Each byte its code point, as a single-byte code page holds the C1 controls.
    const auto row = [](const char* name, const QString& bytes, const QString& line) {
        QTest::newRow(name) << bytes.toLatin1() << line;
    };
    row("8-bit CSI", QStringLiteral("\u009B31mPC-01"), QStringLiteral("\u009B31mPC-01"));
    row("8-bit OSC, DCS, SOS, PM, APC", QStringLiteral("\u009D0;t\u0007\u0090\u0098\u009E\u009F"),
        QStringLiteral("\u009D0;t\u0007\u0090\u0098\u009E\u009F"));
    row("byte above the C1 range", QStringLiteral("caf\u00E9\u009B0m"), QStringLiteral("caf\uFFFD\u009B0m"));
    row("lead byte cut off by an 8-bit byte", QStringLiteral("\u00E5\u009B31m"), QStringLiteral("\uFFFD\u009B31m"));
    QTest::newRow("UTF-8 beside them") << QString::fromUtf8("山田").toUtf8() + QStringLiteral("\u009B1m").toLatin1()
                                       << QString::fromUtf8("山田\u009B1m");
}

// A holder's line in a single-byte code page: each byte that is no part of a UTF-8 character is read alone,
// those of the C1 range as their controls, so that the name's reader knows an 8-bit escape sequence.
void tst_LockFile::eightBitBytesReadAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora.LCK"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes + "\r\nyamada\r\n");
    }
    QCOMPARE(LockFile::ReadLines(path, 2), (QStringList{line, QStringLiteral("yamada")}));
}

QTEST_GUILESS_MAIN(tst_LockFile)
#include "tst_LockFile.moc"
