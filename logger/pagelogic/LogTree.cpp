// The data tree built in memory from the distinct grouping values of Log_Head, its node conditions and
// the log rows of a type folder.
#include "logger/pagelogic/LogTree.h"

#include "logger/core/modMain.h"
#include "logger/pagelogic/LogTypeLetter.h"
#include "platform/Db.h"


#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace LogTree {

namespace {

// A grouping level: its letter, Log_Head column and the dash rule of a blank value.
struct Level
{
    QChar letter;
    const char* column;
    qint32 blankKind;
};

constexpr Level kSerialLevel{LogTypeLetter::kSerial, "SerialNo", modMain::kSerialNo};
constexpr Level kStationLevel{LogTypeLetter::kStation, "StationID", modMain::kStationId};
constexpr Level kUserLevel{LogTypeLetter::kUser, "UserID", modMain::kUserId};
constexpr Level kMonthLevel{LogTypeLetter::kMonth, "FolderID", 4}; // a blank month shows as "*"

// Column of a level in Prepared.
int SlotOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'S':
        return 0;
    case u'T':
        return 1;
    case u'U':
        return 2;
    default:
        return 3;
    }
}

// A group with its four grouping values as texts, converted once.
struct Prepared
{
    const HeadGroup* group;
    std::array<QString, 4> text;
    std::array<bool, 4> null;
};

// A stored value: Null first, then by its text; "AB" and "AB " stay apart, and so do two values shown as
// one text (U+FFFE and U+FFFF both as U+FFFD) by their stored bytes.
using StoredKey = std::tuple<bool, QString, QByteArray>; // (not Null, text, bytes of a value found by them)

// A group's value of a level's slot.
const QVariant& ValueOf(const HeadGroup& g, int slot)
{
    const QVariant* values[] = {&g.SerialNo, &g.StationID, &g.UserID, &g.FolderID};
    return *values[slot];
}

// The stored bytes of a value found by them; empty for a value found by itself.
QByteArray BytesOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QString PathOf(const QString& key)
{
    return modMain::DropLastTwo(key);
}

class Builder
{
public:
    Builder(Model& model, std::vector<Level> levels, bool modelSwitch)
        : m_model(model), m_levels(std::move(levels)), m_modelSwitch(modelSwitch)
    {
        for (const LogTypeLetter::Kind& kind : LogTypeLetter::Kinds())
            m_kindTexts.push_back(modMain::GetMessage(kind.FolderText));
    }

    void Add(int parent, const QString& path, size_t depth, const std::vector<const Prepared*>& groups)
    {
        if (depth == m_levels.size()) {
            AddTypeFolders(parent, path, groups);
            return;
        }
        const Level& level = m_levels[depth];
        const int slot = SlotOf(level.letter);
        std::map<StoredKey, std::vector<const Prepared*>> byValue;
        for (const Prepared* g : groups) {
            byValue[{!g->null[size_t(slot)], g->text[size_t(slot)], BytesOf(ValueOf(*g->group, slot))}].push_back(
                g);
        }
        // Siblings ascending by the text they show; equal texts by their stored value.
        struct Child
        {
            QString text;
            QVariant value;
            const std::vector<const Prepared*>* groups;
        };
        std::vector<Child> children;
        children.reserve(byValue.size());
        for (const auto& [value, members] : byValue) {
            const auto& [stored, text, bytes] = value;
            children.push_back({modMain::BlankToDashes(text, level.blankKind),
                                !bytes.isEmpty() ? QVariant(bytes)
                                : stored         ? QVariant(text)
                                                 : QVariant(QMetaType::fromType<QString>()),
                                &members});
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.text < b.text; });
        const QString column = QString::fromLatin1(level.column);
        for (const Child& c : children) {
            const QString childPath = path.isEmpty() ? c.text : path + kPathSeparator + c.text;
            const int node = m_model.Add(parent, childPath, c.text, level.letter, column, c.value);
            Add(node, PathOf(m_model.Nodes()[size_t(node)].Key), depth + 1, *c.groups);
        }
    }

