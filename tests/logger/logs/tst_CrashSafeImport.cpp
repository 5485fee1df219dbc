// An import stopped dead at chosen steps and at random moments, then run again on the same image: the data
// location ends equal to one clean import (rows and trend-file bytes), with no stray file, and at no time
// does a stored trend log lack its whole trend file.
#include "DownloadImage.h"
#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "instrument/modTrendFile.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/OpenDatabase.h"
#include "logger/core/StrayFiles.h"
#include "logger/logs/DumpHeader.h"
#include "logger/logs/Importers.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "tests/link/FakeLinkRig.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace dumpimage;

namespace {

constexpr char kChildVariable[] = "NIVORA_TEST_IMPORT_CHILD";

// The dense image: one interval trend of four gases sampled every second for two hours, with events.
QByteArray DenseImage()
{
    constexpr int kGases = 4, kRun = 30, kSamples = 2 * 3600, kEvents = 40;
    QByteArray image = BlankImage();
    Header h;
    h.interval = 1;
    h.start = DateBytes(24, 5, 1, 0, 0, 0);
    h.gases.clear();
    for (int g = 0; g < kGases; ++g) {
        GasBlock b;
        b.type = static_cast<quint8>(0x02 + g);
        b.name = QByteArray("G") + QByteArray::number(g + 1);
        h.gases << b;
    }
    QList<QByteArray> records;
    const int blocks = kSamples / kRun;
    const int eventEvery = blocks / kEvents;
    for (int b = 0; b < blocks; ++b) {
        for (int g = 0; g < kGases; ++g)
            records << Run(g, static_cast<quint16>((b * 7 + g * 13) % 500 + 1), kRun);
        if (b % eventEvery == eventEvery - 1)
            records << Event(b % kGases == 0 ? 0x10 : b % kGases, 5, 2);
    }
    PageWriter(image).Element(h.Bytes()).Section(records).Element(Trailer({Summary{}}));
    return image;
}

// The child: a start-up (database, lock, removal of strays) and one import of the image in its folder.
int RunChild(const QString& location)
{
    AppContext ctx;
    ctx.AppFolder = location;
    ctx.DataLocation = location;
    ctx.DumpFilePath = QDir(location).filePath(QStringLiteral("Nivora.DAT"));
    platform::LockFile lock;
    if (modMain::OpenLogDatabase(ctx, lock).outcome != modMain::OpenDatabaseResult::Outcome::Opened)
        return 3;
    FakeLinkRig link;
    link.link->setLogFolder(location);
    clsInstrument instrument;
    instrument.setSerialNo(QStringLiteral("A1234"));
    Importers::clsLogImport import(ctx, *link.link, instrument, {});
    return import.ImportAll() ? 0 : 4;
}

// Every row of every table, and every file below the data folder with its bytes.
struct Snapshot
{
    QStringList rows;
    QMap<QString, QByteArray> files;
};

// A data location with the image in it, and the child run on it.
struct Location
{
    QTemporaryDir dir;

    explicit Location(const QByteArray& image) { [&] { QVERIFY(WriteImage(Image(), image)); }(); }
    QString Path() const { return dir.path(); }
    QString Image() const { return dir.filePath(QStringLiteral("Nivora.DAT")); }
    QString Data() const { return dir.filePath(QStringLiteral("Data")); }
    QString Database() const { return dir.filePath(QString::fromLatin1(modMain::kDatabaseFileName)); }

