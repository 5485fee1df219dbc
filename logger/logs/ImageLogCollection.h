// The collections of histories and events: a log collection that fills itself from its image area and answer lines.
#pragma once

#include "link/LogCollections.h"
#include "link/clsBinaryLogReader.h"
#include "logger/logs/HistoryEventLines.h"
#include "logger/logs/HistoryEventScan.h"
#include "logger/logs/LogCollection.h"

// Kind: what sets one collection apart.
//   static constexpr HistoryEventScan::Area kArea;                 its area of the image
//   static bool Fill(Record&, const QByteArray& unit, QString* why); one taken unit into its record
//   static bool Route(Record&, const QString& cleaned, bool checkOnly); one event answer line (events only)
// Records are keyed by the unit's image offset, or by the line's log number, followed by " L".
template <class Record, class Lines, class Kind>
class ImageLogCollection : public LogCollection<Record>, public Lines, public clsBinaryLogReader
{
public:
    using LogCollection<Record>::Context;

    // Scans the kind's area: every taken unit fills the record under its offset (made when missing).
    // False when the image is missing or not whole (nothing read), or a unit is bad; the records filled
    // before stay.
    bool ReadBinaryLog(const QString& path) override
    {
        return HistoryEventScan::Scan(path, Kind::kArea, Context().AppFolder,
                                      [this](qint32 offset, const QByteArray& unit, QString* why) {
                                          return Kind::Fill(*this->ItemOrAdd(LogKey(offset)), unit, why);
                                      });
    }

protected:
    explicit ImageLogCollection(const AppContext& ctx)
        : LogCollection<Record>(ctx, LogCollection<Record>::ClearRule::RemoveAll)
    {
    }

    // An event answer line: longer than 20 characters, cleaned, a numeric log number, then its record
    // (made when missing, in the check pass too) by its tag. A line failing the check pass is added to
    // FailLine after a CR LF.
    bool RouteLine(const QString& line, bool checkOnly)
    {
        bool result = false;
        QString cleaned;
        QString number;
        if (line.size() > HistoryEventLines::kShortLine) {
            cleaned = HistoryEventLines::CleanLine(line);
            if (HistoryEventLines::LogNumber(cleaned, number))
                result = Kind::Route(*this->ItemOrAdd(LogKey(number)), cleaned, checkOnly);
        }
        if (checkOnly && !result)
            this->AppendFailLine(cleaned);
        return result;
    }
};
