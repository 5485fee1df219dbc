// A fresh log database, data folder and program folder in a temporary folder, with a detector to store under.
#pragma once

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "logger/core/CreateDatabase.h"
#include "platform/Db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Gives a test its own data location: the constructor points a context at paths inside a temporary
// folder, makes the data folder and creates the database there. The outcome of that creation is
// left in ok, which a test should check before anything else. The query methods each open the
// database anew, while the file methods read from the same folder.
struct LogsFixture
{
    // Declared first and so destroyed last: the folder outlives the context and the instrument.
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx = std::make_unique<AppContext>();
    clsInstrument instrument;

    LogsFixture()
    {
        ctx->AppFolder = dir.path();
        ctx->DataLocation = dir.path();
        ctx->DataFolder = dir.filePath(QStringLiteral("Data"));
        ctx->DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
        ctx->DumpFilePath = dir.filePath(QStringLiteral("Nivora.DAT"));
        QDir().mkpath(ctx->DataFolder);
        ok = modMain::CreateDatabase(ctx->DatabasePath);
        instrument.setRomNumber(4321);
    }

    bool ok = false;

    // One column of every row of table, in SeqNo order, as text ("NULL" for a Null).
    QStringList Column(const QString& table, const QString& column, const QString& where = QString(),
                       const QVariantList& values = {}) const
    {
        platform::Db db(ctx->DatabasePath);
        platform::DbQuery q = db.newQuery();
        QStringList out;
        // The condition brings its own WHERE, as in "WHERE RelNo = ?", with its values bound
        // separately. The table needs a SeqNo column.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY SeqNo").arg(column, table, where);
        // A marker row keeps a failed query from looking like an empty table.
        if (!db.exec(q, sql, values))
            return {QStringLiteral("query failed")};
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        return out;
    }

    qint64 RowCount(const QString& table) const
    {
        platform::Db db(ctx->DatabasePath);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }

    // Every file below the data folder, relative to it, sorted.
    QStringList DataFiles() const
    {
        QStringList out;
        QDirIterator it(ctx->DataFolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(ctx->DataFolder).relativeFilePath(it.next());
        // QDirIterator promises no order, so sorting makes the list comparable.
        out.sort();
        return out;
    }

    QByteArray DataFile(const QString& relative) const
    {
        QFile f(QDir(ctx->DataFolder).filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    QString SerialLog() const
    {
        QFile f(dir.filePath(QStringLiteral("SerialLog.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
