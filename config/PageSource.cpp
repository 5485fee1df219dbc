// Where the settings page's values came from, and what Update lays over a fresh read.
#include "config/PageSource.h"

#include <algorithm>

namespace config {

namespace {

void Add(std::vector<SettingItem>& items, SettingItem item)
{
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

bool Holds(const std::vector<SettingItem>& items, SettingItem item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

void PageSource::Read(const clsInstrument& page)
{
    m_readIn = m_connection;
    m_master.clear();
    m_edited.clear();
    m_filled = page;
}

void PageSource::Imported(const clsInstrument& before, const clsInstrument& page, std::vector<SettingItem> held)
{
    // What the user changed on a page worth keeping stays the user's, unless the file sets it.
    if (HasSettings())
        NoteEdits(before);
    std::erase_if(m_edited, [&held](SettingItem item) { return Holds(held, item); });
    m_master = std::move(held);
    m_filled = page;
}

void PageSource::Cleared()
{
    m_readIn.reset();
    m_master.clear();
    m_edited.clear();
}

void PageSource::NoteEdits(const clsInstrument& page)
{
    for (const SettingItem item : SettingItems::All()) {
        if (!SettingItems::Same(item, page, m_filled))
            Add(m_edited, item);
    }
}

bool PageSource::Carries(SettingItem item) const
{
    return Holds(m_master, item) || Holds(m_edited, item);
}

void PageSource::LayOver(clsInstrument& fresh, const clsInstrument& page)
{
    NoteEdits(page);
    for (const SettingItem item : SettingItems::All()) {
        if (Carries(item))
            SettingItems::Copy(item, fresh, page);
    }
}

void PageSource::Merged(const clsInstrument& page)
{
    m_readIn = m_connection;
    m_filled = page;
}

} // namespace config
