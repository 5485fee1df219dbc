// Numbered inserts into a detail table, with the optional test for a row already stored.
#include "logger/logs/DetailRows.h"

#include "logger/logs/LogHeadRow.h"
#include "platform/Db.h"

namespace {

// Stores rows under one header, numbering them from a counter that Start reads once and Add
// advances, so Start must succeed before the first row. AddNew first counts rows with the same
// RelNo and keys and hands over to Add only when there are none. Both statements are prepared on
// first use and then reused.
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

DetailRows::DetailRows(platform::Db& db, const QString& table, qint64 relNo, const QStringList& columns,
                       const QStringList& keyColumns)
    : m_db(db), m_table(table), m_relNo(relNo), m_columns(columns), m_keyColumns(keyColumns)
{
}

bool DetailRows::Start(QString* error)
{
    m_next = LogHeadRow::NextSeqNo(m_db, m_table, error);
    return m_next >= 0;
}

bool DetailRows::Add(const QVariantList& values, QString* error)
{
    if (!m_insert) {
        QStringList marks;
        // One mark per column plus SeqNo and RelNo: three columns give five marks, and values must
        // match the columns in number and order.
        marks.fill(QStringLiteral("?"), m_columns.size() + 2);
        platform::DbQuery insert = m_db.newQuery();
        if (!m_db.prepare(insert, QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, %2) VALUES (%3)")
                                      .arg(m_table, m_columns.join(QStringLiteral(", ")),
                                           marks.join(QStringLiteral(", ")))))
            return failWith(error, m_db.lastError());
        m_insert = std::move(insert);
    }
    if (!m_db.execPrepared(*m_insert, QVariantList{m_next, m_relNo} + values))
        return failWith(error, m_db.lastError());
    // Advances only after a successful insert, so a failed row uses up no number.
    ++m_next;
    return true;
}

bool DetailRows::AddNew(const QVariantList& keys, const QVariantList& values, QString* error)
{
    if (!m_exists) {
        QString where = QStringLiteral("RelNo = ?");
        for (const QString& c : m_keyColumns)
            where += QStringLiteral(" AND %1 = ?").arg(c);
        platform::DbQuery exists = m_db.newQuery();
        if (!m_db.prepare(exists, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_table, where)))
            return failWith(error, m_db.lastError());
        m_exists = std::move(exists);
    }
    if (!m_db.execPrepared(*m_exists, QVariantList{m_relNo} + keys) || !m_exists->next())
        return failWith(error, m_db.lastError());
    const bool stored = m_exists->value(0).toLongLong() > 0;
    // Ends the read before the insert and before the statement's next use.
    m_exists->finish();
    return stored || Add(values, error);
}
