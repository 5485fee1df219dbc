// Which read a settings page rests on, and the cells Update lays over a fresh read.
#include "common/PageSource.h"

#include "common/SettingRules.h"

#include <algorithm>

namespace {

// The value a cell of the value belongs to: its own when its flag asks for the item's frame, else the
// first value of the item without such a flag.
int OwnerOf(const SettingItems::Entry& entry, int part)
{
    const auto parts = entry.Parts();
    // With three values of which only the middle one has a flag that asks, the owners are 0, 1 and
    // 0: the middle value stands alone and the third goes with the first.
    const auto owns = [](const SettingItems::Value& v) { return v.HasFlag() && v.Asks; };
    if (owns(parts[size_t(part)]))
        return part;
    for (int p = 0; p < int(parts.size()); ++p) {
        if (!owns(parts[size_t(p)]))
            return p;
    }
    return part;
}

// Visits the whole group behind a cell, so copying or comparing a cell takes along the values that
// have no cell of their own.
template <typename F> void ForEachValue(const SettingCell& cell, F&& f)
{
    const SettingItems::Entry& entry = SettingItems::Of(cell.Item);
    const auto parts = entry.Parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        if (OwnerOf(entry, p) == cell.Part)
            f(parts[size_t(p)]);
    }
}

void Add(std::vector<SettingCell>& cells, const SettingCell& cell)
{
    if (std::find(cells.begin(), cells.end(), cell) == cells.end())
        cells.push_back(cell);
}

bool Holds(const std::vector<SettingCell>& cells, SettingItem item)
{
    return std::any_of(cells.begin(), cells.end(), [item](const SettingCell& c) { return c.Item == item; });
}

} // namespace

std::span<const SettingCell> PageSource::Cells()
{
    // Built once, at the first call, and not changed after that, so the returned span stays valid.
    static const std::vector<SettingCell> cells = [] {
        std::vector<SettingCell> all;
        for (const SettingItem item : SettingItems::All()) {
            for (const SettingCell& cell : CellsOf(item))
                all.push_back(cell);
        }
        return all;
    }();
    return cells;
}

std::vector<SettingCell> PageSource::CellsOf(SettingItem item)
{
    std::vector<SettingCell> cells;
    const SettingItems::Entry& entry = SettingItems::Of(item);
    const auto parts = entry.Parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        // Only owners get a cell, which puts each value in exactly one cell. The owner alone
        // decides whether there is one cell per gas or a single one with gas 0.
        if (OwnerOf(entry, p) != p)
            continue;
        const int gases = parts[size_t(p)].PerGas() ? clsInstrument::kGasCount : 1;
        for (int g = 0; g < gases; ++g)
            cells.push_back({item, quint8(p), quint8(g)});
    }
    return cells;
}

void PageSource::CopyCell(const SettingCell& cell, clsInstrument& target, const clsInstrument& source)
{
    ForEachValue(cell, [&](const SettingItems::Value& v) { v.CopyAt(target, source, cell.Gas); });
}

bool PageSource::SameCell(const SettingCell& cell, const clsInstrument& a, const clsInstrument& b)
{
    bool same = true;
    ForEachValue(cell, [&](const SettingItems::Value& v) { same = same && v.SameAt(a, b, cell.Gas); });
    return same;
}

void PageSource::Read(const clsInstrument& page, quint64 connection)
{
    // m_read and m_filled start out alike but serve different ends: m_read follows what the
    // detector holds, m_filled is what NoteEdits compares the page with.
    m_readIn = connection;
    m_read = page;
    m_master.clear();
    m_edited.clear();
    m_filled = page;
}

const clsInstrument* PageSource::DetectorIn(quint64 connection) const
{
    // The pointer leads into m_read, so a later Read or Written changes what it shows, and Cleared
    // ends its use.
    return m_readIn == connection && m_read ? &*m_read : nullptr;
}