private:
    void AddTypeFolders(int month, const QString& path, const std::vector<const Prepared*>& groups)
    {
        const std::span<const LogTypeLetter::Kind> kinds = LogTypeLetter::Kinds();
        for (size_t k = 0; k < kinds.size(); ++k) {
            const LogTypeLetter::Kind& kind = kinds[k];
            if (kind.LogType == 7 && !m_modelSwitch)
                continue;
            const bool held = std::any_of(groups.begin(), groups.end(),
                                          [&](const Prepared* g) { return g->group->Types == kind.LogType; });
            if (held)
                m_model.Add(month, path, m_kindTexts[k], kind.FolderLetter, QStringLiteral("Types"), kind.LogType);
        }
    }

    Model& m_model;
    std::vector<Level> m_levels;
    bool m_modelSwitch;
    std::vector<QString> m_kindTexts; // folder texts in the order of the kinds
};

} // namespace

Model::Model(const QString& rootText)
{
    Node root;
    root.Key = kRootKey;
    root.Text = rootText;
    root.Letter = LogTypeLetter::kRoot;
    m_nodes.push_back(root);
    m_byKey.insert(root.Key, 0);
}

const Node* Model::Find(const QString& key) const
{
    const auto it = m_byKey.constFind(key);
    return it == m_byKey.cend() ? nullptr : &m_nodes[size_t(*it)];
}

const Node* Model::ParentOf(const Node& node) const
{
    return node.Parent < 0 ? nullptr : &m_nodes[size_t(node.Parent)];
}

int Model::Add(int parent, const QString& path, const QString& text, QChar letter, const QString& column,
               const QVariant& value)
{
    const QString tail = QStringLiteral(" ") + letter;
    QString key = path + tail;
    // Two stored values can show the same text (a Null and a blank both as dashes): the later key gets a
    // suffix, so every node stays reachable by its own key.
    for (int n = 2; m_byKey.contains(key); ++n)
        key = path + QChar(0x1E) + QString::number(n) + tail;
    Node node;
    node.Key = key;
    node.Text = text;
    node.Letter = letter;
    node.Column = column;
    node.Value = value;
    node.Parent = parent;
    const int index = int(m_nodes.size());
    m_nodes.push_back(std::move(node));
    m_nodes[size_t(parent)].Children.push_back(index);
    m_byKey.insert(key, index);
    return index;
}

void Model::Reserve(size_t nodes)
{
    m_nodes.reserve(nodes);
    m_byKey.reserve(qsizetype(nodes));
}

Model BuildModel(const std::vector<HeadGroup>& groups, const Boxes& boxes, bool modelSwitch, const QString& rootText)
{
    Model model(rootText);
    // About one month folder and one type folder per group, and a few folders above them.
    model.Reserve(2 * groups.size() + 16);
    std::vector<Level> levels;
    if (boxes[0])
        levels.push_back(kSerialLevel);
    if (boxes[1])
        levels.push_back(kStationLevel);
    if (boxes[2])
        levels.push_back(kUserLevel);
    levels.push_back(kMonthLevel);
    std::vector<Prepared> prepared;
    prepared.reserve(groups.size());
    for (const HeadGroup& g : groups) {
        Prepared p{&g, {}, {}};
        for (size_t i = 0; i < 4; ++i) {
            const QVariant& value = ValueOf(g, int(i));
            p.null[i] = value.isNull();
            // Stored bytes show as they decode, a broken one as U+FFFD.
            p.text[i] = p.null[i]                                     ? QString()
                        : value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                    : value.toString();
        }
        prepared.push_back(std::move(p));
    }
    std::vector<const Prepared*> all;
    all.reserve(prepared.size());
    for (const Prepared& p : prepared)
        all.push_back(&p);
    Builder(model, std::move(levels), modelSwitch).Add(0, QString(), 0, all);
    return model;
}

namespace {

// Whether the text of stored bytes, given back in a condition, finds exactly those bytes and is what the
// database reads them back as: not when it holds U+FFFD (what is no UTF-8 reads so, and U+FFFD itself),
// U+FFFE or U+FFFF (which the database reads back as U+FFFD), nor when it starts with U+FEFF (which the
// database drops from a value it is given).
bool StandsForItsBytes(const QString& text)
{
    return !text.startsWith(QChar(0xFEFF))
           && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0xFFFD; });
}

