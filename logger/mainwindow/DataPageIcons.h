// The small pictures of the data page's tree and list, drawn here: the root, closed and open folders and
// one picture per kind of stored log.
#pragma once

#include <QIcon>
#include <QString>

namespace DataPageIcons {

// By the names the page uses: "Nivora", "CloseFolder", "OpenFolder", "Interval0" … "Interval2", "Alarm0",
// "BumpTest", "History", "AEvent", "TEvent", "PEvent", "Change". An unknown name gives a null icon.
QIcon Icon(const QString& name);

// A folder: closed normally, open while selected. Draws anew on each call: callers keep what they reuse.
QIcon FolderIcon();

} // namespace DataPageIcons
