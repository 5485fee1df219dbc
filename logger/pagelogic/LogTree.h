// The data page's tree of stored logs, built without a window: folders by serial number, station, user
// and month, the type folders of each month, the condition that selects a node's Log_Head rows, and the
// logs a type folder lists.
#pragma once

#include "instrument/OleDate.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <vector>

namespace platform {
class Db;
}

namespace LogTree {

// The key of the root, and what joins the values of a path inside a key.
inline const QString kRootKey = QStringLiteral("0 #");
constexpr QChar kPathSeparator = QChar(0x1F);

struct Node
{
    QString Key;
    QString Text;
    QChar Letter;
    // Grouping folder: the Log_Head column and the stored value it was made from (a Null stays a null
    // QVariant, a padded text keeps its blanks, a text found by its stored bytes is those bytes, a
    // QByteArray). Type folder: "Types" and its LogType. Root: empty.
    QString Column;
    QVariant Value;
    int Parent = -1; // index in Model::Nodes(); -1 for the root
    std::vector<int> Children;
};

// The whole tree; nodes in the order they are added (root first, then depth-first).
class Model
{
public:
    explicit Model(const QString& rootText = {});
    const std::vector<Node>& Nodes() const { return m_nodes; }
    const Node& Root() const { return m_nodes.front(); }
    // nullptr when no node has the key.
    const Node* Find(const QString& key) const;
    const Node* ParentOf(const Node& node) const;
    // Adds a child of parent; the key is made unique among all keys (a clash gets a suffix).
    int Add(int parent, const QString& path, const QString& text, QChar letter, const QString& column,
            const QVariant& value);
    void Reserve(size_t nodes);

private:
    std::vector<Node> m_nodes;
    QHash<QString, int> m_byKey;
};

// The grouping values of stored logs, one entry per distinct combination, each read by its stored bytes.
// A value whose text, given back to the database, would not find exactly its rows is its stored bytes (a
// QByteArray): bytes that are no UTF-8 (which the database may read as another, proper value), a character
// the database reads back as another (U+FFFE, U+FFFF: as U+FFFD), or a leading U+FEFF, which the database
// drops from a value it is given.
struct HeadGroup
{
    QVariant SerialNo;
    QVariant StationID;
    QVariant UserID;
    QVariant FolderID;
    qint32 Types = 0;
};

// Grouping boxes: serial number, station ID, user ID.
using Boxes = std::array<bool, 3>;

// The tree of the groups: the checked identity levels in the order serial, station, user, then months,
// then one type folder per kind the month holds (power events only with modelSwitch). Siblings sorted
// ascending by their text.
Model BuildModel(const std::vector<HeadGroup>& groups, const Boxes& boxes, bool modelSwitch, const QString& rootText);

// Reads the groups with one SELECT DISTINCT of the stored bytes and builds the tree. False, with the
// reason, when the database could not be read.
bool ReadModel(platform::Db& db, const Boxes& boxes, bool modelSwitch, const QString& rootText, Model& model,
               QString* error);

// The condition that selects the Log_Head rows below a node: one term per folder from the node up to the
// level below the root ("Types = ?", "FolderID IS ?", "SerialNo IS ?" ..., "CAST(FolderID AS BLOB) = ?"
// for a value found by its stored bytes), joined with AND, with the stored values bound. Not found for the
// root and for a key no node has.
struct NodeFilter
{
    QString sql;
    QVariantList values;
    bool found = false;
};
NodeFilter GetNodeWhere(const Model& model, const QString& key);

// One stored log of a type folder.
struct LogRow
{
    qint64 SeqNo = 0;
    qint32 Types = 0;
    QString Names; // trimmed
    QString SerialNo;
    QString StationID;
    QString UserID;
    OleDate Dates;
    qint32 Sampling = 0;
};

// The logs under a type folder, by SeqNo; alarm trends of Sampling 2 are left out. Nothing for a filter
// that was not found. False, with the reason, when the database could not be read.
bool ReadLogs(platform::Db& db, const NodeFilter& filter, QChar folderLetter, std::vector<LogRow>& rows,
              QString* error);

} // namespace LogTree
