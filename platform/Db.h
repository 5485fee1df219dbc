// One connection to an SQLite file for one operation: bound statements, transactions and schema probes.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QSqlError;

namespace platform {

class Db;
class WaitClock;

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
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString& name) const { return m_query.value(name); }
    QSqlRecord record() const { return m_query.record(); }
    // Lets go of the rows not read (the statement's read lock with them); the query can run again.
    void finish() { m_query.finish(); }

private:
    friend class Db;
    DbQuery(Db& db, QSqlQuery query) : m_db(&db), m_query(std::move(query)) {}

    Db* m_db;
    QSqlQuery m_query;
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
// Inside a DbRun that bounded time is spent once: after it ran out, the run's statements are tried once.
// A file SQLite found damaged (at any statement or any row of any connection) is written no more in this
// program run: later connections to it only read, and every write, transaction and upgrade on it fails as
// damaged.
// While a command's run (DbRun) waits in a nested event loop, work started from an event is another
// command's: it never joins that run, and it writes nothing (its transactions fail as busy).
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
        Busy,    // another command of this program has the database until it ends
        Other,
    };

    // clock measures the waits for another program's lock (the steady clock when none is given).
    explicit Db(const QString& path, OpenMode mode = OpenMode::ExistingOnly, WaitClock* clock = nullptr);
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
    // SQLite's words for the damage found in the file at path during this program run; a null text while
    // none was found.
    static QString DamageFound(const QString& path);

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
    // A step of query's rows failed: kept, and damage remembered and told, as for a failed statement.
    void failStep(const QSqlQuery& query);
    bool failBusy();
    bool fail(const QString& what, const QString& detail);
    bool fail(const QString& what, const QSqlError& error);
    bool failNotOpen();
    bool failDamaged(const QString& words);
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
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_inTransaction = false;
    bool m_readOnly = false;    // opened on a file already found damaged
    QString m_damageWords;      // this connection met damage (or opened on a damaged file): SQLite's words
    QString m_lastError;
    QString m_lastEngineText;
    ErrorKind m_lastErrorKind = ErrorKind::None;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock* m_clock = nullptr;
    bool m_busy = false; // opened while another command's run waits: it only reads
};

// One start, one deletion or one download run, over every connection opened while it lives: once another
// program's lock has outlasted one bounded wait, no statement of the run waits for it again, and the
// first failure that stops the run's stores (the database in use or damaged) is kept. Single-threaded: the
// window's thread alone opens connections.
// A run belongs to the code that entered it: a run entered by that code while it lives joins it, but a run
// entered from an event handled while it waits (a link wait, a timer wait, a page's events) is another
// command's and is refused (Refused(), Busy) while the first lives; a connection opened from such an event
// without a run of its own stands alone and writes nothing.
class DbRun
{
public:
    // clock measures the run's waits (the steady clock when none is given).
    explicit DbRun(WaitClock* clock = nullptr);
    ~DbRun();
    DbRun(const DbRun&) = delete;
    DbRun& operator=(const DbRun&) = delete;

    // InUse or Damaged once a statement of the run failed for it, Busy for a refused run; None while none
    // did.
    Db::ErrorKind StopKind() const { return Root().m_stopKind; }
    // That failure's sentence, naming the database.
    const QString& StopReason() const { return Root().m_stopReason; }
    // Whether the bounded wait for another program's lock ran out in this run.
    bool WaitSpent() const { return Root().m_waitSpent; }

    // Entered while another command's run waits: this command may do no database work until that one
    // ended (every connection it opens fails as busy).
    bool Refused() const { return Root().m_refused; }

    // The run the code running now belongs to, or nothing (none lives, or the code runs from an event
    // handled while the run waits).
    static DbRun* Current();
    // Whether a command's run lives that the code running now does not belong to (it waits in a nested
    // event loop below it): database work started now is refused (Db::BusyMessage says why).
    static bool Busy();

private:
    friend class Db;
    const DbRun& Root() const { return m_joined ? *m_joined : *this; }
    DbRun& Root() { return m_joined ? *m_joined : *this; }
    WaitClock& Clock() { return *Root().m_clock; }
    void Stop(Db::ErrorKind kind, const QString& reason);

    DbRun* m_joined = nullptr;
    DbRun* m_outer = nullptr; // the run that was innermost when this one began
    int m_depth = 0;          // the event nesting this run was entered at
    bool m_refused = false;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock* m_clock = nullptr;
    bool m_waitSpent = false;
    Db::ErrorKind m_stopKind = Db::ErrorKind::None;
    QString m_stopReason;
};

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
