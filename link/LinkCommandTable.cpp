// The standard rows of the command table: every head either program sends or the parser still handles.
#include "link/LinkCommandTable.h"

#include <algorithm>

namespace {

using K = ReplyKind;
using L = ReplyLayout;
using R = ReplyRule;

// Holds one constant row per four-byte command head, saying how its reply is classed, laid out and
// checked, and answers questions about commands from these rows. The yes/no questions cut a
// command text to its head and scan this array, while a LinkCommandTable object copies the rows
// into a hash that Find searches. setEntry and removeEntry change only that copy, so the yes/no
// answers do not follow them. Keep each head unique: the scan takes the first match, but the hash
// keeps the last one inserted.
constexpr LinkCommandEntry kStandard[] = {
    // Connect check.
    {"RC,R", K::Connect, L::None, R::Connect, false, true},

    // Identity.
    {"VP,R", K::Read, L::RomNumber, R::Layout},
    {"VS,R", K::Read, L::Sum, R::Layout},
    {"IN,R", K::Read, L::SerialNo, R::Layout},
    {"IN,W", K::Write, L::SerialNo, R::TextEcho},
    {"HN,R", K::Read, L::DummySerial, R::Layout},
    {"HN,W", K::Write, L::DummySerial, R::TextEcho},
    {"XS,R", K::Read, L::StationID, R::Layout},
    {"XS,W", K::Write, L::StationID, R::TextEcho},
    {"XZ,R", K::Read, L::UserID, R::Layout},
    {"XZ,W", K::Write, L::UserID, R::TextEcho},

    // Clock and A/D values.
    {"HC,R", K::Read, L::Clock, R::Layout},
    {"HC,W", K::Write, L::Clock, R::FrameEcho},
    {"HA,R", K::Read, L::AnalogValues, R::Layout},

    // Gas definitions and per-gas values.
    {"GJ,R", K::Read, L::GasInfo, R::Layout},
    {"GJ,W", K::Write, L::GasInfo, R::Always},
    {"A1,R", K::Read, L::Warning, R::Layout},
    {"A1,W", K::Write, L::Warning, R::FourValues},
    {"A2,R", K::Read, L::Alarm, R::Layout},
    {"A2,W", K::Write, L::Alarm, R::FourValues},
    {"AS,R", K::Read, L::Stel, R::Layout},
    {"AS,W", K::Write, L::Stel, R::FourValues},
    {"AW,R", K::Read, L::Twa, R::Layout},
    {"AW,W", K::Write, L::Twa, R::FourValues},
    {"SA,R", K::Read, L::AutoCalib, R::Layout},
    {"SA,W", K::Write, L::AutoCalib, R::FourValues},

    // Options.
    {"AP,R", K::Read, L::AlarmMode, R::Layout},
    {"AP,W", K::Write, L::AlarmMode, R::NumberEcho},
    {"AT,R", K::Read, L::AlarmO2, R::Layout},
    {"AT,W", K::Write, L::AlarmO2, R::NumberEcho},
    {"SC,R", K::Read, L::CalLimit, R::Layout},
    {"SC,W", K::Write, L::CalLimit, R::NumberEcho},
    {"SD,R", K::Read, L::DispCalLimit, R::Layout},
    {"SD,W", K::Write, L::DispCalLimit, R::SwitchEcho},
    {"SM,R", K::Read, L::CalCheck, R::Layout},
    {"SM,W", K::Write, L::CalCheck, R::NumberEcho},
    {"XP,R", K::Read, L::Intervals, R::Layout},
    {"XP,W", K::Write, L::Intervals, R::NumberEcho},
    {"XW,R", K::Read, L::LogOverWrite, R::Layout},
    {"XW,W", K::Write, L::LogOverWrite, R::NumberEcho},
    {"XT,R", K::Read, L::LcdBackLight, R::Layout},
    {"XT,W", K::Write, L::LcdBackLight, R::NumberEcho},
    {"UJ,R", K::Read, L::SpecType, R::Layout},
    {"UJ,W", K::Write, L::SpecType, R::ExactEcho},
    {"SJ,R", K::Read, L::AutoZero, R::Layout},
    {"SJ,W", K::Write, L::AutoZero, R::SwitchEcho},
    {"SG,R", K::Read, L::DemandZero, R::Layout},
    {"SG,W", K::Write, L::DemandZero, R::SwitchEcho},
    {"MP,R", K::Read, L::UserPassword, R::Layout},
    {"MP,W", K::Write, L::UserPassword, R::SwitchEcho},

    // Bump-test options.
    {"BV,R", K::Read, L::BumpFunction, R::Layout},
    {"BV,W", K::Write, L::BumpFunction, R::NumberEcho},
    {"BJ,R", K::Read, L::DispBumpLimit, R::Layout},
    {"BJ,W", K::Write, L::DispBumpLimit, R::SwitchEcho},
    {"BK,R", K::Read, L::BumpLimit, R::Layout},
    {"BK,W", K::Write, L::BumpLimit, R::NumberEcho},
    {"BL,R", K::Read, L::BumpCheck, R::Layout},
    {"BL,W", K::Write, L::BumpCheck, R::NumberEcho},
    {"BU,R", K::Read, L::BumpSettings, R::Layout},
    {"BU,W", K::Write, L::BumpSettings, R::Always},

    // Closing frame of a settings write.
    {"DW,W", K::Write, L::None, R::Ack},

    // Latest calibration and bump test, live readings.
    {"SO,R", K::Read, L::LatestCalib, R::Layout},
    {"BO,R", K::Read, L::LatestBump, R::Layout},
    {"DN,R", K::Read, L::LiveReadings, R::Layout},

    // Calibration, data clear, power off, default settings.
    {"SZ,W", K::Write, L::None, R::Ack, true},
    {"SZ,C", K::Completion, L::ZeroResult, R::Layout},
    {"SZ,R", K::NoContent, L::None, R::FourFields},
    {"S1,W", K::Write, L::None, R::Always, true},
    {"S1,R", K::NoContent, L::None, R::FourFields},
    {"S2,W", K::Write, L::None, R::Ack},
    {"S2,C", K::Completion, L::SpanResult, R::Layout, false, true},
    {"XC,W", K::Write, L::None, R::Ack, true},
    {"XC,C", K::Completion, L::CompletionAck, R::Layout},
    {"RO,W", K::Write, L::None, R::Ack},
    {"UX,W", K::Write, L::None, R::Ack, true},
    {"UX,C", K::Completion, L::CompletionAck, R::Layout},
    {"UD,W", K::Write, L::None, R::Ack},
    {"UP,W", K::Write, L::None, R::Ack},

    // Zero and over-range switches.
    {"UZ,R", K::Read, L::Zero, R::Layout},
    {"UZ,W", K::Write, L::Zero, R::FourChars},
    {"AO,R", K::Read, L::OverScale, R::Layout},

    // Heads without content.
    {"UG,R", K::NoContent, L::None, R::Always},
    {"UG,W", K::NoContent, L::None, R::Always},
    {"YA,R", K::NoContent, L::None, R::Always},
    {"YB,R", K::NoContent, L::None, R::Always},
    {"YC,R", K::NoContent, L::None, R::Always},
    {"YD,R", K::NoContent, L::None, R::Always},
    {"YE,R", K::NoContent, L::None, R::Always},
    {"YF,R", K::NoContent, L::None, R::Always},
    {"YG,R", K::NoContent, L::None, R::Always},
    {"YH,R", K::NoContent, L::None, R::Always},
    {"YI,R", K::NoContent, L::None, R::Always},
    {"YJ,R", K::NoContent, L::None, R::Always},
    {"YK,R", K::NoContent, L::None, R::Always},
    {"YL,R", K::NoContent, L::None, R::Always},
    {"YM,R", K::NoContent, L::None, R::Always},
    {"YN,R", K::NoContent, L::None, R::Always},
    {"YO,R", K::NoContent, L::None, R::Always},
    {"YP,R", K::NoContent, L::None, R::Always},
    {"YQ,R", K::NoContent, L::None, R::Always},
    {"YR,R", K::NoContent, L::None, R::Always},
    {"YS,R", K::NoContent, L::None, R::Always},
    {"YT,R", K::NoContent, L::None, R::Always},
    {"YU,R", K::NoContent, L::None, R::Always},
    {"YV,R", K::NoContent, L::None, R::Always},

    // Memory listings (a binary block never reaches the parser).
    {"EP,R", K::Listing, L::ListingLines, R::Layout, false, false, true},
    {"EF,R", K::Listing, L::ListingLines, R::Layout},
    {"ES,R", K::Listing, L::ListingLines, R::Layout},

    // Log lines.
    {"DR,R", K::Log, L::IntervalLog, R::Layout},
    {"DJ,R", K::Log, L::AlarmTrendLog, R::Layout},
    {"VE,R", K::Log, L::AlarmEventLog, R::Layout},
    {"TV,R", K::Log, L::TroubleEventLog, R::Layout},
    {"DO,R", K::Log, L::PowerEventLog, R::Layout},
    {"IH,R", K::Log, L::HistoryLog, R::Layout},
};

} // namespace

