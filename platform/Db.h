// One connection to an SQLite file for one operation: bound statements, transactions and schema probes.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QObject;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace platform {

class Db;
class DbRun;
class WaitClock;

// One row of a statement's result as it stood when taken, kept after its query moved on or ended: its
// values by column. Before the first row, the columns alone (every value invalid).
class DbRow
{
public:
    // The place of the column of that name (the first of that name, letters compared without regard to
    // case); -1 when the row has none.
    int indexOf(const QString& name) const;
    int count() const { return static_cast<int>(m_names.size()); }
    QString fieldName(int column) const { return m_names.value(column); }
    // An invalid QVariant for a column the row has not.
    QVariant value(int column) const { return m_values.value(column); }
    QVariant value(const QString& name) const { return value(indexOf(name)); }

private:
    friend class DbQuery;
    QStringList m_names;
    QVariantList m_values;
};

// The rows of one statement on a Db, forward only. The one way to step rows: a step that meets an error
// (damage, another program's lock, anything else) is handed to the Db at once, which keeps the reason,
// remembers damage for the run and tells it, as for an error of the statement itself; the loop then ends
// as at the last row, and failed() tells the two apart.
class DbQuery
{
public:
    // The next row; false after the last row and when the step failed.
    bool next();
    // Whether the statement or a step of its rows failed (the Db's lastError says why); false at the clean
    // end of the rows and before the statement ran.
    bool failed() const { return m_failed; }
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // The row the query stands on, or the statement's columns before its first row.
    DbRow record() const;
    // Lets go of the rows not read (the statement's read lock with them); the query can run again.
    void finish();

    ~DbQuery();
    DbQuery(DbQuery&&) noexcept;
    DbQuery& operator=(DbQuery&&) noexcept;

private:
    friend class Db;
    DbQuery(Db& db, std::unique_ptr<QSqlQuery> query);

    Db* m_db;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_failed = false;
};

// Hears the damage found in any database while it lives (once per file, when first found); its end ends
// the hearing, so a window that registers one is never called after it closed.
class DbDamageListening
{
public:
    using Listener = std::function<void(const QString& path, const QString& words)>;
    explicit DbDamageListening(Listener listener);
    ~DbDamageListening();
    DbDamageListening(const DbDamageListening&) = delete;
    DbDamageListening& operator=(const DbDamageListening&) = delete;

private:
    quint64 m_id;
};

// Opens its own uniquely named connection and removes it again on destruction, so every operation
// stands alone. Queries made on it must be destroyed before it (declare the Db first).
// Every value reaches SQLite as a bound parameter ("?" placeholders, in order). Only a QVariant without a
// value (QVariant(QMetaType::fromType<T>())) binds as NULL; an empty QString binds as empty text.
// While another program holds a lock on the file, opening, a statement outside a transaction, the begin
// of a transaction (which takes the write lock at once) and its commit are tried again for one bounded
// time, whichever lock that is; after it they fail saying the database is in use by another program.
// A connection opened with a DbRun is part of that run: the bounded time is spent once over the run, and
// after it ran out the run's statements are tried once.
// A file SQLite found damaged (at any statement or any row of any connection) is written no more in this
// program run: later connections to it only read, and every write, transaction and upgrade on it fails as
// damaged.
// While the whole-file check of a file has not passed (DbFileCheck), a connection opened on it reads only
// until its first write: that write (a transaction's begin, or a statement refused as a write) waits for the
// check to end, however long the file takes to read, and is made once it passed; it fails as damaged when
// the check found damage, and as unchecked when the check could not run.
// While a command's run lives, a connection opened without it is another command's (work started from an
// event handled while the run waits): it reads but writes nothing (its transactions fail as busy). Opened
// in the command's own code (no event handled since the run was made), it is the command's work that was
// not handed the run: it writes nothing either, and says so.
class Db
{
public:
    enum class OpenMode
    {
        ExistingOnly, // a missing file is an error, never silently created
        CreateIfMissing,
    };

