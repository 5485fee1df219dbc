// The save command's rules that need no window: the name proposed in the save dialog, the separator of
// the chosen file type, and a file replaced only once its new content is complete.
#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace BrowseSave {

// The message of a save that failed, with the file and the reason.
inline constexpr int kSaveFailedText = 5391;

// The name the dialog proposes: the last saved name with its last three characters made "csv" (table
// view) or "bmp" (graph view) unless they already read so in any case; without one, "Sample.csv" or
// "Sample.bmp" in appFolder, joined by one separator.
QString ProposedName(const QString& lastExportPath, const QString& appFolder, bool graphView);

// TAB for the table view's second file type ("Tab csv"), "," for every other.
QString SeparatorOf(int filterIndex);

// Writes the file through a temporary file that replaces path only when write succeeded and everything
// was written; on any failure the old file (if any) stays as it was. False with the reason in error.
bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error);

} // namespace BrowseSave
