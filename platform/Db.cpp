// SQLite connection per operation, bound statements and probes.
#include "platform/Db.h"

#include "platform/StringTable.h"

#include <QFileInfo>
#include <QSqlError>
#include <QtDebug>

#include <atomic>
#include <charconv>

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

} // namespace

Db::Db(const QString& path, OpenMode mode) : m_path(path), m_connectionName(NextConnectionName())
{
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile()) {
        fail(StringTableMessage(30390, {path}), QString());
        return;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        fail(StringTableMessage(30391, {path}), m_db.lastError().text());
        return;
    }
    // A commit is on disk when it returns, and the file alone is the whole database between operations:
    // a rollback journal deleted at each commit (no write-ahead log beside the file to lose or leave
    // behind) and a full flush at every commit.
    QSqlQuery pragma(m_db);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) ||
        !pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        fail(StringTableMessage(30392, {path}), pragma.lastError().text());
        pragma = QSqlQuery();
        m_db.close();
        return;
    }
    pragma = QSqlQuery();
    m_open = true;
}

Db::~Db()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool Db::fail(const QString& what, const QString& detail)
{
    m_lastError = detail.isEmpty() ? what : what + QLatin1Char(' ') + detail;
    qWarning().noquote() << m_lastError;
    return false;
}

QSqlQuery Db::newQuery() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    return q;
}

bool Db::exec(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!m_open)
        return fail(StringTableMessage(30393, {m_path}), QString());
    // Only the statement is logged on failure, never its values (they may hold personal data).
    if (!query.prepare(sql))
        return fail(StringTableMessage(30394, {sql}), query.lastError().text());
    for (const QVariant& v : values)
        query.addBindValue(Bindable(v));
    if (!query.exec())
        return fail(StringTableMessage(30395, {sql}), query.lastError().text());
    m_lastError.clear();
    return true;
}

bool Db::prepare(QSqlQuery& query, const QString& sql)
{
    if (!m_open)
        return fail(StringTableMessage(30393, {m_path}), QString());
    if (!query.prepare(sql))
        return fail(StringTableMessage(30394, {sql}), query.lastError().text());
    return true;
}

bool Db::execPrepared(QSqlQuery& query, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), Bindable(values.at(i)));
    if (!query.exec())
        return fail(StringTableMessage(30395, {query.lastQuery()}), query.lastError().text());
    m_lastError.clear();
    return true;
}

bool Db::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = newQuery();
    return exec(q, sql, values);
}

QVariant Db::scalar(const QString& sql, const QVariantList& values, bool* ok)
{
    QSqlQuery q = newQuery();
    const bool ran = exec(q, sql, values);
    if (ok)
        *ok = ran;
    if (ran && q.next())
        return q.value(0);
    return QVariant();
}

bool Db::beginTransaction()
{
    if (!m_open)
        return fail(StringTableMessage(30393, {m_path}), QString());
    if (!m_db.transaction())
        return fail(StringTableMessage(30396), m_db.lastError().text());
    return true;
}

bool Db::commit()
{
    if (!m_db.commit())
        return fail(StringTableMessage(30397), m_db.lastError().text());
    return true;
}

bool Db::rollback()
{
    if (!m_db.rollback())
        return fail(StringTableMessage(30398), m_db.lastError().text());
    return true;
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

} // namespace platform
