// SQLite connection per operation, bound statements and probes.
#include "platform/Db.h"

#include "platform/BoundedWait.h"
#include "platform/StringTable.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString NextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("nivora-db-%1").arg(++counter);
}

// A single-precision value is stored as the double of its shortest decimal text (0.1f as 0.1), so the
// database holds the number the user saw.
double FloatAsDecimal(float f)
{
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = static_cast<double>(f);
    std::from_chars(buf, written.ptr, d);
    return d;
}

// The driver binds only its own types natively; narrower numbers would otherwise go in as text.
// Only a QVariant without a value becomes NULL.
QVariant Bindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
    case QMetaType::Bool:
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toBool() ? 1 : 0);
    case QMetaType::Float:
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(FloatAsDecimal(v.toFloat()));
    case QMetaType::QString:
        // An empty text stays a text: the driver would store a null QString as NULL.
        if (!v.isNull() && v.toString().isNull())
            return QVariant(QString(0, QChar()));
        return v;
    default:
        return v;
    }
}

// SQLite's primary result codes (the driver reports them as the native error code).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

int PrimaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

// Only another connection's lock; a conflict inside this connection (locked) would not go away by waiting.
bool IsBusy(const QSqlError& error)
{
    return PrimaryCode(error) == kSqliteBusy;
}

bool IsDamage(const QSqlError& error)
{
    const int code = PrimaryCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADb;
}

constexpr int kInUseText = 30770;
constexpr int kDamagedText = 30771;
constexpr int kBusyText = 31200;
constexpr int kNotHandedText = 31201;
constexpr int kUncheckedText = 31203;

// The files found damaged in this program run, by their absolute path, with SQLite's words; kept for the
// whole run because a file once found damaged may still take writes on pages no check reached.
struct DamageBook
{
    QHash<QString, QString> words;
    std::vector<std::pair<quint64, DbDamageListening::Listener>> listeners;
    quint64 lastId = 0;
};

DamageBook& Damage()
{
    static DamageBook book;
    return book;
}

QString FileKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An empty text that is not null: "found, but SQLite gave no words".
QString Found(const QString& words)
{
    return words.isNull() ? QString(0, QChar()) : words;
}

// Keeps the damage found in the file at path for the run and tells the listeners, the first time only.
void RecordDamage(const QString& path, const QString& words)
{
    DamageBook& book = Damage();
    const QString key = FileKey(path);
    if (book.words.contains(key))
        return;
    book.words.insert(key, Found(words));
    // A copy: a listener may end its own or another's hearing.
    const auto listeners = book.listeners;
    for (const auto& [id, listener] : listeners) {
        if (listener)
            listener(path, words);
    }
}

// The whole-file checks that have not passed, by the file's absolute path: not started or running, or
// unable to run. A check that passed or found damage leaves the book (damage stays in its own).
QHash<QString, DbFileCheck*>& Checks()
{
    static QHash<QString, DbFileCheck*> checks;
    return checks;
}

DbFileCheck* CheckOf(const QString& key)
{
    return Checks().value(key);
}

// A write's wait for a whole-file check has no bound of its own: the check's end, which always comes, is
// its bound.
constexpr int kCheckWaitMs = std::numeric_limits<int>::max();
// The writes waiting for a whole-file check now (single-threaded: the window's thread alone writes).
int g_awaitingCheck = 0;

bool CheckPending(const QString& key)
{
    const DbFileCheck* check = CheckOf(key);
    return check &&
           (check->state() == DbFileCheck::State::NotStarted || check->state() == DbFileCheck::State::Running);
}

// What the thread with this id has read so far (bytes handed to read calls, from the cache or the disk);
// nothing where the system does not tell.
std::optional<qint64> ThreadReadBytes(int threadId)
{
    const QByteArray path = QByteArrayLiteral("/proc/self/task/") + QByteArray::number(threadId) + "/io";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    const QByteArray text(buf, n);
    // "rchar: <bytes>" is its first line.
    const qsizetype at = text.indexOf("rchar:");
    if (at < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf('\n', at);
    bool ok = false;
    const qint64 bytes = text.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(bytes) : std::nullopt;
}

// How many commands' runs live now (refused ones not counted): the database is theirs until they end.
int g_livingRuns = 0;
// The event loops open when the living run was made, and whether events ran since in a loop not counted
// there (a bare processEvents).
int g_runLoops = 0;
bool g_uncountedLoop = false;

// Whether the caller is the living run's own command: it runs in no loop opened since the run was made.
bool InTheLivingRunsCode()
{
    return DbRun::Busy() && !g_uncountedLoop && OpenEventLoops() <= g_runLoops;
}

} // namespace

