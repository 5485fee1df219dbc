// The memory-image areas of histories, alarm, trouble and power events: unit scan and page walks.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class EventRecord;
class clsHistory;

// Each area is 256 units of 256 bytes, read in ascending order; a unit not taken is passed over.
// Pages (histories 0x70000, alarm events 0x50000, trouble events 0x60000) are taken when they start with
// EE EE: a log header, two spare bytes, then records up to an end mark FF. Power blocks (0x00000) are
// taken unless they start with FF FF.
namespace HistoryEventScan {

constexpr int kUnitSize = 256;
constexpr int kUnitCount = 256;

enum class Unit
{
    Page,  // taken when it starts with EE EE
    Block, // taken unless it starts with FF FF
};

struct Area
{
    qint32 start;
    Unit unit;
};

constexpr Area kPowerEvents{0x00000, Unit::Block};
constexpr Area kAlarmEvents{0x50000, Unit::Page};
constexpr Area kTroubleEvents{0x60000, Unit::Page};
constexpr Area kHistorys{0x70000, Unit::Page};

// Fills the record of one taken unit at offset. False, with the reason, ends the scan.
using FillUnit = std::function<bool(qint32 offset, const QByteArray& unit, QString* why)>;

// Reads the area of the image at path and hands each taken unit to fill. False when the image is
// missing or shorter than a whole image (nothing is read then: it is the remains of a failed download),
// cannot be read, or a unit cannot be filled; that reason is written to the serial log in appFolder.
// Units filled before a failure stay filled.
bool Scan(const QString& path, const Area& area, const QString& appFolder, const FillUnit& fill);

// An event page: header, two spare bytes, then each record until FF. False (with the reason) for a bad
// header, a bad record, or records that run to the page's end without an end mark.
bool FillEventPage(EventRecord& record, const QByteArray& page, QString* why);
// A history page: as an event page, with an EE EE pair between records stepped over.
bool FillHistoryPage(clsHistory& record, const QByteArray& page, QString* why);

} // namespace HistoryEventScan
