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
    QString m_lastError;
    QString m_lastEngineText;
    ErrorKind m_lastErrorKind = ErrorKind::None;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock* m_clock = nullptr;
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
