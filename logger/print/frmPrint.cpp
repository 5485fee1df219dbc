// Print window: load, the print run and unload, and the service windows send their requests to.
#include "logger/print/frmPrint.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "common/forms/frmHelpers.h"
#include "graph/uclMvkGraph.h"
#include "logger/core/modMain.h"
#include "logger/print/PrintTarget.h"
#include "logger/print/frmSetPrinter.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PrinterList.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QtDebug>

#include <exception>
#include <memory>
#include <optional>

namespace {

constexpr int kPrintTitleText = 5161; // "Print"

// Returns an index into the printer list; cmdPrint_Click takes a number outside that list as a
// cancelled choice.
int ChooseWithDialog(platform::PrinterList& printers, const QFont& displayFont)
{
    frmSetPrinter dialog(printers, displayFont, QApplication::activeWindow());
    dialog.exec();
    return dialog.SelNo();
}

} // namespace

frmPrint::frmPrint(const AppContext& ctx, platform::PrinterList& printers, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_printers(printers), m_now([] { return OleDate::now(); }),
      m_chooser(ChooseWithDialog)
{
    setObjectName(QStringLiteral("frmPrint"));
    setAttribute(Qt::WA_DontShowOnScreen);
    m_mvkPrint = new uclMvkGraph(this);
    m_mvkPrint->setObjectName(QStringLiteral("mvkPrint"));
    m_mvkPrint->hide();
    // Must note the current printer before a run selects another one, since Unload goes back to
    // it.
    FindCurrentPrinter();
    modMain::ApplyDisplayFont(this, modMain::DisplayFontOf(m_ctx.DisplayFont, QApplication::font()));
}

frmPrint::~frmPrint()
{
    // Covers a window destroyed before its run unloaded it; after an earlier Unload this does
    // nothing.
    Unload();
}

void frmPrint::FindCurrentPrinter()
{
    // Stays -1 when no entry has the current name, and Unload then leaves the printer selection
    // alone.
    m_savedPrinterIndex = -1;
    const QString current = m_printers.CurrentDeviceName();
    for (int i = 0; i < m_printers.Count(); ++i) {
        // The last entry of that name wins.
        if (m_printers.DeviceName(i) == current)
            m_savedPrinterIndex = static_cast<qint16>(i);
    }
}

void frmPrint::Unload()
{
    if (!m_loaded)
        return;
    // Cleared first so that the printer is put back once, although both the run and the destructor
    // call Unload.
    m_loaded = false;
    // The index is checked against the count again, as it was taken when the window was made.
    if (m_savedPrinterIndex >= 0 && m_savedPrinterIndex < m_printers.Count())
        m_printers.setCurrent(m_savedPrinterIndex);
}

bool frmPrint::IsTrendGraph() const
{
    // PrintType alone does not decide: for the other kinds it has no meaning, so the kind is
    // tested too.
    return PrintType() && (DataType() == PrintKind::IntervalTrend || DataType() == PrintKind::AlarmTrend);
}

void frmPrint::GoPrinter()
{
    if (IsTrendGraph()) {
        // The graph is ready before the user is asked for a printer; a trend that cannot be drawn asks nothing.
        std::optional<PrintFailure> failure;
        try {
            LoadTrendGraph();
        } catch (const PrintFailure& f) {
            failure = f;
        } catch (const std::exception& e) {
            // Carries no text number, so ShowFailure uses the general print-failure text.
            failure = PrintFailure{QString::fromUtf8(e.what())};
        }
        if (failure) {
            ShowFailure(*failure);
            Unload();
            return;
        }
    }
    cmdPrint_Click();
}

void frmPrint::cmdPrint_Click()
{
    const int selNo = m_chooser(m_printers, modMain::DisplayFontOf(m_ctx.DisplayFont, QApplication::font()));
    // With three printers only 0 to 2 pass; anything else ends the run without a message.
    if (selNo < 0 || selNo >= m_printers.Count()) {
        Unload();
        return;
    }
    // Current only for this run; the Unload at the end selects the earlier printer again.
    m_printers.setCurrent(selNo);

    std::optional<PrintFailure> failure;
    // The job owns the printer that the target paints on, so the target has to be released before
    // the job.
    std::unique_ptr<platform::PrintJob> job = m_printers.NewJob(selNo);
    if (!job) {
        failure = PrintFailure{::modMain::GetMessage(30362, {m_printers.DeviceName(selNo)})};
    } else if (const QString problem = job->StartProblem(); !problem.isEmpty()) {
        // Said before any painting starts: the printer's own refusal would name neither place nor reason.
        failure = PrintFailure{problem};
    } else {
        // The orientation is this job's own; a printer that cannot turn keeps its orientation.
        const bool list = DataType() == PrintKind::LastCalibration || DataType() == PrintKind::LastBumpTest;
        // Set before the target is built, because its constructor starts the painter and reads the
        // printable size from the page layout. The two latest-history lists are landscape, all
        // other reports portrait.
        job->Printer().setPageOrientation(list ? QPageLayout::Landscape : QPageLayout::Portrait);
        std::unique_ptr<PrinterTarget> target;
        try {
            // The inner try turns a standard exception into a PrintFailure; a PrintFailure is not
            // a std::exception and passes straight through. Both end in the outer handler, so the
            // job is discarded in one place.
            try {
                target = std::make_unique<PrinterTarget>(job->Printer());
                PrintTitle(*target);
                PrintReport(*target);
                // Reached only when title and report are complete; a refusal here throws and
                // discards the job like any earlier failure.
                target->EndDoc();
            } catch (const std::exception& e) {
                throw PrintFailure{QString::fromUtf8(e.what())};
            }
        } catch (const PrintFailure& f) {
            failure = f;
            job->Discard();
        }
        // Ends a painter that a failure left active and drops the reference to the job's printer
        // before Finish or the job's release. When the constructor threw, target is still null and
        // this does nothing.
        target.reset();
        QString error;
        // A failed run skips Finish, so the first reason is the one the user sees.
        if (!failure && !job->Finish(&error))
            failure = PrintFailure{error};
        // A discarded document goes with its job.
        job.reset();
    }
    // Shown after the job is released, so no print document is held while the message is up.
    if (failure)
        ShowFailure(*failure);
    Unload();
}

void frmPrint::ShowFailure(const PrintFailure& failure)
{
    qWarning().noquote() << "Printing stopped:" << failure.Reason;
    // Number 0 selects the general text; either text receives the reason as its argument.
    const int number = failure.TextNumber != 0 ? failure.TextNumber : kPrintFailedText;
    platform::MessageBoxes::Show(modMain::GetMessage(number, {failure.Reason}), modMain::GetMessage(kPrintTitleText),
                                 platform::MsgIcon::Critical, platform::MsgButtons::Ok, QApplication::activeWindow());
}

void frmPrint::PrintReport(PrintTarget& target)
{
    switch (DataType()) {
    case PrintKind::IntervalTrend:
    case PrintKind::AlarmTrend:
        // Graph and table share this header, which has to come first as both follow it on the
        // page.
        PrintTrendHeader(target);
        if (PrintType())
            PrintTrendGraph(target);
        else
            PrintTrendTable(target);
        break;
    case PrintKind::CalibrationHistory:
    case PrintKind::BumpTest:
        PrintHistoryReport(target);
        break;
    case PrintKind::LastCalibration:
        PrintLastCalibration(target);
        break;
    case PrintKind::LastBumpTest:
        PrintLastBumpTest(target);
        break;
    // Alarm, trouble and power events and the sensor history land here, as does any unknown kind,
    // so a new kind with its own layout needs its own case.
    default:
        PrintEventReport(target);
        break;
    }
}

// ---- Service -----------------------------------------------------------------------------------------

PrintService::~PrintService() = default;

// The window lives for this one call and its destructor unloads it. The request must be set before
// GoPrinter, which reads the kind from it at once.
void WindowPrintService::GoPrinter(const PrintRequest& request)
{
    frmPrint window(m_ctx, platform::Printers());
    window.setRequest(request);
    window.GoPrinter();
}

bool PrintLatestList(PrintService& service, const platform::Grid& grid, qint32 dataType)
{
    // An empty list never reaches the service, so no printer is asked for.
    if (grid.Rows() <= 0)
        return false;
    PrintRequest request;
    request.DataType = dataType;
    // Only the address is passed on; the caller's grid outlives the request because GoPrinter runs
    // it to its end.
    request.Grid = &grid;
    service.GoPrinter(request);
    return true;
}
