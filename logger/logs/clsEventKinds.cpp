// The two event kinds: what sets alarm-event and trouble-event logs apart.
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/clsTroubleEvent.h"

namespace {

const EventTraits kAlarmEvents{
    LogHeadRow::LogType::AlarmEvents,
    LogHeadRow::RowClass::AlarmEvent,
    "Alarm Events",
    "Alarm_Event",
    "ae",
    4,     // gas digits 1 to 4
    false, // no body events
    false, // entries cleared to gas 0, dates kept
    true,  // gas caption with full scale and unit
    true,  // every store looks for stored entries
    false, // a date line's time carries over
};

const EventTraits kTroubleEvents{
    LogHeadRow::LogType::TroubleEvents,
    LogHeadRow::RowClass::TroubleEvent,
    "Trouble Events",
    "Trouble_Event",
    "te",
    5,    // gas digits 1 to 5
    true, // gas number 15 is the detector itself
    true, // entries dated when cleared, gases kept
    false, // plain gas name
    false, // the store that creates the header takes every entry as it comes
    true,  // a date line's time must be a time of day
};

} // namespace

clsAlarmEvent::clsAlarmEvent(const AppContext& ctx) : EventRecord(ctx, kAlarmEvents)
{
}

clsTroubleEvent::clsTroubleEvent(const AppContext& ctx) : EventRecord(ctx, kTroubleEvents)
{
}
