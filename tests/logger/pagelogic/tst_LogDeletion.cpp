// Log deletions against a real database and data folder: a file another row still leads to stays, a
// deletion stopped dead after its commit has its files removed at the next start or deletion, and one that
// did not commit, or a file that is not the one marked, removes nothing.
#include "LogDbFixture.h"
#include "common/AppContext.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/StrayFiles.h"
#include "logger/pagelogic/LogDeletion.h"
#include "logger/pagelogic/LogTree.h"
#include "messages/Messages.h"
#include "platform/LockFile.h"
#include "platform/SafeFile.h"
#include "tests/DamagedLeaf.h"
#include "tests/StepClock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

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

// Deletes the trend log seqNo of f by the scope named ("log", its folder's filter or "all"), given run.
bool DeleteIn(const QString& scope, const LogDbFixture& f, qint64 seqNo, QString* why, platform::DbRun* run)
{
    if (scope == QLatin1String("log"))
        return LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, why, nullptr, run);
    if (scope == QLatin1String("folder"))
        return LogDeletion::DeleteFolder(f.DatabasePath, f.DataFolder, {QStringLiteral("SeqNo = ?"), {seqNo}, true},
                                         why, nullptr, run);
    return LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, why, run);
}

// The same row with its FolderID written as these bytes, as an editor or damage leaves them.
qint64 AddRawTrendRow(const LogDbFixture& f, const QByteArray& folderId)
{
    const qint64 seqNo = AddTrendRow(f, QString());
    platform::Db db(f.DatabasePath);
    [&] {
        QVERIFY(db.exec(QStringLiteral("UPDATE Log_Head SET FolderID = CAST(? AS TEXT) WHERE SeqNo = ?"),
                        {folderId, seqNo}));
    }();
    return seqNo;
}

// The marks of files a committed deletion still owes removing.
int Marks(const LogDbFixture& f)
{
    platform::Db db(f.DatabasePath);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PendingRemoval")).toInt();
}

