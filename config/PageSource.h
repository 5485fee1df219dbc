// Where the settings page's values came from, so that Update writes to a detector only what that detector
// gave in the present connection, what a loaded master file holds, or what the user entered.
#pragma once

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace config {

class PageSource
{
public:
    // The link connected to a detector, or lost it: the next detector may be another one.
    void ConnectionChanged() { ++m_connection; }
    // The page was filled by a whole read of the connected detector.
    void Read(const clsInstrument& page);
    // A master file was laid over the page (before: the page as it was); held are the items the file set.
    void Imported(const clsInstrument& before, const clsInstrument& page, std::vector<SettingItem> held);
    // The page holds nothing to write (the blank page, a read that failed half-way).
    void Cleared();

    // Update may start: the page came from a read or a master file.
    bool HasSettings() const { return m_readIn.has_value() || !m_master.empty(); }
    // Every value on the page that the user and the master file did not set came from the detector that
    // is connected now, in this connection.
    bool ReadInThisConnection() const { return m_readIn == m_connection; }
    bool MasterImported() const { return !m_master.empty(); }

    // Lays over a fresh read of the connected detector what the page holds beyond a read: the master
    // file's items and every item the user changed. Nothing else of the page, so another detector's
    // identity never reaches this one. Merged then takes the page that results as read in this connection.
    void LayOver(clsInstrument& fresh, const clsInstrument& page);
    // The user set the item (or the master file did) since the page was read.
    bool Carries(SettingItem item) const;
    void Merged(const clsInstrument& page);

private:
    void NoteEdits(const clsInstrument& page);

    quint64 m_connection = 0;
    std::optional<quint64> m_readIn; // the connection of the read the page rests on
    std::vector<SettingItem> m_master; // the items the loaded master file set
    std::vector<SettingItem> m_edited; // the items the user changed since a read
    clsInstrument m_filled{clsInstrument::Variant::Config}; // the page as it was last filled
};

} // namespace config
