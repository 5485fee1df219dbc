// The trouble-event logs of one import: from the image's trouble-event pages (0x60000) or answer lines.
#pragma once

#include "logger/logs/ImageLogCollection.h"
#include "logger/logs/clsTroubleEvent.h"

struct TroubleEventsKind
{
    static constexpr HistoryEventScan::Area kArea = HistoryEventScan::kTroubleEvents;
    static bool Fill(clsTroubleEvent& r, const QByteArray& page, QString* why)
    {
        return HistoryEventScan::FillEventPage(r, page, why);
    }
    static bool Route(clsTroubleEvent& r, const QString& cleaned, bool checkOnly)
    {
        return HistoryEventLines::RouteEventLine(r, QLatin1Char('D'), cleaned, checkOnly);
    }
};

class clsTroubleEvents : public ImageLogCollection<clsTroubleEvent, clsTroubleEventLines, TroubleEventsKind>
{
public:
    explicit clsTroubleEvents(const AppContext& ctx) : ImageLogCollection(ctx) {}

    // One answer line: DA, DB, DC, DD and D0 to D5 reach the record of its log number.
    bool SetDatas(const QString& line, bool& checkOnly) override { return RouteLine(line, checkOnly); }
};
