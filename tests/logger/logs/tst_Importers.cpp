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
#include "tests/link/FakeLinkRig.h"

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
                    return true;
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
    Importers::clsLogImport Import() { return {*f.ctx, *link.link, f.instrument, recorder.Hooks()}; }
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
        QCOMPARE(rig.recorder.lines.size(), 16);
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
            QSqlQuery q = db.newQuery();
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
                                            {modMain::GetMessage(30698, {1, 1}), R}}));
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

    // Another program holds a write transaction over the whole import: the first store waits the bounded
    // time and fails, the run tries no other store and says once why and how many logs were not stored; the
    // next run stores them all.
    void heldDatabaseWaitsOnce()
    {
        DownloadImage image;
        image.moreIntervals = 6; // 13 logs
        Rig rig(image.Build());
        const QString name = QStringLiteral("other program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(rig.f.ctx->DatabasePath);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(!rig.Import().ImportAll());
            QVERIFY(hold.exec(QStringLiteral("COMMIT")));
            hold = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        const QString inUse = platform::Db::InUseMessage(rig.f.ctx->DatabasePath);
        // One store waited: its line and the run's one message are the only ones saying so.
        const QString log = rig.f.SerialLog();
        QCOMPARE(Count(log, inUse), 2);
        QCOMPARE(Count(log, QStringLiteral(" was not stored: ")), 1);
        const QRegularExpression told(QStringLiteral("^%1 (\\d+) logs were not stored;").arg(QRegularExpression::escape(inUse)));
        QList<int> counts;
        for (const auto& [text, colour] : std::as_const(rig.recorder.lines)) {
            if (const QRegularExpressionMatch m = told.match(text); m.hasMatch()) {
                QCOMPARE(colour, R);
                counts << m.captured(1).toInt();
            }
        }
        QCOMPARE(counts.size(), 1);
        QCOMPARE(rig.f.RowCount(QStringLiteral("Log_Head")), qint64(0));

        // Nothing lost: the next run stores every log.
        Rig clean(image.Build());
        QVERIFY(clean.Import().ImportAll());
        rig.recorder = Recorder();
        QVERIFY(rig.Import().ImportAll());
        QCOMPARE(rig.Types(), clean.Types());
        QCOMPARE(counts.first(), 13);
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
