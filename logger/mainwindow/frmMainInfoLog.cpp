// The information log of the Download page and the grid-row fill every page uses.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

void frmMain::AppendInfoLog(const QString& text, Colour colour)
{
    // The line goes at the end whatever the user has selected in the log, and is never merged into it.
    QTextCursor end(rtbLog->document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(frmMainWidgets::ToColor(colour));
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each line ends with a break; the document's own last (empty) block takes the next line.
    end.insertText(line + QLatin1Char('\n'), format);
    end.movePosition(QTextCursor::End);
    rtbLog->setTextCursor(end);
    rtbLog->ensureCursorVisible();
}

void frmMain::FillGridRow(platform::Grid& grid, int row, int startColumn, bool fillRest, const QVariantList& values)
{
    const int columns = grid.Cols();
    int last = startColumn + static_cast<int>(values.size()) - 1;
    if (last >= columns)
        last = columns - 1;
    QString remembered;
    int column = startColumn;
    for (; column <= last; ++column) {
        remembered = values.at(column - startColumn).toString();
        grid.setTextMatrix(row, column, remembered);
    }
    if (column < grid.Cols() && fillRest) {
        for (; column < grid.Cols(); ++column)
            grid.setTextMatrix(row, column, remembered);
    }
}