DbRun::DbRun(WaitClock* clock)
{
    if (clock) {
        m_clock = clock;
    } else {
        m_ownClock = std::make_unique<SteadyClock>();
        m_clock = m_ownClock.get();
    }
    // Made while another command's run lives (from an event handled while it waits): never run alongside.
    if (Busy()) {
        m_refused = true;
        m_notHanded = InTheLivingRunsCode();
        m_stopKind = Db::ErrorKind::Busy;
        return;
    }
    ++g_livingRuns;
    g_runLoops = OpenEventLoops();
    g_uncountedLoop = false;
    // Every loop wakes its dispatcher or tells it blocks before it runs events: one at the run's count is
    // none of ours.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        const auto watch = [] {
            if (OpenEventLoops() <= g_runLoops)
                g_uncountedLoop = true;
        };
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, watch);
        m_aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watch);
    }
}

DbRun::~DbRun()
{
    QObject::disconnect(m_awake);
    QObject::disconnect(m_aboutToBlock);
    if (!m_refused)
        --g_livingRuns;
}

QString DbRun::RefusalMessage(const QString& path) const
{
    return m_notHanded ? Db::NotHandedMessage(path) : Db::BusyMessage(path);
}

bool DbRun::Busy()
{
    return g_livingRuns > 0;
}

void DbRun::Stop(Db::ErrorKind kind, const QString& reason)
{
    if (m_stopKind != Db::ErrorKind::None)
        return;
    m_stopKind = kind;
    m_stopReason = reason;
}

int DbRow::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString Db::DamageFound(const QString& path)
{
    const DamageBook& book = Damage();
    const auto found = book.words.constFind(FileKey(path));
    return found == book.words.constEnd() ? QString() : Found(*found);
}

bool Db::AwaitingCheck()
{
    return g_awaitingCheck > 0;
}

DbDamageListening::DbDamageListening(Listener listener) : m_id(++Damage().lastId)
{
    Damage().listeners.emplace_back(m_id, std::move(listener));
}

DbDamageListening::~DbDamageListening()
{
    auto& listeners = Damage().listeners;
    std::erase_if(listeners, [this](const auto& entry) { return entry.first == m_id; });
}

Db::Db(const QString& path, OpenMode mode, WaitClock* clock) : m_path(path), m_connectionName(NextConnectionName())
{
    open(mode, clock);
}

Db::Db(const QString& path, DbRun* run, OpenMode mode)
    : m_path(path), m_connectionName(NextConnectionName()), m_run(run)
{
    open(mode, run ? run->m_clock : nullptr);
}

void Db::open(OpenMode mode, WaitClock* clock)
{
    const QString& path = m_path;
    m_clock = clock;
    if (!m_clock) {
        m_ownClock = std::make_unique<SteadyClock>();
        m_clock = m_ownClock.get();
    }
    m_db = std::make_unique<QSqlDatabase>();
    // A command refused while another command's run lives does no database work at all.
    if (m_run && m_run->Refused()) {
        m_notHanded = m_run->NotHanded();
        failBusy();
        return;
    }
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile()) {
        fail(StringTableMessage(30390, {path}), QString());
        return;
    }
    *m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db->setDatabaseName(path);
    // A file found damaged is only read from now on: SQLite itself refuses any write to it. So is every
    // file while another command's run waits: what an event starts then may read, never write.
    m_damageWords = DamageFound(path);
    m_readOnly = !m_damageWords.isNull();
    m_busy = !m_run && DbRun::Busy();
    m_notHanded = m_busy && InTheLivingRunsCode();
    // SQLite itself never waits: every wait for another program's lock is ours, bounded the same way
    // whichever lock it is.
    m_db->setConnectOptions(m_readOnly || m_busy ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=0;QSQLITE_OPEN_READONLY")
                                                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!m_db->open()) {
        fail(StringTableMessage(30391, {path}), m_db->lastError());
        return;
    }
    if (m_readOnly || m_busy) {
        m_open = true;
        return;
    }
    // A commit is on disk when it returns, and the file alone is the whole database between operations:
    // a rollback journal deleted at each commit (no write-ahead log beside the file to lose or leave
    // behind) and a full flush at every commit.
    QSqlError error;
    const bool ready = retryWhileBusy(
        [this](QSqlError& e) {
            QSqlQuery pragma(*m_db);
            const bool ok = pragma.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) &&
                            pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
            e = pragma.lastError();
            return ok;
        },
        error);
    if (!ready) {
        fail(StringTableMessage(30392, {path}), error);
        m_db->close();
        return;
    }
    // The file's whole-file check has not passed: SQLite refuses this connection's writes until its first
    // write has waited for the check.
    if (Checks().contains(FileKey(path))) {
        QSqlQuery readOnly(*m_db);
        if (!readOnly.exec(QStringLiteral("PRAGMA query_only = ON"))) {
            fail(StringTableMessage(30392, {path}), readOnly.lastError());
            readOnly = QSqlQuery();
            m_db->close();
            return;
        }
        m_unchecked = true;
    }
    m_open = true;
}

