// The keyed collection every log kind keeps its records in: add, look up, remove, enumerate, select.
#pragma once

#include "common/AppContext.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class clsInstrument;

namespace platform {
class DbRun;
}

// Records in the order they were added, positions from 1, each under a unique key; keys that differ only
// in letter case are the same key. The collection owns its records; pointers handed out stay valid until
// the record is removed or the collection is destroyed.
//
// Record: a LogRecord class constructible from an const AppContext&.
template <class Record>
class LogCollection
{
public:
    // What Clear does with a record whose Key has been emptied: trend intervals keep it, the others do not.
    enum class ClearRule
    {
        KeepUnkeyed,
        RemoveAll,
    };

    explicit LogCollection(const AppContext& ctx, ClearRule rule) : m_ctx(ctx), m_clearRule(rule) {}
    virtual ~LogCollection() = default;
    LogCollection(const LogCollection&) = delete;
    LogCollection& operator=(const LogCollection&) = delete;

    // A new record (cleared by its construction) under key with seqNo, Error False, Instruments as its
    // detector and StoreRun as its stores' run. Nothing (nullptr) when the key is taken; the collection is
    // then unchanged.
    Record* Add(const QString& key, qint64 seqNo)
    {
        if (indexOf(key) >= 0)
            return nullptr;
        auto record = std::make_unique<Record>(m_ctx);
        record->setKey(key);
        record->setSeqNo(seqNo);
        record->setError(false);
        if (m_Instruments)
            record->setInstrument(m_Instruments);
        record->setStoreRun(m_StoreRun);
        Record* r = record.get();
        m_entries.push_back(Entry{key, std::move(record)});
        return r;
    }

    // The record at position 1 to Count, or under key; nothing when there is none.
    Record* Item(int position) const
    {
        if (position < 1 || position > Count())
            return nullptr;
        return m_entries[static_cast<size_t>(position - 1)].record.get();
    }
    Record* Item(const QString& key) const
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : m_entries[static_cast<size_t>(i)].record.get();
    }

    // The readers' way to a record: the one under key, else a new one with SeqNo 0 whose detector is
    // Instruments (set or not).
    Record* ItemOrAdd(const QString& key)
    {
        if (Record* r = Item(key))
            return r;
        Record* r = Add(key, 0);
        r->setInstrument(m_Instruments);
        return r;
    }

    int Count() const { return static_cast<int>(m_entries.size()); }

    // False when there is no such record.
    bool Remove(int position)
    {
        if (position < 1 || position > Count())
            return false;
        m_entries.erase(m_entries.begin() + (position - 1));
        return true;
    }
    bool Remove(const QString& key)
    {
        const int i = indexOf(key);
        return i >= 0 && Remove(i + 1);
    }

    // The records in list order.
    QList<Record*> NewEnum() const
    {
        QList<Record*> out;
        out.reserve(Count());
        for (const Entry& e : m_entries)
            out.append(e.record.get());
        return out;
    }

    // Removes the records, from the last to the first; under KeepUnkeyed a record whose Key is empty stays.
    void Clear()
    {
        for (int i = Count() - 1; i >= 0; --i) {
            const Record& r = *m_entries[static_cast<size_t>(i)].record;
            if (m_clearRule == ClearRule::RemoveAll || !r.Key().isEmpty())
                m_entries.erase(m_entries.begin() + i);
        }
    }

    // The record under the stored selection key; nothing when none is selected or it is gone.
    Record* SelectedItem() const { return m_selectedKey.isEmpty() ? nullptr : Item(m_selectedKey); }
    void setSelectedItem(const Record* record) { m_selectedKey = record ? record->Key() : QString(); }

    clsInstrument* Instruments() const { return m_Instruments; }
    void setInstruments(clsInstrument* v) { m_Instruments = v; }
    // The run of the command that reads and stores the records (none: each store stands alone); records
    // added later are handed it.
    platform::DbRun* StoreRun() const { return m_StoreRun; }
    void setStoreRun(platform::DbRun* v) { m_StoreRun = v; }
    QString MessageString() const { return m_MessageString; }
    void setMessageString(const QString& v) { m_MessageString = v; }
    // The reply lines that failed the check pass, each after a CR LF.
    QString FailLine() const { return m_FailLine; }
    void setFailLine(const QString& v) { m_FailLine = v; }

    const AppContext& Context() const { return m_ctx; }

protected:
    void AppendFailLine(const QString& line) { m_FailLine += QLatin1String("\r\n") + line; }

private:
    struct Entry
    {
        QString key;
        std::unique_ptr<Record> record;
    };

    int indexOf(const QString& key) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }

    const AppContext& m_ctx;
    ClearRule m_clearRule;
    std::vector<Entry> m_entries;
    clsInstrument* m_Instruments = nullptr;
    platform::DbRun* m_StoreRun = nullptr;
    QString m_selectedKey;
    QString m_MessageString;
    QString m_FailLine;
};

// Key of a log in its collection: the log number of a reply line, or the image offset where its header
// was found, followed by " L".
inline QString LogKey(const QString& logNumber) { return logNumber + QLatin1String(" L"); }
inline QString LogKey(qint64 imageOffset) { return QString::number(imageOffset) + QLatin1String(" L"); }
