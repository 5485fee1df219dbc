/*
 * Asks where a browse view is to be saved, writes a graph picture there and reports a save that
 * failed. AskPath takes its proposal from BrowseSave and hands back a Choice whose Result tells
 * the caller whether to go on. WriteBitmap encodes into memory and passes the finished bytes to
 * BrowseSave::WriteWhole, leaving its reason in error, the text that ReportFailure can then show
 * with the path. The functions share no state.
 */
#include "logger/browse/BrowseSaveDialog.h"
#include "messages/Messages.h"

#include "logger/core/modMain.h"
#include "logger/browse/BrowseSave.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>

using modMain::GetMessage;

namespace BrowseSaveDialog {

Choice AskPath(QWidget* parent, const QString& lastExportPath, const QString& appFolder, bool graphView)
{
    Choice choice;
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.confirmOverwrite = false; // asked below, in the program's words
    request.startPath = BrowseSave::ProposedName(lastExportPath, appFolder, graphView);
    request.filter = GetMessage(graphView ? 5712 : 5701);
    request.filterIndex = 1;
    request.chosenFilterIndex = &choice.FilterIndex;
    choice.Path = platform::FileDialogs::Show(request, parent);
    // An empty path means no file was chosen; Result still has its initial value Cancelled, so
    // nothing needs setting here.
    if (choice.Path.isEmpty())
        return choice;
    if (QFileInfo::exists(choice.Path)) {
        const platform::MsgResult answer = platform::MessageBoxes::Show(
            GetMessage(5307), GetMessage(5308), platform::MsgIcon::Question, platform::MsgButtons::YesNo, parent);
        if (answer != platform::MsgResult::Yes) {
            // Path stays filled in although nothing may be written, so callers must go by Result
            // and not by whether Path is empty.
            choice.Result = Choice::Outcome::Kept;
            return choice;
        }
    }
    choice.Result = Choice::Outcome::Chosen;
    return choice;
}

bool WriteBitmap(const QString& path, const QImage& picture, QString& error)
{
    // Made in memory first: a picture that cannot be encoded and a disk that refuses the bytes are told
    // apart, and the disk's refusal keeps its own reason.
    QByteArray bitmap;
    {
        // The buffer lives only in this block, so it is gone before the bytes it put into bitmap
        // are used below.
        QBuffer encoded(&bitmap);
        if (!encoded.open(QIODevice::WriteOnly) || !picture.save(&encoded, "BMP")) {
            error = ::modMain::GetMessage(30358);
            return false;
        }
    }
    return BrowseSave::WriteWhole(path, [&](QIODevice& file, QString& why) {
        // A short count fails just as an error return of -1 does, so a partly accepted picture is
        // never reported as written.
        if (file.write(bitmap) == bitmap.size())
            return true;
        why = file.errorString();
        return false;
    }, error);
}

void ReportFailure(QWidget* parent, const QString& path, const QString& error)
{
    const QString why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
    platform::MessageBoxes::Show(GetMessage(BrowseSave::kSaveFailedText, {why}), GetMessage(5158),
                                 platform::MsgIcon::Critical, platform::MsgButtons::Ok, parent);
}

} // namespace BrowseSaveDialog