    // Runs the child; crashAt names a kill point, or killAfterMs > 0 kills it after so long.
    QProcess::ExitStatus Import(const QString& crashAt = QString(), int killAfterMs = 0, int* exitCode = nullptr) const
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), Path());
        env.remove(QStringLiteral("NIVORA_CRASH_AT"));
        if (!crashAt.isEmpty())
            env.insert(QStringLiteral("NIVORA_CRASH_AT"), crashAt);
        // A deliberate abort is no finding of the sanitizers.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_abort=0"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(30000))
            return QProcess::CrashExit;
        if (killAfterMs > 0 && !child.waitForFinished(killAfterMs))
            child.kill();
        child.waitForFinished(240000);
        if (exitCode)
            *exitCode = child.exitCode();
        return child.exitStatus();
    }

    Snapshot Take() const
    {
        Snapshot s;
        platform::Db db(Database());
        platform::DbQuery tables = db.newQuery();
        db.exec(tables, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        tables.finish();
        for (const QString& t : names) {
            platform::DbQuery q = db.newQuery();
            db.exec(q, QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(t));
            while (q.next()) {
                QStringList cells{t};
                for (int c = 0; c < q.record().count(); ++c) {
                    const QString cell = q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString();
                    // The moment of storing (the latest bump test's row) differs from run to run.
                    const QDateTime when = QDateTime::fromString(cell, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const bool storedNow = when.isValid() && qAbs(when.secsTo(QDateTime::currentDateTime())) < 3600;
                    cells << (storedNow ? QStringLiteral("<now>") : cell);
                }
                s.rows << cells.join(QLatin1Char('|'));
            }
        }
        QDirIterator it(Data(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            s.files.insert(QDir(Data()).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return s;
    }

    // Files of our temporary patterns anywhere in the location.
    QStringList Strays() const
    {
        QStringList out;
        QDirIterator it(Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.endsWith(QLatin1String(".part")) || name.startsWith(QLatin1String("Nivora-new-")))
                out << name;
        }
        return out;
    }

    // Stored trend logs whose file is missing or holds fewer whole records than their Dcount counts.
    QStringList TrendRowsWithoutWholeFile() const
    {
        QStringList out;
        if (!QFileInfo::exists(Database()))
            return out;
        platform::Db db(Database());
        platform::DbQuery q = db.newQuery();
        db.exec(q, QStringLiteral("SELECT SeqNo, FolderID, Names, Dcount, Types FROM Log_Head WHERE Types IN (1, 2)"));
        while (q.next()) {
            const qint64 seqNo = q.value(0).toLongLong();
            qint32 events = 0;
            if (q.value(4).toInt() == 1)
                events = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = ?"), {seqNo}).toInt();
            const QFileInfo file(DumpHeader::TrendFilePath(Data(), q.value(1).toString(), q.value(2).toString()));
            if (!file.isFile() || file.size() / modTrendFile::kRecordSize + events < q.value(3).toInt())
                out << q.value(2).toString();
        }
        return out;
    }
};

} // namespace

class tst_CrashSafeImport : public QObject
{
    Q_OBJECT

    Snapshot m_clean;
    Snapshot m_cleanDense;
    qint64 m_denseMs = 0; // how long a clean import of the dense image takes here

    // A second import after a stop: the same as one clean import, nothing stray.
    void ExpectHealed(const Location& at, const Snapshot& clean)
    {
        QCOMPARE(at.TrendRowsWithoutWholeFile(), QStringList());
        int code = -1;
        QCOMPARE(at.Import(QString(), 0, &code), QProcess::NormalExit);
        QCOMPARE(code, 0);
        QCOMPARE(at.Strays(), QStringList());
        const Snapshot again = at.Take();
        QCOMPARE(again.rows, clean.rows);
        QCOMPARE(again.files.keys(), clean.files.keys());
        QVERIFY(again.files == clean.files);
    }

private slots:
    void initTestCase()
    {
        Location clean(DownloadImage{}.Build());
        int code = -1;
        QCOMPARE(clean.Import(QString(), 0, &code), QProcess::NormalExit);
        QCOMPARE(code, 0);
        m_clean = clean.Take();
        QVERIFY(m_clean.files.size() == 2); // the interval trend and the alarm trend
        QVERIFY(m_clean.rows.size() > 10);
        QCOMPARE(clean.Strays(), QStringList());

        Location dense(DenseImage());
        QElapsedTimer took;
        took.start();
        QCOMPARE(dense.Import(QString(), 0, &code), QProcess::NormalExit);
        m_denseMs = took.elapsed();
        QCOMPARE(code, 0);
        m_cleanDense = dense.Take();
        QCOMPARE(m_cleanDense.files.size(), 1);
    }

    void killedAtStep_data()
    {
        QTest::addColumn<QString>("step");
        // Passes of the placing steps: 1 the new database, 2 the interval trend file, 3 the alarm trend file.
        for (const char* step :
             {"database-created", "file-before-rename:1", "trend-file-staged:1", "trend-file-staged:2",
              "trend-before-place:1", "file-before-rename:2", "file-after-rename:2", "trend-before-commit:1",
              "trend-after-commit:1", "log-stored:1", "trend-before-place:2", "file-before-rename:3",
              "file-after-rename:3", "trend-before-commit:2", "trend-after-commit:2", "kind-imported:2",
              "kind-imported:5"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void killedAtStep()
    {
        QFETCH(QString, step);
        Location at(DownloadImage{}.Build());
        QCOMPARE(at.Import(step), QProcess::CrashExit);
        ExpectHealed(at, m_clean);
    }

    void killedAtRandomMoments()
    {
        // The delays are seeded, but a delay is wall-clock time: on another run it may meet another moment of
        // the import. A failure names its delay; the step behind it, once found, belongs in killedAtStep.
        QRandomGenerator random(39);
        for (int k = 0; k < 4; ++k) {
            Location at(DenseImage());
            // Anywhere from the start-up to the end of the import.
            const int afterMs = 20 + static_cast<int>(random.bounded(static_cast<quint32>(qMax<qint64>(100, m_denseMs))));
            at.Import(QString(), afterMs);
            ExpectHealed(at, m_cleanDense);
            if (QTest::currentTestFailed()) {
                qWarning() << "killed after" << afterMs << "ms";
                return;
            }
        }
    }

    void strayRemovalTouchesOnlyOurPatterns()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/09/03")));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/misc")));
        const QStringList ours{QStringLiteral("Nivora-new-Ab12Cd.tmp"), QStringLiteral("Nivora-new-Ab12Cd.tmp-journal"),
                               QStringLiteral("Data/09/03/iv05140000_A1234.Dat.x1Y2z3.part")};
        const QStringList others{QStringLiteral("Nivora-new-notes.txt"), QStringLiteral("report.part"),
                                 QStringLiteral("Data/09/03/iv05140000_A1234.Dat"),
                                 QStringLiteral("Data/09/03/iv05140000_A1234.Dat.part"),
                                 QStringLiteral("Data/09/03/mine.txt.x1Y2z3.part"),
                                 QStringLiteral("Data/misc/iv05140000_A1234.Dat.x1Y2z3.part")};
        for (const QString& name : ours + others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(modMain::RemoveStrayFiles(dir.path(), data).size(), ours.size());
        for (const QString& name : ours)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : others)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    }

    // A stored trend log whose file went missing or short (a stop between commit and rename in an older
    // version) is stored again from the image; a last record cut anywhere counts as missing.
    void storedLogWithoutWholeFileIsStoredAgain_data()
    {
        QTest::addColumn<int>("keepBytes"); // -1: the file is gone
        const int whole = int(m_clean.files.first().size());
        QTest::newRow("interval trend file missing") << -1;
        QTest::newRow("interval trend file short") << 24;
        QTest::newRow("interval trend file one byte short") << whole - 1;
        QTest::newRow("interval trend file 16 bytes short") << whole - 16;
    }
    void storedLogWithoutWholeFileIsStoredAgain()
    {
        QFETCH(int, keepBytes);
        Location at(DownloadImage{}.Build());
        QCOMPARE(at.Import(), QProcess::NormalExit);
        const QString name = m_clean.files.firstKey();
        const QString path = QDir(at.Data()).filePath(name);
        QVERIFY(name.contains(QLatin1String("iv")));
        if (keepBytes < 0)
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(QFile::resize(path, keepBytes));
        QCOMPARE(at.TrendRowsWithoutWholeFile().size(), 1);

        QCOMPARE(at.Import(), QProcess::NormalExit);
        QCOMPARE(at.TrendRowsWithoutWholeFile(), QStringList());
        const Snapshot again = at.Take();
        QVERIFY(again.files == m_clean.files);
        QCOMPARE(again.rows.size(), m_clean.rows.size());
        QFile log(QDir(at.Path()).filePath(QStringLiteral("SerialLog.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("is stored again from the image"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable(kChildVariable);
    if (!child.isEmpty())
        return RunChild(child);
    tst_CrashSafeImport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CrashSafeImport.moc"
