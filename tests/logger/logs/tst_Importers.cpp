// The import of a memory image without a window: every kind stored, the lines in both logs in order, empty
// areas, spoiled logs, refused stores and an image that is not whole.
#include "DownloadImage.h"
#include "LogsFixture.h"
#include "SerialLogLines.h"
#include "link/clsReplyParser.h"
#include "logger/core/modMain.h"
#include "logger/logs/Importers.h"
#include "platform/Db.h"
#include "platform/StringTable.h"
#include "tests/DamagedLeaf.h"
#include "tests/StepClock.h"
#include "tests/link/FakeLinkRig.h"

#include <QCryptographicHash>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace dumpimage;
using Importers::LogKind;

namespace {

// The information log, the tree flag and the error copies an import asks for.
struct Recorder
{
    static inline const QString kKept = QStringLiteral("ErrorLogs/SerialLog_copy.log");

    QList<QPair<QString, qint32>> lines;
    int staleCalls = 0;
    int errorCopies = 0;

    Importers::Hooks Hooks()
    {
        return {[this](const QString& text, qint32 colour) {
                    lines.append({text, colour});
                },
                [this] { ++staleCalls; },
                [this] {
                    ++errorCopies;
                    return kKept;
                }};
    }
};

using Lines = QList<QPair<QString, qint32>>;

Lines Expected(std::initializer_list<std::pair<int, qint32>> numbers)
{
    Lines out;
    for (const auto& [number, colour] : numbers)
        out.append({modMain::GetMessage(number), colour});
    return out;
}

constexpr qint32 G = Importers::kGreen;
constexpr qint32 R = Importers::kRed;
constexpr qint32 N = Importers::kNoDataColour;

const QList<int> kSerialNumbers{5523, 5525, 5527, 5530, 5531, 5533, 5571, 5573,
                                5575, 5577, 5579, 5581, 5583, 5585, 5587};

// A fixture, a link logging beside it, and the image written where the import reads it.
struct Rig
{
    LogsFixture f;
    FakeLinkRig link;
    Recorder recorder;

