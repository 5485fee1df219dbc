// Whole-file writes: the old file or the new one, never a part; permissions kept; nothing left behind.
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Checks platform::SafeFile against real files, each case in a temporary folder of its own, so no
// state passes from one case to the next. Read and Write are plain QFile helpers that set up and
// inspect the files without going through the code under test; Read answers "missing" for a file
// it cannot open, so one comparison covers both content and absence. The write and place tests run
// tables of starting states, then look at the result, the bytes and what is left in the folder.
// The remaining tests put pipes, links and folders in the way, which needs a POSIX system.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every name in the folder, sorted.
QStringList Names(const QTemporaryDir& dir)
{
    // Hidden is asked for so that a leftover whose name starts with a dot would show up too.
    // Folders are not listed, nor are pipes, which Qt counts as System entries.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_SafeFile : public QObject
{
    Q_OBJECT

private slots:
    void writeWhole_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("writerFails");
        QTest::addColumn<bool>("ok");
        // The result depends on the writer alone; whether a file was there decides only what must
        // remain after a failure.
        QTest::newRow("new file") << false << false << true;
        QTest::newRow("replaces a file") << true << false << true;
        QTest::newRow("failing writer keeps the old file") << true << true << false;
        QTest::newRow("failing writer makes no file") << false << true << false;
    }
    void writeWhole()
    {
        QFETCH(bool, existing);
        QFETCH(bool, writerFails);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.txt"));
        if (existing) {
            QVERIFY(Write(path, "old"));
            // This is mode 640, which differs from the usual 644 of a new file, so a replacement
            // that did not take over the old permissions would be noticed.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        }
        QString error;
        const bool written = platform::SafeFile::WriteWhole(
            path,
            [&](QIODevice& device, QString& why) {
                // Bytes go out before the failure is reported, so writing straight into the target
                // would leave "new, half" there and fail the comparison below.
                device.write("new, half");
                if (!writerFails)
                    return device.write(" and whole") > 0;
                why = QStringLiteral("the disk is full");
                return false;
            },
            error);
        QCOMPARE(written, ok);
        // Three outcomes: the joined text after success, the old bytes after a failure over a
        // file, and no file at all after a failure on a free name.
        QCOMPARE(Read(path), ok ? QByteArray("new, half and whole") : existing ? QByteArray("old") : QByteArray("missing"));
        QCOMPARE(error.isEmpty(), ok);
        // Only the final name is left, never the temporary one.
        QCOMPARE(Names(dir), (ok || existing) ? QStringList{QStringLiteral("Settings.txt")} : QStringList{});
        // Qt also reports the current user's bits (0x0700); the mask drops them and keeps owner,
        // group and other. What must remain is 0x4000 + 0x2000 + 0x0040 = 0x6040.
        if (existing && ok)
            QCOMPARE(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ReadGroup);
    }

    void place_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("targetThere");
        QTest::addColumn<bool>("ok");
        QTest::newRow("replace over a file") << true << true << true;
        QTest::newRow("no replace, free name") << false << false << true;
        QTest::newRow("no replace, the file there wins") << false << true << false;
    }
    void place()
    {
        QFETCH(bool, replace);
        QFETCH(bool, targetThere);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        // The staged file stands in the target's own folder, so putting it in place never crosses
        // a file system.
        const QString from = dir.filePath(QStringLiteral("a.Dat.Xy12Zw.part"));
        const QString to = dir.filePath(QStringLiteral("a.Dat"));
        QVERIFY(Write(from, "staged"));
        if (targetThere)
            QVERIFY(Write(to, "there"));
        QString error;
        QCOMPARE(platform::SafeFile::Place(from, to,
                                           replace ? platform::SafeFile::Replace::Yes : platform::SafeFile::Replace::No,
                                           error),
                 ok);
        // The one refused row has a file at the target, so "there" is the right answer for it; a
        // refused row with a free target would need "missing" instead.
        QCOMPARE(Read(to), ok ? QByteArray("staged") : QByteArray("there"));
        // A refusal must leave the staged file where it was, since it holds the only copy of the
        // new bytes.
        QCOMPARE(QFile::exists(from), !ok);
    }

    // A save onto something that is no regular file is refused and leaves it as it is; through a link to a
    // regular file the file it leads to is written and the link stays.
    void nonRegularTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        // The kinds are matched by their exact text in the test, where an unmatched one falls
        // through to the link to a file. A kind that makes a link must also start with "link", as
        // the later isSymLink check relies on it.
        QTest::newRow("pipe") << QStringLiteral("fifo") << false;
        QTest::newRow("link to a pipe") << QStringLiteral("link to fifo") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
        QTest::newRow("link to a file") << QStringLiteral("link to file") << true;
    }
    void nonRegularTarget()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        const QString file = dir.filePath(QStringLiteral("real.csv"));
        const QString target = dir.filePath(QStringLiteral("Sample.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(Write(file, "old"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (kind == QLatin1String("link to fifo"))
            QVERIFY(QFile::link(pipe, target));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sample.csv")));
        else
            QVERIFY(QFile::link(file, target));
        const QStringList before = Names(dir);

        QString error;
        // Opening a pipe for writing waits until somebody reads from it, so a target opened that
        // way without a look at its type would hang here.
        QCOMPARE(platform::SafeFile::WriteWhole(target, QByteArray("new"), error), ok);
        QCOMPARE(error.isEmpty(), ok);
        // The message must name the path the caller gave, even where that is a link and the pipe
        // stands elsewhere.
        if (!ok)
            QVERIFY2(error.contains(target), qPrintable(error));
        // Nothing was put in the target's place and nothing was left beside it.
        QCOMPARE(Names(dir), before);
        // isSymLink looks at the name itself while isFile follows the link: the link to a pipe
        // gives true and false, the link to a file true and true.
        const QFileInfo after(target);
        QCOMPARE(after.isSymLink(), kind.startsWith(QLatin1String("link")));
        QCOMPARE(after.isFile(), ok);
        QCOMPARE(Read(file), ok ? QByteArray("new") : QByteArray("old"));

        // A staged file is not put in place over it either.
        const QString staged = dir.filePath(QStringLiteral("Sample.csv.Ab12Cd.part"));
        // Written only after the listing was compared, as it adds a name to the folder.
        QVERIFY(Write(staged, "staged"));
        if (!ok) {
            QVERIFY(!platform::SafeFile::Place(staged, target, platform::SafeFile::Replace::Yes, error));
            QVERIFY(QFile::exists(staged));
            QCOMPARE(QFileInfo(target).isFile(), false);
        }
    }

    // A folder held open is the one looked at and removed from: a link to another folder put at its name
    // afterwards is not it, and nothing through that link is touched.
    void openFolderStaysTheFolderOpened()
    {
        QTemporaryDir dir;
        const QString month = dir.filePath(QStringLiteral("03"));
        const QString other = dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(month) && QDir().mkpath(other));
        // Both folders hold the same file name with different bytes, so the content shows which
        // folder was acted on.
        QVERIFY(Write(month + QStringLiteral("/a.Dat"), "ours"));
        QVERIFY(Write(other + QStringLiteral("/a.Dat"), "theirs"));
        const platform::SafeFile::OpenFolder open(month);
        QVERIFY(open.IsOpen());
        QVERIFY(open.Is(month));
        const std::optional<platform::SafeFile::FileIdentity> ours =
            platform::SafeFile::RegularFileIdentity(month + QStringLiteral("/a.Dat"));
        QVERIFY(ours);
        QCOMPARE(open.RegularFileIdentity(u"a.Dat"), ours);
        QVERIFY(!open.RegularFileIdentity(u"gone.Dat"));

        const QString moved = dir.filePath(QStringLiteral("moved"));
        // From here the old path leads through the link to the other folder, while the folder held
        // open is reached by path only as "moved".
        QVERIFY(QDir().rename(month, moved));
        QVERIFY(QFile::link(other, month));
        QVERIFY(!open.Is(month));
        QVERIFY(open.Is(moved));
        // The identity was taken by path before the move; finding it again shows that the lookup
        // starts from the open folder and not from its old path.
        QCOMPARE(open.RegularFileIdentity(u"a.Dat"), ours);
        QVERIFY(open.Remove(u"a.Dat"));
        QVERIFY(!QFile::exists(moved + QStringLiteral("/a.Dat")));
        QCOMPARE(Read(other + QStringLiteral("/a.Dat")), QByteArray("theirs"));
        QString error;
        QVERIFY2(open.Flush(error), qPrintable(error));
        QVERIFY(!platform::SafeFile::OpenFolder(dir.filePath(QStringLiteral("none"))).IsOpen());
    }

    // The names of a folder's entries with the ends asked: files, hidden ones, pipes and links to files or
    // to nothing, but no folder and no link to one.
    void namesLike()
    {
        QTemporaryDir dir;
        const QString at = dir.path() + u'/';
        QVERIFY(Write(at + QStringLiteral("a.Dat.Ab12Cd.part"), ""));
        QVERIFY(Write(at + QStringLiteral(".hidden.part"), ""));
        QVERIFY(Write(at + QStringLiteral("a.Dat"), ""));
        // Differs from the ending asked for only in case, and must not be listed.
        QVERIFY(Write(at + QStringLiteral("a.PART"), ""));
        QCOMPARE(::mkfifo(QFile::encodeName(at + QStringLiteral("pipe.part")).constData(), 0600), 0);
        QVERIFY(QFile::link(at + QStringLiteral("a.Dat"), at + QStringLiteral("file-link.part")));
        QVERIFY(QFile::link(at + QStringLiteral("nowhere"), at + QStringLiteral("broken.part")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.part")));
        QVERIFY(QFile::link(at + QStringLiteral("folder.part"), at + QStringLiteral("folder-link.part")));
        QVERIFY(Write(at + QStringLiteral("Nivora-new-Ab12Cd.tmp"), ""));
        QStringList parts = platform::SafeFile::NamesLike(dir.path(), {}, QLatin1StringView(".part"));
        // The order in which the names come is not part of the check.
        parts.sort();
        QCOMPARE(parts, QStringList({QStringLiteral(".hidden.part"), QStringLiteral("a.Dat.Ab12Cd.part"),
                                     QStringLiteral("broken.part"), QStringLiteral("file-link.part"),
                                     QStringLiteral("pipe.part")}));
        QCOMPARE(platform::SafeFile::NamesLike(dir.path(), QLatin1StringView("Nivora-new-"), {}),
                 QStringList{QStringLiteral("Nivora-new-Ab12Cd.tmp")});
        QCOMPARE(platform::SafeFile::NamesLike(dir.filePath(QStringLiteral("none")), {}, {}), QStringList());
    }
};

// No test here needs a GUI, so a plain core application is enough.
QTEST_GUILESS_MAIN(tst_SafeFile)
#include "tst_SafeFile.moc"