    // How long another program's lock is waited for before an operation fails.
    static constexpr int kBusyWaitMs = 5000;
    // The pause between two tries.
    static constexpr int kBusyRetryMs = 50;

    enum class ErrorKind
    {
        None,
        InUse,   // another program held its lock for the whole wait
        Damaged, // SQLite finds the file malformed or no database at all
        Busy,    // another command of this program has the database until it ends (or, a fault, the command's
                 // own work was not handed its run)
        Unchecked, // the file's whole-file check could not run
        Other,
    };

    // A connection of its own; clock measures the waits for another program's lock (the steady clock when
    // none is given).
    explicit Db(const QString& path, OpenMode mode = OpenMode::ExistingOnly, WaitClock* clock = nullptr);
    // A connection of the run it is handed (the run's clock measures its waits); of its own without one.
    Db(const QString& path, DbRun* run, OpenMode mode = OpenMode::ExistingOnly);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool isOpen() const { return m_open; }
    // The reason of the last failure, in one sentence; empty after success.
    const QString& lastError() const { return m_lastError; }
    const QString& path() const { return m_path; }
    ErrorKind lastErrorKind() const { return m_lastErrorKind; }
    // SQLite's own words for the last failure (empty when it gave none), without our sentence around them.
    const QString& lastEngineText() const { return m_lastEngineText; }
    // The sentence a failure gives when another program held its lock for the whole wait.
    static QString InUseMessage(const QString& path);
    // The sentence a failure for damage begins with (SQLite's words follow it).
    static QString DamagedMessage(const QString& path);
    // The sentence a write fails with while another command of this program has the database.
    static QString BusyMessage(const QString& path);
    // The sentence of work a command's own code did without handing it the command's run.
    static QString NotHandedMessage(const QString& path);
    // The sentence a write fails with when the file's whole-file check could not run, and why.
    static QString UncheckedMessage(const QString& path, const QString& why);
    // SQLite's words for the damage found in the file at path during this program run; a null text while
    // none was found.
    static QString DamageFound(const QString& path);
    // Whether a write waits now for a whole-file check (events run meanwhile): the work it belongs to is
    // not over.
    static bool AwaitingCheck();

    // Prepares sql, binds values in order and runs it; the rows stay in query (forward only).
    bool exec(DbQuery& query, const QString& sql, const QVariantList& values = {});
    // The same for a statement whose rows are not needed.
    bool exec(const QString& sql, const QVariantList& values = {});
    // For many rows of one statement: prepare once, then run it with each row's values in order.
    bool prepare(DbQuery& query, const QString& sql);
    bool execPrepared(DbQuery& query, const QVariantList& values);
    // The first column of the first row; an invalid QVariant when there is no row or on failure (*ok false
    // only on failure).
    QVariant scalar(const QString& sql, const QVariantList& values = {}, bool* ok = nullptr);
    // A query on this connection, for exec(DbQuery&, ...).
    DbQuery newQuery();

    bool beginTransaction();
    bool commit();
    bool rollback();

    // Names compare without regard to ASCII case, as SQLite compares identifiers.
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);

    // SQLite's quick check of the whole file: true when sound; false when damaged, with what SQLite found
    // in *findings; nothing when the check could not run (lastError says why).
    std::optional<bool> quickCheck(QString* findings = nullptr);