// Marks a file as a deletion's transaction would, with the identity given.
// Marks a file as a deletion's transaction would, with the identity given.
void Mark(platform::Db& db, qint64 seqNo, const QString& entry, const platform::SafeFile::FileIdentity& id)
{
    QVERIFY(db.exec(QStringLiteral("INSERT INTO PendingRemoval (SeqNo, Entry, Device, Inode, Size, Modified, Changed) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {seqNo, entry, id.device, id.inode, id.size, id.modifiedNs, id.changedNs}));
}

QString OldList(const LogDbFixture& f)
{
    return QDir(f.DataFolder).filePath(QString::fromLatin1(modMain::kOldRemovalsListName));
}

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// The start's removals as the start runs them, for the location of the fixture.
void Start(const LogDbFixture& f)
{
    modMain::RemoveStrayFiles(f.dir.path(), f.DataFolder);
}

// The child: deletes the interval trend log 1 of the location it is given, or all logs.
int RunChild(const QString& location, bool all)
{
    const QDir dir(location);
    const QString database = dir.filePath(QStringLiteral("Nivora.mdb"));
    const QString data = dir.filePath(QStringLiteral("Data"));
    QString why;
    return (all ? LogDeletion::DeleteAll(database, data, &why) : LogDeletion::DeleteLog(database, data, 1, 1, &why)) ? 0
                                                                                                                   : 3;
}

QProcess::ExitStatus DeleteInChild(const LogDbFixture& f, const QString& crashAt, bool all = false)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), f.dir.path());
    if (all)
        env.insert(QStringLiteral("NIVORA_TEST_DELETION_ALL"), QStringLiteral("1"));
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

// A small store left by a clean end: 60 interval trends in two months with their files, 400 Interval_Data
// rows under the first, 400 marks of files gone and, last, one mark of a file still there that no row leads
// to. Each of the three tables spans several leaves.
struct SmallStore
{
    LogDbFixture f;
    QStringList files; // the trend files of the rows
    QString marked;

    SmallStore()
    {
        for (int i = 1; i <= 60; ++i) {
            const QString folderId = i <= 30 ? QStringLiteral("05/24") : QStringLiteral("06/24");
            files << f.WriteTrendFile(folderId, QStringLiteral("iv%1").arg(i), 1, {});
        }
        marked = f.WriteTrendFile(QStringLiteral("07/24"), QStringLiteral("left"), 1, {});
        platform::Db db(f.DatabasePath);
        platform::DbTransaction tx(db);
        for (int i = 1; i <= 60; ++i) {
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, FolderID, Names, Dcount, UserID, "
                                           "StationID, SerialNo, Dates) VALUES (?, 1, ?, ?, 1, ?, ?, ?, ?)"),
                            {i, i <= 30 ? QStringLiteral("05/24") : QStringLiteral("06/24"), QStringLiteral("iv%1").arg(i),
                             QString(20, u'u'), QString(20, u's'), QString(20, u'n'),
                             QStringLiteral("2024-05-01 10:00:00")}));
        }
        for (int i = 1; i <= 400; ++i)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes) VALUES (?, 1, ?)"),
                            {i, QStringLiteral("2024-05-01 10:00:00")}));
        for (int i = 1; i <= 400; ++i)
            Mark(db, i, QStringLiteral("24/05/gone-%1.Dat").arg(i), {1, i, 3, 4, 5});
        const std::optional<platform::SafeFile::FileIdentity> id = platform::SafeFile::RegularFileIdentity(marked);
        QVERIFY(id);
        Mark(db, 401, QStringLiteral("24/07/left.Dat"), *id);
        QVERIFY(tx.commit());
    }
};

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        QCOMPARE(Marks(f), 0);
    }

    // Every folder id whose file the Data page reads leads the deletion to that file: one with a one-digit
    // month ("7/23"), one of a single character ("1" leads to Data/1/1, "0" and "9" likewise), a negative
    // one, leading zeros, a very large one. Delete Log, Delete Folder and Delete All remove it with its row
    // and claim nothing more; a deletion stopped after its commit has it removed at the next start; Delete
    // All leaves no folder behind.
    void everyFolderIdTheDataPageReads_data()
    {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("scope");
        for (const char* folderId : {"7/23", "1", "0", "9", "-1", "01", "001", "12345678901"}) {
            for (const char* scope : {"log", "folder", "all", "stopped"})
                QTest::addRow("%s, %s", folderId, scope) << QString::fromLatin1(folderId) << QString::fromLatin1(scope);
        }
    }
    void everyFolderIdTheDataPageReads()
    {
        QFETCH(QString, folderId);
        QFETCH(QString, scope);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(folderId, kNames, 1, {});
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(DumpHeader::StoredTrendFilePath(f.DataFolder, folderId, kNames), QFileInfo(file).absoluteFilePath());
        const qint64 seqNo = AddTrendRow(f, folderId);
        QString why;
        QStringList refused;
        bool done = false;
        if (scope == QLatin1String("log")) {
            done = LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, &why, &refused);
        } else if (scope == QLatin1String("folder")) {
            done = LogDeletion::DeleteFolder(f.DatabasePath, f.DataFolder,
                                             {QStringLiteral("FolderID = ?"), {folderId}, true}, &why, &refused);
        } else if (scope == QLatin1String("all")) {
            done = LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why);
        } else {
            QCOMPARE(DeleteInChild(f, QStringLiteral("deletion-after-commit")), QProcess::CrashExit);
            QCOMPARE(Marks(f), 1);
            QVERIFY(QFileInfo::exists(file));
            Start(f);
            done = true;
        }
        QVERIFY2(done, qPrintable(why));
        QCOMPARE(refused, QStringList());
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(Marks(f), 0);
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt(), 0);
        if (scope == QLatin1String("all"))
            QCOMPARE(QDir(f.DataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

    // A folder id holding a character no folder id may hold comes only from an edited or damaged row. The
    // reader, the marks and the start's sweep take it by one rule: the reader refuses it as damaged (the id
    // as given and as the database gives it back), no mark names the file it would lead to, a mark written
    // by hand removes nothing, and Delete Log takes the row, names it and leaves the file. A plain id, for
    // contrast: read, kept while its row lives, removed with it. An id whose foreign character lies between
    // its month and year leads to a proper folder: a mark may name that file, and the sweep keeps it for
    // the row.
    // A U+FEFF is dropped by the database from the start of a value it is given: the year part of a mark's
    // entry, the month part of a FolderID in a condition. Rows written as raw bytes (empty: the id as text)
    // hold what no program of ours writes: a broken byte, a surrogate's own bytes, a leading U+FEFF.
    void readerAndSweepAgreeOnEveryFolderId_data()
    {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("proper");
        QTest::addColumn<bool>("markable");
        const auto id = [](char16_t c) { return QStringLiteral("0") + QChar(c) + QStringLiteral("/23"); };
        const QByteArray text;
        QTest::newRow("plain") << QStringLiteral("07/23") << text << true << true;
        QTest::newRow("U+FFFF") << id(0xFFFF) << text << false << false;
        QTest::newRow("U+FFFE") << id(0xFFFE) << text << false << false;
        QTest::newRow("lone high surrogate") << id(0xD800) << text << false << false;
        QTest::newRow("lone low surrogate") << QStringLiteral("07/2") + QChar(0xDC00) << text << false << false;
        QTest::newRow("control character") << id(0x01) << text << false << false;
        QTest::newRow("NUL") << id(0x00) << text << false << false;
        QTest::newRow("control character between month and year") << QStringLiteral("07") + QChar(0x1F) + QStringLiteral("23")
                                                                  << text << false << true;
        QTest::newRow("U+FEFF starting the year") << QStringLiteral("07/") + QChar(0xFEFF) + u'3' << text << false << false;
        QTest::newRow("U+FEFF ending the month") << id(0xFEFF) << text << false << false;
        QTest::newRow("U+FEFF between month and year") << QStringLiteral("07") + QChar(0xFEFF) + QStringLiteral("23")
                                                       << text << false << true;
        QTest::newRow("U+FEFF starting the id, raw") << QChar(0xFEFF) + QStringLiteral("7/23")
                                                     << QByteArray("\xEF\xBB\xBF" "7/23") << false << false;
        QTest::newRow("U+FFFF, raw") << id(0xFFFF) << QByteArray("0\xEF\xBF\xBF/23") << false << false;
        QTest::newRow("0xFF byte, raw") << id(0xFFFD) << QByteArray("0\xFF/23") << false << false;
        QTest::newRow("0xFF byte in the year, raw") << QStringLiteral("07/2") + QChar(0xFFFD) << QByteArray("07/2\xFF")
                                                    << false << false;
        QTest::newRow("high surrogate's bytes, raw") << id(0xFFFD) << QByteArray("0\xED\xA0\x80/23") << false << false;
        QTest::newRow("overlong slash, raw") << id(0xFFFD) << QByteArray("0\xC0\xAF/23") << false << false;
    }
    void readerAndSweepAgreeOnEveryFolderId()
    {
        QFETCH(QString, folderId);
        QFETCH(QByteArray, raw);
        QFETCH(bool, proper);
        QFETCH(bool, markable);
        LogDbFixture f;
        QVERIFY(f.ok);
        const qint64 seqNo = raw.isEmpty() ? AddTrendRow(f, folderId) : AddRawTrendRow(f, raw);
        QString stored;
        {
            platform::Db db(f.DatabasePath);
            stored = db.scalar(QStringLiteral("SELECT FolderID FROM Log_Head WHERE SeqNo = ?"), {seqNo}).toString();
        }
        // The file the id would name, where the system finds it (a path ends at a NUL).
        QString file = modMain::TrendFilePathOf(f.DataFolder, stored, kNames);
        file.truncate(file.indexOf(QChar(0)) < 0 ? file.size() : file.indexOf(QChar(0)));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        {
            QFile trend(file);
            QVERIFY(trend.open(QIODevice::WriteOnly));
            QCOMPARE(trend.write(QByteArray(48, '\0')), 48);
        }
        const QString damaged = modMain::GetMessage(30691, {kNames});
        for (const QString& asRead : {folderId, stored}) {
            QString refusal;
            const QString path = DumpHeader::StoredTrendFilePath(f.DataFolder, asRead, kNames, &refusal);
            QCOMPARE(path, proper ? QFileInfo(file).absoluteFilePath() : QString());
            QCOMPARE(refusal, proper ? QString() : damaged);
        }
        // The marks: none names a file of a foreign folder; marked by hand, the start leaves it.
        {
            platform::Db db(f.DatabasePath);
            platform::DbTransaction tx(db);
            QVERIFY(modMain::MarkPendingRemovals(db, f.DataFolder, {file}));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PendingRemoval")).toInt(), markable ? 1 : 0);
            const std::optional<platform::SafeFile::FileIdentity> id = platform::SafeFile::RegularFileIdentity(file);
            QVERIFY(id);
            if (!markable)
                Mark(db, 1, QDir(f.DataFolder).relativeFilePath(file), *id);
            QVERIFY(tx.commit());
        }
        Start(f);
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(Marks(f), 0);
        QString why;
        QStringList refused;
        QVERIFY2(LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, &why, &refused), qPrintable(why));
        QCOMPARE(refused, proper ? QStringList() : QStringList{damaged});
        QCOMPARE(QFileInfo::exists(file), !proper);
        QCOMPARE(Marks(f), 0);
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt(), 0);
    }

    // The folder-id rule lets through only what the database keeps as it is: every UTF-16 code unit at the
    // start of a value (where a byte-order mark is taken) and inside it, given to the database and read
    // back, and every broken or odd UTF-8 sequence written as bytes and read back, is either refused by the
    // rule or comes back unchanged when given again.
    void ruleRefusesWhatTheDatabaseChanges()
    {
        LogDbFixture f;
        QVERIFY(f.ok);
        platform::Db db(f.DatabasePath);
        platform::DbQuery back = db.newQuery();
        QVERIFY(db.prepare(back, QStringLiteral("SELECT ?, CAST(? AS BLOB)")));
        // The text and the bytes the database makes of a value it is given.
        const auto roundTrip = [&](const QVariant& value, QString& text, QByteArray& bytes) {
            if (!db.execPrepared(back, {value, value}) || !back.next())
                return false;
            text = back.value(0).toString();
            bytes = back.value(1).toByteArray();
            back.finish();
            return true;
        };
        int changed = 0;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QChar unit{char16_t(c)};
            for (const QString& value : {unit + QStringLiteral("7/23"), QStringLiteral("0") + unit + QStringLiteral("/23"),
                                         QStringLiteral("07/2") + unit}) {
                QString text;
                QByteArray bytes;
                QVERIFY(roundTrip(value, text, bytes));
                if (text == value && bytes == value.toUtf8())
                    continue;
                ++changed;
                QVERIFY2(modMain::HoldsForeignCharacter(value), qPrintable(QString::number(c, 16)));
            }
        }
        // U+FFFE, U+FFFF, U+FEFF at the start and the 2,048 surrogates in three places, at the least.
        QVERIFY(changed >= 2 * 3 + 1 + 3 * 2048);
        // Bytes as damage leaves them: every lead byte with the continuations it may take, cut short or not.
        QList<QByteArray> sequences;
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            const QByteArray one(1, char(lead));
            sequences << one;
            for (int next : {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0x41})
                for (int last : {0x80, 0xBF, 0x41}) {
                    sequences << one + char(next) << one + char(next) + char(last)
                              << one + char(next) + char(last) + char(0x80);
                }
        }
        platform::DbQuery asText = db.newQuery();
        QVERIFY(db.prepare(asText, QStringLiteral("SELECT CAST(? AS TEXT)")));
        for (const QByteArray& sequence : sequences) {
            for (const QByteArray& raw : {sequence + "7/23", "0" + sequence + "/23", "07/2" + sequence}) {
                // As a FolderID column gives the bytes back: as text.
                QVERIFY(db.execPrepared(asText, {raw}) && asText.next());
                const QString read = asText.value(0).toString();
                asText.finish();
                if (modMain::HoldsForeignCharacter(read))
                    continue;
                QString again;
                QByteArray bytes;
                QVERIFY(roundTrip(read, again, bytes));
                QVERIFY2(again == read && bytes == read.toUtf8(), raw.toHex().constData());
            }
        }
    }

    // A row whose year or month folder is a link out of the data folder leads no deletion there: the file
    // outside stays, Delete Log names the row, and Delete All empties the tables all the same.
    void noDeletionFollowsALinkOutside_data()
    {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("link");  // below the data folder, leading to the folder outside
        QTest::addColumn<QString>("scope");
        for (const char* scope : {"log", "all"}) {
            QTest::addRow("year folder, %s", scope) << QStringLiteral("03/10") << QStringLiteral("10/03") << scope;
            QTest::addRow("one-character folder id, %s", scope) << QStringLiteral("1") << QStringLiteral("1/1") << scope;
            QTest::addRow("month folder, %s", scope) << QStringLiteral("04/10") << QStringLiteral("10/04") << scope;
        }
    }
    void noDeletionFollowsALinkOutside()
    {
        QFETCH(QString, folderId);
        QFETCH(QString, link);
        QFETCH(QString, scope);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        const QString victim = outside + u'/' + kNames + QStringLiteral(".Dat");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        // The year folder itself is the link, or the month folder inside a year folder of its own.
        const QString year = link.section(u'/', 0, 0);
        if (link.endsWith(QStringLiteral("/04"))) {
            QVERIFY(QDir(f.DataFolder).mkdir(year));
            QVERIFY(QFile::link(outside, f.DataFolder + u'/' + link));
        } else {
            const QString up = f.dir.filePath(QStringLiteral("up"));
            QVERIFY(QDir().mkpath(up));
            QVERIFY(QFile::link(outside, up + u'/' + link.section(u'/', 1, 1)));
            QVERIFY(QFile::link(up, f.DataFolder + u'/' + year));
        }
        QVERIFY(QFileInfo::exists(f.DataFolder + u'/' + link + u'/' + kNames + QStringLiteral(".Dat")));
        const qint64 seqNo = AddTrendRow(f, folderId);
        QString why;
        QStringList refused;
        const bool done = scope == QLatin1String("log")
                              ? LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, &why, &refused)
                              : LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why);
        QVERIFY2(done, qPrintable(why));
        QCOMPARE(Content(victim), QByteArray("mine"));
        QCOMPARE(refused.size(), scope == QLatin1String("log") ? 1 : 0);
        QCOMPARE(Marks(f), 0);
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt(), 0);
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
        // Only a committed deletion leaves a mark.
        QCOMPARE(Marks(f), rowGone ? 1 : 0);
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
        QCOMPARE(Marks(f), 0);
        QVERIFY(QFileInfo::exists(users));
        if (nextIsStart)
            QVERIFY(QFileInfo::exists(spare));
    }

    // Marks naming places outside the data folder, a file a row still names, a pipe, a link to a device
    // or to a file outside, and 80,000 names of files long gone remove none of them, open none of them and
    // are all taken.
    void hostileMarksTouchNothing()
    {
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString named = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        AddTrendRow(f, QStringLiteral("03-09"));
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/03")));
        const QString victim = outside + QStringLiteral("/03/x.Dat");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        QVERIFY(QFile::link(outside, f.DataFolder + QStringLiteral("/10")));
        const QString month = f.DataFolder + QStringLiteral("/09/03");
        const QString pipe = month + QStringLiteral("/pipe.Dat");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), month + QStringLiteral("/zero.Dat")));
        QVERIFY(QFile::link(victim, month + QStringLiteral("/out.Dat")));
        const platform::SafeFile::FileIdentity namedId = *platform::SafeFile::RegularFileIdentity(named);
        const platform::SafeFile::FileIdentity victimId = *platform::SafeFile::RegularFileIdentity(victim);
        {
            platform::Db db(f.DatabasePath);
            platform::DbTransaction tx(db);
            Mark(db, 1, QStringLiteral("09/03/iv05140000_A1234.Dat"), namedId);
            Mark(db, 2, QStringLiteral("10/03/x.Dat"), victimId);
            Mark(db, 3, QStringLiteral("../outside/03/x.Dat"), victimId);
            Mark(db, 4, QStringLiteral("09/03/pipe.Dat"), victimId);
            Mark(db, 5, QStringLiteral("09/03/zero.Dat"), victimId);
            Mark(db, 6, QStringLiteral("09/03/out.Dat"), victimId);
            for (int i = 0; i < 80000; ++i)
                Mark(db, 10 + i, QStringLiteral("09/03/gone%1.Dat").arg(i), victimId);
            QVERIFY(tx.commit());
        }
        Start(f);
        QVERIFY(QFileInfo::exists(named));
        QCOMPARE(Content(victim), QByteArray("mine"));
        QVERIFY(QFileInfo(pipe).exists());
        QVERIFY(QFileInfo(month + QStringLiteral("/zero.Dat")).isSymLink());
        QVERIFY(QFileInfo(month + QStringLiteral("/out.Dat")).isSymLink());
        QCOMPARE(Marks(f), 0);
    }

    // The removal list an older version left is never read nor followed: whatever it is (a pipe, a link
    // to a device or to a file outside, a list naming a user's file), the start and Delete All take it
    // away and touch nothing it names or leads to.
    void oldListIsTakenAwayUnread_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("deleteAll");
        for (const char* kind : {"pipe", "device", "outside", "list"}) {
            QTest::addRow("%s, start", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, Delete All", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void oldListIsTakenAwayUnread()
    {
        QFETCH(QString, kind);
        QFETCH(bool, deleteAll);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString users = f.WriteTrendFile(QStringLiteral("03/09"), QStringLiteral("my-copy"), 1, {});
        const QString outside = f.dir.filePath(QStringLiteral("outside.txt"));
        {
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("outside");
        }
        const QString list = OldList(f);
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
        } else if (kind == QLatin1String("outside")) {
            QVERIFY(QFile::link(outside, list));
        } else {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("09/03/my-copy.Dat\n");
        }
        if (deleteAll) {
            QString why;
            QVERIFY2(LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why), qPrintable(why));
        } else {
            Start(f);
        }
        QVERIFY(!QFileInfo(list).exists() && !QFileInfo(list).isSymLink());
        QCOMPARE(Content(outside), QByteArray("outside"));
        // Delete All takes the trend files of the month folders, a start leaves them.
        QCOMPARE(QFileInfo::exists(users), !deleteAll);
    }

    // A Delete All that does not commit, refused while another program reads the database or stopped dead
    // before its commit, removes no file: neither then nor at the next start.
    void uncommittedDeleteAllRemovesNothing_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("another program reads") << false;
        QTest::newRow("killed before its commit") << true;
    }
    void uncommittedDeleteAllRemovesNothing()
    {
        QFETCH(bool, killed);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        const QString users = f.WriteTrendFile(QStringLiteral("03/09"), QStringLiteral("my-copy"), 1, {});
        AddTrendRow(f, QStringLiteral("03/09"));
        if (killed) {
            QCOMPARE(DeleteInChild(f, QStringLiteral("deletion-before-commit"), true), QProcess::CrashExit);
        } else {
            const QString name = QStringLiteral("reader");
            {
                QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                reader.setDatabaseName(f.DatabasePath);
                QVERIFY(reader.open());
                QSqlQuery read(reader);
                // A read transaction holds its shared lock until it ends: no commit can take the file.
                QVERIFY(read.exec(QStringLiteral("BEGIN")));
                QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM Log_Head")) && read.next());
                QString why;
                QVERIFY(!LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why));
                QVERIFY2(why.contains(QStringLiteral("in use")), qPrintable(why));
                QVERIFY(read.exec(QStringLiteral("COMMIT")));
                read = QSqlQuery();
                reader.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        QCOMPARE(Marks(f), 0);
        Start(f);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(users));
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head")).toInt(), 1);
    }

    // A deletion stopped after its commit marked its file; a different file put at that name before the
    // next start (a backup copied back) is not the one marked and stays, and so does one put back after a
    // deletion that finished.
    // A restore as "cp -p" makes it over the marked file is that file's inode with its size and times put
    // back: only the status-change time tells it from the file marked, and it stays too.
    void fileBackAtMarkedNameStays_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("stopped after its commit") << true << false;
        QTest::newRow("finished") << false << false;
        QTest::newRow("stopped, restored in place with its times") << true << true;
    }
    void fileBackAtMarkedNameStays()
    {
        QFETCH(bool, stopped);
        QFETCH(bool, inPlace);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 2, {});
        AddTrendRow(f, QStringLiteral("03/09"));
        const QByteArray backup = Content(file);
        struct stat marked{};
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &marked), 0);
        if (stopped) {
            QCOMPARE(DeleteInChild(f, QStringLiteral("deletion-after-commit")), QProcess::CrashExit);
            QCOMPARE(Marks(f), 1);
        } else {
            QString why;
            QVERIFY2(LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, 1, &why), qPrintable(why));
            QVERIFY(!QFileInfo::exists(file));
        }
        QByteArray restored(48, 'b');
        if (inPlace) {
            // Written over the marked file's own inode, then its modification time set back.
            restored = backup;
            QFile back(file);
            QVERIFY(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(back.write(backup), qint64(backup.size()));
            back.close();
            const struct timespec times[2] = {marked.st_atim, marked.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
            struct stat now{};
            QCOMPARE(::lstat(QFile::encodeName(file).constData(), &now), 0);
            QCOMPARE(now.st_ino, marked.st_ino);
            QCOMPARE(now.st_size, marked.st_size);
            QCOMPARE(now.st_mtim.tv_nsec, marked.st_mtim.tv_nsec);
            QCOMPARE(now.st_mtim.tv_sec, marked.st_mtim.tv_sec);
        } else {
            // The backup: a file of its own at the same name.
            QFile::remove(file);
            QFile back(file);
            QVERIFY(back.open(QIODevice::WriteOnly));
            back.write(restored);
        }
        Start(f);
        QCOMPARE(Content(file), restored);
        QCOMPARE(Marks(f), 0);
    }

    // A mark an older version wrote, in its table without the status-change time, cannot tell its file
    // from one restored in place: the file it names stays and the mark goes. The upgrade adds the column,
    // and the next deletion marks and removes as usual.
    void olderMarkLeavesItsFile()
    {
        LogDbFixture f;
        QVERIFY(f.ok);
        {
            platform::Db db(f.DatabasePath);
            QVERIFY(db.exec(QStringLiteral("DROP TABLE PendingRemoval")));
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE PendingRemoval (SeqNo INTEGER, Entry TEXT, Device INTEGER, "
                                           "Inode INTEGER, Size INTEGER, Modified INTEGER, "
                                           "CONSTRAINT SeqNoKey PRIMARY KEY (SeqNo))")));
        }
        const QString older = f.WriteTrendFile(QStringLiteral("03/09"), QStringLiteral("iv05150000_A1234"), 1, {});
        {
            const platform::SafeFile::FileIdentity id = *platform::SafeFile::RegularFileIdentity(older);
            platform::Db db(f.DatabasePath);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO PendingRemoval (SeqNo, Entry, Device, Inode, Size, Modified) "
                                           "VALUES (1, '09/03/iv05150000_A1234.Dat', ?, ?, ?, ?)"),
                            {id.device, id.inode, id.size, id.modifiedNs}));
        }
        Start(f);
        QVERIFY(QFileInfo::exists(older));
        QCOMPARE(Marks(f), 0);
        QString why;
        QVERIFY2(modMain::UpgradeDatabase(f.DatabasePath, &why), qPrintable(why));
        {
            platform::Db db(f.DatabasePath);
            QVERIFY(db.hasColumn(QStringLiteral("PendingRemoval"), QStringLiteral("Changed")));
        }
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        const qint64 seqNo = AddTrendRow(f, QStringLiteral("03/09"));
        QVERIFY2(LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, seqNo, &why), qPrintable(why));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(Marks(f), 0);
    }

    // Damage met at any row of any read is met as at the first: with a later leaf of Log_Head, of the pending
    // removals or of a detail table overwritten in a store a clean run left, the start, each deletion and
    // the Data page's tree either never reach that leaf and do their work, or meet it: then from the moment
    // it is told (once) the file stays byte for byte, every trend file stays, no success is claimed, and a
    // deletion after it is refused too. (A deletion first finishes the removals a stopped one owes; with the
    // damage in a detail table, that removal meets none.)
    void damageAtALaterRowStopsTheWork_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("leaf"); // counted from 0 in key order; -1 the last
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("met");
        const struct
        {
            const char* name;
            const char* table;
            int leaf;
            const char* unmetBy; // the works that never read that leaf
        } leaves[] = {
            {"Log_Head second leaf", "Log_Head", 1, ""},
            {"Log_Head last leaf", "Log_Head", -1, ""},
            {"PendingRemoval second leaf", "PendingRemoval", 1, "tree"},
            {"PendingRemoval last leaf", "PendingRemoval", -1, "tree"},
            {"Interval_Data second leaf", "Interval_Data", 1, "start tree"},
        };
        for (const auto& l : leaves) {
            for (const char* work : {"start", "log", "folder", "all", "tree"}) {
                const bool met = !QString::fromLatin1(l.unmetBy).split(u' ').contains(QLatin1String(work));
                QTest::addRow("%s, %s", l.name, work)
                    << QString::fromLatin1(l.table) << l.leaf << QString::fromLatin1(work) << met;
            }
        }
    }
    void damageAtALaterRowStopsTheWork()
    {
        QFETCH(QString, table);
        QFETCH(int, leaf);
        QFETCH(QString, work);
        QFETCH(bool, met);
        SmallStore store;
        LogDbFixture& f = store.f;
        QVERIFY(f.ok);
        QVERIFY(DamagedLeaf::Leaves(f.DatabasePath, table).size() >= 3);
        QVERIFY(DamagedLeaf::Damage(f.DatabasePath, table, leaf));
        QStringList told;
        QByteArray before; // the file when the damage was first met
        const platform::DbDamageListening listening([&](const QString& path, const QString&) {
            told << path;
            before = Bytes(path);
        });

        bool done = false;
        QString why;
        if (work == QLatin1String("start")) {
            AppContext app;
            app.AppFolder = f.dir.path();
            app.DataLocation = f.dir.path();
            platform::LockFile lock;
            const modMain::OpenDatabaseResult result = modMain::OpenLogDatabase(app, lock);
            done = result.outcome == modMain::OpenDatabaseResult::Outcome::Opened;
            why = result.Message;
            if (done)
                QVERIFY(lock.Release());
        } else if (work == QLatin1String("log")) {
            done = LogDeletion::DeleteLog(f.DatabasePath, f.DataFolder, 1, 1, &why);
        } else if (work == QLatin1String("folder")) {
            done = LogDeletion::DeleteFolder(f.DatabasePath, f.DataFolder,
                                             {QStringLiteral("FolderID IS ?"), {QStringLiteral("05/24")}, true}, &why);
        } else if (work == QLatin1String("all")) {
            done = LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why);
        } else {
            platform::Db db(f.DatabasePath);
            LogTree::Model model;
            done = LogTree::ReadModel(db, {false, false, false}, false, QStringLiteral("root"), model, &why);
        }
        if (!met) {
            QVERIFY2(done, qPrintable(why));
            QVERIFY(platform::Db::DamageFound(f.DatabasePath).isNull());
            QVERIFY(told.isEmpty());
            return;
        }
        QVERIFY(!done);
        QVERIFY2(why.contains(QStringLiteral("%1 is damaged").arg(f.DatabasePath)), qPrintable(why));
        QVERIFY(!platform::Db::DamageFound(f.DatabasePath).isNull());
        QCOMPARE(told, QStringList{f.DatabasePath});
        QCOMPARE(Bytes(f.DatabasePath), before);
        for (const QString& file : std::as_const(store.files))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        if (table != QLatin1String("Interval_Data"))
            QVERIFY(QFileInfo::exists(store.marked));
        // Refused for the rest of the run, whatever it tries.
        QVERIFY(!LogDeletion::DeleteAll(f.DatabasePath, f.DataFolder, &why));
        QCOMPARE(Bytes(f.DatabasePath), before);
        QCOMPARE(told.size(), 1);
    }

    // Another program holds an exclusive lock on the database over a deletion, with marks for the deletion
    // to read first: it waits once, fails with the reason naming the database, and removes nothing.
    void heldDatabaseWaitsOncePerDeletion_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::newRow("log") << QStringLiteral("log");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("all") << QStringLiteral("all");
    }
    void heldDatabaseWaitsOncePerDeletion()
    {
        QFETCH(QString, scope);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        const qint64 seqNo = AddTrendRow(f, QStringLiteral("03/09"));
        {
            platform::Db db(f.DatabasePath);
            Mark(db, 1, QStringLiteral("09/03/gone.Dat"), {1, 2, 3, 4, 5});
        }
        const QString holderName = QStringLiteral("other program");
        StepClock clock;
        QString why;
        bool done = true;
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(f.DatabasePath);
            QVERIFY(holder.open());
            QSqlQuery other(holder);
            QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            {
                platform::DbRun run(&clock);
                done = DeleteIn(scope, f, seqNo, &why, &run);
            }
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
            other = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(holderName);
        QVERIFY(!done);
        QVERIFY2(clock.OneDatabaseWaitSince(0), qPrintable(QString::number(clock.now)));
        QCOMPARE(why, platform::Db::InUseMessage(f.DatabasePath));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(Marks(f), 1);
    }

    // A deletion that a command runs inside its own run without handing it that run deletes nothing, and
    // says the run was not handed down rather than that another command has the database.
    void deletionNotHandedTheRunSaysSo_data() { heldDatabaseWaitsOncePerDeletion_data(); }
    void deletionNotHandedTheRunSaysSo()
    {
        QFETCH(QString, scope);
        LogDbFixture f;
        QVERIFY(f.ok);
        const QString file = f.WriteTrendFile(QStringLiteral("03/09"), kNames, 1, {});
        const qint64 seqNo = AddTrendRow(f, QStringLiteral("03/09"));
        QString why;
        bool done = true;
        {
            const platform::DbRun run;
            done = DeleteIn(scope, f, seqNo, &why, nullptr);
        }
        QVERIFY(!done);
        QCOMPARE(why, platform::Db::NotHandedMessage(f.DatabasePath));
        QVERIFY(QFileInfo::exists(file));
        platform::Db db(f.DatabasePath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE SeqNo = ?"), {seqNo}).toInt(), 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable(kChildVariable);
    if (!child.isEmpty())
        return RunChild(child, qEnvironmentVariableIsSet("NIVORA_TEST_DELETION_ALL"));
    tst_LogDeletion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LogDeletion.moc"
