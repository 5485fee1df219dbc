// Which read a settings page rests on, and what Update lays over a fresh read: one rule for both programs.
// A read stands for the connected detector only in the connection it was made in; Update writes a detector
// only what it gave in this connection, what a loaded master file holds, or what the user typed, each at
// the size of a cell.
#pragma once

#include "common/DetectorCheck.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"

#include <QtGlobal>

#include <array>
#include <compare>
#include <optional>
#include <span>
#include <vector>

// One value of one gas (of gas 0 for a value the detector holds once). The values of an item that raise no
// flag of their own asking for its frame (a gas's kind: name, full scale, step, decimals and unit) are chosen
// together: they make one cell, whose Part is the first of them.
struct SettingCell
{
    SettingItem Item{};
    quint8 Part = 0;
    quint8 Gas = 0;

    friend auto operator<=>(const SettingCell&, const SettingCell&) = default;
};

class PageSource
{
public:
    // What a page holds beyond a read: the cells the user changed and those a master file set.
    struct Carried
    {
        std::vector<SettingCell> Edited;
        std::vector<SettingCell> Master;
        // For each gas whose kind (or on/off) the user changed: the kind the channel carried before, as
        // SettingRules::KindText names it.
        std::array<QString, clsInstrument::kGasCount> KindBefore;
    };

    // Every cell of every item a frame writes, walking the table of settable items.
    static std::span<const SettingCell> Cells();
    static std::vector<SettingCell> CellsOf(SettingItem item);
    // Copies the cell's values through the target's setters, so their flags rise; compares them exactly.
    static void CopyCell(const SettingCell& cell, clsInstrument& target, const clsInstrument& source);
    static bool SameCell(const SettingCell& cell, const clsInstrument& a, const clsInstrument& b);

    // A connection is the link's number for one stretch of command mode (uclNvif::ConnectionId()): every
    // connect and every loss starts another, so the next detector may be another one.

    // The page was filled by a whole read of the detector connected in connection; what it held beyond a
    // read is gone.
    void Read(const clsInstrument& page, quint64 connection);
    // A master file was laid over the page (before: the page as it was); held are the items the file set.
    void Imported(const clsInstrument& before, const clsInstrument& page, const std::vector<SettingItem>& held);
    // The page rests on no read (the blank page, a read that failed half-way); the user's changes are
    // counted from it as it is now.
    void Cleared(const clsInstrument& page);

    // Update may start: the page came from a read or a master file.
    bool HasSettings() const { return m_readIn.has_value() || !m_master.empty(); }
    // Every value on the page that the user and the master file did not set came from the detector that
    // is connected in connection (the link's present one), read in it.
    bool ReadInConnection(quint64 connection) const { return m_readIn == connection; }
    // The connection of the read the page rests on, if any.
    std::optional<quint64> ReadConnection() const { return m_readIn; }
    // The detector's own settings as the read in connection gave them and the writes since left them, or
    // nothing when the page does not rest on a read in connection.
    const clsInstrument* DetectorIn(quint64 connection) const;
    bool MasterImported() const { return !m_master.empty(); }
    // The detector the read the page rests on came from, with what it took since (a serial number written
    // to it is its own now), in whichever connection, as a write to it names it (DetectorIdentity::Whole);
    // none when the page rests on no read. The one place a command learns whom it writes to.
    std::optional<DetectorIdentity> ReadIdentity() const;

    // The cells Update lays over a fresh read: the master file's and every cell the user changed on page
    // since it was filled.
    Carried Carry(const clsInstrument& page);
    // The carried cells of page copied onto a fresh read, and nothing else of page, so another detector's
    // values never reach this one.
    static void CopyCarried(const Carried& carried, clsInstrument& fresh, const clsInstrument& page);
    // After Read of the fresh page: lays the carried cells of page over it (CopyCarried). The cells stay
    // carried.
    void LayOver(const Carried& carried, clsInstrument& fresh, const clsInstrument& page);
    // The detector took the writes of the given items from page: their cells are the detector's own now and
    // no longer the user's; a master file's stay carried, for the next detector it is written to.
    void Written(const clsInstrument& page, std::span<const SettingItem> items);
    // A cell of the item is the user's or the master file's.
    bool Carries(SettingItem item) const;

private:
    void NoteEdits(const clsInstrument& page);

    std::optional<quint64> m_readIn;                            // the connection of the read the page rests on
    std::optional<clsInstrument> m_read;                        // that read, with what the detector took since
    std::vector<SettingCell> m_master;                          // the cells the loaded master file set
    std::vector<SettingCell> m_edited;                          // the cells the user changed since the page was filled
    std::optional<clsInstrument> m_filled;                      // the page as it was last filled
    std::array<QString, clsInstrument::kGasCount> m_kindBefore; // of the gases whose kind the user changed
};