private:
    friend class DbQuery;
    void open(OpenMode mode, WaitClock* clock);
    // A step of query's rows failed: kept, and damage remembered and told, as for a failed statement.
    void failStep(const QSqlQuery& query);
    bool failBusy();
    bool fail(const QString& what, const QString& detail);
    bool fail(const QString& what, const QSqlError& error);
    bool failNotOpen();
    bool failDamaged(const QString& words);
    bool failUnchecked(const QString& message);
    // Opened before the file's whole-file check passed: waits for the check to end, then lets this
    // connection write when it passed. False with the failure otherwise.
    bool awaitCheck();
    // This connection met damage while it could write: it runs nothing more but its rollback.
    bool metDamage() const { return !m_damageWords.isNull() && !m_readOnly; }
    // The file is damaged: from now on this connection runs nothing (its transaction is only rolled back).
    void refuseForDamage(const QString& words);
    // Runs step until it succeeds, fails for a reason other than another program's lock, or that lock
    // outlasts the wait; the error of the last try in error.
    bool retryWhileBusy(const std::function<bool(QSqlError&)>& step, QSqlError& error);
    // A statement's step: tried again while busy outside a transaction, once inside one.
    bool attempt(const std::function<bool(QSqlError&)>& step, QSqlError& error);
    bool transactionStatement(const char* sql, int failureText, bool retry);

    QString m_path;
    QString m_connectionName;
    DbRun* m_run = nullptr;
    std::unique_ptr<QSqlDatabase> m_db;
    bool m_open = false;
    bool m_inTransaction = false;
    bool m_readOnly = false;    // opened on a file already found damaged
    QString m_damageWords;      // this connection met damage (or opened on a damaged file): SQLite's words
    QString m_lastError;
    QString m_lastEngineText;
    ErrorKind m_lastErrorKind = ErrorKind::None;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock* m_clock = nullptr;
    bool m_busy = false; // opened without the command's run while it lives: it only reads
    bool m_notHanded = false; // and by the command's own code, or with a run it made so
    bool m_unchecked = false; // opened before the file's whole-file check passed: it reads until that passed
};

// One start, one deletion or one download run, over every connection opened with it: once another
// program's lock has outlasted one bounded wait, no statement of the run waits for it again, and the first
// failure that stops the run's stores (the database in use, damaged or unchecked) is kept. Single-threaded:
// the window's thread alone opens connections (but for a DbFileCheck's own).
// A run belongs to the code that made it and reaches a connection only when that code hands it over
// (Db(path, &run), or a DbRunPart for a part of the command). While it lives, work it was not handed is
// another command's, whatever event loop runs it (a link wait, a timer wait, a modal dialog, a page's
// events): a run made then is refused (Refused(), Busy) and opens nothing, and a connection opened without
// a run stands alone and writes nothing. The command's own store from inside a dialog it opened is
// handed the run, and is the run's. The same made or opened by the command's own code, in no loop opened
// since its run was made, is its work that was not handed the run (a fault): refused alike, it says so
// (NotHanded()). Once events ran in a loop not counted (platform::OpenEventLoops), own code and an event's
// cannot be told apart any more and such work is taken for another command's.
class DbRun
{
public:
    // clock measures the run's waits (the steady clock when none is given).
    explicit DbRun(WaitClock* clock = nullptr);
    ~DbRun();
    DbRun(const DbRun&) = delete;
    DbRun& operator=(const DbRun&) = delete;

    // InUse, Damaged or Unchecked once a statement of the run failed for it, Busy for a refused run; None
    // while none did.
    Db::ErrorKind StopKind() const { return m_stopKind; }
    // That failure's sentence, naming the database.
    const QString& StopReason() const { return m_stopReason; }
    // Whether the bounded wait for another program's lock ran out in this run.
    bool WaitSpent() const { return m_waitSpent; }

    // Made while another command's run lived: this command may do no database work until that one ended
    // (every connection opened with it fails as busy).
    bool Refused() const { return m_refused; }
    // Refused, made by the living run's own command, which did not hand that run down.
    bool NotHanded() const { return m_notHanded; }
    // The sentence of the refusal for the database at path (Db::NotHandedMessage or Db::BusyMessage).
    QString RefusalMessage(const QString& path) const;

    // Whether a command's run lives: database work not handed it is refused (Db::BusyMessage says why).
    static bool Busy();

private:
    friend class Db;
    void Stop(Db::ErrorKind kind, const QString& reason);

    bool m_refused = false;
    bool m_notHanded = false;
    // A living run's watch for events run in a loop not counted.
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_aboutToBlock;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock* m_clock = nullptr;
    bool m_waitSpent = false;
    Db::ErrorKind m_stopKind = Db::ErrorKind::None;
    QString m_stopReason;
};