Db::~Db()
{
    if (m_db && m_db->isValid()) {
        m_db->close();
        m_db.reset();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString Db::InUseMessage(const QString& path)
{
    return StringTableMessage(kInUseText, {path});
}

QString Db::DamagedMessage(const QString& path)
{
    return StringTableMessage(kDamagedText, {path});
}

QString Db::BusyMessage(const QString& path)
{
    return StringTableMessage(kBusyText, {path});
}

QString Db::NotHandedMessage(const QString& path)
{
    return StringTableMessage(kNotHandedText, {path});
}

QString Db::UncheckedMessage(const QString& path, const QString& why)
{
    return StringTableMessage(kUncheckedText, {path, why});
}

bool Db::failBusy()
{
    fail(m_notHanded ? NotHandedMessage(m_path) : BusyMessage(m_path), QString());
    m_lastErrorKind = ErrorKind::Busy;
    return false;
}

bool Db::fail(const QString& what, const QString& detail)
{
    m_lastError = detail.isEmpty() ? what : what + QLatin1Char(' ') + detail;
    m_lastEngineText = detail;
    m_lastErrorKind = ErrorKind::Other;
    qWarning().noquote() << m_lastError;
    return false;
}

bool Db::fail(const QString& what, const QSqlError& error)
{
    if (IsBusy(error)) {
        // What the user can act on comes first: the file is someone else's for now.
        fail(InUseMessage(m_path), QString());
        m_lastEngineText = error.text();
        m_lastErrorKind = ErrorKind::InUse;
        if (m_run)
            m_run->Stop(ErrorKind::InUse, m_lastError);
        return false;
    }
    if (IsDamage(error)) {
        refuseForDamage(error.text());
        return failDamaged(error.text());
    }
    // A write refused on a file only read because it is damaged fails for that damage.
    if (m_readOnly && PrimaryCode(error) == kSqliteReadOnly)
        return failDamaged(m_damageWords);
    if (m_busy && PrimaryCode(error) == kSqliteReadOnly)
        return failBusy();
    return fail(what, error.text());
}

void Db::failStep(const QSqlQuery& query)
{
    // The rows of a read cannot be waited for halfway: whatever stopped them is this statement's failure.
    fail(StringTableMessage(30395, {query.lastQuery()}), query.lastError());
}

bool Db::failDamaged(const QString& words)
{
    fail(DamagedMessage(m_path), words);
    m_lastErrorKind = ErrorKind::Damaged;
    if (m_run)
        m_run->Stop(ErrorKind::Damaged, m_lastError);
    return false;
}

void Db::refuseForDamage(const QString& words)
{
    if (m_damageWords.isNull())
        m_damageWords = Found(words);
    RecordDamage(m_path, words);
}

bool Db::failUnchecked(const QString& message)
{
    fail(message, QString());
    m_lastErrorKind = ErrorKind::Unchecked;
    if (m_run)
        m_run->Stop(ErrorKind::Unchecked, m_lastError);
    return false;
}

bool Db::awaitCheck()
{
    if (!m_unchecked)
        return true;
    const QString key = FileKey(m_path);
    if (CheckPending(key)) {
        CheckOf(key)->Start();
        // However long a large file takes to read: a write failed while the check still reads would be lost
        // for nothing. Events run meanwhile, the check's progress and its report among them.
        ++g_awaitingCheck;
        const auto waited = qScopeGuard([] { --g_awaitingCheck; });
        WaitFor([&key] { return !CheckPending(key); }, kCheckWaitMs, *m_clock);
    }
    if (const QString words = DamageFound(m_path); !words.isNull()) {
        refuseForDamage(words);
        return failDamaged(words);
    }
    // Still in the book once ended: the check could not run.
    if (const DbFileCheck* check = CheckOf(key))
        return failUnchecked(UncheckedMessage(m_path, check->Findings()));
    QSqlQuery writable(*m_db);
    if (!writable.exec(QStringLiteral("PRAGMA query_only = OFF")))
        return fail(StringTableMessage(30392, {m_path}), writable.lastError());
    m_unchecked = false;
    return true;
}

bool Db::failNotOpen()
{
    // The reason the opening failed says more than "not open".
    if (m_lastErrorKind != ErrorKind::None)
        return false;
    return fail(StringTableMessage(30393, {m_path}), QString());
}

bool Db::retryWhileBusy(const std::function<bool(QSqlError&)>& step, QSqlError& error)
{
    std::optional<qint64> end;
    for (;;) {
        if (step(error))
            return true;
        if (!IsBusy(error))
            return false;
        // The run has waited its one time already: tried once, never waited for again.
        if (m_run && m_run->WaitSpent())
            return false;
        const qint64 now = m_clock->NowMs();
        if (!end)
            end = now + kBusyWaitMs;
        if (now >= *end) {
            if (m_run)
                m_run->m_waitSpent = true;
            return false;
        }
        // No event runs meanwhile: a handler reaching this file would only meet our own lock.
        PauseFor(kBusyRetryMs, *m_clock);
    }
}

DbQuery Db::newQuery()
{
    auto q = std::make_unique<QSqlQuery>(*m_db);
    q->setForwardOnly(true);
    return DbQuery(*this, std::move(q));
}

DbQuery::DbQuery(Db& db, std::unique_ptr<QSqlQuery> query) : m_db(&db), m_query(std::move(query)) {}
DbQuery::~DbQuery() = default;
DbQuery::DbQuery(DbQuery&&) noexcept = default;
DbQuery& DbQuery::operator=(DbQuery&&) noexcept = default;

QVariant DbQuery::value(int column) const
{
    return m_query->value(column);
}

QVariant DbQuery::value(const QString& name) const
{
    return m_query->value(name);
}

DbRow DbQuery::record() const
{
    const QSqlRecord record = m_query->record();
    DbRow row;
    const int n = record.count();
    row.m_names.reserve(n);
    row.m_values.reserve(n);
    for (int i = 0; i < n; ++i) {
        row.m_names << record.fieldName(i);
        row.m_values << record.value(i);
    }
    return row;
}

void DbQuery::finish()
{
    m_query->finish();
}

bool DbQuery::next()
{
    if (m_failed)
        return false;
    if (m_query->next())
        return true;
    // False at the last row and on an error alike: the error is the Db's before the loop ends.
    if (m_query->lastError().isValid()) {
        m_failed = true;
        m_db->failStep(*m_query);
    }
    return false;
}

bool Db::exec(DbQuery& query, const QString& sql, const QVariantList& values)
{
    return prepare(query, sql) && execPrepared(query, values);
}

bool Db::prepare(DbQuery& dbQuery, const QString& sql)
{
    dbQuery.m_failed = true;
    if (!m_open)
        return failNotOpen();
    if (metDamage())
        return failDamaged(m_damageWords);
    QSqlQuery& query = *dbQuery.m_query;
    QSqlError error;
    const bool prepared = attempt(
        [&](QSqlError& e) {
            if (query.prepare(sql))
                return true;
            e = query.lastError();
            return false;
        },
        error);
    if (!prepared)
        return fail(StringTableMessage(30394, {sql}), error);
    dbQuery.m_failed = false;
    return true;
}

bool Db::execPrepared(DbQuery& dbQuery, const QVariantList& values)
{
    dbQuery.m_failed = true;
    if (metDamage())
        return failDamaged(m_damageWords);
    QSqlQuery& query = *dbQuery.m_query;
    // Only the statement is logged on failure, never its values (they may hold personal data).
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), Bindable(values.at(i)));
    QSqlError error;
    const auto step = [&query](QSqlError& e) {
        if (query.exec())
            return true;
        e = query.lastError();
        return false;
    };
    bool ran = attempt(step, error);
    // A write on a connection opened before the file's check passed: made once the check has.
    if (!ran && m_unchecked && PrimaryCode(error) == kSqliteReadOnly) {
        if (!awaitCheck())
            return false;
        ran = attempt(step, error);
    }
    if (!ran)
        return fail(StringTableMessage(30395, {query.lastQuery()}), error);
    dbQuery.m_failed = false;
    m_lastError.clear();
    m_lastEngineText.clear();
    m_lastErrorKind = ErrorKind::None;
    return true;
}

