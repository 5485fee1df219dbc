// The information log of the Download page.
#include "logger/mainwindow/frmMain.h"

#include "platform/widgets/FormControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

void frmMain::BuildInfoLog()
{
    // The heading and the log lie on the Download page, which places them.
    QGroupBox* page = fraMenu[PageDownload];
    lblTitle0 = platform::FormControls::MakeLabel(page, "lblTitle(0)");
    QFont bold = lblTitle0->font();
    bold.setBold(true);
    lblTitle0->setFont(bold);

    rtbLog = new QTextEdit(page);
    rtbLog->setObjectName(QStringLiteral("rtbLog"));
    rtbLog->setReadOnly(true);
    rtbLog->setAcceptRichText(false);
}

void frmMain::AppendInfoLog(const QString& text, Colour colour)
{
    // The line goes at the end whatever the user has selected in the log, and is never merged into it.
    QTextCursor end(rtbLog->document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(platform::FormControls::ToColor(colour));
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each line ends with a break; the document's own last (empty) block takes the next line.
    end.insertText(line + QLatin1Char('\n'), format);
    end.movePosition(QTextCursor::End);
    rtbLog->setTextCursor(end);
    rtbLog->ensureCursorVisible();
}