// The groups, each value read by its stored bytes: its text where that stands for them, else the bytes.
// The driver's own reading of a text would take some bytes that are no UTF-8 for another, proper value.
bool ReadGroups(platform::Db& db, std::vector<HeadGroup>& groups, QString* error)
{
    groups.clear();
    platform::DbQuery q = db.newQuery();
    QStringList columns;
    for (const char* column : {"SerialNo", "StationID", "UserID", "FolderID"})
        columns << platform::StoredBytes(QLatin1String(column));
    if (!db.exec(q,
                 QStringLiteral("SELECT DISTINCT %1, Types FROM Log_Head").arg(columns.join(QStringLiteral(", "))))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    while (q.next()) {
        HeadGroup g;
        QVariant* values[] = {&g.SerialNo, &g.StationID, &g.UserID, &g.FolderID};
        for (int i = 0; i < 4; ++i) {
            const QVariant stored = q.value(i);
            // A Null stays a null text.
            if (stored.isNull()) {
                *values[i] = QVariant(QMetaType::fromType<QString>());
                continue;
            }
            const QString text = platform::StoredText(stored);
            *values[i] = StandsForItsBytes(text) ? QVariant(text) : QVariant(stored.toByteArray());
        }
        g.Types = q.value(4).toInt();
        groups.push_back(std::move(g));
    }
    if (q.failed()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

bool ReadModel(platform::Db& db, const Boxes& boxes, bool modelSwitch, const QString& rootText, Model& model,
               QString* error)
{
    std::vector<HeadGroup> groups;
    if (!ReadGroups(db, groups, error))
        return false;
    model = BuildModel(groups, boxes, modelSwitch, rootText);
    return true;
}

NodeFilter GetNodeWhere(const Model& model, const QString& key)
{
    NodeFilter filter;
    const Node* node = model.Find(key);
    if (!node || node->Parent < 0)
        return filter;
    QStringList terms;
    for (; node && node->Parent >= 0; node = model.ParentOf(*node)) {
        // Types is a number; the folder columns compare with the stored value itself, a Null included, or
        // with its stored bytes where its text would find no row.
        if (node->Column == QStringLiteral("Types"))
            terms << QStringLiteral("Types = ?");
        else if (node->Value.typeId() == QMetaType::QByteArray)
            terms << QStringLiteral("CAST(%1 AS BLOB) = ?").arg(node->Column);
        else
            terms << node->Column + QStringLiteral(" IS ?");
        filter.values << node->Value;
    }
    filter.sql = terms.join(QStringLiteral(" AND "));
    filter.found = true;
    return filter;
}

bool ReadLogs(platform::Db& db, const NodeFilter& filter, QChar folderLetter, std::vector<LogRow>& rows,
              QString* error)
{
    rows.clear();
    if (!filter.found)
        return true;
    platform::DbQuery q = db.newQuery();
    const QString sql = QStringLiteral("SELECT SeqNo, Types, Names, SerialNo, StationID, UserID, Dates, Sampling "
                                       "FROM Log_Head WHERE %1 ORDER BY SeqNo")
                            .arg(filter.sql);
    if (!db.exec(q, sql, filter.values)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const bool alarmFolder = folderLetter == u'A';
    while (q.next()) {
        LogRow r;
        r.Sampling = q.value(7).toInt();
        if (alarmFolder && r.Sampling == 2)
            continue;
        r.SeqNo = q.value(0).toLongLong();
        r.Types = q.value(1).toInt();
        r.Names = q.value(2).toString().trimmed();
        r.SerialNo = q.value(3).toString();
        r.StationID = q.value(4).toString();
        r.UserID = q.value(5).toString();
        bool ok = false;
        const OleDate date = OleDate::fromIsoText(q.value(6).toString(), &ok);
        r.Dates = ok ? date : OleDate::noDate();
        rows.push_back(std::move(r));
    }
    if (q.failed()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace LogTree