bool Db::attempt(const std::function<bool(QSqlError&)>& step, QSqlError& error)
{
    // Inside a transaction this connection holds the write lock already; a lock lost there ends it.
    return m_inTransaction ? step(error) : retryWhileBusy(step, error);
}

bool Db::exec(const QString& sql, const QVariantList& values)
{
    DbQuery q = newQuery();
    return exec(q, sql, values);
}

QVariant Db::scalar(const QString& sql, const QVariantList& values, bool* ok)
{
    DbQuery q = newQuery();
    const bool ran = exec(q, sql, values);
    const QVariant value = ran && q.next() ? q.value(0) : QVariant();
    if (ok)
        *ok = ran && !q.failed();
    return value;
}

bool Db::transactionStatement(const char* sql, int failureText, bool retry)
{
    QSqlError error;
    const auto step = [this, sql](QSqlError& e) {
        QSqlQuery q(*m_db);
        const bool ok = q.exec(QString::fromLatin1(sql));
        e = q.lastError();
        return ok;
    };
    if (!(retry ? retryWhileBusy(step, error) : step(error)))
        return fail(StringTableMessage(failureText), error);
    m_lastError.clear();
    m_lastEngineText.clear();
    m_lastErrorKind = ErrorKind::None;
    return true;
}

bool Db::beginTransaction()
{
    if (!m_open)
        return failNotOpen();
    if (m_busy)
        return failBusy();
    // Nothing is written to a damaged file: its transactions fail before they begin.
    if (!m_damageWords.isNull())
        return failDamaged(m_damageWords);
    // Nor to a file before its whole-file check passed.
    if (!awaitCheck())
        return false;
    // The write lock is taken here, where waiting for it is safe: a transaction that read first and
    // asked for the lock later could only be refused at once.
    if (!transactionStatement("BEGIN IMMEDIATE", 30396, true))
        return false;
    m_inTransaction = true;
    return true;
}

