// What the plain baselines of the trend benchmarks share: a record or an event as plain numbers, and an
// interval trend's events read by one query, as the project's classes would if they did nothing else.
#pragma once

#include "instrument/OleDate.h"
#include "logger/logs/clsInterval.h"
#include "platform/Db.h"

#include <QString>

#include <vector>

namespace PlainRead {

constexpr int kGases = 4;

struct Decoded
{
    double date;
    float values[kGases];
};

// The events of interval trend seqNo with the head row's date baseDate, up to the table's event rows.
inline bool ReadEvents(platform::Db& db, qint64 seqNo, const QString& baseDate, std::vector<Decoded>& events)
{
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q,
                 QStringLiteral("SELECT SeqNo, Datetimes, Gas1Event, Gas2Event, Gas3Event, Gas4Event FROM "
                                "Interval_Event WHERE RelNo = ? AND BaseDate = ? ORDER BY SeqNo"),
                 {seqNo, baseDate}))
        return false;
    events.clear();
    while (q.next() && events.size() < size_t(clsInterval::kEventRows)) {
        Decoded e{OleDate::fromIsoText(q.value(1).toString()).value(), {}};
        for (int g = 0; g < kGases; ++g)
            e.values[g] = q.value(2 + g).toFloat();
        events.push_back(e);
    }
    return !q.failed();
}

} // namespace PlainRead
