#include "logger/pagelogic/TrendSearch.h"

#include "platform/Db.h"


#include <cstdlib>

namespace TrendSearch {

namespace {

// An alarm trend must start closer to the event than this to be taken, whatever the window allows.
constexpr qint64 kFarthestSeconds = 600;

OleDate AddSeconds(OleDate date, qint64 seconds)
{
    return OleDate::fromDateTime(date.toDateTime().addSecs(seconds));
}

} // namespace

Trigger GraphTrigger(const QString& flagText)
{
    if (flagText == QLatin1String("WARNING") || flagText == QLatin1String("ALARM") || flagText == QLatin1String("OVER"))
        return Trigger::Alarm;
    if (flagText == QLatin1String("MODE"))
        return Trigger::Mode;
    return Trigger::None;
}

Trigger TableTrigger(const QString& cellText)
{
    const QString head = cellText.left(4);
    if (head == QLatin1String("WARN") || head == QLatin1String("ALAR") || head == QLatin1String("OVER"))
        return Trigger::Alarm;
    if (head == QLatin1String("MODE"))
        return Trigger::Mode;
    return Trigger::None;
}

qint64 FindAlarmTrendNear(const QString& databasePath, const std::array<qint16, 2>& window, qint64 pageSeqNo,
                          const QString& serialNo, OleDate eventTime)
{
    const QDateTime event = eventTime.toDateTime();
    const QString lower = AddSeconds(eventTime, window[0]).toIsoText();
    const QString upper = AddSeconds(eventTime, window[1]).toIsoText();

    platform::Db db(databasePath);
    if (!db.isOpen())
        return -1;
    platform::DbQuery query = db.newQuery();
    if (!db.exec(query,
                 QStringLiteral("SELECT SeqNo, Dates FROM Log_Head WHERE Types = 2 AND SerialNo = ? AND SeqNo <> ? "
                                "AND Dates >= ? AND Dates <= ? ORDER BY Dates, SeqNo"),
                 {serialNo, pageSeqNo, lower, upper}))
        return -1;
    qint64 result = -1;
    qint64 best = kFarthestSeconds;
    while (query.next()) {
        bool ok = false;
        const OleDate start = OleDate::fromIsoText(query.value(1).toString(), &ok);
        if (!ok)
            continue;
        const qint64 distance = std::llabs(event.secsTo(start.toDateTime()));
        // Only a nearer start replaces the choice, so the earliest of equally near ones stays.
        if (distance < best) {
            best = distance;
            result = query.value(0).toLongLong();
        }
    }
    // A read cut short found no nearest log: a nearer one may lie beyond.
    return query.failed() ? -1 : result;
}

} // namespace TrendSearch