bool Db::commit()
{
    if (metDamage())
        return failDamaged(m_damageWords);
    // A commit waits for other programs' readers to finish; refused, the transaction stays open for the
    // rollback of its guard.
    if (!transactionStatement("COMMIT", 30397, true))
        return false;
    m_inTransaction = false;
    return true;
}

bool Db::rollback()
{
    m_inTransaction = false;
    return transactionStatement("ROLLBACK", 30398, false);
}

std::optional<bool> Db::quickCheck(QString* findings)
{
    if (!m_open) {
        failNotOpen();
        return std::nullopt;
    }
    if (metDamage()) {
        failDamaged(m_damageWords);
        if (findings)
            *findings = m_damageWords;
        return false;
    }
    // Another program's lock may meet any row of the check, not only its first: the whole check is
    // waited for and run again, so that a lock given up meanwhile is neither "in use" nor damage.
    const QString sql = QStringLiteral("PRAGMA quick_check(20)");
    QStringList found;
    QSqlError error;
    const bool ran = attempt(
        [&](QSqlError& e) {
            found.clear();
            QSqlQuery q(*m_db);
            q.setForwardOnly(true);
            if (!q.exec(sql)) {
                e = q.lastError();
                return false;
            }
            while (q.next())
                found << q.value(0).toString().simplified(); // SQLite breaks its findings into lines
            e = q.lastError();
            return !e.isValid();
        },
        error);
    if (!ran) {
        fail(StringTableMessage(30395, {sql}), error);
        if (m_lastErrorKind != ErrorKind::Damaged)
            return std::nullopt;
        // SQLite's own words: the caller says once that the file is damaged.
        if (findings)
            *findings = m_lastEngineText;
        return false;
    }
    if (found == QStringList{QStringLiteral("ok")})
        return true;
    refuseForDamage(found.join(QStringLiteral("; ")));
    if (findings)
        *findings = found.join(QStringLiteral("; "));
    return false;
}

