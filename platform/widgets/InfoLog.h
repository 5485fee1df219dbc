// The information log both programs show: a read-only box of coloured lines, each added at its end.
#pragma once

#include <QColor>
#include <QString>

class QTextEdit;
class QWidget;

namespace platform::InfoLog {

// The empty log, named for the window's tests and captions.
QTextEdit* Make(QWidget* parent, const QString& name);

// One line at the end in its colour, whatever the user has selected in the log, never merged into it; the
// log shows it. A text's own line breaks, of any kind, make lines of it.
void Append(QTextEdit& log, const QString& text, const QColor& colour);

} // namespace platform::InfoLog