// SQLite's quick check of a whole file, on a thread of its own with a connection of its own (the one
// connection of this program opened off the window's thread), so that the window stays free while a large
// file is read. From its making until it passed, nothing of this program writes to the file (see Db): a
// write waits for it to end, and a write that comes before Start starts it. It always ends: SQLite reads
// the file to its end or stops at an error, and waits for another program's lock no longer than a
// statement of ours. Made, started and ended on the window's thread. Its end waits for a check still
// running and lets the file be written again: it ends with the work it guards (the window), or when
// nothing is written after it.
class DbFileCheck
{
public:
    enum class State
    {
        NotStarted,
        Running,
        Passed,    // SQLite found the file sound: it is written as any other
        Damaged,   // told as any damage found (DbDamageListening); nothing is written to the file
        Unchecked, // the check could not run (Findings says why); nothing is written to the file
    };

    explicit DbFileCheck(const QString& path);
    ~DbFileCheck();
    DbFileCheck(const DbFileCheck&) = delete;
    DbFileCheck& operator=(const DbFileCheck&) = delete;

    // Called on the window's thread once the check ended, after the writes waiting for it were let go.
    void setWhenEnded(std::function<void()> ended) { m_ended = std::move(ended); }
    // Starts the check, once.
    void Start();
    State state() const { return m_state; }
    const QString& Path() const { return m_path; }
    // SQLite's words for the damage found, or the sentence saying why the check could not run.
    const QString& Findings() const { return m_findings; }
    // The share of the file read so far (0 to 1) while the check runs; nothing before and after it, or
    // where the system does not tell what a thread read.
    std::optional<double> Progress() const;

private:
    // The thread ended: its outcome taken, the file's writes let go or refused, then ended called.
    void Finish();

    QString m_path;
    State m_state = State::NotStarted;
    QString m_findings;
    std::function<void()> m_ended;
    // Receives the thread's report on the window's thread; goes with the check, and the report with it.
    std::unique_ptr<QObject> m_receiver;
    std::thread m_thread;
    qint64 m_size = 0; // the file's bytes when the check started
    // Written by the thread before it reports its end; read after the report.
    State m_outcome = State::Unchecked; // Passed, Damaged or Unchecked
    QString m_words;
    // The thread's id and what it had read when it began, for Progress.
    std::atomic<int> m_threadId{0};
    std::atomic<qint64> m_readBefore{-1};
};

// The run of work that is a part of its caller's command when handed the caller's run, and a command of its
// own (its own run) when handed none.
class DbRunPart
{
public:
    explicit DbRunPart(DbRun* given) : m_run(given ? given : &m_own.emplace()) {}
    DbRunPart(const DbRunPart&) = delete;
    DbRunPart& operator=(const DbRunPart&) = delete;

    DbRun& operator*() const { return *m_run; }
    DbRun* operator->() const { return m_run; }
    DbRun* get() const { return m_run; }

private:
    std::optional<DbRun> m_own;
    DbRun* m_run;
};

// A text column's stored bytes, for a statement to read in its place: "CAST(column AS BLOB)". The driver's
// own reading decodes bytes that are no UTF-8 leniently, some as another, proper character (a code point
// past U+10FFFF as one below it, an overlong form as its character), so a value read so may stand for
// another value's bytes.
QString StoredBytes(const QString& column);

// The text of stored bytes a statement read (StoredBytes): strict UTF-8, a leading U+FEFF kept as it is;
// whatever is no UTF-8 (an overlong form, a code point past U+10FFFF, a surrogate's bytes, CESU-8, a stray
// or cut byte) becomes U+FFFD. A null text for a Null.
QString StoredText(const QVariant& stored);

// Rolls back on destruction unless committed: an early return never leaves half an operation.
class DbTransaction
{
public:
    explicit DbTransaction(Db& db) : m_db(db), m_active(db.beginTransaction()) {}
    ~DbTransaction()
    {
        if (m_active)
            m_db.rollback();
    }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit();
    }

private:
    Db& m_db;
    bool m_active;
};

} // namespace platform
