// The power-event logs of one import: from the image's power blocks (0x00000) or answer lines.
#pragma once

#include "logger/logs/ImageLogCollection.h"
#include "logger/logs/clsPowerEvent.h"

struct PowerEventsKind
{
    static constexpr HistoryEventScan::Area kArea = HistoryEventScan::kPowerEvents;
    static bool Fill(clsPowerEvent& r, const QByteArray& block, QString* why)
    {
        if (r.SetData(block))
            return true;
        *why = r.LastError();
        return false;
    }
    static bool Route(clsPowerEvent& r, const QString& cleaned, bool checkOnly)
    {
        return HistoryEventLines::RoutePowerLine(r, cleaned, checkOnly);
    }
};

class clsPowerEvents : public ImageLogCollection<clsPowerEvent, clsPowerEventLines, PowerEventsKind>
{
public:
    explicit clsPowerEvents(const AppContext& ctx) : ImageLogCollection(ctx) {}

    // One answer line: FD reaches the record of its log number.
    bool SetDatas(const QString& line, bool& checkOnly) override { return RouteLine(line, checkOnly); }
};