// The span views the constant array itself, so it stays valid for the whole run and shows no
// change made to a table object.
std::span<const LinkCommandEntry> LinkCommandTable::Standard()
{
    return kStandard;
}

namespace {

// The standard row of a command text's head, or none.
const LinkCommandEntry* StandardRow(QByteArrayView commandText)
{
    // first needs a length within the view, so a text shorter than four bytes is taken whole and
    // then matches no row. A longer one loses its parameters: "IN,W,123" is looked up as "IN,W".
    const QByteArrayView head = commandText.first(std::min<qsizetype>(commandText.size(), 4));
    for (const LinkCommandEntry& entry : kStandard) {
        // The comparison is exact, case included: "rc,r" does not find "RC,R".
        if (head == QByteArrayView(entry.Head, 4))
            return &entry;
    }
    return nullptr;
}

} // namespace

// A standard row decides for itself. A head without one counts as changing the detector unless it
// has the form of a read.
bool LinkCommandTable::ChangesDetector(QByteArrayView commandText)
{
    if (const LinkCommandEntry* entry = StandardRow(commandText))
        return entry->ChangesDetector();
    const QByteArrayView head = commandText.first(std::min<qsizetype>(commandText.size(), 4));
    // The size test must come first, since at needs an index inside the view. "QQ,R5" has the head
    // "QQ,R" and gives false; "QQ,W", the short "QQ" and an empty text give true.
    return !(head.size() == 4 && head.at(2) == ',' && head.at(3) == 'R');
}

