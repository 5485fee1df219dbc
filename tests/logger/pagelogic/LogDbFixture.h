// A log database and data folder in a temporary folder, filled row by row by the test.
#pragma once

#include "logger/core/CreateDatabase.h"
#include "logger/logs/DumpHeader.h"
#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtEndian>

#include <array>
#include <cstring>
#include <map>

struct LogDbFixture
{
    QTemporaryDir dir;
    QString DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
    QString DataFolder = dir.filePath(QStringLiteral("Data"));
    bool ok = false;

    LogDbFixture()
    {
        QString error;
        ok = QDir().mkpath(DataFolder) && modMain::CreateDatabase(DatabasePath, &error) &&
             modMain::UpgradeDatabase(DatabasePath, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
    }

    // Inserts one row; returns its SeqNo (the given one, or the next free one).
    qint64 Add(const QString& table, QVariantMap columns) const
    {
        platform::Db db(DatabasePath);
        if (!columns.contains(QStringLiteral("SeqNo")))
            columns[QStringLiteral("SeqNo")] =
                db.scalar(QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1").arg(table)).toLongLong();
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
        if (!db.exec(sql, values))
            qWarning("%s", qPrintable(db.lastError()));
        return columns.value(QStringLiteral("SeqNo")).toLongLong();
    }

    // A trend file of `records` 24-byte records for a log of that folder and name, with gas values
    // (stored form: 0 nothing, -100 a measured 0) at the given records; `extra` bytes follow the records.
    QString WriteTrendFile(const QString& folderId, const QString& names, int records,
                           const std::map<int, std::array<float, 4>>& values, int extra = 0) const
    {
        QByteArray bytes(records * 24 + extra, '\0');
        for (const auto& [record, gases] : values) {
            for (int g = 0; g < 4; ++g) {
                const qsizetype at = qsizetype(record - 1) * 24 + 8 + g * 4;
                if (at + 4 > bytes.size())
                    continue;
                quint32 raw = 0;
                std::memcpy(&raw, &gases[size_t(g)], 4);
                qToLittleEndian(raw, bytes.data() + at);
            }
        }
        DumpHeader::MakeTrendFolder(DataFolder, folderId);
        const QString path = DumpHeader::TrendFilePath(DataFolder, folderId, names);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
};
