// The leaves of a table's b-tree in an SQLite file, in key order, and one of them overwritten: damage that
// only a read reaching that leaf meets, after the rows before it.
#pragma once

#include "platform/Db.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace DamagedLeaf {

// The leaf pages (numbered from 1) of table, found from its root through one level of interior pages; empty
// when the file cannot be read or the tree is deeper.
inline QList<qint64> Leaves(const QString& database, const QString& table)
{
    qint64 root = 0;
    qint64 size = 0;
    {
        platform::Db db(database);
        root = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
        size = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(database);
    if (root < 2 || size <= 0 || !f.open(QIODevice::ReadOnly) || !f.seek((root - 1) * size))
        return {};
    const QByteArray page = f.read(size);
    const auto* bytes = reinterpret_cast<const uchar*>(page.constData());
    // Page header: type 0x0D a table leaf, 0x05 an interior table page; cell count at 3, right-most child
    // at 8, the cells' offsets from 12, each cell beginning with its left child.
    if (page.size() != size || bytes[0] == 0x0D)
        return {root};
    if (bytes[0] != 0x05)
        return {};
    QList<qint64> leaves;
    const int cells = qFromBigEndian<quint16>(bytes + 3);
    for (int c = 0; c < cells; ++c) {
        const int at = qFromBigEndian<quint16>(bytes + 12 + 2 * c);
        if (at + 4 > size)
            return {};
        leaves << qFromBigEndian<quint32>(bytes + at);
    }
    leaves << qFromBigEndian<quint32>(bytes + 8);
    return leaves;
}

// Overwrites the head of leaf `index` of table (0 the first; -1 the last). False when there is no such leaf.
inline bool Damage(const QString& database, const QString& table, int index)
{
    const QList<qint64> leaves = Leaves(database, table);
    const qsizetype i = index < 0 ? leaves.size() + index : index;
    if (i < 0 || i >= leaves.size())
        return false;
    qint64 size = 0;
    {
        platform::Db db(database);
        size = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(database);
    return f.open(QIODevice::ReadWrite) && f.seek((leaves[i] - 1) * size) &&
           f.write(QByteArray(32, '\x5A')) == 32;
}

} // namespace DamagedLeaf
