// The per-operation database connection: bound values, transactions, probes, connection clean-up.
#include "platform/Db.h"

#include "platform/BoundedWait.h"
#include "tests/DamagedLeaf.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>
#include <utility>

using platform::Db;
using platform::DbTransaction;

namespace {

// Moves on by one step each time it is read, and runs an action once it reaches a moment.
class TickClock final : public platform::WaitClock
{
public:
    static constexpr qint64 kStep = 50;

    qint64 NowMs() override
    {
        now += step;
        ++ticks;
        if (action && now >= actionAt)
            std::exchange(action, nullptr)();
        return now;
    }

    qint64 step = kStep;
    qint64 now = 0;
    int ticks = 0;
    qint64 actionAt = 0;
    std::function<void()> action;
};

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

} // namespace

class tst_Db : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init()
    {
        // A file of each test's own: one found damaged stays refused for the rest of the process.
        m_path = m_dir.filePath(QStringLiteral("%1-%2.db")
                                    .arg(QLatin1String(QTest::currentTestFunction()),
                                         QLatin1String(QTest::currentDataTag() ? QTest::currentDataTag() : "t")));
        QFile::remove(m_path);
        Db db(m_path, Db::OpenMode::CreateIfMissing);
        QVERIFY(
            db.exec(QStringLiteral("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY, Txt TEXT, Num REAL, Whole INTEGER)")));
    }

    void missingFileIsNotCreated()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.db"));
        {
            Db db(missing);
            QVERIFY(!db.isOpen());
            QVERIFY(!db.lastError().isEmpty());
            QVERIFY(!db.exec(QStringLiteral("SELECT 1")));
        }
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Each row: what is bound, and what SQLite then holds (the stored real, the stored whole number).
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("txt");
        QTest::addColumn<QVariant>("num");
        QTest::addColumn<QVariant>("whole");
        QTest::addColumn<double>("storedNum");
        QTest::addColumn<qint64>("storedWhole");
        QTest::newRow("quotes") << QVariant(QStringLiteral("O'Brien \"x\"; DROP TABLE T; --")) << QVariant(1.5)
                                << QVariant(qint64(1)) << 1.5 << qint64(1);
        QTest::newRow("nulls") << QVariant(QMetaType::fromType<QString>()) << QVariant(QMetaType::fromType<double>())
                               << QVariant(QMetaType::fromType<int>()) << 0.0 << qint64(0);
        QTest::newRow("float is its decimal") << QVariant(QStringLiteral("\u00E9\u20AC")) << QVariant(0.1f)
                                              << QVariant(qint16(-101)) << 0.1 << qint64(-101);
        QTest::newRow("bool true") << QVariant(QString()) << QVariant(-101.0f) << QVariant(true) << -101.0 << qint64(1);
        QTest::newRow("bool false") << QVariant(QString()) << QVariant(19.5f) << QVariant(false) << 19.5 << qint64(0);
        QTest::newRow("64-bit") << QVariant(QStringLiteral("")) << QVariant(-101.0)
                                << QVariant(std::numeric_limits<qint64>::max()) << -101.0
                                << std::numeric_limits<qint64>::max();
    }
    void valuesRoundTrip()
    {
        QFETCH(QVariant, txt);
        QFETCH(QVariant, num);
        QFETCH(QVariant, whole);
        QFETCH(double, storedNum);
        QFETCH(qint64, storedWhole);
        Db db(m_path);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt, Num, Whole) VALUES (?, ?, ?, ?)"),
                        {qint64(7), txt, num, whole}));
        platform::DbQuery q = db.newQuery();
        QVERIFY(db.exec(q, QStringLiteral("SELECT Txt, Num, Whole, typeof(Txt), typeof(Whole) FROM T WHERE SeqNo = ?"),
                        {7}));
        QVERIFY(q.next());
        // Only a QVariant without a value is NULL; an empty text stays text.
        QCOMPARE(q.value(3).toString(), txt.isNull() ? QStringLiteral("null") : QStringLiteral("text"));
        QCOMPARE(q.value(0).toString(), txt.toString());
        QCOMPARE(q.value(1).isNull(), num.isNull());
        QCOMPARE(q.value(1).toDouble(), storedNum);
        QCOMPARE(q.value(4).toString(), whole.isNull() ? QStringLiteral("null") : QStringLiteral("integer"));
        QCOMPARE(q.value(2).toLongLong(), storedWhole);
        QVERIFY(!q.next());
    }

    // A text column read by its stored bytes: strict UTF-8 as it is, a leading U+FEFF kept; whatever is no
    // UTF-8 as U+FFFD, also where the driver's own text would read a proper character.
    void storedTextIsStrict_data()
    {
        QTest::addColumn<QVariant>("stored"); // bytes written as text, or Null
        QTest::addColumn<QString>("text");
        const auto units = [](std::initializer_list<char16_t> u) {
            return QString(reinterpret_cast<const QChar*>(std::data(u)), qsizetype(u.size()));
        };
        const auto row = [](const char* name, const QByteArray& bytes, const QString& text) {
            QTest::newRow(name) << QVariant(bytes) << text;
        };
        row("plain", "07/23", QStringLiteral("07/23"));
        row("a plane up", "\xF0\x90\x80\x80/23", units({0xD800, 0xDC00, u'/', u'2', u'3'}));
        row("leading U+FEFF", "\xEF\xBB\xBF" "7/23", units({0xFEFF, u'7', u'/', u'2', u'3'}));
        row("past U+10FFFF", "\xF4\x90\x80\x80", units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
        row("five bytes", "\xF8\x88\x80\x80\x80", units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
        row("overlong", "0\xE0\x83\xA9", units({u'0', 0xFFFD, 0xFFFD, 0xFFFD}));
        row("CESU-8", "\xED\xA0\x80\xED\xB0\x80", units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
        row("cut short", "\xE3\xA9/", units({0xFFFD, 0xFFFD, u'/'}));
        row("stray continuation", "\xA9/", units({0xFFFD, u'/'}));
        row("empty", QByteArray(""), QStringLiteral(""));
        QTest::newRow("Null") << QVariant(QMetaType::fromType<QByteArray>()) << QString();
    }
    void storedTextIsStrict()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        Db db(m_path);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (1, CAST(? AS TEXT))"), {stored}));
        const QString decoded = platform::StoredText(
            db.scalar(QStringLiteral("SELECT %1 FROM T").arg(platform::StoredBytes(QStringLiteral("Txt")))));
        QCOMPARE(decoded, text);
        QCOMPARE(decoded.isNull(), text.isNull());
    }

    void transactionRollsBackUnlessCommitted()
    {
        Db db(m_path);
        {
            DbTransaction tx(db);
            QVERIFY(tx.isActive());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        {
            DbTransaction tx(db);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QVERIFY(tx.commit());
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    }

    void failedStatementIsReported()
    {
        Db db(m_path);
        bool ok = true;
        QVERIFY(!db.scalar(QStringLiteral("SELECT Nope FROM T"), {}, &ok).isValid());
        QVERIFY(!ok);
        QVERIFY(db.lastError().contains(QStringLiteral("Nope")));
        // Too few values for the placeholders is a failure, not a row of NULLs.
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (?, ?)"), {1}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    }

    void probes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<bool>("hasColumn");
        QTest::newRow("exact") << "T"
                               << "Txt" << true << true;
        QTest::newRow("other case") << "t"
                                    << "TXT" << true << true;
        QTest::newRow("missing column") << "T"
                                        << "Last" << true << false;
        QTest::newRow("missing table") << "Bump"
                                       << "SeqNo" << false << false;
        QTest::newRow("quote in name") << "T'x"
                                       << "a'b" << false << false;
    }
    void probes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, hasTable);
        QFETCH(bool, hasColumn);
        Db db(m_path);
        QCOMPARE(db.hasTable(table), hasTable);
        QCOMPARE(db.hasColumn(table, column), hasColumn);
    }

    // Another program holds a write transaction or an exclusive lock: a store waits the same bounded time
    // for either, stores when it is released within the wait, and otherwise fails saying the database is in
    // use; the other program's row is kept either way.
    void heldLock_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<bool>("released");
        QTest::newRow("write transaction, released") << QStringLiteral("BEGIN IMMEDIATE") << true;
        QTest::newRow("write transaction, never released") << QStringLiteral("BEGIN IMMEDIATE") << false;
        QTest::newRow("exclusive lock, released") << QStringLiteral("BEGIN EXCLUSIVE") << true;
        QTest::newRow("exclusive lock, never released") << QStringLiteral("BEGIN EXCLUSIVE") << false;
        QTest::newRow("read under a write transaction") << QStringLiteral("BEGIN IMMEDIATE") << true;
    }
    void heldLock()
    {
        QFETCH(QString, begin);
        QFETCH(bool, released);
        const bool readOnly = QByteArray(QTest::currentDataTag()).startsWith("read");
        constexpr qint64 kReleaseAt = 1000;
        const QString holderName = QStringLiteral("other program");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(m_path);
            holder.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(holder.open());
            QSqlQuery other(holder);
            QVERIFY(other.exec(begin));
            QVERIFY(other.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (1, 'other')")));
            TickClock clock;
            if (released) {
                clock.actionAt = kReleaseAt;
                clock.action = [&other] { other.exec(QStringLiteral("COMMIT")); };
            }
            {
                Db db(m_path, Db::OpenMode::ExistingOnly, &clock);
                bool stored = false;
                if (readOnly) {
                    // A read beside a write transaction is not kept waiting.
                    stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt() == 0;
                    QCOMPARE(clock.ticks, 0);
                } else {
                    DbTransaction tx(db);
                    stored = tx.isActive() && db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (2, 'store')")) &&
                             tx.commit();
                }
                QCOMPARE(stored, released);
                if (released && !readOnly) {
                    // It went on at the first try after the release.
                    QVERIFY2(clock.now >= kReleaseAt && clock.now <= kReleaseAt + 3 * TickClock::kStep,
                             qPrintable(QString::number(clock.now)));
                } else if (!released) {
                    QCOMPARE(db.lastErrorKind(), Db::ErrorKind::InUse);
                    QVERIFY2(db.lastError().contains(m_path), qPrintable(db.lastError()));
                    // The whole wait and no more, in ticks of its clock.
                    QVERIFY2(clock.now >= Db::kBusyWaitMs && clock.now <= Db::kBusyWaitMs + 3 * TickClock::kStep,
                             qPrintable(QString::number(clock.now)));
                    QVERIFY(other.exec(QStringLiteral("COMMIT")));
                }
            }
            if (readOnly)
                QVERIFY(other.exec(QStringLiteral("COMMIT")));
            other = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(holderName);
        Db db(m_path);
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(Txt) FROM (SELECT Txt FROM T ORDER BY SeqNo)")).toString(),
                 released && !readOnly ? QStringLiteral("other,store") : QStringLiteral("other"));
    }

    // SQLite's quick check: a sound file passes; a damaged page, read by no statement, is found.
    void quickCheck()
    {
        {
            Db db(m_path);
            DbTransaction tx(db);
            for (int i = 1; i <= 3000; ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (?, ?)"),
                                {i, QStringLiteral("row %1 of the table").arg(i)}));
            QVERIFY(tx.commit());
            QCOMPARE(db.quickCheck(), std::optional<bool>(true));
        }
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8 * 4096);
        QVERIFY(f.seek((f.size() / 4096 / 2) * 4096));
        QCOMPARE(f.write(QByteArray(16, '\xA5')), qint64(16));
        f.close();
        Db db(m_path);
        QVERIFY(db.isOpen());
        QString findings;
        QCOMPARE(db.quickCheck(&findings), std::optional<bool>(false));
        QVERIFY(!findings.isEmpty());
    }

    // Damage met by one statement refuses the file for the rest of the program run: the connection that met
    // it runs nothing more, later connections read what SQLite still can, every write and transaction fails
    // as damaged naming the file, and not a byte of it changes. The window is told once.
    void damageMetOnceRefusesEveryWrite()
    {
        {
            Db db(m_path);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE U (SeqNo INTEGER PRIMARY KEY)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (1, 'kept')")));
        }
        {
            Db db(m_path);
            const qint64 page =
                db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'U'")).toLongLong();
            QFile f(m_path);
            QVERIFY(page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
            QCOMPARE(f.write(QByteArray(32, '\x5A')), qint64(32));
        }
        QStringList told;
        auto listening =
            std::make_unique<platform::DbDamageListening>([&told](const QString& path, const QString&) { told << path; });
        const QByteArray before = Bytes(m_path);
        {
            Db db(m_path);
            QVERIFY(!db.scalar(QStringLiteral("SELECT COUNT(*) FROM U")).isValid());
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
        }
        QVERIFY(!Db::DamageFound(m_path).isNull());
        {
            Db db(m_path);
            QCOMPARE(db.scalar(QStringLiteral("SELECT Txt FROM T")).toString(), QStringLiteral("kept"));
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
            QVERIFY2(db.lastError().startsWith(Db::DamagedMessage(m_path)), qPrintable(db.lastError()));
            DbTransaction tx(db);
            QVERIFY(!tx.isActive());
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
        }
        listening.reset();
        QCOMPARE(told, QStringList{m_path});
        QCOMPARE(Bytes(m_path), before);
    }

    // Damage met at a later row of a read, where the rows seem to end, is the statement's failure as at
    // the first: the query says it failed, the damage is remembered and told once to every hearing still
    // registered (not to one that ended), and the connection and every later one write nothing. A read that
    // ends early by its own choice (a scalar) is no failure.
    void damageAtALaterRowIsTheStatements_data()
    {
        QTest::addColumn<int>("leaf");
        QTest::newRow("second leaf") << 1;
        QTest::newRow("last leaf") << -1;
    }
    void damageAtALaterRowIsTheStatements()
    {
        QFETCH(int, leaf);
        {
            Db db(m_path);
            DbTransaction tx(db);
            for (int i = 1; i <= 600; ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (?, ?)"), {i, QString(40, u'x')}));
            QVERIFY(tx.commit());
        }
        QVERIFY(DamagedLeaf::Leaves(m_path, QStringLiteral("T")).size() >= 4);
        QVERIFY(DamagedLeaf::Damage(m_path, QStringLiteral("T"), leaf));
        QStringList told;
        QStringList toldEnded;
        const platform::DbDamageListening hearing([&told](const QString& path, const QString&) { told << path; });
        {
            const platform::DbDamageListening ended([&toldEnded](const QString& path, const QString&) { toldEnded << path; });
        }
        const QByteArray before = Bytes(m_path);
        {
            Db db(m_path);
            QCOMPARE(db.scalar(QStringLiteral("SELECT Txt FROM T ORDER BY SeqNo")).toString(), QString(40, u'x'));
            QVERIFY(db.lastError().isEmpty());
            platform::DbQuery q = db.newQuery();
            QVERIFY(db.exec(q, QStringLiteral("SELECT SeqNo FROM T ORDER BY SeqNo")));
            int rows = 0;
            while (q.next())
                ++rows;
            QVERIFY(rows < 600);
            QVERIFY(q.failed());
            QVERIFY(!q.next());
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
            QVERIFY2(db.lastError().startsWith(Db::DamagedMessage(m_path)), qPrintable(db.lastError()));
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1000)")));
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
        }
        QVERIFY(!Db::DamageFound(m_path).isNull());
        {
            Db db(m_path);
            DbTransaction tx(db);
            QVERIFY(!tx.isActive());
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
        }
        QCOMPARE(told, QStringList{m_path});
        QVERIFY(toldEnded.isEmpty());
        QCOMPARE(Bytes(m_path), before);
    }

    // A run belongs to the code that made it, whatever event loop its code or another's runs in: the one
    // bounded wait, a bare processEvents, or a modal dialog the command opened. From an event handled there,
    // a run made is another command's and is refused, opening nothing; a connection without a run reads but
    // writes nothing, both saying the database is busy, and neither spends the first run's wait nor sets its
    // stop. The command's own store, handed its run, writes from inside its dialog as after it.
    void runBelongsToTheCodeThatMadeIt_data()
    {
        QTest::addColumn<QString>("loop");
        QTest::newRow("bounded wait") << QStringLiteral("wait");
        QTest::newRow("bare processEvents") << QStringLiteral("bare");
        QTest::newRow("modal dialog") << QStringLiteral("dialog");
    }
    void runBelongsToTheCodeThatMadeIt()
    {
        QFETCH(QString, loop);
        TickClock clock;
        const QByteArray before = Bytes(m_path);
        platform::DbRun run(&clock);
        QVERIFY(platform::DbRun::Busy());
        QDialog dialog;
        dialog.setModal(true);
        bool handled = false;
        QTimer::singleShot(0, &dialog, [&] {
            handled = true;
            {
                platform::DbRun other;
                QVERIFY(other.Refused());
                QCOMPARE(other.StopKind(), Db::ErrorKind::Busy);
                Db db(m_path, &other);
                QVERIFY(!db.isOpen());
                QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Busy);
                QCOMPARE(db.lastError(), Db::BusyMessage(m_path));
            }
            {
                Db db(m_path);
                QVERIFY(db.isOpen());
                bool ok = false;
                QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T"), {}, &ok).toInt(), 0);
                QVERIFY(ok);
                QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
                QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Busy);
                DbTransaction tx(db);
                QVERIFY(!tx.isActive());
                QCOMPARE(db.lastError(), Db::BusyMessage(m_path));
            }
            QCOMPARE(Bytes(m_path), before);
            // The command's own store from inside its loop: handed the run, it is the run's.
            Db own(m_path, &run);
            QVERIFY(own.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
            dialog.accept();
        });
        if (loop == QLatin1String("wait"))
            QVERIFY(platform::WaitFor([&] { return handled; }, 5000));
        else if (loop == QLatin1String("bare"))
            QCoreApplication::processEvents();
        else
            dialog.exec();
        QVERIFY(handled);
        QCOMPARE(run.StopKind(), Db::ErrorKind::None);
        QVERIFY(!run.WaitSpent());
        QCOMPARE(clock.ticks, 0);
        {
            Db db(m_path, &run);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
        }
    }

    // The command's own code that opens a connection or makes a run without handing down the run it lives
    // in, before any wait or after a wait or a modal dialog ended, is refused as work of another command
    // is, and says it was not handed the run. Once events ran in a bare loop, its code and an event's cannot
    // be told apart: it says the database is busy.
    void workNotHandedTheRunSaysSo_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("notHanded");
        QTest::newRow("no wait") << QString() << true;
        QTest::newRow("bounded wait ended") << QStringLiteral("wait") << true;
        QTest::newRow("modal dialog closed") << QStringLiteral("dialog") << true;
        QTest::newRow("bare processEvents ran") << QStringLiteral("bare") << false;
    }
    void workNotHandedTheRunSaysSo()
    {
        QFETCH(QString, before);
        QFETCH(bool, notHanded);
        TickClock clock;
        const QByteArray bytes = Bytes(m_path);
        platform::DbRun run(&clock);
        QDialog dialog;
        bool handled = false;
        QTimer::singleShot(0, &dialog, [&] {
            handled = true;
            dialog.accept();
        });
        if (before == QLatin1String("wait"))
            QVERIFY(platform::WaitFor([&] { return handled; }, 5000));
        else if (before == QLatin1String("dialog"))
            dialog.exec();
        else if (before == QLatin1String("bare"))
            QCoreApplication::processEvents();
        QCOMPARE(handled, !before.isEmpty());
        const QString told = notHanded ? Db::NotHandedMessage(m_path) : Db::BusyMessage(m_path);
        {
            const platform::DbRunPart part(nullptr);
            QVERIFY(part->Refused());
            QCOMPARE(part->NotHanded(), notHanded);
            QCOMPARE(part->RefusalMessage(m_path), told);
            Db db(m_path, part.get());
            QVERIFY(!db.isOpen());
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Busy);
            QCOMPARE(db.lastError(), told);
        }
        {
            Db db(m_path);
            QVERIFY(db.isOpen());
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Busy);
            QCOMPARE(db.lastError(), told);
            DbTransaction tx(db);
            QVERIFY(!tx.isActive());
            QCOMPARE(db.lastError(), told);
        }
        QCOMPARE(Bytes(m_path), bytes);
        QCOMPARE(run.StopKind(), Db::ErrorKind::None);
        // The command's work handed its run writes as ever.
        Db own(m_path, &run);
        QVERIFY(own.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
    }

    // Once the command's run ended, the database is nobody's: a connection without a run writes, and a run
    // made then is not refused.
    void runEndsWithItsCode()
    {
        {
            const platform::DbRun run;
            QVERIFY(platform::DbRun::Busy());
        }
        QVERIFY(!platform::DbRun::Busy());
        {
            Db db(m_path);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
        }
        platform::DbRun next;
        QVERIFY(!next.Refused());
        Db db(m_path, &next);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
    }

    // A run waits once for another program's lock: once that wait ran out, every later statement of the
    // run, on any connection and in a part of the command handed the run, is tried once and fails at once. A
    // new run waits again.
    void oneWaitPerRun()
    {
        const QString holderName = QStringLiteral("other program");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(m_path);
            QVERIFY(holder.open());
            QSqlQuery other(holder);
            QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            TickClock clock;
            qint64 waited = 0;
            {
                platform::DbRun run(&clock);
                {
                    Db db(m_path, &run);
                    QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")));
                    QCOMPARE(db.lastErrorKind(), Db::ErrorKind::InUse);
                }
                waited = clock.now;
                QVERIFY2(waited >= Db::kBusyWaitMs && waited <= Db::kBusyWaitMs + 3 * TickClock::kStep,
                         qPrintable(QString::number(waited)));
                {
                    // A part of the run handed it: its wait is spent already.
                    const platform::DbRunPart inner(&run);
                    QVERIFY(inner->WaitSpent());
                    Db db(m_path, inner.get());
                    QVERIFY(!db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).isValid());
                    DbTransaction tx(db);
                    QVERIFY(!tx.isActive());
                }
                QCOMPARE(clock.now, waited);
                QCOMPARE(run.StopKind(), Db::ErrorKind::InUse);
                QCOMPARE(run.StopReason(), Db::InUseMessage(m_path));
            }
            {
                platform::DbRun again(&clock);
                Db db(m_path, &again);
                QVERIFY(!db.isOpen());
                QVERIFY(clock.now >= 2 * waited);
            }
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
            other = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(holderName);
    }

    // A file whose whole-file check has not passed is read, never written: a write, alone or in a
    // transaction, waits for the check (starting it, as nobody had), and is made once the check passed; it
    // fails as damaged when the check found damage (told once), and as unchecked, saying why, when the
    // check could not run. While it waits, the file is as it was.
    void writesWaitForTheWholeFileCheck_data()
    {
        QTest::addColumn<bool>("transaction");
        QTest::addColumn<QString>("file"); // "sound", "damaged" (a page of another table), "gone" (before the check)
        QTest::addColumn<int>("kind");     // the write's Db::ErrorKind
        for (const bool transaction : {false, true}) {
            const char* way = transaction ? "transaction" : "statement";
            QTest::addRow("%s, sound", way) << transaction << "sound" << int(Db::ErrorKind::None);
            QTest::addRow("%s, damaged", way) << transaction << "damaged" << int(Db::ErrorKind::Damaged);
            QTest::addRow("%s, gone", way) << transaction << "gone" << int(Db::ErrorKind::Unchecked);
        }
    }
    void writesWaitForTheWholeFileCheck()
    {
        QFETCH(bool, transaction);
        QFETCH(QString, file);
        QFETCH(int, kind);
        if (file == QLatin1String("damaged")) {
            Db db(m_path);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE U (SeqNo INTEGER PRIMARY KEY)")));
            const qint64 page =
                db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'U'")).toLongLong();
            QFile f(m_path);
            QVERIFY(page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
            QCOMPARE(f.write(QByteArray(32, '\x5A')), qint64(32));
        }
        QStringList told;
        platform::DbDamageListening listening([&told](const QString& path, const QString&) { told << path; });
        platform::DbFileCheck check(m_path);
        Db db(m_path);
        QVERIFY(db.isOpen());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        if (file == QLatin1String("gone"))
            QVERIFY(QFile::remove(m_path));
        const QByteArray before = Bytes(m_path);
        QCOMPARE(check.state(), platform::DbFileCheck::State::NotStarted);

        // The file as an event run by the write's wait finds it.
        QByteArray whileWaiting;
        QTimer::singleShot(0, [&] { whileWaiting = Bytes(m_path); });
        bool wrote = false;
        if (transaction) {
            DbTransaction tx(db);
            wrote = tx.isActive() && db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (1, 'new')")) && tx.commit();
        } else {
            wrote = db.exec(QStringLiteral("INSERT INTO T (SeqNo, Txt) VALUES (1, 'new')"));
        }
        QCOMPARE(whileWaiting, before);
        QCOMPARE(wrote, kind == int(Db::ErrorKind::None));
        QCOMPARE(int(db.lastErrorKind()), kind);
        if (file == QLatin1String("sound")) {
            QCOMPARE(check.state(), platform::DbFileCheck::State::Passed);
            QCOMPARE(db.scalar(QStringLiteral("SELECT Txt FROM T WHERE SeqNo = 1")).toString(), QStringLiteral("new"));
            // Connections opened from now on write at once.
            Db later(m_path);
            QVERIFY(later.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QVERIFY(told.isEmpty());
            return;
        }
        QCOMPARE(Bytes(m_path), before);
        if (file == QLatin1String("damaged")) {
            QCOMPARE(check.state(), platform::DbFileCheck::State::Damaged);
            QVERIFY(!check.Findings().isEmpty());
            QVERIFY2(db.lastError().startsWith(Db::DamagedMessage(m_path)), qPrintable(db.lastError()));
            QCOMPARE(told, QStringList{m_path});
        } else {
            QCOMPARE(check.state(), platform::DbFileCheck::State::Unchecked);
            QVERIFY(!check.Findings().isEmpty());
            QCOMPARE(db.lastError(), Db::UncheckedMessage(m_path, check.Findings()));
            QVERIFY(told.isEmpty());
        }
        // The next write fails the same way, without waiting.
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (3)")));
        QCOMPARE(int(db.lastErrorKind()), kind);
        QCOMPARE(Bytes(m_path), before);
    }

    // A write waits for a whole-file check to end however long it runs (here minutes on the write's clock,
    // the check held by another program's lock all along), with events running: it is made once the check
    // passed, and refused as damaged, the file unchanged, when the check found damage. The run's other
    // connection then writes, or is refused, without waiting again.
    void writeWaitsOutALongCheck_data()
    {
        QTest::addColumn<bool>("transaction");
        QTest::addColumn<bool>("damaged"); // a page of another table, which no read of the write meets
        for (const bool transaction : {false, true}) {
            const char* way = transaction ? "transaction" : "statement";
            QTest::addRow("%s, sound", way) << transaction << false;
            QTest::addRow("%s, damaged", way) << transaction << true;
        }
    }
    void writeWaitsOutALongCheck()
    {
        QFETCH(bool, transaction);
        QFETCH(bool, damaged);
        constexpr qint64 kMinute = 60000;
        if (damaged) {
            QVERIFY(Db(m_path).exec(QStringLiteral("CREATE TABLE U (SeqNo INTEGER PRIMARY KEY)")));
            QVERIFY(DamagedLeaf::Damage(m_path, QStringLiteral("U"), 0));
        }
        const QString holderName = QStringLiteral("other program");
        const auto removeHolder = qScopeGuard([&holderName] { QSqlDatabase::removeDatabase(holderName); });
        platform::DbFileCheck check(m_path);
        TickClock clock;
        clock.step = kMinute;
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(m_path);
        QVERIFY(holder.open());
        QSqlQuery other(holder);
        // The lock goes, at the latest, before the check is waited for at the end.
        const auto release = qScopeGuard([&] {
            if (clock.action)
                std::exchange(clock.action, nullptr)();
            other = QSqlQuery();
            holder.close();
        });
        platform::DbRun run(&clock);
        Db db(m_path, &run);
        Db next(m_path, &run);
        QVERIFY(db.isOpen() && next.isOpen());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        QCOMPARE(next.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        const QByteArray before = Bytes(m_path);
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        clock.actionAt = clock.now + 10 * kMinute;
        clock.action = [&other] { QVERIFY(other.exec(QStringLiteral("COMMIT"))); };

        bool wrote = false;
        if (transaction) {
            DbTransaction tx(db);
            wrote = tx.isActive() && db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)")) && tx.commit();
        } else {
            wrote = db.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (1)"));
        }
        // Still waiting when the lock went, minutes on.
        QVERIFY2(!clock.action, qPrintable(db.lastError()));
        QCOMPARE(wrote, !damaged);
        const int ticks = clock.ticks;
        if (!damaged) {
            QCOMPARE(check.state(), platform::DbFileCheck::State::Passed);
            QCOMPARE(db.lastErrorKind(), Db::ErrorKind::None);
            QVERIFY(next.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
            QCOMPARE(clock.ticks, ticks);
            QCOMPARE(run.StopKind(), Db::ErrorKind::None);
            QCOMPARE(Db(m_path).scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
            return;
        }
        QCOMPARE(check.state(), platform::DbFileCheck::State::Damaged);
        QCOMPARE(db.lastErrorKind(), Db::ErrorKind::Damaged);
        QVERIFY2(db.lastError().startsWith(Db::DamagedMessage(m_path)), qPrintable(db.lastError()));
        QVERIFY(!next.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (2)")));
        QCOMPARE(next.lastErrorKind(), Db::ErrorKind::Damaged);
        QCOMPARE(clock.ticks, ticks);
        QCOMPARE(run.StopKind(), Db::ErrorKind::Damaged);
        QCOMPARE(Bytes(m_path), before);
    }

    void connectionsAreSeparateAndRemoved()
    {
        {
            Db a(m_path);
            Db b(m_path);
            QVERIFY(a.isOpen() && b.isOpen());
            QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
            QVERIFY(a.exec(QStringLiteral("INSERT INTO T (SeqNo) VALUES (3)")));
            QCOMPARE(b.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        }
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }
};

QTEST_MAIN(tst_Db)
#include "tst_Db.moc"
