// Log Browse page: the commands of its buttons (print, copy, export, summary, return).
#include "logger/browse/BrowsePage.h"

#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "graph/uclMvkGraph.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/pagekit/PageHost.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "logger/print/PrintRequest.h"
#include "logger/browse/BrowseGraph.h"
#include "logger/browse/BrowseSave.h"
#include "logger/browse/BrowseSaveDialog.h"
#include "logger/pagelogic/LogTextExport.h"
#include "platform/BoundedWait.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/WaitPointer.h"

#include <QApplication>

#include <array>
#include <QPushButton>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>

using modMain::GetMessage;

namespace {

// Refuses the page's commands and options and the data page's opening for the life of a save.
struct BusyScope
{
    bool& busy;
    std::array<QWidget*, 2> widgets;
    std::array<bool, 2> enabled{};
    BusyScope(bool& flag, QWidget* page, QWidget* opening) : busy(flag), widgets{page, opening}
    {
        busy = true;
        for (size_t k = 0; k < widgets.size(); ++k) {
            enabled[k] = widgets[k]->isEnabled();
            widgets[k]->setEnabled(false);
        }
    }
    ~BusyScope()
    {
        for (size_t k = 0; k < widgets.size(); ++k)
            widgets[k]->setEnabled(enabled[k]);
        busy = false;
    }
};

} // namespace

LogTextExport::Source BrowsePage::BrowseExportSource()
{
    LogTextExport::Source source;
    source.LogType = m_logType;
    source.SeqNo = m_seqNo;
    source.DatabasePath = m_app.DatabasePath;
    switch (source.LogType) {
    case 1: source.Interval = &BrowseInterval(); break;
    case 2: source.Alarm = &BrowseAlarm(); break;
    case 3:
    case 10: source.History = &BrowseHistory(); break;
    default: break;
    }
    return source;
}

LogTextExport::Result BrowsePage::MakeLogText(const QString& separator, QIODevice* file)
{
    return ExportText(BrowseExportSource(), separator, file);
}

LogTextExport::Result BrowsePage::ExportText(const LogTextExport::Source& source, const QString& separator, QIODevice* file)
{
    LogTextExport::Options options;
    options.Separator = separator;
    options.File = file;
    // The windows stay alive during a long write, without paying for it on every line.
    QElapsedTimer since;
    since.start();
    options.BeforeLine = [since]() mutable {
        if (since.elapsed() >= 50) {
            platform::RunPendingEvents();
            since.restart();
        }
    };
    return LogTextExport::MakeLogText(source, options);
}

void BrowsePage::cmdBrowse_Click(int index)
{
    // A save that lets events run must not see its record reloaded or another command start.
    if (m_browseBusy)
        return;
    const bool tableView = optBrowse[0]->isChecked();
    bool done = true;
    switch (index) {
    case 0: BrowsePrint(tableView); break;
    case 1: BrowseCopy(tableView); break;
    case 2: done = BrowseSaveFile(tableView); break;
    case 3:
        vfgSummary->setVisible(vfgSummary->isHidden());
        m_host.Form_Resize();
        break;
    case 4:
        m_window.ReturnToDataPage();
        return;
    default: return;
    }
    if (done && !tableView)
        BrowseGraph::RedrawShown(*mvkGraph);
}

void BrowsePage::BrowsePrint(bool tableView)
{
    const platform::WaitPointer wait(m_host.DialogParent());
    PrintRequest request;
    request.PrintType = !tableView;
    request.DataType = m_logType;
    request.SeqNo = m_seqNo;
    if (m_logType == 1)
        request.IntervalData = &BrowseInterval();
    else
        request.AlarmData = &BrowseAlarm();
    // The interval trend's table print reads the rows as the data grid shows them.
    if (m_logType == 1 && tableView)
        request.Grid = vfgBrowse;
    m_host.PrintServiceOf().GoPrinter(request);
}

void BrowsePage::BrowseCopy(bool tableView)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (tableView) {
        const LogTextExport::Result text = MakeLogText(QStringLiteral("\t"), nullptr);
        if (text.Ok)
            clipboard->setText(text.Text);
    } else {
        clipboard->setImage(mvkGraph->Picture());
    }
}

bool BrowsePage::BrowseSaveFile(bool tableView)
{
    const BrowseSaveDialog::Choice choice = BrowseSaveDialog::AskPath(m_host.DialogParent(), LastExportPath, m_app.AppFolder, !tableView);
    if (choice.Result != BrowseSaveDialog::Choice::Outcome::Chosen)
        return choice.Result == BrowseSaveDialog::Choice::Outcome::Kept;
    const QString& path = choice.Path;

    // The log as it is now: what changes while the save lets events run does not reach the file.
    const LogTextExport::Source source = BrowseExportSource();
    QString error;
    const bool written = [&] {
        const BusyScope busy(m_browseBusy, m_page, &m_opening);
        if (m_browseSaveHook)
            m_browseSaveHook();
        if (!tableView)
            return BrowseSaveDialog::WriteBitmap(path, mvkGraph->Picture(), error);
        const platform::WaitPointer wait(m_host.DialogParent());
        // The operation before the save comes back however the save ends.
        const auto operation = m_session.Enter(OperationState::FileSave);
        frmUpload progress(OperationState::FileSave, m_app, m_host.DialogParent());
        progress.setWindowFlag(Qt::Window);
        progress.show();
        const QString separator = BrowseSave::SeparatorOf(choice.FilterIndex);
        return BrowseSave::WriteWhole(path, [&](QIODevice& file, QString& why) {
            // An interval trend goes into the file as its lines are made; every other log as one text and a line end.
            const bool intoFile = source.LogType == 1;
            const LogTextExport::Result result = ExportText(source, separator, intoFile ? &file : nullptr);
            why = result.Error;
            if (!result.Ok || intoFile)
                return result.Ok;
            const QByteArray bytes = (result.Text + QStringLiteral("\r\n")).toUtf8();
            return file.write(bytes) == bytes.size();
        }, error);
    }();
    if (!written) {
        BrowseSaveDialog::ReportFailure(m_host.DialogParent(), path, error);
        return false;
    }
    LastExportPath = path;
    return true;
}
