// The calibration and bump-test histories of one import: from the image's history pages (0x70000) or answer lines.
#pragma once

#include "logger/logs/ImageLogCollection.h"
#include "logger/logs/clsHistory.h"

struct HistorysKind
{
    static constexpr HistoryEventScan::Area kArea = HistoryEventScan::kHistorys;
    static bool Fill(clsHistory& r, const QByteArray& page, QString* why)
    {
        return HistoryEventScan::FillHistoryPage(r, page, why);
    }
};

class clsHistorys : public ImageLogCollection<clsHistory, clsHistoryLines, HistorysKind>
{
public:
    // Every answer line goes to this record.
    static inline const QString kLineKey = QStringLiteral("01 L");

    explicit clsHistorys(const AppContext& ctx) : ImageLogCollection(ctx) {}

    // One calibration result of gas slot gasNo, line as received: False for a line of 20 characters or
    // fewer (nothing made) or a slot outside 0 to 4; otherwise True, an improper date only marking the
    // record's Error. The line goes to the record "01 L", made when missing.
    bool SetDatas(qint16& gasNo, const QString& line, bool& checkOnly) override
    {
        if (line.size() <= HistoryEventLines::kShortLine)
            return false;
        return HistoryEventLines::HistoryLine(*ItemOrAdd(kLineKey), gasNo, line, checkOnly);
    }
};
