// The four 32 x 32 pictures of the trend search, drawn here: "Interval0" and "Alarm0" (a trend graph),
// "IntervalG" and "AlarmG" (a table). They are the pointer over a mark or cell that leads to an alarm trend
// and the trend detail window's icon.
#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>

namespace TrendIcons {

// By name; a null picture for any other name. Drawn once and kept.
QPixmap Picture(const QString& name);

// The picture as a mouse pointer, its hot spot at the arrow's tip in the top left corner.
QCursor Pointer(const QString& name);

} // namespace TrendIcons