    explicit Rig(const QByteArray& image)
    {
        link.link->setLogFolder(f.ctx->AppFolder);
        f.instrument.setSerialNo(QStringLiteral("A1234"));
        if (!image.isNull())
            [&] { QVERIFY(WriteImage(f.ctx->DumpFilePath, image)); }();
    }
    Importers::clsLogImport Import(platform::DbRun* run = nullptr)
    {
        return {*f.ctx, *link.link, f.instrument, recorder.Hooks(), run};
    }
    QStringList Types() const { return f.Column(QStringLiteral("Log_Head"), QStringLiteral("Types")); }
};

// The lines naming a log of that kind, with a date and time, as not stored.
QRegularExpression NotStoredLine(const QString& kind)
{
    return QRegularExpression(QStringLiteral("%1 \\d[^\\n]* \\d\\d?:\\d\\d:\\d\\d was not stored: ")
                                  .arg(QRegularExpression::escape(kind)));
}

int Count(const QString& text, const QRegularExpression& pattern)
{
    int n = 0;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

int Count(const QString& text, const QString& part)
{
    return int(text.count(part));
}

QByteArray Hash(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray("missing");
}

// Random bytes over the first page of a table's tree (an empty table's only page).
bool DamageTable(const QString& database, const QString& table)
{
    qint64 page = 0;
    qint64 size = 0;
    {
        platform::Db db(database);
        page = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
        size = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(database);
    QByteArray noise(64, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char(0x5A ^ (i * 37));
    return page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * size) && f.write(noise) == noise.size();
}

} // namespace

class tst_Importers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    void everyKindStoredInOrder()
    {
        Rig rig(DownloadImage{}.Build());
        QVERIFY(rig.Import().ImportAll());
        QCOMPARE(rig.recorder.lines, Expected({{5418, G},
                                               {5419, G},
                                               {5420, G},
                                               {5423, G},
                                               {5424, G},
                                               {5425, G},
                                               {5447, G},
                                               {5448, G},
                                               {5449, G},
                                               {5452, G},
                                               {5453, G},
                                               {5454, G},
                                               {5457, G},
                                               {5458, G},
                                               {5459, G}}));
        QCOMPARE(SerialLines(rig.f.SerialLog(), kSerialNumbers),
                 (QStringList{"5523", "5525", "5530", "5531", "5571", "5573", "5577", "5579", "5583", "5585"}));
        QCOMPARE(rig.Types(), (QStringList{"1", "2", "5", "6", "3", "10", "7"}));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Interval_Event")), qint64(2));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Alarm_Event")), qint64(2));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Trouble_Event")), qint64(1));
        QCOMPARE(rig.f.RowCount(QStringLiteral("cHistory")), qint64(1));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Bump")), qint64(1));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Power_Event")), qint64(2));
        QCOMPARE(rig.f.DataFiles(), (QStringList{"09/03/iv05140000_A1234.Dat", "09/06/al10153000_A1234.Dat"}));
        // Stamped with the detector handed in.
        QCOMPARE(
            rig.f.Column(QStringLiteral("Log_Head"), QStringLiteral("SerialNo"), QStringLiteral("WHERE Types = 7")),
            QStringList{"A1234"});
        QCOMPARE(rig.recorder.staleCalls, 4);
        QCOMPARE(rig.recorder.errorCopies, 0);
        // The link holds none of the collections that are gone.
        const LogCollections refs = rig.link.link->Parser()->Collections();
        QVERIFY(!refs.Intervals && !refs.Alarms && !refs.AlarmEvents && !refs.TroubleEvents && !refs.Historys &&
                !refs.PowerEvents);

        // The same image once more: all already stored, nothing added.
        QVERIFY(rig.Import().ImportAll());
        QCOMPARE(rig.Types().size(), 7);
        QCOMPARE(rig.f.RowCount(QStringLiteral("Power_Event")), qint64(2));
    }

    void emptyAreasSayNoData()
    {
        Rig rig(BlankImage());
        QVERIFY(rig.Import().ImportAll());
        QCOMPARE(rig.recorder.lines, Expected({{5418, G},
                                               {5443, N},
                                               {5423, G},
                                               {5444, N},
                                               {5447, G},
                                               {5451, N},
                                               {5452, G},
                                               {5456, N},
                                               {5457, G},
                                               {5461, N}}));
        QCOMPARE(SerialLines(rig.f.SerialLog(), kSerialNumbers),
                 (QStringList{"5523", "5525", "5530", "5531", "5571", "5573", "5577", "5579", "5583", "5585"}));
        QVERIFY(!rig.f.SerialLog().contains(QStringLiteral("could not read")));
        QCOMPARE(rig.recorder.staleCalls, 4);
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));
    }

    void spoiledLogsFailTheirKind()
    {
        DownloadImage image;
        image.spoiledIntervals = 2;
        Rig rig(image.Build());
        QVERIFY(!rig.Import().ImportAll());
        // The kind shows the failure in place of its "Complete" line; the others go on.
        QCOMPARE(rig.recorder.lines.mid(0, 3), Expected({{5418, G}, {5419, G}, {5466, R}}));
        QCOMPARE(rig.recorder.lines[3], (QPair<QString, qint32>{modMain::GetMessage(30698, {2, 3}), R}));
        QCOMPARE(rig.recorder.lines[4], (QPair<QString, qint32>{modMain::GetMessage(5423), G}));
        QCOMPARE(rig.recorder.lines.size(), 17);
        // The serial log naming them was kept once, after the last kind, and the last line says where.
        QCOMPARE(rig.recorder.lines.last(), (QPair<QString, qint32>{modMain::GetMessage(30953, {Recorder::kKept}), R}));
        QCOMPARE(SerialLines(rig.f.SerialLog(), {5525, 5527}), QStringList{"5527"});
        // Two spoiled logs, each named once with its reason, and one copy of the serial log.
        QCOMPARE(Count(rig.f.SerialLog(), NotStoredLine(modMain::GetMessage(5624))), 2);
        QCOMPARE(Count(rig.f.SerialLog(), QStringLiteral("not stored")), 2);
        QCOMPARE(rig.recorder.errorCopies, 1);
        // The good logs are kept, the spoiled ones not.
        QCOMPARE(rig.Types(), (QStringList{"1", "2", "5", "6", "3", "10", "7"}));
    }

    void refusedStoreFailsItsKind()
    {
        Rig rig(DownloadImage{}.Build());
        {
            platform::Db db(rig.f.ctx->DatabasePath);
            platform::DbQuery q = db.newQuery();
            QVERIFY(db.exec(q, QStringLiteral("DROP TABLE Power_Event")));
        }
        Importers::clsLogImport import = rig.Import();
        QVERIFY(import.Import(LogKind::AlarmEvents));
        QVERIFY(!import.Import(LogKind::PowerEvents));
        QCOMPARE(rig.recorder.lines.mid(3, 3), Expected({{5457, G}, {5458, G}, {5466, R}}));
        QCOMPARE(rig.recorder.lines.mid(6), (Lines{{modMain::GetMessage(30698, {2, 2}), R}}));
        // Each power-event log is named once, as the Data page names it: its kind and its first event's date
        // and time, never by its place in the image.
        const QString log = rig.f.SerialLog();
        QVERIFY2(!log.contains(QStringLiteral("Log 0 L")), qPrintable(log));
        QCOMPARE(Count(log, NotStoredLine(modMain::GetMessage(5629))), 2);
        QCOMPARE(Count(log, QStringLiteral(" was not stored: ")), 2);
        QCOMPARE(SerialLines(rig.f.SerialLog(), {5585, 5587}), QStringList{"5587"});
    }

    // The disk fills at the last write of an interval trend's file: the serial log names the log with the
    // reason, the information log says how many logs were not stored, and nothing of the log is kept.
    void fullDiskAtTheLastWriteNamesTheLog()
    {
        Rig rig(DownloadImage{}.Build());
        qputenv("NIVORA_FAULT_AT", "trend-last-write");
        const bool imported = rig.Import().Import(LogKind::IntervalTrends);
        qunsetenv("NIVORA_FAULT_AT");
        QVERIFY(!imported);
        QCOMPARE(rig.recorder.lines, (Lines{{modMain::GetMessage(5418), G},
                                            {modMain::GetMessage(5419), G},
                                            {modMain::GetMessage(5466), R},
                                            {modMain::GetMessage(30698, {1, 1}), R},
                                            {modMain::GetMessage(30953, {Recorder::kKept}), R}}));
        const QString file = QDir(rig.f.ctx->DataFolder).filePath(QStringLiteral("09/03/iv05140000_A1234.Dat"));
        // Named once, as the Data page names it, with the system's reason.
        const QString reason = modMain::GetMessage(30697, {file, QStringLiteral("No space left on device")});
        QCOMPARE(Count(rig.f.SerialLog(), NotStoredLine(modMain::GetMessage(5624))), 1);
        QVERIFY2(rig.f.SerialLog().contains(QStringLiteral(" was not stored: ") + reason), qPrintable(rig.f.SerialLog()));
        QCOMPARE(Count(rig.f.SerialLog(), QStringLiteral("not stored")), 1);
        QCOMPARE(SerialLines(rig.f.SerialLog(), {5525, 5527}), QStringList{"5527"});
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));
        QCOMPARE(rig.f.DataFiles(), QStringList());
        QCOMPARE(rig.recorder.errorCopies, 1);
    }

    // Another program holds a write transaction or an exclusive lock over the whole import: the run waits
    // once, tries no other store, names each log not stored in the serial log and says once how many and
    // why, the reason apart from the count; the next run stores them all.
    void heldDatabaseWaitsOnce_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::newRow("write transaction") << QStringLiteral("BEGIN IMMEDIATE");
        QTest::newRow("exclusive lock") << QStringLiteral("BEGIN EXCLUSIVE");
    }
    void heldDatabaseWaitsOnce()
    {
        QFETCH(QString, begin);
        DownloadImage image;
        image.moreIntervals = 6; // 13 logs
        Rig rig(image.Build());
        const QString name = QStringLiteral("other program");
        StepClock clock;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(rig.f.ctx->DatabasePath);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec(begin));
            {
                platform::DbRun run(&clock);
                QVERIFY(!rig.Import(&run).ImportAll());
            }
            QVERIFY(hold.exec(QStringLiteral("COMMIT")));
            hold = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QVERIFY2(clock.OneDatabaseWaitSince(0), qPrintable(QString::number(clock.now)));
        const QString told = modMain::GetMessage(30950, {13, rig.f.ctx->DatabasePath});
        QVERIFY2(!told.contains(platform::Db::InUseMessage(rig.f.ctx->DatabasePath)), qPrintable(told));
        // Each log is named where the message points, and the count agrees.
        const QString log = rig.f.SerialLog();
        QCOMPARE(Count(log, QStringLiteral(" was not stored: ")), 13);
        QCOMPARE(Count(log, told), 1);
        QCOMPARE(rig.recorder.lines.count({told, R}), 1);
        const QRegularExpression perKind(QStringLiteral("^\\d+ of \\d+ logs were not stored"));
        for (const auto& [text, colour] : std::as_const(rig.recorder.lines))
            QVERIFY2(!perKind.match(text).hasMatch(), qPrintable(text));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));

        // Nothing lost: the next run stores every log.
        Rig clean(image.Build());
        QVERIFY(clean.Import().ImportAll());
        rig.recorder = Recorder();
        QVERIFY(rig.Import().ImportAll());
        QCOMPARE(rig.Types(), clean.Types());
    }

    // A damaged database takes no store: damage met by the import's first statement, or found before it in
    // a table no store reads (as the start's read of the pending removals did). The import says so once with
    // the count and without promising that the next download stores the logs, names each log, and leaves
    // the file byte for byte; so does the next import of the run.
    void damagedDatabaseStoresNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("foundBefore");
        QTest::addColumn<int>("leaf"); // -2: the table's first page; else a leaf of many, from 0 (-1 the last)
        QTest::newRow("met by the first store") << QStringLiteral("Log_Head") << false << -2;
        QTest::newRow("found before the import") << QStringLiteral("cLatestHist") << true << -2;
        QTest::newRow("second leaf, met by the first store") << QStringLiteral("Log_Head") << false << 1;
        QTest::newRow("last leaf, met by the first store") << QStringLiteral("Log_Head") << false << -1;
    }
    void damagedDatabaseStoresNothing()
    {
        QFETCH(QString, table);
        QFETCH(bool, foundBefore);
        QFETCH(int, leaf);
        Rig rig(DownloadImage{}.Build());
        const QString database = rig.f.ctx->DatabasePath;
        if (leaf == -2) {
            QVERIFY(DamageTable(database, table));
        } else {
            // Logs of another detector stored before, over several leaves.
            {
                platform::Db db(database);
                platform::DbTransaction tx(db);
                for (int i = 1; i <= 60; ++i)
                    QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, Dates) "
                                                   "VALUES (?, 5, ?, ?, '2020-01-01 00:00:00')"),
                                    {i, QString(40, u'n'), QString(20, u's')}));
                QVERIFY(tx.commit());
            }
            QVERIFY(DamagedLeaf::Leaves(database, table).size() >= 3);
            QVERIFY(DamagedLeaf::Damage(database, table, leaf));
        }
        if (foundBefore) {
            platform::Db db(database);
            QVERIFY(!db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).isValid());
            QCOMPARE(db.lastErrorKind(), platform::Db::ErrorKind::Damaged);
        }
        const QByteArray hash = Hash(database);
        const QString told = modMain::GetMessage(30951, {7, database});
        for (int run = 1; run <= 2; ++run) {
            rig.recorder = Recorder();
            QVERIFY(!rig.Import().ImportAll());
            QCOMPARE(Hash(database), hash);
            QCOMPARE(rig.recorder.lines.count({told, R}), 1);
            for (const auto& [text, colour] : std::as_const(rig.recorder.lines))
                QVERIFY2(!text.contains(QStringLiteral("next download")), qPrintable(text));
        }
        QVERIFY(!platform::Db::DamageFound(database).isNull());
        QCOMPARE(Count(rig.f.SerialLog(), QStringLiteral(" was not stored: ")), 14);
        QVERIFY(rig.f.DataFiles().isEmpty());
    }

    void imageNotWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("missing") << -1;
        QTest::newRow("one byte short") << modBinaryDump::kImageSize - 1;
    }
    void imageNotWhole()
    {
        QFETCH(int, size);
        const QByteArray whole = DownloadImage{}.Build();
        Rig rig(size < 0 ? QByteArray() : whole.left(size));
        QVERIFY(!rig.Import().ImportAll());
        QCOMPARE(rig.recorder.lines.size(), 2);
        QCOMPARE(rig.recorder.lines[0], (QPair<QString, qint32>{modMain::GetMessage(5466), R}));
        QVERIFY(rig.recorder.lines[1].first.contains(QStringLiteral("nothing was imported")));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));
        QVERIFY(rig.f.DataFiles().isEmpty());
        // A kind asked for alone stores nothing of it either, and says it failed.
        QVERIFY(!rig.Import().Import(LogKind::PowerEvents));
        QCOMPARE(rig.recorder.lines.last(), (QPair<QString, qint32>{modMain::GetMessage(5466), R}));
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(tst_Importers)
#include "tst_Importers.moc"