namespace {

// The check on its thread: a connection of its own that never creates the file and writes nothing (a
// journal left by the run that did not end is rolled back, as by any first read), SQLite's own wait for
// another program's lock, as long as ours. The outcome and SQLite's words.
void RunQuickCheck(const QString& path, DbFileCheck::State& outcome, QString& words)
{
    const QString name = NextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Db::kBusyWaitMs));
        QSqlError error;
        QStringList found;
        if (db.open()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("PRAGMA query_only = ON")) && q.exec(QStringLiteral("PRAGMA quick_check(20)"))) {
                while (q.next())
                    found << q.value(0).toString().simplified(); // SQLite breaks its findings into lines
            }
            error = q.lastError();
        } else {
            error = db.lastError();
        }
        if (!error.isValid() && found == QStringList{QStringLiteral("ok")}) {
            outcome = DbFileCheck::State::Passed;
        } else if (!error.isValid() || IsDamage(error)) {
            outcome = DbFileCheck::State::Damaged;
            words = error.isValid() ? error.text() : found.join(QStringLiteral("; "));
        } else {
            // Another program's lock held all along among them: SQLite's words say which.
            outcome = DbFileCheck::State::Unchecked;
            words = error.text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

DbFileCheck::DbFileCheck(const QString& path) : m_path(path), m_receiver(std::make_unique<QObject>())
{
    Checks().insert(FileKey(path), this);
}

DbFileCheck::~DbFileCheck()
{
    // SQLite cannot be stopped halfway from here: a check still running is waited for.
    if (m_thread.joinable())
        m_thread.join();
    const QString key = FileKey(m_path);
    if (CheckOf(key) == this)
        Checks().remove(key);
    // Its report, if not yet taken, goes with it.
    m_receiver.reset();
}

void DbFileCheck::Start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Running;
    m_size = QFileInfo(m_path).size();
    QObject* receiver = m_receiver.get();
    m_thread = std::thread([this, receiver, path = m_path] {
        m_threadId = static_cast<int>(::gettid());
        m_readBefore = ThreadReadBytes(m_threadId).value_or(-1);
        RunQuickCheck(path, m_outcome, m_words);
        QMetaObject::invokeMethod(receiver, [this] { Finish(); }, Qt::QueuedConnection);
    });
}

void DbFileCheck::Finish()
{
    m_thread.join();
    m_threadId = 0;
    const QString key = FileKey(m_path);
    m_state = m_outcome;
    if (m_state == State::Damaged) {
        m_findings = Found(m_words);
        RecordDamage(m_path, m_words);
    } else {
        // Unchecked, the file stays in the book: it is written no more in this run.
        m_findings = m_words;
    }
    if (m_state != State::Unchecked && CheckOf(key) == this)
        Checks().remove(key);
    if (m_ended)
        m_ended();
}

std::optional<double> DbFileCheck::Progress() const
{
    const int threadId = m_threadId;
    const qint64 before = m_readBefore;
    if (m_state != State::Running || threadId <= 0 || before < 0 || m_size <= 0)
        return std::nullopt;
    const std::optional<qint64> now = ThreadReadBytes(threadId);
    if (!now)
        return std::nullopt;
    return std::clamp(double(*now - before) / double(m_size), 0.0, 1.0);
}

bool Db::hasTable(const QString& table)
{
    bool ok = false;
    const QVariant n = scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                             "AND name = ? COLLATE NOCASE"),
                              {table}, &ok);
    return ok && n.toInt() > 0;
}

bool Db::hasColumn(const QString& table, const QString& column)
{
    bool ok = false;
    const QVariant n = scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) "
                                             "WHERE name = ? COLLATE NOCASE"),
                              {table, column}, &ok);
    return ok && n.toInt() > 0;
}

QString StoredBytes(const QString& column)
{
    return QStringLiteral("CAST(%1 AS BLOB)").arg(column);
}

QString StoredText(const QVariant& stored)
{
    if (stored.isNull())
        return QString();
    if (stored.typeId() != QMetaType::QByteArray)
        return stored.toString();
    // Stateless: every value stands alone; a leading byte-order mark is a character of the value.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(stored.toByteArray());
    // Empty bytes are an empty text, not a Null.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

} // namespace platform
