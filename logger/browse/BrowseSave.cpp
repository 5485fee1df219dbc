// The save command's rules that need no window.
#include "logger/browse/BrowseSave.h"

#include "platform/SafeFile.h"

#include <QDir>

#include <algorithm>

namespace BrowseSave {

QString ProposedName(const QString& lastExportPath, const QString& appFolder, bool graphView)
{
    const QString extension = graphView ? QStringLiteral("bmp") : QStringLiteral("csv");
    if (lastExportPath.isEmpty()) {
        QString folder = appFolder;
        // Both '/' and the platform's own separator count as an ending already there, so neither
        // "C:/Logs/" nor "C:\Logs\" gains a second one on Windows. An empty folder gets none,
        // which leaves the bare relative name.
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
            folder += QLatin1Char('/');
        return folder + QStringLiteral("Sample.") + extension;
    }
    if (lastExportPath.right(3).compare(extension, Qt::CaseInsensitive) == 0)
        return lastExportPath;
    // The cut goes by count, not by the dot: "run.bmp" becomes "run." and then "run.csv". The
    // lower bound of 0 matters because left() with a negative count returns the whole string.
    return lastExportPath.left(std::max<qsizetype>(0, lastExportPath.size() - 3)) + extension;
}

QString SeparatorOf(int filterIndex)
{
    return filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
}

bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error)
{
    return platform::SafeFile::WriteWhole(path, write, error);
}

} // namespace BrowseSave
