// The alarm-event logs of one import: from the image's alarm-event pages (0x50000) or answer lines.
#pragma once

#include "logger/logs/ImageLogCollection.h"
#include "logger/logs/clsAlarmEvent.h"

struct AlarmEventsKind
{
    static constexpr HistoryEventScan::Area kArea = HistoryEventScan::kAlarmEvents;
    static bool Fill(clsAlarmEvent& r, const QByteArray& page, QString* why)
    {
        return HistoryEventScan::FillEventPage(r, page, why);
    }
    static bool Route(clsAlarmEvent& r, const QString& cleaned, bool checkOnly)
    {
        return HistoryEventLines::RouteEventLine(r, QLatin1Char('C'), cleaned, checkOnly);
    }
};

class clsAlarmEvents : public ImageLogCollection<clsAlarmEvent, clsAlarmEventLines, AlarmEventsKind>
{
public:
    explicit clsAlarmEvents(const AppContext& ctx) : ImageLogCollection(ctx) {}

    // One answer line: CA, CB, CC, CD and C0 to C4 reach the record of its log number.
    bool SetDatas(const QString& line, bool& checkOnly) override { return RouteLine(line, checkOnly); }
};
