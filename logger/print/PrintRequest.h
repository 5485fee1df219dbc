// A print request as a window makes it, the interface windows hand it to, and the history page's list print.
#pragma once

#include <QtGlobal>

struct AppContext;

class clsInterval;
class clsAlarm;
namespace platform {
class Grid;
}

// Report kinds: the log types of stored logs and the two latest-history lists.
namespace PrintKind {
constexpr qint32 IntervalTrend = 1;
constexpr qint32 AlarmTrend = 2;
constexpr qint32 CalibrationHistory = 3;
constexpr qint32 LastCalibration = 4;
constexpr qint32 AlarmEvents = 5;
constexpr qint32 TroubleEvents = 6;
constexpr qint32 PowerEvents = 7;
constexpr qint32 SensorHistory = 8;
constexpr qint32 BumpTest = 10;
constexpr qint32 LastBumpTest = 12;
} // namespace PrintKind

// Everything a report needs from its caller: printing never reaches back into a window. The objects
// pointed to must outlive the request's run.
struct PrintRequest
{
    qint32 DataType = 0;
    // Trend kinds only: true prints the graph, false the table.
    bool PrintType = false;
    // The Log_Head row of a stored history, event log or sensor history.
    qint64 SeqNo = 0;
    const clsInterval* IntervalData = nullptr;
    const clsAlarm* AlarmData = nullptr;
    // The grid whose text is printed as it stands: the history page's list (kinds 4 and 12), or the
    // browse page's table of an interval trend printed as a table.
    const platform::Grid* Grid = nullptr;
};

// Where windows send their print requests; the program's is WindowPrintService, tests record.
class PrintService
{
public:
    virtual ~PrintService();
    // Runs one request to its end: printer choice, report, document end or nothing on Cancel.
    virtual void GoPrinter(const PrintRequest& request) = 0;
};

// The print window on the given context and the program's printer list.
class WindowPrintService final : public PrintService
{
public:
    explicit WindowPrintService(const AppContext& ctx) : m_ctx(ctx) {}
    void GoPrinter(const PrintRequest& request) override;

private:
    const AppContext& m_ctx;
};

// The print buttons of the history page's two lists: nothing when the grid has no rows, otherwise a
// request of kind 4 or 12 (no other value) for that grid. True when a request was made.
bool PrintLatestList(PrintService& service, const platform::Grid& grid, qint32 dataType);