std::optional<DetectorIdentity> PageSource::ReadIdentity() const
{
    if (!m_read)
        return std::nullopt;
    // Unlike DetectorIn, this answers whatever connection the read was made in.
    return DetectorIdentity::Whole(*m_read);
}

void PageSource::Imported(const clsInstrument& before, const clsInstrument& page, const std::vector<SettingItem>& held)
{
    // What the user changed on a page worth keeping stays the user's, unless the file sets it.
    if (HasSettings())
        NoteEdits(before);
    else
        m_edited.clear();
    // Edits are noted against the old m_filled first and then thinned out here, so an item the
    // file sets is carried as the file's and not as the user's too.
    const auto setByFile = [&held](const SettingCell& c) {
        return std::find(held.begin(), held.end(), c.Item) != held.end();
    };
    std::erase_if(m_edited, setByFile);
    m_master.clear();
    for (const SettingItem item : held) {
        for (const SettingCell& cell : CellsOf(item))
            Add(m_master, cell);
    }
    m_filled = page;
}

void PageSource::Cleared(const clsInstrument& page)
{
    m_readIn.reset();
    m_read.reset();
    m_master.clear();
    m_edited.clear();
    m_filled = page;
}

void PageSource::NoteEdits(const clsInstrument& page)
{
    // Before the first fill the page is compared with a new instrument of its own model variant,
    // so whatever differs from that counts as an edit.
    const clsInstrument blank(page.ModelVariant());
    const clsInstrument& filled = m_filled ? *m_filled : blank;
    for (const SettingCell& cell : Cells()) {
        // A noted cell stays noted: changed from 10 to 20, noted, and set back to 10, it is still
        // carried. Skipping it also keeps m_kindBefore at the kind from before the first edit.
        if (SameCell(cell, page, filled) || std::find(m_edited.begin(), m_edited.end(), cell) != m_edited.end())
            continue;
        m_edited.push_back(cell);
        if (cell.Item == SettingItem::GasInfo)
            m_kindBefore[cell.Gas] = SettingRules::KindText(filled, cell.Gas);
    }
}

PageSource::Carried PageSource::Carry(const clsInstrument& page)
{
    // Changes made since the last call are not in m_edited yet; without this they would be missing
    // from what is carried.
    NoteEdits(page);
    return {m_edited, m_master, m_kindBefore};
}

void PageSource::CopyCarried(const Carried& carried, clsInstrument& fresh, const clsInstrument& page)
{
    // Both lists copy from the same page, so a cell in both gets one value. Cells in neither keep
    // what the fresh read gave.
    for (const SettingCell& cell : carried.Master)
        CopyCell(cell, fresh, page);
    for (const SettingCell& cell : carried.Edited)
        CopyCell(cell, fresh, page);
}

void PageSource::LayOver(const Carried& carried, clsInstrument& fresh, const clsInstrument& page)
{
    CopyCarried(carried, fresh, page);
    // The lists have to be kept here: m_filled takes in the carried values below, so a later
    // NoteEdits would find no difference and could not notice them again.
    m_master = carried.Master;
    m_edited = carried.Edited;
    m_kindBefore = carried.KindBefore;
    m_filled = fresh;
}

void PageSource::Written(const clsInstrument& page, std::span<const SettingItem> items)
{
    const auto written = [items](const SettingCell& c) {
        return std::find(items.begin(), items.end(), c.Item) != items.end();
    };
    // Must come before m_filled is replaced, or edits to items that were not written would vanish
    // into the new baseline. The erase follows it because this call can add the written cells.
    NoteEdits(page);
    std::erase_if(m_edited, written);
    if (m_read) {
        // Only written items move into the stored read; the others keep the values the detector
        // last gave.
        for (const SettingItem item : items) {
            for (const SettingCell& cell : CellsOf(item))
                CopyCell(cell, *m_read, page);
        }
    }
    m_filled = page;
}

bool PageSource::Carries(SettingItem item) const
{
    // Goes by the lists as last noted; a change on the page since then does not show until
    // NoteEdits runs.
    return Holds(m_master, item) || Holds(m_edited, item);
}
