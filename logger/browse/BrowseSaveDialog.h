// The windows' side of a browse save: the save dialog with its proposal and file types, the question
// before an existing file is replaced, the bitmap of a graph and the message of a failed save.
#pragma once

#include <QString>

class QImage;
class QWidget;

namespace BrowseSaveDialog {

struct Choice
{
    enum class Outcome
    {
        Cancelled, // the dialog was cancelled: the command fails
        Kept,      // the file exists and is not to be replaced: the command ends without failure
        Chosen,
    };
    Outcome Result = Outcome::Cancelled;
    QString Path;
    int FilterIndex = 1; // the file type chosen, from 1
};

// The save dialog of a table (CSV and text types) or graph view (bitmap), proposing the last saved file
// of the window or its sample name in appFolder.
Choice AskPath(QWidget* parent, const QString& lastExportPath, const QString& appFolder, bool graphView);

// The picture as a Windows bitmap, replacing path only once it is written whole. False with the reason:
// the system's own when the file refused the bytes (a full disk), else that the picture cannot be encoded.
bool WriteBitmap(const QString& path, const QImage& picture, QString& error);

// Says that path could not be saved, and why.
void ReportFailure(QWidget* parent, const QString& path, const QString& error);

} // namespace BrowseSaveDialog
