// One connection to an SQLite file for one operation: bound statements, transactions and schema probes.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QSqlError;

namespace platform {

class WaitClock;

// Opens its own uniquely named connection and removes it again on destruction, so every operation
// stands alone. Queries made on it must be destroyed before it (declare the Db first).
// Every value reaches SQLite as a bound parameter ("?" placeholders, in order). Only a QVariant without a
// value (QVariant(QMetaType::fromType<T>())) binds as NULL; an empty QString binds as empty text.
// While another program holds a lock on the file, opening, a statement outside a transaction, the begin
// of a transaction (which takes the write lock at once) and its commit are tried again for one bounded
// time, whichever lock that is; after it they fail saying the database is in use by another program.
// Inside a DbRun that bounded time is spent once: after it ran out, the run's statements are tried once.
// A file SQLite found damaged (at any statement of any connection) is written no more in this program run:
// later connections to it only read, and every write, transaction and upgrade on it fails as damaged.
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
    // SQLite's words for the damage found in the file at path during this program run; a null text while
    // none was found.
    static QString DamageFound(const QString& path);
    // Told once per file, when damage is first found in it (the window says so where the user looks).
    using DamageListener = std::function<void(const QString& path, const QString& words)>;
    static void SetDamageListener(DamageListener listener);

    // Prepares sql, binds values in order and runs it; the rows stay in query (forward only).
    bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    // The same for a statement whose rows are not needed.
    bool exec(const QString& sql, const QVariantList& values = {});
    // For many rows of one statement: prepare once, then run it with each row's values in order.
    bool prepare(QSqlQuery& query, const QString& sql);
    bool execPrepared(QSqlQuery& query, const QVariantList& values);
    // The first column of the first row; an invalid QVariant when there is no row or on failure (*ok false
    // only on failure).
    QVariant scalar(const QString& sql, const QVariantList& values = {}, bool* ok = nullptr);
    // A query on this connection, for exec(QSqlQuery&, ...).
    QSqlQuery newQuery() const;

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
};

// One start, one deletion or one download run, over every connection opened while it lives: once another
// program's lock has outlasted one bounded wait, no statement of the run waits for it again, and the
// first failure that stops the run's stores (the database in use or damaged) is kept. A run entered while
// another lives joins it. Single-threaded: the window's thread alone opens connections.
class DbRun
{
public:
    // clock measures the run's waits (the steady clock when none is given).
    explicit DbRun(WaitClock* clock = nullptr);
    ~DbRun();
    DbRun(const DbRun&) = delete;
    DbRun& operator=(const DbRun&) = delete;

    // InUse or Damaged once a statement of the run failed for it; None while none did.
    Db::ErrorKind StopKind() const { return Root().m_stopKind; }
    // That failure's sentence, naming the database.
    const QString& StopReason() const { return Root().m_stopReason; }
    // Whether the bounded wait for another program's lock ran out in this run.
    bool WaitSpent() const { return Root().m_waitSpent; }

    // The run open now, or nothing.
    static DbRun* Current();

private:
    friend class Db;
    const DbRun& Root() const { return m_joined ? *m_joined : *this; }
    DbRun& Root() { return m_joined ? *m_joined : *this; }
    WaitClock& Clock() { return *Root().m_clock; }
    void Stop(Db::ErrorKind kind, const QString& reason);

    DbRun* m_joined = nullptr;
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