bool LinkCommandTable::SentOnce(QByteArrayView commandText)
{
    const LinkCommandEntry* entry = StandardRow(commandText);
    // Unlike in ChangesDetector, an unknown head gives false, so the mark works only from a row in
    // kStandard, not from one added by setEntry.
    return entry && entry->Once;
}

bool LinkCommandTable::WaitsOnBadReply(QByteArrayView commandText, bool serial)
{
    const LinkCommandEntry* entry = StandardRow(commandText);
    // A row marked Once gives true on any link; the second mark counts only when serial is true.
    return entry && (entry->Once || (serial && entry->SerialWaitsOnBadReply));
}

bool LinkCommandTable::SentUnasked(QByteArrayView head)
{
    const LinkCommandEntry* entry = StandardRow(head);
    // A whole command text works here too, since StandardRow cuts it to the head.
    return entry && entry->Unasked;
}

bool LinkCommandTable::SentAfterCommand(QByteArrayView head)
{
    const LinkCommandEntry* entry = StandardRow(head);
    // Narrower than SentUnasked: the connect check "RC,R" is ruled out by its kind, whatever its
    // Unasked mark says.
    return entry && entry->Unasked && entry->Kind != ReplyKind::Connect;
}

LinkCommandTable::LinkCommandTable()
{
    // Room for all rows is made first, so the inserts below need not regrow the hash.
    m_rows.reserve(static_cast<qsizetype>(std::size(kStandard)));
    for (const LinkCommandEntry& entry : kStandard)
        setEntry(entry);
}

const LinkCommandEntry* LinkCommandTable::Find(QByteArrayView head) const
{
    // The head is not cut here as in StandardRow: "IN,W,123" finds nothing, so the caller must
    // pass just the four bytes.
    const auto it = m_rows.constFind(head.toByteArray());
    // The pointer leads into the hash. Do not keep it across setEntry or removeEntry, which may
    // move or drop the row, or beyond the table's life.
    return it == m_rows.cend() ? nullptr : &it.value();
}

void LinkCommandTable::setEntry(const LinkCommandEntry& entry)
{
    // Inserting under a head already present replaces its row, which is how a standard row can be
    // overridden. The key copies exactly four bytes, so Head must hold at least that many.
    m_rows.insert(QByteArray(entry.Head, 4), entry);
}

bool LinkCommandTable::removeEntry(QByteArrayView head)
{
    // True when a row was there to remove. Find then gives null for the head, while StandardRow
    // still finds a standard one.
    return m_rows.remove(head.toByteArray());
}
