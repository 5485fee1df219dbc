// Real file dialogs on QFileDialog, or the installed handler.
#include "platform/widgets/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace platform {

namespace {

FileDialogs::Handler& CurrentFileDialogHandler()
{
    // Function-local, so the handler exists from the first call on, whatever the order in which
    // other static objects are initialised.
    static FileDialogs::Handler handler;
    return handler;
}

// "Caption|patterns|..." as the toolkit's "Caption (patterns)" entries; the caption already names them.
QStringList QtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Works on pairs; the empty piece after a closing bar has no partner and is left out.
    // "Pictures|*.bmp;*.jpg|" splits into three pieces and gives the one entry "Pictures (*.bmp
    // *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!caption.contains(QLatin1Char('(')))
            caption += QStringLiteral(" (%1)").arg(patterns);
        filters << caption;
    }
    return filters;
}

} // namespace

QString FileDialogs::Show(const FileDialogRequest& request, QWidget* parent)
{
    if (CurrentFileDialogHandler())
        return CurrentFileDialogHandler()(request);
    QFileDialog dialog(parent, request.title, request.startPath);
    const QStringList filters = QtFilters(request.filter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1; a value out of range leaves the dialog's own first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (request.kind == FileDialogRequest::Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Written after an accepted dialog; on Cancel the caller's value stays as it was. Two pairs
    // with the same caption both report the index of the first, because indexOf looks up by text.
    if (request.chosenFilterIndex) {
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        *request.chosenFilterIndex = chosen >= 0 ? int(chosen) + 1 : request.filterIndex;
    }
    return dialog.selectedFiles().first();
}

FileDialogs::Handler FileDialogs::SetHandler(Handler handler)
{
    return std::exchange(CurrentFileDialogHandler(), std::move(handler));
}

ScopedFileDialogHandler::ScopedFileDialogHandler(FileDialogs::Handler handler)
    : m_previous(FileDialogs::SetHandler(std::move(handler)))
{
}

ScopedFileDialogHandler::~ScopedFileDialogHandler()
{
    // Nested scoped handlers must end in the reverse order of their making, since each puts back
    // what it found.
    FileDialogs::SetHandler(std::move(m_previous));
}

} // namespace platform
