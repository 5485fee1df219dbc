// The hidden print window: holds one print request, lets the user pick a printer, prints the report of the
// requested kind and puts the program's current printer back as it found it.
#pragma once

#include "instrument/OleDate.h"
#include "logger/print/PrintRequest.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class LogRecord;
class PrintTarget;
class uclMvkGraph;
struct AppContext;
struct PrintFailure;
namespace platform {
class PrinterList;
}

// Files: frmPrint.cpp (load, run, unload), frmPrintRows.cpp (page title, rows, rules, page breaks),
// frmPrintLists.cpp (latest calibration and bump-test lists), frmPrintEvents.cpp (event and sensor-history
// reports), frmPrintHistory.cpp (calibration and bump-test history reports), frmPrintTrend.cpp (trend header
// block and trend tables), frmPrintGraph.cpp (the trend graph).
class frmPrint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    // Message text of a print run that could not finish.
    static constexpr int kPrintFailedText = 5390;
    // Message text of a report without rows.
    static constexpr int kDataNotFoundText = 5353;
    // Gases a report prints.
    static constexpr int kGases = 4;

    // Load: remembers the current printer and gives the controls the display font. The window is never shown.
    explicit frmPrint(const AppContext& ctx, platform::PrinterList& printers, QWidget* parent = nullptr);
    ~frmPrint() override;

    // The request. Each caller sets what its kind reads; the run reads PrintType for the trend kinds only.
    const PrintRequest& Request() const { return m_request; }
    void setRequest(const PrintRequest& request) { m_request = request; }
    qint32 DataType() const { return m_request.DataType; }
    void setDataType(qint32 v) { m_request.DataType = v; }
    bool PrintType() const { return m_request.PrintType; }
    void setPrintType(bool v) { m_request.PrintType = v; }
    qint64 SeqNo() const { return m_request.SeqNo; }
    void setSeqNo(qint64 v) { m_request.SeqNo = v; }

    // Runs the request: for a trend graph the graph is filled first, then printer choice, orientation,
    // title, report, document end, unload. A failure while the graph is filled, or after the printer was
    // chosen, prints nothing (the document is discarded) and tells the user why.
    void GoPrinter();
    // Makes the remembered printer current again; the first call only.
    void Unload();

    // The printer that was current at load: the last list entry of its name, -1 when none.
    qint16 SavedPrinterIndex() const { return m_savedPrinterIndex; }
    void FindCurrentPrinter();

    // Time of the title line; the local clock unless set.
    void setClock(std::function<OleDate()> now) { m_now = std::move(now); }
    // The printer choice: a list index or -1. The printer list dialog unless set.
    using PrinterChooser = std::function<int(platform::PrinterList&, const QFont& displayFont)>;
    void setPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }

    // Page title and table rows. Both throw PrintFailure for what cannot be printed.
    void PrintTitle(PrintTarget& target);
    void PrintRow(PrintTarget& target, const QStringList& cells);
    // The kind text of the title, two blanks first; empty for a kind without one.
    QString TitleKindText() const;

    // Column edges (twips) and alignment codes of PrintRow; reports set them, nothing resets them.
    float ColumnLeft(int i) const { return m_columnLeft.at(static_cast<size_t>(i)); }
    void setColumnLeft(int i, float v) { m_columnLeft.at(static_cast<size_t>(i)) = v; }
    qint32 ColumnAlign(int i) const { return m_columnAlign.at(static_cast<size_t>(i)); }
    void setColumnAlign(int i, qint32 v) { m_columnAlign.at(static_cast<size_t>(i)) = v; }
    void setColumnAligns(qint32 code, int first = 0, int last = kColumns - 1);

    // The report of the request's kind below the title (no document end).
    void PrintReport(PrintTarget& target);
    void PrintLastCalibration(PrintTarget& target);
    void PrintLastBumpTest(PrintTarget& target);
    void PrintEventReport(PrintTarget& target);
    void PrintHistoryReport(PrintTarget& target);
    void PrintTrendHeader(PrintTarget& target);
    void PrintTrendTable(PrintTarget& target);
    // The graph filled from the request's trend, drawn on the target below the header block.
    void LoadTrendGraph();
    void PrintTrendGraph(PrintTarget& target);
    // The hidden graph the trend graph is drawn with.
    uclMvkGraph& mvkPrint() { return *m_mvkPrint; }

private:
    // The request's trend: IntervalData for an interval trend, AlarmData otherwise; a failure when missing.
    const LogRecord& TrendLog() const;
    // An alarm trend recorded at interval sampling, titled as an interval trend.
    bool AlarmSampledAsInterval() const;
    bool IsTrendGraph() const;
    // A black rule across the printable width 30 twips below the print position, in pen width w.
    void Rule(PrintTarget& target, float width);
    // After a record that was not the last, past 95 % of the page: true when a new page was begun with
    // its title and the print position a tenth of the page width down.
    bool BreakPage(PrintTarget& target, bool lastRecord);
    void PrintLatestList(PrintTarget& target);
    void ShowFailure(const PrintFailure& failure);
    void cmdPrint_Click();

    const AppContext& m_ctx;
    platform::PrinterList& m_printers;
    PrintRequest m_request;
    qint16 m_savedPrinterIndex = -1;
    bool m_loaded = true;
    std::function<OleDate()> m_now;
    PrinterChooser m_chooser;
    uclMvkGraph* m_mvkPrint = nullptr;
    std::array<float, kColumns> m_columnLeft{};
    std::array<qint32, kColumns> m_columnAlign{};
};
