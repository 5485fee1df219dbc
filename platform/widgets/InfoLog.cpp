// The information log of both programs' main windows.
#include "platform/widgets/InfoLog.h"

#include <QTextCursor>
#include <QTextEdit>

namespace platform::InfoLog {

QTextEdit* Make(QWidget* parent, const QString& name)
{
    auto* log = new QTextEdit(parent);
    log->setObjectName(name);
    log->setReadOnly(true);
    log->setAcceptRichText(false);
    log->setLineWrapMode(QTextEdit::WidgetWidth);
    return log;
}

void Append(QTextEdit& log, const QString& text, const QColor& colour)
{
    QTextCursor end(log.document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each line ends with a break; the document's own last (empty) block takes the next line.
    end.insertText(line + QLatin1Char('\n'), format);
    end.movePosition(QTextCursor::End);
    log.setTextCursor(end);
    log.ensureCursorVisible();
}

} // namespace platform::InfoLog
